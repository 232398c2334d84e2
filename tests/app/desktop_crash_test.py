#!/usr/bin/env python3
"""The list survives a crash, checked with the built trovenix under Xvfb as a
user would: adds three clips through the real open-file dialog, presses
"Convert Now !", kills the program with SIGKILL while the second row converts
and starts it again: the three rows are back with "Done", "Abort" and an empty
Progress cell, no temporary file is left in the output folder and the first
output is intact. The kill comes once the program's own writes show the rows
and the converting row, however long that took on this machine. Then the
window is closed normally, and the next start shows an empty list. Last, the
benchmark start-up mode adds files beside a user's list left behind: it
neither takes nor changes that list, and leaves none of its own.

Usage: desktop_crash_test.py PATH-TO-TROVENIX
"""
import glob
import hashlib
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_convert_test import make_clip, probe  # noqa: E402
from desktop_session import DesktopSession, fail, program_argument, wait_for  # noqa: E402
from desktop_test import send_delete_window  # noqa: E402


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def kept_rows(journal):
    """The rows of the kept list as the program last wrote it, each a list of
    its fields (check box, converting, path, four cells, Progress, ...); none
    while there is no file."""
    try:
        with open(journal, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except FileNotFoundError:
        return []
    return [line.split("\t") for line in lines[1:] if line]


def check_bench_leaves_no_list(program, session, clips, names, journal):
    """Adds the clips through the benchmark start-up mode beside a user's list
    left behind: the run neither takes that list nor changes it, and leaves
    no list of its own in its temporary folder."""
    user_list = "trovenix file list 1\n1\t0\t/v/user.avi\t\t\t\t\t\t\t\t\n"
    os.makedirs(os.path.dirname(journal), exist_ok=True)
    with open(journal, "w", encoding="utf-8") as f:
        f.write(user_list)
    tmp = os.path.join(session.home, "tmp")
    os.makedirs(tmp)
    listing = os.path.join(session.home, "bench-list.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("".join(os.path.join(clips, n) + "\n" for n in names))
    env = dict(session.env, QT_QPA_PLATFORM="offscreen", TMPDIR=tmp, TROVENIX_BENCH_ADD=listing)
    state_before = sorted(os.listdir(os.path.dirname(journal)))
    try:
        run = subprocess.run([program], env=env, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        fail("the benchmark run did not end")
    if run.returncode != 0 or "add step: 3 files, 3 rows" not in run.stdout:
        fail("the benchmark run ended with %d: %r" % (run.returncode, run.stdout))
    with open(journal, encoding="utf-8") as f:
        if f.read() != user_list:
            fail("the benchmark run changed the user's list")
    left = [os.path.join(d, n) for d, _, files in os.walk(tmp) for n in files]
    if left:
        fail("the benchmark run left files behind: %r" % left)
    state_after = sorted(os.listdir(os.path.dirname(journal)))
    if state_after != state_before:
        fail("the benchmark run wrote beside the user's list: %r" % state_after)


def main():
    program = program_argument(__doc__, ["Xvfb", "xdotool", "dbus-daemon", "ffmpeg", "ffprobe"])
    # PS3 Video: H.264 takes a while, so the second row is caught converting.
    with DesktopSession(program, "trovenix-crash-", {"ComboOutputFormat": "16"}) as session:
        state = os.path.join(session.home, "state")
        session.env["XDG_STATE_HOME"] = state
        journal = os.path.join(state, "trovenix", "file-list")
        clips = os.path.join(session.home, "clips")
        out_dir = session.out_dir
        os.makedirs(clips)
        make_clip(os.path.join(clips, "first.avi"), 1)
        # Long enough to be caught converting.
        make_clip(os.path.join(clips, "second.avi"), 20, "640x360")
        make_clip(os.path.join(clips, "third.avi"), 1)
        names = ["first.avi", "second.avi", "third.avi"]
        session.start()
        rows, button, click = session.rows, session.button, session.click

        session.add_through_dialog(clips, names)
        wait_for("three rows", lambda: len(rows()) == 3)
        paths = [os.path.join(clips, n) for n in names]
        wait_for("the three rows kept", lambda: [r[2] for r in kept_rows(journal)] == paths)
        click(button("Convert Now !"))

        def second_converting():
            cells = [r[5] for r in rows()]
            if cells[1] in ("Done", "Fail", "Abort"):
                fail("the second row ended %r before the kill" % cells[1])
            return cells[0] == "Done" and cells[1].endswith("%") and cells[1] != "0%"
        wait_for("the second row converting", second_converting, timeout=60)

        def second_kept_converting():
            kept = kept_rows(journal)
            return [r[1] for r in kept] == ["0", "1", "0"] and kept[0][7] == "Done"
        wait_for("the second row kept as converting", second_kept_converting)
        if not glob.glob(os.path.join(out_dir, ".second.mp4.*.part")):
            fail("no temporary output while the second row converts: %r" % os.listdir(out_dir))
        first_output = os.path.join(out_dir, "first.mp4")
        first_digest = digest(first_output)
        session.app.kill()
        session.app.wait()
        if not os.path.exists(journal):
            fail("no list was kept at " + journal)

        session.start()
        wait_for("the three rows back", lambda: len(rows()) == 3)
        listed = rows()
        if [r[0] for r in listed] != paths:
            fail("the list came back as %r" % listed)
        if [r[5] for r in listed] != ["Done", "Abort", ""]:
            fail("the Progress cells came back as %r" % [r[5] for r in listed])
        if listed[0][1:4] != ["160x120", "25", "00:00:01"]:
            fail("the first row's cells came back as %r" % listed[0])
        left = [n for n in os.listdir(out_dir) if n.endswith(".part")]
        if left:
            fail("temporary files left in the output folder: %r" % left)
        if os.path.exists(os.path.join(out_dir, "second.mp4")):
            fail("the interrupted row left a file at its final name")
        if digest(first_output) != first_digest or probe(first_output) is None:
            fail("the first output changed or cannot be read")

        # A normal close forgets the list.
        window = wait_for("the main window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Trovenix$"],
            capture_output=True, text=True, env=session.env).stdout.split())
        send_delete_window(session.env["DISPLAY"], int(window[0]))
        try:
            code = session.app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail("the program did not end after its window was closed")
        if code != 0:
            fail("the program ended with status %d" % code)
        if os.path.exists(journal):
            fail("the list is still kept after a normal close")
        # The kept list is read before the window shows, so the list seen
        # once the window is up is the whole of it.
        session.start()
        if rows():
            fail("a start after a normal close shows %r" % rows())
        session.stop_program()
        check_bench_leaves_no_list(program, session, clips, names, journal)
        print("desktop crash test passed", flush=True)


if __name__ == "__main__":
    main()
