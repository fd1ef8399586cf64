// The dialogs of the imported pore-size distributions: the list dialog
// (its entries, import, delete, the limit of 25, Cancel undoing the
// changes through the list's Edit), the clipboard paste with its prefix
// dialog, and pictures of both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "reports/framework/editors/ReportFrameworkEditors.h"
#include "support/WindowTest.h"
#include "core/Logger.h"
#include "platform/ui/Shell.h"
#include "reports/framework/ImportedPoreData.h"
#include "reports/framework/editors/ImportedPoreDataDlg.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListBoxField.h"

using namespace wintest;

namespace {

class ImportedPoreDataDlgTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // Two sets with distinct names, so that a test can tell which one was deleted.
        m_list.Append(CImportedPoreDataSet(CStr(u"Mercury run 1"), {3000, 300, 30}, {0.1, 0.2, 0.3}));
        m_list.Append(CImportedPoreDataSet(CStr(u"Mercury run 2"), {2000, 200, 20}, {0.1, 0.2, 0.3}));
    }
    void TearDown() override
    {
        // Only Open sets the pointer; the tests that go through the list's Edit or paste leave it
        // null. Destroying the window does not free the dialog object, so it is deleted here as
        // well.
        if (m_pDlg) {
            m_pDlg->DestroyWindow();
            delete m_pDlg;
            m_pDlg = nullptr;
            platform::PumpMessages();
        }
        // Drops the chooser a test may have installed, so that the next test does not run it.
        SetPoreDataFileChooser(nullptr);
        EditorWindowTest::TearDown();
    }
    void Open()
    {
        // The dialog works on the fixture's own list, so changes made in it show in m_list at
        // once. It runs modeless to let the test go on and click its buttons.
        m_pDlg = new CImportedPoreDataDlg(m_list, m_pTop);
        ASSERT_TRUE(m_pDlg->CreateModeless(m_pTop));
        platform::PumpMessages();
    }
    static std::string WriteText(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::current_path() / name;
        // Binary mode keeps the line ends as given. The unnamed stream closes at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    CImportedPoreDataSetList m_list;
    CImportedPoreDataDlg* m_pDlg = nullptr;
};

TEST_F(ImportedPoreDataDlgTest, ListImportAndDelete)
{
    Open();
    CZVListBoxField* pList = m_pDlg->GetList();
    ASSERT_EQ(pList->GetItemCount(), 2);
    EXPECT_EQ(pList->GetItemText(0), CStr(u"Mercury run 1"));
    EXPECT_EQ(pList->GetSelection(), 0);
    EXPECT_TRUE(m_pDlg->GetDlgItem(IDC_IMPORTED_IMPORT)->IsWindowEnabled());
    EXPECT_TRUE(m_pDlg->GetDlgItem(IDC_IMPORTED_DELETE)->IsWindowEnabled());
    SaveShot(m_pDlg, "ImportedPoreDataDlg12830.png");

    // The import button runs the chooser and reads the file.
    const std::string path = WriteText("pores.txt", "Porosimeter (nm, cm3/g, cumulative)\n5 0.3\n50 0.2\n500 0.1\n");
    // Stands in for the file dialog: it hands back the path and answers true for a file chosen.
    // The path is captured by value, so the stored function does not depend on a local variable.
    SetPoreDataFileChooser([path](CWnd*, CStr& chosen) {
        chosen = CStr::FromUtf8(path);
        return true;
    });
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_IMPORTED_IMPORT));
    platform::PumpMessages();
    ASSERT_EQ(m_list.GetCount(), 3u);
    EXPECT_EQ(pList->GetItemCount(), 3);
    // The name is the part of the heading line before the bracket.
    EXPECT_EQ(pList->GetItemText(2), CStr(u"Porosimeter"));
    // The file lists 5, 50 and 500 nm, smallest first. The stored set begins with the largest, and
    // sizes are held in a unit ten times smaller, so 500 becomes 5000.
    EXPECT_EQ(m_list.GetAt(2).GetSizes().front(), 5000.0);

    // A text with a problem posts the composed message.
    const std::size_t posted = GetLogger()->GetQueue().size();
    // A file that was read but has a problem still answers true and posts one message naming the
    // file. Only the file that cannot be opened, below, answers false.
    EXPECT_TRUE(m_pDlg->ImportFile(CStr::FromUtf8(WriteText("bad.txt", "Bad (mm, cm3/g, cumulative)\n1 1\n2 2\n"))));
    ASSERT_EQ(GetLogger()->GetQueue().size(), posted + 1);
    EXPECT_NE(GetLogger()->GetQueue().back().ToUtf8().find("bad.txt"), std::string::npos);
    EXPECT_FALSE(m_pDlg->ImportFile(CStr(u"/no/such/folder/file.txt")));

    // Delete the selected data set (the first).
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_IMPORTED_DELETE));
    platform::PumpMessages();
    // Three sets less the deleted one make two, which also shows that the bad file added nothing.
    ASSERT_EQ(m_list.GetCount(), 2u);
    EXPECT_EQ(m_list.GetAt(0).GetName(), CStr(u"Mercury run 2"));

    // A full list: the import button is disabled.
    while (!m_list.IsFull())
        m_list.Append(CImportedPoreDataSet(CStr(u"more"), {20, 10}, {1, 1}));
    // The sets were appended directly to the list, past the dialog, so it has to be filled again
    // before its buttons reflect the full list.
    m_pDlg->Fill();
    platform::PumpMessages();
    EXPECT_FALSE(m_pDlg->GetDlgItem(IDC_IMPORTED_IMPORT)->IsWindowEnabled());
}

// Runs the same deletion twice. Cancel brings the count back to 2 and Edit answers false; OK keeps
// the deletion, leaving 1, and Edit answers true.
TEST_F(ImportedPoreDataDlgTest, CancelUndoesTheChanges)
{
    InstallReportFrameworkEditors();
    // Registered before Edit, because Edit returns only after the modal dialog has closed.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto& list = static_cast<CImportedPoreDataDlg&>(dlg);
        list.DeleteSelected();
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(m_list.Edit(m_pTop));
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_EQ(m_list.GetCount(), 2u);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        static_cast<CImportedPoreDataDlg&>(dlg).DeleteSelected();
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(m_list.Edit(m_pTop));
    EXPECT_EQ(m_list.GetCount(), 1u);
    // The installed dialog and paste functions are global, so they are withdrawn here for the
    // tests that follow.
    SetImportedListDialog(nullptr);
    SetImportedListPaste(nullptr);
}

TEST_F(ImportedPoreDataDlgTest, PasteAsksForThePrefix)
{
    InstallReportFrameworkEditors();
    ASSERT_TRUE(platform::SetClipboardText(u"Cumulative Intrusion for Sample 12\n"
                                           u"Pore Diameter (\u00b5m)\tCumulative Intrusion (mL/g)\n0.5\t0.01\n"));
    // The micro sign is refused: nothing is added, no prefix is asked.
    const std::size_t posted = GetLogger()->GetQueue().size();
    EXPECT_FALSE(m_list.PasteFromClipboard(m_pTop));
    EXPECT_EQ(GetLogger()->GetQueue().size(), posted + 1);

    ASSERT_TRUE(platform::SetClipboardText(u"Cumulative Intrusion for Sample 12\n\n"
                                           u"Pore Diameter (um)\tCumulative Intrusion (mL/g)\n"
                                           u"0.5\t0.01\n0.1\t0.05\n0.01\t0.2\n"));
    // Registered only for the paste that is expected to succeed; the refused one above ran without
    // any dialog action waiting.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_PORE_PREFIX, u"Hg");
        SaveShot(&dlg, "PoreDataPrefixDlg12834.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(m_list.PasteFromClipboard(m_pTop));
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    ASSERT_EQ(m_list.GetCount(), 3u);
    // The typed prefix goes in front of the data set's own name, joined by " : ".
    EXPECT_EQ(m_list.GetAt(2).GetName(), CStr(u"Hg : Intrusion"));

    // A paste that stored a data set before failing answers true, without
    // asking for a prefix.
    ASSERT_TRUE(platform::SetClipboardText(u"Cumulative Intrusion for Sample 12\n"
                                           u"Pore Diameter (um)\tCumulative Intrusion (mL/g)\n"
                                           u"0.5\t0.01\n0.1\t0.05\n"
                                           u"Pore Diameter (um)\tCumulative Intrusion (mL/g)\n"
                                           u"0.5\t0.01\n0.7\t0.05\n0.1\t0.06\n"));
    // The text holds two tables. The sizes of the first fall steadily, while those of the second
    // go from 0.5 up to 0.7 and then down to 0.1. Only the first is stored, so the count rises
    // from 3 to 4.
    EXPECT_TRUE(m_list.PasteFromClipboard(m_pTop));
    EXPECT_EQ(m_list.GetCount(), 4u);
    EXPECT_EQ(platform::test::PendingModalActions(), 0);

    ASSERT_TRUE(platform::SetClipboardText(u""));
    // An empty clipboard text answers false, and the last message in the queue tells the user why.
    EXPECT_FALSE(m_list.PasteFromClipboard(m_pTop));
    EXPECT_EQ(GetLogger()->GetQueue().back(), CStr(IDS_CLIPBOARD_EMPTY));
    SetImportedListDialog(nullptr);
    SetImportedListPaste(nullptr);
}

} // namespace
