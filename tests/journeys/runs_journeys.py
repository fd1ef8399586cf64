#!/usr/bin/python3
"""The analyzer's other runs and statistical process control from the
program's own menus: the krypton, blank-tube and PCP windows of the
demonstration analyzer's unit menu, a blank-tube run and a PCP run to their
sample files; the SPC variables, a control chart and a regression printed to
PDF. Each journey on a fresh installation.

Usage: runs_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and analyzer_journeys.py).
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, checked, enabled, extents, name_of, note, run_journey, text_of,  # noqa: E402
                            wait_for)
from journeys import chooser_folder, entered_sample_with_isotherm, field_after, no_message, open_folder_row  # noqa: E402
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, default_sample_for_analysis,  # noqa: E402
                               document_window)


def unit_window(run, title):
    """A window of Unit 1 titled "<title> - Unit 1 (...)"."""
    return document_window(run, r"^%s - Unit 1 \(" % re.escape(title), "Unit 1's %s window" % title)


def open_from_unit_menu(run, item, title):
    run.menu("Unit 1", item)
    window = unit_window(run, title)
    note("Unit 1 > %s opened %r" % (item, name_of(window)))
    return window


def close_window(run, window, what):
    """The wizard's Finish button closes the window."""
    run.click_button("Finish", window)
    run.gone(window, what)


def port_paths(run, window):
    """The sample files the selection page shows for the ports, in port
    order (the texts of the page's path fields)."""
    return [text_of(f) for f in run.find_all("text", None, window) if re.search(r"\.smp$", text_of(f), re.I)]


def start_and_finish(run, window, what):
    """Start on the selection page, then the run to its end: the review's
    Next button shows once every port has finished."""
    run.click_button("Start", window)
    note("%s started" % what)

    def reviewed():
        run.must_live("the %s" % what)
        buttons = [b for b in run.find_all("push button", re.compile(r"^Next"), window) if enabled(b)]
        return buttons[0] if buttons else None
    wait_for(run.name + ": the end of the " + what, reviewed, deadline=RUN_DEADLINE, interval=1.0)
    note("%s ended" % what)


def navigate(run, chooser, folder):
    """Into the folder with the chooser's Up button and its list's folder
    rows, from the folder it shows (the chooser's first text field)."""
    def shown():
        return chooser_folder(run, chooser)
    target = os.path.normpath(folder)
    while os.path.relpath(target, shown()).startswith(".."):
        before = shown()
        run.click_button("Up", chooser)
        wait_for("the chooser one folder up from " + before, lambda: shown() != before)
    relative = os.path.relpath(target, shown())
    for part in ([] if relative == "." else relative.split(os.sep)):
        open_folder_row(run, chooser, part)


def reopen(run, folder, names):
    """File > Open in the folder: each file's Status column reads "Complete";
    the first file opens in its own window."""
    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    navigate(run, chooser, folder)
    header = run.find("table column header", "Status", chooser)
    statuses = {}
    for name in names:
        cell = run.find("table cell", name, chooser, what="the file %s in the list" % name)
        row_y = extents(cell)[1]
        statuses[name] = next((text_of(c) for c in run.find_all("table cell", None, chooser)
                               if extents(c)[0] == extents(header)[0] and extents(c)[1] == row_y), None)
    note("File > Open in %s: %s" % (folder, statuses))
    check(all(s == "Complete" for s in statuses.values()), "the run's files read %s in File > Open" % statuses)
    # The name typed: the list is read anew whenever a file of the folder
    # changes, which may drop a row's selection.
    # The chooser's text fields: the folder above the list, the file name
    # below it.
    fields = run.find_all("text", None, chooser)
    check(len(fields) >= 2, "the file chooser shows %d text fields" % len(fields))
    run.set_text(fields[1], names[0])
    run.click_button("Open", chooser)
    run.gone(chooser, "the file chooser")
    frame = run.find("frame", re.compile(re.escape(names[0]) + "$", re.I), what="the window of " + names[0])
    no_message(run)
    note("%s opened again: %r" % (names[0], name_of(frame)))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")


def service_installation(session):
    """The installation as a service engineer sets it up: the service mode
    on from the start (the program's "StartServiceMode" setting), which the
    PCP runs need."""
    path = session.path("halden.INI")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    check("[private]" in text, "the installed settings have no [private] section")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace("[private]\n", "[private]\nStartServiceMode=1\n", 1))


def journey_run_windows(session):
    """Unit 1's menu opens the krypton, blank-tube and PCP windows; a
    blank-tube run makes a new sample for each port in "data/blank" and a
    PCP run one from its template in "data/pcp"; both runs end with their
    samples complete on disk, which File > Open reads and opens again."""
    service_installation(session)
    run = add_demonstration_analyzer(session)
    default_sample_for_analysis(run)

    krypton = open_from_unit_menu(run, "Krypton analysis...", "Krypton Analysis")
    run.find("push button", "Start", krypton)
    close_window(run, krypton, "the krypton window")

    blank = open_from_unit_menu(run, "Blank tube run...", "Blank Tube")
    paths = wait_for("the blank tubes' samples on the ports", lambda: (lambda p: p if len(p) == 3 else None)(
        port_paths(run, blank)))
    note("blank tubes: %s" % paths)
    folder = session.path("data", "blank")
    names = ["BK%d-0000001.smp" % port for port in (1, 2, 3)]
    # The page shows each path shortened to its field.
    check([os.path.basename(p) for p in paths] == names,
          "the blank tubes' samples are %s, not %s" % (paths, names))
    run.desktop.screenshot(os.path.join(session.work, "blank_tube.png"))
    start_and_finish(run, blank, "blank-tube run")
    close_window(run, blank, "the blank-tube window")
    for name in names:
        path = os.path.join(folder, name)
        check(os.path.isfile(path) and os.path.getsize(path) > 0, "the blank tube's file %s is missing" % path)
    reopen(run, folder, names)

    pcp = open_from_unit_menu(run, "PCP run...", "PCP")
    kind = run.find("check box", "Nitrogen, blank tube", pcp)
    check(checked(kind), "the PCP window does not start on the nitrogen blank-tube run")
    paths = wait_for("the PCP samples on the ports", lambda: (lambda p: p if len(p) == 3 else None)(
        port_paths(run, pcp)))
    note("PCP samples: %s" % paths)
    folder = session.path("data", "pcp")
    names = [os.path.basename(p) for p in paths]
    check([n[:2] for n in names] == ["1B", "2B", "3B"] and all(n.endswith("-0.smp") for n in names),
          "the PCP samples are %s" % paths)
    run.desktop.screenshot(os.path.join(session.work, "pcp.png"))
    start_and_finish(run, pcp, "PCP run")
    close_window(run, pcp, "the PCP window")
    for name in names:
        check(os.path.isfile(os.path.join(folder, name)), "the PCP sample %s is not in %s" % (name, folder))
    reopen(run, folder, names)


# Three samples of entered data whose isotherms the journey imports: the
# installation's alumina isotherm scaled, so that each sample's BET area
# differs.
SPC_SCALES = (1.0, 1.25, 0.8)


def spc_variables(run, names):
    """Statistics > Variables...: the variables ticked, OK."""
    run.menu("Statistics", "Variables...")
    box = run.dialog("SPC Variables")
    for name in names:
        item = run.find("check box", name, box)
        if not checked(item):
            run.click(item)
        wait_for("%s ticked" % name, lambda: checked(item))
    run.click_button("OK", box)
    run.gone(box, "SPC Variables")
    note("SPC variables: %s" % (names,))


def choose_variable(run, combo, name):
    """A variable picked in a report's combo box (the lists name the
    variables in title case)."""
    pattern = re.compile("^%s$" % re.escape(name), re.IGNORECASE)
    run.click(combo)
    run.click(run.find("list item", pattern, combo))
    wait_for("the variable %s chosen" % name, lambda: pattern.match(name_of(combo)))


def spc_samples(run, box, title, names):
    """The report's Samples... button: the files added to the chosen list, OK."""
    run.click_button("Samples...", box)
    chooser = run.dialog(title)
    for name in names:
        run.click_found(lambda: run.find("table cell", name, chooser, what="the file %s" % name), "the file " + name)
        run.click_button("Add >>", chooser)
        wait_for("%s among the chosen" % name, lambda: any(
            re.search(re.escape(name) + "$", name_of(n)) for n in run.find_all("list item", None, chooser)))
    run.click_button("OK", chooser)
    run.gone(chooser, "the sample chooser")


def spc_destination_pdf(run, box, folder, name):
    """The common page's destination: a PDF file of the name in the folder
    it offers, the program folder."""
    run.click(run.find("check box", "File", box))
    combo = field_after(run, box, "Format:")
    run.click(combo)
    run.click(run.find("list item", re.compile(r"^PDF"), combo))
    wait_for("the PDF format chosen", lambda: name_of(combo).startswith("PDF"))
    offered = text_of(field_after(run, box, "Folder:"))
    check(offered.rstrip("/") == folder.rstrip("/"), "the report's folder is %r, not %r" % (offered, folder))
    run.set_text(field_after(run, box, "File name:"), name)
    run.key("Tab")
    no_message(run)


def pdf_text(path):
    result = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True)
    check(result.returncode == 0, "pdftotext failed on %s: %s" % (path, result.stderr))
    return result.stdout


def printed_values(text, names):
    """The numbers printed on each sample's row of the table of values:
    {sample: [numbers]}."""
    rows = {}
    for line in text.splitlines():
        for name in names:
            if re.search(r"\b%s\b" % re.escape(name), line):
                rows[name] = re.findall(r"-?\d+\.\d+", line.split(name, 1)[1])
    return rows


def new_pdf(folder, name, what):
    """The report's PDF file once written whole (the writer renames its
    finished file into place)."""
    def written():
        files = [f for f in os.listdir(folder) if f.upper() == name.upper() + ".PDF"]
        if files and os.path.getsize(os.path.join(folder, files[0])) > 0:
            return os.path.join(folder, files[0])
        return None
    return wait_for("the %s PDF" % what, written, deadline=120.0)


def journey_spc(session):
    """Statistics from the main menu: the variables (BET and Langmuir
    surface area) ticked under Variables..., then a control chart of the BET
    area and a regression of the Langmuir on the BET area over three samples
    printed to PDF with their tables of values: each sample's BET area in
    the PDFs is that of a least-squares fit of its points (numpy)."""
    from journeys import ISOTHERM, bet_area
    run = session.start()
    samples = {}
    for i, scale in enumerate(SPC_SCALES):
        # As the imported text holds them: two decimals.
        points = [(p, float("%.2f" % (q * scale))) for p, q in ISOTHERM]
        frame, path = entered_sample_with_isotherm(run, session, points, name="spc%d.TXT" % (i + 1))
        run.click_button("Close", frame)
        run.gone(frame, "the sample window")
        samples[os.path.basename(path)] = bet_area(points)
    note("samples and their BET areas (numpy): %s" % samples)
    names = list(samples)
    spc_variables(run, ["BET surface area", "Langmuir surface area"])

    folder = session.folder
    run.menu("Statistics", "Control Chart...")
    box = run.dialog("Control Chart Options")
    run.click_button("Graph 1...", box)
    graph = run.dialog(re.compile("^Control Chart Graph"))
    choose_variable(run, run.find("combo box", None, graph), "BET surface area")
    run.click_button("OK", graph)
    run.gone(graph, "the graph's options")
    table = run.find("check box", "Add a page with the table of values", box)
    if not checked(table):
        run.click(table)
    spc_samples(run, box, re.compile("^Samples for the Control Chart"), names)
    spc_destination_pdf(run, box, folder, "BET control chart")
    run.click_button("OK", box)
    run.gone(box, "the control chart's options")
    chart = new_pdf(folder, "BET control chart", "control chart")
    text = pdf_text(chart)
    note("control chart: %s" % chart)
    rows = printed_values(text, [os.path.splitext(n)[0] for n in names])
    note("control chart's table: %s" % rows)

    run.menu("Statistics", "Regression...")
    box = run.dialog("Regression Options")
    combos = run.find_all("combo box", None, box)
    choose_variable(run, combos[1], "BET surface area")
    choose_variable(run, combos[2], "Langmuir surface area")
    table = run.find("check box", "Add a page with the table of values", box)
    if not checked(table):
        run.click(table)
    spc_samples(run, box, re.compile("^Samples for the Regression"), names)
    spc_destination_pdf(run, box, folder, "BET regression")
    run.click_button("OK", box)
    run.gone(box, "the regression's options")
    regression = new_pdf(folder, "BET regression", "regression")
    note("regression: %s" % regression)
    text2 = pdf_text(regression)
    rows2 = printed_values(text2, [os.path.splitext(n)[0] for n in names])
    note("regression's table: %s" % rows2)

    # The regression's line: the least-squares fit (numpy) of the pairs its
    # table prints, Langmuir against BET area.
    import numpy
    pairs = [(float(v[0]), float(v[1])) for v in rows2.values() if len(v) >= 2]
    check(len(pairs) == 3, "the regression's table prints %d pairs: %s" % (len(pairs), rows2))
    slope, intercept = numpy.polyfit([x for x, _ in pairs], [y for _, y in pairs], 1)
    match = re.search(r"Slope:\s*(-?[\d.]+(?:[eE][-+]?\d+)?)", text2)
    check(match, "the regression prints no slope:\n" + text2[:2000])
    note("regression slope: printed %s, numpy %.6f (intercept %.6f)" % (match.group(1), slope, intercept))
    check(abs(float(match.group(1)) - slope) <= 1e-4 * abs(slope),
          "the regression's slope %s is not the fit of its points, %.6f" % (match.group(1), slope))

    for name, area in samples.items():
        base = os.path.splitext(name)[0]
        for what, found in (("control chart", rows), ("regression", rows2)):
            check(base in found and found[base], "the %s's table has no row of %s" % (what, base))
            printed = found[base][0]
            decimals = len(printed.split(".")[1])
            check(abs(float(printed) - area) <= 0.5 * 10 ** -decimals + 1e-6 * area,
                  "the %s prints %s m²/g for %s, numpy gives %.6f" % (what, printed, base, area))


JOURNEYS = {
    "run_windows": journey_run_windows,
    "spc": journey_spc,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
