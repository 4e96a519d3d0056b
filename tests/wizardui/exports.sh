#!/usr/bin/env bash
# The wizard library's dynamic symbols that it defines are exactly the
# sixteen exports: nothing of its own copies of the core, the platform or
# the toolkit's glue leaves it.
#
#   exports.sh LIBRARY
set -euo pipefail
library=$1
expected="SendraB2BUpdateSite SendraCloseAccount SendraGetEditorInfo SendraIsValidMenu
SendraOpenAccount SendraProcessCommand SendraPublishSite SendraPublishSite1 SendraPublishWebSite
SendraQueryInfo SendraSetInfo SendraTestSocket SendraTrialPublish SendraTrialPublish1
SendraUpdateAccount SendraUpdateSite"
# Defined symbols have a section index; undefined ones read UND.
defined=$(readelf --dyn-syms --wide "$library" |
  awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u)
want=$(tr ' ' '\n' <<<"$expected" | tr -s '\n' | sort -u)
if [[ "$defined" != "$want" ]]; then
  echo "the library's defined dynamic symbols differ from the sixteen exports:" >&2
  diff <(echo "$want") <(echo "$defined") >&2 || true
  exit 1
fi
echo "exactly the sixteen exports"
