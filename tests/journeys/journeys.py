#!/usr/bin/python3
"""A new user's first hour, each journey on a fresh installation.

Usage: journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it
on its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (Atspi, Failure, check, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, showing, text_of, wait_for, walk)


# ---------------------------------------------------------------------------
# Steps a user takes again and again


def sample_frame(run, name=None):
    """The document window of a sample file (its title is the file's path)."""
    pattern = re.compile(r"%s\.SMP$" % (re.escape(name) if name else r"[^/]*"), re.IGNORECASE)
    return run.find("frame", pattern, what="the sample window " + (name or ""))


def field_after(run, frame, label):
    """The edit field that follows a label in its window (the label's
    field, as a user reads a form)."""
    nodes = [n for n in walk(frame) if showing(n)]
    for i, node in enumerate(nodes):
        if role_of(node) == "label" and text_of(node).strip() == label:
            for after in nodes[i + 1:]:
                if role_of(after) in ("text", "combo box"):
                    return after
    raise Failure("%s: no field labelled %r" % (run.name, label))


def answer_message(run, pattern, button="OK"):
    """Waits for a message box whose text matches, answers it and returns
    the text."""
    def found():
        run.must_live("waiting for a message")
        for window in run.top_windows():
            if role_of(window) in ("alert", "dialog"):
                for node in walk(window):
                    if role_of(node) == "label" and re.search(pattern, text_of(node)):
                        return window, text_of(node)
        return None
    try:
        window, text = wait_for("a message matching %r" % pattern, found)
    except Failure:
        raise Failure("%s: no message matching %r; shown: %s" % (
            run.name, pattern, [(role_of(w), name_of(w), [text_of(n) for n in walk(w) if role_of(n) == "label"])
                                for w in run.top_windows()]))
    run.click_button(button, window)
    run.gone(window, "the message")
    return text


def no_message(run):
    """Fails when a message box is shown (with its text)."""
    for window in run.top_windows():
        if role_of(window) == "alert":
            texts = [text_of(n) for n in walk(window) if role_of(n) == "label"]
            raise Failure("%s: unexpected message: %s" % (run.name, texts))


def new_sample(run):
    """File > New Sample: the new sample's window."""
    before = {name_of(f) for f in run.find_all("frame", re.compile(r"\.SMP$", re.I))}
    run.menu("File", "New Sample")

    def opened():
        no_message(run)
        return next((f for f in run.find_all("frame", re.compile(r"\.SMP$", re.I)) if name_of(f) not in before),
                    None)
    return wait_for(run.name + ": the new sample's window", opened)


def save_and_close(run, frame):
    path = name_of(frame)
    run.click_button("Save", frame)
    wait_for(run.name + ": the saved file " + path, lambda: os.path.isfile(path))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    return path


def choose_files(run, title, names, button="Open"):
    """In a file chooser: the files chosen by clicking their names in the
    list (with Ctrl for each further one), then its default button."""
    chooser = run.dialog(title)
    for i, name in enumerate(names):
        cell = run.find("table cell", name, chooser, what="the file %s in the list" % name)
        if i:
            run.desktop.xdotool("keydown", "ctrl")
        run.click(cell)
        if i:
            run.desktop.xdotool("keyup", "ctrl")
    run.click_button(button, chooser)
    return chooser


def set_user_mode(run, mode):
    run.menu("Options", "User Mode", mode)


def full_editor(run, frame):
    """Shows the full editor of a sample or method in its window (the view
    selector at the window's foot)."""
    selector = run.find("combo box", re.compile(r"^(Basic|Full) Editor$"), frame, what="the view selector")
    if name_of(selector) != "Full Editor":
        run.click(selector)
        run.click(run.find("list item", "Full Editor", selector))
        wait_for("the full editor", lambda: run.find_all("page tab", None, frame))


def tab(run, frame, index):
    tabs = run.find_all("page tab", None, frame)
    check(len(tabs) > index, "%s: the editor has %d tabs" % (run.name, len(tabs)))
    run.click(tabs[index])
    return tabs[index]


def table_column(run, table, column):
    """The texts of one column of a grid, top to bottom, as far as shown."""
    cells = [n for n in walk(table) if role_of(n) == "table cell" and showing(n)]
    xs = sorted({extents(c)[0] for c in cells})
    check(len(xs) > column, "%s: the table has %d columns" % (run.name, len(xs)))
    return [text_of(c) for c in sorted((c for c in cells if extents(c)[0] == xs[column]),
                                       key=lambda c: extents(c)[1])]


# ---------------------------------------------------------------------------
# The journeys


def journey_damaged_open(session):
    """A file of random bytes chosen with a good sample in one File > Open: a
    message names the bad file, and the good sample opens."""
    run = session.start()
    frame = new_sample(run)
    good = os.path.basename(save_and_close(run, frame))
    note("a sample saved: " + good)
    with open(session.path("x.SMP"), "wb") as f:
        f.write(os.urandom(70000))
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), ["x.SMP", good])
    text = answer_message(run, r"x\.SMP")
    note("message: " + text)
    check(good not in text, "the message names the good file too: " + text)
    sample_frame(run, os.path.splitext(good)[0])
    no_message(run)
    note("the good sample opened")


def conditions_and_reports(run, frame):
    """What the full editor of a sample (or the default sample) shows of its
    analysis conditions and report options: the analysis gas, the target
    pressures and the ticked reports."""
    tab(run, frame, 2)
    table = run.find("table", None, frame, what="the target pressure table")
    wait_for("the target pressures", lambda: table_column(run, table, 0))
    targets = [t for t in table_column(run, table, 0) if t.strip()]
    gas = text_of(field_after(run, frame, "Analysis gas:"))
    tab(run, frame, 3)
    run.find("label", "Options file:", frame)
    items = [n for n in run.find_all("list item", None, frame)
             if extents(n)[0] > extents(frame)[0] and name_of(n) and not name_of(n).startswith("•")]
    ticked = sorted(name_of(n) for n in items if n.get_state_set().contains(Atspi.StateType.CHECKED))
    return gas, targets, ticked


def journey_default_sample(session):
    """A new sample takes the default sample's analysis conditions (its
    eleven target pressures and its gas) and its ticked reports."""
    run = session.start()
    set_user_mode(run, "Advanced")
    run.menu("Options", "Default Sample...")
    default = run.find("frame", "Default Sample Information")
    gas, targets, ticked = conditions_and_reports(run, default)
    note("default sample: gas %r, targets %s, reports %s" % (gas, targets, ticked))
    check(len(targets) == 11, "the default sample holds %d target pressures: %s" % (len(targets), targets))
    check(len(set(targets)) == 11 and all(float(t) > 1e-6 for t in targets),
          "the default sample's target pressures are placeholders: %s" % targets)
    check(ticked, "the default sample ticks no report")
    check(gas and not gas.startswith("*"), "the default sample has no analysis gas: %r" % gas)
    run.click_button("Close", default)
    run.gone(default, "the default sample's window")

    frame = new_sample(run)
    new = conditions_and_reports(run, frame)
    note("new sample: gas %r, targets %s, reports %s" % new)
    check(new == (gas, targets, ticked), "the new sample differs from the default sample: %s against %s"
          % (new, (gas, targets, ticked)))
    # Saved and opened again, the sample still holds them.
    path = save_and_close(run, frame)
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    frame = sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    again = conditions_and_reports(run, frame)
    check(again == new, "reopened, the sample shows %s instead of %s" % (again, new))
    note("reopened: the same conditions and reports")


def sample_fields(run, frame):
    """What the basic editor of a sample shows: its text, mass, method and
    the names of its parameter files."""
    return {label: text_of(field_after(run, frame, label))
            for label in ("Sample:", "Mass:", "Method:", "Degas conditions:", "Analysis conditions:",
                          "Adsorptive:", "Report options:")}


def journey_first_method(session):
    """A fresh install: a method made with the new-method wizard, a new
    sample from it with its text and mass typed in, saved, closed and opened
    again: the same text, mass, method and conditions."""
    run = session.start()
    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    run.click(run.find("list item", "Mesoporous material", wizard))
    run.click_button("Next >", wizard)
    adsorptive = field_after(run, wizard, "Adsorptive:")
    check(text_of(adsorptive) == "Nitrogen", "the wizard offers the adsorptive %r" % text_of(adsorptive))
    run.click_button("Finish", wizard)
    method = run.find("frame", re.compile(r"/Methods/[^/]*\.MTH$"), what="the new method's window")
    method_path = name_of(method)
    method_name = os.path.splitext(os.path.basename(method_path))[0]
    run.click_button("Save", method)
    wait_for("the method file", lambda: os.path.isfile(method_path))
    run.click_button("Close", method)
    run.gone(method, "the method's window")
    note("method saved: " + method_path)

    frame = new_sample(run)
    combo = field_after(run, frame, "Method:")
    run.click(combo)
    run.click(run.find("list item", method_name, combo, what="the method in the sample's Method list"))
    wait_for("the method applied", lambda: text_of(field_after(run, frame, "Method:")) == method_name)
    check("$" not in text_of(field_after(run, frame, "Sample:")),
          "the sample's text shows the method's identifier mark: %r" % text_of(field_after(run, frame, "Sample:")))
    run.set_text(field_after(run, frame, "Sample:"), "Alumina lot 7, first method")
    run.set_text(field_after(run, frame, "Mass:"), "0.4321")
    run.key("Tab")
    before = sample_fields(run, frame)
    note("typed: %s" % before)
    check(before["Sample:"] == "Alumina lot 7, first method" and before["Mass:"] == "0.4321",
          "the editor shows %s" % before)
    check(before["Adsorptive:"] == "Nitrogen", "the sample's adsorptive is %r" % before["Adsorptive:"])
    path = save_and_close(run, frame)
    note("sample saved: " + path)

    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    frame = sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    after = sample_fields(run, frame)
    check(after == before, "reopened, the sample shows %s instead of %s" % (after, before))
    note("reopened: " + str(after))
    # The method's conditions came with it: the full editor shows the same
    # target pressures and reports as the method's own full editor.
    set_user_mode(run, "Advanced")
    frame = sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    full_editor(run, frame)
    sample_conditions = conditions_and_reports(run, frame)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    run.click(run.find("combo box", re.compile(r"^Sample Files"), chooser))
    run.click(run.find("list item", re.compile(r"^Method Files"), chooser))
    run.click(run.find("table cell", "Methods", chooser), double=True)
    choose_files(run, re.compile("^Open"), [os.path.basename(method_path)])
    method = run.find("frame", re.compile(re.escape(os.path.basename(method_path)) + "$"))
    full_editor(run, method)
    method_conditions = conditions_and_reports(run, method)
    check(sample_conditions == method_conditions and sample_conditions[2],
          "the sample's conditions and reports %s are not the method's %s" % (sample_conditions, method_conditions))
    note("the sample holds the method's conditions: %s" % (sample_conditions,))


JOURNEYS = {
    "first_method": journey_first_method,
    "damaged_open": journey_damaged_open,
    "default_sample": journey_default_sample,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
