#!/usr/bin/env bash
# Runs every test of `make test`: the sanitizer tests, the ThreadSanitizer tests and the fuzz targets, each
# phase even when an earlier one failed, then says in one line what passed, what failed and how long the
# whole run took. Fails when anything failed.
set -uo pipefail
usage="usage: run-tests.sh <start time, seconds since the epoch> <jobs> <fuzz seconds>"
start=${1:?$usage}
jobs=${2:?$usage}
fuzz_seconds=${3:?$usage}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Without a display the tests that draw run under a virtual one. It must not reset when its last client
# leaves: a test that connects while it resets is refused, and on a busy machine that happened to one test
# in a thousand.
xvfb=()
[[ -n "${DISPLAY:-}" ]] || xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

passed=0
failed=0
phases=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# ctest's own last word: "100% tests passed, 0 tests failed out of 376".
run_ctest() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && "$@" ctest --output-on-failure -j "$jobs" --timeout 300) | tee "$log"
  local total failures
  total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)
  failures=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log" | tail -1)
  if [[ -z "$total" ]]; then
    echo "run-tests: $name did not report its results" >&2
    failed=$((failed + 1))
    phases+=("$name: no results")
    return
  fi
  passed=$((passed + total - failures))
  failed=$((failed + failures))
  phases+=("$name $((total - failures))/$total")
}

run_ctest "ASan+UBSan" build/test env MARLWICK_NO_DIALOGS=1 "${xvfb[@]}"
run_ctest "ThreadSanitizer" build/tsan env MARLWICK_NO_DIALOGS=1 \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "${xvfb[@]}"

shopt -s nullglob
fuzz_targets=(build/fuzz/fuzz/fuzz_*)
fuzz_result="${#fuzz_targets[@]} fuzz targets run for ${fuzz_seconds} s each"
fuzz_ok=1
if ! bash scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds"; then
  fuzz_ok=0
  fuzz_result="a fuzz target FAILED (its input is kept, see above)"
fi

details=""
for phase in "${phases[@]}"; do details+="${details:+, }$phase"; done
elapsed=$(($(date +%s) - start))
echo "make test: $passed tests passed, $failed failed ($details); $fuzz_result; wall time $((elapsed / 60)) min $((elapsed % 60)) s"
((failed == 0 && fuzz_ok == 1))
