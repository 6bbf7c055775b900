#!/usr/bin/env bash
# Compiles every header of the program, the tests and the fuzz targets on its own. A header that uses what it
# does not include compiles wherever an earlier include happens to bring that in, most of all in a batched
# build, and breaks the first file that includes it alone. In parallel, with the include paths and definitions
# of a configured build directory; through ccache when it is installed, so that a header whose includes did not
# change is not parsed again.
set -euo pipefail
usage="usage: check-headers.sh <configured build directory, e.g. build/test> [jobs]"
build=${1:?$usage}
jobs=${2:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
commands=$build/compile_commands.json
if [[ ! -f "$commands" ]]; then
  echo "check-headers: $commands is missing; configure $build first (make test does)" >&2
  exit 1
fi
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")

# The union of the include paths and macro definitions of every file the build compiles, each in its first
# form: some headers need what their target defines (the tests' font folder).
mapfile -t flags < <(/usr/bin/python3 - "$commands" <<'PYTHON'
import json, shlex, sys
seen, flags = set(), []
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    for i, word in enumerate(words):
        if word == "-isystem":
            flag = [word, words[i + 1]]
        elif word.startswith(("-I", "-D")):
            flag = [word]
        else:
            continue
        key = flag[-1].split("=")[0]
        if key not in seen:
            seen.add(key)
            flags += flag
print("\n".join(["-std=c++20", "-O0", "-Wall", "-Wextra", "-pthread"] + flags))
PYTHON
)

cd "$root"
mapfile -t headers < <(find src tests fuzz -name '*.h' | sort)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Each header is included by a file of its own rather than compiled as the main file, which #pragma once warns
# about; the files stay in the build directory, so the compiler cache sees the same file on the next run.
units=$(cd "$build" && pwd)/header-check
mkdir -p "$units"
launcher=$(command -v ccache || true)

export compiler logs root units launcher
check_one() {
  local header=$1
  local name=${header//\//_}
  local log=$logs/$name.log unit=$units/$name.cpp
  # A relative include keeps the file the same in every clone, which the cache needs for a hit.
  [[ -f "$unit" ]] || echo "#include \"$(realpath --relative-to="$units" "$root/$header")\"" >"$unit"
  $launcher "$compiler" "${@:2}" -c "$unit" -o "$units/$name.o" >"$log" 2>&1 || echo "$header" >>"$logs/failed"
  [[ -s "$log" ]] || rm -f "$log"
}
export -f check_one
printf '%s\n' "${headers[@]}" | xargs -P "$jobs" -I{} bash -c 'check_one "$@"' _ {} "${flags[@]}"

if [[ -s "$logs/failed" ]]; then
  sort "$logs/failed" | while read -r header; do
    cat "$logs/${header//\//_}.log" >&2
  done
  count=$(wc -l <"$logs/failed")
  echo "check-headers: $count of ${#headers[@]} headers do not compile on their own:" >&2
  sort "$logs/failed" | sed 's/^/  /' >&2
  echo "check-headers: include in each of them the headers of what it uses (the errors above name it)" >&2
  exit 1
fi
echo "check-headers: all ${#headers[@]} headers compile on their own"
