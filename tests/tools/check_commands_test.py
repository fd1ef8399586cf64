#!/usr/bin/python3
"""tools/check-commands: the project's menus as they stand pass; a copy of
them with one menu item deleted fails and names its command, whichever
command table handles it (the main frame's own, another subsystem's handler
on the main menu, the unit base's, a unit kind's, an editor's or a window's
command function, the window library's routing); a known exception whose
menu item has landed fails until it leaves the check's table; a small
project of its own shows a handler whose id the check cannot read fail."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK, PROJECT = sys.argv[1], sys.argv[2]
DIALOGS = os.path.join(PROJECT, "resources", "dialogs")


def menu_file(files, menu):
    """The menu file that holds the menu."""
    names = [name for name, text in files.items() if re.search(r"^menu %d\n" % menu, text, re.M)]
    assert len(names) == 1, "menu %d is in %s" % (menu, names)
    return names[0]


def without_item(menu, item):
    """Deletes the item line from the menu."""
    def change(files):
        name = menu_file(files, menu)
        text = files[name]
        start = text.index("menu %d\n" % menu)
        end = text.index("\nend\n", start)
        block = text[start:end]
        line = re.search(r"^\s*item (?:%d|0x%x) .*\n" % (item, item), block, re.M | re.I)
        assert line, "no item %d in menu %d" % (item, menu)
        files[name] = text[:start] + block[:line.start()] + block[line.end():] + text[end:]
    return change


def with_item(menu, item, caption):
    def change(files):
        name = menu_file(files, menu)
        text = files[name]
        start = text.index("menu %d\n" % menu)
        at = text.index("    separator\n", start)
        files[name] = text[:at] + '    item %d "%s"\n' % (item, caption) + text[at:]
    return change


CASES = [
    # (name, change of the menu files, expected exit status, texts the output must hold)
    ("the menus as they stand", None, 0, ["check-commands: "]),
    ("the analyzer's service-test item deleted", without_item(1020, 10007), 1,
     ["analyzer command +7 (menu item 10007) has no menu item or button that sends it"]),
    ("the analyzer's user-diagnostics item deleted", without_item(1020, 10012), 1,
     ["analyzer command +12 (menu item 10012) has no menu item or button that sends it"]),
    ("the degas unit's service-test item deleted", without_item(3001, 10007), 1,
     ["degas unit command +7 (menu item 10007) has no menu item or button that sends it"]),
    ("the degas unit's event-log item deleted", without_item(3001, 10004), 1,
     ["degas unit command +4 (menu item 10004)"]),
    ("the main frame's service-mode item deleted", without_item(128, 1097), 1,
     ["main-frame command 1097 has no menu item or button that sends it"]),
    ("a known exception's item added", with_item(128, 1088, "&Extra"), 1,
     ["the known exception main-frame command 1088 is not needed any more"]),
    # The main frame's own command table: its handlers and its routing.
    ("the library manager's item deleted", without_item(128, 1101), 1,
     ["main-frame command 1101 has no menu item or button that sends it"]),
    ("File > Open deleted", without_item(128, 1052), 1,
     ["main-frame command 1052 has no menu item or button that sends it"]),
    ("Report to Destination deleted", without_item(128, 1018), 1,
     ["main-frame command 1018 has no menu item or button that sends it"]),
    ("File > Save As deleted", without_item(128, 1000), 1,
     ["main-frame command 1000 has no menu item or button that sends it"]),
    ("Help > About deleted", without_item(128, 0xE140), 1,
     ["command 57664 (ID_APP_ABOUT) has no menu item or button that sends it"]),
    ("Window > Arrange Icons deleted", without_item(128, 0xE131), 1,
     ["command 57649 (ID_WINDOW_ARRANGE) has no menu item or button that sends it"]),
] + [
    # The unit base's items, registered for every unit in one loop.
    ("the analyzer's unit-base item %d deleted" % (10000 + offset), without_item(1020, 10000 + offset), 1,
     ["analyzer command +%d (menu item %d) has no menu item or button that sends it" % (offset, 10000 + offset)])
    for offset in (6, 8, 9, 10, 19, 20, 21)
] + [
    ("the degas unit's problem-report item deleted", without_item(3001, 10021), 1,
     ["degas unit command +21 (menu item 10021) has no menu item or button that sends it"]),
    ("the degas unit's manual-control item deleted", without_item(3001, 10000), 1,
     ["degas unit command +0 (menu item 10000) has no menu item or button that sends it"]),
    # The editors' and windows' own menus.
    ("the pressure table's Clear All Rows deleted", without_item(101, 40004), 1,
     ["command 40004 (ID_PTABLE_CLEAR_ALL) has no menu item or button that sends it"]),
    ("the report graph's Auto Scale deleted", without_item(202, 34019), 1,
     ["command 34019 (kCmdAutoScale) has no menu item or button that sends it"]),
    ("the elevator's Service action deleted", without_item(3546, 3550), 1,
     ["command 3550 (kCmdElevatorAction) has no menu item or button that sends it"]),
    ("the port heater's Off deleted", without_item(3569, 3571), 1,
     ["command 3571 (kCmdDGXHeaterOff) has no menu item or button that sends it"]),
    ("the diagnostics counter's reset deleted", without_item(3567, 3568), 1,
     ["command 3568 (kCmdReset) has no menu item or button that sends it"]),
    ("the script report text's Bold deleted", without_item(207, 34034), 1,
     ["command 34034 (kCmdBold) has no menu item or button that sends it"]),
    # Cases that share their statements but tell the commands apart there,
    # and a registered range whose commands a function takes one by one.
    ("the report text's Align Right deleted", without_item(209, 34011), 1,
     ["window command 34011 (ID_TEXT_ALIGN_RIGHT) has no menu item or button that sends it"]),
    ("Live Graph: Relative Pressure deleted", without_item(128, 1181), 1,
     ["main-frame command 1181 (ID_LIVE_GRAPH_MODE_1) has no menu item or button that sends it"]),
]


# A project of its own: a handler of a named command, a window's command
# function, and a handler whose id comes from a variable the check cannot
# follow.
SMALL_SOURCE = """
class CSmallFrame {
    enum : UINT { ID_SMALL_OPEN = 1500, kCmdSmallZoom = 34500 };
};
void CSmallFrame::Register(zMenu& menu, UINT nCommand)
{
    menu.AddHandler<EVT_MENU_COMMAND>(this, &CSmallFrame::OnOpen, ID_SMALL_OPEN);
    %s
}
BOOL CSmallFrame::OnCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case kCmdSmallZoom:
        return TRUE;
    }
    return FALSE;
}
"""
SMALL_MENU = """menu 128
  popup "&File"
%s  end
end
"""
SMALL_CASES = [
    # (name, extra registration, menu items, exit status, texts the output must hold)
    ("a small project with both items", "", ["1500", "34500"], 0, ["check-commands: 2 commands"]),
    ("a small project without its handler's item", "", ["34500"], 1,
     ["main-frame command 1500 has no menu item or button that sends it"]),
    ("a small project without its window command's item", "", ["1500"], 1,
     ["command 34500 (kCmdSmallZoom) has no menu item or button that sends it"]),
    ("a small project with a handler the check cannot read",
     "menu.AddHandler<EVT_MENU_COMMAND>(this, &CSmallFrame::OnOther, nCommand);", ["1500", "34500"], 1,
     ["src/app/SmallFrame.cpp:8: a menu-command handler whose id 'nCommand' the check cannot read"]),
]


def check(name, status, texts, arguments):
    """Runs the check; the failures of the case (empty when it passed)."""
    result = subprocess.run([sys.executable, CHECK] + arguments, capture_output=True, text=True)
    output = result.stdout + result.stderr
    failures = []
    if result.returncode != status:
        failures.append("%s: exit status %d, expected %d\n%s" % (name, result.returncode, status, output))
    for text in texts:
        if text not in output:
            failures.append("%s: the output lacks %r\n%s" % (name, text, output))
    return failures, result


def menus_case(case):
    name, change, status, texts = case
    work = tempfile.mkdtemp(prefix="check-commands-")
    try:
        files = {}
        for entry in os.listdir(DIALOGS):
            if entry.endswith(".dlg"):
                with open(os.path.join(DIALOGS, entry), encoding="utf-8") as f:
                    files[entry] = f.read()
        if change:
            change(files)
        for entry, text in files.items():
            with open(os.path.join(work, entry), "w", encoding="utf-8") as f:
                f.write(text)
        failures, result = check(name, status, texts, ["--root", PROJECT, "--resources", work])
        # A deleted item names only its own command.
        if change and status == 1:
            lines = [l for l in result.stderr.splitlines() if "has no menu item" in l or "not needed" in l]
            if len(lines) != 1:
                failures.append("%s: expected one finding, got:\n%s" % (name, "\n".join(lines)))
        return failures
    finally:
        shutil.rmtree(work, ignore_errors=True)


def small_case(case):
    name, registration, items, status, texts = case
    work = tempfile.mkdtemp(prefix="check-commands-")
    try:
        os.makedirs(os.path.join(work, "src", "app"))
        os.makedirs(os.path.join(work, "resources", "dialogs"))
        with open(os.path.join(work, "src", "app", "SmallFrame.cpp"), "w", encoding="utf-8") as f:
            f.write(SMALL_SOURCE % registration)
        with open(os.path.join(work, "resources", "dialogs", "small.dlg"), "w", encoding="utf-8") as f:
            f.write(SMALL_MENU % "".join('    item %s "Item %s"\n' % (i, i) for i in items))
        return check(name, status, texts, ["--root", work])[0]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    # The cases run side by side: each reads the whole project.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(menus_case, CASES)) + list(pool.map(small_case, SMALL_CASES))
    failures = [f for result in results for f in result]
    for failure in failures:
        print("FAILED:", failure)
    count = len(results)
    print("%d of %d cases passed" % (count - sum(1 for result in results if result), count))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
