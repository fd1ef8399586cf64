#!/usr/bin/python3
"""Where the keys go, however fast they come, and what the screen shows of it.

Usage: key_focus_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

A user who presses Alt+F and then Alt with a letter the form marks, at
typing speed, reaches the form's control: the Alt closes the File menu,
however fast the letter follows it, so the menu never takes the letter as
one of its items (Close, Save, Exit ...). And the control a letter reaches
shows that it has the focus, as it does when Tab reaches it: a list draws
its focus frame, so that the user sees where the next arrow key goes.
A menu closed with Escape leaves the keys where they were, in the field
that shows its cursor again, and a view list chosen from with the mouse
shows that it has the keys. Alt pressed alone gives the keys to the menu
bar, which shows it until Escape or Alt gives them back to the field. The
mouse wheel steps a list only while the list has the keys: a user who
scrolls with the pointer over a list changes nothing.

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (Failure, check, enabled, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            showing, text_of, wait_for, wait_for_picture, walk)
from keyboard_journeys import (Tree, dialog_templates, file_state, focused, key_binding,  # noqa: E402
                               menu_bar_has_keys, menu_letters, menus_open, other_windows, values, window_names)
from browse_journeys import BROWSE, choosers, entries  # noqa: E402

# How often each burst of keys is sent: a burst that went astray one time in
# two before is seen (one letter pair and the state of the sample make a
# dozen bursts of each kind).
BURSTS = 6


def focused_node(window):
    """The control of the window that has the focus (the window itself
    when none of its controls has)."""
    found = [n for n in walk(window, shown_only=True) if n is not window and focused(n) and role_of(n) != "frame"]
    return found[-1] if found else None


def describe(node):
    return "none" if node is None else "the %s %r" % (role_of(node), text_of(node)[:40])


def label_letters(frame, start, templates):
    """The letters the form's labels mark, but the start field's own."""
    tree = Tree(frame, templates)
    own = set()
    for entry in tree.marked():
        following = tree.after_label(entry) if entry["role"] == "label" else None
        if following is not None and extents(following["node"]) == extents(start):
            own.add(entry["letter"])
    return sorted({e["letter"] for e in tree.marked() if e["role"] == "label"} - own)


def reached_from(run, frame, start, letter):
    """The control Alt with the letter gives the focus to from the start
    field, pressed on its own (the letter of one label gives it to the
    label's field; a letter several labels mark to the next of their
    fields)."""
    run.click(start)
    wait_for("the cursor in %s" % describe(start), lambda: focused(start))
    run.key("alt+" + letter)
    return wait_for("the focus moved by Alt+%s" % letter.upper(), lambda: next(
        (n for n in [focused_node(frame)] if n is not None and extents(n) != extents(start)), None),
        seen=lambda: "the focus on %s" % describe(focused_node(frame)))


class Bursts:
    """Keys sent to a sample window in one burst, at typing speed, from the
    Mass field; what the window shows after each."""

    def __init__(self, run, frame, path):
        self.run = run
        self.frame = frame
        self.path = path
        self.mass = journeys.field_after(run, frame, "Mass:")
        self.known = window_names(run)

    def seen(self):
        run = self.run
        alerts = [[text_of(n) for n in walk(w) if role_of(n) == "label"] for w in run.top_windows()
                  if role_of(w) == "alert"]
        return "the window %s, menus open %s, questions %s, other windows %s, the focus on %s" % (
            "open" if showing(self.frame) else "closed", menus_open(run), alerts,
            [name_of(w) for w in other_windows(run, self.known)],
            describe(focused_node(self.frame)) if showing(self.frame) else "-")

    def send(self, keys, target, what):
        """Sends the burst from the Mass field; the focus must end on the
        target, the window open and nothing asked."""
        run = self.run
        run.click(self.mass)
        wait_for("the cursor in the Mass field", lambda: focused(self.mass), seen=self.seen)
        run.desktop.xdotool("key", "--delay", "0", *keys)
        wait_for("%s: the focus on %s after %s" % (what, describe(target), " ".join(keys)),
                 lambda: (run.must_live("after " + " ".join(keys)), focused(target) or not showing(self.frame) or
                          (other_windows(run, self.known) and not menus_open(run)))[1], seen=self.seen)
        check(showing(self.frame), "%s: %s closed the sample window" % (what, " ".join(keys)))
        opened = other_windows(run, self.known)
        check(not opened, "%s: %s opened %s" % (what, " ".join(keys), [
            (role_of(w), name_of(w), [text_of(n) for n in walk(w) if role_of(n) == "label"][:3]) for w in opened]))
        wait_for("%s: no menu open after %s" % (what, " ".join(keys)), lambda: not menus_open(run), seen=self.seen)

    def repeat(self, keys, target, what, times):
        """The burst sent the number of times; no value of the window
        changes."""
        before = values(self.frame)
        for i in range(times):
            self.send(keys, target, "%s, burst %d" % (what, i + 1))
        after = values(self.frame)
        check(after == before, "%s: %s changed %s" % (what, " ".join(keys), [
            (a, b) for a, b in zip(before, after) if a != b]))
        note("%s: %s %d times: the focus on %s each time" % (what, " ".join(keys), times, describe(target)))


def journey_letters_typed_fast(session):
    """In a saved sample and in a changed one, the cursor in Mass: Alt+F
    then Alt with a letter the form marks and the File menu marks too
    (Save As, New Sample, Import Older Files ...), sent at typing speed,
    many times over, and all the pairs in one row: the focus goes where the
    last letter leads, the window stays open, nothing is asked, saved,
    opened or changed."""
    templates = dialog_templates(os.path.abspath(sys.argv[4]))
    run = session.start()
    frame = journeys.new_sample(run)
    path = name_of(frame)
    run.click_button("Save", frame)
    wait_for("the saved sample", lambda: os.path.isfile(path))
    save = run.find("push button", "Save", frame)
    wait_for("the sample's Save greyed", lambda: not enabled(save))
    on_disk = file_state(path)
    menus = menu_letters(run)
    file_letters = set()
    run.key("alt+f")
    wait_for("the File menu", lambda: menus_open(run) == ["File"])
    for item in walk(run.find("menu bar", None, run.main_window()), shown_only=True):
        if role_of(item) == "menu item" and showing(item):
            binding = key_binding(item)
            if binding:
                file_letters.add(binding)
    run.key("Escape")
    wait_for("the File menu closed", lambda: not menus_open(run))
    mass = journeys.field_after(run, frame, "Mass:")
    shared = [l for l in label_letters(frame, mass, templates) if l in file_letters and l not in menus]
    note("the form's letters the File menu marks too: %s" % ", ".join(l.upper() for l in shared))
    check(len(shared) >= 2, "the form and the File menu share the letters %s only" % shared)
    targets = {letter: reached_from(run, frame, mass, letter) for letter in shared}
    note("from the Mass field: %s" % ", ".join("Alt+%s %s" % (l.upper(), describe(t)) for l, t in targets.items()))

    for state in ("saved", "changed"):
        if state == "changed":
            run.set_text(mass, "0.2500")
            wait_for("the mass typed", lambda: text_of(mass) == "0.2500")
            run.click(journeys.field_after(run, frame, "Sample:"))
            wait_for("Save turned on by the change", lambda: enabled(save))
        bursts = Bursts(run, frame, path)
        for letter in shared:
            bursts.repeat(["alt+f", "alt+" + letter], targets[letter], "%s sample" % state, BURSTS)
        # The pairs one after the other: the last letter's control.
        row = [key for letter in shared for key in ("alt+f", "alt+" + letter)]
        bursts.repeat(row, targets[shared[-1]], "%s sample" % state, BURSTS)
        if state == "saved":
            check(file_state(path) == on_disk, "the saved sample's file was written by the keys")
    check(file_state(path) == on_disk, "the changed sample was saved by the keys")


def journey_focus_mark_after_letters(session):
    """The cursor put in the Mass field with the mouse, then Alt with each
    letter a label of the sample window marks: the control the letter
    reaches draws its focus mark (its picture differs from the one it
    shows without the focus), lists included."""
    templates = dialog_templates(os.path.abspath(sys.argv[4]))
    run = session.start()
    frame = journeys.new_sample(run)
    mass = journeys.field_after(run, frame, "Mass:")
    letters = label_letters(frame, mass, templates)
    check(letters, "the sample window's labels mark no letter")
    shot = os.path.join(session.work, "focus-mark.png")
    roles = set()
    for letter in letters:
        target = reached_from(run, frame, mass, letter)
        x, y, w, h = extents(target)
        box = (x - 2, y - 2, w + 4, h + 4)
        run.click(mass)
        wait_for("the cursor in the Mass field", lambda: focused(mass))
        run.desktop.xdotool("mousemove", 1, 1)
        _, without = wait_for_picture(run.desktop, "the %s %r without the focus" % (role_of(target), name_of(target)),
                                      box, shot)
        run.key("alt+" + letter)
        wait_for("the focus on %s after Alt+%s" % (describe(target), letter.upper()), lambda: focused(target),
                 seen=lambda: "the focus on %s" % describe(focused_node(frame)))
        _, marked = wait_for_picture(run.desktop, "the %s %r with the focus" % (role_of(target), name_of(target)),
                                     box, shot)
        check(marked != without, "Alt+%s: the %s %r has the focus but draws no focus mark" % (
            letter.upper(), role_of(target), name_of(target)))
        roles.add(role_of(target))
        note("Alt+%s: the %s %r draws its focus mark" % (letter.upper(), role_of(target), name_of(target)))
    check("combo box" in roles, "no letter of the sample window reaches a list (reached: %s)" % sorted(roles))


def keys_back_after_escape(run, frame, field, open_menu, menu):
    """The menu opened from the field (open_menu()), closed with Escape: the
    field has the keys again, the menu bar none."""
    run.click(field)
    wait_for("the cursor in %s" % describe(field), lambda: focused(field))
    open_menu()
    wait_for("the %s menu open" % menu, lambda: menus_open(run) == [menu])
    run.key("Escape")
    wait_for("the %s menu closed by Escape" % menu, lambda: not menus_open(run))
    wait_for("the keys back on %s after Escape closed the %s menu" % (describe(field), menu),
             lambda: focused(field) and not menu_bar_has_keys(run),
             seen=lambda: "the menu bar %s the keys, the focus on %s" % (
                 "has" if menu_bar_has_keys(run) else "has not", describe(focused_node(frame))))


def each_way(ways, walk_one):
    """walk_one(way) for each way, every way walked whatever an earlier one
    found; fails naming each way that failed."""
    failures = []
    for name, way in ways:
        try:
            walk_one(way)
            note("%s: passed" % name)
        except Failure as failure:
            failures.append("%s: %s" % (name, str(failure).split("\n")[0]))
            note("%s: FAILED" % name)
    check(not failures, "\n".join(failures))


def journey_escape_gives_keys_back(session):
    """The cursor in a sample's Mass field, the File menu opened with Alt+F,
    and again with a click on its title, and closed with Escape: the Mass
    field shows its cursor again, a 5 typed goes into it, and Alt+Y takes
    the form's "Anal&ysis conditions:" list (the menu bar marks no Y)."""
    run = session.start()
    frame = journeys.new_sample(run)
    mass = journeys.field_after(run, frame, "Mass:")
    conditions = journeys.field_after(run, frame, "Analysis conditions:")
    check("y" not in menu_letters(run), "the menu bar marks Y")
    bar = run.find("menu bar", None, run.main_window())

    def walk_one(open_menu):
        keys_back_after_escape(run, frame, mass, open_menu, "File")
        before = text_of(mass)
        run.key("End", "5")
        wait_for("the 5 typed into the Mass field (it reads %r)" % text_of(mass),
                 lambda: text_of(mass) == before + "5",
                 seen=lambda: "the Mass field reads %r, the focus on %s" % (text_of(mass),
                                                                        describe(focused_node(frame))))
        run.key("BackSpace")
        wait_for("the 5 taken back", lambda: text_of(mass) == before)
        run.key("alt+y")
        wait_for("the Analysis conditions list after Alt+Y", lambda: focused(conditions),
                 seen=lambda: "the focus on %s, menus open %s" % (describe(focused_node(frame)), menus_open(run)))
    # A way that failed leaves the keys where it left them: the next one
    # clicks into the Mass field first.
    each_way([("Alt+F, Escape", lambda: run.key("alt+f")),
              ("a click on File, Escape", lambda: run.click(run.find("menu item", "File", bar)))], walk_one)


def journey_escape_in_method_window(session):
    """In a new method's window, the keys in its first field: Alt+H (no
    control of the window marks H) opens the Help menu, Escape closes it, and
    Alt+W then takes the form's control that marks W, never the Window
    menu."""
    templates = dialog_templates(os.path.abspath(sys.argv[4]))
    run = session.start()
    method = journeys.open_new_method(run, "Mesoporous material")
    tree = Tree(method, templates)
    letters = {e["letter"] for e in tree.marked()}
    check("h" not in letters, "the method window marks H")
    marking = [e for e in tree.marked() if e["letter"] == "w"]
    check(len(marking) == 1, "the method window marks W on %s" % [(e["role"], e["name"]) for e in marking])
    target = tree.after_label(marking[0]) if marking[0]["role"] == "label" else marking[0]
    check(target is not None, "nothing follows the label %r" % marking[0]["name"])
    start = next((e["node"] for e in tree.entries if e["role"] == "text" and e["enabled"] and e is not target), None)
    check(start is not None, "the method window has no field")
    run.click(start)
    wait_for("the cursor in %s" % describe(start), lambda: focused(start))
    run.key("alt+h")
    wait_for("the Help menu after Alt+H", lambda: menus_open(run) == ["Help"])
    run.key("Escape")
    wait_for("the Help menu closed by Escape", lambda: not menus_open(run))
    run.key("alt+w")
    wait_for("the %s after %r after Alt+W" % (target["role"], marking[0]["name"]), lambda: focused(target["node"]),
             seen=lambda: "the focus on %s, menus open %s, the menu bar %s the keys" % (
                 describe(focused_node(method)), menus_open(run), "has" if menu_bar_has_keys(run) else "has not"))
    check(not menus_open(run), "Alt+W opened the menu %s" % menus_open(run))
    note("Alt+H, Escape, Alt+W: the %s after %r has the keys" % (target["role"], marking[0]["name"]))


def journey_view_list_shows_keys(session):
    """A new sample's view list, the Full Editor chosen in it with the mouse:
    the list keeps the keys and shows it, its picture differs from the one
    it shows (with the same entry) once a click into the form has taken
    them."""
    run = session.start()
    frame = journeys.new_sample(run)
    selector = run.find("combo box", re.compile(r"Editor$"), frame, what="the view list")
    journeys.choose_in_list(run, selector, "Full Editor")
    wait_for("the Full Editor", lambda: run.find_all("page tab", None, frame))
    wait_for("the keys on the view list after the mouse chose the Full Editor (they are on %s)"
             % describe(focused_node(frame)), lambda: focused(selector) and name_of(selector) == "Full Editor")
    # The list as the window shows it (its parent, the button bar, cuts it).
    x, y, w, h = extents(selector)
    bx, by, bw, bh = extents(selector.get_parent())
    box = (max(x, bx), max(y, by), min(x + w, bx + bw) - max(x, bx), min(y + h, by + bh) - max(y, by))
    shot = os.path.join(session.work, "view-list.png")
    run.desktop.xdotool("mousemove", 1, 1)
    _, marked = wait_for_picture(run.desktop, "the view list with the keys", box, shot)
    sample = journeys.field_after(run, frame, "Sample:")
    run.click(sample)
    wait_for("the cursor in the Sample field", lambda: focused(sample) and not focused(selector))
    run.desktop.xdotool("mousemove", 1, 1)
    _, without = wait_for_picture(run.desktop, "the view list without the keys", box, shot)
    check(name_of(selector) == "Full Editor", "the view list reads %r" % name_of(selector))
    check(marked != without, "the view list has the keys after the mouse chose the Full Editor, "
          "but draws no focus mark: its picture is the one it shows without them (%s)" % shot)
    note("the view list chosen with the mouse keeps the keys and draws its focus mark")


def journey_alt_alone_in_mass_field(session):
    """The cursor in a new sample's Mass field, Alt pressed and released
    alone: the menu bar takes the keys and shows it, its File title drawn
    as it is while its menu is open, and a 5 typed then types nothing.
    Escape, Alt once more, or F and Escape on the File menu it opens, each
    give the keys back to the Mass field: the title is drawn as before and
    a 5 typed goes into the field."""
    run = session.start()
    frame = journeys.new_sample(run)
    mass = journeys.field_after(run, frame, "Mass:")
    bar = run.find("menu bar", None, run.main_window())
    box = extents(run.find("menu item", "File", bar))
    shot = os.path.join(session.work, "file-title.png")
    run.click(mass)
    wait_for("the cursor in the Mass field", lambda: focused(mass))
    run.desktop.xdotool("mousemove", 1, 1)
    _, plain = wait_for_picture(run.desktop, "the File title", box, shot)
    before = text_of(mass)

    def walk_one(leave):
        run.click(mass)
        wait_for("the cursor in the Mass field", lambda: focused(mass))
        run.desktop.xdotool("mousemove", 1, 1)
        run.key("alt")
        wait_for("the menu bar with the keys after Alt alone", lambda: menu_bar_has_keys(run),
                 seen=lambda: "the focus on %s" % describe(focused_node(frame)))
        try:
            wait_for_picture(run.desktop, "the File title marked", box, shot, accept=lambda pixels: pixels != plain,
                             deadline=10.0)
        except Failure:
            raise Failure("the menu bar has the keys after Alt alone but shows no sign of them: its File title "
                          "is drawn as it is without them (%s)" % shot)
        run.key("5")
        leave()
        wait_for("the keys back in the Mass field", lambda: focused(mass) and not menu_bar_has_keys(run),
                 seen=lambda: "the menu bar %s the keys, the focus on %s, menus open %s" % (
                     "has" if menu_bar_has_keys(run) else "has not", describe(focused_node(frame)),
                     menus_open(run)))
        check(text_of(mass) == before, "the 5 typed while the menu bar had the keys reached the Mass field "
              "(it reads %r)" % text_of(mass))
        wait_for_picture(run.desktop, "the File title drawn as before", box, shot,
                         accept=lambda pixels: pixels == plain)
        run.key("End", "5")
        wait_for("the 5 typed into the Mass field (it reads %r)" % text_of(mass),
                 lambda: text_of(mass) == before + "5",
                 seen=lambda: "the Mass field reads %r, the focus on %s" % (text_of(mass),
                                                                        describe(focused_node(frame))))
        run.key("BackSpace")
        wait_for("the 5 taken back", lambda: text_of(mass) == before)

    def letter_then_escape():
        run.key("f")
        wait_for("the File menu after F", lambda: menus_open(run) == ["File"])
        run.key("Escape")
    each_way([("Escape", lambda: run.key("Escape")),
              ("Alt once more", lambda: run.key("alt")),
              ("F, then Escape on the File menu", letter_then_escape)], walk_one)


def wheel_steps(run, node, *buttons):
    """Steps of the mouse wheel with the pointer on the node (button 4 away
    from the user, up a list; 5 towards the user, down it)."""
    x, y, w, h = extents(node)
    args = ["mousemove", "--sync", x + w // 2, y + h // 2]
    for button in buttons:
        args += ["click", button]
    run.desktop.xdotool(*args)
    run.must_live("wheel steps over " + (name_of(node) or role_of(node)))


def wheel_neighbour(run, combo):
    """The wheel button that steps the drop-down list to a neighbouring
    file of its entry (5 down to the next, else 4 up to the one before),
    and that entry; (None, None) when it has none (Browse... comes next)."""
    listed = entries(run, combo)
    shown = name_of(combo)
    if shown not in listed:
        return None, None
    at = listed.index(shown)
    if at + 1 < len(listed) and not BROWSE.search(listed[at + 1]):
        return 5, listed[at + 1]
    if at > 0 and not BROWSE.search(listed[at - 1]):
        return 4, listed[at - 1]
    return None, None


def journey_wheel_leaves_lists_alone(session):
    """A new sample, the cursor in its Mass field: wheel steps with the
    pointer over the Method list and over the Adsorptive list, which do not
    have the keys, change neither list and open nothing, and a 5 typed after
    them goes into the Mass field. The Adsorptive list given the keys (a
    click drops it down, Escape closes it) steps to its neighbouring entry
    with the wheel, as with an arrow key."""
    run = session.start()
    frame = journeys.new_sample(run)
    mass = journeys.field_after(run, frame, "Mass:")
    lists = {label: journeys.field_after(run, frame, label) for label in ("Method:", "Adsorptive:")}
    adsorptive = lists["Adsorptive:"]
    shown = name_of(adsorptive)
    button, neighbour = wheel_neighbour(run, adsorptive)
    check(button is not None, "the Adsorptive list shows %r and offers %s" % (shown, entries(run, adsorptive)))
    run.click(mass)
    wait_for("the cursor in the Mass field", lambda: focused(mass))
    before = values(frame)
    typed = text_of(mass)
    popups = set(run.popup_windows())
    # Steps towards a neighbouring file of each list's entry (where the list
    # offers one), two of them, then a step each way.
    for label, combo in lists.items():
        towards = wheel_neighbour(run, combo)[0] or 5
        wheel_steps(run, combo, towards, towards, 4, 5)
    # The keys come to the program behind the wheel steps.
    run.key("End", "5")

    def seen():
        return "the lists read %s, the Mass field %r, windows %s, lists open %d, the focus on %s" % (
            {label: name_of(c) for label, c in lists.items()}, text_of(mass), choosers(run),
            len(set(run.popup_windows()) - popups), describe(focused_node(frame)))
    wait_for("the 5 typed into the Mass field after the wheel steps", lambda: text_of(mass) == typed + "5",
             seen=seen)
    after = values(frame)
    changed = [(a, b) for a, b in zip(before, after) if a != b and b != ("text", typed + "5")]
    check(not changed and len(after) == len(before), "wheel steps over lists without the keys changed %s; %s"
          % (changed, seen()))
    check(not choosers(run) and not set(run.popup_windows()) - popups, "the wheel steps opened something: %s"
          % seen())
    run.key("BackSpace")
    wait_for("the 5 taken back", lambda: text_of(mass) == typed)
    note("wheel steps over the Method and Adsorptive lists without the keys: both lists unchanged, the 5 in Mass")

    run.click(adsorptive)
    wait_for("the Adsorptive list dropped down", lambda: set(run.popup_windows()) - popups)
    run.key("Escape")
    wait_for("the Adsorptive list closed", lambda: not set(run.popup_windows()) - popups)
    wait_for("the keys on the Adsorptive list", lambda: focused(adsorptive),
             seen=lambda: "the focus on %s" % describe(focused_node(frame)))
    check(name_of(adsorptive) == shown, "the Adsorptive list reads %r after a drop-down and Escape"
          % name_of(adsorptive))
    wheel_steps(run, adsorptive, button)
    wait_for("the Adsorptive list on %r after a wheel step with the keys" % neighbour,
             lambda: name_of(adsorptive) == neighbour, seen=seen)
    check(not choosers(run), "the wheel step opened %s" % choosers(run))
    note("the Adsorptive list with the keys: a wheel step moved it from %r to %r" % (shown, neighbour))


JOURNEYS = {
    "letters_typed_fast": journey_letters_typed_fast,
    "focus_mark_after_letters": journey_focus_mark_after_letters,
    "escape_gives_keys_back": journey_escape_gives_keys_back,
    "escape_in_method_window": journey_escape_in_method_window,
    "view_list_shows_keys": journey_view_list_shows_keys,
    "alt_alone_in_mass_field": journey_alt_alone_in_mass_field,
    "wheel_leaves_lists_alone": journey_wheel_leaves_lists_alone,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
