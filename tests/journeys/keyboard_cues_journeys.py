#!/usr/bin/python3
"""What a keyboard user sees and where the keys go in a document window: the
letter Alt takes each control with is drawn underlined on that control
(labels included), Shift+Tab walks back through every stop that Tab walks
through, and choosing another view of a sample leaves the keys in its
window.

Usage: keyboard_cues_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (Failure, check, children, enabled, extents, name_of, note,  # noqa: E402
                            role_of, run_journey, showing, text_of, wait_for, walk)
from journeys import (entered_sample_with_isotherm, field_after, new_sample, set_user_mode, tab)  # noqa: E402
from keyboard_journeys import (Tree, activate, dialog_templates, focused, marked_letter, save_button, shown_text,  # noqa: E402
                               source_folder)


# ---------------------------------------------------------------------------
# The focus


STOP_ROLES = ("text", "combo box", "list", "table", "tree", "tree table", "check box", "radio button",
              "push button", "spin button", "page tab list", "toggle button", "slider")


def focus_stop(window):
    """The control of the window that has the keys: (role, name, place), or
    None when none of its controls has them."""
    for node in walk(window, shown_only=True):
        if role_of(node) in STOP_ROLES and showing(node) and focused(node):
            return (role_of(node), name_of(node), extents(node))
    return None


def describe(stop):
    return "nothing" if stop is None else "the %s %r at %s" % stop


def press_until_moved(run, window, key, before):
    run.key(key)
    return wait_for("%s: %s moves the keys from %s" % (run.name, key, describe(before)),
                    lambda: (lambda now: now if now is not None and now != before else None)(focus_stop(window)))


def tab_cycle(run, window, limit=60):
    """The stops Tab walks through from the focus round to it again."""
    start = wait_for("%s: a control with the keys" % run.name, lambda: focus_stop(window))
    stops = [start]
    for _ in range(limit):
        now = press_until_moved(run, window, "Tab", stops[-1])
        if now == start:
            return stops
        stops.append(now)
    raise Failure("%s: Tab never comes back to %s: %s" % (run.name, describe(start), stops))


def check_shift_tab_reverses(run, window, kind):
    """Tab round the window, then Shift+Tab round it: the same stops in the
    reverse order."""
    forward = tab_cycle(run, window)
    note("%s: Tab walks %d stops: %s" % (kind, len(forward), [s[:2] for s in forward]))
    backward = [forward[0]]
    for _ in range(len(forward) - 1):
        backward.append(press_until_moved(run, window, "shift+Tab", backward[-1]))
    expected = [forward[0]] + list(reversed(forward[1:]))
    for i, (got, want) in enumerate(zip(backward, expected)):
        check(got == want, "%s: Shift+Tab %d reaches %s, not %s (Tab walks %s)" % (
            kind, i, describe(got), describe(want), [s[:2] for s in forward]))
    again = press_until_moved(run, window, "shift+Tab", backward[-1])
    check(again == forward[0], "%s: Shift+Tab from %s reaches %s, not %s" % (
        kind, describe(backward[-1]), describe(again), describe(forward[0])))
    note("%s: Shift+Tab walks the %d stops back" % (kind, len(forward)))


# ---------------------------------------------------------------------------
# The picture of a letter


def ink_of(path, box):
    """The dark pixels of a region of a screenshot: a list of rows of bools."""
    from PIL import Image
    with Image.open(path) as image:
        grey = image.convert("L").crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))
        w, h = grey.size
        pixels = list(grey.getdata())
    histogram = {}
    for p in pixels:
        histogram[p] = histogram.get(p, 0) + 1
    background = max(histogram, key=histogram.get)
    return [[background - pixels[y * w + x] > 70 for x in range(w)] for y in range(h)]


def runs(row, least):
    out, start = [], None
    for x, dark in enumerate(row + [False]):
        if dark and start is None:
            start = x
        elif not dark and start is not None:
            if x - start >= least:
                out.append((start, x))
            start = None
    return out


def underlines(ink):
    """The underlines a line of text shows: horizontal strokes of two or
    more pixels in the two rows below its baseline (the lowest row where
    several letters end), with their columns, and the glyphs above: a list
    of column spans of ink between the top and the baseline. Rows and
    columns inked nearly all along (a button's frame) are no text."""
    height, width = len(ink), len(ink[0])
    ink = [r if sum(r) < 0.8 * width else [False] * width for r in ink]
    for x in range(width):
        if sum(ink[y][x] for y in range(height)) >= 0.8 * height:
            for y in range(height):
                ink[y][x] = False
    counts = [sum(r) for r in ink]
    if not any(counts):
        return [], []
    lines = [y for y, c in enumerate(counts) if c >= 0.3 * max(counts) and len(runs(ink[y], 1)) >= 3]
    if not lines:
        return [], []
    baseline = max(lines)
    top = min(y for y, c in enumerate(counts) if c)
    strokes = []
    for y in range(baseline + 1, min(height, baseline + 4)):
        for span in runs(ink[y], 2):
            if not any(s[0] < span[1] and span[0] < s[1] for s in strokes):
                strokes.append(span)
    columns = [any(ink[y][x] for y in range(top, baseline + 1)) for x in range(width)]
    return strokes, runs(columns, 1)


def letter_underlined(path, box, caption):
    """Whether the control's picture underlines the letter its caption marks
    with "&" and no other: one stroke under the glyph of that letter."""
    shown = shown_text(caption)
    at = re.sub("&&", "\0", caption).index("&")
    letters = [c for c in shown if not c.isspace()]
    index = len([c for c in shown[:at] if not c.isspace()])
    strokes, glyphs = underlines(ink_of(path, box))
    if not strokes or not glyphs:
        return False, "no underline"

    first, last = glyphs[0][0], glyphs[-1][1]

    def share(span):
        return ((span[0] + span[1]) / 2.0 - first) / max(1.0, last - first)

    def letters_under(span):
        centre = (span[0] + span[1]) / 2.0
        if len(glyphs) == len(letters):
            return [i for i, g in enumerate(glyphs) if g[0] - 1 <= centre <= g[1] + 1]
        # Letters that touch: the stroke's place along the text, give or
        # take two letters of a narrow or wide font.
        return [i for i in range(len(letters)) if abs(share(span) - (i + 0.5) / len(letters)) < 2.5 / len(letters)]
    # The stroke nearest the letter is its underline; any other one is the
    # foot of a letter that reaches below the line (g, p, y).
    want = (index + 0.5) / len(letters)
    nearest = min(strokes, key=lambda span: abs(share(span) - want))
    others = [span for span in strokes if span != nearest and
              not any(letters[i] in "gjpqy,;" for i in letters_under(span))]
    if index not in letters_under(nearest) or others:
        return False, "underlines under %s, the letter %r is number %d" % (
            [[letters[i] for i in letters_under(span)] for span in strokes], letters[index], index)
    return True, ""


def check_letters_drawn(run, window, kind, templates, session):
    """Every control the window shows that takes a letter (by its caption's
    "&": labels from the forms, buttons from their key) draws that letter
    underlined."""
    tree = Tree(window, templates)
    marked = [e for e in tree.marked() if e["role"] in ("label", "push button", "check box", "radio button")]
    check(marked, "%s: no control takes a letter" % kind)
    # Each letter on one control: a letter drawn twice takes one of them,
    # maybe not the one the user meant (a page's box before the bar's Close).
    drawn = {}
    for e in marked:
        drawn.setdefault(e["letter"].upper(), []).append("%s %r" % (e["role"], e["name"]))
    twice = {letter: controls for letter, controls in drawn.items() if len(controls) > 1}
    check(not twice, "%s: letters drawn on more than one control: %s" % (kind, twice))
    captions = {}
    for captions_of in templates.values():
        for _, caption in captions_of:
            letter = marked_letter(caption)
            if letter:
                captions.setdefault((shown_text(caption), letter), caption)
    shot = run.desktop.screenshot(os.path.join(session.work, re.sub(r"\W+", "-", kind) + ".png"))
    missing = []
    for e in marked:
        caption = captions.get((e["name"], e["letter"]))
        if caption is None:
            # A button's caption written by the program: its key names the letter.
            shown = e["name"]
            i = shown.lower().find(e["letter"])
            if i < 0:
                continue
            caption = shown[:i].replace("&", "&&") + "&" + shown[i:].replace("&", "&&")
        x, y, w, h = extents(e["node"])
        if e["role"] in ("check box", "radio button"):
            # The caption only, right of the box.
            x, w = x + h + 3, w - h - 3
        elif e["role"] != "label":
            # The caption's line only: a button's frame is no underline.
            x, y, w, h = x + 3, y + 2, w - 6, h - 4
        ok, how = letter_underlined(shot, (x, y, w, h), caption)
        if not ok:
            missing.append("%s %r (%s): %s" % (e["role"], e["name"], e["letter"].upper(), how))
    check(not missing, "%s: %d of %d controls that take a letter do not show it underlined: %s (%s)" % (
        kind, len(missing), len(marked), missing, shot))
    note("%s: %d controls show the letter Alt takes them with underlined: %s" % (
        kind, len(marked), sorted({"%s:%s" % (e["name"], e["letter"].upper()) for e in marked})))


# ---------------------------------------------------------------------------
# The journeys


def journey_view_switch_keeps_keys(session):
    """A new sample's Basic Editor, the view list at its foot chosen with the
    keyboard (Down): the Full Editor shows and the keys stay on the view
    list; Alt+O then takes the Comments field ("C&omments:"), and a
    90-character comment typed there is in the field. The Basic Editor chosen again with the
    mouse: the keys stay on the list, and Alt+E takes the Density field."""
    run = session.start()
    frame = new_sample(run)
    selector = run.find("combo box", re.compile(r"Editor$"), frame, what="the view selector")
    run.click(selector)
    wait_for("the view selector's list", lambda: any(showing(c) for c in children(selector)))
    run.key("Escape")
    wait_for("the keys on the view selector", lambda: focused(selector))
    run.key("Down")
    wait_for("the Full Editor", lambda: run.find_all("page tab", None, frame))
    wait_for("the keys on the view selector after the Full Editor was chosen (they are on %s)"
             % describe(focus_stop(frame)), lambda: focused(selector) and name_of(selector) == "Full Editor",
             deadline=20.0)
    # N: the form's "E&ntered data" (the button bar marks no N); O from
    # there: its "C&omments:" (C is the bar's Close alone).
    entered = run.find(None, "Entered data", frame)
    run.key("alt+n")
    wait_for("Entered data chosen after Alt+N (the keys are on %s)" % describe(focus_stop(frame)),
             lambda: focused(entered), deadline=20.0)
    comments = field_after(run, frame, "Comments:")
    run.key("alt+o")
    wait_for("the Comments field after Alt+O (the keys are on %s)" % describe(focus_stop(frame)),
             lambda: focused(comments), deadline=20.0)
    comment = ("Mesoporous alumina, lot 4471-B, dried 2 h at 120 C; "
               "second run after the leak check of port 2")[:90].ljust(90, ".")
    run.type(comment)
    wait_for("the comment typed into the Comments field", lambda: text_of(comments) == comment)
    note("after Down on the view list: the keys on it; Alt+N takes Entered data, Alt+O and a %d-character comment reach the Comments field"
         % len(comment))

    run.click(selector)
    run.click(run.find("list item", "Basic Editor", selector))
    density = wait_for("the Basic Editor's Density field", lambda: next(
        (f for f in [field_after(run, frame, "Density:")] if extents(f) and not run.find_all("page tab", None, frame)),
        None))
    wait_for("the keys on the view selector after the Basic Editor was chosen with the mouse (they are on %s)"
             % describe(focus_stop(frame)), lambda: focused(selector) and name_of(selector) == "Basic Editor",
             deadline=20.0)
    # E: "D&ensity:" marks it.
    run.key("alt+e")
    wait_for("the Density field after Alt+E", lambda: focused(density), deadline=20.0)
    run.key("ctrl+a")
    run.type("2.500")
    wait_for("the density typed", lambda: text_of(density) == "2.500")
    note("after the Basic Editor chosen with the mouse: Alt+E and the density typed reach the Density field")


def journey_shift_tab_walks_back(session):
    """Shift+Tab walks back through every stop Tab walks through, over the
    views of the window (form, tab strip, button bar) in reverse: in a
    sample's Basic Editor, its Full Editor (Sample Information) and the
    Default Sample window."""
    run = session.start()
    set_user_mode(run, "Basic")
    frame = new_sample(run)
    run.click(field_after(run, frame, "Sample:"))
    check_shift_tab_reverses(run, frame, "sample, basic editor")
    set_user_mode(run, "Advanced")
    from journeys import choose_view
    choose_view(run, frame, "Full Editor")
    wait_for("the full editor", lambda: run.find_all("page tab", None, frame))
    run.click(field_after(run, frame, "Sample:"))
    check_shift_tab_reverses(run, frame, "sample, full editor, sample information")

    run.menu("Options", "Default Sample...")
    default = run.find("frame", "Default Sample Information")
    run.click(field_after(run, default, "File name:"))
    check_shift_tab_reverses(run, default, "default sample")


def report_window(run, session):
    frame, path = entered_sample_with_isotherm(run, session)
    wait_for("the sample saved", lambda: not enabled(save_button(run, frame)))
    run.click_button("Report", frame)
    pattern = re.compile(r"^Reports of .*" + re.escape(os.path.basename(path)) + "$")
    reports = wait_for(run.name + ": the report window", lambda: next(
        (w for w in run.find_all("frame", pattern, run.main_window())), None))
    activate(run, reports)
    return reports


def journey_letters_drawn_underlined(session):
    """Each control that takes a letter with Alt draws that letter underlined,
    labels and buttons alike, and no letter is drawn on two of a window's
    controls: in a sample's Basic Editor, its Full Editor
    (Sample Information, Analysis Conditions, Report Options), the Default
    Sample window and a report window. In the report window Alt+H, Alt+S and
    Alt+D press Hide, Show and Delete on the report chosen in its list."""
    templates = dialog_templates(source_folder())
    run = session.start()
    set_user_mode(run, "Advanced")
    frame = new_sample(run)
    from journeys import choose_view
    choose_view(run, frame, "Basic Editor")
    wait_for("the basic editor", lambda: not run.find_all("page tab", None, frame))
    check_letters_drawn(run, frame, "sample, basic editor", templates, session)
    choose_view(run, frame, "Full Editor")
    wait_for("the full editor", lambda: run.find_all("page tab", None, frame))
    for index, kind in ((0, "sample information"), (2, "analysis conditions"), (3, "report options")):
        tab(run, frame, index)
        wait_for("the page %s" % kind, lambda: Tree(frame, templates).marked())
        check_letters_drawn(run, frame, "sample, full editor, " + kind, templates, session)

    run.menu("Options", "Default Sample...")
    default = run.find("frame", "Default Sample Information")
    run.find("label", "File name:", default)
    check_letters_drawn(run, default, "default sample", templates, session)
    run.click_button("Close", default)
    run.gone(default, "the default sample's window")

    reports = report_window(run, session)
    check_letters_drawn(run, reports, "report window", templates, session)

    def tabs():
        return [name_of(n) for n in walk(reports, shown_only=True) if role_of(n) == "page tab" and showing(n)]
    first = tabs()[0]
    # The report chosen in the window's list (its name's left part: the
    # list is narrower than its column).
    run.click(run.find("table cell", first, reports), offset=(20, 6))
    run.key("alt+h")
    wait_for("%r hidden after Alt+H (the tabs: %s)" % (first, tabs()), lambda: first not in tabs())
    run.key("alt+s")
    wait_for("%r shown again after Alt+S" % first, lambda: first in tabs())
    run.key("alt+d")
    question = wait_for("the question Delete asks after Alt+D",
                        lambda: next((w for w in run.top_windows() if role_of(w) in ("dialog", "alert")), None))
    run.key("Escape")
    run.gone(question, "the question of Delete")
    check(first in tabs(), "%r deleted though the question was cancelled" % first)
    note("report window: Alt+H hid %r, Alt+S showed it, Alt+D asked before deleting it" % first)


JOURNEYS = {
    "view_switch_keeps_keys": journey_view_switch_keeps_keys,
    "shift_tab_walks_back": journey_shift_tab_walks_back,
    "letters_drawn_underlined": journey_letters_drawn_underlined,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
