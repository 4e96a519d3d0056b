#!/usr/bin/env bash
# Installs the dependencies, configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# ccache, where installed, serves a rebuild on the same machine from its
# cache (CCACHE_DIR may be kept between runs; CCACHE_DISABLE=1 turns it off).
launchers=()
if command -v ccache >/dev/null; then
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_BENCHMARKS=ON \
  "${launchers[@]}" "$@"
cmake --build build
