#!/usr/bin/env bash
# Builds the onsets' FFT from Debian's kissfft source package in its
# four-lane SSE form (Debian ships only the one-lane library, four times
# slower here), static, into a prefix keyed by the source and compiler
# versions and by this script, and prints that prefix as the last line of
# stdout. A complete prefix is reused as it is; CMake runs this at configure
# time. MORVELAN_LIBS_UPDATE=1 reads Debian's index again for a newer source.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${MORVELAN_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/morvelanii/linux-libs}
sources=(kissfft)
update=${MORVELAN_LIBS_UPDATE:-0}

say() { printf 'build_kissfft: %s\n' "$*" >&2; }

mkdir -p "$root"
root=$(cd "$root" && pwd)   # it ends up in the .pc file
# shellcheck source=debian_sources.sh
. "$here/debian_sources.sh"

manifest() {
  printf 'source kissfft %s\n' "$(cat "$root/sources/kissfft.version")"
  printf 'compiler %s\n' "$(cc --version | head -n1)"
  printf 'script %s\n' "$(sha256sum <"${BASH_SOURCE[0]}" | cut -c1-64)"
}
reuse_or_claim_prefix

work=$root/build/$(basename "$prefix")
rm -rf "$prefix" "$work"
mkdir -p "$work"
log=$work/kissfft.log
say "building kissfft $(cat "$root/sources/kissfft.version") into $prefix"
unpack kissfft
# Position-independent: the core may end up in a shared module.
{
  cmake -S "$work/src/kissfft" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DKISSFFT_DATATYPE=simd -DKISSFFT_STATIC=ON -DKISSFFT_OPENMP=OFF -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF \
    -DKISSFFT_PKGCONFIG=ON &&
  cmake --build "$work/build" -j "$(nproc)" &&
  cmake --install "$work/build"
} >"$log" 2>&1 || fail "building kissfft" "$log"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= pkg-config --exists --print-errors kissfft-simd ||
  { say "pkg-config cannot use kissfft-simd from the prefix"; exit 1; }
manifest >"$prefix/manifest.txt"
rm -rf "$work"
rmdir "$root/build" 2>/dev/null || true
touch "$prefix/.complete"
printf '%s\n' "$prefix"
