#!/usr/bin/env bash
# Every key of the README's key table is listed in both key lists of the
# Windows zip's README.txt (its only help), so a new key cannot be left out.
# Usage: check_key_lists.sh README.md README.txt
set -euo pipefail
readme=$1 zipReadme=$2

table_keys() {
  awk -F'|' '/^## Keys/ { inKeys = 1 } inKeys && /^\| Key \|/ { inTable = 1; next }
    inTable && !/^\|/ { exit } inTable && !/^\|---/ {
      cell = $2; gsub(/^ +| +$/, "", cell); n = split(cell, keys, / \/ /)
      for (i = 1; i <= n; ++i) print keys[i] }' "$readme"
}

# The keys each line of a section of README.txt begins with ("  A / S  ..."),
# one per line; `heading` is the line that opens the section.
listed_keys() {
  awk -v heading="$1" 'index($0, heading) == 1 { inSection = 1; next }
    inSection && /^[^ ]/ { exit }
    inSection && /^  [^ ]/ {
      rest = substr($0, 3)
      while (match(rest, /^[^ ]+/)) {
        print substr(rest, 1, RLENGTH); rest = substr(rest, RLENGTH + 1)
        if (substr(rest, 1, 3) != " / ") break
        rest = substr(rest, 4)
      }
    }' "$zipReadme" | tr -d '\r'
}

keys=$(table_keys)
[ -n "$keys" ] || { echo "no key table found in $readme"; exit 1; }
status=0
for heading in "キー" "Keys"; do
  listed=$(listed_keys "$heading")
  [ -n "$listed" ] || { echo "no section '$heading' in $zipReadme"; status=1; continue; }
  while IFS= read -r key; do
    grep -qxF -- "$key" <<<"$listed" || { echo "$zipReadme, section '$heading': key $key is missing"; status=1; }
  done <<<"$keys"
done
exit $status
