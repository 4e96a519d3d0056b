#!/bin/bash
# The ftp-labelled tests under ThreadSanitizer: a build of their own targets
# (the test program and the qeltool it runs) in build-tsan/, then the tests.
# Not part of CI's default run; as root, like the ftp tests themselves.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-tsan}
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build "$build_dir" -j"${QEL_JOBS:-4}" --target ftp_tests qeltool
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$source_dir/scripts/ftp-tsan.supp" \
    ctest --test-dir "$build_dir" -L ftp --output-on-failure
