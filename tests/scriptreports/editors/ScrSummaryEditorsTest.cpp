// The dialogs of summary reports (the summary with its two lists, a
// variable, a sub-report), the summary's entries in a run window and the
// live view of a sub-report, each with its picture.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "sample/SampleLog.h"
#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptData.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptLog.h"
#include "scriptreports/ScrRptSummary.h"
#include "scriptreports/ScrRptViews.h"
#include "scriptreports/editors/ScrRptDataView.h"
#include "scriptreports/editors/ScrRptEditorsTestUtil.h"
#include "scriptreports/editors/ScrSummaryEditors.h"
#include "scriptreports/editors/ScriptReportEditors.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "scripts/ScrShowIf.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrRecordTableAccess.h"
#include "support/TestSupport.h"
#include "ui/MessageFormDlg.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVEditField.h"
#include "support/LogUIDouble.h"
#include "ui/ZVFancyList.h"
#include "ui/ZVPostErrorDlg.h"

namespace {

using scrrpteditorstest::Click;
using scrrpteditorstest::Enabled;
using scrrpteditorstest::SaveShot;
using scrrpteditorstest::Type;

std::string U8(const CStr& text) { return text.ToUtf8(); }
// Builds a text from its id. Expected messages are put together from ids this way, so the tests
// pin down which message appears and what is inserted into it, not its wording.
std::string Text(UINT nId) { return U8(CStr(nId)); }

// Keeps the order of the list, so one comparison checks the content and the position of the
// entries together.
std::vector<std::string> Names(const CScrRptSummary& summary)
{
    std::vector<std::string> names;
    for (const auto& p : summary.GetVariables())
        names.push_back(U8(p->GetName()));
    return names;
}

std::vector<std::string> SubReportTitles(const CScrRptSummary& summary)
{
    std::vector<std::string> titles;
    for (const auto& p : summary.GetSubReports())
        titles.push_back(U8(p->GetTitle()));
    return titles;
}

// Every dialog is driven by a script registered before the dialog opens, and questions posted to
// the error log are answered by m_pLog instead of waiting for a user. A test that needs another
// answer changes whenNoAnswer at the point where it matters.
class ScrSummaryEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        ResetShowIfConditionCounts();
        InstallHaldenScriptKind();
        InstallScrRecordTableAccess();
        InstallScriptReportEditors();
        // Posts go into m_pLog from here on, so the tests can read the last message and count the
        // posts.
        ASSERT_TRUE(AttachLogUIDouble(m_pLog, "scrsummary.LOG"));
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Summary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 520), nullptr,
                         0);
        m_pSet = m_Registry.Create(CStr(u"Continuous"));
        m_pSet->SetChannelCount(2);
        m_pSet->SetChannel(0, 0);
        m_pSet->SetChannel(1, 3);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The logger is process-wide, so the double is detached before the fixture that holds its
        // record goes away.
        GetLogger()->Detach();
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        // These hooks are shared by the process, while m_Data and m_Registry end with the fixture.
        // They are emptied so that the next test starts without them.
        SetScrRptWindows(SScrRptWindows());
        SetScrCollectedDataAccess(nullptr, nullptr);
        SetScrRecordReaderHook(nullptr);
        ResetShowIfConditionCounts();
    }

    // The answer is registered first because summary.Edit blocks until the dialog has closed. The
    // result is true for OK and false for Cancel.
    bool Edit(CScrRptSummary& summary, const std::function<void(CDialog&)>& answer)
    {
        platform::test::OnNextModalDialog(answer);
        return summary.Edit(m_pTop, &m_Registry);
    }

    // A null label takes over the name, while an empty string gives a variable that really has no
    // label. The reference stays good when the list grows, because the list holds pointers, but it
    // ends when the variable is deleted.
    CScrRptSummaryVar& AddVariable(CScrRptSummary& summary, const char16_t* name, const char16_t* label = nullptr)
    {
        auto p = summary.NewVariable();
        p->SetName(CStr(name));
        p->SetLabel(CStr(label != nullptr ? label : name));
        summary.GetVariables().push_back(std::move(p));
        return *summary.GetVariables().back();
    }

    // Appends at the end, so the order of the calls is the order of the list. The formula is
    // stored as given; it may be empty, as in the sub-report dialog's test.
    CScrSummarySubRpt& AddSubReport(CScrRptSummary& summary, const char16_t* title, const char16_t* formula)
    {
        auto p = summary.NewSubReport();
        p->SetTitle(CStr(title));
        p->SetFormula(CStr(formula));
        summary.GetSubReports().push_back(std::move(p));
        return *summary.GetSubReports().back();
    }

    // Builds a packet of six 16-bit words, the time and two floats, 24 bytes in all, and hands it
    // to the collected data. The two values are for the set's two channels in order. Unlike a
    // record put straight into a table, a packet makes an open view fill itself with no further
    // call.
    void Record(std::uint32_t minute, float a, float b)
    {
        std::string packet;
        // Writes the low byte first by hand, so the packet is the same whatever the byte order of
        // the machine.
        auto u16 = [&packet](unsigned v) {
            packet.push_back(char(v & 0xFF));
            packet.push_back(char((v >> 8) & 0xFF));
        };
        for (unsigned v : {0u, 2u, 1u, 0u, 1u, 0u})
            u16(v);
        const std::uint32_t t = minute * 60000u;
        // The low word goes first, as for the floats: minute 2 is 120000, or 0x1D4C0, and is sent
        // as 0xD4C0 and then 0x0001.
        u16(t & 0xFFFF);
        u16(t >> 16);
        for (float f : {a, b}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            u16(bits & 0xFFFF);
            u16(bits >> 16);
        }
        ASSERT_TRUE(m_Data.AddDataRecords(reinterpret_cast<const BYTE*>(packet.data()), packet.size()));
    }

    // The error log, answering every post with its whenNoAnswer.
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
    CWnd* m_pTop = nullptr;
    CScrRecordDataRegistry m_Registry{0};
    CScrRecordSet* m_pSet = nullptr;
    CScrCollectedData m_Data{nullptr};
    CSampleLog m_Log;
};

// The cast is unchecked. Pass it the dialog opened by the summary's own Edit, not one of the
// variable, sub-report or warning dialogs that open on top of it.
CScrRptSummaryEdit& Summary(CDialog& dlg) { return static_cast<CScrRptSummaryEdit&>(dlg); }

TEST_F(ScrSummaryEditorsTest, DuplicateNamesKeepTheDialogOpen)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"T1", u"Inlet");
    AddVariable(summary, u"T1", u"Outlet");
    AddVariable(summary, u"T2", u"Inlet");
    AddSubReport(summary, u"Check", u"T1+T2");
    std::string errors;
    HWND hErrors = nullptr;
    const bool bOK = Edit(summary, [&](CDialog& dlg) {
        // With two variables named T1 this OK must not close the dialog: the lines below still
        // read from it, and Cancel has to work.
        EXPECT_TRUE(Click(dlg, IDOK));
        errors = U8(Summary(dlg).GetErrorText());
        hErrors = Summary(dlg).GetErrorWindow();
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    EXPECT_FALSE(bOK);
    // The name is listed once per variable that bears it, hence T1 twice. The label shared by the
    // first and third variable is not mentioned while names clash.
    EXPECT_EQ(errors, Text(5059) + Text(5060) + "\r\nT1\r\nT1\r\n\r\n");
    ASSERT_NE(hErrors, nullptr);
    // The error window may or may not have gone with the dialog, so the handle is tested before it
    // is turned into a window and destroyed.
    if (::IsWindow(hErrors))
        CWnd::FromHandle(hErrors)->DestroyWindow();
    platform::PumpMessages();

    // Distinct names and a shared label: a warning on the small form, then
    // the dialog closes.
    summary.GetVariables()[1]->SetName(CStr(u"T3"));
    std::string warning;
    const bool bOK2 = Edit(summary, [&](CDialog& dlg) {
        // The warning opens inside the click on OK, so its answer must be waiting before that
        // click. Its text is read before the box is confirmed, while the control still exists.
        platform::test::OnNextModalDialog([&](CDialog& post) {
            EXPECT_EQ(post.m_lpszTemplateName, CZVPostErrorDlg::kSmallTemplateId);
            warning = U8(CStr(post.GetDlgItemText(int(CZVPostErrorDlg::kTextControlId)).c_str()));
            EXPECT_TRUE(Click(post, IDOK));
        });
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK2);
    // The labels are Inlet, Outlet, Inlet. The warning lists the names of the variables that share
    // one, T1 and T2, and leaves out T3.
    EXPECT_EQ(warning, Text(5061) + "\r\nT1\r\nT2\r\n\r\n\r\n" + Text(5079));
}

TEST_F(ScrSummaryEditorsTest, ListsMoveCopyAndDelete)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"Flow");
    AddVariable(summary, u"P");
    AddSubReport(summary, u"One", u"Flow");
    AddSubReport(summary, u"Two", u"P");
    CScrRptSummaryEdit* pOpen = nullptr;
    const bool bOK = Edit(summary, [&](CDialog& dlg) {
        pOpen = &Summary(dlg);
        CScrRptSummaryEdit& edit = Summary(dlg);
        // Index 0 is the variables list and index 1 the sub-reports list. Their buttons follow the
        // same scheme, with the second list's ids one above the first's.
        EXPECT_EQ(edit.GetSelected(0), 0);
        EXPECT_EQ(edit.GetSelected(1), 0);
        EXPECT_FALSE(Enabled(dlg, CScrRptSummaryEdit::IDC_UP));
        EXPECT_TRUE(Enabled(dlg, CScrRptSummaryEdit::IDC_DOWN));
        // Ctrl+Up on the first entry does nothing.
        auto* pList = dynamic_cast<CZVFancyListField*>(edit.FindField(CScrRptSummaryEdit::IDC_VARIABLES));
        ASSERT_NE(pList, nullptr);
        EXPECT_TRUE(platform::test::PressKey(pList, VK_UP, platform::test::MK_CONTROL_KEY));
        platform::PumpMessages();
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"Flow", "P"}));
        // Copying Flow twice.
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_COPY));
        EXPECT_EQ(edit.GetSelected(0), 1);
        // Back to Flow, so that the original is copied again and not the copy. The second copy
        // also lands right behind Flow and pushes Flow-Copy1 down: the number tells the order of
        // copying, not the position.
        pList->SetSelection(0, true);
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_COPY));
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"Flow", "Flow-Copy2", "Flow-Copy1", "P"}));
        // Ctrl+Down moves the selected entry down.
        pList->SetSelection(2, true);
        pList->SetCaretIndex(2);
        EXPECT_TRUE(platform::test::PressKey(pList, VK_DOWN, platform::test::MK_CONTROL_KEY));
        platform::PumpMessages();
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"Flow", "Flow-Copy2", "P", "Flow-Copy1"}));
        EXPECT_EQ(edit.GetSelected(0), 3);
        // Entry 3 is the last variable. The list has one more, empty entry at index 4, and a
        // variable cannot be moved past it.
        EXPECT_FALSE(Enabled(dlg, CScrRptSummaryEdit::IDC_DOWN));
        // The empty last entry: no entry buttons.
        pList->SetSelection(4, true);
        // Called by hand so that the buttons are checked against the new selection, which was set
        // from code and not by the user.
        edit.UpdateButtons();
        EXPECT_FALSE(Enabled(dlg, CScrRptSummaryEdit::IDC_EDIT));
        EXPECT_FALSE(Enabled(dlg, CScrRptSummaryEdit::IDC_DELETE));
        EXPECT_TRUE(Enabled(dlg, CScrRptSummaryEdit::IDC_ADD));
        // Delete all answered No changes nothing.
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_DELETE_ALL + 1));
        EXPECT_EQ(SubReportTitles(summary), (std::vector<std::string>{"One", "Two"}));
        // The sub-reports move although the variables list stands on its empty entry, so each list
        // goes by its own selection.
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_DOWN + 1));
        EXPECT_EQ(SubReportTitles(summary), (std::vector<std::string>{"Two", "One"}));
        SaveShot(&dlg, "ScrRptSummaryEdit2289.png");
        // Both sub-reports are named "Sub Report": a warning only.
        platform::test::OnNextModalDialog([](CDialog& post) { EXPECT_TRUE(Click(post, IDOK)); });
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(bOK);
    EXPECT_NE(pOpen, nullptr);
    // The last post is still the question from Delete all. The name warning came up as a dialog
    // and left no later entry in the log.
    EXPECT_EQ(Text(4718), U8(m_pLog->Last()));
    EXPECT_FALSE(summary.HasSnapshots());

    // The clone keeps the copy numbers.
    std::unique_ptr<CScrRpt> pClone = summary.Clone();
    auto& clone = dynamic_cast<CScrRptSummary&>(*pClone);
    // Flow was copied twice before the clone was made, so the clone's next copy must be number 3.
    // A counter starting afresh would give Flow-Copy1, a name already in the list.
    EXPECT_EQ(U8(clone.GetVariables()[0]->Copy()->GetName()), "Flow-Copy3");
}

// Compares the summary's written bytes from before and after, so whatever Write stores is covered
// without naming single fields.
TEST_F(ScrSummaryEditorsTest, CancelRestoresTheSummary)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"A");
    AddVariable(summary, u"B");
    AddSubReport(summary, u"One", u"A");
    std::string before;
    {
        std::ostringstream os(std::ios::binary);
        summary.Write(os);
        before = os.str();
    }
    const bool bOK = Edit(summary, [&](CDialog& dlg) {
        // Add a variable before A (its dialog confirmed), delete a
        // sub-report, reorder, rename, delete all variables (Yes).
        platform::test::OnNextModalDialog([](CDialog& var) {
            EXPECT_TRUE(Type(var, CScrRptSummaryVarEdit::IDC_NAME, u"New"));
            EXPECT_TRUE(Click(var, IDOK));
        });
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_ADD));
        EXPECT_EQ(Names(summary), (std::vector<std::string>{"New", "A", "B"}));
        EXPECT_EQ(Summary(dlg).GetSelected(0), 1);
        // No label was typed: the dialog has taken over the name.
        EXPECT_EQ(U8(summary.GetVariables()[0]->GetLabel()), "New");
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_DOWN));
        // The log still answers No here, so deleting a single entry does not depend on a Yes.
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_DELETE + 1));
        EXPECT_TRUE(summary.GetSubReports().empty());
        EXPECT_TRUE(Type(dlg, CScrRptSummaryEdit::IDC_NAME, u"Renamed"));
        // Switched just before Delete all, which asks first and would otherwise leave the list as
        // it is.
        m_pLog->whenNoAnswer = LOG_ANSWER_YES;
        EXPECT_TRUE(Click(dlg, CScrRptSummaryEdit::IDC_DELETE_ALL));
        EXPECT_TRUE(summary.GetVariables().empty());
        EXPECT_TRUE(Click(dlg, IDCANCEL));
    });
    EXPECT_FALSE(bOK);
    std::ostringstream os(std::ios::binary);
    summary.Write(os);
    EXPECT_EQ(os.str(), before);
    EXPECT_FALSE(summary.HasSnapshots());
}

TEST_F(ScrSummaryEditorsTest, VariableDialogChecksTheName)
{
    CScrRptSummary summary(0);
    // The label is empty on purpose: after OK it must have become "Rate", the name that was
    // finally accepted.
    CScrRptSummaryVar& var = AddVariable(summary, u"Flow", u"");
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(Enabled(dlg, 1570));
        EXPECT_FALSE(Enabled(dlg, 1571));
        EXPECT_TRUE(Type(dlg, CScrRptSummaryVarEdit::IDC_NAME, u"Flow rate"));
        // A name with a blank and then an empty name are refused, each with its own message. The
        // dialog stays open both times, so the script can go on typing.
        EXPECT_TRUE(Click(dlg, IDOK));
        EXPECT_EQ(U8(m_pLog->Last()), Text(5049));
        EXPECT_TRUE(Type(dlg, CScrRptSummaryVarEdit::IDC_NAME, u""));
        EXPECT_TRUE(Click(dlg, IDOK));
        EXPECT_EQ(U8(m_pLog->Last()), Text(5048));
        EXPECT_TRUE(Type(dlg, CScrRptSummaryVarEdit::IDC_NAME, u"Rate"));
        // The two kinds have a selector each. Changing the kind enables 1571 and disables 1570,
        // the reverse of the state at opening.
        EXPECT_TRUE(Click(dlg, CScrRptSummaryVarEdit::IDC_KIND_2D));
        EXPECT_FALSE(Enabled(dlg, 1570));
        EXPECT_TRUE(Enabled(dlg, 1571));
        SaveShot(&dlg, "ScrRptSummaryVarEdit2290.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    EXPECT_TRUE(var.Edit(m_pTop, &m_Registry));
    EXPECT_EQ(U8(var.GetName()), "Rate");
    EXPECT_EQ(U8(var.GetLabel()), "Rate");
    EXPECT_EQ(var.GetStatKind(), CScrRptSummaryVar::STAT_2D);
    EXPECT_FALSE(var.HasSnapshots());
}

TEST_F(ScrSummaryEditorsTest, SubReportDialogAcceptsLogOfAVariable)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"P");
    CScrSummarySubRpt& sub = AddSubReport(summary, u"Check", u"");
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_FALSE(Enabled(dlg, 2314));
        // The variable is P, so the small p is unknown: names in formulas are case-sensitive.
        EXPECT_TRUE(Type(dlg, CScrSummarySubRptEdit::IDC_FORMULA, u"p*2"));
        EXPECT_TRUE(Click(dlg, IDOK));
        // rfind with position 0 matches at the start of the text only, so this is a prefix test.
        // What the message says after the unknown name is left open.
        EXPECT_EQ(U8(m_pLog->Last()).rfind(Text(5050) + "Sub Report:\nUnknown constant: 'p'\n", 0), 0u);
        EXPECT_TRUE(Type(dlg, CScrSummarySubRptEdit::IDC_FORMULA, u"log(P)"));
        // Ticking 2313 enables the limit field 2314. The 1.5 typed there is read back below as
        // limit (0, 0).
        EXPECT_TRUE(Click(dlg, 2313));
        EXPECT_TRUE(Enabled(dlg, 2314));
        EXPECT_TRUE(Type(dlg, 2314, u"1.5"));
        EXPECT_TRUE(Type(dlg, CScrSummarySubRptEdit::IDC_UNITS, u"bar"));
        SaveShot(&dlg, "ScrSummarySubRptEdit2291.png");
        EXPECT_TRUE(Click(dlg, IDOK));
    });
    // Counted before Edit, so the check afterwards allows exactly one new post, the one for p*2.
    // The formula log(P) must be accepted without a message, even though no data has been
    // recorded.
    const std::size_t nPosted = m_pLog->posts.size();
    EXPECT_TRUE(sub.Edit(m_pTop, &m_Registry));
    EXPECT_EQ(m_pLog->posts.size(), nPosted + 1);
    EXPECT_EQ(U8(sub.GetFormula()), "log(P)");
    EXPECT_TRUE(sub.IsLimitOn(0, 0));
    EXPECT_EQ(sub.GetLimit(0, 0), 1.5);
    EXPECT_EQ(U8(sub.GetUnits()), "bar");
}

TEST_F(ScrSummaryEditorsTest, LiveViewRefreshesAtEveryPacket)
{
    CScrRptSummary summary(0);
    AddVariable(summary, u"A").SetShownInReport(true);
    CScrSummarySubRpt& sub = AddSubReport(summary, u"Mean check", u"A*2");
    sub.SetDecimals(2);
    sub.SetLimit(1, 0, true, 10.0);
    AddSubReport(summary, u"Second", u"A");

    CListBox list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 480), m_pTop, 101);
    CWnd pane;
    pane.CreateEx(0, nullptr, u"Pane", WS_CHILD | WS_VISIBLE, CRect(150, 0, 750, 480), m_pTop, 102);
    // Created with no size. ResizeEntryView gives the entry its real size later, before the
    // picture is taken.
    auto* pView = dynamic_cast<CScrRptDataView*>(summary.CreateView(m_pTop, 0, 0, 0, 0, &m_Registry, &m_Data, &m_Log));
    ASSERT_NE(pView, nullptr);
    // The entries are the two sub-reports. Variable A does not count as one, although it is marked
    // as shown in the report.
    EXPECT_EQ(pView->FillEntryList(&list, 0), 2);
    EXPECT_EQ(U8(CStr(list.GetText(1).c_str())), "Second");
    pView->ShowEntry(&list, &pane);
    auto* pSubView = dynamic_cast<CScrSummarySubRptView*>(pView->GetEntryView());
    ASSERT_NE(pSubView, nullptr);
    // Nothing has been recorded yet, so opening the entry does not count as a fill. After that the
    // count goes up by one per packet, without messages being pumped in between.
    EXPECT_EQ(pSubView->GetFillCount(), 0);
    Record(0, 3.0f, 1.0f);
    EXPECT_EQ(pSubView->GetFillCount(), 1);
    Record(1, 5.0f, 1.0f);
    EXPECT_EQ(pSubView->GetFillCount(), 2);
    auto* pTable = dynamic_cast<CReportTableData*>(pSubView->GetPage()->GetItem(0));
    ASSERT_NE(pTable, nullptr);
    // A is 3 and then 5, so its mean is 4 and A*2 gives 8.00 with the two decimals set above. The
    // limit of 10 is not reached, so the cell also carries the limit text.
    EXPECT_EQ(U8(pTable->GetInfo(1)->GetCellText(1)), Text(5051) + ",\n" + Text(5055) + " = 8.00" +
                                                           U8(MakeFormatFromId(3710) % CStr(u"10.000000") % CStr()));
    pView->ResizeEntryView(0, 600, 480);
    platform::PumpMessages();
    SaveShot(m_pTop, "ScrSummarySubRptView.png");

    // A summary whose variables name no set of the registry keeps the view.
    summary.GetVariables()[0]->SetRecordSetName(CStr(u"Gone"));
    // Picks the other sub-report, so a switch would be due. The unchanged pointer shows that the
    // old view was kept and not built again.
    list.SetCurSel(1);
    pView->ShowEntry(&list, &pane);
    EXPECT_EQ(pView->GetEntryView(), pSubView);
    // The view goes before the last packet, which must then be taken in without it. pSubView is
    // not to be used from here on.
    pView->DestroyWindow();
    Record(2, 5.0f, 1.0f);
    // The list and the pane are local objects, so their windows are destroyed before they go out
    // of scope.
    list.DestroyWindow();
    pane.DestroyWindow();
}

} // namespace
