#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, as a user installs the build: the
# tree holds what installed-files.txt lists and nothing else, its programs
# find their libraries and files in it, and its entries name its own paths.
# The tree stays for the tests that use it (the menu entry's, the installed
# program's start).
#
#   install-tree.sh BUILD SOURCE PREFIX [OPTIONAL_TARGETS]
set -euo pipefail
build=$1 source=$2 prefix=$3 targets=${4:-}
here=$(dirname "$0")
. "$here/files-table.sh"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$prefix" "$prefix.work"
mkdir -p "$prefix.work"
work=$prefix.work
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi

# ---- the files ---------------------------------------------------------------
expected_files "$here/installed-files.txt" tree "$targets" "$source" >"$work/expected"
tree_files "$prefix" >"$work/actual"
compare_files "$work/expected" "$work/actual" "the installed tree" || failures=$((failures + 1))

folder=$prefix/lib/QELTobbinV2
[[ "$(readlink -f "$prefix/bin/QELTobbinV2")" == "$(readlink -f "$folder/QELTobbinV2")" ]] ||
  fail "the launcher does not lead to the program"

# The programs open their libraries by path from their own folder, and the
# libraries link only the system's: every library a file needs is found,
# and no search path leads back into the build.
for file in "$folder"/*; do
  [[ -f "$file" && "$(head -c 4 "$file" | od -An -c | tr -d ' ')" == '177ELF' ]] || continue
  if ldd "$file" 2>&1 | grep -q 'not found'; then
    fail "$(basename "$file") needs a library that is not found:"
    ldd "$file" | grep 'not found' >&2
  fi
  if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$(basename "$file") searches the build folder for libraries"
  fi
done

# ---- the entries ---------------------------------------------------------------
desktop=$prefix/share/applications/QELTobbinV2.desktop
thumbnailer=$prefix/share/thumbnailers/qeltobbin.thumbnailer
[[ "$(entry_value "$desktop" TryExec)" == "$prefix/bin/QELTobbinV2" ]] ||
  fail "the menu entry's TryExec is $(entry_value "$desktop" TryExec)"
[[ "$(entry_value "$desktop" Exec)" == "\"$prefix/bin/QELTobbinV2\" %f" ]] ||
  fail "the menu entry's Exec is $(entry_value "$desktop" Exec)"
[[ "$(entry_value "$thumbnailer" TryExec)" == "$folder/qel-thumbnailer" ]] ||
  fail "the thumbnailer entry's TryExec is $(entry_value "$thumbnailer" TryExec)"
[[ "$(entry_value "$thumbnailer" Exec)" == "\"$folder/qel-thumbnailer\" -s %s %i %o" ]] ||
  fail "the thumbnailer entry's Exec is $(entry_value "$thumbnailer" Exec)"

# ---- the installed programs at work ------------------------------------------------
# A new user on a machine without a display, the installation stamped by its
# own install step: the environment names nothing of the build.
mkdir -p "$work/home"
cp -r "$source/samples/site" "$work/site"
user=(env -u QEL_SETTINGS_DIR -u QEL_INSTALL_DIR -u QEL_COMMON_DATA_DIR -u XDG_CONFIG_HOME
  -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_DOCUMENTS_DIR -u XDG_MUSIC_DIR -u DISPLAY
  -u WAYLAND_DISPLAY HOME="$work/home")

# The thumbnailer, as a file manager runs it, draws through the installed
# thumbnail library.
if "${user[@]}" "$folder/qel-thumbnailer" -s 128 "$work/site/site.qel" "$work/thumbnail.png"; then
  [[ "$(head -c 4 "$work/thumbnail.png" | od -An -c | tr -d ' ')" == '211PNG' ]] ||
    fail "the thumbnailer wrote no PNG picture"
else
  fail "the installed thumbnailer failed"
fi

# The first start publishes from disk with the installation's script
# libraries.
status=0
"${user[@]}" "$prefix/bin/QELTobbinV2" "$work/site/site.qel" /pub /disk /pages all \
  >"$work/publish.log" 2>&1 || status=$?
site="$work/home/Documents/My QEL Projects/Mysite"
if [[ $status != 0 ]]; then
  cat "$work/publish.log" >&2
  fail "the installed program's first unattended run ended with $status"
elif ! cmp -s "$site/xuhtm25.js" "$folder/Bin/xuhtm25.js"; then
  fail "the published site does not hold the installation's script library"
fi

if [[ $failures != 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed into $prefix"
