#!/usr/bin/python3
"""What a scientist met while trusting the results and files: the status
view during a demonstration run against the report of the same points, and
the smaller things of a first session (a second copy's refusal, the help
without a browser, the default sample at the first Exit, File > Open's
proposed name, the New Method wizard's Alt+F, a damaged sample's log line).

Usage: status_and_first_hour_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import stat
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (Failure, Halden, check, children, enabled, name_of, note, role_of, run_journey,  # noqa: E402
                            showing, text_of, wait_for, walk)
from journeys import answer_message, choose_files, new_sample, no_message, save_and_close  # noqa: E402
import analyzer_journeys  # noqa: E402


# ---------------------------------------------------------------------------
# Files on disk


def state(path):
    """A file's bytes and its time of change."""
    with open(path, "rb") as f:
        data = f.read()
    return data, os.stat(path).st_mtime_ns


def log_text(folder):
    with open(os.path.join(folder, "halden.LOG"), encoding="utf-8", errors="replace") as f:
        return f.read()


def records(data):
    """The records of a container file: (offset of the label, code, size)."""
    found = []
    at = data.find(b"SUBSET", 32)
    while at >= 0:
        code, size = struct.unpack_from("<Hi", data, at + 12)
        found.append((at, code, size))
        at = data.find(b"SUBSET", at + 1)
    return found


def window_of(node):
    """The alert or dialog a node lies in."""
    window = node
    while window is not None and role_of(window) not in ("alert", "dialog"):
        window = window.get_parent()
    return window


def top_level_stacking(run):
    """The X windows the window manager stacks, bottom first."""
    result = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=run.desktop.env,
                            capture_output=True, text=True, timeout=30)
    return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", result.stdout)]


def windows_of(run):
    """The X windows of a run's process."""
    result = run.desktop.xdotool("search", "--pid", run.process.pid)
    return {int(w) for w in result.stdout.split()}


# ---------------------------------------------------------------------------
# The smaller things of a first session


def journey_second_copy_in_front(session):
    """A second copy started while the first copy asks its start-up question
    (the offer to add an analyzer): the refusal comes to the front, above
    the question, and its OK ends the second copy; the first copy's
    question is still there to be answered."""
    first = Halden(session.desktop, session.executable, "run 1")
    session.runs = 1
    first.main_window()
    offer = window_of(first.find("label", re.compile("^No analyzer is set up"), what="the offer to add an analyzer"))
    note("the first copy asks: %s" % name_of(offer))
    second = Halden(session.desktop, session.executable, "run 2")
    session.runs = 2
    label = second.find("label", "Another copy of Halden is already running.", what="the second copy's refusal")
    refusal = window_of(label)

    # The window manager's stacking: the refusal's window lies above every
    # window of the first copy.
    def in_front():
        mine = windows_of(second)
        theirs = windows_of(first)
        order = top_level_stacking(second)
        shown = [w for w in order if w in mine]
        others = [w for w in order if w in theirs]
        if not shown or not others:
            return None
        return order.index(shown[-1]) > max(order.index(w) for w in others)
    try:
        wait_for("the refusal above the first copy's question", in_front, deadline=20.0)
    except Failure:
        raise Failure("the second copy's refusal lies behind the first copy's windows (stacking %s; first %s, "
                      "second %s)" % (top_level_stacking(second), sorted(windows_of(first)), sorted(windows_of(second))))
    note("the refusal is in front of the first copy's question")
    # The user clicks where the refusal's OK shows: the refusal takes it,
    # and the second copy ends (at once in an optimized build).
    second.click_button("OK", refusal, may_end=True)
    status = second.wait_exit()
    note("the second copy ended with status %s" % status)
    check(first.alive(), "the first copy ended")
    check(showing(offer), "the first copy's question went away with the refusal")
    first.click_button("No", offer)
    first.gone(offer, "the offer to add an analyzer")
    first.menu("File", "Exit", may_end=True)
    first.ended_with(0)


def journey_help_without_browser(session):
    """Help > Help Topics on a computer whose opener finds no program for
    the help page (xdg-open as it ends without a browser): the program says
    that no program opens the help, and the log has it."""
    tools = os.path.join(session.work, "tools")
    os.makedirs(tools)
    opener = os.path.join(tools, "xdg-open")
    with open(opener, "w") as f:
        f.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
    os.chmod(opener, stat.S_IRWXU)
    run = session.start(extra_env={"PATH": tools + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")})
    run.menu("Help", "Help Topics")
    text = answer_message(run, r"No program .*opens .*Halden\.html")
    note("message: " + text)
    check(re.search(r"No program on this computer opens .*Halden\.html", log_text(session.folder)),
          "the log does not say that no program opens the help")
    no_message(run)


def journey_first_exit_keeps_default_sample(session):
    """The first session on a new data folder: the program writes the
    default sample halden.SMP at its start; File > Exit without touching it
    leaves its bytes and its time of change as they were."""
    home = os.path.join(session.work, "data")
    os.makedirs(home)
    run = session.start(extra_env={"HALDEN_HOME": home})
    path = os.path.join(home, "halden.SMP")
    check(os.path.isfile(path), "no default sample in the new data folder")
    before = state(path)
    note("halden.SMP after the start: %d bytes, records %s" % (len(before[0]), [c for _, c, _ in records(before[0])]))
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)
    after = state(path)
    if after[0] != before[0]:
        changed = sorted({c for (a, c, s) in records(before[0]) + records(after[0])
                          if (a, c, s) not in records(after[0]) or (a, c, s) not in records(before[0])})
        moved = [i for i in range(min(len(before[0]), len(after[0]))) if before[0][i] != after[0][i]]
        raise Failure("File > Exit rewrote the untouched default sample: %d bytes -> %d, bytes changed at %s, "
                      "records placed anew %s" % (len(before[0]), len(after[0]), moved[:12], changed))
    check(after[1] == before[1], "File > Exit changed the time of the default sample: %d -> %d"
          % (before[1], after[1]))
    note("halden.SMP unchanged by File > Exit")


def journey_open_names_no_missing_sample(session):
    """File > Open proposes no name of a sample that does not exist: its
    file-name field is the folder's mask or an existing file, and Open on
    it asks nothing about a file that does not exist."""
    run = session.start()
    saved = os.path.basename(save_and_close(run, new_sample(run)))
    note("a sample saved: " + saved)
    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    fields = [n for n in walk(chooser) if role_of(n) == "text" and showing(n) and enabled(n)]
    texts = [text_of(n) for n in fields]
    note("the chooser's fields: %s" % texts)
    named = [t for t in texts if re.search(r"\.SMP$", t.strip(), re.I)]
    for text in named:
        name = text.strip().strip('"')
        if "*" in name or "?" in name:
            continue
        check(os.path.isfile(os.path.join(session.folder, os.path.basename(name))),
              "File > Open proposes %r, a sample that does not exist" % name)
    run.key("Escape")
    run.gone(chooser, "the file chooser")
    no_message(run)


def journey_method_wizard_alt_f(session):
    """File > New Method...: on the wizard's last page Alt+F takes its
    &Finish (the method's window opens), not the main window's File menu."""
    run = session.start()
    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    run.click(run.find("list item", "Mesoporous material", wizard))
    run.click_button("Next >", wizard)
    run.find("push button", "Finish", wizard)
    run.key("alt+f")

    def outcome():
        run.must_live("after Alt+F")
        menus = [name_of(m) for role in ("menu", "popup menu") for m in run.find_all(role)
                 if showing(m) and any(showing(i) for i in children(m))]
        methods = run.find_all("frame", re.compile(r"\.MTH$"))
        return (menus, methods) if menus or methods else None
    menus, methods = wait_for("the method's window or a menu after Alt+F", outcome)
    check(not menus, "Alt+F opened the menu %s instead of taking the wizard's Finish" % menus)
    note("Alt+F finished the wizard: " + name_of(methods[0]))
    check(not showing(wizard), "the wizard is still shown")


def journey_damaged_not_opened(session):
    """A sample whose sample record is damaged, chosen in File > Open: it
    is not opened, the message says so, and neither the message nor the
    log says that the sample opens read-only."""
    run = session.start()
    path = save_and_close(run, new_sample(run))
    with open(path, "rb") as f:
        data = bytearray(f.read())
    at, code, _ = next(r for r in records(bytes(data)) if r[1] == 300)
    data[at + 12] ^= 0x5A
    data[at + 13] ^= 0x01
    with open(path, "wb") as f:
        f.write(data)
    name = os.path.basename(path)
    note("the record %d of %s damaged" % (code, name))
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [name])
    text = answer_message(run, re.escape(name))
    note("message: " + text)
    opened = [name_of(f) for f in run.find_all("frame", re.compile(re.escape(os.path.splitext(name)[0])))]
    check(not opened, "the damaged sample opened after all: %s" % opened)
    check(re.search(r"not opened", text), "the message does not say that the file was not opened: " + text)
    lines = [line for line in log_text(session.folder).splitlines() if name in line]
    note("the log of the file:\n" + "\n".join(lines))
    check(lines, "the log says nothing of " + name)
    told = [line for line in lines if "read-only" in line]
    check(not told, "the log says the sample opens read-only, though it was not opened: %s" % told)
    no_message(run)


# ---------------------------------------------------------------------------
# The status view during a demonstration run


def report_as_text(run, session, path):
    """The report window the analysis opened, saved as a text file: its
    text. (The main window's tree is read again while it is rebuilt when
    a window opens in it.)"""
    pattern = re.compile(r"^Reports of .*" + re.escape(os.path.basename(path)) + "$")

    def shown():
        run.must_live("waiting for the report window")
        return next((w for w in run.find_all("frame", pattern, run.main_window())), None)
    reports = wait_for(run.name + ": the report window", shown, deadline=analyzer_journeys.RUN_DEADLINE)
    return analyzer_journeys.save_report_as_text(run, session, reports)


def isotherm_rows(text):
    """The rows of the report's isotherm table: (relative pressure,
    absolute pressure, quantity, elapsed time "hh:mm" or "")."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.strip() == "Isotherm Tabular Report"), None)
    check(start is not None, "the report has no isotherm table")
    header = " ".join(lines[start + 1:start + 6])
    check(re.search(r"Elapsed", header) and "(h:min)" in header,
          "the isotherm table has no column \"Elapsed Time (h:min)\": %r" % header)
    rows = []
    for line in lines[start + 1:]:
        match = re.match(r"^\s*(\d+\.\d+)\s+(\d+\.\d+)\s+(\d+\.\d+)\s*(\d\d:\d\d)?", line)
        if match is None:
            if rows:
                break
            continue
        rows.append((float(match.group(1)), float(match.group(2)), float(match.group(3)), match.group(4) or ""))
    return rows


def minutes_of(text):
    hours, minutes = text.split(":")
    return int(hours) * 60 + int(minutes)


def journey_status_agrees_with_report(session):
    """A demonstration analysis of a 0.5 g sample whose conditions enter p°
    as 760 mmHg. At each point the status view shows while it runs, its
    pressure, p/p°, p° and elapsed time are those the report prints for
    that point, and its quantity column, headed as the analyzer's own
    figure, shows that figure as the analyzer reports it, per gram of the
    sample's mass that the analysis gave it (the demonstration analyzer's
    0.075 cm³ per mmHg, over 0.5 g). The report's isotherm gives every
    point its elapsed time."""
    run = analyzer_journeys.add_demonstration_analyzer(session)
    targets = analyzer_journeys.default_sample_for_analysis(run)
    mass = 0.5
    path = analyzer_journeys.start_analysis(run, mass="%.4f" % mass)
    window = [analyzer_journeys.status_window(run)]
    seen = {}

    def follow():
        run.must_live("following the status view")
        cells = analyzer_journeys.port_status(run, window=window[0])
        if cells is None:
            window[0] = analyzer_journeys.status_window(run)
            return None
        match = re.match(r"^(\d+) of (\d+)$", cells.get("Progress", ""))
        if match and cells.get("Phase") in ("Measuring", "Finishing") and int(match.group(1)) >= 1:
            point = int(match.group(1))
            if point not in seen:
                seen[point] = dict(cells)
                note("status at point %d: %s" % (point, cells))
        return cells.get("Phase") == "Finishing" or (seen and cells.get("Phase") == "Idle")
    wait_for("the run's points in the status view", follow, deadline=analyzer_journeys.RUN_DEADLINE,
             interval=0.1, seen=lambda: seen)
    check(len(seen) >= 2, "the status view showed %d of the run's points, not two: %s" % (len(seen), seen))
    text = report_as_text(run, session, path)
    rows = isotherm_rows(text)
    check(len(rows) == len(targets), "the report's isotherm holds %d points, not %d" % (len(rows), len(targets)))
    note("the report's isotherm: %s" % rows)

    # The readings of each point shown against the report's.
    quantity_header = next((k for k in next(iter(seen.values())) if "cm³/g STP" in k), None)
    for point, cells in sorted(seen.items()):
        relative, absolute, quantity, _ = rows[point - 1]
        pressure = float(cells["Pressure (mmHg)"])
        shown_relative = float(cells["p/p°"])
        po = float(cells["p° (mmHg)"])
        check(abs(pressure - absolute) <= 1.5e-6,
              "point %d: the status view shows %s mmHg, the report %.6f mmHg" % (point, cells["Pressure (mmHg)"],
                                                                             absolute))
        check(abs(shown_relative - relative) <= 1.5e-9,
              "point %d: the status view shows p/p° %s, the report %.9f" % (point, cells["p/p°"], relative))
        check(po == 760.0 and abs(absolute / relative - po) <= 1e-3,
              "point %d: the status view shows p° %s mmHg; the report's point is %.6f over %.9f = %.3f mmHg"
              % (point, cells["p° (mmHg)"], absolute, relative, absolute / relative))
        check(quantity_header is not None and "Analyzer" in quantity_header,
              "the status view's quantity column is headed %r, not as the analyzer's figure" % quantity_header)
        analyzer = float(cells[quantity_header])
        expected = 0.075 * absolute / mass
        check(abs(analyzer - expected) <= 0.5e-4 + 1e-6 * expected,
              "point %d: the analyzer's quantity shows %s cm³/g STP, not %.4f (0.075 cm³ per mmHg over %.4f g)"
              % (point, cells[quantity_header], expected, mass))
        note("point %d: status %s mmHg, p/p° %s, p° %s; report %.6f, %.9f (its quantity %.4f cm³/g, the "
             "analyzer's %s)" % (point, cells["Pressure (mmHg)"], cells["p/p°"], cells["p° (mmHg)"], absolute,
                                 relative, quantity, cells[quantity_header]))

    # The points' elapsed times: every point of the report has one, and the
    # status view's lies between that of its point and the next one's.
    empty = [i + 1 for i, row in enumerate(rows) if not row[3]]
    check(not empty, "the report's isotherm gives the points %s no elapsed time" % empty)
    tags = [minutes_of(row[3]) for row in rows]
    check(tags == sorted(tags), "the points' elapsed times go back: %s" % [row[3] for row in rows])
    for point, cells in sorted(seen.items()):
        minutes = int(cells["Elapsed"].split(":")[0])
        later = tags[point] if point < len(tags) else None
        check(tags[point - 1] <= minutes and (later is None or minutes <= later),
              "point %d: the status view's elapsed time %s lies outside the report's %s to %s"
              % (point, cells["Elapsed"], rows[point - 1][3], rows[point][3] if later is not None else "the end"))
    note("elapsed times: report %s; status %s" % ([row[3] for row in rows],
                                                  [(p, c["Elapsed"]) for p, c in sorted(seen.items())]))


JOURNEYS = {
    "status_agrees_with_report": journey_status_agrees_with_report,
    "second_copy_in_front": journey_second_copy_in_front,
    "help_without_browser": journey_help_without_browser,
    "first_exit_keeps_default_sample": journey_first_exit_keeps_default_sample,
    "open_names_no_missing_sample": journey_open_names_no_missing_sample,
    "method_wizard_alt_f": journey_method_wizard_alt_f,
    "damaged_not_opened": journey_damaged_not_opened,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
