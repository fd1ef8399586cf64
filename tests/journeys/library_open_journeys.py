#!/usr/bin/python3
"""A sample kept in a folder of one's own, added to the sample library with
the library manager, opened through the library from File > Open.

Usage: library_open_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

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
import library_journeys  # noqa: E402
from halden_desktop import (Failure, Vanished, check, name_of, note, role_of, run_journey, text_of, walk,  # noqa: E402
                            wait_for)

LIBRARY = library_journeys.LIBRARY

# What the user wrote into the sample before moving it to their folder.
SAMPLE_TEXT = "Own folder alumina ZX-17"
OPERATOR_TEXT = "K. Lindqvist"


def sample_texts(run, frame):
    """The Sample and Operator texts the sample's editor shows."""
    wait_for("%s: the form of the sample window" % run.name, lambda: journeys.fields_after(frame, "Sample:"))
    return (text_of(journeys.field_after(run, frame, "Sample:")),
            text_of(journeys.field_after(run, frame, "Operator:")))


def add_folder_to_library(run, folder):
    """Options > Library Manager..., Manage Folders..., Add...: the folder
    added to the sample library."""
    dialog = library_journeys.open_library_manager(run)
    manager, shown = library_journeys.manage_folders(run, dialog)
    note("the library's folders: %s" % shown)
    library_journeys.add_folder(run, manager, folder)
    library_journeys.close_managers(run, manager, dialog)


def library_in_chooser(run, name):
    """File > Open..., the library's place: the chooser, once it lists the
    file through the library (once)."""
    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    run.click(run.find("list item", LIBRARY, chooser, what="the library %s among the places" % LIBRARY))
    rows = wait_for("%s listed through the library" % name, lambda: run.find_all("table cell", name, chooser))
    check(len(rows) == 1, "the library lists %d rows named %s" % (len(rows), name))
    return chooser


def click_row(run, chooser, name, double=False):
    """A click (or a double-click) on the file's row. The list is read again
    when a file in a folder it shows changes (the folder's attribute cache is
    written): a row found may be gone at the click, and is found again."""
    what = "the file %s in the list" % name
    for attempt in range(3):
        try:
            run.click(run.find("table cell", name, chooser, what=what), double=double)
            return
        except Vanished:
            if attempt == 2:
                raise
            note("%s vanished before the click; looking again" % what)


def samples_in(folder):
    return sorted(n for n in os.listdir(folder) if n.upper().endswith(".SMP"))


def message_text(run):
    """The text of the message box shown, or None."""
    for window in run.top_windows():
        if role_of(window) == "alert":
            return " ".join(text_of(n) for n in walk(window) if role_of(n) == "label")
    return None


def opened_sample(run, chooser, path, how):
    """The window the chooser's answer opened: it is the sample at the path,
    and no message stood in between. A message is answered OK to tell what
    the program then opens, and the journey fails with both."""
    asked = wait_for("the chooser closed or a message after %s" % how,
                     lambda: message_text(run) or (not journeys.showing(chooser) and "closed"))
    if asked != "closed":
        text = journeys.answer_message(run, re.escape(asked[:20]))
        run.gone(chooser, "the chooser")
        frames = wait_for("a window after the message", lambda: run.find_all("frame", re.compile(r"\.SMP$", re.I)))
        raise Failure("after %s the program asked %r; OK opened %s, not the sample %s"
                      % (how, text, [name_of(f) for f in frames], path))

    def window():
        journeys.no_message(run)
        frames = run.find_all("frame", re.compile(r"\.SMP$", re.I))
        return frames or None
    frames = wait_for("a sample window after %s" % how, window)
    names = [name_of(f) for f in frames]
    note("after %s the sample windows are %s" % (how, names))
    check(names == [path], "after %s the program shows %s, not the sample %s" % (how, names, path))
    return frames[0]


def journey_open_from_second_folder(session):
    """A sample with its own Sample and Operator texts, moved to a folder of
    the user's that the library manager adds to the sample library as its
    second folder: File > Open..., the library's place, its row opened with
    Open and then with a double-click shows that sample's texts in its
    editor, and no file is made anywhere."""
    run = session.start()
    frame = journeys.new_sample(run)
    run.set_text(journeys.field_after(run, frame, "Sample:"), SAMPLE_TEXT)
    run.set_text(journeys.field_after(run, frame, "Operator:"), OPERATOR_TEXT)
    run.key("Tab")
    saved = journeys.save_and_close(run, frame)
    own = os.path.join(session.work, "lab", "own samples")
    os.makedirs(own)
    path = os.path.join(own, "own-sample.SMP")
    shutil.move(saved, path)
    before = library_journeys.listed_folders(session)
    note("the sample saved as %s was moved to %s; the library lists %s" % (saved, path, before))
    check(before and own + "/" not in before, "the library lists the user's folder already: %s" % before)

    add_folder_to_library(run, own)
    after = library_journeys.listed_folders(session)
    note("the library lists %s" % after)
    check(len(after) >= 2 and after[0] == before[0] and after[-1] == own + "/",
          "the user's folder is not a further folder of the library: %s" % after)
    data_before = samples_in(session.folder)
    own_before = samples_in(own)

    # Open.
    chooser = library_in_chooser(run, "own-sample.SMP")
    shot = run.desktop.screenshot(os.path.join(session.work, "library-listing.png"))
    note("the library lists own-sample.SMP (%s)" % shot)
    click_row(run, chooser, "own-sample.SMP")
    wait_for("the row selected", lambda: journeys.file_selected(run, chooser, "own-sample.SMP"))
    run.click_button("Open", chooser)
    frame = opened_sample(run, chooser, path, "Open")
    texts = sample_texts(run, frame)
    shot = run.desktop.screenshot(os.path.join(session.work, "opened-by-open.png"))
    note("opened with Open, the editor shows %s (%s)" % (texts, shot))
    check(texts == (SAMPLE_TEXT, OPERATOR_TEXT),
          "opened with Open, the editor shows %s, not %s" % (texts, (SAMPLE_TEXT, OPERATOR_TEXT)))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)

    # A double-click on the row.
    chooser = library_in_chooser(run, "own-sample.SMP")
    click_row(run, chooser, "own-sample.SMP", double=True)
    frame = opened_sample(run, chooser, path, "a double-click")
    texts = sample_texts(run, frame)
    note("opened with a double-click, the editor shows %s" % (texts,))
    check(texts == (SAMPLE_TEXT, OPERATOR_TEXT),
          "opened with a double-click, the editor shows %s, not %s" % (texts, (SAMPLE_TEXT, OPERATOR_TEXT)))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)

    data_after = samples_in(session.folder)
    own_after = samples_in(own)
    check(own_after == own_before, "the user's folder held the samples %s and holds %s" % (own_before, own_after))
    made = sorted(set(data_after) - set(data_before))
    check(not made, "opening made the samples %s in the data folder" % made)
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)


# The project's source folder, given on the command line.
SOURCE = [None]

JOURNEYS = {
    "open_from_second_folder": journey_open_from_second_folder,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
