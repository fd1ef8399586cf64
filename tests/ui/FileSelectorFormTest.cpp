// The chooser's own form: the list built from the folder's attribute cache
// (status filter, mask, the secured mode's grouping), sorting, the name and
// folder fields, OK with its checks, and a headless run with a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "ChooserFormSupport.h"
#include "core/OptionKeys.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FolderPicker.h"
#include "platform/ui/TestHooks.h"
#include "storage/LibraryFile.h"
#include "support/Screenshot.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVDirSelectEditField.h"
#include "ui/ZVListCtrlField.h"
#include "ui/ZVTextEditField.h"

using namespace choosertest;

namespace {

// Reads column 0 from the top row down, so the result keeps the order on screen. Tests that
// compare it directly therefore check the sorting too, and tests that care only about the content
// wrap it in Sorted.
std::vector<std::u16string> ChooserRows(CFileSelector& chooser)
{
    std::vector<std::u16string> rows;
    CZVListCtrlField* pList = chooser.GetListField();
    for (int i = 0; i < pList->GetItemCount(); ++i)
        rows.push_back(pList->GetItemText(i, 0));
    return rows;
}

std::vector<std::u16string> Sorted(std::vector<std::u16string> rows)
{
    // The argument was passed by value, so the caller's rows keep their list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SelectRows(CFileSelector& chooser, const std::vector<int>& rows)
{
    CZVListCtrlField* pList = chooser.GetListField();
    // Row -1 stands for the whole list here. Without this step the rows picked by an earlier call
    // would stay selected, and an empty vector would not mean "nothing selected".
    pList->ClearSelection(-1);
    for (int row : rows)
        pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

// Finds a row by its file name alone and gives -1 when no row has it. With equal names in two
// folders the first row wins, which is why the library test looks rows up by folder as well.
int RowOf(CFileSelector& chooser, const char16_t* name)
{
    const std::vector<std::u16string> rows = ChooserRows(chooser);
    const auto found = std::find(rows.begin(), rows.end(), std::u16string(name));
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Types the name as the user would and leaves the field: the text is
// committed and the field's handler runs.
void TypeName(CFileSelector& chooser, const std::u16string& text)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on and report its own mismatches after this one.
    ASSERT_TRUE(platform::test::TypeText(&chooser, IDC_CHOOSER_NAME, text));
    CZVTextEditField* pName = chooser.GetNameField();
    pName->SetModified(true);
    pName->Commit();
    // The handler is called directly, after the commit, so that it finds the new text already in
    // the field.
    chooser.OnNameCommitted(nullptr);
}

// Gives each test the same folder. The statuses are separate bits (A 1, B 2, C 4, E 8, D 128), so
// a mask can pick them one by one. D.SMP is expected in no list, and R.RPT shows up only when the
// file mask asks for it. The descriptions sort as alpha, beta, entered, gamma, an order that
// differs from that of the file names.
class FileSelectorFormTest : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        Sample(m_Folder / "A.SMP", 1, u"alpha");
        Sample(m_Folder / "B.SMP", 2, u"beta");
        Sample(m_Folder / "C.SMP", 4, u"gamma");
        Sample(m_Folder / "D.SMP", 128, u"hidden");
        Sample(m_Folder / "E.SMP", 8, u"entered");
        Sample(m_Folder / "R.RPT", 2, u"report");
    }
    void TearDown() override
    {
        // Clears the key here as well because a failed ASSERT leaves a test before its own
        // clean-up, and the grouping test relies on this call alone. A key left set would switch
        // the following tests to the secured form.
        ClearOptionKey(kOptionKeySecuredMode);
        ChooserTest::TearDown();
    }
};

// ---- the list ------------------------------------------------------------------------------

TEST_F(FileSelectorFormTest, TheListFollowsStatusMaskAndSecuredGrouping)
{
    struct SCase {
        LONG statusMask;
        int statusChoice;   // combo entry chosen by the user, -1 none
        bool secured;
        std::vector<std::u16string> rows;
    };
    // Mask 0 sets no filter of its own, yet D.SMP with status 128 is still left out. Mask 6 is 2 +
    // 4 and so keeps B and C. In the secured case ABC-01 and ABC-02 form one group, of which
    // ABC-02 remains. That case has to stay last, because its two extra files remain in the folder
    // and would turn up in the lists of later cases.
    const std::vector<SCase> cases = {
        {0, -1, false, {u"A.SMP", u"B.SMP", u"C.SMP", u"E.SMP"}},
        {6, -1, false, {u"B.SMP", u"C.SMP"}},
        {0, 2, false, {u"B.SMP"}},   // entry 2: "Analysis running", code 2
        {0, -1, true, {u"A.SMP", u"ABC-02.SMP", u"B.SMP", u"C.SMP", u"E.SMP"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.statusMask);
        if (c.secured) {
            Sample(m_Folder / "ABC-01.SMP", 1);
            Sample(m_Folder / "ABC-02.SMP", 1);
            // Set before the chooser is constructed, so that both the choice of the template and
            // the filling of the list see the secured mode.
            SetOptionKey(kOptionKeySecuredMode);
        }
        SFileSelectorPreset preset = Preset(3);
        CFileSelector chooser(&preset, Start(), nullptr, c.statusMask, CStr());
        ASSERT_TRUE(chooser.CreateModeless(Top()));
        EXPECT_EQ(chooser.GetTemplateId(), c.secured ? 1103u : 1135u);
        if (c.statusChoice >= 0) {
            // The choice is made after the window exists and the list has been filled once, so
            // this case also shows that a new status refills the list.
            ASSERT_TRUE(platform::test::ChooseListEntry(&chooser, IDC_CHOOSER_STATUS, c.statusChoice));
        }
        // Sorted, because this test is about which files appear and not about their order.
        EXPECT_EQ(Sorted(ChooserRows(chooser)), c.rows);
        chooser.DestroyWindow();
        ClearOptionKey(kOptionKeySecuredMode);
    }
}

TEST_F(FileSelectorFormTest, ShortNamesStandAloneInTheSecuredGrouping)
{
    // A folder of its own keeps the fixture's samples out of the expected groups.
    fs::path other = m_Folder / "other";
    fs::create_directories(other);
    for (const char* name : {"A.SMP", "XY01.SMP", "XY02.SMP", "B.SMP", "XY.SMP", "Q.SMP"})
        Sample(other / name, 1);
    // The secured mode reads caches but never builds one.
    CFileSpec folder;
    folder.SetDirectoryPath(CStr(U(other)) + u"/");
    // Has to come before the option key is set: this call builds the folder's cache while that is
    // still allowed. With the two steps swapped the secured chooser would find no cache to read.
    ASSERT_TRUE(m_pManager->SelectCache(folder));
    SetOptionKey(kOptionKeySecuredMode);
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, CFileSpec(CStr(U(other / ""))), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    // Descending: XY02, XY01, XY, Q, B, A. "XY" groups as "", so does
    // nothing else; one-letter names stand alone.
    EXPECT_EQ(Sorted(ChooserRows(chooser)), (std::vector<std::u16string>{u"A.SMP", u"B.SMP", u"Q.SMP", u"XY.SMP",
                                                                  u"XY02.SMP"}));
    chooser.DestroyWindow();
}

TEST_F(FileSelectorFormTest, ColumnsFollowTheFlags)
{
    SFileSelectorPreset preset = Preset(3);
    // The flag is set before the form is created, since the columns are counted right after
    // creation. It accounts for the fifth column.
    preset.SetFlag(kModelColumn, true);
    CFileSelector chooser(&preset, Start("B.SMP"), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    CZVListCtrlField* pList = chooser.GetListField();
    ASSERT_EQ(pList->GetColumnCount(), 5);   // file, name, date, status, model
    const int row = RowOf(chooser, u"B.SMP");
    // Stops here if the file is not listed, since -1 is no row whose cells could be read.
    ASSERT_GE(row, 0);
    EXPECT_EQ(pList->GetItemText(row, 1), u"beta");
    // The expected text is built from the same string id and not written out, so a change of
    // wording does not break the test.
    EXPECT_EQ(pList->GetItemText(row, 3), CStr(UINT{3727}).ToU16String());
    EXPECT_EQ(pList->GetItemText(row, 4), u"Model");
    // The date column: the local date and time texts of the file's time.
    const std::u16string date = pList->GetItemText(row, 2);
    // Rules out an empty cell first; otherwise two empty texts would count as equal below.
    EXPECT_FALSE(date.empty());
    // Stays false when no entry has the name, so a missing entry fails the check just as a wrong
    // date does.
    bool found = false;
    for (const SFileListEntry& entry : chooser.GetFolderEntries())
        if (entry.m_strFileName == CStr(u"B.SMP")) {
            CDateTime time(entry.m_tModified);
            found = date == time.GetDateTimeText().ToU16String();
        }
    EXPECT_TRUE(found);
    // The start name's row is selected and the name kept.
    EXPECT_EQ(pList->GetSelectedCount(), 1u);
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), row);
    EXPECT_EQ(chooser.GetNameText(), CStr(u"B.SMP"));
    chooser.DestroyWindow();
}

// ---- sorting ----------------------------------------------------------------------------------

TEST(FileSelectorSortTest, EveryColumnSortsBothWaysStablyOverEqualKeys)
{
    // Rows with equal keys in every column; the id is kept in attribute 9's
    // text only for column 6's own order.
    std::vector<SFileListEntry> entries;
    // A fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        SFileListEntry entry;
        // 200 rows share four keys, so at least one key occurs 50 times or more and stability is
        // really put to the test.
        const int key = static_cast<int>(random() % 4);
        entry.m_strFileName = CStr::FromUtf8("F" + std::to_string(key) + ".SMP");
        entry.m_strDescription = CStr::FromUtf8("D" + std::to_string(key));
        entry.m_tModified = 1000 + key;
        // Gives 1, 2, 4 or 8, which rises with the key like the other columns. One expected group
        // order can therefore serve all six columns.
        entry.m_nStatus = static_cast<short>(1 << key);
        entry.m_strTypeName = CStr::FromUtf8("M" + std::to_string(key));
        entry.m_strAttribute9 = CStr::FromUtf8("N" + std::to_string(key));
        // The input position is kept in the folder text, which the check for stability below reads
        // back.
        entry.m_strFolder = CStr::FromUtf8(std::to_string(i));   // the position in the input
        entries.push_back(entry);
    }
    for (LPARAM column = 1; column <= 6; ++column) {
        // The size of the key names the column and its sign the direction, so column 3 is run as 3
        // and as -3.
        for (LPARAM key : {column, -column}) {
            SCOPED_TRACE(key);
            // Sorts pointers into entries, which must not grow from here on, or the pointers would
            // dangle.
            std::vector<const SFileListEntry*> rows;
            for (const SFileListEntry& entry : entries)
                rows.push_back(&entry);
            // The sort needs a strict order in which equal rows are not less than each other.
            // CompareFileRows with "< 0" gives that. CompareFileItems would not do for keys below
            // 0, where it answers 1 both ways for equal rows.
            std::stable_sort(rows.begin(), rows.end(), [key](const SFileListEntry* a, const SFileListEntry* b) {
                return CompareFileRows(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), key) < 0;
            });
            // The expected order: the group key (0..3) upwards for a key of
            // 0 or below, downwards above 0; the input order within.
            auto group = [](const SFileListEntry* e) { return e->m_strDescription.ToUtf8()[1] - '0'; };
            // Comparing neighbours is enough, since an order that holds for each adjacent pair
            // holds for the whole list.
            for (std::size_t i = 1; i < rows.size(); ++i) {
                const int g0 = group(rows[i - 1]);
                const int g1 = group(rows[i]);
                ASSERT_TRUE(key > 0 ? g0 >= g1 : g0 <= g1) << i;
                // Within a group the input positions must rise. They are compared as numbers,
                // because as text "10" would come before "9".
                ASSERT_TRUE(g0 != g1 ||
                            std::stoi(rows[i - 1]->m_strFolder.ToUtf8()) < std::stoi(rows[i]->m_strFolder.ToUtf8()))
                    << i;
            }
            // The compare function's own answers: 1 when a is less for a
            // positive key, the opposite otherwise, 1 both ways for equal
            // rows below 0.
            const SFileListEntry* pLow = nullptr;
            const SFileListEntry* pHigh = nullptr;
            // Keeps the last row of group 0 and of group 3. Which row of the group it is does not
            // matter, as all its sortable values are equal.
            for (const SFileListEntry& entry : entries) {
                if (group(&entry) == 0)
                    pLow = &entry;
                if (group(&entry) == 3)
                    pHigh = &entry;
            }
            ASSERT_TRUE(pLow && pHigh);
            // For key 2 the three answers are 1, 0 and 0; for key -2 they are 0, 1 and 1.
            EXPECT_EQ(CompareFileItems(pLow, pHigh, key), key > 0 ? 1 : 0);
            EXPECT_EQ(CompareFileItems(pHigh, pLow, key), key > 0 ? 0 : 1);
            EXPECT_EQ(CompareFileItems(pLow, pLow, key), key > 0 ? 0 : 1);
        }
    }
}

TEST_F(FileSelectorFormTest, TheListSortsByTheLocationsColumnAndDirection)
{
    CDataLocation location(u"Samples", FolderText(), u"*.SMP", 0, 0);
    location.SetSortColumn(1);     // the name column
    location.SetSortAscending(0);  // flag clear: smaller first
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), &location, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    // By description the order is alpha, beta, entered, gamma, so E.SMP stands before C.SMP.
    // Sorting by file name would put C first, so this row order proves that the location's column
    // is used.
    EXPECT_EQ(ChooserRows(chooser), (std::vector<std::u16string>{u"A.SMP", u"B.SMP", u"E.SMP", u"C.SMP"}));
    chooser.DestroyWindow();
    // Changed between the two choosers, so the second one, built with the same preset, differs
    // from the first only in the direction.
    location.SetSortAscending(1);
    CFileSelector down(&preset, Start(), &location, 0, CStr());
    ASSERT_TRUE(down.CreateModeless(Top()));
    EXPECT_EQ(ChooserRows(down), (std::vector<std::u16string>{u"C.SMP", u"E.SMP", u"B.SMP", u"A.SMP"}));
    down.DestroyWindow();
}

// ---- name and folder ------------------------------------------------------------------------------

TEST_F(FileSelectorFormTest, TypedPatternsAndPathsChangeMaskAndFolder)
{
    fs::create_directories(m_Folder / "sub");
    Sample(m_Folder / "sub" / "S1.SMP", 1);
    Sample(m_Folder / "sub" / "S2.SMP", 1);
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    ASSERT_EQ(ChooserRows(chooser).size(), 4u);

    // A bare pattern changes the mask and leaves the folder alone, so R.RPT appears from the same
    // folder.
    TypeName(chooser, u"*.RPT");
    EXPECT_EQ(chooser.GetMask(), CStr(u"*.RPT"));
    EXPECT_EQ(ChooserRows(chooser), std::vector<std::u16string>{u"R.RPT"});

    // A path with a pattern is split: the part up to the last separator becomes the folder, kept
    // with its trailing slash, and the rest becomes both the mask and the text of the name field.
    TypeName(chooser, U(m_Folder / "sub" / "*.SMP"));
    EXPECT_EQ(chooser.GetFolderText(), CStr(U(m_Folder / "sub")) + u"/");
    EXPECT_EQ(chooser.GetMask(), CStr(u"*.SMP"));
    EXPECT_EQ(chooser.GetNameText(), CStr(u"*.SMP"));
    EXPECT_EQ(Sorted(ChooserRows(chooser)), (std::vector<std::u16string>{u"S1.SMP", u"S2.SMP"}));
    EXPECT_EQ(chooser.GetFolderField()->GetText(), chooser.GetFolderText());

    // A missing folder typed into the folder field changes nothing.
    ASSERT_TRUE(platform::test::TypeText(&chooser, IDC_CHOOSER_FOLDER, U(m_Folder / "missing")));
    // The error is already there before the chooser's handler runs; the handler is then called to
    // show that it does not take over the bad folder.
    EXPECT_TRUE(chooser.GetFolderField()->HasError());
    chooser.OnFolderCommitted(nullptr);
    EXPECT_EQ(chooser.GetFolderText(), CStr(U(m_Folder / "sub")) + u"/");
    chooser.DestroyWindow();
}

TEST_F(FileSelectorFormTest, TheNameOfAListedFileDoesNotRefill)
{
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    // Selects a different row from the one typed next, so that a refill would be visible as a
    // moved selection.
    SelectRows(chooser, {RowOf(chooser, u"C.SMP")});
    TypeName(chooser, u"A.SMP");
    // A refill would have selected A.SMP's row and unselected the others.
    EXPECT_EQ(chooser.GetListField()->GetNextItem(-1, LVNI_SELECTED), RowOf(chooser, u"C.SMP"));
    EXPECT_EQ(chooser.GetListField()->GetSelectedCount(), 1u);
    chooser.DestroyWindow();
}

TEST_F(FileSelectorFormTest, ADoubleClickWithoutASelectedRowOnlyUpdatesNameAndOK)
{
    SFileSelectorPreset preset = Preset(5);   // flag 10: the file must exist
    CFileSelector chooser(&preset, Start("x*.SMP"), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    SelectRows(chooser, {});
    chooser.OnItemDoubleClicked(nullptr);
    // The window must still exist: with no row selected, the double click may not close the form
    // as OK would.
    EXPECT_TRUE(chooser.GetSafeHwnd() && ::IsWindow(chooser.GetSafeHwnd()));
    EXPECT_EQ(chooser.GetNameText(), CStr(u"x*.SMP"));
    EXPECT_FALSE(chooser.GetOKField()->IsEnabled());   // a pattern is no file name
    // No file name is left in the field after this, only the mask, yet OK becomes enabled because
    // the selected rows supply the names.
    SelectRows(chooser, {0, 1});
    chooser.OnSelectionChanged(nullptr);
    EXPECT_EQ(chooser.GetNameText(), CStr(u"*.SMP"));   // several rows: the mask
    EXPECT_TRUE(chooser.GetOKField()->IsEnabled());
    chooser.DestroyWindow();
}

// ---- OK ----------------------------------------------------------------------------------------------

TEST_F(FileSelectorFormTest, OKChecksTheChoice)
{
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the first chooser reads the folder.
    std::ofstream(m_Folder / "bad.SMP") << "not a container";
    struct SCase {
        const char* what;
        LONG kind;
        LONG statusMask;
        bool multiple;                   // flag 9 when OK comes
        std::vector<const char16_t*> rows;   // rows selected
        const char16_t* typed;           // the name typed, or null
        std::deque<int> answers;
        bool accepted;
        std::vector<const char16_t*> chosen;
        UINT message;                    // 0: nothing posted
    };
    // Kind 3 asks before it accepts a missing file (3721), kind 14 asks before it accepts an
    // existing one (3722), and kind 5 refuses a missing file without asking (3724). With a status
    // mask of 1, B.SMP fails because 2 & 1 is 0, and E.SMP, with status 8, gets a message of its
    // own. With mask 2 B.SMP passes. The name "a?b" is refused without any message.
    const std::vector<SCase> cases = {
        // The rows in list order (by file name, larger first).
        {"two rows, several files", 3, 0, true, {u"A.SMP", u"C.SMP"}, nullptr, {}, true, {u"C.SMP", u"A.SMP"}, 0},
        {"two rows, one file", 3, 0, false, {u"A.SMP", u"C.SMP"}, nullptr, {}, true, {u"C.SMP"}, 0},
        {"kind 3, missing, Yes", 3, 0, true, {}, u"new.SMP", {LOG_ANSWER_YES}, true, {u"new.SMP"}, 3721},
        {"kind 3, missing, No", 3, 0, true, {}, u"new.SMP", {LOG_ANSWER_NO}, false, {}, 3721},
        {"kind 14, existing, No", 14, 0, false, {}, u"B.SMP", {LOG_ANSWER_NO}, false, {}, 3722},
        {"kind 14, existing, Yes", 14, 0, false, {}, u"B.SMP", {LOG_ANSWER_YES}, true, {u"B.SMP"}, 3722},
        {"flag 10, missing", 5, 0, true, {}, u"new.SMP", {}, false, {}, 3724},
        {"status refused", 3, 1, true, {}, u"B.SMP", {}, false, {}, 3738},
        {"entered refused", 3, 1, true, {}, u"E.SMP", {}, false, {}, 3739},
        {"status accepted", 3, 2, true, {}, u"B.SMP", {}, true, {u"B.SMP"}, 0},
        {"cannot be opened", 3, 1, true, {}, u"bad.SMP", {}, false, {}, 3612},
        {"no valid name", 3, 0, true, {}, u"a?b", {}, false, {}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case, so that the count of exactly one message below covers this case
        // alone.
        CAnsweringLog log;
        log.Record().answers = c.answers;
        SFileSelectorPreset preset = Preset(c.kind);
        // Several rows must be selectable while the list is being set up, whatever the case asks
        // for; its own value follows just before OK.
        preset.SetFlag(kMultipleFiles, true);
        CFileSelector chooser(&preset, Start("*.SMP"), nullptr, c.statusMask, CStr());
        ASSERT_TRUE(chooser.CreateModeless(Top()));
        std::vector<int> rows;
        for (const char16_t* name : c.rows)
            rows.push_back(RowOf(chooser, name));
        // Cases with a typed name pass no rows, which clears the selection, so the typed name
        // alone decides the outcome.
        SelectRows(chooser, rows);
        if (c.typed) {
            ASSERT_TRUE(platform::test::TypeText(&chooser, IDC_CHOOSER_NAME, c.typed));
            chooser.GetNameField()->SetModified(true);
            chooser.GetNameField()->Commit();
        }
        // The chooser works on the caller's preset and not on a copy, so this late change reaches
        // OK. The first two cases select the same rows and differ only in this flag: with it both
        // files are chosen, without it only C.SMP, the upper row.
        preset.SetFlag(kMultipleFiles, c.multiple);
        EXPECT_EQ(chooser.OnOKProcessing(), c.accepted);
        std::vector<CStr> chosen;
        for (const char16_t* name : c.chosen)
            chosen.push_back(FolderText() + name);
        // Compared without sorting, so the list order of the chosen files is checked as well.
        // After a refusal the expected list is empty.
        EXPECT_EQ(chooser.GetSelectedFiles(), chosen);
        if (c.message == 0) {
            EXPECT_TRUE(log.Record().Texts(false).empty());
        } else {
            // A question counts as a message too, so the Yes and No cases also expect exactly one
            // text.
            ASSERT_EQ(log.Record().Texts(false).size(), 1u);
            EXPECT_TRUE(log.Posted(c.message));
        }
        chooser.DestroyWindow();
    }
}

TEST_F(FileSelectorFormTest, TheRowsOfALibraryAreChosenInTheirOwnFolders)
{
    // A library of this folder and a folder of the user's, which holds an
    // "A.SMP" too.
    const fs::path own = m_Folder / "own";
    fs::create_directories(own);
    Sample(own / "A.SMP", 2, u"own alpha");
    Sample(own / "O.SMP", 2, u"own only");
    const fs::path library = m_Folder / "Samples.library-ms";
    // Returns 0 on success. Both folders are written with a trailing slash, the form in which the
    // entries' folder texts are compared below.
    ASSERT_EQ(WriteLibraryFile(CFileSpec(CStr(U(library))), {FolderText(), CStr(U(own)) + u"/"}), 0);
    const CStr ownText = CStr(U(own)) + u"/";
    // The row of a name in a folder.
    auto rowIn = [](CFileSelector& chooser, const CStr& folder, const char16_t* name) {
        CZVListCtrlField* pList = chooser.GetListField();
        for (int i = 0; i < pList->GetItemCount(); ++i) {
            // The item data of a row points to its entry, which ties the row to its folder however
            // the list is sorted.
            const auto* pEntry = reinterpret_cast<const SFileListEntry*>(pList->GetItemData(i));
            if (pEntry && pEntry->m_strFolder == folder && pEntry->m_strFileName == CStr(name))
                return i;
        }
        return -1;
    };
    struct SCase {
        const char* what;
        std::vector<std::pair<bool, const char16_t*>> rows;   // {in the user's folder, name}
    };
    // A.SMP exists in both folders. If the chooser joined the name to a single folder, the second
    // and third cases would give the same path and one of them would fail.
    const SCase cases[] = {
        {"a name the second folder alone holds", {{true, u"O.SMP"}}},
        {"the second folder's row of a name both hold", {{true, u"A.SMP"}}},
        {"the first folder's row of that name", {{false, u"A.SMP"}}},
        {"two rows of the second folder", {{true, u"A.SMP"}, {true, u"O.SMP"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CAnsweringLog log;
        SFileSelectorPreset preset = Preset(3);
        preset.SetFlag(kMultipleFiles, true);
        CFileSelector chooser(&preset, CFileSpec(CStr(U(library))), nullptr, 0, CStr());
        ASSERT_TRUE(chooser.CreateModeless(Top()));
        std::vector<int> rows;
        std::vector<CStr> expected;
        for (const auto& [inOwn, name] : c.rows) {
            rows.push_back(rowIn(chooser, inOwn ? ownText : FolderText(), name));
            // Stops before a row that was not found is passed on to the selection.
            ASSERT_GE(rows.back(), 0);
            expected.push_back((inOwn ? ownText : FolderText()) + name);
        }
        SelectRows(chooser, rows);
        chooser.OnSelectionChanged(nullptr);
        EXPECT_TRUE(chooser.OnOKProcessing());
        std::vector<CStr> chosen = chooser.GetSelectedFiles();
        // The cases name their rows in an order of their own, while the chooser answers in list
        // order, so both sides are sorted before they are compared.
        std::sort(chosen.begin(), chosen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(chosen, expected);
        EXPECT_TRUE(log.Record().Texts(false).empty());
        chooser.DestroyWindow();
    }
}

TEST_F(FileSelectorFormTest, CancelEmptiesTheListAndRestoresTheDestination)
{
    SFileSelectorPreset preset = Preset(5);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    // Makes sure there was something to empty; otherwise the checks after Cancel would pass
    // without proving anything.
    EXPECT_FALSE(chooser.GetFolderEntries().empty());
    EXPECT_TRUE(chooser.OnCancelProcessing());
    EXPECT_TRUE(chooser.GetFolderEntries().empty());
    EXPECT_EQ(chooser.GetListField()->GetItemCount(), 0);
    // The destination saved before the preset's output specification.
    EXPECT_EQ(chooser.GetReportDest().GetFileSpec().GetFileName(), CStr(u"*.rep"));
    // The cancel handler leaves the window standing, so the test has to destroy it itself.
    chooser.DestroyWindow();
}

// ---- a headless run ------------------------------------------------------------------------------

TEST_F(FileSelectorFormTest, KindElevenRunsTheFormAndChoosesTheSelectedRows)
{
    CDataLocation location(u"Samples", FolderText(), u"*.SMP", 0, 0);
    SFileSelectorPreset preset = Preset(11);
    CFileSelector chooser(&preset, Start(), &location, 0, CStr());
    // Registered before DoModal, which does not return until the form closes. The callback runs
    // inside that call and may therefore use the test's locals by reference.
    platform::test::OnNextModalDialog([&](CDialog&) {
        SelectRows(chooser, {RowOf(chooser, u"B.SMP"), RowOf(chooser, u"C.SMP")});
        chooser.OnSelectionChanged(nullptr);
        // Taken before the click on OK, while the form is still on screen with its two rows
        // selected.
        halden::test::SaveShot(&chooser, "chooser-form.png");
        EXPECT_TRUE(platform::test::ClickControl(&chooser, CZVFormDialog::kOKButtonId));
    });
    EXPECT_EQ(chooser.DoModal(), 1);
    EXPECT_EQ(chooser.GetResult(), 0);
    // B.SMP comes before C.SMP here, whereas the chooser without a location in the OK test lists
    // the larger name first.
    EXPECT_EQ(chooser.GetSelectedFiles(), (std::vector<CStr>{FolderText() + u"B.SMP", FolderText() + u"C.SMP"}));
    EXPECT_EQ(location.GetFolder(), FolderText());
}

TEST_F(FileSelectorFormTest, RunModalRunsTheFormOfAnyKind)
{
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    platform::test::OnNextModalDialog([&](CDialog&) {
        SelectRows(chooser, {RowOf(chooser, u"E.SMP")});
        chooser.OnSelectionChanged(nullptr);
        // A single selected row puts its own name into the field, unlike several rows, which show
        // the mask.
        EXPECT_EQ(chooser.GetNameText(), CStr(u"E.SMP"));
        EXPECT_TRUE(platform::test::ClickControl(&chooser, CZVFormDialog::kOKButtonId));
    });
    EXPECT_TRUE(chooser.RunModal());
    EXPECT_EQ(chooser.GetSelectedFiles(), std::vector<CStr>{FolderText() + u"E.SMP"});
}

} // namespace

namespace {

TEST_F(FileSelectorFormTest, TheFolderFieldValidatesAndItsBrowseButtonMovesTheList)
{
    fs::create_directories(m_Folder / "picked");
    Sample(m_Folder / "picked" / "P.SMP", 1);
    SFileSelectorPreset preset = Preset(3);
    CFileSelector chooser(&preset, Start(), nullptr, 0, CStr());
    ASSERT_TRUE(chooser.CreateModeless(Top()));
    CZVDirSelectEditField* pFolder = chooser.GetFolderField();
    ASSERT_NE(pFolder, nullptr);
    EXPECT_EQ(pFolder->GetText(), FolderText());
    ASSERT_NE(pFolder->GetBrowseButton(), nullptr);
    EXPECT_TRUE(pFolder->GetBrowseButton()->IsWindowVisible());

    struct SCase {
        std::u16string text;
        bool enabled;
        int code;
    };
    // The last two rows of the table matter most: a path that exists but is a file counts as no
    // folder, and the same missing folder that fails in the second case passes once the field is
    // disabled.
    const std::vector<SCase> cases = {
        {U(m_Folder / "picked"), true, FIELD_VALID},
        {U(m_Folder / "missing"), true, FIELD_NO_FOLDER},
        {U(m_Folder / "A.SMP"), true, FIELD_NO_FOLDER},   // a file is no folder
        {U(m_Folder / "missing"), false, FIELD_VALID},    // a disabled field is valid
    };
    for (const SCase& c : cases) {
        // Undoes the disabled state a previous case may have left, so that the text can be typed.
        pFolder->Enable(true);
        ASSERT_TRUE(platform::test::TypeText(&chooser, IDC_CHOOSER_FOLDER, c.text));
        pFolder->Enable(c.enabled);
        EXPECT_EQ(pFolder->Validate(), c.code);
    }
    // The last case leaves the field disabled; the browse button is tested on an enabled one.
    pFolder->Enable(true);

    fieldtest::CEventLog log;
    log.Listen(*pFolder, EVT_COMMIT);
    std::u16string startedIn;
    // Answers in place of the folder dialog, which would otherwise wait for a user.
    platform::test::SetFolderPickerAnswer([&](const std::u16string& start, std::u16string& picked) {
        startedIn = start;
        picked = U(m_Folder / "picked") + u"/";
        return true;
    });
    auto* pButton = dynamic_cast<CButton*>(pFolder->GetBrowseButton());
    ASSERT_NE(pButton, nullptr);
    pButton->Click();
    // The answer refers to locals of this test, so it is removed before they go out of scope.
    platform::test::SetFolderPickerAnswer(nullptr);
    // One pick must give exactly one commit. The list moves through that event alone, since the
    // test does not call the chooser's handler here.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(chooser.GetFolderText(), CStr(U(m_Folder / "picked")) + u"/");
    EXPECT_EQ(ChooserRows(chooser), std::vector<std::u16string>{u"P.SMP"});
    chooser.DestroyWindow();
}

} // namespace

namespace {

TEST_F(FileSelectorFormTest, TheFormListsAndChoosesEveryNameAsItsBytes)
{
    // Names that are easily damaged on the way: a backslash, which is an ordinary character in a
    // POSIX name, spaces at either end, a byte that is not valid UTF-8, 240 bytes of length (236 +
    // 4), a tab and a printf format.
    const std::string names[] = {"back\\slash.SMP", " lead.SMP", "trail.SMP ", "caf\xE9.SMP",
                                 std::string(236, 'x') + ".SMP", "tab\there.SMP", "%s.SMP"};
    for (const std::string& name : names) {
        // Written under a plain name, then given its own.
        Sample(m_Folder / "writing.SMP", 2, u"named");
        fs::rename(m_Folder / "writing.SMP", m_Folder / name);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::u16string shown = CStr::FromFileSystem(name).ToU16String();
        // The mask is "*" because "trail.SMP " ends in a space and would not match "*.SMP".
        CDataLocation location(u"Samples", FolderText(), u"*", 0, 0);
        SFileSelectorPreset preset = Preset(11);
        CFileSelector chooser(&preset, Start(), &location, 0, CStr());
        // Declared outside the callback so that the rows seen while the form was open can still be
        // checked after it has closed.
        std::vector<std::u16string> rows;
        platform::test::OnNextModalDialog([&](CDialog&) {
            rows = ChooserRows(chooser);
            SelectRows(chooser, {RowOf(chooser, shown.c_str())});
            chooser.OnSelectionChanged(nullptr);
            EXPECT_TRUE(platform::test::ClickControl(&chooser, CZVFormDialog::kOKButtonId));
        });
        EXPECT_EQ(chooser.DoModal(), 1);
        // A count of exactly 1 shows both that no name was dropped and that no two names were
        // turned into the same text.
        for (const std::string& other : names)
            EXPECT_EQ(std::count(rows.begin(), rows.end(), CStr::FromFileSystem(other).ToU16String()), 1) << other;
        ASSERT_EQ(chooser.GetSelectedFiles().size(), 1u);
        // Compares bytes, not shown text: the name must survive the way to UTF-16 and back,
        // including the lone byte E9.
        EXPECT_EQ(chooser.GetSelectedFiles().front().ToFileSystem(), m_Folder.native() + "/" + name);
    }
}

} // namespace
