#!/usr/bin/python3
"""The values the instrument windows show: an analysis on two ports of the
demonstration analyzer, read in the analysis window and the status window
as a screen reader reads them. Each journey on a fresh installation.

Usage: values_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree and the files on disk (see halden_desktop.py,
journeys.py and analyzer_journeys.py).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import check, note, run_journey, wait_for, walk  # noqa: E402
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, analysis_window,  # noqa: E402
                               default_sample_for_analysis, port_lines, status_window)
from instrument_journeys import start_two_ports  # noqa: E402

# The columns of a port's line and the digits their display formats give in
# the installation's units: an absolute pressure with 6 decimals (mmHg), a
# relative pressure with 9 and a saturation pressure with 3, as the reports
# print the same quantities; no blank padding, no sign on a zero.
PRESSURE, RELATIVE, PO = "Pressure (mmHg)", "p/p°", "p° (mmHg)"
FORMATS = {
    PRESSURE: re.compile(r"^\d+\.\d{6}$"),
    RELATIVE: re.compile(r"^\d\.\d{9}$"),
    PO: re.compile(r"^\d+\.\d{3}$"),
}
# The phase texts of a port while its analysis runs (the demonstration
# analyzer reports no run code while it measures the free space and the
# saturation pressure: the phase-0 text).
RUN_PHASES = ("Idle", "Preparing", "Measuring", "Equilibrating", "Waiting", "Finishing", "Held")


def ports_of(window, ports=(1, 2)):
    """The lines of the first node inside the window whose description
    holds a line for each of the ports: {port: {"Sample": ..., "Phase": ...,
    PRESSURE: ...}}, or None."""
    for node in walk(window, depth=8):
        lines = port_lines(node)
        if all(p in lines for p in ports):
            return lines
    return None


def check_values(where, port, cells, targets):
    """Each value of a port's line in its display format, the pressure one
    the demonstration analyzer takes for a target (target x the p° of the
    samples, 760 mmHg entered) and p/p° that pressure over the p° shown."""
    for column, pattern in FORMATS.items():
        check(pattern.match(cells.get(column, "")),
              "%s: port %d shows %s %r, not in its display format (%s): %s"
              % (where, port, column, cells.get(column), pattern.pattern, cells))
    pressure, relative, po = (float(cells[c]) for c in (PRESSURE, RELATIVE, PO))
    nearest = min(targets, key=lambda t: abs(t * 760.0 - pressure))
    check(abs(nearest * 760.0 - pressure) <= 1e-3,
          "%s: port %d shows the pressure %s mmHg, no target's (%s)" % (where, port, cells[PRESSURE], targets))
    # The analyzer's p/p° is its pressure over its p°, both in single
    # precision; p° shows 3 decimals.
    check(abs(relative - pressure / po) <= 1e-6 + pressure * 0.0005 / po ** 2,
          "%s: port %d shows p/p° %s for %s mmHg over %s mmHg" % (where, port, cells[RELATIVE], cells[PRESSURE],
                                                                cells[PO]))
    return nearest


def journey_two_port_values(session):
    """A two-port demonstration analysis: while it measures, the status
    window names each port's sample and phase, and every pressure, p/p° and
    p° in the status window and in the analysis window's port lines shows
    its display format's digits; once the run has ended the status window
    keeps the last readings, in the same formats, with the ports idle and
    no sample named."""
    run = add_demonstration_analyzer(session)
    targets = default_sample_for_analysis(run)
    paths = start_two_ports(run)
    names = [os.path.basename(p) for p in paths]
    status, analysis = status_window(run), analysis_window(run)
    seen = {}

    def measuring():
        # Both ports take their points in step (the analyzer advances every
        # port at each poll) for several polls per point: a lasting state.
        run.must_live("waiting for both ports to measure")
        seen["status"], seen["analysis"] = ports_of(status), ports_of(analysis)
        shown = seen["status"]
        if shown is None or seen["analysis"] is None:
            return None
        if any(shown[p].get("Phase") != "Measuring" or not shown[p].get(PRESSURE) for p in (1, 2)):
            return None
        if any(seen["analysis"][p].get("Phase") != "Measuring" or not seen["analysis"][p].get(PRESSURE)
               for p in (1, 2)):
            return None
        return dict(seen)
    lines = wait_for(run.name + ": both ports measuring in the status and analysis windows", measuring,
                     deadline=RUN_DEADLINE, interval=0.2, seen=lambda: seen)
    for where in ("status", "analysis"):
        for port in (1, 2):
            cells = lines[where][port]
            target = check_values("the %s window" % where, port, cells, targets)
            note("the %s window, port %d: %s %s mmHg, p/p° %s, p° %s mmHg (target %.9f)"
                 % (where, port, cells["Phase"], cells[PRESSURE], cells[RELATIVE], cells[PO], target))
    for port in (1, 2):
        cells = lines["status"][port]
        sample = cells.get("Sample", "")
        check(sample and (sample in names[port - 1] or names[port - 1] in sample
                          or os.path.splitext(names[port - 1])[0] in sample),
              "the status window names port %d's sample %r, not %s" % (port, sample, names[port - 1]))
        check(cells.get("Phase") in RUN_PHASES, "the status window names port %d's phase %r"
              % (port, cells.get("Phase")))
        note("the status window names port %d's sample %r in the phase %r" % (port, sample, cells["Phase"]))

    def ended():
        # The run over: the analysis window has moved on to its review, the
        # ports are idle without progress and without a sample.
        run.must_live("waiting for the end of the run")
        seen["status"] = ports_of(status)
        shown = seen["status"]
        if shown is None or any(shown[p].get("Phase") != "Idle" or shown[p].get("Progress")
                                or shown[p].get("Sample") for p in (1, 2)):
            return None
        return shown
    shown = wait_for(run.name + ": the run ended in the status window", ended, deadline=RUN_DEADLINE,
                     interval=0.5, seen=lambda: seen.get("status"))
    for port in (1, 2):
        target = check_values("the status window after the run", port, shown[port], targets)
        check(target == max(targets), "after the run the status window shows port %d's pressure %s mmHg, "
              "not that of the last target %.6f" % (port, shown[port][PRESSURE], max(targets)))
        note("after the run, port %d: %r idle, %s mmHg, p/p° %s, p° %s mmHg"
             % (port, shown[port]["Sample"], shown[port][PRESSURE], shown[port][RELATIVE], shown[port][PO]))


JOURNEYS = {
    "two_port_values": journey_two_port_values,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
