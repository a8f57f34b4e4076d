#!/usr/bin/env bash
# Builds the configurator and runs it against the meter simulator on 127.0.0.1, in the folder ./run
# (its settings file is made once: TCP, meter reader level 32, the simulator's reader password).
# The simulator stops when the configurator exits.
# Environment: KORVANE_SIM_PORT (default 4059), KORVANE_SIM_METER (default single-fw512.json).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/install-deps.sh
build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=OFF -DKORVANE_TSAN=OFF
cmake --build "$build" -j"$(nproc)" --target korvane meter-sim korvane-settings-init

port=${KORVANE_SIM_PORT:-4059}
meter=${KORVANE_SIM_METER:-single-fw512.json}
"$root/$build/sim/meter-sim" --tcp "127.0.0.1:$port" --meter "$meter" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT

mkdir -p run
cd run
if [ ! -f ConfigKorvane.xml ]; then
    # The reader password of the simulator's shipped meters.
    echo "12345678" | "$root/$build/tools/korvane-settings-init" --host 127.0.0.1 --port "$port" --association 32 --physical-id 16 --logical-id 1
fi
"$root/$build/app/korvane" "$@"
