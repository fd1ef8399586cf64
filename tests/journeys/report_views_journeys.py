#!/usr/bin/python3
"""What a scientist reads in the report views and the tables of values: the
interactive DFT view of a sample the installed models were not made for,
and the statistical process control tables of several variables on the
screen and in their PDF files.

Usage: report_views_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks what the program shows on the screen (the
accessibility tree and screenshots) and writes on disk.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, checked, children, extents, name_of, note, region_pixels, role_of,  # noqa: E402
                            run_journey, showing, text_of, wait_for, wait_for_picture, walk)
import journeys  # noqa: E402

# ---------------------------------------------------------------------------
# Screenshots


def picture(shot):
    from PIL import Image
    with Image.open(shot) as image:
        return image.convert("RGB")


def coloured_pixels(image, box):
    """The pixels inside the box (x, y, w, h) that are neither grey nor
    black nor white: curves, markers, grids and axes draw in colours, text
    and frames in black."""
    x0, y0, w, h = box
    pixels = image.load()
    found = 0
    for y in range(max(y0, 0), min(y0 + h, image.height)):
        for x in range(max(x0, 0), min(x0 + w, image.width)):
            r, g, b = pixels[x, y]
            found += max(r, g, b) - min(r, g, b) > 80
    return found


def stable_screenshot(run, session, name, box):
    """A screenshot once the box shows the same in two screenshots in a row:
    whatever the program computes is drawn."""
    from PIL import ImageChops
    count = [0]
    last = [None]

    def steady():
        run.must_live("waiting for a steady " + name)
        count[0] += 1
        shot = run.desktop.screenshot(os.path.join(session.work, "%s-%d.png" % (name, count[0] % 3)))
        before, last[0] = last[0], shot
        if before is None:
            return None
        x, y, w, h = box
        crop = (x, y, x + w, y + h)
        same = ImageChops.difference(picture(before).crop(crop), picture(shot).crop(crop)).getbbox() is None
        return shot if same else None
    return wait_for(run.name + ": a steady picture of " + name, steady, interval=0.3)


# ---------------------------------------------------------------------------
# The DFT view of a sample without a model


def entered_krypton_sample(run, session, points, name):
    """A new sample of entered points imported from a text file, then
    Krypton chosen as its adsorptive in the basic editor; left open,
    saved."""
    frame, path = journeys.entered_sample_with_isotherm(run, session, points, name=name)
    journeys.choose_view(run, frame, "Basic Editor")
    combo = journeys.field_after(run, frame, "Adsorptive:")
    run.click(combo)
    run.click(run.find("list item", "Krypton", combo, what="Krypton in the sample's Adsorptive list"))
    wait_for("the sample's adsorptive Krypton",
             lambda: text_of(journeys.field_after(run, frame, "Adsorptive:")) == "Krypton")
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))
    return frame, path


def tick_report(run, frame, entry):
    """The report ticked among the sample's reports (Full Editor, Report
    Options), the list walked down to it as a user does; saved."""
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 3)

    def in_view(node):
        box, area = extents(node), extents(node.get_parent())
        return box is not None and area is not None and box[1] >= area[1] and box[1] + box[3] <= area[1] + area[3]
    for _ in range(20):
        item = run.find("list item", entry, frame)
        if in_view(item):
            break
        shown = [n for n in run.find_all("list item", None, frame)
                 if name_of(n).endswith(("Reports", "Method")) and in_view(n)]
        run.click(shown[-1], offset=(60, 7))
        run.key("Down")
    if not journeys.checked(item):
        run.click(item, offset=(8, 7))
        wait_for(entry + " ticked", lambda: journeys.checked(run.find("list item", entry, frame)))
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: not journeys.enabled(run.find("push button", "Save", frame)))


# The reason the DFT page and view give, with the temperature and its unit.
NO_MODEL = re.compile(r"No DFT model in (.+?) was made for the adsorptive (\S+) at (\d+\.\d+)( K)?;", re.S)


def journey_dft_view_without_model(session):
    """A sample of entered krypton points, for which the installation has no
    DFT model: its interactive DFT view says why in the form and in place of
    both graphs (the bath temperature with its unit), draws no curve and no
    axis in them, and the DFT page of its report gives the same reason."""
    import interactive_journeys as interactive
    run = session.start()
    models = sorted(os.listdir(session.path("models")))
    note("the installation's models: %s" % models)
    points = interactive.dft_isotherm(SOURCE[0])
    frame, path = entered_krypton_sample(run, session, points, "krypton-carbon.TXT")
    sample_file = os.path.basename(path)
    tick_report(run, frame, "DFT Pore Size Reports")

    interactive.open_interactive(run, frame, "DFT Pore Size Reports")
    told = wait_for("the DFT view's reason", lambda: next(
        (text_of(n) for n in walk(frame) if showing(n) and role_of(n) == "label" and NO_MODEL.search(text_of(n))),
        None))
    note("the DFT view says: %s" % told)
    # Both graph panes of the view, as the interactive editors lay them out:
    # the distribution top left, the smoothing graph bottom left.
    panes = [interactive.quadrant(frame, 0), interactive.quadrant(frame, 2)]
    whole = extents(frame)
    shot = stable_screenshot(run, session, "dft-view", whole)
    note("the DFT view: %s" % shot)
    image = picture(shot)
    for which, box in zip(("distribution", "smoothing"), panes):
        found = coloured_pixels(image, box)
        check(found == 0, "the DFT view's %s pane draws %d coloured pixels (curves, points, grids or axes) "
              "for a sample without any result (%s)" % (which, found, shot))
    # The graphs give the reason the form gives, for a screen reader too.
    graphs = [n for n in walk(frame) if showing(n) and (n.get_description() or "") == told]
    check(len(graphs) == 2, "%d of the DFT view's graphs say why they are empty" % len(graphs))
    match = NO_MODEL.search(told)
    check(match.group(2) == "Kr" and match.group(4) == " K",
          "the DFT view's reason gives the temperature %r without its unit: %r" % (match.group(3), told))
    run.click_button("Close", frame)
    if run.find_all("push button", "No"):
        run.click_button("No")
    run.gone(frame, "the sample window")

    # The DFT page of the report says the same.
    text = interactive.text_report(run, session, sample_file)
    with open(os.path.join(session.work, "report.txt"), "w") as f:
        f.write(text)
    page = NO_MODEL.search(text)
    check(page, "the report's DFT page gives no reason for its missing distribution")
    printed = re.sub(r"\s+", " ", page.group(0))
    note("the DFT page says: %s" % printed)
    check(page.group(4) == " K", "the DFT page gives the temperature %r without its unit" % page.group(3))
    check(page.group(3) == match.group(3), "the DFT page says %s K, the view %s K" % (page.group(3), match.group(3)))


# ---------------------------------------------------------------------------
# The tables of values of the process-control reports

# The table of values stands from 0.30 in to 7.75 in on its page; in PDF
# points with half a point for the glyphs' edges.
TABLE_LEFT_PT, TABLE_RIGHT_PT = 0.30 * 72 - 0.5, 7.75 * 72 + 0.5
VARIABLES = ["BET surface area", "Langmuir surface area", "Single point surface area"]


def expected_values(points):
    """The BET, Langmuir and single point areas (m²/g) of the points, with
    numpy: what each row of the tables must show."""
    import analyzer_journeys as analyzer
    xs = [p for p, _ in points]
    qs = [q for _, q in points]
    p, q = points[-1]
    single = q * (1.0 - p) * journeys.AVOGADRO * journeys.N2_SECTION * 1e-18 / journeys.MOLAR_VOLUME
    return [journeys.bet_area(points), analyzer.langmuir_area(xs, qs, journeys.N2_SECTION), single]


def lab_samples(run, session):
    """Three samples of entered points saved under a lab's long file names;
    {file name: the values numpy gives each variable}."""
    import runs_journeys as runs
    import window_faults_journeys as faults
    samples = {}
    for i, (stem, scale) in enumerate(zip(faults.SPC_FILES, runs.SPC_SCALES)):
        points = [(p, float("%.2f" % (q * scale))) for p, q in journeys.ISOTHERM]
        journeys.entered_sample_with_isotherm(run, session, points, name="lab%d.TXT" % (i + 1))
        frame = faults.save_as(run, session, stem)
        run.click_button("Close", frame)
        run.gone(frame, "the sample window")
        samples[stem + ".SMP"] = expected_values(points)
    note("samples and their values (numpy): %s" % samples)
    return samples


def check_pdf_table(path, page, samples, variables, what):
    """The table of values on the PDF's page: each sample's row shows its
    number, its whole file name and each value whole, the value of each
    variable as numpy gives it to its printed digits; every word of the
    table stands inside the table's place on the page and none is drawn
    over another."""
    import window_faults_journeys as faults
    lines = faults.pdf_lines(path, page)
    heading = next((i for i, line in enumerate(lines) if [t for _, _, t in line][:1] == ["No."]), None)
    check(heading is not None, "the %s's table page has no heading row" % what)
    table = lines[heading:]
    for line in table:
        note("%s table: %s" % (what, " | ".join("%s@%.0f-%.0f" % (t, a, b) for a, b, t in line)))
    for line in table:
        for x0, x1, word in line:
            check(TABLE_LEFT_PT <= x0 and x1 <= TABLE_RIGHT_PT,
                  "the %s's table shows %r at %.1f-%.1f pt, outside its place from %.1f to %.1f pt"
                  % (what, word, x0, x1, TABLE_LEFT_PT, TABLE_RIGHT_PT))
        for (a0, a1, at), (b0, b1, bt) in zip(line, line[1:]):
            check(b0 >= a1 - 0.5, "the %s's table draws %r over %r" % (what, bt, at))
    numbers = []
    for name, values in samples.items():
        row = next((line for line in table if name.split()[0] in [t for _, _, t in line]), None)
        check(row is not None, "the %s's table has no row of %s" % (what, name))
        words = [t for _, _, t in row]
        joined = " ".join(words)
        check(name in joined, "the %s's row of %s shows %r: the file name is not whole" % (what, name, joined))
        check(re.fullmatch(r"\d+", words[0]), "the %s's row of %s starts with %r, not its number"
              % (what, name, words[0]))
        numbers.append(int(words[0]))
        printed = [w for w in words if re.fullmatch(r"-?\d+\.\d+", w)]
        check(len(printed) == len(variables), "the %s's row of %s shows %d whole values of %d: %r"
              % (what, name, len(printed), len(variables), joined))
        for variable, shown in zip(variables, printed):
            value = values[VARIABLES.index(variable)]
            check(len(shown.split(".")[1]) >= 2 and journeys.agrees_to_printed_digits(shown, value),
                  "the %s shows %s for the %s of %s, numpy gives %.6f" % (what, shown, variable, name, value))
    check(sorted(numbers) == list(range(1, len(samples) + 1)), "the %s's rows are numbered %s" % (what, numbers))


def table_window(run, report):
    """The table item's window on the report window's shown page: the window
    of the page's lower pane (the one with the scroll bars) that is no pane."""
    panes = [n for n in walk(report) if showing(n) and role_of(n) == "filler" and
             sum(1 for c in children(n) if role_of(c) == "scroll bar") >= 2]
    check(panes, "the report window shows no pane")
    lower = max(panes, key=lambda n: extents(n)[1])
    items = [c for c in children(lower) if showing(c) and role_of(c) == "filler"]
    check(items, "the report window's page shows no table")
    return max(items, key=lambda n: extents(n)[3])


def ink_runs(image, box):
    """The columns of the box (x, y, w, h) with dark pixels, gathered into
    runs of neighbouring columns: [(first x, last x)] on the screen."""
    x0, y0, w, h = box
    pixels = image.load()
    inked = [x for x in range(x0, x0 + w)
             if any(sum(pixels[x, y]) < 384 for y in range(y0, y0 + h))]
    runs = []
    for x in inked:
        if runs and x - runs[-1][1] <= 1:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return runs


def finish_options(run, session, box, names, samples_title, pdf, what):
    """The common page of a report's options: the table of values, the
    samples and the destination (a PDF file of that name, else the
    screen); OK."""
    import runs_journeys as runs
    table = run.find("check box", "Add a page with the table of values", box)
    if not checked(table):
        run.click(table)
    runs.spc_samples(run, box, samples_title, names)
    if pdf is not None:
        runs.spc_destination_pdf(run, box, session.folder, pdf)
    else:
        screen = run.find("check box", "Screen", box)
        if not checked(screen):
            run.click(screen)
        wait_for("the screen chosen", lambda: checked(run.find("check box", "Screen", box)))
    run.click_button("OK", box)
    run.gone(box, "the %s's options" % what)


def run_control_chart(run, session, names, pdf=None):
    """Statistics > Control Chart...: a graph of each variable, the table
    of values, the samples; to a PDF file of that name, else to the
    screen."""
    import runs_journeys as runs
    run.menu("Statistics", "Control Chart...")
    box = run.dialog("Control Chart Options")
    for k, variable in enumerate(VARIABLES, 1):
        run.click_button("Graph %d..." % k, box)
        graph = run.dialog(re.compile("^Control Chart Graph"))
        runs.choose_variable(run, run.find("combo box", None, graph), variable)
        run.click_button("OK", graph)
        run.gone(graph, "the graph's options")
    finish_options(run, session, box, names, re.compile("^Samples for the Control Chart"), pdf, "control chart")


def run_regression(run, session, names, pdf=None):
    """Statistics > Regression...: the Langmuir and single point areas
    against the BET area, the table of values, the samples; to a PDF file
    of that name, else to the screen."""
    import runs_journeys as runs
    run.menu("Statistics", "Regression...")
    box = run.dialog("Regression Options")
    combos = run.find_all("combo box", None, box)
    for combo, variable in zip(combos[1:4], VARIABLES):
        runs.choose_variable(run, combo, variable)
    finish_options(run, session, box, names, re.compile("^Samples for the Regression"), pdf, "regression")


def last_page(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    return int(re.search(r"Pages:\s*(\d+)", info).group(1))


def check_screen_table(run, session, variables, what):
    """The report window's table page shows every column whole inside the
    table's window: as many columns of ink as the table has columns, the
    first (the row numbers) wide enough for its heading and numbers, and
    no column cut at either side of the window."""
    report = run.find("frame", re.compile(r"^SPC Report - "), what="the %s's report window" % what)
    journeys.maximize(run, report)
    tabs = wait_for("the report's pages", lambda: run.find_all("page tab", None, report)[1:] or None)
    run.click(tabs[-1])
    table = wait_for("the table of values", lambda: table_window(run, report))
    x, y, w, h = extents(table)
    shot = stable_screenshot(run, session, what.replace(" ", "-") + "-screen", (x, y, w, h))
    # Inside the window's frame.
    runs = ink_runs(picture(shot), (x + 1, y + 1, w - 2, h - 2))
    note("%s on the screen (%s): window %d-%d, columns of ink %s" % (what, shot, x, x + w - 1, runs))
    columns = 4 + len(variables)
    check(len(runs) == columns, "the %s's table shows %d columns on the screen, not %d (%s)"
          % (what, len(runs), columns, shot))
    check(runs[0][0] > x + 1 and runs[-1][1] < x + w - 2,
          "the %s's table is cut at the %s side of its window (%s)"
          % (what, "left" if runs[0][0] <= x + 1 else "right", shot))
    check(runs[0][1] - runs[0][0] >= 12, "the %s's table shows its first column %d pixels wide (%s)"
          % (what, runs[0][1] - runs[0][0] + 1, shot))
    run.click_button("Close", report)
    run.gone(report, "the report window")


def journey_spc_tables_whole(session):
    """Three samples under a lab's long file names, the BET, Langmuir and
    single point areas as SPC variables: the control chart of the three and
    the regression of Langmuir and single point on BET, each with its table
    of values, printed to PDF and shown on the screen. Every row shows its
    number, file name and values whole (the values numpy's) inside the
    table's place; on the screen each column stands whole inside the
    table's window."""
    import runs_journeys as runs
    run = session.start()
    samples = lab_samples(run, session)
    names = list(samples)
    runs.spc_variables(run, VARIABLES)

    run_control_chart(run, session, names, pdf="lab control chart")
    chart = runs.new_pdf(session.folder, "lab control chart", "control chart")
    check_pdf_table(chart, last_page(chart), samples, VARIABLES, "control chart")
    run_regression(run, session, names, pdf="lab regression")
    regression = runs.new_pdf(session.folder, "lab regression", "regression")
    check_pdf_table(regression, last_page(regression), samples, VARIABLES, "regression")

    run_control_chart(run, session, names)
    check_screen_table(run, session, VARIABLES, "control chart")
    run_regression(run, session, names)
    check_screen_table(run, session, VARIABLES, "regression")


# ---------------------------------------------------------------------------
# The wheel over a report window's panes

# The lines one notch of the wheel scrolls: the system's setting, Qt's
# default on this desktop.
WHEEL_LINES = 3


def report_panes(run, report):
    """The shown report's two panes (header above, body below), each as
    (x, y, w, h) of its picture: the pane without its scroll bars."""
    def found():
        panes = [n for n in walk(report) if showing(n) and role_of(n) == "filler" and
                 sum(1 for c in children(n) if role_of(c) == "scroll bar") >= 2]
        return sorted(panes, key=lambda n: extents(n)[1]) if len(panes) == 2 else None
    panes = wait_for("the report window's two panes", found)
    boxes = []
    for pane in panes:
        x, y, w, h = extents(pane)
        for bar in (c for c in children(pane) if role_of(c) == "scroll bar" and showing(c)):
            bx, by, bw, bh = extents(bar)
            if bw < bh:
                w = min(w, bx - x)
            else:
                h = min(h, by - y)
        boxes.append((x, y, w, h))
    return boxes


def rows_of(path, box):
    """The rows of pixels of the box in the screenshot."""
    pixels = region_pixels(path, box)
    stride = box[2] * 3
    return [pixels[i:i + stride] for i in range(0, len(pixels), stride)]


def upward_shift(before, after, box):
    """How many rows the picture in the box moved up between the two
    screenshots: the shift at which most of the later picture's rows show
    the rows of the earlier one that far down (of its drawn rows, not the
    blank ones; an item cut by the pane's top edge may be left out); None
    when no shift does."""
    old, new = rows_of(before, box), rows_of(after, box)
    inked = [row != row[:3] * (len(row) // 3) for row in old]
    best = None
    for shift in range(1, len(old) - 10):
        drawn = [y for y in range(len(new) - shift) if inked[y + shift]]
        if len(drawn) < 10:
            continue
        same = sum(1 for y in drawn if new[y] == old[y + shift])
        if same >= 0.8 * len(drawn) and (best is None or same > best[1]):
            best = (shift, same)
    return best[0] if best else None


def journey_wheel_scrolls_report_panes(session):
    """A sample's reports on the screen (File > Report to Destination...,
    Screen), the window maximized, its first report longer than the window:
    the wheel turned a notch with the pointer over the report's header (in
    the upper pane), then over the body pane, scrolls that pane once by the
    system's three lines (three eighths of its height) and leaves the other
    pane as it was; turned back a notch, the pane shows its top again."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    sample_file = os.path.basename(path)
    journeys.start_report(run, sample_file, "Screen")
    report = run.find("frame", re.compile(re.escape(sample_file)), what="the report window")
    journeys.maximize(run, report)
    boxes = report_panes(run, report)
    note("the report's panes (header, body): %s" % boxes)
    for which, box in enumerate(boxes):
        name = ("header", "body")[which]
        other = boxes[1 - which]
        x, y, w, h = box
        # The pointer comes to the pane and rests there: an item under it
        # may show that it is.
        run.desktop.xdotool("mousemove", "--sync", x + w // 2, y + h // 2)
        top, top_pixels = wait_for_picture(run.desktop, "the %s pane at its top" % name, box,
                                           os.path.join(session.work, "%s_top.png" % name))
        other_pixels = region_pixels(top, other)
        run.desktop.xdotool("click", 5)
        down, _ = wait_for_picture(run.desktop, "the %s pane scrolled by the wheel" % name, box,
                                   os.path.join(session.work, "%s_wheel_down.png" % name),
                                   accept=lambda pixels: pixels != top_pixels)
        check(region_pixels(down, other) == other_pixels,
              "the wheel over the %s pane changed the other pane too (%s)" % (name, down))
        shift = upward_shift(top, down, box)
        expected = WHEEL_LINES * (h // 8)
        note("the %s pane (%d rows) moved up %s rows for a notch of the wheel" % (name, h, shift))
        check(shift == expected, "a notch of the wheel moved the %s pane up %s rows, not %d (three eighths of its "
              "%d rows): %s, %s" % (name, shift, expected, h, top, down))
        run.desktop.xdotool("click", 4)
        wait_for_picture(run.desktop, "the %s pane back at its top" % name, box,
                         os.path.join(session.work, "%s_wheel_up.png" % name),
                         accept=lambda pixels: pixels == top_pixels)
    note("each pane scrolled under the wheel, the other stayed")


# The project's source folder, given on the command line.
SOURCE = [None]


JOURNEYS = {
    "dft_view_without_model": journey_dft_view_without_model,
    "spc_tables_whole": journey_spc_tables_whole,
    "wheel_scrolls_report_panes": journey_wheel_scrolls_report_panes,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
