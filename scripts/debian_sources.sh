# Debian's source packages for the libraries we build ourselves, sourced by the
# build scripts. The caller sets `root` (its cache folder), `sources` (the
# source package names), `update` (1: read Debian's index again and take newer
# versions) and defines `say`; `unpack` needs `work` (the build folder).
# Versions are pinned in $root/sources once resolved.

# --- Debian's source index, in an apt configuration of our own so the machine's stays as it is
aptdir=$root/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$aptdir/sources.list"
  -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
  -o "Dir::State=$aptdir/state"
  -o "Dir::State::status=$aptdir/state/status"
  -o "Dir::Cache=$aptdir/cache"
  -o "Debug::NoLocking=1"
  # downloads land in our cache folder, which the _apt user need not be able to write
  -o "APT::Sandbox::User=root"
)

# deb-src lines for the Debian archive entries of the machine's own sources (both
# formats; $apt_etc stands for /etc/apt). Each archive and suite once, with the
# components of all its entries and the first key file named for it: apt refuses
# one archive named twice with different keys (one with signed-by, one without).
apt_etc=${apt_etc:-/etc/apt}
write_source_list() {
  local files=()
  [ -f "$apt_etc/sources.list" ] && files+=("$apt_etc/sources.list")
  for f in "$apt_etc"/sources.list.d/*.list "$apt_etc"/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || { say "no apt sources on this machine"; return 1; }
  awk '
    function flush(   n, m, i, j, u, s) {
      if (uris != "" && types ~ /(^|[ \t])deb([ \t]|$)/) {
        n = split(uris, u, /[ \t]+/); m = split(suites, s, /[ \t]+/)
        for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
          if (u[i] != "" && s[j] != "") emit(u[i], s[j], comps, signed)
      }
      types = uris = suites = comps = signed = ""
    }
    function emit(uri, suite, comps, signed,   key, n, cs, i) {
      sub(/\/+$/, "", uri)
      if (uri !~ /\/debian(-security)?$/) return     # Debian archive only, not third-party repos
      if (signed !~ /^\//) signed = ""                # an inline key block: fall back to apt trust
      key = uri " " suite
      if (!(key in seen)) { seen[key] = 1; order[++entries] = key; comp[key] = "" }
      if (key_file[key] == "") key_file[key] = signed
      n = split(comps, cs, /[ \t]+/)
      for (i = 1; i <= n; i++)
        if (cs[i] != "" && !index(" " comp[key] " ", " " cs[i] " ")) comp[key] = comp[key] (comp[key] == "" ? "" : " ") cs[i]
    }
    FNR == 1 { flush() }
    /^[ \t]*#/ { next }
    FILENAME ~ /\.list$/ {
      if ($1 != "deb") next
      signed = ""; f = 2
      if ($2 ~ /^\[/) {
        for (; f <= NF; f++) {
          if ($f ~ /signed-by=/) { signed = $f; sub(/.*signed-by=/, "", signed); sub(/\]$/, "", signed) }
          if ($f ~ /\]$/) { f++; break }
        }
      }
      c = ""; for (k = f + 2; k <= NF; k++) c = c " " $k
      emit($f, $(f + 1), substr(c, 2), signed); next
    }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { next }
    {
      key = tolower($1); sub(/:$/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val)
      if (key == "types") types = val; else if (key == "uris") uris = val
      else if (key == "suites") suites = val; else if (key == "components") comps = val
      else if (key == "signed-by") signed = val
      else if (key == "enabled" && tolower(val) == "no") uris = ""
    }
    END {
      flush()
      for (i = 1; i <= entries; i++) {
        split(order[i], e, " ")
        print "deb-src " (key_file[order[i]] != "" ? "[signed-by=" key_file[order[i]] "] " : "") e[1] " " e[2] " " comp[order[i]]
      }
    }
  ' "${files[@]}" >"$aptdir/sources.list.new"
  [ -s "$aptdir/sources.list.new" ] || { say "no Debian archive among the machine's apt sources"; return 1; }
  mv "$aptdir/sources.list.new" "$aptdir/sources.list"
}

update_index() {
  say "reading Debian's source index"
  mkdir -p "$aptdir/sources.list.d" "$aptdir/state/lists/partial" "$aptdir/cache/archives/partial"
  touch "$aptdir/state/status"
  write_source_list
  apt-get "${apt_opts[@]}" -qq update >&2
  touch "$aptdir/index-read"
}

# Index versions of a source package, newest first.
index_versions() {
  local vs=() v i j t
  while read -r v; do vs+=("$v"); done < <(
    apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u)
  for ((i = 1; i < ${#vs[@]}; i++)); do
    for ((j = i; j > 0; j--)); do
      dpkg --compare-versions "${vs[j - 1]}" lt "${vs[j]}" || break
      t=${vs[j]}; vs[j]=${vs[j - 1]}; vs[j - 1]=$t
    done
  done
  [ ${#vs[@]} -eq 0 ] || printf '%s\n' "${vs[@]}"
}

# A mirror may lack an upstream tarball's detached signature (.asc), which apt-get
# source then fails on: every other file of the source, each checked against the
# index's hash, and a mark that unpack must not look for the signature.
fetch_without_signatures() {
  local pkg=$1 v=$2 dir=$3 uri name hash
  rm -rf "$dir"; mkdir -p "$dir"
  apt-get "${apt_opts[@]}" -qq source --print-uris --only-source "$pkg=$v" | grep "^'" | grep -q . || return 1
  while read -r uri name _ hash; do
    uri=${uri//\'/}
    case $name in *.asc) continue ;; esac
    /usr/lib/apt/apt-helper download-file "$uri" "$dir/$name" "$hash" || return 1
  done < <(apt-get "${apt_opts[@]}" -qq source --print-uris --only-source "$pkg=$v" | grep "^'")
  touch "$dir/.unsigned-upstream"
}

# The newest version whose files the archive still serves (an index can name a version
# whose files are gone), downloaded into sources/<pkg>_<version>/ and pinned.
fetch_source() {
  local pkg=$1 v dir tmp
  for v in $(index_versions "$pkg"); do
    dir=$root/sources/${pkg}_$v
    if [ ! -d "$dir" ]; then
      say "downloading source $pkg $v"
      tmp=$dir.part
      rm -rf "$tmp"; mkdir -p "$tmp"
      if ! (cd "$tmp" && apt-get "${apt_opts[@]}" -qq source --download-only --only-source "$pkg=$v") \
           >"$root/sources/$pkg.fetch.log" 2>&1 &&
         ! fetch_without_signatures "$pkg" "$v" "$tmp" >>"$root/sources/$pkg.fetch.log" 2>&1; then
        rm -rf "$tmp"
        say "$pkg $v cannot be downloaded, trying an older one: $(grep -m1 '^E:' "$root/sources/$pkg.fetch.log" || true)"
        continue
      fi
      rm -f "$root/sources/$pkg.fetch.log"
      mv "$tmp" "$dir"
    fi
    printf '%s\n' "$v" >"$root/sources/$pkg.version"
    return 0
  done
  say "no downloadable source of $pkg in the index"
  [ ! -f "$root/sources/$pkg.fetch.log" ] || cat "$root/sources/$pkg.fetch.log" >&2
  return 1
}

pinned() {
  local f=$root/sources/$1.version
  [ -f "$f" ] && [ -d "$root/sources/${1}_$(cat "$f")" ]
}

index_fresh=0
resolve_sources() {
  local pkg
  mkdir -p "$root/sources"
  for pkg in "${sources[@]}"; do
    if [ "$update" != 1 ] && pinned "$pkg"; then continue; fi
    if [ "$index_fresh" = 0 ] && { [ "$update" = 1 ] || [ ! -f "$aptdir/index-read" ]; }; then
      update_index; index_fresh=1
    fi
    fetch_source "$pkg" && continue
    # an index read long ago can name only versions the archive has dropped since
    [ "$index_fresh" = 0 ] || return 1
    update_index; index_fresh=1
    fetch_source "$pkg"
  done
}

sources_pinned() {
  local pkg
  for pkg in "${sources[@]}"; do pinned "$pkg" || return 1; done
}

fail() {
  say "$1 failed; the end of $2:"
  tail -n 40 "$2" >&2
  exit 1
}

unpack() {
  local pkg=$1 v dsc
  v=$(cat "$root/sources/$pkg.version")
  dsc=$(ls "$root/sources/${pkg}_$v"/*.dsc)
  rm -rf "$work/src/$pkg"
  mkdir -p "$work/src"
  local check=()
  [ ! -f "$root/sources/${pkg}_$v/.unsigned-upstream" ] || check=(--no-check)  # hashes checked at download
  dpkg-source "${check[@]}" -x "$dsc" "$work/src/$pkg" >"$work/$pkg.unpack.log" 2>&1 || fail "unpacking $pkg" "$work/$pkg.unpack.log"
}

# The prefix a build with the caller's `manifest` lands in (its hash names it).
prefix_for_manifest() {
  printf '%s/%s\n' "$root" "$(manifest | sha256sum | cut -c1-16)"
}

# Prints a complete prefix and ends the script when there is one; else sets
# `prefix` for the build, holding the cache's lock (a second caller waits,
# then finds the prefix done) with the sources resolved.
reuse_or_claim_prefix() {
  if [ "$update" != 1 ] && sources_pinned; then
    prefix=$(prefix_for_manifest)
    if [ -f "$prefix/.complete" ]; then printf '%s\n' "$prefix"; exit 0; fi
  fi
  exec 9>"$root/.lock"
  flock 9
  resolve_sources
  prefix=$(prefix_for_manifest)
  if [ -f "$prefix/.complete" ]; then printf '%s\n' "$prefix"; exit 0; fi
}
