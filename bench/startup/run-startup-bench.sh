#!/usr/bin/env bash
# Start-up and memory of the game, run on purpose:
#   bench/startup/run-startup-bench.sh [RUNS] POOL [OTHER_POOL ...]
# For each pool executable given (say, this build and one of an older commit, to compare in the
# same run): the wall time of `pool --headless --scene GameScene --frames 1` (the match scene's
# load) with an empty picture cache and with a warm one, its peak resident memory, and the peak
# resident memory of a whole match played by the demo player, headless and drawn offscreen at
# 1920x1080. Medians of RUNS runs (default 7).
# Every run gets its own temporary config, data and cache folders.
set -euo pipefail

runs=7
if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
if [[ $# -lt 1 ]]; then
  echo "usage: $0 [RUNS] POOL [OTHER_POOL ...]" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else print v[int((NR + 1) / 2)]}'; }

# Runs the pool executable $1 with the cache folder $2 and the remaining arguments; prints
# "seconds kilobytes".
measure() {
  local pool=$1 cache=$2
  shift 2
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$cache SDL_AUDIODRIVER=dummy \
    /usr/bin/time -f "%e %M" -o "$work/time" "$pool" "$@" >/dev/null 2>&1 || true
  cat "$work/time"
}

for pool in "$@"; do
  : >"$work/cold"; : >"$work/warm"; : >"$work/match"; : >"$work/drawn"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/cache"
    measure "$pool" "$work/cache" --headless --scene GameScene --frames 1 >>"$work/cold"
    measure "$pool" "$work/cache" --headless --scene GameScene --frames 1 >>"$work/warm"
  done
  for ((i = 0; i < (runs + 1) / 2; i++)); do
    measure "$pool" "$work/cache" --headless --demo --seed 3 >>"$work/match"
    measure "$pool" "$work/cache" --demo --seed 3 --screenshot "$work/shot.png" --frames 1800 >>"$work/drawn"
  done
  echo "$pool"
  printf '  match scene load, empty cache:    %s s, %s KB peak\n' \
    "$(cut -d' ' -f1 "$work/cold" | median)" "$(cut -d' ' -f2 "$work/cold" | median)"
  printf '  match scene load, warm cache:     %s s, %s KB peak\n' \
    "$(cut -d' ' -f1 "$work/warm" | median)" "$(cut -d' ' -f2 "$work/warm" | median)"
  printf '  demo match, headless:               %s s, %s KB peak\n' \
    "$(cut -d' ' -f1 "$work/match" | median)" "$(cut -d' ' -f2 "$work/match" | median)"
  printf '  demo match, drawn (1800 frames):    %s s, %s KB peak\n' \
    "$(cut -d' ' -f1 "$work/drawn" | median)" "$(cut -d' ' -f2 "$work/drawn" | median)"
done
