#!/usr/bin/env bash
# Start-up and memory of the game, run on purpose:
#   bench/startup/run-startup-bench.sh [RUNS] POOL [OTHER_POOL ...]
# For each pool executable given (say, this build and one of an older commit, to compare in the
# same run), with an empty picture cache and with a warm one:
#   - `pool --headless --frames 1`: the start as it stands, up to the first frame of the login
#     splash (the scene `pool` opens first);
#   - `pool --headless --scene GameScene --frames 1`: the match scene's load;
# then the peak resident memory of a whole match played by the demo player, headless and drawn
# offscreen at 1920x1080, and, when BENCH_DISPLAY names an X display (say a virtual one started
# with `Xvfb :N -screen 0 1920x1080x24`), drawn in a 1920x1080 window on it for 900 frames.
# Medians of RUNS runs (default 7): wall seconds, CPU seconds (user + system) and peak resident
# kilobytes. The executables take turns, so a change of the machine's load hits them alike.
# Last, with hyperfine (finer than `time`), the one-frame start beside `pool --help`, the cost of
# merely loading the program: median milliseconds of each and their ratio (target at most 2).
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

# Runs pool executable number $1 with the cache folder $2 and the remaining arguments, adding
# "wall cpu kilobytes" to the figures of case $3.
measure() {
  local index=$1 cache=$2 case=$3
  shift 3
  local pool=${pools[$index]}
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$cache SDL_AUDIODRIVER=dummy \
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$pool" "$@" >/dev/null 2>&1 || true
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$work/time" >>"$work/$index.$case"
}

pools=("$@")
for ((i = 0; i < runs; i++)); do
  for index in "${!pools[@]}"; do
    rm -rf "$work/cache$index"
    measure "$index" "$work/cache$index" login-cold --headless --frames 1
    measure "$index" "$work/cache$index" login-warm --headless --frames 1
    rm -rf "$work/cache$index"
    measure "$index" "$work/cache$index" scene-cold --headless --scene GameScene --frames 1
    measure "$index" "$work/cache$index" scene-warm --headless --scene GameScene --frames 1
  done
done
for ((i = 0; i < (runs + 1) / 2; i++)); do
  for index in "${!pools[@]}"; do
    measure "$index" "$work/cache$index" match --headless --demo --seed 3
    measure "$index" "$work/cache$index" drawn --demo --seed 3 --screenshot "$work/shot.png" --frames 1800
    if [[ -n ${BENCH_DISPLAY:-} ]]; then
      DISPLAY=$BENCH_DISPLAY measure "$index" "$work/cache$index" window --demo --seed 3 --size 1920x1080 --frames 900
    fi
  done
done

figures() {
  local file=$work/$1.$2
  [[ -s $file ]] || { echo "-"; return; }
  printf '%s s wall, %s s CPU, %s KB peak' "$(cut -d' ' -f1 "$file" | median)" \
    "$(cut -d' ' -f2 "$file" | median)" "$(cut -d' ' -f3 "$file" | median)"
}

echo "load before the report: $(uptime)"
for index in "${!pools[@]}"; do
  echo "${pools[$index]}"
  printf '  pool --headless --frames 1, empty cache:        %s\n' "$(figures "$index" login-cold)"
  printf '  pool --headless --frames 1, warm cache:         %s\n' "$(figures "$index" login-warm)"
  printf '  match scene load, empty cache:                  %s\n' "$(figures "$index" scene-cold)"
  printf '  match scene load, warm cache:                   %s\n' "$(figures "$index" scene-warm)"
  printf '  demo match, headless:                           %s\n' "$(figures "$index" match)"
  printf '  demo match, drawn offscreen (1800 frames):      %s\n' "$(figures "$index" drawn)"
  printf '  demo match, in a window on %s (900 frames):  %s\n' "${BENCH_DISPLAY:--}" "$(figures "$index" window)"
done

# Median milliseconds of the command "$@", from hyperfine, warm.
hyperfine_median() {
  XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache-hf SDL_AUDIODRIVER=dummy \
    hyperfine -N -w 3 -r $((runs * 3)) --export-csv "$work/hf.csv" "$*" >/dev/null 2>&1
  awk -F, 'NR == 2 {printf "%.1f", $4 * 1000}' "$work/hf.csv"
}

if command -v hyperfine >/dev/null; then
  for pool in "${pools[@]}"; do
    help=$(hyperfine_median "$pool" --help)
    start=$(hyperfine_median "$pool" --headless --frames 1)
    printf '%s\n  pool --help %s ms, pool --headless --frames 1 %s ms: %s times (target at most 2)\n' "$pool" \
      "$help" "$start" "$(awk -v a="$start" -v b="$help" 'BEGIN {printf "%.2f", a / b}')"
  done
else
  echo "hyperfine is not installed (scripts/install-deps): no comparison with pool --help"
fi
