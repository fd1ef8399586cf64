// The statistics items' editors and live views, driven headless: the item
// dialogs' snapshot on Cancel, the limits dialog on copies of its row, the
// title and decimals rules, the channel choices over a record set, the
// window field of the selector, the x range's order, the channel that OK
// stores, the views rebuilt from every record, and pictures of each.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportTypeWin.h"
#include "scriptreports/ScrRpt1DStat.h"
#include "scriptreports/ScrRpt2DStat.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrStatItemUi.h"
#include "scriptreports/editors/ScrRptEditorsTestUtil.h"
#include "scriptreports/editors/ScrStatEditors.h"
#include "scriptreports/editors/ScrStatViews.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVFormDialog.h"

namespace {

using scrrpteditorstest::Click;
using scrrpteditorstest::Enabled;
using scrrpteditorstest::SaveShot;

// Template for CChoiceDlg. The form has to carry the controls of both sub-editors, since the
// selector test drives the two statistic lists and the window field on it.
constexpr UINT kChoiceForm = 39350;

// Casts across from the dialog to its view base, so a dialog that is no CZVBaseView gives null
// just as an unknown id may. Callers cast or test the result before using it.
CZVField* Field(CDialog& dlg, UINT nID)
{
    auto* pView = dynamic_cast<CZVBaseView*>(&dlg);
    return pView != nullptr ? pView->FindField(nID) : nullptr;
}

// Types into an edit field and lets the focus leave it.
bool TypeInViewField(CDialog& dlg, UINT nID, const char16_t* text)
{
    // The text is in the control before the field's class is checked below, so a false return does
    // not mean that nothing was typed.
    if (!platform::test::TypeText(&dlg, int(nID), text))
        return false;
    // dynamic_cast of a null pointer gives null, so this one test covers both a missing field and
    // a field of another class.
    auto* pField = dynamic_cast<CZVEditField*>(Field(dlg, nID));
    if (pField == nullptr)
        return false;
    // The handler is called directly instead of moving the focus, so the leave step has run when
    // this returns. Callers read enabled states and error codes on their very next line.
    pField->OnKillFocus(nullptr);
    return true;
}

// Returns the list index. A missing field or one of another class gives -2, which cannot be taken
// for an entry and differs from the -1 that Windows lists use for no selection.
int Selection(CDialog& dlg, UINT nID)
{
    auto* pList = dynamic_cast<CZVComboBoxField*>(Field(dlg, nID));
    return pList != nullptr ? pList->GetSelection() : -2;
}

// A dialog on the test form with a channel choice and its selector.
class CChoiceDlg : public CMessageFormDlg {
public:
    // Both choices come in as non-const references and pSet may be null. The caller declares the
    // choices before the dialog, so they outlive it and its sub-editors.
    CChoiceDlg(CWnd* pParent, const CScrRecordSet* pSet, CScr1DComboBoxData& one, CScr2DComboBoxData& two)
        : CMessageFormDlg(pParent, kChoiceForm)
    {
        m_pOne = std::make_unique<CNoviceRpt1DStatSubEditor>(0, this, pSet, one, 3, true);
        m_pTwo = std::make_unique<CNoviceRpt2DStatSubEditor>(0, this, pSet, two, 0, true);
    }
    // Public, because the test asks the sub-editors for their selections after the dialog has
    // closed. As members of the derived class they are destroyed before the dialog base they were
    // given as parent.
    std::unique_ptr<CNoviceRpt1DStatSubEditor> m_pOne;
    std::unique_ptr<CNoviceRpt2DStatSubEditor> m_pTwo;
};

// Packs a record as a 32-bit time followed by the bit pattern of each float, and passes the number
// of values without the time: {1, 7} makes 12 bytes and a count of 2. A failed ASSERT leaves this
// helper but not the calling test.
void AddRecord(CScrCollTableData& table, std::uint32_t time, std::vector<float> values)
{
    std::string b;
    NBinaryIO::AppendU32(b, time);
    for (float v : values) {
        std::uint32_t u = 0;
        // Copies the bits instead of converting the number: 1.0f has to go in as 0x3F800000, while
        // a plain conversion to an integer would store 1.
        std::memcpy(&u, &v, 4);
        NBinaryIO::AppendU32(b, u);
    }
    ASSERT_TRUE(table.AddRecord(reinterpret_cast<const BYTE*>(b.data()), WORD(values.size())));
}

// Reads the page's first item as a table and joins its first two columns as "label|value", one
// string per row. A null page, a page without items, an item of another class or a table with
// fewer than two columns gives an empty vector, which the live view test uses to see that nothing
// is shown yet.
std::vector<std::string> Rows(CReportTypeData* pPage)
{
    std::vector<std::string> rows;
    if (pPage == nullptr || pPage->GetItemCount() == 0)
        return rows;
    auto* pTable = dynamic_cast<CReportTableData*>(pPage->GetItem(0));
    if (pTable == nullptr || pTable->GetInfoCount() < 2)
        return rows;
    for (std::size_t r = 0; r < pTable->GetInfo(0)->GetRowCount(); ++r)
        rows.push_back(pTable->GetInfo(0)->GetCellText(r).ToUtf8() + "|" + pTable->GetInfo(1)->GetCellText(r).ToUtf8());
    return rows;
}

// Gives each test its own parent window and a record set holding channels 0 and 3. The gap
// matters: list entry 1 stands for channel 3, so a test can tell a stored channel number from a
// list index. The installed editors are process-wide and are taken out again in TearDown.
class ScrStatEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        // The tests type "12.5" and look for "2.50", so the C library has to use a point as the
        // decimal sign whatever the machine's locale is.
        std::setlocale(LC_ALL, "C");
        // The units are shared by the whole process, and an earlier test may have changed them.
        // The expected numbers below hold for the defaults.
        CBaseUnits::Instance().ResetToDefaults();
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Statistics", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 560), nullptr,
                         0);
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        InstallScrRecordTableAccess();
        InstallScriptReportEditors();
        m_pSet = m_Registry.Create(CStr(u"Pressures"));
        // The count comes first, because the two calls after it address the channels by index 0
        // and 1.
        m_pSet->SetChannelCount(2);
        m_pSet->SetChannel(0, 0);
        m_pSet->SetChannel(1, 3);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // Puts empty entries in place of the installed editors, so a later test does not find them
        // by accident.
        SetScrStatItemUi(SScrStatItemUi());
        ReleaseStepPrototypes();
        // The window is destroyed before its object is deleted, and the queue is emptied
        // afterwards so that leftover messages do not run into the next test.
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        platform::test::ClearShownMessageBoxes();
    }

    CWnd* m_pTop = nullptr;
    CScrRecordDataRegistry m_Registry{0};
    CScrRecordSet* m_pSet = nullptr;
};

TEST_F(ScrStatEditorsTest, CancelAfterChangingLimitsRestoresTheRow)
{
    // Row 0 is shown and row 6 is not, which is why the window field starts disabled below. "Kept"
    // is there to reveal a text that the cancel fails to bring back.
    CScrRpt1DStat item(0);
    item.GetChoice().m_nChannel = 3;
    item.GetRows()[0].wShown = 1;
    item.GetRows()[0].below1 = CStr(u"Kept");
    // The limits dialog is confirmed, then the item editor cancelled.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_STAT_WINDOW));
        EXPECT_EQ(dlg.GetDlgItemText(int(IDC_SCR_STAT_SET_NAME)), u"Pressures");
        // Has to be registered before the click on the limits button: that click opens the inner
        // dialog and returns after it has closed.
        platform::test::OnNextModalDialog([](CDialog& limits) {
            EXPECT_FALSE(Enabled(limits, IDC_SCR_LIMIT_LOW1));
            EXPECT_TRUE(Click(limits, IDC_SCR_LIMIT_LOW1_ON));
            EXPECT_TRUE(Enabled(limits, IDC_SCR_LIMIT_LOW1));
            EXPECT_TRUE(Enabled(limits, IDC_SCR_LIMIT_BELOW1));
            EXPECT_TRUE(TypeInViewField(limits, IDC_SCR_LIMIT_LOW1, u"12.5"));
            EXPECT_TRUE(TypeInViewField(limits, IDC_SCR_LIMIT_BELOW1, u"Too low"));
            SaveShot(&limits, "scr-stat-limits.png");
            EXPECT_TRUE(Click(limits, IDOK));
        });
        EXPECT_TRUE(Click(dlg, IDC_SCR_STAT_LIMITS));
        EXPECT_NE(dynamic_cast<CScrRpt1DStatEditor*>(&dlg), nullptr);
        // The row controls are numbered from a base id, so + 6 is row 6. Showing that row enables
        // the window field, which was disabled when the dialog opened.
        EXPECT_TRUE(Click(dlg, IDC_SCR_STAT_SHOWN + 6));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_STAT_WINDOW));
        SaveShot(&dlg, "scr-stat-1d-editor.png");
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    // Runs the whole script above before it returns, and gives false for Cancel. The confirmed
    // limits had been 12.5 and "Too low"; the checks below want 0.0, "Kept" and row 6 hidden
    // again.
    EXPECT_FALSE(item.Edit(m_pTop, m_pSet, nullptr));
    EXPECT_EQ(item.GetRows()[0].wLow1On, 0);
    EXPECT_EQ(item.GetRows()[0].dLow1, 0.0);
    EXPECT_EQ(item.GetRows()[0].below1.ToUtf8(), "Kept");
    EXPECT_EQ(item.GetRows()[6].wShown, 0);
    // A count left above zero would mean that Edit took a snapshot and neither restored nor
    // dropped it.
    EXPECT_EQ(item.GetSnapshotCount(), 0u);
}

TEST_F(ScrStatEditorsTest, LimitsDialogCancelLeavesItsRowAndOkWritesIt)
{
    CScrRpt1DStat item(0);
    item.GetChoice().m_nChannel = 3;
    item.GetRows()[2].wShown = 1;
    item.GetRows()[2].wHigh1On = 1;
    item.GetRows()[2].dHigh1 = 0.25;
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        // This first visit switches the high limit off and fills in the second low limit, then
        // cancels. Had the dialog worked on the row itself, wHigh1On would end as 0 and dLow2 as
        // 0.1.
        platform::test::OnNextModalDialog([](CDialog& limits) {
            EXPECT_TRUE(Click(limits, IDC_SCR_LIMIT_HIGH1_ON));
            EXPECT_TRUE(Click(limits, IDC_SCR_LIMIT_LOW2_ON));
            EXPECT_TRUE(TypeInViewField(limits, IDC_SCR_LIMIT_LOW2, u"0.1"));
            EXPECT_TRUE(TypeInViewField(limits, IDC_SCR_LIMIT_BELOW2, u"Lost"));
            EXPECT_TRUE(Click(limits, IDCANCEL));
        });
        EXPECT_TRUE(Click(dlg, IDC_SCR_STAT_LIMITS + 2));
        // Registered after the first limits dialog has closed, because an answer serves the next
        // modal dialog to open. This visit goes to the same row and is confirmed, so 0.25 becomes
        // 0.5.
        platform::test::OnNextModalDialog([](CDialog& limits) {
            EXPECT_TRUE(TypeInViewField(limits, IDC_SCR_LIMIT_HIGH1, u"0.5"));
            EXPECT_TRUE(TypeInViewField(limits, IDC_SCR_LIMIT_ABOVE1, u"Too spread"));
            EXPECT_TRUE(Click(limits, IDOK));
        });
        EXPECT_TRUE(Click(dlg, IDC_SCR_STAT_LIMITS + 2));
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(item.Edit(m_pTop, m_pSet, nullptr));
    const SScrStatRow& row = item.GetRows()[2];
    EXPECT_EQ(row.wHigh1On, 1);
    // An exact comparison is fine here, as 0.5 has an exact binary form.
    EXPECT_EQ(row.dHigh1, 0.5);
    EXPECT_EQ(row.above1.ToUtf8(), "Too spread");
    EXPECT_EQ(row.wLow2On, 0);
    EXPECT_EQ(row.dLow2, 0.0);
    EXPECT_TRUE(row.below2.IsEmpty());
}

TEST_F(ScrStatEditorsTest, TitleAndDecimalsRulesAndTheChosenChannel)
{
    CScrRpt1DStat item(0);
    item.GetChoice().m_nChannel = 0;
    item.GetRows()[0].wShown = 1;
    item.GetRows()[0].decimals = CStr(u"2");
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        EXPECT_TRUE(TypeInViewField(dlg, IDC_SCR_STAT_TITLE, u""));
        EXPECT_FALSE(Enabled(dlg, IDOK));
        EXPECT_TRUE(TypeInViewField(dlg, IDC_SCR_STAT_TITLE, u"Manifold"));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        // A single blank has to end up as an empty decimals text. The row starts with "2", so the
        // check after Edit also shows that the old text was replaced.
        EXPECT_TRUE(TypeInViewField(dlg, IDC_SCR_STAT_DECIMALS, u" "));
        EXPECT_EQ(Selection(dlg, IDC_SCR_STAT_CHANNEL), 0);
        // Entry 1 is channel 3 in the fixture's set, and 3 is what the choice must hold after OK.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, int(IDC_SCR_STAT_CHANNEL), 1));
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(item.Edit(m_pTop, m_pSet, nullptr));
    EXPECT_EQ(item.GetTitle().ToUtf8(), "Manifold");
    EXPECT_TRUE(item.GetRows()[0].decimals.IsEmpty());
    EXPECT_EQ(item.GetChoice().m_nChannel, 3);
}

TEST_F(ScrStatEditorsTest, StoredChannelsAgainstTheRecordSet)
{
    // A stored channel the set does not hold: the first entry and the
    // set's first channel.
    CScrRpt1DStat one(0);
    one.GetChoice().m_nChannel = 7;
    platform::test::OnNextModalDialog([&one](CDialog& dlg) {
        EXPECT_EQ(Selection(dlg, IDC_SCR_STAT_CHANNEL), 0);
        // The editor writes to the item while it is open: the stored 7 already reads 0 here,
        // before a button is pressed. The 7 seen after Edit has therefore been restored by Cancel.
        EXPECT_EQ(one.GetChoice().m_nChannel, 0);
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    EXPECT_FALSE(one.Edit(m_pTop, m_pSet, nullptr));
    EXPECT_EQ(one.GetChoice().m_nChannel, 7);
    // A set without channels leaves the stored channel as it is.
    CScrRecordSet* pEmpty = m_Registry.Create(CStr(u"Empty"));
    platform::test::OnNextModalDialog([&one](CDialog& dlg) {
        EXPECT_EQ(one.GetChoice().m_nChannel, 7);
        // OK rather than Cancel, so nothing is restored and the 7 checked below really went
        // through the dialog unchanged.
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(one.Edit(m_pTop, pEmpty, nullptr));
    EXPECT_EQ(one.GetChoice().m_nChannel, 7);

    // x kind 2 with an x channel the set does not hold becomes kind 1.
    CScrRpt2DStat two(0);
    two.GetChoice().m_nXKind = CScr2DComboBoxData::X_CHANNEL;
    two.GetChoice().m_nXChannel = 9;
    two.GetChoice().m_nYChannel = 3;
    two.GetRows()[0].wShown = 1;
    platform::test::OnNextModalDialog([&two](CDialog& dlg) {
        EXPECT_EQ(two.GetChoice().m_nXKind, CScr2DComboBoxData::X_ELAPSED);
        EXPECT_EQ(Selection(dlg, IDC_SCR_STAT_X), 1);
        // Channel 3 is held by the set, so y keeps it and shows entry 1. Only x is replaced.
        EXPECT_EQ(Selection(dlg, IDC_SCR_STAT_Y), 1);
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_STAT_X_LOW));
        EXPECT_TRUE(Click(dlg, IDC_SCR_STAT_X_RANGE));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_STAT_X_LOW));
        EXPECT_TRUE(TypeInViewField(dlg, IDC_SCR_STAT_X_LOW, u"5"));
        // Low 5 and high 1 are in the wrong order. The error is put on the low field although the
        // high one was typed last, and OK stays disabled until the high value becomes 10.
        EXPECT_TRUE(TypeInViewField(dlg, IDC_SCR_STAT_X_HIGH, u"1"));
        CZVField* pLow = Field(dlg, IDC_SCR_STAT_X_LOW);
        EXPECT_NE(pLow, nullptr);
        EXPECT_EQ(pLow != nullptr ? pLow->GetErrorCode() : 0, 5);
        EXPECT_FALSE(Enabled(dlg, IDOK));
        EXPECT_TRUE(TypeInViewField(dlg, IDC_SCR_STAT_X_HIGH, u"10"));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        // In the x list, entry 1 is elapsed time and the set's channels start at entry 2. Picking
        // it must store both X_CHANNEL and channel 0.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, int(IDC_SCR_STAT_X), 2));
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, int(IDC_SCR_STAT_Y), 0));
        SaveShot(&dlg, "scr-stat-2d-editor.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(two.Edit(m_pTop, m_pSet, nullptr));
    EXPECT_EQ(two.GetChoice().m_nXKind, CScr2DComboBoxData::X_CHANNEL);
    EXPECT_EQ(two.GetChoice().m_nXChannel, 0);
    EXPECT_EQ(two.GetChoice().m_nYChannel, 0);
    EXPECT_EQ(two.GetChoice().m_wRangeFilter, 1);
    EXPECT_EQ(two.GetChoice().m_dRangeLow, 5.0);
    EXPECT_EQ(two.GetChoice().m_dRangeHigh, 10.0);
}

TEST_F(ScrStatEditorsTest, SelectorEnablesTheWindowOnlyForTheLargestChange)
{
    CScr1DComboBoxData one;
    one.SetDefaults();
    CScr2DComboBoxData two;
    two.SetDefaults();
    // The null record set is deliberate: the selectors have to work from the default choices
    // alone.
    CChoiceDlg dialog(m_pTop, nullptr, one, two);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_STAT_WINDOW));
        // Entry 6 enables the window field and entry 3 disables it again, so the field is seen to
        // follow the list in both directions.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, int(IDC_SCR_STAT_1D_STATISTIC), 6));
        EXPECT_TRUE(Enabled(dlg, IDC_SCR_STAT_WINDOW));
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, int(IDC_SCR_STAT_1D_STATISTIC), 3));
        EXPECT_FALSE(Enabled(dlg, IDC_SCR_STAT_WINDOW));
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, int(IDC_SCR_STAT_2D_STATISTIC), 13));
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    // Read after RunModal has returned, so the sub-editors have to keep the selections once the
    // dialog is closed.
    EXPECT_EQ(dialog.m_pOne->GetSelectedStatistic(), 3);
    EXPECT_EQ(dialog.m_pTwo->GetSelectedStatistic(), 13);
    // Without a record set every named channel of the kind is offered.
    EXPECT_EQ(dialog.m_pOne->GetSelectedChannel(), 0);
}

TEST_F(ScrStatEditorsTest, LiveViewsRebuildFromEveryRecord)
{
    CScrCollectedData data(nullptr);
    CScrCollTableData& table = data.GetRecordTable(0);
    CScrRpt1DStat one(0);
    one.SetTitle(CStr(u"Manifold pressure"));
    one.GetChoice().m_nChannel = 0;
    // Five statistics are shown. Together with the row above them they make the six table rows
    // expected below, with the mean in row 1.
    for (WORD i : {0, 1, 3, 4, 5})
        one.GetRows()[i].wShown = 1;
    one.GetRows()[4].wHigh1On = 1;
    one.GetRows()[4].dHigh1 = 3.5;
    CScrRpt2DStat two(0);
    two.SetTitle(CStr(u"Pressure against time"));
    two.GetChoice().m_nXKind = CScr2DComboBoxData::X_ELAPSED;
    two.GetChoice().m_nYChannel = 0;
    for (WORD i : {0, 1, 3, 9, 10, 12, 13})
        two.GetRows()[i].wShown = 1;

    // The views delete themselves when their windows go.
    CWnd* pView1 = one.CreateView(m_pTop, m_pTop, 0, 0, 370, 540, m_pSet, &table, nullptr);
    CWnd* pView2 = two.CreateView(m_pTop, m_pTop, 380, 0, 750, 540, m_pSet, &table, nullptr);
    auto* p1 = dynamic_cast<CScrRpt1DStatView*>(pView1);
    auto* p2 = dynamic_cast<CScrRpt2DStatView*>(pView2);
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p1->GetModel().GetTitle().ToUtf8(), "SVT 1-D Stat Report Model");
    EXPECT_EQ(p2->GetModel().GetTitle().ToUtf8(), "SVT 2-D Stat Report Model");
    EXPECT_TRUE(Rows(p1->GetPage()).empty());

    // The first channel gets 1, 2, 3, 4 at times 0, 60000, 120000 and 180000, so its mean is 10 /
    // 4 = 2.50. The second channel stays at 7, and a mix-up of the two would change the mean.
    for (int i = 0; i < 4; ++i)
        AddRecord(table, std::uint32_t(i) * 60000u, {float(i + 1), 7.0f});
    table.NotifyObservers();
    std::vector<std::string> rows = Rows(p1->GetPage());
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].substr(0, 6), "Mean:|");
    EXPECT_NE(rows[1].find("2.50"), std::string::npos);
    EXPECT_NE(rows[5].find("3"), std::string::npos);
    ASSERT_FALSE(Rows(p2->GetPage()).empty());
    // The value rises by 1 per 60000 of time. The pattern starts at the column separator and ends
    // in a blank, so 10 or 1.5 would not match.
    EXPECT_NE(Rows(p2->GetPage())[1].find("|1 "), std::string::npos) << Rows(p2->GetPage())[1];

    // The mean becomes (1 + 2 + 3 + 4 + 10) / 5 = 4.00. The row count must stay at six, which
    // shows that the page is rebuilt and not appended to.
    AddRecord(table, 4u * 60000u, {10.0f, 7.0f});
    table.NotifyObservers();
    rows = Rows(p1->GetPage());
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_NE(rows[1].find("4.00"), std::string::npos) << rows[1];
    platform::PumpMessages();
    // A pane of no size must be survived. The real rectangle follows before the pictures are
    // taken.
    p1->ResizeToPane(0, 0, 0);
    p1->MoveToRect(CRect(0, 0, 370, 540));
    p2->MoveToRect(CRect(380, 0, 750, 540));
    platform::PumpMessages();
    SaveShot(p1, "scr-stat-1d-view.png");
    SaveShot(p2, "scr-stat-2d-view.png");
    // Closing comes before the last record, so that the notification after it finds neither view.
    // Destroying the windows then deletes the view objects, and p1 and p2 must not be used after
    // that.
    static_cast<CScrStatViewBase*>(p1)->CloseView();
    static_cast<CScrStatViewBase*>(p2)->CloseView();
    // Closed views follow the table no more.
    AddRecord(table, 5u * 60000u, {100.0f, 7.0f});
    table.NotifyObservers();
    pView1->DestroyWindow();
    pView2->DestroyWindow();
}

} // namespace
