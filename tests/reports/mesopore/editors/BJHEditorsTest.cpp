// The option forms of the BJH and Dollimore-Heal reports, headless: which
// controls each type shows, child forms opened once by their window key,
// the check list of sub-reports, the interactive form's panes moving the
// pore-size range, the plot form's kind lists and flags, the tabular and
// column forms, Cancel in each window dropping what was changed in it (the
// option window's what its windows changed too), and pictures of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <vector>

#include "core/EditorRegistry.h"
#include "core/Logger.h"
#include "reports/mesopore/editors/MesoporeEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestHooks.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/model/Thickness.h"
#include "reports/params/AdsParameters.h"
#include "reports/params/Equation.h"
#include "reports/params/editors/AdsParamEditor.h"
#include "reports/mesopore/editors/BJHEditors.h"
#include "reportui/graph/ReportGraphSelectWin.h"
#include "support/SurfaceAreaTestSupport.h"
#include "ui/Container.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVView.h"

using namespace wintest;

namespace {

class BJHEditorsTest : public CReportEditorTest {
protected:
    BJHEditorsTest() : CReportEditorTest({.main = {1100, 800}, .install = InstallMesoporeEditors}) {}
    void TearDown() override
    {
        CReportEditorTest::TearDown();
        ClearEditorRows();
    }
    template <class E>
    static E* EditorOf(CContainer* pFrame)
    {
        return pFrame == nullptr || pFrame->GetEditors().empty() ? nullptr
                                                                 : dynamic_cast<E*>(pFrame->GetEditors().front());
    }
    static bool Visible(CWnd* pView, UINT nID)
    {
        CWnd* pControl = pView->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr && (pControl->GetStyle() & WS_VISIBLE) != 0;
    }
    template <class T>
    std::unique_ptr<T> NewType(int code)
    {
        return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(static_cast<WORD>(code)));
    }
    // Opens the type's option form in a frame of its own.
    CBJHEditor* OpenOptions(CBJHBaseReportType& type, CContainer*& pFrame)
    {
        pFrame = NewFrame(820, 620);
        if (pFrame == nullptr || !type.Edit(static_cast<CWnd*>(pFrame)))
            return nullptr;
        pFrame->SelectView(0, false);
        platform::PumpMessages();
        return EditorOf<CBJHEditor>(pFrame);
    }
    // A new type that outlives the test's windows (the main window takes
    // those left open when the test ends).
    template <class T>
    T& KeptType(int code)
    {
        auto p = NewType<T>(code);
        T& type = *p;
        m_kept.push_back(std::move(p));
        return type;
    }
    std::vector<std::unique_ptr<CBJHBaseReportType>> m_kept;
    static std::vector<WORD> Entries(CZVComboBoxTypedField<WORD>* pList)
    {
        std::vector<WORD> kinds;
        for (int i = 0; i < pList->GetItemCount(); ++i)
            kinds.push_back(static_cast<WORD>(pList->GetItemData(i)));
        return kinds;
    }
};

TEST_F(BJHEditorsTest, EachTypeShowsItsOwnControls)
{
    struct Case {
        int code;
        bool bFraction;
        bool bCorrection;
    };
    for (const Case& c : {Case{RC_BJH_ADS, true, true}, Case{RC_BJH_DES, false, true}, Case{RC_DH_ADS, false, false},
                          Case{RC_DH_DES, false, false}}) {
        std::unique_ptr<CBJHBaseReportType> type;
        if (c.code == RC_BJH_ADS)
            type = NewType<CBJHAdReportType>(c.code);
        else if (c.code == RC_BJH_DES)
            type = NewType<CBJHDesReportType>(c.code);
        else if (c.code == RC_DH_ADS)
            type = NewType<CDHAdReportType>(c.code);
        else
            type = NewType<CDHDesReportType>(c.code);
        CContainer* pFrame = nullptr;
        CBJHEditor* pEditor = OpenOptions(*type, pFrame);
        ASSERT_NE(pEditor, nullptr) << c.code;
        // The form's caption is a format of the report's name.
        EXPECT_EQ(pEditor->GetTitle(), CStr::Concat(type->GetDisplayName(), CStr(u" Options"))) << c.code;
        EXPECT_EQ(Visible(pEditor, IDC_BJH_FRACTION), c.bFraction) << c.code;
        EXPECT_EQ(Visible(pEditor, IDC_BJH_FRACTION_LABEL), c.bFraction) << c.code;
        for (UINT nId = IDC_BJH_CORRECTION_FIRST; nId <= IDC_BJH_CORRECTION_LAST; ++nId)
            EXPECT_EQ(Visible(pEditor, nId), c.bCorrection) << c.code << " " << nId;
        if (c.code == RC_BJH_ADS)
            SaveShot(pFrame, "BJHOptionsEditor.png");
        if (c.code == RC_DH_DES)
            SaveShot(pFrame, "DHOptionsEditor.png");
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
}

TEST_F(BJHEditorsTest, ChildFormsOpenOnceAndTheCheckListStoresAtOnce)
{
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    CContainer* pFrame = nullptr;
    CBJHEditor* pEditor = OpenOptions(*type, pFrame);
    ASSERT_NE(pEditor, nullptr);
    // Equation 4 (the user-defined table) and its parameters button twice:
    // one frame, brought forward the second time.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_BJH_EQUATION_FIRST + 4));
    platform::PumpMessages();
    EXPECT_EQ(type->GetThicknessSelector(), Equation::USER_DEFINED);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_BJH_EQUATION_PARAMS));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_BJH_EQUATION_PARAMS));
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);

    // Unchecking item 3 clears output flag 3 at once.
    CZVCheckListBoxField* pList = pEditor->GetCheckList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemCount(), 7);
    type->SetEnable(3, 1);
    pEditor->FillCheckList();
    EXPECT_TRUE(pList->IsChecked(3));
    pList->SetSelection(3, true);
    pList->CheckItem(3, false);
    EXPECT_EQ(type->GetEnable(3), 0);
    EXPECT_TRUE(pEditor->IsModified());

    // The plot names follow the pore-dimension unit.
    const CStr before = pList->GetItemText(2);
    CBaseUnits::Instance().SetActiveUnit(BJHPoreDim_T::Instance(), 31);
    platform::PumpMessages();
    EXPECT_NE(pList->GetItemText(2), before);
    EXPECT_EQ(pList->GetItemText(2), type->PlotKindName(type->GetPlot(1).m_nPlotKind));

    // Items 0 and 1 open the tabular and the first plot form, each once.
    pEditor->OpenItem(0);
    pEditor->OpenItem(1);
    pEditor->OpenItem(1);
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 3);
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

TEST_F(BJHEditorsTest, InteractivePanesMoveTheRangeAndTheFields)
{
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    halden::test::CPointSample sample(u"/data/MCM41.SMP", u"MCM-41");
    GADList sets;
    sets.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    CContainer* pFrame = NewFrame(1000, 740);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(type->EditInteractive(static_cast<CWnd*>(pFrame), nullptr, &sets, 0));
    auto* pEditor = EditorOf<CBJHInteractiveEditor>(pFrame);
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    ASSERT_NE(pEditor->GetPaneGraph(0), nullptr);
    ASSERT_NE(pEditor->GetPaneGraph(2), nullptr);
    SaveShot(pFrame, "BJHInteractiveEditor.png");

    pEditor->SetModified(false);
    const double low = DPoreSize(20.0).GetDisplayValue();
    const double high = DPoreSize(500.0).GetDisplayValue();
    pEditor->RangeChanged(0, true, low, high);
    platform::PumpMessages();
    EXPECT_NEAR(type->GetLowerLimit(), 20.0, 1e-9);
    EXPECT_NEAR(type->GetUpperLimit(), 500.0, 1e-9);
    EXPECT_TRUE(pEditor->IsModified());
    auto* pArea = dynamic_cast<CReportGraphRangeWin*>(pEditor->GetPaneWindow(2));
    ASSERT_NE(pArea, nullptr);
    EXPECT_DOUBLE_EQ(pArea->GetLow(), low);
    EXPECT_DOUBLE_EQ(pArea->GetHigh(), high);
    EXPECT_NEAR(pEditor->GetMinField()->GetStoredValue(), 20.0, 1e-9);
    EXPECT_NEAR(pEditor->GetMaxField()->GetStoredValue(), 500.0, 1e-9);
    SaveShot(pFrame, "BJHInteractiveEditorPicked.png");
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

TEST_F(BJHEditorsTest, PlotFormKindsAndFlags)
{
    EXPECT_EQ(CBJHPlotEditor::OverlayCandidates(5), (std::vector<WORD>{0, 1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(CBJHPlotEditor::OverlayCandidates(2), (std::vector<WORD>{0, 1, 8, 3, 4, 5, 6, 7}));
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    CContainer* pFrame = nullptr;
    CBJHEditor* pEditor = OpenOptions(*type, pFrame);
    ASSERT_NE(pEditor, nullptr);
    CBJHPlotData& plot = type->GetPlot(0);
    plot.m_nPlotKind = BJH_PLOT_CUM_VOLUME;
    plot.m_nOverlay = BJH_PLOT_DV_DLOGD;
    plot.SelectFlag(0) = 1;
    plot.SelectFlag(1) = 0;
    plot.SelectFlag(2) = 1;
    pEditor->OpenItem(1);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    auto* pPlot = EditorOf<CBJHPlotEditor>(pFrame->GetChildFrame(0));
    ASSERT_NE(pPlot, nullptr);
    EXPECT_EQ(pPlot->GetWindowKey(), 11021u);
    EXPECT_EQ(Entries(pPlot->GetKindList()), (std::vector<WORD>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Entries(pPlot->GetOverlayList()), (std::vector<WORD>{0, 1, 8, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(Enabled(pPlot, IDC_PLOT_X_MIN));
    EXPECT_FALSE(Enabled(pPlot, IDC_PLOT_X_MAX));
    SaveShot(pFrame->GetChildFrame(0), "BJHPlotEditor.png");

    // Choosing the overlay's kind as the data kind: the overlay becomes 0.
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, IDC_PLOT_KIND, 2));   // kind 4
    platform::PumpMessages();
    EXPECT_EQ(plot.m_nPlotKind, BJH_PLOT_DV_DLOGD);
    EXPECT_EQ(plot.m_nOverlay, BJH_PLOT_NOTHING);
    EXPECT_EQ(Entries(pPlot->GetOverlayList()), (std::vector<WORD>{0, 1, 8, 2, 3, 5, 6, 7}));
    // The y limits take the quantity of the new kind.
    auto* pYMax = dynamic_cast<CZVNumericEditField<double>*>(pPlot->FindField(IDC_PLOT_Y_MAX));
    ASSERT_NE(pYMax, nullptr);
    EXPECT_EQ(pYMax->GetFormatter()->GetUnitList().GetCount(), 1);
    EXPECT_EQ(pYMax->GetFormatter()->GetUnitList().GetAt(0).GetTypeId(), Volume_T::Instance().GetTypeId());
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, IDC_PLOT_KIND, 4));   // kind 6
    platform::PumpMessages();
    EXPECT_EQ(pYMax->GetFormatter()->GetUnitList().GetAt(0).GetTypeId(),
              DifferentialArea_T::Instance().GetTypeId());
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, IDC_PLOT_KIND, 2));   // kind 4 again
    platform::PumpMessages();
    // The check list shows the plot by its new kind.
    EXPECT_EQ(pEditor->GetCheckList()->GetItemText(1), type->PlotKindName(BJH_PLOT_DV_DLOGD));
    // A kind change marks the form modified also after a refresh.
    pPlot->RefreshFromInterface();
    pPlot->SetModified(false);
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, IDC_PLOT_OVERLAY, 1));
    EXPECT_TRUE(pPlot->IsModified());
    EXPECT_EQ(plot.m_nOverlay, BJH_PLOT_OVERLAYS);

    // Clearing 11030 while 11031 is clear checks 11031 again.
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_PLOT_FLAG_0));
    platform::PumpMessages();
    EXPECT_EQ(plot.SelectFlag(0), 0);
    EXPECT_EQ(plot.SelectFlag(1), 1);
    // 11032 cleared opens the x limits; set again, closes them.
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_PLOT_AUTO_X));
    platform::PumpMessages();
    EXPECT_TRUE(Enabled(pPlot, IDC_PLOT_X_MIN));
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_PLOT_AUTO_X));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pPlot, IDC_PLOT_X_MIN));
    EXPECT_FALSE(Enabled(pPlot, IDC_PLOT_X_MAX));
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

// Every window of the options opens with Cancel. Cancel of a changed
// window asks whether to keep the changes; No drops those made in it: the
// tabular, column, plot, equation or adsorbate window its own (the plot's
// entry in the check list named by its kind again), leaving the option
// window's;
// the option window all of them, those accepted in the windows it opened
// too. OK keeps them.
TEST_F(BJHEditorsTest, CancelDropsTheChangesMadeInItsWindows)
{
    // The last child frame of a frame.
    static const auto last = [](CContainer* p) {
        return p->GetChildFrameCount() > 0 ? p->GetChildFrame(p->GetChildFrameCount() - 1) : nullptr;
    };
    struct SWindow {
        const char* name;
        // Opens the window from the option form in pFrame; its frame.
        CContainer* (*open)(CBJHEditor* pEditor, CContainer* pFrame);
        void (*change)(Editor* pEditor);
        double (*value)(CBJHBaseReportType& type);
    };
    const SWindow windows[] = {
        {"tabular",
         [](CBJHEditor* p, CContainer* pFrame) {
             p->OpenItem(0);
             return last(pFrame);
         },
         [](Editor* p) { EXPECT_TRUE(platform::test::ClickControl(p, IDC_TAB_CALCULATED)); },
         [](CBJHBaseReportType& t) { return static_cast<double>(t.GetIntervalMode()); }},
        {"columns",
         [](CBJHEditor* p, CContainer* pFrame) {
             p->OpenItem(0);
             CContainer* pTabular = last(pFrame);
             if (pTabular == nullptr || pTabular->GetEditors().empty())
                 return static_cast<CContainer*>(nullptr);
             EXPECT_TRUE(platform::test::ClickControl(pTabular->GetEditors().front(), IDC_TAB_COLUMNS));
             platform::PumpMessages();
             return last(pTabular);
         },
         [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_COLUMN_FIRST + 2, 7)); },
         [](CBJHBaseReportType& t) { return static_cast<double>(t.GetColumns().GetColumn(2).GetKindWord()); }},
        {"plot",
         [](CBJHEditor* p, CContainer* pFrame) {
             p->OpenItem(1);
             return last(pFrame);
         },
         [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_PLOT_KIND, 3)); },
         [](CBJHBaseReportType& t) { return static_cast<double>(t.GetPlot(0).m_nPlotKind); }},
        {"equation",
         [](CBJHEditor* p, CContainer* pFrame) {
             EXPECT_TRUE(platform::test::ClickControl(p, IDC_BJH_EQUATION_PARAMS));
             return last(pFrame);
         },
         [](Editor* p) {
             EXPECT_TRUE(platform::test::TypeText(p, 11260, u"7.5"));
             ASSERT_NE(p->FindField(11260), nullptr);
             p->FindField(11260)->Commit();
         },
         [](CBJHBaseReportType& t) { return *t.GetEquation(Equation::HALSEY).Coefficient(1); }},
        {"adsorbate",
         [](CBJHEditor* p, CContainer* pFrame) {
             EXPECT_TRUE(platform::test::ClickControl(p, IDC_BJH_ADSORBATES));
             return last(pFrame);
         },
         [](Editor* p) {
             EXPECT_TRUE(platform::test::TypeText(p, IDC_ADS_VALUE0_0, u"4.2"));
             ASSERT_NE(p->FindField(IDC_ADS_VALUE0_0), nullptr);
             p->FindField(IDC_ADS_VALUE0_0)->Commit();
         },
         [](CBJHBaseReportType& t) { return t.GetAdsParameters().GetEntry(0).ValueRef(0); }},
    };
    const auto pLog = RecordLog();   // every question answered No
    // The questions asked (other posts, as a missing library folder's
    // notice, are no answer of these windows).
    const auto questions = [&pLog] {
        return std::count_if(pLog->posts.begin(), pLog->posts.end(),
                             [](const SLogUIRecord::SPost& post) { return post.kind >= LOG_KIND_YESNO; });
    };
    const auto cancelEnabled = [](CContainer* p) { return Enabled(p->GetButtonBar(), CContainer::IDC_CLOSE); };
    const auto press = [](CContainer* p, bool bCancel) {
        const auto hWnd = p->GetSafeHwnd();
        EXPECT_TRUE(platform::test::ClickControl(p->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        return !::IsWindow(hWnd);
    };
    CBJHAdReportType& type = KeptType<CBJHAdReportType>(RC_BJH_ADS);
    type.SetThicknessSelector(Equation::HALSEY);
    type.SetIntervalMode(0);
    type.GetColumns().GetColumn(2).SetKind(BJH_COL_RANGE);
    type.GetPlot(0).m_nPlotKind = BJH_PLOT_CUM_VOLUME;
    const WORD wSmoothed = type.GetSmoothed();
    double aValues[std::size(windows)];
    for (std::size_t i = 0; i < std::size(windows); ++i)
        aValues[i] = windows[i].value(type);

    CContainer* pFrame = nullptr;
    CBJHEditor* pEditor = OpenOptions(type, pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(cancelEnabled(pFrame));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_BJH_SMOOTHED));
    platform::PumpMessages();
    ASSERT_NE(type.GetSmoothed(), wSmoothed);
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        const SWindow& w = windows[i];
        SCOPED_TRACE(w.name);
        for (const bool bCancel : {true, false}) {
            CContainer* pChild = w.open(pEditor, pFrame);
            platform::PumpMessages();
            ASSERT_NE(pChild, nullptr);
            ASSERT_FALSE(pChild->GetEditors().empty());
            EXPECT_TRUE(cancelEnabled(pChild));
            w.change(pChild->GetEditors().front());
            platform::PumpMessages();
            ASSERT_NE(w.value(type), aValues[i]);
            // The column window's tabular window, unchanged, closes with OK.
            CContainer* pOpener = pChild->GetParentContainer() != pFrame ? pChild->GetParentContainer() : nullptr;
            EXPECT_TRUE(press(pChild, bCancel));
            if (pOpener != nullptr) {
                EXPECT_TRUE(press(pOpener, false));
            }
            EXPECT_EQ(w.value(type) == aValues[i], bCancel) << (bCancel ? "Cancel" : "OK");
            // The check list names the first plot by its kind.
            EXPECT_EQ(pEditor->GetCheckList()->GetItemText(1), type.PlotKindName(type.GetPlot(0).m_nPlotKind));
            // The option window's own change stays meanwhile.
            EXPECT_NE(type.GetSmoothed(), wSmoothed);
        }
    }
    EXPECT_EQ(pFrame->GetChildFrameCount(), 0);
    EXPECT_TRUE(press(pFrame, true));
    EXPECT_EQ(type.GetSmoothed(), wSmoothed);
    for (std::size_t i = 0; i < std::size(windows); ++i)
        EXPECT_EQ(windows[i].value(type), aValues[i]) << windows[i].name;
    // Each changed window asked once; every window left the settings'
    // snapshots as it found them.
    EXPECT_EQ(questions(), std::ssize(windows) + 1);
    EXPECT_FALSE(type.HasSnapshots());
    EXPECT_FALSE(type.GetColumns().HasSnapshots());
    EXPECT_FALSE(type.GetPlot(0).HasSnapshots());
    EXPECT_FALSE(type.GetEquation(Equation::HALSEY).HasSnapshots());
    EXPECT_FALSE(type.GetAdsParameters().HasSnapshots());

    // OK keeps the option window's change without a question.
    pEditor = OpenOptions(type, pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(cancelEnabled(pFrame));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_BJH_SMOOTHED));
    platform::PumpMessages();
    EXPECT_TRUE(press(pFrame, false));
    EXPECT_NE(type.GetSmoothed(), wSmoothed);
    EXPECT_EQ(questions(), std::ssize(windows) + 1);
    GetLogger()->Detach();
}

TEST_F(BJHEditorsTest, TabularAndColumnForms)
{
    auto type = NewType<CBJHAdReportType>(RC_BJH_ADS);
    type->SetIntervalMode(0);
    CContainer* pFrame = NewFrame(520, 260);
    ASSERT_NE(pFrame, nullptr);
    auto* pTabular = new BJHTabularEditor(IDD_BJH_TABULAR, pFrame, *type, false);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(Enabled(pTabular, IDC_TAB_PORE_TABLE));
    ASSERT_TRUE(platform::test::ClickControl(pTabular, IDC_TAB_CALCULATED));
    platform::PumpMessages();
    EXPECT_EQ(type->GetIntervalMode(), 1);
    EXPECT_FALSE(Enabled(pTabular, IDC_TAB_PORE_TABLE));
    // A refresh puts the choice back to the one at opening.
    pTabular->RefreshFromInterface();
    EXPECT_EQ(type->GetIntervalMode(), 0);
    EXPECT_TRUE(Enabled(pTabular, IDC_TAB_PORE_TABLE));
    ASSERT_TRUE(platform::test::ClickControl(pTabular, IDC_TAB_CALCULATED));
    platform::PumpMessages();
    EXPECT_EQ(type->GetIntervalMode(), 1);
    EXPECT_FALSE(Enabled(pTabular, IDC_TAB_PORE_TABLE));
    ASSERT_TRUE(platform::test::ClickControl(pTabular, IDC_TAB_FIXED));
    platform::PumpMessages();
    EXPECT_EQ(type->GetIntervalMode(), 0);
    EXPECT_TRUE(Enabled(pTabular, IDC_TAB_PORE_TABLE));
    SaveShot(pFrame, "BJHTabularEditor.png");

    // The columns: twelve names in list 0, eleven in the others.
    type->GetColumns().GetColumn(2).SetKind(BJH_COL_RANGE);
    ASSERT_TRUE(platform::test::ClickControl(pTabular, IDC_TAB_COLUMNS));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    auto* pColumns = EditorOf<BJHColumnEditor>(pFrame->GetChildFrame(0));
    ASSERT_NE(pColumns, nullptr);
    EXPECT_EQ(pColumns->GetList(0)->GetItemCount(), 12);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(pColumns->GetList(i)->GetItemCount(), 11) << i;
    // A stored kind 11 in column 2 leaves that list without a selection.
    EXPECT_EQ(pColumns->GetList(2)->GetSelection(), -1);
    EXPECT_EQ(pColumns->GetTitle(), CStr::Concat(CStr(type->GetTypeStringID()), CStr(u" Columns")));
    for (const CStr& name : BJHColumnEditor::ColumnNames())
        EXPECT_LE(name.GetLength(), 31);
    SaveShot(pFrame->GetChildFrame(0), "BJHColumnEditor.png");
    // The eighth item of list 11023 sets column 2's kind to 7.
    ASSERT_TRUE(platform::test::ChooseListEntry(pColumns, IDC_COLUMN_FIRST + 2, 7));
    platform::PumpMessages();
    EXPECT_EQ(type->GetColumns().GetColumn(2).GetKind(), BJH_COL_CUM_AREA);
    // A unit change rewrites all six lists.
    const CStr before = pColumns->GetList(5)->GetItemText(1);
    CBaseUnits::Instance().SetActiveUnit(BJHPoreDim_T::Instance(), 30);
    platform::PumpMessages();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pColumns->GetList(i)->GetItemText(1), BJHColumnEditor::ColumnNames()[1]) << i;
    EXPECT_NE(pColumns->GetList(5)->GetItemText(1), before);
    EXPECT_EQ(pColumns->GetList(2)->GetSelection(), 7);
    pFrame->DestroyWindow();
    platform::PumpMessages();

    // Read-only with choice 0: the choice is closed, the pore table stays open.
    type->SetIntervalMode(0);
    pFrame = NewFrame(520, 260);
    ASSERT_NE(pFrame, nullptr);
    pTabular = new BJHTabularEditor(IDD_BJH_TABULAR, pFrame, *type, true);
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pTabular, IDC_TAB_FIXED));
    EXPECT_FALSE(Enabled(pTabular, IDC_TAB_CALCULATED));
    EXPECT_TRUE(Enabled(pTabular, IDC_TAB_PORE_TABLE));
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

} // namespace
