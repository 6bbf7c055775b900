#!/usr/bin/env bash
# Makes the pictures that a screenshot test now takes its new references, on purpose: builds the test and the
# program in build/test, runs the test, copies every picture that differed from (or had no) reference into
# tests/<folder>/references/, and runs the test again, which must pass. Look at each copied picture by eye
# before committing it.
#
# usage: refresh-references.sh [test executable] [tests folder]     (default: test_demo demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
test=${1:-test_demo}
folder=${2:-demo}
build="$root/build/test"
[[ -f "$build/build.ninja" ]] || {
  echo "refresh-references: configure build/test first, as the README's make test does" >&2
  exit 1
}
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 MARLWICK_TEST_SOURCE_DIR="$root" MARLWICK_NO_DIALOGS=1
cmake --build "$build" --target "$test" -j "$(nproc)"

# Without -noreset a test that connects while the server resets after its last client is refused.
xvfb=()
[[ -n "${DISPLAY:-}" ]] || xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
# A failed comparison leaves <name>.actual.png beside the test executables.
rm -f "$build"/tests/*.actual.png "$build"/tests/*.diff.png
(cd "$build/tests" && "${xvfb[@]}" "./$test") >/dev/null || true
shopt -s nullglob
copied=()
for actual in "$build"/tests/*.actual.png; do
  name=$(basename "$actual" .actual.png)
  cp "$actual" "$root/tests/$folder/references/$name.png"
  copied+=("tests/$folder/references/$name.png")
done
if ((${#copied[@]} == 0)); then
  echo "refresh-references: every picture of $test matched its reference; nothing changed"
  exit 0
fi
echo "refresh-references: new references: ${copied[*]}"
(cd "$build/tests" && "${xvfb[@]}" "./$test")
echo "refresh-references: $test passes with them; look at each by eye before committing"
