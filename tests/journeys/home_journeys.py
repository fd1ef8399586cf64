#!/usr/bin/python3
"""A data folder of one's own, no file written against the user's answer,
one message per damaged file.

Usage: home_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from halden_desktop import Failure, check, enabled, name_of, note, role_of, run_journey, text_of, wait_for, walk  # noqa: E402
from journeys import (answer_message, choose_files, field_after, new_sample, no_message, sample_frame,  # noqa: E402
                      save_and_close)


# ---------------------------------------------------------------------------
# Files on disk


def listing(folder):
    """Every entry below the folder with its kind, size and time of change
    (nanoseconds): what a write anywhere in it would change."""
    entries = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            entries[os.path.relpath(path, folder)] = (info.st_mode, info.st_size, info.st_mtime_ns)
    entries["."] = os.lstat(folder).st_mtime_ns
    return entries


def differences(before, after):
    changed = sorted(k for k in set(before) | set(after) if before.get(k) != after.get(k))
    return ["%s: %s -> %s" % (k, before.get(k), after.get(k)) for k in changed]


def state(path):
    """A file's bytes and its time of change."""
    with open(path, "rb") as f:
        data = f.read()
    return data, os.stat(path).st_mtime_ns


def unchanged(path, before, what):
    after = state(path)
    check(after[1] == before[1], "%s changed the time of %s: %d -> %d" % (what, path, before[1], after[1]))
    check(after[0] == before[0], "%s changed the bytes of %s (%d -> %d bytes)"
          % (what, path, len(before[0]), len(after[0])))
    note("%s: %s unchanged (%d bytes)" % (what, os.path.basename(path), len(after[0])))


def end_program(run):
    """File > Exit, and the program ends in order."""
    run.menu("File", "Exit", may_end=True)
    run.ended_with(0)


def close_without_saving(run, frame):
    """Close, answered No to the question whether to save the changes."""
    run.click_button("Close", frame)
    text = answer_message(run, r"^Save the changes", "No")
    note("%s: %r answered No" % (run.name, text))
    run.gone(frame, "the sample window")


def edit_sample_text(run, frame, text):
    run.set_text(field_after(run, frame, "Sample:"), text)
    run.key("Tab")
    wait_for(run.name + ": the sample changed", lambda: enabled(run.find("push button", "Save", frame)))


def open_sample(run, path):
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    return sample_frame(run, os.path.splitext(os.path.basename(path))[0])


# ---------------------------------------------------------------------------
# The journeys


def journey_home_folder(session):
    """HALDEN_HOME on an empty folder: the program lays the folder out from
    its installation and starts; a method from the wizard lands in that
    folder's Methods/; nothing is written into the program folder (made
    read-only); a second copy on another empty folder runs beside it."""
    program = session.folder
    subprocess.run(["chmod", "-R", "a-w", program], check=True)
    try:
        run_beside_a_read_only_program_folder(session, program)
    finally:
        # The work folder goes when the journey ends.
        subprocess.run(["chmod", "-R", "u+w", program], check=False)


def run_beside_a_read_only_program_folder(session, program):
    installed = listing(program)
    homes = [os.path.join(session.work, name) for name in ("data-one", "data-two")]
    for home in homes:
        os.makedirs(home)

    first = session.start(extra_env={"HALDEN_HOME": homes[0]})
    note("%s: started on the empty folder %s" % (first.name, homes[0]))
    check(os.path.isfile(os.path.join(homes[0], "halden.INI")), "no settings file in " + homes[0])
    first.menu("File", "New Method...")
    wizard = first.find("frame", "New Method")
    first.click(first.find("list item", "Mesoporous material", wizard))
    first.click_button("Next >", wizard)
    check(text_of(field_after(first, wizard, "Adsorptive:")) == "Nitrogen", "the wizard offers no nitrogen")
    first.click_button("Finish", wizard)
    method = first.find("frame", re.compile(r"/Methods/[^/]*\.MTH$"), what="the new method's window")
    method_path = name_of(method)
    check(os.path.dirname(method_path) == os.path.join(homes[0], "Methods"),
          "the new method goes to %s, not below %s" % (method_path, homes[0]))
    first.click_button("Save", method)
    wait_for("the method file", lambda: os.path.isfile(method_path))
    first.click_button("Close", method)
    first.gone(method, "the method's window")
    note("method saved: " + method_path)

    # A second copy on another empty folder starts beside the first.
    second = session.start(extra_env={"HALDEN_HOME": homes[1]}, analyzer_offer="No")
    check(first.alive(), "the first copy ended when the second started")
    check(os.path.isfile(os.path.join(homes[1], "halden.INI")), "no settings file in " + homes[1])
    no_message(first)
    no_message(second)
    note("a second copy runs on " + homes[1])

    for run in (second, first):
        end_program(run)
    for home in homes:
        with open(os.path.join(home, "halden.LOG"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        check(re.search(r"The data folder %s was set up from the installation in %s"
                        % (re.escape(home), re.escape(program)), log),
              "the log of %s does not say it was set up:\n%s" % (home, log[-2000:]))
        for name in ("N2.ADP", "Halsey.THK", os.path.join("models", "n2_slit_pores.df3"),
                     os.path.join("Libraries", "Methods.library-ms"), "halden.SMP"):
            check(os.path.isfile(os.path.join(home, name)), "%s lacks %s" % (home, name))
    changed = differences(installed, listing(program))
    check(not changed, "the program folder changed:\n" + "\n".join(changed))
    note("the program folder is as installed")


def journey_no_write_without_save(session):
    """Close answered No, Close after Save and File > New Sample leave the
    sample and the default sample halden.SMP as they were on disk: their
    bytes and their times of change."""
    run = session.start()
    path = save_and_close(run, new_sample(run))
    default = session.path("halden.SMP")
    check(os.path.isfile(default), "no default sample " + default)
    note("a sample saved: " + path)

    # Changed, then closed without saving.
    before, default_before = state(path), state(default)
    frame = open_sample(run, path)
    edit_sample_text(run, frame, "Changed and not saved")
    close_without_saving(run, frame)
    unchanged(path, before, "Close answered No")
    unchanged(default, default_before, "Close answered No")

    # Changed and saved: the save writes, the close after it does not.
    frame = open_sample(run, path)
    edit_sample_text(run, frame, "Changed and saved")
    run.click_button("Save", frame)
    wait_for(run.name + ": the save", lambda: not enabled(run.find("push button", "Save", frame)))
    saved = state(path)
    check(saved != before, "the save did not write " + path)
    run.click_button("Close", frame)
    run.gone(frame, "the sample window")
    no_message(run)
    unchanged(path, saved, "Close after Save")
    unchanged(default, default_before, "Close after Save")

    # A new sample: nothing is written until it is saved.
    folder = listing(session.folder)
    frame = new_sample(run)
    unchanged(default, default_before, "File > New Sample")
    close_without_saving(run, frame)
    unchanged(default, default_before, "File > New Sample closed unsaved")
    changed = [d for d in differences(folder, listing(session.folder)) if not d.startswith("halden.LOG")]
    check(not changed, "an unsaved new sample changed the folder:\n" + "\n".join(changed))


def damage_one_record(path):
    """Flips bits in the label of the largest record of a container file
    (not its directory or attributes): the record no longer matches its
    directory entry."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    best = None
    at = data.find(b"SUBSET", 32)
    while at >= 0:
        code, size = struct.unpack_from("<Hi", data, at + 12)
        if code not in (100, 101) and 0 < size <= len(data) and (best is None or size > best[2]):
            best = (at, code, size)
        at = data.find(b"SUBSET", at + 1)
    check(best is not None, "no record in " + path)
    data[best[0] + 12] ^= 0x5A
    data[best[0] + 13] ^= 0x01
    with open(path, "wb") as f:
        f.write(data)
    return best[1]


def journey_damaged_record(session):
    """A sample with one damaged record, opened once with File > Open: one
    message names the file, what is wrong and what the program did, with no
    number of the system; no second message follows."""
    run = session.start()
    path = save_and_close(run, new_sample(run))
    code = damage_one_record(path)
    note("the record %d of %s damaged" % (code, os.path.basename(path)))
    damaged = state(path)
    run.menu("File", "Open...")
    choose_files(run, re.compile("^Open"), [os.path.basename(path)])
    text = answer_message(run, re.escape(os.path.basename(path)))
    note("message: " + text)
    check(re.search(r"damaged|label", text), "the message does not say what is wrong: " + text)
    check(re.search(r"read-only|not opened", text), "the message does not say what was done: " + text)
    check(not re.search(r"error \d+|Input/output", text), "the message gives a system error: " + text)
    # The program goes on without a second message: its menus answer, and
    # the window of a sample opened read-only stays.
    run.menu("Help")
    run.key("Escape")
    no_message(run)
    if "read-only" in text:
        sample_frame(run, os.path.splitext(os.path.basename(path))[0])
    run.menu("Window")
    run.key("Escape")
    no_message(run)
    unchanged(path, damaged, "Opening the damaged sample")


JOURNEYS = {
    "home_folder": journey_home_folder,
    "no_write_without_save": journey_no_write_without_save,
    "damaged_record": journey_damaged_record,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
