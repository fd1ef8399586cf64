// The file chooser: construction (status combo and exclusions), DoModal on
// the system dialogs with its report destination, the checks of the chosen
// file before the dialog closes, the column layout, type and folder changes,
// the item filter, and the runners driven headless by the test hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <sys/stat.h>

#include "support/LogUIDouble.h"
#include "FieldsTest.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/TestHooks.h"
#include "storage/FileManagerTestUtil.h"
#include "storage/FileSubsystem.h"
#include "storage/LibraryFile.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorShell.h"

namespace fs = std::filesystem;
using halden::test::filemgr::WriteContainer;

namespace {

// Turns a path into the UTF-16 text the dialogs and CStr take. The conversion needs a name that is
// valid in the native encoding; names holding a stray Latin-1 byte go through BytesPath instead.
std::u16string U(const fs::path& path)
{
    return path.u16string();
}

// What one destination dialog was asked for. The name is taken without its extension, "a" for
// a.SMP, and the trailing underscore of export_ is there because export is a C++ keyword.
struct SDestCall {
    bool several = false;
    CStr baseName;
    bool export_ = false;
};
std::vector<SDestCall> g_DestCalls;
bool g_bDestAnswer = true;
CStr g_DestFolder;   // the folder the user leaves in the dialog, when set

// Stands in for the report destination dialog. The name is recorded before anything is changed, so
// it is the one the chooser offered. The kind is set to 2 even when the answer is false: that way
// a cancelled dialog leaves a trace in the object it was given, and a test can tell whether the
// chooser put the earlier destination back.
bool RecordReportDest(CWnd*, CReportDest& dest, bool bFirstMode, bool bSeveral)
{
    EXPECT_FALSE(bFirstMode);
    g_DestCalls.push_back({bSeveral, dest.GetFileSpec().GetName(), false});
    dest.SetKind(2);
    // With no folder set, the offered one stays. Otherwise only the directory is replaced, on a
    // copy that is then handed back, and the file name survives.
    if (!g_DestFolder.IsEmpty()) {
        CFileSpec spec(dest.GetFileSpec());
        spec.SetDirectoryPath(g_DestFolder);
        dest.SetFileSpec(spec);
    }
    return g_bDestAnswer;
}

// Stands in for the export destination dialog. Unlike RecordReportDest it leaves the destination
// untouched, so after an export the kind is still 0 and g_DestFolder has no effect.
bool RecordExportDest(CWnd*, CReportDest& dest, bool bSeveral, const CStr& entry)
{
    EXPECT_EQ(entry, CStr(UINT{4149}));
    g_DestCalls.push_back({bSeveral, dest.GetFileSpec().GetName(), true});
    return g_bDestAnswer;
}

class FileSelectorTest : public fieldtest::FieldsTest {
protected:
    // The profile is only named here, not created. Stored column layouts therefore land in the
    // test's own folder, and the file's existence shows that something was saved.
    void SetUp() override
    {
        FieldsTest::SetUp();
        m_Folder = halden::test::FreshFolder();
        m_Profile = m_Folder / "profile.ini";
        SetApplicationProfilePath(U(m_Profile));
        SetReportDestDialog(RecordReportDest);
        SetExportDestDialog(RecordExportDest);
        g_DestCalls.clear();
        g_bDestAnswer = true;
        g_DestFolder.Empty();
        platform::test::UseClassicFileDialogs(false);
        librariestest::ResetRegistry();
    }
    // Undoes the settings in place before the base class takes down its own part, so that the next
    // test does not meet the recording dialogs or a profile path in this test's folder.
    void TearDown() override
    {
        SetReportDestDialog(nullptr);
        SetExportDestDialog(nullptr);
        SetApplicationProfilePath(u"");
        platform::test::UseClassicFileDialogs(false);
        librariestest::ResetRegistry();
        FieldsTest::TearDown();
    }
    // Returns a copy, so a test may change the mask or the flags without altering the preset other
    // choosers get. The kind must have a preset, since the result is dereferenced at once.
    SFileSelectorPreset Preset(LONG kind) const { return *GetFileSelectorPreset(kind); }
    // With the default empty name, joining leaves a trailing slash on the folder, and the path
    // reads as a folder without a file name. With a name it is a file in that folder.
    CFileSpec Start(const char* name = "") const { return CFileSpec(CStr(U(m_Folder / name))); }
    // Writes a single byte, enough for the file to exist but no container with attributes. The
    // temporary stream closes at the end of the statement, so the file is complete on return.
    void Touch(const char* name) const { std::ofstream(m_Folder / name) << "x"; }
    fs::path m_Folder;
    fs::path m_Profile;
};

// ---- construction ------------------------------------------------------------

TEST_F(FileSelectorTest, StatusComboListsTheMaskAndExcludesTheRest)
{
    // Rows pair a string id with a status value, and the row {0, -1} ends the table. The values
    // are deliberately not in numeric order, because the checks below rely on the order of the
    // rows.
    const SFileStatusSource table[] = {{3725, 0}, {3726, 1}, {3734, 16}, {3727, 2}, {3728, 4},
                                       {3730, 32}, {3731, 64}, {3729, 8}, {0, -1}};
    // Set before the first chooser, whose items are checked straight after construction.
    SetStatusTable(table);
    SFileSelectorPreset preset = Preset(3);
    {
        // Mask 0 means no restriction: the eight rows before the end mark are listed, the first is
        // selected and nothing is excluded.
        CFileSelector all(&preset, Start(), nullptr, 0, CStr());
        ASSERT_EQ(all.GetStatusItems().size(), 8u);
        EXPECT_TRUE(all.GetStatusItems()[0].bSelected);
        EXPECT_EQ(all.GetStatusItems()[0].nData, 0);
        // The third item carries 16, not 2, so the combo follows the table and does not sort by
        // value.
        EXPECT_EQ(all.GetStatusItems()[2].nData, 16);
        for (std::size_t i = 1; i < 8; ++i)
            EXPECT_FALSE(all.GetStatusItems()[i].bSelected);
        EXPECT_TRUE(all.GetExclusionValues().empty());
    }
    {
        // Mask 6 is 2 | 4. Those two rows stay along with the row of value 0, which makes three
        // items; the other five values, 1, 16, 32, 64 and 8, become exclusions.
        CFileSelector some(&preset, Start(), nullptr, 6, CStr());
        ASSERT_EQ(some.GetStatusItems().size(), 3u);   // all, 2, 4
        EXPECT_EQ(some.GetStatusItems()[1].nData, 2);
        EXPECT_EQ(some.GetExclusionValues().size(), 5u);
    }
    {
        // No row has the bit 128, so the combo is empty and even the row of value 0 is dropped.
        // The seven nonzero values are excluded instead, as text for attribute 3 and in table
        // order.
        CFileSelector none(&preset, Start(), nullptr, 128, CStr());
        EXPECT_TRUE(none.GetStatusItems().empty());
        std::vector<std::u16string> excluded;
        for (const CFAttrValue& value : none.GetExclusionValues()) {
            EXPECT_EQ(value.nNumber, 3);
            excluded.push_back(value.strText.ToU16String());
        }
        EXPECT_EQ(excluded, (std::vector<std::u16string>{u"1", u"16", u"2", u"4", u"32", u"64", u"8"}));
    }
}

TEST_F(FileSelectorTest, ConstructionTakesFolderNameMaskAndTypes)
{
    SFileSelectorPreset preset = Preset(3);
    // The start path is split: the folder keeps its trailing slash, the name goes to the name box,
    // and with no type added yet the mask comes from the preset and supplies the one entry of the
    // type list.
    CFileSelector chooser(&preset, Start("run.SMP"), nullptr, 0, CStr(u"text"));
    EXPECT_EQ(chooser.GetFolderText(), CStr(U(m_Folder)) + u"/");
    EXPECT_EQ(chooser.GetNameText(), CStr(u"run.SMP"));
    EXPECT_EQ(chooser.GetMask(), CStr(u"*.SMP"));
    EXPECT_EQ(chooser.GetFileTypeList().GetCurrentExtension(), CStr(u".SMP"));
    ASSERT_EQ(chooser.GetFileTypeList().GetCount(), 1);
    // The entry's label is the resource string directly followed by the mask.
    EXPECT_EQ(chooser.GetFileTypeList().GetEntryText(0, 2), CStr(UINT{3521}) + u"*.SMP");
    // The first added type replaces the mask's entry.
    chooser.AddFileType(2);
    // Only the extension of the given mask counts: "x.ADP" shows up as "*.ADP" in the combined
    // entry below.
    chooser.AddFileTypeByMask(u"x.ADP");
    // Two entries, not three, because the entry made from the preset's mask has gone.
    EXPECT_EQ(chooser.GetFileTypeList().GetCount(), 2);
    EXPECT_EQ(chooser.GetFileTypeList().GetMask(0), CStr(u"*.MTH"));
    // The combined entry goes to the front of the list and joins the masks present so far with ";
    // ".
    chooser.AddCombinedFileType(u"Both");
    EXPECT_EQ(chooser.GetFileTypeList().GetMask(0), CStr(u"*.MTH; *.ADP"));
    EXPECT_EQ(chooser.GetSelectedOption(), 0);   // the destination's option

    // A library start path: its path is the folder, no name.
    fs::create_directories(m_Folder / "lib");
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr(U(m_Folder / "lib" / "Methods.library-ms"))), {}), 0);
    CFileSelector library(&preset, CFileSpec(CStr(U(m_Folder / "lib" / "Methods.library-ms"))), nullptr, 0, CStr());
    EXPECT_EQ(library.GetFolderText(), CStr(U(m_Folder / "lib" / "Methods.library-ms")));
    EXPECT_TRUE(library.GetNameText().IsEmpty());
}

// ---- DoModal ---------------------------------------------------------------------

TEST_F(FileSelectorTest, SeveralFilesNameTheDestinationAndACancelledDestinationRestoresIt)
{
    // The containers carry no attributes, thus no model, and the chooser accepts them although it
    // includes only "Model".
    for (const char* name : {"a.SMP", "b.SMP", "c.SMP"})
        WriteContainer(m_Folder / name, {300}, {});
    struct SCase {
        LONG kind;
        bool answer;
        INT_PTR result;
        bool several;
        CStr base;
    };
    // Three files are chosen in every case, yet the destination dialog differs. Kind 7 asks for
    // one destination with a fixed base name from the resources, kind 5 for several under the name
    // "*", and kind 9 does the same through the export dialog. The third case repeats kind 5 with
    // a cancelled destination.
    const SCase cases[] = {
        {7, true, 1, false, CStr(UINT{3882})},
        {5, true, 1, true, CStr(u"*")},
        {5, false, 0, true, CStr(u"*")},
        {9, true, 1, true, CStr(u"*")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        g_DestCalls.clear();
        g_bDestAnswer = c.answer;
        SFileSelectorPreset preset = Preset(c.kind);
        CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
        chooser.IncludeModel(u"Model");
        // The script has to be registered before DoModal, which runs it in place of a user. It
        // waits for the folder first, because names can only be selected once they are listed.
        platform::test::OnNextFileDialog([](CShellFileDialog& d) {
            d.WaitForFolder();
            EXPECT_TRUE(d.SelectNames({u"a.SMP", u"b.SMP", u"c.SMP"}));
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(chooser.DoModal(), c.result);
        // GetResult counts the other way round from DoModal: 0 when the choice was taken, 1 when
        // it was cancelled.
        EXPECT_EQ(chooser.GetResult(), c.result == 1 ? 0 : 1);
        // The selection survives a cancelled destination; only the result and the destination are
        // set back.
        EXPECT_EQ(chooser.GetSelectedFiles().size(), 3u);
        // One question for the whole selection, not one per file.
        ASSERT_EQ(g_DestCalls.size(), 1u);
        EXPECT_EQ(g_DestCalls[0].several, c.several);
        EXPECT_EQ(g_DestCalls[0].baseName, c.base);
        EXPECT_EQ(g_DestCalls[0].export_, c.kind == 9);
        if (c.answer) {
            EXPECT_EQ(chooser.GetReportDest().GetKind(), c.kind == 9 ? 0 : 2);
        } else {
            // RecordReportDest had already set kind 2 before it answered false, so a 0 here shows
            // that its change was discarded.
            EXPECT_EQ(chooser.GetReportDest().GetKind(), 0);   // the saved destination
            EXPECT_EQ(chooser.GetReportDest().GetFileSpec().GetFileName(), CStr(u"*.RPT"));
        }
    }
}

TEST_F(FileSelectorTest, TheDestinationOfSeveralFilesKeepsTheFolderLeftInItsDialog)
{
    for (const char* name : {"a.SMP", "b.SMP"})
        WriteContainer(m_Folder / name, {300}, {});
    const fs::path out = m_Folder / "reports";
    fs::create_directories(out);
    struct SCase {
        const char* what;
        std::vector<std::u16string> names;
        CStr folder;   // left in the dialog, or empty: the one offered
        CStr expected;
    };
    // Both end in a slash because GetDriveDirectory returns the directory that way.
    const CStr samples = CStr(U(m_Folder)) + u"/";
    const CStr reports = CStr(U(out)) + u"/";
    // The first two cases differ only in what the user leaves in the dialog, the third only in the
    // number of files. A folder picked by the user must win for one file as well as for several,
    // and an untouched dialog keeps the folder of the samples.
    const SCase cases[] = {
        {"two files, another folder", {u"a.SMP", u"b.SMP"}, reports, reports},
        {"two files, the folder offered", {u"a.SMP", u"b.SMP"}, CStr(), samples},
        {"one file, another folder", {u"a.SMP"}, reports, reports},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_DestFolder = c.folder;
        SFileSelectorPreset preset = Preset(5);
        CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
        chooser.IncludeModel(u"Model");
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            d.WaitForFolder();
            EXPECT_TRUE(d.SelectNames(c.names));
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(chooser.DoModal(), 1);
        const CFileSpec& spec = chooser.GetReportDest().GetFileSpec();
        EXPECT_EQ(spec.GetDriveDirectory(), c.expected);
        // Several files share the placeholder name "*", while a single file lends its own name
        // without the extension.
        EXPECT_EQ(spec.GetName(), c.names.size() > 1 ? CStr(u"*") : CStr(u"a"));
    }
}

TEST_F(FileSelectorTest, AMethodFileSwitchesToTheMethodLocationAndCancelReportsCancelled)
{
    // Declared before the chooser and so destroyed after it; the chooser is given one of its
    // locations by pointer.
    CFileSubsystem files(CStr(u"Model"));
    fs::create_directories(m_Folder / "methods");
    files.GetSamplesLocation()->SetFolder(CStr(U(m_Folder)) + u"/");
    WriteContainer(m_Folder / "methods" / "x.MTH", {338}, {});
    SFileSelectorPreset preset = Preset(3);
    // The chooser starts on the samples location, so the switch checked below can only come from
    // the chosen file.
    CFileSelector chooser(&preset, Start(), files.GetSamplesLocation(), 0, CStr());
    chooser.AddFileType(1);
    chooser.AddFileType(2);
    platform::test::OnNextFileDialog([this](CShellFileDialog& d) {
        // A full path typed into the name box, leading out of the folder the dialog shows.
        d.SetFileName(U(m_Folder / "methods" / "x.MTH"));
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(chooser.GetDataLocation(), files.GetMethodsLocation());
    // Besides being selected, the methods location takes over the folder of the chosen file.
    EXPECT_EQ(files.GetMethodsLocation()->GetFolder(), CStr(U(m_Folder / "methods")) + u"/");
    EXPECT_EQ(chooser.GetFirstSelectedFile(), CStr(U(m_Folder / "methods" / "x.MTH")));

    CFileSelector cancelled(&preset, Start(), nullptr, 0, CStr());
    // A cancelled dialog gives 0 from DoModal, 1 from GetResult and no files, in contrast to a
    // cancelled destination, where the files stay.
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    EXPECT_EQ(cancelled.DoModal(), 0);
    EXPECT_EQ(cancelled.GetResult(), 1);
    EXPECT_TRUE(cancelled.GetSelectedFiles().empty());
}

// ---- checks before the dialog closes ------------------------------------------------

TEST_F(FileSelectorTest, OnFileOkChecksTypeStatusAndModel)
{
    // The pairs are attribute number and text: 0 is the model and 3 the status. So done.SMP has
    // status 2 and an empty model, and other.SMP belongs to the model "Other".
    WriteContainer(m_Folder / "done.SMP", {300}, {{0, CStr()}, {3, CStr(u"2")}});
    WriteContainer(m_Folder / "other.SMP", {300}, {{0, CStr(u"Other")}, {3, CStr(u"4")}});
    Touch("a.ADP");
    struct SCase {
        LONG kind;
        bool mustExist;
        LONG mask;
        const char16_t* typed;
        bool accepted;
        const char16_t* returned;   // the name left in the dialog
        int message;                // the string posted, 0 none
    };
    // Kind 2 completes names: "new" and "new.txt" get ".SMP", while "new.smp" already has it,
    // compared without regard to case. The status is tested as bits: done.SMP has status 2, which
    // mask 5 (1 | 4) does not contain and mask 2 does, and mask 0 lets it pass. For kind 14 the
    // existing a.ADP keeps its extension although the mask is "*.SMP".
    const SCase cases[] = {
        {2, false, 0, u"new", true, u"new.SMP", 0},
        {2, false, 0, u"new.txt", true, u"new.txt.SMP", 0},
        {2, false, 0, u"new.smp", true, u"new.smp", 0},
        {3, true, 0, u"a.ADP", false, u"a.ADP", 3630},
        {3, true, 5, u"done.SMP", false, u"done.SMP", 3743},
        {3, true, 0, u"done.SMP", true, u"done.SMP", 0},
        {3, true, 2, u"done.SMP", true, u"done.SMP", 0},
        // A missing file the preset does not demand: asked, and taken on OK.
        {3, false, 0, u"missing.SMP", true, u"missing.SMP", 3721},
        {3, true, 0, u"other.SMP", false, u"other.SMP", 3626},
        {14, false, 0, u"a.ADP", true, u"a.ADP", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8() + " kind " + std::to_string(c.kind));
        // A new log for each case, so that a message posted by one is not counted in the next.
        CLogUIScope log;
        SFileSelectorPreset preset = Preset(c.kind);
        preset.m_strFileMask = u"*.SMP";
        // Mask and flag are overridden before the chooser is built from the preset, which makes
        // the case table independent of the preset's own values.
        preset.SetFlag(kMustExist, c.mustExist);
        CFileSelector chooser(&preset, Start(), nullptr, c.mask, CStr());
        if (c.kind == 3) {
            chooser.AddFileType(1);
            chooser.AddFileType(2);
        }
        CShellFileDialog dialog(c.kind == 3);
        dialog.SetFolder(U(m_Folder) + u"/");
        dialog.SetFileName(c.typed);
        // The handler is called directly on a dialog that is never run, so its answer and the name
        // it leaves behind can be checked without DoModal.
        CDialogEventHandler handler;
        handler.SetFileSelector(&chooser);
        EXPECT_EQ(handler.OnFileOk(dialog), c.accepted);
        // Passed through CFileSpec to compare the file name alone, whether or not the dialog
        // returns it with a folder.
        EXPECT_EQ(CFileSpec(CStr(dialog.GetFileName())).GetFileName(), CStr(c.returned));
        if (c.message == 0) {
            EXPECT_TRUE(log.Record().posts.empty());
        } else {
            ASSERT_EQ(log.Record().posts.size(), 1u);
            const std::u16string text = log.Record().posts[0].text;
            const std::u16string message = CStr(static_cast<UINT>(c.message)).ToU16String();
            // The posted text has its placeholders filled in, so only the part before the first
            // '%' can be compared. Without a '%', find returns npos and the whole string is taken.
            const std::u16string head = message.substr(0, message.find(u'%'));
            // An empty head would match any text, so the comparison below would prove nothing.
            ASSERT_FALSE(head.empty());
            EXPECT_EQ(text.substr(0, head.size()), head);
        }
        // The layout is stored when the choice is taken.
        EXPECT_EQ(fs::exists(m_Profile), c.accepted);
        // Removed so that the next case starts without a profile; after a refused choice there is
        // nothing to remove, which is no error.
        fs::remove(m_Profile);
    }
}

TEST_F(FileSelectorTest, ADegasScriptTypedWithTheAnalyzersExtensionKeepsItsOwn)
{
    // The degas unit's service tests are "*.SVT-Kex": a name typed with the
    // analyzer's ".SVT" is saved, asked about and opened under the degas
    // name, never as "audit.SVT.SVT-Kex"; an unknown extension is still
    // completed.
    Touch("audit.SVT-Kex");
    struct SCase {
        LONG kind;
        const char16_t* typed;
        const char16_t* returned;   // the name left in the dialog
        int message;                // the string posted, 0 none
    };
    // ".SVT" is replaced in either case of letters, and the checks then use the new name:
    // audit.SVT finds the existing audit.SVT-Kex, and kind 3 asks nothing. ".SMP" is a known
    // extension and stays. ".01" is not, so the full extension is appended, and as run.01.SVT-Kex
    // does not exist, kind 3 asks about it.
    const SCase cases[] = {
        {14, u"audit.SVT", u"audit.SVT-Kex", 0},
        {14, u"fresh.svt", u"fresh.SVT-Kex", 0},
        {14, u"fresh.SVT-Kex", u"fresh.SVT-Kex", 0},
        {14, u"fresh.SMP", u"fresh.SMP", 0},
        {3, u"audit.SVT", u"audit.SVT-Kex", 0},
        {3, u"audit.SVT-Kex", u"audit.SVT-Kex", 0},
        {3, u"run.01", u"run.01.SVT-Kex", 3721},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8() + " kind " + std::to_string(c.kind));
        CLogUIScope log;
        SFileSelectorPreset preset = Preset(c.kind);
        preset.m_strFileMask = u"*.SVT-Kex";
        CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
        chooser.AddFileTypeByMask(u"*.SVT-Kex");
        CShellFileDialog dialog(c.kind == 3);
        dialog.SetFolder(U(m_Folder) + u"/");
        dialog.SetFileName(c.typed);
        CDialogEventHandler handler;
        handler.SetFileSelector(&chooser);
        // Accepted in every case, even where a message is posted; the question about the missing
        // file is taken as answered with OK.
        EXPECT_TRUE(handler.OnFileOk(dialog));
        EXPECT_EQ(CFileSpec(CStr(dialog.GetFileName())).GetFileName(), CStr(c.returned));
        if (c.message == 0) {
            EXPECT_TRUE(log.Record().posts.empty());
        } else {
            ASSERT_EQ(log.Record().posts.size(), 1u);
            const std::u16string message = CStr(static_cast<UINT>(c.message)).ToU16String();
            const std::u16string head = message.substr(0, message.find(u'%'));
            EXPECT_EQ(log.Record().posts[0].text.substr(0, head.size()), head);
        }
        fs::remove(m_Profile);
    }
    // The chosen path of the system dialog takes the same name.
    SFileSelectorPreset preset = Preset(14);
    preset.m_strFileMask = u"*.SVT-Kex";
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    chooser.AddFileTypeByMask(u"*.SVT-Kex");
    // The same replacement once more, this time through DoModal and with a full path, where the
    // returned selection has to carry the new extension and not just the name box.
    platform::test::OnNextFileDialog([this](CShellFileDialog& d) {
        d.SetFileName(U(m_Folder / "typed.SVT"));
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(chooser.GetFirstSelectedFile(), CStr(U(m_Folder / "typed.SVT-Kex")));
}

// ---- columns, types, folders -----------------------------------------------------------

TEST_F(FileSelectorTest, ColumnLayoutDefaultsStoredOrderAndLimit)
{
    // The three presets differ in their default columns: the first has file id and status, the
    // second lacks the status, and the third has neither.
    SFileSelectorPreset samples = Preset(3);
    SFileSelectorPreset tubes = Preset(4);
    SFileSelectorPreset convert = Preset(10);
    CFileSelector a(&samples, Start(), nullptr, 0, CStr());
    CFileSelector b(&tubes, Start(), nullptr, 0, CStr());
    CFileSelector c(&convert, Start(), nullptr, 0, CStr());
    using namespace filedialog;
    EXPECT_EQ(DefaultColumnLayout(a), (std::vector<SPropertyKey>{NameKey(), FileIdKey(), StatusKey(), DateModifiedKey()}));
    EXPECT_EQ(DefaultColumnLayout(b), (std::vector<SPropertyKey>{NameKey(), FileIdKey(), DateModifiedKey()}));
    EXPECT_EQ(DefaultColumnLayout(c), (std::vector<SPropertyKey>{NameKey(), DateModifiedKey()}));
    // Empty means that nothing has been stored, which is different from the defaults checked
    // above.
    EXPECT_TRUE(LoadColumnLayout().empty());

    const std::vector<SPropertyKey> five = {DateModifiedKey(), StatusKey(), NameKey(), SizeKey(), FileIdKey()};
    // An order unlike any default, including the size column, so that reading it back cannot be
    // confused with a default layout.
    SaveColumnLayout(five);
    EXPECT_EQ(LoadColumnLayout(), five);

    // A folder change sets the stored layout on the dialog.
    CShellFileDialog dialog(true);
    CDialogEventHandler handler;
    handler.SetFileSelector(&a);
    // A folder change is what puts the columns on the dialog; until then the new dialog has not
    // been given the stored layout.
    handler.OnFolderChange(dialog);
    EXPECT_EQ(dialog.GetColumns(), five);

    // A layout kept by a chooser without the status column (text files):
    // the samples' chooser still shows their status, before the date; a
    // chooser without the status filter keeps the layout as it is.
    const std::vector<SPropertyKey> plain = {NameKey(), FileIdKey(), DateModifiedKey()};
    // Replaces the five stored columns with three. The handler still belongs to the samples'
    // chooser, which adds the missing status column when it applies the layout.
    SaveColumnLayout(plain);
    handler.OnFolderChange(dialog);
    EXPECT_EQ(dialog.GetColumns(), (std::vector<SPropertyKey>{NameKey(), FileIdKey(), StatusKey(), DateModifiedKey()}));
    CShellFileDialog tubesDialog(true);
    CDialogEventHandler tubesHandler;
    tubesHandler.SetFileSelector(&b);
    tubesHandler.OnFolderChange(tubesDialog);
    EXPECT_EQ(tubesDialog.GetColumns(), plain);

    // Damaged settings: a count above 20 reads 20, a bad GUID the zero GUID.
    std::ofstream(m_Profile) << "[FileSelector]\nColumnCount=25\nColumnUID0=nonsense\nColumnPID0=4\n";
    // Opening the stream truncated the profile, so nothing of the earlier layouts is left. The
    // file defines only column 0, yet 20 entries come back: the limited count decides the size,
    // not the number of keys present.
    const std::vector<SPropertyKey> read = LoadColumnLayout();
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(read[0].strFormatId, u"{00000000-0000-0000-0000-000000000000}");
    // The property id is read on its own and survives the unreadable GUID beside it.
    EXPECT_EQ(read[0].nPropertyId, 4);
}

// The status and file-id columns read a file's header when the cache does
// not hold it: a pipe or a device named like a sample gives nothing and
// never holds the window.
TEST_F(FileSelectorTest, TheColumnsReadNothingFromAPipeOrADevice)
{
    const fs::path pipe = m_Folder / "pipe.SMP";
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. If the columns tried to read it, the test would hang instead of failing an
    // expectation.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = m_Folder / "zero.SMP";
    // The link has a sample's extension but leads to a device that delivers bytes without end.
    fs::create_symlink("/dev/zero", device);
    // The folder itself is the third path: it exists too, but has no header to read.
    for (const fs::path& path : {pipe, device, m_Folder}) {
        const SFileFacts facts = ReadFileFacts(CStr(U(path)));
        EXPECT_TRUE(facts.strModel.IsEmpty()) << path;
    }
}

TEST_F(FileSelectorTest, CountMatchingFilesStopsAt501)
{
    // 600 files lie well above the limit of 501. Their lower-case ".smp" also shows that the mask
    // matches without regard to case, and other.MTH must not be counted.
    fs::create_directories(m_Folder / "many");
    for (int i = 0; i < 600; ++i)
        std::ofstream(m_Folder / "many" / ("f" + std::to_string(i) + ".smp"));
    std::ofstream(m_Folder / "many" / "other.MTH");
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    CShellFileDialog dialog(true);
    // The count goes by the types set on the dialog, here a single mask.
    dialog.SetFileTypes({{u"", u"*.SMP"}});
    CDialogEventHandler handler;
    handler.SetFileSelector(&chooser);
    // With true the count ends at 501, enough to know that there are more than 500 without walking
    // through a huge folder. With false it runs to the end and gives 600. A folder that does not
    // exist counts as 0.
    EXPECT_EQ(handler.CountMatchingFiles(dialog, CStr(U(m_Folder / "many")), true), 501);
    EXPECT_EQ(handler.CountMatchingFiles(dialog, CStr(U(m_Folder / "many")), false), 600);
    EXPECT_EQ(handler.CountMatchingFiles(dialog, CStr(U(m_Folder / "none")), false), 0);
}

TEST_F(FileSelectorTest, TypeChangeRenamesTheTypedName)
{
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    // The order of these calls sets the order in the list: the types follow one another, and the
    // combined entry added last moves to the front.
    chooser.AddFileType(4);   // *.ANC
    chooser.AddFileType(1);   // *.SMP
    chooser.AddAllFilesFilter();
    chooser.AddCombinedFileType(u"All kinds");
    CShellFileDialog dialog(true);
    std::vector<std::pair<std::u16string, std::u16string>> types;
    // The chooser's list counts from 0 while the dialog's type index counts from 1, so list entry
    // 2, "*.SMP", is type 3 below.
    for (int i = 0; i < chooser.GetFileTypeList().GetCount(); ++i)
        types.emplace_back(u"", chooser.GetFileTypeList().GetMask(i).ToU16String());
    dialog.SetFileTypes(types);   // combined, ANC, SMP, *.*
    CDialogEventHandler handler;
    handler.SetFileSelector(&chooser);

    // The typed name has the extension of another type in the list; choosing "*.SMP" swaps it and
    // keeps "abc".
    dialog.SetFileName(u"abc.ANC");
    dialog.SetFileTypeIndex(3);
    handler.OnTypeChange(dialog);
    EXPECT_EQ(dialog.GetFileName(), u"abc.SMP");
    EXPECT_EQ(chooser.GetFileTypeList().GetCurrentExtension(), CStr(u".SMP"));

    // Leaves ".ANC" as the current extension, so the combined type that comes first in the loop
    // has something to change back to ".SMP".
    dialog.SetFileTypeIndex(2);
    handler.OnTypeChange(dialog);
    EXPECT_EQ(chooser.GetFileTypeList().GetCurrentExtension(), CStr(u".ANC"));
    for (int index : {1, 4}) {   // combined and "*.*" use ".SMP"
        dialog.SetFileTypeIndex(index);
        handler.OnTypeChange(dialog);
        EXPECT_EQ(chooser.GetFileTypeList().GetCurrentExtension(), CStr(u".SMP")) << index;
    }
}

TEST_F(FileSelectorTest, EnteringALibrarySelectsItsTypeOrCountsFiles)
{
    // Libraries are looked up beside the program, not in the test's folder, which is why this
    // directory is removed again at the end.
    const fs::path libraries = fs::path(platform::GetProgramFolder()) / "Libraries";
    fs::create_directories(libraries);
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr(U(libraries / "Methods.library-ms"))), {}), 0);
    {
        // Catches messages that registering might post, so they go to the recording double and not
        // to a dialog.
        CLogUIScope log;
        RegisterFileLibraries({3}, true);
    }
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    chooser.AddFileType(1);
    chooser.AddFileType(2);
    CShellFileDialog dialog(true);
    // Listed in the order in which the types were added to the chooser, so that type 2 stands for
    // the method files on both sides.
    dialog.SetFileTypes({{u"", u"*.SMP"}, {u"", u"*.MTH"}});
    CDialogEventHandler handler;
    handler.SetFileSelector(&chooser);
    dialog.SetFolder(U(libraries / "Methods.library-ms"));
    handler.OnFolderChange(dialog);
    // Entering the methods library selects the method type by itself, puts its mask into the name
    // box and updates the chooser's current extension. The folder counts as large even though the
    // library was written without any folders.
    EXPECT_EQ(dialog.GetFileTypeIndex(), 2);
    EXPECT_EQ(dialog.GetFileName(), u"*.MTH");
    EXPECT_EQ(chooser.GetFileTypeList().GetCurrentExtension(), CStr(u".MTH"));
    EXPECT_TRUE(chooser.IsLargeFolder());

    // A library of no category: nothing to count in a file, so not large.
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr(U(libraries / "Other.library-ms"))), {}), 0);
    dialog.SetFolder(U(libraries / "Other.library-ms"));
    handler.OnFolderChange(dialog);
    EXPECT_FALSE(chooser.IsLargeFolder());
    // Lies outside m_Folder and would otherwise still be found by later tests.
    fs::remove_all(libraries);
}

TEST_F(FileSelectorTest, ARowOfALibrarysSecondFolderIsChosenWithoutAQuestion)
{
    // The library lists the chooser's folder first and a folder of the
    // user's second; both hold a sample of the same name.
    const fs::path own = m_Folder / "own samples";
    fs::create_directories(own);
    // The same name, type and model in both folders, so only the path can tell the two files
    // apart.
    WriteContainer(m_Folder / "same.SMP", {300}, {{0, CStr(u"Model")}});
    WriteContainer(own / "same.SMP", {300}, {{0, CStr(u"Model")}});
    WriteContainer(own / "own.SMP", {300}, {{0, CStr(u"Model")}});
    const fs::path library = m_Folder / "Samples.library-ms";
    // The order matters: the chooser's folder comes first, so a name looked up there alone would
    // miss own.SMP and would take the wrong same.SMP.
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr(U(library))), {CStr(U(m_Folder)) + u"/", CStr(U(own)) + u"/"}), 0);
    CFileSubsystem files(CStr(u"Model"));
    files.SetModelList({{CStr(u"Model"), 0}});
    struct SCase {
        const char* what;
        std::u16string row;   // the row selected, by its path
    };
    const SCase cases[] = {
        {"a name the second folder alone holds", U(own / "own.SMP")},
        {"the second folder's row of a name both hold", U(own / "same.SMP")},
        {"the first folder's row of that name", U(m_Folder / "same.SMP")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CLogUIScope log;
        SFileSelectorPreset preset = Preset(3);
        // With the flag off, a name that is not found leads to a question. A row of the second
        // folder looked up in the first would therefore show up as a post in the log.
        preset.SetFlag(kMustExist, false);   // as File > Open: a new name may be typed
        CFileSelector chooser(&preset, CFileSpec(CStr(U(library))), nullptr, 0, CStr());
        chooser.AddFileType(1);
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            d.WaitForFolder();
            // Selected by path, because the name same.SMP stands for two rows.
            EXPECT_TRUE(d.SelectPaths({c.row}));
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(chooser.DoModal(), 1);
        // Compares the whole path: both folders hold an existing same.SMP, so a check of the name
        // or of the file's existence would not notice a mix-up.
        EXPECT_EQ(chooser.GetSelectedFiles(), std::vector<CStr>{CStr(c.row)});
        EXPECT_TRUE(log.Record().posts.empty());   // asked nothing
    }
}

// ---- the item filter ---------------------------------------------------------------------

TEST_F(FileSelectorTest, FilterHidesOtherTypesAndRefusedStatuses)
{
    // Three samples with status 4 that differ only in their model: the chooser's own, none, and a
    // foreign one.
    WriteContainer(m_Folder / "s4.SMP", {300}, {{0, CStr(u"Model")}, {3, CStr(u"4")}});
    WriteContainer(m_Folder / "free.SMP", {300}, {{3, CStr(u"4")}});
    WriteContainer(m_Folder / "foreign.SMP", {300}, {{0, CStr(u"Foreign")}, {3, CStr(u"4")}});
    Touch("x.MTH");
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    chooser.IncludeModel(u"Model");
    struct SCase {
        LONG mask;
        const char* name;
        bool folder;
        bool shown;
    };
    // Status 4 is not in mask 3 (1 | 2), so s4.SMP is hidden there and shown under 4 or 0. A file
    // without a model, free.SMP, is shown even under mask 3, while the foreign model is hidden
    // even under mask 0. "sub" does not exist on disk: the folder flag alone lets it through.
    const SCase cases[] = {
        {0, "x.MTH", false, false}, {0, "sub", true, true},   {3, "s4.SMP", false, false},
        {4, "s4.SMP", false, true}, {0, "s4.SMP", false, true}, {3, "free.SMP", false, true},
        {0, "foreign.SMP", false, false},
    };
    for (const SCase& c : cases) {
        CZVFileFilter filter;
        // The filter has a status mask of its own; the chooser was built with mask 0 and supplies
        // the types and the models.
        filter.SetStatusMask(c.mask);
        filter.SetFileSelector(&chooser);
        EXPECT_EQ(filter.IncludeItem(U(m_Folder / c.name), c.folder), c.shown) << c.name << " mask " << c.mask;
    }
}

// ---- the runners ----------------------------------------------------------------------------

TEST_F(FileSelectorTest, RunnersConfigureSaveClassicMultipleAndConversion)
{
    for (const char* name : {"a.SMP", "b.SMP"})
        WriteContainer(m_Folder / name, {300}, {});
    {
        SFileSelectorPreset preset = Preset(2);
        preset.m_strFileMask = u"*.SMP";
        CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
        // The expectations inside the script check how the runner set up the dialog, as the dialog
        // only exists while DoModal runs. A save dialog gets its own button label, a default
        // extension without the dot and the overwrite prompt, but no item filter.
        platform::test::OnNextFileDialog([](CShellFileDialog& d) {
            EXPECT_FALSE(d.IsOpenDialog());
            EXPECT_EQ(d.GetOkButtonLabel(), CStr(UINT{4812}).ToU16String());
            EXPECT_EQ(d.GetDefaultExtension(), u"SMP");
            EXPECT_NE(d.GetOptions() & FOS_OVERWRITEPROMPT, 0u);
            EXPECT_EQ(d.GetFilter(), nullptr);
            // Typed without an extension; the returned path below has ".SMP" added.
            d.SetFileName(u"fresh");
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(chooser.DoModal(), 1);
        EXPECT_EQ(chooser.GetFirstSelectedFile(), CStr(U(m_Folder / "fresh.SMP")));
    }
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic);
        platform::test::UseClassicFileDialogs(classic);
        SFileSelectorPreset preset = Preset(3);
        CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
        chooser.IncludeModel(u"Model");
        std::size_t types = 0;
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            types = d.GetFileTypes().size();
            d.WaitForFolder();
            EXPECT_TRUE(d.SelectNames({u"a.SMP", u"b.SMP"}));
            EXPECT_TRUE(d.PressOk());
        });
        CFileSpec spec;
        CStr output;
        // Both runners are called directly to see their output argument, which DoModal does not
        // hand out.
        const int answer = classic ? chooser.RunClassicDialog(spec, output, CStr()) : chooser.RunShellDialog(spec, output, CStr());
        EXPECT_EQ(answer, 1);
        // No type was added, so the single entry is the one made from the preset's mask.
        EXPECT_EQ(types, 1u);
        EXPECT_EQ(chooser.GetSelectedFiles().size(), 2u);
        // With a.SMP and b.SMP selected, the classic runner leaves the second in the output and
        // the shell runner the first. The list of selected files has both either way.
        EXPECT_EQ(output, CStr(U(m_Folder / (classic ? "b.SMP" : "a.SMP"))));
    }
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic);
        platform::test::UseClassicFileDialogs(classic);
        SFileSelectorPreset preset = Preset(10);
        CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
        // Optional, so that a script that never ran is told apart from a dialog with no types: the
        // shell dialog is expected to have exactly 0 here.
        std::optional<std::size_t> types;
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            types = d.GetFileTypes().size();
            d.WaitForFolder();
            EXPECT_TRUE(d.SelectNames({u"a.SMP"}));
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(chooser.DoModal(), 1);
        EXPECT_EQ(types, classic ? 1u : 0u);
        // The classic dialog reports -1 for the option, the shell dialog the first one, 0.
        EXPECT_EQ(chooser.GetSelectedOption(), classic ? -1 : 0);
    }
}

TEST_F(FileSelectorTest, ScreenshotsOfTheOpenAndSaveDialogs)
{
    const SFileStatusSource table[] = {{3725, 0}, {3726, 1}, {3727, 2}, {3728, 4}, {0, -1}};
    SetStatusTable(table);
    WriteContainer(m_Folder / "BET-0001.SMP", {300}, {{0, CStr(u"Model")}, {3, CStr(u"4")}});
    WriteContainer(m_Folder / "BET-0002.SMP", {300}, {{0, CStr(u"Model")}, {3, CStr(u"2")}});
    fs::create_directories(m_Folder / "archive");
    // SaveShot supplies the path and the lambda writes the picture. The dialog is captured by
    // reference, so this has to be called from within the script, while the dialog is open.
    auto save = [](CShellFileDialog& d, const char* name) {
        halden::test::SaveShot([&d](const fs::path& path) { return d.SaveScreenshot(path.u16string()); }, name);
    };
    CFileSubsystem files(CStr(u"Model"));
    files.SetModelList({{CStr(u"Model"), 0}});
    SFileSelectorPreset open = Preset(3);
    CFileSelector chooser(&open, Start(), nullptr, 0, CStr());
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        EXPECT_TRUE(d.SelectNames({u"BET-0001.SMP"}));
        // Taken after the selection and before OK, so the picture shows the chosen row.
        save(d, "file-dialog-open.png");
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(chooser.GetFirstSelectedFile(), CStr(U(m_Folder / "BET-0001.SMP")));

    SFileSelectorPreset saveAs = Preset(14);
    CFileSelector saver(&saveAs, Start(), nullptr, 0, CStr());
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        // Neither a mask nor a type is set for this chooser, and the name still comes back with
        // ".SMP", which here stems from the preset alone.
        d.SetFileName(u"BET-0003");
        save(d, "file-dialog-save.png");
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(saver.DoModal(), 1);
    EXPECT_EQ(saver.GetFirstSelectedFile(), CStr(U(m_Folder / "BET-0003.SMP")));
}

TEST_F(FileSelectorTest, FindFileByAttributeSearchesTheCategorysFiles)
{
    fs::create_directories(m_Folder / "params");
    // Attribute 6 holds the text searched for. The three values are all different, so a hit
    // identifies its file, and c.ANC lies in the same folder as a file of another type.
    WriteContainer(m_Folder / "params" / "a.ADP", {320}, {{0, CStr(u"Model")}, {6, CStr(u"N2")}});
    WriteContainer(m_Folder / "params" / "b.ADP", {320}, {{0, CStr(u"Model")}, {6, CStr(u"Ar")}});
    WriteContainer(m_Folder / "params" / "c.ANC", {302}, {{0, CStr(u"Model")}, {6, CStr(u"Kr")}});
    CFileSubsystem files(CStr(u"Model"));
    files.GetParamFilesLocation()->SetFolder(CStr(U(m_Folder / "params")) + u"/");
    CFileManager manager(CStr(u"Model"), false);
    manager.SetIncludeConditions({{0, CStr(u"Model"), 2}});   // as the application lists its files
    EXPECT_EQ(FindFileByAttribute(0, 6, u"Ar").GetPath(), CStr(U(m_Folder / "params" / "b.ADP")));
    EXPECT_TRUE(FindFileByAttribute(0, 6, u"ar").IsEmpty());   // case-sensitive
    EXPECT_TRUE(FindFileByAttribute(0, 6, u"Kr").IsEmpty());   // not an adsorptive file
    // Points the location at a folder that does not exist: the search then gives an empty result,
    // although the same text was found before.
    files.GetParamFilesLocation()->SetFolder(CStr(U(m_Folder / "missing")) + u"/");
    EXPECT_TRUE(FindFileByAttribute(0, 6, u"Ar").IsEmpty());
}

// A path from its bytes, the way the file system hands it over.
CStr BytesPath(const std::string& bytes)
{
    return CStr::FromFileSystem(bytes);
}

TEST_F(FileSelectorTest, EveryNameAFolderHoldsIsListedAndOpensThroughTheChooser)
{
    struct SCase {
        const char* what;
        std::string name;   // the bytes of the file name
    };
    // Names that are easily damaged on the way: by taking the backslash for a separator, by
    // trimming blanks, by conversion to Unicode, by a short buffer (236 + 4 = 240 characters) or
    // by use as a format string.
    const SCase cases[] = {
        {"backslash", "back\\slash.SMP"},
        {"leading space", " lead.SMP"},
        {"trailing space of the name", "trail .SMP"},
        {"Latin-1 byte", "caf\xE9.SMP"},
        {"240 characters", std::string(236, 'x') + ".SMP"},
        {"tab", "tab\there.SMP"},
        {"format text", "%s.SMP"},
    };
    const fs::path latin = m_Folder / "dossier\xE9";   // a Latin-1 folder name
    fs::create_directories(latin);
    // Attribute 4 holds a description that is different for each file; reading it back after
    // opening proves that the right file was opened.
    WriteContainer(latin / "in-latin.SMP", {300}, {{0, CStr(u"Model")}, {4, CStr(u"in the Latin-1 folder")}});
    for (const SCase& c : cases) {
        // Written under a plain name, then given its own.
        WriteContainer(m_Folder / "writing.SMP", {300}, {{0, CStr(u"Model")}, {4, CStr::FromUtf8(c.what)}});
        // Renaming on the file system spares WriteContainer the odd names, so a failure below
        // points at the chooser or at opening the file.
        fs::rename(m_Folder / "writing.SMP", m_Folder / c.name);
    }
    CFileSubsystem files(CStr(u"Model"));
    files.SetModelList({{CStr(u"Model"), 0}});

    // Chooses `name` in `folder` and opens what the chooser returned.
    auto chooseAndOpen = [&](const fs::path& folder, const std::string& name, const char* description,
                             std::vector<std::u16string>& listed) {
        // The form in which the dialog lists the name, made from its bytes in the same way as the
        // paths are.
        const std::u16string shown = CStr::FromFileSystem(name).ToU16String();
        SFileSelectorPreset open = Preset(3);
        // Built from the native bytes, since U could not convert the Latin-1 folder. The added
        // slash makes the path read as a folder.
        CFileSelector chooser(&open, CFileSpec(BytesPath(folder.native() + "/")), nullptr, 0, CStr());
        listed.clear();
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            d.WaitForFolder();
            // Copied while the dialog is open and the folder has been read; the caller looks at
            // the list after DoModal has returned.
            listed = d.GetListedNames();
            EXPECT_TRUE(d.SelectNames({shown}));
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(chooser.DoModal(), 1);
        EXPECT_NE(std::find(listed.begin(), listed.end(), shown), listed.end());
        const CStr chosen = chooser.GetFirstSelectedFile();
        // Back to bytes, so that the whole way from disk to dialog to selection has to be
        // lossless.
        EXPECT_EQ(chosen.ToFileSystem(), folder.native() + "/" + name);
        CFileManager* pManager = GetFileManager();
        // A failed assertion leaves only this lambda, and the caller goes on with its next case.
        // At this point no file is open yet that would have to be released.
        ASSERT_NE(pManager, nullptr);
        CSubsetFile* pFile = pManager->Open(nullptr, CFileSpec(chosen), Hub::ACCESS_READ, true, NSubsetFile::ACCESS_READ);
        ASSERT_NE(pFile, nullptr);
        EXPECT_EQ(pFile->GetAttributeGroup().GetText(4), CStr::FromUtf8(description));
        // The file goes back to the manager that opened it, before the next name is tried.
        pManager->Release(nullptr, pFile);
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> listed;
        chooseAndOpen(m_Folder, c.name, c.what, listed);
        // Every name of the table is listed each time, and the folder.
        for (const SCase& other : cases)
            EXPECT_NE(std::find(listed.begin(), listed.end(), CStr::FromFileSystem(other.name).ToU16String()),
                      listed.end())
                << other.what;
        // The byte E9 is not valid UTF-8 by itself. It is carried as the lone surrogate DC00 + E9
        // = DCE9, which lets the name be turned back into the same byte.
        EXPECT_NE(std::find(listed.begin(), listed.end(), u"dossier\xDCE9"), listed.end());
    }
    SCOPED_TRACE("Latin-1 folder");
    std::vector<std::u16string> listed;
    chooseAndOpen(latin, "in-latin.SMP", "in the Latin-1 folder", listed);
    // An exact comparison: the Latin-1 folder holds this one file, so any other entry would come
    // from somewhere else.
    EXPECT_EQ(listed, std::vector<std::u16string>{u"in-latin.SMP"});
}

} // namespace
