#!/usr/bin/env bash
# The hosting wizard's two long steps beside their references, each ratio
# taken within one round (ours, then the reference) and the median of the
# rounds reported:
#   packaging a generated site of 1 000 files (about 50 MB) with wizctl
#   beside `zip -r -9 -P` of the same folder (goal: at most 1.5);
#   uploading a 64 MiB archive to the local peer over loopback in the
#   default chunks beside one plain stream of the same bytes into the peer's
#   discard port (goal: at most 3).
#
# usage: bench/wizard.sh [BUILD]     ROUNDS (default 5) sets the rounds.
# Nothing here runs under ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
wizctl=$build/tests/hostwizard/wizctl
hostpeer=$build/tests/hostpeer/hostpeer
secrets=resources/hostwizard/wizard-secrets.ini
rounds=${ROUNDS:-5}
for program in "$wizctl" "$hostpeer"; do
  [[ -x $program ]] || { echo "wizard.sh: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-wizard-bench-XXXXXX")
peer=
cleanup() {
  [[ -n $peer ]] && kill "$peer" 2>/dev/null && wait "$peer" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

seconds() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A site of 1 000 files: half compressible text, half random bytes.
site=$work/site
for folder in $(seq 0 9); do
  mkdir -p "$site/folder$folder"
  for n in $(seq 0 99); do
    file=$site/folder$folder/page$n.htm
    head -c 25000 /dev/urandom > "$file"
    (yes "<p>paragraph $folder $n of the generated site</p>" || true) | head -c 25000 >> "$file"
  done
done

printf '41 config 127.0.0.1\n23 chunks\n' > "$work/script"
exec 3< <("$hostpeer" --port 0 --config "$secrets" --script "$work/script" --discard 1)
peer=$!
read -r -t 10 port <&3
read -r -t 10 discard <&3

wizard=$work/wizard
mkdir -p "$wizard"
cat > "$wizard/pellam-defaults.ini" <<INI
[General]
AppId=12
Keep Zip File=1
[Domain]
Total Domain=1
Domain0=sites.example.net
[Socket]
Port Number=$port
Retries=1
[Server Addr]
Total Addr=1
Add0=127.0.0.1
INI
account=$wizard/data/QELTobbinV2/Server/pellamdata/mysite

packing=()
for round in $(seq "$rounds"); do
  ours=$(seconds "$wizctl" --folder "$wizard" --port "$port" --secrets "$secrets" prepare "$site")
  rm -f "$work/reference.zip"
  theirs=$(seconds bash -c "cd '$site' && zip -r -9 -q -P 'TipUpRaz!' '$work/reference.zip' .")
  packing+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')")
  echo "packaging round $round: wizctl ${ours}s, zip ${theirs}s"
done

head -c $((64 * 1024 * 1024)) /dev/urandom > "$work/archive.zip"
uploads=()
for round in $(seq "$rounds"); do
  cp "$work/archive.zip" "$account/_a_c_c_t.zip"
  ours=$(seconds "$wizctl" --folder "$wizard" --port "$port" --secrets "$secrets" upload)
  theirs=$(seconds bash -c "cat '$work/archive.zip' > /dev/tcp/127.0.0.1/$discard")
  uploads+=("$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')")
  echo "upload round $round: wizctl ${ours}s, plain stream ${theirs}s"
done

echo "packaging / zip -r -9 -P: $(printf '%s\n' "${packing[@]}" | median) (goal <= 1.5)"
echo "upload / plain stream:    $(printf '%s\n' "${uploads[@]}" | median) (goal <= 3)"
