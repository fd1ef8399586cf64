#!/usr/bin/python3
"""What the instrument shows while it runs: an analysis on two ports of the
demonstration analyzer from the program's own menus; and the report window
that follows, driven from its tabs. Each journey on a fresh installation.

Usage: instrument_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and analyzer_journeys.py).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, enabled, extents, name_of, note, run_journey, screenshot_region_not_blank,  # noqa: E402
                            text_of, wait_for, wait_for_picture, walk)
from journeys import (answer_message, choose_files, entered_sample_with_isotherm, fields_after,  # noqa: E402
                      no_message, sample_fields, sample_frame, save_and_close, start_report)
from analyzer_journeys import (RUN_DEADLINE, add_demonstration_analyzer, analysis_window,  # noqa: E402
                               default_sample_for_analysis, document_window, instrument_window, port_lines,
                               port_status)

MASSES = ("0.5000", "0.3125")


def start_two_ports(run):
    """Unit 1's instrument window > Analysis: a new sample on ports 1 and 2
    (each made from the default sample, saved and closed), each port's mass
    typed into its own field, Start. Returns the two samples' files."""
    run.click_button("Analysis", instrument_window(run))
    window = analysis_window(run)
    paths = []
    for port in (0, 1):
        run.click(run.find_all("push button", "New", window)[port])
        paths.append(save_and_close(run, sample_frame(run)))
        wait_for("port %d takes its new sample" % (port + 1),
                 lambda: any(text_of(f) == paths[port] for f in run.find_all("text", None, window)))
    # The mass field of each port on the sample page, in port order.
    fields = fields_after(window, "Mass (g):")
    check(len(fields) >= 2, "the sample page shows %d mass fields" % len(fields))
    for field, mass in zip(fields, MASSES):
        run.set_text(field, mass)
        run.key("Tab")
    shown = [text_of(f) for f in fields_after(window, "Mass (g):")[:2]]
    check(shown == list(MASSES), "the ports' masses show %s" % shown)
    run.click_button("Start", window)
    note("analysis started on ports 1 and 2: %s" % paths)
    return paths


def live_messages(run, window):
    """The lines of the live graph's message strip as a screen reader reads
    them: {port: message}, and the strip's node."""
    for node in walk(window, depth=8):
        ports = {port: cells["Message"] for port, cells in port_lines(node).items()}
        if len(ports) >= 2:
            return ports, node
    return None, None


def journey_two_ports(session):
    """Two ports of the demonstration analyzer: the mass typed for port 2 in
    its own field is in port 2's sample file once the run started (the
    sample opened again in the program shows it), and during the run the
    live graph's message strip shows the latest message of each port
    (read as text, and not blank on the screen)."""
    run = add_demonstration_analyzer(session)
    default_sample_for_analysis(run)
    paths = start_two_ports(run)
    window = analysis_window(run)

    def strip_with_messages():
        # Each port's line holds a message, the latest one: the one Unit 1's
        # status window shows for that port at the same moment.
        run.must_live("waiting for the ports' messages")
        ports, node = live_messages(run, window)
        if not ports or not ports.get(1) or not ports.get(2):
            return None
        latest = {port: (port_status(run, port) or {}).get("Message") for port in (1, 2)}
        again, _ = live_messages(run, window)
        if again != ports or any(latest[port] != ports[port] for port in (1, 2)):
            return None
        return ports, node
    ports, node = wait_for("the live graph's messages of ports 1 and 2", strip_with_messages,
                           deadline=RUN_DEADLINE, interval=0.5,
                           seen=lambda: (live_messages(run, window)[0],
                                         {port: (port_status(run, port) or {}).get("Message") for port in (1, 2)}))
    shot = run.desktop.screenshot(os.path.join(session.work, "live_graph_messages.png"))
    box = extents(node)
    note("live graph strip %s: %s" % (box, ports))
    check(box[2] > 0 and box[3] > 0 and screenshot_region_not_blank(shot, box),
          "the message strip at %s is blank on the screen" % (box,))

    # Each port's sample, opened again in the program, holds the mass typed
    # into that port's own field. (Once the run has ended: the analysis
    # window comes forward at the end, over a sample window opened before.)
    finish = run.find("push button", "Finish", window)
    wait_for("the end of the run (Finish enabled)", lambda: enabled(finish), deadline=RUN_DEADLINE)
    for port in (1, 0):
        name = os.path.basename(paths[port])
        run.menu("File", "Open...")
        choose_files(run, re.compile("^Open"), [name])
        frame = sample_frame(run, os.path.splitext(name)[0])
        fields = sample_fields(run, frame)
        note("port %d's sample %s reopened: %s" % (port + 1, name_of(frame), fields))
        check(abs(float(fields["Mass:"]) - float(MASSES[port])) < 5e-5,
              "port %d's sample holds the mass %r, not %s" % (port + 1, fields["Mass:"], MASSES[port]))
        run.click_button("Close", frame)
        run.gone(frame, "the sample window")


def journey_report_keys(session):
    """File > Report to Destination to the screen: with the focus on the
    report window's tabs, Page Down scrolls the shown report a page on, Home
    brings it back to its top, and the tabs keep the focus; the keys reach
    the report window from its tab strip."""
    run = session.start()
    frame, path = entered_sample_with_isotherm(run, session)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    sample_file = os.path.basename(path)
    start_report(run, sample_file, "Screen")
    report = run.find("frame", re.compile(re.escape(sample_file)), what="the report window")
    tabs = run.find_all("page tab", None, report)
    check(tabs, "the report window shows no tabs")
    run.click(tabs[0])
    x, y, w, h = extents(report)
    # The shown report's lower part: its body, below the header pane, each
    # time drawn to its end.
    body = (x + 20, y + h // 2, max(40, w // 2), h // 3)
    _, top = wait_for_picture(run.desktop, "the report at its top", body,
                              os.path.join(session.work, "report_top.png"),
                              accept=lambda pixels: len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 1)
    run.key("Next")
    down, _ = wait_for_picture(run.desktop, "the report after Page Down", body,
                               os.path.join(session.work, "report_page_down.png"),
                               accept=lambda pixels: pixels != top)
    check(screenshot_region_not_blank(down, body), "the report's body is blank after Page Down")
    run.key("Home")
    wait_for_picture(run.desktop, "the report back at its top", body, os.path.join(session.work, "report_home.png"),
                     accept=lambda pixels: pixels == top)
    note("Page Down scrolled the report, Home brought it back")


def journey_degas_demo(session):
    """A fresh installation (this computer's network address not set):
    Degas Units > Add Unit... with the demonstration unit's serial starts
    the demonstration degas unit, its instrument window comes up drawn,
    and the settings record the unit without a network address; a real
    serial is refused with the reason."""
    run = session.start()
    settings = session.path("halden.INI")

    def add(serial):
        run.menu("Degas Units", "Add Unit...")
        dialog = run.dialog("Add Degas Unit")
        run.set_text(run.find("text", None, dialog), serial)
        run.click_button("OK", dialog)
        return dialog
    dialog = add("4711")
    text = answer_message(run, r"No free network address", "OK")
    run.gone(dialog, "Add Degas Unit")
    note("a real unit without this computer's address: %r" % text)
    check("4711" not in open(settings).read(), "the refused unit was recorded")

    run.gone(add("DEMO0001"), "Add Degas Unit")
    window = document_window(run, r"^Instrument - Degix 1 \(DEMO0001\)", "the degas unit's instrument window",
                             deadline=120.0)
    no_message(run)
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_demo.png"))
    box = extents(window)
    check(screenshot_region_not_blank(shot, box), "the degas unit's instrument window is blank")
    note("the demonstration degas unit is up: %s" % name_of(window))
    recorded = wait_for("the unit in the settings file", lambda: (lambda text: text if "[Degix 1]" in text else None)(
        open(settings).read()), seen=lambda: open(settings).read())
    section = recorded[recorded.index("[Degix 1]"):]
    section = section[:section.find("\n[", 1)] if "\n[" in section[1:] else section
    note("its settings: %r" % section)
    check("Serial=DEMO0001" in section and "TCPAddr" not in section,
          "the demonstration degas unit is recorded as %r" % section)


JOURNEYS = {
    "degas_demo": journey_degas_demo,
    "report_keys": journey_report_keys,
    "two_ports": journey_two_ports,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
