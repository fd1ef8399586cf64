#!/usr/bin/python3
"""What an instrument user met in the instrument windows and reports: the
service tests of the analyzer and the degas unit keeping each their own
results, the control chart's table page printing whole file names and
values, and the smaller faults seen in the windows (transducer numbers,
the diagnostics schedule, Save As, the script windows' buttons and the
sample editor's adsorptives).

Usage: window_faults_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (Atspi, check, checked, extents, name_of, note, role_of, run_journey, showing,  # noqa: E402
                            states, text_of, wait_for, walk)
import journeys  # noqa: E402
from analyzer_journeys import add_demonstration_analyzer  # noqa: E402
import service_journeys as service  # noqa: E402


def scoped_menu_path(run, *path):
    """service_journeys.menu_path, each step looked for inside the menu the
    step before opened: with an analyzer and a degas unit both set up, "Unit
    1" names the analyzer's menu on the menu bar and the degas unit's item
    under Degas Units."""
    node = run.find("menu bar", None, run.main_window())
    for i, label in enumerate(path):
        pattern = re.compile("^" + re.escape(label).replace("\\&", "&?") + r"(\t.*)?$")
        what = "the menu item " + " > ".join(path[:i + 1])

        def find(pattern=pattern, within=node, what=what):
            for item in run.find_all("menu item", None, within):
                if pattern.search(name_of(item).replace("&", "")):
                    return item
            return run.find("menu item", pattern, within, what=what)
        node = run.click_found(find, what)
        note("chose %s" % label)
    return node


# The service tests' own steps choose their commands inside each menu.
service.menu_path = scoped_menu_path


def file_state(path):
    """What tells a file apart from one written again: its bytes and its
    modification time."""
    with open(path, "rb") as f:
        data = f.read()
    return data, os.stat(path).st_mtime_ns


def journey_service_results_kept(session):
    """In the service mode, the analyzer's Demo Service Test.SVT runs to its
    end, then the degas unit's Demo Service Test.SVT-Kex: each leaves its
    own run result, and the analyzer's stays as its run left it."""
    service.service_engineer_settings(session)
    run = add_demonstration_analyzer(session)
    service.service_test(run, session, ("Unit 1",), service.ANALYZER_TEST, "analyzer")
    analyzer_result = service.run_result(session, service.ANALYZER_TEST)
    kept = file_state(analyzer_result)
    note("the analyzer's test left %s (%d bytes)" % (analyzer_result, len(kept[0])))

    unit = service.add_degas_unit(run)
    service.service_test(run, session, unit, service.DEGAS_TEST, "degas")
    degas_result = service.run_result(session, service.DEGAS_TEST)
    check(degas_result != analyzer_result, "both tests name their results %s" % degas_result)
    note("the degas unit's test left %s (%d bytes)" % (degas_result, os.path.getsize(degas_result)))
    check(file_state(analyzer_result) == kept,
          "the degas unit's run wrote over the analyzer's results %s" % analyzer_result)
    results = sorted(n for n in os.listdir(session.folder) if n.lower().endswith(".ecd"))
    note("run results in the data folder: %s" % results)
    check(os.path.basename(analyzer_result) in results and os.path.basename(degas_result) in results,
          "the two results are not both kept: %s" % results)


def window_with(run, role, pattern, what):
    """The top window (dialog or frame) that holds a node of that role whose
    name matches."""
    pattern = re.compile(pattern)
    return wait_for(what, lambda: next((w for w in run.top_windows() for n in walk(w)
                                        if role_of(n) == role and pattern.search(name_of(n))), None))


def focused(node):
    state = states(node)
    return state is not None and state.contains(Atspi.StateType.FOCUSED)


def journey_transducer_numbers(session):
    """Unit 1 > Configure... lists the transducers' calibration under the
    numbers the calibration wizards give them: Zero pressure transducers...
    offers transducers numbered from 0, each of them a row of the
    configuration's table."""
    run = add_demonstration_analyzer(session)
    scoped_menu_path(run, "Unit 1", "Configure...")
    dialog = window_with(run, "label", "^Scale date$", "the unit's configuration dialog")
    rows = wait_for("the transducer rows", lambda: [
        name_of(n) for n in walk(dialog, shown_only=True) if role_of(n) == "label" and showing(n) and
        re.fullmatch(r"\d", name_of(n))])
    note("Configure numbers the transducers %s" % rows)
    run.desktop.screenshot(os.path.join(session.work, "configure.png"))
    run.click_button("Cancel", dialog)
    run.gone(dialog, "the configuration dialog")

    scoped_menu_path(run, "Unit 1", "Zero pressure transducers...")
    wizard = window_with(run, "check box", r"^Transducer \d", "the pressure-zero wizard")
    offered = [name_of(n) for n in walk(wizard, shown_only=True)
               if role_of(n) == "check box" and showing(n) and name_of(n).startswith("Transducer")]
    note("the pressure-zero wizard offers %s" % offered)
    run.desktop.screenshot(os.path.join(session.work, "zero_wizard.png"))
    numbers = [re.match(r"Transducer (\d)", t).group(1) for t in offered]
    check(rows and rows == [str(i) for i in range(len(rows))],
          "Configure numbers the transducers %s, not from 0 on" % rows)
    check(numbers and all(n in rows for n in numbers),
          "the wizard's transducers %s are not all rows of Configure's table %s" % (numbers, rows))
    check(numbers[0] == rows[0], "the wizard starts at transducer %s, Configure at %s" % (numbers[0], rows[0]))


def name_field(run, chooser):
    """The chooser's file-name field: the text field after its "File
    name:" label."""
    def find():
        nodes = [n for n in walk(chooser, shown_only=True) if showing(n)]
        # The field carries its label's text as its name; else it is the
        # field after the label.
        named = [n for n in nodes if role_of(n) == "text" and re.fullmatch("File &?name:?", name_of(n))]
        if named:
            return named[0]
        for i, node in enumerate(nodes):
            if role_of(node) == "label" and re.fullmatch("File &?name:", name_of(node) or text_of(node)):
                return next((n for n in nodes[i + 1:] if role_of(n) == "text"), None)
        return None
    return wait_for("the chooser's file-name field", find)


def journey_save_as_cursor(session):
    """File > Save As... on a new sample: the cursor waits in the file-name
    field, so that a name typed at once and Enter save the sample under it."""
    run = session.start()
    frame = journeys.new_sample(run)
    run.menu("File", "Save As...")
    chooser = run.dialog(re.compile("Save"))
    field = name_field(run, chooser)
    note("Save As proposes %r" % text_of(field))
    wait_for("the cursor in the file-name field", lambda: focused(field))
    run.key("ctrl+a")
    run.type("typed at once")
    run.key("Return")
    run.gone(chooser, "the Save As chooser")
    saved = session.path("typed at once.SMP")
    wait_for("the sample saved as " + saved, lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)
    journeys.no_message(run)
    note("saved as %s" % saved)
    frame = journeys.sample_frame(run, "typed at once")
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")


def journey_analysis_gas_once(session):
    """A new sample's analysis conditions: the analysis gas list names its
    own adsorptive (Nitrogen) first, then each adsorptive file once, the
    file of its own name among them (choosing it takes the file again)."""
    run = session.start()
    frame = journeys.new_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    combo = journeys.field_after(run, frame, "Analysis gas:")
    items = wait_for("the analysis gases", lambda: [
        name_of(n) for n in walk(combo) if role_of(n) == "list item"] or None)
    note("the analysis gas list: %s" % items)
    gases = [i for i in items if not i.startswith("\u2022")]
    check(gases[0] == name_of(combo) == "Nitrogen", "the list does not start with its own Nitrogen: %s" % items)
    files = gases[1:]
    check(len(files) == len(set(files)), "the analysis gas list names an adsorptive file twice: %s" % items)
    check(sorted(files) == ["Argon", "Carbon Dioxide", "Krypton", "Nitrogen"],
          "the analysis gas list does not offer each installed adsorptive file: %s" % items)


def journey_schedule_end_row(session):
    """Degas Units > Unit 1 > Diagnostics schedule...: the list's last row,
    selected while the entry has no test, says that it is the end of the
    list; a test added goes before it."""
    run = session.start()
    unit = service.add_degas_unit(run)
    scoped_menu_path(run, *unit, "Diagnostics schedule...")
    dialog = run.dialog("Diagnostics Schedule")
    tree = run.find("tree", None, dialog)

    def cells():
        return [name_of(c) for c in walk(tree) if role_of(c) == "table cell"]
    shown = wait_for("the schedule's rows", lambda: cells() or None)
    note("the schedule lists %s" % shown)
    run.desktop.screenshot(os.path.join(session.work, "schedule.png"))
    check(shown[0] == service.END_OF_LIST, "the schedule's only row says %r" % shown[0])
    combo = next(c for c in run.find_all("combo box", None, dialog) if any(
        name_of(i) == service.DEGAS_DIAGNOSTIC_ENTRY for i in walk(c)))
    run.click(combo)
    run.click_found(lambda: run.find("list item", service.DEGAS_DIAGNOSTIC_ENTRY, combo, what="the template"),
                    "the template")
    run.click_button("Add", dialog)
    rows = wait_for("the test added", lambda: [c for c in cells() if c] if len(cells()) > len(shown) else None)
    note("after Add the schedule lists %s" % rows)
    check(rows[-1] == service.END_OF_LIST and len([r for r in rows if r == service.END_OF_LIST]) == 1,
          "after Add the last row is not the end of the list: %s" % rows)
    run.click_button("Cancel", dialog)
    run.gone(dialog, "Diagnostics Schedule")


def journey_script_windows_whole(session):
    """In the service mode, Unit 1 > Service test... and Unit 1 > User
    diagnostics... open their windows with every button of their first page
    whole inside them: the test field's Clear button of the service test
    among them."""
    service.service_engineer_settings(session)
    run = add_demonstration_analyzer(session)
    for item, title in (("Service test...", r"^Script Run - "), ("User diagnostics...", r"^User Diagnostics - ")):
        scoped_menu_path(run, "Unit 1", item)
        window = service.script_window(run, title, "the %s window" % item)
        if item == "Service test...":
            run.find("push button", "Clear", window)
        inner = extents(window)
        buttons = [(name_of(b), extents(b)) for b in run.find_all("push button", None, window)]
        name = re.sub(r"\W+", "_", item).strip("_")
        run.desktop.screenshot(os.path.join(session.work, "%s.png" % name))
        note("%s: window %s, buttons %s" % (name_of(window), inner, buttons))
        cut = [(label, box) for label, box in buttons
               if not (box[0] >= inner[0] and box[1] >= inner[1] and box[0] + box[2] <= inner[0] + inner[2] and
                       box[1] + box[3] <= inner[1] + inner[3])]
        check(not cut, "%s cuts off its buttons %s: window %s" % (name_of(window), cut, inner))
        run.click_button("Finish", window)
        run.gone(window, "the %s window" % item)


# Sample files as a lab names them: long names without a space, and one
# with spaces.
SPC_FILES = ("ALUMINA-REF-LOT-A-240517", "Silica gel reference batch 7", "ZEOLITE13X-CONTROL-2024-05-B")


def save_as(run, session, stem):
    """File > Save As... on the active sample window: the name typed,
    Save; the window of the saved sample."""
    run.menu("File", "Save As...")
    chooser = run.dialog(re.compile("Save"))
    run.set_text(name_field(run, chooser), stem + ".SMP")
    run.key("Return")
    run.gone(chooser, "the Save As chooser")
    saved = session.path(stem + ".SMP")
    wait_for("the sample saved as " + saved, lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)
    return journeys.sample_frame(run, stem)


def pdf_lines(path, page):
    """The words of one page of a PDF (pdftotext -bbox), gathered into lines
    by their baselines: [[(x0, x1, word), ...], ...] top to bottom."""
    result = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), path, "-"],
                            capture_output=True, text=True)
    check(result.returncode == 0, "pdftotext failed on %s: %s" % (path, result.stderr))
    words = []
    for node in ET.fromstring(result.stdout).iter():
        if node.tag.endswith("word"):
            words.append((float(node.get("yMax")), float(node.get("xMin")), float(node.get("xMax")), node.text or ""))
    lines = []
    for y, x0, x1, text in sorted(words):
        if lines and abs(lines[-1][0] - y) < 2.0:
            lines[-1][1].append((x0, x1, text))
        else:
            lines.append((y, [(x0, x1, text)]))
    return [sorted(line) for _, line in lines]


def journey_spc_table_whole(session):
    """Three samples saved under long file names, the BET and Langmuir areas
    as variables: the control chart's table page, printed to PDF, shows each
    file name whole on its row and each value whole, no text drawn over
    another."""
    import runs_journeys as runs
    run = session.start()
    names = []
    for i, (stem, scale) in enumerate(zip(SPC_FILES, runs.SPC_SCALES)):
        points = [(p, float("%.2f" % (q * scale))) for p, q in journeys.ISOTHERM]
        frame, path = journeys.entered_sample_with_isotherm(run, session, points, name="spc%d.TXT" % (i + 1))
        frame = save_as(run, session, stem)
        run.click_button("Close", frame)
        run.gone(frame, "the sample window")
        names.append(stem + ".SMP")
    note("samples: %s" % names)
    runs.spc_variables(run, ["BET surface area", "Langmuir surface area"])
    run.menu("Statistics", "Control Chart...")
    box = run.dialog("Control Chart Options")
    run.click_button("Graph 1...", box)
    graph = run.dialog(re.compile("^Control Chart Graph"))
    runs.choose_variable(run, run.find("combo box", None, graph), "BET surface area")
    run.click_button("OK", graph)
    run.gone(graph, "the graph's options")
    table = run.find("check box", "Add a page with the table of values", box)
    if not checked(table):
        run.click(table)
    runs.spc_samples(run, box, re.compile("^Samples for the Control Chart"), names)
    runs.spc_destination_pdf(run, box, session.folder, "BET control chart")
    run.click_button("OK", box)
    run.gone(box, "the control chart's options")
    chart = runs.new_pdf(session.folder, "BET control chart", "control chart")
    text = runs.pdf_text(chart)
    lines = pdf_lines(chart, 2)
    for line in lines:
        note("table page: %s" % " | ".join("%s@%.0f-%.0f" % (t, a, b) for a, b, t in line))
    for name in names:
        row = next((line for line in lines if name.split()[0] in [t for _, _, t in line]), None)
        check(row is not None, "the table page has no row of %s:\n%s" % (name, text))
        joined = " ".join(t for _, _, t in row)
        check(name in joined, "the table's row of %s shows %r: the file name is not whole on its row"
              % (name, joined))
        values = [t for _, _, t in row if re.fullmatch(r"-?\d+\.\d+", t)]
        check(values and all(len(v.split(".")[1]) >= 2 for v in values),
              "the row of %s shows no whole value: %r" % (name, joined))
    for line in lines:
        for (a0, a1, at), (b0, b1, bt) in zip(line, line[1:]):
            check(b0 >= a1 - 0.5, "%r is drawn over %r on the table page (%.1f-%.1f, %.1f-%.1f)"
                  % (bt, at, b0, b1, a0, a1))
    info = subprocess.run(["pdfinfo", chart], capture_output=True, text=True).stdout
    width = float(re.search(r"Page size:\s*([\d.]+)", info).group(1))
    check(all(x1 <= width for line in lines for _, x1, _ in line), "text runs off the page's right edge")


JOURNEYS = {
    "spc_table_whole": journey_spc_table_whole,
    "analysis_gas_once": journey_analysis_gas_once,
    "save_as_cursor": journey_save_as_cursor,
    "schedule_end_row": journey_schedule_end_row,
    "script_windows_whole": journey_script_windows_whole,
    "service_results_kept": journey_service_results_kept,
    "transducer_numbers": journey_transducer_numbers,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
