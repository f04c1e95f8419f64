#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz/ and runs
# each for SECONDS, from seeds made by make_seeds plus the corpus kept from
# earlier runs. Prints executions and findings per target; exits 1 on a finding.
#   scripts/run_fuzz.sh 5                 # the smoke run of ./test.sh
#   scripts/run_fuzz.sh 600 load_wav      # a long run of one target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(load_wav load_ogg load_encoded save_file clipboard frame_keys midi_file command_line
  stale_slices hand_over recovery bms_chart resampler ogg_writer)

out=build-fuzz
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVELAN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" --target fuzz_all -j"$(nproc)" >/dev/null

rm -rf "$out/seeds"
"$out/make_seeds" "$out/seeds"
seed_folder() {
  case $1 in
    load_wav) echo wav ;; load_ogg) echo ogg ;; load_encoded) echo encoded ;; save_file) echo save ;;
    clipboard) echo clipboard ;; frame_keys) echo frames ;; midi_file) echo midi ;; *) echo "$1" ;;
  esac
}
# frame_keys draws every frame: short key sequences (up to about 20 frames),
# so that a run tries many of them (its edges grew by half a percent from 32
# to 42 bytes while its speed fell by a third). The resampler's work grows
# with the frames (libFuzzer lets inputs grow to 4 KB); 500 samples reach
# the same code.
extra_options() {
  case $1 in
    frame_keys) echo -max_len=32 ;;
    resampler) echo -max_len=1024 ;;
  esac
}

mkdir -p "$out/tmp"
# Run the targets side by side, at most one per core.
jobs=$(nproc)
pids=()
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t" findings="$out/findings/$t"
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  ( MORVELAN_FUZZ_TMP="$out/tmp" ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions="$PWD/fuzz/lsan_suppressions.txt" \
    "$out/${t}_fuzz" "$corpus" "$out/seeds/$(seed_folder "$t")" -max_total_time="$seconds" -timeout=30 \
      $(extra_options "$t") \
      -rss_limit_mb=3072 -malloc_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$findings/" \
      >"$out/$t.log" 2>&1 ) &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
done
failed=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || true
  t=${targets[$i]}
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$out/findings/$t" -type f | wc -l)
  printf 'fuzz %-12s %6ss  %10s executions  corpus %5s  findings %s\n' "$t" "$seconds" "${execs:-0}" \
    "$(find "$out/corpus/$t" -type f | wc -l)" "$found"
  if [ "$found" -gt 0 ]; then
    failed=1
    grep -m3 -E 'ERROR|SUMMARY|invariant broken' "$out/$t.log" | sed 's/^/    /' || true
    find "$out/findings/$t" -type f | sed 's/^/    /'
  fi
done
exit $failed
