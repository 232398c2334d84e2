#!/usr/bin/env python3
"""Today's formats in the built trovenix under Xvfb, as a user finds them
after choosing them in an earlier run: with "Opus Audio" kept in the
settings the video lists are switched off; with "Android Phone" kept they
are on, the rate list is captioned "Video Quality : ", and a short clip added
through the open-file dialog converts to H.264 and AAC (checked with
ffprobe). Picking entries from the list itself is covered by the window tests
on Qt's offscreen platform.

Usage: desktop_today_formats_test.py PATH-TO-TROVENIX
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_convert_test import make_clip, probe  # noqa: E402
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402

OPUS = 47  # "Opus Audio (*.opus)"
ANDROID = 39  # "Android Phone (*.mp4)"


def enabled(session, accessible):
    return accessible.getState().contains(session.pyatspi.STATE_ENABLED)


def keep_format(session, position):
    """Writes the format position into the settings as an earlier run would."""
    path = os.path.join(session.home, "config", "Qelvar", "Marlune.conf")
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("ComboOutputFormat=")]
    lines.append("ComboOutputFormat=%d\n" % position)
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(lines)


def check_sound_only(session):
    combo = (session.pyatspi.ROLE_COMBO_BOX,)
    session.wait_find("Opus Audio (*.opus)", combo)
    # An emptied list is announced by its caption.
    for caption in ("Video Size : ", "Video Bitrate : ", "Video Framerate : "):
        box = session.wait_find(caption, combo)
        wait_for(caption + " switched off", lambda: not enabled(session, box))


def check_android(session, clips):
    pyatspi = session.pyatspi
    combo = (pyatspi.ROLE_COMBO_BOX,)
    session.wait_find("Android Phone (*.mp4)", combo)
    # A list with an item chosen is announced by that item.
    session.wait_find("Video Quality : ", (pyatspi.ROLE_LABEL,))
    quality = session.wait_find("Standard Quality", combo)
    wait_for("the quality list switched on", lambda: enabled(session, quality))
    if session.find("Video Bitrate : ", (pyatspi.ROLE_LABEL,)):
        fail("the rate list is still captioned as bit rates")

    session.add_through_dialog(clips, ["walk.avi"])
    wait_for("the clip's row", lambda: len(session.rows()) == 1)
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


def main():
    program = program_argument(__doc__, ["Xvfb", "xdotool", "dbus-daemon", "ffmpeg", "ffprobe"])
    with DesktopSession(program, "trovenix-today-",
                        {"ComboOutputFormat": str(OPUS)}) as session:
        clips = os.path.join(session.home, "clips")
        os.makedirs(clips)
        make_clip(os.path.join(clips, "walk.avi"), 1, "320x240")
        session.start()
        check_sound_only(session)
        session.stop_program()
        keep_format(session, ANDROID)
        session.start()
        check_android(session, clips)
    print("desktop today's formats test passed", flush=True)


if __name__ == "__main__":
    main()
