# What the install tests share (sourced): the table of installed files
# (installed-files.txt) as the list an installation must hold, the lists an
# installed tree and a package hold, and their comparison. A list has one
# line per file, "KIND PATH" ("link PATH -> TARGET" for a link), PATH below
# the prefix.

# The table's rows that apply: `place` is tree or package, `targets` the
# build's optional targets that exist, `source` the source tree.
expected_files() {
  local table=$1 place=$2 targets=$3 source=$4
  local kind when path
  while IFS='|' read -r kind when path; do
    kind=$(echo "$kind" | sed 's/^ *//; s/ *$//')
    [[ -z "$kind" || "$kind" == \#* ]] && continue
    when=$(echo "$when" | sed 's/^ *//; s/ *$//')
    path=$(echo "$path" | sed 's/^ *//; s/ *$//')
    case "$when" in
      always) ;;
      tree) [[ "$place" == tree ]] || continue ;;
      target:*) [[ " $targets " == *" ${when#target:} "* ]] || continue ;;
      source:*) [[ -e "$source/${when#source:}" ]] || continue ;;
      *) echo "installed-files.txt: unknown condition '$when'" >&2; return 1 ;;
    esac
    echo "$kind $path"
  done <"$table" | LC_ALL=C sort
}

# The files and links of an installed tree below `prefix`.
tree_files() {
  local prefix=$1
  local type mode path target
  (cd "$prefix" && find . \( -type f -o -type l \) -printf '%y|%m|%P|%l\n') |
    while IFS='|' read -r type mode path target; do
      if [[ "$type" == l ]]; then
        echo "link $path -> $target"
      elif (( 8#$mode & 8#111 )); then
        echo "program $path"
      else
        echo "file $path"
      fi
    done | LC_ALL=C sort
}

# The files and links of a Debian package, as `dpkg-deb -c` lists them,
# below the package's prefix.
package_files() {
  local package=$1 prefix=$2
  local mode owner size day time path
  dpkg-deb -c "$package" | while read -r mode owner size day time path; do
    path=${path#./}
    path=${path#"${prefix#/}/"}
    case "$mode" in
      l*) echo "link $path" ;;
      -??x??x??x*) echo "program $path" ;;
      -*) echo "file $path" ;;
    esac
  done | LC_ALL=C sort
}

# Compares two lists; names what is missing from the second and what it
# holds beyond the first.
compare_files() {
  local expected=$1 actual=$2 what=$3
  local missing unexpected
  missing=$(LC_ALL=C comm -23 "$expected" "$actual")
  unexpected=$(LC_ALL=C comm -13 "$expected" "$actual")
  if [[ -n "$missing" || -n "$unexpected" ]]; then
    echo "$what does not hold what installed-files.txt lists:" >&2
    [[ -n "$missing" ]] && sed 's/^/  missing:    /' <<<"$missing" >&2
    [[ -n "$unexpected" ]] && sed 's/^/  unexpected: /' <<<"$unexpected" >&2
    return 1
  fi
  echo "$what holds the $(wc -l <"$expected") files installed-files.txt lists"
}

# The value of `key` in the first group of a desktop entry file.
entry_value() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}
