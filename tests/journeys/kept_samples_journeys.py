#!/usr/bin/python3
"""What the analyzer's windows leave on disk: a Quick Start finished without
a start keeps the sample the user edited and saved, and an analysis cut
off by the program's end keeps its points where the user can report them.
Each journey on a fresh installation.

Usage: kept_samples_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py, analyzer_journeys.py and files_journeys.py).
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, checked, name_of, note, role_of, run_journey, text_of,  # noqa: E402
                            wait_for, walk)
from journeys import (answer_message, choose_files, field_after, no_message, sample_fields, sample_frame,  # noqa: E402
                      status_column)
from analyzer_journeys import (add_demonstration_analyzer, default_sample_for_analysis,  # noqa: E402
                               document_window, end_by_kill, instrument_window, start_analysis, table_after,
                               watch_status)
from files_journeys import differences, listing, report_to_text_file  # noqa: E402


# ---------------------------------------------------------------------------
# Steps


def quick_start_window(run):
    """Unit 1's Quick Start: its window and the three sample files it made
    for the ports (full paths, ports 1 to 3)."""
    run.click_button("Quick Start", instrument_window(run))
    window = document_window(run, r"^Quick Start - Unit 1 \(", "Unit 1's quick-start window")
    paths = wait_for("the quick-start samples on the ports", lambda: (lambda p: p if len(p) == 3 else None)(
        [text_of(f) for f in run.find_all("text", None, window) if re.search(r"\.smp$", text_of(f), re.I)]))
    for path in paths:
        wait_for("the port's file " + path, lambda: os.path.isfile(path))
    note("quick start: %s" % paths)
    return window, paths


def stamp(path):
    info = os.stat(path)
    return info.st_size, info.st_mtime_ns


def holds_text(path, text):
    """Whether the file's bytes hold the text (as the sample files keep
    their texts, in UTF-16)."""
    with open(path, "rb") as f:
        data = f.read()
    return text.encode("utf-16-le") in data


def interruption_told(run):
    """The message of the start after an interruption, once shown: its text."""
    run.must_live("the start after the interruption")
    for window in run.top_windows():
        if role_of(window) == "alert":
            for node in walk(window):
                if role_of(node) == "label" and "could not be taken up again" in text_of(node):
                    return text_of(node)
    return None


def report_sample_to_text_file(run, sample_file):
    """File > Report to Destination... on one sample to a text file, with
    the reports the sample selects. Returns the report's text."""
    run.menu("File", "Report to Destination...")
    choose_files(run, "Report to Destination", [sample_file], button="Report")

    def select_reports():
        chooser = run.dialog("Select Reports")
        ticked = [name_of(n) for n in run.find_all("list item", None, chooser) if checked(n)]
        note("Select Reports offers the sample's reports: %s" % ticked)
        check("Isotherm Reports" in ticked,
              "the sample's isotherm report is not ticked in Select Reports: %s" % ticked)
        run.click_button("OK", chooser)
        run.gone(chooser, "Select Reports")
    return report_to_text_file(run, re.compile("Destination"), "the sample's report", after_ok=select_reports)


# ---------------------------------------------------------------------------
# The journeys


def journey_quick_start_saved_sample_kept(session):
    """The demonstration analyzer's Quick Start makes 000-000 to 000-002;
    port 1's Open, a new sample name, Ctrl+S, File > Close, then Finish
    without a start: the saved sample stays as saved, the two samples
    nobody touched are gone."""
    run = add_demonstration_analyzer(session)
    folder = session.folder
    before = listing(folder, (".SMP",))
    window, paths = quick_start_window(run)
    made = sorted(set(listing(folder, (".SMP",))) - set(before))
    check(made == sorted(os.path.basename(p) for p in paths),
          "the quick start made %s, its ports show %s" % (made, paths))

    # Port 1's sample in its own window: a new name, saved with Ctrl+S.
    first = paths[0]
    made_stamp = stamp(first)
    run.click(run.find_all("push button", "Open", window)[0])
    frame = sample_frame(run, os.path.splitext(os.path.basename(first))[0])
    wait_for("the port's sample in its window", lambda: sample_fields(run, frame))
    name = "Alumina kept by the user"
    run.set_text(field_after(run, frame, "Sample:"), name)
    run.key("Tab")
    wait_for("the new name typed", lambda: text_of(field_after(run, frame, "Sample:")) == name)
    run.click(field_after(run, frame, "Sample:"))
    run.key("ctrl+s")
    wait_for("the sample saved by Ctrl+S", lambda: stamp(first) != made_stamp and holds_text(first, name))
    no_message(run)
    note("port 1's sample saved with its new name: %s -> %s" % (made_stamp, stamp(first)))
    run.menu("File", "Close")
    run.gone(frame, "the sample's window")
    no_message(run)
    saved = stamp(first)
    with open(first, "rb") as f:
        saved_bytes = f.read()

    run.click_button("Finish", window)
    run.gone(window, "the quick-start window")
    no_message(run)
    # The ports' other samples go; the saved one stays as it was saved.
    expected = dict(before)
    expected[os.path.basename(first)] = saved
    wait_for("the data folder with the saved sample only", lambda: not differences(
        expected, listing(folder, (".SMP",))), deadline=30.0,
        seen=lambda: differences(expected, listing(folder, (".SMP",))))
    with open(first, "rb") as f:
        check(f.read() == saved_bytes, "the saved sample %s changed after Finish" % first)
    for path in paths[1:]:
        check(not os.path.exists(path), "the untouched sample %s is still there" % path)
    note("after Finish: %s kept as saved, %s gone" % (os.path.basename(first),
                                                       [os.path.basename(p) for p in paths[1:]]))
    # The kept sample opens with the name the user gave it.
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(first)])
    frame = sample_frame(run, os.path.splitext(os.path.basename(first))[0])
    shown = sample_fields(run, frame)["Sample:"]
    check(shown == name, "the kept sample opens with the name %r, not %r" % (shown, name))
    shot = run.desktop.screenshot(os.path.join(session.work, "kept-sample.png"))
    note("the kept sample opens as %r (%s)" % (shown, shot))


def journey_interrupted_run_points_reported(session):
    """A demonstration analysis killed (SIGKILL) at its fourth point and the
    program started again: the message counts the points the sample keeps,
    File > Open shows the sample as Complete, and its report lists those
    points."""
    run = add_demonstration_analyzer(session)
    default_sample_for_analysis(run)
    path = start_analysis(run)
    sample_file = os.path.basename(path)

    def fourth(status):
        match = re.match(r"^(\d+) of", status.get("Progress", ""))
        return match is not None and int(match.group(1)) >= 4
    watch_status(run, fourth)
    end_by_kill(run, signal.SIGKILL)

    again = session.start(analyzer_offer=None)
    told = wait_for(again.name + ": the message about the interrupted run", lambda: interruption_told(again),
                    deadline=120.0)
    shot = again.desktop.screenshot(os.path.join(session.work, "interrupted-message.png"))
    note("%s: told %r (%s)" % (again.name, told, shot))
    answer_message(again, r"could not be taken up again", "OK")
    check(sample_file in told and "port 1" in told, "the message %r names not the sample and port" % told)
    match = re.search(r"Its (\d+) points measured so far are kept", told)
    check(match, "the message %r does not count the points kept" % told)
    kept = int(match.group(1))
    check(kept >= 1, "the run was killed at its fourth point and the message counts %d points" % kept)
    wait_for(again.name + ": the unit started", lambda: (again.must_live("the unit's start"), not any(
        name_of(w).startswith("Starting Unit 1") for w in again.top_windows()))[1], deadline=120.0)

    statuses, shot = status_column(again, [sample_file])
    note("%s: File > Open shows %s (%s)" % (again.name, statuses, shot))
    check(statuses[sample_file] == "Complete",
          "File > Open shows the interrupted sample as %r, not Complete" % statuses[sample_file])

    text = report_sample_to_text_file(again, sample_file)
    points = table_after(text, "Isotherm Tabular Report", 3)
    note("the isotherm report lists %d points: %s" % (len(points), points))
    check(len(points) == kept, "the message counts %d points kept, the sample's report lists %d: %s"
          % (kept, len(points), points))
    relative = [r for r, _, _ in points]
    check(relative == sorted(relative) and all(r > 0 for r in relative),
          "the kept points are not the run's first targets in order: %s" % relative)
    no_message(again)


JOURNEYS = {
    "quick_start_saved_sample_kept": journey_quick_start_saved_sample_kept,
    "interrupted_run_points_reported": journey_interrupted_run_points_reported,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
