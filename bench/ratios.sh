#!/usr/bin/env bash
# Prints the speed figures of the whole tools beside their references, each
# ratio taken within one round (ours, then the reference, under the same load
# of the machine) and the median of the rounds reported:
#   SVG and HTML publishing of a 20 000-object project beside `cp -r` of what
#   it wrote, and the SVG time's growth from 1 250 to 20 000 objects;
#   `qeltool resave` of 80 000 objects beside `cp` of the file, and its rate
#   at 20 000 objects with the start-up taken off;
#   the start-up (a dump of a one-object project) and what the dynamic loader
#   says of it;
#   `qeltool dump` of 80 000 objects beside `cat` of its output, and its
#   largest resident size at 20 000 and 80 000 objects;
#   solid fills and the page of 50 shapes beside Cairo (the qel_bench
#   figures `vsCairo`).
#
# usage: bench/ratios.sh [BUILD] [GENERATOR_BUILD]
# BUILD holds the qeltool and bench/qel_bench to measure (default build);
# the projects come from GENERATOR_BUILD/bench/qel_bench_project (default
# BUILD), so that an older build can be measured on the same files. ROUNDS
# (default 5) sets the rounds of each figure. Nothing here runs under ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
generator=${2:-$build}/bench/qel_bench_project
qeltool=$build/qeltool
bench=$build/bench/qel_bench
rounds=${ROUNDS:-5}
for program in "$qeltool" "$bench" "$generator"; do
  [[ -x $program ]] || { echo "ratios.sh: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-ratios-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Seconds that a command takes, wall clock.
seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
megabytes_per_second() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.1f", (t > 0 ? n / t / 1e6 : 0) }'; }

for objects in 1 1250 20000 80000; do
  "$generator" "$objects" "$work/p$objects.qel"
done
size() { stat -c %s "$1"; }

row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }

echo "Load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) threads; $rounds rounds, medians"
echo
echo "| measure | ours | reference |"
echo "|---|---|---|"

# Publishing beside a copy of its output, both into new folders.
publish_round() { # objects, extra option
  rm -rf "$work/site" "$work/copy"
  local ours copy
  ours=$(seconds "$qeltool" publish "$work/p$1.qel" "$work/site" ${2:+"$2"})
  copy=$(seconds cp -r "$work/site" "$work/copy")
  echo "$ours $copy"
}
for kind in svg html; do
  option=""
  [[ $kind == svg ]] && option=--svg
  ratios=() ours=() copies=()
  for ((r = 0; r < rounds; ++r)); do
    read -r o c < <(publish_round 20000 $option)
    ours+=("$o") copies+=("$c") ratios+=("$(ratio "$o" "$c")")
  done
  row "${kind^^} publish, 20 000 objects, vs \`cp -r\`" \
    "$(printf '%s\n' "${ratios[@]}" | median)× ($(printf '%s\n' "${ours[@]}" | median) s)" \
    "$(printf '%s\n' "${copies[@]}" | median) s"
  if [[ $kind == svg ]]; then
    small=()
    for ((r = 0; r < rounds; ++r)); do
      read -r o _ < <(publish_round 1250 --svg)
      small+=("$o")
    done
    row "SVG publish growth, 1 250 to 20 000 objects (16×)" \
      "$(ratio "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${small[@]}" | median)")×" \
      "16× is linear"
  fi
done

# The start-up: the whole process on a one-object project.
startups=()
for ((r = 0; r < rounds; ++r)); do
  startups+=("$(seconds "$qeltool" dump "$work/p1.qel")")
done
startup=$(printf '%s\n' "${startups[@]}" | median)
loader=$(LD_DEBUG=statistics "$qeltool" dump "$work/p1.qel" 2>&1 > /dev/null |
  awk '/total startup time in dynamic loader/ { t = $(NF - 1) } /number of relocations:/ { r = $NF }
       END { print t " cycles in the loader, " r " relocations" }')
libraries=$(ldd "$qeltool" | wc -l)
row "\`qeltool\` start-up ($(size "$work/p1.qel") B project)" "$startup s" \
  "$libraries libraries; $loader"

# Resaving beside a copy of the file.
resave_ratios=() resaves=()
for ((r = 0; r < rounds; ++r)); do
  o=$(seconds "$qeltool" resave "$work/p80000.qel" "$work/out.qel")
  c=$(seconds cp "$work/p80000.qel" "$work/copy.qel")
  resaves+=("$o") resave_ratios+=("$(ratio "$o" "$c")")
done
resave=$(printf '%s\n' "${resaves[@]}" | median)
row "\`qeltool resave\`, whole process, 80 000 objects ($(size "$work/p80000.qel") B)" \
  "$(megabytes_per_second "$(size "$work/p80000.qel")" "$resave") MB/s" \
  "$(printf '%s\n' "${resave_ratios[@]}" | median)× \`cp\`"
resaves=()
for ((r = 0; r < rounds; ++r)); do
  resaves+=("$(seconds "$qeltool" resave "$work/p20000.qel" "$work/out.qel")")
done
resave=$(printf '%s\n' "${resaves[@]}" | median)
row "\`qeltool resave\` 20 000 objects, start-up taken off" \
  "$(megabytes_per_second "$(size "$work/p20000.qel")" "$(awk -v a="$resave" -v b="$startup" 'BEGIN { print a - b }')") MB/s" \
  "$resave s whole"

# Dumping beside `cat` of the same JSON, and the largest resident size.
"$qeltool" dump "$work/p80000.qel" > "$work/dump.json"
dump_ratios=() dumps=()
for ((r = 0; r < rounds; ++r)); do
  o=$(seconds "$qeltool" dump "$work/p80000.qel")
  c=$(seconds cat "$work/dump.json")
  dumps+=("$o") dump_ratios+=("$(ratio "$o" "$c")")
done
dump=$(printf '%s\n' "${dumps[@]}" | median)
resident() { /usr/bin/time -f %M "$qeltool" dump "$1" 2>&1 > /dev/null | tail -1; }
row "\`qeltool dump\`, 80 000 objects ($(size "$work/dump.json") B of JSON)" \
  "$(megabytes_per_second "$(size "$work/dump.json")" "$dump") MB/s" \
  "$(printf '%s\n' "${dump_ratios[@]}" | median)× \`cat\`; $(resident "$work/p20000.qel") KB then $(resident "$work/p80000.qel") KB resident at 20 000 then 80 000"

# Drawing beside Cairo, as qel_bench measures it.
"$bench" --benchmark_filter='^(RectangleFill|EllipseFill)/pen:0/|^RenderPage/' \
  --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2> /dev/null > "$work/bench.json"
awk '
  /^ *"name":/ { name = $0; sub(/.*"name": "/, "", name); sub(/".*/, "", name) }
  /"vsCairo":/ && name !~ /_(mean|stddev|cv)$/ {
    value = $0; sub(/.*"vsCairo": /, "", value); sub(/,.*/, "", value)
    label = name; sub(/_median$/, "", label); sub(/\/manual_time$/, "", label)
    sub(/^RectangleFill\/pen:0$/, "rectangle solid fill, no pen", label)
    sub(/^EllipseFill\/pen:0$/, "ellipse solid fill, no pen", label)
    sub(/^RenderPage\/0$/, "page of 50 shapes, plain", label)
    sub(/^RenderPage\/1$/, "page of 50 shapes, high quality", label)
    printf "| %s | %.2f× | Cairo |\n", label, value
  }' "$work/bench.json"
