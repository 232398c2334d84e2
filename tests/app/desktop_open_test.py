#!/usr/bin/env python3
"""Opening files from the desktop, with the built trovenix under Xvfb and a
private session bus: "trovenix FILE FOLDER", the paths relative to the working
folder, starts with the file and the media files of the folder's tree in its
list; a second "trovenix FILE2", from another folder, ends with status 0 and
the running window's list gains FILE2 after the rows it had. An unknown option
is refused with the usage text.

Usage: desktop_open_test.py PATH-TO-TROVENIX
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_convert_test import make_clip  # noqa: E402
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402


def run(program, args, env, cwd):
    """Runs a start of the program that ends by itself."""
    try:
        return subprocess.run([program, *args], env=env, cwd=cwd, capture_output=True, text=True,
                              timeout=60)
    except subprocess.TimeoutExpired:
        fail("trovenix %s did not end" % " ".join(args))


def main():
    program = program_argument(__doc__, ["Xvfb", "dbus-daemon", "ffmpeg"])
    with DesktopSession(program, "trovenix-open-") as session:
        home = session.home
        clips = os.path.join(home, "clips")
        tree = os.path.join(clips, "tree")
        elsewhere = os.path.join(home, "elsewhere")
        os.makedirs(os.path.join(tree, "sub dir"))
        os.makedirs(elsewhere)
        first = os.path.join(clips, "first.avi")
        second = os.path.join(elsewhere, "second clip.avi")
        in_tree = [os.path.join(tree, "a.avi"), os.path.join(tree, "sub dir", "b.avi")]
        for path in [first, second] + in_tree:
            make_clip(path, 1)
        with open(os.path.join(tree, "notes.txt"), "w", encoding="utf-8") as f:
            f.write("not media\n")

        refused = run(program, ["--no-such-option", "clips/first.avi"], session.env, home)
        if refused.returncode != 2 or "unknown option '--no-such-option'" not in refused.stderr \
                or "Usage: trovenix" not in refused.stderr:
            fail("an unknown option ended with %d: %r" % (refused.returncode, refused.stderr))

        session.start(args=["clips/first.avi", "clips/tree"], cwd=home)
        names = lambda: [r[0] for r in session.rows()]  # noqa: E731
        expected = [first] + in_tree
        wait_for("the given file and the folder's tree in the list", lambda: names() == expected,
                 timeout=60)
        wait_for("the given file probed", lambda: session.rows()[0][1] == "160x120", timeout=60)

        handed = run(program, ["second clip.avi"], session.env, elsewhere)
        if handed.returncode != 0:
            fail("the second start ended with %d: %r" % (handed.returncode, handed.stderr))
        wait_for("the handed file in the running window's list",
                 lambda: names() == expected + [second], timeout=60)
        if session.app.poll() is not None:
            fail("the first window ended")
        print("desktop open test passed", flush=True)


if __name__ == "__main__":
    main()
