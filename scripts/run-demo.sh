#!/usr/bin/env bash
# Plays the demo: builds the client and its assets in BUILD_DIR (a build directory that scripts/configure.sh
# made), starts our own game server with the demo world and its HTTPS login on 127.0.0.1 in the background,
# runs the client on data/ and stops the server by its process id when the client exits. SIGINT or SIGTERM
# to this script ends both, and then it exits 0.
#   scripts/run-demo.sh [--no-build] BUILD_DIR
# The demo's RSA key is made on first use in the demo's user folder (~/.local/share/marlwick/demo/server/,
# owner-only, never in the source tree); the server makes its certificates there each time it starts. The
# server's packet log is server-packets.jsonl in the user folder, its output server.log beside it. The server
# ends by itself after MARLWICK_DEMO_SERVER_SECONDS (a day unless set), should this script be killed outright.
# Its monsters take a step every MARLWICK_DEMO_WANDER_SECONDS (1 unless set; 0 keeps them where the world
# file puts them, as the screenshot tests need).
set -euo pipefail

build_first=1
if [[ ${1:-} == --no-build ]]; then
  build_first=0
  shift
fi
build=${1:?usage: run-demo.sh [--no-build] BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
python=/usr/bin/python3
# The client version and features the demo logs in with; data/game/game.lua logs in with the same.
profile=1098:1098:1,2,3,24,32,63

if ((build_first)); then
  cmake --build "$build" --target marlwick demo_assets -j "${JOBS:-$(nproc)}"
fi
client="$build/src/marlwick"
[[ -x $client ]] || { echo "run-demo: $client is missing; build it first: cmake --build $build --target marlwick" >&2; exit 1; }

user_dir="${XDG_DATA_HOME:-$HOME/.local/share}/marlwick/demo"
server_dir="$user_dir/server"
umask 077
mkdir -p "$server_dir"
chmod 700 "$server_dir"

# The RSA key of the game login: made once, kept owner-only.
if [[ ! -s $server_dir/rsa.pem ]]; then
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out "$server_dir/rsa.pem" 2>/dev/null
  echo "run-demo: made the demo's RSA key in $server_dir/rsa.pem"
fi
modulus= exponent=
read -r modulus exponent < <("$python" -c '
import sys
from cryptography.hazmat.primitives import serialization
key = serialization.load_pem_private_key(open(sys.argv[1], "rb").read(), password=None)
numbers = key.public_key().public_numbers()
print(numbers.n, numbers.e)' "$server_dir/rsa.pem" 2>/dev/null) || true
[[ -n $exponent ]] || { echo "run-demo: $server_dir/rsa.pem is not a readable RSA key; remove it to make a new one" >&2; exit 1; }

server_pid=
client_pid=
# Whether the process runs (an ended child that waits to be reaped does not).
running() {
  local state
  state=$(sed -n 's/^.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)
  [[ -n $state && $state != Z ]]
}
# SIGTERM asks the process to end; one that has not after ten seconds is killed.
end_process() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do
    running "$1" || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop() {
  trap - INT TERM EXIT
  if [[ -n $client_pid ]]; then end_process "$client_pid"; fi
  if [[ -n $server_pid ]]; then end_process "$server_pid"; fi
  echo "run-demo: stopped"
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

: >"$user_dir/server.log"
(cd "$root/tests/support/gameserver" &&
  exec env PYTHONDONTWRITEBYTECODE=1 "$python" gameserver.py --profile "$profile" --rsa-key "$server_dir/rsa.pem" \
    --world demo --packet-log "$user_dir/server-packets.jsonl" --http-login --pki-dir "$server_dir/pki" \
    --time-limit "${MARLWICK_DEMO_SERVER_SECONDS:-86400}" --wander-seconds "${MARLWICK_DEMO_WANDER_SECONDS:-1}") \
  >>"$user_dir/server.log" 2>&1 &
server_pid=$!

login_port=
for _ in $(seq 100); do
  login_port=$(sed -n 's/^https \([0-9]*\)$/\1/p' "$user_dir/server.log")
  [[ -n $login_port ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z $login_port ]]; then
  echo "run-demo: the game server did not start; its output:" >&2
  cat "$user_dir/server.log" >&2
  exit 1
fi
echo "run-demo: game server $server_pid, HTTPS login on 127.0.0.1:$login_port"

assets=$(sed -n 's/^MARLWICK_DEMO_ASSETS_DIR:PATH=//p' "$build/CMakeCache.txt")
(cd "$root/data" &&
  exec env MARLWICK_EXTRA_CA_FILE="$server_dir/pki/ca.pem" MARLWICK_DEMO_LOGIN="127.0.0.1:$login_port" \
    MARLWICK_DEMO_RSA="$modulus $exponent" MARLWICK_DEMO_ASSETS="${assets:-$root/data/things}" "$client") &
client_pid=$!
echo "run-demo: client $client_pid"
status=0
wait "$client_pid" || status=$?
client_pid=
exit "$status"
