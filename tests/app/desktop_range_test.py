#!/usr/bin/env python3
"""Cuts a range in the player of the built trovenix under Xvfb as a user
would: adds a 10 s clip through the real open-file dialog, plays its row,
pauses it twice and presses "Set Start" and "Set End"; the range strip along
the slider and the row's Duration cell then tell the range the program
recorded. After "Convert Now !" the output's length is that range's, give or
take a picture.

TROVENIX_RANGE_SKIN names the skin (Elegance by default); with
TROVENIX_SHOTS=FOLDER the screen is kept there as range-SKIN.png.

Usage: desktop_range_test.py PATH-TO-TROVENIX
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402

RATE = 20  # pictures a second of the clip


def seconds(text):
    """Seconds of "00:00:02.350" or "0:02"."""
    value = 0.0
    for part in text.split(":"):
        value = value * 60 + float(part)
    return value


def duration(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration",
                          "-of", "csv=p=0", path], capture_output=True, text=True)
    return float(out.stdout) if out.returncode == 0 and out.stdout.strip() else -1.0


def run(skin):
    program = sys.argv[1]
    with DesktopSession(program, "trovenix-range-", {"Skin": skin}) as session:
        clips = os.path.join(session.home, "clips")
        os.makedirs(clips)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=320x240:rate=%d" % RATE, "-f", "lavfi", "-i",
                        "sine=frequency=440", "-t", "10", "-c:v", "mpeg4", "-q:v", "3",
                        "-c:a", "pcm_s16le", os.path.join(clips, "ten.avi")], check=True)
        session.start(extra_env={"SDL_AUDIODRIVER": "disk",
                                 "SDL_DISKAUDIOFILE": os.path.join(session.home, "sound.raw")})
        session.add_through_dialog(clips, ["ten.avi"])
        wait_for("the clip's row", lambda: len(session.rows()) == 1)
        length = session.rows()[0][3]

        slider = session.wait_find("Playback Position")
        strip = session.wait_find("Range")

        def position():
            """Where the playback is in the clip, as the slider shows it (ms)."""
            return slider.queryValue().currentValue / 1000.0

        session.click_cell(0, 0)
        session.click(session.wait_find("Play"))
        for at, button in ((2, "Set Start"), (5, "Set End")):
            wait_for("the playback at %d s" % at, lambda: position() >= at, timeout=40)
            session.click(session.wait_find("Pause"))
            session.click(session.wait_find(button))
            if button == "Set Start":
                session.click(session.wait_find("Pause"))  # resumes
        found = wait_for("the range along the slider",
                         lambda: re.fullmatch(r"([\d:.]+) - ([\d:.]+)", strip.description))
        start, end = seconds(found.group(1)), seconds(found.group(2))
        if not 2 <= start < end <= 10:
            fail("the marks recorded %r" % strip.description)
        if shots := os.environ.get("TROVENIX_SHOTS"):
            subprocess.run(["import", "-window", "root", os.path.join(shots, "range-%s.png" % skin)],
                           env=session.env, check=True)
        cell = session.table.queryTable().getAccessibleAt(0, 3)
        if cell.description != strip.description:
            fail("the Duration cell tells %r, the slider %r" % (cell.description, strip.description))
        # In whole seconds, as the source's own length is shown.
        if seconds(session.rows()[0][3]) != int(end - start):
            fail("the Duration cell reads %r for %r" % (session.rows()[0][3], strip.description))
        session.click(session.wait_find("Stop"))

        session.click(session.button("Convert Now !"))
        session.answer("Information", "OK", timeout=120)
        if session.rows()[0][5] != "Done":
            fail("after the batch the row shows %r" % session.rows()[0])
        output = os.path.join(session.out_dir, "ten.mp4")
        got = duration(output)
        print("%s: range %.3f - %.3f s, output %.3f s" % (skin, start, end, got), flush=True)
        if abs(got - (end - start)) > 1.5 / RATE:
            fail("the output lasts %.3f s, the range %.3f s" % (got, end - start))


def main():
    program_argument(__doc__, ["Xvfb", "xdotool", "dbus-daemon", "ffmpeg", "ffprobe", "import"])
    run(os.environ.get("TROVENIX_RANGE_SKIN", "Elegance"))
    print("desktop range test passed", flush=True)


if __name__ == "__main__":
    main()
