#!/usr/bin/env bash
# Benchmarks against peers, measured side by side in one run.
#   ./bench.sh            everything (about 3-5 minutes)
#   BENCH_RUNS=3 ./bench.sh   fewer timed runs per peer command (default 5, the median counts)
#   BENCH_STEP_RUNS=N         runs of the export step and of its floor (default 15, the median counts)
#   BENCH_SMALL_RUNS=N        runs of the short export and of sox beside it (default 51, the median counts)
# Makes its own test sounds (3 and 10 minutes, 44.1 kHz 16-bit stereo, WAV and
# Ogg Vorbis; 3 minutes at 48 kHz) in build-bench/sounds, runs the Google
# benchmarks, then times the export command against sox, ffmpeg, oggdec and a
# plain write of the same bytes, on disk (build-bench/) and on tmpfs
# (/dev/shm), and its Ogg and 44.1 kHz exports against oggenc and sox's
# resampler, and eight stems exported into one chart with --share against
# sox cutting the same slices. A table lands in build-bench/results.md.
# Then the onset benchmark (bench/onsets.sh): ours beside aubioonset, table in build-bench/onsets.md.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install_deps.sh
scripts/install_deps.sh scripts/bench-packages.txt
runs=${BENCH_RUNS:-5}
step_runs=${BENCH_STEP_RUNS:-15}
small_runs=${BENCH_SMALL_RUNS:-51}
slices=256
out=build-bench
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELAN_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" --target morvelanii morvelanii_one_executable morvelan_bench bench_tools onset_tools >/dev/null

sounds=$out/sounds
mkdir -p "$sounds"
make_sound() {  # seconds name: a low sine on the left, pink noise on the right, fading in and out
  [ -s "$sounds/$2.wav" ] || sox -n -r 44100 -b 16 -c 2 "$sounds/$2.wav" \
    synth "$1" sine 73 pinknoise tremolo 0.5 60 gain -6
  [ -s "$sounds/$2.ogg" ] || oggenc -Q -q 4 -o "$sounds/$2.ogg" "$sounds/$2.wav"
}
make_sound 180 song3
make_sound 600 song10

disk=$PWD/$out/run-disk
tmpfs=/dev/shm/morvelan-bench-$$
trap 'rm -rf "$tmpfs"' EXIT
rm -rf "$disk" && mkdir -p "$disk" "$tmpfs"
fs_kind() { [ "$(stat -f -c %T "$1")" = tmpfs ] && echo tmpfs || echo disk; }

echo "== Google benchmarks"
# The benchmarks allocate large blocks as the program does (on huge pages).
MORVELAN_BENCH_STEP_RUNS=$step_runs MORVELAN_BENCH_SOUNDS=$PWD/$sounds MORVELAN_BENCH_DISK=$disk MORVELAN_BENCH_TMPFS=$tmpfs \
  "$out/morvelan_bench" --benchmark_out="$out/benchmarks.csv" --benchmark_out_format=csv
# real or cpu time (ms) of one benchmark by its name (and, for repeated ones, the aggregate: _median)
bench_ms() {
  awk -F, -v n="\"$1" -v col="$2" -v agg="${3:-}" 'index($1, n) == 1 && (agg == "" || index($1, agg) > 0) {
    t = (col == "cpu") ? $4 : $3; u = $5; gsub(/"/, "", u)
    if (u == "us") t /= 1000; if (u == "ns") t /= 1e6; if (u == "s") t *= 1000; print t; exit }' "$out/benchmarks.csv"
}

# median wall seconds of a command over $runs runs; `prepare` runs untimed before each
median_seconds() {
  local prepare=$1; shift
  local times=()
  for _ in $(seq "$runs"); do
    eval "$prepare"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

results=$out/results.md
{
  echo "| comparison | ours | theirs | ours ÷ theirs | goal | where |"
  echo "|---|---|---|---|---|---|"
} >"$results"
line() {  # label ours theirs goal where [ms: shown in milliseconds]; ours and theirs in seconds
  local ratio verdict="" scale=1 unit=s
  [ "${6:-}" = ms ] && scale=1000 unit=ms
  ratio=$(echo "scale=3; $2 / $3" | bc -l)
  if [ "$4" != "-" ]; then
    verdict=$(echo "$ratio <= $4" | bc -l | sed 's/1/met/; s/0/MISSED/')
  fi
  local shown_ours shown_theirs
  shown_ours=$(echo "$2 * $scale" | bc -l)
  shown_theirs=$(echo "$3 * $scale" | bc -l)
  printf "%-52s ours %8.4f $unit  theirs %8.4f $unit  ratio %6.2f  %-14s [%s]\n" "$1" "$shown_ours" "$shown_theirs" \
    "$ratio" "${4/#-/}${4:+ }${verdict:+goal<=$4 $verdict}" "$5"
  printf "| %s | %.3f $unit | %.3f $unit | %.2f | %s | %s |\n" "$1" "$shown_ours" "$shown_theirs" "$ratio" \
    "$([ "$4" = - ] && echo - || echo "≤ $4 ($verdict)")" "$5" >>"$results"
}

echo
echo "== The export command against peers ($slices slices of the 3-minute WAV, median of $runs runs;"
echo "   the export step and its floor: median of $step_runs runs, fresh files each run)"
frames=$((180 * 44100))
per_slice=$(((frames + slices - 1) / slices))
segment=$(printf "%.6f" "$(echo "scale=6; 180 / $slices" | bc -l)")
for where in "$disk" "$tmpfs"; do
  kind=$(fs_kind "$where")
  cp "$sounds/song3.wav" "$where/song3.wav"
  "$out/bench_tools" layout "$where/song3.mvl" 17280 "$slices"   # 3 min at 120 BPM = 17280 ticks
  ours=$(median_seconds "rm -f $where/song3_*.wav" "$out/morvelanii" --export "$where/song3.wav")
  files=$(ls "$where"/song3_*.wav | wc -l)
  [ "$files" -eq "$slices" ] || echo "warning: the export wrote $files files, not $slices" >&2
  sox_s=$(median_seconds "rm -rf $where/sox; mkdir -p $where/sox" \
    sox "$where/song3.wav" "$where/sox/out.wav" trim 0 "${per_slice}s" : newfile : restart)
  ffmpeg_s=$(median_seconds "rm -rf $where/ff; mkdir -p $where/ff" \
    ffmpeg -v error -nostdin -y -i "$where/song3.wav" -f segment -segment_time "$segment" -c copy "$where/ff/out%03d.wav")
  # The floor: the same bytes into as many files, the write alone (in-process,
  # against the export step) and as a process that first reads them (against
  # the peers, which read their input too). Against the export step it copies
  # the files that step's benchmark wrote last, in the same place, and is
  # measured as that benchmark is: the folder emptied (untimed) before each of
  # $step_runs runs, the median counts.
  read -r floor_s floor_files < <(
    "$out/bench_tools" floor "$where/export_$slices" song3_ "$where/floor" "$step_runs")
  [ "$floor_files" -eq "$slices" ] || echo "warning: the floor wrote $floor_files files, not $slices" >&2
  floor_process_s=$(median_seconds "rm -rf $where/floor" "$out/bench_tools" floor "$where" song3_ "$where/floor" 1)
  step_ms=$(bench_ms "ExportSlices/slices:$slices/tmpfs:$([ "$kind" = tmpfs ] && echo 1 || echo 0)/" real _median)
  line "export command (load + $slices slices) vs sox in one process" "$ours" "$sox_s" "$([ "$kind" = disk ] && echo 1.0 || echo -)" "$kind"
  line "export command vs ffmpeg segment muxer" "$ours" "$ffmpeg_s" - "$kind"
  line "export step (ExportAllSlices, $slices) vs plain write floor" "$(echo "$step_ms / 1000" | bc -l)" "$floor_s" 2.0 "$kind"
  line "export command vs plain read-and-write floor (process)" "$ours" "$floor_process_s" - "$kind"
  line "sox in one process vs plain read-and-write floor" "$sox_s" "$floor_process_s" - "$kind"
  line "ffmpeg segment muxer vs plain read-and-write floor" "$ffmpeg_s" "$floor_process_s" - "$kind"
  rm -rf "$where/sox" "$where/ff" "$where/floor" "$where"/song3_*.wav
done

echo
echo "== A short export: 1 s of 44.1 kHz 16-bit stereo in 4 slices, the whole process (median of $small_runs runs,"
echo "   ours, the one-executable build and sox taking turns, pinned to one core)"
# sox reads the second once and writes 4 files of the lengths ours has: a
# quarter of the input each, padded with silence where ours has the tail.
small=$disk/small
rm -rf "$small" && mkdir -p "$small/sox" "$small/one"
sox -n -r 44100 -b 16 -c 2 "$small/hit.wav" synth 1 sine 73 pinknoise tremolo 0.5 60 gain -6
cp "$small/hit.wav" "$small/one/hit.wav"
"$out/bench_tools" layout "$small/hit.mvl" 96 4   # 1 s at 120 BPM = 96 ticks
cp "$small/hit.mvl" "$small/one/hit.mvl"
"$out/morvelanii" --export "$small/hit.wav" 2>/dev/null
mapfile -t lengths < <(for f in "$small"/hit_00?.wav; do soxi -s "$f"; done)
[ "${#lengths[@]}" -eq 4 ] || echo "warning: the short export wrote ${#lengths[@]} files, not 4" >&2
sox_slices=()
for k in "${!lengths[@]}"; do
  [ "$k" -gt 0 ] && sox_slices+=(: newfile :)
  sox_slices+=(trim 0 11025s pad 0 "$((lengths[k] - 11025))s")
done
mapfile -t small_times < <(taskset -c "$(($(nproc) - 1))" "$out/bench_tools" spawn "$small_runs" \
  "$small" hit_ "$out/morvelanii" --export "$small/hit.wav" --- \
  "$small/one" hit_ "$out/morvelanii_one_executable" --export "$small/one/hit.wav" --- \
  "$small/sox" out sox "$small/hit.wav" "$small/sox/out.wav" "${sox_slices[@]}")
[ "${#small_times[@]}" -eq 3 ] || { echo "the short export's timing failed" >&2; exit 1; }
small_ours=${small_times[0]} small_one=${small_times[1]} small_sox=${small_times[2]}
sox_lengths=$(for f in "$small"/sox/out*.wav; do soxi -s "$f"; done | tr '\n' ' ')
[ "$sox_lengths" = "${lengths[*]} " ] || echo "warning: sox wrote slices of $sox_lengths, ours ${lengths[*]}" >&2
line "short export (1 s, 4 slices) vs sox in one process" "$small_ours" "$small_sox" 1.0 disk ms
line "the same, one executable with the desktop linked in, vs sox" "$small_one" "$small_sox" - disk ms
line "short export vs the one-executable build" "$small_ours" "$small_one" - disk ms
rm -rf "$small"

echo
echo "== Chart output: Ogg Vorbis and 44.1 kHz slices ($slices slices of the 3-minute song, median of $runs runs)"
# Ogg slices (quality 5, encoded side by side on every core) against oggenc
# encoding the whole song once at the same quality; 48 kHz slices exported at
# 44.1 kHz against sox resampling the whole song at its very high quality.
chart=$disk/chart
rm -rf "$chart" && mkdir -p "$chart"
cp "$sounds/song3.wav" "$chart/song3.wav"
[ -s "$sounds/song3_48k.wav" ] || sox -n -r 48000 -b 16 -c 2 "$sounds/song3_48k.wav" \
  synth 180 sine 73 pinknoise tremolo 0.5 60 gain -6
cp "$sounds/song3_48k.wav" "$chart/song3_48k.wav"
"$out/bench_tools" layout "$chart/song3.mvl" 17280 "$slices"
"$out/bench_tools" layout "$chart/song3_48k.mvl" 17280 "$slices"
ogg_ours=$(median_seconds "rm -f $chart/song3_*.ogg" "$out/morvelanii" --export "$chart/song3.wav" --format ogg --quality 5)
files=$(ls "$chart"/song3_*.ogg | wc -l)
[ "$files" -eq "$slices" ] || echo "warning: the Ogg export wrote $files files, not $slices" >&2
oggenc_s=$(median_seconds "rm -f $chart/whole.ogg" oggenc -Q -q 5 -o "$chart/whole.ogg" "$chart/song3.wav")
line "Ogg export ($slices slices, q5, $(nproc) cores) vs oggenc -q 5 of the whole song" "$ogg_ours" "$oggenc_s" 1.0 disk
rate_ours=$(median_seconds "rm -f $chart/song3_48k_*.wav" "$out/morvelanii" --export "$chart/song3_48k.wav" --rate 44100)
files=$(ls "$chart"/song3_48k_*.wav | wc -l)
[ "$files" -eq "$slices" ] || echo "warning: the 44.1 kHz export wrote $files files, not $slices" >&2
sox_rate_s=$(median_seconds "rm -f $chart/whole44.wav" sox "$chart/song3_48k.wav" "$chart/whole44.wav" rate -v 44100)
line "48 -> 44.1 kHz export ($slices slices) vs sox rate -v 44100 of the whole song" "$rate_ours" "$sox_rate_s" 1.0 disk
rm -rf "$chart"

echo
echo "== Shared slices: eight 3-minute stems of 256 slices, made in the benchmark"
# The finding over all 2048 slices as one list against the export of the
# same slices (ExportSlices of each stem, sharing off), and the export with
# sharing on (found on the way, the shared files not written) beside it.
find_ms=$(bench_ms "FindSharedSlicesOfStems" real _median)
for stems_kind in disk tmpfs; do
  flag=$([ "$stems_kind" = tmpfs ] && echo 1 || echo 0)
  plain_ms=$(bench_ms "ExportStems/share:0/tmpfs:$flag/" real _median)
  shared_ms=$(bench_ms "ExportStems/share:1/tmpfs:$flag/" real _median)
  line "duplicate finding (2048 slices, one list) vs their export" "$(echo "$find_ms / 1000" | bc -l)" \
    "$(echo "$plain_ms / 1000" | bc -l)" 0.10 "$stems_kind" ms
  line "export with sharing (U / --share) vs without" "$(echo "$shared_ms / 1000" | bc -l)" \
    "$(echo "$plain_ms / 1000" | bc -l)" - "$stems_kind" ms
done

echo
echo "== Eight stems into one chart, the whole command with --share --bms against sox (median of $runs runs)"
# The eight hit stems above as files, each with a save file of 256 slices
# (every 64 ticks, no shift): ours exports all of them into one chart,
# sharing across the stems (the shared files not written). sox cuts the same
# 2048 slices (it cannot tell duplicates) with its own trim chain, one process
# per stem (one sox process per slice is far slower): one stem after another,
# as a script's loop over the stems runs them (the goal), and the eight side
# by side on the cores beside it.
stems8=$disk/stems8
rm -rf "$stems8" && "$out/bench_tools" stems "$stems8"
stem_files=("$stems8"/stem?.wav)
stems_ours=$(median_seconds "rm -f $stems8/stem?_*.wav $stems8/stem0.bms" \
  "$out/morvelanii" --export "${stem_files[@]}" --share --bms)
stems_written=$(ls "$stems8"/stem?_*.wav | wc -l)
[ -s "$stems8/stem0.bms" ] || echo "warning: the stems' export wrote no chart" >&2
stem_cuts=()
for k in $(seq 255); do stem_cuts+=(trim 0 29400s : newfile :); done
stem_cuts+=(trim 0)  # the last slice runs to the end, as ours
sox_stems() {  # parallel (1) or not (0)
  local pids=() k
  for k in $(seq 0 7); do
    if [ "$1" = 1 ]; then
      sox "$stems8/stem$k.wav" "$stems8/sox/s$k.wav" "${stem_cuts[@]}" &
      pids+=($!)
    else
      sox "$stems8/stem$k.wav" "$stems8/sox/s$k.wav" "${stem_cuts[@]}" || return 1
    fi
  done
  for k in "${pids[@]}"; do wait "$k" || return 1; done
}
stems_sox_par=$(median_seconds "rm -rf $stems8/sox; mkdir -p $stems8/sox" sox_stems 1)
sox_files=$(ls "$stems8"/sox/*.wav | wc -l)
[ "$sox_files" -eq 2048 ] || echo "warning: sox wrote $sox_files slices, not 2048" >&2
stems_sox_seq=$(median_seconds "rm -rf $stems8/sox; mkdir -p $stems8/sox" sox_stems 0)
line "8 stems, --export --share --bms ($stems_written files) vs sox, one stem after another" "$stems_ours" \
  "$stems_sox_seq" 1.0 disk
line "the same vs sox, the 8 stems side by side on the cores" "$stems_ours" "$stems_sox_par" - disk
rm -rf "$stems8"

echo
echo "== Loading"
# Beside each load as the program does it: the same load on the calling thread
# alone, and (Ogg) in two parts, the split a 2-core machine makes.
ogg_ms=$(bench_ms "LoadOnce/ogg_3min" real)
oggdec_s=$(median_seconds : oggdec -Q -o /dev/null "$sounds/song3.ogg")
line "LoadSound Ogg 3 min vs oggdec to /dev/null" "$(echo "$ogg_ms / 1000" | bc -l)" "$oggdec_s" 1.0 "$(fs_kind "$sounds")"
line "LoadSound Ogg 3 min, two parts, vs oggdec" "$(echo "$(bench_ms LoadTwoParts/ogg_3min real) / 1000" | bc -l)" "$oggdec_s" - "$(fs_kind "$sounds")"
line "LoadSound Ogg 3 min, one thread, vs oggdec" "$(echo "$(bench_ms LoadOneThread/ogg_3min real) / 1000" | bc -l)" "$oggdec_s" - "$(fs_kind "$sounds")"
ogg10_ms=$(bench_ms "LoadOnce/ogg_10min" real)
oggdec10_s=$(median_seconds : oggdec -Q -o /dev/null "$sounds/song10.ogg")
line "LoadSound Ogg 10 min vs oggdec to /dev/null" "$(echo "$ogg10_ms / 1000" | bc -l)" "$oggdec10_s" 1.0 "$(fs_kind "$sounds")"
line "LoadSound Ogg 10 min, two parts, vs oggdec" "$(echo "$(bench_ms LoadTwoParts/ogg_10min real) / 1000" | bc -l)" "$oggdec10_s" - "$(fs_kind "$sounds")"
line "LoadSound Ogg 10 min, one thread, vs oggdec" "$(echo "$(bench_ms LoadOneThread/ogg_10min real) / 1000" | bc -l)" "$oggdec10_s" - "$(fs_kind "$sounds")"
for minutes in 3 10; do
  line "LoadSound WAV $minutes min vs the same on one thread" "$(echo "$(bench_ms "LoadOnce/wav_${minutes}min" real) / 1000" | bc -l)" \
    "$(echo "$(bench_ms "LoadOneThread/wav_${minutes}min" real) / 1000" | bc -l)" - "$(fs_kind "$sounds")"
done

peak_line() {  # sound label
  local peak pcm record ratio
  read -r peak pcm record < <("$out/bench_tools" peak "$1")
  ratio=$(echo "scale=2; $peak / $pcm" | bc -l)
  printf '%-52s peak %7.1f MB  PCM %7.1f MB  ratio %6.2f  goal<=4.3 %s\n' "peak memory loading the $2" \
    "$(echo "$peak / 1000000" | bc -l)" "$(echo "$pcm / 1000000" | bc -l)" "$ratio" \
    "$(echo "$ratio <= 4.3" | bc -l | sed 's/1/met/; s/0/MISSED/')"
  printf '| peak memory loading the %s vs its PCM | %.1f MB | %.1f MB | %.2f | ≤ 4.3 | - |\n' "$2" \
    "$(echo "$peak / 1000000" | bc -l)" "$(echo "$pcm / 1000000" | bc -l)" "$ratio" >>"$results"
}
peak_line "$sounds/song10.wav" "10-minute WAV"
peak_line "$sounds/song10.ogg" "10-minute Ogg Vorbis"

frame_ms=$(bench_ms WorstPageFrame cpu)
printf '%-52s cpu %8.3f ms  goal<=0.5 ms %s\n' "one worst-page frame (DrawScreen + renderer)" "$frame_ms" \
  "$(echo "$frame_ms <= 0.5" | bc -l | sed 's/1/met/; s/0/MISSED/')"
printf '| one worst-page frame (DrawScreen + renderer), CPU | %.3f ms | 6.9 ms (144 Hz) | %.2f | ≤ 0.5 ms | - |\n' \
  "$frame_ms" "$(echo "$frame_ms / 6.944" | bc -l)" >>"$results"
column_ms=$(bench_ms "ColumnWorstPageFrame/still" cpu)
column_changing_ms=$(bench_ms "ColumnWorstPageFrame/bpm_changing" cpu)
printf '%-52s cpu %8.3f ms  vs the waveform across %8.3f ms  goal<=1.0 %s\n' "worst page with the column waveform (key 9)" \
  "$column_ms" "$frame_ms" "$(echo "$column_ms <= $frame_ms" | bc -l | sed 's/1/met/; s/0/MISSED/')"
printf '| worst-page frame, column waveform (key 9) vs the waveform across, CPU | %.3f ms | %.3f ms | %.2f | ≤ 1.0 | - |\n' \
  "$column_ms" "$frame_ms" "$(echo "$column_ms / $frame_ms" | bc -l)" >>"$results"
printf '| the same while the BPM moves every frame (bars worked out again) | %.3f ms | %.3f ms | %.2f | - | - |\n' \
  "$column_changing_ms" "$frame_ms" "$(echo "$column_changing_ms / $frame_ms" | bc -l)" >>"$results"

echo "== whole-process CPU per frame under Xvfb"
bench/idle_cpu.sh "$out/morvelanii" | tee -a "$results"
echo
echo "== Onsets: ours beside aubioonset on a test set made here (bench/onsets.sh)"
bench/onsets.sh "$out"
echo
echo "table: $results, onsets: $out/onsets.md"
