#!/usr/bin/env python3
"""A file made to fit a size in the built trovenix under Xvfb, as a user
does it: with "MP4 - Fit to a size, H.264" kept from an earlier run, a clip
added through the open-file dialog shows its estimated size in the list and
the status bar before converting; Convert Now makes one row go from its
first pass to Done, and the file is at most the 10 MB target (checked with
ffprobe and the file's size).

Usage: desktop_fit_size_test.py PATH-TO-TROVENIX
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_convert_test import make_clip, probe  # noqa: E402
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402

FIT_H264 = 52  # "MP4 - Fit to a size, H.264 (*.mp4)"
PROGRESS, ESTIMATE = 5, 7  # the list's columns


def main():
    program = program_argument(__doc__, ["Xvfb", "xdotool", "dbus-daemon", "ffmpeg", "ffprobe"])
    with DesktopSession(program, "trovenix-fit-",
                        {"ComboOutputFormat": str(FIT_H264)}) as session:
        clips = os.path.join(session.home, "clips")
        os.makedirs(clips)
        make_clip(os.path.join(clips, "walk.avi"), 2, "320x240")
        session.start()
        pyatspi = session.pyatspi
        session.wait_find("MP4 - Fit to a size, H.264 (*.mp4)", (pyatspi.ROLE_COMBO_BOX,))
        session.wait_find("Target Size :", (pyatspi.ROLE_LABEL,))
        session.wait_find("10 MB", (pyatspi.ROLE_COMBO_BOX,))

        session.add_through_dialog(clips, ["walk.avi"])
        wait_for("the clip's estimate", lambda: len(session.rows()) == 1 and
                 session.rows()[0][ESTIMATE] == "9.7 MB")
        session.wait_find("Estimated Size : 9.7 MB", (pyatspi.ROLE_LABEL,))

        session.click(session.button("Convert Now !"))
        seen = []
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            cell = session.rows()[0][PROGRESS]
            if cell.endswith("%") and (not seen or seen[-1] != cell):
                seen.append(cell)
            if cell == "Done":
                break
            time.sleep(0.05)
        session.answer("Information", "OK")
        row = session.rows()[0]
        if row[PROGRESS] != "Done":
            fail("after the batch the row shows %r" % row)
        percents = [int(cell[:-1]) for cell in seen]
        if percents != sorted(percents):
            fail("the row's progress went back: %r" % percents)
        output = os.path.join(session.out_dir, "walk.mp4")
        info = probe(output)
        if info is None:
            fail("ffprobe cannot read walk.mp4")
        codecs = sorted((s["codec_type"], s["codec_name"]) for s in info["streams"])
        if codecs != [("audio", "aac"), ("video", "h264")]:
            fail("walk.mp4 holds %r" % codecs)
        if os.path.getsize(output) > 10_000_000:
            fail("walk.mp4 is over the target: %d bytes" % os.path.getsize(output))
    print("desktop fit size test passed (progress seen: %s)" % " ".join(seen), flush=True)


if __name__ == "__main__":
    main()
