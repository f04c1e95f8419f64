#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test; then runs the
# whole suite again under ASan and UBSan (build-asan/), the threaded tests
# under TSan (build-tsan/) and each fuzz target for a few
# seconds (build-fuzz/); then the Windows program, cross-built and run under
# Wine (build-win/, tests/windows/wine_stage.sh). Non-zero when any stage fails.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install_deps.sh scripts/packages-program.txt scripts/packages-test.txt
jobs=$(nproc)
# BUILD_TESTING is named: ./run.sh configures the same build/ without the tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== the test suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELAN_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$PWD/../scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs")

echo "== the threaded tests (export makers, split loads) under ThreadSanitizer (build-tsan/), side by side"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELAN_THREAD_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
threaded=(
  "slicing_tests:SliceBytesAhead.*"
  "sound_tests:*Split*:*OggInParts*"
  "editor_tests:ExportSlices.*:ExportAllSlices.*:OutputFormat.*:SoundPeaks.*:OnsetProposals.*:SharedSlices.*"
  "chart_tests:*"
)
cmake --build build-tsan -j"$jobs" --target "${threaded[@]%%:*}"
pids=()
for entry in "${threaded[@]}"; do
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/"${entry%%:*}" --gtest_brief=1 --gtest_filter="${entry#*:}" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

echo "== fuzz targets, a few seconds each (longer: scripts/run_fuzz.sh 600)"
scripts/run_fuzz.sh "${MORVELAN_FUZZ_SECONDS:-5}"
echo "== the Windows program under Wine (build-win/): its tests, --export against the Linux program's, the desktop cases"
tests/windows/wine_stage.sh
echo "test.sh: build, tests, sanitizer runs, fuzz smoke and the Windows stage all passed"
