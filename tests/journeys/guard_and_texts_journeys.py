#!/usr/bin/python3
"""What an instrument user met with the release build: a second copy on the
same data folder started from another environment, windows and questions
that change nothing yet mark the default sample or a sample changed, the
library manager's Add... and title, the default sample's "$" texts and the
report file a file destination writes.

Usage: guard_and_texts_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (Failure, Halden, check, checked, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, showing, text_of, wait_for, walk)

REFUSAL = "Another copy of Halden is already running."
HINT = "$ stands for the new sample's identifier."


# ---------------------------------------------------------------------------
# Steps


def folder_state(folder):
    """Every file below the folder: its size and time of change."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            found[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns)
    return found


def differences(before, after):
    return ["%s: %s -> %s" % (name, before.get(name), after.get(name))
            for name in sorted(set(before) | set(after)) if before.get(name) != after.get(name)]


def file_state(path):
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


def message_texts(run):
    """The texts of the message boxes shown."""
    return [[text_of(n) for n in walk(w) if role_of(n) == "label"]
            for w in run.top_windows() if role_of(w) == "alert"]


def save_greyed(run, frame, what):
    button = run.find("push button", "Save", frame)
    check(not enabled(button), "%s: Save is enabled, the %s is marked changed" % (run.name, what))


def close_without_question(run, frame, what):
    """Close: the window goes without asking whether to save."""
    run.click_button("Close", frame)

    def closed():
        asked = message_texts(run)
        if asked:
            raise Failure("%s: Close of the %s asks %s" % (run.name, what, asked))
        return not showing(frame)
    wait_for("%s: the %s's window closed" % (run.name, what), closed)


def end_program(run):
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)


def private_folder(session, name):
    folder = os.path.join(session.work, name)
    os.makedirs(folder, mode=0o700)
    os.chmod(folder, 0o700)
    return folder


# ---------------------------------------------------------------------------
# The journeys


def journey_one_copy_per_data_folder(session):
    """A second copy on the data folder of a running copy, started with
    another TMPDIR and XDG_RUNTIME_DIR: it says another copy is running,
    ends on OK and changes nothing on disk. A copy on a data folder of its
    own runs beside the first. The first copy killed, the program starts
    again on its folder: no guard is left behind."""
    first = session.start()
    home = session.folder
    before = folder_state(home)
    note("%s runs on %s (%d files)" % (first.name, home, len(before)))

    runtime = private_folder(session, "other-runtime")
    temporary = private_folder(session, "other-tmp")
    second = Halden(session.desktop, session.executable, "run 2",
                    extra_env={"TMPDIR": temporary, "XDG_RUNTIME_DIR": runtime})
    session.runs = 2
    text = journeys.answer_message(second, "^" + re.escape(REFUSAL) + "$", may_end=True)
    note("%s, with TMPDIR=%s and XDG_RUNTIME_DIR=%s: %r" % (second.name, temporary, runtime, text))
    status = second.wait_exit()
    note("%s ended with status %s" % (second.name, status))
    check(first.alive(), "the first copy ended")
    journeys.no_message(first)
    changed = differences(before, folder_state(home))
    check(not changed, "the refused copy changed the data folder:\n" + "\n".join(changed))
    note("the data folder is as it was")

    # A copy on a data folder of its own runs beside the first.
    own = os.path.join(session.work, "data-two")
    os.makedirs(own)
    third = session.start(extra_env={"HALDEN_HOME": own}, analyzer_offer=None)
    check(first.alive() and third.alive(), "the copies on two data folders do not run side by side")
    journeys.no_message(first)
    journeys.no_message(third)
    check(os.path.isfile(os.path.join(own, "halden.INI")), "no settings file in " + own)
    note("%s runs on %s beside %s" % (third.name, own, first.name))

    # The first copy killed: the next start on its folder is not refused.
    first.process.kill()
    first.wait_exit()
    note("%s killed" % first.name)
    fourth = session.start(analyzer_offer=None)
    journeys.no_message(fourth)
    check(fourth.alive(), "the program did not start again on the killed copy's folder")
    note("%s started on %s after the kill" % (fourth.name, home))
    for run in (fourth, third):
        end_program(run)


def open_default_sample(run):
    journeys.set_user_mode(run, "Advanced")
    run.menu("Options", "Default Sample...")
    default = run.find("frame", "Default Sample Information")
    journeys.choose_view(run, default, "Full Editor")
    return default


def journey_hk_options_untouched(session):
    """Options > Default Sample..., Report Options, Horvath-Kawazoe, Edit
    Options...: the option window closed with OK without a change leaves
    the default sample unchanged: Save stays greyed, Close asks nothing and
    halden.SMP keeps its bytes and its time."""
    run = session.start()
    path = session.path("halden.SMP")
    before = file_state(path)
    default = open_default_sample(run)
    journeys.tab(run, default, 3)
    save_greyed(run, default, "default sample")
    run.click(run.find("list item", "Horvath-Kawazoe Reports", default), offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), default)
    options = run.find("frame", re.compile("^Horvath-Kawazoe"), what="the Horvath-Kawazoe option window")
    shot = run.desktop.screenshot(os.path.join(session.work, "hk-options.png"))
    note("Edit Options... opened %r (%s)" % (name_of(options), shot))
    run.click_button("OK", options)
    run.gone(options, "the Horvath-Kawazoe option window")
    save_greyed(run, default, "default sample")
    close_without_question(run, default, "default sample")
    check(file_state(path) == before, "halden.SMP changed")
    note("the default sample is unchanged, on the screen and on disk")


def journey_type_question_answered_no(session):
    """A saved sample of entered data: Measured clicked, "Change the sample
    type back to measured?" answered No. The type stays entered data, Save
    stays greyed, Close asks nothing and the file keeps its bytes and time."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    wait_for("the sample saved", lambda: not enabled(run.find("push button", "Save", frame)))
    before = file_state(path)
    journeys.choose_view(run, frame, "Full Editor")
    journeys.tab(run, frame, 0)
    run.click(run.find(None, "Measured", frame, what="the Measured button"))
    text = journeys.answer_message(run, "Change the sample type back to measured", "No")
    note("asked %r, answered No" % text)
    wait_for("entered data still chosen", lambda: checked(run.find(None, "Entered data", frame)))
    check(not checked(run.find(None, "Measured", frame)), "Measured is chosen after No")
    save_greyed(run, frame, "sample")
    close_without_question(run, frame, "sample")
    check(file_state(path) == before, "%s changed" % path)
    note("the sample is unchanged, on the screen and on disk")


def journey_library_add_from_data_folder(session):
    """Options > Library Manager..., Manage Folders...: the window names the
    library it manages; Add... opens the folder picker in the data folder."""
    run = session.start()
    library = "Sample Information"
    run.menu("Options", "Library Manager...")
    dialog = run.dialog("Library Manager")
    combo = journeys.field_after(run, dialog, "Library:")
    if text_of(combo) != library:
        run.click(combo)
        run.click(run.find("list item", library, combo))
        wait_for("the library chosen", lambda: text_of(journeys.field_after(run, dialog, "Library:")) == library)
    run.click_button("Manage Folders...", dialog)
    manager = wait_for("the library's folders window", lambda: next(
        (w for w in run.top_windows() if role_of(w) in ("dialog", "frame") and name_of(w).startswith("Zovanta Library")
         and showing(w)), None))
    title = name_of(manager)
    note("the library's folders window: %r" % title)
    check(library in title, "the window %r does not name the library %s" % (title, library))

    run.click_button("Add...", manager)
    picker = run.dialog("Add Folder")
    # The picker lists the folders of the data folder.
    wanted = {"Libraries", "Methods", "models", "Hardware"}

    def listed():
        names = {name_of(n) or text_of(n) for n in walk(picker) if showing(n) and
                 role_of(n) in ("list item", "table cell", "tree item")}
        return names if wanted <= names else None
    try:
        wait_for("the data folder's folders in the picker", listed, deadline=20.0)
    except Failure:
        shown = sorted({name_of(n) or text_of(n) for n in walk(picker) if showing(n) and
                        role_of(n) in ("list item", "table cell", "tree item", "combo box")})
        shot = run.desktop.screenshot(os.path.join(session.work, "add-folder.png"))
        raise Failure("Add... does not open in the data folder %s: the picker shows %s (%s)"
                      % (session.folder, shown, shot))
    looks = [text_of(n) or name_of(n) for n in walk(picker) if showing(n) and role_of(n) == "combo box"]
    note("the picker opens in the data folder (%s)" % looks)
    run.click_button("Cancel", picker)
    run.gone(picker, "the folder picker")
    run.click_button("Close", manager)
    run.gone(manager, "the library's folders")
    run.click_button("Close", dialog)
    run.gone(dialog, "the library manager")


def journey_default_sample_dollar_explained(session):
    """Options > Default Sample...: the Sample text and the file name read
    "$", and the window says beside them what "$" stands for; a new sample
    takes its identifier there."""
    run = session.start()
    run.menu("Options", "Default Sample...")
    default = run.find("frame", re.compile("^Default Sample"), what="the default sample's window")
    for view in ("Basic Editor", "Full Editor"):
        journeys.choose_view(run, default, view)
        if view == "Full Editor":
            journeys.tab(run, default, 0)
        wait_for("the form of the default sample", lambda: journeys.fields_after(default, "File name:"))
        name = text_of(journeys.field_after(run, default, "File name:"))
        check(name == "$", "the file name reads %r" % name)
        hints = [n for n in walk(default) if showing(n) and role_of(n) == "label" and text_of(n).strip() == HINT]
        check(hints, "%s of the default sample: nothing says what \"$\" stands for" % view)
        box = extents(default)
        x, y, w, h = extents(hints[0])
        check(box[0] <= x and x + w <= box[0] + box[2] and box[1] <= y and y + h <= box[1] + box[3],
              "the hint lies outside the window")
        for node in walk(default):
            if showing(node) and role_of(node) in ("text", "combo box", "push button", "check box"):
                nx, ny, nw, nh = extents(node)
                overlap = nx < x + w and x < nx + nw and ny < y + h and y < ny + nh
                check(not overlap, "the hint lies over %s %r" % (role_of(node), name_of(node) or text_of(node)))
        shot = run.desktop.screenshot(os.path.join(session.work, "default-sample-%s.png" % view.split()[0]))
        note("%s: the file name reads \"$\" and the window says %r (%s)" % (view, HINT, shot))
    close_without_question(run, default, "default sample")


def journey_report_file_extension(session):
    """File > Report to Destination... to a file of the format "Report file
    (*.REP)": the file is <sample>.REP, as every other way of writing the
    native report names it, and no file <sample>.rep appears."""
    run = session.start()
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    sample_file = os.path.basename(path)
    base = os.path.splitext(sample_file)[0]
    before = set(os.listdir(session.folder))
    journeys.start_report(run, sample_file, "File", "Report file (*.REP)")
    written = wait_for("the report file", lambda: sorted(
        n for n in set(os.listdir(session.folder)) - before if n.upper() == (base + ".REP").upper()))
    wait_for("the report file complete", lambda: os.path.getsize(session.path(written[0])) > 0)
    note("written: %s" % written)
    check(written == [base + ".REP"], "the report file is named %s, not %s" % (written, base + ".REP"))
    journeys.no_message(run)


JOURNEYS = {
    "one_copy_per_data_folder": journey_one_copy_per_data_folder,
    "hk_options_untouched": journey_hk_options_untouched,
    "type_question_answered_no": journey_type_question_answered_no,
    "library_add_from_data_folder": journey_library_add_from_data_folder,
    "default_sample_dollar_explained": journey_default_sample_dollar_explained,
    "report_file_extension": journey_report_file_extension,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
