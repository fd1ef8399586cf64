// The embedded interpreter: the worker's job order and cancelling, the
// object wrappers, and a user-defined report script run with its results
// read back (through a small script API module of the tests' own).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "python/PyObjects.h"
#include "python/PyWorker.h"
#include "python/UDRScript.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

using namespace NPython;

namespace {

// A job that runs a function on the worker and signals when done.
class CFuncJob : public CPyScriptBase {
public:
    explicit CFuncJob(std::function<bool(CFuncJob&)> body) : m_body(std::move(body)) {}
    // The body's return value decides the outcome: true leads to Done, false to Failed. A
    // cancelled job gets neither call, so waiting for it would run into the timeout.
    bool Run() override
    {
        m_bRan = true;
        return m_body(*this);
    }
    // The count goes up before the semaphore is released, so a thread that returns from
    // WaitFinished already sees the new count.
    void Done() override
    {
        m_nDone++;
        m_finished.Release();
    }
    void Failed() override
    {
        m_nFailed++;
        m_finished.Release();
    }
    // A successful wait uses up the single permit, so each job can be waited for once; after a
    // timeout it may be tried again.
    bool WaitFinished(std::uint32_t ms = 60000) { return m_finished.Wait(ms) == NThread::RESULT_OK; }
    // RunText and ErrorOccurred are reached through these forwarders, so that a body, which is not
    // a member, can use them on the job it is given.
    bool CallRunText(const CStr& text) { return RunText(text); }
    bool CallErrorOccurred() const { return ErrorOccurred(); }

    std::function<bool(CFuncJob&)> m_body;
    std::atomic<bool> m_bRan{false};
    std::atomic<int> m_nDone{0};
    std::atomic<int> m_nFailed{0};
    // Starts at 0 with room for one permit, which is enough because a job ends in either Done or
    // Failed.
    NThread::CSemaphore m_finished{0, 1};
};

// Runs body on the worker and waits for it.
bool OnWorker(std::function<bool(CFuncJob&)> body)
{
    // The job is shared between this function and the worker's queue, so it stays alive whichever
    // of them lets go first.
    auto job = std::make_shared<CFuncJob>(std::move(body));
    GetPyManager().Post(job);
    EXPECT_TRUE(job->WaitFinished());
    // True needs both a finished job and a body that returned true. Failed expectations inside the
    // body are recorded by the test framework and do not change this value.
    return job->m_nDone == 1;
}

TEST(PyWorker, JobsRunInPostingOrderFromTheStart)
{
    // The first post may come before the interpreter is up: it runs afterwards.
    std::vector<int> order;
    // The bodies run on the worker thread while this thread owns the vector, hence the lock around
    // each push.
    std::mutex m;
    std::vector<std::shared_ptr<CFuncJob>> jobs;
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value because the loop variable is gone when the job runs; the
        // vector and the mutex are captured by reference and have to outlive the jobs, which the
        // waits below ensure.
        jobs.push_back(std::make_shared<CFuncJob>([i, &order, &m](CFuncJob&) {
            EXPECT_NE(Py_IsInitialized(), 0);
            std::lock_guard<std::mutex> lock(m);
            order.push_back(i);
            // Jobs 0, 2 and 4 succeed, 1 and 3 fail, so the test also shows that a failed job does
            // not stop the ones behind it.
            return i % 2 == 0;
        }));
        GetPyManager().Post(jobs.back());
    }
    for (auto& job : jobs)
        ASSERT_TRUE(job->WaitFinished());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(jobs[0]->m_nDone, 1);
    EXPECT_EQ(jobs[1]->m_nFailed, 1);
    EXPECT_EQ(jobs[1]->m_nDone, 0);
}

TEST(PyWorker, CancelledJobsNeverRunOrHearNothing)
{
    NThread::CSemaphore gate(0, 1);
    NThread::CSemaphore started(0, 1);
    // The blocker occupies the worker until the gate opens, which gives this thread time to cancel
    // one running and one queued job.
    auto blocker = std::make_shared<CFuncJob>([&](CFuncJob&) {
        started.Release();
        // The interpreter lock is given up during the wait, so other threads that need Python are
        // not held up. The two macros open and close a block, which is why the return stands after
        // the second one.
        Py_BEGIN_ALLOW_THREADS gate.Wait();
        Py_END_ALLOW_THREADS return true;
    });
    auto queued = std::make_shared<CFuncJob>([](CFuncJob&) { return true; });
    auto after = std::make_shared<CFuncJob>([](CFuncJob&) { return true; });
    GetPyManager().Post(blocker);
    GetPyManager().Post(queued);
    GetPyManager().Post(after);
    // Only after this signal is the blocker certain to be running; cancelled earlier, it would be
    // just another queued job.
    ASSERT_EQ(started.Wait(60000), NThread::RESULT_OK);
    GetPyManager().Cancel(queued);  // queued: never runs
    GetPyManager().Cancel(blocker); // running: finishes, neither Done nor Failed
    gate.Release();
    // Jobs run in posting order, so when the last one has finished the other two have been dealt
    // with, and the counts below can no longer change.
    ASSERT_TRUE(after->WaitFinished());
    EXPECT_TRUE(blocker->m_bRan);
    EXPECT_EQ(blocker->m_nDone + blocker->m_nFailed, 0);
    EXPECT_FALSE(queued->m_bRan);
    EXPECT_EQ(after->m_nDone, 1);
}

TEST(PyWorker, HomeAndPackageCheck)
{
    // The first home set stays in force and the second call changes nothing. The check relies on
    // no earlier call in this process having set another home.
    SetPythonHome(CStr(u"/opt/first/python/"));
    SetPythonHome(CStr(u"/opt/second/python/"));
    EXPECT_EQ(GetPythonHome().ToUtf8(), "/opt/first/python/");

    // The folder list is shared by the whole process, so it is put back at the end for the tests
    // that follow.
    const auto saved = GetPythonPackageFolders();
    // The system's packages are found where the build found them.
    EXPECT_TRUE(IsNumericPackageInstalled());
    const std::filesystem::path base = halden::test::FreshFolder();
    std::filesystem::create_directories(base / "a" / "numpy");
    std::filesystem::create_directories(base / "b" / "scipy");
    std::filesystem::create_directories(base / "c" / "numpy");
    std::filesystem::create_directories(base / "c" / "scipy");
    // Both packages have to be in the same folder: a has only numpy and b only scipy, so the pair
    // does not count as installed.
    SetPythonPackageFolders({(base / "a").string(), (base / "b").string()});
    EXPECT_FALSE(IsNumericPackageInstalled()); // each folder lacks one of them
    // One complete folder in the list is enough, even behind an incomplete one.
    SetPythonPackageFolders({(base / "a").string(), (base / "c").string()});
    EXPECT_TRUE(IsNumericPackageInstalled());
    SetPythonPackageFolders(saved);
}

TEST(PyWorker, RunTextSucceedsFailsAndStartsFresh)
{
    EXPECT_TRUE(OnWorker([](CFuncJob& job) {
        // An empty script counts as a success, while a syntax error returns false and leaves no
        // Python error set for the next call.
        EXPECT_TRUE(job.CallRunText(CStr()));
        EXPECT_FALSE(job.CallRunText(CStr(u"def (:")));
        EXPECT_FALSE(job.CallErrorOccurred());
        EXPECT_TRUE(job.CallRunText(CStr(u"leftover = 1")));
        // Each script has its own namespace: nothing carries over.
        EXPECT_FALSE(job.CallRunText(CStr(u"leftover")));
        // SystemExit ends the script only.
        EXPECT_FALSE(job.CallRunText(CStr(u"import sys\nsys.exit(3)")));
        // This runs after sys.exit(3), so it also shows that the interpreter is still usable.
        EXPECT_TRUE(job.CallRunText(CStr(u"import math\nassert math.sqrt(4) == 2")));
        // A length of 2 shows that the text arrives as two characters; read byte by byte, its
        // UTF-8 form would have four.
        EXPECT_TRUE(job.CallRunText(CStr(u"s = '\u00b5\u00c5'\nassert len(s) == 2")));
        return true;
    }));
}

TEST(PyWorker, ARunningScriptCanBeInterrupted)
{
    NThread::CSemaphore started(0, 1);
    // Starts as true, so that false afterwards can only come from the interrupted script. The
    // worker writes it and this thread reads it once the job has finished.
    bool bResult = true;
    // The body returns true whatever the script did, so an interrupted script still ends as a
    // finished job.
    auto job = std::make_shared<CFuncJob>([&](CFuncJob& self) {
        started.Release();
        bResult = self.CallRunText(CStr(u"while True:\n    pass\n"));
        return true;
    });
    GetPyManager().Post(job);
    ASSERT_EQ(started.Wait(60000), NThread::RESULT_OK);
    // Asked again until the script has ended: an interrupt that came before
    // the script's loop began would stop nothing.
    ASSERT_TRUE(halden::test::WaitUntil([&] { return job->WaitFinished(100); },
                                        [] { GetPyManager().Interrupt(); }));
    EXPECT_FALSE(bResult);
    // The next job is not interrupted by a late call.
    GetPyManager().Interrupt();
    // The loop is long enough to give a pending interrupt the chance to strike, so success means
    // that none was left over.
    EXPECT_TRUE(OnWorker([](CFuncJob& self) { return self.CallRunText(CStr(u"x = sum(range(100000))")); }));
}

TEST(PyObjects, WrappersFollowTheirTypeAndReferenceRules)
{
    // All of this runs in one job, because the wrappers call the interpreter and need its lock,
    // which the worker holds while it runs a body.
    EXPECT_TRUE(OnWorker([](CFuncJob&) {
        // ToCStr's escape rule (a table).
        const struct {
            const char16_t* in;
            // A string object instead of a pointer, because one expected text begins with a zero
            // character; its explicit length of 8 keeps what follows the zero.
            std::u16string out;
        } escapes[] = {
            {u"a\\tb", u"a\tb"},
            {u"x\\\\y", u"x\\y"},
            {u"end\\", u"end"},
            {u"C:\\new", u"C:\new"},
            {u"\\0\\a\\b\\v\\f\\r\\q\\'", std::u16string(u"\0\a\b\v\f\rq'", 8)},
            {u"line\nbreak", u"line\nbreak"},
        };
        // ToCStr resolves the escapes while ToCStrRaw returns the text as written. An unknown
        // escape such as \q keeps its letter, and a single backslash at the end is dropped.
        for (const auto& e : escapes) {
            const CPyString s{CStr(e.in)};
            EXPECT_EQ(s.ToCStr().ToU16String(), e.out);
            EXPECT_EQ(s.ToCStrRaw().ToU16String(), std::u16string(e.in));
        }
        // Embedded zeros and characters beyond ASCII cross intact.
        const std::u16string odd(u"a\0\u00b5\u00c5\U0001F600", 6);
        // The length of 6 counts UTF-16 units: the letter a, the zero, two accented characters and
        // a surrogate pair for the last one.
        EXPECT_EQ(CPyString(CStr(odd)).ToCStrRaw().ToU16String(), odd);
        CPyString utf8{CStr(u"\u00b5m")};
        EXPECT_EQ(utf8.ToUtf8(), "\xC2\xB5m");

        // The flag says whether the reference is borrowed. PyLong_FromLong returns a new one, so
        // the wrapper takes it over with false; Py_True further down is borrowed, so true makes
        // the wrapper add its own.
        const CPyObject one(PyLong_FromLong(1), false);
        const CPyObject half(PyFloat_FromDouble(0.5), false);
        // The wrappers do not convert. An int gives an empty CPyFloat that reads as 0.0, which is
        // also why an int among a curve's coordinates becomes 0.0 in the report scripts.
        EXPECT_TRUE(CPyFloat(one).IsEmpty());
        EXPECT_EQ(CPyFloat(one).AsDouble(), 0.0);
        EXPECT_EQ(CPyFloat(half).AsDouble(), 0.5);
        // In Python bool is a subclass of int, so True passes as an int, but the int 1 does not
        // pass as a bool.
        EXPECT_EQ(CPyInt(CPyObject(Py_True, true)).AsLong(), 1);
        EXPECT_TRUE(CPyBool(one).IsEmpty());
        EXPECT_FALSE(CPyBool(one).AsBool());
        EXPECT_TRUE(CPyBool(CPyObject(Py_True, true)).AsBool());
        EXPECT_EQ(CPyInt(static_cast<std::uint32_t>(4000000000u)).AsUnsignedLong(), 4000000000u);
        // An int beyond 32 bits does not pass as a wrong value.
        EXPECT_EQ(CPyInt(CPyObject(PyLong_FromLongLong(1LL << 40), false)).AsLong(), -1);
        // The -1 alone could be a real value; the error that is still set tells the two apart. It
        // is cleared so that the calls below start without one.
        EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_OverflowError));
        PyErr_Clear();

        // A float subclass reads its value.
        const CPyModule helper("halden_test_types", "class F(float):\n    pass\nf = F(2.5)\n");
        EXPECT_FALSE(helper.IsEmpty());
        EXPECT_EQ(CPyFloat(CPyAttribute(helper, CStr(u"f"))).AsDouble(), 2.5);

        // Lists and tuples.
        const CPyTuple pair({CPyInt(1), CPyInt(2)});
        // A tuple is copied into a new list, while wrapping a list, as further down, shares the
        // same object.
        const CPyList fromTuple(pair);
        EXPECT_NE(fromTuple.Get(), pair.Get());
        EXPECT_TRUE(PyList_Check(fromTuple.Get()));
        EXPECT_EQ(fromTuple.Size(), 2);
        EXPECT_EQ(CPyInt(fromTuple.GetItem(1)).AsLong(), 2);
        const CPyList same(fromTuple);
        EXPECT_EQ(same.Get(), fromTuple.Get());
        // Neither a wrong type nor an index past the end throws: both give an empty wrapper.
        EXPECT_TRUE(CPyList(CPyInt(3)).IsEmpty());
        EXPECT_TRUE(fromTuple.GetItem(5).IsEmpty());
        const CPyList withHole({CPyInt(1), CPyObject()});
        // An empty wrapper is stored as None, so the list keeps its length and has no null slot.
        EXPECT_EQ(withHole.GetItem(1).Get(), Py_None);

        // An unhashable key is not stored and leaves the error set.
        CPyDict dict;
        dict.SetItem(CPyList(), CPyInt(1));
        EXPECT_EQ(PyDict_Size(dict.Get()), 0);
        EXPECT_NE(PyErr_Occurred(), nullptr);
        PyErr_Clear();
        dict.SetItem(CPyString("k"), CPyInt(7));
        EXPECT_TRUE(dict.Contains(CPyString("k")));
        EXPECT_EQ(CPyInt(dict.GetItem(CPyString("k"))).AsLong(), 7);
        dict.DelItem(CPyString("k"));
        EXPECT_FALSE(dict.Contains(CPyString("k")));

        // A module built twice executes twice; the second replaces the first.
        const char* counter = "import builtins\nbuiltins.halden_count = getattr(builtins, 'halden_count', 0) + 1\n";
        const CPyModule first("halden_counter", counter);
        const CPyModule second("halden_counter", counter);
        // The first wrapper still holds its module after the replacement, so the address cannot
        // have been reused and two different pointers mean two modules.
        EXPECT_NE(first.Get(), second.Get());
        const CPyObject count(PyRun_String("halden_count", Py_eval_input, PyEval_GetBuiltins(), PyEval_GetBuiltins()),
                              false);
        // The source adds 1 to a counter in builtins each time it runs, so 2 shows that the second
        // construction did not reuse the first module.
        EXPECT_EQ(CPyInt(count).AsLong(), 2);
        EXPECT_EQ(PyDict_GetItemString(PyImport_GetModuleDict(), "halden_counter"), second.Get());
        EXPECT_TRUE(CPyModule("halden_broken", "def (:").IsEmpty());
        PyErr_Clear();

        // Copies add and drop one reference.
        const CPyObject object(PyList_New(0), false);
        const Py_ssize_t before = Py_REFCNT(object.Get());
        {
            const CPyObject copy(object);
            EXPECT_EQ(Py_REFCNT(object.Get()), before + 1);
            // The attribute holds its owner, and the bound method holds it too.
            const CPyAttribute append(object, CStr(u"append"));
            // Three more than before: one from the copy, one from the attribute wrapper for its
            // owner and one from the bound method for its self.
            EXPECT_EQ(Py_REFCNT(object.Get()), before + 3);
            append.Call({CPyInt(5)});
            EXPECT_TRUE(CPyAttribute(object, CStr(u"missing")).IsEmpty());
            PyErr_Clear();
        }
        // Leaving the block destroyed the attribute and then the copy, which gives all three
        // references back; the size of 1 shows that the call really reached the object.
        EXPECT_EQ(Py_REFCNT(object.Get()), before);
        EXPECT_EQ(PyList_Size(object.Get()), 1);
        return true;
    }));
}

// The tests' own script API module.
const char* kApi = R"PY(
import io, sys
_stdout = None
_stderr = None
_lastError = ''
def _Initialize(graphs, tables, summaries, params):
    global _graphs, _tables, _summaries, _stdout, _stderr, parameters
    _graphs, _tables, _summaries, parameters = graphs, tables, summaries, params
    _stdout = io.StringIO()
    _stderr = io.StringIO()
    sys.stdout = _stdout
    sys.stderr = _stderr
    return True
def graph(d):
    _graphs.append(d)
def table(d):
    _tables.append(d)
def summary(d):
    _summaries.append(d)
)PY";

// A script job with fixed inputs, whose data type and mass the scripts can read back from
// zov.parameters.
class CTestScript : public CUDRScript {
public:
    using CUDRScript::CUDRScript;
    CStr GetDataType() override { return CStr(u"Physisorption"); }
    // Returning false ends the run before it leaves any result, even though the parameter was set.
    bool FillParameters(CPyDict& parameters) override
    {
        parameters.SetItem(CPyString("Mass"), CPyFloat(0.25));
        return bFill;
    }
    bool bFill = true;
};

struct SRun {
    UDRResults results;
};

SRun RunScript(const std::string& script, bool bFill = true)
{
    // The source is shared by the whole process. It is set for each run, so a test that installs a
    // broken one does not spoil later runs made through this function.
    SetScriptApiSource(kApi);
    auto results = std::make_shared<UDRResults>();
    auto job = std::make_shared<CTestScript>(results, CStr(u"Slot 1 : "), CStr::FromUtf8(script));
    job->bFill = bFill;
    GetPyManager().Post(job);
    // Wait also returns 0 for scripts that fail, so a failure has to be read from the records and
    // not from this value.
    EXPECT_EQ(job->Wait(), 0u);
    SRun run;
    // The vector is copied only after the wait, when the job no longer adds to it.
    run.results = *results;
    return run;
}

// A curve that passes every check, with yaxis as a real bool, for use wherever the curve itself is
// not what is being tested.
const char* kCurve = "{'name': 'c', 'x': [1.0, 2.0], 'y': [3.0, 4.0], 'yaxis': True, 'color': -1, "
                     "'linestyle': 0, 'marker': 10, 'graphtype': 3}";

// The argument is pasted between the list brackets, so it may hold several curves separated by
// commas.
std::string Graph(const std::string& curves)
{
    return "zov.graph({'title': 'G', 'xlabel': 'x', 'ylabel': 'y', 'xlinear': True, 'ylinear': False, 'graph': [" +
           curves + "]})\n";
}

TEST(UDRScript, FailedRunsGiveOneOutputRecord)
{
    // Text on stderr, an exception or sys.exit() each turn the run into an output record. In the
    // first case this happens although a valid graph was made, and the graph is dropped.
    const struct {
        std::string script;
        std::string text; // the record's text starts with it
        std::string contains;
    } cases[] = {
        {"import sys, zov\nsys.stderr.write('careful\\n')\n" + Graph(kCurve), "careful\n", ""},
        {"print('before')\nraise ValueError('bad')\n", "before\nTraceback", "ValueError: bad"},
        {"import sys\nprint('bye')\nsys.exit()\n", "bye\n", ""},
        {"print('spin')\nimport zov\nundefined_name\n", "spin\n", "NameError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const SRun run = RunScript(c.script);
        ASSERT_EQ(run.results.size(), 1u);
        const auto& output = run.results[0]->output;
        ASSERT_TRUE(output);
        EXPECT_FALSE(run.results[0]->graph);
        EXPECT_EQ(output->caption.ToUtf8(), "Slot 1 : Script output");
        const std::string text = output->text.ToUtf8();
        // Only the beginning is compared, because the rest of a traceback depends on the
        // interpreter. An empty contains is found in any text and so checks nothing.
        EXPECT_EQ(text.substr(0, c.text.size()), c.text);
        EXPECT_NE(text.find(c.contains), std::string::npos);
        // The combined text is stdout followed by stderr, not the order in which the script wrote
        // them.
        EXPECT_EQ(output->text.ToUtf8(), output->stdoutText.ToUtf8() + output->stderrText.ToUtf8());
    }
    // The worker goes on after sys.exit().
    EXPECT_TRUE(RunScript("import zov\n" + Graph(kCurve)).results.size() == 1);
}

TEST(UDRScript, EarlyFailuresLeaveTheResultsAlone)
{
    // The script is valid, so the empty list comes from FillParameters returning false alone.
    EXPECT_TRUE(RunScript("import zov\n" + Graph(kCurve), false).results.empty());
    // When the API module itself cannot be built the user's script leaves nothing behind, not even
    // an output record for its print.
    SetScriptApiSource("def (:");
    auto results = std::make_shared<UDRResults>();
    auto job = std::make_shared<CTestScript>(results, CStr(u"S : "), CStr(u"print(1)"));
    GetPyManager().Post(job);
    EXPECT_EQ(job->Wait(), 0u);
    EXPECT_TRUE(results->empty());
    SetScriptApiSource("x = 1\n"); // no _Initialize
    job = std::make_shared<CTestScript>(results, CStr(u"S : "), CStr(u"print(1)"));
    GetPyManager().Post(job);
    EXPECT_EQ(job->Wait(), 0u);
    EXPECT_TRUE(results->empty());
}

TEST(UDRScript, ResultsAreReadBackInOrder)
{
    // Five x values meet three y values, so three points are kept. Line style -1, marker 12 and
    // graph type 7 lie outside their ranges and come back as 0, 10 and 3.
    const std::string curve5x3 = "{'name': 'five', 'x': [1.0, 2.0, 3.0, 4.0, 5.0], 'y': [1.5, 2.5, 3], "
                                 "'yaxis': True, 'color': 16777215 * 300, 'linestyle': -1, 'marker': 12, "
                                 "'graphtype': 7}";
    const std::string curveIntAxis = "{'name': 'skip', 'x': [1.0], 'y': [2.0], 'yaxis': 1, 'color': 0, "
                                     "'linestyle': 1, 'marker': 1, 'graphtype': 1}";
    const std::string script =
        "import zov\n"
        "print('only stdout')\n"
        "assert zov.parameters['DataType'] == 'Physisorption' and zov.parameters['Mass'] == 0.25\n"
        "zov.table({'title': 'T', 'tables': [{'name': 'N', 'columns': [['h', 5, 'C:\\\\new'], ('a', 'b'), 7]}]})\n" +
        Graph(curve5x3 + ", " + curveIntAxis) + Graph("{'name': 'e', 'x': [], 'y': [1.0], 'yaxis': True, "
                                                      "'color': 1, 'linestyle': 0, 'marker': 0, 'graphtype': 0}") +
        "zov.graph({'title': 'G2', 'xlabel': 'x', 'ylabel': 'y', 'xlinear': False, 'ylinear': True, 'yylabel': 'z', "
        "'yylinear': True, 'graph': (" + kCurve + ",)})\n"
        "zov.summary({'title': 'S', 'summaries': [{'name': 'sec', 'labels': ['a', 'b', 'c'], 'values': ['1', 2]}]})\n"
        "zov.summary({'title': 'empty', 'summaries': [{'name': 'sec', 'labels': [], 'values': []}]})\n"
        "zov.graph('not a dict')\n";
    const SRun run = RunScript(script);
    // Two graphs, one table and one summary remain; the graph without points, the summary without
    // rows and the argument that is not a dict add nothing.
    ASSERT_EQ(run.results.size(), 4u);
    // Graphs first, in script order; the graph without points is dropped.
    const auto g1 = run.results[0]->graph;
    const auto g2 = run.results[1]->graph;
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->title.ToUtf8(), "Slot 1 : G");
    EXPECT_TRUE(g1->xlinear);
    EXPECT_FALSE(g1->ylinear);
    // The second y axis is optional: without its keys the label is empty and the scale is not
    // linear.
    EXPECT_EQ(g1->yylabel.ToUtf8(), "");
    EXPECT_FALSE(g1->yylinear);
    ASSERT_EQ(g1->curves.size(), 1u); // the int "yaxis" curve is skipped
    const SUDRCurve& c = g1->curves[0];
    EXPECT_EQ(c.name.ToUtf8(), "five");
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.points[1], std::make_pair(2.0, 2.5));
    EXPECT_EQ(c.points[2], std::make_pair(3.0, 0.0)); // an int reads as 0.0
    EXPECT_EQ(c.marker, 10);
    EXPECT_EQ(c.linestyle, 0);
    EXPECT_EQ(c.graphtype, 3);
    // 16777215 * 300 = 5033164500 does not fit in 32 bits; the low 32 bits are kept, which gives
    // 738197204.
    EXPECT_EQ(c.color, static_cast<std::int32_t>(16777215u * 300u));
    EXPECT_EQ(g2->title.ToUtf8(), "Slot 1 : G2");
    EXPECT_EQ(g2->yylabel.ToUtf8(), "z");
    EXPECT_TRUE(g2->yylinear);
    // Then the table: a cell that is not a str is empty; cells as written.
    const auto t = run.results[2]->table;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title.ToUtf8(), "Slot 1 : T");
    ASSERT_EQ(t->tables.size(), 1u);
    EXPECT_EQ(t->tables[0].name.ToUtf8(), "N");
    // A list and a tuple both count as a column, while the 7 is neither and is skipped.
    ASSERT_EQ(t->tables[0].columns.size(), 2u);
    EXPECT_EQ(t->tables[0].columns[0][1].ToUtf8(), "");
    EXPECT_EQ(t->tables[0].columns[0][2].ToUtf8(), "C:\\new");
    EXPECT_EQ(t->tables[0].columns[1][1].ToUtf8(), "b");
    // Then the summary with rows; the one without rows is dropped.
    const auto s = run.results[3]->summary;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title.ToUtf8(), "Slot 1 : S");
    ASSERT_EQ(s->sections.size(), 1u);
    EXPECT_EQ(s->sections[0].name.ToUtf8(), "sec");
    // Three labels meet two values, so the shorter list sets the number of rows. The second value
    // is an int and gives an empty text.
    ASSERT_EQ(s->sections[0].rows.size(), 2u);
    EXPECT_EQ(s->sections[0].rows[1].second.ToUtf8(), "");
}

TEST(UDRScript, StdoutAloneGivesNoRecord)
{
    // A script that succeeds and only prints leaves nothing, whereas the same kind of output
    // followed by sys.exit() is recorded.
    EXPECT_TRUE(RunScript("print('hello')\n").results.empty());
}

} // namespace
