#!/usr/bin/python3
"""What Browse... opens and when: a file chooser only on the user's command,
and a port's sample chosen with Browse... ready to start; a port's sample
window closed or saved under another name leaves the mass typed for another
port and the p° typed for all ports as typed, and a bath temperature
chosen in the sample window shows.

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
from argon_method_journeys import po_and_temperature  # noqa: E402
from window_faults_journeys import save_as  # noqa: E402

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


class TwoPorts:
    """Unit 1's Analysis window with two samples the user saved (Ctrl+N,
    Save, Close), taken onto ports 1 and 2 with Browse..."""

    def __init__(self, session):
        self.run = run = add_demonstration_analyzer(session)
        self.names = []
        for _ in range(2):
            path = journeys.save_and_close(run, new_sample_by_keys(run))
            self.names.append(os.path.basename(path))
        note("saved samples: %s" % self.names)
        run.click_button("Analysis", instrument_window(run))
        self.window = analysis_window(run)
        for port, name in enumerate(self.names):
            run.click(self.buttons("Browse...")[port])
            journeys.choose_files(run, "Select Sample Files", [name])
            wait_for("port %d shows %s" % (port + 1, name), lambda: self.shown_file(name))

    def buttons(self, label):
        """The window's buttons of the label, top to bottom (port 1 first)."""
        return sorted(self.run.find_all("push button", label, self.window), key=lambda b: extents(b)[1])

    def shown_file(self, name):
        """The port's path field that shows the file, or None."""
        return next((t for t in self.run.find_all("text", None, self.window) if name in text_of(t)), None)

    def type_into(self, field, text, what):
        self.run.set_text(field, text)
        self.run.key("Tab")
        wait_for("%s reads %s" % (what, text), lambda: text_of(field) == text)

    def open_port1(self, stem):
        """Port 1's Open: its sample window."""
        self.run.click(self.buttons("Open")[0])
        return journeys.sample_frame(self.run, stem)

    def close_port1_window(self, frame, what):
        run = self.run
        browse1 = self.buttons("Browse...")[0]
        check(not enabled(browse1), "port 1's Browse... can be pressed while its sample window is open")
        run.click_button("Close", frame)
        run.gone(frame, "port 1's sample window")
        # Port 1's buttons come back once the port took the window's end in.
        wait_for("port 1's Browse... enabled after " + what, lambda: enabled(browse1), deadline=10.0)

    def kept(self, field, typed, name, what, lost, retype=True):
        """Whether the field (named name) still reads what was typed; on a
        loss, noted and typed again for the next step (not while a sample
        window lies over the field)."""
        shown = text_of(field)
        note("after %s, %s reads %r" % (what, name, shown))
        if shown == typed:
            return True
        lost.append("after %s %s reads %r, not the typed %r" % (what, name, shown, typed))
        if retype:
            self.type_into(field, typed, "the field typed again")
        return False


def journey_typed_mass_kept(session):
    """Unit 1's Analysis window with two samples the user saved (Ctrl+N,
    Save, Close), taken onto ports 1 and 2 with Browse...; a mass typed for
    port 2. Port 1's Open, then Close of its sample window; then port 1's
    Open and File > Save As... under another name (port 1 takes the new
    file), and Close of the new file's window. After each, port 2's mass
    field still reads what was typed."""
    ports = TwoPorts(session)
    run, names = ports.run, ports.names
    masses = journeys.fields_after(ports.window, "Mass (g):")
    check(len(masses) >= 2, "the Analysis window shows %d mass fields" % len(masses))
    from_file = text_of(masses[1])
    typed = "0.3125" if from_file != "0.3125" else "0.4375"
    ports.type_into(masses[1], typed, "port 2's mass")
    note("port 2's mass typed: %s (its file's: %s)" % (typed, from_file))

    lost = []

    def port2_after(what, retype=True):
        ports.kept(masses[1], typed, "port 2's mass", what, lost, retype)

    # Open, then Close of port 1's sample window.
    stem1 = os.path.splitext(names[0])[0]
    ports.close_port1_window(ports.open_port1(stem1), "Close")
    port2_after("port 1's sample window closed")

    # Open, File > Save As... under another name: port 1 takes the new
    # file; then Close of the new file's window.
    ports.open_port1(stem1)
    copy = save_as(run, session, "port one copy")
    wait_for("port 1 shows the file saved as", lambda: ports.shown_file("port one copy"))
    port2_after("port 1's sample saved as %s" % name_of(copy), retype=False)
    ports.close_port1_window(copy, "Close of the saved file's window")
    port2_after("the saved file's window closed")
    check(ports.shown_file(names[1]) is not None, "port 2 no longer shows %s" % names[1])
    if lost:
        raise Failure("; ".join(lost))


def journey_typed_po_kept(session):
    """Unit 1's Analysis window with two samples the user saved, taken onto
    ports 1 and 2 with Browse...; a p° typed in the window's Saturation
    pressure (Po) in place of the samples' own. Port 1's Open, then Close
    of its sample window; port 1's Open and File > Save As... under another
    name, then Close of the new file's window: after each the p° still
    reads what was typed. Then a bath temperature typed in the window, and
    port 1's Open, its bath temperature changed in the sample's p° and
    Temperature window, Save, Close: the Analysis window shows the bath
    temperature the user chose in the sample window, and the typed p°."""
    ports = TwoPorts(session)
    run, names, window = ports.run, ports.names, ports.window
    po = journeys.field_after(run, window, "Saturation pressure (Po):")
    bath = journeys.field_after(run, window, "Bath temperature:")
    from_file = text_of(po)
    typed = "700.000" if from_file != "700.000" else "735.000"
    ports.type_into(po, typed, "the p°")
    note("p° typed: %s (the samples' %s)" % (typed, from_file))

    lost = []

    def po_after(what, retype=True):
        ports.kept(po, typed, "the p°", what, lost, retype)

    # Open, then Close of port 1's sample window.
    stem1 = os.path.splitext(names[0])[0]
    ports.close_port1_window(ports.open_port1(stem1), "Close")
    po_after("port 1's sample window closed")

    # Open, File > Save As... under another name, then Close.
    ports.open_port1(stem1)
    copy = save_as(run, session, "port one copy")
    wait_for("port 1 shows the file saved as", lambda: ports.shown_file("port one copy"))
    po_after("port 1's sample saved as %s" % name_of(copy), retype=False)
    ports.close_port1_window(copy, "Close of the saved file's window")
    po_after("the saved file's window closed")

    # A bath temperature typed, then another chosen in port 1's sample
    # window: the sample window's, which the user chose last, shows.
    bath_typed = "80.000" if text_of(bath) != "80.000" else "81.000"
    ports.type_into(bath, bath_typed, "the bath temperature")
    note("bath temperature typed: %s" % bath_typed)
    frame = ports.open_port1("port one copy")
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    conditions, window_bath = po_and_temperature(run, frame)
    chosen = "87.300" if text_of(window_bath) != "87.300" else "90.000"
    run.set_text(window_bath, chosen)
    run.key("Tab")
    wait_for("the sample window's bath temperature reads " + chosen, lambda: text_of(
        journeys.field_after(run, conditions, "Bath temperature:")) == chosen)
    run.click_button("OK", conditions)
    run.gone(conditions, "the p° and Temperature window")
    copy_path = session.path("port one copy.SMP")
    saved_at = os.path.getmtime(copy_path)
    run.click_button("Save", frame)
    wait_for("the sample saved", lambda: os.path.getmtime(copy_path) != saved_at)
    ports.close_port1_window(frame, "Close after the bath temperature chosen in the sample window")
    try:
        wait_for("the Analysis window's bath temperature reads the sample window's " + chosen,
                 lambda: text_of(bath) == chosen, deadline=10.0)
    except Failure:
        lost.append("after the bath temperature %s was chosen in port 1's sample window, the Analysis window's "
                    "reads %r" % (chosen, text_of(bath)))
    note("the bath temperature chosen in the sample window: the Analysis window reads %r" % text_of(bath))
    po_after("port 1's bath temperature chosen in its sample window", retype=False)
    if lost:
        raise Failure("; ".join(lost))


JOURNEYS = {
    "no_chooser_unasked": journey_no_chooser_unasked,
    "start_after_browse": journey_start_after_browse,
    "typed_mass_kept": journey_typed_mass_kept,
    "typed_po_kept": journey_typed_po_kept,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
