#!/usr/bin/env python3
"""--export of the same jobs by the Linux and the Windows program, compared.

WAV, FLAC and AIFF sources must give byte-identical slices; Ogg Vorbis and
MP3 sources the same files and headers with samples within 1 LSB (the two
decoder builds may round differently), and the number of differing samples
is reported. The Windows
program runs under Wine twice: with the default code page (LANG=C.UTF-8) and
with the Japanese one (LANG=ja_JP.UTF-8, a locale built here when the system
has none), so that Japanese names must not depend on the code page.

usage: compare_exports.py --linux PROGRAM --windows EXE --sources export_sources --work DIR
(WINEPREFIX as the caller sets it.)
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys

TIMEOUT_S = 180


def run(command, cwd, env=None):
    done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=TIMEOUT_S)
    return done.returncode, done.stderr.decode("utf-8", "replace")


def wine_env(lang, locpath=None):
    env = dict(os.environ)
    env.pop("LC_ALL", None)
    env.pop("LC_CTYPE", None)
    env["LANG"] = lang
    env["WINEDEBUG"] = "-all"
    if locpath:
        env["LOCPATH"] = locpath
    return env


def japanese_locale(work):
    """A folder holding ja_JP.UTF-8 for LOCPATH, or None when the system has it already."""
    listed = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, text=True).stdout.split()
    if any(name.lower().replace("-", "") in ("ja_jp.utf8",) for name in listed):
        return None
    folder = os.path.join(work, "locale")
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", os.path.join(folder, "ja_JP.UTF-8")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return folder


LOSSY = (".ogg", ".mp3")


def base_of(sound):
    """The name the slices are named after: a long sound extension goes whole."""
    for extension in (".flac", ".aiff", ".aifc"):
        if sound.endswith(extension):
            return sound[:-len(extension)]
    return sound[:-4]


def slices(folder, sound):
    base = base_of(sound)
    return sorted(n for n in os.listdir(folder) if n.startswith(base + "_") and n.endswith(".wav"))


def samples(data):
    count = (len(data) - 44) // 2
    return struct.unpack("<%dh" % count, data[44:44 + 2 * count])


def compare_folder(sources, linux_dir, windows_dir, label):
    """Problems found, and per Ogg source (differing samples, samples)."""
    problems, ogg_counts = [], {}
    for sound in sources:
        ours, theirs = slices(linux_dir, sound), slices(windows_dir, sound)
        if ours != theirs:
            problems.append("%s %s: slice files differ: %s / %s" % (label, sound, ours, theirs))
            continue
        if not ours:
            problems.append("%s %s: no slices written" % (label, sound))
        differing = total = 0
        for name in ours:
            with open(os.path.join(linux_dir, name), "rb") as f:
                a = f.read()
            with open(os.path.join(windows_dir, name), "rb") as f:
                b = f.read()
            if not sound.endswith(LOSSY):
                if a != b:
                    problems.append("%s %s: %s differs" % (label, sound, name))
                continue
            if a[:44] != b[:44] or len(a) != len(b):
                problems.append("%s %s: %s header or length differs" % (label, sound, name))
                continue
            sa, sb = samples(a), samples(b)
            total += len(sa)
            for x, y in zip(sa, sb):
                if x != y:
                    differing += 1
                    if abs(x - y) > 1:
                        problems.append("%s %s: %s has a sample off by %d" % (label, sound, name, abs(x - y)))
                        break
        if sound.endswith(LOSSY):
            ogg_counts[sound] = (differing, total)
    return problems, ogg_counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--wine", default="wine")
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    source_dir = os.path.join(work, "sources")
    listed = subprocess.run([args.sources, source_dir], check=True, stdout=subprocess.PIPE)
    sources = listed.stdout.decode("utf-8").split("\n")[:-1]

    linux_dir = os.path.join(work, "linux")
    shutil.copytree(source_dir, linux_dir)
    codes = {}
    for sound in sources:
        codes[sound] = run([os.path.abspath(args.linux), "--export", sound], linux_dir)[0]

    locpath = japanese_locale(work)
    problems, reports = [], []
    for lang, env in (("C.UTF-8", wine_env("C.UTF-8")), ("ja_JP.UTF-8", wine_env("ja_JP.UTF-8", locpath))):
        windows_dir = os.path.join(work, "windows-" + lang)
        shutil.copytree(source_dir, windows_dir)
        for number, sound in enumerate(sources):
            # Every other sound by its full Windows path (Z:\...), the rest by name in their folder.
            target = sound
            if number % 2 == 1:
                target = subprocess.run([args.wine, "winepath", "-w", os.path.join(windows_dir, sound)], env=env,
                                        stdout=subprocess.PIPE, check=True).stdout.decode("utf-8").strip()
            code, err = run([args.wine, os.path.abspath(args.windows), "--export", target], windows_dir, env)
            if code != codes[sound]:
                problems.append("%s %s: exit code %d under Wine, %d on Linux: %s" % (lang, sound, code, codes[sound],
                                                                                    err.strip()[-300:]))
        found, ogg_counts = compare_folder(sources, linux_dir, windows_dir, lang)
        problems += found
        for sound, (differing, total) in ogg_counts.items():
            reports.append("%s %s: %d of %d samples differ by 1" % (lang, sound, differing, total))

    exact_count = sum(1 for s in sources if not s.endswith(LOSSY))
    print("compare_exports: %d WAV / FLAC / AIFF sources byte for byte, %d Ogg / MP3 sources within 1 LSB, "
          "two code pages" % (exact_count, len(sources) - exact_count))
    for line in reports:
        print("compare_exports: " + line)
    for line in problems:
        print("compare_exports: FAIL " + line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
