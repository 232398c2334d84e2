#!/usr/bin/env python3
"""Two conversions side by side in the built trovenix under Xvfb, as a user
sets them up: Options > "Set Additional Options", "2" chosen in
"Simultaneous conversions:" with the keyboard on the closed list, Done; two
720p clips added through the open-file dialog and converted with "MP4 -
H.264, plays everywhere". While the batch runs, both rows show a percentage
above 0% in their Progress cells at the same moment (read over the
accessibility bus); both end "Done", and both outputs hold H.264 and AAC that
decode without an error.

Usage: desktop_lanes_test.py PATH-TO-TROVENIX
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_convert_test import make_clip, probe  # noqa: E402
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402
from desktop_test import find_all  # noqa: E402

H264 = 34  # "MP4 - H.264, plays everywhere (*.mp4)"
PROGRESS = 5  # the list's column
CLIPS = ["left.avi", "right.avi"]
# Long enough at 720p that each row converts for seconds on any machine: the
# two lanes start together, so their progress overlaps for most of that.
SECONDS = 10
# A hang guard only: the batch normally ends well within it.
BATCH_GUARD = 300


def showing(session, name, role):
    """The accessible of that name and role that is on the screen."""
    pyatspi = session.pyatspi
    found = find_all(session.accessible, lambda a: a.name == name and a.getRole() == role and
                     a.getState().contains(pyatspi.STATE_SHOWING), first=True)
    return found[0] if found else None


def choose_two_lanes(session):
    """Options > Set Additional Options, "2" in the closed list, Done."""
    pyatspi = session.pyatspi
    session.click(wait_for("the Options menu",
                           lambda: showing(session, "Options", pyatspi.ROLE_MENU_ITEM)))
    session.click(wait_for("the Set Additional Options item", lambda: showing(
        session, "Set Additional Options", pyatspi.ROLE_MENU_ITEM)))
    lanes = wait_for("the Simultaneous conversions list",
                     lambda: labelled(session, "Simultaneous conversions:"))
    if lanes.getRole() != pyatspi.ROLE_COMBO_BOX or lanes.name != "Auto":
        fail("Simultaneous conversions: is a %s showing %r" % (lanes.getRoleName(), lanes.name))
    # Tab goes to the closed list, where a typed item's first letters pick it
    # without opening the popup.
    dialog = showing(session, "Additional Options", pyatspi.ROLE_DIALOG)

    def focused():
        found = find_all(dialog, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED),
                         first=True)
        return (found[0].getRoleName(), found[0].name) if found else None

    for _ in range(8):
        was = wait_for("a control of the dialog to take the keyboard", focused, timeout=10)
        if lanes.getState().contains(pyatspi.STATE_FOCUSED):
            break
        session.key("Tab")
        wait_for("the keyboard to move on from %r" % (was,), lambda: focused() != was,
                 timeout=10)
    else:
        fail("Tab does not reach Simultaneous conversions:")
    session.type_text("2")
    # A list is named by the item it shows.
    wait_for("2 chosen", lambda: lanes.name == "2", timeout=10)
    session.click(session.button("Done"))
    wait_for("the dialog to close",
             lambda: showing(session, "Additional Options", pyatspi.ROLE_DIALOG) is None)


def labelled(session, caption):
    """The control a caption on the screen labels."""
    label = showing(session, caption, session.pyatspi.ROLE_LABEL)
    if label is None:
        return None
    for relation in label.getRelationSet():
        if relation.getRelationType() == session.pyatspi.RELATION_LABEL_FOR:
            return relation.getTarget(0)
    return None


def watch_batch(session):
    """Reads the Progress cells until both rows have ended; returns the
    first reading with both rows above 0% and the last reading."""
    together = None
    deadline = time.monotonic() + BATCH_GUARD
    while time.monotonic() < deadline:
        cells = [row[PROGRESS] for row in session.rows()]
        if all(c.endswith("%") and c != "0%" for c in cells) and together is None:
            together = cells
        if all(c in ("Done", "Fail", "Abort") for c in cells):
            return together, cells
        time.sleep(0.05)
    fail("the batch did not end within %d s: %r" % (BATCH_GUARD, session.rows()))


def main():
    program = program_argument(__doc__, ["Xvfb", "xdotool", "dbus-daemon", "ffmpeg", "ffprobe"])
    with DesktopSession(program, "trovenix-lanes-", {"ComboOutputFormat": str(H264)}) as session:
        clips = os.path.join(session.home, "clips")
        os.makedirs(clips)
        for name in CLIPS:
            make_clip(os.path.join(clips, name), SECONDS, "1280x720")
        session.start()
        pyatspi = session.pyatspi
        session.wait_find("MP4 - H.264, plays everywhere (*.mp4)", (pyatspi.ROLE_COMBO_BOX,))
        choose_two_lanes(session)

        session.add_through_dialog(clips, CLIPS)
        wait_for("two rows", lambda: len(session.rows()) == 2)
        session.click(session.button("Convert Now !"))
        together, last = watch_batch(session)
        session.answer("Information", "OK")
        if together is None:
            fail("the two rows never showed progress at the same time (they ended %r)" % last)
        if last != ["Done", "Done"]:
            fail("after the batch the rows show %r" % session.rows())
        for name in CLIPS:
            output = os.path.join(session.out_dir, name.replace(".avi", ".mp4"))
            info = probe(output)
            if info is None:
                fail("ffprobe cannot read " + output)
            codecs = sorted((s["codec_type"], s["codec_name"]) for s in info["streams"])
            if codecs != [("audio", "aac"), ("video", "h264")]:
                fail("%s holds %r" % (output, codecs))
            duration = float(info.get("format", {}).get("duration", 0))
            if abs(duration - SECONDS) > 0.5:
                fail("%s lasts %s s, not %d" % (output, duration, SECONDS))
            check = subprocess.run(["ffmpeg", "-v", "error", "-i", output, "-f", "null", "-"],
                                   capture_output=True, text=True)
            if check.returncode != 0 or check.stderr.strip():
                fail("%s does not decode cleanly: %s" % (output, check.stderr))
    print("desktop lanes test passed (both converting at %s)" % " and ".join(together), flush=True)


if __name__ == "__main__":
    main()
