// The script input of a gas-adsorption sample: the points a slot's range
// and the exclusions leave, and the input dictionary the script reads.
#include <gtest/gtest.h>

#include "python/PyWorker.h"
#include "udr/GasAdsPyScript.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRScripting.h"

namespace {

using SData = CGasAdsPyScript::SData;

// Builds rows from relative pressures alone, so that expected values can be worked out by hand:
// the absolute pressure is 760 times the relative one and the quantity 100 times. A relative
// pressure of 0.1 gives 76.0 and 10.0.
std::vector<SScriptPointRow> Rows(const std::vector<double>& relative)
{
    std::vector<SScriptPointRow> rows;
    for (double p : relative)
        rows.push_back({p, p * 760.0, 100.0 * p});
    return rows;
}

TEST(ScriptInput, RangeLimitsAreTakenAndExcludedPointsLeftOut)
{
    SData data;
    // Both limits are inclusive. 0.05 and 0.35 lie outside 0.1 to 0.3, flag 1 at index 2 drops
    // 0.2, and 0.1 and 0.3 remain. The mass of 2.0 divides the quantities 10 and 30 into 5 and 15,
    // while the pressures are not divided.
    data.SelectPoints(Rows({0.05, 0.1, 0.2, 0.3, 0.35}), {0, 0, 1, 0, 0}, {}, 0.1, 0.3, 2.0);
    EXPECT_EQ(data.relative, (std::vector<double>{0.1, 0.3}));
    EXPECT_EQ(data.absolute, (std::vector<double>{76.0, 228.0}));
    EXPECT_EQ(data.quantities, (std::vector<double>{5.0, 15.0}));
    // The count is taken after the selection: five adsorption rows came in, two were kept.
    EXPECT_EQ(data.adsorptionCount, 2);
}

TEST(ScriptInput, TurningPointCountedByBothBranchesComesOnce)
{
    // Five rows: adsorption 0..2, desorption 2..4 sharing row 2.
    SData data;
    // Three adsorption and three desorption flags for five rows mean that one row is shared. The
    // desorption flags therefore belong to rows 2, 3 and 4, and the last of them drops 0.3.
    data.SelectPoints(Rows({0.1, 0.5, 0.9, 0.6, 0.3}), {0, 0, 0}, {0, 0, 1}, 0.0, 1.0, 0.0);
    EXPECT_EQ(data.relative, (std::vector<double>{0.1, 0.5, 0.9, 0.6}));
    // The shared row 2 counts as adsorption, so the branch has rows 0 to 2.
    EXPECT_EQ(data.adsorptionCount, 3);
    // A mass of 0 keeps the stored quantities.
    EXPECT_EQ(data.quantities, (std::vector<double>{10.0, 50.0, 90.0, 60.0}));
    // Without a shared point the desorption flags start at the first.
    SData apart;
    // Two flags and one flag add up to the three rows, so nothing is shared and the desorption
    // flag belongs to row 2, which it drops.
    apart.SelectPoints(Rows({0.1, 0.9, 0.6}), {0, 0}, {1}, 0.0, 1.0, 0.0);
    EXPECT_EQ(apart.relative, (std::vector<double>{0.1, 0.9}));
    EXPECT_EQ(apart.adsorptionCount, 2);
}

// Makes a complete data set without a sample file. The two texts, the eight numbers of 1.0 and the
// sample mass make the 11 entries that the first script expects in SampleInfo.
std::shared_ptr<SData> DataSet(double mass, const char16_t* description)
{
    auto data = std::make_shared<SData>();
    data->SelectPoints(Rows({0.1, 0.2}), {0, 0}, {}, 0.0, 1.0, mass);
    // These members differ from the 1.0 stored under the free space names below. The script finds
    // 21.5 and 60.25 in the isotherm list, which shows that the list takes the members and not the
    // named numbers.
    data->warmFreeSpace = 21.5;
    data->coldFreeSpace = 60.25;
    data->texts[u"analysis gas"] = CStr(u"N2");
    data->texts[u"sample description"] = CStr(description);
    for (const char16_t* name : {u"analysis temperature", u"warm freespace", u"cold freespace", u"sample density",
                                 u"molecular weight", u"molecular csa", u"hard sphere diameter",
                                 u"density conversion factor"})
        data->numbers[name] = 1.0;
    data->numbers[u"sample mass"] = mass;
    return data;
}

// A result carries either plain values or x and y columns here; whatever stays empty is left out
// of the list the script sees.
std::shared_ptr<SReportResults> Results(const char16_t* name, std::vector<double> values, std::vector<double> x = {},
                                        std::vector<double> y = {})
{
    auto r = std::make_shared<SReportResults>();
    r->name = CStr(name);
    r->values = std::move(values);
    r->x = std::move(x);
    r->y = std::move(y);
    return r;
}

// Runs the job and returns the text to compare with "ok". A summary gives the value of its first
// row; if a script leaves output instead, its text is returned, so a failed comparison shows what
// the script said.
std::string RunChecks(const std::shared_ptr<CGasAdsPyScript>& job, const std::shared_ptr<UDRResults>& results)
{
    // The scripts import zov, so the scripting is installed before the job is posted. The results
    // are read after Wait has returned.
    InstallUDRScripting();
    GetPyManager().Post(job);
    EXPECT_EQ(job->Wait(), 0u);
    for (const auto& r : *results) {
        if (r->summary)
            return r->summary->sections.at(0).rows.at(0).second.ToUtf8();
        if (r->output)
            return r->output->text.ToUtf8();
    }
    return "nothing";
}

// Ends each test script with a summary of one row, holding "ok" or the collected messages joined
// by semicolons. The checks append to bad and do not stop, so one run reports several failures.
const char* kEnd = "\nzov.summary('s').add('r', ['x'], ['ok' if not bad else '; '.join(bad)])\n";

// Shows how results become lists with the name last: bet gives its values and the name, bjhads its
// x and y columns and the name, and tplot, which has no data, the name alone.
TEST(ScriptInput, OneDataSetGivesEmptyOverlaysAndKeyZeroAlone)
{
    auto results = std::make_shared<UDRResults>();
    // The isotherm list holds relative pressures, absolute pressures, quantities, the adsorption
    // count, both free spaces, the mass and the description, in this order. The stored quantities
    // 10 and 20 arrive as 5 and 10 for the mass of 2.0. Imports are keyed from 1, so the second
    // one is found under 2.
    auto job = std::make_shared<CGasAdsPyScript>(
        results, CStr(u""),
        CStr::FromUtf8(std::string(R"PY(import zov
p = zov._param
bad = []
if p['DataType'] != 'Physisorption': bad.append('type')
if p['Overlay'] != {}: bad.append('overlay %r' % p['Overlay'])
if list(p['SampleInfo'].keys()) != [0] or list(p['ReportData'].keys()) != [0]: bad.append('keys')
if p['ReportData'][0] != {'bet': [[250.0, 80.0, 57.5], 'bet'], 'bjhads': [[20.0, 30.0], [0.1, 0.2], 'bjhads'], 'tplot': ['tplot']}:
    bad.append('report %r' % p['ReportData'][0])
if sorted(p['Import'].keys()) != [1, 2, 3] or p['Import'][2] != [[5.0], [0.5], 'second']: bad.append('import %r' % p['Import'])
iso = p['Isotherm']
if iso[:4] != [[0.1, 0.2], [76.0, 152.0], [5.0, 10.0], 2] or iso[4:] != [21.5, 60.25, 2.0, 'MCM-41']:
    bad.append('isotherm %r' % iso)
info = p['SampleInfo'][0]
if len(info) != 11 or info['sample mass'] != iso[6] or info['sample description'] != iso[7]: bad.append('info %r' % info)
if type(iso[3]) is not int: bad.append('count type')
if zov.report('bet', 'surface area') != 250.0: bad.append('bet')
)PY") + kEnd),
        std::vector<std::shared_ptr<SData>>{DataSet(2.0, u"MCM-41")},
        std::vector<std::vector<std::shared_ptr<SReportResults>>>{
            {Results(u"bet", {250.0, 80.0, 57.5}), Results(u"bjhads", {}, {20.0, 30.0}, {0.1, 0.2}),
             Results(u"tplot", {})}},
        std::vector<std::shared_ptr<SReportResults>>{Results(u"first", {}, {1.0}, {0.1}),
                                                     Results(u"second", {}, {5.0}, {0.5}),
                                                     Results(u"third", {}, {9.0}, {0.9})});
    EXPECT_EQ(RunChecks(job, results), "ok");
}

TEST(ScriptInput, OverlaysAreNumberedFromOne)
{
    auto results = std::make_shared<UDRResults>();
    // The first data set is the sample itself under key 0, the other two are overlays 1 and 2.
    // What zov.overlay returns has the quantities at index 1, the mass at 5 and the description at
    // 6, each one place before its place in the isotherm list. The mass of 0.5 turns 10 and 20
    // into 20 and 40.
    auto job = std::make_shared<CGasAdsPyScript>(
        results, CStr(u""),
        CStr::FromUtf8(std::string(R"PY(import zov
p = zov._param
bad = []
if sorted(p['Overlay'].keys()) != [1, 2]: bad.append('overlay keys')
if sorted(p['SampleInfo'].keys()) != [0, 1, 2]: bad.append('info keys')
if zov.overlay(2)[5] != 0.0 or zov.overlay(1)[5] != 0.5 or zov.overlay(2)[6] != 'c': bad.append('masses')
if list(zov.overlay(1)[1]) != [20.0, 40.0]: bad.append('per gram %r' % list(zov.overlay(1)[1]))
if p['Import'] != {}: bad.append('imports')
if p['ReportData'][1] != {}: bad.append('no keywords')
)PY") + kEnd),
        std::vector<std::shared_ptr<SData>>{DataSet(2.0, u"a"), DataSet(0.5, u"b"), DataSet(0.0, u"c")},
        std::vector<std::vector<std::shared_ptr<SReportResults>>>{{}, {}, {}},
        std::vector<std::shared_ptr<SReportResults>>{});
    EXPECT_EQ(RunChecks(job, results), "ok");
}

} // namespace
