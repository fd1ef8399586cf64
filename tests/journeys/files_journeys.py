#!/usr/bin/python3
"""Files and list reports as a new user meets them: a degas script saved
under a name of one's own and opened again, the event-log report's header
naming its unit, File > List Files... with its columns, a Quick Start
finished without a start leaving the data folder as it was, and a sample's
reference curve saved from File > Save As... Each journey on a fresh
installation.

Usage: files_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py, analyzer_journeys.py and
service_journeys.py).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, checked, name_of, note, role_of, run_journey, text_of, wait_for,  # noqa: E402
                            walk)
from journeys import (choose_files, entered_sample_with_isotherm, field_after, new_sample, no_message,  # noqa: E402
                      save_and_close)
from analyzer_journeys import (add_demonstration_analyzer, document_window,  # noqa: E402
                               instrument_window)
from service_journeys import DEGAS_TEST, add_degas_unit, menu_path, service_engineer_settings  # noqa: E402
from window_faults_journeys import name_field  # noqa: E402


# The demonstration units' serial numbers.
SERIAL_ANALYZER = "DEMO0001"


# ---------------------------------------------------------------------------
# Steps


def listing(folder, suffixes):
    """The files of the folder (not below it) whose names end in one of the
    suffixes (any case), each with its size and time of change."""
    entries = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and name.upper().endswith(tuple(s.upper() for s in suffixes)):
            info = os.stat(path)
            entries[name] = (info.st_size, info.st_mtime_ns)
    return entries


def differences(before, after):
    changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
    return ["%s: %s -> %s" % (k, before.get(k), after.get(k)) for k in changed]


def report_to_text_file(run, title, what, after_ok=None):
    """The destination dialog that follows a report command: File, in the
    format of a text file, OK (then after_ok(), for what the command asks
    next). Returns the report's text as written into the dialog's folder."""
    dialog = run.dialog(title)
    box = run.find("check box", "File", dialog)
    if not checked(box):
        run.click(box)
        wait_for("File chosen", lambda: checked(box), deadline=10.0)
    folder = text_of(field_after(run, dialog, "Folder:"))
    check(os.path.isdir(folder), "the destination's folder %r does not exist" % folder)
    combo = field_after(run, dialog, "Format:")
    text_format = "Text file (*.TXT)"
    if text_of(combo) != text_format:
        run.click(combo)
        run.click(run.find("list item", text_format, combo))
        wait_for("the text format chosen", lambda: text_of(field_after(run, dialog, "Format:")) == text_format)
    before = set(os.listdir(folder))
    run.click_button("OK", dialog)
    run.gone(dialog, "the destination dialog")
    if after_ok is not None:
        after_ok()
    written = wait_for("the text file of " + what, lambda: sorted(
        n for n in set(os.listdir(folder)) - before if n.upper().endswith(".TXT")) or None)
    path = os.path.join(folder, written[0])
    text = wait_for("the text of " + what, lambda: read_text(path) or None)
    note("%s written to %s" % (what, path))
    return text


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8", "replace")


def lines_of(text):
    """The report's lines, each with its cells' runs of blanks and tabs
    made one blank."""
    return [re.sub(r"[ \t]+", " ", line).strip() for line in text.splitlines() if line.strip()]


# ---------------------------------------------------------------------------
# The journeys


def journey_degas_script_save(session):
    """On the demonstration degas unit in the service mode: Open script
    samples... opens the installed test; the editor's save chooser takes
    "audit.SVT" typed as the name: the test lands on disk under the name of
    the unit's script files, audit.SVT-Kex, with no question about a file
    that does not exist; Open script samples... lists it and opens it
    again."""
    service_engineer_settings(session)
    run = session.start()
    unit = add_degas_unit(run)
    folder = session.folder
    before = set(os.listdir(folder))
    menu_path(run, *unit, "Open script samples...")
    choose_files(run, "Load Service Test", [DEGAS_TEST])
    editor = document_window(run, re.escape(DEGAS_TEST) + "$", "the test's editor window")
    note("the editor of %s: %r" % (DEGAS_TEST, name_of(editor)))

    run.click_button("Save As...", editor)
    chooser = run.dialog("Save Service Test As")
    types = [name_of(n) for n in walk(chooser) if role_of(n) == "combo box"]
    note("the save chooser's file types: %s" % types)
    fields = run.find_all("text", None, chooser)
    check(len(fields) >= 2, "the save chooser shows %d text fields" % len(fields))
    run.set_text(fields[1], "audit.SVT")
    run.click_button("Save", chooser)
    run.gone(chooser, "the save chooser")
    saved = session.path("audit.SVT-Kex")
    wait_for("the saved test " + saved, lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)
    no_message(run)
    made = sorted(set(os.listdir(folder)) - before)
    check(made == ["audit.SVT-Kex"], "the save made %s, not audit.SVT-Kex" % made)
    note("saved as %s" % saved)
    run.click_button("Close", editor)
    run.gone(editor, "the test's editor window")

    # Opened again from the chooser: the file chosen in its list, and the
    # name typed as it was typed when saved.
    for how in ("listed", "typed"):
        menu_path(run, *unit, "Open script samples...")
        if how == "listed":
            choose_files(run, "Load Service Test", ["audit.SVT-Kex"])
        else:
            chooser = run.dialog("Load Service Test")
            fields = run.find_all("text", None, chooser)
            check(len(fields) >= 2, "the open chooser shows %d text fields" % len(fields))
            run.set_text(fields[1], "audit.SVT")
            run.click_button("Open", chooser)
            run.gone(chooser, "the open chooser")
        reopened = document_window(run, r"audit\.SVT-Kex$", "the saved test's editor window")
        no_message(run)
        check(sorted(set(os.listdir(folder)) - before) == ["audit.SVT-Kex"],
              "opening made %s" % sorted(set(os.listdir(folder)) - before))
        note("opened again (%s): %r" % (how, name_of(reopened)))
        run.click_button("Close", reopened)
        run.gone(reopened, "the saved test's editor window")


def menu_within(run, *path):
    """Chooses a command from the menu bar, each item looked for inside the
    one chosen before it (two units' popups hold items of the same names)."""
    node = run.find("menu bar", None, run.main_window())
    for i, label in enumerate(path):
        pattern = re.compile("^" + re.escape(label) + r"(\t.*)?$")
        what = "the menu item " + " > ".join(path[:i + 1])
        node = run.click_found(lambda within=node: run.find("menu item", pattern, within, what=what), what)
    return node


def event_log_report(run, unit_menu, window_pattern, expected):
    """<unit> > Event log, Report... to a text file: the report's header
    names the unit (its serial number and its number), not the program's
    name twice."""
    menu_within(run, *unit_menu, "Event log")
    log = document_window(run, window_pattern, "the event log window")
    run.click_button("Report...", log)
    lines = lines_of(report_to_text_file(run, "Event Log Report", "the event-log report"))
    note("the event-log report begins: %s" % lines[:8])
    # The header's first row: the program, the unit and the page.
    first = next((line for line in lines[:4] if line.startswith("Halden")), "")
    check(re.fullmatch(r"Halden %s Page 1" % re.escape(expected), first),
          "the header's first row reads %r, not the unit %r: %s" % (first, expected, lines[:6]))


def journey_event_log_header(session):
    """The event-log report of the demonstration analyzer and of the
    demonstration degas unit: each header names its unit."""
    run = add_demonstration_analyzer(session)
    unit = add_degas_unit(run)
    cases = [(("Unit 1",), r"^Event Log - Unit 1", SERIAL_ANALYZER + " Unit 1"),
             (unit, r"^Event Log - Degix 1", "DEMO0001 Unit 1")]
    for menu, pattern, expected in cases:
        event_log_report(run, menu, pattern, expected)


def journey_list_files(session):
    """File > List Files... on two saved samples to the screen: the list
    numbers the files and shows their dates, descriptions and status under
    a header that names the list."""
    run = session.start()
    names = [os.path.basename(save_and_close(run, new_sample(run))) for _ in range(2)]
    note("samples: %s" % names)
    run.menu("File", "List Files...")
    choose_files(run, "Report Samples", names, button="Report")
    lines = lines_of(report_to_text_file(run, re.compile("Destination"), "the file list"))
    note("List Files: %s" % lines[:12])
    check("List Files" in lines[:4], "the list's header does not name it: %s" % lines[:6])
    heading = next((line for line in lines if line.startswith("No.")), None)
    check(heading is not None and re.fullmatch(r"No\. File Date Time Description Status", heading),
          "the list's columns are %r" % heading)
    for i, name in enumerate(names):
        row = next((line for line in lines if line.startswith("%d %s " % (i + 1, name))), None)
        check(row is not None and re.search(r"\d", row[len(name) + 2:]), "the list lacks row %d, %s: %s"
              % (i + 1, name, lines))
        note("row %d: %s" % (i + 1, row))


def journey_quick_start_unstarted(session):
    """The demonstration analyzer's Quick Start fills its three ports with
    new samples; Finish without Start leaves the data folder's sample files
    as they were."""
    run = add_demonstration_analyzer(session)
    folder = session.folder
    before = listing(folder, (".SMP",))
    run.click_button("Quick Start", instrument_window(run))
    window = document_window(run, r"^Quick Start - Unit 1 \(", "Unit 1's quick-start window")
    paths = wait_for("the quick-start samples on the ports", lambda: (lambda p: p if len(p) == 3 else None)(
        [text_of(f) for f in run.find_all("text", None, window) if re.search(r"\.smp$", text_of(f), re.I)]))
    note("quick start: %s" % paths)
    made = wait_for("the ports' files", lambda: sorted(set(listing(folder, (".SMP",))) - set(before)) or None)
    note("the quick start's files while it is open: %s" % made)
    run.click_button("Finish", window)
    run.gone(window, "the quick-start window")
    no_message(run)
    changed = wait_for("the data folder as it was", lambda: not differences(before, listing(folder, (".SMP",))),
                       deadline=30.0)
    check(changed, "")
    note("the data folder's sample files are as before: %s" % sorted(before))


# An isotherm of entered data that reaches past p/p° = 0.4, where a reference
# curve is scaled: (p/p°, cm³/g STP).
REFERENCE_ISOTHERM = [(0.050, 52.10), (0.100, 60.20), (0.200, 70.80), (0.300, 80.70), (0.400, 90.20),
                      (0.500, 99.80)]


def journey_sample_reference_curve(session):
    """File > Save As... on a sample of entered data offers the sample's own
    curves among its file types; a name ending in .ALS writes the sample's
    alpha-s reference curve: each point's relative pressure and its quantity
    as a share of the quantity at p/p° = 0.4. The sample's window stays on
    its own file, and the sample file is not written."""
    run = session.start()
    frame, path = entered_sample_with_isotherm(run, session, points=REFERENCE_ISOTHERM, name="silica.TXT")
    title = name_of(frame)
    note("the sample %s (%s)" % (path, title))
    run.menu("File", "Save As...")
    chooser = run.dialog(re.compile("Save"))
    kinds = [name_of(n) for n in walk(chooser) if role_of(n) == "list item"]
    note("Save As offers: %s" % kinds)
    for mask in ("(*.ALS)", "(*.THK)"):
        check(any(mask in kind for kind in kinds), "Save As does not offer the sample's %s files: %s" % (mask, kinds))
    field = name_field(run, chooser)
    run.set_text(field, "silica reference.ALS")
    run.key("Return")
    run.gone(chooser, "the Save As chooser")
    target = session.path("silica reference.ALS")
    wait_for("the reference curve " + target, lambda: os.path.isfile(target) and os.path.getsize(target) > 0)
    no_message(run)
    with open(target, encoding="latin-1") as f:
        rows = [line.split("\t") for line in f.read().splitlines() if line.strip()]
    note("the reference curve: %s" % rows)
    check(len(rows) == len(REFERENCE_ISOTHERM), "the reference curve has %d points, not %d"
          % (len(rows), len(REFERENCE_ISOTHERM)))
    at_04 = dict(REFERENCE_ISOTHERM)[0.400]
    for (x, y), (p, q) in zip(rows, REFERENCE_ISOTHERM):
        check(abs(float(x) - p) < 1e-6, "the reference curve's point %s is not at p/p° %s" % (x, p))
        check(abs(float(y) - q / at_04) <= 5e-4 * max(1.0, q / at_04),
              "the reference curve's share at p/p° %s is %s, not %.4f" % (p, y, q / at_04))
    # The window stays on the sample's own file.
    check(name_of(frame) == title, "the sample's window became %r" % name_of(frame))
    check(not [n for n in os.listdir(session.folder) if n.upper().endswith(".ALS.SMP")],
          "Save As wrote a sample file for the curve")


JOURNEYS = {
    "degas_script_save": journey_degas_script_save,
    "sample_reference_curve": journey_sample_reference_curve,
    "event_log_header": journey_event_log_header,
    "list_files": journey_list_files,
    "quick_start_unstarted": journey_quick_start_unstarted,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
