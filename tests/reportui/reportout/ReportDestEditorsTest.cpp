// The report and export destination editors and dialogs: the formats each
// mode offers, the file name and folder rules, the enabling by kind and by
// the on/off box, the copies, cancel restoring the records, the creators
// behind CReportDest::AttachToForm, and pictures of the dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "reportui/reportout/ReportOutWindows.h"
#include "support/WindowTest.h"
#include "core/Str.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Wnd.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "storage/ReportDest.h"
#include "support/TestSupport.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVDirSelectEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"

using namespace wintest;

namespace {

// Runs the destination dialogs as a user would: a test builds a CReportDest, opens a dialog on it,
// clicks or types, lets the messages run and then reads the record and the state of the controls.
// The editors write into the record while the dialog is open, so changes show before OK, and
// Cancel has to put the old contents back. The serialised bytes of a record serve to compare it as
// a whole. The record must outlive its dialog, and the fixture keeps one dialog open at a time.
std::string Bytes(CReportDest& dest)
{
    std::ostringstream os;
    dest.Write(os);
    return os.str();
}

// The folder is created on disk because the editors reject one that does not exist. The closing
// "/" lets a file name be added directly and marks the text as a folder when it stands alone.
CStr Folder(const char* pszName)
{
    const std::filesystem::path dir = halden::test::HomeFolder() / pszName;
    std::filesystem::create_directories(dir);
    return CStr(dir.u16string() + u"/");
}

class ReportDestDialogTest : public EditorWindowTest {
protected:
    // The dialog goes first, while the window it was opened on still exists.
    void TearDown() override
    {
        Close();
        EditorWindowTest::TearDown();
    }
    // May be called at any time, also twice: the null pointer marks that nothing is open. The
    // dialog object is deleted here, after its window, and the pump then clears what is left in
    // the message queue.
    void Close()
    {
        if (m_pDlg) {
            m_pDlg->DestroyWindow();
            delete m_pDlg;
            m_pDlg = nullptr;
            platform::PumpMessages();
        }
    }
    // Takes over the dialog and returns it with its own type; the pointer is good until the next
    // Close or Open. The argument is constructed before the previous dialog is closed, so for a
    // moment both objects exist, but not both windows.
    template <class D>
    D* Open(D* pDlg)
    {
        Close();
        m_pDlg = pDlg;
        EXPECT_TRUE(m_pDlg->CreateModeless(m_pTop));
        platform::PumpMessages();
        return pDlg;
    }
    // A file destination in an existing folder.
    CReportDest FileDest(WORD nFormat, const char16_t* pszName)
    {
        // The fourth argument is the number of copies, here 2.
        CReportDest dest(REPORT_DEST_FILE, CFileSpec(CStr(Folder("out").ToU16String() + pszName)), 1, 2, nFormat, 1);
        return dest;
    }
    // The control must exist in the open dialog, since the result of GetDlgItem is used without a
    // check. That also holds for Text.
    bool Enabled(UINT nId) { return m_pDlg->GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }
    std::string Text(UINT nId) { return Trimmed(m_pDlg->GetDlgItem(static_cast<int>(nId))->GetWindowText()); }
    bool OKEnabled() { return m_pDlg->GetDlgItem(IDOK)->IsWindowEnabled(); }
    std::vector<std::string> Entries(CZVComboBoxTypedField<WORD>* pList)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < pList->GetItemCount(); ++i)
            texts.push_back(pList->GetItemText(i).ToUtf8());
        return texts;
    }
    // Types a name and leaves the field, as the user would.
    void TypeName(const char16_t* pszText)
    {
        m_pDlg->GetDlgItem(IDC_DEST_FILE_NAME)->SetFocus();
        ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_DEST_FILE_NAME, pszText));
        // The two dialogs have different format lists, so the focus goes to whichever one is
        // present. Leaving the name field is what the tests rely on to bring the name into the
        // record.
        m_pDlg->GetDlgItem(IDC_RPTDEST_FORMAT)
            ? m_pDlg->GetDlgItem(IDC_RPTDEST_FORMAT)->SetFocus()
            : m_pDlg->GetDlgItem(IDC_EXPDEST_FORMAT)->SetFocus();
        platform::PumpMessages();
    }

    // Owned by the fixture; null when no dialog is open.
    CMessageFormDlg* m_pDlg = nullptr;
};

TEST_F(ReportDestDialogTest, FormatsOfEachMode)
{
    // Both records start as REP, which the export side does not offer. That sets up the change of
    // format checked below.
    CReportDest report = FileDest(EXPORT_FILE_REP, u"a.rep");
    CReportDest exportDest = FileDest(EXPORT_FILE_REP, u"b.rep");
    auto* pDlg = Open(new CReportDestDlg(m_pTop, &report, &exportDest));
    CReportDestSubEditor* pReport = pDlg->GetReportEditor();
    CExportDestSubEditor* pExport = pDlg->GetExportEditor();
    ASSERT_NE(pReport, nullptr);
    ASSERT_NE(pExport, nullptr);
    // The order counts as well as the contents, because tests choose entries by position: REP 0,
    // XLS 1, PDF 2, TXT 3.
    EXPECT_EQ(Entries(pReport->GetFormatField()),
              (std::vector<std::string>{CStr(IDS_FORMAT_REP).ToUtf8(), CStr(IDS_FORMAT_XLS).ToUtf8(),
                                        CStr(IDS_FORMAT_PDF).ToUtf8(), CStr(IDS_FORMAT_TXT).ToUtf8()}));
    // Without REP each position is one lower than in the report list, so entry 0 is XLS here.
    EXPECT_EQ(Entries(pExport->GetFormatField()),
              (std::vector<std::string>{CStr(IDS_FORMAT_XLS).ToUtf8(), CStr(IDS_FORMAT_PDF).ToUtf8(),
                                        CStr(IDS_FORMAT_TXT).ToUtf8()}));
    // An export stored with format 0 opens as XLS, with the .XLS extension;
    // each format's extension is the one the output writes.
    EXPECT_EQ(exportDest.GetFormat(), EXPORT_FILE_XLS);
    EXPECT_EQ(Text(IDC_EXPDEST_FORMAT), CStr(IDS_FORMAT_XLS).ToUtf8());
    EXPECT_EQ(exportDest.GetFileSpec().GetExtension().ToUtf8(), ".XLS");
    // The extension was given as ".rep", so opening rewrites it in capitals even when the format
    // stays the same.
    EXPECT_EQ(report.GetFileSpec().GetExtension().ToUtf8(), ".REP");
    // Choosing PDF (entry 2) in the report list sets the format and extension.
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pDlg, IDC_RPTDEST_FORMAT, 2));
    EXPECT_EQ(report.GetFormat(), EXPORT_FILE_PDF);
    EXPECT_EQ(report.GetFileSpec().GetExtension().ToUtf8(), ".PDF");
    // A new format replaces the extension and leaves the base name alone.
    EXPECT_EQ(report.GetFileSpec().GetName().ToUtf8(), "a");
    SaveShot(m_pDlg, "ReportDestDialog2231.png");
}

TEST_F(ReportDestDialogTest, EnablingByKindAndByTheCheckBox)
{
    // The record starts on the screen kind with 0 copies, a value below the allowed range.
    CReportDest report(REPORT_DEST_SCREEN, CFileSpec(CStr(Folder("out").ToU16String() + u"*.rep")), 1, 0, 0, 1);
    auto* pDlg = Open(new CReportDestDlg(m_pTop, &report, true, false));
    CReportDestSubEditor* pEd = pDlg->GetReportEditor();
    ASSERT_NE(pEd, nullptr);
    // A stored 0 copies shows 1.
    EXPECT_EQ(Text(IDC_RPTDEST_COPIES), "1");
    // The record itself is raised to 1, not just the text on show.
    EXPECT_EQ(report.GetCopies(), 1);
    struct SCase {
        UINT nButton;
        WORD nKind;
        bool copies, folder, format;
    };
    // File is reached once from the printer and once from the screen, so a state left over from
    // the previous kind would show. The list ends on the printer, which keeps the copies box
    // enabled for the typing that follows.
    const SCase cases[] = {
        {IDC_RPTDEST_PRINTER, REPORT_DEST_PRINTER, true, false, false},
        {IDC_RPTDEST_FILE, REPORT_DEST_FILE, false, true, true},
        {IDC_RPTDEST_SCREEN, REPORT_DEST_SCREEN, false, false, false},
        {IDC_RPTDEST_FILE, REPORT_DEST_FILE, false, true, true},
        {IDC_RPTDEST_PRINTER, REPORT_DEST_PRINTER, true, false, false},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(platform::test::ClickControl(m_pDlg, static_cast<int>(c.nButton))) << c.nButton;
        platform::PumpMessages();
        EXPECT_EQ(report.GetKind(), c.nKind);
        EXPECT_EQ(Enabled(IDC_RPTDEST_COPIES), c.copies) << c.nButton;
        EXPECT_EQ(Enabled(IDC_RPTDEST_FOLDER), c.folder) << c.nButton;
        EXPECT_EQ(Enabled(IDC_RPTDEST_FORMAT), c.format) << c.nButton;
    }
    // Copies stay within 1 to 10.
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RPTDEST_COPIES, u"4"));
    platform::PumpMessages();
    EXPECT_EQ(report.GetCopies(), 4);
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RPTDEST_COPIES, u"11"));
    platform::PumpMessages();
    // The refused 11 leaves the last good value, 4, in the record and marks the field instead.
    EXPECT_EQ(report.GetCopies(), 4);
    EXPECT_TRUE(pEd->GetCopiesField()->HasError());
    ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RPTDEST_COPIES, u"3"));
    platform::PumpMessages();
    EXPECT_EQ(report.GetCopies(), 3);
    SaveShot(m_pDlg, "ReportDestDialog2240.png");

    // Clearing the box disables every output control and the radio group.
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_RPTDEST_ENABLE));
    platform::PumpMessages();
    // The box is stored as the report flag, apart from the kind, so clearing it does not lose the
    // chosen kind.
    EXPECT_EQ(report.GetReportFlag(), 0);
    for (UINT nId : {IDC_RPTDEST_COPIES, IDC_RPTDEST_FOLDER, IDC_RPTDEST_FORMAT, IDC_RPTDEST_SCREEN,
                     IDC_RPTDEST_PRINTER, IDC_RPTDEST_FILE})
        EXPECT_FALSE(Enabled(nId)) << nId;
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_RPTDEST_ENABLE));
    platform::PumpMessages();
    EXPECT_EQ(report.GetReportFlag(), 1);
    // The kind is still printer, so copies come back while the folder stays disabled. Ticking the
    // box does not simply enable everything.
    EXPECT_TRUE(Enabled(IDC_RPTDEST_COPIES));
    EXPECT_TRUE(Enabled(IDC_RPTDEST_FILE));
    EXPECT_FALSE(Enabled(IDC_RPTDEST_FOLDER));
}

TEST_F(ReportDestDialogTest, CopiesArrowsStepWithinOneToTen)
{
    CReportDest report(REPORT_DEST_PRINTER, CFileSpec(CStr(Folder("out").ToU16String() + u"*.rep")), 1, 9, 0, 1);
    auto* pDlg = Open(new CReportDestDlg(m_pTop, &report, true, false));
    ASSERT_NE(pDlg->GetReportEditor(), nullptr);
    // The cast gives null if the control is missing or of another class, and the next check then
    // stops the test.
    auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(m_pDlg->GetDlgItem(IDC_RPTDEST_SPIN));
    ASSERT_NE(pSpin, nullptr);
    ASSERT_NE(pSpin->GetBuddy(), nullptr);
    // Compared by window handle, which identifies the window whichever wrapper object each call
    // returns.
    EXPECT_EQ(pSpin->GetBuddy()->m_hWnd, m_pDlg->GetDlgItem(IDC_RPTDEST_COPIES)->m_hWnd);
    int nLower = 0, nUpper = 0;
    pSpin->GetRange32(nLower, nUpper);
    EXPECT_EQ(nLower, 1);
    EXPECT_EQ(nUpper, 10);
    // The arrows start from the stored 9, so the first step up gives 10 and not 2.
    EXPECT_EQ(pSpin->GetPos32(), 9);
    // Up twice: held at 10; each step is stored at once.
    pSpin->Step(true);
    platform::PumpMessages();
    EXPECT_EQ(report.GetCopies(), 10);
    pSpin->Step(true);
    platform::PumpMessages();
    EXPECT_EQ(report.GetCopies(), 10);
    EXPECT_EQ(Text(IDC_RPTDEST_COPIES), "10");
    // Nine steps bring 10 down to 1, and the other three must have no effect.
    for (int i = 0; i < 12; ++i)
        pSpin->Step(false);
    platform::PumpMessages();
    EXPECT_EQ(report.GetCopies(), 1);
    EXPECT_EQ(Text(IDC_RPTDEST_COPIES), "1");
    EXPECT_FALSE(pDlg->GetReportEditor()->GetCopiesField()->HasError());
    // The arrows go with the copies box: disabled for the screen.
    EXPECT_TRUE(Enabled(IDC_RPTDEST_SPIN));
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_RPTDEST_SCREEN));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(IDC_RPTDEST_COPIES));
    EXPECT_FALSE(Enabled(IDC_RPTDEST_SPIN));
    // Export copies have their own arrows.
    CReportDest exportDest(REPORT_DEST_PRINTER, CFileSpec(CStr(Folder("out").ToU16String() + u"*.xls")), 1, 0, 1, 1);
    // Open closes the report dialog first, so from here m_pDlg is the export dialog and pDlg is no
    // longer valid.
    auto* pExport = Open(new CExportDestDlg(m_pTop, &exportDest, false));
    ASSERT_NE(pExport->GetEditor(), nullptr);
    auto* pExportSpin = dynamic_cast<CSpinButtonCtrl*>(m_pDlg->GetDlgItem(IDC_EXPDEST_SPIN));
    ASSERT_NE(pExportSpin, nullptr);
    EXPECT_EQ(Text(IDC_EXPDEST_COPIES), "1");
    pExportSpin->Step(true);
    platform::PumpMessages();
    // The stored 0 was raised to 1 on opening, so one step gives 2.
    EXPECT_EQ(exportDest.GetCopies(), 2);
}

TEST_F(ReportDestDialogTest, CancelLeavesEveryByte)
{
    CReportDest report = FileDest(EXPORT_FILE_TXT, u"keep.txt");
    CReportDest exportDest = FileDest(EXPORT_FILE_PDF, u"keep.pdf");
    // Taken before the dialog opens, since opening can already change a record, for example the
    // case of its extension. Cancel has to undo that too.
    const std::string before = Bytes(report);
    const std::string exportBefore = Bytes(exportDest);
    Open(new CReportDestDlg(m_pTop, &report, &exportDest));
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_RPTDEST_PRINTER));
    // Entry 0 of the export list is XLS, so this is a real change from PDF.
    ASSERT_TRUE(platform::test::ChooseListEntry(m_pDlg, IDC_EXPDEST_FORMAT, 0));
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_EXPDEST_ENABLE));
    platform::PumpMessages();
    // Shows that the edits did reach the records. Without this, the equality after Cancel would
    // also hold if the dialog had written nothing.
    EXPECT_NE(Bytes(report), before);
    EXPECT_NE(Bytes(exportDest), exportBefore);
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDCANCEL));
    platform::PumpMessages();
    EXPECT_EQ(Bytes(report), before);
    EXPECT_EQ(Bytes(exportDest), exportBefore);
}

TEST_F(ReportDestDialogTest, FileNameRules)
{
    // A base name with "*" shows an empty name, which is not a file name.
    CReportDest report = FileDest(EXPORT_FILE_XLS, u"*.xls");
    auto* pDlg = Open(new CReportDestDlg(m_pTop, &report, false, false));
    CReportDestSubEditor* pEd = pDlg->GetReportEditor();
    ASSERT_NE(pEd, nullptr);
    ASSERT_NE(pEd->GetFileNameField(), nullptr);
    EXPECT_EQ(Text(IDC_DEST_FILE_NAME), "");
    EXPECT_TRUE(Enabled(IDC_DEST_FILE_NAME));
    // The empty name is an error from the start, before the user touches anything, and it keeps OK
    // disabled.
    EXPECT_TRUE(pEd->HasPathError());
    EXPECT_FALSE(OKEnabled());
    // With XLS a typed "name.XLS" is stored as "name".
    TypeName(u"name.XLS");
    // The typed extension is taken off, so the file does not become "name.XLS.XLS".
    EXPECT_EQ(report.GetFileSpec().GetName().ToUtf8(), "name");
    EXPECT_EQ(report.GetFileSpec().GetExtension().ToUtf8(), ".XLS");
    EXPECT_EQ(Text(IDC_DEST_FILE_NAME), "name");
    EXPECT_FALSE(pEd->HasPathError());
    EXPECT_TRUE(OKEnabled());

    // A missing folder, or two "*" in the folder, is error 4.
    const CStr folder = Folder("out");
    struct SCase {
        CStr strFolder;
        bool bError;
    };
    // The good folder comes last, so the final pass also shows that an earlier error is cleared.
    const SCase cases[] = {
        {CStr(folder.ToU16String() + u"missing/"), true},
        {CStr(folder.ToU16String() + u"a*/b*/"), true},
        {folder, false},
    };
    for (const SCase& c : cases) {
        pEd->GetFolderField()->SetFolderText(c.strFolder);
        // The folder text is set from code and no field loses the focus, so the check is started
        // by hand.
        pEd->CommitFileName();
        platform::PumpMessages();
        EXPECT_EQ(pEd->HasPathError(), c.bError) << c.strFolder.ToUtf8();
        EXPECT_EQ(pEd->GetFileNameField()->GetErrorCode(), c.bError ? kDestPathError : 0) << c.strFolder.ToUtf8();
    }
    SaveShot(m_pDlg, "ReportDestDialog2242.png");

    // Other kinds disable the name field.
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDC_RPTDEST_SCREEN));
    platform::PumpMessages();
    // The name field follows the kind just as the folder and format fields do.
    EXPECT_FALSE(Enabled(IDC_DEST_FILE_NAME));
}

TEST_F(ReportDestDialogTest, AFolderTypedIsTheDestinationsFolder)
{
    // The dialog offers the sample's folder; the user types another one,
    // then OK at once or after leaving the field.
    const CStr offered = Folder("samples");
    // Folder creates this one on disk as well, so the typed path passes the check for a missing
    // folder.
    const CStr outer = Folder("outer");
    const CStr outerText = CStr(outer.Left(outer.GetLength() - 1));   // as typed, without the "/"
    struct SCase {
        const char* what;
        bool bSeveral;   // one destination for several files (no name)
        bool bLeave;     // the field is left before OK
        CStr typed;
    };
    // The cases vary three things: whether the field is left before OK, whether the dialog is for
    // several files, and whether the typed path ends in a slash. The same folder must be stored
    // each time.
    const SCase cases[] = {
        {"one file, OK at once", false, false, outerText},
        {"one file, the field left", false, true, outerText},
        {"several files, OK at once", true, false, outerText},
        {"with the closing slash", false, false, outer},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so a folder stored by one pass cannot make the next one
        // succeed.
        CReportDest report(REPORT_DEST_FILE, CFileSpec(CStr(offered.ToU16String() + u"S-1.txt")), 1, 1,
                           EXPORT_FILE_TXT, 1);
        auto* pDlg = Open(new CReportDestDlg(m_pTop, &report, false, c.bSeveral));
        ASSERT_NE(pDlg->GetReportEditor(), nullptr);
        EXPECT_EQ(Text(IDC_RPTDEST_FOLDER), offered.ToUtf8());
        m_pDlg->GetDlgItem(IDC_RPTDEST_FOLDER)->SetFocus();
        ASSERT_TRUE(platform::test::TypeText(m_pDlg, IDC_RPTDEST_FOLDER, c.typed.ToU16String()));
        platform::PumpMessages();
        // The text is not completed while the user types; the closing slash is added only to what
        // is stored.
        EXPECT_EQ(Text(IDC_RPTDEST_FOLDER), c.typed.ToUtf8());   // as typed
        if (c.bLeave) {
            m_pDlg->GetDlgItem(IDC_RPTDEST_FORMAT)->SetFocus();
            platform::PumpMessages();
        }
        EXPECT_TRUE(OKEnabled());
        ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDOK));
        platform::PumpMessages();
        // The stored folder ends in "/" in each case, also when it was typed without one.
        EXPECT_EQ(report.GetFileSpec().GetDriveDirectory(), outer);
        // The base name survives a change of folder, in the mode for several files too, where no
        // name is asked for.
        EXPECT_EQ(report.GetFileSpec().GetName(), CStr(u"S-1"));
        EXPECT_EQ(report.GetFileSpec().GetExtension().ToUtf8(), ".TXT");
        // The dialog holds the address of report, which ends with this pass of the loop, so it
        // must be closed first.
        Close();
    }
}

TEST_F(ReportDestDialogTest, ExportDialogInSeveralFilesMode)
{
    CReportDest exportDest = FileDest(EXPORT_FILE_TXT, u"data.txt");
    auto* pDlg = Open(new CExportDestDlg(m_pTop, &exportDest, true));
    CExportDestSubEditor* pEd = pDlg->GetEditor();
    ASSERT_NE(pEd, nullptr);
    // The list of items is filled by the caller, not by the dialog itself.
    pEd->GetItemField()->AddEntry(CStr(u"Selected files"), 0, true);
    platform::PumpMessages();
    EXPECT_EQ(Text(IDC_DEST_FILE_NAME), "");
    EXPECT_FALSE(Enabled(IDC_DEST_FILE_NAME));
    EXPECT_TRUE(Enabled(IDC_EXPDEST_ITEM));
    // An empty name is an error for a single file, but here the name is not asked for, so it must
    // not block OK.
    EXPECT_FALSE(pEd->HasPathError());
    EXPECT_TRUE(OKEnabled());
    // The blank field is only what is shown: the record keeps "data" and is not overwritten with
    // an empty name.
    EXPECT_EQ(exportDest.GetFileSpec().GetName().ToUtf8(), "data");
    SaveShot(m_pDlg, "ExportDestDialog2243.png");
    ASSERT_TRUE(platform::test::ClickControl(m_pDlg, IDOK));
    platform::PumpMessages();
    EXPECT_EQ(exportDest.GetFormat(), EXPORT_FILE_TXT);
}

TEST_F(ReportDestDialogTest, CreatorsBehindAttachToForm)
{
    CReportDest report = FileDest(EXPORT_FILE_REP, u"r.rep");
    // With no creators set, AttachToForm gives null. Clearing them first makes this independent of
    // what ran before.
    SetReportDestEditorCreators(nullptr, nullptr);
    CFormHost* pForm = new CFormHost(m_pTop, IDD_REPORT_AND_EXPORT_DEST);
    EXPECT_EQ(report.AttachToForm(pForm), nullptr);
    InstallReportOutWindows(nullptr, nullptr);
    // The cast checks which editor class the installed creator makes, not merely that it makes
    // one.
    auto* pReport = dynamic_cast<CReportDestSubEditor*>(report.AttachToForm(pForm));
    ASSERT_NE(pReport, nullptr);
    EXPECT_TRUE(pReport->IsReportMode());
    // The same addresses mean that the editor works on the record's own fields and not on a copy.
    EXPECT_EQ(pReport->GetKindAddress(), report.GetKindAddress());
    EXPECT_EQ(pReport->GetReportFlagAddress(), report.GetReportFlagAddress());
    // The same record can be attached as a report or as an export; the call decides which editor
    // it gets.
    auto* pExport = dynamic_cast<CExportDestSubEditor*>(report.AttachExportToForm(pForm));
    ASSERT_NE(pExport, nullptr);
    EXPECT_FALSE(pExport->IsReportMode());
    EXPECT_NE(pExport->GetItemField(), nullptr);
    // The creators are not part of the fixture and would stay set for later tests, so they are
    // cleared again.
    SetReportDestEditorCreators(nullptr, nullptr);
}

TEST_F(ReportDestDialogTest, ChooserDialogsRunModally)
{
    CReportDest exportDest = FileDest(EXPORT_FILE_TXT, u"data.txt");
    const std::string before = Bytes(exportDest);
    // Must be set up before the dialog is run: the run call returns only when the dialog has
    // closed, so the clicks have to come from inside it.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto& exportDlg = static_cast<CExportDestDlg&>(dlg);
        ASSERT_NE(exportDlg.GetEditor(), nullptr);
        EXPECT_EQ(exportDlg.GetEditor()->GetItemField()->GetItemText(0).ToUtf8(), "Selected files");
        // A change is made before Cancel, so that the byte comparison below has something to
        // detect.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, IDC_EXPDEST_FORMAT, 0));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    // Cancel is reported as false and OK, further down, as true.
    EXPECT_FALSE(RunExportDestDialog(m_pTop, exportDest, true, CStr(u"Selected files")));
    // No action is left waiting, so the dialog did appear and the checks inside the lambda were
    // run.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_EQ(Bytes(exportDest), before);

    CReportDest report = FileDest(EXPORT_FILE_REP, u"r.rep");
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDC_RPTDEST_PRINTER));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(RunReportDestDialog(m_pTop, report, true, false));
    // After OK the change made inside the dialog stays in the caller's record.
    EXPECT_EQ(report.GetKind(), REPORT_DEST_PRINTER);
}

} // namespace
