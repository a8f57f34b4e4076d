#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need, where missing.
set -euo pipefail
packages=(build-essential cmake qtbase5-dev libqt5serialport5-dev qttools5-dev-tools qttools5-dev
          qttranslations5-l10n libssl-dev libxlsxwriter-dev socat python3-openpyxl xvfb xauth)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
# Fuzzing (clang with libFuzzer, -DKORVANE_FUZZ=ON) and benchmarks (Google Benchmark, -DKORVANE_BENCH=ON).
for p in clang libclang-rt-dev libbenchmark-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
        SUDO=""
        [ "$(id -u)" -eq 0 ] || SUDO=sudo
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "$p"
    }
done
