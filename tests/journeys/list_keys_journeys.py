#!/usr/bin/python3
"""The keys of a drop-down list, in every kind of window that has one.

Usage: list_keys_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

A list opened with the mouse, with Alt+Down or with F4 takes the keys that
choose in it: Return chooses the entry and closes the list, Escape closes it
and keeps the entry shown before. The key that closes the list is the
list's alone: the window it lies in stays open, its OK, Cancel or default
button is not pressed, no other window opens and no other value changes.

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import analyzer_journeys  # noqa: E402
import journeys  # noqa: E402
from halden_desktop import (check, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, showing, states, text_of, wait_for, walk)
from gi.repository import Atspi  # noqa: E402


def focused(node):
    state = states(node)
    return state is not None and state.contains(Atspi.StateType.FOCUSED)


def entries(combo):
    """The entries of a drop-down list, in order."""
    return [name_of(n) for n in walk(combo) if role_of(n) in ("list item", "menu item") and name_of(n)]


def values(window):
    """What the window shows a user can change: every list's entry, every
    field's text, every box's tick, in the order of the window."""
    shown = []
    for node in walk(window, shown_only=True):
        role = role_of(node)
        if role == "combo box":
            shown.append((role, name_of(node)))
        elif role == "text":
            shown.append((role, text_of(node)))
        elif role in ("check box", "radio button"):
            state = states(node)
            shown.append((role, name_of(node), state is not None and state.contains(Atspi.StateType.CHECKED)))
    return shown


class ListKeys:
    """One window with its lists, and what the program shows besides it."""

    def __init__(self, run, window, what):
        self.run = run
        self.window = window
        self.what = what
        self.windows = self.top_windows()

    def top_windows(self):
        return sorted((role_of(w), name_of(w)) for w in self.run.top_windows())

    def list_open(self, before):
        return [w for w in self.run.popup_windows() if w not in before]

    def seen(self, combo):
        return lambda: "the list reads %r%s; top windows %s; the window %s" % (
            name_of(combo), ", focused" if focused(combo) else "", self.top_windows(),
            "shown" if showing(self.window) else "gone")

    def still_whole(self, step, expected_values):
        """The window is open with the values expected (when given) and no
        other window came or went."""
        self.run.must_live(step)
        check(showing(self.window), "%s: %s closed the window" % (self.what, step))
        now = self.top_windows()
        check(now == self.windows, "%s: after %s the top windows are %s, not %s" % (self.what, step, now,
                                                                                  self.windows))
        if expected_values is None:
            return
        after = values(self.window)
        changed = [(a, b) for a, b in zip(expected_values, after) if a != b]
        check(len(after) == len(expected_values) and not changed,
              "%s: %s changed %s" % (self.what, step, changed or "the window's controls"))

    def choose(self, combo, open_keys, move_keys, close_key, label):
        """Opens the list (a click when open_keys is None), presses the
        move keys and the close key; waits until the list is closed and
        returns the entry it shows then."""
        popups = self.run.popup_windows()
        if open_keys is None:
            self.run.click(combo)
        else:
            wait_for("%s: the %s list focused" % (self.what, label), lambda: focused(combo), seen=self.seen(combo))
            self.run.key(*open_keys)
        wait_for("%s: the %s list open after %s" % (self.what, label, open_keys or "a click"),
                 lambda: self.list_open(popups), seen=self.seen(combo))
        self.run.key(*(tuple(move_keys) + (close_key,)))
        wait_for("%s: the %s list closed by %s" % (self.what, label, close_key),
                 lambda: not self.list_open(popups), seen=self.seen(combo))
        return name_of(combo)

    def exercise(self, combo, label, others=True, quick=False):
        """Return and Escape on the list, opened by the mouse, Alt+Down and
        F4. The list ends on its first entry. others: the window's other
        values stay as they were (in a document window a list's entry may
        bring values of its own: an analysis conditions file its table).
        quick: Return after a click and Escape after F4 only (a window's
        other lists, whose first list had all four)."""
        names = entries(combo)
        check(len(names) >= 2 and not names[0].endswith("..."), "%s: the %s list has the entries %s" % (self.what, label, names))
        before = values(self.window)
        index = [i for i, v in enumerate(before) if v == ("combo box", name_of(combo))]

        def expect(entry):
            if not others:
                return None
            out = list(before)
            for i in index[:1]:
                out[i] = ("combo box", entry)
            return out
        # The last entry that is a value (an entry "Browse..." opens a
        # window of its own, as the list means it to).
        last = max(i for i, n in enumerate(names) if not n.endswith("..."))
        shown = self.choose(combo, None, ["Home"] + ["Down"] * last, "Return", label)
        check(shown == names[last], "%s: Return on the entry %r of the %s list shows %r" % (
            self.what, names[last], label, shown))
        self.still_whole("Return in the %s list opened by the mouse" % label, expect(names[last]))
        if quick:
            shown = self.choose(combo, ["F4"], ["Home"], "Escape", label)
            check(shown == names[last], "%s: Escape in the %s list shows %r, not the entry %r it had" % (
                self.what, label, shown, names[last]))
            self.still_whole("Escape in the %s list opened by F4" % label, expect(names[last]))
            note("%s: the %s list took Return and Escape; the window stayed" % (self.what, label))
            return
        shown = self.choose(combo, ["alt+Down"], ["Home"], "Return", label)
        check(shown == names[0], "%s: Home and Return in the %s list show %r, not %r" % (
            self.what, label, shown, names[0]))
        self.still_whole("Return in the %s list opened by Alt+Down" % label, expect(names[0]))
        shown = self.choose(combo, ["F4"], ["Down"], "Escape", label)
        check(shown == names[0], "%s: Escape in the %s list shows %r, not the entry %r it had" % (
            self.what, label, shown, names[0]))
        self.still_whole("Escape in the %s list opened by F4" % label, expect(names[0]))
        shown = self.choose(combo, None, ["Down"], "Escape", label)
        check(shown == names[0], "%s: Escape in the %s list shows %r, not the entry %r it had" % (
            self.what, label, shown, names[0]))
        self.still_whole("Escape in the %s list opened by the mouse" % label, expect(names[0]))
        note("%s: the %s list took Return and Escape, opened three ways; the window stayed" % (self.what, label))


def report_destination(run, session):
    """File > Report to Destination... on a sample of entered data, up to
    its destination dialog with File ticked."""
    frame, path = journeys.entered_sample_with_isotherm(run, session)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    run.menu("File", "Report to Destination...")
    journeys.choose_files(run, "Report to Destination", [os.path.basename(path)], button="Report")
    dialog = run.dialog(re.compile("Destination"))
    box = run.find_all("check box", "File", dialog)[0]
    if not journeys.checked(box):
        run.click(box)
        wait_for("File ticked", lambda: journeys.checked(box))
    return dialog


def journey_lists_in_dialogs(session):
    """The Format lists of Report to Destination and of the heat of
    adsorption, the p° gas list of the sample's p° and Temperature: each
    chosen with Return and closed with Escape; the dialog stays open with
    its values, no report starts and no other window opens."""
    run = session.start()
    dialog = report_destination(run, session)
    ListKeys(run, dialog, "Report Destination").exercise(journeys.field_after(run, dialog, "Format:"), "Format")
    run.click_button("Cancel", dialog)
    run.gone(dialog, "the destination dialog")

    run.menu("Options", "Heat of Adsorption Report...")
    dialog = run.dialog("Heat of Adsorption")
    radio = run.find("check box", "File", dialog)
    run.click(radio)
    wait_for("File chosen", lambda: journeys.checked(radio))
    ListKeys(run, dialog, "Heat of Adsorption").exercise(journeys.field_after(run, dialog, "Format:"), "Format")
    run.click_button("Cancel", dialog)
    run.gone(dialog, "the heat-of-adsorption dialog")

    frame = journeys.new_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    run.click_button("p° and Temperature...", frame)
    window = run.find("frame", "p° and Temperature", what="the p° and Temperature window")
    # The first source reads p° in the saturation-pressure tube, from the
    # gas of the list.
    radios = wait_for("the sources' buttons", lambda: [
        n for n in walk(window, shown_only=True) if role_of(n) == "check box" and showing(n)])
    run.click(radios[0])
    wait_for("the first source chosen", lambda: journeys.checked(radios[0]))
    combo = wait_for("the Psat gas list", lambda: next(
        (n for n in walk(window, shown_only=True) if role_of(n) == "combo box" and showing(n)), None))
    ListKeys(run, window, "p° and Temperature").exercise(combo, "Psat gas")
    run.click_button("Cancel", window)
    journeys.answer_message(run, "^Save the changes to p° and Temperature", "No")
    run.gone(window, "the p° and Temperature window")


def journey_lists_in_document_windows(session):
    """The lists of the New Method wizard, of a new method's window and of
    a sample's basic and full editors: each chosen with Return and closed
    with Escape; the window stays open, nothing is saved, closed or asked."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    run.click(run.find("list item", "Mesoporous material", wizard))
    run.click_button("Next >", wizard)
    adsorptive = journeys.field_after(run, wizard, "Adsorptive:")
    ListKeys(run, wizard, "the New Method wizard").exercise(adsorptive, "Adsorptive")
    run.click_button("Finish", wizard)
    method = run.find("frame", re.compile(r"\.MTH$"), what="the new method's window")
    count = pages_lists(run, method, "the method's window")
    check(count >= 3, "the method's window shows %d lists on its pages" % count)
    check(not os.path.exists(name_of(method)), "the method was saved by a key of a list")

    frame = journeys.new_sample(run)
    journeys.choose_view(run, frame, "Basic Editor")
    count = pages_lists(run, frame, "the sample's basic editor")
    journeys.choose_view(run, frame, "Full Editor")
    count += pages_lists(run, frame, "the sample's full editor")
    check(count >= 5, "the sample's editors show %d lists" % count)
    check(not os.path.exists(name_of(frame)), "the sample was saved by a key of a list")


def pages_lists(run, frame, what):
    """Return and Escape in every list of every page of a document window;
    the number of lists."""
    count = 0
    tabs = run.find_all("page tab", None, frame)
    for page in range(max(1, len(tabs))):
        if tabs:
            journeys.tab(run, frame, page)
        lists = settled_lists(run, frame)
        where = "%s, page %r" % (what, name_of(tabs[page]).replace("\n", " ")) if tabs else what
        note("%s: the lists %s" % (where, [name_of(c) for c in lists]))
        for combo in lists:
            ListKeys(run, frame, where).exercise(combo, name_of(combo), others=False, quick=count > 0)
            count += 1
    return count


def settled_lists(run, frame):
    """The lists of the page shown, once two readings a moment apart agree
    (a page just chosen is still being shown)."""
    last = [None]

    def settled():
        now = [(name_of(c), extents(c)) for c in document_lists(run, frame)]
        same = now == last[0]
        last[0] = now
        time.sleep(0.2)
        return same
    wait_for("the page's lists settled", settled, seen=lambda: last[0])
    return document_lists(run, frame)


def document_lists(run, frame):
    """The drop-down lists a document window shows on its page (its view
    list at the foot left out: an entry chosen there shows another view)."""
    return [n for n in walk(frame, shown_only=True) if role_of(n) == "combo box" and showing(n) and enabled(n)
            and not re.search(r"(Editor|Reports)$", name_of(n))]


JOURNEYS = {
    "lists_in_dialogs": journey_lists_in_dialogs,
    "lists_in_document_windows": journey_lists_in_document_windows,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
