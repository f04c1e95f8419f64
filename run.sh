#!/usr/bin/env bash
# ./run.sh [SOUND]: installs what is missing, builds the program (Release, in
# build/) and starts the editor on SOUND, or on the demo loop when none is given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install_deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target morvelanii
program=$here/build/morvelanii

if [ $# -gt 1 ]; then
  echo "usage: ./run.sh [SOUND]" >&2
  exit 2
fi
sound=${1:-}
if [ -z "$sound" ]; then
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvelanii
  mkdir -p "$cache"
  sound=$cache/demo_loop.wav
  "$program" --write-demo "$sound"
fi
# The path stays as given: the program reads it against this folder; after
# "--" even a name that starts with "-" is a sound.
exec "$program" -- "$sound"
