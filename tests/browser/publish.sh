#!/usr/bin/env bash
# Publishes every project of FIXTURES with qeltool, as HTML of the project's
# own page kind into OUT/NAME-html and as SVG into OUT/NAME-svg (the pop-up
# project also as each HTML page kind into OUT/popup-static, -dynamic and
# -effects, the effects project also as dynamic HTML into OUT/effects-dynamic).
# qeltool gathers the script libraries and pictures beside the pages, as a
# published site has them. Pictures are named relative to their project,
# whose whole path qeltool is given.
#   publish.sh QELTOOL FIXTURES OUT
set -euo pipefail
qeltool=$1
fixtures=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
cd "$fixtures"
for project in *.qel; do
  name=${project%.qel}
  kinds=(html svg)
  # The pop-up project is checked on every HTML page kind.
  [ "$name" = popup ] && kinds+=(static dynamic effects)
  # Its mouse effects are played by the script library on the other kinds.
  [ "$name" = effects ] && kinds+=(dynamic)
  # Its pages restart when the window changes size, as the code setting asks.
  [ "$name" = browsing ] && kinds+=(resize)
  for kind in "${kinds[@]}"; do
    site="$out/$name-$kind"
    case $kind in
      html) options=() ;;
      svg) options=(--svg) ;;
      resize) options=() ;;
      *) options=(--kind "$kind") ;;
    esac
    settings=$(mktemp -d)
    if [ "$kind" = resize ]; then
      printf '%s\n' '[HKEY_CURRENT_USER\Software\Corvatek\QELTobbinV2\Code]' \
        '"UseOnResize"=dword:00000001' >"$settings/user.reg"
    fi
    QEL_SETTINGS_DIR=$settings "$qeltool" publish "$PWD/$project" "$site" "${options[@]}" >/dev/null
    rm -rf "$settings"
  done
done
