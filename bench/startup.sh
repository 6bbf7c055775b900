#!/usr/bin/env bash
# Start-up to the first frame and the peak memory of the demo, as `make run` starts it: the program on data/
# under a virtual X screen. Each run ends shortly after the program logs its first presented frame; the
# medians of the runs are printed.
#   bash bench/startup.sh [program] [runs] [seconds to stay up after the first frame]
# The program is build/release/src/marlwick by default (`make release-build`).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/release/src/marlwick}")
runs=${2:-3}
linger=${3:-1}
[[ -x $program ]] || { echo "no program at $program: build it with 'make release-build'" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run inside the X screen: the program's own figure for its first frame, the time from exec to that log
# line as seen from outside, and the peak resident set.
cat >"$work/one-run.sh" <<'EOF'
set -euo pipefail
program=$1 out=$2 linger=$3
started=$(date +%s%N)
MARLWICK_NO_DIALOGS=1 /usr/bin/time -v -o "$out.time" "$program" >"$out.log" 2>&1 &
timer=$!
seen=""
for _ in $(seq 1 3000); do
    if grep -q "first frame presented" "$out.log"; then seen=$(date +%s%N); break; fi
    kill -0 "$timer" 2>/dev/null || break
    sleep 0.01
done
sleep "$linger"
# The program is the only child of the timer; it closes on SIGTERM like on a closed window.
child=$(ps -o pid= --ppid "$timer" | tr -d ' ' || true)
[[ -n $child ]] && kill -TERM "$child" 2>/dev/null || true
wait "$timer" || true
[[ -n $seen ]] || { echo "no first frame; the log is in $out.log" >&2; exit 1; }
own=$(sed -n 's/.*first frame presented \([0-9]*\) ms after start.*/\1/p' "$out.log" | head -n1)
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out.time")
echo "$own $(((seen - started) / 1000000)) $((rss / 1024))" >"$out.result"
EOF

cd "$root/data"
for run in $(seq 1 "$runs"); do
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/one-run.sh" "$program" "$work/run$run" "$linger"
    read -r own outside rss <"$work/run$run.result"
    echo "run $run: first frame ${own} ms after start (${outside} ms after exec, seen from outside), peak RSS ${rss} MB"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median of $runs: first frame $(cat "$work"/run*.result | cut -d' ' -f1 | median) ms," \
    "seen from outside $(cat "$work"/run*.result | cut -d' ' -f2 | median) ms," \
    "peak RSS $(cat "$work"/run*.result | cut -d' ' -f3 | median) MB"
