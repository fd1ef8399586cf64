// Process-control report settings in the data file, the manager that keeps
// the variable list there, the command rules and the write-back question.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "spc/RirOveSPCManager.h"
#include "spc/SPCOutput.h"
#include "spc/SPCReport.h"
#include "spc/SPCTestUtil.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using spctest::ListOf;
using spctest::Spec;
using spctest::Written;

// The tests on this fixture check what SPC objects keep in a data file and read back from it.
// Those that store settings build a report from the file manager, the file's spec and a variable
// list, change it, save it, and build a second object on the same file to see what survived.
// Whether a variable survives depends on the list given at construction, not only on the bytes in
// the file. The plain tests in between pass values straight to free functions and need no folder.
class SPCReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_Folder = halden::test::FreshFolder();
        m_Data = Spec(m_Folder / "SPC_DATA.dat");
    }
    // The test body's locals, which were given the raw pointer from m_pManager, are already
    // destroyed when this runs.
    void TearDown() override { m_pManager.reset(); }

    // Saves the report into the data file through a writing hold.
    template <class Report>
    void Save(Report& report)
    {
        // Binary mode keeps newline bytes untranslated, so the length of the string is the number
        // of bytes written.
        std::ostringstream os(std::ios::out | std::ios::binary);
        report.Write(os);
        // GetSize must match what Write produces. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(report.GetSize(), os.str().size());
        ASSERT_TRUE(report.SaveToFile(m_Data));
    }

    std::unique_ptr<CFileManager> m_pManager;
    fs::path m_Folder;
    CFileSpec m_Data;
};

TEST_F(SPCReportTest, ControlChartSettingsAndALostVariable)
{
    {
        // Constructing the manager is enough to create the data file. The braces end its life
        // before a report opens the same file.
        CRirOveSPCManager manager(m_pManager.get(), CStr::FromUtf8(m_Folder.string()));
        EXPECT_TRUE(fs::exists(m_Folder / "SPC_DATA.dat"));
    }
    {
        CSPCControl report(m_pManager.get(), m_Data, ListOf({108, 135, 146}));
        EXPECT_EQ(report.m_LogoFile.ToUtf8(), "zovlogo.emf");
        EXPECT_EQ(report.m_dLogoHeight, 0.25);
        EXPECT_EQ(report.m_dLogoWidth, 2.0);
        report.m_nXAxisKind = kSPCXMinutes;
        report.GetGraph(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
        report.GetGraph(0).m_nLimit = CControlGraph::kLimitSigma;
        report.GetGraph(0).m_dNSigma = 2.5;
        // Graph 1 is left without a variable on purpose, to show below how gaps are treated.
        report.GetGraph(2).SetVariable(CRirOveSPCVariable(146, 760.0, 0.0));
        report.GetGraph(2).m_nCenter = CControlGraph::kCenterValue;
        report.GetGraph(2).m_dCenterValue = 12.0;
        // A whole path of any length is kept.
        report.m_LogoFile = CStr::FromUtf8("/" + std::string(119, 'l'));
        report.GetSampleList().SetFiles({CFileSpec(u"/data/a.SMP")});
        Save(report);
        // The leading byte is 0 here and 1 for the regression seed. It is built with a count
        // because a "\0" literal would convert to an empty string.
        halden::test::OfferFuzzSeed("spc_control", std::string(1, '\0') + Written(report));

        CSPCVarTable table;
        WORD kind = 0;
        report.FillVarTable(table, kind);
        EXPECT_EQ(kind, kSPCXMinutes);
        // Graphs 0 and 2 have variables and graph 1 has none, so the table closes the gap: 146
        // from graph 2 lands at index 1.
        ASSERT_EQ(table.GetCount(), 2);
        EXPECT_EQ(table.GetItem(1)->GetId(), 146);
        EXPECT_EQ(SPCChartHeight(table.GetCount()), 325);
    }
    {
        CSPCControl again(m_pManager.get(), m_Data, ListOf({108, 135, 146}));
        EXPECT_EQ(again.m_nXAxisKind, kSPCXMinutes);
        EXPECT_EQ(again.GetGraph(0).GetVariable().GetId(), 108);
        EXPECT_EQ(again.GetGraph(0).m_dNSigma, 2.5);
        EXPECT_EQ(again.GetGraph(2).m_dCenterValue, 12.0);
        // One slash plus 119 letters makes 120 characters, so nothing was cut off.
        EXPECT_EQ(again.m_LogoFile.GetLength(), 120);
        ASSERT_EQ(again.GetSampleList().GetFiles().size(), 1u);
    }
    // The list lost 146: its graph starts over; the other stays.
    CSPCControl lost(m_pManager.get(), m_Data, ListOf({108}));
    EXPECT_EQ(lost.GetGraph(0).GetVariable().GetId(), 108);
    // Losing the variable also resets the graph's own settings: the stored centre value 12.0 comes
    // back as 0.0.
    EXPECT_EQ(lost.GetGraph(2).GetVariable().GetId(), 0);
    EXPECT_EQ(lost.GetGraph(2).m_nCenter, CControlGraph::kCenterNone);
    EXPECT_EQ(lost.GetGraph(2).m_dCenterValue, 0.0);
}

TEST_F(SPCReportTest, RegressionKeepsTheAxesOfALostVariable)
{
    {
        CSPCRegression report(m_pManager.get(), m_Data, ListOf({108, 119, 121}));
        EXPECT_TRUE(report.GetEntry(1).axis.IsAutomatic());
        EXPECT_EQ(report.GetEntry(1).axis.GetMaximum().GetValue(), 1000.0);
        report.m_bLabelPoints = 1;
        report.GetEntry(0).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
        report.GetEntry(1).SetVariable(CRirOveSPCVariable(119, 760.0, 0.0));
        report.GetEntry(3).SetVariable(CRirOveSPCVariable(121, 760.0, 0.0));
        // Both axis settings move away from the defaults checked above (automatic, maximum 1000),
        // so the reread cannot pass on defaults.
        report.GetEntry(3).axis.SetAutomatic(false);
        report.GetEntry(3).axis.GetMaximum().SetStoredValue(5.0);
        Save(report);
        halden::test::OfferFuzzSeed("spc_regression", std::string(1, '\1') + Written(report));
        CSPCVarTable table;
        // Starting from 9 shows that FillVarTable really sets the kind to 0.
        WORD kind = 9;
        report.FillVarTable(table, kind);
        EXPECT_EQ(kind, 0);
        ASSERT_EQ(table.GetCount(), 3);
        // Entry 2 is empty and skipped, so entry 3 supplies index 2.
        EXPECT_EQ(table.GetItem(2)->GetId(), 121);
        // Without an independent variable the table stays empty.
        report.GetEntry(0).SetVariable(CRirOveSPCVariable(0));
        // The same table still holds three items from the first call, so a count of 0 shows that
        // filling clears it first. The report was saved before entry 0 was emptied, so the file is
        // unaffected.
        report.FillVarTable(table, kind);
        EXPECT_EQ(table.GetCount(), 0);
    }
    // This list lacks 121, so entry 3 loses its variable. Unlike a control chart graph, it keeps
    // its manual axis and the maximum of 5.
    CSPCRegression again(m_pManager.get(), m_Data, ListOf({108, 119}));
    EXPECT_EQ(again.m_bLabelPoints, 1);
    EXPECT_EQ(again.GetEntry(1).pVariable->GetId(), 119);
    EXPECT_EQ(again.GetEntry(3).pVariable->GetId(), 0);
    EXPECT_FALSE(again.GetEntry(3).axis.IsAutomatic());
    EXPECT_EQ(again.GetEntry(3).axis.GetMaximum().GetValue(), 5.0);
}

TEST(SPCWriteBackTest, QuestionAndKeys)
{
    std::map<std::string, std::string> keys;
    int asked = 0;
    bool okAnswer = true;
    WORD tick = 0;
    // The three callbacks read a key with a default, write a key, and ask the question. They
    // capture by reference, so changing tick or okAnswer steers the next call. The reader tests
    // with count first because keys[key] would insert a missing key and spoil the empty check.
    SSPCWriteBackSettings settings{
        [&](const char* key, int def) { return keys.count(key) ? std::stoi(keys[key]) : def; },
        [&](const char* key, const char* value) { keys[key] = value; },
        [&](WORD& doNotAsk) {
            ++asked;
            doNotAsk = tick;
            return okAnswer;
        }};
    // Recalculate-all off: nothing asked or written.
    EXPECT_EQ(DecideSPCWriteBack(false, 0, settings), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(keys.empty());
    // OK with the box ticked.
    tick = 1;
    EXPECT_EQ(DecideSPCWriteBack(true, 0, settings), 1);
    EXPECT_EQ(asked, 1);
    // The ticked box is stored inverted: doNotAsk 1 becomes "0" here, and the OK answer becomes
    // "1" in the other key.
    EXPECT_EQ(keys["AskAboutSPCWrite"], "0");
    EXPECT_EQ(keys["WriteSPCRecalc"], "1");
    // Not asked again: the stored answer.
    keys["WriteSPCRecalc"] = "0";
    // The stored "0" wins over the 1 passed as second argument, and the counter stays at 1.
    EXPECT_EQ(DecideSPCWriteBack(true, 1, settings), 0);
    EXPECT_EQ(asked, 1);
    // Cancel without the box.
    keys.clear();
    tick = 0;
    okAnswer = false;
    EXPECT_EQ(DecideSPCWriteBack(true, 1, settings), 0);
    // The map was cleared before the call, so both values were written by it: even a cancelled
    // question stores its answer.
    EXPECT_EQ(keys["AskAboutSPCWrite"], "1");
    EXPECT_EQ(keys["WriteSPCRecalc"], "0");
}

TEST(SPCManagerTest, CommandRules)
{
    struct Case { UINT command; bool secured, user, restrict, enabled; };
    // Unsecured, restrict blocks 1085 but not 1086 or 1088. Secured, 1085 and 1087 are off without
    // a user, while 1087 with a user is on even though restrict is set.
    const Case cases[] = {
        {1085, false, false, false, true}, {1085, false, false, true, false}, {1086, false, false, true, true},
        {1088, false, false, true, true},  {1085, true, false, false, false}, {1087, true, false, false, false},
        {1087, true, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSPCCommandEnabled(c.command, c.secured, c.user, c.restrict), c.enabled) << c.command;
    EXPECT_EQ(GetSPCDataFileSpec(CStr::FromUtf8("/x/status/")).GetPath().ToUtf8(), "/x/status/SPC_DATA.dat");
    // A missing trailing slash is supplied, so both spellings of a folder lead to a file directly
    // inside it.
    EXPECT_EQ(GetSPCDataFileSpec(CStr::FromUtf8("/x")).GetPath().ToUtf8(), "/x/SPC_DATA.dat");
}

TEST_F(SPCReportTest, ManagerKeepsItsListInTheDataFile)
{
    {
        CRirOveSPCManager manager(m_pManager.get(), CStr::FromUtf8(m_Folder.string()));
        // A new list already has one entry, so 108 is added at index 1, where the reopened manager
        // looks for it.
        ASSERT_EQ(manager.GetVarList().GetCount(), 1);
        manager.GetVarList().AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
        EXPECT_TRUE(manager.SaveVarList());
        std::unique_ptr<CBaseSPCVarList> copy = manager.CopyVarList();
        manager.RunExtraCommand(manager.GetDataFileSpec(), std::move(copy));   // nothing happens
        EXPECT_EQ(manager.GetVarList().GetCount(), 2);
        // A report saves its settings beside the list while the manager
        // holds the file.
        CSPCControl report(m_pManager.get(), manager.GetDataFileSpec(), manager.CopyVarList());
        report.GetGraph(1).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
        // With an empty spec the report saves to the file it was opened on, as the reread at the
        // end of the test confirms.
        EXPECT_TRUE(report.SaveToFile(CFileSpec()));
    }
    // A missing last folder (the secured mode's "status") is made.
    {
        CRirOveSPCManager secured(m_pManager.get(), CStr::FromUtf8((m_Folder / "status").string() + "/"));
        EXPECT_TRUE(fs::exists(m_Folder / "status" / "SPC_DATA.dat"));
    }
    CRirOveSPCManager again(m_pManager.get(), CStr::FromUtf8(m_Folder.string()));
    ASSERT_EQ(again.GetVarList().GetCount(), 2);
    EXPECT_EQ(again.GetVarList().GetItem(1)->GetId(), 108);
    // List and graph settings share one file; finding both shows that neither save wiped out the
    // other.
    CSPCControl report(m_pManager.get(), again.GetDataFileSpec(), again.CopyVarList());
    EXPECT_EQ(report.GetGraph(1).GetVariable().GetId(), 108);
}

TEST_F(SPCReportTest, OutputTitleAndName)
{
    EXPECT_EQ(GetSPCModelTitle(0, CStr::FromUtf8("Control Chart")).ToUtf8(), "SPC Report - Control Chart");
    CStr printed;
    printed.LoadResString(kSPCPrintTitleId);
    // Models 1 and 2 take the title from the string resource and ignore the name passed in.
    EXPECT_EQ(GetSPCModelTitle(1, CStr::FromUtf8("Control Chart")), printed);
    EXPECT_EQ(GetSPCModelTitle(2, CStr::FromUtf8("x")), printed);

    CSPCSampleList list;
    CFileSpec spec;
    CStr folder;
    EXPECT_FALSE(GetSPCOutputSpec(list, spec, folder));
    // An empty folder tells "no files listed" apart from the next failure, where the folder names
    // the missing directory.
    EXPECT_TRUE(folder.IsEmpty());
    // Only the first file's folder is missing, so the failure shows that the first entry decides
    // the output place.
    list.SetFiles({CFileSpec(CStr::FromUtf8((m_Folder / "gone" / "b.SMP").string())),
                   CFileSpec(CStr::FromUtf8((m_Folder / "a.SMP").string()))});
    EXPECT_FALSE(GetSPCOutputSpec(list, spec, folder));
    EXPECT_NE(folder.ToUtf8().find("gone"), std::string::npos);
    list.SetFiles({CFileSpec(CStr::FromUtf8((m_Folder / "b.SMP").string()))});
    // b.SMP itself is never created; an existing folder is enough. The name is replaced and the
    // sample's extension stays.
    ASSERT_TRUE(GetSPCOutputSpec(list, spec, folder));
    EXPECT_EQ(spec.GetName().ToUtf8(), "SPCReport");
    EXPECT_EQ(spec.GetExtension().ToUtf8(), ".SMP");
}

} // namespace
