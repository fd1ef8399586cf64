#!/usr/bin/python3
"""tools/check-hooks: the project's sources as they stand pass; a copy of
them with the program's filling of a hook taken out fails and names that
hook alone (the degas unit's port samples, the sample's related file types,
a folder setting that only tests fill, a hook whose namesake in another
class the program calls, a setter that nothing calls planted back); a listed
hook that the program fills now, and a listed name that is no hook, fail
until they leave the list, while a listed hook that only another class's
namesake call names is left to tests; a line added to the list since the
base revision fails (uncommitted, in the last commit of a fresh clone as CI
sees it, two commits after the last passed check); a small project of its
own shows which functions are hooks and what fills them, a namesake of
another class filling none.

Each case works on a copy of one git repository whose commit holds the
sources, the list and the check (the base): the steps of a case change it
and commit it further (a first commit after edits folds them into the
base)."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK, PROJECT = sys.argv[1], sys.argv[2]
LIST = os.path.join("tools", "hooks-allowed.txt")
# Steps of a case besides its edits: commit what is there (the first commit
# folds the edits before it into the base), run a check that passes (its
# revision is kept as the last passed check's), check a fresh clone instead
# of the copy.
COMMIT, CHECKED, CLONE = "commit", "checked", "clone"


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


def insert_after(path, line, text):
    """Puts the text after the line of the copy's file that holds `line`."""
    def change(work):
        with open(os.path.join(work, path), encoding="utf-8") as f:
            lines = f.readlines()
        at = [i for i, l in enumerate(lines) if line in l]
        assert len(at) == 1, "%r is in %s %d times" % (line, path, len(at))
        lines.insert(at[0] + 1, text)
        with open(os.path.join(work, path), "w", encoding="utf-8") as f:
            f.writelines(lines)
    return change


def lines_in(path):
    with open(os.path.join(PROJECT, path), encoding="utf-8") as f:
        return sum(1 for _ in f)


def line_of(path, text):
    """The line of the project's file that holds the text."""
    with open(os.path.join(PROJECT, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if text in line:
                return number
    raise AssertionError("%r is not in %s" % (text, path))


# The degas unit's port samples: the program's one call of the hook.
PORT_SAMPLES_CALL = edit("src/degas/unit/InstrumentSystemKex.cpp",
                         "            pSource->SetPortSampleTable(m_pPortSamples.get());\n", "")
PORT_SAMPLES_LISTED = append(LIST, "COperDGXSrc::SetPortSampleTable: a test's port samples; none is kept\n")
PORT_SAMPLES_ADDED = "%s:%d: COperDGXSrc::SetPortSampleTable: not in the list of " % (LIST, lines_in(LIST) + 1)
# A member of the wizard type that nothing calls, with a namesake that the
# demo unit calls inside a member of its own class (SetUnit(p, q)).
WIZARD_UNIT = insert_after("src/instrument/confmon/WizConfMon.h", "const SWizConfMonKind& GetKind() const",
                           "    void SetUnit(std::shared_ptr<CWizConfMonUnit> pUnit) { m_Unit = std::move(pUnit); }\n")

# The findings the planted faults of the first group make, each a line of
# its own.
PORT_SAMPLES_UNFILLED = ("src/degas/unit/OperDGX.h:%d: COperDGXSrc::SetPortSampleTable: keeps a function, an interface "
                         "or a pointer for later use, but no code of src/ calls it"
                         % line_of("src/degas/unit/OperDGX.h", "void SetPortSampleTable("))
PLANTS = [
    # (what, edit, the finding it must make)
    ("the degas unit's log monitor not handed to the operation status source", PORT_SAMPLES_CALL,
     PORT_SAMPLES_UNFILLED),
    ("the sample's attach registering no related file types",
     edit("src/sample/GasAdsSampleReports.cpp", "    RegisterImportTypes();\n", ""),
     "src/sample/GasAdsSample.h:%d: CGasAdsSample::RegisterImportTypes: enters something for later use, but no code "
     "of src/ calls it" % line_of("src/sample/GasAdsSample.h", "void RegisterImportTypes();")),
    ("the scheduled diagnostics' folder as a setting that only tests fill",
     [append("src/instrument/units/ScriptSampleCommands.h",
             "// The folder of new script samples.\nvoid SetScriptSampleFolder(const CFileSpec& folder);\n"),
      append("src/instrument/units/ScriptSampleCommands.cpp",
             "namespace {\nCFileSpec g_Folder;\n}\nvoid SetScriptSampleFolder(const CFileSpec& folder)\n"
             "{\n    g_Folder = folder;\n}\n")],
     "src/instrument/units/ScriptSampleCommands.h:%d: SetScriptSampleFolder: keeps what it is given for the whole "
     "program, but no code of src/ calls it" % (lines_in("src/instrument/units/ScriptSampleCommands.h") + 2)),
    # The program installs the gas selection's placement beside the
    # calibration texts', a hook of the same name in another class.
    ("the gas selection's config dialog placement not installed, the calibration texts' still",
     edit("src/calibration/editors/CalConfigFields.cpp", "    CCalGasSel::SetConfigDialogHook(&PlaceNameFields);\n", ""),
     "src/calibration/CalGasSel.h:%d: CCalGasSel::SetConfigDialogHook: keeps what it is given for the whole program, "
     "but no code of src/ calls it" % line_of("src/calibration/CalGasSel.h", "static void SetConfigDialogHook(")),
    ("the status rows' channel setter, which nothing calls, planted back",
     insert_after("src/degas/unit/DGXStatusRows.h", "void SetChanged(std::function<void(int nPort)> changed)",
                  "    void SetChannel(CComDGXOpFE* pChannel) { m_pChannel = pChannel; }\n"),
     "src/degas/unit/DGXStatusRows.h:%d: CDGXStatusRows::SetChannel: keeps a function, an interface or a pointer for "
     "later use, but no code of src/ calls it"
     % (line_of("src/degas/unit/DGXStatusRows.h", "void SetChanged(std::function<void(int nPort)> changed)") + 1)),
    ("the wizard type's unit setter, which nothing calls, planted back", WIZARD_UNIT,
     "src/instrument/confmon/WizConfMon.h:%d: CWizConfMonType::SetUnit: keeps a function, an interface or a pointer "
     "for later use, but no code of src/ calls it"
     % (line_of("src/instrument/confmon/WizConfMon.h", "const SWizConfMonKind& GetKind() const") + 1)),
    ("a listed hook that the program fills now",
     append("src/core/Stopwatch.cpp",
            "\nvoid UseClock(NTickClock::TickSource source)\n{\n    NTickClock::SetTickSource(source);\n}\n"),
     "%s:%d: SetTickSource: filled in src/ now (src/core/Stopwatch.cpp:" % (LIST, line_of(LIST, "SetTickSource:"))),
]


def steps_of(plants):
    steps = []
    for _, change, _ in plants:
        steps += change if isinstance(change, list) else [change]
    return steps


CASES = [
    # (name, steps in order, expected exit status, texts the output must
    # hold, the number of findings); edits that no COMMIT follows stay
    # uncommitted. The planted faults of a case are independent of each
    # other (each in files of its own): one run of the check must name each
    # of them and nothing else, as it would name each alone.
    ("the sources as they stand", [], 0, ["hooks, each filled by the program"], 0),
    ("planted faults: " + "; ".join(what for what, _, _ in PLANTS), steps_of(PLANTS), 1,
     [finding for _, _, finding in PLANTS] + ["remove it from the list"], len(PLANTS)),
    # A listed hook that only another class's namesake call names is left to
    # tests (the demo unit calls its own SetUnit); a listed name that is no
    # hook fails.
    ("the wizard type's unit setter listed in the base, the demo unit calling its own namesake; a listed name "
     "that is no hook",
     [WIZARD_UNIT, append(LIST, "CWizConfMonType::SetUnit: a test's unit; none is told\n"),
      append(LIST, "CNoSuchClass::SetNothing: gone long ago\n"), COMMIT], 1,
     ["CNoSuchClass::SetNothing: names no hook of src/: remove it from the list"], 1),
    # A line added with a reason: the hook's call taken out and the hook
    # listed, against the list of the base revision.
    ("a line added to the list, not committed", [PORT_SAMPLES_CALL, PORT_SAMPLES_LISTED], 1,
     [PORT_SAMPLES_ADDED, "the list only shrinks"], 1),
    ("a line added to the list in the last commit, in a fresh clone",
     [COMMIT, PORT_SAMPLES_CALL, PORT_SAMPLES_LISTED, COMMIT, CLONE], 1, [PORT_SAMPLES_ADDED], 1),
    ("a line added to the list two commits after the last passed check",
     [COMMIT, CHECKED, PORT_SAMPLES_CALL, PORT_SAMPLES_LISTED, COMMIT,
      append("src/core/Stopwatch.cpp", "// A later change.\n"), COMMIT], 1, [PORT_SAMPLES_ADDED], 1),
]

# A project of its own: each kind of hook and of function that is none.
SMALL_HEADER = """
#include <functional>
#include <memory>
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
// Namesakes of CSource's hooks in another class, which the program fills.
class COther {
public:
    void SetTable(IPortTable* pTable) { m_pTable = pTable; }
    static void SetOpener(std::function<bool()> open);

private:
    IPortTable* m_pTable = nullptr;
};
class CDerivedSource : public CSource {
public:
    void Wire(IPortTable* pTable);
};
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
// The namesakes' calls fill COther's hooks alone.
void UseOther(IPortTable& table)
{
    auto pOther = std::make_unique<COther>();
    pOther->SetTable(&table);
    COther::SetOpener([] { return false; });
}
"""
SMALL_WIRING = """
#include "small/Source.h"
// A member of a derived class fills its base's hook.
void CDerivedSource::Wire(IPortTable* pTable) { SetTable(pTable); }
void Wire(CDerivedSource& source, IPortTable& table)
{
    source.Wire(&table);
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
    ("a small project that fills them all", True, 0, ["check-hooks: 10 hooks, each filled by the program (2 left"]),
]


def check(name, status, texts, root, verbose=False, env=None):
    """Runs the check; the failures of the case (empty when it passed) and
    the run."""
    result = subprocess.run([sys.executable, CHECK, "--root", root] + (["--verbose"] if verbose else []),
                            capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL)
    output = result.stdout + result.stderr
    failures = []
    if result.returncode != status:
        failures.append("%s: exit status %d, expected %d\n%s" % (name, result.returncode, status, output))
    for text in texts:
        if text not in output:
            failures.append("%s: the output lacks %r\n%s" % (name, text, output))
    return failures, result


def git(work, *words):
    subprocess.run(["git", "-C", work, "-c", "user.name=check-hooks test", "-c", "user.email=check@localhost",
                    "-c", "commit.gpgsign=false", "-c", "core.checkStat=minimal"] + list(words),
                   check=True, capture_output=True, stdin=subprocess.DEVNULL)


def make_base(folder):
    """The repository that every case copies: the project's sources, its
    list and the check, committed."""
    work = os.path.join(folder, "tree")
    shutil.copytree(os.path.join(PROJECT, "src"), os.path.join(work, "src"))
    os.makedirs(os.path.join(work, "tools"))
    shutil.copy(os.path.join(PROJECT, LIST), os.path.join(work, LIST))
    shutil.copy(CHECK, os.path.join(work, "tools", "check-hooks"))
    git(work, "init", "-q")
    git(work, "add", "-A")
    git(work, "commit", "-q", "-m", "base")
    return work


def tree_case(base, case):
    name, steps, status, texts, findings = case
    folder = tempfile.mkdtemp(prefix="check-hooks-")
    work = os.path.join(folder, "tree")
    # The record of the last passed check stays in the case's own folder.
    env = dict(os.environ, XDG_CACHE_HOME=os.path.join(folder, "cache"))
    try:
        shutil.copytree(base, work, symlinks=True)
        root = work
        failures = []
        amend = True
        for step in steps:
            if step == COMMIT:
                git(work, "add", "-A")
                git(work, "commit", "-q", "-m", "step", *(["--amend"] if amend else []))
                amend = False
            elif step == CHECKED:
                failures += check(name + " (the passed check)", 0, [], work, env=env)[0]
            elif step == CLONE:
                root = os.path.join(folder, "clone")
                git(folder, "clone", "-q", work, root)
            else:
                step(work)
        more, result = check(name, status, texts, root, env=env)
        failures += more
        # Planted faults name themselves alone.
        lines = [l for l in result.stderr.splitlines() if not l.startswith("check-hooks:")]
        if len(lines) != findings:
            failures.append("%s: expected %d findings, got:\n%s" % (name, findings, "\n".join(lines)))
        return failures
    finally:
        shutil.rmtree(folder, ignore_errors=True)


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
    folder = tempfile.mkdtemp(prefix="check-hooks-base-")
    try:
        base = make_base(folder)
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(lambda case: tree_case(base, case), CASES)) + \
                list(pool.map(small_case, SMALL_CASES))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    failures = [f for result in results for f in result]
    for failure in failures:
        print("FAILED:", failure)
    count = len(results)
    print("%d of %d cases passed" % (count - sum(1 for result in results if result), count))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
