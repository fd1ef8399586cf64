#!/usr/bin/python3
"""Units beside their numbers, as a new user checks them.

Usage: unit_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

A measured isotherm from tests/data/isotherms is imported into a new sample
through its isotherm editor (journeys.py); its reports go to the screen and
to a text file, and each quantity that a report tabulates or plots is
recomputed with numpy from the imported points in the unit that its label
names.
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import interactive_journeys  # noqa: E402
import journeys  # noqa: E402
from halden_desktop import Failure, check, extents, name_of, note, run_journey, text_of, wait_for  # noqa: E402

# The molar volume of an ideal gas at standard conditions (cm³/mol): a
# loading in mmol/g times it / 1000 is cm³/g STP.
MOLAR_VOLUME = 22414.0

# The project's source folder, given on the command line.
SOURCE = [None]


def isotherm_points(name):
    """The adsorption branch of a measured isotherm of tests/data/isotherms
    as (p/p°, cm³/g STP) points, rounded as the imported text holds them
    (three and two decimals, journeys.entered_sample_with_isotherm)."""
    with open(os.path.join(SOURCE[0], "tests", "data", "isotherms", name)) as f:
        data = json.load(f)
    check(data["pressure_mode"] == "relative" and data["loading_unit"] == "mmol" and
          data["material_unit"] == "g", "%s: unexpected units" % name)
    points = []
    for point in data["isotherm_data"]:
        if point.get("branch") == "des":
            break
        p = round(point["pressure"], 3)
        q = round(point["loading"] * MOLAR_VOLUME / 1000.0, 2)
        # The text import takes ascending relative pressures.
        if p >= 0.005 and (not points or p > points[-1][0]):
            points.append((p, q))
    return points


def report_selected(run, sample_file, destination, reports, file_format=None):
    """File > Report to Destination... on one sample with exactly the named
    reports ticked in Select Reports."""
    run.menu("File", "Report to Destination...")
    journeys.choose_files(run, "Report to Destination", [sample_file], button="Report")
    dialog = run.dialog(re.compile("Destination"))
    for name in ("Screen", "Printer", "File"):
        box = run.find_all("check box", name, dialog)
        if box and journeys.checked(box[0]) != (name == destination):
            run.click(box[0])
    if file_format:
        combo = journeys.field_after(run, dialog, "Format:")
        run.click(combo)
        run.click(run.find("list item", file_format, combo))
        wait_for("the format chosen", lambda: text_of(journeys.field_after(run, dialog, "Format:")) == file_format)
    run.click_button("OK", dialog)
    run.gone(dialog, "the destination dialog")
    chooser = run.dialog("Select Reports")
    for name in [name_of(n) for n in run.find_all("list item", re.compile(r"Reports$"), chooser)]:
        item = run.find("list item", name, chooser)
        want = name in reports
        if journeys.checked(item) != want:
            run.click(item, offset=(8, 7))
            wait_for("%s %s" % (name, "ticked" if want else "cleared"),
                     lambda: journeys.checked(run.find("list item", name, chooser)) == want)
    run.click_button("OK", chooser)
    run.gone(chooser, "Select Reports")


# ---------------------------------------------------------------------------
# What the text report holds


def plot_block(text, title):
    """The first curve of a plot in a report's text: its two axis captions
    and its (x, y) points, read after the plot's title line."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == title), None)
    check(start is not None, "the text report has no plot %r" % title)
    for i in range(start + 1, len(lines)):
        if "\t" in lines[i]:
            captions = [c.strip() for c in lines[i].split("\t")]
            points = []
            for line in lines[i + 1:]:
                fields = line.split("\t")
                try:
                    points.append((float(fields[0]), float(fields[1])))
                except (ValueError, IndexError):
                    break
            check(points, "the plot %r lists no points" % title)
            return captions[0], captions[1], points
    raise Failure("the plot %r has no captions" % title)


def table_block(text, title, header_lines):
    """A table of a report's text after its title: the last header_lines
    lines of its head, as printed, and its rows as lists of fields, up to
    the first empty line."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == title), None)
    check(start is not None, "the text report has no table %r" % title)
    i = start + 1
    while i < len(lines) and not lines[i].strip().startswith("---"):
        i += 1
    check(i < len(lines), "the table %r has no rule under its header" % title)
    header = lines[i - header_lines:i]
    rows = []
    for line in lines[i + 1:]:
        if not line.strip():
            break
        rows.append(line.split())
    return header, rows


def unit_in(caption):
    """The unit of an axis caption or column head: the text in its last
    parentheses."""
    match = re.search(r"\(([^()]*)\)\s*$", caption)
    check(match, "the caption %r names no unit" % caption)
    return match.group(1)


def close(a, b, rel=1e-4, absolute=0.0):
    return abs(a - b) <= rel * abs(b) + absolute


# Harkins and Jura's thickness (Å) at p/p°, the reports' default curve.
def harkins_jura(x):
    import numpy
    return numpy.sqrt(13.99 / (0.034 - numpy.log10(x)))


# The length units a caption may name, in ångström.
LENGTH = {"nm": 10.0, "\u00c5": 1.0}


def case_isotherm(text, points):
    """The isotherm table: quantity adsorbed in cm³/g STP at each relative
    pressure, as imported (sample mass 1 g)."""
    header, rows = table_block(text, "Isotherm Tabular Report", 3)
    units = re.findall(r"\(([^()]*)\)", header[-1])
    note("isotherm table heads: %s" % units)
    check(units[:2] == ["p/p\u00b0", "cm\u00b3/g STP"], "the isotherm table's units are %s" % units)
    expected = dict(points)
    seen = 0
    for row in rows:
        if len(row) >= 2 and float(row[0]) in expected:
            check(close(float(row[1]), expected[float(row[0])], 0, 0.005),
                  "at p/p° %s the table holds %s cm³/g STP, the points %s" % (row[0], row[1], expected[float(row[0])]))
            seen += 1
    check(seen == len(points), "the isotherm table lists %d of the %d points" % (seen, len(points)))
    return "%d points in cm\u00b3/g STP" % seen


def case_bet(text, points):
    """The BET plot: 1/[Q(p°/p - 1)] in g/cm³ STP against p/p°."""
    import numpy
    xcap, ycap, plotted = plot_block(text, "BET Surface Area Plot")
    check(unit_in(xcap) == "p/p\u00b0" and unit_in(ycap) == "g/cm\u00b3 STP", "BET plot captions %r, %r" % (xcap, ycap))
    q = dict(points)
    x = numpy.array([p for p, _ in plotted])
    expected = 1.0 / (numpy.array([q[round(v, 3)] for v in x]) * (1.0 / x - 1.0))
    got = numpy.array([y for _, y in plotted])
    check(numpy.allclose(got, expected, rtol=1e-4), "BET plot %s against numpy %s" % (got, expected))
    return "%d points, %s" % (len(plotted), ycap)


def case_langmuir(text, points):
    """The Langmuir plot: p/Q in mmHg over cm³/g STP against p in mmHg
    (p° 760 mmHg, the saturation pressure of the isotherm table)."""
    import numpy
    xcap, ycap, plotted = plot_block(text, "Langmuir Surface Area Plot")
    unit = unit_in(ycap)
    check(unit_in(xcap) == "mmHg" and unit in ("mmHg/(cm\u00b3/g STP)", "g/cm\u00b3 STP\u00b7mmHg"),
          "Langmuir plot captions %r, %r" % (xcap, ycap))
    q = dict(points)
    p = numpy.array([x for x, _ in plotted])
    expected = p / numpy.array([q[round(v / 760.0, 3)] for v in p])
    got = numpy.array([y for _, y in plotted])
    check(numpy.allclose(got, expected, rtol=1e-4), "Langmuir plot %s against numpy %s" % (got, expected))
    return "%d points, %s" % (len(plotted), ycap)


def case_tplot(text, points):
    """The t-plot: the quantity adsorbed against the statistical thickness
    of Harkins and Jura in the length unit of its caption."""
    import numpy
    xcap, ycap, plotted = plot_block(text, "t-Plot")
    length = unit_in(xcap)
    check(length in LENGTH and unit_in(ycap) == "cm\u00b3/g STP", "t-plot captions %r, %r" % (xcap, ycap))
    by_q = {q: p for p, q in points}
    t = numpy.array([x for x, _ in plotted])
    expected = harkins_jura(numpy.array([by_q[round(y, 2)] for _, y in plotted])) / LENGTH[length]
    check(numpy.allclose(t, expected, rtol=1e-4), "t-plot thickness %s %s against numpy %s" % (t, length, expected))
    return "%d points, thickness in %s" % (len(plotted), length)


def case_bjh(text, points):
    """The BJH dV/dW plot: each width class's pore volume over its width in
    the unit its caption names, against the tabulated incremental volumes
    and width ranges (the classes at least 1 nm wide, whose printed ends
    hold their width to a few per cent)."""
    xcap, ycap, plotted = plot_block(text, "BJH Adsorption dV/dWidth Pore Volume")
    length = unit_in(xcap)
    per = unit_in(ycap)
    check(length in LENGTH and per == "cm\u00b3/g\u00b7" + length, "BJH plot captions %r, %r" % (xcap, ycap))
    header, rows = table_block(text, "BJH Adsorption Tabular Report", 4)
    heads = re.findall(r"\(([^()]*)\)", header[-1])
    check(heads[:3] == [length, length, "cm\u00b3/g"], "the BJH table's units are %s" % heads)
    check(len(rows) == len(plotted), "the BJH table has %d classes, the plot %d" % (len(rows), len(plotted)))
    checked_rows = 0
    for row, (width, dvdw) in zip(rows, plotted):
        # "121.9 - 85.6   97.4   0.039499 ...": widths with one decimal.
        high, low, average, volume = (float(f) for f in " ".join(row).replace(" - ", " ").split()[:4])
        check(close(width, average, 0, 0.051), "the plot's width %s is not the table's %s" % (width, average))
        span = high - low
        if span < 10.0 / LENGTH[length]:
            continue
        expected = volume / span
        check(close(dvdw, expected, 0.1 / span + 2e-3), "dV/dW %s %s at %s; the table gives %.6g: %s cm³/g over "
              "%s %s" % (dvdw, per, width, expected, volume, span, length))
        checked_rows += 1
    check(checked_rows >= 5, "only %d BJH classes are 1 nm wide or more" % checked_rows)
    return "%d classes, dV/dW in %s" % (checked_rows, per)


# Each report: its name in Select Reports, the page of the report window
# that shows its checked quantities, and the check of its text.
CASES = [
    ("Isotherm Reports", "Isotherm Tabular Report", case_isotherm),
    ("BET Reports", "BET Surface Area Report: BET Plot", case_bet),
    ("Langmuir Reports", "Langmuir Surface Area Report: Langmuir Plot", case_langmuir),
    ("t-Plot Reports", "t-Plot Reports: Plot", case_tplot),
    ("BJH Adsorption Reports", "BJH Adsorption dV/dWidth Pore Volume", case_bjh),
]


def settled(run, window, path):
    """A screenshot of the window once its picture stands still (two in a
    row alike)."""
    previous = path + ".before.png"
    run.desktop.screenshot(previous)

    def still():
        run.desktop.screenshot(path)
        if interactive_journeys.region_changed(previous, path, extents(window)):
            os.replace(path, previous)
            return False
        return True
    wait_for("the report window drawn", still)
    return path


def journey_units_match_values(session):
    """BJH, Langmuir, BET, t-plot and the isotherm table of one imported
    isotherm, on the screen and in a text file: each plotted and tabulated
    quantity's unit label matches its value recomputed with numpy from the
    points."""
    import analyzer_journeys
    run = session.start()
    points = isotherm_points("MCM-41 N2 77K.json")
    frame, path = journeys.entered_sample_with_isotherm(run, session, points=points, name="mcm41.TXT")
    sample_file = os.path.basename(path)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    reports = [case[0] for case in CASES]

    base = os.path.splitext(sample_file)[0]
    before = set(os.listdir(session.folder))
    report_selected(run, sample_file, "File", reports, "Text file (*.TXT)")
    written = wait_for("the text report", lambda: [n for n in set(os.listdir(session.folder)) - before
                                                    if n.upper().endswith(".TXT") and n.startswith(base)])
    txt = session.path(written[0])
    wait_for("the text report complete", lambda: "BJH Adsorption dV/dWidth Pore Volume" in
             analyzer_journeys.report_text(txt))
    text = analyzer_journeys.report_text(txt)
    with open(os.path.join(session.work, "report.txt"), "w") as f:
        f.write(text)
    note("text report: " + os.path.join(session.work, "report.txt"))

    report_selected(run, sample_file, "Screen", reports)
    window = run.find("frame", re.compile(re.escape(sample_file)), what="the report window")
    tabs = wait_for("the report's pages", lambda: [name_of(t) for t in run.find_all("page tab", None, window)]
                    if any(name_of(t) == CASES[-1][1] for t in run.find_all("page tab", None, window)) else None)
    note("report pages on the screen: %s" % tabs)
    failures = []
    journeys.maximize(run, window)
    # The tab strip holds more pages than it shows: the user walks along it
    # with the arrow keys from the first tab.
    run.click(run.find_all("page tab", None, window)[0])
    at = 0
    shot = settled(run, window, os.path.join(session.work, "units-report.png"))
    for name, page, case in CASES:
        if page not in tabs:
            failures.append("%s: no page %r on the screen" % (name, page))
            continue
        # One tab at a time: each step's page is shown when the window's
        # picture changes.
        while at < tabs.index(page):
            before = shot
            run.key("Right")
            at += 1
            shot = os.path.join(session.work, "units-page-%02d.png" % at)
            wait_for("the page %r shown" % tabs[at], lambda: interactive_journeys.region_changed(
                before, run.desktop.screenshot(shot), extents(window)))
            shot = settled(run, window, shot)
        try:
            note("%s: %s (%s)" % (name, case(text, points), shot))
        except Failure as failure:
            failures.append("%s: %s" % (name, failure))
    check(not failures, "; ".join(failures))


JOURNEYS = {
    "units_match_values": journey_units_match_values,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
