#!/usr/bin/env bash
# By hand, as root, with Debian's archive reachable (not part of ctest: it
# takes minutes): a fresh minimal Debian 12 in FOLDER whose apt sources name
# the archive both in sources.list and in a deb822 file, the program's
# packages installed the way ./run.sh does, and this tree's first configure
# and build of the program there; then once more with the four-lane kissfft
# made unreachable, which must fall back to Debian's library with a warning.
#   tests/scripts/fresh_debian_check.sh FOLDER
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
root=${1:?usage: $0 FOLDER}
[ ! -e "$root" ] || { echo "$root exists; give a new folder" >&2; exit 2; }
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1
cleanup() { umount "$root/dev" "$root/proc" 2>/dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# debootstrap wrote the one-line sources.list; the deb822 file names the same archive with a key.
cat >"$root/etc/apt/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
mkdir -p "$root/src"
git -C "$repo" archive HEAD | tar -x -C "$root/src"
chroot "$root" /bin/bash -euo pipefail -c '
  cd /src
  scripts/install_deps.sh >/tmp/deps.log 2>&1
  echo "sources.list: $(cat /etc/apt/sources.list)"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/tmp/configure.log 2>&1
  ! grep -q "CMake Warning" /tmp/configure.log || { cat /tmp/configure.log; exit 1; }
  echo "private source list:"; cat ~/.cache/morvelanii/linux-libs/apt/sources.list
  cmake --build build -j"$(nproc)" --target morvelanii >/tmp/build.log 2>&1
  echo "four-lane build: $(build/morvelanii --version)"
  MORVELAN_LIBS=/dev/null/unreachable cmake -S . -B build-fallback -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/tmp/fallback.log 2>&1
  grep -q "CMake Warning" /tmp/fallback.log || { echo "no warning for the fallback"; exit 1; }
  cmake --build build-fallback -j"$(nproc)" --target morvelanii >/tmp/build-fallback.log 2>&1
  echo "fallback build: $(build-fallback/morvelanii --version)"'
echo "fresh Debian 12: both builds passed"
