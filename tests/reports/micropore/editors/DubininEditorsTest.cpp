// The Dubinin option editors: one method always stays on and the output
// list follows DA, the exponent field's limits, the list's toggles, the
// sub-editors opened once each in child frames, the column kinds, the
// distribution plot's drawings never both off; pictures of the four forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>

#include "support/ReportEditorTest.h"
#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/micropore/editors/DubininEditors.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/graph/ReportGraphSelectWin.h"
#include "ui/Container.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVView.h"

using namespace wintest;

namespace {

// Clicks and types in the Dubinin option windows as a user would, then reads the result back from
// the CDubinin they edit. The fixture owns that report type and Open puts an editor on it into a
// frame, so window and settings can be compared at each step. Messages are pumped after clicks,
// before their effect is read. The derived fixture further down adds a measured isotherm, since
// the interactive editors also run the calculation and mark the fitted range on it.
class DubininEditorTest : public CReportEditorTest {
protected:
    DubininEditorTest()
        : CReportEditorTest({.main = {1000, 760}, .frame = {680, 440}, .install = InstallMicroporeEditors})
    {
    }
    // pFrame is set by OpenEditor through the reference. The editor is made by the factory passed
    // in, once the container it belongs to exists.
    DubininEditor* Open(CContainer*& pFrame)
    {
        return OpenEditor(pFrame, [this](CContainer* p) { return new DubininEditor(*m_pType, p); });
    }

    // Built anew for each test, because gtest constructs a fresh fixture object every time; an
    // option changed in one test is not seen in the next.
    std::unique_ptr<CDubinin> m_pType = std::make_unique<CDubinin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ));
};

// Starts from the default settings: DA on, DR off and the exponent search on. The later steps
// depend on this start, since each click toggles a state instead of setting it.
TEST_F(DubininEditorTest, OneMethodStaysOnAndTheListFollowsAstakhov)
{
    CContainer* pFrame = nullptr;
    DubininEditor* pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Checked(pEditor, IDC_DUB_ASTAKHOV));
    EXPECT_FALSE(Checked(pEditor, IDC_DUB_RADUSHKEVICH));
    EXPECT_TRUE(Checked(pEditor, IDC_DUB_FIT));
    // The search is on: the fixed exponent is off.
    EXPECT_FALSE(Enabled(pEditor, IDC_DUB_EXPONENT));
    // Three entries while DA is on, two without it. Entry 2 is the distribution plot, which
    // belongs to DA alone.
    ASSERT_EQ(pEditor->GetList()->GetItemCount(), 3);
    EXPECT_TRUE(pEditor->GetList()->IsChecked(0));
    EXPECT_FALSE(pEditor->GetList()->IsChecked(1));
    SaveShot(pFrame, "DubininEditor.png");

    // Unchecking DA while DR is off turns DR on; the list loses its third
    // entry and the fit-exponent check goes off.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_ASTAKHOV));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_wAstakhov, 0);
    EXPECT_EQ(m_pType->m_wRadushkevich, 1);
    EXPECT_TRUE(Checked(pEditor, IDC_DUB_RADUSHKEVICH));
    EXPECT_EQ(pEditor->GetList()->GetItemCount(), 2);
    EXPECT_FALSE(Enabled(pEditor, IDC_DUB_FIT));
    // And the reverse.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_RADUSHKEVICH));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_wRadushkevich, 0);
    EXPECT_EQ(m_pType->m_wAstakhov, 1);
    EXPECT_EQ(pEditor->GetList()->GetItemCount(), 3);

    // A toggle in the list reaches its output word.
    pEditor->GetList()->CheckItem(2, true);
    // Entry 2 exists only because DA was switched back on above; with DR alone the list ends at
    // entry 1.
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_wDistributionPlot, 1);
    EXPECT_TRUE(pEditor->IsModified());
}

// Tries a value on each side of the limits and one just inside: 0.5 and 10 are refused, 9.9999 is
// accepted. The upper limit therefore shuts out 10 itself.
TEST_F(DubininEditorTest, TheExponentFieldKeepsItsLimits)
{
    // Set before the editor opens, so that the field starts enabled; with the search on it is
    // disabled and could not be typed into.
    m_pType->m_wFitExponent = 0;
    CContainer* pFrame = nullptr;
    DubininEditor* pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Enabled(pEditor, IDC_DUB_EXPONENT));
    CZVNumericEditField<double>* pExponent = pEditor->GetExponentField();
    ASSERT_NE(pExponent, nullptr);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_DUB_EXPONENT), u"0.5"));
    EXPECT_NE(pExponent->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_DUB_EXPONENT), u"10"));
    EXPECT_NE(pExponent->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_DUB_EXPONENT), u"9.9999"));
    EXPECT_EQ(pExponent->Validate(), FIELD_VALID);
    // Validate only judges the text. The commit carries it into the report type, where it must
    // arrive as exactly the typed number, without rounding.
    pExponent->CommitFromText();
    EXPECT_EQ(m_pType->m_dExponent, 9.9999);
}

// Child frames are numbered in the order they were opened: columns 0, isotherm 1, distribution
// plot 2. The frame counts rise 1, 2, 3 although some entries are opened twice.
TEST_F(DubininEditorTest, SubEditorsOpenOnceEach)
{
    CContainer* pFrame = nullptr;
    DubininEditor* pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    pEditor->OpenSubEditor(0);
    // The second call for the same entry must find the window already open; the child count below
    // stays at 1.
    pEditor->OpenSubEditor(0);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    CContainer* pColumns = pFrame->GetChildFrame(0);
    ASSERT_NE(pColumns, nullptr);
    ASSERT_FALSE(pColumns->GetEditors().empty());
    auto* pColumnEditor = dynamic_cast<DubininColumnEditor*>(pColumns->GetEditors().front());
    ASSERT_NE(pColumnEditor, nullptr);
    // The position chosen in the sixth column's list is stored as its kind word, so entry 7 must
    // give kind 7. Reordering the list entries would change what a stored word means.
    ASSERT_TRUE(platform::test::ChooseListEntry(pColumnEditor, IDC_DUB_COLUMN_BASE + 5, 7));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_Columns.GetColumn(5).GetKindWord(), 7);
    SaveShot(pColumns, "DubininColumnEditor.png");

    pEditor->OpenSubEditor(1);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 2);
    CContainer* pIso = pFrame->GetChildFrame(1);
    ASSERT_FALSE(pIso->GetEditors().empty());
    auto* pIsoEditor = pIso->GetEditors().front();
    ASSERT_TRUE(platform::test::ClickControl(pIsoEditor, IDC_DUB_AUTO_X));
    platform::PumpMessages();
    // Flag 2 of the plot is the automatic X range. Clearing it is what enables the field for the
    // lower limit.
    EXPECT_EQ(m_pType->m_TransformPlot.SelectFlag(2), 0);
    EXPECT_TRUE(Enabled(pIsoEditor, IDC_DUB_X_MIN));
    SaveShot(pIso, "DubininIsoEditor.png");

    pEditor->OpenSubEditor(2);
    pEditor->OpenSubEditor(2);
    // Entry 7 lies past the end of the three-entry list and must open nothing. With the repeated
    // entry 2 before it, these three calls add a single frame.
    pEditor->OpenSubEditor(7);
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 3);
    CContainer* pPlot = pFrame->GetChildFrame(2);
    auto* pPlotEditor = pPlot->GetEditors().front();
    CPlotData& plot = m_pType->m_DistributionPlot;
    // Both drawings start switched on. The first click leaves lines alone; the second takes lines
    // away and has to bring points back, as a plot with neither would be empty.
    ASSERT_EQ(plot.SelectFlag(0), 1);
    ASSERT_EQ(plot.SelectFlag(1), 1);
    ASSERT_TRUE(platform::test::ClickControl(pPlotEditor, IDC_DUB_POINTS));
    platform::PumpMessages();
    EXPECT_EQ(plot.SelectFlag(0), 0);
    ASSERT_TRUE(platform::test::ClickControl(pPlotEditor, IDC_DUB_LINES));
    platform::PumpMessages();
    EXPECT_EQ(plot.SelectFlag(1), 0);
    EXPECT_EQ(plot.SelectFlag(0), 1);
    // The check box must follow as well: points came back through the rule and not through a click
    // on their own box.
    EXPECT_TRUE(Checked(pPlotEditor, IDC_DUB_POINTS));
    SaveShot(pPlot, "DubininPlotEditor.png");

    // The caption names the pore-size unit and the y unit the pore-width
    // unit, each anew after a units change.
    struct SCase {
        short nPoreSize;   // CircleArea_T: 2 diameter, 3 radius
        short nWidth;      // SmallLength_T: 1 Å, 0 nm
        const char* caption;
        const char* unit;
    };
    // Both cases run on the one plot window that is already open, so they show that it renames
    // itself and not merely that it opens with the right caption.
    const SCase cases[] = {
        {2, 1, "Pore Size Distribution Plot (Diameter)", "cm³/g·Å"},
        {3, 0, "Pore Size Distribution Plot (Radius)", "cm³/g·nm"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.caption);
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), c.nPoreSize);
        CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), c.nWidth);
        // Both units are set first and announced once, and the caption and the y unit are read
        // only after the messages have run.
        CBaseUnits::Instance().NotifyUnitsApplied();
        platform::PumpMessages();
        EXPECT_EQ(CStr(pPlot->GetWindowText()).ToUtf8(), c.caption);
        EXPECT_EQ(CStr(pPlotEditor->GetDlgItem(static_cast<int>(IDC_DUB_Y_UNIT))->GetWindowText()).ToUtf8(), c.unit);
    }
}

// Every window of the options opens with Cancel. Cancel of a changed
// window asks whether to keep the changes; No drops those made in it: a
// column or plot window its own, leaving the option window's; the option
// window all of them, those accepted in the windows it opened too. OK keeps
// them.
TEST_F(DubininEditorTest, CancelDropsTheChangesMadeInItsWindows)
{
    // Pairs a change with a way to read its setting, so one loop can treat three different windows
    // alike. The value is read from the report type, not from the window, which is gone by the
    // time of the last comparison.
    struct SWindow {
        int nItem;   // of the output list
        void (*change)(Editor* pEditor);
        int (*value)(const CDubinin& type);
    };
    const SWindow windows[] = {
        {0, [](Editor* p) { EXPECT_TRUE(platform::test::ChooseListEntry(p, IDC_DUB_COLUMN_BASE + 5, 7)); },
         [](const CDubinin& t) { return static_cast<int>(t.m_Columns.GetColumn(5).GetKindWord()); }},
        {1, [](Editor* p) { EXPECT_TRUE(platform::test::ClickControl(p, IDC_DUB_AUTO_X)); },
         [](const CDubinin& t) { return static_cast<int>(t.m_TransformPlot.SelectFlag(2)); }},
        {2, [](Editor* p) { EXPECT_TRUE(platform::test::ClickControl(p, IDC_DUB_POINTS)); },
         [](const CDubinin& t) { return static_cast<int>(t.m_DistributionPlot.SelectFlag(0)); }},
    };
    const auto pLog = RecordLog();   // every question answered No
    const auto cancelEnabled = [](CContainer* p) { return Enabled(p->GetButtonBar(), CContainer::IDC_CLOSE); };
    // Presses Cancel or OK and tells whether the window closed. The handle is taken before the
    // click, because p may no longer point to a living object afterwards.
    const auto press = [](CContainer* p, bool bCancel) {
        const auto hWnd = p->GetSafeHwnd();
        EXPECT_TRUE(platform::test::ClickControl(p->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        return !::IsWindow(hWnd);
    };
    const WORD wRadushkevich = m_pType->m_wRadushkevich;
    // The settings before any edit. Every later comparison is made against these, both for a child
    // window's Cancel and for the final Cancel of the option window.
    int aValues[std::size(windows)];
    for (std::size_t i = 0; i < std::size(windows); ++i)
        aValues[i] = windows[i].value(*m_pType);

    CContainer* pFrame = nullptr;
    DubininEditor* pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(cancelEnabled(pFrame));
    // Changed before any child window opens, to show that cancelling a child does not undo a
    // change made in its parent.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_RADUSHKEVICH));
    platform::PumpMessages();
    ASSERT_NE(m_pType->m_wRadushkevich, wRadushkevich);
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        const SWindow& w = windows[i];
        SCOPED_TRACE(w.nItem);
        // Cancel has to come before OK. Two of the changes are toggles: once accepted, a second
        // click would return the setting to its starting value and the check that it differs would
        // fail.
        for (const bool bCancel : {true, false}) {
            pEditor->OpenSubEditor(w.nItem);
            platform::PumpMessages();
            // One child each time, since the window of the previous pass has closed.
            ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
            CContainer* pChild = pFrame->GetChildFrame(0);
            ASSERT_FALSE(pChild->GetEditors().empty());
            EXPECT_TRUE(cancelEnabled(pChild));
            w.change(pChild->GetEditors().front());
            platform::PumpMessages();
            ASSERT_NE(w.value(*m_pType), aValues[i]);
            EXPECT_TRUE(press(pChild, bCancel));
            // The value equals the starting one exactly when Cancel was pressed: restored after
            // Cancel, still changed after OK.
            EXPECT_EQ(w.value(*m_pType) == aValues[i], bCancel) << (bCancel ? "Cancel" : "OK");
            // The option window's own change stays meanwhile.
            EXPECT_NE(m_pType->m_wRadushkevich, wRadushkevich);
        }
    }
    // All three child windows have had a change accepted with OK by now. Cancelling the option
    // window must still take those back together with its own DR change.
    EXPECT_TRUE(press(pFrame, true));
    EXPECT_EQ(m_pType->m_wRadushkevich, wRadushkevich);
    for (std::size_t i = 0; i < std::size(windows); ++i)
        EXPECT_EQ(windows[i].value(*m_pType), aValues[i]) << windows[i].nItem;
    // Each changed window asked once; every window left the settings'
    // snapshots as it found them.
    EXPECT_EQ(pLog->posts.size(), std::size(windows) + 1);
    EXPECT_FALSE(m_pType->HasSnapshots());
    EXPECT_FALSE(m_pType->m_Columns.HasSnapshots());
    EXPECT_FALSE(m_pType->m_TransformPlot.HasSnapshots());
    EXPECT_FALSE(m_pType->m_DistributionPlot.HasSnapshots());

    // OK keeps the option window's change without a question.
    pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(cancelEnabled(pFrame));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_RADUSHKEVICH));
    platform::PumpMessages();
    EXPECT_TRUE(press(pFrame, false));
    EXPECT_NE(m_pType->m_wRadushkevich, wRadushkevich);
    // Still 4, so closing with OK asked nothing.
    EXPECT_EQ(pLog->posts.size(), std::size(windows) + 1);
    GetLogger()->Detach();
}

// Edit needs a frame to put its editor in: it returns true with one and false for null.
TEST_F(DubininEditorTest, TheReportTypeOpensItsEditor)
{
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(m_pType->Edit(pFrame));
    EXPECT_FALSE(m_pType->Edit(nullptr));
}

} // namespace

#include "reports/framework/GAD.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

// Adds one measured N2 isotherm to the option fixture, because an interactive editor calculates
// from a list of sets as soon as it opens.
class DubininInteractiveTest : public DubininEditorTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the isotherm is then added on top of it.
        DubininEditorTest::SetUp();
        GAD* p = halden::test::NewMeasuredSet("Takeda 5A N2 77K.json", true, &m_sample);
        p->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
        p->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
        p->SetAdsorptive(CStr(u"N2"));
        m_sets.Append(p);
    }
    // nMethod selects the fit to show: 0 is Radushkevich, 1 is Astakhov. The view is selected and
    // the messages pumped before returning, so callers can read the first results at once. Returns
    // null if there is no frame.
    CDubininInteractiveEditor* OpenInteractive(CContainer*& pFrame, int nMethod)
    {
        pFrame = NewFrame(900, 620);
        if (pFrame == nullptr)
            return nullptr;
        auto* pEditor = new CDubininInteractiveEditor(*m_pType, pFrame, m_sets, nMethod);
        pFrame->SelectView(0, false);
        platform::PumpMessages();
        return pEditor;
    }

    // The set in m_sets is made with a pointer to this sample. Declared first, the sample is
    // destroyed after the list.
    halden::test::CPointSample m_sample{u"/data/takeda.smp", u"Takeda 5A"};
    GADList m_sets;
};

// Moves the DR range twice, first on the transformed plot and then on the isotherm. After each
// move the limits, the recalculated fit and the marked points must agree.
TEST_F(DubininInteractiveTest, DraggingTheRadushkevichRangeSetsItsLimits)
{
    // DR is off by default.
    m_pType->m_wRadushkevich = 1;
    CContainer* pFrame = nullptr;
    CDubininInteractiveEditor* pEditor = OpenInteractive(pFrame, 0);
    ASSERT_NE(pEditor, nullptr);
    // The DR fit has no exponent controls.
    CWnd* pExponent = pEditor->GetDlgItem(static_cast<int>(IDC_DUB_EXPONENT));
    ASSERT_NE(pExponent, nullptr);
    EXPECT_FALSE(pExponent->IsWindowVisible());
    ASSERT_NE(m_pType->GetResult(0), nullptr);
    // The graph's x axis is the square of log10(p0/p), so a limit x stands for the relative
    // pressure 10^-sqrt(x). The ends change places: 8 gives the minimum, about 0.00148, and 2 the
    // maximum, about 0.0385.
    pEditor->OnPaneRangeChanged(CDubininInteractiveEditor::kGraphPane, 2.0, 8.0);
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pType->m_dRadushkevichMin, std::pow(10.0, -std::sqrt(8.0)));
    EXPECT_DOUBLE_EQ(m_pType->m_dRadushkevichMax, std::pow(10.0, -std::sqrt(2.0)));
    EXPECT_TRUE(pEditor->IsModified());
    // The pass ran again over the new range.
    std::size_t fit = 0;
    // Counts the points inside the range from the input itself, both ends included, as an
    // independent figure for the fit's own count.
    for (double x : m_pType->GetInput(0)->m_x)
        if (x >= m_pType->m_dRadushkevichMin && x <= m_pType->m_dRadushkevichMax)
            ++fit;
    EXPECT_EQ(m_pType->GetResult(0)->m_wDrFitCount, fit);
    // The isotherm pane marks the DR range, its fitted points filled.
    CReportGraphRangeWin* pIsotherm = pEditor->GetRangeWindow();
    ASSERT_NE(pIsotherm, nullptr);
    EXPECT_DOUBLE_EQ(pIsotherm->GetLow(), m_pType->m_dRadushkevichMin);
    EXPECT_DOUBLE_EQ(pIsotherm->GetHigh(), m_pType->m_dRadushkevichMax);
    // Counts the points marked 1.0 in the curve's work column. Without such a column the answer is
    // 0, which fails the comparison instead of reading through null.
    auto filled = [&] {
        const CDataSetColumn* p =
            pEditor->GetRangeGraph().GetCurves().front()->GetSlot(CRSGraphCurveData::kWorkSlot).pColumn;
        const std::vector<double> v = p != nullptr ? p->GetNumbers() : std::vector<double>();
        return static_cast<std::size_t>(std::count(v.begin(), v.end(), 1.0));
    };
    EXPECT_EQ(filled(), fit);
    // Lines moved on the isotherm set the DR range.
    pEditor->SelectionChanged(0, true, 0.001, 0.05, pIsotherm->GetPointFlags());
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pType->m_dRadushkevichMin, 0.001);
    EXPECT_DOUBLE_EQ(m_pType->m_dRadushkevichMax, 0.05);
    EXPECT_EQ(m_pType->GetResult(0)->m_wDrFitCount, filled());
    SaveShot(pFrame, "DubininInteractiveDR.png");
}

// Opens the DA fit with the search on, then switches the search off and expects a new result
// without any further command.
TEST_F(DubininInteractiveTest, TheAstakhovEditorRecalculatesOnTheExponent)
{
    CContainer* pFrame = nullptr;
    CDubininInteractiveEditor* pEditor = OpenInteractive(pFrame, 1);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(m_pType->GetResult(0), nullptr);
    // The search is on: the exponent field is shown but off.
    EXPECT_FALSE(Enabled(pEditor, IDC_DUB_EXPONENT));
    // Kept from the result before the search is switched off, as that step calculates again.
    const double searched = m_pType->GetResult(0)->m_dDaExponent;
    EXPECT_NE(searched, 3.0);
    SaveShot(pFrame, "DubininInteractiveDA.png");
    // Every control of the form lies right of the column split and above
    // the isotherm's range pane, inside the frame.
    CRect range;
    // All rectangles here are window rectangles in screen coordinates, client included, so
    // controls with different parents can be compared directly. The range pane's left edge serves
    // as the column split and its top as the lower bound.
    ASSERT_NE(pEditor->GetRangeWindow(), nullptr);
    pEditor->GetRangeWindow()->GetWindowRect(&range);
    CRect client;
    pEditor->GetWindowRect(&client);
    for (UINT nID : {IDC_DUB_ASTAKHOV, IDC_DUB_RADUSHKEVICH, IDC_DUB_FIT, IDC_DUB_EXPONENT, IDC_DUB_EXPONENT_LABEL,
                     IDC_DUB_DR_MIN, IDC_DUB_DR_MAX, IDC_DUB_DA_MIN, IDC_DUB_DA_MAX, IDC_DUB_COEFFICIENTS,
                     IDC_DUB_PRESSURES, IDC_DUB_LIST, IDC_DUB_OPEN}) {
        CWnd* pControl = pEditor->GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(pControl, nullptr) << nID;
        CRect rect;
        pControl->GetWindowRect(&rect);
        EXPECT_LE(rect.bottom, range.top) << nID;
        EXPECT_GE(rect.left, range.left) << nID;
        EXPECT_LE(rect.right, client.right) << nID;
    }
    // A fixed exponent recalculates at once.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_FIT));
    platform::PumpMessages();
    EXPECT_EQ(m_pType->m_wFitExponent, 0);
    // Nothing was typed, so 2.0 is the exponent used once the search is off. At 2 the Astakhov
    // equation takes the Radushkevich form.
    EXPECT_EQ(m_pType->GetResult(0)->m_dDaExponent, 2.0);
    EXPECT_TRUE(Enabled(pEditor, IDC_DUB_EXPONENT));
}

// Each interactive editor shows its method's fit whether or not the method
// is switched on for the reports; once it closes, a pass computes the
// switched-on methods alone.
TEST_F(DubininInteractiveTest, EachEditorComputesItsOwnMethodWhileItIsOpen)
{
    struct SCase {
        WORD astakhov, radushkevich;
        int method;
    };
    // In both cases the edited method is the one switched off: DA is edited with only DR on, then
    // DR with only DA on. A result above zero can therefore come only from the open editor.
    for (const SCase c : {SCase{0, 1, 1}, SCase{1, 0, 0}}) {
        SCOPED_TRACE(c.method);
        m_pType->m_wAstakhov = c.astakhov;
        m_pType->m_wRadushkevich = c.radushkevich;
        CContainer* pFrame = nullptr;
        CDubininInteractiveEditor* pEditor = OpenInteractive(pFrame, c.method);
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(m_pType->GetShownMethod(), c.method);
        const SDubininResults* pResult = m_pType->GetResult(0);
        ASSERT_NE(pResult, nullptr);
        EXPECT_GT(c.method == 1 ? pResult->m_dDaVolume : pResult->m_dDrCapacity, 0.0);
        // Closing the window must clear the shown method back to -1; otherwise the next pass would
        // go on computing a method that is switched off.
        pFrame->DestroyWindow();
        platform::PumpMessages();
        EXPECT_EQ(m_pType->GetShownMethod(), -1);
        ASSERT_EQ(m_pType->Calculate(m_sets), 1);
        pResult = m_pType->GetResult(0);
        ASSERT_NE(pResult, nullptr);
        // The same figure that was positive while the editor was open is now exactly 0, the value
        // of a method the pass left out.
        EXPECT_EQ(c.method == 1 ? pResult->m_dDaVolume : pResult->m_dDrCapacity, 0.0);
    }
}

} // namespace

namespace {

// Two clicks on the button must leave one child window. Its first coefficient field then refuses
// 101 and accepts 0.35.
TEST_F(DubininEditorTest, TheCoefficientEditorOpensOnceWithItsLimits)
{
    CContainer* pFrame = nullptr;
    DubininEditor* pEditor = Open(pFrame);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_COEFFICIENTS));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_DUB_COEFFICIENTS));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    CContainer* pChild = pFrame->GetChildFrame(0);
    ASSERT_FALSE(pChild->GetEditors().empty());
    auto* pAds = dynamic_cast<DubininAdsEditor*>(pChild->GetEditors().front());
    ASSERT_NE(pAds, nullptr);
    ASSERT_FALSE(pAds->GetValueFields(0).empty());
    CZVNumericEditField<double>* pFirst = pAds->GetValueFields(0).front();
    // 11110 is the control number of the first field in group 0, the same field that pFirst
    // validates.
    ASSERT_TRUE(platform::test::TypeText(pAds, static_cast<int>(11110), u"101"));
    EXPECT_NE(pFirst->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pAds, static_cast<int>(11110), u"0.35"));
    EXPECT_EQ(pFirst->Validate(), FIELD_VALID);
    SaveShot(pChild, "DubininAdsEditor.png");
}

} // namespace
