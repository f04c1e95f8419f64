#!/usr/bin/env bash
# The charts the program writes, read back by the parsers of a web BMS
# player (npm packages pinned in package-lock.json, installed with npm ci
# into WORK/modules once per lock): the chart writers' cases and four exports
# of the real program (two of two stems into one chart, one sharing duplicates).
# Usage: run_chart_readers.sh NODE NPM PROGRAM CHART_CASES WORK
set -euo pipefail
node=$1 npm=$2 program=$3 chart_cases=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "$node" ] || [ -z "$npm" ]; then
  echo "node or npm is missing: install the test packages (scripts/install_deps.sh scripts/packages-test.txt)"
  exit 1
fi

mkdir -p "$work/modules"
if ! cmp -s "$here/package-lock.json" "$work/modules/package-lock.json" || [ ! -d "$work/modules/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/modules/"
  (cd "$work/modules" && "$npm" ci --no-audit --no-fund --ignore-scripts --loglevel=error) || {
    echo "npm ci could not install the readers (is the npm registry reachable?)"
    exit 1
  }
fi

rm -rf "$work/cases"
mkdir -p "$work/cases"
"$chart_cases" "$work/cases"

base36() { local digits=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ; printf '%s%s' "${digits:$(($1 / 36)):1}" "${digits:$(($1 % 36)):1}"; }

# One export of the demo loop with markers at its onsets: its .bms and
# .bmson, expected as the markers listed, numbered from 01, the slices
# named after the sound, the default shift (-4: the slices start a tick early).
export_case() {
  local name=$1 sound=$2 bpm=$3 ext=$4
  shift 4
  local folder="$work/cases/$name"
  mkdir -p "$folder"
  "$program" --write-demo "$folder/$sound.wav"
  "$program" --export "$folder/$sound.wav" --onsets --bpm "$bpm" "$@" --print-markers >"$folder/markers.txt" 2>/dev/null
  "$program" --export "$folder/$sound.wav" --onsets --bpm "$bpm" "$@" --bms --bmson >/dev/null 2>"$folder/export.log" || {
    cat "$folder/export.log"
    return 1
  }
  local missing=0
  {
    echo "bpm $bpm"
    echo "bms $sound.bms"
    local k=0
    while read -r tick; do
      printf 'note %d %d %s_%03d.%s\n' "$tick" $((k + 1)) "$sound" "$k" "$ext"
      [ -f "$folder/$(printf '%s_%03d.%s' "$sound" "$k" "$ext")" ] || missing=$((missing + 1))
      k=$((k + 1))
    done <"$folder/markers.txt"
    echo "bmson $sound.bmson"
    echo "stem 4 $sound.wav"
    sed 's/^/mark /' "$folder/markers.txt"
  } >"$folder/expected.txt"
  [ "$missing" -eq 0 ] || { echo "$name: $missing slice files the chart names were not written"; return 1; }
  [ "$(wc -l <"$folder/markers.txt")" -gt 8 ] || { echo "$name: too few markers to show anything"; return 1; }
}
export_case demo demo 137.5 wav
export_case japanese "ドラム ループ" 90 ogg --format ogg --grid 48

# Two stems into one chart (the demo loop twice, so that their notes share
# every tick): the second's numbers continue after the first's.
stems_case() {
  local folder="$work/cases/stems" bpm=128
  mkdir -p "$folder"
  "$program" --write-demo "$folder/drums.wav"
  "$program" --write-demo "$folder/bass.wav"
  "$program" --export "$folder/drums.wav" --onsets --bpm $bpm --print-markers >"$folder/markers.txt" 2>/dev/null
  "$program" --export "$folder/drums.wav" "$folder/bass.wav" --onsets --bpm $bpm --bms --bmson >/dev/null \
    2>"$folder/export.log" || {
    cat "$folder/export.log"
    return 1
  }
  local count
  count=$(wc -l <"$folder/markers.txt")
  {
    echo "bpm $bpm"
    echo "bms drums.bms"
    local stem=0
    for sound in drums bass; do
      local k=0
      while read -r tick; do
        printf 'note %d %d %s_%03d.wav\n' "$tick" $((stem * count + k + 1)) "$sound" "$k"
        k=$((k + 1))
      done <"$folder/markers.txt"
      stem=$((stem + 1))
    done
    echo "bmson drums.bmson"
    for sound in drums bass; do
      echo "stem 4 $sound.wav"
      sed 's/^/mark /' "$folder/markers.txt"
    done
  } >"$folder/expected.txt"
}
stems_case

# The same two stems with --share: every bass slice equals the drum slice at
# its place, so each bass note plays that drum note's number and file, one
# definition for both, and no bass file is written. Which drum slices share
# among themselves is what the export says it wrote or shared.
shared_stems_case() {
  local folder="$work/cases/shared_stems" bpm=128
  mkdir -p "$folder"
  "$program" --write-demo "$folder/drums.wav"
  "$program" --write-demo "$folder/bass.wav"
  "$program" --export "$folder/drums.wav" --onsets --bpm $bpm --print-markers >"$folder/markers.txt" 2>/dev/null
  "$program" --export "$folder/drums.wav" "$folder/bass.wav" --onsets --bpm $bpm --share --bms >/dev/null \
    2>"$folder/export.log" || {
    cat "$folder/export.log"
    return 1
  }
  local count
  count=$(wc -l <"$folder/markers.txt")
  grep -E ' [0-9]{3}/[0-9]{3} (wrote|shares) ' "$folder/export.log" | sed -E 's/.* (wrote|shares) //; s#.*/##' \
    >"$folder/played.txt"
  [ "$(wc -l <"$folder/played.txt")" -eq $((2 * count)) ] || { echo "shared_stems: not one line per slice"; return 1; }
  if grep -q '^bass_' "$folder/played.txt" || compgen -G "$folder/bass_*.wav" >/dev/null; then
    echo "shared_stems: a bass slice kept a file of its own"
    return 1
  fi
  local notes
  notes=$(paste -d' ' "$folder/markers.txt" <(head -n "$count" "$folder/played.txt") |
    while read -r tick file; do
      local k=${file#drums_}
      k=${k%.wav}
      printf 'note %d %d %s\n' "$tick" $((10#$k + 1)) "$file"
    done)
  printf 'bpm %s\nbms drums.bms\n%s\n%s\n' $bpm "$notes" "$notes" >"$folder/expected.txt"
}
shared_stems_case

"$node" "$here/read_charts.js" "$work/modules/node_modules" "$work/cases"/*/
