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
sources=(libogg libvorbis libsoxr kissfft freetype libsdl2 libpng1.6 googletest flac mpg123)

say() { printf 'build_libs: %s\n' "$*" >&2; }

"$repo/scripts/install_deps.sh" "$here/packages.txt"
mkdir -p "$root"
root=$(cd "$root" && pwd)   # it ends up in .pc files and CMake configs

update=${MORVELAN_WIN_LIBS_UPDATE:-0}
# shellcheck source=../debian_sources.sh
. "$repo/scripts/debian_sources.sh"

# What the prefix depends on; its hash names the prefix.
manifest() {
  local pkg
  for pkg in "${sources[@]}"; do printf 'source %s %s\n' "$pkg" "$(cat "$root/sources/$pkg.version")"; done
  dpkg-query -W -f='toolchain ${Package} ${Version}\n' \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
  printf 'script %s\n' "$(sha256sum <"${BASH_SOURCE[0]}" | cut -c1-64)"
  printf 'toolchain-file %s\n' "$(sha256sum <"$toolchain" | cut -c1-64)"
}

reuse_or_claim_prefix

# --- the build
start=$SECONDS
ncpu=$(nproc)
work=$root/build/$(basename "$prefix")
rm -rf "$prefix" "$work"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work"
say "building into $prefix (logs in $work)"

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

# configure_build PKG CONFIGURE_ARGS...  (autotools, for a library without a CMake build)
configure_build() {
  local pkg=$1; shift
  local src=$work/src/$pkg log=$work/$pkg.log t0=$SECONDS
  say "building $pkg $(cat "$root/sources/$pkg.version")"
  unpack "$pkg"
  {
    cd "$src" &&
    ./configure --host=$triplet --prefix="$prefix" --libdir="$prefix/lib" \
      --enable-static --disable-shared "$@" &&
    make -j "$ncpu" &&
    make install &&
    cd - >/dev/null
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
# the onsets' FFT: four transforms at once in SSE lanes, static, no OpenMP, with its .pc file
# (its CMake names the install folders through GNUInstallDirs only on UNIX: named here,
# or the headers land in /kissfft and the .pc file points at the prefix itself)
cmake_build kissfft -DKISSFFT_DATATYPE=simd -DKISSFFT_STATIC=ON -DKISSFFT_OPENMP=OFF -DKISSFFT_TEST=OFF \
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
# FLAC sounds: the library only (no Ogg FLAC, no programs, no C++ wrapper)
cmake_build flac -DWITH_OGG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DBUILD_CXXLIBS=OFF \
  -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
# MP3 sounds: the decoder library only, with its run-time choice of SIMD code
configure_build mpg123 --disable-components --enable-libmpg123 --with-cpu=x86-64 --disable-modules
cmake_build googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

# Static only: an import library here would quietly make the program need a DLL.
if find "$prefix" \( -name '*.dll' -o -name '*.dll.a' \) | grep -q .; then
  say "shared libraries were installed:"; find "$prefix" \( -name '*.dll' -o -name '*.dll.a' \) >&2
  exit 1
fi
for mod in zlib ogg vorbis vorbisfile vorbisenc soxr kissfft-simd freetype2 libpng sdl2 gtest gtest_main gmock flac libmpg123; do
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= pkg-config --static --exists --print-errors "$mod" ||
    { say "pkg-config cannot use $mod from the prefix"; exit 1; }
done

manifest >"$prefix/manifest.txt"
rm -rf "$work"
rmdir "$root/build" 2>/dev/null || true
touch "$prefix/.complete"
say "done in $((SECONDS - start)) s"
printf '%s\n' "$prefix"
