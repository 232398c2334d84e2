#!/usr/bin/env python3
"""One batch through the built trovenix under Xvfb, for bench/window-lanes.sh:
the window starts with the files given on its command line, the format at
POSITION and LANES simultaneous conversions kept from an earlier run; once
every row is probed, "Convert Now !" is clicked and the time to the "All
Conversions Completed" box is taken. Every row must end Done with its output
written.

Prints one line: seconds, the window process's peak resident kB (VmHWM),
the outputs' total kB and the most rows seen converting at once.

Usage: window-lanes.py PATH-TO-TROVENIX POSITION LANES FILE...
"""
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "app"))
from desktop_session import DesktopSession, fail, wait_for  # noqa: E402

DURATION, PROGRESS = 3, 5  # the list's columns
# Hang guards only.
START_GUARD = 120
BATCH_GUARD = 3600


def peak_kb(pid):
    with open("/proc/%d/status" % pid, encoding="utf-8") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    fail("no VmHWM for process %d" % pid)


def box_shown(session):
    """The message box is on the screen; asked of the X server, which costs
    the program nothing while it converts."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Information$"],
                           capture_output=True, text=True, env=session.env).stdout.split()
    return bool(found)


def column(session, index):
    t = session.table.queryTable()
    return [t.getAccessibleAt(r, index).name for r in range(t.nRows)]


def main():
    if len(sys.argv) < 5:
        fail(__doc__)
    program, position, lanes, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    settings = {"ComboOutputFormat": position, "SimultaneousConversions": str(lanes)}
    with DesktopSession(program, "trovenix-lanes-bench-", settings) as session:
        session.start(args=files)
        wait_for("every file listed and probed", lambda: (
            len(session.rows()) == len(files) and all(column(session, DURATION))),
            timeout=START_GUARD)
        convert = session.button("Convert Now !")
        start = time.monotonic()
        session.click(convert)
        most, next_look = 0, start
        while not box_shown(session):
            now = time.monotonic()
            if now - start > BATCH_GUARD:
                fail("the batch did not end within %d s" % BATCH_GUARD)
            # How many lanes really ran, looked at now and then until it is known.
            if most < lanes and now >= next_look:
                most = max(most, sum(c.endswith("%") for c in column(session, PROGRESS)))
                next_look = now + 0.1
            time.sleep(0.02)
        seconds = time.monotonic() - start
        if session.find("All Conversions Completed", (session.pyatspi.ROLE_LABEL,)) is None:
            fail("the batch ended with another message")
        session.answer("Information", "OK")
        outcomes = column(session, PROGRESS)
        if outcomes != ["Done"] * len(files):
            fail("rows ended %r" % outcomes)
        peak = peak_kb(session.app.pid)
        outputs = [os.path.join(session.out_dir, n) for n in os.listdir(session.out_dir)]
        if len(outputs) != len(files):
            fail("%d outputs for %d files" % (len(outputs), len(files)))
        size = sum(os.path.getsize(p) for p in outputs) // 1024
        print("%.3f %d %d %d" % (seconds, peak, size, most), flush=True)


if __name__ == "__main__":
    main()
