#!/usr/bin/python3
"""The temperatures a degas unit reports, as a user reads them while a
sample is degassed on the demonstration degas unit: the unit's instrument
window (its schematic's heaters, read as a screen reader reads them) and
its status window tell the same temperature of the port that is degassed.

Usage: degas_temperatures_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, extents, name_of, note, run_journey, screenshot_region_not_blank,  # noqa: E402
                            wait_for, walk)
from journeys import new_sample, no_message, save_and_close  # noqa: E402
from analyzer_journeys import RUN_DEADLINE, description_of, document_window  # noqa: E402
from degas_journeys import (FREE_AGAIN, UNIT, PortWatch, add_demonstration_degas_unit, answer_notice,  # noqa: E402
                            stage_of, start_degas, state_code, status_view)

# The demonstration unit's heaters before a port is degassed: on, at
# 280 °C (553 K in the program's default unit), as its manual status starts.
START_HEATER = {"on": True, "current": 553, "target": 553}


def heaters(schematic):
    """The schematic's heaters as its description tells them:
    {port: {"on": bool, "current": kelvin or None, "target": kelvin or None}}."""
    out = {}
    for line in description_of(schematic).split("\n"):
        match = re.match(r"^Heater (\d): (on|off), current (\S+) K(?:, target (\S+) K, ramp \S+ K/min)?$", line)
        if match:
            number = lambda text: int(text) if text and re.fullmatch(r"\d+", text) else None  # noqa: E731
            out[int(match.group(1))] = {"on": match.group(2) == "on", "current": number(match.group(3)),
                                        "target": number(match.group(4))}
    return out


def schematic_of(run):
    """The degas unit's instrument window and its schematic: the node whose
    description tells the six heaters."""
    window = document_window(run, r"^Instrument - " + UNIT, "the degas unit's instrument window", deadline=120.0)

    def find():
        run.must_live("waiting for the schematic")
        return next((n for n in walk(window, depth=12) if len(heaters(n)) == 6), None)
    try:
        return window, wait_for("the schematic's heaters in the instrument window", find)
    except Exception as failure:
        raise type(failure)("%s; the window's descriptions: %r" % (
            failure, [description_of(n) for n in walk(window, depth=12) if description_of(n)]))


def journey_degas_temperatures_agree(session):
    """A new sample degassed on port 1 of the demonstration degas unit
    (Degas Units > Add Unit... DEMO0001, then Unit 1 > Degas...). The status
    window names the heating and soaking temperature of port 1; the
    instrument window's heater 1 heats to that temperature, reads it once
    the port soaks, and keeps reading it, off, when the run is over. The
    other heaters stay as the unit started them (on at 553 K): the unit
    reports one temperature of each port in both windows."""
    run = session.start()
    sample = save_and_close(run, new_sample(run))
    add_demonstration_degas_unit(run)
    instrument, schematic = schematic_of(run)
    note("the heaters before the run: %s" % heaters(schematic))
    check(all(h == START_HEATER for h in heaters(schematic).values()),
          "the heaters before the run: %s" % heaters(schematic))

    start_degas(run, [sample])
    window, view = status_view(run)
    ports = PortWatch(run, view)
    told = {}      # the temperature each stage of port 1 named: {13: kelvin, 14: kelvin}
    pairs = []     # (port 1's status, heater 1) as read, each change once

    def follow():
        ports.read()
        status = ports.status(1)
        code, values = stage_of(status)
        if code == 13:
            told[13] = int(values[3])
        elif code == 14:
            told[14] = int(values[2])
        heater = heaters(schematic).get(1)
        if not pairs or pairs[-1] != (status, heater):
            pairs.append((status, heater))
        soaked = told.get(14)
        # The lasting state: the soak temperature named, heater 1 reads it
        # (it keeps it after the run); or the run over without it.
        if soaked is not None and heater is not None and heater["current"] == soaked:
            return "agrees"
        if ports.seen.get(1) and code in (0, 1) and len(ports.seen[1]) > 1:
            return "ended"
        return None
    outcome = wait_for("heater 1 at the soak temperature port 1's status names, or the run's end", follow,
                       deadline=RUN_DEADLINE, interval=0.1, seen=lambda: pairs)
    note("port 1's status and heater 1, as read: %s" % pairs)
    note("the temperatures port 1's status named: %s" % told)
    check(14 in told or 13 in told, "the status window never showed port 1 heating or soaking: %s" % ports.seen.get(1))
    soaked = told.get(14, told.get(13))
    check(outcome == "agrees",
          "the status window said port 1 soaks at %d K, the instrument window's heater 1 never read it: %s"
          % (soaked, [p for p in pairs if p[1] is not None][-3:]))
    if 13 in told and 14 in told:
        check(told[13] == told[14], "port 1 heated to %d K and soaked at %d K" % (told[13], told[14]))
    # Whenever heater 1 was on after the heating began, its target was the
    # temperature the status named.
    began = next((i for i, (s, _) in enumerate(pairs) if state_code(s) in (13, 14)), len(pairs))
    targets = sorted({h["target"] for _, h in pairs[began:] if h and h["on"] and h["target"] != 553})
    check(targets in ([], [soaked]), "heater 1's targets during the run: %s, the status named %d K" % (targets, soaked))

    # The run ends: the program says port 1 is free again; heater 1 is off
    # and still reads the soak temperature; the other heaters never moved.
    text = answer_notice(ports, FREE_AGAIN)
    note("told: " + text)
    ports.wait("port 1 idle again", lambda: state_code(ports.status(1)) == 0)
    after = heaters(schematic)
    note("the heaters after the run: %s" % after)
    check(after[1] == {"on": False, "current": soaked, "target": None},
          "heater 1 after the run: %s, not off at the soak temperature %d K" % (after[1], soaked))
    check(all(after[n] == START_HEATER for n in range(2, 7)), "the other heaters after the run: %s" % after)
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_temperatures.png"))
    check(screenshot_region_not_blank(shot, extents(instrument)), "the instrument window is blank")
    note("the instrument window: %s" % name_of(instrument))
    no_message(run)


JOURNEYS = {
    "degas_temperatures_agree": journey_degas_temperatures_agree,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
