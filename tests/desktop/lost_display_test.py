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

Every process the test starts is ended before it returns, also on failure.
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_test import (Desktop, Failure, Halden, check, no_crash_left,  # noqa: E402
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


def client_picture(run):
    """Pixels of the main window's client area, a grid of 64 x 48 samples:
    what the window shows (a child window of the MDI area is no window of the
    X server that a search could find)."""
    x, y, w, h = run.geometry()
    display = _x11.XOpenDisplay(run.desktop.display.encode())
    check(display, "cannot open the display " + run.desktop.display)
    try:
        image = _x11.XGetImage(display, _x11.XDefaultRootWindow(display), x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        check(image, "no picture of the main window")
        try:
            return tuple(_x11.XGetPixel(image, (i * (w - 1)) // 63, (j * (h - 1)) // 47)
                         for j in range(48) for i in range(64))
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
        run.activate()
        # Settled: two pictures alike.
        empty = wait_for("the main window to settle",
                         lambda: (lambda a, b: a if a == b else None)(client_picture(run), client_picture(run)))
        windows = set(run.windows())
        desktop.xdotool(["key", "--clearmodifiers", "ctrl+n"])
        # The editor shows inside the main window (a tenth of it at least
        # changes; no other window, such as a message, opens).
        wait_for("the new sample's editor",
                 lambda: (run.must_live("opening a new sample"),
                          changed_share(empty, client_picture(run)) > 0.1)[1])
        check(set(run.windows()) == windows, "run %d: a window opened besides the editor" % number)
        note("run %d: new sample's editor shown" % number)
        xvfb = desktop.processes[0]
        os.killpg(xvfb.pid, signal.SIGKILL)
        xvfb.wait()
        status = run.wait_exit()
        output = run.log()
        check(status in (0, 1), "run %d: exit status %s after the display went\n%s" % (number, status, output))
        no_crash_left(home, run.name)
        log_text = ""
        for name in os.listdir(home):
            if name.lower().endswith(".log"):
                with open(os.path.join(home, name), encoding="utf-8", errors="replace") as f:
                    log_text += f.read()
        lines = log_text.count("connection to the display was lost")
        check(lines == number, "run %d: %d lines of a lost display in the error log, not %d\n%s"
              % (number, lines, number, output))
        check(stored_placement(home) is not None, "run %d: no placement saved" % number)
        note("run %d: ended with status %d, no crash dump or note" % (number, status))
    finally:
        desktop.stop()


def run(program, data):
    work = tempfile.mkdtemp(prefix="halden-lost-display-")
    try:
        home = os.path.join(work, "home")
        os.makedirs(os.path.join(home, "Libraries"))
        shutil.copy(os.path.join(data, "Settings.INI"), os.path.join(home, "halden.INI"))
        for name in ("Bkgnd.png", "ZovCenterIcon.emf", "zovlogo.emf"):
            shutil.copy(os.path.join(data, name), home)
        for number in range(1, RUNS + 1):
            lose_display(program, work, home, number)
        print("lost-display test passed")
        return 0
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
