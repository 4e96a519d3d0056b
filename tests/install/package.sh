#!/usr/bin/env bash
# The Debian package made by `cpack -G DEB` from the install rules, in a
# scratch folder: it holds what installed-files.txt lists below /usr, its
# entries name the package's paths, its dependencies can be met on this
# machine, and its post-install step stamps the installed tree and its
# post-removal step takes the stamp away again. Nothing is installed on the
# machine: the maintainer scripts run on the package's tree unpacked into
# the scratch folder.
#
#   package.sh BUILD SOURCE WORK [OPTIONAL_TARGETS]
set -euo pipefail
build=$1 source=$2 work=$3 targets=${4:-}
here=$(dirname "$0")
. "$here/files-table.sh"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
packages=("$work"/out/*.deb)
if [[ ${#packages[@]} != 1 || ! -f "${packages[0]}" ]]; then
  echo "FAIL: cpack made ${#packages[@]} packages: ${packages[*]}" >&2
  exit 1
fi
package=${packages[0]}
echo "made $(basename "$package")"

# ---- the files -------------------------------------------------------------------
expected_files "$here/installed-files.txt" package "$targets" "$source" >"$work/expected"
package_files "$package" /usr >"$work/actual"
compare_files "$work/expected" "$work/actual" "the package" || failures=$((failures + 1))

root=$work/root
dpkg-deb -x "$package" "$root"
entry=$root/usr/share/applications/QELTobbinV2.desktop
[[ "$(entry_value "$entry" Exec)" == '"/usr/bin/QELTobbinV2" %f' ]] ||
  fail "the menu entry's Exec is $(entry_value "$entry" Exec)"
entry=$root/usr/share/thumbnailers/qeltobbin.thumbnailer
[[ "$(entry_value "$entry" TryExec)" == /usr/lib/QELTobbinV2/qel-thumbnailer ]] ||
  fail "the thumbnailer entry's TryExec is $(entry_value "$entry" TryExec)"

# ---- the control information ---------------------------------------------------------
field() { dpkg-deb -f "$package" "$1"; }
[[ "$(field Package)" == qeltobbinv2 ]] || fail "the package is named $(field Package)"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] ||
  fail "the package is for $(field Architecture)"
[[ -n "$(field Maintainer)" && -n "$(field Description)" ]] ||
  fail "the package names no maintainer or description"
depends=$(field Depends)
echo "Depends: $depends"
# The libraries the programs link, found by dpkg-shlibdeps, and those they
# open when first needed, named by the package.
for needed in libc6 'libwxgtk3.2-*' libcairo2 libpango-1.0-0 libglib2.0-0 libfreetype6 libssl3 \
  libcurl4 libsecret-1-0 xdg-utils; do
  # A pattern: the wx library's package name carries its ABI number.
  [[ ", $depends," == *", "$needed[\ ,]* ]] || fail "the package does not depend on $needed"
done
# Every dependency can be met here (a simulation only: nothing is installed).
if ! apt-get install --simulate -o Debug::NoLocking=1 "$package" >"$work/apt.log" 2>&1 ||
  ! grep -q '^Inst qeltobbinv2 ' "$work/apt.log"; then
  cat "$work/apt.log" >&2
  fail "apt-get does not see the package's dependencies met"
fi

control=$work/control
dpkg-deb -e "$package" "$control"
for script in postinst postrm; do
  if [[ ! -x "$control/$script" ]]; then
    fail "the package has no executable $script"
  elif ! sh -n "$control/$script"; then
    fail "the package's $script is no valid shell script"
  fi
done
[[ $failures == 0 ]] || { echo "$failures check(s) failed" >&2; exit 1; }

# ---- the maintainer scripts, run on the unpacked tree --------------------------------
# The scripts name the package's paths below /usr; here they run with those
# paths moved into the unpacked tree, so that they touch nothing else.
for script in postinst postrm; do
  sed "s#/usr/#$root/usr/#g" "$control/$script" >"$work/$script"
  chmod +x "$work/$script"
done
if grep -h '/usr/' "$work/postinst" "$work/postrm" | grep -v "$root/usr/" >&2; then
  fail "a maintainer script names a path outside the package's tree"
fi
installed=$root/usr/lib/QELTobbinV2
if ! "$work/postinst" configure >"$work/postinst.log" 2>&1; then
  cat "$work/postinst.log" >&2
  fail "the post-install step failed"
fi
[[ -s "$installed/machine.reg" ]] || fail "the post-install step wrote no installation stamp"
# The desktop learns the file type and the menu entry from the package's
# own folders.
[[ -f "$root/usr/share/mime/application/x-qeltobbin-project.xml" ]] ||
  fail "the post-install step did not update the MIME database"
grep -q 'application/x-qeltobbin-project=QELTobbinV2.desktop' \
  "$root/usr/share/applications/mimeinfo.cache" 2>/dev/null ||
  fail "the post-install step did not update the menu entries' MIME cache"

# Removal: dpkg takes the package's files away, then the post-removal step
# takes what the post-install step made, and the folder goes with it.
dpkg-deb -c "$package" | sed -n 's#^[^.]*\./##p' | sed 's# -> .*##' >"$work/paths"
while read -r path; do
  [[ -d "$root/$path" && ! -L "$root/$path" ]] || rm -f "$root/$path"
done <"$work/paths"
# Its folders, the deepest first, as they become empty.
LC_ALL=C sort -r "$work/paths" | while read -r path; do
  [[ -d "$root/$path" && ! -L "$root/$path" ]] && rmdir "$root/$path" 2>/dev/null || true
done
if ! "$work/postrm" remove >"$work/postrm.log" 2>&1; then
  cat "$work/postrm.log" >&2
  fail "the post-removal step failed"
fi
[[ ! -e "$installed/machine.reg" ]] || fail "the post-removal step left the installation stamp"
[[ ! -e "$installed" ]] || fail "the post-removal step left the installation folder"

if [[ $failures != 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package holds the installation and its install step"
