#!/usr/bin/env bash
# Soak runs (not part of ./test.sh): many exports in one process, then a long
# editor session with random keys in a real window under Xvfb; the memory at
# the start and at the end of each, which must stay flat.
#   bench/soak.sh                 1000 exports, 10,000 frames (about 4 minutes)
#   SOAK_EXPORTS=N SOAK_FRAMES=N bench/soak.sh
set -euo pipefail
cd "$(dirname "$0")/.."

session() {
  local program=$1 sound=$2 frames=$3
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" "$sound" &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --class morvelanii_pro 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window" >&2; kill "$pid"; return 1; }
  sleep 1
  rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
  hwm() { awk '/^VmHWM/ { print $2 }' "/proc/$pid/status"; }
  echo "start: rss $(rss) KiB, peak $(hwm) KiB"
  # Every key but Esc; boxes are answered by the same random stream (Y, N, Return).
  local keys=(Up Down Left Right z 1 2 3 4 5 6 7 8 q w e r a s 0 p Return m c v b t y n space ctrl+x ctrl+c ctrl+v)
  local seconds=$((frames / 60)) start=$SECONDS presses=0 reported=0
  RANDOM=1
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    # The curve, to tell a warm-up (caches, device buffers) from growth that goes on.
    if [ $((SECONDS - start)) -ge $((reported + 30)) ]; then
      reported=$((SECONDS - start))
      echo "after $reported s: rss $(rss) KiB"
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the editor ended during the session" >&2; return 1; }
    xdotool key --delay 20 "${keys[RANDOM % ${#keys[@]}]}" "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null || true
    presses=$((presses + 2))
  done
  echo "end after $seconds s ($presses key presses): rss $(rss) KiB, peak $(hwm) KiB"
  xdotool key Escape Escape Escape n n Escape 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# Inside Xvfb: the editor session alone.
if [ "${1:-}" = --session ]; then
  session "$2" "$3" "$4"
  exit
fi

scripts/install_deps.sh scripts/packages-program.txt scripts/packages-test.txt scripts/bench-packages.txt
exports=${SOAK_EXPORTS:-1000}
frames=${SOAK_FRAMES:-10000}
out=build-bench
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVELAN_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" --target morvelanii bench_tools >/dev/null

work=$out/soak
rm -rf "$work" && mkdir -p "$work"
sound=$PWD/$work/loop.wav
sox -n -r 44100 -b 16 -c 2 "$sound" synth 30 sine 73 pinknoise tremolo 0.5 60 gain -6
# 64 slices over the 30 seconds (15 measures at 120 BPM).
"$out/bench_tools" layout "$work/loop.mvl" $((15 * 192)) 64

echo "== $exports exports of 64 slices in one process (memory in KiB)"
"$out/bench_tools" soak "$sound" "$exports" | tee "$work/exports.txt"

echo "== an editor session of $frames frames with random keys (real SDL under Xvfb)"
xvfb-run -a -s "-screen 0 1280x1024x24" "$PWD/bench/soak.sh" --session "$PWD/$out/morvelanii" "$sound" "$frames" |
  tee "$work/session.txt"
