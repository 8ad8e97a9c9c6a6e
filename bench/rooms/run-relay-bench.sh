#!/usr/bin/env bash
# Installs Colyseus for the comparison (npm, into colyseus/node_modules, not committed), builds the
# benchmark and runs it. Extra arguments go to the benchmark (e.g. --rooms 1000 --seconds 10).
# Both relays on one core at saturation, the drivers on others:
#   run-relay-bench.sh --rooms 3000 --pace 8 --service-threads 1 --service-cpus 13 \
#                      --driver-cpus 5-12 --driver-threads 8 --colyseus-drivers 8
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ ! -d "$here/colyseus/node_modules/@colyseus/core" ]; then
  (cd "$here/colyseus" && npm install --no-audit --no-fund --no-package-lock)
fi
cmake --preset release >/dev/null
cmake --build --preset release --target rooms_relay_bench -j "${POOL_JOBS:-4}"
exec "$root/build/release/bench/rooms/rooms_relay_bench" --colyseus-dir "$here/colyseus" "$@"
