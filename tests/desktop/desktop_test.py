#!/usr/bin/env python3
"""The program on a real desktop: an X server (Xvfb) with a window manager
(openbox), driven with xdotool as a user would.

Usage: desktop_test.py <halden executable> <folder of the installation's data>

Checks, in this order:
- without any display the program says so plainly and ends with status 1,
  leaving no crash report;
- left and right clicks on the main window's empty area;
- each menu of the menu bar opened with the keyboard and closed again;
- the grid options dialog opened from its menu and cancelled;
- a close through the window manager ends the program with status 0;
- three more starts keep the stored placement exactly;
- SIGHUP closes the program in order (status 0, placement stored);
- a placement far off the screen brings the window up on the screen.
After every run: no crash dump in Log/, no crash note, exit status 0.

Every process the test starts is ended before it returns, also on failure.
Each step waits on a condition with a deadline, never on a fixed time alone.
"""

import contextlib
import ctypes
import inspect
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

SCREEN_W, SCREEN_H = 1280, 1024
# Seconds for one step: generous for a loaded machine, where the sanitizer
# build's program alone takes up to a minute to load its libraries and find
# that it has no display (seen with four builds beside it on eight cores).
# A deadline costs nothing while the step goes well.
STEP_DEADLINE = 90.0
EXIT_DEADLINE = 90.0


STARTED = time.monotonic()


# The last step noted, for a failure that comes between two waits (the
# end of the test's time).
LAST_STEP = [None]


def note(step):
    """A line per step with the time since the start, for the test's log."""
    LAST_STEP[0] = (time.monotonic(), step)
    print("%6.2f s  %s" % (time.monotonic() - STARTED, step), flush=True)


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _server_start():
    """Before the X server's own code runs: it dies with the test, and a
    hang-up never reaches it. An X server takes SIGHUP as an order to reset:
    it closes every client's connection (the window manager's, the
    program's) and goes on running, so that the program under test seems to
    have lost its display. Blocked before the server starts, the signal stays
    pending (see Desktop.hangups_held) and the server never resets."""
    _die_with_parent()
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGHUP})


# The test's own connection to its X server (Desktop.watch): one that sends
# nothing, through the C library of the X protocol, which reports a broken
# connection as a state instead of ending the process as Xlib does.
_xcb = ctypes.CDLL("libxcb.so.1")
_xcb.xcb_connect.restype = ctypes.c_void_p
_xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
_xcb.xcb_connection_has_error.restype = ctypes.c_int
_xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
_xcb.xcb_poll_for_event.restype = ctypes.c_void_p
_xcb.xcb_poll_for_event.argtypes = [ctypes.c_void_p]
_xcb.xcb_disconnect.restype = None
_xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
_libc.free.restype = None
_libc.free.argtypes = [ctypes.c_void_p]


# The test's own connection to the X server through Xlib, for what the
# command-line tools cannot tell at once: the windows on the screen, the
# open menus' windows (shown override-redirect windows) and the keyboard
# focus. Other tests add the input they send (halden_desktop.py).
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
# A window can go between the server's list and the question about it: the
# error that answers is no fault (Xlib's own handler would end the test).
_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
x11.XSetErrorHandler.restype = ctypes.c_void_p
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler(ctypes.cast(_X_ERROR_HANDLER, ctypes.c_void_p))


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
_X_IS_VIEWABLE = 2


class XDisplay:
    """The test's own connection to the X server of a display (a context)."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.display = x11.XOpenDisplay(self.name.encode())
        check(self.display, "the test's own connection to the X server on %s could not be opened" % self.name)
        return self

    def __exit__(self, *exc):
        x11.XCloseDisplay(self.display)

    def children(self, window=None):
        """The window's children (the root's when None), lowest first."""
        if window is None:
            window = x11.XDefaultRootWindow(self.display)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        windows, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(windows), ctypes.byref(count)):
            return []
        ids = [windows[i] for i in range(count.value)]
        if windows:
            x11.XFree(windows)
        return ids

    def attributes(self, window):
        attributes = XWindowAttributes()
        return attributes if x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) else None

    def popups(self):
        """The shown override-redirect windows (menus, lists, tips), lowest first."""
        found = []
        for window in self.children():
            attributes = self.attributes(window)
            if attributes and attributes.override_redirect and attributes.map_state == _X_IS_VIEWABLE:
                found.append(window)
        return found

    def title(self, window):
        """The window's title (_NET_WM_NAME, else WM_NAME), or None."""
        for prop, kind in (("_NET_WM_NAME", "UTF8_STRING"), ("WM_NAME", None)):
            atom = x11.XInternAtom(self.display, prop.encode(), 1)
            if not atom:
                continue
            wanted = x11.XInternAtom(self.display, kind.encode(), 0) if kind else 0
            actual, fmt = ctypes.c_ulong(), ctypes.c_int()
            count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            if x11.XGetWindowProperty(self.display, window, atom, 0, 1024, 0, wanted, ctypes.byref(actual),
                                      ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                      ctypes.byref(data)) != 0:
                continue
            try:
                if data.value and fmt.value == 8 and count.value:
                    return ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
            finally:
                if data.value:
                    x11.XFree(data)
        return None

    def named(self, window, depth=2):
        """The window or the first window below it that has a title (the
        program's window inside the window manager's frame): (id, title)."""
        title = self.title(window)
        if title is not None or depth == 0:
            return window, title
        for child in self.children(window):
            found = self.named(child, depth - 1)
            if found[1] is not None:
                return found
        return window, None

    def focus(self):
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        x11.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value

    def described(self):
        """The keyboard focus, the shown windows and the open popups as lines."""
        def place(attributes):
            return "%dx%d+%d+%d" % (attributes.width, attributes.height, attributes.x, attributes.y)
        focus = self.focus()
        title = self.title(focus) if focus > 1 else None
        lines = ["the keyboard focus (X): %s" % ("none" if focus <= 1 else "%#x %r" % (focus, title))]
        shown, popups = [], []
        for window in self.children():
            attributes = self.attributes(window)
            if not attributes or attributes.map_state != _X_IS_VIEWABLE:
                continue
            if attributes.x + attributes.width <= 0 or attributes.y + attributes.height <= 0:
                continue  # off the screen: the window manager's check window
            if attributes.override_redirect:
                popups.append("%#x %r %s" % (window, self.title(window), place(attributes)))
                continue
            client, title = self.named(window)
            if title is not None:
                shown.append("%r %s" % (title, place(attributes)))
        lines.append("shown windows (X), lowest first: %s" % ("; ".join(shown) or "none"))
        lines.append("open menus and lists (X popups): %s" % ("; ".join(popups) or "none"))
        return lines


def describe_x(seconds):
    """The X server's view for a failed wait: the keyboard focus, the shown
    windows with their titles and the open popups of each running desktop."""
    lines = []
    for desktop in STARTED_DESKTOPS:
        if desktop.display is None or desktop.xvfb is None or desktop.xvfb.poll() is not None:
            continue
        try:
            with XDisplay(desktop.display) as display:
                lines += display.described()
        except Exception as error:
            lines.append("(the X server on %s cannot be read: %s)" % (desktop.display, error))
    return lines


def signals_pending(pid):
    """The signals pending for the process (its own and its thread group's),
    as a set of numbers; empty when it cannot be read."""
    pending = set()
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("SigPnd", "ShdPnd"):
                    mask = int(value.strip(), 16)
                    pending |= {n for n in range(1, 65) if mask & (1 << (n - 1))}
    except (OSError, ValueError):
        pass
    return pending


class Failure(Exception):
    pass


# ---------------------------------------------------------------------------
# The test's time
#
# CTest ends a test that runs past its TIMEOUT without a word from the test.
# The test is told its time (HALDEN_TEST_TIMEOUT, in seconds: CTest's
# TIMEOUT, which the test's CMakeLists passes) and ends itself before that,
# naming the step it was at and what the screen showed: its waits end at
# TEST_END, and a step that is no wait (a command that hangs) is cut off
# at TEST_END + CUT_OFF_GRACE (test_time_guard). What is left after
# TEST_END serves the failure's report: the screenshot, the end of every
# process, the output of each.


def _time_given():
    try:
        given = float(os.environ.get("HALDEN_TEST_TIMEOUT", ""))
    except ValueError:
        return None
    return given if given > 0 else None


def time_kept_for_report(given):
    """The seconds of the test's time kept for the report of a failure."""
    return min(150.0, max(30.0, 0.15 * given))


TIME_GIVEN = None
TEST_START = STARTED
TEST_END = None
CUT_OFF_GRACE = 15.0


def set_test_time(given, start=None):
    """Gives the test its time: seconds from start (the test's start when
    None), or no end when given is None."""
    global TIME_GIVEN, TEST_START, TEST_END
    TIME_GIVEN = given
    TEST_START = STARTED if start is None else start
    TEST_END = None if given is None else TEST_START + given - time_kept_for_report(given)


set_test_time(_time_given())
# Set while a failure is being told: the cut-off leaves it alone.
_TELLING = [False]


def time_left():
    """Seconds until the test's own end (TEST_END), or None without one."""
    return None if TEST_END is None else TEST_END - time.monotonic()


class TimeRanOut(Failure):
    """The test's time ran out during a step that is no wait."""


def arm_test_time():
    """From now on, a step that is still under way CUT_OFF_GRACE seconds
    after TEST_END (a command or a call that hangs, where no wait looks at
    the time) fails there with TimeRanOut, naming the step. Returns the
    function that disarms it. Without a time given, nothing is armed."""
    if TEST_END is None or threading.current_thread() is not threading.main_thread():
        return lambda: None

    def ran_out(signum, frame):
        if _TELLING[0]:
            return
        raise TimeRanOut(WaitReport("the test's time ran out: %.0f s of the %g s it is given are gone, %.0f s kept "
                                    "to report this; it was at: %s"
                                    % (time.monotonic() - TEST_START, TIME_GIVEN, time_kept_for_report(TIME_GIVEN),
                                       step_under_way())))
    previous = signal.signal(signal.SIGALRM, ran_out)
    signal.setitimer(signal.ITIMER_REAL, max(0.01, TEST_END + CUT_OFF_GRACE - time.monotonic()))

    def disarm():
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    return disarm


@contextlib.contextmanager
def test_time_guard():
    """The body runs armed with arm_test_time."""
    disarm = arm_test_time()
    try:
        yield
    finally:
        disarm()


# ---------------------------------------------------------------------------
# What a failed wait tells
#
# A wait that fails says what it waited for, what its condition reads and
# the value it gave last, the values the condition read at its last look
# (record_read), and what the screen showed: the keyboard focus, the open
# menus and lists, and the shown windows with their names (the describers
# of SCREEN_DESCRIBERS: the X server's view here, the accessibility tree's in
# the journeys). Every wait gets it without a word in its call.


class _Wait:
    def __init__(self, what):
        self.what = what
        self.started = time.monotonic()
        self.reads = []
        self.last_reads = []


# The waits under way, the innermost last (a condition may wait itself).
_WAITS = []
# Values read at one look of a condition: at most this many, the last ones.
READS_KEPT = 12
# Readers that read many nodes at once (a walk of a tree) keep their
# single reads out of the record while this is above 0.
_QUIET = [0]


def record_read(what, value):
    """Records a value the condition of the innermost wait read (a control's
    text, a state), for its failure's message. what (and value) may be a
    function that gives it, called only for a failure's message."""
    if not _WAITS or _QUIET[0]:
        return
    reads = _WAITS[-1].reads
    reads.append((what, value))
    if len(reads) > READS_KEPT * 4:
        del reads[:-READS_KEPT]


@contextlib.contextmanager
def quiet_reads():
    """Single reads inside are not recorded (a search over many nodes)."""
    _QUIET[0] += 1
    try:
        yield
    finally:
        _QUIET[0] -= 1


def step_under_way():
    """The step under way as text: the waits under way, outermost first, and
    the last step noted."""
    now = time.monotonic()
    parts = ["waiting for %s (for %.0f s)" % (w.what, now - w.started) for w in _WAITS]
    if LAST_STEP[0] is not None:
        parts.append("the last step noted, %.0f s before: %s" % (now - LAST_STEP[0][0], LAST_STEP[0][1]))
    return "; ".join(parts) if parts else "the start"


def _told(value):
    """A recorded value: given, or made by the function recorded."""
    if not callable(value):
        return value
    try:
        return value()
    except Exception as error:
        return "(cannot be told: %s)" % error


def _shown_value(value, limit=200):
    text = repr(value)
    return text if len(text) <= limit else text[:limit] + "..."


_SIMPLE = (str, bytes, int, float, bool, type(None))


def _simple(value):
    if isinstance(value, _SIMPLE) or hasattr(value, "pattern"):
        return True
    if isinstance(value, (tuple, list, set, frozenset)) and len(value) <= 20:
        return all(isinstance(v, _SIMPLE) for v in value)
    return False


def _lambda_text(source):
    """The lambda expression in a line of source: from "lambda" to the
    longest end that reads as an expression (the rest closes the call
    around it)."""
    source = source[source.find("lambda"):]
    ends = [i for i, c in enumerate(source) if c in ",)"] + [len(source)]
    for end in sorted(set(ends), reverse=True):
        try:
            compile(source[:end], "<condition>", "eval")
        except SyntaxError:
            continue
        text = source[:end].strip()
        return text if len(text) <= 300 else text[:300] + "..."
    return source[:300]


def condition_text(predicate):
    """The condition's source (a lambda's own text) and the plain values it
    names from around it (the text waited for, a number): empty lines when
    they cannot be read."""
    lines = []
    try:
        code = predicate.__code__
        where = "%s:%d" % (os.path.basename(code.co_filename), code.co_firstlineno)
        if predicate.__name__ == "<lambda>":
            source = " ".join(line.strip() for line in inspect.getsourcelines(predicate)[0])
            lines.append("its condition: %s (%s)" % (_lambda_text(source), where))
        else:
            lines.append("its condition: %s() (%s)" % (predicate.__qualname__, where))
    except (AttributeError, OSError, TypeError):
        pass
    try:
        code = predicate.__code__
        cells = predicate.__closure__ or ()
        named = []
        for name, cell in zip(code.co_freevars, cells):
            try:
                value = cell.cell_contents
            except ValueError:
                continue
            if _simple(value):
                named.append("%s=%s" % (name, _shown_value(getattr(value, "pattern", value), 120)))
        if named:
            lines.append("with " + ", ".join(named))
    except AttributeError:
        pass
    return lines


# Functions that tell what the screen showed, for a failed wait's message:
# each is given the seconds it may take and returns lines of text.
SCREEN_DESCRIBERS = [describe_x]
# The seconds that telling what the screen showed may take in all.
DESCRIBE_TIME = 20.0


def describe_screen():
    """What the describers tell of the screen, as lines."""
    lines = []
    end = time.monotonic() + DESCRIBE_TIME
    _TELLING[0] = True
    try:
        for describer in SCREEN_DESCRIBERS:
            left = end - time.monotonic()
            if left <= 0:
                lines.append("(no time was left to tell the rest)")
                break
            try:
                lines += describer(left)
            except Exception as error:
                lines.append("(what the screen showed cannot be told: %s)" % error)
    finally:
        _TELLING[0] = False
    return lines


class WaitReport:
    """A failed wait's message: its own text and what it saw, told when the
    message is first read (a wait whose failure its caller expects and
    takes costs no look at the screen), and then kept."""

    def __init__(self, text, details=None):
        self.text = text
        # A function giving the lines that follow the text.
        self.details = details
        self.within = []
        self.told = None
        # The wait that failed (None for a failure of the test's time).
        self.origin = None

    def __str__(self):
        if self.told is None:
            lines = [self.text]
            try:
                lines += ["  " + d for d in (self.details() if self.details else [])]
            except Exception as error:
                lines.append("  (what the wait saw cannot be told: %s)" % error)
            if self.within:
                lines.append("  within: " + "; ".join("waiting for " + w for w in self.within))
            screen = describe_screen()
            if screen:
                lines.append("what the screen showed then:")
                lines += ["  " + line for line in screen]
            self.told = "\n".join(lines)
        return self.told


class WaitFailed(Failure):
    """A wait that ended without its condition (or at the test's end)."""

    def __init__(self, report):
        super().__init__(report)
        self.report = report

    def __str__(self):
        return str(self.report)


# ---------------------------------------------------------------------------
# What the program said, for a failure's log

# Every run of the program that this test started, in order: a failure
# shows each one's own output (see failed()).
STARTED_RUNS = []
# Every desktop this test started: a failure that involves the display
# shows what its X server and window manager said (see failed()).
STARTED_DESKTOPS = []

# What a failure that involves the display says (in its message or in the
# program's output): the X connection broke, no display could be opened.
DISPLAY_FAULT = re.compile(r"X11 connection|X server|\bXIO|cannot open display|could not connect to display|"
                           r"no graphical display|connection to the display|Xvfb|openbox", re.IGNORECASE)
SERVER_LINES = 60

OUTPUT_LINES = 200

# A sanitizer's report begins with its error line and ends with its summary.
_REPORT_START = re.compile(r"^==\d+==ERROR: \w+Sanitizer|^\S+:\d+:\d+: runtime error: ")
_REPORT_END = re.compile(r"^SUMMARY: \w+Sanitizer")


def program_output(text, lines=OUTPUT_LINES):
    """What the program wrote, for a failure's message: its last lines and,
    whole, every sanitizer report in it (a leak report can run to thousands
    of lines, and its first stacks are the ones that matter)."""
    all_lines = text.splitlines()
    tail_from = max(0, len(all_lines) - lines)
    reports = []
    start = None
    for i, line in enumerate(all_lines):
        if start is None and _REPORT_START.search(line):
            start = i
        elif start is not None and _REPORT_END.search(line):
            if start < tail_from:
                reports.append(all_lines[start:i + 1])
            start = None
    if start is not None and start < tail_from:
        # A report the program did not finish (killed while writing it).
        reports.append(all_lines[start:tail_from])
    out = []
    for report in reports:
        out += ["[a sanitizer report, whole:]"] + report + ["[end of the report]"]
    if tail_from > 0:
        out.append("[the last %d of %d lines:]" % (lines, len(all_lines)))
    out += all_lines[tail_from:]
    return "\n".join(out)


SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "lsan.supp")


def sanitizer_env(env):
    """The environment the program runs in, with the sanitizers' settings a
    test gives it. The leak checker always takes the project's list of the
    system libraries' own one-time allocations (tests/support/lsan.supp),
    also when the test is run by hand without tools/test's settings. The X
    keyboard library copies its names with strndup from buffers that are not
    ended by a zero: legal, but the strict string checks of the address
    sanitizer take it for an overflow."""
    env = dict(env)
    lsan = env.get("LSAN_OPTIONS", "")
    if "suppressions=" not in lsan:
        env["LSAN_OPTIONS"] = ":".join(o for o in (lsan, "suppressions=" + os.path.abspath(SUPPRESSIONS),
                                                     "print_suppressions=0") if o)
    if env.get("ASAN_OPTIONS"):
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    return env


def kept_work_folder(work, name):
    """Keeps a failed test's work folder (the program's files, its output,
    the screenshots): below the build's test logs (HALDEN_TEST_LOGS, which
    CTest sets) so that the log of a CI run can point at it, else where it
    is. Returns where it now is."""
    logs = os.environ.get("HALDEN_TEST_LOGS")
    if not logs:
        return work
    os.makedirs(logs, exist_ok=True)
    target = os.path.join(logs, "%s-%s-%d" % (name, time.strftime("%Y%m%d-%H%M%S"), os.getpid()))
    try:
        shutil.move(work, target)
    except OSError as error:
        print("the work folder could not be moved to %s (%s)" % (target, error), file=sys.stderr)
        return work
    return target


def display_servers_said(message, outputs):
    """What the X servers and window managers of the test's desktops said,
    for a failure that involves the display: one whose message or program
    output speaks of the display, or one before whose end a server had
    ended. Empty text for any other failure."""
    ended = [d for d in STARTED_DESKTOPS if d.ended_early]
    if not ended and not DISPLAY_FAULT.search(str(message)) and not any(DISPLAY_FAULT.search(t) for t in outputs):
        return ""
    out = []
    for desktop in STARTED_DESKTOPS:
        for what, path in desktop.server_logs():
            try:
                with open(path, errors="replace") as f:
                    lines = f.read().splitlines()
            except OSError as error:
                lines = ["(cannot be read: %s)" % error]
            state = desktop.ended_early.get(what)
            head = "%s on %s (%s)" % (what, desktop.display, "ended before the test stopped it, status %s" % state
                                      if state is not None else "ran until the test stopped it")
            if len(lines) > SERVER_LINES:
                lines = ["[the last %d of %d lines:]" % (SERVER_LINES, len(lines))] + lines[-SERVER_LINES:]
            out.append("\n----- what %s said -----\n%s\n----- end of %s -----"
                       % (head, "\n".join(lines) or "(nothing)", what))
    return "\n".join(out)


def failed(work, name, message):
    """A failure's log: the message, the output of every run of the program
    this test started, what the X server and the window manager said when
    the failure involves the display, and where the work folder is kept.
    Returns the test's exit status. A failure whose environment broke (see
    Desktop.environment_faults) says so in its first line, naming what
    broke, before the step that failed."""
    faults = [f for d in STARTED_DESKTOPS for f in d.environment_faults()]
    if faults:
        print("FAILED: the test's environment broke: %s. The step that failed then: %s"
              % ("; ".join(faults), message), file=sys.stderr)
    else:
        print("FAILED:", message, file=sys.stderr)
    outputs = []
    for run in STARTED_RUNS:
        try:
            text = run.full_output()
        except Exception as error:
            text = "(its output cannot be read: %s)" % error
        outputs.append(text)
        status = run.process.poll()
        print("\n----- what the program said in %s (%s) -----\n%s\n----- end of %s -----"
              % (run.name, "still running" if status is None else "exit status %s" % status,
                 program_output(text), run.name), file=sys.stderr)
    servers = display_servers_said(message, outputs)
    if servers:
        print(servers, file=sys.stderr)
    print("work folder kept: %s" % kept_work_folder(work, name), file=sys.stderr)
    sys.stderr.flush()
    return 1


def check(condition, message):
    if not condition:
        raise Failure(message)


def overload():
    """How many times over its cores the machine is asked for (its load
    average of the last minute against its cores), at least 1."""
    try:
        load = os.getloadavg()[0]
    except OSError:
        return 1.0
    return max(1.0, load / float(os.cpu_count() or 1))


# The longest pause between two polls of a wait: a poll reads the program's
# accessibility tree, which costs the program (under the sanitizers) as much
# as the test, so a long wait polls ever less often, up to this pause.
LONGEST_POLL = 0.25
# A wait counts a second of the clock as no less than this share of a
# second however loaded the machine is: a wait of 60 s lasts at most
# 60 * MOST_OVERLOAD s of the clock.
MOST_OVERLOAD = 4.0


def wait_for(what, predicate, deadline=STEP_DEADLINE, interval=0.05, seen=None):
    """Polls the predicate until it returns a true value; fails at the
    deadline, or at the test's own end (TEST_END), saying what it waited
    for, the predicate's last value, what its condition read and, when seen
    (a function giving a text or a value) is given, what that tells; the
    screen's state follows (SCREEN_DESCRIBERS). The pause between polls
    starts at interval and grows by half each poll up to LONGEST_POLL (or
    interval, if longer)."""
    record = _Wait(what)
    _WAITS.append(record)
    try:
        return _poll(record, predicate, deadline, interval, seen)
    except WaitFailed as failure:
        # A wait inside the condition failed: its message names this one too.
        report = failure.report
        if isinstance(report, WaitReport) and report.origin is not record and report.told is None:
            report.within.insert(0, what)
        raise
    finally:
        _WAITS.remove(record)


def _poll(record, predicate, deadline, interval, seen):
    start = last = time.monotonic()
    waited = 0.0
    most = 1.0
    longest = max(interval, LONGEST_POLL)
    value = None
    while True:
        record.reads = []
        value = predicate()
        record.last_reads = record.reads
        if value:
            return value
        # The deadline counts the time the machine could give the test: on a
        # machine asked for more than its cores, a second of the clock
        # counts as that share of a second (a step that waits for the
        # program must not fail because other builds and tests took the
        # processors), up to MOST_OVERLOAD.
        now = time.monotonic()
        share = overload()
        most = max(most, share)
        waited += (now - last) / min(share, MOST_OVERLOAD)
        last = now
        out_of_time = TEST_END is not None and now >= TEST_END
        if waited > deadline or out_of_time:
            if waited > deadline:
                message = "timed out after %g s waiting for %s" % (deadline, record.what)
                if now - start > deadline * 1.05:
                    message += (" (%.0f s of the clock: the machine was asked for up to %.1f times its %d cores)"
                                % (now - start, most, os.cpu_count() or 1))
            else:
                message = ("the test's time ran out waiting for %s: %.0f s of the %g s it is given are gone, "
                           "%.0f s kept to report this (it waited %.0f s of the clock)"
                           % (record.what, now - TEST_START, TIME_GIVEN, time_kept_for_report(TIME_GIVEN),
                              now - start))
            last_reads = record.last_reads[-READS_KEPT:]

            def details(value=value):
                lines = condition_text(predicate)
                if value is not None and value is not False:
                    lines.append("its last value: %s" % _shown_value(value))
                if last_reads:
                    lines.append("read at its last look: " + "; ".join(
                        "%s -> %s" % (_told(what), _shown_value(_told(v), 160)) for what, v in last_reads))
                if seen is not None:
                    try:
                        lines.append("seen: %s" % (seen(),))
                    except Exception as error:
                        lines.append("what was seen cannot be told (%s)" % error)
                return lines
            report = WaitReport(message, details)
            report.origin = record
            raise WaitFailed(report)
        pause = interval
        if TEST_END is not None:
            pause = max(0.0, min(pause, TEST_END - now))
        time.sleep(pause)
        interval = min(interval * 1.5, longest)


class Desktop:
    """Xvfb and openbox on a free display; every process started is recorded.
    What Xvfb and openbox write goes to xvfb.log and openbox.log in the
    work folder."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.display = None
        self.xvfb = None
        self.openbox = None
        # The servers that ended before stop(), with their status.
        self.ended_early = {}
        # The servers this test ended on purpose (kill_server()).
        self.ended_by_test = set()
        # The test's own connection to the X server (watch()), and whether it
        # was found broken while the server still ran (stop()).
        self.watcher = None
        self.watcher_broken = False
        # Whether a SIGHUP reached the X server and was held off.
        self.hangups_held = False
        STARTED_DESKTOPS.append(self)

    def server_logs(self):
        return [("Xvfb", os.path.join(self.work, "xvfb.log")), ("openbox", os.path.join(self.work, "openbox.log"))]

    def log_file(self, what):
        return open(dict(self.server_logs())[what], "ab")

    def spawn(self, args, env, preexec_fn=_die_with_parent, **kwargs):
        # Its own process group (ended whole at the end), and the end of this
        # test ends it too should the test itself be killed (a time-out).
        process = subprocess.Popen(args, env=env, start_new_session=True, preexec_fn=preexec_fn,
                                   **kwargs)
        self.processes.append(process)
        return process

    def start(self, hold_hangups=True):
        """Starts the X server and the window manager. hold_hangups=False
        leaves the server's hang-up as it is (only for the test of the
        failure log, which resets a server on purpose)."""
        read_end, write_end = os.pipe()
        # No key repeats by itself (-r): a test not given the processor
        # between a key's press and its release would otherwise type the
        # letter twice ("reeference").
        with self.log_file("Xvfb") as log:
            xvfb = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "%dx%dx24" % (SCREEN_W, SCREEN_H), "-nolisten", "tcp", "-noreset", "-r"],
                              env=dict(os.environ), pass_fds=(write_end,), stdout=log, stderr=log,
                              preexec_fn=_server_start if hold_hangups else _die_with_parent)
        self.xvfb = xvfb
        os.close(write_end)
        text = b""
        end = time.monotonic() + STEP_DEADLINE
        while not text.endswith(b"\n"):
            left = end - time.monotonic()
            check(left > 0 and xvfb.poll() is None, "Xvfb did not start")
            ready, _, _ = select.select([read_end], [], [], left)
            if ready:
                chunk = os.read(read_end, 64)
                check(chunk, "Xvfb ended before naming its display")
                text += chunk
        os.close(read_end)
        self.display = ":" + text.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        with self.log_file("openbox") as log:
            self.openbox = self.spawn(["openbox", "--sm-disable"], env=self.env, stdout=log, stderr=log)
        # The window manager is there once it has named its check window.
        wait_for("openbox", lambda: self.openbox.poll() is None and self.window_manager_ready())
        self.watch()

    def watch(self):
        """Opens the test's own connection to the X server. It sends
        nothing, so only the server can break it: when it is broken while
        the server still runs, the server has closed every client's
        connection (a reset), and no fault of the program's broke the
        program's connection."""
        connection = _xcb.xcb_connect(self.display.encode(), None)
        check(connection and not _xcb.xcb_connection_has_error(connection),
              "the test's own connection to the X server on %s could not be opened" % self.display)
        self.watcher = connection

    def watcher_alive(self):
        """Reads what the server sent the test's connection, without
        waiting; False once the connection is broken."""
        if not self.watcher:
            return True
        while True:
            event = _xcb.xcb_poll_for_event(self.watcher)
            if not event:
                break
            _libc.free(event)
        return not _xcb.xcb_connection_has_error(self.watcher)

    def kill_server(self):
        """Ends the X server on purpose (SIGKILL), as a test of a lost
        display does; its end is then no fault of the test's environment."""
        self.ended_by_test.add("Xvfb")
        os.killpg(self.xvfb.pid, signal.SIGKILL)
        self.xvfb.wait()

    def environment_faults(self):
        """What broke in the test's environment rather than in the program,
        as known when stop() ran: a server that closed every client's
        connection while it still ran, a server or window manager that ended
        under the test without the test ending it."""
        faults = []
        if self.watcher_broken:
            faults.append("the X server Xvfb on %s closed every client's connection while it still ran "
                          "(the test's own watching connection too): a server reset, not a fault of the "
                          "program" % self.display)
        for what in ("Xvfb", "openbox"):
            # A window manager ends with the server that the test ended.
            if what in self.ended_early and "Xvfb" not in self.ended_by_test:
                faults.append("%s on %s ended under the test (status %s) without the test ending it"
                              % (what, self.display, self.ended_early[what]))
        return faults

    def xdotool(self, args, timeout=STEP_DEADLINE):
        result = subprocess.run(["xdotool"] + args, env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        return result

    def window_manager_ready(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                capture_output=True, text=True, timeout=STEP_DEADLINE)
        return "window id" in result.stdout

    def stop(self):
        for what, process in (("Xvfb", self.xvfb), ("openbox", self.openbox)):
            if process is not None and process.poll() is not None and what not in self.ended_early:
                self.ended_early[what] = process.returncode
        if self.xvfb is not None and self.xvfb.poll() is None:
            if not self.watcher_alive():
                self.watcher_broken = True
            if signal.SIGHUP in signals_pending(self.xvfb.pid) and not self.hangups_held:
                self.hangups_held = True
                note("a hang-up (SIGHUP) reached the X server on %s and was held off" % self.display)
        if self.watcher:
            _xcb.xcb_disconnect(self.watcher)
            self.watcher = None
        # One after the other, the last started first, each ended before the
        # next is asked: the program and the window manager end while their
        # X server still runs, and the server ends last. (Ended all at once,
        # the server was often gone before its clients had ended, and each
        # client then wrote of a broken X connection: words that made every
        # failed test's log look like a fault of the display.)
        for process in reversed(self.processes):
            if process.poll() is not None:
                continue
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait()


class Halden:
    """One run of the program on the desktop."""

    def __init__(self, desktop, program, home, name):
        self.desktop = desktop
        self.home = home
        self.name = name
        env = sanitizer_env(dict(desktop.env, HALDEN_HOME=home))
        runtime = os.path.join(desktop.work, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        self.output = open(os.path.join(desktop.work, name + ".out"), "w+")
        self.process = desktop.spawn([program], env=env, stdout=self.output, stderr=subprocess.STDOUT)
        STARTED_RUNS.append(self)
        self.window = None

    def alive(self):
        return self.process.poll() is None

    def must_live(self, step):
        if not self.alive():
            raise Failure("%s: the program ended (status %s) during: %s"
                          % (self.name, self.process.returncode, step))

    def full_output(self):
        """Everything the program has written to its standard output and
        error so far."""
        self.output.flush()
        self.output.seek(0)
        text = self.output.read()
        self.output.seek(0, os.SEEK_END)
        return text

    def log(self):
        return program_output(self.full_output())

    def windows(self):
        """The visible windows of the process (main window, popups, dialogs)."""
        result = self.desktop.xdotool(["search", "--onlyvisible", "--pid", str(self.process.pid)])
        return [w for w in result.stdout.split()]

    def wait_main_window(self):
        def found():
            self.must_live("the start")
            result = self.desktop.xdotool(["search", "--all", "--onlyvisible", "--pid",
                                           str(self.process.pid), "--name", "^Halden"])
            ids = result.stdout.split()
            return ids[0] if ids else None
        self.window = wait_for(self.name + ": the main window", found)
        # Decorated by the window manager: its frame is known.
        wait_for(self.name + ": the frame", lambda: self.frame_extents() is not None)
        return self.window

    def frame_extents(self):
        result = subprocess.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"], env=self.desktop.env,
                                capture_output=True, text=True)
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", result.stdout)
        return tuple(int(v) for v in match.groups()) if match else None

    def geometry(self):
        """The client area: x, y, width, height in screen coordinates."""
        result = self.desktop.xdotool(["getwindowgeometry", "--shell", self.window])
        values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
        check("WIDTH" in values, "no geometry of the main window: " + result.stderr)
        # xdotool reports the position of the client window itself.
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.desktop.env, capture_output=True,
                              text=True).stdout
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        return x, y, int(values["WIDTH"]), int(values["HEIGHT"])

    def frame(self):
        """The frame rectangle as the placement stores it: left, top, right, bottom."""
        x, y, w, h = self.geometry()
        left, right, top, bottom = self.frame_extents()
        return [x - left, y - top, x + w + right, y + h + bottom]

    def wait_frame(self, rect):
        """Waits until the window's frame is the rectangle; fails with where it is."""
        seen = []

        def there():
            self.must_live("placing the window")
            seen[:] = [self.frame()]
            return seen[0] == rect
        try:
            wait_for("the frame at %s" % rect, there)
        except Failure as failure:
            raise Failure("%s: the window's frame is %s, the stored placement %s\n%s" % (self.name, seen, rect, failure))

    def activate(self):
        result = self.desktop.xdotool(["windowactivate", "--sync", self.window])
        check(result.returncode == 0, "cannot activate the main window: " + result.stderr)

    def popups(self):
        return [w for w in self.windows() if w != self.window]

    def close_by_window_manager(self):
        self.activate()
        self.desktop.xdotool(["key", "--clearmodifiers", "alt+F4"])
        return self.wait_exit()

    def wait_exit(self):
        try:
            wait_for(self.name + ": the program's end", lambda: self.process.poll() is not None,
                     deadline=EXIT_DEADLINE)
        except Failure as failure:
            raise Failure("%s: the program did not end (%s)" % (self.name, failure))
        return self.process.returncode


def stored_placement(home):
    with open(os.path.join(home, "halden.INI"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("MainWinPos="):
                return line.strip()[len("MainWinPos="):]
    return None


def set_placement(home, value):
    path = os.path.join(home, "halden.INI")
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("MainWinPos=")]
    out = []
    for line in lines:
        out.append(line)
        if line.strip().lower() == "[private]":
            out.append("MainWinPos=" + value + "\n")
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(out)


def no_crash_left(home, name):
    dumps = os.listdir(os.path.join(home, "Log")) if os.path.isdir(os.path.join(home, "Log")) else []
    check(not dumps, "%s: crash dumps in Log/: %s" % (name, dumps))
    notes = [n for n in os.listdir(home) if n.endswith(".CRASH")]
    check(not notes, "%s: crash note left: %s" % (name, notes))


def ended_well(run, status):
    check(status == 0, "%s: exit status %s" % (run.name, status))
    no_crash_left(run.home, run.name)


def placement_rect(value):
    numbers = [int(v) for v in value.split()]
    check(len(numbers) == 11, "placement of eleven numbers: " + value)
    return numbers[7:11]


def test_without_display(program, home, work):
    """No display: a plain message, status 1, and no crash report."""
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    base["HALDEN_HOME"] = home
    unused = next(":%d" % n for n in range(7000, 8000)
                  if not os.path.exists("/tmp/.X11-unix/X%d" % n))
    for what, env in (("no display named", base),
                      ("a display nobody serves", dict(base, DISPLAY=unused, QT_QPA_PLATFORM="xcb"))):
        try:
            result = subprocess.run([program], env=env, capture_output=True, text=True, timeout=EXIT_DEADLINE)
        except subprocess.TimeoutExpired as timeout:
            said = "".join(t.decode(errors="replace") if isinstance(t, bytes) else t
                           for t in (timeout.stdout, timeout.stderr) if t)
            raise Failure("%s: the program did not end within %g s; it said:\n%s"
                          % (what, EXIT_DEADLINE, program_output(said)))
        check(result.returncode == 1, "%s: exit status %s\n%s" % (what, result.returncode, result.stderr))
        check("no graphical display could be opened" in result.stderr,
              "%s: no plain message\n%s" % (what, result.stderr))
        no_crash_left(home, what)


def prepare_home(data, home):
    """A program folder with the installation's settings and pictures; the
    main window alone, with no offer of an analyzer in its way (the journeys
    take that road)."""
    os.makedirs(os.path.join(home, "Libraries"))
    with open(os.path.join(data, "Settings.INI"), encoding="utf-8") as f:
        settings = f.read().replace("OfferAnalyzerSetup=1", "OfferAnalyzerSetup=0")
    with open(os.path.join(home, "halden.INI"), "w", encoding="utf-8") as f:
        f.write(settings)
    for name in ("Bkgnd.png", "ZovCenterIcon.emf", "zovlogo.emf"):
        shutil.copy(os.path.join(data, name), home)
    return home


def run(program, data):
    work = tempfile.mkdtemp(prefix="halden-desktop-")
    desktop = Desktop(work)
    passed, message = False, None
    disarm = arm_test_time()
    try:
        home = prepare_home(data, os.path.join(work, "home"))

        test_without_display(program, home, work)
        note("without a display: plain message, status 1")
        desktop.start()
        note("Xvfb and openbox on " + desktop.display)

        # The first run: clicks, menus, the grid dialog, a close.
        first = Halden(desktop, program, home, "first run")
        first.wait_main_window()
        note("first run: main window shown")
        first.activate()
        x, y, w, h = first.geometry()
        for button in ("1", "3"):
            for point in ((w // 2, h // 2), (w // 3, h - 40), (w - 30, h // 3)):
                desktop.xdotool(["mousemove", "--window", first.window, str(point[0]), str(point[1]),
                                 "click", button])
                first.must_live("a click of button %s on the empty area" % button)
        # A right click may open nothing; whatever opened is closed.
        desktop.xdotool(["key", "Escape"])
        note("left and right clicks on the empty area")
        for letter, menu in (("f", "File"), ("o", "Options"), ("w", "Window"), ("h", "Help")):
            first.activate()
            before = set(first.windows())
            desktop.xdotool(["key", "--clearmodifiers", "alt+" + letter])
            wait_for("the %s menu" % menu, lambda: (first.must_live("opening the %s menu" % menu),
                                                    set(first.windows()) - before)[1])
            desktop.xdotool(["key", "Escape"])
            wait_for("the %s menu to close" % menu, lambda: (first.must_live("closing the %s menu" % menu),
                                                             not (set(first.windows()) - before))[1])
        note("each menu opened and closed")
        # Options, Graph Grids...: the dialog opens and is cancelled.
        first.activate()
        before = set(first.windows())
        desktop.xdotool(["key", "--clearmodifiers", "alt+o"])
        wait_for("the Options menu", lambda: set(first.windows()) - before)
        # "g" is the access key of "Graph Grids..." alone: it takes the item.
        desktop.xdotool(["key", "g"])

        def grid_dialog():
            first.must_live("opening the grid options")
            result = desktop.xdotool(["search", "--all", "--onlyvisible", "--pid", str(first.process.pid),
                                      "--name", "Grid"])
            return result.stdout.split()
        dialog = wait_for("the grid options dialog", grid_dialog)[0]
        desktop.xdotool(["windowactivate", "--sync", dialog])
        desktop.xdotool(["key", "Escape"])
        wait_for("the grid options dialog to close", lambda: (first.must_live("cancelling the grid options"),
                                                              not grid_dialog())[1])
        note("grid options opened and cancelled")
        ended_well(first, first.close_by_window_manager())
        note("closed by the window manager")
        stored = stored_placement(home)
        check(stored is not None, "no placement stored by the first run")

        # Three more starts: the placement does not move by a pixel.
        for n in range(3):
            again = Halden(desktop, program, home, "start %d" % (n + 2))
            again.wait_main_window()
            again.wait_frame(placement_rect(stored))
            ended_well(again, again.close_by_window_manager())
            now = stored_placement(home)
            check(now == stored, "the placement drifted at start %d: %s, before %s" % (n + 2, now, stored))
            note("start %d: placement kept (%s)" % (n + 2, now))

        # SIGHUP: the session ends; the program closes in order.
        hangup = Halden(desktop, program, home, "hang-up")
        hangup.wait_main_window()
        hangup.process.send_signal(signal.SIGHUP)
        ended_well(hangup, hangup.wait_exit())
        check(stored_placement(home) == stored, "the placement after SIGHUP: %s" % stored_placement(home))
        note("SIGHUP: closed in order")

        # A placement far off the screen (a monitor that is gone).
        # (Other rectangles, to the limits of the numbers, are the window
        # tests' own.)
        for far in ("1 0 1 -1 -1 -1 -1 5000 4000 5800 4600",):
            set_placement(home, far)
            off = Halden(desktop, program, home, "off the screen")
            off.wait_main_window()
            # Settled: the frame of the stored size (as the placement asked).
            size = placement_rect(far)
            wait_for("the frame's size", lambda: (off.must_live("placing the window"), off.frame())[1][2:] ==
                     [off.frame()[0] + size[2] - size[0], off.frame()[1] + size[3] - size[1]])
            x, y, w, h = off.geometry()
            check(0 <= x and 0 <= y and x + w <= SCREEN_W and y + h <= SCREEN_H,
                  "the window is not on the screen: %d,%d %dx%d (placement %s)" % (x, y, w, h, far))
            check(w >= 300 and h >= 200, "the window is too small: %dx%d" % (w, h))
            ended_well(off, off.close_by_window_manager())
            left, top, right, bottom = placement_rect(stored_placement(home))
            check(0 <= left and 0 <= top and right <= SCREEN_W and bottom <= SCREEN_H,
                  "the stored placement is off the screen: " + stored_placement(home))
            note("placement %s: shown at %d,%d %dx%d" % (far, x, y, w, h))
        print("desktop test passed on display", desktop.display)
        passed = True
    except Failure as failure:
        message = str(failure)
    except Exception:
        message = traceback.format_exc()
    finally:
        disarm()
        desktop.stop()
    if passed:
        shutil.rmtree(work, ignore_errors=True)
        return 0
    return failed(work, "desktop", message)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
