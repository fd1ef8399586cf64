#!/usr/bin/python3
"""The analyzer from the program's own menus: a new user adds the
demonstration analyzer, runs an analysis and reads its report, each journey
on a fresh installation.

Usage: analyzer_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py and journeys.py).
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "analysis"))

from halden_desktop import (EXIT_DEADLINE, check, checked, children, enabled, extents, name_of,  # noqa: E402
                            note, role_of, run_journey, showing, text_of, wait_for, walk)
from journeys import answer_message, field_after, full_editor, new_sample, sample_frame, save_and_close, \
    set_user_mode, tab, table_column  # noqa: E402
from demo_isotherm_reference import demonstration_isotherm  # noqa: E402

# The demonstration analyzer takes a point every few seconds; the sanitizer
# build on a loaded machine takes several times as long.
RUN_DEADLINE = 600.0

# The pressure targets a user sets on the default sample when it holds none:
# eleven points over the range of the BET and Langmuir reports.
RANGE_START, RANGE_END, RANGE_POINTS = 0.05, 0.30, 11
REPORTS = ("Summary Report", "Isotherm Reports", "BET Reports", "Langmuir Reports", "t-Plot Reports")
# What the isotherm of the demonstration analyzer's port 1 is reduced with:
# the port's calibrated volume (the demonstration calibration the program
# writes when the analyzer is added), the installation's nitrogen and the
# program's default free-space factor.
DEMO_PORT1_VOLUME = 2.93
NITROGEN_NONIDEALITY = 0.000062
FREE_SPACE_FACTOR = 0.003
AVOGADRO = 6.02214076e23


# ---------------------------------------------------------------------------
# Steps


def add_demonstration_analyzer(session):
    """The first start: Yes to the offer of an analyzer, OK in Add Analyzer
    with the demonstration analyzer chosen; the unit's windows come up."""
    run = session.start(analyzer_offer="Yes")
    add = run.dialog("Add Analyzer")
    demo = run.find("check box", re.compile("^The demonstration analyzer"), add)
    check(checked(demo), "Add Analyzer does not offer the demonstration analyzer first")
    run.click_button("OK", add)
    run.gone(add, "Add Analyzer")
    instrument_window(run)
    note("the demonstration analyzer added: Unit 1 is up")
    return run


def document_windows(run, visible=True):
    """The windows inside the main window (its document and unit windows),
    without walking into them."""
    # For a moment after one of its windows closes the main window may read
    # without its children: the area is looked for again then.
    pane = wait_for("%s: the main window's window area" % run.name, lambda: next(
        (c for c in children(run.main_window()) if role_of(c) == "layered pane"), None), deadline=10.0)
    return [w for w in children(pane) if role_of(w) == "frame" and (showing(w) or not visible)]


def document_window(run, pattern, what, deadline=60.0, visible=True):
    return wait_for("%s: %s" % (run.name, what), lambda: (
        run.must_live("waiting for " + what),
        next((w for w in document_windows(run, visible) if re.search(pattern, name_of(w))), None))[1],
        deadline=deadline)


def instrument_window(run):
    return run.find("frame", re.compile(r"^Instrument - Unit 1 \("), what="Unit 1's instrument window",
                    deadline=120.0)


def status_window(run):
    return run.find("frame", re.compile(r"^Status - Unit 1 \("), what="Unit 1's status window")


def targets_of(run, frame):
    table = run.find("table", None, frame, what="the target pressure table")
    return [t for t in table_column(run, table, 0) if t.strip()]


def default_sample_for_analysis(run):
    """Options > Default Sample...: the analysis conditions and reports a
    new sample takes. Where the installation's default sample holds no
    pressure targets, the user sets eleven with Range... and ticks the
    reports, as the program's first user would."""
    set_user_mode(run, "Advanced")
    run.menu("Options", "Default Sample...")
    default = run.find("frame", "Default Sample Information")
    tab(run, default, 2)
    targets = targets_of(run, default)
    if len(targets) < RANGE_POINTS:
        run.click_button("Clear", default)
        note("message: " + answer_message(run, r".", "Yes"))
        run.click_button("Range...", default)
        box = run.dialog("Insert Pressure Range")
        for label, value in (("Start:", RANGE_START), ("End:", RANGE_END), ("Number of points:", RANGE_POINTS)):
            run.set_text(field_after(run, box, label), str(value))
        run.click(run.find("check box", "Linear", box))
        run.click_button("OK", box)
        run.gone(box, "Insert Pressure Range")
        targets = wait_for("the eleven targets", lambda: (lambda t: t if len(t) == RANGE_POINTS else None)(
            targets_of(run, default)))
        note("default sample: targets set with Range...: %s" % targets)
    tab(run, default, 3)
    for report in REPORTS:
        item = run.find("list item", report, default)
        if not checked(item):
            run.click(item, offset=(7, extents(item)[3] // 2))
            wait_for("the report %s ticked" % report, lambda: checked(item))
    # Saved when the user changed it (the installation's default sample
    # holds the targets and reports already).
    save = run.find("push button", "Save", default)
    if enabled(save):
        run.click(save)
        wait_for("the default sample saved", lambda: not enabled(save))
    run.click_button("Close", default)
    run.gone(default, "the default sample's window")
    set_user_mode(run, "Basic")
    return [float(t) for t in targets]


def description_of(node):
    try:
        return node.get_description() or ""
    except Exception:
        return ""


def port_lines(node):
    """The ports' lines of a node's description, as a screen reader reads
    them ("1: Sample: ...; Phase: ...; Message: ..."): {port: {"Sample": ...,
    "Message": ...}}, a port's first line."""
    ports = {}
    for line in description_of(node).split("\n"):
        match = re.match(r"^(\d+): (.*)$", line)
        if match is None or int(match.group(1)) in ports:
            continue
        # The message comes last and may hold "; " itself.
        head, _, message = match.group(2).rpartition("; Message:")
        cells = {"Message": message.strip()}
        for part in head.split("; "):
            key, _, value = part.partition(":")
            cells[key.strip()] = value.strip()
        ports[int(match.group(1))] = cells
    return ports


def port_status(run, port=1, window=None):
    """What Unit 1's status view shows of a port, as a screen reader reads
    it: {"Sample": ..., "Phase": ..., "Progress": ..., "Message": ...}.
    window: the status window found before (else it is looked up)."""
    if window is None:
        window = status_window(run)
    for node in walk(window, depth=6):
        cells = port_lines(node).get(port)
        if cells is not None:
            return cells
    return None


def analysis_window(run):
    return run.find("frame", re.compile(r"^Analysis - Unit 1 \("), what="Unit 1's analysis window")


def start_analysis(run, mass="0.5000"):
    """Unit 1's instrument window > Analysis: port 1 New (a sample made from
    the default sample, saved and closed), its mass typed in, the report to
    the screen, Start. Returns the sample's file."""
    run.click_button("Analysis", instrument_window(run))
    window = analysis_window(run)
    run.click(run.find_all("push button", "New", window)[0])
    frame = sample_frame(run)
    path = save_and_close(run, frame)
    port1 = run.find_all("text", None, window)[0]
    wait_for("port 1 takes the new sample", lambda: text_of(port1) == path)
    mass_field = field_after(run, window, "Mass (g):")
    run.set_text(mass_field, mass)
    run.key("Tab")
    check(text_of(mass_field) == mass, "port 1's mass shows %r" % text_of(mass_field))
    run.click_button("Report Destinations...", window)
    box = run.dialog("Report Destinations of the Analysis")
    report = run.find("check box", "Print a report", box)
    if not checked(report):
        run.click(report)
    screen = run.find_all("check box", "Screen", box)[0]
    run.click(screen)
    wait_for("the report to the screen", lambda: checked(screen) and checked(report))
    run.click_button("OK", box)
    run.gone(box, "the report destinations")
    run.click_button("Start", window)
    note("analysis started on port 1: " + path)
    return path


# ---------------------------------------------------------------------------
# The journeys


def report_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-16") if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data.decode("utf-8", "replace")


def save_report_as_text(run, session, reports):
    """The report window brought to the front and saved as text, as a user
    keeps it: its text."""
    box = extents(reports)
    run.click(reports, offset=(10, box[3] // 2))
    run.desktop.screenshot(os.path.join(session.work, "report.png"))
    run.click_button("Save As...", reports)
    chooser = run.dialog("Save As")
    kind = run.find("combo box", re.compile(r"^Report Files"), chooser, what="the file type list")
    run.click(kind)
    run.click(run.find("list item", "Text Files (*.TXT)", kind))
    # The proposed name in the program's folder; the chosen type gives the extension.
    run.click_button("Save", chooser)
    run.gone(chooser, "Save As")
    text_path = wait_for("the report's text file", lambda: next(
        (os.path.join(session.folder, f) for f in os.listdir(session.folder)
         if f.upper().endswith(".TXT") and os.path.getsize(os.path.join(session.folder, f)) > 0), None))
    note("report saved as " + text_path)
    return report_text(text_path)


def table_after(text, title, columns):
    """The rows of numbers of the first table after a title line in a
    report's text: each row a list of the columns' numbers."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == title), None)
    check(start is not None, "the report has no %r" % title)
    rows = []
    for line in lines[start + 1:]:
        numbers = []
        for field in line.split():
            try:
                numbers.append(float(field))
            except ValueError:
                break
        if len(numbers) >= columns:
            rows.append(numbers[:columns])
        elif rows:
            break
    return rows


def printed(text, label):
    """The number printed after a label ("BET surface area" ...) and its
    decimals."""
    match = re.search(r"^\s*%s:?\s+(-?\d+\.(\d+))" % re.escape(label), text, re.MULTILINE)
    check(match, "the report prints no %r" % label)
    return float(match.group(1)), len(match.group(2))


def header_value(text, label):
    """A number of the report header ("Sample Mass", "Warm Free Space" ...),
    which may stand in the middle of a line, and its decimals."""
    match = re.search(r"%s:\s+(-?\d+\.(\d+))" % re.escape(label), text)
    check(match, "the report's header shows no %r" % label)
    return float(match.group(1)), len(match.group(2))


def langmuir_area(pressure, quantity, cross_section_nm2):
    """The Langmuir surface area (m²/g) of the points: p/Q against p fitted
    by least squares, Qm = 1 / slope."""
    import numpy as np
    p = np.asarray(pressure, dtype=float)
    slope, _ = np.polyfit(p, p / np.asarray(quantity, dtype=float), 1)
    return AVOGADRO * cross_section_nm2 * 1e-18 / (22414.0 * slope)


def rounding_of(area, xs, quantity, cross_section, decimals=4):
    """How far rounding each quantity to the printed decimals can move an
    area computed from the points."""
    base = area(xs, quantity, cross_section)
    moved = 0.0
    for i in range(len(quantity)):
        q = list(quantity)
        q[i] += 0.5 * 10 ** -decimals
        moved += abs(area(xs, q, cross_section) - base)
    return moved


def bet_area(relative, quantity, cross_section_nm2):
    """The BET surface area (m²/g) of the points: the BET transform fitted
    by least squares, Qm = 1 / (slope + intercept)."""
    import numpy as np
    x = np.asarray(relative, dtype=float)
    y = 1.0 / (np.asarray(quantity, dtype=float) * (1.0 / x - 1.0))
    slope, intercept = np.polyfit(x, y, 1)
    qm = 1.0 / (slope + intercept)
    return qm * AVOGADRO * cross_section_nm2 * 1e-18 / 22414.0


def journey_analysis_to_report(session):
    """The first analysis from the program's own menus: the report window
    opens with the sample's reports; its isotherm holds the demonstration
    analyzer's points and its BET surface area is that of a least-squares
    fit of them."""
    run = add_demonstration_analyzer(session)
    targets = default_sample_for_analysis(run)
    path = start_analysis(run)
    reports = document_window(run, r"^Reports of .*" + re.escape(os.path.basename(path)) + "$",
                              "the report window", deadline=RUN_DEADLINE)
    area = extents(next(c for c in children(run.main_window()) if role_of(c) == "layered pane"))
    check(inside(extents(reports), area), "the report window %s is not whole inside the window area %s"
          % (extents(reports), area))
    tabs = [name_of(t) for t in run.find_all("page tab", None, reports)]
    note("the report window's reports: %s" % tabs)
    for name in ("Summary Report", "Isotherm Tabular Report", "BET Surface Area Report: Results and Points",
                 "Langmuir Surface Area Report: Tables", "t-Plot Reports: Results and Points"):
        check(name in tabs, "the report window shows no %r: %s" % (name, tabs))
    text = save_report_as_text(run, session, reports)

    # The isotherm: the analyzer's points, p = target x 760 mmHg, the p°
    # entered, against that saturation pressure;
    # each quantity the amount the analyzer recorded (p / 10 cm³) less the
    # gas in the free space it measured (warm 11.1234 cm³, cold 28.1234 cm³),
    # per gram of the 0.5 g sample, computed by numpy.
    mass, _ = header_value(text, "Sample Mass")
    check(mass == 0.5, "the report's sample mass is %r g, not the 0.5 g typed in" % mass)
    bath, _ = header_value(text, "Analysis Bath Temp.")
    warm, cold, pressures, quantities = demonstration_isotherm(
        0, mass, bath, NITROGEN_NONIDEALITY, FREE_SPACE_FACTOR, 0.0, DEMO_PORT1_VOLUME, targets)
    isotherm = table_after(text, "Isotherm Tabular Report", 3)
    check(len(isotherm) == len(targets), "the isotherm table holds %d points, not %d: %s"
          % (len(isotherm), len(targets), isotherm))
    for target, pressure, expected, (relative, absolute, quantity) in zip(targets, pressures, quantities, isotherm):
        check(abs(absolute - pressure) <= 0.5e-6 + 1e-9 * pressure,
              "the isotherm shows %.6f mmHg for the target %.9f (the analyzer took %.6f)" % (absolute, target, pressure))
        check(abs(relative - pressure / 760.0) <= 0.5e-9 + 1e-12,
              "the isotherm shows p/p° %.9f for %.6f mmHg" % (relative, pressure))
        check(abs(quantity - expected) <= 0.5e-4 + 1e-9,
              "the isotherm shows %.4f cm³/g at %.6f mmHg; numpy gives %.6f cm³/g" % (quantity, absolute, expected))
    note("isotherm: %d points, p = target x 760 mmHg, quantities as numpy's from %.4f to %.4f cm³/g"
         % (len(isotherm), quantities[0], quantities[-1]))
    # The free space the sample keeps: what the analyzer measured less what
    # port 1 holds beyond the standard port.
    for label, expected in (("Warm Free Space", warm), ("Cold Free Space", cold)):
        shown, decimals = header_value(text, label)
        check(abs(shown - expected) <= 0.5 * 10 ** -decimals + 1e-9,
              "the report's %s is %.*f cm³; numpy gives %.6f cm³" % (label, decimals, shown, expected))
        note("%s: %.*f cm³ (numpy %.6f)" % (label, decimals, shown, expected))

    # The BET surface area: a least-squares fit of the BET report's points.
    bet = table_after(text, "BET Results", 3)
    check(len(bet) >= 3, "the BET report lists %d points" % len(bet))
    # Every point whose target lies in the BET range 0.05 to 0.30, the ends
    # included: the analyzer sends its pressures in single precision, so the
    # point of the 0.30 target arrives as 0.300000020 and is still on the end.
    in_range = [t for t in targets if 0.05 - 1e-12 <= t <= 0.30 + 1e-12]
    check(len(bet) == len(in_range), "the BET report fits %d points, the targets 0.05 to 0.30 are %d: %s"
          % (len(bet), len(in_range), [r for r, _, _ in bet]))
    note("BET: all %d points of the targets 0.05 to 0.30" % len(bet))
    points = {round(r, 6): q for r, _, q in isotherm}
    for relative, quantity, _ in bet:
        check(abs(points.get(round(relative, 6), -1.0) - quantity) < 1e-9,
              "the BET report's point %r is not an isotherm point" % ((relative, quantity),))
    cross_section, _ = printed(text, "Molecular cross-sectional area")
    check(cross_section == 0.162, "the BET report uses the cross-section %r nm² for nitrogen" % cross_section)
    relative = [r for r, _, _ in bet]
    quantity = [q for _, q, _ in bet]
    expected = bet_area(relative, quantity, cross_section)
    shown, decimals = printed(text, "BET surface area")
    # The report prints the quantities to four decimals: the fit of the
    # printed points may differ from the program's by what that rounding
    # moves the area, no more.
    rounding = rounding_of(bet_area, relative, quantity, cross_section)
    note("BET surface area: printed %.*f m²/g, numpy %.6f m²/g (rounding of the points %.6f)"
         % (decimals, shown, expected, rounding))
    check(abs(shown - expected) <= 0.5 * 10 ** -decimals + rounding,
          "the BET surface area %.*f m²/g is not the fit of its points, %.6f m²/g" % (decimals, shown, expected))
    summary, _ = printed(text, "BET Surface Area")
    check(summary == shown, "the summary's BET surface area %r differs from the BET report's %r" % (summary, shown))

    # The Langmuir surface area: a least-squares fit of p/Q against p. The
    # demonstration isotherm is nearly a straight line through the origin
    # (Q about 0.126 p), so the fit's slope is small and the monolayer
    # capacity 1 / slope, and with it the area, very large.
    langmuir = table_after(text, "Langmuir Results", 3)
    check([round(p, 6) for p, _, _ in langmuir] == [round(a, 6) for _, a, _ in isotherm],
          "the Langmuir report's points are not the isotherm's: %s" % langmuir)
    pressure = [a for _, a, _ in isotherm]
    quantity = [q for _, _, q in isotherm]
    expected = langmuir_area(pressure, quantity, cross_section)
    rounding = rounding_of(langmuir_area, pressure, quantity, cross_section)
    shown, decimals = printed(text, "Langmuir surface area")
    own = langmuir_area(pressures, quantities, cross_section)
    note("Langmuir surface area: printed %.*f m²/g, numpy %.4f m²/g (rounding of the points %.4f); "
         "of numpy's own quantities %.4f m²/g" % (decimals, shown, expected, rounding, own))
    check(abs(shown - expected) <= 0.5 * 10 ** -decimals + rounding,
          "the Langmuir surface area %.*f m²/g is not the fit of its points, %.4f m²/g" % (decimals, shown, expected))
    check(abs(shown - own) <= 0.5 * 10 ** -decimals + 1e-6 * own,
          "the Langmuir surface area %.*f m²/g is not that of numpy's isotherm, %.4f m²/g" % (decimals, shown, own))


def watch_status(run, until, deadline=RUN_DEADLINE):
    """Port 1's status as it changes, until until(status) holds: the list of
    distinct (phase, progress, message) the view showed. The view is read
    as often as the accessibility bus answers, but a state the view shows
    for a moment only may come and go between two readings."""
    seen = []
    window = [status_window(run)]

    def changed():
        run.must_live("watching the status view")
        status = port_status(run, window=window[0])
        if status is None:
            # The window rebuilt its nodes: it is looked up again.
            window[0] = status_window(run)
            status = port_status(run, window=window[0])
        if status is not None:
            shown = (status.get("Phase", ""), status.get("Progress", ""), status.get("Message", ""))
            if not seen or seen[-1] != shown:
                seen.append(shown)
                note("status: %s" % (shown,))
        return status is not None and until(status)
    wait_for(run.name + ": port 1's status", changed, deadline=deadline, interval=0.1, seen=lambda: seen)
    return seen


# The demonstration analyzer's phases for a port and what the status view
# shows in each. The view names the phase by the run code the analyzer puts
# in the port's record (1 "Preparing", 2 "Measuring", 3 "Finishing", any
# other code the phase-0 text "Idle"); the demonstration analyzer sets code 2
# while it takes the points and 3 while it finishes, and no code before: its
# free space, saturation pressure and operator steps show "Idle" with the
# run's progress, never "Preparing". The progress shows while the port is
# active: points taken "of" the targets.
#
# The analyzer moves on at the program's polls of it (every half second, or
# later on a loaded machine), and the journey reads the view whenever the
# accessibility bus answers: a phase that lasts a few polls only may come and
# go between two readings. The journey requires the phases that last: the
# view before the start, the points (four polls each) and the view after the
# end (the last column); the others must be in order when shown. The last
# point's count may show in Measuring for one poll only, and Finishing,
# which shows it, lasts three polls: when shown, Finishing counts all the
# targets; the count never goes down nor past them.
PROGRESS_MESSAGE = re.compile("analysis in progress")
RUN_PHASES = [
    # (the analyzer's phase, the phase shown, the progress shown, the message shown, required)
    ("before the start", "Idle", re.compile(r"^$"), None, True),
    ("1 to 4: free space, saturation pressure, the operator (run code 0)", "Idle", re.compile(r"^0 of (\d+)$"),
     PROGRESS_MESSAGE, False),
    ("5: the points (run code 2)", "Measuring", re.compile(r"^(\d+) of (\d+)$"), PROGRESS_MESSAGE, True),
    ("6: finishing (run code 3)", "Finishing", re.compile(r"^(\d+) of (\d+)$"), PROGRESS_MESSAGE, False),
    ("0: the run ended (the port no longer active)", "Idle", re.compile(r"^$"), None, True),
]


def journey_status_follows_run(session):
    """During a run Unit 1's status view shows the demonstration analyzer's
    phases in their order, each as the table above says: Idle with the
    progress while the free space is measured, Measuring while the points
    are taken (their count going up to all targets, in Measuring or
    Finishing), Finishing, and Idle once the run has ended."""
    run = add_demonstration_analyzer(session)
    targets = default_sample_for_analysis(run)
    before = port_status(run)
    check(before is not None, "%s: the status view tells a screen reader nothing" % run.name)
    note("before the start: %s" % before)
    start_analysis(run)
    seen = [(before.get("Phase", ""), before.get("Progress", ""), before.get("Message", ""))]
    seen += watch_status(run, lambda s: s.get("Phase") == "Measuring", deadline=RUN_DEADLINE)
    seen += watch_status(run, lambda s: s.get("Phase") == "Idle" and not s.get("Progress"), deadline=RUN_DEADLINE)
    # Each state shown belongs to the analyzer's phase at hand or a later one.
    row = 0
    rows = []
    for phase, progress, message in seen:
        at = next((i for i in range(row, len(RUN_PHASES)) if RUN_PHASES[i][1] == phase
                   and RUN_PHASES[i][2].match(progress)), None)
        check(at is not None, "%s: the status view showed %r after %s; the phases run %s"
              % (run.name, (phase, progress, message), RUN_PHASES[row][0], [(r[0], r[1]) for r in RUN_PHASES]))
        what, _, pattern, wanted, _ = RUN_PHASES[at]
        match = pattern.match(progress)
        if match and match.groups():
            check(int(match.groups()[-1]) == len(targets), "%s: during %s the progress %r counts not the %d targets"
                  % (run.name, what, progress, len(targets)))
        if wanted is not None:
            check(wanted.search(message), "%s: during %s the message was %r" % (run.name, what, message))
        row = at
        rows.append(at)
    shown = []
    for r, (p, g, _) in zip(rows, seen):
        if not shown or shown[-1][0] != RUN_PHASES[r][0]:
            shown.append((RUN_PHASES[r][0], p, []))
        if g not in shown[-1][2]:
            shown[-1][2].append(g)
    note("the phases shown: %s" % shown)
    for i, (what, phase, _, _, required) in enumerate(RUN_PHASES):
        check(i in rows or not required, "%s: the status view never showed %r with its progress during %s: %s"
              % (run.name, phase, what, seen))
    counts = [(p, int(m.group(1))) for p, progress, _ in seen if p in ("Measuring", "Finishing")
              for m in [re.match(r"^(\d+)", progress)] if m]
    note("points counted while Measuring and Finishing: %s" % counts)
    numbers = [n for _, n in counts]
    check(numbers and numbers == sorted(numbers) and numbers[-1] <= len(targets),
          "%s: the point count did not go up towards the %d targets in Measuring and Finishing: %s"
          % (run.name, len(targets), counts))
    check(all(n == len(targets) for p, n in counts if p == "Finishing"),
          "%s: Finishing counted other than the %d targets: %s" % (run.name, len(targets), counts))
    if numbers[-1] != len(targets):
        note("the count of the last point passed unseen (Finishing too)")


def end_by_kill(run, signal_number):
    run.process.send_signal(signal_number)
    status = run.wait_exit()
    note("%s: ended by signal %d: status %s" % (run.name, signal_number, status))


def end_by_exit(run):
    """File > Exit during the run: the question whether to close the
    instrument units anyway, answered Yes."""
    run.menu("File", "Exit")
    text = answer_message(run, r"instrument operation is running", "Yes", may_end=True)
    note("%s: File > Exit asked: %s" % (run.name, text))
    run.ended_with(0)
    note("%s: ended in order" % run.name)


def journey_interrupted_run(session, end):
    run = add_demonstration_analyzer(session)
    default_sample_for_analysis(run)
    path = start_analysis(run)
    watch_status(run, lambda s: s.get("Phase") == "Measuring")
    end(run)
    again = session.start(analyzer_offer=None)
    note("%s: started again" % again.name)

    # The run goes on, or a message says that it cannot and what became of
    # the sample.
    def told():
        again.must_live("the start after the interruption")
        for window in again.top_windows():
            if role_of(window) == "alert":
                for node in walk(window):
                    if role_of(node) == "label" and "could not be taken up again" in text_of(node):
                        return "not resumed"
        status = port_status(again)
        if status and status.get("Phase") in ("Preparing", "Measuring", "Finishing"):
            return "resumed"
        return None
    outcome = wait_for(again.name + ": the run resumed or a message why not", told, deadline=120.0)
    note("%s: the run %s" % (again.name, outcome))
    if outcome == "not resumed":
        text = answer_message(again, r"could not be taken up again", "OK")
        check(os.path.basename(path) in text and "port 1" in text, "%s: the message %r names not the sample and port"
              % (again.name, text))
        # The points measured before the end are kept as a complete sample;
        # without any the sample is as before the run.
        kept = re.search(r"Its (\d+) points measured so far are kept", text)
        expected_status = "Complete" if kept and int(kept.group(1)) > 0 else "No analysis data"
        question = False
    else:
        expected_status, question = "Analysis running", True
    wait_for(again.name + ": the unit started", lambda: (again.must_live("the unit's start"), not any(
        name_of(w).startswith("Starting Unit 1") for w in again.top_windows()))[1], deadline=120.0)

    # The sample's state in File > Open's Status column.
    again.menu("File", "Open...")
    chooser = again.dialog(re.compile("^Open"))
    row = again.find("table cell", os.path.basename(path), chooser, what="the sample in the file list")
    header = again.find("table column header", "Status", chooser, what="the Status column")
    cells = [c for c in again.find_all("table cell", None, chooser)
             if extents(c)[1] == extents(row)[1] and abs(extents(c)[0] - extents(header)[0]) <= 2]
    check(cells, "%s: no Status cell for the sample" % again.name)
    shown = text_of(cells[0])
    note("%s: File > Open shows the sample's status %r" % (again.name, shown))
    check(shown == expected_status, "%s: the run %s, yet File > Open shows the sample's status %r, not %r"
          % (again.name, outcome, shown, expected_status))
    again.click_button("Cancel", chooser)
    again.gone(chooser, "the file chooser")

    # File > Exit asks about a running instrument operation only when one runs.
    again.menu("File", "Exit", may_end=True)

    def ended_or_asked():
        for window in again.top_windows():
            if role_of(window) == "alert":
                return "asked"
        return "ended" if not again.alive() else None
    answer = wait_for(again.name + ": the end or a question", ended_or_asked, deadline=EXIT_DEADLINE)
    check((answer == "asked") == question, "%s: the run %s, and File > Exit %s" % (again.name, outcome, answer))
    if answer == "asked":
        answer_message(again, r"instrument operation is running", "Yes", may_end=True)
    again.ended_with(0)
    note("%s: File > Exit %s, the program ended in order" % (again.name, answer))


INTERRUPTIONS = {
    "sigkill": lambda run: end_by_kill(run, signal.SIGKILL),
    "sigterm": lambda run: end_by_kill(run, signal.SIGTERM),
    "exit": end_by_exit,
}


def inside(box, area):
    return (box[0] >= area[0] and box[1] >= area[1] and box[0] + box[2] <= area[0] + area[2]
            and box[1] + box[3] <= area[1] + area[3])


def journey_windows_inside(session):
    """The first start: Unit 1's instrument and status windows open whole
    inside the main window's window area, neither on the other. Then File >
    New Sample and Window > Cascade with three windows open: every window
    whole inside the window area, none smaller than it opened, its buttons
    inside it; the full editor's tabs name their pages."""
    run = add_demonstration_analyzer(session)
    status_window(run)
    main = run.main_window()
    area = extents(next(c for c in children(main) if role_of(c) == "layered pane"))
    first = {name_of(w): extents(w) for w in (instrument_window(run), status_window(run))}
    note("the first start: window area %s, unit windows %s" % (area, first))
    for name, box in first.items():
        check(inside(box, area), "%s: %r at %s is not whole inside the window area %s" % (run.name, name, box, area))
    (a, b) = first.values()
    check(a[0] + a[2] <= b[0] or b[0] + b[2] <= a[0] or a[1] + a[3] <= b[1] or b[1] + b[3] <= a[1],
          "%s: the unit windows of the first start lie on each other: %s" % (run.name, first))
    set_user_mode(run, "Advanced")
    frame = new_sample(run)
    opened = {name_of(w): extents(w) for w in document_windows(run)}
    note("opened: %s" % opened)
    check(len(opened) >= 3, "%s: %d windows open: %s" % (run.name, len(opened), sorted(opened)))
    run.menu("Window", "Cascade")
    main = run.main_window()
    pane = next(c for c in children(main) if role_of(c) == "layered pane")
    area = extents(pane)

    def cascaded():
        boxes = {name_of(w): extents(w) for w in document_windows(run)}
        return boxes if len({b[:2] for b in boxes.values()}) == len(boxes) else None
    boxes = wait_for("the windows cascaded", cascaded)
    note("window area %s, cascaded: %s" % (area, boxes))
    for window in document_windows(run):
        name, box = name_of(window), extents(window)
        check(inside(box, area), "%s: the window %r at %s is not whole inside the window area %s"
              % (run.name, name, box, area))
        check(box[2] >= opened[name][2] and box[3] >= opened[name][3],
              "%s: the window %r is smaller after Cascade (%s) than it opened (%s)" % (run.name, name, box,
                                                                                     opened[name]))
        for button in run.find_all("push button", None, window):
            check(inside(extents(button), box), "%s: the button %r of %r at %s is outside its window %s"
                  % (run.name, name_of(button), name, extents(button), box))
    full_editor(run, frame)
    captions = [name_of(t) for t in run.find_all("page tab", None, frame)]
    note("the full editor's tabs: %s" % captions)
    check(len(captions) >= 4 and all(c.strip() for c in captions),
          "%s: the full editor's tabs show no captions: %s" % (run.name, captions))
    run.desktop.screenshot(os.path.join(session.work, "windows_inside.png"))


JOURNEYS = {
    "analysis_to_report": journey_analysis_to_report,
    "windows_inside": journey_windows_inside,
    "status_follows_run": journey_status_follows_run,
    "interrupted_run_sigkill": lambda session: journey_interrupted_run(session, INTERRUPTIONS["sigkill"]),
    "interrupted_run_sigterm": lambda session: journey_interrupted_run(session, INTERRUPTIONS["sigterm"]),
    "interrupted_run_exit": lambda session: journey_interrupted_run(session, INTERRUPTIONS["exit"]),
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
