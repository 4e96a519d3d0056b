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
#   the thumbnail of a 20 000-object project at 256 px beside
#   gdk-pixbuf-thumbnailer -s 256 of the same page as a PNG;
#   the script library's work per frame with 500 animated objects beside a
#   requestAnimationFrame loop making the same style writes (engine-frames.js,
#   when the browser tests' Node packages and Chromium are there).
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
  "$build/bench/qel_bench_project" "$build/qel-thumbnailer" "$build/qeltool"; do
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
