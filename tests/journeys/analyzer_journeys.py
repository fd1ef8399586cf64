#!/usr/bin/env python3
"""The analyzer from the program's own menus, on a real desktop (Xvfb,
openbox, xdotool), as a new user goes.

Usage: analyzer_journeys.py <halden executable> <folder of the installation's data>

Journeys, in this order, on one fresh installation:
- the first start without any analyzer offers to set one up; Yes opens
  "Add Analyzer", whose OK adds the demonstration analyzer: its unit section
  and count, its calibration file and gas-inlet file are written and the
  unit starts (its menu "Unit 1" is in the menu bar);
- with nothing running, closing the program asks no question about a
  running instrument operation and ends with status 0;
- the next start offers nothing, starts the unit again and a SIGKILL leaves
  no crash note; the start after it ends in order again;
- File > New Sample and Window > Cascade keep the program alive and its
  main window on the screen.
Every process the test starts is ended before it returns, also on failure.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "desktop"))

import desktop_test as dt  # noqa: E402  (the desktop, the program and its checks)

check = dt.check
wait_for = dt.wait_for
note = dt.note


def ini_text(home):
    with open(os.path.join(home, "halden.INI"), encoding="utf-8") as f:
        return f.read()


def install(data, home):
    """A fresh installation as InstallData.cmake makes it."""
    os.makedirs(os.path.join(home, "Libraries"))
    os.makedirs(os.path.join(home, "Hardware"))
    shutil.copy(os.path.join(data, "Settings.INI"), os.path.join(home, "halden.INI"))
    shutil.copy(os.path.join(data, "DemoFirmware.BIN"), os.path.join(home, "Hardware", "halden.BIN"))
    for name in ("Bkgnd.png", "ZovCenterIcon.emf", "zovlogo.emf"):
        shutil.copy(os.path.join(data, name), home)


def window_named(run, pattern):
    result = run.desktop.xdotool(["search", "--all", "--onlyvisible", "--pid", str(run.process.pid),
                                  "--name", pattern])
    ids = result.stdout.split()
    return ids[0] if ids else None


def menu_titles(run):
    """The main window's menu bar as the keyboard reaches it: the menus that
    open with Alt and their mnemonic."""
    run.activate()
    before = set(run.windows())
    run.desktop.xdotool(["key", "--clearmodifiers", "alt+1"])
    try:
        wait_for("the Unit 1 menu", lambda: (run.must_live("opening Unit 1"), set(run.windows()) - before)[1],
                 deadline=5.0)
        opened = True
    except dt.Failure:
        opened = False
    run.desktop.xdotool(["key", "Escape"])
    return opened


def journey_add_demo(desktop, program, home):
    first = dt.Halden(desktop, program, home, "first start")
    first.wait_main_window()
    note("first start: main window")
    # The offer: a question box of the program.
    box = wait_for("the offer to set up an analyzer", lambda: (first.must_live("the offer"), first.popups())[1])
    desktop.xdotool(["windowactivate", "--sync", box[0]])
    time.sleep(0.3)
    # Yes is the question's default button.
    desktop.xdotool(["key", "--clearmodifiers", "Return"])
    dialog = wait_for("the Add Analyzer dialog", lambda: (first.must_live("Add Analyzer"),
                                                           window_named(first, "^Add Analyzer$"))[1])
    note("Add Analyzer opened from the offer")
    desktop.xdotool(["windowactivate", "--sync", dialog])
    desktop.xdotool(["key", "Return"])
    wait_for("the unit in the settings", lambda: "Serial=DEMO0001" in ini_text(home) and "Units=1" in ini_text(home))
    hardware = os.path.join(home, "Hardware")
    wait_for("the demonstration analyzer's files",
             lambda: os.path.exists(os.path.join(hardware, "calDEMO0001.dat"))
             and os.path.exists(os.path.join(hardware, "DEMO0001.cfg")))
    note("DEMO0001 written with its calibration and gas inlets")
    # The unit comes up: its menu joins the menu bar.
    wait_for("the unit's menu", lambda: (first.must_live("the unit's start"), menu_titles(first))[1],
             deadline=60.0)
    note("Unit 1 started: its menu is there")
    # Nothing runs: the close asks nothing and ends in order.
    dt.ended_well(first, first.close_by_window_manager())
    note("closed with no question: no instrument operation runs")


def journey_restart_and_kill(desktop, program, home):
    again = dt.Halden(desktop, program, home, "second start")
    again.wait_main_window()
    wait_for("the unit's menu", lambda: (again.must_live("the unit's start"), menu_titles(again))[1],
             deadline=60.0)
    check(not again.popups(), "second start: a window besides the main window: %s" % again.popups())
    note("second start: no offer, the unit is up")
    again.process.send_signal(signal.SIGKILL)
    again.process.wait(timeout=dt.EXIT_DEADLINE)
    note("SIGKILL")
    after = dt.Halden(desktop, program, home, "start after the kill")
    after.wait_main_window()
    wait_for("the unit's menu", lambda: (after.must_live("the unit's start"), menu_titles(after))[1],
             deadline=60.0)
    dt.ended_well(after, after.close_by_window_manager())
    note("start after the kill: the unit is up, closed in order without a question")


def journey_windows(desktop, program, home):
    run = dt.Halden(desktop, program, home, "windows")
    run.wait_main_window()
    wait_for("the unit's menu", lambda: (run.must_live("the unit's start"), menu_titles(run))[1], deadline=60.0)
    run.activate()
    desktop.xdotool(["key", "--clearmodifiers", "alt+f"])
    time.sleep(0.5)
    desktop.xdotool(["key", "Return"])
    time.sleep(2.0)
    run.must_live("File > New Sample")
    run.activate()
    desktop.xdotool(["key", "--clearmodifiers", "alt+w"])
    time.sleep(0.5)
    desktop.xdotool(["key", "Return"])
    time.sleep(1.0)
    run.must_live("Window > Cascade")
    x, y, w, h = run.geometry()
    check(0 <= x and 0 <= y and x + w <= dt.SCREEN_W and y + h <= dt.SCREEN_H,
          "the main window is not on the screen: %d,%d %dx%d" % (x, y, w, h))
    note("new sample and cascade: the program lives, its window on the screen")
    # The new sample is not saved: the program is ended without its close.
    run.process.send_signal(signal.SIGKILL)
    run.wait_exit()


def run(program, data):
    work = tempfile.mkdtemp(prefix="halden-journeys-")
    desktop = dt.Desktop(work)
    try:
        home = os.path.join(work, "home")
        install(data, home)
        desktop.start()
        note("Xvfb and openbox on " + desktop.display)
        journey_add_demo(desktop, program, home)
        journey_restart_and_kill(desktop, program, home)
        journey_windows(desktop, program, home)
        print("analyzer journeys passed on display", desktop.display)
        return 0
    except dt.Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        return 1
    finally:
        desktop.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
