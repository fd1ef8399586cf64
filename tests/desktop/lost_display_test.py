#!/usr/bin/env python3
"""The display goes away under the program: the X server (Xvfb) is killed
while the program shows a new sample's editor (File > New Sample, Ctrl+N).

Usage: lost_display_test.py <halden executable> <folder of the installation's data>

Three runs, each on an X server of its own. Each run:
- the program starts on Xvfb with openbox and shows its main window;
- Ctrl+N opens a new sample's editor;
- the X server is killed (SIGKILL);
- the program ends by itself with exit status 0 or 1, leaves no crash dump
  in Log/ and no crash note, and its log says that the display was lost;
- the settings the normal end writes are there (the window's placement).
The start of the next run is the check that no crash note is shown: there is
none to show.

Then the end of the session during a modal dialog: a new sample with a
change not saved, the grid options dialog open, SIGTERM. The program ends by
itself with status 0, asks nothing, saves no sample, logs that the changes
were not saved, and leaves no crash dump or note.

Every process the test starts is ended before it returns, also on failure.
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_test import (Desktop, Failure, Halden, check, failed, no_crash_left, prepare_home,  # noqa: E402
                          note, stored_placement, wait_for)

RUNS = 3


_x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetPixel.restype = ctypes.c_ulong
_x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x11.XDestroyImage.argtypes = [ctypes.c_void_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


def client_picture(run, box=None, grid=(64, 48)):
    """Pixels of the main window's client area (or of a box of it: left, top,
    width, height), a grid of samples: what the window shows (a child window
    of the MDI area is no window of the X server that a search could find)."""
    x, y, w, h = run.geometry()
    if box:
        x, y, w, h = x + box[0], y + box[1], box[2], box[3]
    columns, rows = grid
    display = _x11.XOpenDisplay(run.desktop.display.encode())
    check(display, "cannot open the display " + run.desktop.display)
    try:
        image = _x11.XGetImage(display, _x11.XDefaultRootWindow(display), x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        check(image, "no picture of the main window")
        try:
            return tuple(_x11.XGetPixel(image, (i * (w - 1)) // (columns - 1), (j * (h - 1)) // (rows - 1))
                         for j in range(rows) for i in range(columns))
        finally:
            _x11.XDestroyImage(image)
    finally:
        _x11.XCloseDisplay(display)


def changed_share(before, after):
    return sum(1 for a, b in zip(before, after) if a != b) / float(len(before))


def lose_display(program, work, home, number):
    desktop = Desktop(os.path.join(work, "display%d" % number))
    os.makedirs(desktop.work)
    try:
        desktop.start()
        run = Halden(desktop, program, home, "run %d" % number)
        run.wait_main_window()
        open_new_sample(run)
        note("run %d: new sample's editor shown" % number)
        desktop.kill_server()
        status = run.wait_exit()
        check(status in (0, 1), "run %d: exit status %s after the display went" % (number, status))
        no_crash_left(home, run.name)
        lines = error_log(home).count("connection to the display was lost")
        check(lines == number, "run %d: %d lines of a lost display in the error log, not %d"
              % (number, lines, number))
        check(stored_placement(home) is not None, "run %d: no placement saved" % number)
        note("run %d: ended with status %d, no crash dump or note" % (number, status))
    finally:
        desktop.stop()


def open_new_sample(run):
    """Ctrl+N; waits until the editor shows in the main window."""
    run.activate()
    # Settled: two pictures alike.
    empty = wait_for("the main window to settle",
                     lambda: (lambda a, b: a if a == b else None)(client_picture(run), client_picture(run)))
    windows = set(run.windows())
    run.desktop.xdotool(["key", "--clearmodifiers", "ctrl+n"])
    # The editor shows inside the main window (a tenth of it at least
    # changes; no other window, such as a message, opens).
    wait_for("the new sample's editor",
             lambda: (run.must_live("opening a new sample"),
                      changed_share(empty, client_picture(run)) > 0.1)[1])
    check(set(run.windows()) == windows, "%s: a window opened besides the editor" % run.name)


def end_during_dialog(program, work, home):
    desktop = Desktop(os.path.join(work, "display-term"))
    os.makedirs(desktop.work)
    try:
        desktop.start()
        run = Halden(desktop, program, home, "SIGTERM during a dialog")
        run.wait_main_window()
        open_new_sample(run)
        # A change in the editor's "Operator:" field, which sits at the
        # same place of the main window's client area in every start (the
        # editor opens at the area's top left).
        field = (250, 78, 200, 14)
        shown = client_picture(run, field, (200, 14))
        desktop.xdotool(["mousemove", "--window", run.window, "274", "86", "click", "1"])
        desktop.xdotool(["type", "--delay", "20", "changed"])
        wait_for("the typed change", lambda: client_picture(run, field, (200, 14)) != shown)
        # Options, Graph Grids...: a modal dialog (see desktop_test.py).
        run.activate()
        before = set(run.windows())
        desktop.xdotool(["key", "--clearmodifiers", "alt+o"])
        wait_for("the Options menu", lambda: set(run.windows()) - before)
        # "g" is the access key of "Graph Grids..." alone: it takes the item.
        desktop.xdotool(["key", "g"])
        wait_for("the grid options dialog",
                 lambda: (run.must_live("opening the grid options"),
                          desktop.xdotool(["search", "--all", "--onlyvisible", "--pid", str(run.process.pid),
                                           "--name", "Grid"]).stdout.split())[1])
        note("signal run: new sample changed, grid options open")
        run.process.send_signal(signal.SIGTERM)
        status = run.wait_exit()
        check(status == 0, "%s: exit status %s" % (run.name, status))
        no_crash_left(home, run.name)
        saved = [n for n in os.listdir(home) if n.upper().endswith(".SMP") and n.upper() != "HALDEN.SMP"]
        check(not saved, "%s: a sample was saved: %s" % (run.name, saved))
        check("were not saved" in error_log(home), "%s: no line of the changes not saved" % run.name)
        note("signal run: ended with status 0, nothing saved, no crash dump or note")
    finally:
        desktop.stop()


def error_log(home):
    text = ""
    for name in os.listdir(home):
        if name.lower().endswith(".log"):
            with open(os.path.join(home, name), encoding="utf-8", errors="replace") as f:
                text += f.read()
    return text


def run(program, data):
    work = tempfile.mkdtemp(prefix="halden-lost-display-")
    try:
        home = prepare_home(data, os.path.join(work, "home"))
        for number in range(1, RUNS + 1):
            lose_display(program, work, home, number)
        end_during_dialog(program, work, home)
    except Failure as failure:
        return failed(work, "lost_display", failure)
    except Exception:
        return failed(work, "lost_display", traceback.format_exc())
    print("lost-display test passed")
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
