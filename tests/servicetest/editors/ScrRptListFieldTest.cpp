// The reports of a test ticked in their check list: entries and marks,
// the end-of-list entry, unticking a report clearing its output flag at
// once, the dialog of the report options kept or undone by OK and Cancel,
// and a picture of dialog 2232.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "servicetest/editors/ServiceTestEditors.h"
#include "support/WindowTest.h"
#include "core/BinaryIO.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/editors/ScrRptListField.h"

using namespace wintest;

namespace {

// Checks that the tick marks of the report list and the output flags of the reports stay in step.
// The fixture builds the list in memory, without a file, and each test puts a list field over it,
// changes ticks and reads the flags back through Outputs. A tick is written to the report
// immediately, so the dialog cannot simply drop changes on Cancel; EditReportList has to restore
// the earlier flags. The dialog it opens is installed process-wide and is removed again in
// TearDown.
class CTitledRpt : public CScrRpt {
public:
    explicit CTitledRpt(const char16_t* title = u"") : m_Title(title) {}
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CTitledRpt>(*this); }
    short GetKindCode() const override { return KIND_DATA; }
    CStr GetTitle() const override { return m_Title; }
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
    void SetDefaults() override { m_bOutput = 1; }
    DWORD GetSize() const override { return 2 + m_Title.GetStreamSize(); }
    // Takes the flag and the title in the order WriteData stores them; if either read fails the
    // result is 0.
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadU8(is, m_bOutput) && m_Title.ReadBinary(is) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteU8(os, m_bOutput) && m_Title.WriteBinary(os) ? 1 : 0;
    }

private:
    CStr m_Title;
};

class ScrRptListFieldTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // Starts from an empty registry, so the factory registered next is the one used for
        // KIND_DATA.
        ClearScrRptKinds();
        ASSERT_TRUE(RegisterScrRptKind(CScrRpt::KIND_DATA,
                                       [](int) -> std::unique_ptr<CScrRpt> { return std::make_unique<CTitledRpt>(); }));
        // The cast gives the null a type, which selects the constructor taking a file manager.
        // These tests need none.
        m_pOptions = std::make_unique<CScrReportOpt>(0, static_cast<CFileManager*>(nullptr));
        for (const char16_t* title : {u"Pressure rise", u"Leak rate table", u"Run log"}) {
            std::unique_ptr<CScrRpt> p = std::make_unique<CTitledRpt>(title);
            ASSERT_TRUE(List().InsertAt(p, List().GetCount()));
        }
        // Reports start with output on. Switching off the middle one gives the tests their
        // starting state of true, false, true.
        List().GetAt(1)->SetOutputEnabled(false);
    }
    void TearDown() override
    {
        // The installed dialog is static and would outlive the test. The OK and Cancel test
        // expects EditReportList to fail until one is installed.
        CScrReportOpt::SetReportListDialog(nullptr);
        m_pOptions.reset();
        ClearScrRptKinds();
        EditorWindowTest::TearDown();
    }
    CScrRptList& List() { return m_pOptions->GetReportList(); }
    // Reads the flags from the reports and not the ticks on screen, so it shows what the field
    // really wrote.
    std::vector<bool> Outputs()
    {
        std::vector<bool> out;
        for (WORD i = 0; i < List().GetCount(); ++i)
            out.push_back(List().GetAt(i)->IsOutputEnabled());
        return out;
    }

    std::unique_ptr<CScrReportOpt> m_pOptions;
};

TEST_F(ScrRptListFieldTest, DialogTicksTheReportsToPrint)
{
    CScrRptListDlg dlg(m_pTop, &List());
    ASSERT_TRUE(dlg.CreateModeless(m_pTop));
    platform::PumpMessages();
    CScrRptListField* pField = dlg.GetList();
    ASSERT_NE(pField, nullptr);
    EXPECT_EQ(pField->GetID(), 2233u);
    // Exactly the three reports: the dialog's own field has no end-of-list entry.
    ASSERT_EQ(pField->GetItemCount(), 3);
    EXPECT_EQ(pField->GetItemText(1).ToUtf8(), "Leak rate table");
    EXPECT_TRUE(pField->IsChecked(0));
    EXPECT_FALSE(pField->IsChecked(1));
    EXPECT_TRUE(pField->IsChecked(2));
    SaveShot(&dlg, "ScrRptListDlg2232.png");

    // Unticking report 0 clears its flag at once.
    EXPECT_EQ(List().GetOutputCount(), 2);
    pField->CheckItem(0, false);
    platform::PumpMessages();
    EXPECT_EQ(Outputs(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(List().GetOutputCount(), 1);
    // The flags are read right after this call with no message pump between, so the write happens
    // inside CheckItem.
    pField->CheckItem(1, true);
    EXPECT_EQ(Outputs(), (std::vector<bool>{false, true, true}));
    dlg.DestroyWindow();
    platform::PumpMessages();
}

TEST_F(ScrRptListFieldTest, TheEndOfListEntryChangesNothing)
{
    CMessageFormDlg dlg(m_pTop, IDD_SCR_REPORT_LIST);
    // The last argument asks for the end-of-list entry, so three reports give four items, the
    // blank one at index 3.
    auto* pField = new CScrRptListField(&List(), IDC_SCR_REPORT_LIST, true);
    dlg.AddField(pField);
    ASSERT_TRUE(dlg.CreateModeless(m_pTop));
    platform::PumpMessages();
    ASSERT_EQ(pField->GetItemCount(), 4);
    EXPECT_TRUE(pField->GetItemText(3).IsEmpty());
    EXPECT_FALSE(pField->IsChecked(3));
    // No report stands behind index 3, so the tick must not reach any flag or run past the list.
    pField->CheckItem(3, true);
    platform::PumpMessages();
    EXPECT_EQ(Outputs(), (std::vector<bool>{true, false, true}));
    // A refresh follows the list and keeps the selection.
    pField->SetSelection(2, true);
    List().RemoveAt(0);
    // The removal went straight to the list, so the field has to be told to rebuild its items and
    // marks.
    pField->UpdateFromValue();
    ASSERT_EQ(pField->GetItemCount(), 3);
    EXPECT_EQ(pField->GetItemText(0).ToUtf8(), "Leak rate table");
    EXPECT_FALSE(pField->IsChecked(0));
    EXPECT_EQ(pField->GetSelection(), 2);
    dlg.DestroyWindow();
    platform::PumpMessages();
}

TEST_F(ScrRptListFieldTest, OkKeepsTheMarksAndCancelUndoesThem)
{
    // Without a dialog installed nothing changes.
    EXPECT_FALSE(m_pOptions->EditReportList(m_pTop));
    InstallServiceTestEditors();
    // Set up before the call, because EditReportList does not return until the dialog is closed.
    // The handler does the user's part from inside.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto& list = static_cast<CScrRptListDlg&>(dlg);
        list.GetList()->CheckItem(2, false);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    // False here means cancelled. Unticking report 2 had already cleared its flag, so the flags
    // below show that it was put back.
    EXPECT_FALSE(m_pOptions->EditReportList(m_pTop));
    EXPECT_EQ(Outputs(), (std::vector<bool>{true, false, true}));
    // The saved states must be gone after Cancel as well as after OK, so that none is left over
    // for the next edit.
    EXPECT_FALSE(List().HasSnapshots());
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto& list = static_cast<CScrRptListDlg&>(dlg);
        list.GetList()->CheckItem(1, true);
        list.GetList()->CheckItem(2, false);
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    // Starting again from true, false, true, ticking 1 and unticking 2 gives true, true, false,
    // and OK lets that stand.
    EXPECT_TRUE(m_pOptions->EditReportList(m_pTop));
    EXPECT_EQ(Outputs(), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(List().HasSnapshots());
}

} // namespace
