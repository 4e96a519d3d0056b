#!/usr/bin/env bash
# The installed menu entry and MIME type as a desktop reads them: the entry
# passes desktop-file-validate, and in a scratch data folder (the user's
# XDG_DATA_HOME, where the entry and the type are installed and the
# desktop's databases rebuilt) a project file is of the program's type and
# that type opens with the program's entry.
#
#   desktop-entry.sh PREFIX SOURCE WORK
set -euo pipefail
prefix=$1 source=$2 work=$3

for tool in desktop-file-validate update-desktop-database update-mime-database xdg-mime gio; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing (Debian: desktop-file-utils, shared-mime-info, xdg-utils, libglib2.0-bin)" >&2
    exit 1
  }
done

entry=$prefix/share/applications/QELTobbinV2.desktop
desktop-file-validate "$entry"
echo "desktop-file-validate: $entry is valid"

rm -rf "$work"
data=$work/data
mkdir -p "$data/applications" "$data/mime/packages" "$work/config" "$work/config-dirs" \
  "$work/home" "$work/files"
cp "$entry" "$data/applications/"
cp "$prefix/share/mime/packages/qeltobbin.xml" "$data/mime/packages/"
update-mime-database "$data/mime"
update-desktop-database "$data/applications"

# Nothing of this machine's own choices: only the system's MIME database
# beside the scratch one, no one's mimeapps.list. A GNOME session asks GIO
# for a file's type, which reads the shared MIME database.
export XDG_DATA_HOME=$data XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_DIRS=$work/config-dirs HOME=$work/home XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local
cp "$source/samples/site/site.qel" "$work/files/harbour.qel"

type=$(xdg-mime query filetype "$work/files/harbour.qel")
default=$(xdg-mime query default application/x-qeltobbin-project)
echo "xdg-mime: harbour.qel is $type, which opens with $default"
[[ "$type" == application/x-qeltobbin-project ]] || {
  echo "FAIL: a project file is of the type '$type'" >&2
  exit 1
}
[[ "$default" == QELTobbinV2.desktop ]] || {
  echo "FAIL: a project opens with '$default'" >&2
  exit 1
}
