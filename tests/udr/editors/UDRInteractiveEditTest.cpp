// The interactive editor of a user-defined report slot, headless: the
// slot's script runs alone, its one graph fills pane 0 and notes stand for
// the missing second graph and summary; a range dragged on the isotherm
// becomes the slot's range and the script's graph follows it; closing the
// editor clears the slot's selection and the interactive mode.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <vector>

#include "core/EditorRegistry.h"
#include "support/WindowTest.h"
#include "platform/ui/Frame.h"
#include "reports/framework/GAD.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/ReportTableWin.h"
#include "support/MainWindow.h"
#include "support/SurfaceAreaTestSupport.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRScripting.h"
#include "udr/UserDefReportType.h"
#include "udr/editors/UDRInteractiveEdit.h"
#include "ui/Container.h"

using namespace wintest;

namespace {

class UDRInteractiveEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        InstallUDRScripting();
        SetUDRScriptConfirmation([](const CStr&, const CStr&) { return true; });
        platform::PumpMessages();
    }
    void TearDown() override
    {
        SetUDRScriptConfirmation(nullptr);
        m_Main.Close();
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CUserDefReportType m_type;
    halden::test::CPointSample m_sample{u"/data/sample.smp", u"Sample"};
    GADList m_sets;
};

// The relative pressures of the test's isotherm.
const std::vector<double> kRelative = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.7, 0.9};

TEST_F(UDRInteractiveEditTest, OneGraphShowsPaneZeroAndNotesAndFollowsADraggedRange)
{
    std::vector<double> q;
    for (double x : kRelative)
        q.push_back(100.0 + 50.0 * x);
    m_sets.Append(halden::test::NewPointSet(kRelative, q, 0.162, &m_sample));
    auto& config = *m_type.GetState()->configs[1];
    config.enabled = 1;
    config.range.SetLow(0.0);
    config.range.SetHigh(1.0);
    config.scriptId = m_type.GetState()->scripts->Add(
        CStr(u"g"), CStr(u"import zov\r\np, q, n, w, c, m, d = zov.isotherm()\r\n"
                         u"zov.graph('Range').add('in range', p, q)\r\n"));

    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(10, 10, 10 + 950, 10 + 710)));
    // Through the report type, as the sample's interactive entries open it.
    SetEditorRow(ReportKindEditorRow(CUserDefReportType::kCode, SUDREditorHooks{nullptr, &OpenUDRInteractiveEdit}));
    ASSERT_TRUE(m_type.EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &m_sets, 1));
    RemoveEditorRow(ReportKindEditors(CUserDefReportType::kCode));
    auto* pEditor =
        pFrame->GetEditors().empty() ? nullptr : dynamic_cast<CUDRInteractiveEdit*>(pFrame->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // The editor keeps its own copy of the caller's data sets.
    m_sets.RemoveAll();
    EXPECT_EQ(pEditor->GetDataSets().GetCount(), 1);

    // Only slot 1 is selected, and the type is in interactive mode.
    EXPECT_EQ(m_type.GetState()->configs[1]->interactiveSelection, 1);
    EXPECT_EQ(m_type.GetOverlayFlag(), 1);
    // Pane 0 holds the script's graph with every point; notes 1 and 2.
    CReportGraphData* pGraph = pEditor->GetPaneGraph(0);
    ASSERT_NE(pGraph, nullptr);
    EXPECT_EQ(pEditor->GetPaneGraph(2), nullptr);
    EXPECT_EQ(pEditor->GetTable(), nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 1u);
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers(), kRelative);
    EXPECT_EQ(pEditor->GetNoteWindow(0), nullptr);
    ASSERT_NE(pEditor->GetNoteWindow(1), nullptr);
    ASSERT_NE(pEditor->GetNoteWindow(2), nullptr);
    EXPECT_EQ(pEditor->GetNoteText(1), CStr(10324u));
    EXPECT_EQ(pEditor->GetNoteText(2), CStr(10325u));
    SaveShot(pFrame, "UDRInteractiveEdit2542.png");

    // A range dragged on the isotherm: the slot's range, the script again.
    pEditor->SetModified(false);
    pEditor->SelectionChanged(0, true, 0.1, 0.3, pEditor->GetPointFlags());
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_type.GetState()->configs[1]->range.GetLow(), 0.1);
    EXPECT_DOUBLE_EQ(m_type.GetState()->configs[1]->range.GetHigh(), 0.3);
    EXPECT_EQ(pGraph->GetCurve(0)->GetXDataSet()->GetNumbers(), (std::vector<double>{0.1, 0.15, 0.2, 0.25, 0.3}));
    EXPECT_TRUE(pEditor->IsModified());
    SaveShot(pFrame, "UDRInteractiveEdit2542-range.png");

    // Closing ends the session.
    pFrame->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(m_type.GetState()->configs[1]->interactiveSelection, 0);
    EXPECT_EQ(m_type.GetOverlayFlag(), 0);
}

TEST_F(UDRInteractiveEditTest, ASlotBeyondFourBuildsNoPanes)
{
    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(10, 10, 10 + 950, 10 + 710)));
    auto* pEditor = new CUDRInteractiveEdit(m_type, m_sets, 5, pFrame);
    EXPECT_EQ(pEditor->GetSession(), nullptr);
    EXPECT_EQ(pEditor->GetPaneGraph(0), nullptr);
    EXPECT_EQ(pEditor->GetNoteWindow(1), nullptr);
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

} // namespace
