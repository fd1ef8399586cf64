#!/usr/bin/python3
"""What a failed wait of the journeys says, on the installed program
(tests/journeys/halden_desktop.py, tests/desktop/desktop_test.py).

Usage: wait_messages_test.py <halden executable> <halden_install_data> <source folder>

The program is laid out and started as a journey starts it; then three
waits fail with a short deadline, each the way a journey's step fails, and
each message is printed whole and must name what the screen showed:
- a window that never opens: the keyboard focus, the shown windows with
  their roles and names, and that no menu is open;
- a menu item that the open File menu lacks: the open menu with its items;
- a value: the Mass field of a new sample read as another number: the
  condition with the value waited for, and the text the field showed.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "journeys"))
from halden_desktop import Failure, name_of, note, run_journey, text_of, wait_for  # noqa: E402
import journeys  # noqa: E402

# Short enough to cost little, long enough for a few looks on a busy machine.
DEADLINE = 1.0


def failed_wait(step):
    """The message of the failure that the step raises."""
    try:
        step()
    except Failure as failure:
        return str(failure)
    raise Failure("the wait did not fail")


def expect(problems, case, message, parts):
    """Prints the case's message; each part (a text or a pattern) must be
    in it."""
    print("----- %s: the message -----\n%s\n----- end -----" % (case, message), flush=True)
    for part in parts:
        found = part.search(message) if hasattr(part, "search") else part in message
        if not found:
            problems.append("%s: the message lacks %r" % (case, getattr(part, "pattern", part)))


def journey(session):
    run = session.start()
    main = run.main_window()
    note("the main window is %r" % name_of(main))
    problems = []

    expect(problems, "a window", failed_wait(lambda: run.dialog("Calibration Report", deadline=DEADLINE)), [
        "timed out after 1 s waiting for run 1: the window 'Calibration Report'",
        "what the screen showed then:",
        re.compile(r"the keyboard focus \(X\): 0x[0-9a-f]+ 'Halden"),
        re.compile(r"shown windows \(X\), lowest first: 'Halden"),
        "open menus and lists (X popups): none",
        re.compile(r"run 1 \(accessibility tree\): shown top windows: frame 'Halden[^']*' \(active\)"),
        "the focus: ",
        "open menus: none"])

    run.menu("File")
    expect(problems, "a menu", failed_wait(lambda: run.find("menu item", "Calibrate Everything", deadline=DEADLINE)),
           ["timed out after 1 s waiting for run 1: menu item 'Calibrate Everything'",
            re.compile(r"open menus and lists \(X popups\): 0x[0-9a-f]+ '[^']*' \d+x\d+\+\d+\+\d+"),
            re.compile(r"open menus: 'File': 'New Sample', "),
            re.compile(r"the focus: menu item 'File'")])
    run.key("Escape")
    wait_for("the File menu to close", lambda: not [m for m in run.find_all("menu item", "New Sample")])

    frame = journeys.new_sample(run)
    mass = journeys.field_after(run, frame, "Mass:")
    run.click(mass)
    shown = text_of(mass)
    note("the new sample's Mass reads %r" % shown)
    wanted = "2.5000"
    expect(problems, "a value", failed_wait(lambda: wait_for(
        "the mass to read %s" % wanted, lambda: text_of(mass) == wanted, deadline=DEADLINE)), [
        "timed out after 1 s waiting for the mass to read 2.5000",
        "its condition: lambda: text_of(mass) == wanted",
        "with wanted='2.5000'",
        "read at its last look: the text of text %r [%s] -> %r" % (name_of(mass), shown, shown)
        if name_of(mass) != shown else "read at its last look: the text of text %r -> %r" % (shown, shown),
        re.compile(r"the focus: .*text [^;]*\[%s\] in frame '[^']*\.SMP'" % re.escape(shown)),
        re.compile(r"shown top windows: frame 'Halden")])
    if problems:
        raise Failure("the failed waits do not say what they saw:\n" + "\n".join(problems))
    note("each failed wait names the focus, the open menus, the windows and the values")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(journey, sys.argv[1:], name="wait_messages"))
