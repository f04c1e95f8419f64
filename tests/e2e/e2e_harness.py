"""The real program under its own Xvfb, driven with xdotool, xclip and imagemagick.

Every wait is for a condition with a generous time-out; every process started
here is stopped again when the harness closes.
"""
import math
import os
import shutil
import signal
import struct
import subprocess
import time
import wave

WINDOW_LEFT, WINDOW_TOP, WIDTH, HEIGHT = 160, 120, 640, 480
# The title bar of the in-window boxes; nothing else on screen has it.
BOX_TITLE_RGB = bytes([0x1C, 0x3C, 0x78])
KEY_HOLD_S = 0.08   # at least 50 ms, so the key is down over several frames
KEY_GAP_S = 0.05    # lets a frame pass between two keys
TIMEOUT_S = 30.0


class Failure(Exception):
    pass


def wait_for(condition, what, timeout=TIMEOUT_S, poll=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(poll)


def check(condition, message):
    if not condition:
        raise Failure(message)


def write_wav(path, seconds=8.0, rate=12000, channels=1):
    """A 16-bit sound that is never silent for long: a tone with a pulse per beat."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = int(seconds * rate)
    samples = bytearray()
    for i in range(frames):
        t = i / rate
        beat = (t * 2.0) % 1.0
        value = int(9000 * math.sin(2 * math.pi * 220 * t) * (1.0 - 0.6 * beat) + 3000 * math.sin(2 * math.pi * 1330 * t))
        samples += struct.pack("<h", value) * channels
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(samples))


def wav_data(path):
    with wave.open(path, "rb") as sound:
        return sound.readframes(sound.getnframes())


class Desktop:
    """One X server on a free display, and the programs started on it."""

    def __init__(self, work, tools, screen="1024x768x24"):
        self.work = work
        self.tools = tools
        # The program starts at twice the size on a desktop 2560 pixels wide.
        self.scale = 2 if int(screen.split("x")[0]) >= 2560 else 1
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        self.runtime = os.path.join(work, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.processes = []
        self.mounts = []  # file systems a case mounted, unmounted at the close
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "xvfb.log"), "wb"))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + TIMEOUT_S
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.close()
            raise Failure("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display,
            "SDL_VIDEODRIVER": "x11",
            "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": os.path.join(work, "audio.raw"),
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CACHE_HOME": os.path.join(work, "cache"),
        })
        if "ASAN_OPTIONS" in self.env:
            # SDL_Quit unloads the X libraries SDL opened, so what they keep until
            # exit is reported from unknown modules that no suppression can name.
            # Leaks of our own code are the unit and platform tests' to find.
            self.env["ASAN_OPTIONS"] += ":detect_leaks=0"
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("XAUTHORITY", None)

    def close(self):
        for process in reversed(self.processes):
            # Its whole group: SDL shows the system's message box from a forked child.
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        self.processes = []
        for mount in reversed(self.mounts):
            subprocess.run(["umount", mount])
        self.mounts = []
        if self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def run(self, args, **kwargs):
        return subprocess.run(args, env=self.env, capture_output=True, timeout=TIMEOUT_S, **kwargs)

    def spawn(self, args, log_name, **kwargs):
        log = open(os.path.join(self.work, log_name), "wb")
        process = subprocess.Popen(args, env=self.env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                                   **kwargs)
        self.processes.append(process)
        return process

    def start_program(self, args, cwd, log_name="program.log"):
        return Program(self, self.spawn([self.tools.program] + args, log_name, cwd=cwd))

    def windows_of(self, pid):
        found = self.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                               "--name", "morvelanII"])
        return [int(w) for w in found.stdout.split()]

    def screenshot(self, name=None, region=(WINDOW_LEFT, WINDOW_TOP, WIDTH, HEIGHT)):
        """Raw RGB of a region of the screen; also kept as a PNG when named."""
        x, y, w, h = region
        crop = "%dx%d+%d+%d" % (w, h, x, y)
        if name:
            self.run(["import", "-window", "root", "-crop", crop, "+repage",
                      os.path.join(self.work, name + ".png")], check=True)
        shot = self.run(["import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:-"], check=True)
        check(len(shot.stdout) == w * h * 3, "screenshot of unexpected size")
        return shot.stdout

    def window_as_rendered(self, rgb):
        """What of a window's screenshot the renderer's frame must match (all of it here)."""
        return rgb

    def clipboard(self):
        out = self.run(["xclip", "-o", "-selection", "clipboard"])
        return out.stdout if out.returncode == 0 else None

    def offer_clipboard(self, data):
        """xclip owns the clipboard with `data` until another owner takes it."""
        process = subprocess.Popen(["xclip", "-i", "-quiet", "-selection", "clipboard"], env=self.env,
                                   stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        process.stdin.write(data)
        process.stdin.close()
        wait_for(lambda: self.clipboard() == data, "xclip to own the clipboard")

    def box_shown(self):
        return BOX_TITLE_RGB in self.screenshot()


class Program:
    def __init__(self, desktop, process):
        self.desktop = desktop
        self.process = process
        self.window = None

    def wait_window(self, editor=True):
        self.window = wait_for(lambda: (self.desktop.windows_of(self.process.pid) or [None])[0] if
                               self.process.poll() is None else self.fail_exited(), "the window")
        self.desktop.run(["xdotool", "windowfocus", "--sync", str(self.window)])
        if editor:
            self.wait_keys_reach_editor()
        return self.window

    def wait_keys_reach_editor(self):
        """SDL takes the focus a little after X gave it: toggle FF numbering (key 0)
        until the screen shows it, then back, so that later keys are not lost."""
        def panel():  # the key list's "FF" line; the blinking cursor is elsewhere
            s = self.desktop.scale
            return self.desktop.screenshot(region=(WINDOW_LEFT, WINDOW_TOP + 390 * s, 118 * s, 26 * s))
        shown = wait_for(lambda: (lambda p: p if max(p) > 128 else None)(panel()), "the first frame")
        wait_for(lambda: self.keys("0") or panel() != shown, "keys to reach the editor", poll=0.2)
        wait_for(lambda: self.keys("0") or panel() == shown, "key 0 to toggle back", poll=0.2)

    def fail_exited(self):
        raise Failure("the program ended early with code %s" % self.process.returncode)

    def focus(self):
        # Only when another window (a notice) has it: a focus change makes SDL
        # ignore keys for a moment.
        focused = self.desktop.run(["xdotool", "getwindowfocus"]).stdout.strip()
        if focused != str(self.window).encode():
            self.desktop.run(["xdotool", "windowfocus", "--sync", str(self.window)])

    def press_until_exit(self, name):
        """For keys that end a program right after a focus change."""
        wait_for(lambda: self.keys(name) or not self.alive(), "the program to end on " + name, poll=0.2)
        return self.wait_exit()

    def keys(self, *names):
        self.focus()
        for name in names:
            self.desktop.run(["xdotool", "keydown", name, "sleep", str(KEY_HOLD_S), "keyup", name,
                              "sleep", str(KEY_GAP_S)], check=True)

    def answer(self, name, more_boxes=0):
        """Answers the open box with a key; waits for the next box or for none."""
        before = wait_for(lambda: (lambda s: s if BOX_TITLE_RGB in s else None)(self.desktop.screenshot()),
                          "a box to open")
        self.keys(name)
        wait_for(lambda: self.desktop.screenshot() != before, "the box to close")
        if more_boxes:
            wait_for(self.desktop.box_shown, "the next box")
        else:
            wait_for(lambda: not self.desktop.box_shown(), "no box")

    def close_window(self):
        self.desktop.run([self.desktop.tools.window_tool, "close", str(self.window)], check=True)

    def wait_exit(self, timeout=TIMEOUT_S):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def alive(self):
        return self.process.poll() is None
