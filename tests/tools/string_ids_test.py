#!/usr/bin/python3
"""Every string id the sources name has its text in resources/strings.txt.

A string id is named by a constant whose name begins with IDS_ (a base of a
run, IDS_..._BASE, is an offset, not an id), or by a call that loads a text:
CStr(id) and CStr name(id), LoadResString(id), MakeFormatFromId(id), FormatId(id),
AddPairLineById(id), FindResourceString(id), LogPost...Id(id) and
LogAsk...Id(id), with a number or a named constant. A named constant is
looked up in the calling file, its own header and the files it includes,
then among all constants of src/ when only one value goes by that name. A
name that is a text, or a variable, names no id.

The check first runs on a small planted tree (it must find what is missing
there), then on the project: it prints how many ids it checked and fails,
one line per id, on an id without a text, with the places that name it.

Usage: string_ids_test.py <source folder>
"""

import os
import re
import sys
import tempfile

CONSTANT = re.compile(r"\b([A-Za-z_]\w*)\s*=\s*(\d+)[uU]?\s*[,;}]")
DEFINE = re.compile(r"#define\s+(\w+)\s+(\d+)\b")
TEXT_NAME = re.compile(r"\b([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*(?:=\s*|\{\s*|\(\s*)u?8?\"")
INCLUDE = re.compile(r'#include\s+"([^"]+)"')
IDS_CONSTANT = re.compile(r"\b(IDS_\w+)\s*=\s*(\d+)\b")
LOADERS = r"CStr|LoadResString|MakeFormatFromId|FormatId|AddPairLineById|FindResourceString|LogPost\w*Id|LogAsk\w*Id"
CALL = re.compile(r"\b(CStr\s+[a-z]\w*|" + LOADERS + r")\s*\(\s*(?:static_cast<UINT>\s*\(\s*)?([A-Za-z_][\w:]*|\d+)\s*\)")


def string_table(path):
    ids = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"(\d+)\s", line)
            if m:
                ids.add(int(m.group(1)))
    return ids


def sources(root):
    found = {}
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in names:
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    found[os.path.relpath(path, root)] = f.read()
    return found


def named_ids(files):
    """{id: [places that name it]}"""
    local, everywhere, texts = {}, {}, set()
    for path, text in files.items():
        for pattern in (CONSTANT, DEFINE):
            for m in pattern.finditer(text):
                local.setdefault(path, {}).setdefault(m.group(1), int(m.group(2)))
                everywhere.setdefault(m.group(1), set()).add(int(m.group(2)))
        texts.update(TEXT_NAME.findall(text))

    def scope(path):
        header = os.path.splitext(path)[0] + ".h"
        out = [path, header]
        for owner in (path, header):
            out += ["src/" + inc for inc in INCLUDE.findall(files.get(owner, ""))]
        return out

    def value(path, name):
        name = name.split("::")[-1]
        if name in texts:
            return None
        for owner in scope(path):
            if name in local.get(owner, {}):
                return local[owner][name]
        values = everywhere.get(name, set())
        return next(iter(values)) if len(values) == 1 else None

    found = {}
    for path, text in files.items():
        for number, line in enumerate(text.split("\n"), 1):
            for m in IDS_CONSTANT.finditer(line):
                if not m.group(1).endswith("_BASE"):
                    found.setdefault(int(m.group(2)), []).append("%s:%d %s" % (path, number, m.group(1)))
            for m in CALL.finditer(line):
                argument = m.group(2)
                id_ = int(argument) if argument.isdigit() else value(path, argument)
                if id_:
                    found.setdefault(id_, []).append("%s:%d %s" % (path, number, m.group(0)))
    return found


def missing(root):
    table = string_table(os.path.join(root, "resources", "strings.txt"))
    found = named_ids(sources(root))
    return found, {i: where for i, where in found.items() if i not in table}


PLANTED = {
    "src/a/Print.h": "constexpr UINT IDS_TITLE = 7000;\nconstexpr UINT IDS_ROW_BASE = 7100;\n",
    "src/a/Print.cpp": '#include "a/Print.h"\nconstexpr UINT IDS_UNIT = 4200;\n'
                       'CStr a(IDS_TITLE); CStr b(IDS_UNIT); CStr c(7001); CStr(7004); MakeFormatFromId(kMessage);\n'
                       'CStr d(kFileMask); LogPostErrorId(static_cast<UINT>(kOther)); CStr e(nVariable);\n',
    "src/b/Other.h": "constexpr UINT kMessage = 7002;\nconstexpr UINT kOther = 7003;\n"
                     'constexpr char16_t kFileMask[] = u"*.MTH";\nconstexpr UINT IDS_TITLE = 9000;\n',
    "resources/strings.txt": "# table\n7000 Title\n7002 Message\n",
}


def self_check():
    with tempfile.TemporaryDirectory() as root:
        for path, text in PLANTED.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found, absent = missing(root)
    expected_found = {7000, 4200, 7001, 7002, 7003, 7004, 9000}
    expected_missing = {4200, 7001, 7003, 7004, 9000}
    ok = set(found) == expected_found and set(absent) == expected_missing
    if not ok:
        print("the check reads the planted tree wrong: found %s, missing %s" % (sorted(found), sorted(absent)))
    return ok


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not self_check():
        return 1
    found, absent = missing(argv[1])
    print("%d string ids named by the sources, %d without a text" % (len(found), len(absent)))
    for id_ in sorted(absent):
        print("%d has no text in resources/strings.txt: %s" % (id_, "; ".join(absent[id_])))
    return 1 if absent else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
