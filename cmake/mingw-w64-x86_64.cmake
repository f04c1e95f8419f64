# Cross build for 64-bit Windows with mingw-w64 (posix thread model, so std::thread works).
# The third-party libraries come from the prefix that scripts/windows/build_libs.sh prints:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DMORVELAN_WIN_LIBS_PREFIX=<prefix> ...
# (or MORVELAN_WIN_LIBS_PREFIX in the environment).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORVELAN_WIN_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORVELAN_WIN_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVELAN_WIN_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVELAN_WIN_TRIPLET}-windres)

if(NOT MORVELAN_WIN_LIBS_PREFIX AND DEFINED ENV{MORVELAN_WIN_LIBS_PREFIX})
  set(MORVELAN_WIN_LIBS_PREFIX "$ENV{MORVELAN_WIN_LIBS_PREFIX}")
endif()
if(NOT MORVELAN_WIN_LIBS_PREFIX)
  message(FATAL_ERROR "MORVELAN_WIN_LIBS_PREFIX is not set: give it the path that scripts/windows/build_libs.sh prints")
endif()
# try_compile projects read this file again without the cache
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVELAN_WIN_LIBS_PREFIX)

# The prefix first: it holds a static zlib, where the system folder also has libz.dll.a,
# which find_library would otherwise pick and with it a zlib1.dll dependency.
set(CMAKE_FIND_ROOT_PATH "${MORVELAN_WIN_LIBS_PREFIX}" /usr/${MORVELAN_WIN_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# ctest and gtest_discover_tests run the test programs through this
find_program(MORVELAN_WINE wine)
if(MORVELAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${MORVELAN_WINE}")
endif()

# Only the prefix's .pc files, never the build machine's; and the static link lines.
set(ENV{PKG_CONFIG_LIBDIR} "${MORVELAN_WIN_LIBS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
set(PKG_CONFIG_ARGN "--static" CACHE STRING "Arguments given to pkg-config")
