#!/usr/bin/env bash
# The way in, run on purpose:
#   bench/login/run-login-bench.sh [RUNS] BUILD_DIR
# Starts a pool-server of BUILD_DIR on free loopback ports with a temporary data folder, then for
# each login kind measures the wall time from starting `pool` to the "Menu" scene (read from its
# --trace lines) and the resident memory of `pool` at that moment: a first guest start, a guest
# re-login (the stored "LoggedType"), an e-mail login from the command line, and an automatic
# e-mail re-login. Headless, and drawn offscreen at 1920x1080 for the memory a window would need.
# Medians of RUNS runs (default 7). Targets: under 1 s to the menu, under 150 MB at the menu.
set -euo pipefail

runs=7
if [[ ${1:-} =~ ^[0-9]+$ ]]; then runs=$1; shift; fi
if [[ $# -ne 1 ]]; then
  echo "usage: $0 [RUNS] BUILD_DIR" >&2
  exit 2
fi
build=$1
work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else print v[int((NR + 1) / 2)]}'; }

"$build/pool-server" --title-id C0DE --backend-port 0 --social-port 0 --rooms-port 0 --chat-port 0 \
  --data-dir "$work/server" --ports-file "$work/ports" --log-level warn >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/ports ]] && break; sleep 0.05; done
port() { grep -E "^$1[ =:]" "$work/ports" | grep -oE '[0-9]+$'; }
addresses=(--backend-url "http://127.0.0.1:$(port backend)" --social-url "http://127.0.0.1:$(port social)"
           --rooms-address "127.0.0.1:$(port rooms)" --chat-address "127.0.0.1:$(port chat)")

# A registered e-mail account for the e-mail runs.
email=bench-$$@example.com
export POOL_LOGIN_PASSWORD=bench-password
curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
  -d "{\"titleId\":\"C0DE\",\"email\":\"$email\",\"password\":\"$POOL_LOGIN_PASSWORD\",\"requireBothUsernameAndEmail\":false}" \
  "http://127.0.0.1:$(port backend)/client/register-user"

# Runs pool with the device folder $1 and the remaining arguments until the menu; prints
# "seconds kilobytes" (the resident set at the menu).
to_menu() {
  local device=$1
  shift
  local start end pid rss=0
  start=$(date +%s.%N)
  coproc POOL { XDG_CONFIG_HOME=$device/config XDG_DATA_HOME=$device/data XDG_CACHE_HOME=$work/cache \
    SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS= exec "$build/pool" "${addresses[@]}" --trace --frames 1200 "$@" 2>/dev/null; }
  pid=$POOL_PID
  while IFS= read -r line <&"${POOL[0]}"; do
    if [[ $line == *'"name":"Menu"'* ]]; then
      end=$(date +%s.%N)
      rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
      break
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -z ${end:-} ]]; then echo "- -"; return; fi
  echo "$(echo "$end - $start" | bc) $rss"
}

report() {
  printf '  %-34s %s s, %s KB at the menu\n' "$1" "$(cut -d' ' -f1 "$2" | median)" "$(cut -d' ' -f2 "$2" | median)"
}

for mode in headless offscreen; do
  if [[ $mode == headless ]]; then view=(--headless); else view=(--screenshot "$work/shot.png" --scene LoginSplash); fi
  : >"$work/guest1"; : >"$work/guest2"; : >"$work/email1"; : >"$work/email2"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/device"
    to_menu "$work/device" "${view[@]}" --login guest >>"$work/guest1"
    to_menu "$work/device" "${view[@]}" >>"$work/guest2"
    rm -rf "$work/device"
    to_menu "$work/device" "${view[@]}" --login "email:$email" >>"$work/email1"
    to_menu "$work/device" "${view[@]}" >>"$work/email2"
  done
  echo "pool to \"Menu\", $mode (median of $runs):"
  report "guest, first start" "$work/guest1"
  report "guest, automatic re-login" "$work/guest2"
  report "e-mail login" "$work/email1"
  report "e-mail, automatic re-login" "$work/email2"
done
