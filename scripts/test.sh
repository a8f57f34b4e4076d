#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build-test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DKORVANE_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"
cd "$build"
# Most tests wait on a meter's silence or a line's pace rather than compute: three times as many as
# the cores keep them busy.
ctest --output-on-failure -j"$((3 * $(nproc)))"
