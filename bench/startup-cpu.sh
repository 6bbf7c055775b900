#!/usr/bin/env bash
# What the main thread spends until the first presented frame of the demo, as `make run` starts it (the
# program on data/ under a virtual X screen): figures that a loaded machine moves far less than wall time.
#   bash bench/startup-cpu.sh [program] [runs]
# Each run prints the main thread's CPU time (user and system) and minor page faults up to the first buffer
# swap, and the CPU time of all threads by then; the medians follow. With MARLWICK_CALLGRIND=1, one more run
# under callgrind prints the main thread's instructions up to the render loop and from there to that swap,
# and keeps the profile for callgrind_annotate. The program is build/release/src/marlwick by default (`make release-build`).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/release/src/marlwick}")
runs=${2:-5}
[[ -x $program ]] || { echo "no program at $program: build it with 'make release-build'" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/firstframeprobe.so" "$root/bench/firstframeprobe.c" -ldl

# One run inside the X screen: waits for the probe's figures (or the program's end), then closes the program
# with SIGTERM like a closed window. Under callgrind the wait is longer and the end is the first frame's log.
cat >"$work/one-run.sh" <<'EOF'
set -euo pipefail
out=$1 done_when=$2
shift 2
MARLWICK_NO_DIALOGS=1 "$@" >"$out.log" 2>&1 &
pid=$!
for _ in $(seq 1 6000); do
    if [[ $done_when == probe ]]; then [[ -s $out.probe ]] && break; else grep -q "first frame presented" "$out.log" && break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
EOF

cd "$root/data"
for run in $(seq 1 "$runs"); do
    MARLWICK_PROBE_OUT="$work/run$run.probe" xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$work/one-run.sh" "$work/run$run" probe env LD_PRELOAD="$work/firstframeprobe.so" "$program"
    [[ -s $work/run$run.probe ]] || { echo "no first frame; the log was:" >&2; cat "$work/run$run.log" >&2; exit 1; }
    read -r cpu user sys minflt majflt process _ <"$work/run$run.probe"
    echo "run $run: main thread ${cpu} ms CPU (user ${user}, system ${sys}), ${minflt} minor faults;" \
        "all threads ${process} ms CPU"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { cat "$work"/run*.probe | cut -d' ' -f"$1" | median; }
echo "median of $runs: main thread $(column 1) ms CPU (user $(column 2), system $(column 3)), $(column 4) minor faults;" \
    "all threads $(column 6) ms CPU; load $(cut -d' ' -f1 /proc/loadavg)"

[[ ${MARLWICK_CALLGRIND:-0} == 1 ]] || exit 0
profile=${MARLWICK_CALLGRIND_OUT:-$root/build/startup.callgrind}
rm -f "$profile".*
# Two dumps: when the render loop starts (the start-up itself, the same work in every run), and at the first
# swap. Which frame that swap shows depends on whether the logic thread has published the interface by then:
# an empty first frame costs little, a first frame with the interface also compiles llvmpipe's shaders.
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/one-run.sh" "$work/callgrind" log \
    valgrind --tool=callgrind --separate-threads=yes "--dump-before=GraphicalApplication::run*" \
    "--dump-before=SDLWindow::swapBuffers*" --callgrind-out-file="$profile.%p" "$program"
# The main thread's dumps are the files <profile>.<pid>.<part>-01 whose trigger was one of the two functions.
dumps=()
for part in $(ls "$profile".*.*-01 2>/dev/null | sed 's/.*\.\([0-9]*\)-01$/\1/' | sort -n); do
    file=$(ls "$profile".*."$part"-01)
    grep -q "^desc: Trigger: --dump-before" "$file" && dumps+=("$file")
done
((${#dumps[@]} >= 2)) || { echo "callgrind wrote no dumps at the render loop and the first swap" >&2; exit 1; }
started=${dumps[0]} first=${dumps[1]}
echo "callgrind: main thread $(sed -n 's/^summary: //p' "$started") instructions up to the render loop," \
    "$(sed -n 's/^summary: //p' "$first") more up to the first frame ($started, $first)"
