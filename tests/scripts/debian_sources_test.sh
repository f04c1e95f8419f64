#!/usr/bin/env bash
# The private apt source list made from a machine's own sources: one line per
# Debian archive and suite, however many files name it (apt refuses one archive
# named twice with different keys), and nothing of other archives.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
say() { :; }
failed=0

# check NAME EXPECTED: the list made from the files laid in $tmp/etc.
check() {
  local got
  root=$tmp/cache apt_etc=$tmp/etc
  mkdir -p "$root/apt"
  # shellcheck source=../../scripts/debian_sources.sh
  . "$here/../../scripts/debian_sources.sh"
  if write_source_list; then got=$(cat "$aptdir/sources.list"); else got="(none)"; fi
  if [ "$got" != "$2" ]; then
    failed=1; printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$got"
  fi
  rm -rf "$tmp/etc" "$tmp/cache"
}
# lay FILE TEXT: a file under $tmp/etc.
lay() { mkdir -p "$(dirname "$tmp/etc/$1")"; printf '%s\n' "$2" >"$tmp/etc/$1"; }

key=/usr/share/keyrings/debian-archive-keyring.gpg
deb822="Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $key"

lay sources.list.d/debian.sources "$deb822"
lay sources.list "deb http://deb.debian.org/debian bookworm main contrib
deb http://deb.debian.org/debian-security/ bookworm-security main
# deb http://deb.debian.org/debian bookworm-backports main"
check "both formats name one archive, with and without a key" \
"deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main contrib
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main"

lay sources.list.d/debian.sources "$deb822"
check "the deb822 file alone" \
"deb-src [signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$key] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security bookworm-security main"

lay sources.list "deb http://deb.debian.org/debian bookworm main
deb [arch=amd64] http://deb.debian.org/debian bookworm main non-free-firmware
deb http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm main"
check "one file naming an archive three times" \
"deb-src http://deb.debian.org/debian bookworm main non-free-firmware"

lay sources.list "deb [signed-by=/etc/apt/keyrings/vendor.gpg] https://vendor.example/apt stable main
deb http://deb.debian.org/debian bookworm main"
lay sources.list.d/off.sources "Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Enabled: no"
check "another vendor's archive and a disabled entry are left out" \
"deb-src http://deb.debian.org/debian bookworm main"

lay sources.list "deb https://vendor.example/apt stable main"
check "no Debian archive at all" "(none)"

[ "$failed" -eq 0 ]
