#!/bin/bash
# Wall time of a whole online match between two headless game processes against one pool-server,
# all on loopback. Usage: bench/online/run-online-match.sh BUILD_DIR [TABLE] [SEED]
# The games pace their virtual clock at 8 times real time (the room service's rate limit).
set -euo pipefail
build=${1:?the build folder, e.g. build/release}
table=${2:-4}
seed=${3:-3}
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/server" "$work/a" "$work/b"
XDG_DATA_HOME="$work/server" XDG_CONFIG_HOME="$work/server" XDG_CACHE_HOME="$work/server" \
  "$build/pool-server" --services social,backend,rooms,chat --backend-port 0 --social-port 0 --rooms-port 0 --chat-port 0 --title-id C0DE \
  --log-level warn --ports-file "$work/ports" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/ports" ] && break; sleep 0.1; done
port() { sed -n "s/^$1[ =:]*\([0-9]*\).*/\1/p" "$work/ports" | head -1; }
backend=$(port backend); social=$(port social); rooms=$(port rooms); chat=$(port chat)
play() {
  XDG_DATA_HOME="$work/$1" XDG_CONFIG_HOME="$work/$1" XDG_CACHE_HOME="$work/$1" \
    "$build/pool" --headless --demo --online --table "$table" --seed "$seed" --log-level info \
    --backend-url "http://127.0.0.1:$backend" --social-url "http://127.0.0.1:$social" \
    --rooms-address "127.0.0.1:$rooms" --chat-address "127.0.0.1:$chat" >"$work/$1.out" 2>"$work/$1.err"
}
start=$(date +%s.%N)
play a & a=$!
# The second player searches once the first one waits at the table (two searches at the same
# moment may each make a room of their own).
until grep -q "waiting for a player" "$work/a.err" 2>/dev/null; do sleep 0.05; done
play b & b=$!
wait $a $b
end=$(date +%s.%N)
echo "whole match, two processes, table $table, seed $seed: $(echo "$end - $start" | bc) s wall"
for p in a b; do
  echo "  $p: $(grep -c '"strike"' "$work/$p.out") strikes, $(grep -c '"rest"' "$work/$p.out") rests, $(grep '"result"' "$work/$p.out")"
done
