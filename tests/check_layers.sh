#!/usr/bin/env bash
# Every folder of src/ includes only itself and the folders below it, and a
# platform header only where that platform's code lives. The layer order is
# written here once, lowest first; folders on one line are side by side and
# do not include each other.
set -uo pipefail
src=${1:?source folder}

layers=(
  "base"
  "ports"
  "sound"
  "slicing onsets"
  "chart"
  "editor"
  "screen"
  "program"
  "platform/common platform/freetype"
  "platform/linux platform/sdl platform/win32"
  "app"
)
# The platform headers each folder may include (an extended regex of names
# after "#include <"); every other folder may include none of them.
declare -A platform_headers=(
  [platform/freetype]='ft2build\.h|freetype'
  [platform/linux]='unistd\.h|sys/|fcntl\.h|dirent\.h|pthread\.h|dlfcn\.h|fontconfig/'
  [platform/sdl]='SDL'
  [platform/win32]='windows\.h|winbase\.h|io\.h|shellapi\.h|aclapi\.h|sddl\.h'
  [app]='SDL|dlfcn\.h'
)
any_platform_header='SDL|X11/|unistd\.h|sys/|fcntl\.h|dirent\.h|pthread\.h|dlfcn\.h|ft2build\.h|freetype|fontconfig/|png\.h|windows\.h|winbase\.h|io\.h|shellapi\.h|aclapi\.h|sddl\.h'

declare -A rank
for ((level = 0; level < ${#layers[@]}; ++level)); do
  for folder in ${layers[level]}; do rank[$folder]=$level; done
done

# The layer of a path inside src/: the longest folder of the list it starts with.
layer_of() {
  local path=$1 best=""
  for folder in "${!rank[@]}"; do
    case $path in "$folder"/*) [ ${#folder} -gt ${#best} ] && best=$folder ;; esac
  done
  printf '%s' "$best"
}

failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

cd "$src" || exit 2
while IFS= read -r file; do
  file=${file#./}
  own=$(layer_of "$file")
  if [ -z "$own" ]; then fail "$file: in no layer (add its folder to tests/check_layers.sh)"; continue; fi
  while IFS= read -r line; do
    number=${line%%:*}
    target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' <<<"${line#*:}")
    if [ -n "$target" ]; then
      case $target in */*) ;; *) continue ;; esac  # beside the file
      theirs=$(layer_of "$target")
      if [ -z "$theirs" ]; then fail "$file:$number includes $target, which is in no layer"; continue; fi
      if [ "$theirs" != "$own" ] && [ "${rank[$theirs]}" -ge "${rank[$own]}" ]; then
        fail "$file:$number ($own) includes $target ($theirs), which is not below it"
      fi
      continue
    fi
    header=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]+)>.*/\1/p' <<<"${line#*:}")
    [ -n "$header" ] || continue
    grep -qE "^($any_platform_header)" <<<"$header" || continue
    allowed=${platform_headers[$own]:-}
    if [ -z "$allowed" ] || ! grep -qE "^($allowed)" <<<"$header"; then
      fail "$file:$number ($own) includes the platform header <$header>"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layer order"
  exit 1
fi
echo "every folder includes only the folders below it"
