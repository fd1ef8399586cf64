#!/usr/bin/python3
"""The interactive report editors and the saves a user asks for.

Usage: editor_panes_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import hashlib
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (Failure, check, enabled, extents, name_of, note, role_of, run_journey, showing,  # noqa: E402
                            text_of, wait_for, wait_for_picture)
from interactive_journeys import (LIMIT_BLUE, limit_value, marker_y, open_interactive, panes_of,  # noqa: E402
                                  quadrant, vertical_blue_runs, wait_for_lines)

# A point left out stands in the BET plots as a grey cross of this colour.
LEFT_OUT_GREY = (112, 112, 112)
# The Harkins-Jura thickness equation as the t-plot report brings it:
# t = (C0 / (C1 - log10 x))^C2 in angstroms.
HARKINS_JURA = (13.99, 0.034, 0.5)


def digest(path):
    """The file's bytes, as a short fingerprint."""
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def save_button(run, frame):
    return run.find("push button", "Save", frame)


def pane_lines(run, session, frame, name, box):
    """The two limit lines standing in the box of the window: [x_low,
    x_high] and (top, bottom), from a finished picture."""
    def seen():
        run.must_live("waiting for the lines of " + name)
        shot = run.desktop.screenshot(os.path.join(session.work, "%s-lines.png" % name))
        inside = [p for p in panes_of(vertical_blue_runs(shot, box)) if len(p[0]) == 2]
        return (shot, inside[0]) if inside else None
    return wait_for(run.name + ": the limit lines of " + name, seen)


def line_values(run, session, frame, name, box):
    """The values of the two limit lines in the box, as the window tells
    them with the pointer on each; with the lines' screen places."""
    shot, (xs, (top, bottom)) = pane_lines(run, session, frame, name, box)
    y = top + (bottom - top) * 0.6
    values = [limit_value(run, frame, x, y, "the value of a limit line of " + name) for x in xs]
    note("%s: limit lines at x %s read %s (%s)" % (name, xs, values, shot))
    # Away from the lines again.
    run.desktop.xdotool("mousemove", "--sync", int(xs[0] + (xs[1] - xs[0]) / 3), int(y))
    return values, xs, (top, bottom), shot


def pixel_colour(shot, x, y):
    from PIL import Image
    with Image.open(shot) as image:
        return image.convert("RGB").getpixel((int(x), int(y)))


def in_combo_box(node):
    """Whether the node is an entry of a drop-down list (the window's view
    selector), not of a list on the form."""
    parent = node.get_parent()
    while parent is not None:
        if role_of(parent) == "combo box":
            return True
        parent = parent.get_parent()
    return False


def red(c):
    return c[0] > 150 and c[1] < 100 and c[2] < 100


# ---------------------------------------------------------------------------
# An editor opened and closed leaves the sample as it was.


def editor_opened(run, session, frame, entry):
    """Once the editor just opened is drawn (its picture holds still), Save
    must still be greyed and no message shown."""
    x, y, w, h = extents(frame)
    shot, _ = wait_for_picture(run.desktop, "the %s editor drawn" % entry, (x, y, w, h - 60),
                               os.path.join(session.work, "opened.png"))
    state = enabled(save_button(run, frame))
    note("%s opened: Save %s" % (entry, "enabled" if state else "greyed"))
    if state:
        named = os.path.join(session.work, "opened-%s.png" % re.sub(r"\W+", "-", entry))
        os.replace(shot, named)
        raise Failure("opening the %s editor on a saved, unchanged sample enables Save (%s)" % (entry, named))
    journeys.no_message(run)


def journey_editor_opened_unchanged(session):
    """A saved, unchanged sample: every interactive editor opened in turn
    (the isotherm's and each of Interactive Reports) leaves Save greyed;
    Close then asks nothing, and the file's bytes are those saved."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    wait_for("the sample saved", lambda: not enabled(save_button(run, frame)))
    saved = digest(path)
    note("saved %s (%s)" % (path, saved[:12]))

    journeys.choose_view(run, frame, "Isotherm Reports")
    editor_opened(run, session, frame, "Isotherm Reports")

    journeys.choose_view(run, frame, "Interactive Reports")
    entries = [name_of(n) for n in run.find_all("list item", None, frame)
               if name_of(n).endswith("Reports") and not in_combo_box(n)]
    note("Interactive Reports lists %s" % entries)
    check(len(entries) >= 3, "Interactive Reports lists %s" % entries)
    for entry in entries:
        open_interactive(run, frame, entry)
        editor_opened(run, session, frame, entry)
    check(digest(path) == saved, "opening the editors rewrote %s" % path)

    # Close asks nothing: the window goes at once.
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)
    check(digest(path) == saved, "the sample file changed after the editors were opened and closed")
    note("closed without a question; %s as saved" % os.path.basename(path))


# ---------------------------------------------------------------------------
# The isotherm pane follows the fit range.


def journey_isotherm_follows_fit_range(session):
    """The BET editor: the upper line of the BET plot dragged towards 0.20
    tells its value while it moves; once dropped, the isotherm pane's lines
    stand at the fit range, points beyond it hollow. A point left out with
    Ctrl+click on the isotherm stays in the BET plot as a grey cross. The
    t-plot editor's isotherm lines stand where its thickness band lies."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    open_interactive(run, frame, "BET Reports")
    wait_for_lines(run, session, frame, "bet", 2, "the limit lines of the BET editor")
    bet_box, isotherm_box = quadrant(frame, 0), quadrant(frame, 3)

    # The BET plot's upper line, dragged with the button held: the value
    # stands beside it and the window tells it.
    values, xs, (top, bottom), shot = line_values(run, session, frame, "the BET plot", bet_box)
    check(abs(values[0] - 0.05) < 1e-3 and abs(values[1] - 0.30) < 1e-3,
          "the BET plot's lines read %s, not the fit range 0.05 to 0.30" % values)
    per_value = (xs[1] - xs[0]) / (values[1] - values[0])
    target = xs[0] + (0.1997 - values[0]) * per_value
    y = top + (bottom - top) * 0.6
    run.desktop.xdotool("mousemove", "--sync", int(round(xs[1])), int(round(y)))
    run.desktop.xdotool("mousedown", "1")
    try:
        for k in range(1, 9):
            run.desktop.xdotool("mousemove", "--sync", int(round(xs[1] + (target - xs[1]) * k / 8)), int(round(y)))
            time.sleep(0.05)
        dragged = limit_value(run, frame, target, y, "the dragged line's value")
        shot = run.desktop.screenshot(os.path.join(session.work, "bet-dragging.png"))
    finally:
        run.desktop.xdotool("mouseup", "1")
    run.must_live("the drag")
    note("while dragged the BET plot's upper line tells %s (%s)" % (dragged, shot))
    # Near 0.1997 (to a pixel), and not rounded to the 0.20 it falls short of.
    check(abs(dragged - 0.1997) < 0.002 and dragged != 0.2,
          "the dragged line tells %s, not its value near 0.1997" % dragged)
    # The value's frame stands at the top of the plot beside the line: a
    # run of limit blue across.
    from PIL import Image
    with Image.open(shot) as image:
        pixels = image.convert("RGB").load()
        framed = [yy for yy in range(int(top), int(top) + 40)
                  if sum(1 for xx in range(int(target) + 3, int(target) + 60) if pixels[xx, yy] == LIMIT_BLUE) >= 20]
    check(framed, "no value stands beside the dragged line at the top of the BET plot (%s)" % shot)

    # Dropped: the isotherm pane marks the fit range.
    bet_values, _, _, _ = line_values(run, session, frame, "the BET plot after the drop", bet_box)
    iso_values, iso_xs, (iso_top, iso_bottom), _ = line_values(run, session, frame, "the isotherm", isotherm_box)
    check(abs(iso_values[0] - bet_values[0]) < 2e-3 and abs(iso_values[1] - bet_values[1]) < 2e-3,
          "the isotherm pane marks %s while the BET fit range is %s" % (iso_values, bet_values))
    # Its points: filled inside the fit range, hollow beyond it.
    shot = wait_for_picture(run.desktop, "the isotherm pane drawn", isotherm_box,
                            os.path.join(session.work, "isotherm-after-drop.png"))[0]
    scale = (iso_xs[1] - iso_xs[0]) / (iso_values[1] - iso_values[0])
    at = {p: iso_xs[0] + (p - iso_values[0]) * scale for p in (0.15, 0.25)}
    for p, filled in ((0.15, True), (0.25, False)):
        cy = marker_y(shot, int(round(at[p])), iso_top, iso_bottom)
        centre = pixel_colour(shot, at[p], cy)
        note("isotherm point %.2f at (%d, %d): centre %s" % (p, at[p], cy, centre))
        check(red(centre) == filled, "the isotherm's point at %.2f is drawn %s with the fit range %s (%s)"
              % (p, "hollow" if filled else "filled", bet_values, shot))

    # Ctrl+click on the isotherm's point at 0.15: the BET plot keeps it as
    # a grey cross.
    cy = marker_y(shot, int(round(at[0.15])), iso_top, iso_bottom)
    run.desktop.xdotool("mousemove", "--sync", int(round(at[0.15])), cy)
    run.desktop.xdotool("keydown", "ctrl")
    run.desktop.xdotool("click", "1")
    run.desktop.xdotool("keyup", "ctrl")
    bet_x = xs[0] + (0.15 - values[0]) * per_value

    def grey_cross():
        s = run.desktop.screenshot(os.path.join(session.work, "bet-left-out.png"))
        with Image.open(s) as image:
            pixels = image.convert("RGB").load()
            grey = [(xx, yy) for xx in range(int(bet_x) - 8, int(bet_x) + 9) for yy in range(int(top), int(bottom))
                    if pixels[xx, yy] == LEFT_OUT_GREY]
        return (s, grey) if len(grey) >= 4 else None
    try:
        left_out, grey = wait_for(run.name + ": the left-out point in the BET plot", grey_cross, deadline=30.0)
    except Failure:
        raise Failure("the point at 0.15 left out with Ctrl+click is not drawn in the BET plot (%s)"
                      % os.path.join(session.work, "bet-left-out.png"))
    note("the left-out point stands in the BET plot as a grey cross of %d pixels near x %d (%s)"
         % (len(grey), bet_x, left_out))
    wait_for("the sample changed", lambda: enabled(save_button(run, frame)))
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not enabled(save_button(run, frame)))

    # The t-plot editor: the isotherm lines stand where the band lies.
    open_interactive(run, frame, "t-Plot Reports")
    wait_for_lines(run, session, frame, "tplot", 2, "the limit lines of the t-plot editor")
    band, _, _, _ = line_values(run, session, frame, "the t-plot", quadrant(frame, 0))
    iso, _, _, shot = line_values(run, session, frame, "the t-plot's isotherm", quadrant(frame, 3))
    c0, c1, c2 = HARKINS_JURA
    # The band in nm, the equation in angstroms.
    expected = [10 ** (c1 - c0 / (10.0 * t) ** (1.0 / c2)) for t in band]
    note("t-plot: band %s nm, isotherm lines %s, Harkins-Jura gives %s" % (band, iso, expected))
    check(all(abs(a - b) < 2e-3 for a, b in zip(iso, expected)),
          "the t-plot editor's isotherm marks %s against a %s nm band (Harkins-Jura: %s) (%s)"
          % (iso, band, ["%.4f" % e for e in expected], shot))


# ---------------------------------------------------------------------------
# Ctrl+S after a report.


def journey_ctrl_s_after_report(session):
    """A sample changed in its editor, File > Report to Destination... on it
    to the screen, back to the sample's window through the Window menu and
    Ctrl+S: the file is saved and Save greys."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    wait_for("the sample saved", lambda: not enabled(save_button(run, frame)))
    journeys.choose_view(run, frame, "Basic Editor")
    run.set_text(journeys.field_after(run, frame, "Sample:"), "Alumina, typed after the import")
    run.key("Tab")
    wait_for("the sample changed", lambda: enabled(save_button(run, frame)))
    before = digest(path)

    journeys.start_report(run, os.path.basename(path), "Screen")
    run.find("frame", re.compile("^Reports of .*" + re.escape(os.path.basename(path)) + "$"),
             what="the report window")
    # Back to the sample's window as a user goes there: the Window menu.
    run.menu("Window")
    item = run.find("menu item", re.compile(r"^[0-9]+ .*" + re.escape(os.path.basename(path)) + "$"),
                    what="the sample's window in the Window menu")
    run.click(item)
    field = journeys.field_after(run, frame, "Sample:")
    wait_for("the sample's window in front", lambda: showing(field))
    run.click(field)
    run.key("ctrl+s")
    try:
        wait_for(run.name + ": the sample saved by Ctrl+S", lambda: digest(path) != before, deadline=20.0)
    except Failure:
        shot = run.desktop.screenshot(os.path.join(session.work, "ctrl-s.png"))
        raise Failure("Ctrl+S after a report left %s as it was, Save %s (%s)"
                      % (path, "enabled" if enabled(save_button(run, frame)) else "greyed", shot))
    wait_for("Save greyed", lambda: not enabled(save_button(run, frame)))
    journeys.no_message(run)
    note("Ctrl+S saved %s after the report; Save greyed" % os.path.basename(path))
    # Saved as typed: opened again, the sample shows the text.
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)
    run.menu("File", "Open...")
    journeys.choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    again = journeys.sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    journeys.choose_view(run, again, "Basic Editor")
    shown = text_of(journeys.field_after(run, again, "Sample:"))
    check(shown == "Alumina, typed after the import", "reopened, the sample reads %r" % shown)


# The project's source folder, given on the command line.
SOURCE = [None]

JOURNEYS = {
    "editor_opened_unchanged": journey_editor_opened_unchanged,
    "isotherm_follows_fit_range": journey_isotherm_follows_fit_range,
    "ctrl_s_after_report": journey_ctrl_s_after_report,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
