// The option editors of the BET and Langmuir reports in a child frame of
// their own: the limits and decimals of their fields, the plot checks'
// rules, the report-pressures button over the edited type's own table (a
// cancelled dialog leaves range, table and flag as they were, a confirmed
// one marks the editor modified), every field disabled for a restricted
// user, and pictures of both forms.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

#include "analysiscond/AnalysisCondValues.h"
#include "support/WindowTest.h"
#include "core/Defaults.h"
#include "core/SettingsTestUtil.h"
#include "core/UnitTables.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPressuresHook.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/editors/BETLangmuirEditors.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/ZVNumericEditField.h"
#include "SurfaceEditorTest.h"

using namespace wintest;

namespace {

// What the stand-in report-pressures dialog saw, and what it answers.
struct SDialogRecord {
    // Tells one press of the button from two: a test that clicks once expects exactly 1 here.
    int calls = 0;
    // Kept as an address to compare with the type's own table, which shows whether the dialog was
    // given that table or a copy.
    CPressureTable* pTable = nullptr;
    WORD* pFlag = nullptr;
    // The default answers Cancel, so a test has to set this before the click that is meant to
    // confirm.
    bool bConfirm = false;
};
// File-wide because the hook is a plain function with no object to carry state; SetUp resets it
// before each test.
SDialogRecord g_dialog;

// Edits everything it is given, then answers as the test asked.
bool StandInDialog(const SReportPressuresRequest& request)
{
    ++g_dialog.calls;
    g_dialog.pTable = request.pInterpTable;
    g_dialog.pFlag = request.pUseInterpTable;
    // The edits are made before the answer, even for Cancel. A cancelled dialog therefore leaves
    // real changes behind for the button's code to take back, and a missing restore shows up in
    // the tests.
    if (request.pRange != nullptr)
        request.pRange->Set(1.0, 2.0, 0);
    if (request.pInterpTable != nullptr)
        request.pInterpTable->RemoveAll();
    // Both tests expect 0 after a cancel, so writing 1 makes a flag that was not put back visible.
    if (request.pUseInterpTable != nullptr)
        *request.pUseInterpTable = 1;
    return g_dialog.bConfirm;
}

class BETLangmuirEditorTest : public CSurfaceEditorTest {
protected:
    void SetUp() override
    {
        CSurfaceEditorTest::SetUp();
        // A record left from an earlier test would carry over its call count and its confirm
        // answer.
        g_dialog = SDialogRecord();
        SetReportPressuresDialog(&StandInDialog);
    }
    void TearDown() override
    {
        CSurfaceEditorTest::TearDown();
        SetReportPressuresDialog(nullptr);
    }
    // Hides the base function of the same name and fixes the frame size; the call needs its
    // qualifier, since the bare name would find this version, which takes no arguments.
    static CContainer* NewFrame() { return CSurfaceEditorTest::NewFrame(710, 570); }
    static CStr Text(CWnd* pView, UINT nID)
    {
        // A missing control gives an empty string, so the comparison fails with a readable message
        // instead of dereferencing null.
        CWnd* pControl = pView->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr ? CStr(pControl->GetWindowText()) : CStr();
    }
    static CZVNumericEditField<double>* Number(CFitEditorBase* pEditor, UINT nID)
    {
        // Gives null when the field is missing or is not a numeric field of doubles.
        return dynamic_cast<CZVNumericEditField<double>*>(pEditor->GetField(nID));
    }

    // The types outlive the frames, which go in TearDown.
    std::unique_ptr<CBETReportType> m_pBET =
        std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
    std::unique_ptr<CLangmuir> m_pLangmuir =
        std::make_unique<CLangmuir>(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR));
};

// The plot fields that must go disabled in both editors when the plot check is cleared.
constexpr UINT kPlotFields[] = {IDC_FIT_PLOT_OVERLAYS, IDC_FIT_PLOT_AUTO_X, IDC_FIT_PLOT_AUTO_Y};

TEST_F(BETLangmuirEditorTest, BETFieldsRulesAndPressureTable)
{
    // Automatic x starts off, so the single click on its check further down turns it on.
    m_pBET->SetOption(CBETReportType::OPT_BET_AUTO_X, 0);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pBET->Edit(pFrame));
    auto* pEditor = dynamic_cast<CBETEditor*>(pFrame->GetEditors().at(0));
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    SaveShot(pFrame, "BETEditor.png");

    // 1.2 is no relative pressure.
    CZVNumericEditField<double>* pXMax = Number(pEditor, IDC_FIT_PLOT_X_MAX);
    ASSERT_NE(pXMax, nullptr);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_PLOT_X_MAX), u"1.2"));
    EXPECT_NE(pXMax->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_PLOT_X_MAX), u"0.9"));
    EXPECT_EQ(pXMax->Validate(), FIELD_VALID);
    for (UINT nID : {IDC_FIT_LOW, IDC_FIT_HIGH}) {
        ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(nID), u"1.2"));
        EXPECT_NE(Number(pEditor, nID)->Validate(), FIELD_VALID) << nID;
    }

    // Checked before the click, so that the disabled state afterwards is known to come from it.
    for (UINT nID : kPlotFields)
        EXPECT_TRUE(Enabled(pEditor, nID)) << nID;
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    platform::PumpMessages();
    EXPECT_EQ(m_pBET->GetOption(CBETReportType::OPT_BET_PLOT), 0);
    for (UINT nID : kPlotFields)
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;
    // Automatic x is still off here, so it is the cleared plot check alone that disables the
    // limit.
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_PLOT_X_MIN));
    // Turns the plot on again; otherwise the limits would be disabled by the plot check and say
    // nothing about automatic x.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT_AUTO_X));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_PLOT_X_MIN));
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_PLOT_X_MAX));

    // The button edits this type's own table and flag; cancelled, nothing
    // changes.
    const WORD nRows = m_pBET->GetReportPressures().GetCount();
    ASSERT_GT(nRows, 0);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PRESSURE_TABLE));
    platform::PumpMessages();
    EXPECT_EQ(g_dialog.calls, 1);
    EXPECT_EQ(g_dialog.pTable, &m_pBET->GetReportPressures());
    EXPECT_EQ(g_dialog.pFlag, &m_pBET->InterpolationFlagWord());
    EXPECT_EQ(m_pBET->GetReportPressures().GetCount(), nRows);
    EXPECT_EQ(m_pBET->GetInterpolationFlag(), 0);
}

TEST_F(BETLangmuirEditorTest, LangmuirFieldsAndReportPressures)
{
    // Set before Edit, because the fields are expected to show these values on opening: 10.0 as
    // the x minimum and 500.0 as the x maximum.
    m_pLangmuir->m_wIsothermPlot = 1;
    m_pLangmuir->m_data.SelectFlag(2) = 0;
    m_pLangmuir->m_data.AxisLimits(0).x = 10.0;
    m_pLangmuir->m_data.AxisLimits(1).x = 500.0;
    m_pLangmuir->SetFitRange(38.0, 228.0);
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(m_pLangmuir->Edit(pFrame));
    auto* pEditor = dynamic_cast<CLangmuirEditor*>(pFrame->GetEditors().at(0));
    ASSERT_NE(pEditor, nullptr);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    SaveShot(pFrame, "LangmuirEditor.png");

    // The isotherm plot's x maximum shows 6 decimals, its minimum 5.
    EXPECT_EQ(Text(pEditor, IDC_FIT_ISO_X_MAX).ToUtf8(), "500.000000");
    EXPECT_EQ(Text(pEditor, IDC_FIT_ISO_X_MIN).ToUtf8(), "10.00000");
    EXPECT_TRUE(Enabled(pEditor, IDC_FIT_ISO_X_MIN));
    // The fit range in mmHg, 0 to 1000.
    CZVNumericEditField<double>* pHigh = Number(pEditor, IDC_FIT_HIGH);
    ASSERT_NE(pHigh, nullptr);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_HIGH), u"1001"));
    EXPECT_NE(pHigh->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_HIGH), u"300"));
    ASSERT_EQ(pHigh->Validate(), FIELD_VALID);
    // Validate only judges the typed text; the commit is what carries 300 into the type's fit
    // range.
    pHigh->CommitFromText();
    EXPECT_EQ(m_pLangmuir->GetFitHigh(), 300.0);

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    platform::PumpMessages();
    for (UINT nID : kPlotFields)
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;

    // Cancelled: range, table and mode as they were.
    const double rangeHigh = m_pLangmuir->GetPressureRange().GetHigh();
    // Clears what the typing and clicks above may have set, so that the flag reflects the dialog
    // alone.
    pEditor->SetModified(false);
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PRESSURE_TABLE));
    platform::PumpMessages();
    EXPECT_EQ(g_dialog.calls, 1);
    EXPECT_EQ(g_dialog.pTable, &m_pLangmuir->m_table);
    EXPECT_EQ(m_pLangmuir->GetPressureRange().GetHigh(), rangeHigh);
    EXPECT_EQ(m_pLangmuir->m_table.GetCount(), 6);
    // The last of the six rows: the contents must come back after the cancel, not just the count.
    EXPECT_EQ(m_pLangmuir->m_table.GetRow(5).GetValue(0), 228.0);
    EXPECT_EQ(m_pLangmuir->m_wInterpolate, 0);
    EXPECT_FALSE(pEditor->IsModified());
    // Confirmed: the edits stay and the editor is modified.
    g_dialog.bConfirm = true;
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PRESSURE_TABLE));
    platform::PumpMessages();
    EXPECT_EQ(m_pLangmuir->GetPressureRange().GetHigh(), 2.0);
    EXPECT_EQ(m_pLangmuir->m_wInterpolate, 1);
    EXPECT_TRUE(pEditor->IsModified());
}

TEST_F(BETLangmuirEditorTest, RestrictedUserGetsNoFieldToEdit)
{
    // Written before the objects below are built, so that they find a restricted user; the
    // assertion on files stops the test if they do not.
    settingstest::WriteSettings("[private]\nRestrictUser=1\n");
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    ASSERT_EQ(files.IsRestrictUser(), 1);
    const UINT ids[] = {IDC_FIT_TABLE,     IDC_FIT_PLOT,      IDC_FIT_PLOT_OVERLAYS, IDC_FIT_PLOT_AUTO_X,
                        IDC_FIT_PLOT_X_MIN, IDC_FIT_ISOTHERM, IDC_FIT_ISO_Y_MAX,     IDC_FIT_LOW,
                        IDC_FIT_HIGH,       IDC_FIT_PRESSURE_TABLE};
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    // Opened first, so Langmuir is view 0 and BET view 1; the loop ends on BET, which is the view
    // in the picture.
    ASSERT_TRUE(m_pLangmuir->Edit(pFrame));
    ASSERT_TRUE(m_pBET->Edit(pFrame));
    for (int v = 0; v < 2; ++v) {
        auto* pEditor = dynamic_cast<CFitEditorBase*>(pFrame->GetEditors().at(static_cast<std::size_t>(v)));
        ASSERT_NE(pEditor, nullptr);
        pFrame->SelectView(v, false);
        platform::PumpMessages();
        for (UINT nID : ids)
            EXPECT_FALSE(Enabled(pEditor, nID)) << v << " " << nID;
    }
    SaveShot(pFrame, "BETEditorRestricted.png");
    // Closed here and not left to TearDown, so that the editors go while the local defaults and
    // files still exist.
    pFrame->DestroyWindow();
    platform::PumpMessages();
    settingstest::RemoveSettings();
}

} // namespace
