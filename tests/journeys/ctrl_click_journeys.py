#!/usr/bin/python3
"""Points of the interactive editors' panes clicked with Ctrl held.

Usage: ctrl_click_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py). A point of an editor's isotherm pane clicked with Ctrl
is left out of the calculation and a second such click takes it back; a
point of a pane that plots a result of the calculation (the BET plot, the
Rouquerol plot, the Langmuir plot, the t-plot) clicked with Ctrl leaves
the calculation and the sample as they are. The numbers are checked against
numpy.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import check, enabled, extents, note, run_journey, wait_for, wait_for_picture  # noqa: E402
from interactive_journeys import (limit_value, marker_y, open_interactive, panes_of, quadrant,  # noqa: E402
                                  region_changed, text_report, vertical_blue_runs, wait_for_lines)


# The Harkins-Jura thickness equation of the t-plot report:
# t = (C0 / (C1 - log10 x))^C2 in angstroms.
HARKINS_JURA = (13.99, 0.034, 0.5)
# The saturation pressure of the entered sample (mmHg).
P0 = 760.0


def thickness_nm(x):
    import math
    c0, c1, c2 = HARKINS_JURA
    return (c0 / (c1 - math.log10(x))) ** c2 / 10.0


def pane_scale(run, session, frame, name, box):
    """The limit lines of the pane in the box as the window tells them:
    a function from an x value of the pane to its screen x, and the pane's
    top and bottom."""
    def seen():
        run.must_live("waiting for the lines of " + name)
        shot = run.desktop.screenshot(os.path.join(session.work, "%s-lines.png" % name))
        inside = [p for p in panes_of(vertical_blue_runs(shot, box)) if len(p[0]) == 2]
        return inside[0] if inside else None
    xs, (top, bottom) = wait_for(run.name + ": the limit lines of " + name, seen)
    y = top + (bottom - top) * 0.6
    values = [limit_value(run, frame, x, y, "the value of a limit line of " + name) for x in xs]
    # Away from the lines again.
    run.desktop.xdotool("mousemove", "--sync", int(xs[0] + (xs[1] - xs[0]) / 3), int(y))
    note("%s: limit lines at x %s read %s" % (name, xs, values))
    per_value = (xs[1] - xs[0]) / (values[1] - values[0])
    return (lambda v: xs[0] + (v - values[0]) * per_value), top, bottom


def ctrl_click(run, x, y):
    run.desktop.xdotool("mousemove", "--sync", int(round(x)), int(round(y)))
    run.desktop.xdotool("keydown", "ctrl")
    run.desktop.xdotool("click", "1")
    run.desktop.xdotool("keyup", "ctrl")
    run.must_live("a Ctrl+click")


def ctrl_click_point(run, session, frame, name, box, at_x):
    """Ctrl+click on the centre pixel of the pane's point whose x value is
    at_x: the pane's limit lines give the screen x, the point's red marker
    its y."""
    to_screen, top, bottom = pane_scale(run, session, frame, name, box)
    x = to_screen(at_x)
    shot, _ = wait_for_picture(run.desktop, "the pane %s drawn" % name, box,
                               os.path.join(session.work, "%s-before.png" % name))
    y = marker_y(shot, int(round(x)), int(top), int(bottom))
    note("%s: Ctrl+click on the point at %.4g, pixel (%d, %d) (%s)" % (name, at_x, x, y, shot))
    ctrl_click(run, x, y)


def steady_shot(run, session, frame, name):
    x, y, w, h = extents(frame)
    shot, _ = wait_for_picture(run.desktop, "the editor drawn", (x, y, w, h - 60),
                               os.path.join(session.work, name + ".png"))
    return shot


def results_after(run, session, frame, name, before, changed):
    """Waits until the results pane (top right) differs from the picture
    before (changed) or shows it again (not changed), drawn to its end."""
    results = quadrant(frame, 1)
    path = os.path.join(session.work, name + ".png")

    def seen():
        shot = steady_shot(run, session, frame, name)
        return shot if region_changed(before, shot, results) == changed else None
    return wait_for(run.name + ": the results %s (%s)" % ("changed" if changed else "as before", name), seen,
                    seen=lambda: path)


def journey_ctrl_click_panes(session):
    """The BET, Langmuir and t-plot editors: Ctrl+click on the centre pixel
    of a point in each pane that plots a result (the BET and Rouquerol
    plots, the Langmuir plot, the t-plot) changes neither the results nor
    what the following clicks do; Ctrl+click on the isotherm's point leaves
    it out and a second one takes it back. Saved, the BET area is numpy's
    fit without the point left out."""
    import analyzer_journeys
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    sample_file = os.path.basename(path)
    points = journeys.ISOTHERM

    # Langmuir and t-plot: the plot's point, then the isotherm's twice.
    for entry, name, plot_x, iso_x in (("Langmuir Reports", "langmuir", 0.15 * P0, 0.15 * P0),
                                       ("t-Plot Reports", "tplot", thickness_nm(0.15), 0.15)):
        open_interactive(run, frame, entry)
        wait_for_lines(run, session, frame, name, 2, "the limit lines of the %s editor" % name)
        first = steady_shot(run, session, frame, name + "-opened")
        ctrl_click_point(run, session, frame, name + "-plot", quadrant(frame, 0), plot_x)
        ctrl_click_point(run, session, frame, name + "-isotherm", quadrant(frame, 3), iso_x)
        left_out = results_after(run, session, frame, name + "-left-out", first, True)
        note("%s: the isotherm's point at 0.15 left out, the results changed (%s)" % (name, left_out))
        ctrl_click_point(run, session, frame, name + "-isotherm-again", quadrant(frame, 3), iso_x)
        back = results_after(run, session, frame, name + "-taken-back", first, False)
        note("%s: taken back, the results are those before any click (%s)" % (name, back))

    # BET: the BET plot's and the Rouquerol plot's point, then the
    # isotherm's.
    open_interactive(run, frame, "BET Reports")
    wait_for_lines(run, session, frame, "bet", 2, "the limit lines of the BET editor")
    first = steady_shot(run, session, frame, "bet-opened")
    ctrl_click_point(run, session, frame, "bet-plot", quadrant(frame, 0), 0.15)
    ctrl_click_point(run, session, frame, "rouquerol-plot", quadrant(frame, 2), 0.15)
    ctrl_click_point(run, session, frame, "bet-isotherm", quadrant(frame, 3), 0.15)
    left_out = results_after(run, session, frame, "bet-left-out", first, True)
    note("bet: the isotherm's point at 0.15 left out, the results changed (%s)" % left_out)
    wait_for("the sample changed", lambda: enabled(run.find("push button", "Save", frame)))
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not enabled(run.find("push button", "Save", frame)))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    text = text_report(run, session, sample_file)
    with open(os.path.join(session.work, "report.txt"), "w") as f:
        f.write(text)
    shown, decimals = analyzer_journeys.printed(text, "BET surface area")
    without = journeys.bet_area([p for p in points if p[0] != 0.15])
    whole = journeys.bet_area(points)
    note("BET surface area %.*f m²/g; numpy without 0.15 %.6f, with every point %.6f"
         % (decimals, shown, without, whole))
    check(journeys.agrees_to_printed_digits("%.*f" % (decimals, shown), without),
          "the BET area after the Ctrl+clicks is %.*f m²/g; numpy without the point at 0.15 gives %.6f "
          "(with every point %.6f)" % (decimals, shown, without, whole))


JOURNEYS = {
    "ctrl_click_panes": journey_ctrl_click_panes,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
