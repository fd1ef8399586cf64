#!/usr/bin/python3
"""Cancel in a report's option window: the Dubinin and MP-Method option
windows of a sample's Report Options open with Cancel enabled, keep it
after a change, and Cancel (its question answered No) drops the change:
opened again, the window shows the setting as before, the sample's Save
stays greyed, and after a confirmed change saved and a new start the file
holds the confirmed change and not the cancelled one. The Horvath-Kawazoe
and BJH option windows' Cancel drops a change made in a plot window they
opened and confirmed there with OK. The DFT option window's Edit... (or a
double-click on the line) opens the window of a graph of its list, which
shows the graph's options; its Cancel drops a change confirmed there.

Usage: option_cancel_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import (Failure, check, checked, enabled, extents, name_of, note, role_of,  # noqa: E402
                            run_journey, showing, wait_for, walk)
from keyboard_journeys import reopened_sample, save_button  # noqa: E402

DUBININ, MP = "Dubinin Reports", "MP-Method Reports"
HK, BJH = "Horvath-Kawazoe Reports", "BJH Adsorption Reports"
# The control a user changes in each option window: Dubinin-Radushkevich,
# and the thickness curve (Halsey or Harkins and Jura).
RADUSHKEVICH = ("check box", re.compile("Radushkevich"))
# (The form draws them as radio buttons; the accessibility tree names them
# check boxes.)
HALSEY, HARKINS = ("check box", re.compile("^Halsey")), ("check box", re.compile("^Harkins"))


def caption(text):
    """A control's name as a pattern, its letter's "&" allowed anywhere."""
    return re.compile("^&?" + "&?".join(re.escape(c) for c in text) + "$")


# The check that finds each option window, the button that opens the
# window of the sub-report highlighted in its list, and the control a user
# changes in a plot window.
CHENG_YANG = ("check box", caption("Cheng-Yang correction"))
SMOOTHED = ("check box", caption("Smoothed derivatives"))
AUTO_X = ("check box", caption("Automatic x axis"))


def window_of(node):
    while node is not None and role_of(node) != "frame":
        node = node.get_parent()
    return node


def in_view(node):
    box, area = extents(node), extents(node.get_parent())
    return box is not None and area is not None and box[1] >= area[1] and box[1] + box[3] <= area[1] + area[3]


def open_options(run, frame, entry, control):
    """Report Options (shown): the entry highlighted, the list walked down
    to it where it lies below the list's end (its tick left as it is), and
    Edit Options... clicked. The option window, found by the control."""
    for _ in range(30):
        item = next(iter(run.find_all("list item", entry, frame, visible=False)), None)
        if item is not None and in_view(item):
            break
        shown = [n for n in run.find_all("list item", None, frame)
                 if name_of(n).endswith(("Reports", "Method", "Report")) and in_view(n)]
        run.click(shown[-1], offset=(60, 7))
        run.key("Down")
    else:
        raise Failure("%s: the Report Options list never shows %r" % (run.name, entry))
    ticked = checked(item)
    run.click(item, offset=(60, 7))
    run.click_button(re.compile("^&?Edit Options"), frame)
    options = window_of(run.find(*control, what="the option window of " + entry))
    check(options is not None, "%s: Edit Options... of %s opened no window" % (run.name, entry))
    check(checked(run.find("list item", entry, frame)) == ticked, "the tick of %s changed" % entry)
    return options


def cancel_of(run, options, entry, when):
    cancel = run.find("push button", "Cancel", options, what="the Cancel of the option window of " + entry)
    check(enabled(cancel), "the option window of %s (%r) %s with Cancel greyed: OK and the close box are "
          "the only ways out" % (entry, name_of(options), when))
    return cancel


def leave_unchanged(run, options, entry):
    """Cancel on an option window with nothing changed: it closes and asks
    nothing."""
    run.click(cancel_of(run, options, entry, "opens again"))
    run.gone(options, "the option window of " + entry)
    journeys.no_message(run)


def cancel_change(run, session, frame, entry, control, pick):
    """The option window of the entry opened (found by the control), the
    control that pick(options) gives clicked, Cancel, "Save the changes...?"
    answered No: the window closes, opened again it shows that control as
    before, and the sample's Save stays greyed. The control's role and name
    and whether it was checked before."""
    options = open_options(run, frame, entry, control)
    node = pick(options)
    changed = (role_of(node), name_of(node))
    before = checked(node)
    cancel_of(run, options, entry, "opens")
    run.click(node)
    wait_for("%r changed in the option window of %s" % (changed[1], entry), lambda: checked(node) != before)
    shot = run.desktop.screenshot(os.path.join(session.work, "%s-changed.png" % entry.split()[0].lower()))
    note("%s: %r changed in %r (%s)" % (entry, changed[1], name_of(options), shot))
    run.click(cancel_of(run, options, entry, "keeps after a change"))
    question = journeys.answer_message(run, r"^Save the changes", "No")
    run.gone(options, "the option window of " + entry)
    note("%s: Cancel asked %r, answered No" % (entry, question))

    options = open_options(run, frame, entry, control)
    check(checked(run.find(*changed, options)) == before, "the option window of %s, opened again after Cancel, "
          "shows %r changed: Cancel kept the change" % (entry, changed[1]))
    leave_unchanged(run, options, entry)
    save = save_button(run, frame)
    wait_for("the sample's Save greyed after Cancel in the option window of " + entry,
             lambda: not enabled(save), seen=lambda: "Save is %s" % ("on" if enabled(save) else "greyed"))
    note("%s: opened again it shows %r as before; the sample's Save stays greyed" % (entry, changed[1]))
    return changed, before


def journey_micropore_options_cancel(session):
    """A saved sample opened again, its Report Options: in the MP-Method
    option window the thickness curve changed, Cancel, No; in the Dubinin
    option window Dubinin-Radushkevich changed, Cancel, No. Each window
    opens with Cancel, keeps it after the change, and opened again shows
    the setting as before. Then Dubinin-Radushkevich changed with OK and
    the sample saved; after a new start the sample holds that change and
    the thickness curve chosen before."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame, path = reopened_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 3)

    # The thickness curve not chosen is clicked.
    curve, _ = cancel_change(run, session, frame, MP, HALSEY, lambda options: next(
        n for n in (run.find(*HALSEY, options), run.find(*HARKINS, options)) if not checked(n)))
    _, radushkevich = cancel_change(run, session, frame, DUBININ, RADUSHKEVICH,
                                    lambda options: run.find(*RADUSHKEVICH, options))

    # A change confirmed with OK is kept, and saved with the sample.
    options = open_options(run, frame, DUBININ, RADUSHKEVICH)
    node = run.find(*RADUSHKEVICH, options)
    run.click(node)
    wait_for("Dubinin-Radushkevich changed", lambda: checked(node) != radushkevich)
    run.click_button("OK", options)
    run.gone(options, "the Dubinin option window")
    save = save_button(run, frame)
    wait_for("the sample's Save on after OK", lambda: enabled(save))
    run.click(save)
    wait_for("the sample saved", lambda: not enabled(save))
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    note("Dubinin-Radushkevich changed with OK and the sample saved: %s" % path)

    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)
    again = session.start()
    again.menu("File", "Open...")
    journeys.choose_files(again, re.compile("^Open"), [os.path.basename(path)])
    frame = journeys.sample_frame(again, os.path.splitext(os.path.basename(path))[0])
    journeys.full_editor(again, frame)
    journeys.tab(again, frame, 3)
    options = open_options(again, frame, MP, HALSEY)
    check(not checked(again.find(*curve, options)), "after a new start the MP-Method option window shows %r "
          "chosen: the cancelled change was saved" % curve[1])
    leave_unchanged(again, options, MP)
    options = open_options(again, frame, DUBININ, RADUSHKEVICH)
    check(checked(again.find(*RADUSHKEVICH, options)) != radushkevich,
          "after a new start the Dubinin option window lost Dubinin-Radushkevich changed with OK")
    leave_unchanged(again, options, DUBININ)
    note("after a new start: %r not chosen, as before; Dubinin-Radushkevich %s, as confirmed"
         % (curve[1], "on" if not radushkevich else "off"))


def open_plot_window(run, options, entry, opener):
    """In the option window of the entry, the first plot of its list of
    sub-reports (the list's second line) highlighted, its tick left as it
    is, and the opener button clicked: the plot window, found by its
    "Automatic x axis"."""
    lines = wait_for("the list of sub-reports in the option window of " + entry,
                     lambda: run.find_all("list item", None, options)[1:2])
    line = lines[0]
    ticked = checked(line)
    run.click(line, offset=(60, 7))
    run.click_button(opener, options)
    plot = window_of(run.find(*AUTO_X, what="the plot window of " + entry))
    check(plot is not None and plot != options, "%s: %s opened no plot window" % (entry, opener.pattern))
    check(checked(line) == ticked, "the tick of %r changed" % name_of(line))
    return plot


def plot_change_cancelled(session, entry, control, opener):
    """A saved sample opened again, its Report Options: in the option window
    of the entry the first plot's window opened, "Automatic x axis" clicked
    there and confirmed with OK; Cancel in the option window, its question
    answered No. The option window opens with Cancel and keeps it; opened
    again, with its plot window, the check shows as before, both close with
    Cancel asking nothing, and the sample's Save stays greyed."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame, path = reopened_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 3)
    note("the sample %s, its Report Options shown" % path)

    options = open_options(run, frame, entry, control)
    cancel_of(run, options, entry, "opens")
    plot = open_plot_window(run, options, entry, opener)
    node = run.find(*AUTO_X, plot)
    before = checked(node)
    run.click(node)
    wait_for("'Automatic x axis' changed in the plot window of " + entry, lambda: checked(node) != before)
    shot = run.desktop.screenshot(os.path.join(session.work, "%s-plot-changed.png" % entry.split()[0].lower()))
    note("%s: 'Automatic x axis' %s in %r (%s)" % (entry, "off" if before else "on", name_of(plot), shot))
    run.click_button("OK", plot)
    run.gone(plot, "the plot window of " + entry)

    run.click(cancel_of(run, options, entry, "keeps after a change in its plot window"))

    def outcome():
        run.must_live("after Cancel in the option window of " + entry)
        if any(role_of(w) == "alert" for w in run.top_windows()):
            return "asked"
        return "closed" if not showing(options) else None
    asked = wait_for("the option window of %s closed, or its question" % entry, outcome) == "asked"
    if asked:
        question = journeys.answer_message(run, r"^Save the changes", "No")
        note("%s: Cancel asked %r, answered No" % (entry, question))
    run.gone(options, "the option window of " + entry)

    options = open_options(run, frame, entry, control)
    plot = open_plot_window(run, options, entry, opener)
    check(checked(run.find(*AUTO_X, plot)) == before, "the plot window of %s, opened again after Cancel (%s) in "
          "the option window, shows 'Automatic x axis' %s: the option window's Cancel kept the change made in its "
          "plot window" % (entry, "answered No" if asked else "which asked nothing", "off" if before else "on"))
    run.click_button("Cancel", plot)
    run.gone(plot, "the plot window of " + entry)
    journeys.no_message(run)
    leave_unchanged(run, options, entry)
    check(asked, "Cancel in the option window of %s closed it without a question, though its plot window's change "
          "had been confirmed with OK" % entry)
    save = save_button(run, frame)
    wait_for("the sample's Save greyed after Cancel in the option window of " + entry,
             lambda: not enabled(save), seen=lambda: "Save is %s" % ("on" if enabled(save) else "greyed"))
    note("%s: opened again, its plot window shows 'Automatic x axis' as before; the sample's Save stays greyed"
         % entry)


def journey_hk_plot_change_cancelled(session):
    """The Horvath-Kawazoe option window: a change in its plot window
    confirmed with OK is dropped by the option window's Cancel."""
    plot_change_cancelled(session, HK, CHENG_YANG, caption("Options..."))


def journey_bjh_plot_change_cancelled(session):
    """The BJH Adsorption option window: a change in its plot window
    confirmed with OK is dropped by the option window's Cancel."""
    plot_change_cancelled(session, BJH, SMOOTHED, caption("Open..."))


DFT = "DFT Pore Size Reports"
# The DFT option window's report-pressures button finds it; a graph of its
# list of sub-reports, the title of that graph's window, and its plot styles.
PRESSURES = ("push button", caption("Pressures..."))
DFT_GRAPH = "DFT Cumulative Pore Volume Graph"
DFT_GRAPH_WINDOW = DFT_GRAPH + " Options"
LINES, BARS = ("check box", caption("Line with markers")), ("check box", caption("Bars"))


def line_in_view(run, options, name):
    """The line of the DFT option window's list of sub-reports, the list
    walked up or down to it with the arrow keys where it lies outside the
    list's view (ticks left as they are)."""
    for _ in range(20):
        lines = [n for n in run.find_all("list item", None, options, visible=False) if name_of(n).startswith("DFT ")]
        names = [name_of(n) for n in lines]
        check(name in names, "the DFT option window's list of sub-reports lacks %r: %s" % (name, names))
        if in_view(lines[names.index(name)]):
            return lines[names.index(name)]
        shown = [i for i, n in enumerate(lines) if in_view(n)]
        check(shown, "the DFT option window's list of sub-reports shows no line")
        up = names.index(name) < shown[0]
        run.click(lines[shown[0] if up else shown[-1]], offset=(60, 7))
        run.key("Up" if up else "Down")
    raise Failure("%s: the DFT option window's list never shows %r" % (run.name, name))


def open_graph_window(run, options, how):
    """In the DFT option window the graph's line of the list of sub-reports
    highlighted, its tick left as it is, and opened as the user does (how:
    "Edit..." clicked, or "double-click" on the line): the graph's window,
    found by its title."""
    line = line_in_view(run, options, DFT_GRAPH)
    ticked = checked(line)
    if how == "double-click":
        run.click(line, double=True, offset=(60, 7))
    else:
        run.click(line, offset=(60, 7))
        button = run.find("push button", caption(how), options, what="the DFT option window's " + how)
        check(enabled(button), "the DFT option window's %s is greyed with %r highlighted" % (how, DFT_GRAPH))
        run.click(button)
    window = run.find("frame", DFT_GRAPH_WINDOW, what="the window %r, opened by %s on %r in the DFT option window"
                      % (DFT_GRAPH_WINDOW, how, DFT_GRAPH))
    check(window != options, "%s on %r opened no window of its own" % (how, DFT_GRAPH))
    check(checked(run.find("list item", DFT_GRAPH, options)) == ticked, "the tick of %r changed" % DFT_GRAPH)
    return window


def graph_window_shows(run, window):
    """What the graph's window shows: its plot style, its second quantity
    and whether each axis is scaled automatically."""
    style = "bars" if checked(run.find(*BARS, window)) else "line with markers" if checked(
        run.find(*LINES, window)) else "no style"
    combos = [name_of(n) for n in walk(window) if role_of(n) == "combo box" and showing(n)]
    autos = [checked(n) for n in walk(window) if role_of(n) == "check box" and "utomatic range" in name_of(n)]
    return style, combos, autos


def journey_dft_graph_options(session):
    """A saved sample opened again, its Report Options, the DFT Pore Size
    option window: the cumulative pore volume graph's line highlighted and
    Edit... clicked opens that graph's window, which shows the graph's
    options (line with markers, the other samples overlaid, both axes
    automatic); Bars chosen there and confirmed with OK. Cancel in the
    option window, its question answered No; opened again, a double-click on
    the graph's line opens its window, which shows line with markers as
    before; both close with Cancel asking nothing, and the sample's Save
    stays greyed."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame, path = reopened_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 3)
    note("the sample %s, its Report Options shown" % path)

    options = open_options(run, frame, DFT, PRESSURES)
    cancel_of(run, options, DFT, "opens")
    graph = open_graph_window(run, options, "Edit...")
    style, combos, autos = graph_window_shows(run, graph)
    shot = run.desktop.screenshot(os.path.join(session.work, "dft-graph-window.png"))
    note("Edit... opened %r: %s, second quantity %s, automatic range %s (%s)"
         % (name_of(graph), style, combos, autos, shot))
    check(style == "line with markers", "the window %r shows %s, not the default line with markers"
          % (DFT_GRAPH_WINDOW, style))
    check(combos == ["Overlay samples"], "the window %r shows the second quantity %s, not the default "
          "'Overlay samples'" % (DFT_GRAPH_WINDOW, combos))
    check(autos == [True, True], "the window %r shows the axes' automatic range %s, not both on"
          % (DFT_GRAPH_WINDOW, autos))
    # Edit... again brings the open window forward: still one.
    again = open_graph_window(run, options, "Edit...")
    shown = [w for w in run.find_all("frame", DFT_GRAPH_WINDOW) if showing(w)]
    check(len(shown) == 1, "Edit... on %r with its window open shows %d windows %r" % (DFT_GRAPH, len(shown),
                                                                                      DFT_GRAPH_WINDOW))
    graph = again

    bars = run.find(*BARS, graph)
    run.click(bars)
    wait_for("Bars chosen in the window %r" % DFT_GRAPH_WINDOW, lambda: checked(bars))
    shot = run.desktop.screenshot(os.path.join(session.work, "dft-graph-bars.png"))
    note("Bars chosen (%s), confirmed with OK" % shot)
    run.click_button("OK", graph)
    run.gone(graph, "the window " + DFT_GRAPH_WINDOW)

    run.click(cancel_of(run, options, DFT, "keeps after a change in a graph's window"))
    question = journeys.answer_message(run, r"^Save the changes", "No")
    note("Cancel in the DFT option window asked %r, answered No" % question)
    run.gone(options, "the DFT option window")

    options = open_options(run, frame, DFT, PRESSURES)
    graph = open_graph_window(run, options, "double-click")
    style, _, _ = graph_window_shows(run, graph)
    shot = run.desktop.screenshot(os.path.join(session.work, "dft-graph-again.png"))
    note("opened again by a double-click: %s (%s)" % (style, shot))
    check(style == "line with markers", "the window %r, opened again after Cancel in the option window, shows %s: "
          "the option window's Cancel kept the change made in the graph's window" % (DFT_GRAPH_WINDOW, style))
    run.click_button("Cancel", graph)
    run.gone(graph, "the window " + DFT_GRAPH_WINDOW)
    journeys.no_message(run)
    leave_unchanged(run, options, DFT)
    save = save_button(run, frame)
    wait_for("the sample's Save greyed after Cancel in the DFT option window",
             lambda: not enabled(save), seen=lambda: "Save is %s" % ("on" if enabled(save) else "greyed"))
    note("the graph's window shows line with markers as before; the sample's Save stays greyed")


JOURNEYS = {
    "micropore_options_cancel": journey_micropore_options_cancel,
    "hk_plot_change_cancelled": journey_hk_plot_change_cancelled,
    "bjh_plot_change_cancelled": journey_bjh_plot_change_cancelled,
    "dft_graph_options": journey_dft_graph_options,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
