#!/usr/bin/python3
"""The sample-preparation units from the program's own menus, each journey
on a fresh installation: the demonstration degas unit degasses two samples
from its menu (the status window follows the ports, Skip moves a port on),
then evacuates and backfills a port; a prep station on a serial line,
played by the independent prep-station program on a pseudo-terminal, shows
a port's change in its status window.

Usage: degas_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and analyzer_journeys.py).
"""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (Failure, check, checked, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, screenshot_region_not_blank, showing, text_of, wait_for, walk)
from journeys import (answer_message, choose_files, fields_after, new_sample, no_message, save_and_close,  # noqa: E402
                      status_column)
from analyzer_journeys import PROGRAM_ENV, RUN_DEADLINE, description_of, document_window, document_windows  # noqa: E402

UNIT = r"Degix 1 \(DEMO0001\)"
PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers", "prep_peer.py")


# ---------------------------------------------------------------------------
# The networked degas unit


def add_demonstration_degas_unit(run):
    """Degas Units > Add Unit... with the demonstration unit's serial: the
    unit's instrument window comes up."""
    run.menu("Degas Units", "Add Unit...")
    dialog = run.dialog("Add Degas Unit")
    run.set_text(run.find("text", None, dialog), "DEMO0001")
    run.click_button("OK", dialog)
    run.gone(dialog, "Add Degas Unit")
    document_window(run, r"^Instrument - " + UNIT, "the degas unit's instrument window", deadline=120.0)
    note("the demonstration degas unit is up")


def unit_command(run, item):
    """A command of the degas unit's own menu (Degas Units > Unit 1); with
    no item the menu is left open."""
    return run.menu("Degas Units", "Unit 1", *([item] if item else []))


def status_rows(view):
    """What the status window shows of each port, as a screen reader reads
    it: {port: {"Status": ..., "Message": ...}}."""
    rows = {}
    for line in description_of(view).split("\n"):
        match = re.match(r"^(\d+): Status: (.*?); Message: (.*)$", line)
        if match:
            rows[int(match.group(1))] = {"Status": match.group(2).strip(), "Message": match.group(3).strip()}
    return rows


def status_view(run):
    """The degas unit's status window and its port view (the node whose
    description holds the six ports)."""
    try:
        window = document_window(run, r"^Status - " + UNIT, "the degas unit's status window")
    except Failure as failure:
        raise Failure("%s; the windows: %s" % (failure, [name_of(w) for w in document_windows(run)]))

    def view():
        run.must_live("waiting for the status view")
        return next((n for n in walk(window, depth=8) if len(status_rows(n)) == 6), None)
    return window, wait_for("the status window's ports", view)


def port_buttons(run, window, name):
    """The buttons of that name in the status window, port 1 first (top to
    bottom)."""
    return sorted(run.find_all("push button", name, window), key=lambda b: extents(b)[1])


IDLE = ("", "Idle")


def running(state):
    return state not in IDLE


def answer_notice(run, pattern, deadline=RUN_DEADLINE):
    """Waits for the program's notice (a window whose text, shown in a
    read-only field, matches), closes it with OK and returns the text."""
    def found():
        run.must_live("waiting for a notice")
        for window in run.top_windows():
            if role_of(window) in ("alert", "dialog"):
                for node in walk(window):
                    if role_of(node) in ("label", "text") and re.search(pattern, text_of(node)):
                        return window, text_of(node)
        return None
    window, text = wait_for("a notice matching %r" % pattern, found, deadline=deadline)
    run.click_button("OK", window)
    run.gone(window, "the notice")
    return text


def start_degas(run, files):
    """Unit 1 > Degas...: the files from Browse... of port 1 (one per port
    from port 1 on), then Start. The window closes and the unit's status
    window comes up."""
    unit_command(run, "Degas...")
    window = document_window(run, r"^Degas\b(?! Units)", "the degas window")
    # While it is open the unit can start no evacuation or backfill: their
    # items are greyed and say why.
    unit_command(run, None)
    for item in ("Evacuate ports...", "Backfill ports..."):
        node = run.find("menu item", re.compile("^" + re.escape(item) + r" \(another .* window of this unit is open\)"),
                        what="the greyed item " + item)
        check(not enabled(node), "%s is enabled while the degas window is open" % name_of(node))
        note("greyed: %s" % name_of(node))
    run.key("Escape")
    run.key("Escape")
    run.key("Escape")
    browse = sorted(run.find_all("push button", "Browse...", window), key=lambda b: extents(b)[1])
    check(len(browse) == 6, "the degas window shows %d Browse buttons" % len(browse))
    run.click(browse[0])
    choose_files(run, "Open Sample Information", [os.path.basename(f) for f in files])

    def rows():
        run.must_live("waiting for the ports' files")
        texts = sorted(((extents(f)[1], text_of(f)) for f in run.find_all("text", None, window)))
        shown = [t for _, t in texts]
        return shown if all(any(os.path.basename(f) in t for t in shown) for f in files) else None
    note("the degas window's ports: %s" % wait_for("the chosen files on the ports", rows))
    run.desktop.screenshot(os.path.join(run.desktop.work, "degas_window.png"))
    run.click_button("Start", window)
    run.gone(window, "the degas window")


def journey_degas_run(session):
    """Degas Units > Add Unit... DEMO0001, then from the unit's menu: two new
    samples degassed on ports 1 and 2. The status window follows both; Skip
    on port 2 (answered Yes) moves port 2 a stage ahead of port 1, which
    started with it; both runs end, the program says the ports are free
    again, and both samples read "Degassed". Then an evacuation and a
    backfill of port 1 run with the values typed into their windows, and
    the quick-start window shows the six ports' conditions."""
    run = session.start(extra_env=PROGRAM_ENV)
    samples = [save_and_close(run, new_sample(run)) for _ in range(2)]
    note("two new samples: %s" % samples)
    add_demonstration_degas_unit(run)

    start_degas(run, samples)
    window, view = status_view(run)

    def both_running():
        run.must_live("waiting for ports 1 and 2 to run")
        rows = status_rows(view)
        return rows if running(rows[1]["Status"]) and running(rows[2]["Status"]) else None
    rows = wait_for("ports 1 and 2 running", both_running, deadline=RUN_DEADLINE)
    note("ports 1 and 2 run: %s / %s" % (rows[1], rows[2]))
    check(os.path.basename(samples[0]) in rows[1]["Message"],
          "port 1's line does not name its sample: %r" % rows[1]["Message"])
    check(rows[1]["Status"] == rows[2]["Status"],
          "ports 1 and 2 started together but show %r and %r" % (rows[1]["Status"], rows[2]["Status"]))

    # Skip on port 2: after the question, port 2 is a stage ahead of port 1.
    skip = wait_for("port 2's Skip enabled", lambda: (lambda b: b if len(b) == 6 and enabled(b[1]) else None)(
        port_buttons(run, window, "Skip")))[1]
    run.click(skip)
    note("asked: " + answer_message(run, r"Skip the current step on port 2", "Yes"))

    def apart():
        run.must_live("waiting for port 2 to move on")
        rows = status_rows(view)
        return rows if running(rows[1]["Status"]) and rows[1]["Status"] != rows[2]["Status"] else None
    rows = wait_for("port 2 a stage ahead of port 1", apart, deadline=RUN_DEADLINE)
    note("after Skip: port 1 %r, port 2 %r" % (rows[1]["Status"], rows[2]["Status"]))
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_status.png"))
    check(screenshot_region_not_blank(shot, extents(view)), "the status window is blank")

    # Both runs end: the program says each port is free again.
    told = set()
    while told != {1, 2}:
        text = answer_notice(run, r"port [12]: .*The port is free again")
        told.add(int(re.search(r"port ([12]):", text).group(1)))
        note("told: " + text)
    statuses, _ = status_column(run, [os.path.basename(s) for s in samples])
    note("the samples' status: %s" % statuses)
    check(all(s == "Degassed" for s in statuses.values()), "the samples read %s after their degas" % statuses)

    # An evacuation of port 1 with the values typed in, then a backfill.
    evacuated = evacuate_or_backfill(run, "Evacuate ports...", r"^Evacuate Ports",
                                     {"Evacuation rate:": "2.5", "Unrestricted evacuation from:": "7.5"})
    seen = follow_port(run, view, 1, lambda states: any(
        s.startswith("State 10:") and "2.5" in s and "7.5" in s for s in states))
    note("the evacuation of port 1 (%s): %s" % (evacuated, seen))
    evacuate_or_backfill(run, "Backfill ports...", r"^Backfill Ports", {"Backfill to:": "700"})
    seen = follow_port(run, view, 1, lambda states: any(s.startswith("State 20") for s in states))
    note("the backfill of port 1: %s" % seen)
    no_message(run)

    # The quick-start conditions: a row per port, each with its editor's
    # button, all enabled; Finish closes the window without a question.
    unit_command(run, "Quick-start conditions...")
    window = document_window(run, r"^Quick-Start Conditions", "the quick-start window")
    edit = wait_for("the six ports' Edit buttons", lambda: (lambda b: b if len(b) == 6 and all(
        enabled(e) for e in b) else None)(run.find_all("push button", "Edit...", window)))
    note("the quick-start window: %d ports to edit" % len(edit))
    run.click_button("Finish", window)
    run.gone(window, "the quick-start window")
    no_message(run)


def evacuate_or_backfill(run, item, title, values):
    """Unit 1 > Evacuate ports... or Backfill ports...: the values typed into
    their fields, port 1 ticked, Start; the window closes. Returns what the
    fields show before Start."""
    unit_command(run, item)
    window = document_window(run, title, "the window " + item)
    for label, value in values.items():
        field = next((f for f in fields_after(window, label)), None)
        check(field is not None, "the window %s has no field %r" % (item, label))
        run.set_text(field, value)
        run.key("Tab")
    start = run.find("push button", "Start", window)
    check(not enabled(start), "Start is enabled before a port is ticked")
    port = run.find("check box", "Port 1", window)
    run.click(port)
    wait_for("port 1 ticked", lambda: checked(port), deadline=10.0)
    wait_for("Start enabled", lambda: enabled(start), deadline=10.0)
    shown = {label: text_of(fields_after(window, label)[0]) for label in values}
    run.click(start)
    run.gone(window, "the window " + item)
    return shown


def follow_port(run, view, port, seen_enough, deadline=RUN_DEADLINE):
    """Reads the port's state line from the status view as it changes (each
    of the unit's stages stands for two seconds; the line is read twenty
    times a second) until the states seen satisfy seen_enough and the port
    is idle again. Returns the states in the order seen."""
    states = []

    def done():
        run.must_live("following port %d" % port)
        state = status_rows(view).get(port, {}).get("Status", "")
        if not states or states[-1] != state:
            states.append(state)
        return seen_enough(states) and not running(state)
    try:
        wait_for("port %d's run to its end" % port, done, deadline=deadline)
    except Failure as failure:
        raise Failure("%s; the states seen: %s" % (failure, states))
    return states


# ---------------------------------------------------------------------------
# A prep station on a serial line


class PrepStation:
    """The independent prep-station program (tests/peers/prep_peer.py) on a
    pseudo-terminal: its commands go to its standard input, and what it
    prints (the pty's name, "done" for each command, each frame received)
    goes to a file that is read back."""

    def __init__(self, session):
        self.out_path = os.path.join(session.work, "prep_peer.out")
        self.out = open(self.out_path, "w")
        self.process = session.desktop.spawn(["/usr/bin/python3", PEER, "--pty"], env=dict(os.environ),
                                             stdin=subprocess.PIPE, stdout=self.out,
                                             stderr=subprocess.STDOUT)
        self.pty = wait_for("the prep station's pseudo-terminal", lambda: next(
            (line.split(" ", 1)[1].strip() for line in self.lines() if line.startswith("pty ")), None))
        self.done = 0

    def lines(self):
        with open(self.out_path) as f:
            return f.read().splitlines()

    def command(self, word, *args):
        self.process.stdin.write((" ".join([word] + [a if isinstance(a, str) else json.dumps(a)
                                                     for a in args]) + "\n").encode())
        self.process.stdin.flush()
        self.done += 1
        wait_for("the prep station's answer to %s" % word,
                 lambda: sum(1 for line in self.lines() if line.startswith("done ")) >= self.done)

    def commands(self):
        """The commands the station received, in order."""
        return [json.loads(line[4:])["command"] for line in self.lines() if line.startswith("cmd ")]


def attach_prep_station(session, device, com=1):
    """What the README asks of a user who attaches one prep station: its
    serial port and station count in the registry file, the port's device
    in the program's settings."""
    registry = os.path.join(session.work, "user", ".config", "Zovanta", "Registry.ini")
    os.makedirs(os.path.dirname(registry), exist_ok=True)
    with open(registry, "a") as f:
        f.write("[Zovanta\\Halden\\Tornell]\nPort=COM%d\nDevices=1\n" % com)
    with open(session.path("halden.INI"), "a") as f:
        f.write("\n[SerialPorts]\nCOM%d=%s\n" % (com, device))


def idle_port(temp=25):
    return {"temp": temp, "set": 0, "valve": "C", "run": "I", "msg": []}


def station_command(run, item, deadline=120.0):
    """Prep Stations > Station 1 > item, once the station answered and the
    item is enabled (it is greyed until the station has identified itself)."""
    def chosen():
        run.menu("Prep Stations", "Station 1")
        pattern = re.compile("^" + re.escape(item).replace("\\&", "&?") + r"(\t.*)?$")
        node = run.find("menu item", pattern, what="the menu item " + item)
        if enabled(node):
            run.click(node)
            return True
        run.key("Escape")
        run.key("Escape")
        return False
    wait_for("Prep Stations > Station 1 > %s enabled" % item, chosen, deadline=deadline, interval=1.0)


def journey_prep_station(session):
    """A prep station attached as the README says, on a pseudo-terminal
    served by the independent prep-station program: Prep Stations >
    Station 1 > Status... opens its window once the station has identified
    itself; a port that starts ramping on the station shows its new state
    and temperature in the window."""
    station = PrepStation(session)
    ports = [idle_port() for _ in range(6)]
    station.command("station", {"address": 0, "serial": "TQ0001", "ports": ports})
    attach_prep_station(session, station.pty)
    note("prep station on %s" % station.pty)
    run = session.start(extra_env=PROGRAM_ENV)
    station_command(run, "Status...")
    window = document_window(run, r"Station 1|TQ0001|Prep", "the prep station's status window")
    note("the station's window: %s" % name_of(window))

    def labels():
        return [text_of(n) for n in walk(window) if role_of(n) == "label" and showing(n)]
    before = labels()
    note("the window shows: %s" % before)
    ports[2] = {"temp": 118, "set": 120, "valve": "O", "run": ["R", 1], "msg": []}
    station.command("ports", "0", ports)

    # The window shows temperatures in kelvin (the program's default unit).
    kelvin = "%d K" % round(118 + 273.15)
    check(kelvin not in before and "Open" not in before, "the window shows %r before the change" % before)

    def changed():
        run.must_live("waiting for port 3's change")
        now = labels()
        return now if kelvin in now and now.count("Open") == 1 else None
    after = wait_for("port 3's change in the station's window", changed, deadline=60.0)
    note("after the change: %s" % after)
    # Six rows of six texts: sample label and file, status label and text,
    # temperature, valve.
    if len(after) == 36:
        row = after[12:18]
        check(kelvin in row and "Open" in row, "port 3's row shows %s" % row)
    check(run.find_all("push button", "Close Valve", window), "port 3's valve button does not offer to close it")
    shot = run.desktop.screenshot(os.path.join(session.work, "prep_station.png"))
    check(screenshot_region_not_blank(shot, extents(window)), "the station's window is blank")
    check("STT" in station.commands(), "the station was never asked for its status")


JOURNEYS = {
    "degas_run": journey_degas_run,
    "prep_station": journey_prep_station,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
