#!/usr/bin/python3
"""The interactive report editors and the DFT reports, as a user meets them.

Usage: interactive_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey imports an isotherm into a new sample (journeys.py), opens the
sample's interactive editors and reports, moves the fit range with the mouse
as a user does (press, move in steps, release) and checks what the program
shows against an independent computation with numpy and scipy.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (Failure, check, extents, name_of, note, role_of, run_journey, showing,  # noqa: E402
                            text_of, wait_for, walk)

# The limit lines of a range window: solid blue, two pixels wide.
LIMIT_BLUE = (0, 0, 255)


def limit_lines(shot, box, least=40):
    """The screen x of each vertical limit line inside the box (x, y, w, h)
    of the screenshot: runs of columns with at least `least` pure blue
    pixels, each given by its middle."""
    from PIL import Image
    with Image.open(shot) as image:
        pixels = image.convert("RGB").load()
        x0, y0, w, h = box
        columns = [x for x in range(max(x0, 0), x0 + w)
                   if sum(1 for y in range(y0, y0 + h) if pixels[x, y] == LIMIT_BLUE) >= least]
    runs = []
    for x in columns:
        if runs and x - runs[-1][-1] <= 1:
            runs[-1].append(x)
        else:
            runs.append([x])
    return [(r[0] + r[-1]) / 2.0 for r in runs]


def quadrant(frame, which):
    """The screen box of one pane of an interactive editor that fills the
    window: the panes take the left 64 % in two rows (0 top, 2 bottom), the
    right column holds the form (1) and the isotherm (3)."""
    x, y, w, h = extents(frame)
    column = int(w * 0.64)
    row = h // 2
    return {0: (x, y, column, row), 1: (x + column, y, w - column, row),
            2: (x, y + row, column, h - row), 3: (x + column, y + row, w - column, h - row)}[which]


def drag(run, start, end, steps=8):
    """A press at start, moves with the button held in steps, a release at
    end: the mouse as a user drags it."""
    x0, y0 = start
    x1, y1 = end
    run.desktop.xdotool("mousemove", "--sync", int(round(x0)), int(round(y0)))
    time.sleep(0.1)
    run.desktop.xdotool("mousedown", "1")
    for k in range(1, steps + 1):
        x = x0 + (x1 - x0) * k / steps
        y = y0 + (y1 - y0) * k / steps
        run.desktop.xdotool("mousemove", "--sync", int(round(x)), int(round(y)))
        time.sleep(0.05)
    run.desktop.xdotool("mouseup", "1")
    run.must_live("a drag")


def result_value(run, frame, label):
    """The number a result table of the editor shows beside the label, read
    from the accessibility tree (a table cell, or a label)."""
    pattern = re.compile(r"^\s*" + re.escape(label))
    nodes = [n for n in walk(frame) if showing(n)]
    for i, node in enumerate(nodes):
        text = name_of(node) or text_of(node)
        if pattern.match(text or ""):
            inline = re.search(r"(-?[0-9]+\.[0-9]+)", text[len(label):])
            if inline:
                return inline.group(1)
            for after in nodes[i + 1:i + 4]:
                value = re.search(r"(-?[0-9]+\.[0-9]+)", name_of(after) or text_of(after) or "")
                if value:
                    return value.group(1)
    return None


def vertical_blue_runs(shot, box, least=40):
    """The vertical limit lines inside the box of the screenshot, as
    (x, top, bottom) on the screen: columns of pure blue at least `least`
    pixels high, neighbouring columns of one line taken together."""
    from PIL import Image
    with Image.open(shot) as image:
        rgb = image.convert("RGB")
        pixels = rgb.load()
        x0, y0, w, h = box
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x0 + w, rgb.width), min(y0 + h, rgb.height)
        found = []
        for x in range(x0, x1):
            top = None
            for y in range(y0, y1 + 1):
                blue = y < y1 and pixels[x, y] == LIMIT_BLUE
                if blue and top is None:
                    top = y
                elif not blue and top is not None:
                    if y - top >= least:
                        found.append((x, top, y - 1))
                    top = None
    lines = []
    for x, top, bottom in found:
        near = next((line for line in lines if x - line["x1"] <= 1 and abs(line["top"] - top) <= 3), None)
        if near is not None:
            near["x1"] = x
        else:
            lines.append({"x0": x, "x1": x, "top": top, "bottom": bottom})
    return [((line["x0"] + line["x1"]) / 2.0, line["top"], line["bottom"]) for line in lines]


def panes_of(lines):
    """The limit lines grouped by the pane they stand in: lines of the same
    top and bottom stand in one row of panes, taken two by two from the
    left (each range pane shows two). Each pane is [[x_low, x_high], (top,
    bottom)]; the panes ordered top to bottom, then left to right."""
    rows = {}
    for x, top, bottom in lines:
        key = next((k for k in rows if abs(k[0] - top) <= 3 and abs(k[1] - bottom) <= 3), (top, bottom))
        rows.setdefault(key, []).append(x)
    panes = []
    for key, xs in rows.items():
        xs = sorted(xs)
        for i in range(0, len(xs), 2):
            panes.append([xs[i:i + 2], key])
    return sorted(panes, key=lambda g: (g[1][0], g[0][0]))


def wait_for_lines(run, session, frame, name, count, what):
    """Waits until the window shows at least `count` panes with two limit
    lines each; returns the screenshot and the panes."""
    shots = [0]

    def seen():
        run.must_live("waiting for " + what)
        shots[0] += 1
        shot = run.desktop.screenshot(os.path.join(session.work, "%s-%d.png" % (name, shots[0] % 4)))
        panes = [p for p in panes_of(vertical_blue_runs(shot, extents(frame))) if len(p[0]) == 2]
        return (shot, panes) if len(panes) >= count else None
    return wait_for(run.name + ": " + what, seen)


def marker_y(shot, x, top, bottom):
    """The screen y of the red point marker that the column x crosses
    between top and bottom: the middle of its red pixels."""
    from PIL import Image
    with Image.open(shot) as image:
        pixels = image.convert("RGB").load()
        reds = [y for y in range(top, bottom) for dx in (-1, 0, 1)
                if (lambda c: c[0] > 180 and c[1] < 90 and c[2] < 90)(pixels[x + dx, y])]
    check(reds, "no point marker at x %d of the screenshot %s" % (x, shot))
    reds.sort()
    return reds[len(reds) // 2]


def open_interactive(run, frame, entry):
    """The sample window's Interactive Reports: the entry chosen and opened;
    the editor takes the form's place."""
    # An editor open in its place leaves the view on "Interactive Reports":
    # another view first brings the form with its list back.
    journeys.choose_view(run, frame, "Full Editor")
    journeys.choose_view(run, frame, "Interactive Reports")
    node = run.find("list item", entry, frame, what=entry + " in the Interactive Reports form")
    run.click(node)
    run.click_button(re.compile("^&?Open$"), frame)
    wait_for("the %s editor in place of the form" % entry, lambda: not showing(node))


def limit_value(run, frame, x, y, what):
    """Puts the pointer on the limit line at (x, y) and waits for its
    window to tell the line's value (its accessible description, as beside
    the line; a whole number without decimals); the value."""
    run.desktop.xdotool("mousemove", "--sync", int(round(x)), int(round(y)))

    def told():
        run.must_live("waiting for " + what)
        for node in walk(frame):
            box = extents(node)
            try:
                text = node.get_description() or ""
            except Exception:
                text = ""
            if box and box[0] <= x < box[0] + box[2] and box[1] <= y < box[1] + box[3] and \
                    re.fullmatch(r"-?[0-9][0-9,]*(\.[0-9]+)?", text):
                return [float(text.replace(",", ""))]
        return None
    # (A list, so that a line at 0 counts as told.)
    return wait_for(run.name + ": " + what, told)[0]


def region_changed(before, after, box):
    """Whether the box of two screenshots differs."""
    from PIL import Image, ImageChops
    with Image.open(before) as a, Image.open(after) as b:
        crop = (box[0], box[1], box[0] + box[2], box[1] + box[3])
        return ImageChops.difference(a.convert("RGB").crop(crop), b.convert("RGB").crop(crop)).getbbox() is not None


def drag_upper_line(run, session, frame, name, fraction, panes_expected):
    """Drags the upper limit line of the editor's first range pane (the top
    left one) to the given fraction of the way from the lower line to it,
    as a user does, and waits until the pane shows the moved range. When
    the results pane (top right) shows the same results (the range still
    holds the same points), the line is dragged again, halfway nearer the
    lower line. Returns the screenshot after the drop that changed them."""
    first, panes = wait_for_lines(run, session, frame, name, panes_expected, "the limit lines of " + name)
    shot = first
    results = quadrant(frame, 1)
    for attempt in range(4):
        xs, (top, bottom) = panes[0]
        x_low, x_high = xs
        target = x_low + (x_high - x_low) * fraction
        y = (top + bottom) / 2.0
        note("%s: limit lines at x %.1f and %.1f (pane rows %d-%d); dragging the upper one to %.1f"
             % (name, x_low, x_high, top, bottom, target))
        drag(run, (x_high, y), (target, y))
        pane = (int(x_low) - 80, int(top), int(x_high - x_low) + 160, int(bottom - top))
        count = [0]
        last = [None]

        def moved():
            # The lasting state after the drop: the pane changed, and two
            # screenshots in a row agree, so that the results are computed
            # and drawn and the axes scaled to the new range.
            count[0] += 1
            after = run.desktop.screenshot(os.path.join(session.work, "%s-after-%d.png" % (name, count[0] % 3)))
            before, last[0] = last[0], after
            now = [p for p in panes_of(vertical_blue_runs(after, extents(frame))) if len(p[0]) == 2]
            if not now or not region_changed(shot, after, pane):
                return None
            whole = extents(frame)
            if before is None or region_changed(before, after, whole):
                return None
            return after, now
        after, now = wait_for(run.name + ": the range of %s moved" % name, moved,
                              seen=lambda: [p for p in panes_of(vertical_blue_runs(last[0], extents(frame)))
                                            if len(p[0]) == 2] if last[0] else None)
        after = run.desktop.screenshot(os.path.join(session.work, "%s-dropped-%d.png" % (name, attempt)))
        if region_changed(first, after, results):
            note("%s: the range moved and the results changed (%s)" % (name, after))
            return after
        note("%s: the range moved but holds the same points; nearer the lower line" % name)
        shot, panes, fraction = after, now, 0.5
    raise Failure("%s: the results did not change with the range" % name)


def text_report(run, session, sample_file):
    """Start Report of the sample to a text file; its text."""
    import analyzer_journeys
    base = os.path.splitext(sample_file)[0]
    before = set(os.listdir(session.folder))
    journeys.start_report(run, sample_file, "File", "Text file (*.TXT)")
    written = wait_for("the text report", lambda: [n for n in set(os.listdir(session.folder)) - before
                                                    if n.upper().endswith(".TXT") and n.startswith(base)])
    path = session.path(written[0])
    wait_for("the text report complete", lambda: os.path.getsize(path) > 0 and
             "BET" in analyzer_journeys.report_text(path))
    journeys.no_message(run)
    return analyzer_journeys.report_text(path)


def journey_drag_limits(session):
    """The fit range moved with the mouse in the BET, Langmuir and t-plot
    editors: press on the upper limit line, move in steps, release. The
    line stays where it was dropped, the results follow at once, and the
    saved sample reports the area of numpy's fit over the new range. Edit
    Options... of the report options opens the BET option editor."""
    import analyzer_journeys
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    sample_file = os.path.basename(path)
    points = journeys.ISOTHERM

    # BET: 0.05 to 0.30 becomes 0.05 to 0.225 (the upper line dropped
    # between the points at 0.20 and 0.25).
    open_interactive(run, frame, "BET Reports")
    after = drag_upper_line(run, session, frame, "bet", (0.225 - 0.05) / (0.30 - 0.05), 2)
    # The BET plot keeps its axis (its points reach 0.30): the upper line
    # stands where it was dropped.
    lines = [p for p in panes_of(vertical_blue_runs(after, extents(frame))) if len(p[0]) == 2]
    note("bet: the limit lines now stand at %s" % (lines[0][0],))
    # Ctrl+click on the isotherm's point at 0.15 (the pane at the bottom
    # right, its limit lines at the fit range, 0.05 to where the upper line
    # was dropped) leaves it out of the fit.
    (x_low, x_high), (top, bottom) = lines[-1]
    high = limit_value(run, frame, x_high, (top + bottom) / 2.0, "the value of the isotherm's upper line")
    x = x_low + (x_high - x_low) * (0.15 - 0.05) / (high - 0.05)
    y = marker_y(after, int(round(x)), top, bottom)
    note("bet: Ctrl+click on the isotherm's point at 0.15 (%d, %d)" % (x, y))
    run.desktop.xdotool("mousemove", "--sync", int(round(x)), y)
    run.desktop.xdotool("keydown", "ctrl")
    run.desktop.xdotool("click", "1")
    run.desktop.xdotool("keyup", "ctrl")
    results = quadrant(frame, 1)
    wait_for(run.name + ": the BET results without the point", lambda: region_changed(
        after, run.desktop.screenshot(os.path.join(session.work, "bet-excluded.png")), results))
    note("bet: the point left out (%s)" % os.path.join(session.work, "bet-excluded.png"))
    wait_for("the sample changed", lambda: journeys.enabled(run.find("push button", "Save", frame)))
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))

    # Langmuir and t-plot: the upper line two thirds of the way.
    for entry, name in (("Langmuir Reports", "langmuir"), ("t-Plot Reports", "tplot")):
        open_interactive(run, frame, entry)
        drag_upper_line(run, session, frame, name, 2.0 / 3.0, 1)
        wait_for("the sample changed", lambda: journeys.enabled(run.find("push button", "Save", frame)))
        run.click_button("Save", frame)
        wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))

    # Edit Options... of the sample's report options opens the BET editor.
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 3)
    run.click(run.find("list item", "BET Reports", frame), offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), frame)
    editor = run.find("check box", re.compile("BET plot"), what="the BET option editor")
    options = editor.get_parent()
    while options is not None and role_of(options) != "frame":
        options = options.get_parent()
    check(options is not None, "the BET option editor stands in no window")
    fit = journeys.fields_after(options, "Fit range (relative pressure):")
    shot = run.desktop.screenshot(os.path.join(session.work, "bet-options.png"))
    note("Edit Options... opened the BET option editor %r, fit range %s (%s)"
         % (name_of(options), [text_of(f) for f in fit], shot))
    run.click_button("Cancel", options)
    run.gone(options, "the BET option editor")
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    text = text_report(run, session, sample_file)
    with open(os.path.join(session.work, "report.txt"), "w") as f:
        f.write(text)
    expected = journeys.bet_area([p for p in points if p[0] <= 0.2 and p[0] != 0.15])
    shown, decimals = analyzer_journeys.printed(text, "BET surface area")
    note("BET over 0.05-0.225 without 0.15: printed %.*f m²/g, numpy over those points %.6f m²/g"
         % (decimals, shown, expected))
    check(journeys.agrees_to_printed_digits("%.*f" % (decimals, shown), expected),
          "the BET area after the drag and the Ctrl+click is %.*f m²/g; numpy over 0.05-0.20 without 0.15 gives "
          "%.6f" % (decimals, shown, expected))
    check(not journeys.agrees_to_printed_digits("%.*f" % (decimals, shown), journeys.bet_area(points)),
          "the BET area after the drag is still that of 0.05-0.30")


# The isotherm of a sample whose pores follow two bands of widths, measured
# at pressures a user types with three decimals.
DFT_PRESSURES = [0.001, 0.002, 0.003, 0.005, 0.007, 0.01, 0.015, 0.02, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12,
                 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95]


def read_kernel(path):
    """A DFT model file: (choice2, fill threshold, pressures, widths, kernel
    rows), read as tools/make_dft_kernels.py writes it."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    at = 0
    version, kind, choice1, choice2, temperature = struct.unpack_from("<BHHHd", data, at)
    at += struct.calcsize("<BHHHd")
    check(version == 2, "the model %s has an identifier of version %d" % (path, version))
    for _ in range(4):
        _, _, length = struct.unpack_from("<BHI", data, at)
        at += struct.calcsize("<BHI") + length
    (threshold,) = struct.unpack_from("<d", data, at)
    at += 8
    (n,) = struct.unpack_from("<I", data, at)
    pressures = list(struct.unpack_from("<%dd" % n, data, at + 4))
    at += 4 + 8 * n
    (m,) = struct.unpack_from("<I", data, at)
    widths = list(struct.unpack_from("<%dd" % m, data, at + 4))
    at += 4 + 8 * m
    rows, columns = struct.unpack_from("<II", data, at)
    at += 8
    kernel = [list(struct.unpack_from("<%dd" % columns, data, at + 8 * columns * r)) for r in range(rows)]
    return choice2, threshold, pressures, widths, kernel


def dft_isotherm(source):
    """Points (p/p°, cm³/g STP) of a sample with pores in two bands of
    widths, from the same kernel formula the installed models hold."""
    import math
    sys.path.insert(0, os.path.join(source, "tools"))
    import make_dft_kernels as kernels
    widths = kernels.geometric(3.5, 1000.0, 80)
    areas = [40.0 * math.exp(-(math.log(w / 12.0) / 0.25) ** 2) + 90.0 * math.exp(-(math.log(w / 45.0) / 0.3) ** 2)
             for w in widths]
    rows = kernels.pore_kernel(DFT_PRESSURES, widths, 0)
    return [(p, round(sum(k * a for k, a in zip(row, areas)), 2)) for p, row in zip(DFT_PRESSURES, rows)]


def report_curve(xs, ys, at):
    """The reports' smooth curve through a point table at the abscissas
    `at`: Akima's derivatives at the knots (the slopes beyond the ends
    extended linearly, two knots added beyond the last that continue the
    line through the last two), a cubic on each segment kept within the
    range of its two end values, the end values outside the knots. (scipy's
    Akima interpolator ends the curve differently and does not keep a
    segment within its end values: on this nearly singular fit its 5e-7
    differences move the volume by 1e-4.)"""
    x = [None] + list(xs)
    y = [None] + list(ys)
    k = len(xs)
    step = x[k] - x[k - 1]
    slope = (y[k] - y[k - 1]) / step
    for j in (1, 2):
        x.append(x[k] + j * step)
        y.append(y[k - 1] + slope * (x[-1] - x[k - 1]))
    n = k + 2
    s = [0.0] * (n + 4)    # s[q + 2]: the slope from knot q to knot q + 1
    for q in range(1, n):
        s[q + 2] = (y[q + 1] - y[q]) / (x[q + 1] - x[q])
    s[n + 2] = 2 * s[n + 1] - s[n]
    s[n + 3] = 2 * s[n + 2] - s[n + 1]
    s[2] = 2 * s[3] - s[4]
    s[1] = 2 * s[2] - s[3]
    t = [0.0] * (n + 1)
    for q in range(1, n + 1):
        w1, w2 = abs(s[q + 3] - s[q + 2]), abs(s[q + 1] - s[q])
        t[q] = (s[q + 1] + s[q + 2]) / 2 if w1 + w2 == 0 else (w1 * s[q + 1] + w2 * s[q + 2]) / (w1 + w2)
    values = []
    for p in at:
        if p < x[1] or p > x[n - 2]:
            values.append(y[1] if p < x[1] else y[n - 2])
            continue
        r = 2
        while r < n - 1 and p >= x[r]:
            r += 1
        h, d, m = x[r] - x[r - 1], p - x[r - 1], s[r + 1]
        v = y[r - 1] + t[r - 1] * d + (3 * m - 2 * t[r - 1] - t[r]) * d * d / h \
            + (t[r - 1] + t[r] - 2 * m) * d ** 3 / (h * h)
        values.append(min(max(v, min(y[r - 1], y[r])), max(y[r - 1], y[r])))
    return values


def dft_pore_volume(model_path, points):
    """The total pore volume (cm³/g) the DFT fit gives with no smoothing,
    with the narrowest and the widest class it reports (angstroms):
    the points interpolated at the kernel's pressures inside them (the
    report's curve through the points, `report_curve`),
    the classes that those pressures resolve, the areas of scipy's
    non-negative least squares, each class's volume W a / g x 1e-4 summed up
    to the last resolved class."""
    import numpy
    from scipy.optimize import nnls
    choice2, threshold, pressures, widths, kernel = read_kernel(model_path)
    g = 4.0 if choice2 == 1 else 2.0
    xs = [p for p, _ in points]
    qs = [q for _, q in points]
    used = [i for i, p in enumerate(pressures) if xs[0] <= p <= xs[-1]]
    measured = numpy.array(report_curve(xs, qs, [pressures[i] for i in used]))
    m = len(widths)

    def density(i, j):
        return kernel[i][j] / widths[j] * 1e8 / 22414.0 / 10000.0 * g
    first, last = 0, m - 1
    for j in range(m):
        if threshold <= density(used[0], j):
            first = j + 1
        if threshold > density(used[-1], j):
            last = j - 1
            break
    last = max(last, 0)
    if used[0] == 0:
        first = 0
    if first == last:
        if first > 0:
            first -= 1
        elif last < m - 1:
            last += 1
    classes = [j for j in range(m) if j <= last + 2 or j == m - 1]
    matrix = numpy.array([[kernel[i][j] for j in classes] for i in used])
    areas, _ = nnls(matrix, measured, maxiter=2000)
    volume = sum(widths[j] * a / g * 1e-4 for j, a in zip(classes, areas) if j <= last)
    return volume, widths[first], widths[last]


def journey_dft_fresh_install(session):
    """DFT on a fresh installation: a sample of entered N2 points reports
    its DFT pore-size distribution with the shipped models (on the screen,
    and in a text file whose total pore volume is scipy's NNLS fit on the
    same kernel), and the interactive DFT view lists the models."""
    import analyzer_journeys
    run = session.start()
    points = dft_isotherm(SOURCE[0])
    frame, path = journeys.entered_sample_with_isotherm(run, session, points=points, name="carbon.TXT")
    sample_file = os.path.basename(path)
    # The DFT pore-size report ticked among the sample's reports.
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 3)
    # The entry lies below the list's end: the user walks down to it.
    def in_view(node):
        box, area = extents(node), extents(node.get_parent())
        return box is not None and area is not None and box[1] >= area[1] and box[1] + box[3] <= area[1] + area[3]
    for _ in range(20):
        item = run.find("list item", "DFT Pore Size Reports", frame)
        if in_view(item):
            break
        shown = [n for n in run.find_all("list item", None, frame)
                 if name_of(n).endswith(("Reports", "Method")) and in_view(n)]
        run.click(shown[-1], offset=(60, 7))
        run.key("Down")
    if not journeys.checked(item):
        run.click(item, offset=(8, 7))
        wait_for("DFT ticked", lambda: journeys.checked(run.find("list item", "DFT Pore Size Reports", frame)))
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))

    # The interactive DFT view lists the shipped N2 models.
    open_interactive(run, frame, "DFT Pore Size Reports")
    listed = wait_for("the models listed", lambda: [name_of(n) for n in run.find_all("list item", None, frame)
                                                    if "N2" in name_of(n)] or None)
    shot = run.desktop.screenshot(os.path.join(session.work, "dft-interactive.png"))
    note("the interactive DFT view lists %s (%s)" % (listed, shot))
    check(any("slit" in n for n in listed), "the DFT view lists no slit-pore model: %s" % listed)
    shown = [name_of(n) or text_of(n) for n in walk(frame) if showing(n)]
    check(not any("Invalid" in t or "INTERNAL" in t for t in shown), "the DFT view says %s"
          % [t for t in shown if "Invalid" in t or "INTERNAL" in t])
    # The view took the model for the sample into its settings: kept.
    save = run.find("push button", "Save", frame)
    if journeys.enabled(save):
        run.click(save)
        wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    # On the screen: the distribution's pages, no error page.
    journeys.start_report(run, sample_file, "Screen")
    report = run.find("frame", re.compile(re.escape(sample_file)), what="the report window")
    tabs = wait_for("the DFT pages", lambda: [name_of(t) for t in run.find_all("page tab", None, report)
                                              if "DFT" in name_of(t)] or None)
    shot = run.desktop.screenshot(os.path.join(session.work, "dft-report.png"))
    note("the report window's DFT pages: %s (%s)" % (tabs, shot))
    check(not any("Errors" in t for t in tabs), "the DFT report has an error page: %s" % tabs)
    check(any("Graph" in t for t in tabs), "the DFT report shows no distribution graph: %s" % tabs)

    text = text_report(run, session, sample_file)
    with open(os.path.join(session.work, "dft-report.txt"), "w") as f:
        f.write(text)
    check("INTERNAL" not in text and "Invalid" not in text, "the DFT report prints an internal message")
    # The model line names the model's kind once, then what sets it apart.
    models = sorted(set(re.findall(r"Model: [^\n]*?(?=\s{2,}|$)", text, re.MULTILINE)))
    check(models and all(re.match(r"^Model: Pore Size, \S", m) for m in models),
          "the DFT report's model line reads %s" % models)
    match = re.search(r"Total pore volume in pores\s+<=\s+([0-9.]+) nm\s+:\s+([0-9]+\.([0-9]+))\s*cm³/g", text)
    check(match, "the DFT report prints no total pore volume")
    below = re.search(r"Pore volume in pores\s+<\s+([0-9.]+) nm", text)
    check(below, "the DFT report prints no volume below its narrowest class")
    printed = float(match.group(2))
    expected, narrowest, widest = dft_pore_volume(session.path("models", "n2_slit_pores.df3"), points)
    note("DFT total pore volume: printed %s cm³/g in pores %s to %s nm; scipy NNLS %.7f cm³/g in %.3f to %.3f nm"
         % (match.group(2), below.group(1), match.group(1), expected, narrowest / 10.0, widest / 10.0))
    # The classes the sample's pressures resolve are the same to the digit.
    check(below.group(1) == "%.3f" % (narrowest / 10.0) and match.group(1) == "%.3f" % (widest / 10.0),
          "the DFT report's classes %s to %s nm are not %.3f to %.3f nm"
          % (below.group(1), match.group(1), narrowest / 10.0, widest / 10.0))
    # To the printed digits.
    check(abs(printed - expected) <= 0.5 * 10.0 ** -len(match.group(3)),
          "the DFT total pore volume %s cm³/g is not scipy's %.7f cm³/g" % (match.group(2), expected))


# The project's source folder, given on the command line.
SOURCE = [None]


JOURNEYS = {
    "drag_limits": journey_drag_limits,
    "dft_fresh_install": journey_dft_fresh_install,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
