#!/usr/bin/python3
"""Where a document window puts the keys and what its Save button says: a
new sample (Ctrl+N) and a new method open with the keys in the first field
of their page, so that Alt with the letter of "Analysis conditions:" takes
that list; a report's option window changed and answered No leaves its
sample as it was, Save greyed and Close asking nothing.

Usage: editor_focus_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (check, checked, enabled, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            showing, text_of, wait_for, walk)
from keyboard_journeys import (FIELD_ROLES, Tree, closes_without_question, dialog_templates,  # noqa: E402
                               file_state, focused, reopened_sample, save_button, source_folder)

# The button bar at a document window's foot: its buttons and view list.
BAR_BUTTONS = ("Save", "Save As...", "Close", "Report", "Audit Trail")


def in_bar(node):
    return (role_of(node) == "push button" and name_of(node) in BAR_BUTTONS) or \
        (role_of(node) == "combo box" and name_of(node).endswith(" Editor"))


def describe(node):
    return "nothing" if node is None else "the %s %r" % (role_of(node), name_of(node) or text_of(node))


def keys_on(window):
    """The control of the window that has the keys, or None."""
    return next((n for n in walk(window, shown_only=True) if role_of(n) != "frame" and focused(n)), None)


def first_field(window):
    """The first control of the window's page a user can type into or
    choose in (the button bar is no page)."""
    return next(n for n in walk(window, shown_only=True)
                if role_of(n) in FIELD_ROLES and showing(n) and enabled(n) and not in_bar(n))


def check_keys_in_first_field(run, window, kind):
    """The window opened with the keys in its page's first field."""
    first = first_field(window)
    wait_for("%s: the keys in the page's first field, the %s %r" % (kind, role_of(first), name_of(first)),
             lambda: focused(first), seen=lambda: "the keys are on " + describe(keys_on(window)))
    note("%s opens with the keys in its first field, the %s at %s" % (kind, role_of(first), extents(first)))


def check_letter_reaches_conditions(run, window, kind, templates):
    """Alt with the letter that "Analysis conditions:" draws takes that
    list: the window stays open and asks nothing."""
    tree = Tree(window, templates)
    label = next((e for e in tree.entries if e["role"] == "label" and e["name"] == "Analysis conditions:"), None)
    check(label is not None and label["letter"], "%s: the label \"Analysis conditions:\" draws no letter" % kind)
    conditions = journeys.field_after(run, window, "Analysis conditions:")
    key = "Alt+" + label["letter"].upper()
    run.key("alt+" + label["letter"])

    def outcome():
        run.must_live("after " + key)
        asked = [w for w in run.top_windows() if role_of(w) == "alert"]
        if asked:
            return "asked %s" % [text_of(n) for n in walk(asked[0]) if role_of(n) == "label"]
        if not showing(window):
            return "closed"
        return "the Analysis conditions list" if focused(conditions) else None
    how = wait_for("%s: the Analysis conditions list after %s" % (kind, key), outcome,
                   seen=lambda: "the keys are on " + describe(keys_on(window)))
    check(how == "the Analysis conditions list", "%s: %s %s instead of taking the Analysis conditions list" % (
        kind, key, how))
    note("%s: %s takes the Analysis conditions list" % (kind, key))


def journey_new_windows_keys_in_first_field(session):
    """Ctrl+N: the new sample's window has the keys in the Sample field, the
    first of its form, not on its Close button; Alt with the letter of
    "Analysis conditions:" takes that list, and no question comes. The same
    for the method window that File > New Method... makes."""
    templates = dialog_templates(source_folder())
    run = session.start()
    before = {name_of(f) for f in run.find_all("frame", re.compile(r"\.SMP$", re.I))}
    run.key("ctrl+n")
    frame = wait_for("the new sample's window after Ctrl+N", lambda: next(
        (f for f in run.find_all("frame", re.compile(r"\.SMP$", re.I)) if name_of(f) not in before), None))
    check(first_field(frame) == journeys.field_after(run, frame, "Sample:"),
          "the new sample's first field is %s, not the Sample field" % describe(first_field(frame)))
    check_keys_in_first_field(run, frame, "the new sample")
    check_letter_reaches_conditions(run, frame, "the new sample", templates)

    method = journeys.open_new_method(run, "Mesoporous material")
    check_keys_in_first_field(run, method, "the new method")
    check_letter_reaches_conditions(run, method, "the new method", templates)


def window_of(node):
    while node is not None and role_of(node) != "frame":
        node = node.get_parent()
    return node


def journey_dropped_option_changes_leave_save_greyed(session):
    """A saved sample opened again, its Report Options, the Dubinin
    report's Edit Options...: a setting changed, the option window closed
    and its save question answered No. The sample's Save stays greyed, its
    Close asks nothing and the file keeps its bytes."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame, path = reopened_sample(run)
    on_disk = file_state(path)
    save = save_button(run, frame)
    wait_for("Save greyed in the sample opened", lambda: not enabled(save))
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 3)
    # The Dubinin entry, at the list's end, highlighted (its tick is left
    # as it is).
    run.click(run.find("list item", "Summary Report", frame), offset=(60, 7))
    run.key("End")
    entry = run.find("list item", "Dubinin Reports", frame)
    ticked = checked(entry)
    run.click(entry, offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), frame)
    radushkevich = run.find("check box", re.compile("Radushkevich"), what="the Dubinin option window")
    options = window_of(radushkevich)
    was = checked(radushkevich)
    run.click(radushkevich)
    wait_for("Dubinin-Radushkevich changed", lambda: checked(radushkevich) != was)
    check(checked(run.find("list item", "Dubinin Reports", frame)) == ticked, "the Dubinin entry's tick changed")
    # The option window's own close box, at the right end of its title bar.
    x, y, w, _h = extents(options)
    run.desktop.xdotool("mousemove", "--sync", x + w - 14, y + 11)
    run.desktop.xdotool("click", "1")
    question = journeys.answer_message(run, r"^Save the changes", "No")
    run.gone(options, "the Dubinin option window")
    note("the changed option window asked %r, answered No" % question)
    wait_for("the sample's Save greyed after No", lambda: not enabled(save),
             seen=lambda: "Save is %s" % ("on" if enabled(save) else "greyed"))
    note("Save stays greyed")
    closes_without_question(run, frame)
    check(file_state(path) == on_disk, "the sample file %s changed" % path)
    note("Close asked nothing; %s kept its bytes" % os.path.basename(path))


JOURNEYS = {
    "new_windows_keys_in_first_field": journey_new_windows_keys_in_first_field,
    "dropped_option_changes_leave_save_greyed": journey_dropped_option_changes_leave_save_greyed,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
