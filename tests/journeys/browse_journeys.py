#!/usr/bin/python3
"""What Browse... opens and when: a file chooser only on the user's command,
and a port's sample chosen with Browse... ready to start.

Usage: browse_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys, clicks and wheel
steps (see halden_desktop.py); it checks the outcome on the screen.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from analyzer_journeys import add_demonstration_analyzer, analysis_window, instrument_window  # noqa: E402
from halden_desktop import (Failure, check, enabled, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            showing, text_of, wait_for, walk)

# The lists of a new sample's Basic Editor that end with Browse...
LISTS = ("Method:", "Degas conditions:", "Analysis conditions:", "Adsorptive:", "Report options:")
NEW_SAMPLES = 12
BROWSE = re.compile(r"Browse\.\.\.$")


def choosers(run):
    """The windows the program shows besides its main window: a file
    chooser, a dialog or a message (name and role)."""
    return [(role_of(w), name_of(w)) for w in run.top_windows()
            if role_of(w) in ("dialog", "file chooser", "alert") and showing(w)]


def entries(run, combo):
    """The entries of a drop-down list, in order (its closed list read
    through the accessibility tree)."""
    return [name_of(n) for n in run.find_all("list item", None, combo, visible=False)]


def wheel_step_down(run, node):
    """One step of the mouse wheel towards the user with the pointer on the
    node, as a user scrolling the window past it."""
    x, y, w, h = extents(node)
    run.desktop.xdotool("mousemove", "--sync", x + w // 2, y + h // 2, "click", 5)
    run.must_live("a wheel step over " + name_of(node))


def new_sample_by_keys(run):
    before = {name_of(f) for f in run.find_all("frame", re.compile(r"\.SMP$", re.I))}
    run.key("ctrl+n")
    return wait_for(run.name + ": the new sample's window after Ctrl+N", lambda: (
        run.must_live("waiting for the new sample"), next(
            (f for f in run.find_all("frame", re.compile(r"\.SMP$", re.I)) if name_of(f) not in before), None))[1])


def folders_change(session, n):
    """The folders the lists watch change while the sample window shows: a
    file comes into the Methods folder and the data folder and goes again
    (the program writes the Methods folder's catalogue at a new sample, a
    second program saves into the data folder)."""
    for folder in (session.path("Methods"), session.folder):
        path = os.path.join(folder, "other program %d.tmp" % n)
        with open(path, "w") as f:
            f.write("x")
        os.remove(path)


def journey_no_chooser_unasked(session):
    """Twelve new samples by Ctrl+N. In each window, while the program's
    folders change, a list is dropped down and closed again with Escape and
    the pointer passes over each list as a wheel step scrolls: where the
    step would reach the list's Browse... entry it chooses nothing. The
    letters typed for the Operator field then stay there, no file chooser
    opens and each list keeps its entry. Browse... chosen with the mouse
    still opens the list's chooser, and Cancel leaves the list as it was."""
    run = session.start()
    frame = None
    for n in range(1, NEW_SAMPLES + 1):
        frame = new_sample_by_keys(run)
        combos = {label: journeys.field_after(run, frame, label) for label in LISTS}
        shown = {label: name_of(combo) for label, combo in combos.items()}
        folders_change(session, n)
        # The list drops down with its folder changed (it reads the folder
        # again) and closes with Escape.
        dropped = combos[LISTS[n % len(LISTS)]]
        before = set(run.popup_windows())
        run.click(dropped)
        wait_for("the list %s dropped down" % name_of(dropped), lambda: set(run.popup_windows()) - before)
        run.key("Escape")
        wait_for("the list %s closed" % name_of(dropped), lambda: not set(run.popup_windows()) - before)
        # A wheel step over each list whose next entry is Browse... (a step
        # over the list with the keys and more files moves to its next file,
        # as a list does; a list without the keys takes no step).
        stepped = []
        for label, combo in combos.items():
            listed = entries(run, combo)
            at = listed.index(shown[label]) if shown[label] in listed else -1
            if at >= 0 and at + 1 < len(listed) and BROWSE.search(listed[at + 1]):
                wheel_step_down(run, combo)
                stepped.append(label)
        # The click and the letters come to the program behind the wheel
        # steps: a chooser opened by a step is modal and takes the letters.
        operator = journeys.field_after(run, frame, "Operator:")
        typed = "operator %d" % n
        run.click(operator)
        run.type(typed)

        def outcome():
            run.must_live("waiting for the letters typed for Operator")
            shown_windows = choosers(run)
            if shown_windows:
                return shown_windows
            return "typed" if text_of(operator) == typed else None
        seen = wait_for("new sample %d: the letters %r in Operator" % (n, typed), outcome,
                        seen=lambda: "Operator shows %r, windows %s" % (text_of(operator), choosers(run)))
        if seen != "typed":
            fields = []
            for role, name in seen:
                window = next(w for w in run.top_windows() if name_of(w) == name)
                fields += [text_of(t) or name_of(t) for t in walk(window) if role_of(t) in ("text", "combo box")]
            on_browse = [label for label, combo in combos.items() if BROWSE.search(name_of(combo))]
            raise Failure("new sample %d: %s opened unasked after wheel steps over the lists %s (the lists %s now "
                          "show Browse...); Operator shows %r, the window's fields %s"
                          % (n, seen, stepped, on_browse, text_of(operator), fields))
        after = {label: name_of(combo) for label, combo in combos.items()}
        check(after == shown, "new sample %d: the lists show %s after the wheel, not %s" % (n, after, shown))
        note("new sample %d: no chooser after a drop-down of %s and wheel steps over %s; Operator %r"
             % (n, name_of(dropped), stepped, text_of(operator)))

    method = journeys.field_after(run, frame, "Method:")
    entry = name_of(method)
    journeys.choose_in_list(run, method, BROWSE, what="Browse... in the Method list")
    chooser = run.dialog("Open Sample Information")
    check(any(role_of(n) == "combo box" and "(*.MTH)" in name_of(n) for n in walk(chooser)),
          "Browse... in the Method list opens a chooser of no method files")
    run.click_button("Cancel", chooser)
    run.gone(chooser, "the Method list's chooser")
    wait_for("the Method list back on %r" % entry, lambda: name_of(method) == entry)
    note("Browse... chosen with the mouse opens the Method list's chooser; Cancel leaves %r" % entry)


def journey_start_after_browse(session):
    """Unit 1's Analysis window: Start greyed with no port filled; port 1's
    Browse... takes a sample the user saved (Ctrl+N, Save, Close) and Start
    can be pressed at once; Clear takes the sample off the port and greys
    Start again."""
    run = add_demonstration_analyzer(session)
    frame = new_sample_by_keys(run)
    path = journeys.save_and_close(run, frame)
    name = os.path.basename(path)
    note("saved sample: " + path)
    run.click_button("Analysis", instrument_window(run))
    window = analysis_window(run)
    start = run.find("push button", "Start", window)
    check(not enabled(start), "Start can be pressed with no port filled")

    by_height = lambda nodes: sorted(nodes, key=lambda b: extents(b)[1])  # noqa: E731
    run.click(by_height(run.find_all("push button", "Browse...", window))[0])
    journeys.choose_files(run, "Select Sample Files", [name])
    port1 = by_height(run.find_all("text", None, window))[0]
    wait_for("port 1 shows %s" % name, lambda: name in text_of(port1))
    try:
        wait_for("Start enabled with port 1's sample", lambda: enabled(start), deadline=10.0)
    except Failure:
        raise Failure("Start stays greyed after port 1's Browse... took %s (port 1 shows %r, its mass %r)"
                      % (name, text_of(port1), text_of(journeys.field_after(run, window, "Mass (g):"))))
    note("port 1 shows %r; Start enabled" % text_of(port1))

    run.click(by_height(run.find_all("push button", "Clear", window))[0])
    wait_for("port 1 empty", lambda: not text_of(port1))
    wait_for("Start greyed with no port filled", lambda: not enabled(start), deadline=10.0)
    note("Clear: port 1 empty and Start greyed")


JOURNEYS = {
    "no_chooser_unasked": journey_no_chooser_unasked,
    "start_after_browse": journey_start_after_browse,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
