#!/usr/bin/python3
"""The analyzer's schematic as an instrument user meets it: manual control
switched on from the unit's menu, valves opened from the schematic, the
gauges following the analyzer, whole pipes on the screen at the window's
size and maximised. Each journey on a fresh installation.

Usage: schematic_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

The journeys drive the program only with keys and clicks and read it back
from the accessibility tree, screenshots and the files on disk (see
halden_desktop.py, journeys.py and analyzer_journeys.py).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import (check, checked, extents, name_of, note, role_of, run_journey,  # noqa: E402
                            showing, text_of, walk, wait_for)
from journeys import maximize, no_message  # noqa: E402
from analyzer_journeys import (add_demonstration_analyzer, description_of,  # noqa: E402
                               document_window, instrument_window)

# The schematic's drawing coordinates of what the journey looks at: the
# top of the vapour loop (a horizontal pipe through pixel rows 19 and 20,
# from its left corner's pipe at x 63 to its right corner's at x 688), and
# the manifold between the tees over valves 2 and 3 (row 115, x 304 to 447).
LOOP_TOP = (63, 688, 19)
MANIFOLD = (304, 447, 115)
READING_DEADLINE = 60.0


def schematic(run, window):
    """The schematic inside the instrument window: the view whose
    description lists its open valves."""
    return wait_for("the schematic in %s" % run.name, lambda: next(
        (n for n in walk(window, depth=12) if "Open valves:" in description_of(n)), None))


def described(view):
    """The schematic's description as {name: text}, with its first line
    (what the focused control does) under "focus"."""
    lines = description_of(view).split("\n")
    out = {}
    if lines and ":" in lines[0] and not lines[0].startswith("Open valves:"):
        out["focus"] = lines[0]
    for line in lines:
        name, _, value = line.partition(": ")
        if value and name not in out:
            out[name] = value
    return out


def wait_described(view, what, test, deadline=READING_DEADLINE):
    """Waits until test(description) holds; fails with the description seen."""
    seen = []

    def check_now():
        d = described(view)
        seen[:] = [d]
        return d if test(d) else None
    try:
        return wait_for(what, check_now, deadline=deadline)
    except Exception as failure:
        raise type(failure)("%s; the schematic said %r" % (failure, seen[0] if seen else None))


def ink_runs(path, box):
    """The screenshot's region as rows of booleans: True where a pixel is
    dark (a pipe, a frame, a text)."""
    from PIL import Image
    with Image.open(path) as image:
        region = image.convert("L").crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))
        w, h = region.size
        data = region.load()
        return [[data[x, y] < 96 for x in range(w)] for y in range(h)]


def drawing_scale(ink):
    """The scale at which the schematic is shown, from its picture: the
    topmost long horizontal run of ink is the top of the vapour loop."""
    for y, row in enumerate(ink):
        xs = [x for x, dark in enumerate(row) if dark]
        if len(xs) > 300:
            left, right = xs[0], xs[-1]
            run = sum(1 for x in range(left, right + 1) if row[x])
            if run == right - left + 1:
                scale = (right - left + 1) / (LOOP_TOP[1] - LOOP_TOP[0] + 1)
                return scale, left - LOOP_TOP[0] * scale, y - LOOP_TOP[2] * scale
    return None


def shown_box(node):
    """The part of the node on the screen that its window shows: its
    extents cut to those of each node around it up to its window (a view
    larger than its window scrolls, and only its visible part takes a
    click)."""
    x, y, w, h = extents(node)
    right, bottom = x + w, y + h
    parent = node.get_parent()
    while parent is not None and role_of(parent) not in ("frame", "internal frame", "application"):
        box = extents(parent)
        if box and box[2] > 0 and box[3] > 0:
            x, y = max(x, box[0]), max(y, box[1])
            right, bottom = min(right, box[0] + box[2]), min(bottom, box[1] + box[3])
        parent = parent.get_parent()
    return x, y, max(0, right - x), max(0, bottom - y)


def pipe_picture(run, view, session, name):
    """Screenshot of the schematic: (scale it is shown at, the x of each gap
    in the manifold between valves 2 and 3), or None without a whole pipe at
    its top (a picture still being drawn)."""
    shot = run.desktop.screenshot(os.path.join(session.work, name))
    box = shown_box(view)
    ink = ink_runs(shot, box)
    found = drawing_scale(ink)
    if found is None:
        return None
    scale, x0, y0 = found
    x1, x2, y = MANIFOLD
    py = int(round(y0 + (y + 0.5) * scale))
    gaps = [x for x in range(int(round(x0 + x1 * scale)), int(round(x0 + x2 * scale)))
            if not any(ink[py + d][x] for d in (-1, 0, 1) if 0 <= py + d < len(ink))]
    return scale, gaps


def check_pipe(run, view, session, name, larger_than=0.0):
    """The schematic once its picture has settled (two screenshots in a row
    agree, at a scale above larger_than): the manifold between valves 2 and
    3 is one unbroken line of ink. Returns the scale the schematic is shown
    at."""
    last = []

    def settled():
        now = pipe_picture(run, view, session, name)
        before = last[0] if last else None
        last[:] = [now]
        return now if now is not None and now == before and now[0] > larger_than else None
    scale, gaps = wait_for("%s: the schematic drawn whole%s" % (
        name, " larger than %.2f" % larger_than if larger_than else ""), settled,
        seen=lambda: last[0] if last else None)
    check(not gaps, "%s: the manifold between valves 2 and 3 is broken at x %s (scale %.2f)" % (
        name, gaps[:10], scale))
    note("%s: the manifold is whole at scale %.2f" % (name, scale))
    return scale


def journey_manual_valve(session):
    """Unit 1 > Manual control on the demonstration analyzer: the schematic
    says how its valves are operated; valves 10 and 6 opened with Space
    from the keyboard show open, the manifold's gauge follows the analyzer;
    the manifold pipe is whole on the screen, and maximising the window
    draws the schematic larger, still whole."""
    run = add_demonstration_analyzer(session)
    window = instrument_window(run)
    view = schematic(run, window)
    before = wait_described(view, "the manifold's reading", lambda d: d.get("Manifold"))
    note("manual control off: %r" % before)
    run.menu("Unit 1", "Manual control")
    focus = wait_described(view, "the first valve focused with manual control on",
                           lambda d: d.get("focus", "").startswith("Valve 10:"))["focus"]
    check("double-click" in focus and "Space" in focus, "the schematic does not say how a valve opens: %r" % focus)
    note("the schematic says: %r" % focus)
    scale = check_pipe(run, view, session, "schematic_window.png")

    # The keys reach the schematic once it has the focus: a click on it.
    x, y, w, h = shown_box(view)
    run.desktop.xdotool("mousemove", "--sync", x + w - 24, y + h - 24, "click", "1")
    run.key("space")
    wait_described(view, "valve 10 open", lambda d: d.get("Open valves") == "10")
    run.key("Right")
    wait_described(view, "valve 6 focused", lambda d: d.get("focus", "").startswith("Valve 6:"))
    manifold = described(view)["Manifold"]
    run.key("space")
    wait_described(view, "valves 10 and 6 open", lambda d: set(d.get("Open valves", "").split(", ")) == {"6", "10"})
    after = wait_described(view, "the manifold's gauge following the open valves",
                           lambda d: d.get("Manifold") and d["Manifold"] != manifold)
    note("the manifold read %r, then %r" % (manifold, after["Manifold"]))
    check(re.match(r"^\d+\.\d{2} mmHg$", after["Manifold"]),
          "the manifold's reading %r is not in its display format" % after["Manifold"])

    maximize(run, window)
    larger = check_pipe(run, view, session, "schematic_maximised.png", larger_than=scale)
    note("maximised: the schematic is shown at %.2f (was %.2f)" % (larger, scale))


def menu_when_enabled(run, *path, deadline=120.0):
    """Chooses a menu item once it is enabled (a unit enables its commands
    when it is ready); fails with the last refusal."""
    seen = []

    def chosen():
        try:
            run.menu(*path)
            return True
        except Exception as refusal:
            if "greyed" not in str(refusal):
                raise
            seen[:] = [str(refusal)]
            run.key("Escape")
            run.key("Escape")
            return False
    try:
        wait_for("%s enabled" % " > ".join(path), chosen, deadline=deadline, interval=1.0)
    except Exception as failure:
        raise type(failure)("%s; last: %s" % (failure, seen[0] if seen else None))


def service_installation(session):
    """The installation as a service engineer sets it up: the service mode
    on from the start (the program's "StartServiceMode" setting), which the
    calibrations need."""
    path = session.path("halden.INI")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    check("[private]" in text, "the installed settings have no [private] section")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace("[private]\n", "[private]\nStartServiceMode=1\n", 1))


def journey_measure_volumes(session):
    """Unit 1 > Calibrate volumes... on the demonstration analyzer (the
    installation in the service mode): "Measure the volumes" chosen with a
    click, Next, Start with the conditions as
    they stand; the measurement runs to its results, Close sends them, and
    the unit's event log holds the line of the measured volume."""
    service_installation(session)
    run = add_demonstration_analyzer(session)
    # The unit takes its calibration commands once it reports its status.
    wait_described(schematic(run, instrument_window(run)), "the analyzer's status",
                   lambda d: d.get("Manifold"))
    menu_when_enabled(run, "Unit 1", "Calibrate volumes...")
    window = document_window(run, r"Volume", "the volume calibration window", deadline=60.0)
    note("the window: %r" % name_of(window))
    # The options are radio buttons (a screen reader names them check boxes).
    measure = run.find("check box", "Measure the volumes", window)
    run.click(measure)
    wait_for("Measure the volumes chosen", lambda: checked(measure))
    run.click(run.find("push button", re.compile(r"^Next"), window))
    start = run.find("push button", re.compile(r"^Start"), window, what="the Start button of the conditions page")
    run.click(start)
    close = run.find("push button", "Close", window, what="the results page", deadline=600.0)
    texts = [text_of(n) for n in walk(window) if showing(n) and role_of(n) == "label"]
    note("the results page: %r" % texts)
    run.click(close)
    run.gone(window, "the volume calibration window")
    no_message(run)
    last = next((t for i, t in enumerate(texts) if i and texts[i - 1] == "Last:"), None)
    check(last is not None, "the results page shows no last volume: %r" % texts)
    # The unit's event log (its file store beside the unit's settings).
    log = session.path("Hardware", "DEMO0001.log")
    line = "Volumes measured: system volume %s cm³ (last repeat)." % last

    def logged():
        if not os.path.exists(log):
            return None
        data = open(log, "rb").read()
        return any(line.encode(code) in data for code in ("utf-8", "utf-16-le"))
    wait_for("the event log's line %r in %s" % (line, log), logged)
    note("the event log holds %r" % line)


def drawn_pixels(run, session, window, name):
    """The dark pixels (text, lines) inside a window below its title bar."""
    from PIL import Image
    shot = run.desktop.screenshot(os.path.join(session.work, name))
    x, y, w, h = extents(window)
    with Image.open(shot) as image:
        region = image.convert("L").crop((x + 6, y + 30, x + w - 6, y + h - 6))
        return sum(1 for value in region.getdata() if value < 80)


def journey_degas_diagnostics_restored(session):
    """The demonstration degas unit's Diagnostics window, opened from the
    unit's menu and left open at File > Exit, comes back at the next start
    with its contents drawn."""
    run = session.start()
    run.menu("Degas Units", "Add Unit...")
    dialog = run.dialog("Add Degas Unit")
    run.set_text(run.find("text", None, dialog), "DEMO0001")
    run.click_button("OK", dialog)
    run.gone(dialog, "Add Degas Unit")
    document_window(run, r"^Instrument - Degix 1 \(DEMO0001\)", "the degas unit's instrument window", deadline=120.0)
    menu_when_enabled(run, "Degas Units", "Unit 1", "Diagnostics window")
    window = document_window(run, r"^Diagnostics - ", "the degas unit's diagnostics window")
    first = wait_for("the diagnostics window drawn", lambda: (
        lambda n: n if n > 100 else None)(drawn_pixels(run, session, window, "diag_1.png")))
    note("run 1: %r drawn (%d dark pixels)" % (name_of(window), first))
    run.menu("File", "Exit", may_end=True)
    note("run 1 ended: status %s" % run.wait_exit())

    run = session.start()
    window = document_window(run, r"^Diagnostics - ", "the diagnostics window restored", deadline=120.0)
    seen = []

    def drawn():
        seen[:] = [drawn_pixels(run, session, window, "diag_2.png")]
        return seen[0] > 100
    try:
        wait_for("the restored diagnostics window drawn", drawn, deadline=60.0)
    except Exception as failure:
        raise type(failure)("%s; it shows %s dark pixels (an empty pane)" % (failure, seen[0] if seen else None))
    note("run 2: %r restored and drawn (%d dark pixels)" % (name_of(window), seen[0]))


def journey_problem_report(session):
    """Unit 1 > Problem report settings... > Create report...: the save
    dialog names the problem report; saved under its proposed name, the
    archive is on disk with the unit's event log in it, and no warning
    follows."""
    import glob
    import zipfile
    run = add_demonstration_analyzer(session)
    wait_described(schematic(run, instrument_window(run)), "the analyzer's status", lambda d: d.get("Manifold"))
    before = set(glob.glob(os.path.join(session.folder, "**", "*.zip"), recursive=True))
    menu_when_enabled(run, "Unit 1", "Problem report settings...")
    dialog = run.dialog("Problem Report")
    run.click(run.find("push button", re.compile(r"^Create"), dialog))
    chooser = run.dialog("Save Problem Report As")
    note("the save dialog: %r" % name_of(chooser))
    run.click(run.find("push button", re.compile(r"^(Save|OK)$"), chooser))
    run.gone(chooser, "the save dialog")

    def written():
        run.must_live("waiting for the archive")
        new = set(glob.glob(os.path.join(session.folder, "**", "*.zip"), recursive=True)) - before
        return sorted(new)[0] if new else None
    archive = wait_for("the problem report's archive on disk", written)
    # A warning would come at once after the archive is written, as a
    # message box over the dialog: then OK below could not close it.
    run.find("push button", re.compile(r"^Create"), dialog)
    no_message(run)
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
    note("the archive %s holds %s" % (archive, names))
    check(any(n.lower().endswith(".log") or n.upper().endswith("LOG.DB3") for n in names),
          "the archive holds no event log: %s" % names)
    run.click_button("OK", dialog)
    run.gone(dialog, "the problem report dialog")
    no_message(run)


JOURNEYS = {
    "problem_report": journey_problem_report,
    "degas_diagnostics_restored": journey_degas_diagnostics_restored,
    "manual_valve": journey_manual_valve,
    "measure_volumes": journey_measure_volumes,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
