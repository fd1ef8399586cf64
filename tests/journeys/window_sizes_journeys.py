#!/usr/bin/python3
"""Windows as a user sees them: the instrument windows' schematics follow a
run on the screen while nobody touches them (the analyzer's manifold during
a demonstration analysis, the degas unit's heater of the port degassed).

Usage: window_sizes_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree and screenshots (see halden_desktop.py).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (SCREEN_H, SCREEN_W, Failure, check, extents, name_of, note, run_journey,  # noqa: E402
                            screenshot_region_not_blank, wait_for, wait_for_picture)
from journeys import new_sample, no_message, save_and_close  # noqa: E402
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, default_sample_for_analysis,  # noqa: E402
                               instrument_window, start_analysis)
from schematic_journeys import described, drawing_scale, ink_runs, schematic, shown_box, wait_described  # noqa: E402
from degas_journeys import UNIT, add_demonstration_degas_unit, start_degas  # noqa: E402
from degas_temperatures_journeys import heaters, schematic_of  # noqa: E402
from window_faults_journeys import scoped_menu_path  # noqa: E402

# Where the analyzer's schematic draws the manifold's read-out box (the
# layout's "T4", row 8, column 49: 8 drawing units a cell; the box is 56 by
# 40), in drawing units.
MANIFOLD_BOX = (392, 64, 56, 40)
# Where the degas unit's schematic draws heater 1 with its three values
# ("F1", row 30, column 20; the values' boxes run from 5 left of it to 48
# right of it, below it), in pixels of the view, which draws at full size.
HEATER_1_BOX = (150, 236, 70, 94)
# How long a picture may take to follow a value it shows.
FOLLOW_DEADLINE = 60.0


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


def watch_read_out(run, session, what, region, reading, deadline=RUN_DEADLINE):
    """Watches a read-out of a window nobody touches: its picture (the
    screen's region) and what the window tells a screen reader of it
    (reading()). Once the reading has changed, the picture must change
    too: a window whose value changes but whose picture stays failed to
    paint it."""
    name = re.sub(r"\W+", "_", what).strip("_")
    _, first = wait_for_picture(run.desktop, "%s drawn" % what, region,
                                os.path.join(session.work, name + "_before.png"))
    before = reading()
    readings = [before]

    def changed():
        run.must_live("watching " + what)
        now = reading()
        if now != readings[-1]:
            readings.append(now)
        return now is not None and now != before
    wait_for("the run to change %s from %r" % (what, before), changed, deadline=deadline, interval=0.2,
             seen=lambda: readings)
    note("%s: the window read %r, then %r" % (what, before, readings[-1]))
    try:
        _, after = wait_for_picture(run.desktop, "%s's picture to follow its value" % what, region,
                                    os.path.join(session.work, name + "_after.png"),
                                    accept=lambda pixels: pixels != first, deadline=FOLLOW_DEADLINE)
    except Failure as failure:
        raise Failure("%s\n%s kept its picture while the window read %s (region %s)" % (
            failure, what, readings + [reading()], region))
    note("%s: its picture followed (%d of %d bytes differ)" % (
        what, sum(1 for a, b in zip(first, after) if a != b), len(first)))


def manifold_region(run, session, view):
    """The screen region of the manifold's read-out box in the schematic,
    from the scale and place at which the schematic is drawn."""
    box = shown_box(view)

    def drawn():
        found = drawing_scale(ink_runs(run.desktop.screenshot(os.path.join(session.work, "schematic.png")), box))
        return found
    scale, x0, y0 = wait_for("the schematic drawn", drawn)
    x, y, w, h = MANIFOLD_BOX
    region = (int(box[0] + x0 + x * scale), int(box[1] + y0 + y * scale), int(w * scale) + 1, int(h * scale) + 1)
    note("the schematic is drawn at %.2f; the manifold's box at %s" % (scale, region))
    return region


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
    start_analysis(run)
    to_front(run, r"Instrument - Unit 1 \(", "the instrument window")
    park_pointer(run, window)
    region = manifold_region(run, session, view)
    check(screenshot_region_not_blank(os.path.join(session.work, "schematic.png"), region),
          "the manifold's box %s is blank on the screen" % (region,))
    watch_read_out(run, session, "the manifold's box", region, lambda: described(view).get("Manifold"))
    no_message(run)


def journey_degas_schematic_follows_run(session):
    """A new sample degassed on port 1 of the demonstration degas unit: its
    instrument window, brought to the front from the Window menu and then
    left alone, shows heater 1's values in its boxes as the schematic tells a
    screen reader while the port heats."""
    run = session.start()
    sample = save_and_close(run, new_sample(run))
    add_demonstration_degas_unit(run)
    instrument, view = schematic_of(run)
    start_degas(run, [sample])
    to_front(run, r"Instrument - " + UNIT, "the degas unit's instrument window")
    park_pointer(run, instrument)
    x, y, _, _ = extents(view)
    region = (x + HEATER_1_BOX[0], y + HEATER_1_BOX[1], HEATER_1_BOX[2], HEATER_1_BOX[3])
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_schematic.png"))
    check(screenshot_region_not_blank(shot, region), "heater 1's boxes %s are blank on the screen" % (region,))
    watch_read_out(run, session, "heater 1's boxes", region, lambda: heaters(view).get(1))


JOURNEYS = {
    "analyzer_schematic_follows_run": journey_analyzer_schematic_follows_run,
    "degas_schematic_follows_run": journey_degas_schematic_follows_run,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
