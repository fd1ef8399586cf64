// The target-pressure editor on its form: the grid in relative and absolute
// mode, the captions, the lock, and the insert-range and predefined-set
// dialogs driven headless.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/WindowTest.h"
#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/PressureTable.h"
#include "analysiscond/editors/PTable.h"
#include "analysiscond/editors/PressTableEditor.h"
#include "core/OptionKeys.h"
#include "platform/ui/Dialog.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridField.h"
#include "ui/ZVNumericEditField.h"

using namespace anltest;
using namespace wintest;

namespace {

// Fixture for the target-pressure editor. A test fills the pressure table inside the conditions
// object, opens the editor on that same table, drives it or one of its modal dialogs, and then
// looks at the table, the controls or the recorded log. Rows and dialog settings are written
// straight to the table, so they bypass the editor's checks.
class PressTableEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // The owner must exist first because the conditions object is built on a pointer to it.
        // Capability 1059 is what makes the dose columns appear; a test can take it away before
        // opening the editor.
        m_pOwner = std::make_unique<TestOwner>(std::initializer_list<LONG>{1059});
        m_pConditions = std::make_unique<CGasAdsAnalysisCond>(m_pOwner.get());
    }
    void TearDown() override
    {
        // The teardown runs from user to used: the editor points to the table inside the
        // conditions, and the conditions point to the owner. The option key is cleared even if a
        // test stopped early, so secured mode cannot leak into the next test.
        Close();
        ClearOptionKey(kOptionKeySecuredMode);
        m_pConditions.reset();
        m_pOwner.reset();
        EditorWindowTest::TearDown();
    }
    void Close()
    {
        // Both Open and TearDown call this, so it must do nothing when no editor is open.
        if (m_pEditor) {
            m_pEditor->DestroyWindow();   // the view deletes itself
            m_pEditor = nullptr;
            platform::PumpMessages();
        }
    }
    CPressureTable& Table() { return m_pConditions->GetPressureTable(); }
    // Replaces the stored rows without telling an open editor, so tests call Open afterwards. An
    // empty list leaves the table empty until the editor puts in its placeholder row.
    void SetRows(const std::vector<double>& rows)
    {
        Table().RemoveAll();
        for (double d : rows) {
            CPressureData row;
            row.GetValue(0) = 0.0;
            row.GetValue(1) = d;
            Table().Append(row);
        }
    }
    // Reads the stored relative targets in table order, whatever unit the grid is showing.
    std::vector<double> Targets()
    {
        std::vector<double> values;
        const CPressureTable& table = Table();
        for (WORD i = 0; i < table.GetCount(); ++i)
            values.push_back(table.GetRow(i).GetValue(1));
        return values;
    }
    void Open()
    {
        // A test may open the editor more than once; the previous window has to go before its
        // pointer is overwritten.
        Close();
        m_pEditor = new CGasAdsPressTableEditor(IDD_PRESS_TABLE_EDITOR, nullptr, &Table(), m_pTop, nullptr,
                                                m_pConditions.get());
        m_pEditor->MoveWindow(0, 0, 700, 520, TRUE);
        m_pEditor->LayOutCaptions();
        platform::PumpMessages();
    }
    // Runs the range dialog with the action.
    void RunRange(std::function<void(CDialog&)> action)
    {
        // The action is queued before the call because the dialog is modal and OnInsertRange
        // returns only once it has closed. The action must therefore end with an OK that is
        // accepted or a Cancel that closes. The zero count afterwards proves that a dialog really
        // opened and used up the action.
        platform::test::OnNextModalDialog(std::move(action));
        m_pEditor->OnInsertRange(nullptr);
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
    }
    void RunPredefined(std::function<void(CDialog&)> action)
    {
        // Same contract as RunRange: queue first, and let the action close the dialog.
        platform::test::OnNextModalDialog(std::move(action));
        m_pEditor->OnInsertPredefined(nullptr);
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
    }
    void SetRange(double dStart, double dEnd, WORD nCount, WORD eProgression)
    {
        // These settings live in the table and are what the dialog starts with, so they must be
        // set before RunRange. A progression of 0 gives evenly spaced pressures.
        CGasAdsInsPRange& range = Table().m_InsertRange;
        range.m_dStart = dStart;
        range.m_dEnd = dEnd;
        range.m_nCount = nCount;
        range.m_eProgression = eProgression;
    }
    std::string Cell(int nRow, int nCol)
    {
        return Trimmed(m_pEditor->GetGrid()->GetGridField()->GetItemText(nRow + 1, nCol + 1));
    }

    std::unique_ptr<TestOwner> m_pOwner;
    std::unique_ptr<CGasAdsAnalysisCond> m_pConditions;
    CGasAdsPressTableEditor* m_pEditor = nullptr;
};

// Tells a refused OK or Cancel, which leaves the dialog on screen, from one that closed it.
bool IsOpen(CDialog& dlg) { return dlg.GetSafeHwnd() && dlg.IsWindowVisible(); }

bool FieldHasError(CDialog& dlg, CZVNumericEditField<double>* pField)
{
    (void)dlg;
    // A null field counts as having no error.
    return pField && pField->HasError();
}

TEST_F(PressTableEditorTest, RelativeAndAbsoluteModeWithScreenshots)
{
    SetRows({0.05, 0.1, 0.2, 0.3});
    Table().GetRow(1).GetDoseIncrement() = DDoseIncrement(2.0);
    Open();
    CPTable* pGrid = m_pEditor->GetGrid();
    EXPECT_EQ(pGrid->GetLayout(), CPTable::LAYOUT_TARGETS);
    EXPECT_EQ(pGrid->GetMaxRows(), 999);
    EXPECT_EQ(pGrid->GetMinRows(), 1);
    EXPECT_GT(pGrid->GetGridField()->GetColumnWidth(3), 0);   // the dose columns with capability 1059
    // Data row 2 holds 0.2. Relative mode shows nine decimals; absolute mode shows the same target
    // times 1000 with six, 200.000000.
    EXPECT_EQ(Cell(2, 0), "0.200000000");
    EXPECT_TRUE(m_pEditor->GetPredefButton()->IsWindowEnabled());
    SaveShot(m_pEditor, "PressTableEditorRelative.png");

    // The mode belongs to the conditions object, so the open editor is refreshed afterwards to
    // bring the grid and buttons into line.
    m_pConditions->SetAbsolutePressure(true);
    m_pEditor->UpdateAllFields();
    platform::PumpMessages();
    EXPECT_TRUE(m_pEditor->IsAbsolute());
    EXPECT_EQ(Cell(2, 0), "200.000000");
    EXPECT_FALSE(m_pEditor->GetPredefButton()->IsWindowEnabled());
    EXPECT_TRUE(m_pEditor->GetRangeButton()->IsWindowEnabled());
    SaveShot(m_pEditor, "PressTableEditorAbsolute.png");
    // Switching the unit must not rewrite the stored targets.
    EXPECT_EQ(Targets(), (std::vector<double>{0.05, 0.1, 0.2, 0.3}));
}

TEST_F(PressTableEditorTest, WithoutPerRowTargetsTheDoseColumnsAreHidden)
{
    // The capability is removed before the editor is opened. Hidden columns still exist but have
    // width 0, and their caption is blank.
    m_pOwner->SetCapabilities({});
    SetRows({0.1});
    Open();
    EXPECT_EQ(m_pEditor->GetGrid()->GetGridField()->GetColumnWidth(3), 0);
    EXPECT_EQ(m_pEditor->GetGrid()->GetGridField()->GetColumnWidth(4), 0);
    EXPECT_EQ(CStr(m_pEditor->GetDlgItem(IDC_CAPTION_EQUILIBRATION)->GetWindowText()).ToUtf8(), "");
}

TEST_F(PressTableEditorTest, LinearRangeOverThePlaceholder)
{
    SetRows({});
    Open();
    // Opening on an empty table leaves one row of 1e-9. The range replaces it, which is why ten
    // points give ten rows and not eleven.
    ASSERT_EQ(Targets(), std::vector<double>{1e-9});
    SetRange(0.01, 0.9, 10, 0);
    RunRange([&](CDialog& dlg) {
        SaveShot(&dlg, "InsertRangeDialog.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    // Ten points make nine steps of (0.9 - 0.01) / 9, about 0.0989. The vectors are compared
    // exactly, so the last value is the end itself, 0.9, and not a sum that could be off by
    // rounding.
    std::vector<double> expected;
    for (int i = 0; i < 9; ++i)
        expected.push_back(0.01 + i * (0.9 - 0.01) / 9);
    expected.push_back(0.9);
    EXPECT_EQ(Targets(), expected);
    EXPECT_EQ(m_pEditor->GetGrid()->GetDataRowCount(), 10);
    EXPECT_TRUE(m_pEditor->IsModified());
}

TEST_F(PressTableEditorTest, RangeSkipsZeroAndFallsAfterTheTop)
{
    SetRows({});
    Open();
    // Six points from 0.0 to 0.5 are 0.1 apart. The point at zero is dropped, leaving the five
    // from 0.1 to 0.5.
    SetRange(0.0, 0.5, 6, 0);
    RunRange([&](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK)); });
    const std::vector<double> rising = Targets();
    ASSERT_EQ(rising.size(), 5U);
    EXPECT_NEAR(rising[0], 0.1, 1e-15);
    EXPECT_EQ(rising[4], 0.5);

    SetRows({0.1, 0.5});
    Open();
    // A start above the end gives a falling range: 0.4, 0.3, 0.2. It fits after the top row 0.5,
    // so the whole table still rises once and then falls.
    SetRange(0.4, 0.2, 3, 0);
    RunRange([&](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK)); });
    const std::vector<double> rows = Targets();
    ASSERT_EQ(rows.size(), 5U);
    EXPECT_EQ(rows[0], 0.1);
    EXPECT_EQ(rows[1], 0.5);
    EXPECT_NEAR(rows[2], 0.4, 1e-15);
    EXPECT_NEAR(rows[3], 0.3, 1e-15);
    EXPECT_EQ(rows[4], 0.2);
}

TEST_F(PressTableEditorTest, LogarithmicRangeRefusesZero)
{
    SetRows({0.5});
    Open();
    auto pLog = RecordLog();
    // A logarithmic range cannot start or end at zero. OK posts the message, marks just the
    // offending field and keeps the dialog open, so the action has to cancel to let the modal call
    // return.
    SetRange(0.0, 0.5, 5, CGasAdsInsPRange::PROGRESSION_LOG);
    RunRange([&](CDialog& dlg) {
        auto& range = static_cast<CGasAdsInsPRangeEditor&>(dlg);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        EXPECT_TRUE(IsOpen(dlg));
        EXPECT_TRUE(FieldHasError(dlg, range.GetStartField()));
        EXPECT_FALSE(FieldHasError(dlg, range.GetEndField()));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_TRUE(Posted(*pLog, IDS_RANGE_LOG_ZERO));
    EXPECT_EQ(Targets(), std::vector<double>{0.5});

    // Without clearing the earlier posts, the second check would pass on the message from the
    // first range.
    pLog->posts.clear();
    SetRange(0.01, 0.0, 5, CGasAdsInsPRange::PROGRESSION_LOG);
    RunRange([&](CDialog& dlg) {
        auto& range = static_cast<CGasAdsInsPRangeEditor&>(dlg);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        EXPECT_TRUE(IsOpen(dlg));
        EXPECT_FALSE(FieldHasError(dlg, range.GetStartField()));
        EXPECT_TRUE(FieldHasError(dlg, range.GetEndField()));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_TRUE(Posted(*pLog, IDS_RANGE_LOG_ZERO));
    EXPECT_EQ(Targets(), std::vector<double>{0.5});
}

TEST_F(PressTableEditorTest, AbsoluteRangeFieldsShowMillimetres)
{
    SetRows({0.1});
    m_pConditions->SetAbsolutePressure(true);
    Open();
    EXPECT_FALSE(m_pEditor->GetPredefButton()->IsWindowEnabled());
    // This progression is not offered in absolute mode, so its button is disabled and the stored
    // choice ends up linear after OK.
    SetRange(0.2, 0.4, 3, CGasAdsInsPRange::PROGRESSION_LOG_ONE_MINUS);
    RunRange([&](CDialog& dlg) {
        EXPECT_EQ(Trimmed(dlg.GetDlgItem(IDC_RANGE_START)->GetWindowText()), "200.000000");
        EXPECT_EQ(Trimmed(dlg.GetDlgItem(IDC_RANGE_END)->GetWindowText()), "400.000000");
        EXPECT_FALSE(dlg.GetDlgItem(IDC_RANGE_LOG_ONE_MINUS)->IsWindowEnabled());
        EXPECT_NE(CStr(dlg.GetDlgItem(IDC_RANGE_START_UNITS)->GetWindowText()).ToUtf8().find("mmHg"),
                  std::string::npos);
        SaveShot(&dlg, "InsertRangeDialogAbsolute.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_EQ(Table().m_InsertRange.m_eProgression, CGasAdsInsPRange::PROGRESSION_LINEAR);
    const std::vector<double> rows = Targets();
    // The existing 0.1 stays and three points follow: 0.2, 0.3 and 0.4. The comparison allows a
    // small tolerance because the values pass through mmHg fields.
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_NEAR(rows[1], 0.2, 1e-12);
    EXPECT_NEAR(rows[3], 0.4, 1e-12);
}

TEST_F(PressTableEditorTest, RangeMustFitTheRowLimit)
{
    std::vector<double> rows;
    // The last of the 995 rows is 0.0001 + 994 * 0.0005 = 0.4971, below the range start of 0.6.
    // The order is thus never the reason for a refusal, only the count: 995 + 5 = 1000 exceeds
    // 999, while 995 + 4 fits exactly.
    for (int i = 0; i < 995; ++i)
        rows.push_back(0.0001 + i * 0.0005);
    SetRows(rows);
    Open();
    ASSERT_EQ(m_pEditor->GetGrid()->GetDataRowCount(), 995);
    auto pLog = RecordLog();
    SetRange(0.6, 0.7, 5, 0);
    RunRange([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        EXPECT_TRUE(IsOpen(dlg));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_TRUE(Posted(*pLog, IDS_TABLE_TOO_MANY_ROWS));
    EXPECT_EQ(Table().GetCount(), 995);
    SetRange(0.6, 0.7, 4, 0);
    RunRange([&](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK)); });
    EXPECT_EQ(Table().GetCount(), 999);

    // Over the placeholder alone the grid shows one row: 999 more are refused.
    SetRows({});
    Open();
    // The earlier refusal posted the same message, so the record is emptied before checking for it
    // again.
    pLog->posts.clear();
    SetRange(0.001, 0.999, 999, 0);
    RunRange([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_TRUE(Posted(*pLog, IDS_TABLE_TOO_MANY_ROWS));
    // The refused range leaves the placeholder in place.
    EXPECT_EQ(Targets(), std::vector<double>{1e-9});
}

TEST_F(PressTableEditorTest, PredefinedSetsOnAnEmptyTable)
{
    SetRows({});
    Open();
    CGasAdsInsPPredef& predef = Table().m_Predefined;
    // As with the range, the dialog takes its starting choices from the table, so they are set
    // before it opens.
    predef.m_nLowPressureSet = 2;
    predef.m_nSurfaceAreaSet = 0;
    predef.m_nAdsorptionSet = 1;
    predef.m_nDesorptionSet = 1;
    predef.m_bAdd0984Rising = 1;
    predef.m_bAdd0984Falling = 1;
    predef.m_bAdd10Rising = 0;
    RunPredefined([&](CDialog& dlg) {
        SaveShot(&dlg, "InsertPredefinedDialog.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    // The chosen sets merge into one curve: 13 pressures rise to the single peak 0.986, then 10
    // fall to 0.14, 23 in all. The value 0.984 occurs once on each side of the peak, and the 1e-9
    // placeholder is gone.
    const std::vector<double> expected = {0.08,  0.14,  0.2,   0.35,  0.55, 0.74,  0.84,  0.905,
                                          0.94,  0.964, 0.977, 0.984, 0.986, 0.984, 0.977, 0.964,
                                          0.94,  0.905, 0.84,  0.74,  0.55, 0.35,  0.14};
    EXPECT_EQ(Targets(), expected);
    EXPECT_EQ(m_pEditor->GetGrid()->GetDataRowCount(), 23);
}

TEST_F(PressTableEditorTest, CancellingAChangedDialogAsks)
{
    SetRows({0.5});
    Open();
    // The answers are used in order: No for the first Cancel, Yes for the second.
    auto pLog = RecordLog({LOG_ANSWER_NO, LOG_ANSWER_YES});
    SetRange(0.01, 0.9, 10, 0);
    RunRange([&](CDialog& dlg) {
        // Typing a new count is what makes the dialog count as changed, so that Cancel asks at
        // all.
        EXPECT_TRUE(platform::test::TypeText(&dlg, IDC_RANGE_COUNT, u"20"));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
        EXPECT_TRUE(IsOpen(dlg));   // No keeps it open
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_TRUE(Posted(*pLog, IDS_DISCARD_DIALOG_CHANGES));
    // The typed 20 is discarded with the dialog; the stored settings and rows are as before.
    EXPECT_EQ(Table().m_InsertRange.m_nCount, 10);
    EXPECT_EQ(Targets(), std::vector<double>{0.5});
}

TEST_F(PressTableEditorTest, LockInTheSecuredModeWithTheAuditLogOff)
{
    SetRows({0.1, 0.2});
    Open();
    // The key is set before locking. Locking works at once, but while the key is set the request
    // to unlock has no effect; the grid stays read-only until the key is cleared and SetLocked(0)
    // is called again.
    SetOptionKey(kOptionKeySecuredMode);
    m_pEditor->SetLocked(1);
    EXPECT_TRUE(m_pEditor->GetGrid()->IsReadOnly());
    EXPECT_FALSE(m_pEditor->GetRangeButton()->IsWindowEnabled());
    // An unlock is refused while the audit log is off.
    m_pEditor->SetLocked(0);
    EXPECT_TRUE(m_pEditor->GetGrid()->IsReadOnly());
    ClearOptionKey(kOptionKeySecuredMode);
    m_pEditor->SetLocked(0);
    EXPECT_FALSE(m_pEditor->GetGrid()->IsReadOnly());
    EXPECT_TRUE(m_pEditor->GetRangeButton()->IsWindowEnabled());
}

} // namespace
