#!/usr/bin/python3
"""tools/check-hooks: the project's sources as they stand pass; a copy of
them with the program's filling of a hook taken out fails and names that
hook alone (the degas unit's port samples, the sample's related file types,
a folder setting that only tests fill); a listed hook that the program fills
now, and a listed name that is no hook, fail until they leave the list; a
small project of its own shows which functions are hooks and what fills
them."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK, PROJECT = sys.argv[1], sys.argv[2]
LIST = os.path.join("tools", "hooks-allowed.txt")


def edit(path, old, new):
    """Replaces the text in the copy's file (it must be there once)."""
    def change(work):
        name = os.path.join(work, path)
        with open(name, encoding="utf-8") as f:
            text = f.read()
        assert text.count(old) == 1, "%r is in %s %d times" % (old, path, text.count(old))
        with open(name, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
    return change


def append(path, text):
    def change(work):
        with open(os.path.join(work, path), "a", encoding="utf-8") as f:
            f.write(text)
    return change


def line_of(path, text):
    """The line of the project's file that holds the text."""
    with open(os.path.join(PROJECT, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if text in line:
                return number
    raise AssertionError("%r is not in %s" % (text, path))


CASES = [
    # (name, change of the copy, expected exit status, texts the output must hold)
    ("the sources as they stand", None, 0, ["hooks, each filled by the program"]),
    ("the degas unit's log monitor not handed to the operation status source",
     edit("src/degas/unit/InstrumentSystemKex.cpp", "            pSource->SetPortSampleTable(m_pPortSamples.get());\n",
          ""), 1,
     ["src/degas/unit/OperDGX.h:%d: COperDGXSrc::SetPortSampleTable: keeps a function, an interface or a pointer "
      "for later use, but no code of src/ calls it" % line_of("src/degas/unit/OperDGX.h", "void SetPortSampleTable(")]),
    ("the sample's attach registering no related file types",
     edit("src/sample/GasAdsSampleReports.cpp", "    RegisterImportTypes();\n", ""), 1,
     ["src/sample/GasAdsSample.h:%d: CGasAdsSample::RegisterImportTypes: enters something for later use, but no code "
      "of src/ calls it" % line_of("src/sample/GasAdsSample.h", "void RegisterImportTypes();")]),
    ("the scheduled diagnostics' folder as a setting that only tests fill",
     lambda work: (append("src/instrument/units/ScriptSampleCommands.h",
                          "// The folder of new script samples.\nvoid SetScriptSampleFolder(const CFileSpec& folder);\n")(work),
                   append("src/instrument/units/ScriptSampleCommands.cpp",
                          "namespace {\nCFileSpec g_Folder;\n}\nvoid SetScriptSampleFolder(const CFileSpec& folder)\n"
                          "{\n    g_Folder = folder;\n}\n")(work)), 1,
     ["src/instrument/units/ScriptSampleCommands.h:%d: SetScriptSampleFolder: keeps what it is given for the whole "
      "program, but no code of src/ calls it" % (1 + sum(1 for _ in open(
          os.path.join(PROJECT, "src/instrument/units/ScriptSampleCommands.h"), encoding="utf-8")) + 1)]),
    ("a listed hook that the program fills now",
     append("src/core/Stopwatch.cpp",
            "\nvoid UseClock(NTickClock::TickSource source)\n{\n    NTickClock::SetTickSource(source);\n}\n"), 1,
     ["%s:%d: SetTickSource: filled in src/ now (src/core/Stopwatch.cpp:" % (LIST, line_of(LIST, "SetTickSource:")),
      "remove it from the list"]),
    ("a listed name that is no hook", append(LIST, "CNoSuchClass::SetNothing: gone long ago\n"), 1,
     ["CNoSuchClass::SetNothing: names no hook of src/: remove it from the list"]),
]

# A project of its own: each kind of hook and of function that is none.
SMALL_HEADER = """
#include <functional>
class CWnd;
class CStr;
struct SHooks {
    std::function<void()> run;
};
class IPortTable {
public:
    virtual ~IPortTable() = default;
    virtual void Take(int nPort) = 0;
};
class CSource {
public:
    // Keeps an interface: a hook.
    void SetTable(IPortTable* pTable) { m_pTable = pTable; }
    // Only calls through the window it is given: no hook.
    void SetWindow(CWnd* pWnd)
    {
        if (pWnd != nullptr)
            pWnd->ShowWindow(1);
    }
    // A value of one object: no hook.
    void SetCount(int n) { m_n = n; }
    // Process-wide: a hook.
    static void SetOpener(std::function<bool()> open);
    void SetHooks(SHooks hooks);
    // Enters the object somewhere: a hook.
    void RegisterSelf();

private:
    IPortTable* m_pTable = nullptr;
    int m_n = 0;
};
void SetFolder(const CStr& folder);
// Writes through its first parameter: no hook.
int SetIfInRange(double* pTarget, double value);
void SetCostForTest(int nCost);
namespace test {
void SetAnswer(int nAnswer);
}
void InstallEverything();
"""
SMALL_SOURCE = """
#include "small/Source.h"
namespace {
SHooks g_Hooks;
}
void CSource::SetHooks(SHooks hooks) { g_Hooks = hooks; }
void Use(CSource& source)
{
    source.SetCount(2);
    // Taking a hook back fills nothing.
    CSource::SetOpener(nullptr);
    auto register_self = &CSource::RegisterSelf;
    (void)register_self;
    // SetFolder(folder) in a comment calls nothing,
    const char* text = "SetTable(nothing)";   // nor does a text
    (void)text;
}
"""
SMALL_WIRING = """
#include "small/Source.h"
void Wire(CSource& source, IPortTable& table)
{
    source.SetTable(&table);
    CSource::SetOpener([] { return true; });
    source.SetHooks({[] {}});
    SetFolder(CStr());
    InstallEverything();
}
"""
UNFILLED = ["CSource::SetTable", "CSource::SetOpener", "CSource::SetHooks", "SetFolder", "InstallEverything"]
NO_HOOKS = ["SetWindow", "SetCount", "RegisterSelf", "SetIfInRange", "SetCostForTest", "SetAnswer"]
SMALL_CASES = [
    # (name, with the wiring, expected exit status, texts the output must hold)
    ("a small project that fills none of its hooks", False, 1,
     ["src/small/Source.h:%d: %s:" % (SMALL_HEADER.split(
         name.split("::")[-1] + "(")[0].count("\n") + 1, name) for name in UNFILLED]),
    ("a small project that fills them all", True, 0, ["check-hooks: 8 hooks, each filled by the program (2 left"]),
]


def check(name, status, texts, root, verbose=False):
    """Runs the check; the failures of the case (empty when it passed) and
    the run."""
    result = subprocess.run([sys.executable, CHECK, "--root", root] + (["--verbose"] if verbose else []),
                            capture_output=True, text=True)
    output = result.stdout + result.stderr
    failures = []
    if result.returncode != status:
        failures.append("%s: exit status %d, expected %d\n%s" % (name, result.returncode, status, output))
    for text in texts:
        if text not in output:
            failures.append("%s: the output lacks %r\n%s" % (name, text, output))
    return failures, result


def tree_case(case):
    name, change, status, texts = case
    work = tempfile.mkdtemp(prefix="check-hooks-")
    try:
        shutil.copytree(os.path.join(PROJECT, "src"), os.path.join(work, "src"))
        os.makedirs(os.path.join(work, "tools"))
        shutil.copy(os.path.join(PROJECT, LIST), os.path.join(work, LIST))
        if change:
            change(work)
        failures, result = check(name, status, texts, work)
        # A planted fault names itself alone.
        if change and status == 1:
            lines = [l for l in result.stderr.splitlines() if not l.startswith("check-hooks:")]
            if len(lines) != 1:
                failures.append("%s: expected one finding, got:\n%s" % (name, "\n".join(lines)))
        return failures
    finally:
        shutil.rmtree(work, ignore_errors=True)


def small_case(case):
    name, wired, status, texts = case
    work = tempfile.mkdtemp(prefix="check-hooks-")
    try:
        folder = os.path.join(work, "src", "small")
        os.makedirs(folder)
        files = {"Source.h": SMALL_HEADER, "Source.cpp": SMALL_SOURCE}
        if wired:
            files["Wiring.cpp"] = SMALL_WIRING
        for file, text in files.items():
            with open(os.path.join(folder, file), "w", encoding="utf-8") as f:
                f.write(text)
        failures, result = check(name, status, texts, work, verbose=True)
        output = result.stdout + result.stderr
        found = set(re.findall(r"^src/small/\S+: (\S+): .*no code of src/ calls it", output, re.M))
        if not wired and found != set(UNFILLED):
            failures.append("%s: named %s, expected %s" % (name, sorted(found), sorted(UNFILLED)))
        for other in NO_HOOKS:
            if re.search(r"^src/small/\S+: (?:\w+::)?%s: .*no code of src/ calls it" % other, output, re.M):
                failures.append("%s: %s is named as an unfilled hook" % (name, other))
        return failures
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    # The cases run side by side: each reads a copy of the sources.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(tree_case, CASES)) + list(pool.map(small_case, SMALL_CASES))
    failures = [f for result in results for f in result]
    for failure in failures:
        print("FAILED:", failure)
    count = len(results)
    print("%d of %d cases passed" % (count - sum(1 for result in results if result), count))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
