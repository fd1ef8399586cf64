// The MP-method editors in child frames of their own: the sub-report list
// toggles the enable word each entry carries, a stored curve choice without
// a button becomes Halsey, the list's button opens the column and plot
// editors once each, the plot editor offers the imported distributions
// only over volume plots, keeps its overlay apart from its kind and one of
// its two drawings on; pictures of the three forms.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "reports/mesopore/editors/MesoporeEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/mesopore/editors/MPEditors.h"
#include "ui/Container.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVView.h"

using namespace wintest;

namespace {

class MPEditorTest : public CReportEditorTest {
protected:
    MPEditorTest() : CReportEditorTest({.main = {1000, 760}, .frame = {640, 420}, .install = InstallMesoporeEditors}) {}

    std::unique_ptr<CMPMethod> m_pType = std::make_unique<CMPMethod>(nullptr, CFileSpec(), 3, *FindReportKind(RC_MP));
};

TEST_F(MPEditorTest, TheListTogglesTheWordOfEachEntry)
{
    m_pType->m_nEquation = 3;
    // Plot 2 has no entry: the entries after it still reach their words.
    m_pType->m_aPlots[1].m_nPlotKind = 6;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_nEquation, 0);
    EXPECT_TRUE(Checked(pEditor, IDC_MP_HALSEY));
    CZVCheckListBoxField* pList = pEditor->GetList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemCount(), 4);
    EXPECT_TRUE(pList->IsChecked(0));
    EXPECT_EQ(pList->GetItemData(2), 3);
    pList->CheckItem(2, true);
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_aEnable[3], 1);
    EXPECT_EQ(m_pType->m_aEnable[2], 0);
    pList->CheckItem(0, false);
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_aEnable[0], 0);
    SaveShot(pFrame, "MPEditor.png");
}

TEST_F(MPEditorTest, TheButtonOpensEachSubReportEditorOnce)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    pEditor->OpenSubReportEditor(0);
    pEditor->OpenSubReportEditor(0);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    CContainer* pColumns = pFrame->GetChildFrame(0);
    ASSERT_NE(pColumns, nullptr);
    ASSERT_FALSE(pColumns->GetEditors().empty());
    auto* pColumnEditor = dynamic_cast<CMPColumnEditor*>(pColumns->GetEditors().front());
    ASSERT_NE(pColumnEditor, nullptr);
    EXPECT_EQ(pColumnEditor->GetKindOf(2), 1);
    ASSERT_TRUE(platform::test::ChooseListEntry(pColumnEditor, IDC_MP_COLUMN_BASE + 3, 6));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_Columns.GetColumn(3).GetKindWord(), 6);
    SaveShot(pColumns, "MPColumnEditor.png");

    pEditor->OpenSubReportEditor(1);
    pEditor->OpenSubReportEditor(2);
    pEditor->OpenSubReportEditor(1);
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 3);
    pEditor->OpenSubReportEditor(7);
    EXPECT_EQ(pFrame->GetChildFrameCount(), 3);
}

TEST_F(MPEditorTest, OverlayChoicesOfEachKind)
{
    for (int kind : {2, 3}) {
        const auto choices = CMPPlotEditor::OverlayChoices(kind);
        EXPECT_NE(std::find(choices.begin(), choices.end(), 6), choices.end()) << kind;
        EXPECT_EQ(std::find(choices.begin(), choices.end(), kind), choices.end()) << kind;
    }
    for (int kind : {4, 5}) {
        const auto choices = CMPPlotEditor::OverlayChoices(kind);
        EXPECT_EQ(std::find(choices.begin(), choices.end(), 6), choices.end()) << kind;
    }
    EXPECT_EQ(CMPPlotEditor::OverlayChoices(2), (std::vector<int>{0, 1, 6, 3, 4, 5}));
}

TEST_F(MPEditorTest, ThePlotEditorKeepsOneDrawingAndItsOverlayApart)
{
    m_pType->m_aPlots[0].m_nOverlay = static_cast<MPOverlayEnum>(3);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pMain = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    pMain->OpenSubReportEditor(1);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    CContainer* pChild = pFrame->GetChildFrame(0);
    auto* pPlot = dynamic_cast<CMPPlotEditor*>(pChild->GetEditors().front());
    ASSERT_NE(pPlot, nullptr);
    MPPlotData& plot = m_pType->m_aPlots[0];
    ASSERT_EQ(plot.SelectFlag(0), 1);
    ASSERT_EQ(plot.SelectFlag(1), 1);
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_MP_LINE));
    platform::PumpMessages();
    EXPECT_EQ(plot.SelectFlag(0), 0);
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_MP_MARKERS));
    platform::PumpMessages();
    // The second drawing cleared sets the first again.
    EXPECT_EQ(plot.SelectFlag(1), 0);
    EXPECT_EQ(plot.SelectFlag(0), 1);
    EXPECT_TRUE(Checked(pPlot, IDC_MP_LINE));
    SaveShot(pChild, "MPPlotEditor.png");

    // The kind of the overlay: the overlay becomes none; the list renames
    // the entry.
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, IDC_MP_KIND, 1));
    platform::PumpMessages();
    EXPECT_EQ(plot.m_nPlotKind, 3);
    EXPECT_EQ(static_cast<int>(plot.m_nOverlay), 0);
    EXPECT_NE(pMain->GetList()->GetItemText(1), CStr(7411u));
}

// The plot editor names the kind and the user's units: the frame's caption
// (the kind's text with the pore-width unit), the y unit beside the y
// maximum and that limit shown in the unit; a units change refills the
// list of the main editor.
TEST_F(MPEditorTest, ThePlotEditorShowsTheCaptionUnitAndLimitsOfItsKindAndUnits)
{
    struct SCase {
        int nKindLine;        // kinds 2 to 5
        short nWidthUnit;     // of DifferentialArea_T: 1 per Å, 0 per nm
        short nPoreSize;      // of CircleArea_T: 2 diameter, 3 radius
        const char* caption;
        const char* unit;
        double yShown;        // the stored 0.5 in the unit
    };
    const SCase cases[] = {
        {0, 1, 2, "Cumulative Pore Volume Plot (Diameter)", "cm³/g", 0.5},
        {2, 1, 2, "Cumulative Surface Area Plot (Diameter)", "m²/g", 0.5},
        {3, 1, 3, "dS/dt Surface Area Plot (Radius)", "m²/g·Å", 0.5},
        {3, 0, 3, "dS/dt Surface Area Plot (Radius)", "m²/g·nm", 5.0},
    };
    m_pType->m_aPlots[0].AxisLimits(1).y = 0.5;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pMain = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    pMain->OpenSubReportEditor(1);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    CContainer* pChild = pFrame->GetChildFrame(0);
    auto* pPlot = dynamic_cast<CMPPlotEditor*>(pChild->GetEditors().front());
    ASSERT_NE(pPlot, nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.caption);
        CBaseUnits::Instance().SetActiveUnit(DifferentialArea_T::Instance(), c.nWidthUnit);
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), c.nPoreSize);
        CBaseUnits::Instance().NotifyUnitsApplied();
        ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, IDC_MP_KIND, c.nKindLine));
        platform::PumpMessages();
        EXPECT_EQ(CStr(pChild->GetWindowText()).ToUtf8(), c.caption);
        EXPECT_EQ(CStr(pPlot->GetDlgItem(IDC_MP_Y_UNIT)->GetWindowText()).ToUtf8(), c.unit);
        EXPECT_NEAR(std::stod(pPlot->GetYField(1)->GetText().ToUtf8()), c.yShown, 1e-9);
        EXPECT_DOUBLE_EQ(m_pType->m_aPlots[0].AxisLimits(1).y, 0.5);
    }
    SaveShot(pChild, "MPPlotUnits.png");
    // The main list names the pore-width unit of the dV/dt plots anew.
    m_pType->m_aPlots[1].m_nPlotKind = 3;
    pMain->FillList();
    CBaseUnits::Instance().SetActiveUnit(BJHPoreDim_T::Instance(), 30);
    CBaseUnits::Instance().NotifyUnitsApplied();
    const CStr nm = pMain->GetList()->GetItemText(2);
    CBaseUnits::Instance().SetActiveUnit(BJHPoreDim_T::Instance(), 31);
    CBaseUnits::Instance().NotifyUnitsApplied();
    EXPECT_NE(pMain->GetList()->GetItemText(2), nm);
}

// Every window of the options opens with Cancel. Cancel of a changed
// window asks whether to keep the changes; No drops those made in it: the
// column or plot window its own (the plot's entry in the option window's
// list named as before), leaving the option window's; the option window
// all of them, those accepted in the windows it opened too. OK keeps them.
TEST_F(MPEditorTest, CancelDropsTheChangesMadeInItsWindows)
{
    struct SWindow {
        int nSubReport;   // 0 the columns, 1 the first plot
        void (*change)(Editor* pEditor);
        int (*value)(const CMPMethod& type);
    };
    const SWindow windows[] = {
        {0, [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_MP_COLUMN_BASE + 3, 6)); },
         [](const CMPMethod& t) { return static_cast<int>(t.m_Columns.GetColumn(3).GetKindWord()); }},
        {1, [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_MP_KIND, 1)); },
         [](const CMPMethod& t) { return t.m_aPlots[0].m_nPlotKind; }},
    };
    const auto pLog = RecordLog();   // every question answered No
    const auto cancelEnabled = [](CContainer* p) { return Enabled(p->GetButtonBar(), CContainer::IDC_CLOSE); };
    const auto press = [](CContainer* p, bool bCancel) {
        const auto hWnd = p->GetSafeHwnd();
        EXPECT_TRUE(platform::test::ClickControl(p->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        return !::IsWindow(hWnd);
    };
    const int nEquation = m_pType->m_nEquation;
    int aValues[std::size(windows)];
    for (std::size_t i = 0; i < std::size(windows); ++i)
        aValues[i] = windows[i].value(*m_pType);

    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(cancelEnabled(pFrame));
    const CStr plotEntry = pEditor->GetList()->GetItemText(1);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, nEquation == 0 ? IDC_MP_HARKINS : IDC_MP_HALSEY));
    platform::PumpMessages();
    ASSERT_NE(m_pType->m_nEquation, nEquation);
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        const SWindow& w = windows[i];
        SCOPED_TRACE(w.nSubReport);
        for (const bool bCancel : {true, false}) {
            pEditor->OpenSubReportEditor(w.nSubReport);
            platform::PumpMessages();
            ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
            CContainer* pChild = pFrame->GetChildFrame(0);
            ASSERT_FALSE(pChild->GetEditors().empty());
            EXPECT_TRUE(cancelEnabled(pChild));
            w.change(pChild->GetEditors().front());
            platform::PumpMessages();
            ASSERT_NE(w.value(*m_pType), aValues[i]);
            EXPECT_TRUE(press(pChild, bCancel));
            EXPECT_EQ(w.value(*m_pType) == aValues[i], bCancel) << (bCancel ? "Cancel" : "OK");
            EXPECT_EQ(pEditor->GetList()->GetItemText(1) == plotEntry, bCancel || w.nSubReport == 0);
            // The option window's own change stays meanwhile.
            EXPECT_NE(m_pType->m_nEquation, nEquation);
        }
    }
    EXPECT_TRUE(press(pFrame, true));
    EXPECT_EQ(m_pType->m_nEquation, nEquation);
    for (std::size_t i = 0; i < std::size(windows); ++i)
        EXPECT_EQ(windows[i].value(*m_pType), aValues[i]) << windows[i].nSubReport;
    // Each changed window asked once; every window left the settings'
    // snapshots as it found them.
    EXPECT_EQ(pLog->posts.size(), std::size(windows) + 1);
    EXPECT_FALSE(m_pType->HasSnapshots());
    EXPECT_FALSE(m_pType->m_Columns.HasSnapshots());
    EXPECT_FALSE(m_pType->m_aPlots[0].HasSnapshots());

    // OK keeps the option window's change without a question.
    pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    pEditor = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(cancelEnabled(pFrame));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, nEquation == 0 ? IDC_MP_HARKINS : IDC_MP_HALSEY));
    platform::PumpMessages();
    EXPECT_TRUE(press(pFrame, false));
    EXPECT_NE(m_pType->m_nEquation, nEquation);
    EXPECT_EQ(pLog->posts.size(), std::size(windows) + 1);
    GetLogger()->Detach();
}

// Shown again from its snapshot (as the frame does when it updates all its
// views), the column editor's combos show the columns read back.
TEST_F(MPEditorTest, TheColumnEditorShowsTheColumnsReadBack)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CMPEditor(*m_pType, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    pEditor->OpenSubReportEditor(0);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    auto* pColumns = dynamic_cast<CMPColumnEditor*>(pFrame->GetChildFrame(0)->GetEditors().front());
    ASSERT_NE(pColumns, nullptr);
    const int nKind = pColumns->GetKindOf(3);
    ASSERT_TRUE(platform::test::ChooseListEntry(pColumns, IDC_MP_COLUMN_BASE + 3, 6));
    platform::PumpMessages();
    ASSERT_EQ(pColumns->GetKindOf(3), 6);
    pColumns->RefreshFromInterface();
    EXPECT_EQ(m_pType->m_Columns.GetColumn(3).GetKindWord(), nKind);
    EXPECT_EQ(pColumns->GetKindOf(3), nKind);
    auto* pCombo = dynamic_cast<CZVComboBoxField*>(pColumns->FindField(IDC_MP_COLUMN_BASE + 3));
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->GetItemData(pCombo->GetSelection()), nKind);
}

TEST_F(MPEditorTest, TheReportTypeOpensItsEditor)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(m_pType->Edit(pFrame));
    EXPECT_FALSE(m_pType->Edit(nullptr));
}

} // namespace
