#!/usr/bin/env bash
# The onset benchmark: our detection beside aubioonset (several of its
# methods) on a test set made here: synthetic drum patterns with known onsets
# and MIDI files rendered with fluidsynth and a General MIDI soundfont.
# F-measure at a tolerance of 5 ms, the mean timing error of the hits found,
# grid-F after snapping to 1/16 at the piece's BPM, and the detection time
# per minute of stereo sound. Run by ./bench.sh; alone: bench/onsets.sh [BUILD_DIR]
# Writes a markdown table to BUILD_DIR/onsets.md.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-bench}
tools=$out/onset_tools
[ -x "$tools" ] || cmake --build "$out" --target onset_tools -j8 >/dev/null
set_dir=$out/onset-set
soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
rm -rf "$set_dir" && mkdir -p "$set_dir"
"$tools" make "$set_dir"
"$tools" midi "$set_dir"
for m in "$set_dir"/midi_*.mid; do
  fluidsynth -ni -q -F "${m%.mid}.wav" -r 44100 "$soundfont" "$m" >/dev/null 2>&1
done
deltas="0.005 0.01 0.015 0.02 0.03 0.05"
methods="default hfc complex specflux energy specdiff phase kl mkl"

# score DETECTOR-NAME GLOB COMMAND...: runs the command per file ({} = the WAV) and sums the scores
declare -A row
score_set() {
  local name=$1 group=$2; shift 2
  local truth=0 found=0 matched=0 err=0 gt=0 gd=0 gm=0
  for wav in "$set_dir"/${group}_*.wav; do
    local base=${wav%.wav}
    "${@//\{\}/$wav}" >"$base.$name.txt" 2>/dev/null || true
    read -r t f m e a b c < <("$tools" score "$base" "$base.$name.txt" 5)
    truth=$((truth + t)); found=$((found + f)); matched=$((matched + m)); gt=$((gt + a)); gd=$((gd + b)); gm=$((gm + c))
    err=$(echo "$err + $e" | bc -l)
  done
  local p r fm gp gr gf me
  p=$(echo "$matched / $found" | bc -l); r=$(echo "$matched / $truth" | bc -l)
  fm=$(echo "2 * $p * $r / ($p + $r)" | bc -l)
  gp=$(echo "$gm / $gd" | bc -l); gr=$(echo "$gm / $gt" | bc -l)
  gf=$(echo "2 * $gp * $gr / ($gp + $gr)" | bc -l)
  me=$(echo "$err / $matched" | bc -l)
  row[$group,$name]=$(printf '%.3f %.3f %.3f %.2f %.3f' "$fm" "$p" "$r" "$me" "$gf")
}

for group in drums midi; do
  for d in $deltas; do score_set "ours_$d" "$group" "$tools" ours {} "$d"; done
  for m in $methods; do score_set "aubio_$m" "$group" aubioonset -i {} -O "$m"; done
done

# Time per minute of stereo: ours in-process on one thread; aubioonset as a process (decoding included).
long=$set_dir/long.wav
sox $(ls "$set_dir"/drums_*.wav) "$long"
minutes=$(echo "$(soxi -D "$long") / 60" | bc -l)
read -r ours_ms _ fft_ms < <(taskset -c 0 "$tools" speed "$long" 5)
aubio_ms() {
  local best=""
  for _ in 1 2 3; do
    local s e
    s=$(date +%s.%N); taskset -c 0 aubioonset -i "$long" -O "$1" >/dev/null; e=$(date +%s.%N)
    local t; t=$(echo "($e - $s) * 1000 / $minutes" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}
aubio_hfc_ms=$(aubio_ms hfc)
aubio_specflux_ms=$(aubio_ms specflux)

table=$out/onsets.md
{
  echo "| detector | drums F | P | R | mean error (ms) | grid-F (1/16) | MIDI renders F | P | R | mean error (ms) | grid-F (1/16) |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
  for d in $deltas; do
    read -r a b c e g <<<"${row[drums,ours_$d]}"; read -r a2 b2 c2 e2 g2 <<<"${row[midi,ours_$d]}"
    echo "| ours, sensitivity $d | $a | $b | $c | $e | $g | $a2 | $b2 | $c2 | $e2 | $g2 |"
  done
  for m in $methods; do
    read -r a b c e g <<<"${row[drums,aubio_$m]}"; read -r a2 b2 c2 e2 g2 <<<"${row[midi,aubio_$m]}"
    echo "| aubioonset -O $m | $a | $b | $c | $e | $g | $a2 | $b2 | $c2 | $e2 | $g2 |"
  done
  echo
  echo "| detection time per minute of 44.1 kHz stereo, one core | ms |"
  echo "|---|---|"
  printf '| ours (flux + picking + timing, in process) | %.1f |\n' "$ours_ms"
  printf '| of which kissfft alone (the same 1024-point transforms) | %.1f |\n' "$fft_ms"
  printf '| aubioonset -O hfc (process, reading the WAV included) | %.1f |\n' "$aubio_hfc_ms"
  printf '| aubioonset -O specflux (process, reading the WAV included) | %.1f |\n' "$aubio_specflux_ms"
} >"$table"
cat "$table"
