#!/usr/bin/env bash
# The onset benchmark: our detection beside aubioonset (every one of its
# methods, each at its own defaults) on test sets made here.
#   - drums and MIDI renders: synthetic drum patterns with known onsets and
#     MIDI files rendered with fluidsynth and a small General MIDI soundfont;
#     F-measure at ±5 ms, the mean timing error, grid-F after snapping to 1/16.
#   - the harder set, as a chart maker meets songs: legato strings and a
#     pedalled piano with the soundfont's own reverb, a band in a wet room over
#     noise, a swung acoustic kit with flams and ghost notes and dense hats in
#     velocity layers (both mixed from drum samples), guitar strums with hand
#     percussion; 44.1 and 48 kHz; the music starting away from frame 0. F at
#     ±30 and ±10 ms, and the chart maker's figure: the corrections after
#     snapping to the song's 1/16 and 1/192 lines (lines missing a marker plus
#     markers on lines without a note start) against the markers placed by hand.
#   - the detection time per minute of stereo: ours as the whole --onsets
#     command, 9 runs (the best and the median), beside aubioonset.
# Run by ./bench.sh; alone: bench/onsets.sh [BUILD_DIR]. Writes BUILD_DIR/onsets.md.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-bench}
tools=$out/onset_tools
[ -x "$tools" ] && [ -x "$out/morvelanii" ] || cmake --build "$out" --target onset_tools morvelanii -j8 >/dev/null
set_dir=$out/onset-set
small_soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
drumkits=/usr/share/hydrogen/data/drumkits
rm -rf "$set_dir" && mkdir -p "$set_dir"
"$tools" make "$set_dir"
"$tools" midi "$set_dir"
for m in "$set_dir"/midi_*.mid; do
  fluidsynth -ni -q -F "${m%.mid}.wav" -r 44100 "$small_soundfont" "$m" >/dev/null 2>&1
done

# The harder set. The drum samples as WAV at each song's rate.
mkdir -p "$set_dir/kit44" "$set_dir/kit48"
while read -r name file; do
  sox -D "$drumkits/ColomboAcousticDrumkit/$file.flac" -b 16 -r 44100 "$set_dir/kit44/$name.wav"  # -D: no dither, the same set every run
done <<'EOF'
kick bassdrum-4mics-br-stereo-normal3
kick_soft bassdrum-4mics-br-stereo-soft2
snare snare-opaque-normal-mic-normal_shot2
snare2 snare-opaque-normal-mic-normal_shot3
rimshot snare-opaque-normal-mic-rimshot2
hat hihat-closed-1
hat2 hihat-closed-4
hat_open hihat-open-4
EOF
while read -r name file; do
  sox -D "$drumkits/Millo_MultiLayered3/$file.flac" -b 16 -r 48000 "$set_dir/kit48/$name.wav"
done <<'EOF'
bd bd_02
sd sd_04
sd_soft sd_01
hh1 hh_01
hh2 hh_02
hh3 hh_03
hh4 hh_04
EOF
"$tools" hard "$set_dir" "$set_dir/kit44" "$set_dir/kit48"
for m in "$set_dir"/hard_*.probe.mid; do
  song=${m%.probe.mid}
  rate=$(cat "$song.rate")
  wet=()
  [ "$(basename "$song")" = hard_band ] &&
    wet=(-o synth.reverb.room-size=0.95 -o synth.reverb.damp=0.1 -o synth.reverb.level=1.0 -o synth.reverb.width=1)
  for f in "$song" "$song.probe"; do
    fluidsynth -ni -q -F "$f.wav" -r "$rate" -O s16 -T wav -R 1 -C 1 "${wet[@]}" "$soundfont" "$f.mid" >/dev/null 2>&1
  done
  "$tools" truth "$song"
  rm -f "$song.probe.wav"
done
"$tools" wet "$set_dir/hard_band.wav"

factors="0.35 0.5 0.7 1 1.4 2 2.8"  # F and G step through these around the default (1)
methods="default hfc complex specflux energy specdiff phase kl mkl"

# score_set NAME GROUP COMMAND...: runs the command per file ({} = the WAV) and sums the scores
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

# chart_set NAME COMMAND...: the harder set's figures, pooled and per song
declare -A chart per16 per192
songs=""
for wav in "$set_dir"/hard_*.wav; do songs="$songs $(basename "${wav%.wav}")"; done
chart_set() {
  local name=$1; shift
  local truth=0 found=0 m30=0 m10=0 l16=0 c16=0 l192=0 c192=0
  for song in $songs; do
    local base=$set_dir/$song
    "${@//\{\}/$base.wav}" >"$base.$name.txt" 2>/dev/null || true
    read -r t f a b c d e g < <("$tools" chart "$base" "$base.$name.txt")
    truth=$((truth + t)); found=$((found + f)); m30=$((m30 + a)); m10=$((m10 + b))
    l16=$((l16 + c)); c16=$((c16 + d)); l192=$((l192 + e)); c192=$((c192 + g))
    per16[$name,$song]=$d; per192[$name,$song]=$g
    per16[lines,$song]=$c; per192[lines,$song]=$e
  done
  chart[$name]=$(printf '%.3f %.3f %d %d %d %d' "$(echo "2 * $m30 / ($truth + $found)" | bc -l)" \
    "$(echo "2 * $m10 / ($truth + $found)" | bc -l)" "$c16" "$c192" "$l16" "$l192")
}

for group in drums midi; do
  for f in $factors; do score_set "ours_$f" "$group" "$tools" ours {} "auto$f"; done
  for m in $methods; do score_set "aubio_$m" "$group" aubioonset -i {} -O "$m"; done
done
for f in $factors; do chart_set "ours_$f" "$tools" ours {} "auto$f"; done
for m in $methods; do chart_set "aubio_$m" aubioonset -i {} -O "$m"; done

# Time per minute of stereo: ours as the whole --onsets command on one core
# (reading the WAV included), 9 runs; aubioonset likewise (its best of 3).
long=$set_dir/long.wav
sox $(ls "$set_dir"/drums_*.wav) "$long"
minutes=$(echo "$(soxi -D "$long") / 60" | bc -l)
process_ms() {  # runs COMMAND... N times: the per-minute figures, sorted
  local runs=$1; shift
  for _ in $(seq "$runs"); do
    local s e
    s=$(date +%s%N); taskset -c 0 "$@" >/dev/null; e=$(date +%s%N)
    echo "($e - $s) / 1000000 / $minutes" | bc -l
  done | sort -g
}
mapfile -t ours_runs < <(process_ms 9 "$out/morvelanii" --export "$long" --onsets --print-markers)
ours_best=${ours_runs[0]}
ours_median=${ours_runs[4]}
read -r inproc_ms _ fft_ms < <(taskset -c 0 "$tools" speed "$long" 5)
aubio_hfc_ms=$(process_ms 3 aubioonset -i "$long" -O hfc | head -1)
aubio_specflux_ms=$(process_ms 3 aubioonset -i "$long" -O specflux | head -1)

# The goals.
best_aubio_f=0; best_aubio=""
for m in $methods; do
  read -r a _ <<<"${row[drums,aubio_$m]}"
  if [ "$(echo "$a > $best_aubio_f" | bc -l)" = 1 ]; then best_aubio_f=$a; best_aubio=$m; fi
done
best_c16=1000000; best_chart=""
for m in $methods; do
  read -r _ _ c16 _ _ _ <<<"${chart[aubio_$m]}"
  if [ "$c16" -lt "$best_c16" ]; then best_c16=$c16; best_chart=$m; fi
done
read -r _ _ ours_c16 ours_c192 lines16 lines192 <<<"${chart[ours_1]}"
read -r ours_drums_f _ <<<"${row[drums,ours_1]}"
halves=""
for song in $songs; do
  [ $((2 * ${per16[ours_1,$song]})) -le "${per16[lines,$song]}" ] || halves="$halves ${song#hard_}"
done

table=$out/onsets.md
{
  echo "| detector | drums F | P | R | mean error (ms) | grid-F (1/16) | MIDI renders F | P | R | mean error (ms) | grid-F (1/16) |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
  for f in $factors; do
    read -r a b c e g <<<"${row[drums,ours_$f]}"; read -r a2 b2 c2 e2 g2 <<<"${row[midi,ours_$f]}"
    label="ours, default"; [ "$f" = 1 ] || label="ours, default × $f"
    echo "| $label | $a | $b | $c | $e | $g | $a2 | $b2 | $c2 | $e2 | $g2 |"
  done
  for m in $methods; do
    read -r a b c e g <<<"${row[drums,aubio_$m]}"; read -r a2 b2 c2 e2 g2 <<<"${row[midi,aubio_$m]}"
    echo "| aubioonset -O $m | $a | $b | $c | $e | $g | $a2 | $b2 | $c2 | $e2 | $g2 |"
  done
  echo
  echo "Harder set: $lines16 note starts on 1/16 lines, $lines192 on 1/192 lines placed by hand."
  echo
  echo "| detector | F ±30 ms | F ±10 ms | corrections 1/16 | corrections 1/192 |"
  echo "|---|---|---|---|---|"
  for f in $factors; do
    read -r a b c d _ _ <<<"${chart[ours_$f]}"
    label="ours, default"; [ "$f" = 1 ] || label="ours, default × $f"
    echo "| $label | $a | $b | $c | $d |"
  done
  for m in $methods; do
    read -r a b c d _ _ <<<"${chart[aubio_$m]}"
    echo "| aubioonset -O $m | $a | $b | $c | $d |"
  done
  echo
  printf '| corrections per song (1/16, 1/192) | hand work |'
  printf ' ours, default | aubioonset -O %s |\n' "$best_chart"
  echo "|---|---|---|---|"
  for song in $songs; do
    echo "| ${song#hard_} | ${per16[lines,$song]}, ${per192[lines,$song]} | ${per16[ours_1,$song]}, ${per192[ours_1,$song]} | ${per16[aubio_$best_chart,$song]}, ${per192[aubio_$best_chart,$song]} |"
  done
  echo
  echo "| detection time per minute of 44.1 kHz stereo, one core | ms |"
  echo "|---|---|"
  printf '| ours: `morvelanii --export --onsets --print-markers`, the whole process, best of 9 | %.1f |\n' "$ours_best"
  printf '| the same, median of 9 | %.1f |\n' "$ours_median"
  printf '| ours in process (flux + picking + timing), median of 5 | %.1f |\n' "$inproc_ms"
  printf '| of which kissfft alone (the same 1024-point transforms) | %.1f |\n' "$fft_ms"
  printf '| aubioonset -O hfc (process, reading the WAV included) | %.1f |\n' "$aubio_hfc_ms"
  printf '| aubioonset -O specflux (process, reading the WAV included) | %.1f |\n' "$aubio_specflux_ms"
  echo
  echo "Goals:"
  printf -- '- pooled corrections at 1/16 at the default: %d, %.2f x aubioonset -O %s (%d); goal at most 0.7: %s\n' \
    "$ours_c16" "$(echo "$ours_c16 / $best_c16" | bc -l)" "$best_chart" "$best_c16" \
    "$([ "$(echo "$ours_c16 <= 0.7 * $best_c16" | bc -l)" = 1 ] && echo met || echo missed)"
  printf -- '- every song saving at least half of the hand work at 1/16: %s\n' \
    "$([ -z "$halves" ] && echo met || echo "missed on$halves")"
  printf -- '- drums F %.3f against aubioonset -O %s %.3f: %s\n' "$ours_drums_f" "$best_aubio" "$best_aubio_f" \
    "$([ "$(echo "$ours_drums_f >= $best_aubio_f" | bc -l)" = 1 ] && echo met || echo missed)"
  printf -- '- at most 30 ms per minute as a whole process, the median within 1.2 x the best: %.1f, %.2f x: %s\n' \
    "$ours_best" "$(echo "$ours_median / $ours_best" | bc -l)" \
    "$([ "$(echo "$ours_best <= 30 && $ours_median <= 1.2 * $ours_best" | bc -l)" = 1 ] && echo met || echo missed)"
} >"$table"
cat "$table"
