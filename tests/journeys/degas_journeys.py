#!/usr/bin/python3
"""The sample-preparation units from the program's own menus, each journey
on a fresh installation: the demonstration degas unit degasses two samples
from its menu (the status window follows the ports, Skip moves a port on),
then evacuates and backfills a port; a prep station on a serial line,
played by the independent prep-station program on a pseudo-terminal, shows
a port's change in its status window; a networked degas unit, played by the
independent degas-unit program on loopback, has the message it records for
a port written into the log of that port's sample.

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
from journeys import (choose_files, field_after, fields_after, new_sample, no_message, save_and_close,  # noqa: E402
                      status_column)
from analyzer_journeys import (RUN_DEADLINE, description_of, document_window, document_windows,  # noqa: E402
                               report_text)

UNIT = r"Degix 1 \(DEMO0001\)"
PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers", "prep_peer.py")


# ---------------------------------------------------------------------------
# The networked degas unit


def add_demonstration_degas_unit(run, serial="DEMO0001", unit=UNIT):
    """Degas Units > Add Unit... with the unit's serial (the demonstration
    unit's unless given): the unit's instrument window comes up."""
    run.menu("Degas Units", "Add Unit...")
    dialog = run.dialog("Add Degas Unit")
    run.set_text(run.find("text", None, dialog), serial)
    run.click_button("OK", dialog)
    run.gone(dialog, "Add Degas Unit")
    document_window(run, r"^Instrument - " + unit, "the degas unit's instrument window", deadline=120.0)
    note("the degas unit %s is up" % serial)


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


def status_view(run, unit=UNIT):
    """The degas unit's status window and its port view (the node whose
    description holds the six ports)."""
    try:
        window = document_window(run, r"^Status - " + unit, "the degas unit's status window")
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


def answer_notice(ports, pattern, deadline=RUN_DEADLINE):
    """Waits for the program's notice (a window whose text, shown in a
    read-only field, matches), reading the status view meanwhile (see
    PortWatch), closes it with OK and returns the text."""
    run = ports.run
    window, text = ports.wait("a notice matching %r" % pattern, lambda: notice_shown(run, pattern), deadline=deadline)
    run.click_button("OK", window)
    run.gone(window, "the notice")
    return text


def start_degas(run, files):
    """Unit 1 > Degas...: the files from Browse... of port 1 (one per port
    from port 1 on), then Start. The window closes and the unit's status
    window comes up."""
    press_start(run, degas_window_with(run, files))


def press_start(run, window):
    """Start in the degas window: the window closes."""
    run.click_button("Start", window)
    run.gone(window, "the degas window")


def degas_window_with(run, files):
    """Unit 1 > Degas... with the files from Browse... of port 1 (one per
    port from port 1 on) on its ports: the degas window, ready to start."""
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
    return window


# The demonstration unit walks a port through its stages, one every two
# seconds of the program's timer (a loaded machine stretches them); a port
# that is done becomes free again, and the program says so in a notice that
# stays until answered. The journey waits only for such lasting states and
# for the program's answer to its own acts: a stage may come and go between
# two readings of the status view, and the stages shown must follow in the
# unit's order. Each stage is read by its name as the status window shows
# it (STAGES) as the unit's state number, its rank in the walk beside it
# (the heating steps 13 and 14 alternate at one rank; a port idle again
# after its run ranks last).
DEGAS_WALK = {7: 1, 20: 2, 9: 2, 10: 3, 11: 4, 12: 5, 13: 6, 14: 6, 15: 7, 16: 8, 17: 9, 1: 10}
EVACUATION_WALK = {7: 1, 10: 2, 11: 3, 1: 4}
BACKFILL_WALK = {7: 1, 20: 2, 1: 3}
DONE = 99


# The status window's name of each of the unit's states, with the values the
# unit sends (pressures in mmHg, temperatures in kelvin: the program's
# default units).
NUMBER = r"-?\d+(?:\.\d+)?"
STAGES = [
    (0, r"^(Idle)?$"),
    (1, r"^Finished$"),
    (2, r"^Cancelled$"),
    (3, r"^Halted$"),
    (4, r"^Waiting for the unit$"),
    (5, r"^Paused$"),
    (6, r"^Opening the port$"),
    (7, r"^Starting$"),
    (8, r"^Closing the port$"),
    (9, r"^Preparing the port$"),
    (10, r"^Evacuating at (%s) mmHg/s down to (%s) mmHg$" % (NUMBER, NUMBER)),
    (11, r"^Evacuating to (%s) mmHg$" % NUMBER),
    (12, r"^Evacuating for (\d+) s$"),
    (13, r"^Heating, step (\d+) of (\d+): (%s) \u00b0C/min to (\d+) K$" % NUMBER),
    (14, r"^Soaking, step (\d+) of (\d+) at (\d+) K$"),
    (15, r"^Cooling$"),
    (16, r"^Waiting to backfill: End Check goes on$"),
    (17, r"^Backfilling after the degas$"),
    (18, r"^Cancelling$"),
    (19, r"^Check running: reading (\d+), change (%s) mmHg$" % NUMBER),
    (20, r"^Backfilling$"),
]


def stage_of(state):
    """(the unit's state number, the values read from the text) of a port's
    status text; (-1, ()) when it names no state."""
    for code, pattern in STAGES:
        match = re.match(pattern, state)
        if match:
            return code, match.groups()
    match = re.match(r"^State (\d+):", state)
    if match:
        return int(match.group(1)), ()
    return -1, ()


def state_code(state):
    """The unit's state number of a port's status text (-1: none known)."""
    return stage_of(state)[0]


def ranks(states, walk):
    """The rank in the walk of each state in the order seen: 0 before the
    run, DONE idle after it, None out of the walk."""
    out, begun = [], False
    for state in states:
        code = state_code(state)
        if code == 0:
            out.append(DONE if begun else 0)
        else:
            begun = True
            out.append(walk.get(code))
    return out


def check_walk(what, states, walk):
    """The states shown, in the order seen, are the walk's stages in order
    (any of them may have passed unseen)."""
    order = ranks(states, walk)
    check(None not in order and order == sorted(order),
          "%s showed its states out of the unit's order: %s" % (what, states))


class PortWatch:
    """The status view's rows read again and again: each reading of ports 1
    and 2 in the order seen, and every port's states (a state shown between
    two readings only is missed)."""

    def __init__(self, run, view):
        self.run = run
        self.view = view
        self.seen = {}
        self.readings = []
        self.rows = {}

    def read(self):
        self.run.must_live("reading the degas unit's status window")
        rows = status_rows(self.view)
        if len(rows) != 6:
            return self.rows   # not read this time (the view being rebuilt)
        self.rows = rows
        for port, row in self.rows.items():
            states = self.seen.setdefault(port, [])
            if not states or states[-1] != row["Status"]:
                states.append(row["Status"])
        pair = (self.status(1), self.status(2))
        if not self.readings or self.readings[-1] != pair:
            self.readings.append(pair)
        return self.rows

    def status(self, port):
        return self.rows.get(port, {}).get("Status", "")

    def told(self):
        return "the rows %s; the states seen: %s" % (
            self.rows, {p: s for p, s in self.seen.items() if s not in ([""], ["Idle"])})

    def wait(self, what, until, deadline=RUN_DEADLINE):
        """Reads until until() gives a value, which it returns; fails with
        what was seen."""
        return wait_for(what, lambda: (self.read(), until())[1], deadline=deadline, seen=self.told)


def notice_shown(run, pattern):
    """The program's notice or question whose text matches, when one is
    shown: (window, text)."""
    run.must_live("waiting for a notice")
    for window in run.top_windows():
        if role_of(window) in ("alert", "dialog"):
            for node in walk(window):
                if role_of(node) in ("label", "text") and re.search(pattern, text_of(node)):
                    return window, text_of(node)
    return None


FREE_AGAIN = r"port ([12]): .*The port is free again"


def journey_degas_run(session):
    """Degas Units > Add Unit... DEMO0001, then from the unit's menu: two new
    samples degassed on ports 1 and 2. The status window follows both
    through the unit's stages in order; Skip on port 2 while it runs asks
    first and, answered Yes, moves port 2 on; both runs end, the program
    says the ports are free again, and both samples read "Degassed". Then an
    evacuation and a backfill of port 1 run to their ends with the values
    typed into their windows, and the quick-start window shows the six
    ports' conditions."""
    run = session.start()
    samples = [save_and_close(run, new_sample(run)) for _ in range(2)]
    note("two new samples: %s" % samples)
    add_demonstration_degas_unit(run)

    start_degas(run, samples)
    window, view = status_view(run)
    ports = PortWatch(run, view)
    messages = {}

    def running(port):
        return state_code(ports.status(port)) not in (0, 1, 2)

    # Skip on port 2 while it runs (the program offers it in each of its
    # stages); a machine so slow that the runs ended before Skip could be
    # pressed shows the notices of their ends instead.
    def skip_or_ended():
        for port in (1, 2):
            if running(port):
                messages[port] = ports.rows[port]["Message"]
        if notice_shown(run, FREE_AGAIN):
            return "ended"
        skip = port_buttons(run, window, "Skip")
        return skip[1] if len(skip) == 6 and enabled(skip[1]) and running(2) else None
    skip = ports.wait("port 2 running with Skip enabled, or the end of the runs", skip_or_ended)
    skipped = None
    if skip != "ended":
        note("Skip on port 2 while it shows %r" % ports.status(2))
        before = len(ports.readings)
        run.click(skip)
        # The question stays until answered; a click that came when port 2
        # had just ended (Skip greyed) asks nothing.
        try:
            question, text = wait_for("the question to skip port 2's step",
                                      lambda: notice_shown(run, r"Skip the current step on port 2"))
        except Failure:
            ports.read()
            check(not running(2), "Skip on port 2 asked nothing while port 2 runs; %s" % ports.told())
            note("port 2 ended before the click: nothing asked")
        else:
            note("asked: " + text)
            ports.read()
            run.click_button("Yes", question)
            run.gone(question, "the question")
            skipped = len(ports.readings)
        note("the readings of ports 1 and 2 before Skip: %s" % ports.readings[:before])
    else:
        note("the runs ended before Skip could be pressed")

    # Both runs end: the program says each port is free again.
    told = set()
    while told != {1, 2}:
        text = answer_notice(ports, FREE_AGAIN)
        told.add(int(re.search(FREE_AGAIN, text).group(1)))
        note("told: " + text)
    ports.wait("ports 1 and 2 idle again", lambda: not running(1) and not running(2))
    note("the readings of ports 1 and 2: %s" % ports.readings)
    for port in (1, 2):
        check_walk("port %d's degas" % port, ports.seen[port], DEGAS_WALK)
    check(os.path.basename(samples[0]) in messages.get(1, os.path.basename(samples[0])),
          "port 1's line did not name its sample: %r" % messages.get(1))
    check(os.path.basename(samples[1]) in messages.get(2, os.path.basename(samples[1])),
          "port 2's line did not name its sample: %r" % messages.get(2))
    if skipped is not None:
        # Port 2 runs a stage ahead of port 1 from the skip on when the unit
        # took it while port 2 had a stage left, and until its end: a lead
        # that may pass unseen, and the view updates one row after the
        # other, so that it is told, not checked.
        after = ports.readings[skipped - 1:]
        ahead = [(a, b) for (a, b), one, two in zip(after, ranks([a for a, _ in after], DEGAS_WALK),
                                                    ranks([b for _, b in after], DEGAS_WALK))
                 if None not in (one, two) and two > one]
        note("after Skip: %s" % ("port 2 ahead of port 1 in %s" % ahead if ahead else
                                 "no reading showed port 2 ahead of port 1: %s" % after))
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_status.png"))
    check(screenshot_region_not_blank(shot, extents(view)), "the status window is blank")
    statuses, _ = status_column(run, [os.path.basename(s) for s in samples])
    note("the samples' status: %s" % statuses)
    check(all(s == "Degassed" for s in statuses.values()), "the samples read %s after their degas" % statuses)

    # An evacuation of port 1 with the values typed in, then a backfill.
    typed = {"Evacuation rate:": "2.5", "Unrestricted evacuation from:": "7.5"}
    ended = completed_lines(session, 1, "evacuation")
    evacuated = evacuate_or_backfill(run, "Evacuate ports...", r"^Evacuate Ports", typed)
    check(evacuated == typed, "the evacuation window showed %s, not the values typed" % evacuated)
    seen = follow_port(run, session, ports, 1, ended, EVACUATION_WALK, "evacuation")
    shown = [s for s in seen if state_code(s) == 10]
    check(all(stage_of(s)[1] == ("2.50", "7.50") for s in shown),
          "the evacuation of port 1 showed %s, not the values typed" % shown)
    note("the evacuation of port 1: %s%s" % (seen, "" if shown else " (its stage with the values passed unseen)"))
    ended = completed_lines(session, 1, "backfill")
    evacuate_or_backfill(run, "Backfill ports...", r"^Backfill Ports", {"Backfill to:": "700"})
    seen = follow_port(run, session, ports, 1, ended, BACKFILL_WALK, "backfill")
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
    wait_for("port 1 ticked", lambda: checked(port))
    wait_for("Start enabled", lambda: enabled(start))
    shown = {label: text_of(fields_after(window, label)[0]) for label in values}
    run.click(start)
    run.gone(window, "the window " + item)
    return shown


ENDED_LINES = {
    "degas": "the degas on port %d is complete.",
    "evacuation": "the evacuation of port %d is complete.",
    "backfill": "the backfill of port %d is complete.",
}


def event_log_count(session, line):
    """How often the unit's event log holds the line (0 before it exists)."""
    path = session.path("Degix", "DEMO0001.log")
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        data = f.read()
    return max(data.count(line.encode(code)) for code in ("utf-8", "utf-16-le"))


def completed_lines(session, port, run_kind="degas"):
    """How often the unit's event log says a run (degas, evacuation or
    backfill) of the port is complete (the program writes it when the unit
    reports the port finished)."""
    return event_log_count(session, ENDED_LINES[run_kind] % port)


def follow_port(run, session, ports, port, before, walk_of_run, run_kind="degas"):
    """Follows a run of the port just started to its end: the unit's event
    log holds a line more than before the start (before lines) that the
    port's run is complete, and the port is idle again (both last). Checks
    the order of the states shown between and returns them."""
    ports.seen[port] = ["Idle"]
    ports.wait("port %d's run to its end (the event log's line of it, the port idle)" % port,
               lambda: completed_lines(session, port, run_kind) > before and state_code(ports.status(port)) == 0)
    states = ports.seen[port]
    check_walk("port %d's run" % port, states, walk_of_run)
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
    run = session.start()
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


# ---------------------------------------------------------------------------
# A networked degas unit

PEER_DEGAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers", "degas_peer.py")
# The independent degas unit plays a networked unit at an address of its own
# on the loopback network; this computer's address on the instruments'
# network is the loopback's first, and the program gives the unit the next
# free one.
NETWORKED_SERIAL = "0042"
NETWORKED_UNIT = r"Degix 1 \(0042\)"
COMPUTER_ADDRESS, UNIT_ADDRESS = "127.0.0.1", "127.0.0.2"
# The message the unit records for a port as the port starts its degas: its
# unit message 7 with four values, as the program's string table words it.
PORT_MESSAGE = "Unit message 7: 1.50, 2.25, 3.00, 4.00"
PORT_LOG_STAGES = [
    {"state": 7, "values": [0, 0, 0, 0], "seconds": 4,
     "log": {"code": 7, "kind": 1, "flags": 0, "values": [1.5, 2.25, 3, 4]}},
    {"state": 12, "values": [60, 0, 0, 0], "seconds": 4},
    {"state": 1, "values": [0, 0, 0, 0], "seconds": 0},
]


class DegasUnitPeer:
    """The independent networked degas unit (tests/peers/degas_peer.py) at
    UNIT_ADDRESS with the installed firmware and the scenario's stages; what
    it prints goes to a file that is read back: the TCP port it listens on,
    the UDP port of the program's announcement, the messages both ways."""

    def __init__(self, session, scenario):
        path = os.path.join(session.work, "degas_unit_scenario.json")
        with open(path, "w") as f:
            json.dump(scenario, f)
        self.out_path = os.path.join(session.work, "degas_peer.out")
        self.out = open(self.out_path, "w")
        self.process = session.desktop.spawn(
            ["/usr/bin/python3", PEER_DEGAS, "--address", UNIT_ADDRESS, "--serial", NETWORKED_SERIAL,
             "--firmware", session.path("Degix", "Degix.BIN"), "--scenario", path],
            env=dict(os.environ), stdin=subprocess.PIPE, stdout=self.out, stderr=subprocess.STDOUT)
        self.tcp, self.udp = wait_for("the degas unit's ports", lambda: next(
            (tuple(int(w) for w in line.split()[1:3]) for line in self.lines() if line.startswith("ports ")), None))

    def lines(self):
        with open(self.out_path) as f:
            return f.read().splitlines()


def networked_unit_settings(session, peer):
    """What the README asks of a user with a networked degas unit: this
    computer's address on the instruments' network ("[private] PCIP="); and
    what a test changes of the standard settings to stay on loopback: where
    the announcement goes and the unit's TCP port."""
    path = session.path("halden.INI")
    text = open(path, encoding="utf-8", errors="replace").read()
    check("[private]" in text, "the installed settings file has no [private] section:\n" + text)
    text = text.replace("[private]", "[private]\nPCIP=%s\nAnnounceAddress=%s\nAnnouncePort=%d\nAnnounceLocalPort=0"
                        % (COMPUTER_ADDRESS, UNIT_ADDRESS, peer.udp), 1)
    text += "\n[Degix 1]\nTCPPort=%d\n" % peer.tcp
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def start_report_text(run, session, sample_file, box):
    """File > Start Report... on one file, with the contents' box ticked, to
    a text file: the file's text."""
    before = {os.path.join(folder, name) for folder, _, names in os.walk(session.folder) for name in names}
    run.menu("File", "Start Report...")
    choose_files(run, "Start Reports", [sample_file], button="Start")
    dialog = run.dialog("Report Contents and Destination")
    tick = run.find("check box", box, dialog)
    if not checked(tick):
        run.click(tick)
        wait_for("%s ticked" % box, lambda: checked(tick))
    # The destinations are a group of boxes of which one is ticked.
    destination = run.find("check box", "File", dialog)
    if not checked(destination):
        run.click(destination)
        wait_for("the file destination chosen", lambda: checked(destination))
    combo = field_after(run, dialog, "Format:")
    if text_of(combo) != "Text file (*.TXT)":
        run.click(combo)
        run.click(run.find("list item", "Text file (*.TXT)", combo))
        wait_for("the text format chosen", lambda: text_of(field_after(run, dialog, "Format:")) == "Text file (*.TXT)")
    run.click_button("OK", dialog)
    run.gone(dialog, "the report's contents and destination")

    def written():
        for folder, _, names in os.walk(session.folder):
            for name in names:
                path = os.path.join(folder, name)
                if path not in before and name.upper().endswith(".TXT") and os.path.getsize(path) > 0:
                    return path
        return None
    path = wait_for("the report's text file", written)
    note("the report of %s: %s" % (sample_file, path))
    return report_text(path)


def journey_networked_degas_port_log(session):
    """A networked degas unit, played by the independent unit program on
    an address of its own: with this computer's address in the settings,
    Degas Units > Add Unit... takes its serial number and the unit comes
    into service. A new sample degassed on port 1: as the port enters the
    first stage of its degas the unit records a message flagged for port 1,
    and the program writes it into that sample's log, which File > Start
    Report... prints; a sample on no port has no such line."""
    peer = DegasUnitPeer(session, {"stages": {"degas": PORT_LOG_STAGES}})
    note("the degas unit listens at %s port %d, announcements to port %d" % (UNIT_ADDRESS, peer.tcp, peer.udp))
    networked_unit_settings(session, peer)
    run = session.start()
    samples = [save_and_close(run, new_sample(run)) for _ in range(2)]
    note("two new samples: %s" % samples)
    add_demonstration_degas_unit(run, NETWORKED_SERIAL, NETWORKED_UNIT)
    # The program keeps no calibration of a unit it meets for the first
    # time, and says so.
    notice, text = wait_for("the notice of the unit's calibration", lambda: notice_shown(
        run, "configuration or calibration has not been confirmed"))
    note("told: " + text)
    run.click_button("OK", notice)
    run.gone(notice, "the notice of the unit's calibration")

    start_degas(run, samples[:1])
    window, view = status_view(run, NETWORKED_UNIT)
    ports = PortWatch(run, view)
    text = answer_notice(ports, FREE_AGAIN)
    note("told: " + text)
    recorded = [line for line in peer.lines() if line.startswith("sent 28 12 ")]
    note("the unit's log records sent: %s" % recorded)

    logged = start_report_text(run, session, os.path.basename(samples[0]), "Sample log")
    with open(os.path.join(session.work, "port1_report.txt"), "w") as f:
        f.write(logged)
    check(PORT_MESSAGE in logged, "the log of the sample on port 1 lacks the unit's message %r:\n%s"
          % (PORT_MESSAGE, logged[-3000:]))
    other = start_report_text(run, session, os.path.basename(samples[1]), "Sample log")
    check(PORT_MESSAGE not in other, "the log of the sample on no port holds the unit's message:\n%s" % other[-3000:])
    no_message(run)


JOURNEYS = {
    "degas_run": journey_degas_run,
    "networked_degas_port_log": journey_networked_degas_port_log,
    "prep_station": journey_prep_station,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
