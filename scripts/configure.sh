#!/usr/bin/env bash
# Configures a build directory quietly: cmake's output goes to <build-dir>/configure.log, and is shown when
# the configuration fails, so that the reason is on the screen.
set -euo pipefail
build=${1:?usage: configure.sh <build-dir> [cmake arguments...]}
shift
mkdir -p "$build"
if ! cmake -G Ninja -Wno-dev -S . -B "$build" "$@" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  echo "configure: cmake could not configure $build (the output above, also in $build/configure.log)" >&2
  exit 1
fi
