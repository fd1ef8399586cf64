// The script API module "zov" run in the embedded interpreter: its limits,
// error texts, code tables and data functions, and what it leaves for the
// report to read back.
#include <gtest/gtest.h>

#include <string>

#include "python/PyObjects.h"
#include "python/PyWorker.h"
#include "python/UDRScript.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRScripting.h"

namespace {

// The job used by these tests, with no measured data behind it. The data functions therefore start
// out with nothing to report, which the first half of DataFunctions relies on.
class CApiScript : public CUDRScript {
public:
    using CUDRScript::CUDRScript;
    CStr GetDataType() override { return CStr(u"Physisorption"); }
};

// Runs the script as one job and returns its result records in the order the job left them. The
// job is given the same list that is returned here, so a script that fails midway still yields
// what it recorded before the failure, plus its error text.
UDRResults RunApi(const std::string& script)
{
    // Done on every run, so that each test also works when it is run alone or in another order.
    InstallUDRScripting();
    auto results = std::make_shared<UDRResults>();
    // The second argument is a title prefix: a summary the script calls 'checked' is read back as
    // "S: checked", while the module's own lists in Python keep the bare title.
    auto job = std::make_shared<CApiScript>(results, CStr(u"S: "), CStr::FromUtf8(script));
    GetPyManager().Post(job);
    // The wait has to come before the list is copied, since the job fills it while it runs.
    EXPECT_EQ(job->Wait(), 0u);
    return *results;
}

// Joins the output texts in record order. A record may hold a graph or a summary instead of
// output, hence the null test.
std::string OutputOf(const UDRResults& results)
{
    std::string text;
    for (const auto& r : results)
        if (r->output)
            text += r->output->text.ToUtf8();
    return text;
}

// Checks in Python: expect_error(text, call) and a final summary "checked".
const char* kPrelude = R"PY(import zov
failures = []
def expect_error(text, call):
    try:
        call()
    except zov._ZovException as e:
        if text not in e.value:
            failures.append('%r gave %r' % (text, e.value))
        if zov._lastError != e.value:
            failures.append('lastError %r' % zov._lastError)
        return
    failures.append('no error: ' + text)
def check(flag, what):
    if not flag:
        failures.append(what)
)PY";

// Carries the Python-side verdict out as an ordinary summary row: 'ok', or the failures joined by
// '; '. A script that stops on an uncaught error never gets here. The summary also takes one of
// the ten places a script has.
const char* kEpilogue = R"PY(
sys_out = 'ok' if not failures else '; '.join(failures)
zov.summary('checked').add('result', ['checks'], [sys_out])
)PY";

// Finds the epilogue's summary by its prefixed title and returns the value of its only row, so one
// comparison with "ok" covers all checks in the script and a mismatch prints the failures.
std::string Checked(const UDRResults& results)
{
    for (const auto& r : results)
        if (r->summary && r->summary->title == CStr(u"S: checked"))
            return r->summary->sections.at(0).rows.at(0).second.ToUtf8();
    // Without the summary the script ended early, so its output, including an uncaught error's
    // text, becomes the failure message.
    return "no result; output: " + OutputOf(results);
}

TEST(ScriptApi, SourceIsCarriedWithCrLf)
{
    const std::string source = UDRScriptApiModuleSource();
    // Shows that there is real text with line ends; the loop below would also pass on a source
    // without a single line feed.
    EXPECT_NE(source.find("Version 1 : Initial implementation.\r\n"), std::string::npos);
    for (std::size_t i = source.find('\n'); i != std::string::npos; i = source.find('\n', i + 1))
        ASSERT_EQ(source[i - 1], '\r') << i;
}

// Four accepted curves, then seven refused calls that must leave no trace. The Python checks cover
// the error texts, and the C++ checks cover the codes the report reads back.
TEST(ScriptApi, ColoursMarkersAndSinglePoints)
{
    const auto results = RunApi(std::string(kPrelude) + R"PY(
zov.graph('G')
zov.graph.add('a', 5, 7, color='#4169E1', marker='O')
zov.graph.add('b', [1, 2], [3, 4], color=(65, 105, 225), marker=None, linestyle='--', graphtype='Curve')
zov.graph.add('', [1], [2], color=[-65, 361, 225], marker='')
zov.graph.addyy(None, [1], [2])
expect_error(zov._ZOV_ERROR_GRAPH_BAD_COLOR, lambda: zov.graph.add('c', 1, 1, color='4169E1'))
expect_error(zov._ZOV_ERROR_GRAPH_BAD_COLOR, lambda: zov.graph.add('c', 1, 1, color='abc'))
expect_error(zov._ZOV_ERROR_GRAPH_BAD_LINESTYLE, lambda: zov.graph.add('c', 1, 1, linestyle='DOT'))
expect_error(zov._ZOV_ERROR_GRAPH_BAD_MARKER, lambda: zov.graph.add('c', 1, 1, marker='q'))
expect_error(zov._ZOV_ERROR_GRAPH_BAD_GRAPHTYPE, lambda: zov.graph.add('c', 1, 1, graphtype=3))
expect_error(zov._ZOV_ERROR_GRAPH_BAD_ARGLEN, lambda: zov.graph.add('c', [1, 2], [1]))
expect_error(zov._ZOV_ERROR_GRAPH_BAD_ARGLEN, lambda: zov.graph.add('c', [], []))
check(len(zov._graph[0]['graph']) == 4, 'refused calls appended nothing')
)PY" + kEpilogue);
    EXPECT_EQ(Checked(results), "ok");
    ASSERT_GE(results.size(), 1u);
    ASSERT_TRUE(results[0]->graph);
    const auto& curves = results[0]->graph->curves;
    ASSERT_EQ(curves.size(), 4u);
    // Red sits in the low byte: 65 + 105 * 256 + 225 * 65536 = 14772545. The hex string, the tuple
    // and the out-of-range list all give this value; in the list -65 counts as 65 and 361 as 361 -
    // 256 = 105.
    EXPECT_EQ(curves[0].color, 14772545);
    EXPECT_EQ(curves[1].color, 14772545);
    EXPECT_EQ(curves[2].color, 14772545);
    // No colour was given for this curve, and -1 marks that.
    EXPECT_EQ(curves[3].color, -1);
    // The plain numbers 5 and 7 become a curve of one point.
    EXPECT_EQ(curves[0].points.size(), 1u);
    EXPECT_EQ(curves[0].points[0], std::make_pair(5.0, 7.0));
    EXPECT_EQ(curves[0].marker, 1);
    // None and the empty string both give 9, whereas leaving the marker out, as the fourth curve
    // does, gives 10.
    EXPECT_EQ(curves[1].marker, 9);
    EXPECT_EQ(curves[2].marker, 9);
    EXPECT_EQ(curves[3].marker, 10);
    EXPECT_EQ(curves[1].linestyle, 1);
    EXPECT_EQ(curves[1].graphtype, 1);
    EXPECT_EQ(curves[0].graphtype, 3);
    // An empty or missing name is replaced by the curve's position in its graph, counted from 1.
    EXPECT_EQ(curves[2].name, CStr(u"Data Set 3"));
    EXPECT_TRUE(curves[0].yaxis);
    // addyy differs from add in this flag.
    EXPECT_FALSE(curves[3].yaxis);
    EXPECT_EQ(curves[3].name, CStr(u"Data Set 4"));
}

// Fills each kind of report to its limit and then asks for one more. Refused calls must not use up
// a place: the 8001-point curve is turned down, yet eight more still fit beside 'big' to make
// nine.
TEST(ScriptApi, Limits)
{
    // Additions go to the newest report, so 'first' stays empty. The script itself makes only nine
    // summaries (two, then seven), because the epilogue's is the tenth.
    const auto results = RunApi(std::string(kPrelude) + R"PY(
import numpy as np
zov.graph('first')
zov.graph('limits')
zov.graph.add('big', np.arange(8000), np.arange(8000))
expect_error('Graph (x, y) data are limited to 8000 values.', lambda: zov.graph.add('c', np.arange(8001), np.arange(8001)))
for i in range(8):
    zov.graph.add('c', 1, 1)
expect_error('Graphical reports are limited to 9 data sets.', lambda: zov.graph.add('tenth', 1, 1))
check(len(zov._graph[0]['graph']) == 0, 'the first graph stays empty')
for i in range(8):
    zov.graph()
expect_error('Maximum number of graphical reports is 10.', lambda: zov.graph())
zov.table('')
check(zov._table[0]['title'] == 'User Table', 'empty table title')
expect_error(zov._ZOV_ERROR_TABLE_BAD_ADDCOLUMN, lambda: zov.table.addcolumn('h', [1]))
zov.table.addtable('')
check(zov._table[0]['tables'][0]['name'] == 'Table 1', 'table name')
expect_error(zov._ZOV_ERROR_TABLE_BAD_ARGLEN, lambda: zov.table.addcolumn('h', []))
zov.table.addcolumn('', [1.5, 2])
expect_error(zov._ZOV_ERROR_TABLE_BAD_ARGLEN, lambda: zov.table.addcolumn('h', [1]))
for i in range(7):
    zov.table.addcolumn('h', ['a', 'b'])
expect_error('Tables are limited to 8 columns.', lambda: zov.table.addcolumn('ninth', ['a', 'b']))
check(zov._table[0]['tables'][0]['columns'][0] == ['Column 1', '1.5', '2.0'], 'column texts')
for i in range(9):
    zov.table()
expect_error('Maximum number of tabular reports is 10.', lambda: zov.table())
zov.summary('')
check(zov._summary[0]['title'] == 'Summary', 'empty summary title')
zov.summary()
check(zov._summary[1]['title'] == 'User Summary', 'default summary title')
zov.summary.add(None, ['a', 'b'], [1, 2])
check(zov._summary[1]['summaries'][0]['name'] == 'Section 1', 'section name')
expect_error(zov._ZOV_ERROR_SUMMARY_BAD_ARGLEN, lambda: zov.summary.add('s', ['a'], [1, 2]))
for i in range(7):
    zov.summary()
)PY" + kEpilogue + R"PY(
try:
    zov.summary()
    failures.append('eleventh summary')
except zov._ZovException as e:
    check(e.value.endswith('Maximum number of summary reports is 10.'), 'summary count text')
)PY");
    EXPECT_EQ(Checked(results), "ok");
}

// Checks argument errors and empty answers first, then fills zov._param by hand and reads the
// values back.
TEST(ScriptApi, DataFunctions)
{
    // Report names are case-sensitive ('BET' is refused), but result names are not ('SURFACE AREA'
    // is accepted). In the filled data, 'hk' holds just its name, so its distribution comes back
    // empty. metal_composition is expected to raise a plain KeyError, not the module's own
    // exception.
    const auto results = RunApi(std::string(kPrelude) + R"PY(
expect_error(zov._ZOV_ERROR_REPORT_BAD_REPORTNAME % '?', lambda: zov.report('BET', 'surface area'))
expect_error(zov._ZOV_ERROR_REPORT_BAD_RESULTNAME % '?', lambda: zov.report('bet', 'area'))
expect_error(zov._ZOV_ERROR_REPORT_BAD_SAMPLENUM % '?', lambda: zov.report('bet', 'surface area', 9))
check(zov.report('bet', 'SURFACE AREA') == 0.0, 'missing bet')
check(zov.report('bjhads', 'incremental distribution', 3) == 0.0, 'missing sample 3')
expect_error("Overlay (overlay_number=?, press_type='rel') was not expected", lambda: zov.overlay(9))
expect_error("Overlay (overlay_number=2, press_type='?') was not expected", lambda: zov.overlay(2, 'p'))
expect_error(zov._ZOV_ERROR_ISOTHERM_BAD_ARG % '?', lambda: zov.isotherm('x'))
expect_error(zov._ZOV_ERROR_SAMPLEINFO_BAD_ARG % '?', lambda: zov.sample_information('colour'))
expect_error(zov._ZOV_ERROR_SAMPLEINFO_NAMED_ARG % '?', lambda: zov.sample_information('sample mass', 'a'))
expect_error(zov._ZOV_ERROR_IMPORT_NAMED_ARG % '?', lambda: zov.imported_pore_data(0))
check(zov.isotherm()[2] == 0 and len(zov.isotherm('ABS')[0]) == 0, 'empty isotherm')
check(zov.adsorptive_data() == (0.0, 0.0, 0.0, 0.0, ''), 'empty adsorptive')
zov._param['ReportData'] = {0: {'bet': [[250.5, 80.0, 57.5], 'bet'], 'tplot': [[12.0, 0.05], 'tplot'],
                                 'bjhads': [[20.0, 30.0], [0.1, 0.2], 'bjhads'], 'hk': ['hk']}}
zov._param['SampleInfo'] = {0: {'sample mass': 0.5, 'molecular csa': 0.162, 'hard sphere diameter': 3.0,
                                 'density conversion factor': 0.0015468, 'molecular weight': 28.0134,
                                 'analysis gas': 'N2'}}
zov._param['Isotherm'] = [[0.1, 0.2], [76.0, 152.0], [10.0, 12.0], 1, 20.0, 60.0, 0.5, 'desc']
check(zov.report('bet', 'bet constant') == 80.0, 'bet constant')
check(zov.report('tplot', 'Micropore Volume') == 0.05, 'micropore volume')
w, v, n = zov.report('bjhads', 'incremental distribution')
check(list(w) == [20.0, 30.0] and list(v) == [0.1, 0.2] and n == 'bjhads', 'distribution')
w, v, n = zov.report('hk', 'incremental distribution')
check(len(w) == 0 and n == '', 'distribution without results')
check(zov.sample_information('sample mass') == 0.5, 'sample mass')
check(zov.adsorptive_data()[4] == 'N2', 'analysis gas')
p, q, na, wfs, cfs, m, d = zov.isotherm('abs')
check(list(p) == [76.0, 152.0] and na == 1 and d == 'desc' and m == 0.5, 'isotherm')
check(len(zov.chem_isotherm()[0]) == 0, 'chem isotherm')
expect_error(zov._ZOV_ERROR_CHEM_ISOTHERM_BAD_ARG % 'primary', lambda: zov.chem_overlay(1))
try:
    zov.metal_composition()
    failures.append('metals')
except KeyError:
    pass
)PY" + kEpilogue);
    EXPECT_EQ(Checked(results), "ok");
}

TEST(ScriptApi, UncaughtErrorNamesTheScriptLine)
{
    const auto results = RunApi("import zov\nzov.graph.add('a', 1, 1)\n");
    // The error output is the only record; the refused add must not create a graph.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]->output);
    const std::string text = results[0]->output->text.ToUtf8();
    EXPECT_NE(text.find("line 2"), std::string::npos) << text;
    EXPECT_NE(text.find("create a graphical report before adding graph data."), std::string::npos) << text;
}

} // namespace
