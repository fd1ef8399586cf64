#!/usr/bin/python3
"""A keyboard user in the program's windows: Alt with a letter moves to the
field after a label, presses a button or opens a menu, and never types into
a field or changes a list; Return in a sample that is left as it was
leaves it unchanged.

Usage: keyboard_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (Atspi, Failure, check, checked, children, enabled, extents, name_of, note,  # noqa: E402
                            role_of, run_journey, showing, states, text_of, wait_for, walk)
from journeys import (answer_message, choose_files, entered_sample_with_isotherm, field_after, fields_after,  # noqa: E402
                      new_sample, open_new_method, sample_frame, save_and_close, set_user_mode)
import analyzer_journeys  # noqa: E402


# ---------------------------------------------------------------------------
# What the screen shows


def focused(node):
    state = states(node)
    return state is not None and state.contains(Atspi.StateType.FOCUSED)


def menus_open(run):
    """The titles of the menu bar's menus whose lists are open."""
    bar = run.find("menu bar", None, run.main_window())
    return [name_of(m) for m in children(bar) if any(showing(i) for i in children(m))]


def menu_bar_has_keys(run):
    bar = run.find("menu bar", None, run.main_window())
    return focused(bar) or any(focused(m) for m in children(bar))


def key_binding(node):
    """The Alt key a button, check box or radio button shows underlined
    ("s" for "&Save"), or None."""
    try:
        for i in range(Atspi.Action.get_n_actions(node)):
            found = re.match(r"^Alt\+(.)$", Atspi.Action.get_key_binding(node, i) or "")
            if found:
                return found.group(1).lower()
    except Exception:
        return None
    return None


def marked_letter(text):
    """The letter a caption marks with "&" (lower case), or None."""
    i = 0
    while i + 1 < len(text):
        if text[i] == "&":
            if text[i + 1] != "&":
                return text[i + 1].lower()
            i += 1
        i += 1
    return None


def dialog_templates(source):
    """The program's dialog and form templates: {id: [(kind, caption)]}, the
    captions as written, "&" and all."""
    templates = {}
    current = None
    for path in sorted(glob.glob(os.path.join(source, "resources", "dialogs", "*.dlg"))):
        with open(path, encoding="utf-8") as f:
            for line in f:
                head = re.match(r'^(dialog|form)\s+(\d+)\s', line)
                if head:
                    current = templates.setdefault(int(head.group(2)), [])
                    continue
                if line.strip() == "end":
                    current = None
                    continue
                item = re.match(r'^\s+(\w+)\s+\S+\s+"((?:[^"\\]|\\.)*)"', line)
                if current is not None and item:
                    current.append((item.group(1), item.group(2)))
    return templates


def shown_text(caption):
    return caption.replace("&&", "\0").replace("&", "").replace("\0", "&")


LABEL_KINDS = ("static", "rtext", "ctext")
CONTROL_ROLES = ("label", "push button", "check box", "radio button", "toggle button")
FIELD_ROLES = ("text", "combo box", "list", "table", "check box", "radio button", "push button", "spin button",
               "tree table")


class Tree:
    """One reading of a window through the screen reader: its shown nodes
    in order, each with its place (the indexes from the window down), role,
    name, state and the letter it marks with "&" (a button's from its key
    binding, a label's from the form it lies in)."""

    def __init__(self, window, templates):
        self.window = window
        self.entries = []

        def visit(node, path):
            if not showing(node):
                return
            role = role_of(node)
            self.entries.append({"path": path, "node": node, "role": role,
                                 "name": text_of(node) if role == "label" else name_of(node),
                                 "enabled": enabled(node), "letter": None})
            for i, child in enumerate(children(node)):
                visit(child, path + (i,))
        visit(window, ())
        for entry in self.entries:
            if entry["role"] in CONTROL_ROLES[1:] and entry["enabled"]:
                entry["letter"] = key_binding(entry["node"])
        forms = {}
        for entry in self.entries:
            if entry["role"] == "label" and entry["name"]:
                forms.setdefault(entry["path"][:-1], []).append(entry)
        # A form's labels: the template that holds the most of them (a label
        # the program writes itself, a description, is in none).
        for labels in forms.values():
            names = {e["name"] for e in labels}
            best, held = None, 1
            for captions in templates.values():
                shown = {shown_text(c): c for kind, c in captions if kind in LABEL_KINDS}
                common = len(names & set(shown))
                if common > held or (common == held and best is not None and len(shown) < len(best)):
                    best, held = shown, common
            for entry in labels:
                if best is not None and entry["enabled"] and entry["name"] in best:
                    entry["letter"] = marked_letter(best[entry["name"]])

    def marked(self):
        return [e for e in self.entries if e["letter"]]

    def entry_of(self, node):
        box = extents(node)
        role = role_of(node)
        return next((e for e in self.entries if e["role"] == role and extents(e["node"]) == box), None)

    def mnemonic_target(self, focus, letter):
        """The control that Alt with the letter must reach by the mnemonic rule
        of the program's forms: the focused control when it marks it; else the first control marking it below the
        view that holds the focus, then below each window round that in turn
        out to the window; None when no control marks it (the menu's turn)."""
        if focus["letter"] == letter:
            return focus
        searched = None
        for depth in range(len(focus["path"]) - 1, -1, -1):
            within = focus["path"][:depth]
            for e in self.entries:
                p = e["path"]
                if len(p) <= depth or p[:depth] != within:
                    continue
                if searched is not None and p[:len(searched)] == searched:
                    continue
                if e["letter"] == letter:
                    return e
            searched = within
        return None

    def after_label(self, label):
        """The control a label gives the focus to: the next enabled field
        after it among its siblings."""
        i = self.entries.index(label)
        parent = label["path"][:-1]
        for e in self.entries[i + 1:]:
            if e["path"][:-1] == parent and e["role"] in FIELD_ROLES and e["enabled"]:
                return e
        return None


def menu_letters(run):
    """The menu bar's menus by the letter each marks: {letter: title}."""
    bar = run.find("menu bar", None, run.main_window())
    out = {}
    for menu in children(bar):
        letter = key_binding(menu)
        if letter and enabled(menu):
            out.setdefault(letter, name_of(menu))
    return out


def values(window):
    """What the user entered or chose in a window, as the screen reader
    reads it: each field's text, each list's choice, each box's check, each
    ticked entry of a list."""
    out = []
    for node in walk(window, shown_only=True):
        role = role_of(node)
        if not showing(node):
            continue
        if role == "text":
            out.append(("text", text_of(node)))
        elif role == "combo box":
            out.append(("combo box", name_of(node)))
        elif role in ("check box", "radio button"):
            out.append((name_of(node), checked(node)))
        elif role in ("list item", "table cell") and checked(node):
            out.append(("ticked", name_of(node)))
    return out


def other_windows(run, known):
    """Shown top-level windows and document windows that were not there."""
    found = []
    for w in run.top_windows():
        if role_of(w) in ("dialog", "alert", "file chooser", "window") or \
                (role_of(w) == "frame" and not name_of(w).startswith("Halden")):
            found.append(w)
    pane = next((c for c in children(run.main_window()) if role_of(c) == "layered pane"), None)
    if pane is not None:
        found += [w for w in children(pane) if role_of(w) == "frame" and showing(w)]
    return [w for w in found if (role_of(w), name_of(w)) not in known]


def window_names(run):
    return {(role_of(w), name_of(w)) for w in other_windows(run, set())}


def put_away(run, window):
    """Closes a window a button opened: a dialog with Escape, else (and a
    document window) with its Cancel, No, Close or OK."""
    for attempt in range(3):
        if not showing(window):
            return
        if attempt == 0 and role_of(window) != "frame":
            run.key("Escape")
        else:
            for name in ("Cancel", "No", "Close", "OK"):
                buttons = [b for b in run.find_all("push button", name, window) if enabled(b)]
                if buttons:
                    run.click(buttons[0])
                    break
        try:
            run.gone(window, "the window %r" % name_of(window), deadline=10.0)
            return
        except Failure:
            continue
    raise Failure("%s: the window %r a key opened does not close" % (run.name, name_of(window)))


class Tour:
    """Every letter a window marks, pressed with Alt where the focus is, and
    what each did; the rows of the journeys' table."""

    rows = []

    def __init__(self, run, window, kind, templates):
        self.run = run
        self.window = window
        self.kind = kind
        self.templates = templates
        self.chosen = 0     # check boxes and radio buttons clicked by their own letter

    def press_all(self, start=None, last=(), before_last=None, only=None, skip=(), keep=()):
        """Presses Alt with each letter the window's controls or the menu
        bar mark. start: finds the node the focus is put back on before each
        key (a field is clicked, a list is clicked and its list closed), or
        None to leave the focus where the keys put it. Letters in last go at the
        end, in that order (a button that ends the window), after
        before_last() when given. only and skip choose among the letters
        (a wizard's page buttons are pressed on their own); a window that a
        button named in keep opens stays open (a wizard's Finish)."""
        run = self.run
        menus = menu_letters(run)
        letters = sorted({e["letter"] for e in Tree(self.window, self.templates).marked()} | set(menus))
        letters = [l for l in letters if (only is None or l in only) and l not in skip]
        letters = [l for l in letters if l not in last] + [l for l in last if l in letters]
        for letter in letters:
            if not showing(self.window):
                break
            if before_last is not None and letter in last:
                before_last()
                before_last = None
            node = start() if start is not None else None
            if node is not None:
                self.focus_on(node)
            tree = Tree(self.window, self.templates)
            focus = tree.entry_of(node) if node is not None else self.focused_entry(tree)
            check(focus is not None, "%s: %s has no control with the focus" % (run.name, self.kind))
            self.press(tree, focus, letter, tree.mnemonic_target(focus, letter), menus, keep)
        return letters

    def focus_on(self, start):
        # Clicked every time, as a user puts the cursor back: the letter
        # before may have moved it. The pointer leaves the control first:
        # xdotool's wait for the pointer to arrive never ends when it is
        # there already.
        run = self.run
        run.desktop.xdotool("mousemove", 1, 1)
        run.click(start)
        if role_of(start) == "combo box":
            wait_for("%s: the list of %r open" % (run.name, name_of(start)),
                     lambda: any(showing(c) for c in children(start)))
            run.key("Escape")
        wait_for("%s: the focus on the %s %r" % (run.name, role_of(start), name_of(start)), lambda: focused(start))

    def focused_entry(self, tree):
        found = [e for e in tree.entries if e["path"] and focused(e["node"]) and e["role"] != "frame"]
        return found[-1] if found else tree.entries[0]

    def press(self, tree, focus, letter, target, menus, keep=()):
        run = self.run
        key = "Alt+" + letter.upper()
        before = values(self.window)
        known = window_names(run)
        start = focus["node"]
        run.key("alt+" + letter)
        aimed = None
        turned = False
        if target is None and letter in menus:
            wanted = menus[letter]
            wait_for("%s: the menu %s after %s" % (run.name, wanted, key), lambda: menus_open(run) == [wanted])
            effect = "menu %s opened" % wanted
            run.key("Escape")
            wait_for("%s: the menu closed" % run.name, lambda: not menus_open(run))
            # Escape gives the keys back to the window: the menu bar, which
            # would show no sign of them, keeps none.
            wait_for("%s: the menu bar leaves the keys after Escape" % run.name, lambda: not menu_bar_has_keys(run))
        elif target is None or (target["role"] == "label" and tree.after_label(target) is not None and
                                tree.after_label(target)["path"] == focus["path"]):
            # Nothing visible to wait for: a key with a sure effect after it
            # shows that the letter was handled before it.
            run.key("Tab")
            wait_for("%s: Tab after %s" % (run.name, key), lambda: not focused(start))
            effect = "nothing" if target is None else "focus stays on the %s after %r" % (focus["role"], target["name"])
        elif target["role"] == "label":
            following = tree.after_label(target)
            check(following is not None, "%s: nothing follows the label %r" % (run.name, target["name"]))
            wait_for("%s: the focus on the control after %r after %s" % (run.name, target["name"], key),
                     lambda: focused(following["node"]))
            effect = "focus to the %s after %r" % (following["role"], target["name"])
        else:
            # A button: its action. A window it opens is closed again; a
            # check box or radio button it clicks is the user's choice.
            node = target["node"]
            was = checked(node)

            def acted():
                run.must_live("after " + key)
                opened = other_windows(run, known)
                if opened:
                    return ("opened", opened[0])
                if not showing(self.window):
                    return ("closed", None)
                if not showing(node):
                    return ("turned", None)
                if focused(node) or checked(node) != was or not enabled(node):
                    return ("pressed", None)
                return None
            how, opened = wait_for("%s: the action of %r after %s" % (run.name, target["name"], key), acted)
            effect = "%r pressed" % target["name"]
            if how == "opened":
                effect += ": %r opened" % name_of(opened)
                if target["name"] not in keep:
                    put_away(run, opened)
            elif how == "closed":
                effect += ": the window closed"
            elif how == "turned":
                effect += ": the window turns its page"
                turned = True
            aimed = target
        after = values(self.window) if showing(self.window) else before
        changes = [(a, b) for a, b in zip(before, after) if a != b]
        if len(before) != len(after):
            changes.append(("the number of values", (len(before), len(after))))
        if aimed is not None and changes:
            if aimed["role"] in ("check box", "radio button") and all(isinstance(b[1], bool) for a, b in changes):
                effect += " (its own choice, %s, put back)" % ("checked" if checked(aimed["node"]) else "cleared")
                self.chosen += 1
                self.put_back(before)
                after = values(self.window)
                changes = [(a, b) for a, b in zip(before, after) if a != b]
            elif turned:
                # A wizard's Next and Back show another page of fields.
                changes = []
        Tour.rows.append((self.kind, letter.upper(), effect, len(changes)))
        note("%s: %s: %s%s" % (self.kind, key, effect, "; CHANGED %s" % changes if changes else ""))
        check(not changes, "%s: %s (%s) changed %s" % (self.kind, key, effect, changes))

    def put_back(self, before):
        """Clicks the boxes and radio buttons whose check a letter changed
        back as they were, as the user would."""
        run = self.run
        was = {name: state for name, state in before if isinstance(state, bool)}
        for attempt in range(2):
            for node in walk(self.window, shown_only=True):
                name = name_of(node)
                if role_of(node) in ("check box", "radio button") and name in was and checked(node) != was[name] \
                        and (attempt or not checked(node)):
                    run.click(node)

                    def back(node=node, name=name):
                        # A choice that asks before it goes back is answered Yes.
                        for alert in (w for w in run.top_windows() if role_of(w) == "alert"):
                            run.click_button("Yes", alert)
                            run.gone(alert, "the question")
                        return checked(node) == was[name]
                    wait_for("%s: %r put back" % (run.name, name), back)


def print_table():
    rows = Tour.rows
    width = max(len(r[0]) for r in rows) if rows else 10
    lines = ["%-*s  key    values changed  effect" % (width, "window")]
    for kind, letter, effect, changed in rows:
        lines.append("%-*s  Alt+%s  %14d  %s" % (width, kind, letter, changed, effect))
    kinds = sorted({r[0] for r in rows})
    lines.append("%d window kinds, %d keys, %d values changed by a key" % (
        len(kinds), len(rows), sum(r[3] for r in rows)))
    print("\n".join(lines))


# ---------------------------------------------------------------------------
# Steps


def source_folder():
    return os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else os.getcwd()


def file_state(path):
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


def reopened_sample(run):
    """A new sample saved and closed, then opened with File > Open as a
    user finds it again: its window and file."""
    path = save_and_close(run, new_sample(run))
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    frame = sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    wait_for("%s: the form of the sample window" % run.name, lambda: fields_after(frame, "Sample:"))
    return frame, path


def save_button(run, frame):
    return run.find("push button", "Save", frame)


def closes_without_question(run, frame):
    """Close on a window with nothing changed: it closes, and asks nothing."""
    run.click_button("Close", frame)

    def outcome():
        run.must_live("after Close")
        asked = [w for w in run.top_windows() if role_of(w) == "alert"]
        if asked:
            return ("asked", [text_of(n) for n in walk(asked[0]) if role_of(n) == "label"])
        return ("closed", None) if not showing(frame) else None
    how, texts = wait_for("%s: the window closed or a question" % run.name, outcome)
    check(how == "closed", "%s: Close asks %s though nothing was changed" % (run.name, texts))


def activate(run, window):
    """Makes a document window the active one with a click on its title."""
    x, y, w, h = extents(window)
    run.desktop.xdotool("mousemove", 1, 1)
    run.desktop.xdotool("mousemove", "--sync", x + w // 3, y + 8, "click", 1)
    wait_for("%s: %r active" % (run.name, name_of(window)), lambda: focused(window) or any(
        focused(n) for n in walk(window, shown_only=True)))


def first_field(frame):
    return next(n for n in walk(frame, shown_only=True) if role_of(n) == "text" and showing(n) and enabled(n))


# ---------------------------------------------------------------------------
# The journeys: the keys of a form


def journey_alt_a_in_sample_field(session):
    """File > New Sample, the cursor in the Sample field, Alt+A: the field
    keeps its text and the cursor goes to the Adsorptive list, whose label
    marks A ("&Adsorptive:")."""
    run = session.start()
    frame = new_sample(run)
    sample = field_after(run, frame, "Sample:")
    adsorptive = field_after(run, frame, "Adsorptive:")
    text, gas = text_of(sample), name_of(adsorptive)
    run.click(sample)
    wait_for("the cursor in the Sample field", lambda: focused(sample))
    run.key("alt+a")
    wait_for("the cursor in the Adsorptive list after Alt+A",
             lambda: focused(adsorptive) or text_of(sample) != text)
    check(text_of(sample) == text, "Alt+A typed into the Sample field: it reads %r, not %r" % (text_of(sample), text))
    check(name_of(adsorptive) == gas, "Alt+A changed the Adsorptive list to %r" % name_of(adsorptive))
    wait_for("the cursor in the Adsorptive list", lambda: focused(adsorptive))
    note("Alt+A: the Sample field reads %r, the cursor is in the Adsorptive list (%s)" % (text, gas))


def journey_alt_letters_in_operator_field(session):
    """The cursor in the Operator field, Alt+A then Alt+Y: the cursor goes
    to the Adsorptive list ("&Adsorptive:"), then to the Analysis conditions
    list ("Anal&ysis conditions:"); the Operator field stays empty and the
    adsorptive stays Nitrogen, on the screen and in the file saved and
    opened again."""
    run = session.start()
    frame = new_sample(run)
    operator = field_after(run, frame, "Operator:")
    adsorptive = field_after(run, frame, "Adsorptive:")
    conditions = field_after(run, frame, "Analysis conditions:")
    gas = name_of(adsorptive)
    check(gas == "Nitrogen", "a new sample's adsorptive is %r" % gas)
    run.click(operator)
    wait_for("the cursor in the Operator field", lambda: focused(operator))
    run.key("alt+a")
    wait_for("the cursor in the Adsorptive list after Alt+A", lambda: focused(adsorptive) or text_of(operator))
    run.key("alt+y")
    wait_for("the cursor in the Analysis conditions list after Alt+Y",
             lambda: focused(conditions) or name_of(adsorptive) != gas)
    check(text_of(operator) == "", "Alt+A typed into the Operator field: it reads %r" % text_of(operator))
    check(name_of(adsorptive) == gas, "Alt+Y changed the Adsorptive list from %s to %s, nothing was clicked" % (
        gas, name_of(adsorptive)))
    path = save_and_close(run, frame)
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    again = sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    saved = wait_for("the saved sample's adsorptive", lambda: name_of(field_after(run, again, "Adsorptive:")))
    check(saved == gas, "the saved sample's adsorptive is %s" % saved)
    check(text_of(field_after(run, again, "Operator:")) == "", "the saved sample has an operator")
    note("Alt+A, Alt+Y: the operator empty and the adsorptive %s, also in %s" % (saved, os.path.basename(path)))


def journey_alt_f_alt_a_in_mass_field(session):
    """A mass typed in, Alt+F opens the File menu; Alt+A (Alt pressed again
    closes the menu, as it does) takes the form's "&Adsorptive:", not the
    menu's "Save &As...", and types nothing into the Mass field, also when
    a busy program reads the A together with the Alt, and when a busy X
    server sends the A to the menu that the Alt closed; Alt+F and C then is
    File > Close, which asks to save the new sample."""
    run = session.start()
    frame = new_sample(run)
    mass = field_after(run, frame, "Mass:")
    adsorptive = field_after(run, frame, "Adsorptive:")
    run.set_text(mass, "0.2500")
    wait_for("the mass typed", lambda: text_of(mass) == "0.2500")
    # The keys as typed; typed ahead of a busy program, which reads the A
    # with the Alt that closes the menu; and sent by a busy server to the
    # closed menu, the program having closed it before the server heard of
    # it: the A still takes the label's control.
    def to_closed_menu(menu):
        run.desktop.xdotool("keydown", "alt")
        wait_for("the File menu closed by the Alt", lambda: not menus_open(run) and focused(mass))
        run.key_to_window(menu, "a", ["Alt_L"])
        run.desktop.xdotool("keyup", "alt")
    for press, how in ((lambda menu: run.key("alt+a"), ""), (lambda menu: run.keys_ahead("alt+a"), " read with the Alt"),
                       (to_closed_menu, " sent to the closed menu")):
        run.click(mass)
        wait_for("the cursor in the Mass field", lambda: focused(mass))
        before = run.popup_windows()
        known = window_names(run)
        run.key("alt+f")
        wait_for("the File menu after Alt+F", lambda: menus_open(run) == ["File"])
        menu = wait_for("the File menu's window", lambda: [w for w in run.popup_windows() if w not in before])
        check(len(menu) == 1, "Alt+F showed %d windows" % len(menu))
        press(menu[0])
        wait_for("the File menu closed and the cursor moved after Alt+A" + how,
                 lambda: not menus_open(run) and (focused(adsorptive) or text_of(mass) != "0.2500" or
                                                  other_windows(run, known)),
                 seen=lambda: "menus open %s, the Mass field %s and reading %r, windows opened %s" % (
                     menus_open(run), "focused" if focused(mass) else "not focused", text_of(mass),
                     [name_of(w) for w in other_windows(run, known)]))
        check(not other_windows(run, known), "Alt+A%s opened %s: the menu took it" % (
            how, [name_of(w) for w in other_windows(run, known)]))
        check(text_of(mass) == "0.2500", "Alt+A%s typed into the Mass field: it reads %r" % (how, text_of(mass)))
        check(showing(frame), "the sample window closed on Alt+A" + how)
        wait_for("the cursor in the Adsorptive list", lambda: focused(adsorptive))
        note("Alt+F, Alt+A%s: the Mass field reads 0.2500, the cursor is in the Adsorptive list" % how)
    run.key("alt+f")
    wait_for("the File menu after Alt+F", lambda: menus_open(run) == ["File"])
    run.key("c")
    text = answer_message(run, r".", "No")
    note("Alt+F, C: File > Close asks: %s" % text)
    run.gone(frame, "the sample window")


def journey_alt_letters_on_frame_buttons(session):
    """With the focus on the button bar of a port's new sample (the view
    list at its foot just used), Alt+C is the bar's Close, and the form
    marks no C. The method window that the New Method wizard's Finish opens
    has the keys in its form: Alt+S is its Save all the same (no control of
    the form marks S), and the method file is written."""
    run = analyzer_journeys.add_demonstration_analyzer(session)
    run.click_button("Analysis", analyzer_journeys.status_window(run))
    window = analyzer_journeys.analysis_window(run)
    run.click(run.find_all("push button", "New", window)[0])
    frame = sample_frame(run)
    selector = run.find("combo box", re.compile(r"Editor$"), frame, what="the view selector")
    run.click(selector)
    wait_for("the view selector's list", lambda: any(showing(c) for c in children(selector)))
    run.key("Escape")
    wait_for("the focus on the view selector", lambda: focused(selector))
    conditions = field_after(run, frame, "Analysis conditions:")
    run.key("alt+c")

    def outcome():
        run.must_live("after Alt+C")
        if [w for w in run.top_windows() if role_of(w) == "alert"]:
            return "asked"
        if not showing(frame):
            return "closed"
        if focused(conditions):
            return "the Analysis conditions list"
        return None
    how = wait_for("the sample window's Close after Alt+C", outcome)
    check(how != "the Analysis conditions list",
          "Alt+C with the focus on the button bar moved the cursor to the Analysis conditions list: "
          "the window stays open")
    if how == "asked":
        note("Alt+C: Close asks: " + answer_message(run, r".", "No"))
    run.gone(frame, "the port's sample window")
    note("Alt+C closed the port's sample window")

    method = open_new_method(run, "Mesoporous material")
    path = name_of(method)
    save = run.find("push button", "Save", method)
    wait_for("the method's Save enabled", lambda: enabled(save))
    adsorptive = field_after(run, method, "Adsorptive:")
    run.key("alt+s")
    how = wait_for("the method saved after Alt+S", lambda: "saved" if os.path.isfile(path) else
                   "the Adsorptive list" if focused(adsorptive) else None)
    check(how == "saved", "Alt+S in the method window moved the cursor to the Adsorptive list and saved no %s" %
          os.path.basename(path))
    wait_for("the method's Save greyed after the save", lambda: not enabled(save))
    note("Alt+S saved " + os.path.basename(path))


def journey_return_in_fresh_sample(session):
    """A sample opened again as it was saved: Return where the window puts
    the cursor, then at each stop of the form that Tab reaches, changes
    nothing: Save stays greyed, the file stays as it is and Close asks
    nothing."""
    run = session.start()
    frame, path = reopened_sample(run)
    on_disk = file_state(path)
    save = save_button(run, frame)
    wait_for("Save greyed in the sample opened", lambda: not enabled(save))
    stops, places = [], []
    for stop in range(30):
        focus = next((n for n in walk(frame, shown_only=True) if focused(n) and role_of(n) in FIELD_ROLES), None)
        what = "%s %r" % (role_of(focus), name_of(focus)) if focus is not None else "the window"
        place = (role_of(focus), extents(focus)) if focus is not None else None
        if places and place == places[0]:
            break
        stops.append(what)
        places.append(place)
        if focus is not None and role_of(focus) == "push button":
            # Return presses a push button: that is its action.
            run.key("Tab")
            wait_for("%s: Tab from %s" % (run.name, what), lambda: not focused(focus))
            continue
        known = window_names(run)
        run.key("Return")
        run.key("Tab")
        wait_for("%s: Tab after Return on %s" % (run.name, what),
                 lambda: focus is None or not focused(focus) or other_windows(run, known))
        opened = other_windows(run, known)
        check(not opened, "Return on %s opened %s" % (what, [name_of(w) for w in opened]))
        check(not enabled(save), "Return on %s enabled Save in the sample opened as it was saved" % what)
    note("Return at %d stops: %s" % (len(stops), stops))
    check(file_state(path) == on_disk, "the sample file changed")
    closes_without_question(run, frame)
    note("Save stayed greyed, Close asked nothing")


# ---------------------------------------------------------------------------
# The journeys: every letter of a window


def journey_keys_in_sample_windows(session):
    """Every letter the sample window marks, with Alt, in the basic editor,
    the full editor's sample information and report options, and the
    isotherm editor of a sample of entered data: each takes its label's
    field, presses its button or opens its menu, and no field or choice
    changes; Save stays greyed and the file as it was. C and S are the
    window's Close and Save in each view (no page marks them): Save is
    pressed last in the report options, Close last in the isotherm
    editor."""
    from journeys import choose_view, tab
    templates = dialog_templates(source_folder())
    run = session.start()
    frame, path = reopened_sample(run)
    on_disk = file_state(path)
    save = save_button(run, frame)
    # A radio button or box its own letter clicked (and the user clicked
    # back) leaves the sample changed: Save is on then, and only then.
    basic = Tour(run, frame, "sample, basic editor", templates)
    basic.press_all(lambda: first_field(frame), skip=("c", "s"))
    if not basic.chosen:
        check(not enabled(save), "Save is enabled after the keys")
    set_user_mode(run, "Advanced")
    choose_view(run, frame, "Full Editor")
    tab(run, frame, 0)
    tour = Tour(run, frame, "sample, full editor", templates)
    tour.press_all(lambda: first_field(frame), skip=("c", "s"))
    if not tour.chosen and not basic.chosen:
        check(not enabled(save), "Save is enabled after the keys")
    tab(run, frame, 3)
    # A box its own letter clicked and the user clicked back leaves the
    # sample changed and saved: the file is compared before Save.
    Tour(run, frame, "sample, report options", templates).press_all(
        lambda: field_after(run, frame, "Options file:"), skip=("c",), last=("s",),
        before_last=lambda: check(file_state(path) == on_disk, "the sample file changed"))
    wait_for("the sample saved", lambda: not enabled(save))
    # The isotherm editor of a sample of entered data.
    tab(run, frame, 0)
    run.click(run.find("check box", "Entered data", frame))
    wait_for("entered data chosen", lambda: checked(run.find("check box", "Entered data", frame)))
    run.click(save)
    wait_for("the sample saved", lambda: not enabled(save))
    choose_view(run, frame, "Isotherm Reports")
    Tour(run, frame, "sample, isotherm editor", templates).press_all(lambda: first_field(frame), last=("c",))
    print_table()


def journey_keys_in_method_windows(session):
    """Every letter the New Method wizard's two pages and the method window
    it makes mark, with Alt: the wizard's own buttons (Next, Back, Finish)
    turn its pages and make the method; the method form's labels take their
    letters before the window's buttons."""
    templates = dialog_templates(source_folder())
    run = session.start()
    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    material = run.find("list item", "Mesoporous material", wizard)
    run.click(material)
    first = Tour(run, wizard, "New Method wizard, first page", templates)
    first.press_all(lambda: run.find("list item", "Mesoporous material", wizard), last=("n",))
    run.find("push button", "Finish", wizard, what="the wizard's second page")
    second = Tour(run, wizard, "New Method wizard, second page", templates)
    second.press_all(lambda: first_field(wizard), skip=("f",), last=("b",))
    run.find("push button", "Next >", wizard, what="the wizard's first page after Back")
    run.click_button("Next >", wizard)
    run.find("push button", "Finish", wizard, what="the wizard's second page")
    second.press_all(lambda: first_field(wizard), only=("f",), keep=("Finish",))
    method = run.find("frame", re.compile(r"/Methods/[^/]*\.MTH$"), what="the new method's window")
    Tour(run, method, "method window", templates).press_all(lambda: first_field(method), last=("s", "c"))
    print_table()


def journey_keys_in_unit_windows(session):
    """Every letter the demonstration analyzer's instrument and status
    windows and a report window mark, with Alt."""
    templates = dialog_templates(source_folder())
    run = analyzer_journeys.add_demonstration_analyzer(session)
    for kind, window in (("instrument window", analyzer_journeys.instrument_window(run)),
                         ("status window", analyzer_journeys.status_window(run))):
        activate(run, window)
        Tour(run, window, kind, templates).press_all(None)
    frame, path = entered_sample_with_isotherm(run, session)
    wait_for("the sample saved", lambda: not enabled(save_button(run, frame)))
    run.click_button("Report", frame)
    pattern = re.compile(r"^Reports of .*" + re.escape(os.path.basename(path)) + "$")
    reports = wait_for(run.name + ": the report window", lambda: next(
        (w for w in run.find_all("frame", pattern, run.main_window())), None))
    activate(run, reports)
    Tour(run, reports, "report window", templates).press_all(None, last=("c",))
    print_table()


JOURNEYS = {
    "keys_in_unit_windows": journey_keys_in_unit_windows,
    "alt_a_in_sample_field": journey_alt_a_in_sample_field,
    "alt_letters_in_operator_field": journey_alt_letters_in_operator_field,
    "alt_f_alt_a_in_mass_field": journey_alt_f_alt_a_in_mass_field,
    "alt_letters_on_frame_buttons": journey_alt_letters_on_frame_buttons,
    "return_in_fresh_sample": journey_return_in_fresh_sample,
    "keys_in_sample_windows": journey_keys_in_sample_windows,
    "keys_in_method_windows": journey_keys_in_method_windows,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
