#!/usr/bin/env bash
# Prints the figures of the editing view, the thumbnailer and the script
# library beside their references, in one run:
#   the view's full repaint and its scroll by one line (view_bench) beside a
#   plain GTK window painting the same 1 000 boxes with Cairo
#   (plain_window_bench), p50 / p95;
#   CViewCore::Paint of the page alone and with the grid, and a scroll's
#   paint, beside Cairo drawing the same boxes aliased (qel_bench);
#   the page of 50 shapes on the high-quality road beside Cairo antialiased,
#   redrawn, drawn for the first time (no pen strokes kept), and drawn for
#   the first time with no two shapes of one size;
#   exec of the program with the sample project to its first painted view
#   (first_paint_bench: the first time the screen shows the picture the
#   start settles on) beside `qeltool dump` of the sample plus a bare GTK
#   window with a menu bar (menu_window) timed the same way;
#   the thumbnail of a 20 000-object project at 256 px beside
#   gdk-pixbuf-thumbnailer -s 256 of the same page as a PNG;
#   the script library's work per frame with 500 animated objects beside a
#   requestAnimationFrame loop making the same style writes (engine-frames.js,
#   when the browser tests' Node packages and Chromium are there);
#   the program's resident size with a project of 80 000 objects open, and
#   its growth per MiB of file from 20 000 to 80 000 objects, beside a bare
#   GTK window with a menu bar (menu_window --resident).
# It needs a display for the two window programs:
#   tests/gui/run-gui.sh bench/view-ratios.sh [BUILD]
# ROUNDS (default 5) sets the rounds of the whole-process figures; CPUS
# (say 0,1) runs every timed program on those processors. Nothing here runs
# under ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${ROUNDS:-5}
pin=()
[[ -n ${CPUS:-} ]] && pin=(taskset -c "$CPUS")
for program in "$build/bench/view_bench" "$build/bench/plain_window_bench" "$build/bench/qel_bench" \
  "$build/bench/qel_bench_project" "$build/qel-thumbnailer" "$build/qeltool" \
  "$build/bench/first_paint_bench" "$build/bench/menu_window" "$build/QELTobbinV2"; do
  [[ -x $program ]] || { echo "view-ratios.sh: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-view-ratios-XXXXXX")
trap 'rm -rf "$work"' EXIT

row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }
counter() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -1; }
seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) threads"
echo
echo "| measure | ours | reference |"
echo "|---|---|---|"

view=$("${pin[@]}" "$build/bench/view_bench" --benchmark_filter='ViewFullRepaint|ViewScrollStart' 2>/dev/null)
plain=$("${pin[@]}" "$build/bench/plain_window_bench")
pair() { echo "$(echo "$1" | grep "$2" | counter p50_ms) / $(echo "$1" | grep "$2" | counter p95_ms) ms"; }
row "view full repaint, p50 / p95" "$(pair "$view" ViewFullRepaint)" "plain GTK + Cairo window: $(pair "$plain" PlainFullRepaint)"
row "view scroll by one line, p50 / p95" "$(pair "$view" ViewScrollStart)" "plain window: $(pair "$plain" PlainScrollByLine)"

"${pin[@]}" "$build/bench/qel_bench" --benchmark_filter='^ViewCore|^RenderPage/[123]' --benchmark_repetitions="$rounds" \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep median > "$work/qel.txt"
core() { # name label
  local line
  line=$(grep "^$1/manual_time_median" "$work/qel.txt")
  row "$2" "$(echo "$line" | awk '{ print $2 " " $3 }') ($(echo "$line" | counter vsCairo)× Cairo)" \
    "Cairo: $(echo "$line" | sed -n 's/.*cairoTime=\([0-9.]*\)\([mu]\?\).*/\1 \2/p' |
      awk '{ f = $2 == "m" ? 1 : ($2 == "u" ? 0.001 : 1000); printf "%.2f ms", $1 * f }')"
}
core "ViewCorePaint/0" "\`CViewCore::Paint\` of the page alone"
core "ViewCorePaint/1" "\`CViewCore::Paint\` with grid, border and guides"
core "ViewCoreScroll" "\`CViewCore\` scroll by one line and its paint"
core "RenderPage/1" "high-quality page of 50 shapes"
core "RenderPage/2" "high-quality page of 50 shapes, nothing kept from the draw before"
core "RenderPage/3" "high-quality page of 50 shapes of different sizes, nothing kept"

# The program starts as an installed one that has run before: the
# installation's stamp beside the settings (else every start refreshes the
# user's files), the first round (not counted) making the per-user files.
mkdir -p "$work/settings"
cp "$build/machine.reg" "$work/settings/"
cp -r samples/site "$work/site"
start=$(QEL_SETTINGS_DIR="$work/settings/" "${pin[@]}" "$build/bench/first_paint_bench" --rounds "$rounds" \
  "$build/QELTobbinV2" "$work/site/site.qel")
bare=$("${pin[@]}" "$build/bench/first_paint_bench" --rounds "$rounds" "$build/bench/menu_window")
dumps=()
for ((r = 0; r < rounds; ++r)); do
  dumps+=("$(seconds "${pin[@]}" "$build/qeltool" dump "$work/site/site.qel")")
done
dump=$(printf '%s\n' "${dumps[@]}" | median)
window=$(echo "$bare" | counter first_paint_s)
ours=$(echo "$start" | counter first_paint_s)
row "exec to the first painted view, the sample" \
  "$ours s ($(echo "$start" | counter min_s)–$(echo "$start" | counter max_s); $(awk -v a="$ours" -v b="$dump" -v c="$window" 'BEGIN { printf "%.2f", a / (b + c) }')×; main thread $(echo "$start" | counter cpu_s) s)" \
  "\`qeltool dump\` $dump s + bare GTK window with a menu bar $window s (main thread $(echo "$bare" | counter cpu_s) s)"

"$build/bench/qel_bench_project" 20000 "$work/p20000.qel" > /dev/null
"$build/qeltool" render "$work/p20000.qel" 1 "$work/page.png" > /dev/null
ours=() peer=()
for ((r = 0; r < rounds; ++r)); do
  ours+=("$(seconds "${pin[@]}" "$build/qel-thumbnailer" -s 256 "$work/p20000.qel" "$work/t.png")")
  if command -v gdk-pixbuf-thumbnailer > /dev/null; then
    peer+=("$(seconds "${pin[@]}" gdk-pixbuf-thumbnailer -s 256 "$work/page.png" "$work/g.png")")
  fi
done
reference="gdk-pixbuf-thumbnailer is not installed"
[[ ${#peer[@]} -gt 0 ]] && reference="\`gdk-pixbuf-thumbnailer -s 256\` of the page as PNG: $(printf '%s\n' "${peer[@]}" | median) s"
row "thumbnail of a 20 000-object project, 256 px" "$(printf '%s\n' "${ours[@]}" | median) s ($(file -b "$work/t.png" | cut -d, -f2 | tr -d ' '))" "$reference"

modules=$build/tests/browser/node_modules
if [[ -d $modules/playwright-core ]] && command -v chromium > /dev/null; then
  frames=$(NODE_PATH=$modules "${pin[@]}" node bench/engine-frames.js --libraries "$build/Bin" --seconds 4 2>&1)
  work_line() { echo "$frames" | grep -A4 -- "-- $1" | grep "work per frame" | sed 's/.*p50 \([0-9.]*\).*p95 \([0-9.]*\).*/\1 \/ \2/'; }
  row "script library, work per frame (p50 / p95), 500 animated objects" "$(work_line "script library") ms" \
    "requestAnimationFrame loop: $(work_line "requestAnimationFrame loop") ms"
else
  row "script library, work per frame" "not measured" "the browser tests' Node packages or Chromium are missing"
fi

# The program's resident size once a project is open: its file read (the
# process's read bytes past the file's size) and the resident size still for
# a second. Prints VmRSS and VmHWM in KiB.
resident_after_open() {
  local project=$1 size pid rss previous=-1 still=0 tick taken
  size=$(stat -c %s "$project")
  "${pin[@]}" "$build/QELTobbinV2" "$project" > /dev/null 2>&1 &
  pid=$!
  for ((tick = 0; tick < 600; ++tick)); do
    sleep 0.1
    taken=$(awk '/^rchar/ { print $2 }' "/proc/$pid/io" 2> /dev/null) || break
    ((taken >= size)) || continue
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    if [[ $rss == "$previous" ]]; then
      ((++still >= 10)) && break
    else
      still=0 previous=$rss
    fi
  done
  echo "$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status") $(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")"
  kill "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null || true
}
"$build/bench/qel_bench_project" 80000 "$work/p80000.qel" > /dev/null
small=$(stat -c %s "$work/p20000.qel") large=$(stat -c %s "$work/p80000.qel")
sizes=() slopes=() bare=()
for ((r = 0; r < rounds; ++r)); do
  read -r small_rss _ <<< "$(resident_after_open "$work/p20000.qel")"
  read -r large_rss large_hwm <<< "$(resident_after_open "$work/p80000.qel")"
  sizes+=("$large_rss $large_hwm")
  slopes+=("$(awk -v a="$small_rss" -v b="$large_rss" -v s="$small" -v l="$large" \
    'BEGIN { printf "%.2f\n", (b - a) / 1024 / ((l - s) / 1048576) }')")
  bare+=("$("${pin[@]}" "$build/bench/menu_window" --resident | counter VmRSS_kB)")
done
large_rss=$(printf '%s\n' "${sizes[@]}" | awk '{ print $1 }' | median)
large_hwm=$(printf '%s\n' "${sizes[@]}" | awk '{ print $2 }' | median)
row "program resident memory, 80 000-object project open ($(awk -v l="$large" 'BEGIN { printf "%.1f", l / 1048576 }') MiB file)" \
  "$(awk -v k="$large_rss" -v h="$large_hwm" 'BEGIN { printf "%.0f MiB (largest %.0f MiB)", k / 1024, h / 1024 }'), +$(printf '%s\n' "${slopes[@]}" | median | awk '{ printf "%.2f", $1 }') MiB per MiB of file (20 000 to 80 000 objects; rounds $(printf '%s\n' "${slopes[@]}" | sort -g | sed -n '1p;$p' | paste -sd- -))" \
  "a bare GTK window with a menu bar: $(printf '%s\n' "${bare[@]}" | median | awk '{ printf "%.0f MiB", $1 / 1024 }')"
