#!/usr/bin/python3
"""The demonstration degas unit's windows as a user reads them: the status
window names each stage of a degas run with its values; the quick-start
conditions are edited in their own window and kept for the unit's next
quick start; the evacuate and backfill windows show their values in their
formats and every port whole, and the unit's event log tells an evacuation
and a backfill from a degas. Tiled among five windows, the status window
still lets a running port be cancelled.

Usage: degas_windows_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, checked, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, screenshot_region_not_blank, showing, text_of, wait_for, walk)
from journeys import answer_message, fields_after, new_sample, no_message, save_and_close  # noqa: E402
from analyzer_journeys import document_window  # noqa: E402
from degas_journeys import (PortWatch, add_demonstration_degas_unit, answer_notice, check_walk,  # noqa: E402
                            completed_lines, event_log_count, follow_port, port_buttons, stage_of, start_degas,
                            state_code,
                            status_view, unit_command, DEGAS_WALK, EVACUATION_WALK, BACKFILL_WALK, FREE_AGAIN)


def inside(inner, outer):
    """The box inner (x, y, width, height) lies wholly inside outer."""
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def port_boxes(run, window):
    """The six ports' check boxes of an evacuate or backfill window."""
    boxes = {}
    for port in range(1, 7):
        found = run.find_all("check box", "Port %d" % port, window)
        check(len(found) == 1, "the window shows %d check boxes Port %d" % (len(found), port))
        boxes[port] = found[0]
    return boxes


def page_whole(run, window, what):
    """Every port's check box and every field of the window lies inside the
    window's own area (none clipped), and the picture of the window is
    drawn. Returns the screenshot's path."""
    box = extents(window)
    for port, node in port_boxes(run, window).items():
        check(showing(node), "%s: Port %d is not shown" % (what, port))
        check(inside(extents(node), box), "%s: Port %d %s is clipped by the window %s" % (
            what, port, extents(node), box))
    for node in walk(window):
        if role_of(node) in ("text", "push button", "label") and showing(node) and text_of(node).strip():
            check(inside(extents(node), box), "%s: %r %s lies outside the window %s" % (
                what, text_of(node) or name_of(node), extents(node), box))
    shot = run.desktop.screenshot(os.path.join(run.desktop.work, re.sub(r"\W+", "_", what) + ".png"))
    check(screenshot_region_not_blank(shot, box), "%s is blank" % what)
    return shot


def journey_evacuate_window(session):
    """Unit 1 > Evacuate ports... shows its three values in their formats
    and the six ports whole; so does Backfill ports... with its target.
    An evacuation and a backfill of port 1 run to their ends, and the
    unit's event log says that the evacuation and the backfill of port 1
    are complete, not that a degas is."""
    run = session.start()
    add_demonstration_degas_unit(run)

    unit_command(run, "Evacuate ports...")
    window = document_window(run, r"^Evacuate Ports", "the evacuate window")
    values = {label: text_of(fields_after(window, label)[0]).strip() for label in
              ("Evacuation rate:", "Unrestricted evacuation from:", "Vacuum level:")}
    note("the evacuate window shows %s" % values)
    check(values == {"Evacuation rate:": "5.0", "Unrestricted evacuation from:": "5.0", "Vacuum level:": "1.0e+00"},
          "the evacuate window shows %s" % values)
    page_whole(run, window, "the evacuate window")
    boxes = port_boxes(run, window)
    run.click(boxes[1])
    wait_for("port 1 ticked", lambda: checked(boxes[1]))
    start = run.find("push button", "Start", window)
    wait_for("Start enabled", lambda: enabled(start))
    before = completed_lines(session, 1, "evacuation")
    run.click(start)
    run.gone(window, "the evacuate window")
    _, view = status_view(run)
    ports = PortWatch(run, view)
    seen = follow_port(run, session, ports, 1, before, EVACUATION_WALK, "evacuation")
    note("the evacuation of port 1: %s" % seen)

    unit_command(run, "Backfill ports...")
    window = document_window(run, r"^Backfill Ports", "the backfill window")
    target = text_of(fields_after(window, "Backfill to:")[0]).strip()
    note("the backfill window shows %r" % target)
    check(target == "760.0", "the backfill window shows %r" % target)
    page_whole(run, window, "the backfill window")
    boxes = port_boxes(run, window)
    run.click(boxes[1])
    wait_for("port 1 ticked", lambda: checked(boxes[1]))
    start = run.find("push button", "Start", window)
    wait_for("Start enabled", lambda: enabled(start))
    before = completed_lines(session, 1, "backfill")
    run.click(start)
    run.gone(window, "the backfill window")
    seen = follow_port(run, session, ports, 1, before, BACKFILL_WALK, "backfill")
    note("the backfill of port 1: %s" % seen)
    check(event_log_count(session, "the degas on port 1 is complete.") == 0,
          "the event log says a degas of port 1 is complete where none ran")
    no_message(run)


def journey_degas_stages(session):
    """A new sample degassed on port 1 of the demonstration degas unit: the
    status window names every stage of the run that it shows, with the
    values of the sample's degas conditions, in the unit's order, until the
    program says the port is free again; no stage shows as a bare state
    number."""
    run = session.start()
    sample = save_and_close(run, new_sample(run))
    add_demonstration_degas_unit(run)
    start_degas(run, [sample])
    window, view = status_view(run)
    ports = PortWatch(run, view)
    text = answer_notice(ports, FREE_AGAIN)
    note("told: " + text)
    ports.wait("port 1 idle again", lambda: state_code(ports.status(1)) == 0)
    seen = ports.seen.get(1, [])
    note("port 1 showed: %s" % seen)
    running = [s for s in seen if state_code(s) not in (0, 1, 2)]
    check(running, "no stage of the run was seen on port 1: %s" % seen)
    raw = [s for s in seen if state_code(s) < 0 or re.match(r"^State \d+", s)]
    check(not raw, "port 1 showed stages without their names: %s" % raw)
    check_walk("port 1's degas", seen, DEGAS_WALK)
    # The values of each stage are those the new sample's degas conditions
    # hold: one heating step, the same on every reading.
    for state in running:
        code, values = stage_of(state)
        if code in (13, 14):
            check(values[:2] == ("1", "1"), "port 1 showed %r for its one heating step" % state)
    check("Finished" in seen or state_code(ports.status(1)) == 0, "port 1 never ended: %s" % seen)
    shot = run.desktop.screenshot(os.path.join(session.work, "degas_stages.png"))
    check(screenshot_region_not_blank(shot, extents(view)), "the status window is blank")
    no_message(run)


def scrolled_into(run, window, button, what):
    """Brings the button wholly into the window's sight with the window's
    bar across, clicking the bar's far end page by page; fails when it lies
    outside a window that has no such bar or the bar never reaches it."""
    box = extents(window)
    if inside(extents(button), box):
        return box
    bars = [n for n in walk(window, depth=10) if role_of(n) == "scroll bar" and showing(n)]
    check(bars, "%s %s lies outside the tiled window %s, which has no scroll bar" % (what, extents(button), box))
    across = [b for b in bars if extents(b)[2] > extents(b)[3]]
    check(across, "%s %s lies outside the tiled window %s, which has no bar across" % (what, extents(button), box))
    for _ in range(40):
        if inside(extents(button), box):
            break
        x, y, w, h = extents(across[0])
        run.click(across[0], offset=(w - 30, h // 2))
    check(inside(extents(button), box), "%s %s cannot be scrolled into the window %s" % (what, extents(button), box))
    return box


def journey_tiled_status_cancel(session):
    """Five windows tiled (Window > Tile), each about 480 pixels across: the
    degas unit's status window scrolls across to port 1's Check, Skip and
    Cancel buttons, which stay where the user scrolled when a degas starts;
    Cancel on the running port asks first and, answered Yes, cancels the
    run."""
    run = session.start()
    sample = save_and_close(run, new_sample(run))
    add_demonstration_degas_unit(run)
    # An evacuation of port 1, run to its end, brings up the status window.
    unit_command(run, "Evacuate ports...")
    evacuate = document_window(run, r"^Evacuate Ports", "the evacuate window")
    boxes = port_boxes(run, evacuate)
    run.click(boxes[1])
    wait_for("port 1 ticked", lambda: checked(boxes[1]))
    start = run.find("push button", "Start", evacuate)
    wait_for("Start enabled", lambda: enabled(start))
    before = completed_lines(session, 1, "evacuation")
    run.click(start)
    run.gone(evacuate, "the evacuate window")
    window, view = status_view(run)
    follow_port(run, session, PortWatch(run, view), 1, before, EVACUATION_WALK, "evacuation")
    unit_command(run, "Diagnostics window")
    document_window(run, r"^Diagnostics - ", "the degas unit's diagnostics window")
    new_sample(run)
    new_sample(run)
    run.menu("Window", "Tile")
    wait_for("the status window tiled", lambda: (lambda b: b if b[2] < 560 else None)(extents(window)))
    run.desktop.screenshot(os.path.join(session.work, "tiled.png"))
    # The tiled window shows only part of each port's row: it scrolls
    # across to port 1's buttons, the same whether or not a run goes on.
    buttons = {name: port_buttons(run, window, name) for name in ("Check", "Skip", "Cancel")}
    for name, found in buttons.items():
        check(len(found) == 6, "the tiled status window has %d %s buttons" % (len(found), name))
    box = scrolled_into(run, window, buttons["Cancel"][0], "port 1's Cancel")
    note("the status window tiled at %s" % (box,))
    for name, found in buttons.items():
        check(inside(extents(found[0]), box), "port 1's %s %s lies outside the scrolled window %s" % (
            name, extents(found[0]), box))
    run.desktop.screenshot(os.path.join(session.work, "tiled_scrolled.png"))

    # A degas of port 1 brings the status window forward as the user left
    # it; Cancel comes on with the run and is pressed at once.
    start_degas(run, [sample])
    window, view = status_view(run)
    ports = PortWatch(run, view)

    def cancel_enabled():
        found = port_buttons(run, window, "Cancel")
        return found[0] if state_code(ports.status(1)) not in (0, 1, 2) and found and enabled(found[0]) else None
    cancel = ports.wait("port 1 running with Cancel enabled", cancel_enabled)
    check(extents(window)[2] < 560, "the degas start gave the status window %s" % (extents(window),))
    scrolled_into(run, window, cancel, "port 1's Cancel once the run started")
    note("Cancel on port 1 while it shows %r" % ports.status(1))
    run.click(cancel)
    answer_message(run, r"[Cc]ancel", "Yes")
    ports.wait("port 1 cancelled", lambda: "Cancelled" in ports.seen.get(1, []))
    note("port 1 showed: %s" % ports.seen.get(1))
    check("Finished" not in ports.seen.get(1, []), "port 1 finished its run before Cancel: %s" % ports.seen.get(1))
    no_message(run)


def quick_start_window(run):
    """Unit 1 > Quick-start conditions...: the window and its six Edit...
    buttons (port 1 first), once all are enabled."""
    unit_command(run, "Quick-start conditions...")
    window = document_window(run, r"^Quick-Start Conditions", "the quick-start window")
    edit = wait_for("the six ports' Edit buttons", lambda: (lambda b: sorted(b, key=lambda e: extents(e)[1])
                                                             if len(b) == 6 and all(enabled(e) for e in b)
                                                             else None)(run.find_all("push button", "Edit...",
                                                                                     window)))
    return window, edit


def condition_editor(run, window, edit, port):
    """Edit... of the port: the window that edits its quick-start
    condition, with its fields. Fails when it shows no conditions to
    edit."""
    run.click(edit[port - 1])
    editor = document_window(run, r"QSTEMP\d+\.DEG$", "the editor of port %d's quick-start condition" % port)
    labels = [text_of(n).strip() for n in walk(editor) if role_of(n) == "label" and showing(n)]
    note("the condition editor %s shows %s" % (name_of(editor), labels))
    for label in ("Ramp rate:", "Target temperature:", "Evacuation rate:", "Vacuum level:", "Evacuation time:",
                  "Hold pressure:"):
        check(fields_after(editor, label), "the condition editor has no field %r: only %s" % (label, labels))
    return editor


def journey_quick_start_edit(session):
    """Unit 1 > Quick-start conditions...: Edit... on port 2 opens the
    port's condition with its heating and evacuation fields; a new
    evacuation time saved there and kept when the window closes (No to
    "close without keeping") is what port 2's quick-start condition holds
    at the next start of the program, and the working copies are gone."""
    run = session.start()
    add_demonstration_degas_unit(run)
    window, edit = quick_start_window(run)
    editor = condition_editor(run, window, edit, 2)
    shot = run.desktop.screenshot(os.path.join(session.work, "quick_start_editor.png"))
    check(screenshot_region_not_blank(shot, extents(editor)), "the condition editor is blank")
    # While the editor is open the rows wait for it.
    check(not any(enabled(e) for e in run.find_all("push button", "Edit...", window)),
          "the quick-start rows stay enabled while a condition is edited")
    before = edit_evacuation_time(run, window, editor, lambda before: "3")
    run.click_button("Finish", window)
    answer_message(run, r"quick-start conditions were changed", "No")
    run.gone(window, "the quick-start window")
    folder = session.path("Degix")
    left = [f for f in os.listdir(folder) if re.match(r"QSTEMP\d+\.DEG$", f, re.I)]
    check(not left, "the working copies %s are left in %s" % (left, folder))
    note("port 2's evacuation time %s changed to 3 and kept" % before)

    # The next start reads the kept condition from the unit's files.
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)
    run = session.start()
    document_window(run, r"^Instrument - Degix 1 \(DEMO0001\)", "the degas unit's instrument window",
                    deadline=120.0)
    window, edit = quick_start_window(run)
    editor = condition_editor(run, window, edit, 2)
    kept = text_of(fields_after(editor, "Evacuation time:")[0]).strip()
    check(kept == "3", "port 2's quick-start condition holds the evacuation time %r after a new start" % kept)
    other = condition_editor_value(run, window, editor, edit, 1, "Evacuation time:")
    check(other == before, "port 1's evacuation time became %r" % other)
    run.click_button("Finish", window)
    run.gone(window, "the quick-start window")
    no_message(run)


def edit_evacuation_time(run, window, editor, new_value):
    """In the open condition editor: the evacuation time set to
    new_value(the time shown), saved, the editor closed; the window's Undo
    Changes is enabled then. Returns the time shown before."""
    field = fields_after(editor, "Evacuation time:")[0]
    before = text_of(field).strip()
    run.set_text(field, new_value(before))
    run.key("Tab")
    run.click_button("Save", editor)
    run.click_button("Close", editor)
    run.gone(editor, "the condition editor")
    undo = run.find("push button", "Undo Changes", window)
    wait_for("Undo Changes enabled after the edit", lambda: enabled(undo))
    return before


def condition_editor_value(run, window, editor, edit, port, label):
    """Closes the open condition editor, opens the port's and reads a field."""
    run.click_button("Close", editor)
    run.gone(editor, "the condition editor")
    wait_for("the quick-start rows enabled again", lambda: all(
        enabled(e) for e in run.find_all("push button", "Edit...", window)))
    editor = condition_editor(run, window, edit, port)
    value = text_of(fields_after(editor, label)[0]).strip()
    run.click_button("Close", editor)
    run.gone(editor, "the condition editor")
    return value


JOURNEYS = {
    "degas_stages": journey_degas_stages,
    "evacuate_window": journey_evacuate_window,
    "quick_start_edit": journey_quick_start_edit,
    "tiled_status_cancel": journey_tiled_status_cancel,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
