#!/usr/bin/env bash
# Runs a GUI test program under Xvfb with a pinned theme, font, settings
# folder and opener: a GTK settings file naming DejaVu Sans 10, the Adwaita
# theme, settings kept in memory, the program's settings in a temporary
# folder, and an opener that records its arguments instead of starting a
# browser. With --window-manager, openbox runs in the same server first
# (Xvfb alone has none: windows sit where asked and cannot be maximised).
#
#   run-gui.sh [--window-manager] PROGRAM [ARGUMENTS...]
set -euo pipefail

window_manager=0
if [[ "${1:-}" == "--window-manager" ]]; then
  window_manager=1
  shift
fi
for tool in xvfb-run xauth; do
  command -v "$tool" >/dev/null || { echo "run-gui.sh: $tool is missing (Debian: xvfb, xauth)" >&2; exit 1; }
done
if [[ $window_manager == 1 ]] && ! command -v openbox >/dev/null; then
  echo "run-gui.sh: openbox is missing (Debian: openbox)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/gtk-3.0" "$work/settings" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/config/gtk-3.0/settings.ini" <<'INI'
[Settings]
gtk-font-name=DejaVu Sans 10
gtk-theme-name=Adwaita
gtk-enable-animations=false
gtk-cursor-blink=false
INI
cat >"$work/opener" <<'OPENER'
#!/bin/sh
printf '%s\n' "$@" >>"$QEL_OPENER_LOG"
OPENER
chmod +x "$work/opener"

export GDK_BACKEND=x11 GTK_THEME=Adwaita GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export QEL_SETTINGS_DIR="$work/settings/" QEL_OPENER="$work/opener"
export QEL_OPENER_LOG="$work/opener.log"
unset WAYLAND_DISPLAY DISPLAY

inner="$work/inner.sh"
cat >"$inner" <<'INNER'
#!/usr/bin/env bash
if [[ "$QEL_WINDOW_MANAGER" == 1 ]]; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # openbox takes the screen before the program maps its first window.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.1
  done
fi
"$@"
status=$?
[[ -n "${manager:-}" ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
exit $status
INNER
chmod +x "$inner"
export QEL_WINDOW_MANAGER=$window_manager
xvfb-run -a -s "-screen 0 1280x1024x24" "$inner" "$@"
