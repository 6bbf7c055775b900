#!/usr/bin/env bash
# Runs every fuzz target of a build directory for a few seconds on a copy of its seed corpus, so that
# the seeds stay as committed. Fails on the first crash.
set -euo pipefail
build=${1:?usage: run-fuzzers.sh <build-dir> [seconds]}
seconds=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then
  echo "run-fuzzers: no fuzz targets built in $build"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  [[ -x "$target" && ! -d "$target" ]] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  mkdir -p "$work/$name"
  [[ -d "$root/fuzz/corpus/$name" ]] && cp -r "$root/fuzz/corpus/$name/." "$work/$name/"
  echo "run-fuzzers: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$work/" "$work/$name" 2>"$work/$name.log" || {
    tail -40 "$work/$name.log"
    echo "run-fuzzers: $name failed; the input is in $work (kept)" >&2
    trap - EXIT
    exit 1
  }
done
