#!/usr/bin/env python3
"""Picks today's formats with the built trovenix under Xvfb as a user would:
adds a short clip through the open-file dialog, opens the output-format list
and types "Opus": the video lists are switched off; types "Android" in the
list: they are on again and the rate list is captioned "Video Quality : ";
converts the clip and checks the output's H.264 and AAC with ffprobe.

Usage: desktop_today_formats_test.py PATH-TO-TROVENIX
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_convert_test import make_clip, probe  # noqa: E402
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402
from desktop_test import popup_open  # noqa: E402


def main():
    program = program_argument(__doc__, ["Xvfb", "xdotool", "dbus-daemon", "ffmpeg", "ffprobe"])
    with DesktopSession(program, "trovenix-today-") as session:
        clips = os.path.join(session.home, "clips")
        os.makedirs(clips)
        make_clip(os.path.join(clips, "walk.avi"), 1, "320x240")
        session.start()
        pyatspi = session.pyatspi
        combo = (pyatspi.ROLE_COMBO_BOX,)
        session.add_through_dialog(clips, ["walk.avi"])
        wait_for("the clip's row", lambda: len(session.rows()) == 1)

        def pick(shown, typed, chosen):
            formats = session.wait_find(shown, combo)
            # The list of an earlier pick has let the keyboard go before it
            # opens again, so that "open" means this opening.
            wait_for("the format list closed", lambda: not popup_open(pyatspi, formats))
            session.click(formats)
            wait_for("the format list to open", lambda: popup_open(pyatspi, formats))
            # The entry's item, looked up once: each question to the bus
            # takes its time on a loaded machine.
            item = next((item for child in formats for item in child if item.name == chosen),
                        None)
            if item is None:
                fail("the format list has no item %r" % chosen)
            session.type_text(typed)
            # The typed name has reached the list: its item is the current one.
            wait_for(repr(chosen) + " current in the list",
                     lambda: item.getState().contains(pyatspi.STATE_SELECTED))
            session.key("Return")
            return session.wait_find(chosen, combo)

        def enabled(accessible):
            return accessible.getState().contains(pyatspi.STATE_ENABLED)

        pick("iPod (*.mp4)", "Opus", "Opus Audio (*.opus)")
        for caption in ("Video Size : ", "Video Bitrate : ", "Video Framerate : "):
            box = session.wait_find(caption, combo)
            wait_for(caption + " switched off", lambda: not enabled(box))

        # A list with an item chosen is announced by that item.
        pick("Opus Audio (*.opus)", "Android", "Android Phone (*.mp4)")
        session.wait_find("Video Quality : ", (pyatspi.ROLE_LABEL,))
        quality = session.wait_find("Standard Quality", combo)
        wait_for("the quality list switched on", lambda: enabled(quality))
        if session.find("Video Bitrate : ", (pyatspi.ROLE_LABEL,)):
            fail("the rate list is still captioned as bit rates")
        size = session.wait_find("Original", combo)
        if not enabled(size):
            fail("the size list stays off after a video format")

        session.click(session.button("Convert Now !"))
        session.answer("Information", "OK")
        if session.rows()[0][5] != "Done":
            fail("after the batch the row shows %r" % session.rows())
        info = probe(os.path.join(session.out_dir, "walk.mp4"))
        if info is None:
            fail("ffprobe cannot read walk.mp4")
        codecs = sorted((s["codec_type"], s["codec_name"]) for s in info["streams"])
        if codecs != [("audio", "aac"), ("video", "h264")]:
            fail("walk.mp4 holds %r" % codecs)
        print("desktop today's formats test passed", flush=True)


if __name__ == "__main__":
    main()
