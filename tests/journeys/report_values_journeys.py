#!/usr/bin/python3
"""Report numbers a scientist reads as they are: heat of adsorption from
samples of one temperature is refused in words instead of printed as 0, and
a quantity adsorbed it leaves out is named with its reason; a
point at p/p° = 0 has no Dubinin-Radushkevich value and stays out of the
fit; the summary's single-point area names the pressure set for it.

Usage: report_values_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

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

import analyzer_journeys  # noqa: E402
import journeys  # noqa: E402
import option_labels_journeys as labels  # noqa: E402
import report_reasons_journeys as reports  # noqa: E402
from halden_desktop import (check, enabled, extents, name_of, note, role_of, run_journey, showing,  # noqa: E402
                            text_of, wait_for, wait_for_picture, walk)

# Avogadro's number, the nitrogen molecule's cross-section (nm²) and the
# molar volume of an ideal gas at standard conditions (cm³).
AVOGADRO, N2_SECTION, MOLAR_VOLUME = 6.02214129e23, 0.162, 22414.0


def entered_sample(run, session, points, name):
    """A new sample of entered data holding the points of an isotherm text,
    saved and closed: its file name."""
    frame, path = journeys.entered_sample_with_isotherm(run, session, points, name)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)
    note("%d points of %s entered into %s" % (len(points), name, os.path.basename(path)))
    return os.path.basename(path)


# ---------------------------------------------------------------------------
# Heat of adsorption from samples measured at one temperature


def journey_hoa_one_temperature(session):
    """Two samples entered at the same analysis temperature, chosen in the
    heat-of-adsorption dialog with three quantities both reach, Report: a
    message says that the samples share one temperature, no report opens,
    and the dialog stays open with its samples (before, a report printed
    every isostere with a heat of 0)."""
    run = session.start()
    first = entered_sample(run, session, journeys.ISOTHERM, "zeolite-a.TXT")
    second = entered_sample(run, session, [(p, round(q * 1.1, 2)) for p, q in journeys.ISOTHERM], "zeolite-b.TXT")

    run.menu("Options", "Heat of Adsorption Report...")
    dialog = run.dialog("Heat of Adsorption")
    run.click_button("Add Samples...", dialog)
    journeys.choose_files(run, "Add Samples", [first, second])
    base = [os.path.splitext(n)[0] for n in (first, second)]
    wait_for("both samples in the dialog's list", lambda: all(
        any(b in name_of(c) or b in text_of(c) for c in run.find_all("table cell", None, dialog)) for b in base))

    # 60, 70 and 80 cm³/g: both isotherms reach them.
    run.click_button("Quantities...", dialog)
    quantities = run.dialog("Quantities Adsorbed")
    run.click_button("Range...", quantities)
    span = run.dialog("Range of Quantities")
    for label, value in (("Start:", "60"), ("End:", "80"), ("Number of points:", "3")):
        run.set_text(journeys.field_after(run, span, label), value)
    run.click_button("OK", span)
    run.gone(span, "the range dialog")
    run.click_button("OK", quantities)
    run.gone(quantities, "the quantity list")
    shot = run.desktop.screenshot(os.path.join(session.work, "hoa-dialog.png"))
    note("two samples of one temperature, quantities 60 to 80 (%s)" % shot)

    run.click_button("Report", dialog)
    told = journeys.answer_message(run, r"isostere|temperature|heat")
    note("Report says: %r" % told)
    check("one analysis temperature" in told and "two or more temperatures" in told,
          "the message does not say that the samples share one temperature: %r" % told)
    check(showing(dialog), "the heat-of-adsorption dialog closed after the refused report")
    reports_open = [name_of(w) for w in run.top_windows() if re.search(r"Isosteric|HOAReport", name_of(w))] + \
        [name_of(f) for f in run.find_all("frame", re.compile(r"Isosteric|HOAReport"))]
    check(not reports_open, "a heat-of-adsorption report opened: %s" % reports_open)
    still = [text_of(c) or name_of(c) for c in run.find_all("table cell", None, dialog)]
    check(all(any(b in c for c in still) for b in base), "the dialog lost its samples: %s" % still)
    shot = run.desktop.screenshot(os.path.join(session.work, "hoa-refused.png"))
    note("the dialog stays with its samples (%s)" % shot)
    run.click_button("Cancel", dialog)
    run.gone(dialog, "the heat-of-adsorption dialog")


# ---------------------------------------------------------------------------
# A quantity adsorbed left out of the heat of adsorption is named with its reason


def tick_cell(run, session, dialog, row_name, column_name):
    """Clicks the check box of a sample's row in a quantity's column of the
    heat-of-adsorption dialog's sample list and waits until the cell is
    drawn otherwise than before (the check marks are drawn, not told)."""
    cells = run.find_all("table cell", None, dialog)
    row = next((c for c in cells if text_of(c) == row_name), None)
    column = next((h for h in run.find_all("table column header", None, dialog) if name_of(h) == column_name), None)
    check(row is not None and column is not None, "the sample list has no cell for %s at %s" % (row_name, column_name))
    y = extents(row)[1]
    x = extents(column)[0]
    cell = next(c for c in cells if extents(c)[0] == x and extents(c)[1] == y)
    box = extents(cell)
    shot = os.path.join(session.work, "tick.png")
    _, before = wait_for_picture(run.desktop, "the cell drawn", box, shot)
    run.click(cell, offset=(10, box[3] // 2))
    wait_for_picture(run.desktop, "the cell's check mark changed", box, shot, accept=lambda pixels: pixels != before)


def journey_hoa_left_out_named(session):
    """Three samples entered, two at the default analysis temperature 77.300
    K and one at 87.300 K, chosen in the heat-of-adsorption dialog with the
    quantities 60, 70 and 80, 80 unticked for the 87.300 K sample; the
    report written to a text file: it prints heats for 60 and 70 and a line
    that names 80 as left out with its reason, the fit that failed on two
    samples of one temperature (before, 80 was left out without a word)."""
    run = session.start()
    # Two isotherms at 77.300 K; the warmer sample needs three times the
    # pressure for the same quantities.
    isotherms = [(77.3, journeys.ISOTHERM), (77.3, [(p, round(q * 1.1, 2)) for p, q in journeys.ISOTHERM]),
                 (87.3, [(round(p * 3, 3), q) for p, q in journeys.ISOTHERM])]
    first = entered_sample(run, session, isotherms[0][1], "zeolite-a.TXT")
    second = entered_sample(run, session, isotherms[1][1], "zeolite-b.TXT")
    frame, path = journeys.entered_sample_with_isotherm(run, session, isotherms[2][1], "zeolite-c.TXT")
    run.click_button(re.compile(r"^p° and Temperature\.\.\.$"), frame)
    window = run.find("frame", re.compile(r"^p° and Temperature$"), what="the p° and Temperature window")
    run.set_text(journeys.field_after(run, window, "Bath temperature:"), "87.300")
    run.key("Tab")
    wait_for("87.300 typed", lambda: text_of(journeys.field_after(run, window, "Bath temperature:")) == "87.300")
    run.click_button("OK", window)
    run.gone(window, "the p° and Temperature window")
    journeys.save_and_close(run, frame)
    third = os.path.basename(path)
    note("the third sample %s at 87.300 K" % third)

    run.menu("Options", "Heat of Adsorption Report...")
    dialog = run.dialog("Heat of Adsorption")
    run.click_button("Add Samples...", dialog)
    journeys.choose_files(run, "Add Samples", [first, second, third])
    names = [os.path.splitext(n)[0] for n in (first, second, third)]
    wait_for("the three samples in the dialog's list", lambda: all(
        any(text_of(c) == n for c in run.find_all("table cell", None, dialog)) for n in names))
    run.click_button("Quantities...", dialog)
    quantities = run.dialog("Quantities Adsorbed")
    run.click_button("Range...", quantities)
    span = run.dialog("Range of Quantities")
    for label, value in (("Start:", "60"), ("End:", "80"), ("Number of points:", "3")):
        run.set_text(journeys.field_after(run, span, label), value)
    run.click_button("OK", span)
    run.gone(span, "the range dialog")
    run.click_button("OK", quantities)
    run.gone(quantities, "the quantity list")
    wait_for("the column of 80", lambda: any(name_of(h) == "80.0000"
                                             for h in run.find_all("table column header", None, dialog)))
    temperatures = [text_of(c) for c in run.find_all("table cell", None, dialog) if re.match(r"^[0-9]+\.[0-9]{3}$",
                                                                                             text_of(c))]
    note("the samples' temperatures in the dialog: %s" % temperatures)
    check(temperatures == ["77.300", "77.300", "87.300"], "the dialog lists the temperatures %s" % temperatures)
    tick_cell(run, session, dialog, names[2], "80.0000")

    # The report to a text file.
    run.click(run.find("check box", "File", dialog))
    combo = journeys.field_after(run, dialog, "Format:")
    wait_for("the format list enabled", lambda: enabled(combo))
    run.click(combo)
    run.click(run.find("list item", reports.TXT, combo))
    wait_for("the text format chosen", lambda: text_of(journeys.field_after(run, dialog, "Format:")) == reports.TXT)
    folder = text_of(journeys.field_after(run, dialog, "Folder:"))
    written = os.path.join(folder, "HOAReport.TXT")
    check(not os.path.exists(written), "%s exists before the report" % written)
    shot = run.desktop.screenshot(os.path.join(session.work, "hoa-dialog.png"))
    note("80 unticked for %s; the report goes to %s (%s)" % (names[2], written, shot))
    run.click_button("Report", dialog)
    run.gone(dialog, "the heat-of-adsorption dialog")
    journeys.no_message(run)
    wait_for("the text report", lambda: os.path.isfile(written) and os.path.getsize(written) > 0)
    text = analyzer_journeys.report_text(written)
    with open(os.path.join(session.work, "HOAReport.txt"), "w") as f:
        f.write(text)
    note("the report:\n" + text)

    # The marks the report was made with, as the dialog kept them.
    with open(session.path("hoastate"), encoding="latin-1") as f:
        state = f.read().splitlines()
    marks = [line.split()[1:] for line in state if re.match(r"^[0-9.]+( [01]){3}$", line)]
    note("the marks kept: %s" % marks)
    check(marks == [["1", "1", "1"], ["1", "1", "1"], ["1", "1", "0"]],
          "the report was not made with 80 unticked for the 87.300 K sample alone: %s" % marks)

    # The table: rows of 60 and 70 with a heat each, none of 80.
    rows = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 5 and all(re.match(r"^-?[0-9]+\.[0-9]+$", f) for f in fields):
            rows[fields[0]] = fields
    note("the isostere rows: %s" % rows)
    check(sorted(rows) == ["60.0000", "70.0000"], "the table's isostere rows are %s, not those of 60 and 70" % rows)
    # The heats as numpy fits ln p against 1/T, each isotherm followed by
    # straight lines between its points (the program follows a smooth curve
    # through them: a few hundredths of a kJ/mol apart here).
    for quantity, row in sorted(rows.items()):
        target = float(quantity)
        x = [1.0 / t for t, _ in isotherms]
        y = [math.log(numpy.interp(target, [q for _, q in points], [p for p, _ in points]) * 760.0)
             for _, points in isotherms]
        heat = -0.00831441 * numpy.polyfit(x, y, 1)[0]
        note("%s: the report's heat %s kJ/mol, numpy's %.3f" % (quantity, row[3], heat))
        check(abs(float(row[3]) - heat) <= 0.15, "the heat at %s is %s kJ/mol, numpy gives %.3f"
              % (quantity, row[3], heat))
    # The line that names 80 and why.
    named = [line.strip() for line in text.splitlines() if "80.0000" in line]
    note("the lines naming 80: %s" % named)
    check(named, "the report prints heats for 60 and 70 and does not name the quantity 80 that it leaves out "
          "(the report is above)")
    check(any("left out" in line and "fit failed" in line and "one temperature, 77.300 K" in line
              for line in named),
          "the report names 80 without its reason, the fit that failed on two samples of 77.300 K: %s" % named)


# ---------------------------------------------------------------------------
# A point at p/p° = 0 in the Dubinin-Radushkevich report

# The micropore isotherm on the line log10 W = log10 W0 - D log10²(1/x)
# with a first point at p/p° = 0 holding no quantity, as an imported text
# of another instrument gives it.
ZERO_FIRST = [(0.0, 0.0)] + labels.MICROPORE_ISOTHERM


def number(text):
    return float(text.replace(",", ""))


def journey_dr_zero_point(session):
    """An imported micropore isotherm whose first point lies at p/p° 0.000,
    reported with the Dubinin-Radushkevich method to a text file: the DR
    point table shows that point without a Log(Po/P)^2 (before, 0.0000000,
    where the value is infinite) and the DR line is numpy's fit of the
    points of the fit range."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session, ZERO_FIRST, "carbon.TXT")
    labels.tick_dubinin_radushkevich(run, frame)
    journeys.save_and_close(run, frame)
    text = reports.text_report(run, session, os.path.basename(path))

    page = reports.page_of(text, "Dubinin-Radushkevich Report").splitlines()
    note("the Dubinin-Radushkevich page:\n" + "\n".join(page))

    # The point table: the rows after the heading that names Log(Po/P)^2.
    heading = next((i for i, line in enumerate(page) if re.search(r"Log\((Po/P|p°/p)\)\^2", line)), None)
    check(heading is not None, "the DR page has no column of Log(Po/P)^2")
    rows = []
    for line in page[heading + 1:]:
        fields = line.split()
        if not fields:
            if rows:
                break
            continue
        if not re.match(r"^-?[0-9.]+$", fields[0]):
            continue
        rows.append(fields)
    check(len(rows) == len(ZERO_FIRST), "the DR point table holds %d rows for %d points: %s"
          % (len(rows), len(ZERO_FIRST), rows))
    # Absolute pressure, relative pressure, quantity, log quantity, the
    # transformed pressure: the point at 0 has only its first three.
    zero = rows[0]
    note("the row of the point at p/p° 0: %s" % zero)
    check(number(zero[1]) == 0.0, "the DR table's first row is not the point at p/p° 0: %s" % zero)
    check(len(zero) == 3, "the point at p/p° 0 prints transformed values %s (Log(Po/P)^2 is infinite there)"
          % zero[3:])
    for (x, q), fields in zip(ZERO_FIRST[1:], rows[1:]):
        check(len(fields) == 5, "the point at p/p° %s lacks a value: %s" % (x, fields))
        check(abs(number(fields[4]) - math.log10(1.0 / x) ** 2) <= 1e-6 * max(1.0, math.log10(1.0 / x) ** 2),
              "the point at p/p° %s prints Log(Po/P)^2 = %s, not %.7f" % (x, fields[4], math.log10(1.0 / x) ** 2))

    # The DR line of the points of the fit range, by numpy.
    inside = [(x, q) for x, q in ZERO_FIRST if labels.FIT_RANGE[0] <= x <= labels.FIT_RANGE[1]]
    slope, intercept = numpy.polyfit([math.log10(1.0 / x) ** 2 for x, _ in inside],
                                     [math.log10(q) for _, q in inside], 1)
    printed = {}
    for line in page:
        match = re.match(r"^\s*(Slope|Y-Intercept|Limiting Micropore Capacity):\s*(-?[0-9.]+)", line)
        if match and match.group(1) not in printed:
            printed[match.group(1)] = match.group(2)
    note("the DR page prints %s; numpy: slope %.6f, intercept %.6f, W0 %.6f"
         % (printed, slope, intercept, 10 ** intercept))
    check(set(printed) == {"Slope", "Y-Intercept", "Limiting Micropore Capacity"},
          "the DR page lacks a result row: %s" % printed)
    check(journeys.agrees_to_printed_digits(printed["Slope"], slope),
          "the DR slope %s differs from numpy's %.6f" % (printed["Slope"], slope))
    check(journeys.agrees_to_printed_digits(printed["Y-Intercept"], intercept),
          "the DR intercept %s differs from numpy's %.6f" % (printed["Y-Intercept"], intercept))
    check(journeys.agrees_to_printed_digits(printed["Limiting Micropore Capacity"], 10 ** intercept),
          "the DR capacity %s differs from numpy's %.6f" % (printed["Limiting Micropore Capacity"], 10 ** intercept))


# ---------------------------------------------------------------------------
# The pressure of the summary's single-point surface area

# Points measured a little off their targets, as an analysis gives them:
# the one nearest 0.3 lies at 0.302.
NEAR_TARGETS = [(0.051, 52.30), (0.074, 56.60), (0.101, 60.30), (0.149, 65.80), (0.202, 71.00), (0.248, 75.40),
                (0.302, 80.90)]


def journey_summary_single_point(session):
    """A sample whose point nearest 0.3 was measured at 0.302, its summary
    written to a text file: the single-point surface area is printed "at
    p/p° = 0.300000000", the pressure set for it (before, the point's own
    0.302000000), with the area of that point by the single-point formula."""
    run = session.start()
    sample_file = entered_sample(run, session, NEAR_TARGETS, "silica.TXT")
    text = reports.text_report(run, session, sample_file, ["Summary Report"])
    match = re.search(r"Single point surface area at (\S+) = ([0-9.]+):\s*([0-9.]+)", text)
    check(match, "the summary prints no single-point surface area:\n" + text[:3000])
    note("the summary prints: %r" % match.group(0))
    check(match.group(1) == "p/p°", "the single-point pressure is labelled %r" % match.group(1))
    check(match.group(2) == "0.300000000",
          "the single-point surface area is printed at p/p° = %s, not at the pressure set for it, 0.300000000"
          % match.group(2))
    x, q = min(NEAR_TARGETS, key=lambda point: abs(point[0] - 0.3))
    area = (1.0 - x) * q * N2_SECTION * 1e-18 * AVOGADRO / MOLAR_VOLUME
    note("the single-point formula at the nearest point (%s, %s): %.6f m²/g" % (x, q, area))
    check(journeys.agrees_to_printed_digits(match.group(3), area),
          "the summary prints the area %s, the formula gives %.6f" % (match.group(3), area))


# ---------------------------------------------------------------------------
# The labels of the p° field and of the Dubinin-Radushkevich W0


def journey_po_and_capacity_labels(session):
    """A new sample's analysis conditions: its "p° and Temperature" window
    labels the entered saturation pressure p°, not p/p°; its Report
    Options' Summary option window names the Dubinin-Radushkevich W0 box
    "Micropore capacity", not "Monolayer capacity"."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame = journeys.new_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    labels.check_po_label(run, session, frame, "analysis conditions")

    journeys.tab(run, frame, 3)
    run.click(run.find("list item", "Summary Report", frame), offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), frame)
    area = run.find("check box", "Single point surface area", what="the Summary option window")
    options = labels.window_of(area)
    boxes = [name_of(n) for n in walk(options) if role_of(n) == "check box"]
    groups = [name_of(n) for n in walk(options) if role_of(n) in ("panel", "grouping", "group box", "label")]
    shot = run.desktop.screenshot(os.path.join(session.work, "summary-options.png"))
    note("the Summary option window's boxes: %s (%s)" % (boxes, shot))
    check("Monolayer capacity" not in boxes, "the Summary options still name a box \"Monolayer capacity\": %s" % boxes)
    check("Micropore capacity" in boxes, "the Summary options name no box \"Micropore capacity\": %s" % boxes)
    note("groups and labels: %s" % groups)
    run.click_button("OK", options)
    run.gone(options, "the Summary option window")


JOURNEYS = {
    "po_and_capacity_labels": journey_po_and_capacity_labels,
    "hoa_one_temperature": journey_hoa_one_temperature,
    "hoa_left_out_named": journey_hoa_left_out_named,
    "dr_zero_point": journey_dr_zero_point,
    "summary_single_point": journey_summary_single_point,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
