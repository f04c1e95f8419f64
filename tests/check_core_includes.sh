#!/usr/bin/env bash
# The core must stay platform-free: no SDL, X11, FreeType, fontconfig or POSIX headers.
src=${1:?source folder}
platform_include='#\s*include\s*[<"](SDL|X11/|ft2build|freetype|fontconfig|png\.h|unistd\.h|sys/|fcntl\.h|dirent\.h)'
hits=$(grep -rnE "$platform_include" "$src/editor" "$src/sound" "$src/slicing" "$src/screen" \
    --include='*.h' --include='*.cpp' 2>/dev/null;
  grep -nE "$platform_include" "$src"/platform/*.h "$src"/platform/*.cpp 2>/dev/null)
if [ -n "$hits" ]; then
  echo "platform includes in the core:"; echo "$hits"; exit 1
fi
echo "core is platform-free"
