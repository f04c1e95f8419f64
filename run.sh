#!/usr/bin/env bash
# ./run.sh [SOUND ...]: installs what is missing, builds the program (Release,
# in build/) and starts the editor on SOUND (several: the stems of one chart),
# or on the demo loop when none is given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install_deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target morvelanii
program=$here/build/morvelanii

if [ $# -eq 0 ]; then
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvelanii
  mkdir -p "$cache"
  "$program" --write-demo "$cache/demo_loop.wav"
  set -- "$cache/demo_loop.wav"
fi
# The paths stay as given: the program reads them against this folder; after
# "--" even a name that starts with "-" is a sound.
exec "$program" -- "$@"
