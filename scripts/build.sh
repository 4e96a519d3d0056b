#!/usr/bin/env bash
# Installs the dependencies, configures and builds into build/: what a user
# runs (the program, its libraries, qeltool and the script libraries), or
# with --all first, everything (tests, benchmarks, the clang sanitizer build
# and the fuzzers). Further arguments go to cmake's configure step.
#
#   build.sh [--all] [CMAKE_ARGUMENTS...]
set -euo pipefail
targets=(--target qel_program)
if [[ "${1:-}" == "--all" ]]; then
  targets=()
  shift
fi
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# ccache, where installed, serves a rebuild on the same machine from its
# cache (CCACHE_DIR may be kept between runs; CCACHE_DISABLE=1 turns it off).
launchers=()
# The test programs' precompiled headers are served from the cache only when
# it ignores their time stamps and the macros they were made with (the
# compile lines name them all).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
if command -v ccache >/dev/null; then
  launchers=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_BENCHMARKS=ON \
  "${launchers[@]}" "$@"
cmake --build build "${targets[@]}"
