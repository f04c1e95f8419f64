#!/usr/bin/env bash
# The Windows program under Wine, the last stage of ./test.sh: builds it with
# its tests (./build-windows.sh --tests), runs the test programs through ctest
# in a fresh Wine prefix (build-win/wine-prefix), unzips the zip elsewhere and
# compares its --export with the Linux program's (build/, built before), then
# runs the desktop's end-to-end cases against it under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
jobs=$(nproc)
start=$SECONDS
stamp() { echo "wine stage: $1 ($((SECONDS - start)) s)"; }

./build-windows.sh --tests
stamp "built"

export WINEPREFIX=$repo/build-win/wine-prefix
export WINEDEBUG=-all
# No Mono or Gecko installers, no menu entries: nothing here needs them.
# No debugger on a crash: the crashed test fails instead of waiting for it.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w
stamp "fresh Wine prefix"

# On an X server of their own (the window test opens a window), with one Wine
# server kept up for all of them: a test started while the last one's server
# shuts down can fail to start. Wine's services start first, with their
# streams going nowhere, so that no test's output pipe is held open by them.
(cd build-win && xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ctest --output-on-failure --timeout 300 -j"$1"; code=$?
  wineserver -k
  exit $code' ctest "$jobs")
wineserver -w
stamp "test programs under Wine"

unzipped=$repo/build-win/unzipped
rm -rf "$unzipped"
mkdir -p "$unzipped"
unzip -q build-win/morvelanii-win64.zip -d "$unzipped"
exe=$unzipped/morvelanii/morvelanii.exe
python3 tests/windows/compare_exports.py --linux build/morvelanii --windows "$exe" \
  --sources build/tests/windows/export_sources --work build-win/compare-exports
wineserver -w
stamp "--export compared"

# One case at a time, each on its own X server: a Wine server left from one
# case must be gone before the next one's window opens.
# scaled_window is left out: under Wine the window opens at 640 x 480 on the
# 2560-pixel desktop (SDL is not told the X server's size there).
cases=(start_window markers_save_load export_and_preview chart_output drop_file second_instance
       close_during_question_and_export missing_font_notice ctrl_keys_and_mouse_buttons clipboard_round_trip)
failed=()
for case in "${cases[@]}"; do
  if ! timeout 300 python3 tests/windows/wine_e2e.py "$case" --exe "$exe" \
      --window-tool build/tests/e2e/x11_window_tool --expected-frames build/tests/e2e/expected_frames \
      --work "$repo/build-win/e2e-out/$case" >build-win/e2e-"$case".log 2>&1; then
    failed+=("$case")
    cat build-win/e2e-"$case".log
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w
  echo "wine e2e $case: $([[ " ${failed[*]} " == *" $case "* ]] && echo FAILED || echo passed)"
done
stamp "end-to-end cases"
[ ${#failed[@]} -eq 0 ] || { echo "wine stage: failed: ${failed[*]}"; exit 1; }
