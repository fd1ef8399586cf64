#!/usr/bin/python3
"""tools/check-commands: the project's menus as they stand pass; a copy of
them with one unit command's or one main-frame command's menu item deleted
fails and names the command; a known exception whose menu item has landed
fails until it leaves the check's table."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK, PROJECT = sys.argv[1], sys.argv[2]
DIALOGS = os.path.join(PROJECT, "resources", "dialogs")


def without_item(menu, item):
    """Deletes the item line from the menu of unitobject.dlg or mainframe.dlg."""
    def change(files):
        name = "mainframe.dlg" if menu == 128 else "unitobject.dlg"
        text = files[name]
        start = text.index("menu %d\n" % menu)
        end = text.index("\nend\n", start)
        block = text[start:end]
        line = re.search(r"^\s*item %d .*\n" % item, block, re.M)
        assert line, "no item %d in menu %d" % (item, menu)
        files[name] = text[:start] + block[:line.start()] + block[line.end():] + text[end:]
    return change


def with_item(menu, item, caption):
    def change(files):
        name = "mainframe.dlg" if menu == 128 else "unitobject.dlg"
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
]


def main():
    failures = []
    for name, change, status, texts in CASES:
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
            result = subprocess.run([sys.executable, CHECK, "--root", PROJECT, "--resources", work],
                                    capture_output=True, text=True)
            output = result.stdout + result.stderr
            if result.returncode != status:
                failures.append("%s: exit status %d, expected %d\n%s" % (name, result.returncode, status, output))
            for text in texts:
                if text not in output:
                    failures.append("%s: the output lacks %r\n%s" % (name, text, output))
            # A deleted item names only its own command.
            if change and status == 1:
                lines = [l for l in result.stderr.splitlines() if "has no menu item" in l or "not needed" in l]
                if len(lines) != 1:
                    failures.append("%s: expected one finding, got:\n%s" % (name, "\n".join(lines)))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED:", failure)
    print("%d of %d cases passed" % (len(CASES) - len(failures) if not failures else
                                     len(CASES) - len({f.split(":")[0] for f in failures}), len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
