# Sourced by scripts/build and scripts/test. clang refuses a precompiled
# header when one of the headers it was made from has another time or size
# than it recorded, and a system update rewrites Qt's and the C++ library's
# headers with the packages' own, older times: ninja sees nothing to rebuild
# and every build would fail. Around a build of a tree: drop_stale_pch TREE
# before, record_pch_inputs TREE after; a precompiled header whose headers
# changed since is then rebuilt (and with it everything that uses it).

# The headers a precompiled header was made from, as ninja recorded them at
# its last build, with their times and sizes.
pch_inputs() {
  (cd "$1" && ninja -t deps "$2" | tail -n +2 | sed 's/^ *//' | grep -v '^$' | xargs -r stat -c '%n %Y %s' 2>&1)
}

pch_files() {
  [ -d "$1" ] && (cd "$1" && find . -name '*.pch' -printf '%P\n')
}

drop_stale_pch() {
  local pch
  while read -r pch; do
    if [ -f "$1/$pch.inputs" ] && ! pch_inputs "$1" "$pch" | cmp -s - "$1/$pch.inputs"; then
      echo "A header of $1/$pch changed since it was made: rebuilding it"
      rm -f "$1/$pch"
    fi
  done < <(pch_files "$1")
}

record_pch_inputs() {
  local pch
  while read -r pch; do
    pch_inputs "$1" "$pch" >"$1/$pch.inputs" || true
  done < <(pch_files "$1")
}
