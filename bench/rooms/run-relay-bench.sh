#!/usr/bin/env bash
# Installs Colyseus for the comparison (npm, into colyseus/node_modules, not committed), builds the
# benchmark and runs it. Extra arguments go to the benchmark (e.g. --rooms 1000 --seconds 10).
# Both relays on one core at saturation (at pace 8 ours is only at its edge on a quiet machine),
# the drivers on others:
#   run-relay-bench.sh --rooms 3000 --pace 16 --service-threads 1 --service-cpus 13 \
#                      --driver-cpus 5-12 --driver-threads 8 --colyseus-drivers 8
# Latency at 3,000 rooms, about 200,000 events/s offered, our service on two cores (add --driver-spin
# to keep the drivers from sleeping between frames); read the "waited for a CPU" figures before the
# latencies: on a busy machine they say how much of a run was spent waiting for a core. The
# loopback floor runs between the two (--no-floor skips it): a relay that only reads and writes each
# event's bytes, on the same cores, at the same pace; what it costs is what loopback TCP costs here
# (add --light-driver to drive our service with the floor's plain epoll clients as well):
#   run-relay-bench.sh --rooms 3000 --pace 2.2 --service-threads 2 --service-cpus 13-14 \
#                      --driver-cpus 5-12 --driver-threads 8 --no-colyseus
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ ! -d "$here/colyseus/node_modules/@colyseus/core" ]; then
  (cd "$here/colyseus" && npm install --no-audit --no-fund --no-package-lock)
fi
cmake --preset release >/dev/null
cmake --build --preset release --target rooms_relay_bench -j "${POOL_JOBS:-4}"
exec "$root/build/release/bench/rooms/rooms_relay_bench" --colyseus-dir "$here/colyseus" "$@"
