#!/usr/bin/env bash
# Builds everything and runs the test suites.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --all
# A journey waits for what the program shows; on a busy machine one can miss
# a wait now and then. The tests that failed run once more, one at a time,
# and only a second failure fails the run (the first stays in the log above).
ctest --test-dir build --output-on-failure -j "$(nproc)" || {
  echo "test.sh: the failed tests run once more, one at a time" >&2
  ctest --test-dir build --output-on-failure --rerun-failed
}
