#!/usr/bin/python3
"""A sample compared with a reference sample: the f-ratio report.

Usage: fratio_reference_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py): it opens the f-Ratio Method's option editor from Report
Options, chooses the reference sample there and checks the f-ratio report
against an independent computation with numpy.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
import report_reasons_journeys  # noqa: E402
from halden_desktop import (Failure, check, checked, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            showing, text_of, wait_for, walk)

KIND = "f-Ratio Method"
OPTIONS_TITLE = "f-Ratio Report Options"
TABLE_TITLE = "f-Ratio Tabular Report"


def langmuir_like(x, capacity, c):
    """A type II isotherm through the BET equation (cm³/g STP)."""
    return capacity * c * x / ((1.0 - x) * (1.0 + (c - 1.0) * x))


# The reference: a nonporous solid, measured from 0.05 to 0.40.
REFERENCE = [(x, round(langmuir_like(x, 40.0, 100.0), 2)) for x in (0.05, 0.08, 0.12, 0.18, 0.25, 0.33, 0.40)]
# The sample: points below and above the reference's range, two at its
# ends and the others between its points.
SAMPLE = [(x, round(langmuir_like(x, 55.0, 60.0) * (1.0 + 0.3 * x), 2))
          for x in (0.03, 0.05, 0.10, 0.15, 0.22, 0.30, 0.40, 0.45)]


def akima(points):
    """The report's interpolator of a point table, as the program's
    description gives it: an Akima spline through the points, two knots
    beyond the last one on the last segment's line, flat outside the
    points and held between the values of each segment's two knots.
    Answers a function of x."""
    import numpy as np
    xs = [points[0][0]]
    ys = [points[0][1]]
    for x, y in points[1:]:
        if x > xs[-1]:
            xs.append(x)
            ys.append(y)
    k = len(xs)
    if k == 1:
        return lambda x: ys[0]
    dx = xs[-1] - xs[-2]
    s = (ys[-1] - ys[-2]) / dx
    for step in (1, 2):
        xs.append(xs[k - 1] + step * dx)
        ys.append(ys[k - 2] + s * (xs[k - 1] + step * dx - xs[k - 2]))
    x = np.array(xs, dtype=float)
    y = np.array(ys, dtype=float)
    n = len(x)   # the real knots and the two added ones
    m = np.diff(y) / np.diff(x)   # segment slopes, segment i from knot i to i + 1
    # Two slopes continued below the first segment (the knot before the
    # first one does not bear on them).
    m2 = 2.0 * m[0] - m[1]
    m1 = 2.0 * m2 - m[0]
    # and two beyond the last.
    ma = 2.0 * m[-1] - m[-2]
    mb = 2.0 * ma - m[-1]
    slopes = np.concatenate(([m1, m2], m, [ma, mb]))   # slopes[i + 2] = m[i]
    t = np.empty(n)
    for q in range(n):
        w1 = abs(slopes[q + 3] - slopes[q + 2])
        w2 = abs(slopes[q + 1] - slopes[q])
        t[q] = (slopes[q + 1] + slopes[q + 2]) / 2.0 if w1 + w2 == 0 else \
            (w1 * slopes[q + 1] + w2 * slopes[q + 2]) / (w1 + w2)

    def value(at):
        if at < x[0]:
            return y[0]
        if at >= x[k - 1]:
            return y[k - 1]
        r = int(np.searchsorted(x, at, side="right"))   # x[r - 1] <= at < x[r]
        h = x[r] - x[r - 1]
        d = at - x[r - 1]
        mm = (y[r] - y[r - 1]) / h
        v = y[r - 1] + t[r - 1] * d + (3 * mm - 2 * t[r - 1] - t[r]) * d * d / h + \
            (t[r - 1] + t[r] - 2 * mm) * d ** 3 / h ** 2
        return min(max(v, min(y[r - 1], y[r])), max(y[r - 1], y[r]))
    return value


def expected_rows(sample, reference):
    """The f-ratio table as the report defines it: each sample point inside
    the reference's range (from its first pressure to its largest), the
    reference quantity interpolated there and the ratio of the two."""
    at = akima(reference)
    first = reference[0][0]
    largest = max([0.0] + [x for x, _ in reference])
    rows = []
    for p, q in sample:
        if first <= p <= largest:
            r = at(p)
            rows.append((p, q, r, q / r if r != 0 else float("nan")))
    return rows


def window_holds_everything(run, window, what):
    """Every control shown in the window lies inside it, its OK and Cancel
    among them; the window has a title."""
    x, y, w, h = extents(window)
    title = name_of(window)
    check(title, "%s has no title" % what)
    outside = []
    for node in walk(window):
        if not showing(node) or role_of(node) not in ("push button", "check box", "text", "label"):
            continue
        nx, ny, nw, nh = extents(node)
        if nw == 0 and nh == 0:
            continue
        if nx < x or ny < y or nx + nw > x + w or ny + nh > y + h:
            outside.append("%s %r" % (role_of(node), name_of(node) or text_of(node)))
    for button in ("OK", "Cancel", "Browse..."):
        check(run.find_all("push button", button, window), "%s shows no %s button" % (what, button))
    check(not outside, "%s (%d x %d) leaves outside it: %s" % (what, w, h, outside))
    return title, (w, h)


def f_ratio_table(text):
    """The rows of the report's f-ratio table: (relative pressure, quantity,
    reference quantity, f-ratio), a cell without a number None; the rows
    stand below the dashes under the column headings."""
    start = text.find(TABLE_TITLE)
    check(start >= 0, "the report prints no f-ratio table:\n" + text[:3000])
    lines = text[start:].splitlines()
    dashes = next((i for i, line in enumerate(lines) if re.fullmatch(r"\s*-+(\s+-+){3}\s*", line)), None)
    check(dashes is not None, "the f-ratio table has no four columns:\n" + "\n".join(lines[:20]))
    rows = []
    for line in lines[dashes + 1:]:
        if not line.strip():
            break
        cells = []
        for cell in line.split():
            try:
                cells.append(float(cell.replace(",", "")))
            except ValueError:
                cells.append(None)
        rows.append(tuple(cells))
    return rows


def open_fratio_options(run, session, frame, name):
    """Report Options (the full editor's fourth page) of the sample or
    default sample in the frame: the f-ratio report highlighted and its
    Edit Options... clicked. The option editor's window, checked whole and
    titled."""
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 3)
    run.click(run.find("list item", KIND, frame), offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), frame)
    try:
        options = run.find("frame", OPTIONS_TITLE, what="the f-ratio option editor's window")
    except Failure:
        shot = run.desktop.screenshot(os.path.join(session.work, "%s-edit-options.png" % name.replace(" ", "-")))
        raise Failure("Edit Options... of %s opened no window titled %r; windows: %s (%s)"
                      % (KIND, OPTIONS_TITLE, [(name_of(f), extents(f)) for f in run.find_all("frame")], shot))
    title, size = window_holds_everything(run, options, "the f-ratio option editor's window")
    shot = run.desktop.screenshot(os.path.join(session.work, "%s-fratio-options.png" % name.replace(" ", "-")))
    note("%s: Edit Options... opened %r, %d x %d, holding its form (%s)" % (name, title, size[0], size[1], shot))
    return options


def journey_fratio_reference(session):
    """Report Options > f-Ratio Method > Edit Options..., of the default
    sample and of a sample: the window holds its whole form and has a
    title; Browse... chooses the reference sample, whose path the form then
    shows; saved, the sample's f-ratio report compares its points with the
    reference as numpy does."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    run.menu("Options", "Default Sample...")
    default = run.find("frame", "Default Sample Information")
    options = open_fratio_options(run, session, default, "default sample")
    run.click_button("Cancel", options)
    run.gone(options, "the f-ratio option editor's window")
    run.click_button("Close", default)
    run.gone(default, "the default sample's window")

    ref_frame, ref_path = journeys.entered_sample_with_isotherm(run, session, REFERENCE, "reference.TXT")
    run.click_button("Close", ref_frame)
    run.gone(ref_frame, "the reference sample's window")
    frame, path = journeys.entered_sample_with_isotherm(run, session, SAMPLE, "sample.TXT")
    sample_file = os.path.basename(path)
    note("reference %s, sample %s" % (ref_path, path))

    # The sample's Report Options: the f-ratio report ticked and its
    # options edited.
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 3)
    entry = run.find("list item", KIND, frame)
    if not checked(entry):
        run.click(entry, offset=(8, 7))
        wait_for("the f-ratio report ticked", lambda: checked(run.find("list item", KIND, frame)))
    options = open_fratio_options(run, session, frame, "sample")

    # Browse... chooses the reference sample.
    run.click_button("Browse...", options)
    chooser = journeys.choose_files(run, "Open Sample Information", [os.path.basename(ref_path)])
    run.gone(chooser, "the chooser")
    wait_for("the reference's path in the form",
             lambda: any(text_of(n) == ref_path or name_of(n) == ref_path for n in walk(options) if showing(n)))
    note("the form shows the reference %s" % ref_path)
    run.click_button("OK", options)
    run.gone(options, "the f-ratio option editor's window")
    wait_for("the sample changed", lambda: journeys.enabled(run.find("push button", "Save", frame)))
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    text = report_reasons_journeys.text_report(run, session, sample_file, [KIND], ends_with="f-Ratio Plot")
    check(ref_path in text, "the f-ratio report does not name the reference %s" % ref_path)
    shown = f_ratio_table(text)
    expected = expected_rows(SAMPLE, REFERENCE)
    note("the report's f-ratio table: %s" % shown)
    note("numpy: %s" % [tuple(round(v, 6) for v in row) for row in expected])
    check(len(shown) == len(expected), "the report lists %d points, numpy keeps %d of the sample's %d inside "
          "the reference's range" % (len(shown), len(expected), len(SAMPLE)))
    # Each cell to its last printed digit: the pressures with 9 decimals,
    # the quantities with 4 and the ratio with 4.
    for got, want in zip(shown, expected):
        check(len(got) == 4 and None not in got, "the f-ratio table has the row %s" % (got,))
        for i, (what, decimals) in enumerate((("relative pressure", 9), ("quantity", 4), ("reference quantity", 4),
                                              ("f-ratio", 4))):
            check(abs(got[i] - want[i]) <= 0.5 * 10 ** -decimals + 1e-9 * abs(want[i]),
                  "at %.3f the report's %s is %s, numpy gives %.6f" % (want[0], what, got[i], want[i]))
    note("the f-ratio of %d points agrees with numpy" % len(shown))


JOURNEYS = {
    "fratio_reference": journey_fratio_reference,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
