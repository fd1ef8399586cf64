#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "storage/FileManager.h"
#include "support/TestReportType.h"
#include "support/TestSupport.h"

using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

namespace {

std::string U(const CStr& s) { return s.ToUtf8(); }

template <class T>
std::string Written(T& object)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    object.Write(os);
    return os.str();
}

template <class T>
WORD ReadFrom(T& object, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return object.Read(is);
}

class ReportFramework : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        m_Spec = CFileSpec(CStr::FromUtf8((m_Folder / "*.SMP").string()));
    }
    bool Fill(CReportListBase& list, bool key16)
    {
        const auto rows = GetReportTypeTable(key16);
        return FillReportList(list, rows, m_pManager.get(), m_Spec, 3);
    }
    std::filesystem::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
    CFileSpec m_Spec;
};

// ---- report type base ------------------------------------------------------------------------

TEST(ReportTypeBase, DoErrorPrintsTheInternalLinesAndTheMessages)
{
    CTestReportType type;
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    auto* pItem = dynamic_cast<CReportTableData*>(type.DoError(page, model, nullptr));
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetRect(), (SReportRect{75, 0, 775, 50}));
    ASSERT_EQ(pItem->GetInfoCount(), 1u);
    EXPECT_EQ(pItem->GetInfo(0)->m_nColumnWidth, 500);
    EXPECT_FALSE(pItem->IsTableFlagSet(0));
    EXPECT_EQ(U(pItem->GetInfo(0)->m_pColumn->GetText(0)),
              "9998- (INTERNAL) ::DoError called with no initialization error.");

    type.ReportNoData();
    EXPECT_EQ(U(type.GetErrorList().GetErrors().at(0)),
              "1001-  INTERNAL ERROR: No sample data items passed to class TestReportType");
    GADList none;
    type.Calculate(none);   // a new calculation starts with an empty list
    auto* pAgain = dynamic_cast<CReportTableData*>(type.DoError(page, model, pItem));
    EXPECT_EQ(U(pAgain->GetInfo(0)->m_pColumn->GetText(0)), "9997- (INTERNAL) ::DoError called with no errors.");
}

TEST(ReportTypeBase, CalculateShowsThatCalculationsMessagesOnly)
{
    STestReportTypeConfig config;
    config.aMessages = {CStr(u"1050- first"), CStr(u"1051- second")};
    CTestReportType type(config);
    GADList sets;
    type.Calculate(sets);
    type.Calculate(sets);
    EXPECT_EQ(type.GetErrorList().GetErrors().size(), 2u);
    type.SetErrorReporting(false);
    EXPECT_EQ(type.AddError(CStr(u"x")), 0);
}

TEST(ReportTypeBase, CalcCountFollowsTheDataSetsAndInteractiveMode)
{
    STestReportTypeConfig all;
    all.bWantsAll = true;
    CTestReportType wants(all);
    CTestReportType single;
    GADList sets;
    EXPECT_EQ(wants.GetCalcCount(sets), 0);
    for (int i = 0; i < 3; ++i)
        sets.Append(new GAD(nullptr));
    EXPECT_EQ(wants.GetCalcCount(sets), 3);
    EXPECT_EQ(single.GetCalcCount(sets), 1);
    wants.SetOverlayFlag(1);
    wants.SetInteractiveOverlays(0);
    EXPECT_EQ(wants.GetCalcCount(sets), 1);
    wants.SetInteractiveOverlays(1);
    EXPECT_EQ(wants.GetCalcCount(sets), 3);
}

TEST(ReportTypeBase, SubReportTitlesOfTheSummary)
{
    STestReportTypeConfig summary;
    summary.nCode = 100;
    CTestReportType type(summary);
    EXPECT_EQ(U(type.GetSubReportTitle(0)), U(CStr(7631)));
    EXPECT_EQ(U(type.GetSubReportTitle(1)), U(CStr(7631)) + " - 2");
}

TEST(ReportTypeBase, TheSettingsBlockKeepsTheClassCode)
{
    CTestReportType type;
    type.SetTitleText(CStr(u"My BET"));
    type.SetStoredFlag(0);
    std::string bytes = Written(type);
    ASSERT_EQ(bytes.size(), type.GetSize());
    // The stored code sits after the two texts and the reserved bytes.
    const std::size_t codeAt = bytes.size() - 2 - 2 - 2;
    EXPECT_EQ(std::string(bytes, codeAt - 4, 4), std::string(4, '\0'));
    bytes[codeAt] = 0x7B;
    CTestReportType back;
    ASSERT_EQ(ReadFrom(back, bytes), 1);
    EXPECT_EQ(back.GetReportCode(), 103);
    EXPECT_EQ(U(back.GetTitleText()), "My BET");
    EXPECT_EQ(back.GetStoredFlag(), 0);
}

// ---- registration and copies --------------------------------------------------------------------

TEST_F(ReportFramework, TheKindsRegisterInOrder)
{
    ReportList on;
    ASSERT_TRUE(Fill(on, true));
    ASSERT_EQ(on.GetCount(), 22);
    EXPECT_EQ(on.GetAt(0)->GetReportCode(), 100);
    EXPECT_EQ(on.GetAt(21)->GetReportCode(), 111);
    EXPECT_EQ(on.FindByCode(124), nullptr);
    EXPECT_EQ(on.FindByCode(125), nullptr);
    EXPECT_EQ(FindReportIndexByCode(&on, 124), -1);
    EXPECT_EQ(FindReportIndexByCode(&on, 125), -1);

    ReportList off;
    ASSERT_TRUE(Fill(off, false));
    ASSERT_EQ(off.GetCount(), 24);
    EXPECT_EQ(off.GetAt(14)->GetReportCode(), 125);
    EXPECT_EQ(off.GetAt(19)->GetReportCode(), 124);
}

std::unique_ptr<CReportTypeBase> FailingCreator(CFileManager*, const CFileSpec&, LONG, const SReportKindInfo&)
{
    return nullptr;
}

TEST_F(ReportFramework, AFailingFifthTypeLeavesFour)
{
    std::vector<SReportTypeRow> rows = GetReportTypeTable(true);
    rows[4].pCreate = &FailingCreator;
    ReportList list;
    EXPECT_FALSE(FillReportList(list, rows, m_pManager.get(), m_Spec, 3));
    EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(ReportFramework, CopiesCloneAndSharesDoNotOwn)
{
    ReportList prototypes;
    ASSERT_TRUE(Fill(prototypes, true));
    {
        auto clones = prototypes.NewClone(nullptr);
        ASSERT_EQ(clones->GetCount(), 22);
        for (WORD i = 0; i < 22; ++i) {
            EXPECT_NE(clones->GetAt(i), prototypes.GetAt(i));
            EXPECT_EQ(clones->GetAt(i)->GetReportCode(), prototypes.GetAt(i)->GetReportCode());
        }
        EXPECT_TRUE(clones->IsOwning());
    }
    {
        auto shared = prototypes.NewShared();
        EXPECT_FALSE(shared->IsOwning());
        EXPECT_EQ(shared->GetAt(3), prototypes.GetAt(3));
    }
    EXPECT_EQ(prototypes.GetAt(21)->GetReportCode(), 111);   // still alive
    EXPECT_EQ(prototypes.GetPointSelection(0), 1);
    EXPECT_EQ(prototypes.GetPointSelection(1), 0);            // the isotherm
}

TEST_F(ReportFramework, APlaceholderKeepsItsRecordByteForByte)
{
    ReportList list;
    ASSERT_TRUE(Fill(list, true));
    auto* pBet = dynamic_cast<CPlaceholderReportType*>(list.FindByCode(103));
    ASSERT_NE(pBet, nullptr);
    std::string record = std::string(1, '\x09') + Written(*pBet).substr(1) + std::string("\x01\x02\x03\xFF", 4);
    ASSERT_EQ(ReadFrom(*pBet, record), 1);
    EXPECT_EQ(Written(*pBet), record);
    EXPECT_EQ(pBet->GetSize(), record.size());
    auto clone = pBet->Clone(nullptr);
    EXPECT_EQ(Written(*clone), record);
}

// ---- report options ------------------------------------------------------------------------------

class ReportOptionsTest : public ReportFramework {
protected:
    void SetUp() override
    {
        ReportFramework::SetUp();
        ASSERT_TRUE(Fill(m_Prototypes, true));
    }
    ReportList m_Prototypes;
};

TEST_F(ReportOptionsTest, DefaultsAndTheVersionFourLayout)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    EXPECT_EQ(options.GetReportList().GetCount(), 22);
    EXPECT_EQ(U(options.GetDescription()), "Report Options");
    EXPECT_EQ(options.GetShowCaption(), 1);
    EXPECT_EQ(options.GetShowLogo(), 1);
    EXPECT_EQ(options.GetLogoHeight(), 0.25);
    EXPECT_EQ(options.GetLogoWidth(), 2.0);
    EXPECT_EQ(options.GetTubeDiameter(), 9.53);
    options.SelectReport(103);
    options.SelectReport(103);
    options.SelectReport(124);   // not registered with key 16 on
    EXPECT_EQ(options.GetSelectedCount(), 1);
    EXPECT_FALSE(options.SetTubeDiameter(0.5));
    EXPECT_EQ(options.GetTubeDiameter(), 9.53);

    const std::string bytes = Written(options);
    ASSERT_EQ(bytes.size(), options.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 4);
    EXPECT_EQ(bytes.substr(1, 2), std::string("\x03\x00", 2));
    EXPECT_EQ(bytes.substr(3, 2), std::string("\x01\x00", 2));
    EXPECT_EQ(bytes.substr(5, 2), std::string("\x67\x00", 2));
    EXPECT_EQ(bytes.back(), '\0');   // the empty imported-distribution record

    CGasAdsReportOpt back(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    ASSERT_EQ(ReadFrom(back, bytes), 1);
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(ReportOptionsTest, SelectionRules)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    options.SelectReport(100);
    options.SelectReport(103);
    options.DeselectReport(103);
    options.DeselectReport(100);
    for (WORD code : options.GetSelectedCodes())
        EXPECT_EQ(code, 0);

    // A stored 124 is dropped and the next code checked in its place.
    std::string bytes = Written(options);
    bytes[3] = 3;
    const WORD codes[3] = {124, 124, 105};
    for (int i = 0; i < 3; ++i) {
        bytes[5 + 2 * i] = static_cast<char>(codes[i] & 0xFF);
        bytes[6 + 2 * i] = 0;
    }
    ASSERT_EQ(ReadFrom(options, bytes), 1);
    EXPECT_EQ(options.GetSelectedCount(), 1);
    EXPECT_EQ(options.GetSelectedCode(0), 105);

    // More than 30 selected codes fail the read.
    bytes[3] = 31;
    EXPECT_EQ(ReadFrom(options, bytes), 0);
    EXPECT_EQ(options.GetSelectedCount(), 0);
}

TEST_F(ReportOptionsTest, OverlayListVersions)
{
    OverlayList list;
    for (int i = 0; i < 25; ++i)
        list.SetFile(i, CStr::FromUtf8("f" + std::to_string(i)));
    EXPECT_EQ(U(list.GetFile(25)), "f0");
    std::string v1(1, '\x01');
    for (int i = 0; i < 3; ++i) {
        std::string field = "n" + std::to_string(i);
        field.resize(80, '\0');
        v1 += field;
    }
    OverlayList back;
    ASSERT_EQ(ReadFrom(back, v1), 1);
    EXPECT_EQ(U(back.GetFile(2)), "n2");
    EXPECT_TRUE(back.GetFile(3).IsEmpty());
    EXPECT_EQ(Written(list).size(), list.GetSize());
}

TEST_F(ReportOptionsTest, OlderImports)
{
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &m_Prototypes);
    std::vector<unsigned char> si(80, 0);
    si[26] = 1;
    si[27] = 1;
    si[53] = 1;
    options.ImportLegacySIReports(si, CStr(u"cap"));
    ASSERT_EQ(options.GetSelectedCount(), 2);
    EXPECT_EQ(options.GetSelectedCode(0), 102);
    EXPECT_EQ(options.GetSelectedCode(1), 103);

    std::vector<unsigned char> sm(100, 0);
    const float inside = 6.0f;
    std::memcpy(&sm[26], &inside, 4);
    options.ImportLegacySMReports(sm, CStr());
    EXPECT_EQ(options.GetTubeDiameter(), 6.0);
    const float outside = 13.0f;
    std::memcpy(&sm[26], &outside, 4);
    options.ImportLegacySMReports(sm, CStr());
    EXPECT_EQ(options.GetTubeDiameter(), 6.0);
}

} // namespace
