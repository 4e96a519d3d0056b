#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (listed in
# scripts/debian-packages.txt), only those still missing.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t PACKAGES < <(grep -v '^\s*\(#\|$\)' scripts/debian-packages.txt)

# Names that installed packages provide count as installed too (a Node.js
# build that carries its own npm provides and conflicts with Debian's npm).
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | grep '^install ok installed|' \
  | cut -d'|' -f2 | tr ',' '\n' | sed 's/ *(.*//; s/^ *//' | sort -u)
missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || grep -qx -- "$package" <<<"$provided" \
    || missing+=("$package")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-formatting tests need a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
