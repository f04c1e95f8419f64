#!/bin/sh
# The Windows program under Wine, as the end-to-end harness starts a program:
# MORVELAN_WINDOWS_EXE names the .exe; WINEPREFIX comes from the caller.
# SDL for Windows has its own video driver, not the x11 one the harness names.
unset SDL_VIDEODRIVER
WINEDEBUG=-all exec "${MORVELAN_WINE:-wine}" "${MORVELAN_WINDOWS_EXE:?the .exe}" "$@"
