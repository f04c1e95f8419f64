#!/usr/bin/env python3
"""End-to-end cases of the editor window; run one: e2e_tests.py CASE --program ... --work DIR."""
import argparse
import glob
import os
import signal
import socket
import subprocess
import struct
import sys
import time
import traceback
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_harness import (BOX_TITLE_RGB, Desktop, Failure, Program, check, wait_for, wav_data, write_wav)  # noqa: E402

HEADER = b"BMSE ClipBoard Object Data Format\r\n"


def object_data(positions, first=1):
    return HEADER + b"".join(b"101%08d%d\r\n" % (p, n) for n, p in enumerate(positions, start=first))


def save_bytes(markers, bpm=120, tail=40, shift=-4):
    head = bytes([bpm // 256, bpm % 256, 0, tail // 256, tail % 256, (shift + 256) // 256, (shift + 256) % 256])
    layout = bytearray(49153)
    for m in markers:
        layout[m] = 1
    return head + bytes(layout)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def start_window(d, tools):
    # A relative path with spaces, from the folder the program is started in.
    write_wav(os.path.join(d.work, "my loops", "amen break.wav"))
    program = d.start_program(["my loops/amen break.wav"], cwd=d.work)
    window = program.wait_window()

    geometry = d.run(["xwininfo", "-id", str(window)]).stdout.decode()
    for line in ("Absolute upper-left X:  160", "Absolute upper-left Y:  120", "Width: 640", "Height: 480"):
        check(line in geometry, "window geometry: expected '%s' in\n%s" % (line, geometry))
    props = d.run(["xprop", "-id", str(window), "WM_CLASS", "_NET_WM_NAME", "WM_NORMAL_HINTS"]).stdout.decode()
    check('WM_CLASS(STRING) = "morvelanii_pro", "morvelanii_pro"' in props, "window class:\n" + props)
    check('_NET_WM_NAME(UTF8_STRING) = "morvelanII"' in props, "window title:\n" + props)
    check("minimum size: 640 by 480" in props and "maximum size" not in props,
          "resizable, never below 640 by 480:\n" + props)

    # The window shows exactly one of the frames the renderer draws for that sound.
    sound = os.path.join(d.work, "my loops", "amen break.wav")
    subprocess.run([tools.expected_frames, sound, os.path.join(d.work, "expected_")], check=True, timeout=60)
    expected = [read_file(p) for p in sorted(glob.glob(os.path.join(d.work, "expected_*.rgb")))]
    check(len(expected) >= 1, "no expected frames")
    wait_for(lambda: d.screenshot("window") in expected, "the window to show the renderer's frame")

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def markers_save_load(d, tools):
    write_wav(os.path.join(d.work, "loop.wav"))
    save = os.path.join(d.work, "loop.mvl")
    program = d.start_program(["loop.wav"], cwd=d.work)
    program.wait_window()

    # Grid 16: Up moves 12 ticks, Right 384.
    program.keys("Up", "z", "Right", "z", "Down", "z")
    placed = save_bytes([0, 12, 384, 396])
    program.keys("t")
    program.answer("y")  # 保存しますか？
    wait_for(lambda: os.path.exists(save) and read_file(save) == placed, "the save file with the markers")
    d.screenshot("after_save")

    program.keys("c")
    program.answer("y")  # クリアしますか？
    program.keys("y")
    wait_for(d.box_shown, "the load question")
    d.screenshot("load_question")
    program.answer("y")  # 読み込みますか？
    # Saved again over the file: the markers came back with the load.
    os.remove(save)
    program.keys("t")
    program.answer("y", more_boxes=1)  # 保存しますか？
    d.screenshot("overwrite_question")
    program.answer("y")  # 既に保存されたデータが有ります。上書きしますか？
    wait_for(lambda: os.path.exists(save) and read_file(save) == placed, "the loaded markers saved again")

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def clipboard_round_trip(d, tools):
    write_wav(os.path.join(d.work, "loop.wav"))
    program = d.start_program(["loop.wav"], cwd=d.work)
    program.wait_window()

    program.keys("v")
    program.answer("y")
    wait_for(lambda: d.clipboard() == object_data([0]), "the object data of marker 0 on the clipboard")

    d.offer_clipboard(object_data([0, 96, 192, 700]))
    program.keys("b")
    program.answer("y")
    # Out again: the same bytes, CR LF included, numbered from 1.
    program.keys("v")
    program.answer("y")
    wait_for(lambda: d.clipboard() == object_data([0, 96, 192, 700]), "the imported markers on the clipboard")

    # Text that is no object data: the notice, and the markers are gone.
    d.offer_clipboard(b"hello")
    program.keys("b")
    program.answer("y", more_boxes=1)
    d.screenshot("not_object_data_notice")
    program.answer("Return")
    program.keys("v")
    program.answer("y")
    wait_for(lambda: d.clipboard() == object_data([0]), "only marker 0 after reading text that is no object data")

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def export_and_preview(d, tools):
    write_wav(os.path.join(d.work, "loop.wav"))
    program = d.start_program(["loop.wav"], cwd=d.work)
    program.wait_window()
    d.offer_clipboard(object_data([0, 192, 384]))
    program.keys("b")
    program.answer("y")

    program.keys("m")
    d.screenshot("export_question")
    program.answer("y", more_boxes=1)  # 全データをwavに出力しますか？
    d.screenshot("export_done_notice")
    program.answer("Return")  # 処理完了
    slices = [os.path.join(d.work, "loop_%03d.wav" % i) for i in range(3)]
    for path in slices:
        check(os.path.exists(path), "missing slice " + path)
        check(read_file(path)[:4] == b"RIFF" and len(wav_data(path)) > 0, "not a WAV with data: " + path)
    check(not os.path.exists(os.path.join(d.work, "loop_003.wav")), "a fourth slice")

    # P plays the slice under the cursor (at 0): its samples reach the device.
    first = wav_data(slices[0])
    audio = os.path.join(d.work, "audio.raw")
    program.keys("p")
    wait_for(lambda: os.path.exists(audio) and first in read_file(audio), "the slice's samples in the disk audio",
             timeout=60, poll=0.2)

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def chart_output(d, tools):
    """O to OGG 44.1k, M, then L: Ogg slices at 44.1 kHz and a Shift_JIS chart that names them."""
    write_wav(os.path.join(d.work, "ドラム.wav"), seconds=4.0, rate=48000, channels=2)
    program = d.start_program(["ドラム.wav"], cwd=d.work)
    program.wait_window()
    d.offer_clipboard(object_data([0, 96, 192]))
    program.keys("b")
    program.answer("y")
    program.keys("o", "o", "o")  # WAV 44.1k, OGG q5, OGG 44.1k
    program.keys("m")
    program.answer("y", more_boxes=1)  # 全データをoggに出力しますか？
    program.answer("Return")  # 処理完了
    for i in range(3):
        path = os.path.join(d.work, "ドラム_%03d.ogg" % i)
        check(os.path.exists(path), "missing slice " + path)
        head = read_file(path)[:64]
        check(head[:4] == b"OggS" and head[29:35] == b"vorbis", "not Ogg Vorbis: " + path)
        check(struct.unpack("<BI", head[39:44]) == (2, 44100), "not stereo at 44.1 kHz: " + path)
    check(not os.path.exists(os.path.join(d.work, "ドラム_000.wav")), "a WAV slice")
    program.keys("l")
    d.screenshot("chart_question")
    program.answer("y", more_boxes=1)  # BMSファイルを書き出しますか？
    program.answer("Return")  # BMSファイルを書き出しました。
    chart = read_file(os.path.join(d.work, "ドラム.bms"))
    text = chart.decode("cp932")
    for line in ("#PLAYER 1", "#BPM 120", "#WAV01 ドラム_000.ogg", "#WAV03 ドラム_002.ogg", "#00001:0102", "#00101:03"):
        check(line + "\r\n" in text, "the chart lacks " + line)
    check("ドラム".encode("cp932") in chart, "the name is not in Shift_JIS")
    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def drop_file(d, tools):
    write_wav(os.path.join(d.work, "first.wav"))
    dropped = os.path.join(d.work, "dropped here", "ドロップ sound.wav")
    other = os.path.join(d.work, "dropped here", "second of the drop.wav")
    write_wav(dropped, seconds=4.0)
    write_wav(other, seconds=2.0)
    program = d.start_program(["first.wav"], cwd=d.work)
    window = program.wait_window()

    drag = d.run([tools.window_tool, "drop", str(window), dropped, other])
    check(drag.returncode == 0, "the drag failed: " + drag.stderr.decode())
    # The two files of the drop are the stems of one chart, the first on
    # screen: T saves beside it and keeps the stems in a project file.
    program.keys("t")
    program.answer("y")
    project = os.path.join(d.work, "dropped here", "ドロップ sound.mvp")
    wait_for(lambda: os.path.exists(project), "the project file beside the first stem")
    check(os.path.exists(os.path.join(d.work, "dropped here", "ドロップ sound.mvl")), "no save file beside the first stem")
    check(read_file(project).decode("utf-8") == "ドロップ sound.wav\nsecond of the drop.wav\n",
          "the project file does not name the stems in order: " + repr(read_file(project)))
    check(not os.path.exists(os.path.join(d.work, "first.mvl")), "saved beside the old sound")
    check(not os.path.exists(os.path.join(d.work, "dropped here", "second of the drop.mvl")),
          "the second stem was saved though not on screen")
    d.screenshot("after_drop")

    # Paths are kept whole, however long.
    deep = os.path.join(d.work, "a" * 200, "b" * 120, "long path loop.wav")
    check(len(deep) > 300, "the long path is not long")
    write_wav(deep, seconds=2.0)
    drag = d.run([tools.window_tool, "drop", str(window), deep])
    check(drag.returncode == 0, "the second drag failed: " + drag.stderr.decode())
    program.answer("n")  # not a third stem: the sound alone
    program.keys("t")
    program.answer("y")
    wait_for(lambda: os.path.exists(deep[:-4] + ".mvl"), "the save file beside the sound with the long path")

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def stems_on_the_command_line(d, tools):
    # Two sounds are two stems: the first on screen with "1/2" after its path.
    write_wav(os.path.join(d.work, "drums.wav"))
    write_wav(os.path.join(d.work, "bass.wav"), seconds=4.0)
    subprocess.run([tools.expected_frames, os.path.join(d.work, "drums.wav"), os.path.join(d.work, "bass.wav"),
                    os.path.join(d.work, "expected_")], check=True, timeout=60)
    expected = [read_file(p) for p in sorted(glob.glob(os.path.join(d.work, "expected_*.rgb")))]
    program = d.start_program(["drums.wav", "bass.wav"], cwd=d.work)
    program.wait_window()
    wait_for(lambda: d.screenshot("first_stem") in expected, "the first stem's screen as the renderer draws it")

    # The second stem: its one slice numbered after the first stem's.
    program.keys("Next")
    program.keys("v")
    program.answer("y")
    wait_for(lambda: d.clipboard() == object_data([0], first=2), "the second stem's note numbered 2 on the clipboard")
    d.screenshot("second_stem")
    check(d.screenshot() not in expected, "the screen did not change to the second stem")

    # T saves the stem on screen and keeps both in the project file.
    program.keys("t")
    program.answer("y")
    project = os.path.join(d.work, "drums.mvp")
    wait_for(lambda: os.path.exists(project), "the project file beside the first stem")
    check(os.path.exists(os.path.join(d.work, "bass.mvl")), "the second stem was not saved")
    check(not os.path.exists(os.path.join(d.work, "drums.mvl")), "the first stem was saved though not on screen")
    check(read_file(project) == b"drums.wav\nbass.wav\n", "the project file: " + repr(read_file(project)))

    program.keys("Prior")
    wait_for(lambda: d.screenshot() in expected, "the first stem's screen again")
    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def second_instance(d, tools):
    write_wav(os.path.join(d.work, "loop.wav"))
    first = d.start_program(["loop.wav"], cwd=d.work)
    first_window = first.wait_window()

    # Without a sound: the notice, as it always was.
    second = d.start_program([], cwd=d.work, log_name="second.log")
    notice = second.wait_window(editor=False)
    check(notice != first_window, "the second start used the first window")
    geometry = d.run(["xwininfo", "-id", str(notice)]).stdout.decode()
    x = int(geometry.split("Absolute upper-left X:")[1].split()[0])
    y = int(geometry.split("Absolute upper-left Y:")[1].split()[0])
    w = int(geometry.split("Width:")[1].split()[0])
    h = int(geometry.split("Height:")[1].split()[0])
    check(w < 640 and h < 480, "the notice window is not small: %dx%d" % (w, h))
    wait_for(lambda: BOX_TITLE_RGB in d.screenshot(region=(x, y, w, h)), "the notice to be drawn")
    d.screenshot("second_instance_notice", region=(x, y, w, h))
    check(second.alive(), "the second start ended without its notice")
    check(second.press_until_exit("Return") == 0, "second start: exit code not 0")

    check(first.alive() and first_window in d.windows_of(first.process.pid), "the first instance was disturbed")

    # With a sound (a path relative to where it starts): the running editor
    # opens it as a drop, and the second start ends at once with 0.
    os.makedirs(os.path.join(d.work, "elsewhere"), exist_ok=True)
    write_wav(os.path.join(d.work, "elsewhere", "handed.wav"), seconds=3.0)
    third = d.start_program(["handed.wav"], cwd=os.path.join(d.work, "elsewhere"), log_name="third.log")
    check(third.wait_exit() == 0, "hand-over: exit code not 0")
    check(not d.windows_of(third.process.pid), "the hand-over opened a window of its own")
    # The handed sound is the sound now: T saves beside it.
    first.keys("t")
    first.answer("y")
    wait_for(lambda: os.path.exists(os.path.join(d.work, "elsewhere", "handed.mvl")),
             "the save file beside the handed-over sound")
    check(not os.path.exists(os.path.join(d.work, "loop.mvl")), "saved beside the old sound")
    d.screenshot("after_hand_over")

    # A sound that cannot be opened stays with the second start: the reason on
    # its terminal, exit 1, and the running editor is not bothered.
    os.makedirs(os.path.join(d.work, "a folder.wav"), exist_ok=True)
    for n, (typed, reason) in enumerate([
            ("mistyped.wav", "the file cannot be opened or read (No such file or directory)"),
            ("a folder.wav", "it is not a regular file")]):
        log = "unusable%d.log" % n
        refused = d.start_program([typed], cwd=d.work, log_name=log)
        check(refused.wait_exit() == 1, "%s: exit code not 1" % typed)
        line = "morvelanii: cannot use the sound %s: %s\n" % (typed, reason)
        said = read_file(os.path.join(d.work, log)).decode().replace("\r\n", "\n")  # Windows' text mode
        check(said == line, "%s: expected %r, got %r" % (typed, line, said))
    check(not d.box_shown(), "the running editor showed a box for a sound it was never handed")

    # Several sounds: all or none. One unusable among them keeps them all here.
    write_wav(os.path.join(d.work, "drums.wav"))
    write_wav(os.path.join(d.work, "bass.wav"), seconds=4.0)
    refused = d.start_program(["drums.wav", "mistyped.wav"], cwd=d.work, log_name="unusable_stem.log")
    check(refused.wait_exit() == 1, "a second start with an unusable stem: exit code not 1")
    said = read_file(os.path.join(d.work, "unusable_stem.log")).decode().replace("\r\n", "\n")
    check(said == "morvelanii: cannot use the sound mistyped.wav: the file cannot be opened or read "
          "(No such file or directory)\n", "an unusable stem: got %r" % said)
    # All usable: the running editor opens them as one drop, the stems of one chart.
    subprocess.run([tools.expected_frames, os.path.join(d.work, "drums.wav"), os.path.join(d.work, "bass.wav"),
                    os.path.join(d.work, "expected_")], check=True, timeout=60)
    expected = [d.window_as_rendered(read_file(p)) for p in sorted(glob.glob(os.path.join(d.work, "expected_*.rgb")))]
    stems = d.start_program(["drums.wav", "bass.wav"], cwd=d.work, log_name="stems.log")
    check(stems.wait_exit() == 0, "a hand-over of two stems: exit code not 0")
    wait_for(lambda: d.window_as_rendered(d.screenshot("handed_stems")) in expected,
             "the first of the two handed stems, with 1/2")
    first.keys("Next")
    wait_for(lambda: d.window_as_rendered(d.screenshot()) not in expected, "the second handed stem")

    check(first.press_until_exit("Escape") == 0, "Esc: exit code not 0")


def unreachable_editor(d, tools):
    """A running editor that cannot be handed a sound (its folder no longer
    private): the second start says so on its terminal, shows the notice and
    ends with 1."""
    write_wav(os.path.join(d.work, "loop.wav"))
    first = d.start_program(["loop.wav"], cwd=d.work)
    first.wait_window()
    os.chmod(d.runtime, 0o750)
    unreached = d.start_program(["loop.wav"], cwd=d.work, log_name="unreached.log")
    unreached.wait_window(editor=False)
    check(unreached.press_until_exit("Return") == 1, "exit code not 1")
    os.chmod(d.runtime, 0o700)
    said = read_file(os.path.join(d.work, "unreached.log")).decode()
    check(said == "morvelanii: cannot hand the sound loop.wav over: the running editor does not take it\n",
          "the second start said %r" % said)
    check(first.press_until_exit("Escape") == 0, "Esc: exit code not 0")


def close_during_question_and_export(d, tools):
    write_wav(os.path.join(d.work, "loop.wav"))
    # Closing while a question is open.
    program = d.start_program(["loop.wav"], cwd=d.work, log_name="question.log")
    program.wait_window()
    program.keys("m")
    wait_for(d.box_shown, "the export question")
    program.close_window()
    check(program.wait_exit() == 0, "closed during a question: exit code not 0")
    check(not glob.glob(os.path.join(d.work, "loop_*.wav")), "slices written after closing at the question")

    # Closing during an export: it ends after the slice in progress. The export
    # draws only when a display refresh is due, so it takes many slices to last
    # long enough to be closed: the loop 64 times over (49,152 ticks), a slice
    # every 2 ticks, laid out by its save file.
    with wave.open(os.path.join(d.work, "loop.wav"), "rb") as loop:
        params, frames = loop.getparams(), loop.readframes(loop.getnframes())
    with wave.open(os.path.join(d.work, "long.wav"), "wb") as long_sound:
        long_sound.setparams(params)
        long_sound.writeframes(frames * 64)
    positions = list(range(0, 49152, 2))
    with open(os.path.join(d.work, "long.mvl"), "wb") as layout:
        layout.write(save_bytes(positions))
    program = d.start_program(["long.wav"], cwd=d.work, log_name="export.log")
    program.wait_window()
    program.keys("y")
    program.answer("y")
    program.keys("m")
    program.answer("y")
    wait_for(lambda: os.path.exists(os.path.join(d.work, "long_002.wav")), "the export to start")
    d.screenshot("export_in_progress")
    program.close_window()
    check(program.wait_exit() == 0, "closed during an export: exit code not 0")
    written = sorted(glob.glob(os.path.join(d.work, "long_*.wav")))
    check(3 <= len(written) < len(positions), "%d slices written of %d" % (len(written), len(positions)))
    for path in written:
        check(len(wav_data(path)) > 0, "an incomplete slice: " + path)


def answer_font_notice(d):
    """Starts the program without a usable Japanese face: the notice says so, Return closes it, the editor runs on."""
    write_wav(os.path.join(d.work, "loop.wav"))
    program = d.start_program(["loop.wav"], cwd=d.work)
    # The system's box carries no process id; this X server shows only our windows.
    def shown():
        tree = d.run(["xwininfo", "-root", "-children"]).stdout.decode()
        return [int(line.split()[0], 16) for line in tree.splitlines() if '"morvelanII"' in line]
    program.window = wait_for(lambda: (d.windows_of(program.process.pid) or [None])[0], "the editor window")
    notice = wait_for(lambda: ([w for w in shown() if w != program.window] or [None])[0], "the notice about the font")
    d.screenshot("missing_font_notice", region=(0, 0, 1024, 768))
    d.run(["xdotool", "windowfocus", "--sync", str(notice)])
    wait_for(lambda: d.run(["xdotool", "key", "Return"]) and notice not in shown(), "the notice to close", poll=0.3)
    check(program.alive(), "the program ended after the notice")
    check(program.press_until_exit("Escape") == 0, "Esc: exit code not 0")


def missing_font_notice(d, tools):
    # Fontconfig that knows no font at all: no Japanese face.
    conf = os.path.join(d.work, "fonts.conf")
    with open(conf, "w") as f:
        f.write("<?xml version=\"1.0\"?><fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>"
                % (os.path.join(d.work, "no-fonts"), os.path.join(d.work, "fc-cache")))
    d.env["FONTCONFIG_FILE"] = conf
    answer_font_notice(d)


# X keycodes of Xvfb's keyboard: Right Ctrl has no keysym that xdotool presses alone.
LEFT_CTRL, RIGHT_CTRL, KEY_X, KEY_C = 37, 105, 53, 54
YES_BUTTON_EDGE = bytes([0x6F, 0x9F, 0xE0])


def click_box_button(d, which, scale=1):
    """Clicks the box's yes button (the one with the blue edge) or the no button beside it."""
    width = 640 * scale
    shot = d.screenshot(region=(160, 120, width, 480 * scale))
    spots = [i // 3 for i in range(0, len(shot), 3) if shot[i:i + 3] == YES_BUTTON_EDGE]
    check(spots, "no yes button on screen")
    xs = [i % width for i in spots]
    ys = [i // width for i in spots]
    x = (min(xs) + max(xs)) // 2 if which == "yes" else max(xs) + (12 + 20) * scale
    y = (min(ys) + max(ys)) // 2
    d.run(["xdotool", "mousemove", str(160 + x), str(120 + y), "mousedown", "1", "sleep", "0.05", "mouseup", "1"],
          check=True)


def ctrl_keys_and_mouse_buttons(d, tools):
    write_wav(os.path.join(d.work, "loop.wav"))
    program = d.start_program(["loop.wav"], cwd=d.work)
    program.wait_window()
    d.offer_clipboard(object_data([0, 96, 300]))
    program.keys("b")
    program.answer("y")

    # Right Ctrl is no Ctrl: with C it asks to clear; the no button keeps the markers.
    d.run([tools.window_tool, "press", "100", str(RIGHT_CTRL), str(KEY_C)], check=True)
    before = wait_for(lambda: (lambda s: s if BOX_TITLE_RGB in s else None)(d.screenshot()), "the clear question")
    d.screenshot("clear_question")
    click_box_button(d, "no")
    wait_for(lambda: d.screenshot() != before and not d.box_shown(), "the box to close on its no button")

    # Left Ctrl: X cuts the first measure and C copies, both without a question;
    # then V asks, and its yes button puts what is left on the clipboard.
    d.run([tools.window_tool, "press", "100", str(LEFT_CTRL), str(KEY_X)], check=True)
    d.run([tools.window_tool, "press", "100", str(LEFT_CTRL), str(KEY_C)], check=True)
    program.keys("v")
    wait_for(d.box_shown, "the clipboard question")
    click_box_button(d, "yes")
    wait_for(lambda: d.clipboard() == object_data([0, 300]), "the markers without the cut measure's")

    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


KEY_H, KEY_Z, KEY_Y = 43, 52, 29


def midi_file(ticks, ppq=480):
    """A type-0 MIDI file at 120 BPM with a note starting at each MIDI tick."""
    def number(value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert(0, 0x80 | (value & 0x7F))
            value >>= 7
        return bytes(out)
    track = number(0) + bytes([0xFF, 0x51, 3, 0x07, 0xA1, 0x20])
    now = 0
    for tick in ticks:
        track += number(tick - now) + bytes([0x90, 36, 100])
        now = tick
    track += number(0) + bytes([0xFF, 0x2F, 0])
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, ppq) + b"MTrk" + struct.pack(">I", len(track)) + track


def proposals_undo_recovery(d, tools):
    """--midi proposes the notes, Ctrl+H takes them, Ctrl+Z and Ctrl+Y step back and forth,
    and a layout left unsaved at Esc is offered again when the sound is opened."""
    write_wav(os.path.join(d.work, "loop.wav"))
    with open(os.path.join(d.work, "notes.mid"), "wb") as out:
        out.write(midi_file([480, 960, 1200]))  # ticks 48, 96, 120
    save = os.path.join(d.work, "loop.mvl")
    program = d.start_program(["loop.wav", "--midi", "notes.mid"], cwd=d.work)
    program.wait_window()
    d.run([tools.window_tool, "press", "100", str(LEFT_CTRL), str(KEY_H)], check=True)
    d.screenshot("take_all_question")
    program.answer("y")  # 候補をすべてマーカーにしますか？
    program.keys("t")
    program.answer("y")  # 保存しますか？
    wait_for(lambda: os.path.exists(save) and read_file(save) == save_bytes([0, 48, 96, 120]), "the taken notes saved")

    d.run([tools.window_tool, "press", "100", str(LEFT_CTRL), str(KEY_Z)], check=True)
    program.keys("t")
    program.answer("y", more_boxes=1)  # 保存しますか？
    program.answer("y")  # 上書きしますか？
    wait_for(lambda: read_file(save) == save_bytes([0]), "the undone layout saved")
    d.run([tools.window_tool, "press", "100", str(LEFT_CTRL), str(KEY_Y)], check=True)
    d.screenshot("redone")
    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")
    copies = glob.glob(os.path.join(d.work, "cache", "morvelanii", "recovery", "*.mvl"))
    check(len(copies) == 1, "one recovery copy, not %s" % copies)

    again = d.start_program(["loop.wav"], cwd=d.work, log_name="program2.log")
    again.wait_window(editor=False)
    wait_for(d.box_shown, "the restore question")
    d.screenshot("restore_question")
    again.answer("y")  # 前回、保存しないまま終了した配置があります。復元しますか？
    again.wait_keys_reach_editor()
    again.keys("t")
    again.answer("y", more_boxes=1)
    again.answer("y")
    wait_for(lambda: read_file(save) == save_bytes([0, 48, 96, 120]), "the restored layout saved")
    check(not glob.glob(os.path.join(d.work, "cache", "morvelanii", "recovery", "*.mvl")), "the copy removed")
    again.keys("Escape")
    check(again.wait_exit() == 0, "Esc: exit code not 0")


def scaled_window(d, tools):
    """On a desktop 2560 pixels wide the window starts at twice the size, and
    a box's button still answers a click at its place on the bigger screen."""
    write_wav(os.path.join(d.work, "loop.wav"))
    program = d.start_program(["loop.wav"], cwd=d.work)
    window = program.wait_window()
    geometry = d.run(["xwininfo", "-id", str(window)]).stdout.decode()
    for line in ("Width: 1280", "Height: 960"):
        check(line in geometry, "window geometry: expected '%s' in\n%s" % (line, geometry))

    # Each pixel of the picture is a 2 x 2 square: the frame's white border at (120, 88) lands at (240, 176).
    region = (160, 120, 1280, 960)
    shot = wait_for(lambda: (lambda s: s if s[(176 * 1280 + 240) * 3:(176 * 1280 + 242) * 3] == b"\xff" * 6 else None)(
        d.screenshot(region=region)), "the picture at twice the size")
    check(shot[(177 * 1280 + 241) * 3:(177 * 1280 + 242) * 3] == b"\xff" * 3, "the border is not two rows high")
    d.screenshot("scaled", region=region)

    program.keys("v")
    wait_for(lambda: BOX_TITLE_RGB in d.screenshot(region=region), "the clipboard question")
    click_box_button(d, "yes", scale=2)
    wait_for(lambda: d.clipboard() == object_data([0]), "the yes button's answer: the marker on the clipboard")
    program.keys("Escape")
    check(program.wait_exit() == 0, "Esc: exit code not 0")


def recovery_copies(d):
    return glob.glob(os.path.join(d.env["XDG_CACHE_HOME"], "morvelanii", "recovery", "*.mvl"))


def failed_loads_change_nothing(d, tools):
    """A second start naming a missing file or a folder is refused in its own terminal; a dropped file
    that is no sound and a garbage message on the hand-over socket each give their notice; all leave
    the sound and its layout: Esc then quits and keeps the unsaved layout of the sound it had."""
    write_wav(os.path.join(d.work, "loop.wav"))
    with open(os.path.join(d.work, "noise.wav"), "wb") as out:
        out.write(b"\x5a" * 100)
    os.makedirs(os.path.join(d.work, "folder.wav"))
    program = d.start_program(["./loop.wav"], cwd=d.work)
    window = program.wait_window()
    program.keys("Up", "z")  # a marker at 12: the layout is unsaved

    # A second start checks its sound first: one that cannot be used is said
    # in its own terminal, and the running editor is not bothered.
    for name in ("missing.wav", "folder.wav"):
        check(d.start_program([name], cwd=d.work, log_name="second.log").wait_exit() == 1,
              "second start of %s: exit code not 1" % name)
    time.sleep(0.3)
    check(not d.box_shown(), "a second start with an unusable sound bothered the running editor")

    def garbage():
        sockets = glob.glob(os.path.join(d.runtime, "*.sock"))
        check(len(sockets) == 1, "the hand-over socket: %s" % sockets)
        with socket.socket(socket.AF_UNIX) as client:
            client.connect(sockets[0])
            client.sendall("\x1b[2J\x01 not a path \x7f ✗".encode())

    refusals = [("a drop of no sound", lambda: d.run([tools.window_tool, "drop", str(window),
                                                      os.path.join(d.work, "noise.wav")], check=True)),
                ("garbage on the hand-over socket", garbage)]
    for what, refuse in refusals:
        refuse()
        wait_for(d.box_shown, "the notice about " + what)
        d.screenshot("notice %s" % what)
        program.answer("Return")
        program.focus()
    check(program.press_until_exit("Escape") == 0, "Esc: exit code not 0")
    copies = recovery_copies(d)
    check(len(copies) == 1, "one recovery copy, not %s" % copies)
    # The session the editor was left with follows the path, after a NUL.
    held = read_file(copies[0]).split(b"\0MVS1")[0]
    check(held == save_bytes([0, 12]) + os.path.join(os.path.realpath(d.work), "loop.wav").encode(),
          "the copy holds the loop's layout under its canonical path")


def signals_keep_the_recovery_copy(d, tools):
    """SIGTERM, SIGINT and SIGHUP (the terminal closed) end the editor as closing its window does."""
    write_wav(os.path.join(d.work, "loop.wav"))
    for name in ("SIGTERM", "SIGINT", "SIGHUP"):
        for copy in recovery_copies(d):
            os.remove(copy)
        program = d.start_program(["loop.wav"], cwd=d.work, log_name=name + ".log")
        program.wait_window()
        program.keys("Up", "z")
        time.sleep(0.2)  # a frame or two, so the marker is in the layout
        program.process.send_signal(getattr(signal, name))
        check(program.wait_exit() == 0, "%s: exit code not 0" % name)
        check(len(recovery_copies(d)) == 1, "%s: no recovery copy" % name)

    # Started as nohup starts it, the editor keeps ignoring the hang-up.
    for copy in recovery_copies(d):
        os.remove(copy)
    program = Program(d, d.spawn([tools.program, "loop.wav"], "nohup.log", cwd=d.work,
                                 preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN)))
    program.wait_window()
    program.process.send_signal(signal.SIGHUP)
    time.sleep(0.5)
    check(program.alive(), "an ignored SIGHUP ended the editor")
    check(program.press_until_exit("Escape") == 0, "Esc after an ignored SIGHUP: exit code not 0")


def mounted_cache(d, how):
    """XDG_CACHE_HOME on a small tmpfs that is full or read-only; None without root."""
    cache = os.path.join(d.work, "cache on " + how)
    os.makedirs(cache)
    if os.geteuid() != 0 or d.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", cache]).returncode != 0:
        return None
    d.mounts.append(cache)
    if how == "full":
        d.run(["dd", "if=/dev/zero", "of=" + os.path.join(cache, "filler"), "bs=4k"])
    else:
        d.run(["mount", "-o", "remount,ro", cache], check=True)
    return cache


def cache_disk_full_or_read_only(d, tools):
    """The editor starts when the cache disk is full or read-only: the GL driver's shader cache is off
    unless the user set it, and the recovery folder that cannot be written is said."""
    write_wav(os.path.join(d.work, "loop.wav"))
    for how in ("full", "read-only"):
        cache = mounted_cache(d, how)
        if cache is None:
            print("the %s cache disk needs root to mount a tmpfs: not run" % how)
            continue
        d.env["XDG_CACHE_HOME"] = cache
        log = "cache %s.log" % how
        program = d.start_program(["loop.wav"], cwd=d.work, log_name=log)
        program.wait_window(editor=False)
        wait_for(d.box_shown, "the notice about the recovery folder (%s)" % how)
        d.screenshot("recovery folder " + how)
        program.answer("Return")
        program.wait_keys_reach_editor()
        check(program.press_until_exit("Escape") == 0, "%s cache: exit code not 0" % how)
        said = read_file(os.path.join(d.work, log)).decode(errors="replace")
        check("morvelanii: cannot write recovery copies in %s/morvelanii/recovery: " % cache in said,
              "%s cache: not said on stderr:\n%s" % (how, said))
        check("shader cache" not in said, "%s cache: the GL driver tried its cache:\n%s" % (how, said))

    # A cache the user asked for is theirs to have.
    d.env["XDG_CACHE_HOME"] = os.path.join(d.work, "cache")
    own = os.path.join(d.work, "own shader cache")
    d.env["MESA_SHADER_CACHE_DIR"] = own
    program = d.start_program(["loop.wav"], cwd=d.work, log_name="own cache.log")
    program.wait_window()
    check(program.press_until_exit("Escape") == 0, "own cache: exit code not 0")
    check(os.path.isdir(own) and os.listdir(own), "the user's own shader cache was not used")


def window_geometry(d, window):
    info = d.run(["xwininfo", "-id", str(window)]).stdout.decode()
    return tuple(int(info.split(key)[1].split()[0]) for key in
                 ("Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"))


# Up and down, below the picture (only a window manager keeps the minimum
# size) and at odd sizes between the whole scales.
STORM_SIZES = [(1280, 960), (640, 480), (320, 200), (1300, 1000), (641, 479), (100, 60), (1920, 1440),
               (700, 500), (640, 150), (1280, 960)]
STORM_PAUSES = [0, 0.005, 0.1]  # some sizes held for a few frames


def storm(d, program, rounds=2):
    for n in range(rounds):
        for i, (w, h) in enumerate(STORM_SIZES):
            d.run(["xdotool", "windowsize", str(program.window), str(w), str(h)], check=True)
            time.sleep(STORM_PAUSES[(i + n) % len(STORM_PAUSES)])
            check(program.alive(), "the program ended when the window became %d x %d" % (w, h))


def settle(d, program, w, h):
    """Resizes to w x h and waits for the window to have that size."""
    d.run(["xdotool", "windowsize", str(program.window), str(w), str(h)], check=True)
    return wait_for(lambda: (lambda g: g if g[2:] == (w, h) else None)(window_geometry(d, program.window)),
                    "the window to be %d x %d" % (w, h))


def resize_storm(d, tools):
    """Resizes in quick succession, while the sound plays and while a box is open,
    without and then with a window manager: the editor runs on and shows its
    picture at the last size's scale."""
    check(tools.window_manager, "the resize storm needs --window-manager")
    write_wav(os.path.join(d.work, "loop.wav"))
    sound = os.path.join(d.work, "loop.wav")
    subprocess.run([tools.expected_frames, sound, os.path.join(d.work, "expected_")], check=True, timeout=60)
    expected = [read_file(p) for p in sorted(glob.glob(os.path.join(d.work, "expected_*.rgb")))]
    program = d.start_program(["loop.wav"], cwd=d.work)
    program.wait_window()

    for manager in (None, tools.window_manager):
        if manager:
            d.spawn([manager, "--sm-disable"], "window_manager.log")
            wait_for(lambda: b"window id" in d.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout,
                     "the window manager")
        program.keys("space")  # plays to the end of the sound
        storm(d, program)
        program.keys("space")  # stops
        program.keys("m")
        wait_for(d.box_shown, "the export question")
        storm(d, program)
        settle(d, program, 640, 480)
        program.answer("n")  # 全データをwavに出力しますか？

        # Twice the size: each pixel of the picture a 2 x 2 square (the frame's
        # white border at (120, 88) at (240, 176)).
        x, y, w, h = settle(d, program, 1280, 960)
        wait_for(lambda: d.screenshot(region=(x + 240, y + 176, 2, 2)) == b"\xff" * 12, "the picture at twice the size")
        x, y, w, h = settle(d, program, 640, 480)
        wait_for(lambda: d.screenshot(region=(x, y, w, h)) in expected, "the window to show the renderer's frame")
        check(not glob.glob(os.path.join(d.work, "loop_*.wav")), "slices written though the export was declined")

    check(program.press_until_exit("Escape") == 0, "Esc: exit code not 0")


SCREENS = {scaled_window.__name__: "2560x1600x24", resize_storm.__name__: "2560x1600x24"}

CASES = {f.__name__: f for f in (start_window, markers_save_load, clipboard_round_trip, export_and_preview,
                                 chart_output, drop_file, second_instance, close_during_question_and_export,
                                 missing_font_notice, ctrl_keys_and_mouse_buttons, scaled_window,
                                 proposals_undo_recovery, failed_loads_change_nothing,
                                 signals_keep_the_recovery_copy, cache_disk_full_or_read_only, resize_storm,
                                 unreachable_editor, stems_on_the_command_line)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--window-tool", required=True)
    parser.add_argument("--expected-frames", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--window-manager", help="a window manager for the cases that need one")
    tools = parser.parse_args()
    tools.program = os.path.abspath(tools.program)
    try:
        with Desktop(tools.work, tools, SCREENS.get(tools.case, "1024x768x24")) as desktop:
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
