// Quantities adsorbed left out of a heat-of-adsorption report: each is
// named below the first page's table with its reason (ticked for fewer
// than two samples, reached by fewer than two, or two or more samples of
// one temperature, where the fit fails), and the rows of the others are
// printed as they are without it. The heats and the reasons are checked
// against an independent numpy computation (isostere_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "reports/hoa/HOAPrint.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "support/TestSupport.h"

namespace {

constexpr double kGasConstant = 0.00831441;
constexpr double kSaturationPressure = 760.0;

// A Henry isotherm q = H p, H = h0 exp(Q / RT), from p/p° 0.001 to xLast:
// a straight isotherm, which the report's curve and a linear
// interpolation follow alike.
struct SLabSample {
    std::string path;
    double dT;
    double dHeat;
    double h0;
    double xLast;
};

SHOAIsotherm LabIsotherm(const SLabSample& s)
{
    SHOAIsotherm iso;
    iso.dSaturationPressure = kSaturationPressure;
    const double h = s.h0 * std::exp(s.dHeat / (kGasConstant * s.dT));
    for (int i = 0; i < 50; ++i) {
        const double x = 0.001 + (s.xLast - 0.001) * i / 49.0;
        iso.points.emplace_back(x, h * x * kSaturationPressure);
    }
    return iso;
}

class CLabSource : public IHOASampleSource {
public:
    explicit CLabSource(std::vector<SLabSample> samples) : m_samples(std::move(samples)) {}
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string&) override
    {
        for (const SLabSample& s : m_samples) {
            if (s.path == path) {
                isotherm = LabIsotherm(s);
                return 0;
            }
        }
        return IDS_HOA_FILE_MISSING;
    }

private:
    std::vector<SLabSample> m_samples;
};

// The three samples of the lab's report: two at 273.15 K (the second holds
// more), one at 298.15 K; each begins below 10 cm³/g, and /short (in
// place of /c) ends near 75.
const SLabSample kLabA{"/a", 273.15, 20.0, 1e-3, 0.9};
const SLabSample kLabB{"/b", 273.15, 20.0, 1.3e-3, 0.9};
const SLabSample kLabC{"/c", 298.15, 20.0, 1e-3, 0.9};
const SLabSample kLabShort{"/c", 298.15, 20.0, 1e-3, 0.031};

CHOADefinition LabSetUp(const std::vector<SLabSample>& samples, const std::vector<std::string>& marks)
{
    CHOADefinition def("Zeolite", "");
    def.m_quantities = {60.0, 70.0, 80.0};
    for (std::size_t i = 0; i < samples.size(); ++i)
        def.AddSample(samples[i].path, samples[i].dT, marks[i]);
    return def;
}

// The numpy script's line per quantity of the set-up.
std::vector<std::string> NumpyReference(const std::vector<SLabSample>& samples, const CHOADefinition& def)
{
    std::ostringstream json;
    json.precision(17);
    json << "{\"quantities\": [60, 70, 80], \"samples\": [";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The set-up lists the samples by temperature.
        std::size_t row = 0;
        while (def.GetSampleFile(row) != samples[i].path)
            ++row;
        json << (i ? ", " : "") << "{\"T\": " << samples[i].dT << ", \"p0\": " << kSaturationPressure
             << ", \"points\": [";
        const SHOAIsotherm iso = LabIsotherm(samples[i]);
        for (std::size_t p = 0; p < iso.points.size(); ++p)
            json << (p ? ", " : "") << "[" << iso.points[p].x << ", " << iso.points[p].y << "]";
        json << "], \"ticked\": [";
        for (std::size_t k = 0; k < 3; ++k)
            json << (k ? ", " : "") << (def.IsSelected(row, k) ? 1 : 0);
        json << "]}";
    }
    json << "]}";
    const auto file = halden::test::FreshFolder() / "setup.json";
    halden::test::WriteFileText(file, json.str());
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string tests = source ? source : "tests";
    int status = -1;
    const std::string out = halden::test::RunTool(
        "/usr/bin/python3 '" + tests + "/reports/hoa/isostere_reference.py' '" + file.string() + "'", &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    std::istringstream is(out);
    for (std::string line; std::getline(is, line);)
        lines.push_back(line);
    return lines;
}

// The texts of a page's text items, in order.
std::vector<std::string> TextsOf(const CReportTypeData& page)
{
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        if (const auto* pText = dynamic_cast<const CReportTextData*>(page.GetItem(i)))
            notes.push_back(pText->GetText().ToUtf8());
    }
    return notes;
}

// The table's rows: quantity, slope, intercept, heat, heat error.
std::vector<std::vector<double>> TableRows(const CReportModel& model)
{
    const CDataSetColumnList& columns = model.GetColumns();
    std::vector<std::vector<double>> rows;
    for (std::size_t r = 0; columns.GetCount() >= 5 && r < columns.GetAt(0)->GetCount(); ++r) {
        std::vector<double> row;
        for (std::size_t c = 0; c < 5; ++c)
            row.push_back(columns.GetAt(c)->GetValue(r));
        rows.push_back(row);
    }
    return rows;
}

std::unique_ptr<CReportModel> TableModel(const CHOAReport& report, CHOADefinition& def)
{
    def.m_awPages[1] = def.m_awPages[2] = 0; // the table's columns are the model's only columns
    return BuildHOAReportModel(report, def, MakeHOAHeaderInfo(def, CStr(u"Halden"), CStr()));
}

// Each case: the samples, their marks (in the order given) and the lines
// that name the quantities left out. The heats of the others are numpy's
// and those of the same set-up with every quantity ticked.
TEST(HOALeftOut, EachQuantityLeftOutIsNamedWithItsReasonAndTheOthersPrintAsBefore)
{
    const std::string heading = CStr(IDS_HOA_LEFT_OUT).ToUtf8();
    struct SCase {
        const char* what;
        std::vector<SLabSample> samples;
        std::vector<std::string> marks;
        std::vector<double> kept;
        std::vector<std::string> notes;
    };
    const SCase cases[] = {
        {"80 unticked for the one sample at 298.15 K: its two samples share 273.15 K",
         {kLabA, kLabB, kLabC},
         {"111", "111", "110"},
         {60.0, 70.0},
         {heading, "80.0000 cm³/g STP: left out: the fit failed, its 2 samples were all measured at one "
                   "temperature, 273.150 K."}},
        {"80 unticked for a 273.15 K sample, and the other one at 298.15 K ends below it",
         {kLabA, kLabB, kLabShort},
         {"111", "110", "111"},
         {60.0, 70.0},
         {heading, "80.0000 cm³/g STP: left out: only 1 of the 2 samples that have it ticked reach it on their "
                   "isotherms."}},
        {"70 ticked for one sample, 80 for none",
         {kLabA, kLabB, kLabC},
         {"110", "100", "100"},
         {60.0},
         {heading, "70.0000 cm³/g STP: left out: fewer than two samples have it ticked.",
          "80.0000 cm³/g STP: left out: fewer than two samples have it ticked."}},
        {"every quantity ticked: nothing to name",
         {kLabA, kLabB, kLabC},
         {"111", "111", "111"},
         {60.0, 70.0, 80.0},
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CHOADefinition def = LabSetUp(c.samples, c.marks);
        CLabSource source(c.samples);
        CHOAReport report(def);
        ASSERT_TRUE(report.Calculate(source));
        EXPECT_TRUE(report.GetMessages().empty());
        const auto pModel = TableModel(report, def);
        ASSERT_EQ(pModel->GetPageCount(), 1u);
        EXPECT_EQ(TextsOf(*pModel->GetPage(0)), c.notes);

        // numpy leaves out the same quantities and gives the same heats.
        const std::vector<std::string> reference = NumpyReference(c.samples, def);
        ASSERT_EQ(reference.size(), 3u);
        const std::vector<std::vector<double>> rows = TableRows(*pModel);
        ASSERT_EQ(rows.size(), c.kept.size());
        std::size_t r = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double q = def.m_quantities[k];
            if (r < rows.size() && rows[r][0] == q) {
                double heat = 0.0;
                ASSERT_EQ(std::sscanf(reference[k].c_str(), "heat %lf", &heat), 1) << reference[k];
                EXPECT_NEAR(rows[r][3], heat, 1e-6) << q;
                EXPECT_GT(heat, 10.0) << q;
                ++r;
            } else {
                EXPECT_EQ(reference[k].rfind("heat", 0), std::string::npos) << q << ": " << reference[k];
            }
        }
        EXPECT_EQ(r, rows.size());

        // The rows kept are those of the set-up with every quantity ticked,
        // to the last bit.
        CHOADefinition all = LabSetUp(c.samples, {"111", "111", "111"});
        CHOAReport full(all);
        ASSERT_TRUE(full.Calculate(source));
        const std::vector<std::vector<double>> fullRows = TableRows(*TableModel(full, all));
        for (const std::vector<double>& row : rows) {
            bool bFound = false;
            for (const std::vector<double>& other : fullRows)
                bFound = bFound || other == row;
            EXPECT_TRUE(bFound) << row[0];
        }
    }
}

// The reasons as the calculation keeps them, and the reference's: the
// quantity, the samples that tick it and the points its isostere got.
TEST(HOALeftOut, TheCalculationKeepsEachReasonInTheOrderOfTheQuantities)
{
    const std::vector<SLabSample> samples = {kLabA, kLabB, kLabShort};
    CHOADefinition def = LabSetUp(samples, {"010", "001", "011"});
    CLabSource source(samples);
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source));
    ASSERT_EQ(report.GetIsosteres().size(), 1u);
    EXPECT_EQ(report.GetIsosteres()[0].GetQuantity(), 70.0);
    const std::vector<SHOALeftOut>& out = report.GetLeftOut();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].dQuantity, 60.0);
    EXPECT_EQ(out[0].reason, EHOALeftOut::NotShared);
    EXPECT_EQ(out[0].nChecked, 0u);
    EXPECT_EQ(out[1].dQuantity, 80.0);
    EXPECT_EQ(out[1].reason, EHOALeftOut::NotReached);
    EXPECT_EQ(out[1].nChecked, 2u);
    EXPECT_EQ(out[1].nPoints, 1u); // /short ends below 80
    const std::vector<std::string> reference = NumpyReference(samples, def);
    ASSERT_EQ(reference.size(), 3u);
    EXPECT_EQ(reference[0], "not-shared");
    EXPECT_EQ(reference[1].rfind("heat ", 0), 0u) << reference[1];
    EXPECT_EQ(reference[2], "not-reached 1");
}

// With the table not printed the note ends the first page printed; with
// nothing left to report the report gives the reason it always gave.
TEST(HOALeftOut, TheNoteEndsTheFirstPagePrintedAndNothingLeftKeepsItsMessage)
{
    CHOADefinition def = LabSetUp({kLabA, kLabB, kLabC}, {"111", "111", "110"});
    CLabSource source({kLabA, kLabB, kLabC});
    CHOAReport report(def);
    ASSERT_TRUE(report.Calculate(source));
    def.m_awPages[0] = 0;
    const auto pModel = BuildHOAReportModel(report, def, MakeHOAHeaderInfo(def, CStr(u"Halden"), CStr()));
    ASSERT_EQ(pModel->GetPageCount(), 2u);
    const std::vector<std::string> notes = TextsOf(*pModel->GetPage(0));
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].rfind("80.0000 cm³/g STP: left out: the fit failed", 0), 0u) << notes[1];
    EXPECT_TRUE(TextsOf(*pModel->GetPage(1)).empty());

    // Only the two samples of one temperature tick anything: no isostere
    // is left, and the message is the one-temperature one.
    CHOADefinition one = LabSetUp({kLabA, kLabB, kLabC}, {"111", "111", "000"});
    CHOAReport none(one);
    EXPECT_FALSE(none.Calculate(source));
    EXPECT_EQ(none.GetError(), IDS_HOA_ONE_TEMPERATURE);
    EXPECT_EQ(none.GetLeftOut().size(), 3u);
}

} // namespace
