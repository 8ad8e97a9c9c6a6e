#!/bin/bash
# Wall time of whole online matches between two headless game processes against one pool-server,
# all on loopback: RUNS matches one after the other, each printed, then the median of those that
# ended. Usage: bench/online/run-online-match.sh BUILD_DIR [TABLE] [SEED] [RUNS]
# The games pace their virtual clock at 8 times real time (the room service's rate limit). A match
# that outlasts LIMIT seconds (default 300; the demo player can miss for hundreds of shots in an
# end game) is stopped and counted apart.
set -euo pipefail
build=${1:?the build folder, e.g. build/release}
table=${2:-4}
seed=${3:-3}
runs=${4:-5}
limit=${LIMIT:-300}
work=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkdir -p "$work/server"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
XDG_DATA_HOME="$work/server" XDG_CONFIG_HOME="$work/server" XDG_CACHE_HOME="$work/server" \
  "$build/pool-server" --services social,backend,rooms,chat --backend-port 0 --social-port 0 --rooms-port 0 --chat-port 0 --title-id C0DE \
  --log-level warn --ports-file "$work/ports" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/ports" ] && break; sleep 0.1; done
port() { sed -n "s/^$1[ =:]*\([0-9]*\).*/\1/p" "$work/ports" | head -1; }
backend=$(port backend); social=$(port social); rooms=$(port rooms); chat=$(port chat)
play() {
  mkdir -p "$work/$1"
  XDG_DATA_HOME="$work/$1" XDG_CONFIG_HOME="$work/$1" XDG_CACHE_HOME="$work/$1" \
    timeout -s KILL "$limit" "$build/pool" --headless --demo --online --table "$table" --seed "$seed" --log-level info \
    --backend-url "http://127.0.0.1:$backend" --social-url "http://127.0.0.1:$social" \
    --rooms-address "127.0.0.1:$rooms" --chat-address "127.0.0.1:$chat" >"$work/$1.out" 2>"$work/$1.err"
}
times=()
for run in $(seq "$runs"); do
  a=a$run b=b$run
  start=$(date +%s.%N)
  play $a & pa=$!
  # The second player searches once the first one waits at the table (two searches at the same
  # moment may each make a room of their own).
  until grep -q "waiting for a player" "$work/$a.err" 2>/dev/null; do sleep 0.05; done
  play $b & pb=$!
  status=0
  wait $pa || status=$?
  wait $pb || status=$?
  end=$(date +%s.%N)
  wall=$(echo "$end - $start" | bc)
  strikes=$(grep -c '"strike"' "$work/$a.out" || true)
  if [ "$status" -eq 0 ]; then
    times+=("$wall")
    echo "match $run, table $table: $wall s wall, $strikes strikes, $(grep '"result"' "$work/$a.out") / $(grep '"result"' "$work/$b.out")"
  else
    echo "match $run, table $table: stopped after $wall s (exit $status), $strikes strikes; not counted"
  fi
done
if [ ${#times[@]} -gt 0 ]; then
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}')
  echo "median wall time of ${#times[@]} whole match(es): $median s; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
fi
