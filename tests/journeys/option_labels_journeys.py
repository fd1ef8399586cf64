#!/usr/bin/python3
"""What a report's option window and a sample's reports call things: the
save question of a report's option window names the window; the entered
isotherm's p° and Temperature window labels its saturation pressure p°; the
Dubinin report and the summary name W0 the limiting micropore capacity and
the DR micropore capacity, with the value a straight-line fit gives.

Usage: option_labels_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import math
import os
import re
import sys

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
import report_reasons_journeys as reports  # noqa: E402
from halden_desktop import (check, checked, extents, name_of, note, role_of, run_journey, text_of,  # noqa: E402
                            wait_for, walk)

HK_TITLE = "Horvath-Kawazoe"
# A micropore isotherm that follows the Dubinin-Radushkevich line
# log10 W = log10 W0 - D log10²(1/x) from x = 0.0005 up.
W0, D = 150.0, 0.05
PRESSURES = [0.001, 0.002, 0.003, 0.005, 0.01, 0.02, 0.04, 0.1, 0.2, 0.3]
# The fit range of the Dubinin report's defaults.
FIT_RANGE = (0.0001, 0.05)
# As the isotherm text holds them (3 and 2 decimals).
MICROPORE_ISOTHERM = [(x, round(W0 * 10 ** (-D * math.log10(1.0 / x) ** 2), 2)) for x in PRESSURES]


def window_of(node):
    while node is not None and role_of(node) != "frame":
        node = node.get_parent()
    return node


def journey_report_options_question(session):
    """A new sample's Report Options, Horvath-Kawazoe Reports, Edit
    Options...: a setting changed and the window closed asks "Save the
    changes to Horvath-Kawazoe?"; No leaves the sample as it was."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame = journeys.new_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 3)
    run.click(run.find("list item", "Horvath-Kawazoe Reports", frame), offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), frame)
    options = run.find("frame", HK_TITLE, what="the Horvath-Kawazoe option window")
    box = run.find("check box", re.compile("Cheng-Yang"), options)
    run.click(box)
    wait_for("Cheng-Yang ticked", lambda: checked(box))
    run.desktop.screenshot(os.path.join(session.work, "hk-options-changed.png"))
    # The window's own close box, at the right end of its title bar.
    x, y, w, _h = extents(options)
    run.desktop.xdotool("mousemove", "--sync", x + w - 14, y + 11)
    run.desktop.xdotool("click", "1")
    question = journeys.answer_message(run, r"^Save the changes", "No")
    note("closing the changed option window asks %r" % question)
    check(question == "Save the changes to %s?" % HK_TITLE,
          "the option window's save question reads %r, not naming the window %r" % (question, HK_TITLE))
    run.gone(options, "the Horvath-Kawazoe option window")


def tick_dubinin_radushkevich(run, frame):
    """The sample's Report Options: the Dubinin report ticked, with its
    Radushkevich method on as well."""
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 3)
    # The list scrolled to its end shows the Dubinin entry: highlighted and
    # ticked.
    run.click(run.find("list item", "Summary Report", frame), offset=(60, 7))
    run.key("End")
    entry = run.find("list item", "Dubinin Reports", frame)
    run.click(entry, offset=(60, 7))
    if not checked(entry):
        run.key("space")
        wait_for("Dubinin Reports ticked", lambda: checked(run.find("list item", "Dubinin Reports", frame)))
    run.click_button(re.compile("^&?Edit Options"), frame)
    radushkevich = run.find("check box", re.compile("Radushkevich"), what="the Dubinin option window")
    options = window_of(radushkevich)
    if not checked(radushkevich):
        run.click(radushkevich)
        wait_for("Dubinin-Radushkevich ticked", lambda: checked(radushkevich))
    run.click_button("OK", options)
    run.gone(options, "the Dubinin option window")


def labels_of(window):
    """The texts of the window's labels."""
    return [text_of(n) or name_of(n) for n in walk(window) if role_of(n) == "label"]


def check_po_label(run, session, frame, where):
    """The "p° and Temperature..." button of the window opens its window,
    which labels the saturation pressure p°, not p/p°; closed with
    Cancel."""
    run.click_button(re.compile(r"^p° and Temperature\.\.\.$"), frame)
    window = run.find("frame", re.compile(r"^p° and Temperature$"), what="the p° and Temperature window")
    labels = labels_of(window)
    shot = run.desktop.screenshot(os.path.join(session.work, where.replace(" ", "-") + "-po-and-temperature.png"))
    note("the p° and Temperature window of the %s: labels %s (%s)" % (where, labels, shot))
    check("p/p°" not in labels, "the p° and Temperature window labels a field p/p°: %s" % labels)
    check("p°" in labels, "the p° and Temperature window labels no field p°: %s" % labels)
    run.click_button("Cancel", window)
    run.gone(window, "the p° and Temperature window")


def journey_micropore_labels(session):
    """A sample of entered micropore data: its isotherm's p° and Temperature
    window labels the entered saturation pressure p°, not p/p°; its text
    report's Dubinin page prints W0 as "Limiting Micropore Capacity" and
    the summary as "DR micropore capacity", both with the W0 that a
    straight-line fit of the points gives; no "Monolayer capacity"."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session, MICROPORE_ISOTHERM, "carbon.TXT")
    check_po_label(run, session, frame, "isotherm")

    tick_dubinin_radushkevich(run, frame)
    journeys.save_and_close(run, frame)

    text = reports.text_report(run, session, os.path.basename(path))
    # The Radushkevich line through the points of the fit range.
    inside = [(x, q) for x, q in MICROPORE_ISOTHERM if FIT_RANGE[0] <= x <= FIT_RANGE[1]]
    fit = numpy.polyfit([math.log10(1.0 / x) ** 2 for x, _ in inside], [math.log10(q) for _, q in inside], 1)
    w0 = 10 ** fit[1]
    # Every row that prints W0, with its label.
    rows = [(m.group(1).strip(), float(m.group(2))) for m in
            re.finditer(r"^\s*([A-Za-z][A-Za-z ]*[Cc]apacity):\s*([0-9.]+)", text, re.M)]
    w0_rows = [(label, v) for label, v in rows if abs(v - w0) <= 1e-4 * w0]
    note("rows printing a capacity: %s; a line fit gives W0 = %.6f" % (rows, w0))
    check(sorted({label for label, _ in w0_rows}) == ["DR micropore capacity", "Limiting Micropore Capacity"],
          "W0 %.6f is printed as %s, not as the limiting micropore capacity on the Dubinin page and the DR "
          "micropore capacity in the summary (all capacity rows: %s)" % (w0, w0_rows, rows))
    check(not re.search(r"Monolayer Capacity:|Monolayer capacity:", text),
          "the report still prints W0 as a monolayer capacity")

JOURNEYS = {
    "report_options_question": journey_report_options_question,
    "micropore_labels": journey_micropore_labels,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
