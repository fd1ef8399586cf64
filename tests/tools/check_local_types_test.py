#!/usr/bin/python3
"""tools/check-local-types: the project's sources as they stand pass; a copy
of a project test whose unnamed namespace closes before its last TEST_F
fails and names that TEST_F. On small planted sources the check and g++
agree: each source the check names, g++ refuses when it compiles it as the
build's combined compiles do (included by a group file, warnings as
errors), and each source it passes, g++ accepts; compiled alone, as
tools/gcc-check compiles a changed source, g++ accepts those it names.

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
    # (name, source text, expected exit status, texts the output must hold)
    ("a fixture in an unnamed namespace, its TEST_F outside",
     GTEST + "namespace {\nclass PortTest : public ::testing::Test {};\n}  // namespace\n\n"
             "TEST_F(PortTest, Opens)\n{\n    EXPECT_TRUE(true);\n}\n",
     1, ["tests/t/ATest.cpp:6: TEST_F(PortTest, Opens)", "fixture PortTest"]),
    ("the TEST_F inside the unnamed namespace",
     GTEST + "namespace {\nclass PortTest : public ::testing::Test {};\n\n"
             "TEST_F(PortTest, Opens)\n{\n    EXPECT_TRUE(true);\n}\n\n}  // namespace\n",
     0, []),
    ("a fixture that names a template of the unnamed namespace, its TEST_F outside",
     GTEST + "namespace {\ntemplate <class T>\nclass World : public ::testing::Test {\nprotected:\n    T m_t{};\n};\n"
             "using IntWorld = World<int>;\n}\n\nTEST_F(IntWorld, Starts) { EXPECT_EQ(m_t, 0); }\n",
     1, ["tests/t/ATest.cpp:11: TEST_F(IntWorld, Starts)"]),
    ("a parameterized fixture outside, its parameter in the unnamed namespace",
     GTEST + "namespace {\nstruct SCase {\n    int n;\n};\n}  // namespace\n\n"
             "class CaseTest : public ::testing::TestWithParam<SCase> {};\n\n"
             "TEST_P(CaseTest, Holds) { EXPECT_GE(GetParam().n, 0); }\n"
             "INSTANTIATE_TEST_SUITE_P(All, CaseTest, ::testing::Values(SCase{1}));\n",
     1, ["tests/t/ATest.cpp:8: class CaseTest has a base of the unnamed namespace's type SCase"]),
    ("a class outside that derives from one inside",
     "namespace {\nclass CBase {\npublic:\n    virtual ~CBase() = default;\n};\n}  // namespace\n\n"
     "namespace outer {\nclass CDerived final : public CBase {};\n}  // namespace outer\n",
     1, ["tests/t/ATest.cpp:9: class CDerived has a base of the unnamed namespace's type CBase"]),
    ("fields of the unnamed namespace's types, alone and as template arguments",
     "#include <memory>\n#include <vector>\n\nnamespace {\nstruct SItem {\n    int n = 0;\n};\n"
     "enum class EMode { kOne };\n}  // namespace\n\n"
     "class CHolder {\npublic:\n    std::vector<SItem> m_items;\n};\n\n"
     "struct SMode {\n    EMode m_eMode = EMode::kOne;\n};\n",
     1, ["tests/t/ATest.cpp:13: class CHolder has a field of the unnamed namespace's type SItem",
         "tests/t/ATest.cpp:17: class SMode has a field of the unnamed namespace's type EMode"]),
    ("the types only in member functions, comments, texts and a class inside a function",
     "#include <string>\n\nnamespace {\nstruct SItem {\n    int n = 0;\n};\n}  // namespace\n\n"
     "// class CNote : public SItem {};\n"
     "class CApi {\npublic:\n    SItem Make() const { return SItem{n}; }\n    void Take(const SItem& item) { n = item.n; }\n"
     "    std::string m_text = \"TEST_F(SItem, Named) class CText : public SItem {\";\n    int n = 0;\n};\n\n"
     "int Count()\n{\n    struct SLocal : SItem {};\n    return SLocal{}.n + CApi().Make().n;\n}\n",
     0, []),
]


def run_check(root, files=()):
    return subprocess.run([CHECK, "--root", root] + list(files), capture_output=True, text=True)


def gxx_refuses(root, source, combined):
    """Whether g++ with warnings as errors refuses the source, included by a
    group file as the build's combined compiles do, or compiled alone."""
    compile_file = source
    if combined:
        compile_file = os.path.join(root, "group.cpp")
        with open(compile_file, "w") as group:
            group.write('#include "%s"\n' % os.path.relpath(source, root))
    run = subprocess.run(["g++", "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", "-I", root,
                          compile_file], capture_output=True, text=True)
    return run.returncode != 0, run.stderr


failures = 0
checks = 0


def fail(text):
    global failures
    failures += 1
    print("FAILED: " + text)


gxx = shutil.which("g++") is not None
if not gxx:
    print("no g++: the planted sources are checked without the compiler")
for name, text, expected, words in PLANTED:
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "tests", "t")
        os.makedirs(folder)
        source = os.path.join(folder, "ATest.cpp")
        with open(source, "w") as out:
            out.write(text)
        run = run_check(root)
        checks += 1
        missing = [word for word in words if word not in run.stdout]
        if run.returncode != expected or missing:
            fail("%s: exit %d, expected %d; missing %s\n%s%s"
                 % (name, run.returncode, expected, missing, run.stdout, run.stderr))
        if not gxx:
            continue
        checks += 1
        named = run.returncode == 1
        refused, said = gxx_refuses(root, source, combined=True)
        if refused != named or (refused and "-Werror=subobject-linkage" not in said):
            fail("%s: g++ %s the combined compile, the check %s it\n%s"
                 % (name, "refuses" if refused else "accepts", "names" if named else "passes", said))
        if named:
            checks += 1
            refused, said = gxx_refuses(root, source, combined=False)
            if refused:
                fail("%s: g++ refuses the source compiled alone\n%s" % (name, said))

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
with tempfile.TemporaryDirectory() as root:
    copy = os.path.join(root, "tests", "servicetest", "ScrSampleReportsTest.cpp")
    os.makedirs(os.path.dirname(copy))
    with open(copy, "w") as out:
        out.write(planted)
    run = run_check(root)
    named = "tests/servicetest/ScrSampleReportsTest.cpp:%d: TEST_F(%s, %s)" % (line, case.group(1), case.group(2))
    if run.returncode != 1 or named not in run.stdout:
        fail("a project test's TEST_F moved out of its unnamed namespace: exit %d, expected 1 naming %s\n%s%s"
             % (run.returncode, named, run.stdout, run.stderr))

print("%d of %d checks failed" % (failures, checks))
sys.exit(1 if failures else 0)
