#!/usr/bin/python3
"""tools/check-local-types: the project's sources as they stand pass; a copy
of a project test whose unnamed namespace closes before its last TEST_F
fails and names that TEST_F. On small planted sources the check and g++
agree: each source the check names, g++ refuses when it compiles it as the
build's combined compiles do (included by a group file, warnings as
errors), and each source it passes, g++ accepts; compiled alone, as
tools/gcc-check compiles a changed source, g++ accepts those it names.

g++ starts once for all the planted sources, beside the check: its main
file includes each of them (wrapped in a namespace of its own, so that
their names do not clash), and the test reads which sources its
-Wsubobject-linkage errors name; the text of those the check must name
stands in the main file too, as it does when g++ compiles such a source
alone. Without g++ (tools/setup installs it) the test fails.

Usage: check_local_types_test.py <tools/check-local-types> <project root>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK, PROJECT = sys.argv[1], sys.argv[2]

GTEST = "#include <gtest/gtest.h>\n"

PLANTED = [
    # (name, source text, whether the check names it, texts its lines must hold; {} is the source's path)
    ("a fixture in an unnamed namespace, its TEST_F outside",
     GTEST + "namespace {\nclass PortTest : public ::testing::Test {};\n}  // namespace\n\n"
             "TEST_F(PortTest, Opens)\n{\n    EXPECT_TRUE(true);\n}\n",
     True, ["{}:6: TEST_F(PortTest, Opens)", "fixture PortTest"]),
    ("the TEST_F inside the unnamed namespace",
     GTEST + "namespace {\nclass PortTest : public ::testing::Test {};\n\n"
             "TEST_F(PortTest, Opens)\n{\n    EXPECT_TRUE(true);\n}\n\n}  // namespace\n",
     False, []),
    ("a fixture that names a template of the unnamed namespace, its TEST_F outside",
     GTEST + "namespace {\ntemplate <class T>\nclass World : public ::testing::Test {\nprotected:\n    T m_t{};\n};\n"
             "using IntWorld = World<int>;\n}\n\nTEST_F(IntWorld, Starts) { EXPECT_EQ(m_t, 0); }\n",
     True, ["{}:11: TEST_F(IntWorld, Starts)"]),
    ("a parameterized fixture outside, its parameter in the unnamed namespace",
     GTEST + "namespace {\nstruct SCase {\n    int n;\n};\n}  // namespace\n\n"
             "class CaseTest : public ::testing::TestWithParam<SCase> {};\n\n"
             "TEST_P(CaseTest, Holds) { EXPECT_GE(GetParam().n, 0); }\n"
             "INSTANTIATE_TEST_SUITE_P(All, CaseTest, ::testing::Values(SCase{1}));\n",
     True, ["{}:8: class CaseTest has a base of the unnamed namespace's type SCase"]),
    ("a class outside that derives from one inside",
     "namespace {\nclass CBase {\npublic:\n    virtual ~CBase() = default;\n};\n}  // namespace\n\n"
     "namespace outer {\nclass CDerived final : public CBase {};\n}  // namespace outer\n",
     True, ["{}:9: class CDerived has a base of the unnamed namespace's type CBase"]),
    ("fields of the unnamed namespace's types, alone and as template arguments",
     "#include <memory>\n#include <vector>\n\nnamespace {\nstruct SItem {\n    int n = 0;\n};\n"
     "enum class EMode { kOne };\n}  // namespace\n\n"
     "class CHolder {\npublic:\n    std::vector<SItem> m_items;\n};\n\n"
     "struct SMode {\n    EMode m_eMode = EMode::kOne;\n};\n",
     True, ["{}:13: class CHolder has a field of the unnamed namespace's type SItem",
            "{}:17: class SMode has a field of the unnamed namespace's type EMode"]),
    ("the types only in member functions, comments, texts and a class inside a function",
     "#include <string>\n\nnamespace {\nstruct SItem {\n    int n = 0;\n};\n}  // namespace\n\n"
     "// class CNote : public SItem {};\n"
     "class CApi {\npublic:\n    SItem Make() const { return SItem{n}; }\n    void Take(const SItem& item) { n = item.n; }\n"
     "    std::string m_text = \"TEST_F(SItem, Named) class CText : public SItem {\";\n    int n = 0;\n};\n\n"
     "int Count()\n{\n    struct SLocal : SItem {};\n    return SLocal{}.n + CApi().Make().n;\n}\n",
     False, []),
]

GXX = ["g++", "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror"]
GXX_ENVIRONMENT = dict(os.environ, LC_ALL="C")   # its messages in English
# An error of g++: the file it names and what it says (ending in the warning's name when a warning became it).
GXX_ERROR = re.compile(r"^(.*?)(?::\d+)*: (?:fatal )?error: (.*)$", re.M)

failures = 0
checks = 0


def fail(text):
    global failures
    failures += 1
    print("FAILED: " + text)


def run_check(root, files=()):
    return subprocess.run([CHECK, "--root", root] + list(files), capture_output=True, text=True)


if shutil.which("g++") is None:
    # tools/setup installs it (build-essential): without it the check's agreement with g++ goes unproven.
    print("FAILED: no g++ on the PATH")
    sys.exit(1)

with tempfile.TemporaryDirectory() as root:
    sources = []   # the planted sources, relative to the root
    for number, (_, text, _, _) in enumerate(PLANTED, 1):
        sources.append("tests/t/Plant%dTest.cpp" % number)
        os.makedirs(os.path.join(root, "tests", "t"), exist_ok=True)
        with open(os.path.join(root, sources[-1]), "w") as out:
            out.write(text)

    # One compile for g++'s view of every planted source. Included by the
    # group file (the main file), as the build's combined compiles include
    # theirs, each source is no main file, and -Wsubobject-linkage applies.
    # Those the check must name come again as the main file's own text,
    # where the warning does not apply, as when tools/gcc-check compiles a
    # changed source alone. The group file includes first what the sources
    # include, so that their own includes, inside the namespace that wraps
    # each, add nothing.
    includes = []
    for _, text, _, _ in PLANTED:
        includes += [line for line in text.splitlines() if line.startswith("#include") and line not in includes]
    named_sources = [source for source, (_, _, named, _) in zip(sources, PLANTED) if named]
    with open(os.path.join(root, "group.cpp"), "w") as group:
        group.write("\n".join(includes) + "\n")
        for number, source in enumerate(sources, 1):
            group.write('\nnamespace plant%d {\n#include "%s"\n}  // namespace plant%d\n' % (number, source, number))
        for number, (source, (_, text, named, _)) in enumerate(zip(sources, PLANTED), 1):
            if named:
                text = "\n".join("" if line.startswith("#include") else line for line in text.splitlines())
                group.write("\nnamespace alone%d {  // %s\n%s\n}  // namespace alone%d\n"
                            % (number, source, text, number))
    gxx = subprocess.Popen(GXX + ["-I", root, "group.cpp"], cwd=root, env=GXX_ENVIRONMENT,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    # The check over every planted source at once, then over those it must pass, named as its arguments.
    checks += 1
    run = run_check(root)
    summary = "check-local-types: %d of %d sources" % (len(named_sources), len(sources))
    if run.returncode != 1 or summary not in run.stdout:
        fail("the planted sources: exit %d, expected 1 and '%s'\n%s%s"
             % (run.returncode, summary, run.stdout, run.stderr))
    named_by_check = set()
    for source, (name, _, named, words) in zip(sources, PLANTED):
        checks += 1
        lines = [line for line in run.stdout.splitlines() if line.startswith(source + ":")]
        if lines:
            named_by_check.add(source)
        missing = [word.format(source) for word in words if not any(word.format(source) in line for line in lines)]
        if bool(lines) != named or missing:
            fail("%s: the check %s it, expected it to %s; missing %s\n%s"
                 % (name, "names" if lines else "passes", "name" if named else "pass", missing, "\n".join(lines)))
    passed = [os.path.join(root, source) for source in sources if source not in named_sources]
    checks += 1
    run = run_check(root, passed)
    if run.returncode != 0 or "check-local-types: 0 of %d sources" % len(passed) not in run.stdout:
        fail("the planted sources it passes, named as arguments: exit %d, expected 0\n%s%s"
             % (run.returncode, run.stdout, run.stderr))

    # The project's sources as they stand.
    checks += 1
    run = run_check(PROJECT)
    if run.returncode != 0 or not re.search(r"check-local-types: 0 of \d+ sources", run.stdout):
        fail("the project's sources: exit %d\n%s%s" % (run.returncode, run.stdout, run.stderr))

    # A project test whose unnamed namespace closes before its last TEST_F.
    checks += 1
    project_test = os.path.join(PROJECT, "tests", "servicetest", "ScrSampleReportsTest.cpp")
    with open(project_test) as source:
        text = source.read()
    last = text.rindex("\nTEST_F(")
    closing = "\n} // namespace\n"
    assert text.endswith(closing), "the test no longer ends its unnamed namespace at its end"
    planted = text[:last] + closing + text[last:-len(closing)] + "\n"
    line = planted[:planted.rindex("\nTEST_F(") + 1].count("\n") + 1
    case = re.match(r"TEST_F\((\w+), (\w+)\)", planted[planted.rindex("\nTEST_F(") + 1:])
    copy_root = os.path.join(root, "copy")
    copy = os.path.join(copy_root, "tests", "servicetest", "ScrSampleReportsTest.cpp")
    os.makedirs(os.path.dirname(copy))
    with open(copy, "w") as out:
        out.write(planted)
    run = run_check(copy_root)
    named = "tests/servicetest/ScrSampleReportsTest.cpp:%d: TEST_F(%s, %s)" % (line, case.group(1), case.group(2))
    if run.returncode != 1 or named not in run.stdout:
        fail("a project test's TEST_F moved out of its unnamed namespace: exit %d, expected 1 naming %s\n%s%s"
             % (run.returncode, named, run.stdout, run.stderr))

    # g++ agrees: it refuses (-Wsubobject-linkage) the sources the check names
    # and no other, and accepts their text in the main file.
    said = gxx.communicate()[0]
    refused_by_gxx = set()
    others = []
    for where, error in GXX_ERROR.findall(said):
        if where in sources and error.endswith("[-Werror=subobject-linkage]"):
            refused_by_gxx.add(where)
        else:
            others.append(where)
    checks += 1
    if others or gxx.returncode != (1 if refused_by_gxx else 0):
        fail("g++: exit %d, errors besides -Wsubobject-linkage in a planted source in %s (group.cpp: the text of a "
             "source the check names, in the main file, as when compiled alone)\n%s"
             % (gxx.returncode, sorted(set(others)), said))
    for source, (name, _, _, _) in zip(sources, PLANTED):
        checks += 1
        if (source in refused_by_gxx) != (source in named_by_check):
            fail("%s: g++ %s the combined compile, the check %s it\n%s"
                 % (name, "refuses" if source in refused_by_gxx else "accepts",
                    "names" if source in named_by_check else "passes", said))

print("%d of %d checks failed" % (failures, checks))
sys.exit(1 if failures else 0)
