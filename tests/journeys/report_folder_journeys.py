#!/usr/bin/python3
"""File > Report to Destination... into a folder the user types: the report
files land there.

Usage: report_folder_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import Failure, check, checked, note, run_journey, text_of, wait_for  # noqa: E402

TEXT = "Text file (*.TXT)"


def report_into_folder(run, samples, folder):
    """File > Report to Destination... on the samples, to text files in the
    folder typed into the destination's Folder field; OK without leaving
    the field first."""
    run.menu("File", "Report to Destination...")
    journeys.choose_files(run, "Report to Destination", samples, button="Report")
    dialog = run.dialog(re.compile("Destination"))
    box = run.find("check box", "File", dialog)
    if not checked(box):
        run.click(box)
        wait_for("File ticked", lambda: checked(run.find("check box", "File", dialog)))
    combo = journeys.field_after(run, dialog, "Format:")
    run.click(combo)
    run.click(run.find("list item", TEXT, combo))
    wait_for("the format chosen", lambda: text_of(journeys.field_after(run, dialog, "Format:")) == TEXT)
    field = journeys.field_after(run, dialog, "Folder:")
    offered = text_of(field)
    run.set_text(field, folder)
    shown = text_of(journeys.field_after(run, dialog, "Folder:"))
    shot = run.desktop.screenshot(os.path.join(os.path.dirname(folder), "typed-%d.png" % len(samples)))
    note("the Folder field offered %r; typed %r, it shows %r (%s)" % (offered, folder, shown, shot))
    check(shown.rstrip("/") == folder, "typed %r into the Folder field, it shows %r" % (folder, shown))
    run.click_button("OK", dialog)
    run.gone(dialog, "the destination dialog")
    if len(samples) == 1:
        chooser = run.dialog("Select Reports")
        run.click_button("OK", chooser)
        run.gone(chooser, "Select Reports")


def text_files(folder):
    return sorted(n for n in os.listdir(folder) if n.upper().endswith(".TXT"))


def journey_report_to_typed_folder(session):
    """A sample reported to a text file in a fresh folder typed into the
    Folder field: the file lands there and not beside the sample; then two
    samples into another fresh folder: both files land there."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    sample = os.path.basename(path)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    base = os.path.splitext(sample)[0]
    # A second sample of the same data, beside the first.
    second = "second-" + sample
    shutil.copyfile(path, session.path(second))
    beside = text_files(session.folder)

    # One sample.
    out = os.path.join(session.work, "report files")
    os.makedirs(out)
    report_into_folder(run, [sample], out)
    try:
        written = wait_for("the text report in %s" % out, lambda: text_files(out) or None)
    except Failure:
        raise Failure("the report is not in the folder typed, %s (it holds %s); beside the sample: %s"
                               % (out, os.listdir(out), sorted(set(text_files(session.folder)) - set(beside))))
    note("the report went to %s in %s" % (written, out))
    check([n.upper() for n in written] == [base.upper() + ".TXT"],
          "the typed folder holds %s, not %s.TXT" % (written, base))
    wait_for("the report complete", lambda: os.path.getsize(os.path.join(out, written[0])) > 0)
    check(text_files(session.folder) == beside,
          "the report went beside the sample too: %s" % sorted(set(text_files(session.folder)) - set(beside)))
    journeys.no_message(run)

    # Two samples: one destination serves both.
    both = os.path.join(session.work, "both reports")
    os.makedirs(both)
    report_into_folder(run, [sample, second], both)
    expected = sorted([base.upper() + ".TXT", os.path.splitext(second)[0].upper() + ".TXT"])
    try:
        wait_for("the two text reports in %s" % both,
                 lambda: sorted(n.upper() for n in text_files(both)) == expected or None)
    except Failure:
        raise Failure("the typed folder %s holds %s, not %s; beside the samples: %s"
                               % (both, text_files(both), expected,
                                  sorted(set(text_files(session.folder)) - set(beside))))
    note("the two reports went to %s" % both)
    check(text_files(session.folder) == beside,
          "reports went beside the samples too: %s" % sorted(set(text_files(session.folder)) - set(beside)))
    journeys.no_message(run)
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)


# The project's source folder, given on the command line.
SOURCE = [None]

JOURNEYS = {
    "report_to_typed_folder": journey_report_to_typed_folder,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
