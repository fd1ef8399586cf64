// The adsorptive's report items: the properties table with the rows the
// record's capabilities choose, and the saturation-pressure table of its
// points.
#include "gas/GasAdsAdsorptiveData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Format.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "GasTestUtil.h"

using namespace halden::test;
using namespace halden::test::gas;

namespace {

// Fixture for records built on the base class's manager. A test that makes a record first calls
// UseCapabilities, because the rows a report gets depend on the capability numbers in force.
class AdsorptiveReportTest : public CGasFileTest {
protected:
    std::unique_ptr<CGasAdsAdsorptiveData> NewRecord(const std::string& name)
    {
        return std::make_unique<CGasAdsAdsorptiveData>(m_pManager.get(), SpecOf(Path(name)), 4, 320, CStr(u"N2"));
    }
    // The texts of the model's column n.
    static std::vector<std::string> Texts(const CReportModel& model, std::size_t n)
    {
        // A column the model does not have gives an empty vector, so a missing table shows up as a
        // failed comparison and not as a null dereference.
        std::vector<std::string> texts;
        const CDataSetColumn* pColumn = model.GetColumns().GetAt(n);
        if (pColumn == nullptr)
            return texts;
        for (const CStr& text : pColumn->GetTexts())
            texts.push_back(text.ToUtf8());
        return texts;
    }
    // Expected texts are built from their ids through CStr(UINT), so the tests name captions by
    // number and do not spell them out.
    static std::string S(UINT id) { return CStr(id).ToUtf8(); }
};

TEST_F(AdsorptiveReportTest, TheProgramsProfileGivesItsRows)
{
    // The program's own profile: 1037, 1041, 1045 and 1056 on.
    UseCapabilities({1037, 1041, 1045, 1056});
    auto record = NewRecord("n2.ADP");
    record->SetName(CStr(u"Nitrogen"));
    record->SetFormula(CStr(u"N2"));
    record->SetSaturationLock(1);
    // The correction kind picks the pair of rows after 8310: by factor it is 8164 and 8165, while
    // the cases of the next test show 8197 and 8196 for the value 0.
    record->SetCompressibilityCorrection(CGasAdsAdsorptiveData::CORRECTION_BY_FACTOR);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CExportOpts options;
    CReportDataItemBase* pLast = record->AddReportItems(page, model, &options, nullptr);
    ASSERT_NE(pLast, nullptr);
    // The properties table and then the saturation-pressure table.
    EXPECT_EQ(page.GetItemCount(), 2u);
    // The properties table is added first, so its labels and values are the model's columns 0 and
    // 1. The saturation table's texts must not land in these two columns, or the exact comparison
    // below would fail.
    const std::vector<std::string> labels = Texts(model, 0);
    const std::vector<std::string> values = Texts(model, 1);
    const std::vector<std::string> expected = {S(8160), S(8179), S(8304), S(8307), S(8310),
                                               S(8164), S(8165), S(8766), S(8170)};
    EXPECT_EQ(labels, expected);
    // This has to stop the test on a mismatch, because the lines below index up to values[8].
    ASSERT_EQ(values.size(), expected.size());
    EXPECT_EQ(values[0], "Nitrogen  (N2)");
    EXPECT_EQ(values[1], S(3700));
    // Only the number is compared here; the text that follows it in the cell is left open.
    EXPECT_EQ(values[2].substr(0, 7), "1050.00");
    // 3.86 Å in the active small-length unit (nm).
    EXPECT_EQ(values[3], "0.386 " + S(3201));
    EXPECT_EQ(values[4], "0.162 " + S(3687));
    EXPECT_EQ(values[5], "0.0000620");
    EXPECT_EQ(values[6], "0.0015468");
    EXPECT_EQ(values[7], "28.01");
    EXPECT_EQ(values[8], S(8171));
}

TEST_F(AdsorptiveReportTest, RowsFollowTheCapabilitiesAndTheDosingMode)
{
    // One case: the capabilities in force, the correction and dosing mode set on the record, the
    // label ids in row order, and whether the second table is expected.
    struct SCase {
        std::vector<LONG> capabilities;
        short correction;
        short mode;
        std::vector<UINT> labels;
        bool bPSatTable;
    };
    // The lock row 8179 is dropped only in the case with 1050 and without 1056. The label-only
    // rows 8193 and 8194 need both numbers. Rows that belong to a dosing mode come last, after
    // 8170: mode 1 with 1045 adds 24333 and 24334, and mode 3 with 1047 adds 24336 before 24335.
    const std::vector<SCase> cases = {
        // No capability: no diameter row; the factors; the saturation table.
        {{}, 1, 0, {8160, 8179, 8304, 8310, 8164, 8165, 8766, 8170}, true},
        // 1050 without 1056: no lock row; by the model: the model rows.
        {{1050}, 0, 0, {8160, 8304, 8310, 8197, 8196, 8766, 8170}, true},
        // 1050 and 1056 by the model: the label-only row first.
        {{1050, 1056}, 0, 0, {8160, 8179, 8304, 8310, 8194, 8197, 8196, 8766, 8170}, true},
        // 1050 by the factors: the label-only row 8193 before them.
        {{1050, 1056}, 1, 0, {8160, 8179, 8304, 8310, 8193, 8164, 8165, 8766, 8170}, true},
        // 1061: the mass-flow constant; 1057: no saturation table.
        {{1061, 1057}, 1, 0, {8160, 8179, 8304, 8310, 8164, 8165, 8766, 8767, 8170}, false},
        // The second mode with its two options.
        {{1045}, 1, 1, {8160, 8179, 8304, 8310, 8164, 8165, 8766, 8170, 24333, 24334}, true},
        // The vapor mode: its temperature and option.
        {{1047}, 1, 3, {8160, 8179, 8304, 8310, 8164, 8165, 8766, 8170, 24336, 24335}, true},
    };
    int n = 0;
    for (const SCase& c : cases) {
        // The trace takes the value of n now, so a failure reports the index of its own case
        // although n is raised two lines further down.
        SCOPED_TRACE(n);
        UseCapabilities(c.capabilities);
        auto record = NewRecord("case" + std::to_string(n++) + ".ADP");
        record->SetCompressibilityCorrection(c.correction);
        record->SetDosingMode(c.mode);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Page"));
        record->AddReportItems(page, model, nullptr, nullptr);
        // The whole label column is compared as a vector, so an extra, missing or misplaced row
        // fails the case.
        std::vector<std::string> expected;
        for (UINT id : c.labels)
            expected.push_back(S(id));
        EXPECT_EQ(Texts(model, 0), expected);
        // The properties table is there in each case; the second item is the saturation table,
        // which capability 1057 suppresses.
        EXPECT_EQ(page.GetItemCount(), c.bPSatTable ? 2u : 1u);
    }
}

TEST_F(AdsorptiveReportTest, TheMixtureModesNameTheMixture)
{
    UseCapabilities({1055, 1044});
    auto record = NewRecord("mix.ADP");
    // One record serves both modes, but each pass gets a new model, so the mixture text cannot be
    // left over from the pass before.
    for (short mode : {1, 2}) {
        record->SetDosingMode(mode);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Page"));
        record->AddReportItems(page, model, nullptr, nullptr);
        const std::vector<std::string> values = Texts(model, 1);
        EXPECT_NE(std::find(values.begin(), values.end(), record->GetMixtureText().ToUtf8()), values.end()) << mode;
    }
    // With 1045 the second mode is a mode of its own.
    UseCapabilities({1045});
    // The same mode 1 that showed the mixture text above must now show text 8172, because 1045 is
    // in force.
    auto second = NewRecord("second.ADP");
    second->SetDosingMode(1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    second->AddReportItems(page, model, nullptr, nullptr);
    const std::vector<std::string> values = Texts(model, 1);
    EXPECT_NE(std::find(values.begin(), values.end(), S(8172)), values.end());
}

TEST_F(AdsorptiveReportTest, HiddenCaptionsHideTheLabels)
{
    UseCapabilities({1037, 1041, 1045, 1056});
    auto record = NewRecord("hidden.ADP");
    CExportOpts options;
    // With captions switched off, each label must read as text 4262 and not as its own caption.
    // The capabilities are those of the first test, so the same rows are asked for.
    options.Set(CExportOpts::kCaptions, 0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    record->AddReportItems(page, model, &options, nullptr);
    for (const std::string& label : Texts(model, 0))
        EXPECT_EQ(label, S(4262));
}

TEST_F(AdsorptiveReportTest, TheSaturationTableOfTheTenDefaultPoints)
{
    // A default-constructed table already holds its ten points, so neither a record nor
    // capabilities are needed here.
    CPSatTable table;
    ASSERT_EQ(table.GetCount(), 10);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"Page"));
    CReportDataItemBase* pItem = table.AddReportTable(page, model, nullptr);
    ASSERT_NE(pItem, nullptr);
    // AddReportTable returns the base item type; the cast confirms the kind of item and gives
    // access to its column infos.
    auto* pTable = dynamic_cast<CReportTableData*>(pItem);
    ASSERT_NE(pTable, nullptr);
    // Three right-aligned columns: the numbers, 7761 and 7762 with units.
    ASSERT_EQ(pTable->GetInfoCount(), 3u);
    EXPECT_EQ(pTable->GetInfo(1)->m_strHeading.ToUtf8(), S(7761) + " (" + S(3329) + ")");
    EXPECT_EQ(pTable->GetInfo(2)->m_strHeading.ToUtf8(), S(7762) + " (" + S(3375) + ")");
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(pTable->GetInfo(i)->GetJustify(), 2) << i;
    // The table is alone in this model, so its columns start at 0.
    const std::vector<std::string> numbers = Texts(model, 0);
    const std::vector<std::string> pressures = Texts(model, 1);
    const std::vector<std::string> temperatures = Texts(model, 2);
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // Points pair up by index and show three decimals: the sixth is 759.833 at 77.350.
    EXPECT_EQ(pressures, (std::vector<std::string>{"600.193", "634.512", "674.383", "720.420", "742.119", "759.833",
                                                    "777.867", "805.525", "853.268", "903.122"}));
    EXPECT_EQ(temperatures, (std::vector<std::string>{"75.400", "75.850", "76.350", "76.900", "77.150", "77.350",
                                                       "77.550", "77.850", "78.350", "78.850"}));
}

} // namespace
