#!/usr/bin/python3
"""Service tests and diagnostics from the units' own menus, with the test
files the installation brings: a service test and a user diagnostic with
its saved report on the demonstration analyzer, the same on the
demonstration degas unit, and a scheduled diagnostic made from the
installed template on the degas unit (the analyzer has no scheduled
diagnostics). Each journey on a fresh installation.

Usage: service_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and analyzer_journeys.py).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, dump, extents, name_of, note, region_pixels, role_of,  # noqa: E402
                            run_journey, screenshot_region_not_blank, showing, text_of, wait_for,
                            wait_for_picture, walk)
from journeys import choose_files, field_after  # noqa: E402
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, document_window,  # noqa: E402
                               save_report_as_text)

ANALYZER_TEST, ANALYZER_DIAGNOSTIC = "Demo Service Test.SVT", "Demo Diagnostic.SVT"
DEGAS_TEST, DEGAS_DIAGNOSTIC = "Demo Service Test.SVT-Kex", "Demo Diagnostic.SVT-Kex"
# A list of test files shows a file by its description where it has one:
# the degas unit's installed diagnostic as the schedule's list shows it.
DEGAS_DIAGNOSTIC_ENTRY = "Diagnostic: stores four readings of two channels while port 1 heats to 150 C."
# The text the installation gives its analyzer diagnostic: the test's
# description and its free text.
ANALYZER_DIAGNOSTIC_TEXT = "Diagnostic: stores four readings of the manifold pressures."
# The demonstration analyzer's first two channels and their decimals.
PRESSURE_DECIMALS = (("Pressure A", 2), ("Pressure B", 4))
# The diagnostics schedule's last row, where Add puts a test at the end.
END_OF_LIST = "(end of the list)"


# ---------------------------------------------------------------------------
# Steps


def service_engineer_settings(session):
    """The service engineer's installation: the settings file starts the
    program in the service mode (`[private] StartServiceMode=1`), which the
    service-test command asks for."""
    path = session.path("halden.INI")
    text = open(path, encoding="utf-8", errors="replace").read()
    check("[private]" in text, "the installed settings file has no [private] section:\n" + text)
    text = text.replace("[private]", "[private]\nStartServiceMode=1", 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def menu_path(run, *path):
    """Chooses a command from the menu bar by clicking each item in turn;
    each step is an item's text (without its shortcut and & marks) or a
    compiled pattern."""
    node = None
    for i, label in enumerate(path):
        pattern = label if hasattr(label, "pattern") else \
            re.compile("^" + re.escape(label).replace("\\&", "&?") + r"(\t.*)?$")
        plain = getattr(label, "pattern", label)
        what = "the menu item " + " > ".join(getattr(p, "pattern", p) for p in path[:i + 1])

        def find(pattern=pattern, i=i, what=what):
            within = run.find("menu bar", None, run.main_window()) if i == 0 else None
            for item in run.find_all("menu item", None, within):
                if pattern.search(name_of(item).replace("&", "")) or pattern.search(name_of(item)):
                    return item
            return run.find("menu item", pattern, within, what=what)
        node = run.click_found(find, what)
        note("chose %s" % plain)
    return node


def script_window(run, pattern, what):
    return document_window(run, pattern, what, deadline=120.0)


def run_result(session, test):
    """The run result a finished test leaves beside it: "<name>.ecd" for an
    analyzer's test, the whole name with ".ecd" for a degas unit's
    ("<name>.SVT-Kex.ecd"), so that two tests of one name keep their own."""
    stem, extension = os.path.splitext(test)
    return session.path((stem if extension.upper() == ".SVT" else test) + ".ecd")


def run_to_end(run, window, what):
    """Start, then waits for the run's end: the run page's Next > button."""
    run.click_button("Start", window)
    note("%s started" % what)
    run.find("push button", "Next >", window, deadline=RUN_DEADLINE, what="the end of " + what)
    note("%s ran to its end" % what)


def close_script_window(run, window):
    """Finish closes the script run window (and ends the unit's operation)."""
    run.click_button("Finish", window)
    run.gone(window, "the script run window")


def service_test(run, session, unit_menu, test, kind):
    """<unit> > Service test...: the installed test browsed into the run
    list, Start, the run to its end; the test's run result lies beside it."""
    menu_path(run, *unit_menu, "Service test...")
    window = script_window(run, r"^Script Run - ", "the service-test window")
    run.click_button("Browse...", window)
    choose_files(run, "Load Service Test", [test])
    wait_for("the test in the run list", lambda: any(
        text_of(t).endswith(test) for t in run.find_all("text", None, window)))
    run_to_end(run, window, "the service test")
    result = run_result(session, test)
    wait_for("the run result " + result, lambda: os.path.exists(result) and os.path.getsize(result) > 0)
    shot = run.desktop.screenshot(os.path.join(session.work, "service_test_%s.png" % kind))
    check(screenshot_region_not_blank(shot, extents(window)), "the finished service test's window is blank")
    close_script_window(run, window)


def user_diagnostic(run, session, unit_menu, template, kind):
    """<unit> > User diagnostics...: the installed template chosen, Start,
    the run to its end; the new test's native report lies beside it.
    Returns the report's file name."""
    before = set(n for n in os.listdir(session.folder) if n.upper().endswith(".REP"))
    menu_path(run, *unit_menu, "User diagnostics...")
    window = script_window(run, r"^User Diagnostics - ", "the user-diagnostics window")
    def templates():
        return next((c for c in run.find_all("combo box", None, window) if any(
            role_of(i) == "list item" and name_of(i) == template for i in walk(c))), None)
    combo = wait_for("the diagnostic templates", templates)
    run.click(combo)
    run.click_found(lambda: run.find("list item", template, combo, what="the template " + template),
                    "the template " + template)
    wait_for("the template chosen", lambda: name_of(templates() or combo) == template)
    run_to_end(run, window, "the user diagnostic")
    reports = wait_for("the diagnostic's report file", lambda: sorted(
        n for n in os.listdir(session.folder) if n.upper().endswith(".REP") and n not in before))
    check(len(reports) == 1, "one new report file expected, found %s" % reports)
    close_script_window(run, window)
    return reports[0]


def saved_report(run, session, unit_menu, report):
    """<unit> > Show saved service-test reports...: the report chosen opens
    in a report window that shows it."""
    menu_path(run, *unit_menu, "Show saved service-test reports...")
    choose_files(run, "Open Saved Reports", [report])
    stem = re.escape(os.path.splitext(report)[0])
    window = document_window(run, r"^Reports of .*" + stem, "the saved report's window")
    page = run.find("page tab", re.compile(r" - 1$"), window, what="the report's first page")
    shot = run.desktop.screenshot(os.path.join(session.work, "saved_report_%s.png" % stem))
    check(screenshot_region_not_blank(shot, extents(window)), "the saved report's window is blank")
    note("the saved report opened: %s, page %r" % (name_of(window), name_of(page)))
    run.click_button("Close", window)
    run.gone(window, "the saved report's window")


def report_texts(path):
    """The texts a native report file (*.REP) holds, in their order: every
    stored string record (the byte E0, u16 form 1, u32 byte count, UTF-16
    with its closing zero)."""
    data = open(path, "rb").read()
    texts, at = [], 0
    while True:
        at = data.find(b"\xe0\x01\x00", at)
        if at < 0 or at + 7 > len(data):
            return texts
        count = int.from_bytes(data[at + 3:at + 7], "little")
        body = data[at + 7:at + 7 + count]
        if count >= 2 and count % 2 == 0 and len(body) == count and body[-2:] == b"\0\0":
            try:
                texts.append(body[:-2].decode("utf-16-le"))
                at += 7 + count
                continue
            except UnicodeDecodeError:
                pass
        at += 1


def check_recorded_times(session, report):
    """The diagnostic's data table counts its time from its first row, as
    the graph's time axis does: four rows from 0:00:00.00 on, each later than
    the one before."""
    texts = report_texts(session.path(report))
    times = [t for t in texts if re.fullmatch(r"\d+:\d\d:\d\d(\.\d+)?", t)]
    note("the report's table times: %s" % times)
    seconds = [int(h) * 3600 + int(m) * 60 + float(s) for h, m, s in (t.split(":") for t in times)]
    check(len(seconds) == 4, "the report's table shows %d times, not the four stored readings: %s"
          % (len(seconds), times))
    check(seconds[0] == 0, "the report's table starts at %s, not at 0:00:00.00 where the graph's "
          "time axis starts" % times[0])
    check(all(b > a for a, b in zip(seconds, seconds[1:])), "the table's times do not grow: %s" % times)


def journey_analyzer_service_test(session):
    """On the demonstration analyzer, in the service mode: Unit 1 > Service
    test... runs the installed test to its end; Unit 1 > User
    diagnostics... runs a new test made from the installed template, whose
    report's table counts its time from its first row, and Show saved
    service-test reports... opens its report."""
    service_engineer_settings(session)
    run = add_demonstration_analyzer(session)
    for name in (ANALYZER_TEST, ANALYZER_DIAGNOSTIC):
        check(os.path.exists(session.path(name)), "the installation has no %s" % name)
    unit = ("Unit 1",)
    service_test(run, session, unit, ANALYZER_TEST, "analyzer")
    report = user_diagnostic(run, session, unit, ANALYZER_DIAGNOSTIC, "analyzer")
    check_recorded_times(session, report)
    saved_report(run, session, unit, report)


def add_degas_unit(run):
    """Degas Units > Add Unit... with the demonstration unit's serial; its
    instrument window comes up. Returns the unit's menu path."""
    run.menu("Degas Units", "Add Unit...")
    dialog = run.dialog("Add Degas Unit")
    run.set_text(run.find("text", None, dialog), "DEMO0001")
    run.click_button("OK", dialog)
    run.gone(dialog, "Add Degas Unit")
    document_window(run, r"^Instrument - Degix 1 \(DEMO0001\)", "the degas unit's instrument window",
                    deadline=120.0)
    return ("Degas Units", "Unit 1")


def journey_degas_service_test(session):
    """On the demonstration degas unit (Degas Units > Add Unit...
    DEMO0001), in the service mode: its Service test... runs the installed
    test to its end; its User diagnostics... runs a new test made from the
    installed template, and Show saved service-test reports... opens its
    report."""
    service_engineer_settings(session)
    run = session.start()
    for name in (DEGAS_TEST, DEGAS_DIAGNOSTIC):
        check(os.path.exists(session.path(name)), "the installation has no %s" % name)
    unit = add_degas_unit(run)
    service_test(run, session, unit, DEGAS_TEST, "degas")
    report = user_diagnostic(run, session, unit, DEGAS_DIAGNOSTIC, "degas")
    saved_report(run, session, unit, report)


def choose_template(run, window, template):
    """The diagnostic page's template combo: the template chosen."""
    def templates():
        return next((c for c in run.find_all("combo box", None, window) if any(
            role_of(i) == "list item" and name_of(i) == template for i in walk(c))), None)
    combo = wait_for("the diagnostic templates", templates)
    run.click(combo)
    run.click_found(lambda: run.find("list item", template, combo, what="the template " + template),
                    "the template " + template)
    wait_for("the template chosen", lambda: name_of(templates() or combo) == template)


def ink_rows(path, box):
    """The rows of the box (x, y, w, h) of a screenshot that hold dark
    pixels (text and lines), as (first, last) runs of row numbers."""
    pixels = region_pixels(path, box)
    x, y, w, h = box
    runs = []
    for row in range(h):
        line = pixels[row * w * 3:(row + 1) * w * 3]
        dark = any(sum(line[i:i + 3]) < 300 for i in range(0, len(line), 3))
        if dark and runs and runs[-1][1] == y + row - 1:
            runs[-1][1] = y + row
        elif dark:
            runs.append([y + row, y + row])
    return runs


def check_graph_caption_whole(run, session, window):
    """The run page's lower pane (the report's graph) at the window's
    opening size: its y axis caption, written upwards at the pane's left,
    stands whole inside the pane with room above and below, and the pane is
    tall enough for a graph."""
    # The panes lie on the page, above the wizard's Back button.
    bottom = extents(run.find("push button", "Back", window))[1]
    hosts = [n for n in walk(window) if showing(n) and role_of(n) in ("filler", "panel", "label") and
             extents(n)[2] > 200 and extents(n)[3] > 20 and extents(n)[1] > extents(window)[1] + 60 and
             extents(n)[1] + extents(n)[3] <= bottom]
    check(len(hosts) >= 2, "the run page shows no two panes:\n" + "\n".join(dump(window, limit=40)))
    lower = max(hosts, key=lambda n: extents(n)[1])
    x, y, w, h = extents(lower)
    note("the graph's pane: %s" % ((x, y, w, h),))
    shot, _ = wait_for_picture(run.desktop, "the graph drawn", (x, y, w, h),
                               os.path.join(session.work, "diagnostic_graph.png"))
    check(h >= 150, "the graph's pane is a strip %d pixels high (%s)" % (h, shot))
    # The caption's column: the pane's left 16 pixels inside its border.
    caption = ink_rows(shot, (x + 2, y + 2, 16, h - 4))
    note("ink in the caption's column: %s" % caption)
    check(caption, "the graph shows no y axis caption (%s)" % shot)
    check(caption[0][0] > y + 4 and caption[-1][1] < y + h - 5,
          "the graph's y axis caption runs to the pane's edge (rows %s of %d-%d): cut (%s)"
          % (caption, y, y + h - 1, shot))


def header_value(lines, label):
    """The text after a header label ("Test:") on the report's lines, or
    None when no line has the label."""
    for line in lines:
        m = re.search(r"(?:^|\s)" + re.escape(label) + r"(.*)$", line)
        if m:
            return m.group(1).strip()
    return None


def journey_user_diagnostic_texts(session):
    """Unit 1 > User diagnostics... of the demonstration analyzer with the
    installed Demo Diagnostic.SVT: the page shows the template's
    description; the operator's name typed; the run's graph at the opening
    size shows its axis caption whole; the saved report's header labels the
    test and the operator ("Test:", "Operator:" with the name) and prints
    the template's free text, and its table shows Pressure A with 2 and
    Pressure B with 4 decimals; Report script sample set... lists the
    template with its description."""
    service_engineer_settings(session)
    run = add_demonstration_analyzer(session)
    unit = ("Unit 1",)
    before = set(n for n in os.listdir(session.folder) if n.upper().endswith(".REP"))
    menu_path(run, *unit, "User diagnostics...")
    window = script_window(run, r"^User Diagnostics - ", "the user-diagnostics window")
    choose_template(run, window, ANALYZER_DIAGNOSTIC)
    description = wait_for("the template's description", lambda: text_of(
        field_after(run, window, "Description:")) or None, deadline=10.0, seen=lambda: repr(
        text_of(field_after(run, window, "Description:"))))
    note("Description: %r" % description)
    check(description == ANALYZER_DIAGNOSTIC_TEXT, "the page shows the description %r" % description)
    operator = field_after(run, window, "Operator:")
    run.set_text(operator, "R. Jansen")
    run_to_end(run, window, "the user diagnostic")
    check_graph_caption_whole(run, session, window)
    reports = wait_for("the diagnostic's report file", lambda: sorted(
        n for n in os.listdir(session.folder) if n.upper().endswith(".REP") and n not in before))
    close_script_window(run, window)

    menu_path(run, *unit, "Show saved service-test reports...")
    choose_files(run, "Open Saved Reports", [reports[0]])
    stem = re.escape(os.path.splitext(reports[0])[0])
    saved = document_window(run, r"^Reports of .*" + stem, "the saved report's window")
    text = save_report_as_text(run, session, saved)
    lines = [re.sub(r"[ \t]+", " ", line).strip() for line in text.splitlines() if line.strip()]
    note("the report's first lines: %s" % lines[:16])
    test, who = header_value(lines, "Test:"), header_value(lines, "Operator:")
    check(test is not None, "the report's header has no \"Test:\" line: %s" % lines[:16])
    check(who is not None and who.startswith("R. Jansen"),
          "the report's header shows the operator as %r: %s" % (who, lines[:16]))
    check(any(ANALYZER_DIAGNOSTIC_TEXT in line for line in lines),
          "the report does not print the template's text: %s" % lines[:16])
    # The table of the recorded data: time, Pressure A, Pressure B.
    rows = [line.split() for line in lines if re.fullmatch(r"\d+:\d\d:\d\d\.\d\d( -?\d+\.?\d*){2}", line)]
    check(len(rows) == 4, "the report has no table of four readings of Pressure A and B: %s" % lines)
    for row in rows:
        for (name, decimals), value in zip(PRESSURE_DECIMALS, row[1:3]):
            shown = len(value.split(".")[1]) if "." in value else 0
            check(shown == decimals, "%s shows %r, not %d decimals" % (name, value, decimals))
    note("pressures: %s" % rows)
    run.click_button("Close", saved)
    run.gone(saved, "the saved report's window")

    menu_path(run, *unit, "Report script sample set...")
    for name in os.listdir(session.folder):
        if name.upper().endswith(".TXT"):
            os.remove(os.path.join(session.folder, name))
    choose_files(run, "Service Test List", [ANALYZER_DIAGNOSTIC])
    listed = document_window(run, r"^Service Test List", "the sample set's list")
    text = save_report_as_text(run, session, listed)
    lines = [re.sub(r"[ \t]+", " ", line).strip() for line in text.splitlines() if line.strip()]
    note("the sample set's list: %s" % lines[:16])
    row = next((line for line in lines if ANALYZER_DIAGNOSTIC in line), None)
    check(row is not None and ANALYZER_DIAGNOSTIC_TEXT[:30] in row,
          "the list's row of %s lacks its description: %r" % (ANALYZER_DIAGNOSTIC, row))


def user_diagnostics_folder(session):
    """The user's folder of diagnostics, apart from the installed templates:
    the settings file names it as the folder of user diagnostics
    ("[ScriptUserDiagDirectoryInfo] Directory=", which the program also
    keeps when its file choosers move there). The folder's path."""
    folder = session.path("Diagnostics")
    os.makedirs(folder, exist_ok=True)
    with open(session.path("halden.INI"), "a", encoding="utf-8") as f:
        f.write("\n[ScriptUserDiagDirectoryInfo]\nDirectory=%s/\n" % folder)
    return folder


def journey_scheduled_diagnostic(session):
    """On the demonstration degas unit: Diagnostics schedule... runs the
    installed template once, in a window of the whole day; the scheduled
    start tells what it runs, OK runs the diagnostic to its end and the
    window closes by itself. The new test file goes to the folder of user
    diagnostics, not beside the template."""
    diagnostics = user_diagnostics_folder(session)
    run = session.start()
    unit = add_degas_unit(run)
    menu_path(run, *unit, "Diagnostics schedule...")
    dialog = run.dialog("Diagnostics Schedule")
    run.click(run.find("check box", "Once", dialog))
    # A window from one second past midnight to midnight, which crosses
    # midnight: the whole day.
    start = run.find_all("spin button", None, dialog)[0]
    run.click(start)
    run.key("End", "Up")
    # (The picker's accessible name keeps its first text: the run that
    # follows shows the window took.)
    combo = next(c for c in run.find_all("combo box", None, dialog) if any(
        name_of(i) == DEGAS_DIAGNOSTIC_ENTRY for i in walk(c)))
    run.click(combo)
    run.click_found(lambda: run.find("list item", DEGAS_DIAGNOSTIC_ENTRY, combo, what="the template"), "the template")
    run.click_button("Add", dialog)
    wait_for("the template in the schedule", lambda: any(
        role_of(c) == "table cell" and name_of(c) not in ("", END_OF_LIST)
        for c in walk(run.find("tree", None, dialog))))
    before = set(os.listdir(session.folder))
    run.click_button("OK", dialog)
    run.gone(dialog, "Diagnostics Schedule")
    question = wait_for("the scheduled start's question", lambda: next(
        (w for w in run.top_windows() if role_of(w) in ("dialog", "alert") and any(
            role_of(n) == "text" and "about to start" in text_of(n) for n in walk(w))), None))
    note("the schedule asks: %r" % next(text_of(n) for n in walk(question) if role_of(n) == "text"))
    run.click_button("OK", question)
    run.gone(question, "the scheduled start's question")
    window = script_window(run, r"^User Diagnostics - Degix 1", "the scheduled diagnostics window")
    note("the scheduled diagnostic runs in %s" % name_of(window))
    shot = run.desktop.screenshot(os.path.join(session.work, "scheduled_diagnostic.png"))
    check(screenshot_region_not_blank(shot, extents(window)), "the scheduled diagnostics window is blank")
    # The last test of the entry done, the window closes by itself.
    run.gone(window, "the scheduled diagnostics window", deadline=RUN_DEADLINE)

    def made():
        found = []
        for folder, _, names in os.walk(session.folder):
            for name in names:
                path = os.path.join(folder, name)
                # A scheduled test is named "<unit><counter>.SVT", of either kind.
                if name.upper().endswith((".SVT", ".SVT-KEX")) and name not in before and \
                        os.path.getsize(path) > 0:
                    found.append(path)
        return found
    tests = wait_for("the scheduled test's file", made)
    note("the scheduled diagnostic ran: %s" % tests)
    elsewhere = [path for path in tests if os.path.dirname(path) != diagnostics]
    check(not elsewhere, "the scheduled test's file is not in the folder of user diagnostics %s: %s"
          % (diagnostics, elsewhere))


JOURNEYS = {
    "scheduled_diagnostic": journey_scheduled_diagnostic,
    "service_test_analyzer": journey_analyzer_service_test,
    "service_test_degas": journey_degas_service_test,
    "user_diagnostic_texts": journey_user_diagnostic_texts,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
