#!/usr/bin/python3
"""The desktop tests' and journeys' failure log (tests/desktop/desktop_test.py):
Xvfb's and openbox's output is kept in the work folder, and a failure that
involves the display prints it (a server that ended under the test, a
message of a broken X connection), while any other failure does not."""
import io
import shutil
import os
import signal
import sys
import tempfile
from contextlib import redirect_stderr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import desktop_test  # noqa: E402

os.environ.pop("HALDEN_TEST_LOGS", None)   # the work folders stay where they are

CASES = [
    # (name, kill Xvfb before the failure, the failure's message, whether the servers' output is printed)
    ("Xvfb ended under the test", True, "timed out after 60 s waiting for the main window", True),
    ("a broken X connection", False, "The X11 connection broke (error 1). Did the X11 server die?", True),
    ("a failure of the program alone", False, "the report shows 3 points, not 4", False),
]

failures = 0
for name, kill, message, printed in CASES:
    desktop_test.STARTED_DESKTOPS.clear()
    work = tempfile.mkdtemp(prefix="halden-display-logs-")
    desktop = desktop_test.Desktop(work)
    problems = []
    try:
        desktop.start()
        if kill:
            os.killpg(desktop.xvfb.pid, signal.SIGKILL)
            desktop.xvfb.wait()
    finally:
        desktop.stop()
    for log in ("xvfb.log", "openbox.log"):
        if not os.path.isfile(os.path.join(work, log)):
            problems.append("no %s in the work folder" % log)
    said = io.StringIO()
    with redirect_stderr(said):
        desktop_test.failed(work, "display_logs", message)
    text = said.getvalue()
    shown = "----- what Xvfb on %s" % desktop.display in text and "----- what openbox on" in text
    if shown != printed:
        problems.append("the servers' output %s printed" % ("is not" if printed else "is"))
    if kill and "Xvfb on %s (ended before the test stopped it, status -9)" % desktop.display not in text:
        problems.append("the end of Xvfb is not told")
    if problems:
        failures += 1
        print("FAILED: %s: %s\n%s" % (name, "; ".join(problems), text))
    else:
        print("ok: %s" % name)
    shutil.rmtree(work, ignore_errors=True)
print("%d passed, %d failed" % (len(CASES) - failures, failures))
sys.exit(1 if failures else 0)
