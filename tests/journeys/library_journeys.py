#!/usr/bin/python3
"""The library manager from the menu: a folder of one's own added to a
library, offered by the file chooser, pruned once it is gone.

Usage: library_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import shutil
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (check, enabled, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            screenshot_region_not_blank, text_of, wait_for, wait_for_picture, walk)

LIBRARY = "Sample Information"


def library_file(session):
    return session.path("Libraries", LIBRARY + ".library-ms")


def listed_folders(session):
    """The folders the library file lists, as written."""
    root = ElementTree.parse(library_file(session)).getroot()
    return [folder.get("path") for folder in root.findall("folder")]


def open_library_manager(run):
    """Options > Library Manager...: its window, with the library chosen."""
    run.menu("Options", "Library Manager...")
    dialog = run.dialog("Library Manager")
    combo = journeys.field_after(run, dialog, "Library:")
    if text_of(combo) != LIBRARY:
        run.click(combo)
        run.click(run.find("list item", LIBRARY, combo, what="the library %s in the list" % LIBRARY))
        wait_for("the library chosen", lambda: text_of(journeys.field_after(run, dialog, "Library:")) == LIBRARY)
    return dialog


def manage_folders(run, dialog):
    """Manage Folders...: the window that lists the library's folders and
    the folders it shows."""
    run.click_button("Manage Folders...", dialog)
    manager = run.dialog("Zovanta Library - " + LIBRARY)
    items = wait_for("the library's folders", lambda: run.find_all("list item", None, manager))
    return manager, [name_of(i) for i in items]


def add_folder(run, manager, folder):
    """Add... in the library's folders: the folder typed into the folder
    picker, and listed."""
    run.click_button("Add...", manager)
    picker = run.dialog("Add Folder")
    field = wait_for("the folder picker's name field", lambda: next(
        (n for n in walk(picker) if role_of(n) == "text" and enabled(n)), None))
    run.set_text(field, folder)
    run.key("Return")
    run.gone(picker, "the folder picker")
    wait_for("the folder in the library's list", lambda: any(
        name_of(i).startswith(folder) for i in run.find_all("list item", None, manager)))


def close_managers(run, manager, dialog):
    run.click_button("Close", manager)
    run.gone(manager, "the library's folders")
    run.click_button("Close", dialog)
    run.gone(dialog, "the library manager")


def offered_in_chooser(run):
    """File > Open..., the library's place: the file names it offers; the
    chooser is cancelled."""
    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    place = run.find("list item", LIBRARY, chooser, what="the library %s among the places" % LIBRARY)
    run.click(place)
    # The library's files: its folder shows the program's own files too, so
    # the listing is read once the sample made at the start is there.
    names = wait_for("the library's files", lambda: [
        name_of(c) for c in run.find_all("table cell", re.compile(r"\.SMP$", re.I), chooser)] or None)
    run.click_button("Cancel", chooser)
    run.gone(chooser, "the chooser")
    return names


def journey_library_manager(session):
    """Options > Library Manager... adds a folder of one's own to the sample
    library: the library file lists it and File > Open offers its sample
    through the library. The folder deleted, managing the library again
    takes it out of the file, the log names it, and File > Open no longer
    offers the sample."""
    run = session.start()
    stays = os.path.basename(journeys.save_and_close(run, journeys.new_sample(run)))
    moved = os.path.basename(journeys.save_and_close(run, journeys.new_sample(run)))
    own = os.path.join(session.work, "lab", "own samples")
    os.makedirs(own)
    # The user moves one sample to a folder of their own.
    shutil.move(session.path(moved), os.path.join(own, moved))
    before = listed_folders(session)
    note("the library lists %s; %s stays in the program folder, %s moved to %s" % (before, stays, moved, own))
    check(own not in [f.rstrip("/") for f in before], "the library lists the user's folder already")

    # The library manager's window: the libraries of the installation, the
    # chosen one and its button, whole on the screen.
    run.menu("Options", "Library Manager...")
    dialog = run.dialog("Library Manager")
    combo = journeys.field_after(run, dialog, "Library:")
    run.click(combo)
    libraries = [name_of(i) for i in run.find_all("list item", None, combo)]
    note("the library manager offers %s" % libraries)
    check(libraries == ["Adsorptive Properties", "Analysis Conditions", "Degas Conditions", "Methods",
                        "Report Options", "Sample Information", "Sample Tube"],
          "the library manager offers %s" % libraries)
    run.click(run.find("list item", LIBRARY, combo))
    wait_for("the library chosen", lambda: text_of(journeys.field_after(run, dialog, "Library:")) == LIBRARY)
    button = run.find("push button", "Manage Folders...", dialog)
    check(enabled(button), "Manage Folders... is greyed")
    box = extents(dialog)
    main = extents(run.main_window())
    check(box[2] > 200 and box[3] > 80, "the library manager's window is %s" % (box,))
    shot, _ = wait_for_picture(run.desktop, "the library manager drawn", box,
                               os.path.join(session.work, "library-manager.png"),
                               accept=lambda pixels: True)
    check(screenshot_region_not_blank(shot, box), "the library manager's window is blank")
    for node in (combo, button, run.find("push button", "Close", dialog)):
        x, y, w, h = extents(node)
        check(box[0] <= x and x + w <= box[0] + box[2] and box[1] <= y and y + h <= box[1] + box[3],
              "%s [%s] lies outside the library manager's window %s" % (role_of(node), name_of(node), box))
    note("the library manager's window %s in the main window %s (%s)" % (box, main, shot))

    # Add the user's folder.
    manager, shown = manage_folders(run, dialog)
    note("the library's folders: %s" % shown)
    add_folder(run, manager, own)
    shot = run.desktop.screenshot(os.path.join(session.work, "library-folders.png"))
    after_add = listed_folders(session)
    note("after Add the library file lists %s (%s)" % (after_add, shot))
    check(after_add[:len(before)] == before and own + "/" in after_add,
          "after Add the library file lists %s" % after_add)
    close_managers(run, manager, dialog)

    offered = offered_in_chooser(run)
    note("File > Open offers in %s: %s" % (LIBRARY, offered))
    check(moved in offered and stays in offered, "File > Open offers %s through the library" % offered)

    # The user deletes the folder; managing the library prunes it.
    shutil.rmtree(os.path.join(session.work, "lab"))
    dialog = open_library_manager(run)
    manager, shown = manage_folders(run, dialog)
    note("after the folder was deleted the library shows %s" % shown)
    check(not any(own in s for s in shown), "the library still shows the deleted folder: %s" % shown)
    pruned = listed_folders(session)
    note("the library file lists %s" % pruned)
    check(pruned == before, "the pruned library file lists %s, not %s" % (pruned, before))
    close_managers(run, manager, dialog)
    journeys.no_message(run)

    offered = offered_in_chooser(run)
    note("File > Open then offers in %s: %s" % (LIBRARY, offered))
    check(stays in offered and moved not in offered, "File > Open then offers %s" % offered)

    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)
    log = run.error_log()
    check(re.search(r"The folder %s/ no longer exists and was taken out of the library %s" %
                    (re.escape(own), LIBRARY), log),
          "the log does not name the folder taken out of the library:\n%s" % log[-2000:])


# The project's source folder, given on the command line.
SOURCE = [None]

JOURNEYS = {
    "library_manager": journey_library_manager,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    SOURCE[0] = os.path.abspath(sys.argv[4])
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
