#!/usr/bin/env bash
# Installs the Debian packages of the lists given (default: the program's own,
# scripts/packages-program.txt) that are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages-program.txt"

# What installed packages provide counts as installed too: a Node.js build
# that bundles npm provides "npm", and Debian's npm would conflict with it.
provided=$(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  sed -nE 's/^ii *\|//p' | tr ',' '\n' | sed -E 's/\(.*//; s/[[:space:]]//g')
missing=()
for list in "$@"; do
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    dpkg -s "$pkg" >/dev/null 2>&1 || grep -qxF -- "$pkg" <<<"$provided" || missing+=("$pkg")
  done < "$list"
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >&2
