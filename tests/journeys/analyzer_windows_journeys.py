#!/usr/bin/python3
"""The analyzer unit's windows from its own menu: All readings and the
Diagnostics window open whole with their own titles and contents, and a
krypton analysis runs on the demonstration analyzer once its krypton inlet
is set in the unit's configuration. Each journey on a fresh installation.

Usage: analyzer_windows_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and analyzer_journeys.py).
"""

import os
import re
import sys


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "analysis"))

from halden_desktop import (check, checked, children, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, showing, text_of, wait_for, walk, wait_for_picture)
from journeys import field_after, sample_frame, save_and_close  # noqa: E402
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, default_sample_for_analysis,  # noqa: E402
                               document_window, inside, port_status, report_text, start_analysis,
                               status_window, table_after)
from schematic_journeys import menu_when_enabled  # noqa: E402
from runs_journeys import start_and_finish  # noqa: E402

PO = "p° (mmHg)"
# The p° of krypton at the bath a user enters for a krypton analysis.
KRYPTON_PO = "2.5"
# The diagnostics view: a dark grey ground with a white box for each of the
# analyzer's four counters (pump service, analyses, outgas rate 140 pixels
# wide; the nitrogen p° statistics 220), 15 pixels apart in one row.
DIAG_GROUND = (105, 105, 105)
DIAG_BOXES = [140, 140, 140, 220]


def window_area(run):
    return extents(next(c for c in children(run.main_window()) if role_of(c) == "layered pane"))


def labels_of(window):
    """The texts of the labels inside a window, in the order a screen
    reader reads them."""
    return [text_of(n) or name_of(n) for n in walk(window, depth=12) if showing(n) and role_of(n) == "label"]


def readings_line(window, pattern):
    """The two readings the All readings window shows on the line whose
    label matches the pattern (the label and the two values after it), or
    None."""
    texts = labels_of(window)
    for i, text in enumerate(texts):
        if re.match(pattern, text.strip()) and i + 2 < len(texts):
            return texts[i + 1].strip(), texts[i + 2].strip()
    return None


def readings_po(window):
    """The two readings of the All readings window's p° line, or None."""
    return readings_line(window, r"^(p°|Po):$")


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def journey_all_readings(session):
    """Unit 1 > All readings during and after a demonstration analysis: the
    window opens whole inside the window area at its opening size, with its
    own title, every line's unit inside it, and once the run has ended its
    p° line shows the saturation pressure the analyzer's p° tube read, the
    p° of the run (760 mmHg entered), which the status window goes on
    showing too, and its manifold line the pressure of port 1's last point,
    each line's two readings alike."""
    run = add_demonstration_analyzer(session)
    default_sample_for_analysis(run)
    start_analysis(run)
    menu_when_enabled(run, "Unit 1", "All readings")
    window = document_window(run, r"^All Readings - Unit 1 \(", "Unit 1's All Readings window")
    area, box = window_area(run), extents(window)
    note("%r opened at %s in the window area %s" % (name_of(window), box, area))
    check(inside(box, area), "the All Readings window %s is not whole inside the window area %s" % (box, area))
    check(box[2] >= 300 and box[3] >= 150, "the All Readings window opened %d x %d pixels" % box[2:])
    texts = labels_of(window)
    for label in ("Manifold:", "Manifold temperature:", "Port 1:", "Port 2:", "Port 3:"):
        check(label in texts, "the All Readings window shows no %r: %s" % (label, texts))
    # Every label, the units in the last column included, lies inside it.
    for node in walk(window, depth=12):
        if showing(node) and role_of(node) == "label" and (text_of(node) or name_of(node)):
            check(inside(extents(node), box), "the label %r at %s lies outside the window %s"
                  % (text_of(node) or name_of(node), extents(node), box))
    status = status_window(run)
    seen = {}

    def ended():
        # The run over: port 1 idle without a sample, its last p° kept.
        run.must_live("waiting for the end of the run")
        cells = port_status(run, 1, status)
        seen["status"] = cells
        if not cells or cells.get("Phase") != "Idle" or cells.get("Sample") or not cells.get(PO):
            return None
        return cells
    cells = wait_for(run.name + ": the run ended in the status window", ended, deadline=RUN_DEADLINE,
                     interval=0.5, seen=lambda: seen.get("status"))
    check(number(cells[PO]) == 760.0, "the status window shows port 1's p° %r, not the 760 entered" % cells[PO])

    def measured():
        # The tube keeps the last p° it measured after the run: one value on
        # every p° line, the p° of the run.
        seen["readings"] = readings_po(window)
        values = [number(v) for v in seen["readings"] or ()]
        if not values or any(v is None for v in values) or max(values) - min(values) > 0.006:
            return None
        return values if abs(values[0] - 760.0) <= 0.006 else None
    values = wait_for("the All Readings window's p° line at the run's p° (760 mmHg)", measured,
                      seen=lambda: seen.get("readings"))
    note("the status window: p° %s mmHg; All Readings: p° %s" % (cells[PO], values))
    # The manifold measured the doses: after the run it reads the pressure
    # of port 1's last point, as port 1 does, and each line's second reading
    # is its first (the same transducer), not what it read at the start.
    lines = {label: readings_line(window, "^" + re.escape(label) + "$") for label in ("Manifold:", "Port 1:")}
    note("All Readings after the run: %s" % lines)
    for label, pair in lines.items():
        check(pair is not None and number(pair[0]) is not None and pair[0] == pair[1],
              "the All Readings window's %r line reads %s: its second reading is not its first" % (label, pair))
    manifold, port = number(lines["Manifold:"][0]), number(lines["Port 1:"][0])
    check(manifold != 1000.0 and manifold == port,
          "after the run the manifold reads %s mmHg, port 1's last point %s mmHg" % (manifold, port))
    # Brought to the front (the analysis window's review came over it), its
    # picture: the readings as text on the window's ground.
    run.menu("Window")
    run.click_found(lambda: run.find("menu item", re.compile(r"All Readings - Unit 1 \(")),
                    "the Window menu's All Readings item")
    from PIL import Image
    seen["picture"] = None

    def in_front(pixels):
        # Nothing of the analysis window's plot (its red curve) over it, and
        # its readings drawn as dark text on its ground.
        image = Image.frombytes("RGB", (box[2], box[3]), pixels)
        inner = image.crop((6, 30, box[2] - 6, box[3] - 6))
        red = sum(1 for p in inner.getdata() if p[0] > 180 and p[1] < 80 and p[2] < 80)
        dark = sum(1 for p in inner.convert("L").getdata() if p < 80)
        seen["picture"] = (red, dark)
        return red == 0 and dark > 300
    try:
        wait_for_picture(run.desktop, "the All Readings window drawn in front", box,
                         os.path.join(session.work, "all_readings.png"), accept=in_front)
    except Exception as failure:
        raise type(failure)("%s; (red, dark) pixels: %s" % (failure, seen["picture"]))
    note("All Readings drawn in front: %d dark pixels, none of another window's plot" % seen["picture"][1])


def white_runs(row, x0):
    """The runs of white pixels of a picture row: [(start, width)]."""
    runs, start = [], None
    for x, value in enumerate(row + [None]):
        if value == (255, 255, 255):
            if start is None:
                start = x
        elif start is not None:
            runs.append((x0 + start, x - start))
            start = None
    return runs


def journey_analyzer_diagnostics(session):
    """Unit 1 > Diagnostics window on the demonstration analyzer: the window
    opens whole inside the window area, titled for the unit, and draws the
    analyzer's four counter boxes, white on dark grey in one row."""
    run = add_demonstration_analyzer(session)
    menu_when_enabled(run, "Unit 1", "Diagnostics window")
    window = document_window(run, r"^Diagnostics - Unit 1 \(", "Unit 1's Diagnostics window")
    area, box = window_area(run), extents(window)
    note("%r opened at %s in the window area %s" % (name_of(window), box, area))
    check(inside(box, area), "the Diagnostics window %s is not whole inside the window area %s" % (box, area))
    from PIL import Image
    found = {}

    def boxes(pixels):
        # The row with the most white runs (below the title bar), and of
        # those the widest (clear of the rounded corners): the counters'
        # boxes side by side.
        image = Image.frombytes("RGB", (box[2], box[3]), pixels)
        data = list(image.getdata())
        best = []
        for y in range(30, box[3] - 6):
            row = data[y * box[2] + 6:(y + 1) * box[2] - 6]
            runs = [r for r in white_runs(row, 6) if r[1] >= 100]
            if (len(runs), sum(r[1] for r in runs)) > (len(best), sum(r[1] for r in best)):
                best = runs
        ground = sum(1 for p in data if p == DIAG_GROUND)
        found.update(runs=best, ground=ground)
        return len(best) == len(DIAG_BOXES)
    try:
        wait_for_picture(run.desktop, "the Diagnostics window drawn with its counters", box,
                         os.path.join(session.work, "diagnostics.png"), accept=boxes, deadline=60.0)
    except Exception as failure:
        raise type(failure)("%s; white boxes seen: %s" % (failure, found.get("runs")))
    note("the counters' boxes (x, width): %s; %d pixels of the dark grey ground" % (found["runs"], found["ground"]))
    for (x, width), expected in zip(found["runs"], DIAG_BOXES):
        check(abs(width - expected) <= 6, "a counter's box is %d pixels wide, not about %d: %s"
              % (width, expected, found["runs"]))
    gaps = [b[0] - (a[0] + a[1]) for a, b in zip(found["runs"], found["runs"][1:])]
    check(all(5 <= g <= 20 for g in gaps), "the counters' boxes stand %s pixels apart" % gaps)
    check(found["ground"] > box[2] * box[3] // 4, "the Diagnostics window shows %d pixels of its dark grey ground"
          % found["ground"])


def set_gas_inlet(run, label, gas):
    """Unit 1 > Configure...: the gas of one inlet typed in, OK."""
    menu_when_enabled(run, "Unit 1", "Configure...")
    dialog = run.dialog(re.compile("^Configuration of "))
    run.set_text(field_after(run, dialog, label), gas)
    run.key("Tab")
    run.click_button("OK", dialog)
    run.gone(dialog, "the unit's configuration")
    note("Unit 1 > Configure...: %s %s" % (label, gas))


def journey_krypton_run(session):
    """A krypton analysis on the demonstration analyzer from the program's
    own menus: a new sample on port 1 of Unit 1's krypton window with the
    installed Krypton as its adsorptive is refused while the analyzer has no
    krypton inlet, and the refusal is in the error log; with Kr set on gas
    inlet 3 in the unit's configuration and krypton's p° entered the
    analysis runs to its end, its report names krypton and its isotherm
    lies at the targets the user set (p/p° within 0 to 1)."""
    run = add_demonstration_analyzer(session)
    targets = default_sample_for_analysis(run)
    menu_when_enabled(run, "Unit 1", "Krypton analysis...")
    window = document_window(run, r"^Krypton Analysis - Unit 1 \(", "Unit 1's krypton window")
    run.click(run.find_all("push button", "New", window)[0])
    frame = sample_frame(run)
    combo = field_after(run, frame, "Adsorptive:")
    run.click(combo)
    run.click(run.find("list item", "Krypton", combo, what="Krypton in the sample's Adsorptive list"))
    wait_for("the sample's adsorptive Krypton", lambda: text_of(field_after(run, frame, "Adsorptive:")) == "Krypton")
    path = save_and_close(run, frame)
    port1 = run.find_all("text", None, window)[0]
    wait_for("port 1 takes the new sample", lambda: text_of(port1) == path)
    mass = field_after(run, window, "Mass (g):")
    run.set_text(mass, "0.5000")
    run.key("Tab")
    # Krypton's p° at the bath, as a user enters it.
    po = field_after(run, window, "Saturation pressure (Po):")
    run.set_text(po, KRYPTON_PO)
    run.key("Tab")
    wait_for("the p° typed in", lambda: number(text_of(po)) == float(KRYPTON_PO))
    run.click_button("Report Destinations...", window)
    box = run.dialog("Report Destinations of the Analysis")
    report = run.find("check box", "Print a report", box)
    if not checked(report):
        run.click(report)
    screen = run.find_all("check box", "Screen", box)[0]
    if not checked(screen):
        run.click(screen)
    wait_for("the report to the screen", lambda: checked(screen) and checked(report))
    run.click_button("OK", box)
    run.gone(box, "the report destinations")

    # The demonstration analyzer's inlets are N2, Ar and CO2: refused.
    run.click_button("Start", window)
    def refused():
        run.must_live("waiting for the refusal")
        return next((n for w in run.top_windows() for n in walk(w, depth=30)
                     if role_of(n) == "text" and "inlet" in (text_of(n) or "") and "Kr" in (text_of(n) or "")), None)
    refusal = wait_for("the refusal", refused)
    text = text_of(refusal)
    note("refused: %r" % text)
    check("krypton adsorptive" not in text, "the krypton sample is refused as not krypton: %r" % text)
    # One line of the log holds the whole refusal: the sample and its problem.
    logged = wait_for("the refusal in the error log", lambda: next(
        (line for line in run.error_log().splitlines()
         if "inlet" in line and "Kr" in line and os.path.basename(path) in line), None))
    note("the error log: %r" % logged)
    dialog = refusal
    while dialog is not None and role_of(dialog) not in ("dialog", "frame", "alert"):
        dialog = dialog.get_parent()
    run.click_button("OK", dialog)
    run.gone(dialog, "the refusal")

    set_gas_inlet(run, "Gas 3:", "Kr")
    start_and_finish(run, window, "krypton analysis")
    reports = document_window(run, r"^Reports of .*" + re.escape(os.path.basename(path)) + "$",
                              "the report window", deadline=RUN_DEADLINE)
    tabs = [name_of(t) for t in run.find_all("page tab", None, reports)]
    note("the report window's reports: %s" % tabs)
    check(any("Isotherm" in t for t in tabs), "the krypton run's report shows no isotherm: %s" % tabs)
    box = extents(reports)
    run.click(reports, offset=(10, box[3] // 2))
    run.click_button("Save As...", reports)
    chooser = run.dialog("Save As")
    kind = run.find("combo box", re.compile(r"^Report Files"), chooser, what="the file type list")
    run.click(kind)
    run.click(run.find("list item", "Text Files (*.TXT)", kind))
    run.click_button("Save", chooser)
    run.gone(chooser, "Save As")
    text_path = wait_for("the report's text file", lambda: next(
        (os.path.join(session.folder, f) for f in os.listdir(session.folder)
         if f.upper().endswith(".TXT") and os.path.getsize(os.path.join(session.folder, f)) > 0), None))
    text = report_text(text_path)
    check(re.search(r"Adsorptive[^\n]*\b(Kr|Krypton)\b", text),
          "the krypton run's report names no krypton adsorptive: %s" % text[:2000])
    note("the report %s names krypton" % text_path)
    krypton_isotherm(text, targets)


def krypton_isotherm(text, targets):
    """The krypton run's isotherm table: the p° entered, and a point at
    each target the user set, its p/p° the target (within 0 to 1), its
    pressure the target times the p°, as numpy computes them from the
    single precision the analyzer doses in."""
    import numpy as np
    po = float(KRYPTON_PO)
    lines = text.splitlines()
    title = lines.index(next(line for line in lines if line.strip() == "Isotherm Tabular Report"))
    shown = next((float(line) for line in lines[title + 1:] if re.match(r"^\s*\d+\.\d+\s*$", line)), None)
    check(shown == po, "the isotherm table's saturation pressure is %r mmHg, not the %s entered" % (shown, KRYPTON_PO))
    isotherm = table_after(text, "Isotherm Tabular Report", 3)
    note("the isotherm table (p/p°, mmHg, cm³/g):\n" + "\n".join("  %.9f  %.6f  %.4f" % tuple(r) for r in isotherm))
    check(len(isotherm) == len(targets), "the isotherm table holds %d points, not the %d targets: %s"
          % (len(isotherm), len(targets), isotherm))
    f32 = np.float32
    for target, (relative, absolute, _) in zip(targets, isotherm):
        check(0.0 < relative < 1.0, "the isotherm shows p/p° %.9f for the target %g: not within 0 to 1"
              % (relative, target))
        pressure = float(f32(target) * f32(po))
        expected = pressure / float(f32(po))
        check(abs(relative - expected) <= 0.5e-9 + 1e-12,
              "the isotherm shows p/p° %.9f for the target %g; numpy gives %.9f" % (relative, target, expected))
        check(abs(absolute - pressure) <= 0.5e-6 + 1e-9 * pressure,
              "the isotherm shows %.6f mmHg for the target %g; numpy gives %.6f" % (absolute, target, pressure))
    note("the krypton isotherm: %d points at the targets %s, p/p° %.6f to %.6f"
         % (len(isotherm), targets, isotherm[0][0], isotherm[-1][0]))


JOURNEYS = {
    "analyzer_all_readings": journey_all_readings,
    "analyzer_diagnostics_window": journey_analyzer_diagnostics,
    "krypton_run_to_end": journey_krypton_run,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
