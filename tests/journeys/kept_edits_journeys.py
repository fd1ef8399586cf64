#!/usr/bin/python3
"""Edits a user keeps by pressing Return: a question whose Yes would throw
the user's changes away has No as its default answer, so that Return at
such a question keeps them: the quick-start conditions' question after
Finish, and a sample window's question when it closes with an entry that
is not valid.

Usage: kept_edits_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, enabled, name_of, note, role_of, run_journey, states, text_of,  # noqa: E402
                            wait_for, walk)
from journeys import fields_after, new_sample, no_message, save_and_close  # noqa: E402
from degas_journeys import add_demonstration_degas_unit  # noqa: E402
from degas_windows_journeys import condition_editor, edit_evacuation_time, quick_start_window  # noqa: E402

import gi  # noqa: E402
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def question_shown(run, pattern):
    """The program's question whose text matches, once it is on screen with
    one of its buttons holding the keyboard focus: (window, text, the name
    of the focused button)."""
    run.must_live("waiting for a question")
    for window in run.top_windows():
        if role_of(window) not in ("alert", "dialog"):
            continue
        nodes = list(walk(window))
        text = next((text_of(n) for n in nodes if role_of(n) == "label" and re.search(pattern, text_of(n))), None)
        if text is None:
            continue
        focused = [name_of(n) for n in nodes if role_of(n) == "push button" and states(n) is not None
                   and states(n).contains(Atspi.StateType.FOCUSED)]
        if focused:
            return window, text, focused[0]
    return None


def journey_quick_start_finish_return(session):
    """The demonstration degas unit's Quick-start conditions...: port 2's
    condition edited (a new evacuation time, saved in its editor), Finish;
    the question whether to close without keeping the changes comes with
    No as its default, and Return keeps the edit: port 2's condition holds
    it when the window is opened again."""
    run = session.start()
    add_demonstration_degas_unit(run)
    window, edit = quick_start_window(run)
    editor = condition_editor(run, window, edit, 2)
    before = edit_evacuation_time(run, window, editor, lambda before: "4" if before == "3" else "3")
    typed = "4" if before == "3" else "3"
    run.click_button("Finish", window)
    question, text, default = wait_for("the question after Finish, its default button focused",
                                       lambda: question_shown(run, r"quick-start conditions were changed"))
    note("asked %r; the focused (default) button: %s" % (text, default))
    run.key("Return")
    run.gone(question, "the question")
    run.gone(window, "the quick-start window")

    window, edit = quick_start_window(run)
    editor = condition_editor(run, window, edit, 2)
    kept = text_of(fields_after(editor, "Evacuation time:")[0]).strip()
    note("port 2's evacuation time: %s before, %s typed, %s after Finish and Return" % (before, typed, kept))
    check(kept == typed, "port 2's evacuation time reads %r after Finish and Return, not the %r typed: Return "
          "answered the question's default %r, which threw the edit away" % (kept, typed, default))
    check(default == "No", "the question after Finish has %r as its default answer, not No" % default)
    run.click_button("Close", editor)
    run.gone(editor, "the condition editor")
    wait_for("the quick-start rows enabled again", lambda: all(
        enabled(e) for e in run.find_all("push button", "Edit...", window)))
    run.click_button("Finish", window)
    run.gone(window, "the quick-start window")
    no_message(run)


def journey_invalid_entry_close_return(session):
    """A new sample's window with an entry that is not valid (a negative
    density) and a new operator, Close: the question whether to close and
    discard all changes comes with No as its default, and Return keeps the
    window open with the operator typed; the entry corrected, the sample
    saves with it."""
    run = session.start()
    frame = new_sample(run)
    path = name_of(frame)
    run.set_text(fields_after(frame, "Operator:")[0], "kept operator")
    run.key("Tab")
    density = fields_after(frame, "Density:")[0]
    run.set_text(density, "-5")
    run.key("Tab")
    run.click_button("Close", frame)
    question, text, default = wait_for("the question at Close, its default button focused",
                                       lambda: question_shown(run, r"not valid.*discard"))
    note("asked %r; the focused (default) button: %s" % (text, default))
    run.key("Return")
    run.gone(question, "the question")
    open_now = [w for w in run.find_all("frame", None) if name_of(w) == path]
    check(open_now, "Return at %r closed the sample window and discarded what was typed (its default answer %r)"
          % (text, default))
    check(default == "No", "the question at Close has %r as its default answer, not No" % default)
    shown = text_of(fields_after(frame, "Operator:")[0])
    check(shown == "kept operator", "the sample window shows the operator %r after Return" % shown)
    run.set_text(fields_after(frame, "Density:")[0], "2.5")
    run.key("Tab")
    save_and_close(run, frame)
    with open(path, "rb") as saved:
        check("kept operator".encode("utf-16-le") in saved.read(), "the saved sample %s lacks the operator typed" % path)
    note("the sample saved with its operator: %s" % path)
    no_message(run)


JOURNEYS = {
    "invalid_entry_close_return": journey_invalid_entry_close_return,
    "quick_start_finish_return": journey_quick_start_finish_return,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
