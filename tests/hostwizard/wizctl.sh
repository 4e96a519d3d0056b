#!/bin/bash
# Every conversation of the wizard, run headless by wizctl against the local
# peer: the peer answers as a hosting server would, and each conversation's
# result is held against the one expected.
#   wizctl.sh WIZCTL HOSTPEER SECRETS
set -u
wizctl=$1 hostpeer=$2 secrets=$3
work=$(mktemp -d)
peer=
cleanup() {
    [ -n "$peer" ] && kill "$peer" 2>/dev/null && wait "$peer" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cat > "$work/script" <<'SCRIPT'
41 config 127.0.0.1
51 reserved 1 2
45 params 1 0 1 ^cnv_Domains=1&Suf=com&
48 params 0 0 0 ^cnv_Promo=1&Value=10&
43 params 0 0 0 ^cnv_FtpParms=2&FtpHost=ftp.example.net&FtpUser=u1&
46 params 1 0 0 ^cnv_AcctAdd5=1&VirtRC=0&
44 record
50 ok
49 trial sitename=trialone
35 status 0
23 chunks
31 ok
SCRIPT
mkdir -p "$work/site/sub"
echo "<p>home</p>" > "$work/site/index.htm"
echo "sub" > "$work/site/sub/page.htm"

exec 3< <("$hostpeer" --port 0 --config "$secrets" --script "$work/script" \
    --log "$work/peer.log" --store "$work")
peer=$!
read -r -t 10 port <&3 || { echo "the peer printed no port"; exit 1; }

"$wizctl" --folder "$work/wizard" --port "$port" --secrets "$secrets" \
    domains promo P1 create verify ftp update trial status \
    prepare "$work/site" upload commit close > "$work/out" || { cat "$work/out"; exit 1; }
cat "$work/out"

expected="domains 1
promo 1
create 1
verify 1
ftp 1
update 1
trial 1
status 1
prepare 0
upload 1
commit 0
close 1"
actual=$(grep -v '^  box:' "$work/out")
if [ "$actual" != "$expected" ]; then
    echo "results differ from:"; echo "$expected"; exit 1
fi
# The archive the peer kept opens with the archive password and holds the site.
unzip -P 'TipUpRaz!' -tq "$work/upload.zip" || exit 1
[ "$(unzip -Z1 "$work/upload.zip" | sort | tr '\n' ' ')" = \
  "_a_c_c_t.del _a_c_c_t.tin index.htm sub/page.htm " ] || { unzip -Z1 "$work/upload.zip"; exit 1; }
echo "every conversation ran"
