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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (SCREEN_H, SCREEN_W, Failure, check, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, screenshot_region_not_blank, showing, wait_for, wait_for_picture, walk)
from journeys import new_sample, no_message, save_and_close  # noqa: E402
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, default_sample_for_analysis,  # noqa: E402
                               document_window, instrument_window, start_analysis)
from schematic_journeys import (described, drawing_scale, ink_runs, menu_when_enabled, schematic,  # noqa: E402
                                shown_box, wait_described)
from degas_journeys import UNIT, add_demonstration_degas_unit, start_degas  # noqa: E402
from degas_temperatures_journeys import heaters, schematic_of  # noqa: E402
from service_journeys import script_window, service_engineer_settings  # noqa: E402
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
