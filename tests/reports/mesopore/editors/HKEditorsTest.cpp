// The Horvath-Kawazoe option editor and its parameters dialog, headless with
// pictures: the sphere model disables the interaction-parameter source, a
// stored source of 5 shows as 0, the computed parameter is shown, the
// sub-report list follows the flags; the dialog disables the dispersion
// fields for an entered parameter, refuses values out of range, and
// editing, switching the adsorbate and cancelling leaves both tables as
// they were; Cancel in the option, column and plot windows drops what was
// changed in each, the option window's what its windows changed too.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <sstream>
#include <string>

#include "reports/mesopore/editors/MesoporeEditors.h"
#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "core/Logger.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/TestHooks.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/editors/HKEditors.h"
#include "ui/Container.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVView.h"

using namespace wintest;

namespace {

std::string Bytes(CHKPhysicalParams& p)
{
    std::stringstream s;
    EXPECT_NE(p.Write(s), 0);
    return s.str();
}

class HKEditorTest : public CReportEditorTest {
protected:
    HKEditorTest() : CReportEditorTest({.main = {1000, 760}, .frame = {690, 530}, .install = InstallMesoporeEditors}) {}

    std::unique_ptr<CHorvathKawazoe> m_pType =
        std::make_unique<CHorvathKawazoe>(nullptr, CFileSpec(), 3, *FindReportKind(RC_HK));
};

TEST_F(HKEditorTest, SphereModelDisablesTheSource)
{
    m_pType->SetIPSource(5);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(m_pType->Edit(nullptr));
    auto* pEditor = new CHKEditor(pFrame, *m_pType);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetIPSource(), HK_IP_COMPUTED);
    EXPECT_TRUE(Enabled(pEditor, IDC_HK_SOURCE_COMPUTED));
    EXPECT_TRUE(Enabled(pEditor, IDC_HK_COMPUTED_VALUE));
    EXPECT_FALSE(Enabled(pEditor, IDC_HK_ENTERED));
    auto* pComputed = dynamic_cast<CZVStaticField*>(pEditor->GetField(IDC_HK_COMPUTED_VALUE));
    ASSERT_NE(pComputed, nullptr);
    EXPECT_EQ(Trimmed(pComputed->GetText().ToU16String()), "2.84e-43");
    SaveShot(pFrame, "HKEditor.png");

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_SPHERE));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPoreModel(), HK_MODEL_SPHERE);
    EXPECT_FALSE(Enabled(pEditor, IDC_HK_SOURCE_COMPUTED));
    EXPECT_FALSE(Enabled(pEditor, IDC_HK_SOURCE_ENTERED));
    SaveShot(pFrame, "HKEditorSphere.png");
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_CYLINDER));
    platform::PumpMessages();
    EXPECT_TRUE(Enabled(pEditor, IDC_HK_SOURCE_COMPUTED));

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_SOURCE_ENTERED));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetIPSource(), HK_IP_ENTERED);
    EXPECT_TRUE(Enabled(pEditor, IDC_HK_ENTERED));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_CHENG_YANG));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetChengYang(), 1);
}

TEST_F(HKEditorTest, ParametersDialogCancelKeepsBothTables)
{
    CHKPhysicalParams& params = m_pType->GetPhysParams();
    const std::string before = Bytes(params);
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        auto& dialog = static_cast<HKAdsOptionsEditor&>(shown);
        bShown = true;
        EXPECT_TRUE(Enabled(&dialog, IDC_HK_SOLID_ALPHA));
        ASSERT_TRUE(platform::test::TypeText(&dialog, static_cast<int>(IDC_HK_GAS_D), u"3.3"));
        dialog.GetField(IDC_HK_GAS_D)->Commit();
        ASSERT_TRUE(platform::test::ChooseListEntry(&dialog, static_cast<int>(IDC_HK_GAS_LIST), 1));
        platform::PumpMessages();
        EXPECT_EQ(dialog.GetSession().Adsorbate().m_strName, CStr(u"Ar"));
        // The diameter lies from 2 to 100 Å.
        auto* pD = dynamic_cast<CZVNumericEditField<double>*>(dialog.GetField(IDC_HK_SOLID_D));
        ASSERT_NE(pD, nullptr);
        // Typed in the display length unit.
        const auto typed = [&](double angstrom) {
            const double shown = CBaseUnits::Instance().ToDisplay(angstrom, CUnitList(SmallLength_T::Instance()));
            EXPECT_TRUE(platform::test::TypeText(&dialog, static_cast<int>(IDC_HK_SOLID_D),
                                                 CStr::FromUtf8(std::to_string(shown)).ToU16String()));
            return pD->Validate() == FIELD_VALID;
        };
        EXPECT_FALSE(typed(100.5));
        EXPECT_FALSE(typed(1.5));
        EXPECT_TRUE(typed(99.5));
        EXPECT_TRUE(typed(2.5));
        SaveShot(&dialog, "HKParameters.png");
        dialog.EndDialog(IDCANCEL);
    });
    HKAdsOptionsEditor dialog(m_pMain, params, true, false);
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_TRUE(bShown);
    EXPECT_EQ(Bytes(params), before);
}

TEST_F(HKEditorTest, ParametersDialogWithEnteredParameter)
{
    CHKPhysicalParams& params = m_pType->GetPhysParams();
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& shown) {
        auto& dialog = static_cast<HKAdsOptionsEditor&>(shown);
        bShown = true;
        for (UINT nID : {IDC_HK_SOLID_ALPHA, IDC_HK_SOLID_CHI, IDC_HK_SOLID_NS, IDC_HK_GAS_ALPHA, IDC_HK_GAS_CHI,
                         IDC_HK_GAS_NS})
            EXPECT_FALSE(Enabled(&dialog, nID)) << nID;
        EXPECT_TRUE(Enabled(&dialog, IDC_HK_SOLID_D));
        SaveShot(&dialog, "HKParametersEntered.png");
        dialog.EndDialog(IDCANCEL);
    });
    HKAdsOptionsEditor dialog(m_pMain, params, false, false);
    dialog.RunModal();
    EXPECT_TRUE(bShown);
}

} // namespace

namespace {

TEST_F(HKEditorTest, PlotAndColumnEditorsOpenFromTheList)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CHKEditor(pFrame, *m_pType);
    pFrame->SelectView(0, false);
    platform::PumpMessages();

    // Line 0: the columns.
    CContainer* pColumns = pEditor->OpenSubReportEditor(0);
    ASSERT_NE(pColumns, nullptr);
    platform::PumpMessages();
    auto* pColumnEditor = dynamic_cast<HKColumnEditor*>(pColumns->GetCurrentEditor());
    ASSERT_NE(pColumnEditor, nullptr);
    ASSERT_NE(pColumnEditor->GetCombo(0), nullptr);
    EXPECT_EQ(pColumnEditor->GetCombo(0)->GetItemCount(), 7);
    EXPECT_EQ(pColumnEditor->GetCombo(0)->GetSelection(), 2);
    ASSERT_TRUE(platform::test::ChooseListEntry(pColumnEditor, static_cast<int>(IDC_HK_COLUMN_FIRST + 1), 0));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetColumns().GetColumn(1).GetKindWord(), 0);
    SaveShot(pColumns, "HKColumns.png");
    EXPECT_EQ(pEditor->OpenSubReportEditor(0), pColumns);   // reused

    // Line 1: plot 1, a cumulative plot.
    CContainer* pPlotFrame = pEditor->OpenSubReportEditor(1);
    ASSERT_NE(pPlotFrame, nullptr);
    platform::PumpMessages();
    auto* pPlot = dynamic_cast<HKPlotEditor*>(pPlotFrame->GetCurrentEditor());
    ASSERT_NE(pPlot, nullptr);
    ASSERT_NE(pPlot->GetOverlayCombo(), nullptr);
    ASSERT_EQ(pPlot->GetOverlayCombo()->GetItemCount(), 7);
    const WORD expected[] = {0, 1, 7, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pPlot->GetOverlayCombo()->GetItemText(i), CStr(7250 + expected[i])) << i;
    // Line and points cannot both be cleared.
    m_pType->GetPlot(0).SelectFlag(0) = 1;
    m_pType->GetPlot(0).SelectFlag(1) = 1;
    pPlot->UpdateAllFields();
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_HK_PLOT_LINE));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPlot(0).SelectFlag(0), 0);
    ASSERT_TRUE(platform::test::ClickControl(pPlot, IDC_HK_PLOT_POINTS));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPlot(0).SelectFlag(0), 1);
    EXPECT_EQ(m_pType->GetPlot(0).SelectFlag(1), 0);
    // Overlay 3, then kind 3: the overlay becomes none.
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, static_cast<int>(IDC_HK_PLOT_OVERLAY), 3));
    platform::PumpMessages();
    EXPECT_EQ(static_cast<WORD>(m_pType->GetPlot(0).m_nOverlay), 3);
    ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, static_cast<int>(IDC_HK_PLOT_KIND), 1));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPlot(0).m_nPlotKind, 3);
    EXPECT_EQ(static_cast<WORD>(m_pType->GetPlot(0).m_nOverlay), 0);
    SaveShot(pPlotFrame, "HKPlot.png");
}

// Every window of the options opens with Cancel. Cancel of a changed
// window asks whether to keep the changes; No drops those made in it: the
// column or plot window its own (the plot's line in the option window's
// list named as before), leaving the option window's; the option window
// all of them, those accepted in the windows it opened too. OK keeps them.
TEST_F(HKEditorTest, CancelDropsTheChangesMadeInItsWindows)
{
    struct SWindow {
        int nLine;   // of the sub-report list: 0 the columns, 1 the first plot
        void (*change)(Editor* pEditor);
        int (*value)(CHKReportType& type);
    };
    const SWindow windows[] = {
        {0, [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_HK_COLUMN_FIRST + 3, 6)); },
         [](CHKReportType& t) { return static_cast<int>(t.GetColumns().GetColumn(3).GetKindWord()); }},
        {1, [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_HK_PLOT_KIND, 1)); },
         [](CHKReportType& t) { return static_cast<int>(t.GetPlot(0).m_nPlotKind); }},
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
    const WORD wChengYang = m_pType->GetChengYang();
    int aValues[std::size(windows)];
    for (std::size_t i = 0; i < std::size(windows); ++i)
        aValues[i] = windows[i].value(*m_pType);

    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CHKEditor(pFrame, *m_pType);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(cancelEnabled(pFrame));
    auto* pList = dynamic_cast<CZVCheckListBoxField*>(pEditor->GetField(IDC_HK_SUB_REPORTS));
    ASSERT_NE(pList, nullptr);
    const CStr plotLine = pList->GetItemText(1);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_CHENG_YANG));
    platform::PumpMessages();
    ASSERT_NE(m_pType->GetChengYang(), wChengYang);
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        const SWindow& w = windows[i];
        SCOPED_TRACE(w.nLine);
        for (const bool bCancel : {true, false}) {
            CContainer* pChild = pEditor->OpenSubReportEditor(w.nLine);
            ASSERT_NE(pChild, nullptr);
            platform::PumpMessages();
            ASSERT_FALSE(pChild->GetEditors().empty());
            EXPECT_TRUE(cancelEnabled(pChild));
            w.change(pChild->GetEditors().front());
            platform::PumpMessages();
            ASSERT_NE(w.value(*m_pType), aValues[i]);
            EXPECT_TRUE(press(pChild, bCancel));
            EXPECT_EQ(w.value(*m_pType) == aValues[i], bCancel) << (bCancel ? "Cancel" : "OK");
            EXPECT_EQ(pList->GetItemText(1) == plotLine, bCancel || w.nLine == 0);
            // The option window's own change stays meanwhile.
            EXPECT_NE(m_pType->GetChengYang(), wChengYang);
        }
    }
    EXPECT_TRUE(press(pFrame, true));
    EXPECT_EQ(m_pType->GetChengYang(), wChengYang);
    for (std::size_t i = 0; i < std::size(windows); ++i)
        EXPECT_EQ(windows[i].value(*m_pType), aValues[i]) << windows[i].nLine;
    // Each changed window asked once; every window left the settings'
    // snapshots as it found them.
    EXPECT_EQ(questions(), std::ssize(windows) + 1);
    EXPECT_FALSE(m_pType->HasSnapshots());
    EXPECT_FALSE(m_pType->GetColumns().HasSnapshots());
    EXPECT_FALSE(m_pType->GetPlot(0).HasSnapshots());

    // OK keeps the option window's change without a question.
    pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    pEditor = new CHKEditor(pFrame, *m_pType);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_TRUE(cancelEnabled(pFrame));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_CHENG_YANG));
    platform::PumpMessages();
    EXPECT_TRUE(press(pFrame, false));
    EXPECT_NE(m_pType->GetChengYang(), wChengYang);
    EXPECT_EQ(questions(), std::ssize(windows) + 1);
    GetLogger()->Detach();
}

} // namespace

#include "reports/framework/GAD.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

TEST_F(HKEditorTest, InteractiveEditorRedrawsAfterAChange)
{
    halden::test::CPointSample sample(u"/data/NaY.SMP", u"NaY");
    GADList sets;
    sets.Append(halden::test::NewMeasuredSet("NaY N2 77K.json", true, &sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(10, 10, 1000, 700)));
    EXPECT_FALSE(m_pType->EditInteractive(nullptr, nullptr, &sets, 0));
    auto* pEditor = new CHKInteractiveEditor(pFrame, *m_pType, sets);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    CReportGraphData* pGraph = pEditor->GetPaneGraph(CHKInteractiveEditor::kGraphPane);
    ASSERT_NE(pGraph, nullptr);
    ASSERT_EQ(pGraph->GetCurveCount(), 2u);
    const std::vector<double> slit = pGraph->GetCurve(0)->GetXDataSet()->GetNumbers();
    ASSERT_FALSE(slit.empty());
    SaveShot(pFrame, "HKInteractive.png");
    // Another model: every curve is drawn again.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_HK_CYLINDER));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->GetPoreModel(), HK_MODEL_CYLINDER);
    const std::vector<double>& cylinder = pGraph->GetCurve(0)->GetXDataSet()->GetNumbers();
    ASSERT_EQ(cylinder.size(), slit.size());
    EXPECT_NE(cylinder.back(), slit.back());
}

} // namespace

namespace {

// The plot editor names the kind and the user's units: the frame's caption
// (the kind's text with the pore-width unit), the y unit beside the y
// maximum and that limit shown in the unit, after a kind and a unit change.
TEST_F(HKEditorTest, ThePlotEditorShowsTheCaptionUnitAndLimitsOfItsKindAndUnits)
{
    struct SCase {
        int nKindLine;        // 0 cumulative, 1 dV/dw
        short nWidthUnit;     // of DifferentialVolume_T: 1 per Å, 0 per nm
        short nPoreSize;      // of CircleArea_T: 2 diameter, 3 radius
        const char* caption;
        const char* unit;
        double yShown;        // the stored 0.5 in the unit
    };
    const SCase cases[] = {
        {0, 1, 2, "Cumulative Pore Volume Plot (Diameter)", "cm³/g", 0.5},
        {1, 1, 2, "dV/dw Pore Volume Plot (Diameter)", "cm³/g·Å", 0.5},
        {1, 0, 3, "dV/dw Pore Volume Plot (Radius)", "cm³/g·nm", 5.0},
        {0, 0, 3, "Cumulative Pore Volume Plot (Radius)", "cm³/g", 0.5},
    };
    m_pType->GetPlot(0).AxisLimits(1).y = 0.5;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CHKEditor(pFrame, *m_pType);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    CContainer* pPlotFrame = pEditor->OpenSubReportEditor(1);
    ASSERT_NE(pPlotFrame, nullptr);
    platform::PumpMessages();
    auto* pPlot = dynamic_cast<HKPlotEditor*>(pPlotFrame->GetCurrentEditor());
    ASSERT_NE(pPlot, nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.caption);
        CBaseUnits::Instance().SetActiveUnit(DifferentialVolume_T::Instance(), c.nWidthUnit);
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), c.nPoreSize);
        CBaseUnits::Instance().NotifyUnitsApplied();
        ASSERT_TRUE(platform::test::ChooseListEntry(pPlot, static_cast<int>(IDC_HK_PLOT_KIND), c.nKindLine));
        platform::PumpMessages();
        EXPECT_EQ(CStr(pPlotFrame->GetWindowText()).ToUtf8(), c.caption);
        EXPECT_EQ(CStr(pPlot->GetDlgItem(11052)->GetWindowText()).ToUtf8(), c.unit);
        EXPECT_NEAR(std::stod(pPlot->GetYField(1)->GetText().ToUtf8()), c.yShown, 1e-9);
        // The stored limit is unchanged by the units.
        EXPECT_DOUBLE_EQ(m_pType->GetPlot(0).AxisLimits(1).y, 0.5);
    }
    SaveShot(pPlotFrame, "HKPlotUnits.png");
    // The two y fields are one minimum-maximum pair: a maximum below the
    // minimum is refused.
    m_pType->GetPlot(0).AxisLimits(0).y = 0.2;
    m_pType->GetPlot(0).SelectFlag(3) = 0;
    pPlot->UpdateAllFields();
    platform::PumpMessages();
    ASSERT_TRUE(platform::test::TypeText(pPlot, static_cast<int>(IDC_HK_PLOT_Y_MAX), u"0.1"));
    platform::PumpMessages();
    EXPECT_EQ(pPlot->GetYField(1)->GetErrorCode(), 5);
}

} // namespace
