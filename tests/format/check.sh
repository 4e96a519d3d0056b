#!/usr/bin/env bash
# Every C++ file under version control follows .clang-format: clang-format
# 14 reports each place it would change and the check fails on the first.
# Usage: check.sh SOURCE_DIR [CLANG_FORMAT]
set -euo pipefail
source_dir=${1:?source folder}
clang_format=${2:-clang-format}
cd "$source_dir"

if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is not installed (Debian package clang-format)" >&2
  exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "$source_dir is not a git work tree: the tracked files cannot be listed" >&2
  exit 1
fi

mapfile -d '' files < <(git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.c')
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files are tracked under $source_dir" >&2
  exit 1
fi
"$clang_format" --dry-run -Werror "${files[@]}"
echo "${#files[@]} files follow .clang-format"
