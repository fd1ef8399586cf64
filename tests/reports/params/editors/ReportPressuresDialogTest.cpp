// The pressure-range sub-editor and the report-pressures dialogs: the
// range's limits and units, a low above the high, the point marks of one
// report type, the interpolation table's switch and presets, the preset
// insertion rule, and pictures of the three dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysiscond/PressureTable.h"
#include "analysiscond/ReportListLink.h"
#include "analysiscond/ReportListDouble.h"
#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/ui/Wnd.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportPressuresHook.h"
#include "reports/params/editors/PressureRangeSubEditor.h"
#include "reports/params/editors/ReportPressuresDialog.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVGridField.h"

using namespace anltest;
using namespace wintest;

namespace {

// Checks how preset pressures are inserted into a table, then drives the report-pressures dialogs
// as a user would, typing and clicking and reading back control states and data. Relative and
// SetRelative convert between a table and a plain list of relative pressures. The fixture owns the
// range, the interpolation table and its switch; the dialogs get pointers to them, so edits show
// up in the members. One fixture dialog is open at a time, since Open and OpenBET first close the
// previous one. Modal dialogs are answered by a handler that must be queued before the call that
// opens them.
std::vector<double> Relative(const CPressureTable& table)
{
    std::vector<double> values;
    for (WORD i = 0; i < table.GetCount(); ++i)
        values.push_back(table.GetRow(i).GetValue(1));
    return values;
}

void SetRelative(CPressureTable& table, const std::vector<double>& values)
{
    table.RemoveAll();
    for (double d : values)
        table.Append(CPressureData(d * 760.0, d, 0.0, 0.0, 0));
}

// ---- the preset rule ------------------------------------------------------------------------

TEST(ReportPresetPressures, InsertionIntoTheRisingRun)
{
    // Presets go into the rising run that starts at row 0, in order, and rows after the run stay
    // behind it. For {0.05, 0.2, 0.15} the run ends at 0.2: choice 2 adds 0.08 and 0.14, finds 0.2
    // already there, and 0.15 remains last. For {0.2, 0.1} the run is the first row alone, so 0.3
    // lands between the two.
    struct SCase {
        const char* name;
        std::vector<double> table;
        int choice;
        std::vector<double> expected;
    };
    // The lone 1e-9 row is a placeholder and goes once presets are inserted, but choice 0 inserts
    // nothing and keeps it. Values 5e-10 apart count as the same pressure.
    const SCase cases[] = {
        {"placeholder, choice 2", {1e-9}, 2, {0.08, 0.14, 0.2}},
        {"empty, choice 3", {}, 3, {0.06, 0.08, 0.12, 0.16, 0.2}},
        {"0.3 already there", {0.05, 0.1, 0.3}, 1, {0.05, 0.1, 0.3}},
        {"run ends at 0.2", {0.05, 0.2, 0.15}, 2, {0.05, 0.08, 0.14, 0.2, 0.15}},
        {"choice 0", {0.05, 0.2, 0.15}, 0, {0.05, 0.2, 0.15}},
        {"choice 0 keeps the placeholder", {1e-9}, 0, {1e-9}},
        {"run of the first row, value above it", {0.2, 0.1}, 1, {0.2, 0.3, 0.1}},
        {"run of the first row, values around it", {0.1, 0.05}, 4, {0.01, 0.03, 0.06, 0.08, 0.1, 0.05}},
        {"one row below", {0.5}, 2, {0.08, 0.14, 0.2, 0.5}},
        {"one row above", {0.01}, 1, {0.01, 0.3}},
        {"a near value is not inserted", {0.3 + 5e-10}, 1, {0.3 + 5e-10}},
        {"unknown choice", {0.1}, 7, {0.1}},
    };
    for (const SCase& c : cases) {
        CPressureTable table(nullptr);
        SetRelative(table, c.table);
        InsertPresetPressures(table, c.choice);
        EXPECT_EQ(Relative(table), c.expected) << c.name;
    }
    // New rows carry only the relative pressure.
    CPressureTable table(nullptr);
    SetRelative(table, {0.5});
    InsertPresetPressures(table, 1);
    ASSERT_EQ(Relative(table), (std::vector<double>{0.3, 0.5}));
    // Value 0 is the absolute pressure: the new row has 0 and not 0.3 * 760 = 228, while the old
    // row keeps its 380.
    EXPECT_EQ(table.GetRow(0).GetValue(0), 0.0);
    EXPECT_EQ(table.GetRow(0).GetValue(3), 0.0);
    EXPECT_EQ(table.GetRow(1).GetValue(0), 0.5 * 760.0);
}

TEST(ReportPresetPressures, RisingRunEndAndRowLimit)
{
    CPressureTable table(nullptr);
    // The result is the index of the run's last row. An empty table also gives 0, so the result
    // alone does not tell it from a table of one row.
    EXPECT_EQ(FindRisingRunEnd(table), 0);
    SetRelative(table, {0.1, 0.2, 0.3});
    EXPECT_EQ(FindRisingRunEnd(table), 2);
    SetRelative(table, {0.1, 0.3, 0.2, 0.4});
    // The run stops at the first fall, from 0.3 to 0.2; the later rise to 0.4 does not count.
    EXPECT_EQ(FindRisingRunEnd(table), 1);
    std::vector<double> rows;
    // The rows run from 0.3 to 0.3997, above the five values of choice 3, so none is a duplicate.
    // Without a limit there would be 998 + 5 = 1003 rows.
    for (int i = 0; i < 998; ++i)
        rows.push_back(0.3 + i * 1e-4);
    SetRelative(table, rows);
    InsertPresetPressures(table, 3);
    EXPECT_EQ(table.GetCount(), kReportPressureMaxRows);
}

// ---- the dialogs ------------------------------------------------------------------------------------

class ReportPressuresDialogTest : public EditorWindowTest {
protected:
    // Installs the hooks through which the dialogs and the range editor are made. The position of
    // an entry in m_Entries is its mark bit: BET has bit 0, Langmuir bit 1 and t-plot bit 2.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InstallReportParamEditors();
        for (WORD code : {REPORT_CODE_BET, REPORT_CODE_LANGMUIR, REPORT_CODE_TPLOT})
            m_Entries.push_back({code, 1});
    }
    // The dialog goes first, while its parent window and the members it points to still exist. The
    // hooks are global and are cleared so that they do not carry over into other tests.
    void TearDown() override
    {
        Close();
        SetPressureRangeEditorCreator(nullptr);
        SetReportPressuresDialog(nullptr);
        EditorWindowTest::TearDown();
    }
    // Harmless without a dialog, so the openers and TearDown can call it freely. The pointer is
    // cleared before messages are pumped, and leftover messages are handled before another dialog
    // opens.
    void Close()
    {
        if (m_pDlg) {
            m_pDlg->DestroyWindow();
            delete m_pDlg;
            m_pDlg = nullptr;
            platform::PumpMessages();
        }
    }
    // The measured points: a table of the report list, with some marks.
    std::unique_ptr<CPressureTable> MakePoints()
    {
        // The table is built on a raw pointer, so the fixture holds the record and it outlives a
        // table local to a test. A second call replaces the record: finish with the earlier table
        // and its dialog first.
        m_pRecord = std::make_unique<anltest::CTestReportList>(m_Entries);
        auto pTable = std::make_unique<CPressureTable>(m_pRecord.get());
        const double p[] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3};
        for (double d : p) {
            CPressureData row(d * 760.0, d, 0.0, 0.0, 0);
            row.GetValue(3) = 20.0 + 100.0 * d;
            pTable->Append(row);
        }
        pTable->SetDerivedValid(1);
        // One mark of the Langmuir report and one of the BET report, so the tests can tell a
        // report's own marks from another's.
        pTable->GetRow(0).SetAssigned(1, true);
        pTable->GetRow(6).SetAssigned(0, true);
        return pTable;
    }
    // A null pPoints opens the dialog without a sample. The mark bit is found from nCode, by its
    // position in the table's report list.
    void Open(CPressureTable* pPoints, WORD nCode)
    {
        Close();
        m_pDlg = new CReportPressuresDialog(m_pTop, IDD_REPORT_PRESSURES, pPoints, false, nCode, CStr(u"Langmuir"),
                                            &m_Range);
        ASSERT_TRUE(m_pDlg->CreateModeless(m_pTop));
        platform::PumpMessages();
    }
    // The interpolation table and its switch are passed by address, so the dialog works on
    // m_Interp and m_bUseInterp themselves. m_pDlg is set before the window is created, so Close
    // also frees a dialog whose creation failed.
    void OpenBET(CPressureTable* pPoints)
    {
        Close();
        auto* pDlg = new CReportPressuresDialogBET(m_pTop, IDD_REPORT_PRESSURES_BET, pPoints, false,
                                                   REPORT_CODE_BET, CStr(u"BET Surface Area"), &m_Range,
                                                   &m_Interp, &m_bUseInterp);
        m_pDlg = pDlg;
        ASSERT_TRUE(m_pDlg->CreateModeless(m_pTop));
        platform::PumpMessages();
    }
    // The cast is unchecked: valid only while the open dialog came from OpenBET.
    CReportPressuresDialogBET* BET() { return static_cast<CReportPressuresDialogBET*>(m_pDlg); }
    CPressureRangeSubEditor* RangeEditor()
    {
        return static_cast<CPressureRangeSubEditor*>(m_pDlg->GetRangeEditor());
    }
    bool Enabled(UINT nId) { return m_pDlg->GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }
    bool Visible(UINT nId) { return m_pDlg->GetDlgItem(static_cast<int>(nId))->IsWindowVisible(); }
    std::string Text(UINT nId) { return Trimmed(m_pDlg->GetDlgItem(static_cast<int>(nId))->GetWindowText()); }
    bool OKEnabled() { return m_pDlg->GetDlgItem(IDOK)->IsWindowEnabled(); }
    // Packs each row's marks into one number, bit b for report position b, over bits 0 to 30. The
    // rows of MakePoints give 2 for row 0, 1 for row 6 and 0 between.
    std::vector<DWORD> Masks(const CPressureTable& table)
    {
        std::vector<DWORD> masks;
        for (WORD i = 0; i < table.GetCount(); ++i) {
            DWORD m = 0;
            for (int b = 0; b < 31; ++b)
                m |= table.GetRow(i).IsAssigned(b) ? (DWORD(1) << b) : 0;
            masks.push_back(m);
        }
        return masks;
    }

    // Must be filled before MakePoints, which builds the record from it.
    std::vector<anltest::SReportTypeEntry> m_Entries;
    std::unique_ptr<anltest::CTestReportList> m_pRecord;
    // The last argument selects the kind of range: 1 for relative pressure, 0 for absolute.
    CPressureRange m_Range{0.05, 0.3, 1};
    CPressureTable m_Interp{nullptr};
    WORD m_bUseInterp = 1;
    // Owned by the fixture; Close destroys the window and deletes the object.
    CReportPressuresDialog* m_pDlg = nullptr;
};

TEST_F(ReportPressuresDialogTest, RelativeRangeOffersZeroToOne)
{
    Open(nullptr, REPORT_CODE_LANGMUIR);
    CPressureRangeSubEditor* pRange = RangeEditor();
    ASSERT_NE(pRange, nullptr);
    EXPECT_EQ(pRange->GetUpperLimit(), 1.0);
    EXPECT_EQ(Text(IDC_RANGE_LOW), "0.050000000");
    EXPECT_EQ(Text(IDC_RANGE_HIGH), "0.300000000");
    EXPECT_TRUE(pRange->GetLowField()->IsInRange(0.0));
    EXPECT_TRUE(pRange->GetHighField()->IsInRange(1.0));
    EXPECT_FALSE(pRange->GetHighField()->IsInRange(1.01));
    // Without a sample only the range can be edited.
    for (UINT nId : {IDC_POINTS_GRID, IDC_MARK_ALL, IDC_CLEAR_ALL_MARKS})
        EXPECT_FALSE(Enabled(nId)) << nId;
    EXPECT_TRUE(OKEnabled());

    // A high out of range, then a low above the high, keep OK disabled.
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RANGE_HIGH, u"1.5"));
    platform::PumpMessages();
    EXPECT_TRUE(pRange->GetHighField()->HasError());
    EXPECT_FALSE(OKEnabled());
    // The high is repaired first, so the low is the one remaining error: 0.5 lies within 0 to 1
    // but above the high of 0.3.
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RANGE_HIGH, u"0.3"));
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RANGE_LOW, u"0.5"));
    platform::PumpMessages();
    EXPECT_TRUE(pRange->GetLowField()->HasError());
    EXPECT_FALSE(OKEnabled());
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RANGE_LOW, u"0.1"));
    platform::PumpMessages();
    EXPECT_FALSE(pRange->GetLowField()->HasError());
    EXPECT_TRUE(OKEnabled());
}

TEST_F(ReportPressuresDialogTest, AbsoluteRangeOffersZeroTo7500InTheUsersUnit)
{
    m_Range.Set(100.0, 5000.0, 0);
    Open(nullptr, REPORT_CODE_LANGMUIR);
    CPressureRangeSubEditor* pRange = RangeEditor();
    ASSERT_NE(pRange, nullptr);
    EXPECT_EQ(pRange->GetUpperLimit(), 7500.0);
    EXPECT_TRUE(pRange->GetHighField()->IsInRange(7500.0));
    EXPECT_FALSE(pRange->GetHighField()->IsInRange(7600.0));
    EXPECT_NE(Text(IDC_RANGE_LOW_UNITS).find("mmHg"), std::string::npos);
    EXPECT_EQ(Text(IDC_RANGE_HIGH), "5000.000000");
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RANGE_HIGH, u"7600"));
    platform::PumpMessages();
    EXPECT_FALSE(OKEnabled());
    Close();

    // Another pressure unit: the fields show and take it.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), 1);
    // Set again so that the second dialog starts from known values, whatever the typing of 7600
    // left behind.
    m_Range.Set(100.0, 5000.0, 0);
    Open(nullptr, REPORT_CODE_LANGMUIR);
    CStr units;
    // The expected unit text is taken from the field's own formatter, so the label and the number
    // cannot disagree about the unit.
    RangeEditor()->GetHighField()->GetFormatter()->GetUnitsText(units);
    EXPECT_EQ(Text(IDC_RANGE_HIGH_UNITS), Trimmed(units.ToU16String()));
    EXPECT_EQ(Text(IDC_RANGE_HIGH_UNITS).find("mmHg"), std::string::npos);
}

TEST_F(ReportPressuresDialogTest, MarkAllAndClearAllTouchOnlyThisReportsBit)
{
    auto pPoints = MakePoints();
    const std::vector<DWORD> before = Masks(*pPoints);
    Open(pPoints.get(), REPORT_CODE_LANGMUIR);
    CReportPressuresSubEdit* pEdit = m_pDlg->GetPointsEditor();
    ASSERT_NE(pEdit, nullptr);
    CZVGridField* pGrid = pEdit->GetGridField();
    // Grid columns are counted one higher than the editor's own: the Langmuir mark, at position 1,
    // is nFirst + 2 for GetColumnWidth and nFirst + 1 for IsCellChecked. Marks of other reports
    // are hidden by a width of 0.
    const int nFirst = pEdit->GetFirstAssignmentColumn();
    // Only this report type's mark column shows.
    EXPECT_EQ(pGrid->GetColumnWidth(nFirst + 1), 0);
    EXPECT_EQ(pGrid->GetColumnWidth(nFirst + 2), CReportPressuresSubEdit::kMarkColumnWidth * pEdit->GetCharWidth());
    EXPECT_EQ(pGrid->GetColumnWidth(nFirst + 3), 0);
    SaveShot(m_pDlg, "ReportPressuresDialog.png");

    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_MARK_ALL));
    platform::PumpMessages();
    std::vector<DWORD> after = Masks(*pPoints);
    // 2 is bit 1, the Langmuir position; row 6 goes from 1 to 3 and keeps its BET mark.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i] | 2u) << i;
    EXPECT_TRUE(pEdit->IsCellChecked(3, nFirst + 1));
    EXPECT_GT(pGrid->GetColumnWidth(nFirst + 2), 0);

    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_CLEAR_ALL_MARKS));
    platform::PumpMessages();
    after = Masks(*pPoints);
    // Clearing is not an undo: row 0 had the mark before Mark All and loses it as well.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i] & ~2u) << i;
    EXPECT_EQ(after[6], 1u);   // the BET mark stays
}

TEST_F(ReportPressuresDialogTest, AReportOutsideTheListOrBeyondBit30ChangesNothing)
{
    auto pPoints = MakePoints();
    const std::vector<DWORD> before = Masks(*pPoints);
    // This report type is not among the three entries, so it has no position and no bit to set.
    Open(pPoints.get(), REPORT_CODE_DUBININ);
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_MARK_ALL));
    EXPECT_EQ(Masks(*pPoints), before);
    // The dialog on the first table must be gone before MakePoints replaces the record under it.
    Close();

    // 31 other report types first: this one sits at position 31.
    m_Entries.clear();
    // Codes 200 to 230 fill positions 0 to 30, which pushes the next entry to 31, one past the
    // last usable mark bit.
    for (WORD code = 200; code < 231; ++code)
        m_Entries.push_back({code, 1});
    m_Entries.push_back({REPORT_CODE_MP, 1});
    auto pLong = MakePoints();
    // Confirms the setup; at a lower position the buttons would have a bit to change and the test
    // would mean something else.
    ASSERT_EQ(FindReportIndexByCode(pLong->GetAssignmentList(), REPORT_CODE_MP), 31);
    const std::vector<DWORD> longBefore = Masks(*pLong);
    Open(pLong.get(), REPORT_CODE_MP);
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_MARK_ALL));
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_CLEAR_ALL_MARKS));
    EXPECT_EQ(Masks(*pLong), longBefore);
}

TEST_F(ReportPressuresDialogTest, InterpolationTableFollowsItsCheckBox)
{
    auto pPoints = MakePoints();
    SetRelative(m_Interp, {0.05, 0.1, 0.2});
    OpenBET(pPoints.get());
    CReportInterpTableSubEditor* pInterp = BET()->GetInterpEditor();
    EXPECT_TRUE(Visible(IDC_INTERP_PRESETS));
    EXPECT_TRUE(Enabled(IDC_INTERP_PRESETS));
    EXPECT_TRUE(Enabled(IDC_INTERP_GRID));
    EXPECT_FALSE(pInterp->IsReadOnly());
    for (UINT nId : {IDC_INTERP_INSERT, IDC_INTERP_DELETE, IDC_INTERP_CLEAR, IDC_INTERP_APPEND})
        EXPECT_TRUE(Enabled(nId)) << nId;
    SaveShot(m_pDlg, "ReportPressuresDialogBET.png");

    // The switch starts at 1, so the first click turns the table off. The flag changes at the
    // click, without waiting for OK.
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_USE_INTERP_TABLE));
    platform::PumpMessages();
    EXPECT_EQ(m_bUseInterp, 0);
    EXPECT_FALSE(Enabled(IDC_INTERP_GRID));
    EXPECT_TRUE(pInterp->IsReadOnly());
    for (UINT nId : {IDC_INTERP_INSERT, IDC_INTERP_DELETE, IDC_INTERP_CLEAR, IDC_INTERP_APPEND, IDC_INTERP_PRESETS})
        EXPECT_FALSE(Enabled(nId)) << nId;

    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_USE_INTERP_TABLE));
    platform::PumpMessages();
    EXPECT_EQ(m_bUseInterp, 1);
    EXPECT_TRUE(Enabled(IDC_INTERP_GRID));
    EXPECT_FALSE(pInterp->IsReadOnly());
    for (UINT nId : {IDC_INTERP_INSERT, IDC_INTERP_DELETE, IDC_INTERP_CLEAR, IDC_INTERP_APPEND, IDC_INTERP_PRESETS})
        EXPECT_TRUE(Enabled(nId)) << nId;
}

TEST_F(ReportPressuresDialogTest, AbsoluteRangeHidesThePresetsAndShowsAbsolutePressures)
{
    m_Range.Set(10.0, 600.0, 0);
    m_Interp.RemoveAll();
    // 152 is 0.2 * 760. The grid below must show this absolute value and not the 0.2.
    m_Interp.Append(CPressureData(152.0, 0.2, 0.0, 0.0, 0));
    m_bUseInterp = 0;
    OpenBET(nullptr);
    CReportInterpTableSubEditor* pInterp = BET()->GetInterpEditor();
    EXPECT_EQ(pInterp->GetLayout(), CPTable::LAYOUT_ABSOLUTE_LIST);
    EXPECT_FALSE(Visible(IDC_INTERP_PRESETS));
    EXPECT_EQ(Trimmed(pInterp->GetGridField()->GetItemText(1, 1)), "152.000000");
    EXPECT_TRUE(pInterp->IsReadOnly());
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_USE_INTERP_TABLE));
    // Turning the table on does not bring the presets back: they are relative pressures, and the
    // kind of range decides whether they show.
    EXPECT_FALSE(Visible(IDC_INTERP_PRESETS));
    EXPECT_FALSE(pInterp->IsReadOnly());
}

TEST_F(ReportPressuresDialogTest, PresetButtonRunsThePresetDialog)
{
    m_Interp.RemoveAll();   // the grid shows the 1e-9 placeholder
    OpenBET(nullptr);
    ASSERT_EQ(Relative(m_Interp), std::vector<double>{1e-9});
    // Queued before the click, because the click runs the preset dialog and returns only after
    // that dialog has closed.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto& preset = static_cast<CReportPresetDialog&>(dlg);
        EXPECT_EQ(preset.GetChoice(), kDefaultPresetChoice);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_PRESET_FIRST + kDefaultPresetChoice), BST_CHECKED);
        SaveShot(&dlg, "ReportPresetDialog.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_PRESET_FIRST + 2));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_INTERP_PRESETS));
    // No pending action means that the dialog really opened and the handler ran; otherwise its
    // checks would be skipped silently.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_EQ(Relative(m_Interp), (std::vector<double>{0.08, 0.14, 0.2}));
    EXPECT_EQ(BET()->GetInterpEditor()->GetDataRowCount(), 3);

    // Cancel inserts nothing.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        // Choice 4 would add pressures such as 0.01 and 0.03, so an unchanged table shows that the
        // choice was dropped.
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_PRESET_FIRST + 4));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_INTERP_PRESETS));
    EXPECT_EQ(Relative(m_Interp), (std::vector<double>{0.08, 0.14, 0.2}));
}

TEST_F(ReportPressuresDialogTest, ReportTypesReachTheDialogsThroughTheHook)
{
    auto pPoints = MakePoints();
    SReportPressuresRequest request;
    request.pParent = m_pTop;
    request.strTitle = CStr(u"BET Surface Area");
    request.nReportCode = REPORT_CODE_BET;
    request.pRange = &m_Range;
    request.pPoints = pPoints.get();
    request.pInterpTable = &m_Interp;
    request.pUseInterpTable = &m_bUseInterp;
    UINT nSeen = 0;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // The interpolation grid tells the two forms apart, and nSeen records which one opened.
        nSeen = dlg.GetDlgItem(IDC_INTERP_GRID) ? IDD_REPORT_PRESSURES_BET : IDD_REPORT_PRESSURES;
        EXPECT_NE(CStr(dlg.GetWindowText()).ToUtf8().find("BET Surface Area"), std::string::npos);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(RunReportPressuresDialog(request));
    EXPECT_EQ(nSeen, static_cast<UINT>(IDD_REPORT_PRESSURES_BET));

    // Without an interpolation table and switch, the same request opens the plain dialog, even for
    // the BET report code.
    request.pInterpTable = nullptr;
    request.pUseInterpTable = nullptr;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        nSeen = dlg.GetDlgItem(IDC_INTERP_GRID) ? IDD_REPORT_PRESSURES_BET : IDD_REPORT_PRESSURES;
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    // Cancel also returns false, so nSeen is needed to show that a dialog did open, unlike in the
    // two calls below.
    EXPECT_FALSE(RunReportPressuresDialog(request));
    EXPECT_EQ(nSeen, static_cast<UINT>(IDD_REPORT_PRESSURES));

    // With no dialog installed the call returns false and opens nothing, so no handler is queued.
    SetReportPressuresDialog(nullptr);
    EXPECT_FALSE(RunReportPressuresDialog(request));
    request.pRange = nullptr;
    // The hook is installed again so that the missing range alone causes the refusal.
    InstallReportParamEditors();
    EXPECT_FALSE(RunReportPressuresDialog(request));
}

} // namespace
