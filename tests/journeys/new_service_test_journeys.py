#!/usr/bin/python3
"""A new service test made in the service-test window, as a service
engineer makes one: in the service mode, the unit's Service test...,
New opens the new test file in its editor; the test takes the steps of
the installed test (Load Test...), is saved, enters the run list when its
editor closes, and runs to its end. On the demonstration analyzer and on
the demonstration degas unit, each on a fresh installation.

Usage: new_service_test_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and service_journeys.py).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, enabled, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            screenshot_region_not_blank, text_of, wait_for, walk)
from journeys import choose_files, no_message  # noqa: E402
from analyzer_journeys import add_demonstration_analyzer, document_windows  # noqa: E402
from service_journeys import (ANALYZER_TEST, DEGAS_TEST, add_degas_unit, close_script_window, menu_path,  # noqa: E402
                              run_result, run_to_end, script_window, service_engineer_settings)


def message_texts(run):
    """The texts of the program's message boxes on screen."""
    return [text_of(n) for w in run.top_windows() if role_of(w) in ("alert", "dialog")
            for n in walk(w) if role_of(n) in ("label", "text") and text_of(n)]


def new_test(run, session, unit_menu, installed, kind):
    """<unit> > Service test..., New: the new test file's editor opens (no
    message that it could not be opened); Load Test... takes the installed
    test's steps, Save writes the file, Close hands it to the run list;
    Start runs it to its end and its run result lies beside it."""
    menu_path(run, *unit_menu, "Service test...")
    window = script_window(run, r"^Script Run - ", "the service-test window")
    before = {name_of(w) for w in document_windows(run)}
    run.click_button("New", window)

    def opened():
        run.must_live("waiting for the new test's editor")
        texts = message_texts(run)
        check(not texts, "New in the service-test window says: %s" % texts)
        return next((w for w in document_windows(run) if name_of(w) not in before), None)
    editor = wait_for("the new test file's editor", opened)
    path = name_of(editor)
    note("New opened %s" % path)
    shot = run.desktop.screenshot(os.path.join(session.work, "new_test_%s.png" % kind))
    check(screenshot_region_not_blank(shot, extents(editor)), "the new test's editor is blank")

    run.click_button("Load Test...", editor)
    choose_files(run, "Load Service Test", [installed], button="Select")
    run.click_button("Save", editor)
    wait_for("the new test saved as " + path, lambda: os.path.isfile(path) and os.path.getsize(path) > 0)
    run.click_button("Close", editor)
    run.gone(editor, "the new test's editor")
    wait_for("the new test in the run list", lambda: any(
        text_of(t) == path or (text_of(t).endswith(os.path.basename(path)) and "..." in text_of(t))
        for t in run.find_all("text", None, window)))
    start = run.find("push button", "Start", window)
    wait_for("Start enabled", lambda: enabled(start))
    size = os.path.getsize(path)
    run_to_end(run, window, "the new test")
    result = run_result(session, os.path.basename(path))
    wait_for("the run result " + result, lambda: os.path.exists(result) and os.path.getsize(result) > 0)
    note("the new test ran: %s (%d bytes, %d before the run), its result %s" % (
        path, os.path.getsize(path), size, result))
    close_script_window(run, window)
    no_message(run)


def journey_new_service_test_analyzer(session):
    """The demonstration analyzer, in the service mode: Unit 1 > Service
    test..., New makes a test file that opens, takes the installed test's
    steps, saves and runs to its end."""
    service_engineer_settings(session)
    run = add_demonstration_analyzer(session)
    new_test(run, session, ("Unit 1",), ANALYZER_TEST, "analyzer")


def journey_new_service_test_degas(session):
    """The demonstration degas unit (Degas Units > Add Unit... DEMO0001),
    in the service mode: its Service test..., New makes a degas-unit test
    file that opens, takes the installed degas-unit test's steps, saves and
    runs to its end."""
    service_engineer_settings(session)
    run = session.start()
    unit = add_degas_unit(run)
    new_test(run, session, unit, DEGAS_TEST, "degas")


JOURNEYS = {
    "new_service_test_analyzer": journey_new_service_test_analyzer,
    "new_service_test_degas": journey_new_service_test_degas,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
