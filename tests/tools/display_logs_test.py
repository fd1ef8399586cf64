#!/usr/bin/python3
"""The desktop tests' and journeys' display (tests/desktop/desktop_test.py)
and their failure log:
- Xvfb's and openbox's output is kept in the work folder, and a failure that
  involves the display prints it (a server that ended under the test, a
  message of a broken X connection), while any other failure does not;
- a hang-up sent to the X server is held off: the server does not reset, and
  its clients keep their connections;
- a failure whose environment broke says so in its first line, naming what
  broke (a server that ended, or one that closed every client's connection
  while it still ran), and a display the test ended itself is no such fault;
- a wait counts the time the machine could give the test, and a wait that
  fails on a loaded machine says how loaded it was."""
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


def outside_kill(desktop):
    """Xvfb killed by something other than the test."""
    os.killpg(desktop.xvfb.pid, signal.SIGKILL)
    desktop.xvfb.wait()


def test_kill(desktop):
    """Xvfb killed by the test itself, as the lost-display test does."""
    desktop.kill_server()


def hang_up_held(desktop):
    """A SIGHUP to the server stays pending; the server and its clients go on."""
    os.kill(desktop.xvfb.pid, signal.SIGHUP)
    desktop_test.wait_for("the hang-up pending in Xvfb",
                          lambda: signal.SIGHUP in desktop_test.signals_pending(desktop.xvfb.pid))
    problems = []
    if not desktop.window_manager_ready():
        problems.append("the server no longer serves the window manager's check window")
    if desktop.openbox.poll() is not None:
        problems.append("openbox ended (status %s)" % desktop.openbox.returncode)
    if not desktop.watcher_alive():
        problems.append("the test's own connection broke")
    return problems


def hang_up_reset(desktop):
    """A SIGHUP to a server that takes it: the server resets and closes
    every connection; openbox ends on its broken connection."""
    os.kill(desktop.xvfb.pid, signal.SIGHUP)
    desktop_test.wait_for("openbox to end on its broken connection", lambda: desktop.openbox.poll() is not None)
    return []


CASES = [
    # (name, what happens to the desktop, hang-ups held, the failure's message,
    #  whether the servers' output is printed, the start of the first line)
    ("Xvfb ended under the test", outside_kill, True, "timed out after 60 s waiting for the main window", True,
     "FAILED: the test's environment broke: Xvfb on %(display)s ended under the test (status -9)"),
    ("Xvfb ended by the test", test_kill, True, "timed out after 60 s waiting for the main window", True,
     "FAILED: timed out"),
    ("a broken X connection", None, True, "The X11 connection broke (error 1). Did the X11 server die?", True,
     "FAILED: The X11 connection broke"),
    ("a failure of the program alone", None, True, "the report shows 3 points, not 4", False,
     "FAILED: the report shows"),
    ("a hang-up held off", hang_up_held, True, "the report shows 3 points, not 4", False,
     "FAILED: the report shows"),
    ("a server reset under the test", hang_up_reset, False, "The X11 connection broke (error 1).", True,
     "FAILED: the test's environment broke: the X server Xvfb on %(display)s closed every client's "
     "connection while it still ran"),
]

failures = 0
for name, action, hold, message, printed, first_line in CASES:
    desktop_test.STARTED_DESKTOPS.clear()
    work = tempfile.mkdtemp(prefix="halden-display-logs-")
    desktop = desktop_test.Desktop(work)
    problems = []
    try:
        desktop.start(hold_hangups=hold)
        if action is not None:
            problems += action(desktop) or []
    except desktop_test.Failure as failure:
        problems.append(str(failure))
    finally:
        desktop.stop()
    if action is hang_up_held and not desktop.hangups_held:
        problems.append("the held hang-up is not told")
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
    if action in (outside_kill, test_kill) and \
            "Xvfb on %s (ended before the test stopped it, status -9)" % desktop.display not in text:
        problems.append("the end of Xvfb is not told")
    expected = first_line % {"display": desktop.display}
    if not text.startswith(expected):
        problems.append("the first line is not %r" % expected)
    if problems:
        failures += 1
        print("FAILED: %s: %s\n%s" % (name, "; ".join(problems), text))
    else:
        print("ok: %s: %s" % (name, text.splitlines()[0]))
    shutil.rmtree(work, ignore_errors=True)
# A wait counts the time the machine could give the test: asked for four
# times its cores, a wait of 0.3 s lasts at least 1.2 s of the clock, and its
# failure says how loaded the machine was.
real_overload = desktop_test.overload
desktop_test.overload = lambda: 4.0
started = desktop_test.time.monotonic()
try:
    desktop_test.wait_for("nothing", lambda: False, deadline=0.3)
    said = "no failure"
except desktop_test.Failure as failure:
    said = str(failure)
finally:
    desktop_test.overload = real_overload
took = desktop_test.time.monotonic() - started
if took < 1.2 or "asked for up to 4.0 times its" not in said:
    failures += 1
    print("FAILED: a wait on a loaded machine: %.2f s of the clock, said: %s" % (took, said))
else:
    print("ok: a wait on a loaded machine: %.2f s of the clock: %s" % (took, said))
CASES.append("a wait on a loaded machine")

# However loaded the machine, a wait lasts at most MOST_OVERLOAD times its
# deadline of the clock.
desktop_test.overload = lambda: 40.0
started = desktop_test.time.monotonic()
try:
    desktop_test.wait_for("nothing", lambda: False, deadline=0.3)
except desktop_test.Failure as failure:
    said = str(failure)
finally:
    desktop_test.overload = real_overload
took = desktop_test.time.monotonic() - started
if took > 0.3 * desktop_test.MOST_OVERLOAD + 1.0 or "asked for up to 40.0 times its" not in said:
    failures += 1
    print("FAILED: a wait on an overloaded machine: %.2f s of the clock, said: %s" % (took, said))
else:
    print("ok: a wait on an overloaded machine: %.2f s of the clock" % took)
CASES.append("a wait on an overloaded machine")


def ends_in_time(name, step, within, parts):
    """The test given 40 s of which 30 s are kept for its report (its end
    10 s from now), and the step: it must fail within the seconds given,
    its message naming each part."""
    global failures
    desktop_test.CUT_OFF_GRACE = 1.0
    desktop_test.set_test_time(40.0, start=desktop_test.time.monotonic())
    started = desktop_test.time.monotonic()
    said = "no failure"
    try:
        with desktop_test.test_time_guard():
            desktop_test.note("the step before")
            step()
    except desktop_test.Failure as failure:
        said = str(failure)
    finally:
        desktop_test.set_test_time(None)
    took = desktop_test.time.monotonic() - started
    missing = [p for p in parts if p not in said]
    if took > within or missing:
        failures += 1
        print("FAILED: %s: %.1f s of the clock, the message lacks %s:\n%s" % (name, took, missing, said))
    else:
        print("ok: %s: %.1f s: %s" % (name, took, said.splitlines()[0]))
    CASES.append(name)


def nested_wait():
    desktop_test.wait_for("the outer window", lambda: desktop_test.wait_for(
        "the inner button", lambda: None, deadline=600), deadline=600)


# A wait of 600 s ends at the test's own end, naming itself and the wait
# around it; a step that is no wait (a command that hangs) is cut off there.
ends_in_time("a wait at the test's end", nested_wait, 15.0, [
    "the test's time ran out waiting for the inner button", "of the 40 s it is given are gone, 30 s kept",
    "within: waiting for the outer window"])
ends_in_time("a hanging step at the test's end", lambda: desktop_test.time.sleep(60), 15.0, [
    "the test's time ran out", "it was at: the last step noted", "the step before"])

print("%d passed, %d failed" % (len(CASES) - failures, failures))
sys.exit(1 if failures else 0)
