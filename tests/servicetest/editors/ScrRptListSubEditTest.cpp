// The report list's field group on the report-options form 1054: adding
// (a cancelled settings dialog discards the new report), inserting before
// the selection or at the end, editing, deleting, delete-all after its
// question, moves that change nothing at the ends, the buttons' states, the
// import, and a picture of the form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/WindowTest.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "platform/ui/TestHooks.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/editors/ScrRptListField.h"
#include "servicetest/editors/ScrRptListSubEdit.h"
#include "ui/ZVFormView.h"

using namespace wintest;

namespace {

// What the settings dialogs of new and edited reports answer.
bool g_bEditAnswer = true;
// Counts calls of CNamedRpt::Edit since SetUp, so a test can tell whether a settings dialog would
// have opened.
int g_nEdits = 0;
// The number the next created report takes. SetUp's three reports take 0, 1 and 2. A report that
// is created and then discarded still uses up its number, which leaves a gap in later titles.
WORD g_wNext = 0;

// A report whose title joins its kind code and creation number, such as "1-0". Comparing titles
// therefore checks both the kind and the identity of every list entry.
class CNamedRpt : public CScrRpt {
public:
    CNamedRpt(short code, WORD number) : m_nCode(code), m_wNumber(number) {}
    // The copy keeps its number and takes none from g_wNext, so a cloned report has the same title
    // as its source.
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CNamedRpt>(*this); }
    short GetKindCode() const override { return m_nCode; }
    CStr GetTitle() const override { return CStr::FromUtf8(std::to_string(m_nCode) + "-" + std::to_string(m_wNumber)); }
    bool IsEditable() const override { return m_nCode != KIND_LOG; }
    // Opens no window: it counts the call and returns g_bEditAnswer, where false plays the
    // cancelled dialog.
    bool Edit(CWnd*, CScrRecordDataRegistry*) override
    {
        ++g_nEdits;
        return g_bEditAnswer;
    }
    CReportDataItemBase* AddSettingsTable(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        return pAfter;
    }
    CWnd* CreateView(CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, CScrRecordDataRegistry*,
                     CScrCollectedData*, CSampleLog*) override
    {
        return nullptr;
    }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry*, CScrCollectedData*, CSampleLog*, bool) override
    {
        return pAfter;
    }
    bool AnyItemShown(CScrCollectedData*) override { return true; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 4; }
    // Reads the fields in the order WriteData puts them: the output flag as one byte, then the
    // number as two. The && stops at the first failure and the result is then 0. The kind code is
    // not part of the data, so it has to come from the constructor.
    WORD ReadData(std::istream& is) override
    {
        return NBinaryIO::ReadU8(is, m_bOutput) && NBinaryIO::ReadU16(is, m_wNumber) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteU8(os, m_bOutput) && NBinaryIO::WriteU16(os, m_wNumber) ? 1 : 0;
    }

private:
    short m_nCode;
    WORD m_wNumber;
};

// One instance exists per kind code, because the code must be part of the function itself:
// registration gets a plain function address with no other state. The int argument is ignored.
template <short Code>
std::unique_ptr<CScrRpt> Create(int)
{
    return std::make_unique<CNamedRpt>(Code, g_wNext++);
}

class CForm : public CZVFormView {
public:
    CForm(CWnd* pParent) : CZVFormView(pParent, 1054) {}
};

// Holds the options that own the report list, the form, and the field group that edits the list in
// place. Tests act through the form's buttons or the group and then read the list back with
// Titles.
class ScrRptListSubEditTest : public EditorWindowTest {
protected:
    // The kinds must be registered before CreateScrRpt can build reports of this file's class, and
    // the list is filled before the group is built on it. The counters restart here because they
    // are globals that outlive a test.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ClearScrRptKinds();
        RegisterScrRptKind(CScrRpt::KIND_LOG, &Create<CScrRpt::KIND_LOG>);
        RegisterScrRptKind(CScrRpt::KIND_DATA, &Create<CScrRpt::KIND_DATA>);
        RegisterScrRptKind(CScrRpt::KIND_SUMMARY, &Create<CScrRpt::KIND_SUMMARY>);
        g_bEditAnswer = true;
        g_nEdits = 0;
        g_wNext = 0;
        m_pOptions = std::make_unique<CScrReportOpt>(0, static_cast<CFileManager*>(nullptr));
        // Leaves the list as "1-0", "1-1", "1-2", the starting point of the expected titles in the
        // tests.
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<CScrRpt> p = CreateScrRpt(CScrRpt::KIND_DATA, 0);
            ASSERT_TRUE(List().InsertAt(p, List().GetCount()));
        }
        m_pForm = new CForm(m_pTop);
        ASSERT_TRUE(::IsWindow(m_pForm->GetSafeHwnd()));
        m_pGroup = new CScrRptListSubEdit(0, m_pForm, &List());
        platform::PumpMessages();
    }
    // The form goes first, since the group on it works on the list inside m_pOptions. Only after
    // the messages are pumped is that list released.
    void TearDown() override
    {
        if (m_pForm && ::IsWindow(m_pForm->GetSafeHwnd()))
            m_pForm->DestroyWindow();
        platform::PumpMessages();
        m_pOptions.reset();
        ClearScrRptKinds();
        EditorWindowTest::TearDown();
    }
    CScrRptList& List() { return m_pOptions->GetReportList(); }
    std::vector<std::string> Titles()
    {
        std::vector<std::string> out;
        for (WORD i = 0; i < List().GetCount(); ++i)
            out.push_back(List().GetAt(i)->GetTitle().ToUtf8());
        return out;
    }
    // Entries are counted from 0, and the index equal to the report count is the end-of-list
    // entry. Pumping lets the reaction to the new selection finish before a test looks at the
    // buttons.
    void Select(int nEntry)
    {
        m_pGroup->GetField()->SetSelection(nEntry, true);
        platform::PumpMessages();
    }
    // Returns whether the click could be made, not whether the command changed anything.
    bool Click(UINT nId)
    {
        const bool clicked = platform::test::ClickControl(m_pForm, static_cast<int>(nId));
        platform::PumpMessages();
        return clicked;
    }
    // The id must belong to a control on the form, as the result of GetDlgItem is used directly.
    bool Enabled(UINT nId) { return m_pForm->GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }

    std::unique_ptr<CScrReportOpt> m_pOptions;
    CForm* m_pForm = nullptr;
    CScrRptListSubEdit* m_pGroup = nullptr;
};

// Follows the numbers through four additions: the log report takes 3, the summary 4, the cancelled
// data report 5 and the last data report 6. That is why the final list ends in "1-6" and no title
// carries a 5.
TEST_F(ScrRptListSubEditTest, AddInsertsBeforeTheSelectionOrAppends)
{
    CScrRptListField* pField = m_pGroup->GetField();
    ASSERT_EQ(pField->GetItemCount(), 4);   // three reports and the end entry
    EXPECT_TRUE(List().HasSnapshots());
    // The end-of-list entry: appended.
    Select(3);
    ASSERT_TRUE(Click(IDC_SCR_RPT_ADD_LOG));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "1-1", "1-2", "0-3"}));
    EXPECT_EQ(g_nEdits, 0);   // a log report has no settings dialog
    EXPECT_TRUE(m_pForm->IsModified());
    // Report 1 selected: before it, and it stays selected.
    Select(1);
    ASSERT_TRUE(Click(IDC_SCR_RPT_ADD_SUMMARY));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "2-4", "1-1", "1-2", "0-3"}));
    // Index 1 is now the new report "2-4"; the selection stays at the insert position.
    EXPECT_EQ(pField->GetSelection(), 1);
    EXPECT_EQ(g_nEdits, 1);
    // A cancelled settings dialog discards the new report.
    g_bEditAnswer = false;
    // The report is created before its dialog is answered, so the cancelled one has already used
    // number 5.
    ASSERT_TRUE(Click(IDC_SCR_RPT_ADD_DATA));
    EXPECT_EQ(List().GetCount(), 5);
    // Edit with the end-of-list entry selected adds a data report (the
    // button itself is disabled there).
    g_bEditAnswer = true;
    Select(5);
    EXPECT_FALSE(Enabled(IDC_SCR_RPT_EDIT));
    // Called directly because a disabled button cannot bring the command here.
    m_pGroup->OnEdit(nullptr);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "2-4", "1-1", "1-2", "0-3", "1-6"}));
    SaveShot(m_pForm, "ScrReportOptForm1054.png");
}

TEST_F(ScrRptListSubEditTest, ButtonsMovesAndDeletes)
{
    Select(0);
    EXPECT_TRUE(Enabled(IDC_SCR_RPT_EDIT));
    EXPECT_TRUE(Enabled(IDC_SCR_RPT_DELETE));
    Select(3);
    EXPECT_FALSE(Enabled(IDC_SCR_RPT_EDIT));
    EXPECT_FALSE(Enabled(IDC_SCR_RPT_DELETE));

    // The first up and the last down change nothing and mark nothing.
    Select(0);
    // Cleared after the selection and just before the click, so a set flag can only come from the
    // move.
    m_pForm->SetModified(false);
    ASSERT_TRUE(Click(IDC_SCR_RPT_UP));
    EXPECT_FALSE(m_pForm->IsModified());
    Select(2);
    m_pForm->SetModified(false);
    ASSERT_TRUE(Click(IDC_SCR_RPT_DOWN));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "1-1", "1-2"}));
    EXPECT_FALSE(m_pForm->IsModified());
    ASSERT_TRUE(Click(IDC_SCR_RPT_UP));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "1-2", "1-1"}));
    // The selection follows the moved report: "1-2" went from index 2 to 1, which lets the next
    // click on Down bring the same report back.
    EXPECT_EQ(m_pGroup->GetField()->GetSelection(), 1);
    EXPECT_TRUE(m_pForm->IsModified());
    ASSERT_TRUE(Click(IDC_SCR_RPT_DOWN));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "1-1", "1-2"}));
    EXPECT_EQ(m_pGroup->GetField()->GetSelection(), 2);

    // Delete-all answered No changes nothing; Yes empties the list.
    const auto pLog = QuestionLogRecord(LOG_ANSWER_NO, {LOG_ANSWER_NO});
    ASSERT_TRUE(AttachLogUIDouble(pLog, "scrrptlist.LOG"));
    m_pForm->SetModified(false);
    ASSERT_TRUE(Click(IDC_SCR_RPT_DELETE_ALL));
    // An empty answer list shows that the question was really asked and used up the queued No; an
    // unchanged list alone would not prove that.
    EXPECT_TRUE(pLog->answers.empty());
    EXPECT_EQ(List().GetCount(), 3);
    EXPECT_FALSE(m_pForm->IsModified());
    Select(1);
    ASSERT_TRUE(Click(IDC_SCR_RPT_DELETE));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "1-2"}));
    pLog->answers = {LOG_ANSWER_YES};
    ASSERT_TRUE(Click(IDC_SCR_RPT_DELETE_ALL));
    EXPECT_TRUE(pLog->answers.empty());
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_TRUE(m_pForm->IsModified());
    // Only the end-of-list entry is left.
    EXPECT_EQ(m_pGroup->GetField()->GetItemCount(), 1);
    GetLogger()->Detach();
}

// The other list's reports take numbers 3 and 4 and land in that order at index 1, before "1-1".
// The source list still counts two afterwards, so importing does not take its reports away.
TEST_F(ScrRptListSubEditTest, ImportedReportsGoToTheInsertPosition)
{
    CScrRptList other(0);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CScrRpt> p = CreateScrRpt(CScrRpt::KIND_SUMMARY, 0);
        ASSERT_TRUE(other.InsertAt(p, other.GetCount()));
    }
    Select(1);
    m_pGroup->ImportReports(other);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"1-0", "2-3", "2-4", "1-1", "1-2"}));
    EXPECT_EQ(other.GetCount(), 2);
    EXPECT_TRUE(m_pForm->IsModified());
}

} // namespace
