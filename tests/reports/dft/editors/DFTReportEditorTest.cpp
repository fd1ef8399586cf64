// The options page of a DFT pore-size report driven headless over a small
// model library: the model, smoothing and sub-report fields, a sub-report's
// check stored, its edit button following whether it can be edited and
// opening a graph's options in a window of its own, Cancel in that window
// and in the page dropping what each changed, and a new model or user
// weight making the computed results stale; a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DFTModelFiles.h"
#include "core/EditorRegistry.h"
#include "support/MainWindow.h"
#include "support/WindowTest.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/editors/DFTModelIDEdit.h"
#include "reports/dft/editors/DFTRegularizationEdit.h"
#include "reports/dft/editors/DFTReportEditor.h"
#include "reports/dft/editors/DFTResultGraphEditor.h"
#include "reports/dft/DFTSubReports.h"
#include "reports/framework/ReportKinds.h"
#include "platform/ui/Frame.h"
#include "support/TestSupport.h"
#include "ui/Container.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVView.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

class DFTReportEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        m_pMain = m_Main.Open({900, 640});
        ASSERT_NE(m_pMain, nullptr);
        const fs::path program = halden::test::HomeFolder() / "dft_report_editor";
        fs::create_directories(program / "models");
        m_slit = CDFTModelID(0, 0, 0, 77.35, CStr(u"N2"), CStr(u"N2 slit"), CStr(u"Pore Size"), CStr());
        dfttest::WriteModel(program / "models" / "slit.df3", m_slit);
        dfttest::WriteModel(program / "models" / "wide.df3",
                            CDFTModelID(0, 0, 0, 77.35, CStr(u"N2"), CStr(u"N2 wide slit"), CStr(u"Pore Size"),
                                        CStr()));
        DeleteDFTModelList(nullptr);
        CreateDFTModelList(CStr::FromUtf8(program.string()), nullptr);
        m_pType = std::make_unique<CDFTPoreSizeReportType>(nullptr, CFileSpec(), 3,
                                                           *FindReportKind(RC_DFT_PORE_SIZE));
        m_pType->m_model = m_slit;
        m_pType->m_regularization.SetIndex(4);
    }
    void TearDown() override
    {
        m_Main.Close();
        DeleteDFTModelList(nullptr);
        ClearEditorRows();
        CDFTResultGraph::SetEditorOpener(nullptr);
        EditorWindowTest::TearDown();
    }
    CDFTReportEditor* Open()
    {
        m_pFrame = new CContainer(nullptr);
        if (!m_pFrame->Create(CRect(10, 10, 650, 470)))
            return nullptr;
        // The type opens its page through the creator the program installs.
        InstallDFTEditors();
        if (!m_pType->Edit(m_pFrame))
            return nullptr;
        m_pFrame->SelectView(0, false);
        platform::PumpMessages();
        return dynamic_cast<CDFTReportEditor*>(m_pFrame->GetEditors().at(0));
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CDFTModelID m_slit;
    std::unique_ptr<CDFTPoreSizeReportType> m_pType;
    CContainer* m_pFrame = nullptr;
};

TEST_F(DFTReportEditorTest, FieldsOfThePoreSizePage)
{
    // Filling the list leaves every sub-report's switch as it was.
    CDFTSubReportList& reports = m_pType->GetSubReports();
    ASSERT_GE(reports.GetCount(), 3);
    std::vector<bool> enabled;
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        reports.GetAt(i)->SetEnabled(i % 2 == 0 ? 1 : 0);
        enabled.push_back(i % 2 == 0);
    }
    CDFTReportEditor* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    CZVComboBoxField* pModels = pEditor->GetModelFields()->GetModelList();
    ASSERT_EQ(pModels->GetItemCount(), 2);
    EXPECT_EQ(pModels->GetItemText(pModels->GetSelection()), CStr(u"N2 slit"));
    EXPECT_EQ(pEditor->GetSmoothingFields()->GetList()->GetSelection(), 4);
    // Both variants shown, the second one for a pore-size type.
    EXPECT_EQ(pEditor->GetModelFields()->GetFirstChoice()->GetSelection(), 0);
    EXPECT_EQ(pEditor->GetModelFields()->GetSecondChoice()->GetSelection(), 0);
    EXPECT_EQ(pEditor->GetModelFields()->GetSecondChoice()->GetItemText(1), CStr(CDFTModelID::IDS_CHOICE2_BASE + 2));
    EXPECT_FALSE(pEditor->IsModified());

    // One entry per sub-report, checked while it is enabled.
    CZVCheckListBoxField* pList = pEditor->GetSubReportList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemCount(), reports.GetCount());
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        EXPECT_EQ(pList->GetItemText(i), reports.GetAt(i)->GetName()) << i;
        EXPECT_EQ(reports.GetAt(i)->IsEnabled(), enabled[i]) << i;
        EXPECT_EQ(pList->IsChecked(i), enabled[i]) << i;
    }

    // A toggled check is stored; the edit button follows the selection.
    const bool bWas = reports.GetAt(0)->IsEnabled();
    pList->CheckItem(0, !bWas);
    platform::PumpMessages();
    EXPECT_EQ(reports.GetAt(0)->IsEnabled(), !bWas);
    EXPECT_TRUE(pEditor->IsModified());
    for (WORD i = 0; i < reports.GetCount(); ++i) {
        ASSERT_TRUE(platform::test::ChooseListEntry(m_pFrame->GetEditors().at(0)->GetViewWindow(),
                                                    CDFTReportEditor::IDC_SUB_REPORTS, i));
        CWnd* pButton = pEditor->GetViewWindow()->GetDlgItem(CDFTReportEditor::IDC_SUB_REPORT_EDIT);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->IsWindowEnabled() != 0, reports.GetAt(i)->IsEditable()) << i;
    }
    SaveShot(m_pFrame, "DFTReportEditor.png");
}

TEST_F(DFTReportEditorTest, ANewModelOrUserWeightMakesResultsStale)
{
    CDFTReportEditor* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    // Choosing the other model copies it into the settings.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor->GetViewWindow(), CDFTReportEditor::IDC_MODEL_BASE + 4,
                                                pEditor->GetModelFields()->GetModelList()->GetSelection() == 0 ? 1
                                                                                                               : 0));
    EXPECT_EQ(m_pType->m_model.GetName(), CStr(u"N2 wide slit"));
    EXPECT_EQ(m_pType->CountComputed(), 0);
    pEditor->UserValueChanged();
    EXPECT_FALSE(m_pType->IsSlotComputed(CDFTRegularization::kUserIndex));
}

// The result graphs' lines of the sub-report list: Edit... (or a
// double-click) opens the graph's options in a child frame of the page's
// frame, one per graph, brought forward when it is open.
TEST_F(DFTReportEditorTest, EditOpensTheSelectedGraphsOptions)
{
    CDFTReportEditor* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    CDFTSubReportList& reports = m_pType->GetSubReports();
    std::vector<WORD> graphs;
    for (WORD i = 0; i < reports.GetCount(); ++i)
        if (dynamic_cast<CDFTResultGraph*>(reports.GetAt(i)) != nullptr)
            graphs.push_back(i);
    ASSERT_GE(graphs.size(), 2U);
    CWnd* pView = pEditor->GetViewWindow();
    const auto shownGraph = [this](int nChild) -> CDFTResultGraph* {
        CContainer* pChild = m_pFrame->GetChildFrame(nChild);
        auto* pPage = pChild != nullptr ? dynamic_cast<CDFTResultGraphEditor*>(pChild->GetCurrentEditor()) : nullptr;
        return pPage != nullptr && pChild->IsWindowVisible() ? &pPage->GetGraph() : nullptr;
    };
    // A line that has no options opens nothing.
    ASSERT_TRUE(platform::test::ChooseListEntry(pView, CDFTReportEditor::IDC_SUB_REPORTS, 0));
    ASSERT_FALSE(reports.GetAt(0)->IsEditable());
    pEditor->OnSubReportEdit(nullptr);
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 0);

    ASSERT_TRUE(platform::test::ChooseListEntry(pView, CDFTReportEditor::IDC_SUB_REPORTS, graphs[0]));
    ASSERT_TRUE(platform::test::ClickControl(pView, CDFTReportEditor::IDC_SUB_REPORT_EDIT));
    platform::PumpMessages();
    ASSERT_EQ(m_pFrame->GetChildFrameCount(), 1);
    EXPECT_EQ(shownGraph(0), reports.GetAt(graphs[0]));
    // Again: the open window, not a second one.
    ASSERT_TRUE(platform::test::ClickControl(pView, CDFTReportEditor::IDC_SUB_REPORT_EDIT));
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 1);
    // Another graph by a double-click on its line.
    ASSERT_TRUE(platform::test::ChooseListEntry(pView, CDFTReportEditor::IDC_SUB_REPORTS, graphs[1]));
    pEditor->GetSubReportList()->Raise(pEditor->GetSubReportList(), EVT_DBLCLK, CDFTReportEditor::IDC_SUB_REPORTS);
    platform::PumpMessages();
    ASSERT_EQ(m_pFrame->GetChildFrameCount(), 2);
    EXPECT_EQ(shownGraph(1), reports.GetAt(graphs[1]));
    // Opening changed nothing.
    EXPECT_FALSE(m_pFrame->IsModified());
    SaveShot(m_pMain, "DFTGraphOptionsOpened.png");
}

// Cancel in a graph's window drops what was changed there; the page's
// Cancel drops everything, what its graph windows changed too, also while
// one is still open; OK keeps them.
TEST_F(DFTReportEditorTest, CancelDropsTheChangesOfTheGraphWindows)
{
    const auto pLog = RecordLog();   // every question answered No
    const auto press = [](CContainer* p, bool bCancel) {
        const auto hWnd = p->GetSafeHwnd();
        EXPECT_TRUE(platform::test::ClickControl(p->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        return !::IsWindow(hWnd);
    };
    CDFTSubReportList& reports = m_pType->GetSubReports();
    WORD nGraph = 0;
    while (nGraph < reports.GetCount() && dynamic_cast<CDFTResultGraph*>(reports.GetAt(nGraph)) == nullptr)
        ++nGraph;
    ASSERT_LT(nGraph, reports.GetCount());
    const auto graph = [&reports, nGraph] { return dynamic_cast<CDFTResultGraph*>(reports.GetAt(nGraph)); };
    const WORD nPlotType = graph()->m_nPlotType;
    // The graph window of the page: opened, bars chosen.
    const auto openAndChange = [&](CDFTReportEditor* pEditor) -> CContainer* {
        EXPECT_TRUE(platform::test::ChooseListEntry(pEditor->GetViewWindow(), CDFTReportEditor::IDC_SUB_REPORTS,
                                                    nGraph));
        EXPECT_TRUE(platform::test::ClickControl(pEditor->GetViewWindow(), CDFTReportEditor::IDC_SUB_REPORT_EDIT));
        platform::PumpMessages();
        CContainer* pChild = m_pFrame->GetChildFrame(m_pFrame->GetChildFrameCount() - 1);
        if (pChild == nullptr)
            return nullptr;
        EXPECT_TRUE(IsEnabled(pChild->GetButtonBar(), CContainer::IDC_CLOSE));
        const UINT nOther = nPlotType == CDFTResultGraph::Bars ? CDFTResultGraphEditor::IDC_LINE
                                                                : CDFTResultGraphEditor::IDC_BARS;
        EXPECT_TRUE(platform::test::ClickControl(pChild->GetCurrentEditor(), nOther));
        platform::PumpMessages();
        EXPECT_NE(graph()->m_nPlotType, nPlotType);
        return pChild;
    };

    CDFTReportEditor* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    // The page's own change: the first line switched.
    const bool bFirst = reports.GetAt(0)->IsEnabled();
    pEditor->GetSubReportList()->CheckItem(0, !bFirst);
    platform::PumpMessages();
    ASSERT_NE(reports.GetAt(0)->IsEnabled(), bFirst);
    // The graph window's Cancel: its change dropped, the page's kept.
    CContainer* pChild = openAndChange(pEditor);
    ASSERT_NE(pChild, nullptr);
    EXPECT_TRUE(press(pChild, true));
    EXPECT_EQ(graph()->m_nPlotType, nPlotType);
    EXPECT_NE(reports.GetAt(0)->IsEnabled(), bFirst);
    // Its OK keeps the change, and the page counts it as its own.
    pChild = openAndChange(pEditor);
    ASSERT_NE(pChild, nullptr);
    EXPECT_TRUE(press(pChild, false));
    EXPECT_NE(graph()->m_nPlotType, nPlotType);
    EXPECT_TRUE(m_pFrame->IsModified());
    // The page's Cancel drops both.
    EXPECT_TRUE(press(m_pFrame, true));
    EXPECT_EQ(graph()->m_nPlotType, nPlotType);
    EXPECT_EQ(reports.GetAt(0)->IsEnabled(), bFirst);

    // The same with the graph window still open when the page is cancelled:
    // the window goes with the page.
    pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    pChild = openAndChange(pEditor);
    ASSERT_NE(pChild, nullptr);
    const HWND hChild = pChild->GetSafeHwnd();
    EXPECT_TRUE(press(m_pFrame, true));
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_EQ(graph()->m_nPlotType, nPlotType);
    EXPECT_FALSE(m_pType->HasSnapshots());
    EXPECT_FALSE(graph()->HasSnapshots());

    // OK in both keeps the change.
    pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    pChild = openAndChange(pEditor);
    ASSERT_NE(pChild, nullptr);
    EXPECT_TRUE(press(pChild, false));
    EXPECT_TRUE(press(m_pFrame, false));
    EXPECT_NE(graph()->m_nPlotType, nPlotType);
    GetLogger()->Detach();
}

TEST_F(DFTReportEditorTest, NoPageWithoutTheCreatorOrAFrame)
{
    ClearEditorRows();
    EXPECT_FALSE(m_pType->Edit(nullptr));
    InstallDFTEditors();
    EXPECT_FALSE(m_pType->Edit(nullptr));
}

} // namespace
