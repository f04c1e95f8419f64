#!/usr/bin/env bash
# Cross-builds the Windows program's third-party libraries (static, x86_64-w64-mingw32) from
# Debian's source packages into a prefix keyed by their versions and by this script, and
# prints that prefix as the last line of stdout:  prefix=$(scripts/windows/build_libs.sh)
# A complete prefix is reused as it is. The source versions are pinned in the cache once
# resolved; MORVELAN_WIN_LIBS_UPDATE=1 reads Debian's index again and takes newer ones.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
sysroot=/usr/$triplet
root=${MORVELAN_WIN_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/morvelanii/win64-libs}
sources=(libogg libvorbis libsoxr kissfft freetype libsdl2 libpng1.6 googletest)

say() { printf 'build_libs: %s\n' "$*" >&2; }

"$repo/scripts/install_deps.sh" "$here/packages.txt"
mkdir -p "$root"
root=$(cd "$root" && pwd)   # it ends up in .pc files and CMake configs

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

# deb-src lines for the Debian archive entries of the machine's own sources (both formats)
write_source_list() {
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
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
    function emit(uri, suite, comps, signed) {
      if (uri !~ /\/debian(-security)?\/?$/) return   # Debian archive only, not third-party repos
      if (signed !~ /^\//) signed = ""                # an inline key block: fall back to apt trust
      print "deb-src " (signed != "" ? "[signed-by=" signed "] " : "") uri " " suite " " comps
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
    END { flush() }
  ' "${files[@]}" | sort -u >"$aptdir/sources.list.new"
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
           >"$root/sources/$pkg.fetch.log" 2>&1; then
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

update=${MORVELAN_WIN_LIBS_UPDATE:-0}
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

# What the prefix depends on; its hash names the prefix.
manifest() {
  local pkg
  for pkg in "${sources[@]}"; do printf 'source %s %s\n' "$pkg" "$(cat "$root/sources/$pkg.version")"; done
  dpkg-query -W -f='toolchain ${Package} ${Version}\n' \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
  printf 'script %s\n' "$(sha256sum <"${BASH_SOURCE[0]}" | cut -c1-64)"
  printf 'toolchain-file %s\n' "$(sha256sum <"$toolchain" | cut -c1-64)"
}

prefix_for_manifest() {
  printf '%s/%s\n' "$root" "$(manifest | sha256sum | cut -c1-16)"
}

if [ "$update" != 1 ] && sources_pinned; then
  prefix=$(prefix_for_manifest)
  if [ -f "$prefix/.complete" ]; then printf '%s\n' "$prefix"; exit 0; fi
fi

# One build at a time per cache folder: a second caller waits, then finds the prefix done.
exec 9>"$root/.lock"
flock 9
resolve_sources
prefix=$(prefix_for_manifest)
if [ -f "$prefix/.complete" ]; then printf '%s\n' "$prefix"; exit 0; fi

# --- the build
start=$SECONDS
ncpu=$(nproc)
work=$root/build/$(basename "$prefix")
rm -rf "$prefix" "$work"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"
say "building into $prefix (logs in $work)"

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
  dpkg-source -x "$dsc" "$work/src/$pkg" >"$work/$pkg.unpack.log" 2>&1 || fail "unpacking $pkg" "$work/$pkg.unpack.log"
}

# cmake_build PKG CMAKE_ARGS...
cmake_build() {
  local pkg=$1; shift
  local src=$work/src/$pkg bld=$work/build-$pkg log=$work/$pkg.log t0=$SECONDS
  say "building $pkg $(cat "$root/sources/$pkg.version")"
  unpack "$pkg"
  {
    cmake -S "$src" -B "$bld" -G "Unix Makefiles" \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DMORVELAN_WIN_LIBS_PREFIX="$prefix" \
      -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_INSTALL_LIBDIR=lib \
      -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF \
      -DBUILD_TESTING=OFF \
      "$@" &&
    cmake --build "$bld" -j "$ncpu" &&
    cmake --install "$bld"
  } >"$log" 2>&1 || fail "building $pkg" "$log"
  say "built $pkg in $((SECONDS - t0)) s"
}

# zlib is the system's static archive, copied in so that the prefix alone is searched for it
cp "$sysroot/lib/libz.a" "$prefix/lib/"
cp "$sysroot/include/zlib.h" "$sysroot/include/zconf.h" "$prefix/include/"
cat >"$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library
Version: $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev | sed 's/[+-].*//')
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF

cmake_build libogg -DINSTALL_DOCS=OFF
cmake_build libvorbis
# the 44.1 kHz output's resampler: no OpenMP (the export runs slices side by side), no libsamplerate bindings
cmake_build libsoxr -DWITH_OPENMP=OFF -DWITH_LSR_BINDINGS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTS=OFF
# its build installs no .pc file for Windows
cat >"$prefix/lib/pkgconfig/soxr.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: soxr
Description: High quality, one-dimensional sample-rate conversion library
Version: $(sed 's/[+-].*//' "$root/sources/libsoxr.version")
Libs: -L\${libdir} -lsoxr
Cflags: -I\${includedir}
EOF
# the onsets' FFT: float, static, no OpenMP, with its .pc file
# (its CMake names the install folders through GNUInstallDirs only on UNIX: named here,
# or the headers land in /kissfft and the .pc file points at the prefix itself)
cmake_build kissfft -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_OPENMP=OFF -DKISSFFT_TEST=OFF \
  -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=ON -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_BINDIR=bin
# FreeType's own zlib copy has external symbols that clash with libpng's zlib: one zlib for both
cmake_build freetype \
  -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build libpng1.6 \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build libsdl2 \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_CCACHE=OFF -DSDL_SYSTEM_ICONV=OFF
cmake_build googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# Static only: an import library here would quietly make the program need a DLL.
if find "$prefix" \( -name '*.dll' -o -name '*.dll.a' \) | grep -q .; then
  say "shared libraries were installed:"; find "$prefix" \( -name '*.dll' -o -name '*.dll.a' \) >&2
  exit 1
fi
for mod in zlib ogg vorbis vorbisfile vorbisenc soxr kissfft-float freetype2 libpng sdl2 gtest gtest_main gmock; do
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= pkg-config --static --exists --print-errors "$mod" ||
    { say "pkg-config cannot use $mod from the prefix"; exit 1; }
done

manifest >"$prefix/manifest.txt"
rm -rf "$work"
rmdir "$root/build" 2>/dev/null || true
touch "$prefix/.complete"
say "done in $((SECONDS - start)) s"
printf '%s\n' "$prefix"
