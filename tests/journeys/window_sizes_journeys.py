#!/usr/bin/python3
"""Windows as a user sees them: the instrument windows' schematics follow a
run on the screen while nobody touches them (the analyzer's manifold during
a demonstration analysis, the degas unit's heater of the port degassed), and
the windows sized to their forms (the new-method wizard's two pages, the
volume calibration, the service test's script-run window, the degas window)
open whole: no scroll bar, every button and label whole.

Usage: window_sizes_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree and screenshots (see halden_desktop.py).
"""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (SCREEN_H, SCREEN_W, Failure, check, extents, name_of, note, region_pixels,  # noqa: E402
                            role_of, run_journey, screenshot_region_not_blank, showing, wait_for, wait_for_picture,
                            walk)
from journeys import new_sample, no_message, save_and_close  # noqa: E402
from analyzer_journeys import (add_demonstration_analyzer, default_sample_for_analysis,  # noqa: E402
                               document_window, instrument_window, start_analysis)
from schematic_journeys import (described, drawing_scale, ink_runs, menu_when_enabled, schematic,  # noqa: E402
                                shown_box, wait_described)
from degas_journeys import UNIT, add_demonstration_degas_unit, degas_window_with, press_start  # noqa: E402
from degas_temperatures_journeys import heaters, schematic_of  # noqa: E402
from service_journeys import script_window, service_engineer_settings  # noqa: E402
from window_faults_journeys import scoped_menu_path  # noqa: E402

# Where the analyzer's schematic draws the manifold's read-out box (the
# layout's "T4", row 8, column 49: 8 drawing units a cell; the box is 56 by
# 40), and a part that never changes: the manifold pipe between the tees
# over valves 2 and 3 with the stem up to the box, in drawing units.
MANIFOLD_BOX = (392, 64, 56, 40)
MANIFOLD_PIPE = (304, 111, 143, 8)
# Where the degas unit's schematic draws heater 1 with its three values
# ("F1", row 30, column 20; the values' boxes run from 5 left of it to 48
# right of it, below it), and the labels of those values left of them, in
# pixels of the view, which draws at full size.
HEATER_1_BOX = (150, 236, 70, 94)
HEATER_LABELS = (68, 236, 80, 94)
# How long a picture may take to follow a value it shows (the program paints
# a value as it tells it to a screen reader, at once), and how long an
# uncovered window whose picture has not followed proves the fault when
# another window then comes in front of it.
FOLLOW_DEADLINE = 20.0
STALE_PROOF = 10.0
# How long a watch may last by the clock, so that a journey that cannot
# watch ends with its reason inside CTest's time-out.
WATCH_TIME = 420.0
# How often a watch may start again because another window came in front.
WATCH_STARTS = 6


# ---------------------------------------------------------------------------
# Watching a window without touching it


def to_front(run, pattern, what):
    """Brings a document window to the front from the Window menu (no
    click on the window itself)."""
    scoped_menu_path(run, "Window")
    item = wait_for("%s in the Window menu" % what, lambda: next(
        (n for n in run.find_all("menu item", None)
         if re.search(r"^\d+ " + pattern, name_of(n).replace("&", ""))), None))
    run.click(item)


def park_pointer(run, window):
    """Moves the pointer to a corner of the screen outside the window, where
    it stays while the window is watched."""
    x, y, w, h = extents(window)
    for px, py in ((2, SCREEN_H - 2), (SCREEN_W - 2, SCREEN_H - 2), (2, 2), (SCREEN_W - 2, 2)):
        if not (x <= px < x + w and y <= py < y + h):
            run.desktop.xdotool("mousemove", "--sync", px, py)
            return
    raise Failure("%s covers the whole screen: the pointer has nowhere to rest" % name_of(window))


def reading_of(find, read):
    """reading() of a read-out: read(node) of the node find() gives, found
    again when it tells nothing (a window may make its nodes anew)."""
    node = [find()]

    def reading():
        value = read(node[0])
        if value is None:
            node[0] = find()
            value = read(node[0])
        return value
    return reading


class ReadOut:
    """A read-out of a document window as the journey watches it: the
    window (its node and its title in the Window menu), the screen region of
    the read-out, a region of the same window that never changes, and
    reading(), what the window tells a screen reader of the read-out."""

    def __init__(self, what, window, title, region, steady, reading):
        self.what, self.window, self.title = what, window, title
        self.region, self.steady, self.reading = region, steady, reading
        x, y, w, _ = extents(window)
        # The middle of the title bar: its colours tell whether the window
        # is the active one, and another window in front covers it.
        self.title_bar = (x + 30, y + 4, max(1, w - 150), 12)


def watch_read_out(run, session, read_out):
    """Watches a read-out of a window nobody touches while a run changes it.
    The window is brought to the front and the pointer parked away from it;
    the read-out's picture is taken, then its reading is followed until it
    changes, and the picture must change too: a window whose value changes
    while its picture stays failed to paint it. A window that comes in front
    of it on the way (the run's own windows do) ends the watch, which starts
    again: only an uncovered, untouched window proves the painting."""
    name = re.sub(r"\W+", "_", read_out.what).strip("_")
    starts = []
    end = time.monotonic() + WATCH_TIME
    while True:
        to_front(run, read_out.title, "the window of " + read_out.what)
        park_pointer(run, read_out.window)
        # The window drawn: the part of it that never changes shows the same
        # picture twice in a row. (The read-out itself may change between
        # any two screenshots while the run goes on: waiting for it to hold
        # still could outlast the run on a crowded machine.)
        shot, _ = wait_for_picture(run.desktop, "%s drawn" % read_out.what, read_out.steady,
                                   os.path.join(session.work, name + "_before.png"))
        first = region_pixels(shot, read_out.region)
        guards = (read_out.steady, read_out.title_bar)
        marks = [region_pixels(shot, r) for r in guards]
        before = read_out.reading()
        starts.append(before)
        outcome = watch_once(run, session, read_out, name, first, guards, marks, before, end)
        if outcome == "followed":
            return
        note("%s: another window came in front of it (watch %d)" % (read_out.what, len(starts)))
        check(len(starts) < WATCH_STARTS, "%s: another window came in front of it %d times (readings at the starts: %s)"
              % (read_out.what, len(starts), starts))


def watch_from_before(run, session, read_out, begin, others):
    """Watches a read-out of a window nobody touches through a run too
    short to be caught once it has begun: the window is left where it is,
    its read-out and the part of it that never changes uncovered (others(),
    the windows the journey works in, may lie over the rest of it), its
    picture is taken, and only then does begin() start the run; the watch
    then goes on as in watch_read_out, told that another window came over
    the read-out by the part that never changes."""
    name = re.sub(r"\W+", "_", read_out.what).strip("_")
    park_pointer(run, read_out.window)
    for window in others():
        x, y, w, h = extents(window)
        over = [r for r in (read_out.region, read_out.steady)
                if x < r[0] + r[2] and r[0] < x + w and y < r[1] + r[3] and r[1] < y + h]
        check(not over, "%r at %s lies over %s of %s" % (name_of(window), (x, y, w, h), over, read_out.what))
    shot, _ = wait_for_picture(run.desktop, "%s drawn" % read_out.what, read_out.steady,
                               os.path.join(session.work, name + "_before.png"))
    first = region_pixels(shot, read_out.region)
    guards = (read_out.steady,)
    marks = [region_pixels(shot, r) for r in guards]
    before = read_out.reading()
    begin()
    park_pointer(run, read_out.window)
    outcome = watch_once(run, session, read_out, name, first, guards, marks, before, time.monotonic() + WATCH_TIME)
    check(outcome == "followed", "%s: another window came over it during the run" % read_out.what)


def watch_once(run, session, read_out, name, first, guards, marks, before, end):
    """One watch (see watch_read_out): "followed", or "covered" when another
    window came in front of the watched one (the pictures of the regions
    guards, marks when it began, changed)."""
    readings = [before]
    path = os.path.join(session.work, name + "_after.png")

    def covered(shot):
        return [region_pixels(shot, r) for r in guards] != marks

    def changed():
        run.must_live("watching " + read_out.what)
        now = read_out.reading()
        if now != readings[-1]:
            readings.append(now)
        if covered(run.desktop.screenshot(path)):
            return "covered"
        if time.monotonic() > end:
            return "over"
        return "changed" if now is not None and now != before else None
    outcome = wait_for("the run to change %s from %r" % (read_out.what, before), changed, deadline=WATCH_TIME,
                       interval=0.2, seen=lambda: readings)
    check(outcome != "over", "%s: the run did not change it within %d s of the clock while its window was in front "
          "(read: %s)" % (read_out.what, WATCH_TIME, readings))
    if outcome == "covered":
        return outcome
    note("%s: the window read %r, then %r" % (read_out.what, before, readings[-1]))
    last = [None]
    since = time.monotonic()
    stale = "%s kept its picture while the window, uncovered and untouched, read %s (region %s of %s)"

    def followed():
        shot = run.desktop.screenshot(os.path.join(session.work, name + "_now.png"))
        if covered(shot):
            return "covered" if time.monotonic() - since < STALE_PROOF else "stale"
        # The last picture of the uncovered window is kept.
        shutil.copyfile(shot, path)
        pixels = region_pixels(shot, read_out.region)
        last[0] = pixels
        # A new picture of the read-out in the uncovered window is the
        # window painting a new value (which a busy run may change again
        # before two screenshots could agree).
        return "followed" if pixels != first else None
    try:
        outcome = wait_for("%s's picture to follow its value" % read_out.what, followed, deadline=FOLLOW_DEADLINE,
                           interval=0.1)
    except Failure as failure:
        raise Failure("%s\n%s" % (failure, stale % (read_out.what, readings + [read_out.reading()],
                                                    read_out.region, path)))
    check(outcome != "stale", stale % (read_out.what, readings, read_out.region, path) +
          ", for %.0f s until another window came in front of it" % (time.monotonic() - since))
    if outcome == "followed":
        note("%s: its picture followed (%d of %d bytes differ)" % (
            read_out.what, sum(1 for a, b in zip(first, last[0]) if a != b), len(first)))
    return outcome


def schematic_region(session, box, drawing, scale, x0, y0):
    """The screen region of a rectangle of the schematic's drawing."""
    x, y, w, h = drawing
    return (int(box[0] + x0 + x * scale), int(box[1] + y0 + y * scale), int(w * scale) + 1, int(h * scale) + 1)


def journey_analyzer_schematic_follows_run(session):
    """A demonstration analysis on port 1: the instrument window, brought to
    the front from the Window menu and then left alone (the pointer away
    from it), shows each new manifold pressure in its manifold box as the
    schematic tells a screen reader."""
    run = add_demonstration_analyzer(session)
    default_sample_for_analysis(run)
    window = instrument_window(run)
    view = schematic(run, window)
    wait_described(view, "the manifold's reading", lambda d: d.get("Manifold"))
    to_front(run, r"Instrument - Unit 1 \(", "the instrument window")
    box = shown_box(view)
    shot = os.path.join(session.work, "schematic.png")
    scale, x0, y0 = wait_for("the schematic drawn",
                             lambda: drawing_scale(ink_runs(run.desktop.screenshot(shot), box)))
    region = schematic_region(session, box, MANIFOLD_BOX, scale, x0, y0)
    note("the schematic is drawn at %.2f; the manifold's box at %s" % (scale, region))
    check(screenshot_region_not_blank(shot, region), "the manifold's box %s is blank on the screen" % (region,))
    start_analysis(run)
    reading = reading_of(lambda: schematic(run, window), lambda node: described(node).get("Manifold"))
    watch_read_out(run, session, ReadOut("the manifold's box", window, r"Instrument - Unit 1 \(", region,
                                         schematic_region(session, box, MANIFOLD_PIPE, scale, x0, y0), reading))
    no_message(run)


def journey_degas_schematic_follows_run(session):
    """A new sample degassed on port 1 of the demonstration degas unit: its
    instrument window, left alone from before Start (the degas window over
    its title bar only), shows heater 1's values in its boxes as the
    schematic tells a screen reader while the port heats."""
    run = session.start()
    sample = save_and_close(run, new_sample(run))
    add_demonstration_degas_unit(run)
    instrument, view = schematic_of(run)
    x, y, _, _ = extents(view)
    region = (x + HEATER_1_BOX[0], y + HEATER_1_BOX[1], HEATER_1_BOX[2], HEATER_1_BOX[3])
    labels = (x + HEATER_LABELS[0], y + HEATER_LABELS[1], HEATER_LABELS[2], HEATER_LABELS[3])
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_schematic.png"))
    check(screenshot_region_not_blank(shot, region), "heater 1's boxes %s are blank on the screen" % (region,))
    check(screenshot_region_not_blank(shot, labels), "the heaters' labels %s are blank on the screen" % (labels,))
    # The demonstration unit heats the port for a few of its two-second
    # stages only: the picture is taken before Start, with the degas window
    # over the instrument window's title bar only.
    degas = degas_window_with(run, [sample])
    reading = reading_of(lambda: schematic_of(run)[1], lambda node: heaters(node).get(1))
    watch_from_before(run, session, ReadOut("heater 1's boxes", instrument, r"Instrument - " + UNIT, region, labels,
                                            reading), lambda: press_start(run, degas), lambda: [degas])


# ---------------------------------------------------------------------------
# Windows sized to their forms


def check_whole(run, session, window, name, labels=False):
    """A window as it opened: a screenshot, no scroll bar shown in it, and
    each push button (and, with labels, each label) whole on the screen:
    nothing around it cuts it."""
    shot = run.desktop.screenshot(os.path.join(session.work, name + ".png"))
    note("%s: %r at %s (%s)" % (name, name_of(window), extents(window), shot))
    bars = [(name_of(n.get_parent()), extents(n)) for n in walk(window, shown_only=True)
            if role_of(n) == "scroll bar" and showing(n)]
    roles = ("push button", "label") if labels else ("push button",)
    nodes = [n for n in walk(window, shown_only=True) if role_of(n) in roles and showing(n) and name_of(n)]
    cut = [(role_of(n), name_of(n), extents(n), shown_box(n)) for n in nodes if tuple(shown_box(n)) != extents(n)]
    check(nodes, "%s shows no %s" % (name_of(window), " or ".join(roles)))
    check(not bars, "%s shows scroll bars: %s" % (name_of(window), bars))
    check(not cut, "%s cuts off (role, name, extents, part shown): %s" % (name_of(window), cut))


def close_with(run, window, names, what):
    for label in names:
        button = next((b for b in run.find_all("push button", label, window)), None)
        if button is not None:
            run.click(button)
            run.gone(window, what)
            return
    raise Failure("%s has none of the buttons %s" % (what, names))


def journey_windows_open_whole(session):
    """In the service mode, with the demonstration analyzer and degas unit:
    File > New Method... (both pages), Unit 1 > Calibrate volumes..., Unit 1
    > Service test... and the degas unit's Degas... open whole."""
    service_engineer_settings(session)
    run = add_demonstration_analyzer(session)

    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    run.find("list item", re.compile(r"material$"), wizard)
    check_whole(run, session, wizard, "new_method_page_1", labels=True)
    run.click_button("Next >", wizard)
    run.find("push button", "Finish", wizard)
    check_whole(run, session, wizard, "new_method_page_2", labels=True)
    close_with(run, wizard, ("Close",), "the new-method wizard")

    wait_described(schematic(run, instrument_window(run)), "the analyzer's status", lambda d: d.get("Manifold"))
    menu_when_enabled(run, "Unit 1", "Calibrate volumes...")
    window = document_window(run, r"Volume", "the volume calibration window", deadline=60.0)
    run.find("check box", "Measure the volumes", window)
    check_whole(run, session, window, "calibrate_volumes")
    # Close would send the volumes shown to the analyzer.
    close_with(run, window, ("Cancel",), "the volume calibration window")

    scoped_menu_path(run, "Unit 1", "Service test...")
    window = script_window(run, r"^Script Run - ", "the service test's window")
    run.find("push button", "Clear", window)
    check_whole(run, session, window, "script_run")
    close_with(run, window, ("Finish",), "the service test's window")

    add_demonstration_degas_unit(run)
    scoped_menu_path(run, "Degas Units", "Unit 1", "Degas...")
    window = document_window(run, r"^Degas\b(?! Units)", "the degas window")
    run.find("push button", "Start", window)
    check_whole(run, session, window, "degas")
    close_with(run, window, ("Cancel", "Close"), "the degas window")
    no_message(run)


JOURNEYS = {
    "analyzer_schematic_follows_run": journey_analyzer_schematic_follows_run,
    "degas_schematic_follows_run": journey_degas_schematic_follows_run,
    "windows_open_whole": journey_windows_open_whole,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
