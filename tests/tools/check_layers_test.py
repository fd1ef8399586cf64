#!/usr/bin/python3
"""tools/check-layers: a tiny tree with one break of each kind, and the
project's own tree, unchanged (it passes) and with a planted upward include
and a planted upward link (it fails and names them)."""
import os
import shutil
import subprocess
import sys
import tempfile

CHECK, PROJECT = sys.argv[1], sys.argv[2]

TABLE = """service base
record  low
window  win
record  high other
allow other win : window code still in record library
"""
TREE = {
    "base/CMakeLists.txt": "halden_library(base LINKS Qt6::Core)\n",
    "base/Base.h": "#include <QString>\n",
    "low/CMakeLists.txt": "halden_library(low LINKS halden_base)\n",
    "low/Low.h": '#include "base/Base.h"\n',
    "win/CMakeLists.txt": "halden_library(win LINKS halden_low\n  Qt6::Widgets)\n",
    "win/Win.h": '#include <QWidget>\n#include "low/Low.h"\n',
    "high/CMakeLists.txt": "# Not a call: halden_library(high LINKS halden_other)\nhalden_library(high LINKS halden_low)\n",
    "high/High.h": '#include "low/Low.h"\n#include "Local.h"\n',
    "high/Local.h": "",
    "high/detail/Part.h": '#include "base/Base.h"\n',
    "other/CMakeLists.txt": "halden_library(other LINKS halden_high halden_win)\n",
    "other/Other.h": '#include "win/Win.h"\n#include "high/High.h"\n',
}

CASES = [
    # (name, extra or changed files, expected exit status, lines the report must hold)
    ("the tree as it stands", {}, 0, []),
    ("upward include", {"low/Low.cpp": '#include "low/Low.h"\n\n#include "high/High.h"\n'}, 1,
     ['src/low/Low.cpp:3: includes "high/High.h": high sits below low in the layer table']),
    ("upward link", {"low/CMakeLists.txt": "halden_library(low LINKS halden_base\n  halden_other)\n"}, 1,
     ["src/low/CMakeLists.txt:2: links other: other sits below low in the layer table"]),
    ("include of a library not linked", {"high/High.cpp": '#include "win/Win.h"\n'}, 1,
     ['src/high/High.cpp:1: includes "win/Win.h": high does not link win']),
    ("record library links a window library",
     {"high/CMakeLists.txt": "halden_library(high LINKS halden_low)\ntarget_link_libraries(halden_high PUBLIC halden_win)\n"},
     1, ["src/high/CMakeLists.txt:2: links win: record library high uses window library win"]),
    ("Qt in a record library", {"high/detail/Part.cpp": "#include <QtCore/QString>\n"}, 1,
     ["src/high/detail/Part.cpp:1: includes <QtCore/QString>: record library high never includes Qt"]),
    ("library missing from the table", {"extra/CMakeLists.txt": "halden_library(extra LINKS halden_low)\n"}, 1,
     ["src/extra/CMakeLists.txt:1: library extra: not in the layer table"]),
    ("exception no longer needed", {"other/Other.h": '#include "high/High.h"\n',
                                    "other/CMakeLists.txt": "halden_library(other LINKS halden_high)\n"}, 1,
     ["cmake/layers.txt:5: allow other win: matches nothing any more"]),
]


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, "src", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)


def run(root):
    return subprocess.run([CHECK, root], capture_output=True, text=True)


failures = 0


def expect(name, result, status, lines):
    global failures
    missing = [line for line in lines if line not in result.stdout]
    if result.returncode != status or missing:
        failures += 1
        print("FAILED: %s: exit %d, expected %d; missing %s\n%s%s"
              % (name, result.returncode, status, missing, result.stdout, result.stderr))


for name, files, status, lines in CASES:
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "cmake"))
        with open(os.path.join(root, "cmake", "layers.txt"), "w") as table:
            table.write(TABLE)
        write(root, dict(TREE, **files))
        expect(name, run(root), status, lines)

# The project's own tree: it passes as it stands; an include of the last
# library of the table from core/ and a link of core/ to it are found.
with tempfile.TemporaryDirectory() as root:
    shutil.copytree(os.path.join(PROJECT, "src"), os.path.join(root, "src"))
    shutil.copytree(os.path.join(PROJECT, "cmake"), os.path.join(root, "cmake"))
    expect("the project's tree", run(root), 0, [])
    with open(os.path.join(root, "cmake", "layers.txt")) as table:
        folders = [line.split()[1:] for line in table if line.split()[:1] in (["record"], ["window"])]
    last = [folder for folder in folders[-1] if os.path.isdir(os.path.join(root, "src", folder))][-1]
    header = sorted(name for name in os.listdir(os.path.join(root, "src", last)) if name.endswith(".h"))[0]
    core = sorted(name for name in os.listdir(os.path.join(root, "src", "core")) if name.endswith(".cpp"))[0]
    with open(os.path.join(root, "src", "core", core)) as source:
        count = len(source.readlines())
    with open(os.path.join(root, "src", "core", core), "a") as source:
        source.write('#include "%s/%s"\n' % (last, header))
    with open(os.path.join(root, "src", "core", "CMakeLists.txt"), "a") as cmake:
        cmake.write("target_link_libraries(halden_core PRIVATE halden_%s)\n" % last.replace("/", "_"))
    with open(os.path.join(root, "src", "core", "CMakeLists.txt")) as cmake:
        links = len(cmake.readlines())
    expect("the project's tree with a planted include and link", run(root), 1, [
        'src/core/%s:%d: includes "%s/%s": %s sits below core in the layer table' % (core, count + 1, last, header, last),
        "src/core/CMakeLists.txt:%d: links %s: %s sits below core in the layer table" % (links, last, last)])

print("%d of %d checks failed" % (failures, len(CASES) + 2))
sys.exit(1 if failures else 0)
