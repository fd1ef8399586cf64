#!/usr/bin/python3
"""A scientist's argon samples: a method made with File > New Method for
argon at 87.3 K, a sample from it with an isotherm entered, its report; the
sample's adsorptive in its editors; the adsorptive lists of the wizard and
of the analysis conditions.

Usage: argon_method_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
import report_reasons_journeys as reports  # noqa: E402
from halden_desktop import (check, enabled, name_of, note, role_of, run_journey, text_of, wait_for,  # noqa: E402
                            walk)

BATH = "87.300"
# The text report's header line of the analysis temperature.
BATH_LINE = re.compile(r"Analysis Bath Temp\.:\s*(\S+(?: \S+)?)")


def listed(combo):
    """The entries of a combo box, the browse entry left out."""
    return [name_of(n) for n in walk(combo) if role_of(n) == "list item" and not name_of(n).startswith("\u2022")]


def choose(run, combo, name, index=0):
    """Chooses the entry of that name (the index-th of that name) in a
    combo box."""
    run.click(combo)
    items = wait_for("%s in the list" % name, lambda: [
        n for n in walk(combo) if role_of(n) == "list item" and name_of(n) == name][index:] or None)
    run.click(items[0])


def argon_method(run, second_page=None):
    """File > New Method..., Mesoporous material, Argon, Finish: the new
    method's window (not yet saved). second_page(wizard) sees the wizard's
    second page first."""
    run.menu("File", "New Method...")
    wizard = run.find("frame", "New Method")
    run.click(run.find("list item", "Mesoporous material", wizard))
    run.click_button("Next >", wizard)
    combo = journeys.field_after(run, wizard, "Adsorptive:")
    if second_page is not None:
        second_page(wizard, combo)
    choose(run, combo, "Argon")
    wait_for("Argon chosen", lambda: text_of(journeys.field_after(run, wizard, "Adsorptive:")) == "Argon")
    run.click_button("Finish", wizard)
    return run.find("frame", re.compile(r"/Methods/[^/]*\.MTH$"), what="the new method's window")


def save_method(run, method):
    """Saves and closes the method's window: the method's name."""
    path = name_of(method)
    run.click_button("Save", method)
    wait_for("the method file", lambda: os.path.isfile(path))
    run.click_button("Close", method)
    run.gone(method, "the method's window")
    note("method saved: " + path)
    return os.path.splitext(os.path.basename(path))[0]


def po_and_temperature(run, frame, button=re.compile(r"^p° and Temperature\.\.\.$")):
    """Opens the p° and temperature window from a button of the frame: the
    window and its bath temperature field."""
    run.click_button(button, frame)
    window = run.find("frame", re.compile(r"^p° and Temperature$"), what="the p° and Temperature window")
    return window, journeys.field_after(run, window, "Bath temperature:")


def conditions_bath(run, frame):
    """The bath temperature that a sample's or method's analysis conditions
    show in their p° and Temperature window (left with Cancel)."""
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    window, field = po_and_temperature(run, frame)
    shown = text_of(field)
    run.click_button("Cancel", window)
    run.gone(window, "the p° and Temperature window")
    return shown


def journey_argon_report_temperature(session):
    """File > New Method, Mesoporous material, Argon; the method's p° and
    Temperature set to 87.300 K; a sample from the method with an isotherm
    entered: the isotherm's own p° and Temperature reads 87.300 K, and its
    text report says "Analysis Bath Temp.: 87.300 K" on every page; its DFT
    page looks for a model for argon at 87.300 K."""
    run = session.start()
    method = argon_method(run)
    journeys.set_user_mode(run, "Advanced")
    journeys.full_editor(run, method)
    journeys.tab(run, method, 2)
    window, bath = po_and_temperature(run, method)
    note("the new argon method's p° and Temperature reads %s K" % text_of(bath))
    run.set_text(bath, BATH)
    run.key("Tab")
    wait_for("87.300 typed", lambda: text_of(journeys.field_after(run, window, "Bath temperature:")) == BATH)
    run.click_button("OK", window)
    run.gone(window, "the p° and Temperature window")
    method_name = save_method(run, method)

    journeys.set_user_mode(run, "Basic")
    frame = journeys.sample_from_method(run, method_name)
    shown = conditions_bath(run, frame)
    note("the sample's analysis conditions read %s K" % shown)
    check(shown == BATH, "the sample made from the 87.300 K method reads %s K in its conditions" % shown)
    path = reports.import_isotherm(run, session, frame, journeys.ISOTHERM, "argon.TXT")
    sample_file = os.path.basename(path)
    window, bath = po_and_temperature(run, frame)
    entered = text_of(bath)
    run.desktop.screenshot(os.path.join(session.work, "isotherm_po_and_temperature.png"))
    run.click_button("Cancel", window)
    run.gone(window, "the isotherm's p° and Temperature window")
    note("the entered isotherm's own p° and Temperature reads %s K" % entered)
    check(entered == BATH, "the entered isotherm of the 87.300 K sample reads %s K" % entered)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")

    text = reports.text_report(run, session, sample_file, tick=["DFT Pore Size Reports"])
    lines = [m.group(0) for m in BATH_LINE.finditer(text)]
    note("the text report prints %d temperature lines, e.g. %r" % (len(lines), lines[0] if lines else None))
    check(lines, "the text report prints no analysis bath temperature")
    wrong = sorted({m.group(1) for m in BATH_LINE.finditer(text)} - {BATH + " K"})
    check(not wrong, "the report of the 87.300 K sample prints the bath temperature %s" % wrong)
    dft = reports.page_of(text, "DFT Pore Size Reports")
    looked = re.search(r"for the adsorptive (\S+) at ([^;]*);", dft)
    note("the DFT page: %s" % (looked.group(0) if looked else dft[:600]))
    check(looked, "the DFT page does not say which model it looked for:\n" + dft[:2000])
    check(looked.group(1) == "Ar" and looked.group(2) == BATH + " K",
          "the DFT page looks for a model for %s at %s, not for Ar at %s K" % (looked.group(1), looked.group(2), BATH))


def basic_adsorptive(run, frame):
    return journeys.sample_fields(run, frame)["Adsorptive:"]


def journey_argon_sample_adsorptive(session):
    """A sample made from an argon method (File > New Method) shows Argon
    in its editor at once, after Save and after it is opened again; the
    sample opened again is left as it was saved."""
    run = session.start()
    method_name = save_method(run, argon_method(run))
    frame = journeys.sample_from_method(run, method_name)
    shown = basic_adsorptive(run, frame)
    note("the new sample from the argon method shows the adsorptive %r" % shown)
    check(shown == "Argon", "the sample made from the argon method shows the adsorptive %r" % shown)
    path = name_of(frame)
    run.click_button("Save", frame)
    wait_for("the saved sample", lambda: os.path.isfile(path))
    wait_for("the Save button done", lambda: not enabled(run.find("push button", "Save", frame)))
    shown = basic_adsorptive(run, frame)
    note("after Save: %r" % shown)
    check(shown == "Argon", "after Save the sample shows the adsorptive %r" % shown)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    with open(path, "rb") as f:
        saved = f.read()

    run.menu("File", "Open...")
    journeys.choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    frame = journeys.sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    shown = basic_adsorptive(run, frame)
    note("opened again: %r" % shown)
    check(shown == "Argon", "opened again, the sample shows the adsorptive %r" % shown)
    check(not enabled(run.find("push button", "Save", frame)), "the sample opened again is marked changed")
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    journeys.no_message(run)
    with open(path, "rb") as f:
        check(f.read() == saved, "opening the sample and closing it changed its file")


def journey_wizard_adsorptives_once(session):
    """File > New Method's second page lists each adsorptive once, its own
    Nitrogen first, and the Argon chosen from it is the method's analysis
    gas."""
    run = session.start()
    seen = {}

    def second_page(wizard, combo):
        seen["list"] = listed(combo)
        seen["shown"] = text_of(combo)
    method = argon_method(run, second_page)
    note("the wizard lists %s, showing %r" % (seen["list"], seen["shown"]))
    check(seen["shown"] == "Nitrogen" and seen["list"][:1] == ["Nitrogen"],
          "the wizard does not offer its Nitrogen first: %s" % seen["list"])
    check(len(seen["list"]) == len(set(seen["list"])), "the wizard lists an adsorptive twice: %s" % seen["list"])
    for name in ("Argon", "Carbon Dioxide", "Krypton", "Nitrogen"):
        check(name in seen["list"], "the wizard does not list %s: %s" % (name, seen["list"]))
    journeys.set_user_mode(run, "Advanced")
    journeys.full_editor(run, method)
    journeys.tab(run, method, 2)
    gas = text_of(journeys.field_after(run, method, "Analysis gas:"))
    check(gas == "Argon", "the method made with Argon has the analysis gas %r" % gas)
    save_method(run, method)


def cross_section(run, frame):
    """The cross-sectional area that the sample's analysis gas shows (its
    Edit... window, left with Cancel)."""
    run.click_button("Edit...", frame)
    window = run.find("frame", "Analysis Gas")
    area = text_of(journeys.field_after(run, window, "Cross-sectional area:"))
    run.click_button("Cancel", window)
    run.gone(window, "the Analysis Gas window")
    return area


def journey_adsorptive_from_updated_file(session):
    """A sample takes Krypton from its analysis gas list; Kr.ADP is then
    updated (a new cross-sectional area, saved in its own window): the
    sample's list offers its own Krypton and the file's, the first keeps
    the sample's values and the second takes the file's."""
    run = session.start()
    journeys.set_user_mode(run, "Advanced")
    frame = journeys.new_sample(run)
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    choose(run, journeys.field_after(run, frame, "Analysis gas:"), "Krypton")
    wait_for("Krypton chosen", lambda: text_of(journeys.field_after(run, frame, "Analysis gas:")) == "Krypton")
    before = cross_section(run, frame)
    note("the sample's Krypton has the cross-sectional area %s nm²" % before)
    path = journeys.save_and_close(run, frame)

    run.menu("File", "Open...")
    chooser = run.dialog(re.compile("^Open"))
    run.click(run.find("combo box", re.compile(r"^Sample Files"), chooser))
    run.click(run.find("list item", re.compile(r"^Adsorptive Files"), chooser))
    run.click(run.find("list item", "Adsorptive Properties", chooser))
    journeys.choose_files(run, re.compile("^Open"), ["Kr.ADP"])
    krypton = run.find("frame", re.compile(r"/Kr\.ADP$"), what="the window of Kr.ADP")
    updated = "0.202" if before != "0.202" else "0.204"
    run.set_text(journeys.field_after(run, krypton, "Cross-sectional area:"), updated)
    run.key("Tab")
    stamp = os.path.getmtime(session.path("Kr.ADP"))
    run.click_button("Save", krypton)
    wait_for("Kr.ADP saved", lambda: os.path.getmtime(session.path("Kr.ADP")) != stamp)
    run.click_button("Close", krypton)
    run.gone(krypton, "the window of Kr.ADP")
    note("Kr.ADP updated: cross-sectional area %s nm²" % updated)

    run.menu("File", "Open...")
    journeys.choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    frame = journeys.sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    journeys.full_editor(run, frame)
    journeys.tab(run, frame, 2)
    combo = journeys.field_after(run, frame, "Analysis gas:")
    gases = listed(combo)
    note("the analysis gas list: %s" % gases)
    check(gases[:1] == ["Krypton"] and gases.count("Krypton") == 2,
          "the list does not offer the sample's own Krypton and the file's: %s" % gases)
    choose(run, combo, "Krypton", 0)
    kept = cross_section(run, frame)
    check(kept == before, "the sample's own Krypton changed its cross-sectional area to %s nm²" % kept)
    choose(run, journeys.field_after(run, frame, "Analysis gas:"), "Krypton", 1)
    wait_for("the file's Krypton taken", lambda: enabled(run.find("push button", "Save", frame)))
    taken = cross_section(run, frame)
    note("the file's Krypton: cross-sectional area %s nm²" % taken)
    check(taken == updated, "the sample took %s nm² from the updated Kr.ADP (%s nm²)" % (taken, updated))
    journeys.save_and_close(run, frame)


JOURNEYS = {
    "argon_report_temperature": journey_argon_report_temperature,
    "argon_sample_adsorptive": journey_argon_sample_adsorptive,
    "wizard_adsorptives_once": journey_wizard_adsorptives_once,
    "adsorptive_from_updated_file": journey_adsorptive_from_updated_file,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
