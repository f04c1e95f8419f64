#!/usr/bin/env bash
# Builds the Windows program on this Linux machine and writes
# build-win/morvelanii-win64.zip (top folder morvelanii/: morvelanii.exe, the
# IPA P Gothic font with its licence, README.txt). Installs the cross
# toolchain and Wine when missing; the third-party libraries are cross-built
# once into a cache (scripts/windows/build_libs.sh).
#   ./build-windows.sh           the program and the zip
#   ./build-windows.sh --tests   also the test programs (run under Wine by ./test.sh)
set -euo pipefail
cd "$(dirname "$0")"
testing=OFF
case ${1:-} in
  --tests) testing=ON ;;
  "") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

scripts/install_deps.sh scripts/windows/packages.txt
prefix=$(scripts/windows/build_libs.sh | tail -n 1)
# pkg-config's answers are cached by CMake: a new library prefix needs a fresh configure.
if [ -f build-win/CMakeCache.txt ] && [ "$(cat build-win/libs-prefix 2>/dev/null)" != "$prefix" ]; then
  rm -rf build-win/CMakeCache.txt build-win/CMakeFiles
fi
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DMORVELAN_WIN_LIBS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$testing >/dev/null
printf '%s\n' "$prefix" >build-win/libs-prefix
cmake --build build-win -j"$(nproc)"

exe=build-win/morvelanii.exe
# One self-contained program: only DLLs that every Windows has.
system_dlls='^(advapi32|gdi32|imm32|kernel32|oleaut32|setupapi|shell32|user32|version|winmm|msvcrt|ole32|cfgmgr32|dinput8|hid|uuid|ws2_32|comdlg32|comctl32|shlwapi|dwmapi|uxtheme)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
if grep -vE "$system_dlls" <<<"$imports" | grep -q .; then
  echo "build-windows: $exe needs DLLs that are not part of Windows:" >&2
  grep -vE "$system_dlls" <<<"$imports" >&2
  exit 1
fi

font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
font_doc=/usr/share/doc/fonts-ipafont-gothic
stage=build-win/zip/morvelanii
rm -rf build-win/zip
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/morvelanii.exe" "$exe"
# The font and its licence as they are (the IPA licence asks for both, unmodified).
cp "$font" "$stage/ipagp.ttf"
cp "$font_doc/copyright" "$stage/IPAfont_copyright.txt"
cp "$font_doc/Readme_IPAfont00303.txt" "$stage/Readme_IPAfont00303.txt"
sed 's/$/\r/' data/windows/README.txt >"$stage/README.txt"   # Notepad's line ends
rm -f build-win/morvelanii-win64.zip
(cd build-win/zip && zip -q -X -r ../morvelanii-win64.zip morvelanii)
echo "build-windows: wrote build-win/morvelanii-win64.zip ($(du -k build-win/morvelanii-win64.zip | cut -f1) KiB)"
