#!/usr/bin/env bash
# Whole-process CPU per frame of the editor under Xvfb (Mesa's software GL),
# for one or more builds of the program side by side in the same run:
#   bench/idle_cpu.sh PROGRAM [PROGRAM ...]
# Scenes: the empty screen; the worst page (every tick of page 1 marked, grid
# 192, 70 s of loud stereo noise) still, and while scrolling (Up held: the
# cursor moves a tick a frame, and the waveform with it). CPU is user + system
# time of the process (all its threads) over SECONDS (default 5) after a
# settling second (from the threads' scheduler statistics, in nanoseconds),
# divided by the frames of a 60 Hz display in that time.
# Prints a Markdown table, one column per program.
set -euo pipefail
seconds=${SECONDS_PER_SCENE:-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/morvelan-idle-XXXXXX)
trap 'rm -rf "$work"' EXIT

sox -n -r 44100 -b 16 -c 2 "$work/worst.wav" synth 70 pinknoise gain -3 2>/dev/null
python3 - "$work/worst.mvl" <<'PY'
import struct, sys
markers = bytearray(49153)
for tick in range(6144):
    markers[tick] = 1
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack(">HBHH", 120, 0, 40, 256 - 4) + bytes(markers))
PY

# CPU time in ns of every thread of the process so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

# cpu_ms_per_frame PID: CPU of the process over $seconds, per 60 Hz frame.
cpu_ms_per_frame() {
  local pid=$1 before after
  before=$(cpu_ns "$pid")
  sleep "$seconds"
  after=$(cpu_ns "$pid")
  echo "scale=3; ($after - $before) / 1000000 / ($seconds * 60)" | bc -l
}

window_of() {
  local pid=$1
  for _ in $(seq 100); do
    local w
    w=$(xdotool search --pid "$pid" --class morvelanii_pro 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.1
  done
  echo "no window" >&2
  return 1
}

# measure PROGRAM: one line of figures "empty still scrolling"
measure() {
  local program=$1 pid window empty still scrolling
  export XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

  "$program" >/dev/null 2>&1 &
  pid=$!
  window=$(window_of "$pid")
  sleep 1
  empty=$(cpu_ms_per_frame "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true

  "$program" "$work/worst.wav" >/dev/null 2>&1 &
  pid=$!
  window=$(window_of "$pid")
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key --delay 80 y; sleep 0.5; xdotool key y; sleep 0.3  # load the layout: the question, yes
  for _ in 1 2 3 4 5; do xdotool key --delay 60 w; done           # grid 16 → 192
  sleep 1
  [ -n "${IDLE_SHOTS:-}" ] && import -window root "$IDLE_SHOTS/worst-$(basename "$(dirname "$(dirname "$program")")").png"
  still=$(cpu_ms_per_frame "$pid")
  xdotool keydown Up
  sleep 1
  scrolling=$(cpu_ms_per_frame "$pid")
  xdotool keyup Up
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$empty $still $scrolling"
}

if [ -z "${MORVELAN_IDLE_INNER:-}" ]; then
  MORVELAN_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

declare -a results
for program in "$@"; do results+=("$(measure "$program")"); done
printf '| scene |'; for program in "$@"; do printf ' %s |' "$program"; done; echo
printf '|---|'; for _ in "$@"; do printf -- '---|'; done; echo
for i in 1 2 3; do
  case $i in 1) name="empty screen";; 2) name="worst page, still";; 3) name="worst page, scrolling";; esac
  printf '| %s, ms per frame |' "$name"
  for r in "${results[@]}"; do printf ' %s |' "$(echo "$r" | cut -d' ' -f$i)"; done
  echo
done
