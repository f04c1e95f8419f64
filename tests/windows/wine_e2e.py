#!/usr/bin/env python3
"""The desktop's end-to-end cases against the Windows program under Wine.

The cases of tests/e2e/e2e_tests.py run as they are, the program started
through wine_program.sh; two have a Windows form here: the start window
(Wine names the X window after the .exe, so the picture and the geometry are
what is checked; the path line differs, Z:\\... against /...) and the
missing-font notice (no font beside the .exe and none in Wine's Fonts folder).

usage: wine_e2e.py CASE --exe EXE --window-tool T --expected-frames F --work DIR
(WINEPREFIX as the caller sets it; one Wine server at a time: the caller waits
for it to end between cases.)
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import traceback

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import e2e_harness  # noqa: E402
import e2e_tests  # noqa: E402
from e2e_harness import Desktop, Failure, check, wait_for, write_wav, WIDTH  # noqa: E402

PATH_LINE_ROWS = 18  # the top line of the window: the sound's path


class WineDesktop(Desktop):
    def clipboard(self):
        # Wine hands its clipboard's text to X11 with CR LF as LF; the program
        # put CR LF there (a Windows program reading it sees CR LF).
        data = super().clipboard()
        return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n") if data is not None else None

    def window_as_rendered(self, rgb):
        # The path line says Z:\... where the renderer drew /...
        return below_path_line(rgb)


def below_path_line(rgb):
    return rgb[PATH_LINE_ROWS * WIDTH * 3:]


def start_window(d, tools):
    os.makedirs(os.path.join(d.work, "my loops"))
    write_wav(os.path.join(d.work, "my loops", "amen break.wav"))
    program = d.start_program(["my loops/amen break.wav"], cwd=d.work)
    window = program.wait_window()

    geometry = d.run(["xwininfo", "-id", str(window)]).stdout.decode()
    for line in ("Absolute upper-left X:  160", "Absolute upper-left Y:  120", "Width: 640", "Height: 480"):
        check(line in geometry, "window geometry: expected '%s' in\n%s" % (line, geometry))
    title = d.run(["xprop", "-id", str(window), "_NET_WM_NAME"]).stdout.decode()
    check('"morvelanII"' in title, "window title:\n" + title)

    # The same picture as the Linux program's renderer draws, the path line aside.
    sound = os.path.join(d.work, "my loops", "amen break.wav")
    subprocess.run([tools.expected_frames, sound, os.path.join(d.work, "expected_")], check=True, timeout=60)
    expected = [below_path_line(e2e_tests.read_file(p)) for p in sorted(glob.glob(os.path.join(d.work, "expected_*.rgb")))]
    check(expected, "no expected frames")
    wait_for(lambda: below_path_line(d.screenshot("window")) in expected,
             "the window to show the Linux renderer's frame below the path line")

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def missing_font_notice(d, tools):
    # The .exe alone: no ipagp.ttf beside it, and Wine's Fonts folder has no Japanese face.
    bare = os.path.join(d.work, "bare")
    os.makedirs(bare)
    shutil.copy(os.environ["MORVELAN_WINDOWS_EXE"], bare)
    d.env["MORVELAN_WINDOWS_EXE"] = os.path.join(bare, os.path.basename(os.environ["MORVELAN_WINDOWS_EXE"]))
    e2e_tests.answer_font_notice(d)


CASES = dict(e2e_tests.CASES)
CASES.update({"start_window": start_window, "missing_font_notice": missing_font_notice})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--exe", required=True)
    parser.add_argument("--window-tool", required=True)
    parser.add_argument("--expected-frames", required=True)
    parser.add_argument("--work", required=True)
    tools = parser.parse_args()
    tools.program = os.path.join(here, "wine_program.sh")
    tools.work = os.path.abspath(tools.work)  # paths are dropped and compared whole
    os.environ["MORVELAN_WINDOWS_EXE"] = os.path.abspath(tools.exe)
    try:
        with WineDesktop(tools.work, tools) as desktop:
            CASES[tools.case](desktop, tools)
    except Failure as failure:
        traceback.print_exc()
        print("FAILED: %s (screenshots and logs in %s)" % (failure, tools.work))
        for log in glob.glob(os.path.join(tools.work, "*.log")):
            print("--- %s\n%s" % (log, open(log, errors="replace").read()[-2000:]))
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
