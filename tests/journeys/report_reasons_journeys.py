#!/usr/bin/python3
"""Reports a scientist can trust: a sample weighed as 0 g gets no figure per
gram, and a report that cannot be calculated says why in words.

Usage: report_reasons_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import analyzer_journeys  # noqa: E402
import journeys  # noqa: E402
from halden_desktop import check, checked, name_of, note, run_journey, text_of, wait_for  # noqa: E402

TXT = "Text file (*.TXT)"
# A number followed by a unit per gram: what a report of a sample without a
# mass must not print.
PER_GRAM = re.compile(r"[0-9]\s*(?:±\s*[0-9.]+\s*)?(?:m²/g|cm³/g|mmol/g|g/g)")


def tick_entry(run, window, name):
    """Ticks an entry of the window's list of ticks with the keys (the
    list scrolls to it): Home, Down to it, Space."""
    def entry():
        return next((n for n in run.find_all("list item", None, window, visible=False) if name_of(n) == name), None)
    if checked(wait_for("%s in the list" % name, entry)):
        return
    names = [name_of(n) for n in run.find_all("list item", None, window, visible=False)]
    run.key("Home")
    for _ in range(names.index(name)):
        run.key("Down")
    run.key("space")
    wait_for("%s ticked" % name, lambda: checked(entry()))


def text_report(run, session, sample_file, reports=None, tick=(), ends_with=None):
    """File > Report to Destination... to a text file on one sample, with the
    sample's own selection of reports (checked to hold each of `reports`)
    and those named in `tick`: the text of the file written (once it holds
    the text `ends_with`, when given)."""
    base = os.path.splitext(sample_file)[0]
    before = set(os.listdir(session.folder))
    run.menu("File", "Report to Destination...")
    journeys.choose_files(run, "Report to Destination", [sample_file], button="Report")
    dialog = run.dialog(re.compile("Destination"))
    for name in ("Screen", "Printer", "File"):
        box = run.find_all("check box", name, dialog)
        if box and checked(box[0]) != (name == "File"):
            run.click(box[0])
    combo = journeys.field_after(run, dialog, "Format:")
    if text_of(combo) != TXT:
        run.click(combo)
        run.click(run.find("list item", TXT, combo))
        wait_for("the text format chosen", lambda: text_of(journeys.field_after(run, dialog, "Format:")) == TXT)
    run.click_button("OK", dialog)
    run.gone(dialog, "the destination dialog")
    chooser = run.dialog("Select Reports")
    ticked = [name_of(n) for n in run.find_all("list item", None, chooser) if checked(n)]
    note("Select Reports ticks %s" % ticked)
    for name in reports or []:
        check(name in ticked, "Select Reports does not tick the sample's %s: %s" % (name, ticked))
    for name in tick:
        tick_entry(run, chooser, name)
    run.click_button("OK", chooser)
    run.gone(chooser, "Select Reports")
    written = wait_for("the text report", lambda: [n for n in set(os.listdir(session.folder)) - before
                                                    if n.upper().endswith(".TXT") and n.startswith(base)])
    path = session.path(written[0])
    wait_for("the text report complete", lambda: os.path.getsize(path) > 0 and
             (ends_with is None or ends_with in analyzer_journeys.report_text(path)))
    text = analyzer_journeys.report_text(path)
    with open(os.path.join(session.work, "report.txt"), "w") as f:
        f.write(text)
    note("text report: %s (copy in %s)" % (path, os.path.join(session.work, "report.txt")))
    journeys.no_message(run)
    return text


def page_of(text, title):
    """The lines of a text report from the first line that reads the title
    to the next page's header (the program's name line with the page
    number)."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == title), None)
    check(start is not None, "the text report has no page %r" % title)
    header = re.compile(r"^Halden .*\bPage [0-9]+$")
    end = next((i for i in range(start + 1, len(lines)) if header.match(lines[i].strip())), len(lines))
    return "\n".join(lines[start:end])


def import_isotherm(run, session, frame, points, name):
    """Makes the sample in the window one of entered data whose points come
    from an isotherm text through its isotherm editor; saved."""
    with open(session.path(name), "w", encoding="latin-1") as f:
        f.write("Isotherm of a test silica, measured elsewhere\nRelative  cm3/g\n")
        for p, q in points:
            f.write("%.3f  %.2f\n" % (p, q))
    journeys.set_user_mode(run, "Advanced")
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 0)
    run.click(run.find("check box", "Entered data", frame))
    wait_for("entered data chosen", lambda: checked(run.find("check box", "Entered data", frame)))
    path = name_of(frame)
    run.click_button("Save", frame)
    wait_for("the saved sample", lambda: os.path.isfile(path))
    journeys.choose_view(run, frame, "Isotherm Reports")
    journeys.maximize(run, frame)
    run.click_button("Import file...", frame)
    chooser = run.dialog(re.compile("^Import Isotherm Points$"))
    run.click(run.find("table cell", name, chooser))
    run.click_button("Open", chooser)
    run.gone(chooser, "the chooser")
    told = journeys.answer_message(run, r"points read from")
    check(told == "%d points read from %s" % (len(points), name), "the import says %r" % told)
    run.click_button("Save", frame)
    return path


def journey_zero_mass_report(session):
    """An entered isotherm whose sample mass is typed as 0.0000 g, reported
    to a text file: the report says that the mass is zero and prints no
    figure per gram (at 1 g the same sample prints its BET area)."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    sample_file = os.path.basename(path)
    journeys.set_user_mode(run, "Basic")
    journeys.choose_view(run, frame, "Basic Editor")
    mass = wait_for("the Mass field", lambda: journeys.fields_after(frame, "Mass:"))[0]
    note("the new sample's mass: %r" % text_of(mass))
    stamp = os.path.getmtime(path)
    run.set_text(mass, "0.0000")
    run.key("Tab")
    wait_for("the mass typed", lambda: text_of(journeys.field_after(run, frame, "Mass:")) == "0.0000")
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: os.path.getmtime(path) != stamp)
    shot = run.desktop.screenshot(os.path.join(session.work, "mass-zero.png"))
    note("mass 0.0000 saved in %s (%s)" % (sample_file, shot))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)

    text = text_report(run, session, sample_file, ["BET Reports", "Isotherm Reports"])
    said = [line.strip() for line in text.splitlines() if "mass is zero" in line]
    note("the report says: %s" % said)
    check(any("The sample mass is zero (0.0000 g)" in line for line in said),
          "the report of a sample weighed as 0 g does not say that its mass is zero:\n" + text[:3000])
    printed = sorted({m.group(0) for m in PER_GRAM.finditer(text)})
    check(not printed, "the report of a sample without a mass prints figures per gram: %s" % printed[:10])
    check("(INTERNAL)" not in text, "the report shows an internal placeholder")


def journey_mesoporous_bjh_desorption(session):
    """A newcomer's method from File > New Method's "Mesoporous material"
    class (BJH desorption ticked), a sample from it with an adsorption
    isotherm only, reported to a text file: the BJH Desorption page says in
    words that the isotherm has no desorption branch, and no page shows an
    internal placeholder."""
    run = session.start()
    frame = journeys.sample_from_method(run, journeys.new_method(run, "Mesoporous material"))
    path = import_isotherm(run, session, frame, journeys.ISOTHERM, "silica.TXT")
    sample_file = os.path.basename(path)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    note("adsorption isotherm of %d points imported into %s" % (len(journeys.ISOTHERM), sample_file))

    text = text_report(run, session, sample_file, ["BJH Desorption Reports"])
    check("(INTERNAL)" not in text, "the report shows an internal placeholder:\n" +
          "\n".join(line for line in text.splitlines() if "INTERNAL" in line))
    page = page_of(text, "BJH Desorption Reports")
    note("the BJH Desorption page:\n" + page)
    check("has no desorption branch" in page,
          "the BJH Desorption page does not say that the isotherm has no desorption branch:\n" + page)


# The project's source folder, given on the command line.
SOURCE = [None]

JOURNEYS = {
    "zero_mass_report": journey_zero_mass_report,
    "mesoporous_bjh_desorption": journey_mesoporous_bjh_desorption,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
