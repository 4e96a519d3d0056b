#!/usr/bin/env bash
# Runs one group of the browser checks against the built script libraries
# in the system's Chromium (QEL_CHROMIUM overrides its path).
#   run.sh WORK LIBRARIES CHECK [more options of pages.test.js]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$1
libraries=$2
check=$3
shift 3
chromium=${QEL_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || { echo "browser tests need Chromium at $chromium (Debian package chromium)" >&2; exit 1; }
[ -d "$work/node_modules/playwright-core" ] || { echo "run install.sh first: $work/node_modules is missing" >&2; exit 1; }
NODE_PATH="$work/node_modules" exec node "$source_dir/pages.test.js" \
  --libraries "$libraries" --chromium "$chromium" --only "$check" "$@"
