#!/usr/bin/python3
"""A new user's first hour, each journey on a fresh installation.

Usage: journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it
on its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (STEP_DEADLINE, Atspi, Failure, check, checked, children, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, screenshot_region_not_blank, showing, states, text_of, wait_for, wait_for_picture,
                            walk)


# ---------------------------------------------------------------------------
# Steps a user takes again and again


def sample_frame(run, name=None):
    """The document window of a sample file (its title is the file's path)."""
    pattern = re.compile(r"%s\.SMP$" % (re.escape(name) if name else r"[^/]*"), re.IGNORECASE)
    return run.find("frame", pattern, what="the sample window " + (name or ""))


def fields_after(frame, label):
    """The edit field that follows each label of that text in its window,
    in order (a label's field, as a user reads a form)."""
    nodes = [n for n in walk(frame) if showing(n)]
    fields = []
    for i, node in enumerate(nodes):
        if role_of(node) == "label" and text_of(node).strip() == label:
            field = next((n for n in nodes[i + 1:] if role_of(n) in ("text", "combo box")), None)
            if field is not None:
                fields.append(field)
    return fields


def field_after(run, frame, label):
    """The edit field that follows a label in its window."""
    fields = fields_after(frame, label)
    if not fields:
        raise Failure("%s: no field labelled %r" % (run.name, label))
    return fields[0]


def answer_message(run, pattern, button="OK", may_end=False):
    """Waits for a message box whose text matches, answers it and returns
    the text. may_end: the answer may end the program (the question before
    the end, the program's last message): its end at once is expected, and
    the caller waits for it."""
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
    except Failure as failure:
        raise Failure("%s: no message matching %r; shown: %s\n%s" % (
            run.name, pattern, [(role_of(w), name_of(w), [text_of(n) for n in walk(w) if role_of(n) == "label"])
                                for w in run.top_windows()], failure))
    # A click that reached no button (the box still being placed, or a
    # window of the program's start in front of it for a moment) leaves the
    # message open: it is clicked again while it stays.
    end = time.monotonic() + STEP_DEADLINE
    while True:
        run.click_button(button, window, may_end=may_end)
        if may_end and not run.alive():
            return text
        try:
            run.gone(window, "the message", deadline=10.0)
            return text
        except Failure:
            if time.monotonic() > end:
                raise
        if not showing(window):
            return text
        note("%s: the message is still open after %s; clicking again" % (run.name, button))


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
        what = "the file %s in the list" % name
        if i:
            run.desktop.xdotool("keydown", "ctrl")
        # The list is read again when a file in its folder changes (a running
        # analysis saves its samples): a cell found may be gone at the click,
        # or the click may land while the rows are laid out again. The list
        # keeps its selection when it is read again, so a file that is not
        # selected after the click was missed and is clicked again.
        for attempt in range(3):
            run.click_found(lambda: run.find("table cell", name, chooser, what=what), what)
            try:
                wait_for("%s selected" % what, lambda: file_selected(run, chooser, name), deadline=10.0)
                break
            except Failure:
                if attempt == 2:
                    raise
                note("%s is not selected after the click; clicking it again" % what)
        if i:
            run.desktop.xdotool("keyup", "ctrl")
    run.click_button(button, chooser)
    return chooser


def chooser_folder(run, chooser):
    """The folder a file chooser shows (its first text field)."""
    return os.path.normpath(text_of(run.find_all("text", None, chooser)[0]))


def open_folder_row(run, chooser, name):
    """Double-clicks the folder's row in the chooser's list until the
    chooser shows that folder. The list is read again when its folder or its
    file type changes: a double click whose two clicks straddle that reading
    is two single clicks, and the row is only selected; it is double-clicked
    again."""
    what = "the folder %s in the list" % name
    for attempt in range(3):
        run.click(run.find("table cell", name, chooser, what=what), double=True)
        try:
            wait_for(what + " opened", lambda: os.path.basename(chooser_folder(run, chooser)) == name, deadline=10.0)
            return
        except Failure:
            if attempt == 2 or os.path.basename(chooser_folder(run, chooser)) == name:
                raise
            note("%s is not open after the double click; double-clicking it again" % what)


def file_selected(run, chooser, name):
    """Whether the chooser's list shows the file's row selected."""
    for cell in run.find_all("table cell", name, chooser):
        state = states(cell)
        if state is not None and state.contains(Atspi.StateType.SELECTED):
            return True
    return False


def set_user_mode(run, mode):
    run.menu("Options", "User Mode", mode)


def choose_in_list(run, combo, entry, what=None):
    """Opens a drop-down list with a click and clicks its entry (a name or a
    pattern); returns once the list has closed. The control shows the entry
    at once, but the list may close only a moment later (it flashes the
    entry first, after the program has acted on the choice): a click meant
    for another control would close the list instead."""
    before = set(run.popup_windows())
    run.click(combo)
    run.click(run.find("list item", entry, combo, what=what))
    wait_for("%s: the list of %s closed" % (run.name, name_of(combo) or "the drop-down list"),
             lambda: not set(run.popup_windows()) - before)


def full_editor(run, frame):
    """Shows the full editor of a sample or method in its window (the view
    selector at the window's foot)."""
    selector = run.find("combo box", re.compile(r"^(Basic|Full) Editor$"), frame, what="the view selector")
    if name_of(selector) != "Full Editor":
        choose_in_list(run, selector, "Full Editor")
        wait_for("the full editor", lambda: run.find_all("page tab", None, frame))


def maximize(run, frame):
    """Maximizes a document window with a double click on its title bar."""
    main = extents(run.main_window())
    # A window that has just changed its view may still be laid out anew:
    # its place is taken once two reads agree.
    def at_rest():
        first = extents(frame)
        time.sleep(0.05)
        return first if first[2] > 0 and extents(frame) == first else None

    def maximized():
        return extents(frame)[2] >= main[2] - 8
    attempts = 3
    for attempt in range(1, attempts + 1):
        place = wait_for("the window at rest", at_rest)
        x, y, w, _ = place
        # A window learns from the pointer's moves over it which of its parts
        # the pointer is on (the title bar, a button): the pointer comes to
        # the title in two moves, as a hand brings it, before it clicks twice.
        run.desktop.xdotool("mousemove", "--sync", x + w // 3 - 6, y + 8)
        run.double_click_at(x + w // 3, y + 8)
        if attempt == attempts:
            break
        try:
            wait_for("the window maximized", maximized, deadline=10.0)
            return
        except Failure:
            # On a crowded machine the window manager, which sees each click
            # first, can let the second click of the pair go astray: the
            # program saw one click, and the window is as it was. The user
            # clicks twice again.
            check(extents(frame) == place, "%r moved to %s but is not maximized" % (name_of(frame), extents(frame)))
            note("a double click on the title bar of %r left it as it was (attempt %d)" % (name_of(frame), attempt))
    wait_for("the window maximized", maximized)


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
    the names of its parameter files. A sample with analysis data opens on
    its isotherm reports: the basic editor is chosen then."""
    try:
        wait_for("%s: the form of the sample window" % run.name, lambda: fields_after(frame, "Sample:"),
                 deadline=5.0)
    except Failure:
        choose_view(run, frame, "Basic Editor")
        wait_for("%s: the form of the sample window" % run.name, lambda: fields_after(frame, "Sample:"))
    return {label: text_of(field_after(run, frame, label))
            for label in ("Sample:", "Mass:", "Method:", "Degas conditions:", "Analysis conditions:",
                          "Adsorptive:", "Report options:")}


def open_new_method(run, material, second_page=None):
    """File > New Method... for the material class: the new method's
    window. second_page(wizard), when given, checks the wizard's second
    page before Finish."""
    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    run.click(run.find("list item", material, wizard))
    run.click_button("Next >", wizard)
    if second_page is not None:
        second_page(wizard)
    run.click_button("Finish", wizard)
    return run.find("frame", re.compile(r"/Methods/[^/]*\.MTH$"), what="the new method's window")


def new_method(run, material, second_page=None):
    """File > New Method... for the material class, saved and closed:
    the method's name (second_page as open_new_method's)."""
    method = open_new_method(run, material, second_page)
    method_path = name_of(method)
    run.click_button("Save", method)
    wait_for("the method file", lambda: os.path.isfile(method_path))
    run.click_button("Close", method)
    run.gone(method, "the method's window")
    note("method saved: " + method_path)
    return os.path.splitext(os.path.basename(method_path))[0]


def sample_from_method(run, method_name):
    """A new sample with the method chosen in its Method list: its window."""
    frame = new_sample(run)
    combo = field_after(run, frame, "Method:")
    choose_in_list(run, combo, method_name, what="the method in the sample's Method list")
    wait_for("the method applied", lambda: text_of(field_after(run, frame, "Method:")) == method_name)
    return frame


def journey_first_method(session):
    """A fresh install: a method made with the new-method wizard, a new
    sample from it with its text and mass typed in, saved, closed and opened
    again: the same text, mass, method and conditions."""
    run = session.start()

    def offers_nitrogen(wizard):
        adsorptive = field_after(run, wizard, "Adsorptive:")
        check(text_of(adsorptive) == "Nitrogen", "the wizard offers the adsorptive %r" % text_of(adsorptive))
    method_name = new_method(run, "Mesoporous material", offers_nitrogen)
    frame = sample_from_method(run, method_name)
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
    choose_in_list(run, run.find("combo box", re.compile(r"^Sample Files"), chooser), re.compile(r"^Method Files"))
    wait_for("the chooser's list without the sample files", lambda: not [
        c for c in run.find_all("table cell", re.compile(r"\.SMP$", re.I), chooser)])
    open_folder_row(run, chooser, "Methods")
    choose_files(run, re.compile("^Open"), [method_name + ".MTH"])
    method = run.find("frame", re.compile(re.escape(method_name + ".MTH") + "$"))
    full_editor(run, method)
    method_conditions = conditions_and_reports(run, method)
    check(sample_conditions == method_conditions and sample_conditions[2],
          "the sample's conditions and reports %s are not the method's %s" % (sample_conditions, method_conditions))
    note("the sample holds the method's conditions: %s" % (sample_conditions,))


ISOTHERM = [(0.050, 52.10), (0.075, 56.80), (0.100, 60.20), (0.150, 65.90), (0.200, 70.80),
            (0.250, 75.60), (0.300, 80.70)]
# Avogadro's number, the nitrogen molecule's cross-section (nm²) and the
# molar volume of an ideal gas at standard conditions (cm³).
AVOGADRO, N2_SECTION, MOLAR_VOLUME = 6.02214076e23, 0.162, 22414.0


def bet_area(points):
    """The BET surface area (m²/g) of (p/p°, cm³/g STP) points, fitted with
    numpy: 1/[Q(p°/p - 1)] against p/p°, a straight line, Qm = 1/(slope +
    intercept)."""
    import numpy
    x = numpy.array([p for p, _ in points])
    q = numpy.array([v for _, v in points])
    y = 1.0 / (q * (1.0 / x - 1.0))
    slope, intercept = numpy.polyfit(x, y, 1)
    qm = 1.0 / (slope + intercept)
    return qm * AVOGADRO * N2_SECTION * 1e-18 / MOLAR_VOLUME


def agrees_to_printed_digits(printed, value):
    """Whether a printed number equals the value to its last printed digit
    (half a unit of it, with room for the rounding of the constants)."""
    decimals = len(printed.split(".")[1]) if "." in printed else 0
    return abs(float(printed) - value) <= 0.5 * 10 ** -decimals + 2e-6 * abs(value)


def start_report(run, sample_file, destination, file_format=None):
    """File > Report to Destination... on one sample (its selected reports),
    to the screen or to a file of the format ("PDF document (*.PDF)" ...)."""
    run.menu("File", "Report to Destination...")
    choose_files(run, "Report to Destination", [sample_file], button="Report")
    dialog = run.dialog(re.compile("Destination"))
    for name in ("Screen", "Printer", "File"):
        box = run.find_all("check box", name, dialog)
        if box and checked(box[0]) != (name == destination):
            run.click(box[0])
    if file_format:
        combo = field_after(run, dialog, "Format:")
        choose_in_list(run, combo, file_format)
        wait_for("the format chosen", lambda: text_of(field_after(run, dialog, "Format:")) == file_format)
    run.click_button("OK", dialog)
    run.gone(dialog, "the destination dialog")
    # One file chosen: the program asks which of its reports to produce,
    # with the sample's own selection ticked.
    chooser = run.dialog("Select Reports")
    bet = run.find("list item", "BET Reports", chooser)
    check(checked(bet), "the sample's BET report is not ticked in Select Reports")
    run.click_button("OK", chooser)
    run.gone(chooser, "Select Reports")


def journey_isotherm_report(session):
    """An isotherm text imported into a new entered-data sample through its
    isotherm editor, then Start Report with BET to the screen and to PDF,
    XLS and TXT: the BET area in the three files agrees with numpy."""
    import subprocess
    run = session.start()
    frame, path = entered_sample_with_isotherm(run, session)
    sample_file = os.path.basename(path)
    note("isotherm imported into " + sample_file)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    expected = bet_area(ISOTHERM)
    note("numpy BET area: %.6f m²/g" % expected)
    start_report(run, sample_file, "Screen")
    report = run.find("frame", re.compile(re.escape(sample_file)), what="the report window")
    shot = run.desktop.screenshot(os.path.join(session.work, "report.png"))
    note("report window on screen: " + name_of(report) + " (" + shot + ")")
    names = [name_of(n) for n in run.find_all("list item", None, report)] + \
        [name_of(n) for n in run.find_all("table cell", None, report)]
    check(any("BET" in n for n in names), "the report window lists no BET report: %s" % names)

    base = os.path.splitext(sample_file)[0]
    found = {}
    for fmt, ext in (("PDF document (*.PDF)", ".PDF"), ("Excel workbook (*.XLS)", ".XLS"),
                     ("Text file (*.TXT)", ".TXT")):
        before = set(os.listdir(session.folder))
        start_report(run, sample_file, "File", fmt)
        written = wait_for("the %s file" % ext, lambda: [n for n in set(os.listdir(session.folder)) - before
                                                            if n.upper().endswith(ext) and n.startswith(base)])
        found[ext] = session.path(written[0])
        wait_for("the %s file complete" % ext, lambda: os.path.getsize(found[ext]) > 0)
        no_message(run)
    note("files: %s" % found)

    pattern = re.compile(r"BET surface area\s*:?\s*([0-9]+\.[0-9]+)")
    with open(found[".TXT"], "rb") as f:
        data = f.read()
    text = data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8", "replace")
    match = pattern.search(text)
    check(match, "the TXT file holds no BET surface area")
    txt_value = match.group(1)
    pdf = subprocess.run(["pdftotext", "-layout", found[".PDF"], "-"], capture_output=True, text=True)
    match = pattern.search(pdf.stdout)
    check(match, "the PDF holds no BET surface area:\n" + pdf.stdout[:2000])
    pdf_value = match.group(1)
    import xlrd
    book = xlrd.open_workbook(found[".XLS"])
    xls_value = None
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            row = sheet.row(r)
            for c, cell in enumerate(row):
                if cell.ctype == xlrd.XL_CELL_TEXT and cell.value.strip().startswith("BET surface area"):
                    numbers = [x for x in row[c + 1:] if x.ctype == xlrd.XL_CELL_NUMBER]
                    if numbers and xls_value is None:
                        xls_value = numbers[0].value
    check(xls_value is not None, "the workbook holds no BET surface area as a number")
    note("BET area: TXT %s, PDF %s, XLS %r, numpy %.6f" % (txt_value, pdf_value, xls_value, expected))
    for where, printed in (("TXT", txt_value), ("PDF", pdf_value)):
        check(agrees_to_printed_digits(printed, expected),
              "the %s file prints %s m²/g, numpy gives %.6f" % (where, printed, expected))
    check(agrees_to_printed_digits(txt_value, xls_value) and abs(xls_value - float(txt_value)) < 1e-9 + 1e-9 * xls_value,
          "the workbook holds %r, the text prints %s" % (xls_value, txt_value))


def status_column(run, names):
    """File > Open's chooser: the Status column's text of each named file."""
    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    header = run.find("table column header", "Status", chooser)
    status_x = extents(header)[0]
    found = {}
    for name in names:
        cell = run.find("table cell", name, chooser, what="the file %s in the list" % name)
        row_y = extents(cell)[1]
        found[name] = next((text_of(c) for c in run.find_all("table cell", None, chooser)
                            if extents(c)[0] == status_x and extents(c)[1] == row_y), None)
    shot = run.desktop.screenshot(os.path.join(run.desktop.work, "status-column.png"))
    run.click_button("Cancel", chooser)
    run.gone(chooser, "the chooser")
    return found, shot


def journey_status_column(session):
    """The chooser's Status column of a fresh sample, a sample with entered
    points and a sample whose analysis on the demonstration analyzer
    finished reads what each is."""
    import analyzer_journeys
    run = analyzer_journeys.add_demonstration_analyzer(session)
    analyzed = os.path.basename(analyzer_journeys.start_analysis(run))
    analyzer_journeys.document_window(run, r"^Reports of .*" + re.escape(analyzed) + "$",
                                      "the report after the analysis", deadline=analyzer_journeys.RUN_DEADLINE)
    note("analysis finished: " + analyzed)
    fresh = os.path.basename(save_and_close(run, new_sample(run)))
    frame, path = entered_sample_with_isotherm(run, session)
    entered = os.path.basename(path)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    set_user_mode(run, "Basic")
    statuses, shot = status_column(run, [fresh, entered, analyzed])
    note("status column: %s (%s)" % (statuses, shot))
    expected = {fresh: "No analysis data", entered: "Entered data", analyzed: "Complete"}
    check(statuses == expected, "the Status column reads %s instead of %s" % (statuses, expected))


def entered_sample_with_isotherm(run, session, points=ISOTHERM, name="alumina.TXT"):
    """A new sample of entered data whose points come from an isotherm text
    through its isotherm editor; left open in its window, saved."""
    with open(session.path(name), "w", encoding="latin-1") as f:
        f.write("Isotherm of a test alumina, measured elsewhere\nRelative  cm3/g\n")
        for p, q in points:
            f.write("%.3f  %.2f\n" % (p, q))
    set_user_mode(run, "Advanced")
    frame = new_sample(run)
    full_editor(run, frame)
    tab(run, frame, 0)
    run.click(run.find("check box", "Entered data", frame))
    wait_for("entered data chosen", lambda: checked(run.find("check box", "Entered data", frame)))
    path = name_of(frame)
    run.click_button("Save", frame)
    wait_for("the saved sample", lambda: os.path.isfile(path))
    choose_view(run, frame, "Isotherm Reports")
    # The isotherm editor's import buttons sit under its graphs' panes: the
    # user gives the window the whole main window.
    maximize(run, frame)
    run.click_button("Import file...", frame)
    chooser = run.dialog(re.compile("^Import Isotherm Points$"))
    run.click(run.find("table cell", name, chooser))
    run.click_button("Open", chooser)
    run.gone(chooser, "the chooser")
    # The import says how many points it read, and from which file.
    told = answer_message(run, r"points read from")
    check(told == "%d points read from %s" % (len(points), name),
          "the import of %d points from %s says %r" % (len(points), name, told))
    no_message(run)
    run.click_button("Save", frame)
    return frame, path


def choose_view(run, frame, entry):
    selector = run.find("combo box", re.compile(r"(Editor|Reports)$"), frame, what="the view selector")
    if name_of(selector) != entry:
        choose_in_list(run, selector, entry)
        wait_for("the view " + entry, lambda: name_of(selector) == entry)


def journey_interactive_bet(session):
    """A sample's interactive reports from its window: Interactive Reports
    lists the report types' editors, BET opens the BET editor on the sample,
    and its "Include This Report" leaves BET selected after a save and a
    reopen."""
    run = session.start()
    frame, path = entered_sample_with_isotherm(run, session)
    sample_file = os.path.basename(path)
    # BET taken out of the sample's reports first.
    choose_view(run, frame, "Full Editor")
    tab(run, frame, 3)
    bet = run.find("list item", "BET Reports", frame)
    if checked(bet):
        run.click(bet, offset=(8, 7))
        wait_for("BET deselected", lambda: not checked(run.find("list item", "BET Reports", frame)))
    run.click_button("Save", frame)
    choose_view(run, frame, "Interactive Reports")
    form_shot = run.desktop.screenshot(os.path.join(session.work, "interactive-reports.png"))
    entry = run.find("list item", "BET Reports", frame, what="BET in the Interactive Reports form")
    entries = [name_of(n) for n in run.find_all("list item", None, frame) if name_of(n).endswith("Reports")]
    note("Interactive Reports lists %s (%s)" % (entries, form_shot))
    check(entries.count("Dubinin Reports") < 2, "Interactive Reports lists Dubinin Reports twice: %s" % entries)
    run.click(entry)
    run.click_button(re.compile("^&?Open$"), frame)
    # The editor takes the form's place in the window: its graphs and
    # results are drawn, not made of controls.
    wait_for("the BET editor in place of the form", lambda: not showing(entry))
    editor_shot = run.desktop.screenshot(os.path.join(session.work, "bet-interactive.png"))
    x, y, w, h = extents(frame)
    check(screenshot_region_not_blank(editor_shot, (x + 20, y + 40, w // 2 - 40, h // 2 - 60)),
          "the BET editor draws nothing")
    note("BET editor open (%s)" % editor_shot)
    # The pane's context menu: "Include This Report".
    x, y, w, h = extents(frame)
    # The menu opens at the pointer, down and to the right: the picture there
    # before the click, drawn to its end, and with the menu.
    menu_box = (x + w // 4, y + h // 3, 120, 200)
    run.desktop.xdotool("mousemove", "--sync", x + w // 4, y + h // 3)
    _, before = wait_for_picture(run.desktop, "the BET editor under the pointer", menu_box,
                                 os.path.join(session.work, "bet-before-menu.png"))
    run.desktop.xdotool("click", "3")
    # The menu's first item, "Include This Report", taken from the keyboard
    # once the menu is drawn (the pane's menu is drawn for the pane alone;
    # the screenshot shows it).
    menu_shot, _ = wait_for_picture(run.desktop, "the context menu drawn", menu_box,
                                    os.path.join(session.work, "bet-context-menu.png"),
                                    accept=lambda pixels: pixels != before)
    check(screenshot_region_not_blank(menu_shot, menu_box), "no context menu")
    run.key("Down", "Return")
    wait_for("the sample changed", lambda: enabled(run.find("push button", "Save", frame)))
    run.click_button("Save", frame)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [sample_file])
    frame = sample_frame(run, os.path.splitext(sample_file)[0])
    choose_view(run, frame, "Full Editor")
    tab(run, frame, 3)
    check(checked(run.find("list item", "BET Reports", frame)), "reopened, the sample does not select BET")
    note("reopened: BET selected")


def journey_menus_through_focus_moves(session):
    """An open menu and an open drop-down list stay open while the window
    manager takes the input focus away for half a second and gives it back,
    as openbox does on a busy machine when it falls back from a focused
    window that closed (the progress window of a unit's start): the File
    menu still shows and New Sample is chosen from it; the new sample's
    Method list still shows its entries."""
    run = session.start()
    run.menu("File")
    item = run.find("menu item", re.compile(r"^New Sample(\t.*)?$"), what="File > New Sample")
    run.focus_taken_a_while(0.5)
    check(showing(item), "%s: the File menu closed when the window manager took the focus away for 0.5 s" % run.name)
    note("the File menu stayed open")
    run.click(item)
    frame = wait_for(run.name + ": the new sample's window",
                     lambda: next(iter(run.find_all("frame", re.compile(r"\.SMP$", re.I))), None))
    combo = field_after(run, frame, "Method:")
    before = set(run.popup_windows())
    run.click(combo)
    wait_for("the Method list open", lambda: set(run.popup_windows()) - before)
    run.focus_taken_a_while(0.5)
    check(set(run.popup_windows()) - before,
          "%s: the Method list closed when the window manager took the focus away for 0.5 s" % run.name)
    note("the Method list stayed open")
    run.key("Escape")
    wait_for("the Method list closed", lambda: not set(run.popup_windows()) - before)
    no_message(run)


def crash_reports(session):
    """The crash dumps (Log/*.dmp) and the crash note the program left in
    its folder."""
    log = session.path("Log")
    dumps = [n for n in os.listdir(log) if n.lower().endswith(".dmp")] if os.path.isdir(log) else []
    return dumps + [n for n in os.listdir(session.folder) if n.upper().endswith(".CRASH")]


def journey_program_starts(session):
    """The program as a user builds and lays it out: its first start shows
    the main window with its menus, writes the default sample and offers an
    analyzer; File > Exit ends it with status 0. Started again without any
    display, it says so plainly and ends with status 1. No crash report is
    left behind."""
    run = session.start()
    bar = run.find("menu bar", None, run.main_window())
    menus = [name_of(node) for node in children(bar)]
    note("menus: %s" % menus)
    for menu in ("File", "Options", "Window", "Help"):
        check(any(name.replace("&", "") == menu for name in menus), "no %s menu in the menu bar: %s" % (menu, menus))
    wait_for("the default sample written at the first start", lambda: os.path.exists(session.path("halden.SMP")))
    # On the screen: the main window and its menu bar drawn, not blank.
    shot = os.path.join(session.work, "main-window.png")
    for what, node in (("the main window", run.main_window()), ("its menu bar", bar)):
        wait_for_picture(session.desktop, what, extents(node), shot,
                         accept=lambda pixels: len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 1)
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)
    check(not crash_reports(session), "crash reports after File > Exit: %s" % crash_reports(session))
    note("File > Exit: status 0")

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    try:
        result = subprocess.run([session.executable], env=env, capture_output=True, text=True, timeout=STEP_DEADLINE,
                                cwd=session.work)
    except subprocess.TimeoutExpired:
        raise Failure("without a display the program did not end within %g s" % STEP_DEADLINE)
    said = result.stdout + result.stderr
    check(result.returncode == 1, "without a display: status %s, not 1; it said:\n%s" % (result.returncode, said))
    check("halden: no graphical display could be opened (DISPLAY=not set)" in said,
          "without a display: no plain message; it said:\n%s" % said)
    check(not crash_reports(session), "crash reports after a start without a display: %s" % crash_reports(session))
    note("without a display: %s" % result.stderr.strip())


JOURNEYS = {
    "program_starts": journey_program_starts,
    "menus_through_focus_moves": journey_menus_through_focus_moves,
    "interactive_bet": journey_interactive_bet,
    "status_column": journey_status_column,
    "isotherm_report": journey_isotherm_report,
    "first_method": journey_first_method,
    "damaged_open": journey_damaged_open,
    "default_sample": journey_default_sample,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
