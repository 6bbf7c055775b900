#!/usr/bin/env bash
# Compiles every header of the program, the tests and the fuzz targets on its own. A header that uses what it
# does not include compiles wherever an earlier include happens to bring that in, most of all in a batched
# build, and breaks the first file that includes it alone. Parsing only (-fsyntax-only), in parallel, with
# the include paths and definitions of a configured build directory.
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
mapfile -t flags < <(python3 - "$commands" <<'PYTHON'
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
print("\n".join(["-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-pthread"] + flags))
PYTHON
)

cd "$root"
mapfile -t headers < <(find src tests fuzz -name '*.h' | sort)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

export compiler logs root
check_one() {
  local header=$1
  local log=$logs/${header//\//_}.log
  # Included into an empty file rather than compiled as the main file, which #pragma once warns about.
  "$compiler" "${@:2}" -x c++ -include "$root/$header" /dev/null >"$log" 2>&1 || echo "$header" >>"$logs/failed"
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
