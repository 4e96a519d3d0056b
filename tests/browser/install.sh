#!/usr/bin/env bash
# Installs the browser tests' Node packages from the lock file into WORK
# (the build tree), once per change of the lock file. Never downloads a
# browser: the tests drive the system's Chromium.
#   install.sh WORK
set -euo pipefail
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$1
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "browser tests need $tool (Debian packages nodejs and npm)" >&2; exit 1; }
done
mkdir -p "$work"
if ! cmp -s "$source_dir/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules/playwright-core" ]; then
  cp "$source_dir/package.json" "$source_dir/package-lock.json" "$work/"
  (cd "$work" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
