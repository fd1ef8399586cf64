// The program's file dialog run modally and driven by the test hooks: the
// listing by type and item filter, type changes, the name field in the save
// mode, the OK call-back's veto and renaming, multiple selection, the
// overwrite prompt and the classic form.
#include "platform/ui/FileDialog.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/TextConv.h"

#include "UiTest.h"
#include "platform/ui/TestHooks.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

namespace fs = std::filesystem;

namespace {

// Runs the file dialog against a small folder that SetUp builds anew for each test. The tests
// share one path: set up a CShellFileDialog, queue an action with OnNextFileDialog, then call
// DoModal, during which the action drives the dialog through SelectNames, SetFileName and PressOk
// or PressCancel. The action must be queued before DoModal and must end the dialog itself. What it
// sees goes into captured locals, most of which are checked after DoModal returns, next to the
// result and the paths from GetResults. CRecordingEvents and CNoTextFiles stand in for the
// call-backs and the item filter a caller would supply.
class FileDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_Folder = halden::test::HomeFolder() / "dialog";
        // Tests add files of their own here, such as late.smp, and others compare whole listings,
        // so leftovers would break them.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "sub");
        // The extensions differ in case on purpose: "*.SMP" has to match b.smp as well as a.SMP.
        for (const char* name : {"a.SMP", "b.smp", "c.MTH", "d.txt"})
            std::ofstream(m_Folder / name) << name;
    }
    // Ends in a slash, and the first test compares it with GetFolder character by character, so
    // the slash matters.
    std::u16string Folder() const { return m_Folder.u16string() + u"/"; }
    std::u16string Path(const char* name) const { return (m_Folder / name).u16string(); }
    fs::path m_Folder;
};

std::vector<std::u16string> Names(CShellFileDialog& dialog)
{
    std::vector<std::u16string> names;
    return dialog.GetListedNames();
}

// Records what the dialog reports and steers its OK. The test keeps the object and changes allow
// or rename while the dialog is open, and the next PressOk goes by the new values.
class CRecordingEvents : public CFileDialogEvents {
public:
    bool OnFileOk(CShellFileDialog& dialog) override
    {
        ++okCalls;
        // Read before any renaming, so checked holds the path the dialog offered and not the one
        // put in its place.
        checked = dialog.GetCurrentSelection();
        if (!rename.empty())
            dialog.SetFileName(rename);
        // False keeps the dialog open and makes PressOk return false.
        return allow;
    }
    void OnFolderChange(CShellFileDialog& dialog) override { folders.push_back(dialog.GetFolder()); }
    void OnTypeChange(CShellFileDialog& dialog) override { types.push_back(dialog.GetFileTypeIndex()); }
    int okCalls = 0;
    bool allow = true;
    // Empty leaves the name as it is; otherwise a full path that OnFileOk writes into the name
    // field.
    std::u16string rename;
    std::u16string checked;
    std::vector<std::u16string> folders;
    std::vector<int> types;
};

// Hides files whose stem is "b", whatever their extension, and lets folders and other files
// through. In the fixture folder b.smp goes while d.txt stays.
class CNoTextFiles : public CFileItemFilter {
public:
    bool IncludeItem(const std::u16string& path, bool bFolder) override
    {
        return bFolder || fs::path(path).stem() != "b";
    }
};

TEST_F(FileDialogTest, OpenListsTheTypeThroughTheFilterAndVetoesOk)
{
    CShellFileDialog dialog(true);
    dialog.SetFileTypes({{u"Samples", u"*.SMP"}, {u"Methods", u"*.MTH"}, {u"All", u"*.*"}});
    dialog.SetFolder(Folder());
    CNoTextFiles filter;
    dialog.SetFilter(&filter);
    CRecordingEvents events;
    // Set to refuse at first, so that the first PressOk meets a veto and the second, after allow
    // is turned on, goes through.
    events.allow = false;
    dialog.Advise(&events);
    std::vector<std::u16string> first, methods, all;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        first = Names(d);
        // Type indexes count from one: 2 is Methods and 3 is All, while the listing taken before
        // this call is that of the first type, Samples.
        d.SetFileTypeIndex(2);
        methods = Names(d);
        d.SetFileTypeIndex(3);
        all = Names(d);
        EXPECT_TRUE(d.SelectNames({u"a.SMP"}));
        EXPECT_FALSE(d.PressOk());   // the call-back keeps it open
        events.allow = true;
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(first, (std::vector<std::u16string>{u"sub", u"a.SMP"}));
    EXPECT_EQ(methods, (std::vector<std::u16string>{u"sub", u"c.MTH"}));
    EXPECT_EQ(all, (std::vector<std::u16string>{u"sub", u"a.SMP", u"c.MTH", u"d.txt"}));
    // One call for the vetoed OK and one for the accepted OK, so a veto doesn't stop the call-back
    // from being asked again.
    EXPECT_EQ(events.okCalls, 2);
    EXPECT_EQ(events.checked, Path("a.SMP"));
    ASSERT_EQ(dialog.GetResults().size(), 1u);
    EXPECT_EQ(dialog.GetResults()[0], Path("a.SMP"));
    ASSERT_FALSE(events.folders.empty());
    // The folder set before DoModal is itself reported as a folder change, and it is the first
    // one.
    EXPECT_EQ(events.folders.front(), Folder());
}

// In the save mode a name without an extension gets the default one, and what the call-back writes
// into the name field is what the caller receives. The second dialog answers the overwrite prompt
// both ways.
TEST_F(FileDialogTest, SaveCompletesTheNameReturnsTheRenamedOneAndAsksBeforeOverwriting)
{
    CShellFileDialog dialog(false);
    dialog.SetFileTypes({{u"Samples", u"*.SMP"}});
    dialog.SetDefaultExtension(u"SMP");
    dialog.SetOptions(FOS_OVERWRITEPROMPT);
    dialog.SetFolder(Folder());
    CRecordingEvents events;
    dialog.Advise(&events);
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        d.SetFileName(u"new");
        // The extension is added already when the selection is read, before OK: "new" becomes
        // new.SMP in the folder shown.
        EXPECT_EQ(d.GetCurrentSelection(), Path("new.SMP"));
        // Set only after the check above. OnFileOk then replaces new.SMP during PressOk, and the
        // result has to be renamed.SMP.
        events.rename = Path("renamed.SMP");
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.GetResults().size(), 1u);
    EXPECT_EQ(dialog.GetResults()[0], Path("renamed.SMP"));

    // An existing file: No keeps the dialog, Yes takes it.
    CShellFileDialog again(false);
    again.SetDefaultExtension(u"SMP");
    again.SetOptions(FOS_OVERWRITEPROMPT);
    again.SetFolder(Folder());
    // Empties the record of shown boxes, so that the count of two below belongs to this dialog
    // alone.
    platform::test::ClearShownMessageBoxes();
    // The answers are used in order, No for the first PressOk and Yes for the second. They have to
    // be waiting beforehand, because the prompt comes up inside PressOk.
    platform::test::AnswerNextMessageBoxes({IDNO, IDYES});
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        // Completed to a.SMP, which the fixture folder holds, so each OK raises the prompt.
        d.SetFileName(u"a");
        EXPECT_FALSE(d.PressOk());
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(again.GetResults()[0], Path("a.SMP"));
}

// OK does different things with the text in the name field: a missing file gives a message, a
// pattern narrows the listing, and only existing files end the dialog.
TEST_F(FileDialogTest, MultipleSelectionMustExistFoldersWildcardsAndCancel)
{
    CShellFileDialog dialog(true);
    dialog.SetFileTypes({{u"", u"*.*"}});
    dialog.SetOptions(FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST);
    dialog.SetFolder(Folder());
    platform::test::ClearShownMessageBoxes();
    // A single answer, for the missing file. The patterns typed later show no box, which the count
    // of one after DoModal confirms.
    platform::test::AnswerNextMessageBoxes({IDOK});
    std::vector<std::u16string> filtered;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        d.SetFileName(u"missing.SMP");
        EXPECT_FALSE(d.PressOk());   // must exist: a message, stays open
        d.SetFileName(u"*.MTH");
        EXPECT_FALSE(d.PressOk());   // a pattern filters the view
        filtered = Names(d);
        // Widens the view again. Under "*.MTH" neither d.txt nor a.SMP is listed, so neither could
        // be selected next.
        d.SetFileName(u"*.*");
        EXPECT_FALSE(d.PressOk());
        EXPECT_TRUE(d.SelectNames({u"d.txt", u"a.SMP"}));
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(filtered, (std::vector<std::u16string>{u"sub", u"c.MTH"}));
    // The names were selected with d.txt first, yet the results come in the order of the listing.
    EXPECT_EQ(dialog.GetResults(), (std::vector<std::u16string>{Path("a.SMP"), Path("d.txt")}));

    CShellFileDialog cancelled(true);
    cancelled.SetFolder(Folder());
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetResults().empty());
    // Each dialog used up the one action queued for it; one left over would run in a later dialog.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
}

// SetColumns keeps the order of the layout it is given and drops keys the dialog doesn't know. The
// classic CFileDialog form drops the status column too.
TEST_F(FileDialogTest, ColumnsFollowTheLayoutAndTheClassicFormHasOneEntry)
{
    CShellFileDialog dialog(true);
    dialog.SetFolder(Folder());
    // The last key is made up, so of these four columns three remain, with the date still ahead of
    // the name.
    const std::vector<SPropertyKey> layout = {filedialog::DateModifiedKey(), filedialog::NameKey(),
                                              filedialog::StatusKey(), {u"{11111111-2222-3333-4444-555555555555}", 7}};
    std::vector<SPropertyKey> shown;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.SetColumns(layout);
        shown = d.GetColumns();
        d.PressCancel();
    });
    dialog.DoModal();
    EXPECT_EQ(shown, (std::vector<SPropertyKey>{filedialog::DateModifiedKey(), filedialog::NameKey(),
                                                filedialog::StatusKey()}));

    // The filter text is split at the bars into a label and a pattern, and the blanks around them
    // are trimmed: "*.SMP | *.SMP|" gives one entry with "*.SMP" for both. The file name passed
    // here lets PressOk succeed without anything being typed or selected.
    CFileDialog classic(true, u"", u"a.SMP", OFN_FILEMUSTEXIST, u"*.SMP | *.SMP|", nullptr);
    classic.SetInitialFolder(Folder());
    ASSERT_EQ(classic.GetFileTypes().size(), 1u);
    EXPECT_EQ(classic.GetFileTypes()[0].first, u"*.SMP");
    EXPECT_EQ(classic.GetFileTypes()[0].second, u"*.SMP");
    std::vector<std::u16string> listed;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        listed = Names(d);
        d.SetColumns(layout);   // no attribute columns in the classic form
        shown = d.GetColumns();
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(classic.DoModal(), IDOK);
    EXPECT_EQ(classic.GetPathName(), Path("a.SMP"));
    // No item filter is set here, so b.smp appears, matched by "*.SMP" without regard to case.
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"sub", u"a.SMP", u"b.smp"}));
    for (const SPropertyKey& key : shown)
        EXPECT_FALSE(key == filedialog::StatusKey());
}

// A well-formed GUID text comes back in upper case, and a malformed one gives the all-zero GUID
// instead of an error.
TEST_F(FileDialogTest, GuidTextsAndCanonicalNames)
{
    EXPECT_EQ(NormaliseGuidText(u"{3ba5d24e-a8a5-4d08-9c1f-ed8e3523f1b2}"),
              u"{3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2}");
    // Among the bad forms are one without braces, one whose last group has eleven digits instead
    // of twelve, and one with a Z, which is no hexadecimal digit.
    for (const char16_t* bad : {u"", u"3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2", u"{3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B}",
                                u"{ZBA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2}"})
        EXPECT_EQ(NormaliseGuidText(bad), u"{00000000-0000-0000-0000-000000000000}");
    SPropertyKey key;
    EXPECT_TRUE(filedialog::KeyFromName(u"Zovanta.Plexora.Status", key));
    EXPECT_EQ(key, filedialog::StatusKey());
    EXPECT_EQ(key.nPropertyId, 3);
    EXPECT_TRUE(filedialog::KeyFromName(u"Zovanta.Plexora.FileID", key));
    EXPECT_EQ(key.nPropertyId, 9);
    EXPECT_FALSE(filedialog::KeyFromName(u"System.Unknown", key));
}

} // namespace

namespace {

// The resolver turns a library path into folders, and the dialog merges their files into one
// listing, under the same type and item filter as a plain folder. A folder that doesn't exist is
// passed over without stopping the others.
TEST_F(FileDialogTest, ALibraryListsTheFilesOfAllItsExistingFoldersAsOne)
{
    const fs::path second = halden::test::HomeFolder() / "dialog2";
    // This folder lies beside m_Folder, so SetUp doesn't clear it and the test has to.
    fs::remove_all(second);
    fs::create_directories(second);
    for (const char* name : {"e.SMP", "f.MTH"})
        std::ofstream(second / name) << name;
    // Nothing is written at this path; the resolver alone gives it a meaning.
    const std::u16string library = (m_Folder / "Samples.library-ms").u16string();
    CShellFileDialog dialog(true);
    // Adds to the options the dialog starts with instead of replacing them.
    dialog.SetOptions(dialog.GetOptions() | FOS_ALLOWMULTISELECT);
    dialog.SetFileTypes({{u"Samples", u"*.SMP"}});
    dialog.SetLibraryResolver([&](const std::u16string& path) {
        EXPECT_EQ(path, library);
        return std::vector<std::u16string>{Folder(), (halden::test::HomeFolder() / "missing").u16string(),
                                           second.u16string() + u"/"};
    });
    dialog.SetFolder(library);
    CNoTextFiles filter;   // hides b.smp
    dialog.SetFilter(&filter);
    std::vector<std::u16string> listed;
    std::vector<std::u16string> plain;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        listed = Names(d);
        EXPECT_TRUE(d.SelectNames({u"a.SMP", u"e.SMP"}));
        // Leaving the library for a folder lists that folder alone again.
        d.SetFolder(second.u16string() + u"/");
        // Each change of folder needs its own wait before the names are read or selected.
        d.WaitForFolder();
        plain = Names(d);
        d.SetFolder(library);
        d.WaitForFolder();
        // Selected in reverse and from two folders. The results come back in listing order, each
        // with the path of its own folder.
        EXPECT_TRUE(d.SelectNames({u"e.SMP", u"a.SMP"}));
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"sub", u"a.SMP", u"e.SMP"}));
    EXPECT_EQ(plain, (std::vector<std::u16string>{u"e.SMP"}));
    EXPECT_EQ(dialog.GetResults(), (std::vector<std::u16string>{Path("a.SMP"), (second / "e.SMP").u16string()}));
}

// A selected row stands for its own path, even when another folder has a file of the same name. A
// typed name is looked up through the folders in the resolver's order, and the first that holds it
// wins; if none does, it is placed in the first folder.
TEST_F(FileDialogTest, ALibraryRowIsItsOwnFileAndATypedNameTheFirstFolderHoldingIt)
{
    // Three folders: "same.SMP" in the first two, "x.SMP" in the last two,
    // "e.SMP" in the second alone.
    const fs::path base = halden::test::HomeFolder() / "library";
    fs::remove_all(base);
    const fs::path folders[] = {base / "first", base / "second", base / "third"};
    for (const fs::path& folder : folders)
        fs::create_directories(folder);
    const std::pair<int, const char*> files[] = {
        {0, "same.SMP"}, {1, "same.SMP"}, {1, "e.SMP"}, {1, "x.SMP"}, {2, "x.SMP"}};
    for (const auto& [folder, name] : files)
        std::ofstream(folders[folder] / name) << folder << name;
    auto at = [&](int folder, const char* name) { return (folders[folder] / name).u16string(); };
    const std::u16string library = (base / "Samples.library-ms").u16string();

    struct SCase {
        const char* what;
        std::u16string selected;   // the row selected, by its path
        const char16_t* typed;     // then typed into the name field, or null
        DWORD options;
        // False means that PressOk refuses, after which the test cancels the dialog.
        bool accepted;
        std::u16string chosen;     // what OK checks and returns
    };
    // For example, x.SMP is in the second and third folders: typed, it gives the second's file,
    // while the third's row, selected, gives the third's. Typing e.SMP over that selected row
    // drops the row and finds the second folder's file. The last two cases differ only in
    // FOS_FILEMUSTEXIST, which decides whether new.SMP is refused or accepted.
    const SCase cases[] = {
        {"a row of the second folder", at(1, "e.SMP"), nullptr, FOS_FILEMUSTEXIST, true, at(1, "e.SMP")},
        {"the second folder's row of a name the first holds too", at(1, "same.SMP"), nullptr, FOS_FILEMUSTEXIST, true,
         at(1, "same.SMP")},
        {"the first folder's row of that name", at(0, "same.SMP"), nullptr, FOS_FILEMUSTEXIST, true, at(0, "same.SMP")},
        {"the third folder's row of a name the second holds too", at(2, "x.SMP"), nullptr, FOS_FILEMUSTEXIST, true,
         at(2, "x.SMP")},
        {"a name only the second folder holds, typed", u"", u"e.SMP", FOS_FILEMUSTEXIST, true, at(1, "e.SMP")},
        {"a name of two folders, typed", u"", u"same.SMP", FOS_FILEMUSTEXIST, true, at(0, "same.SMP")},
        {"a name of the second and third, typed", u"", u"x.SMP", FOS_FILEMUSTEXIST, true, at(1, "x.SMP")},
        {"another name typed over a selected row", at(2, "x.SMP"), u"e.SMP", FOS_FILEMUSTEXIST, true, at(1, "e.SMP")},
        {"a name no folder holds, must exist", u"", u"new.SMP", FOS_FILEMUSTEXIST, false, at(0, "new.SMP")},
        {"a name no folder holds, may be new", u"", u"new.SMP", 0, true, at(0, "new.SMP")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CShellFileDialog dialog(true);
        dialog.SetFileTypes({{u"Samples", u"*.SMP"}});
        dialog.SetOptions(c.options);
        // The second folder is given without a closing slash and the others with one; the paths
        // expected are built the same way for all three.
        dialog.SetLibraryResolver([&](const std::u16string&) {
            return std::vector<std::u16string>{folders[0].u16string() + u"/", folders[1].u16string(),
                                               folders[2].u16string() + u"/"};
        });
        dialog.SetFolder(library);
        CRecordingEvents events;
        dialog.Advise(&events);
        platform::test::ClearShownMessageBoxes();
        // Queued only where a box is expected, since an unused answer would fail the check for
        // pending answers at the end of the loop.
        if (!c.accepted)
            platform::test::AnswerNextMessageBoxes({IDOK});   // "not found"
        std::u16string current;
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            d.WaitForFolder();
            if (!c.selected.empty()) {
                // Selected by path, as the name same.SMP alone would fit two rows.
                EXPECT_TRUE(d.SelectPaths({c.selected}));
            }
            if (c.typed)
                d.SetFileName(c.typed);
            // Taken before OK, so that the refused case too shows which path the name stood for.
            current = d.GetCurrentSelection();
            EXPECT_EQ(d.PressOk(), c.accepted);
            if (!c.accepted)
                d.PressCancel();   // the user gives up after "not found"
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(current, c.chosen);
        if (c.accepted) {
            EXPECT_TRUE(platform::test::ShownMessageBoxes().empty());
            EXPECT_EQ(events.checked, c.chosen);   // what the call-back checks is what is returned
            EXPECT_EQ(dialog.GetResults(), std::vector<std::u16string>{c.chosen});
        } else {
            EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
            // The check that the file exists comes before the call-back, so a missing file never
            // reaches OnFileOk.
            EXPECT_EQ(events.okCalls, 0);
        }
        EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 0);
    }
}

} // namespace

namespace {

// Each name has to survive the way from the disk to the listing or the name field and back to the
// same bytes, including names that are not valid UTF-8 and names with blanks at their ends.
TEST_F(FileDialogTest, EveryNameIsListedAndChosenAsItsBytes)
{
    struct SCase {
        const char* what;
        std::string name;
        bool typed;   // typed into the name field rather than selected
    };
    // The byte E9 alone is not valid UTF-8, so it needs a special form in UTF-16. The long name is
    // 236 letters plus the four of ".smp", 240 in all. The typed cases check that the blanks are
    // kept when an entry has exactly that name.
    const SCase cases[] = {
        {"backslash", "back\\slash.smp", false},
        {"leading space", " lead.smp", false},
        {"leading space, typed", " lead.smp", true},
        {"trailing space", "trail.smp ", false},
        {"trailing space, typed", "trail.smp ", true},
        {"Latin-1 byte", "caf\xE9.smp", false},
        {"240 characters", std::string(236, 'x') + ".smp", false},
        {"tab", "tab\there.smp", false},
        {"format text", "%s.smp", false},
    };
    // The files are all written before the first dialog opens, because each round looks for the
    // names of all the cases in its listing. The name that two cases share is one file and is
    // still listed once.
    for (const SCase& c : cases)
        std::ofstream(m_Folder / c.name) << c.name;
    // A name with spaces around it that is no entry is taken without them.
    std::ofstream(m_Folder / "plain.smp") << "plain";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string shown = platform::FileNameToUtf16(c.name);
        CShellFileDialog dialog(true);
        dialog.SetFileTypes({{u"", u"*"}});
        dialog.SetOptions(FOS_FILEMUSTEXIST);
        dialog.SetFolder(Folder());
        std::vector<std::u16string> listed;
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            d.WaitForFolder();
            listed = d.GetListedNames();
            if (c.typed)
                d.SetFileName(shown);
            else
                EXPECT_TRUE(d.SelectNames({shown}));
            EXPECT_TRUE(d.PressOk());
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        for (const SCase& other : cases)
            EXPECT_EQ(std::count(listed.begin(), listed.end(), platform::FileNameToUtf16(other.name)), 1)
                << other.what;
        ASSERT_EQ(dialog.GetResults().size(), 1u);
        const std::string bytes = platform::Utf16ToFileName(dialog.GetResults().front());
        // Compared as bytes and not as UTF-16, since the bytes are what opens the file.
        EXPECT_EQ(bytes, (m_Folder / c.name).native());
        std::ifstream in(bytes);
        std::string content;
        std::getline(in, content);
        // Each file holds its own name, so reading it back shows that the path leads to the file
        // meant and not to a similar one.
        EXPECT_EQ(content, c.name);
    }
    CShellFileDialog dialog(true);
    dialog.SetFolder(Folder());
    platform::test::OnNextFileDialog([](CShellFileDialog& d) {
        d.WaitForFolder();
        d.SetFileName(u"  plain.smp ");
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetResults(), std::vector<std::u16string>{Path("plain.smp")});
}

// A folder name that isn't valid UTF-8 can be typed and entered, and the files below it come back
// with the original bytes in their path.
TEST_F(FileDialogTest, AFolderWithALatin1NameListsItsFilesAndUpLeavesIt)
{
    const fs::path latin = m_Folder / "dossier\xE9";
    fs::create_directories(latin);
    std::ofstream(latin / "inside.smp") << "inside";
    const std::u16string latinText = platform::FileNameToUtf16(latin.native());
    CShellFileDialog dialog(true);
    dialog.SetFolder(Folder());
    std::vector<std::u16string> inside;
    std::vector<std::u16string> above;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        const std::vector<std::u16string> top = d.GetListedNames();
        // The stray byte E9 appears as the lone surrogate DCE9, that is DC00 plus the byte, which
        // no valid UTF-8 name can produce.
        EXPECT_EQ(std::count(top.begin(), top.end(), u"dossier\xDCE9"), 1);
        d.SetFileName(u"dossier\xDCE9");
        EXPECT_FALSE(d.PressOk());   // a folder is entered
        d.WaitForFolder();
        inside = d.GetListedNames();
        // A folder entered through the name field is reported without a closing slash, unlike one
        // that was set with it.
        EXPECT_EQ(d.GetFolder(), latinText);
        EXPECT_TRUE(d.SelectNames({u"inside.smp"}));
        EXPECT_TRUE(d.PressOk());
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(inside, std::vector<std::u16string>{u"inside.smp"});
    ASSERT_EQ(dialog.GetResults().size(), 1u);
    EXPECT_EQ(platform::Utf16ToFileName(dialog.GetResults().front()), (latin / "inside.smp").native());
}

// The listing follows the disk while the dialog is open, without the folder being set again.
TEST_F(FileDialogTest, ANewFileInTheFolderShownIsListed)
{
    CShellFileDialog dialog(true);
    dialog.SetFolder(Folder());
    std::vector<std::u16string> after;
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.WaitForFolder();
        // Written only after the first listing is complete, so that it has to arrive as a change.
        // The temporary stream closes the file at the end of the statement.
        std::ofstream(m_Folder / "late.smp") << "late";
        halden::test::WaitUntil(
            [&] {
                after = d.GetListedNames();
                return std::count(after.begin(), after.end(), u"late.smp") == 1;
            },
            [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // The action holds the thread while it waits, so Qt's pending events have to be
                // handled here for a change in the folder to reach the dialog.
                QCoreApplication::processEvents();
            });
        d.PressCancel();
    });
    dialog.DoModal();
    // Looks at the last listing the wait took, so a wait that ended without the file fails here.
    EXPECT_EQ(std::count(after.begin(), after.end(), u"late.smp"), 1);
}

} // namespace
