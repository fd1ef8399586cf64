#!/usr/bin/python3
"""What a new user met: the destination Report to Destination offers again.

Usage: edit_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import check, checked, note, run_journey, text_of, wait_for  # noqa: E402

PDF = "PDF document (*.PDF)"


def destination_offered(run, sample_file):
    """File > Report to Destination... on the sample up to its destination
    dialog: which of Screen, Printer and File is ticked, and the format
    shown; the dialog is left open."""
    run.menu("File", "Report to Destination...")
    journeys.choose_files(run, "Report to Destination", [sample_file], button="Report")
    dialog = run.dialog(re.compile("Destination"))
    ticked = [name for name in ("Screen", "Printer", "File")
              if any(checked(box) for box in run.find_all("check box", name, dialog))]
    shown = text_of(journeys.field_after(run, dialog, "Format:"))
    return dialog, ticked, shown


def journey_report_destination_kept(session):
    """Report to Destination to a PDF file; the next Report to Destination
    offers a file in the PDF format again, and so does the next start."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    sample_file = os.path.basename(path)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    base = os.path.splitext(sample_file)[0]
    before = set(os.listdir(session.folder))
    journeys.start_report(run, sample_file, "File", PDF)
    written = wait_for("the PDF file", lambda: [n for n in set(os.listdir(session.folder)) - before
                                                if n.upper().endswith(".PDF") and n.startswith(base)])
    note("the report went to %s" % written[0])

    dialog, ticked, shown = destination_offered(run, sample_file)
    shot = run.desktop.screenshot(os.path.join(session.work, "destination-again.png"))
    note("Report to Destination again offers %s, format %r (%s)" % (ticked, shown, shot))
    check(ticked == ["File"], "Report to Destination again offers %s, not the file chosen last" % ticked)
    check(shown == PDF, "Report to Destination again offers the format %r, not %r" % (shown, PDF))
    run.click_button("Cancel", dialog)
    run.gone(dialog, "the destination dialog")
    journeys.no_message(run)

    # Kept in the settings: the next start offers it too.
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)
    again = session.start()
    dialog, ticked, shown = destination_offered(again, sample_file)
    note("after a new start Report to Destination offers %s, format %r" % (ticked, shown))
    check(ticked == ["File"] and shown == PDF,
          "after a new start Report to Destination offers %s with %r, not a PDF file" % (ticked, shown))
    again.click_button("Cancel", dialog)
    again.gone(dialog, "the destination dialog")


# The project's source folder, given on the command line.
SOURCE = [None]

JOURNEYS = {
    "report_destination_kept": journey_report_destination_kept,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
