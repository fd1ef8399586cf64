// The repository editors: the add dialog's OK rule and the folders and caches
// it makes, the choice of sequence folders, the level-name dialog's settings,
// and the cache rebuild with its question, audit entries and the user
// verification before it.
#include "FieldsTest.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "core/SystemLog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/RepositoryMap.h"
#include "support/LogUIDouble.h"
#include "support/TestSupport.h"
#include "ui/RepositoryEditors.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVTextEditField.h"

using namespace fieldtest;
namespace fs = std::filesystem;

namespace {

// A verification with a fixed answer.
class CFixedVerification : public IRepositoryUserVerification {
public:
    // The answer and its texts are fixed here, so repeated calls of Verify give the same result.
    CFixedVerification(bool bAllow, CStr strUser, CStr strAudit, CStr strRefusal)
        : m_bAllow(bAllow), m_strUser(std::move(strUser)), m_strAudit(std::move(strAudit)),
          m_strRefusal(std::move(strRefusal))
    {
    }
    bool Verify(CStr& strUserName, CStr& strAuditText, CStr& strRefusal) override
    {
        // Lets a test prove how often the user was asked.
        ++m_nCalls;
        // All three texts are handed out whatever the answer is, so a test can see which of them
        // the caller uses for an allowed and for a refused verification.
        strUserName = m_strUser;
        strAuditText = m_strAudit;
        strRefusal = m_strRefusal;
        return m_bAllow;
    }
    int m_nCalls = 0;

private:
    bool m_bAllow;
    CStr m_strUser;
    CStr m_strAudit;
    CStr m_strRefusal;
};

// Goes through UTF-16 so that the conversion does not depend on a narrow path encoding.
CStr PathText(const fs::path& path)
{
    return CStr(path.u16string());
}

// Fills in the directory part only; the spec names a folder and no file.
CFileSpec FolderSpec(const fs::path& path)
{
    CFileSpec spec;
    spec.SetDirectoryPath(PathText(path));
    return spec;
}

// A text as the audit file stores it (UTF-16LE), for searching its bytes.
std::string Utf16Bytes(const CStr& text)
{
    std::string bytes;
    for (char16_t c : text.ToU16String()) {
        // Low byte first: the letter A, 0x41, becomes the bytes 41 00.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

CSettingsFile Settings()
{
    return CSettingsFile(MakePrivateSettingsFileSpec());
}

// The default text tells an absent key from one stored with an empty value, a difference the
// level-name tests check.
CStr ReadSetting(const char16_t* pszKey, const char16_t* pszDefault = u"<missing>")
{
    CStr text;
    ProfileGetString(Settings(), SETTINGS_PRIVATE, CStr(pszKey), text, 200, CStr(pszDefault));
    return text;
}

// Call this before constructing a CLevelNameEditor: its getters already show the settings before
// the dialog runs.
void WriteSetting(const char16_t* pszKey, const char16_t* pszValue)
{
    ProfileWriteStringIdx(Settings(), SETTINGS_PRIVATE, CStr(pszKey), CStr(pszValue));
}

// The static casts require a dialog derived from CMessageFormDlg, by way of which the field list
// of CZVBaseView is reached. The dynamic cast yields null when the field found is not an edit
// field.
CZVEditField* Edit(CDialog& dialog, UINT nID)
{
    return dynamic_cast<CZVEditField*>(static_cast<CZVBaseView&>(static_cast<CMessageFormDlg&>(dialog)).FindField(nID));
}

// Types into an edit field and lets the focus leave it, as the user does
// before choosing the next control: the value is committed.
void Enter(CDialog& dialog, UINT nID, std::u16string_view text)
{
    // A failed assertion leaves only this helper; the calling test carries on with its next step.
    ASSERT_TRUE(platform::test::TypeText(&dialog, static_cast<int>(nID), text));
    CZVEditField* pField = Edit(dialog, nID);
    ASSERT_NE(pField, nullptr);
    pField->OnKillFocus(nullptr);
}

// A dialog without an OK field counts as disabled, so the callers need no null check.
bool OKEnabled(CDialog& dialog)
{
    CZVButtonField* pOK = static_cast<CMessageFormDlg&>(dialog).GetOKField();
    return pOK != nullptr && pOK->IsEnabled();
}

// The repository "repo" (categories CatA with Sub1 and Sub2, CatB with SubX),
// its map generated from the folders, the samples location in CatA/Sub1,
// the file subsystem, the error-log window and an open audit file.
class RepositoryEditorsTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        // Clears settings an aborted earlier run may have left behind, which would change the
        // captions, prompts and omit flags read later.
        RemoveSettings();
        m_Folder = halden::test::FreshFolder();
        m_Repo = m_Folder / "repo";
        m_Sample = m_Repo / "sample";
        for (const char* pszSub : {"CatA/Sub1", "CatA/Sub2", "CatB/SubX"})
            fs::create_directories(m_Sample / pszSub);
        // Attached before the file subsystem is built, so that messages from the rest of the setup
        // already reach the record.
        AttachLogUIDouble(m_pLog, "repoedit.LOG");
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"Model"));
        m_pFiles->GetRepositoryLocation()->SetFolder(PathText(m_Repo));
        SetSamplesFolder(m_Sample / "CatA" / "Sub1");
        {
            // The map lives only in this block. The tests read it back from disk through StoredMap
            // or through the map of an editor.
            CRepositoryMap map(FolderSpec(m_Sample));
            ASSERT_TRUE(map.Generate());
        }
        m_AuditFile = m_Folder / "audit.log";
        ASSERT_TRUE(SystemLogOpen(PathText(m_AuditFile)));
        // Comes last, so the counts in the tests start at zero whatever the setup has posted.
        m_pLog->posts.clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in roughly reverse order: the subsystem goes while the logger still has its
        // double attached, and the settings file is removed after both.
        SystemLogClose();
        m_pFiles.reset();
        GetLogger()->Detach();
        RemoveSettings();
        FieldsTest::TearDown();
    }
    static void RemoveSettings()
    {
        std::error_code ec;
        // The error code overload does not throw, so a file that is already gone is no problem
        // here.
        fs::remove(fs::path(MakePrivateSettingsFileSpec().GetPath().ToUtf8()), ec);
    }
    void SetSamplesFolder(const fs::path& folder)
    {
        m_pFiles->GetSamplesLocation()->SetFolder(PathText(folder));
    }
    std::string Audit() const
    {
        std::error_code ec;
        // A missing file reads as empty text, so "nothing audited" holds whether or not the file
        // was ever created.
        if (!fs::exists(m_AuditFile, ec))
            return std::string();
        return halden::test::ReadFileText(m_AuditFile);
    }
    // Searches raw bytes, so the text may stand anywhere in the file, with a time stamp or other
    // fields around it.
    bool AuditHas(const CStr& text) const { return Audit().find(Utf16Bytes(text)) != std::string::npos; }
    // The map as it is stored now.
    std::unique_ptr<CRepositoryMap> StoredMap() const
    {
        return std::make_unique<CRepositoryMap>(FolderSpec(m_Sample));
    }
    // The sequence number stored in a folder's cache, read by a manager of
    // its own.
    static LONG StoredSequenceNumber(const fs::path& folder)
    {
        CFileManager manager(CStr(u"Model"), false);
        return manager.GetSequenceNumber(FolderSpec(folder));
    }

    fs::path m_Folder;
    fs::path m_Repo;
    // The root of the map: categories are folders directly below it and subcategories one level
    // deeper.
    fs::path m_Sample;
    // Lies beside the repository and not in it, so it cannot be taken for one of its folders.
    fs::path m_AuditFile;
    // The error log: questions answered from the list, No once it is empty.
    std::shared_ptr<SLogUIRecord> m_pLog = QuestionLogRecord(LOG_ANSWER_NO);
    // Built anew by SetUp for each test. Tests change its samples location to steer which folder
    // the editors start from.
    std::unique_ptr<CFileSubsystem> m_pFiles;
};

// ---- the add dialog ------------------------------------------------------------------

TEST_F(RepositoryEditorsTest, AddDialogKeepsOKDisabledForPairedOrEmptyLabels)
{
    struct SCase {
        const char16_t* category;
        const char16_t* subcategory;
        bool bEnabled;
    };
    // OK needs two non-empty labels whose pair is not in the map yet. Labels are compared exactly,
    // so "cata" with "Sub1" is a new pair although "CatA" with "Sub1" exists.
    const SCase cases[] = {
        {u"CatA", u"Sub1", false},   // already paired
        {u"CatA", u"Sub9", true},    // a new subcategory of CatA
        {u"CatB", u"Sub1", true},    // Sub1 lies in CatA only
        {u"CatB", u"SubX", false},
        {u"", u"Sub9", false},       // empty category label
        {u"CatA", u"", false},       // empty subcategory label
        {u"New", u"Sub1", true},     // a new category
        {u"cata", u"Sub1", true},    // labels differ in letter case
    };
    CRepositoryAddEditor editor(Top());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CRepositoryAddEditor&>(dlg);
        // The current folder CatA/Sub1 is chosen; its category label is in
        // the label field and the subcategory label is still empty.
        EXPECT_EQ(d.GetCategoryIndex(), 0);
        EXPECT_EQ(d.GetSubcategoryIndex(), 0);
        EXPECT_EQ(d.GetCategoryLabelField()->GetText(), CStr(u"CatA"));
        EXPECT_EQ(CStr(d.GetDlgItemText(CRepositoryLocationDialog::IDC_CATEGORY_CAPTION)), CStr(u"Category"));
        EXPECT_EQ(CStr(d.GetDlgItemText(CRepositoryLocationDialog::IDC_SUBCATEGORY_CAPTION)), CStr(u"Subcategory"));
        // The pair is still incomplete at this point, as the subcategory label has not been filled
        // in.
        EXPECT_FALSE(OKEnabled(d));
        for (const SCase& c : cases) {
            // Both labels are entered before the button is checked, because after the first one
            // the new category is still paired with the subcategory of the previous row.
            Enter(d, CRepositoryAddEditor::IDC_CATEGORY_LABEL, c.category);
            Enter(d, CRepositoryAddEditor::IDC_SUBCATEGORY_LABEL, c.subcategory);
            EXPECT_EQ(OKEnabled(d), c.bEnabled) << CStr(c.category).ToUtf8() << "/" << CStr(c.subcategory).ToUtf8();
        }
        // A paired label pair is refused even when OK is pressed anyway.
        Enter(d, CRepositoryAddEditor::IDC_CATEGORY_LABEL, u"CatA");
        Enter(d, CRepositoryAddEditor::IDC_SUBCATEGORY_LABEL, u"Sub2");
        EXPECT_FALSE(d.QueryOK());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_TRUE(Audit().empty());
    // This would be the first numbered category folder; its absence shows that typing labels alone
    // creates nothing on disk.
    EXPECT_FALSE(fs::exists(m_Sample / "00000001"));
}

TEST_F(RepositoryEditorsTest, AddingMakesTheSequenceFolderItsCacheAndTheMapEntries)
{
    struct SCase {
        const char16_t* category;
        const char16_t* subcategory;
        const char16_t* sequence;   // null: left at its default
        const char* folder;
        LONG nSequence;
        int nTopLevels;
    };
    // The rows build on one another, as the repository is not reset between them. The map starts
    // with 2 categories; "Alloys" makes it 3 and gets folder 00000001, the second row finds that
    // category and adds 00000002 inside it, "CatB" keeps its own folder name, and "Zinc" makes a
    // fourth category in 00000002. The order therefore matters.
    const SCase cases[] = {
        {u"Alloys", u"Batch 7", nullptr, "00000001/00000001", 1, 3},   // a new category
        {u"Alloys", u"Batch 8", u"250", "00000001/00000002", 250, 3},  // the category it made
        {u"CatB", u"Batch 9", u"17", "CatB/00000001", 17, 3},          // an existing category
        {u"Zinc", u"Z", u"0", "00000002/00000001", 0, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.folder);
        CRepositoryAddEditor editor(Top());
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            Enter(dlg, CRepositoryAddEditor::IDC_CATEGORY_LABEL, c.category);
            Enter(dlg, CRepositoryAddEditor::IDC_SUBCATEGORY_LABEL, c.subcategory);
            if (c.sequence)
                Enter(dlg, CRepositoryAddEditor::IDC_SEQUENCE_NUMBER, c.sequence);
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        });
        EXPECT_TRUE(editor.RunModal());
        const fs::path folder = m_Sample / c.folder;
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::exists(folder / "ZOVDIR.DB3"));
        EXPECT_EQ(StoredSequenceNumber(folder), c.nSequence);

        // Read back from disk, so the entries are proved to be saved and not merely present in the
        // editor's own map.
        const auto pMap = StoredMap();
        ASSERT_TRUE(pMap->IsValid());
        EXPECT_EQ(pMap->GetTopLevelCount(), c.nTopLevels);
        // Labels and folder names are separate: "Batch 7" lies in a folder called 00000001. The
        // pair is therefore looked up by label here and by path below.
        EXPECT_TRUE(pMap->ContainsLabels(CStr(c.category), CStr(c.subcategory)));
        int nTop = -1;
        int nSub = -1;
        EXPECT_TRUE(pMap->FindLocation(PathText(folder), nTop, nSub));
        // "Category" and "Subcategory" are the captions a freshly generated map shows; another
        // caption in the map would call for another text here.
        const CStr description = CStr(u"Category ") + CStr(c.category) + CStr(u" Subcategory ") + CStr(c.subcategory);
        EXPECT_TRUE(AuditHas(CStr(u"Repository level added: ") + description));
    }
    // Checked after the loop, so none of the rows may have posted a message.
    EXPECT_TRUE(m_pLog->posts.empty());
}

TEST_F(RepositoryEditorsTest, SequenceFoldersTakeTheLowestFreeNumber)
{
    // Each of the numbers 1 to 4 is taken in its own way: 1 and 2 as folders, 3 only in the map, 4
    // by a plain file. The lowest one free in both places is 5.
    fs::create_directories(m_Sample / "CatA" / "00000001");
    fs::create_directories(m_Sample / "CatA" / "00000002");
    halden::test::WriteFileText(m_Sample / "CatA" / "00000004", "a file takes the name too");
    // Takes the first number at category level, so that a new category has to become 00000002.
    fs::create_directories(m_Sample / "00000001");
    CRepositoryAddEditor editor(Top());
    // A folder the map records but the disk lacks is taken as well.
    ASSERT_GE(editor.GetMap().AddSubLevel(0, CStr(u"00000003"), CStr(u"Gone")), 0);

    // Both strings are input and output: a filled one names the folder to use and is kept, an
    // empty one receives the number chosen.
    CStr category(u"CatA");
    CStr subcategory;
    CFileSpec spec = editor.MakeSequenceFolder(category, subcategory);
    EXPECT_EQ(category, CStr(u"CatA"));
    EXPECT_EQ(subcategory, CStr(u"00000005"));
    EXPECT_EQ(spec.GetDriveDirectory(), PathText(m_Sample / "CatA" / "00000005") + CStr(u"/"));

    // With both empty a category folder is made as well, and counting starts again inside it:
    // 00000002 at the top, 00000001 below.
    category.Empty();
    subcategory.Empty();
    spec = editor.MakeSequenceFolder(category, subcategory);
    EXPECT_EQ(category, CStr(u"00000002"));
    EXPECT_EQ(subcategory, CStr(u"00000001"));
    EXPECT_EQ(spec.GetDriveDirectory(), PathText(m_Sample / "00000002" / "00000001") + CStr(u"/"));

    // A samples folder with fewer than two components has no root.
    for (const char16_t* pszFolder : {u"/only", u"/"}) {
        // The root is the samples folder less its last two components, CatA/Sub1 in the fixture.
        // It is worked out at the time of the call, so this change takes effect although the
        // editor already exists.
        m_pFiles->GetSamplesLocation()->SetFolder(CStr(pszFolder));
        category = u"CatA";
        subcategory = u"kept";
        // Failure shows as an empty spec, and both names keep what the caller passed in.
        EXPECT_TRUE(editor.MakeSequenceFolder(category, subcategory).IsEmpty()) << CStr(pszFolder).ToUtf8();
        EXPECT_EQ(category, CStr(u"CatA"));
        EXPECT_EQ(subcategory, CStr(u"kept"));
    }
}

TEST_F(RepositoryEditorsTest, AFolderThatCannotBeMadeIsReportedAndTheMapKept)
{
    // Kept as raw text, so that even a rewritten map with the same entries in another form would
    // be noticed.
    const std::string mapBefore = halden::test::ReadFileText(m_Sample / "rep_map.zov");
    CRepositoryAddEditor editor(Top());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // The category's folder turns into a file while the dialog is open:
        // no folder can be made in it.
        fs::remove_all(m_Sample / "CatB");
        halden::test::WriteFileText(m_Sample / "CatB", "not a folder");
        Enter(dlg, CRepositoryAddEditor::IDC_CATEGORY_LABEL, u"CatB");
        Enter(dlg, CRepositoryAddEditor::IDC_SUBCATEGORY_LABEL, u"Batch 7");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    // True only says that the dialog was left with OK; the failure is reported through the error
    // log instead.
    EXPECT_TRUE(editor.RunModal());
    EXPECT_EQ(m_pLog->Count(CStr(u"The folder for Category CatB Subcategory Batch 7 could not be created.")), 1);
    EXPECT_EQ(halden::test::ReadFileText(m_Sample / "rep_map.zov"), mapBefore);
    EXPECT_TRUE(Audit().empty());
}

TEST_F(RepositoryEditorsTest, ACategoryWithoutLabelledSubcategoriesDisablesTheSubcategories)
{
    fs::create_directories(m_Sample / "CatC");
    {
        // Changed and saved before the editor is constructed below, since the editor works on a
        // map of its own.
        auto pMap = StoredMap();
        ASSERT_GE(pMap->AddTopLevel(CStr(u"CatC"), CStr(u"CatC")), 0);
        // A subcategory without label is not offered; the others keep their
        // place in the map.
        pMap->GetTopLevel(0).GetSubLevels().GetAt(0).SetLabel(CStr());
        ASSERT_TRUE(pMap->Save());
    }
    CRepositoryAddEditor editor(Top());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CRepositoryAddEditor&>(dlg);
        CRepositoryIndexCombo* pSubs = d.GetSubcategoryCombo();
        // Entry 2 is CatC, which was added behind CatA and CatB.
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, CRepositoryLocationDialog::IDC_CATEGORY_COMBO, 2));
        EXPECT_EQ(d.GetCategoryIndex(), 2);
        EXPECT_EQ(pSubs->GetItemCount(), 0);
        EXPECT_FALSE(pSubs->IsEnabled());
        // With nothing to choose from, the index is -1; code that uses it to reach into the map
        // has to test for that.
        EXPECT_EQ(d.GetSubcategoryIndex(), -1);
        EXPECT_EQ(d.GetCategoryLabelField()->GetText(), CStr(u"CatC"));
        EXPECT_EQ(d.GetCategoryLabel(), CStr(u"CatC"));

        EXPECT_TRUE(platform::test::ChooseListEntry(&d, CRepositoryLocationDialog::IDC_CATEGORY_COMBO, 0));
        EXPECT_TRUE(pSubs->IsEnabled());
        ASSERT_EQ(pSubs->GetItemCount(), 1);
        EXPECT_EQ(pSubs->GetItemText(0), CStr(u"Sub2"));
        EXPECT_EQ(pSubs->GetSelection(), 0);
        // The position in the list and the index in the map differ here: Sub1 lost its label and
        // is skipped, so Sub2 is list entry 0 but still map index 1.
        EXPECT_EQ(d.GetSubcategoryIndex(), 1);
        EXPECT_EQ(d.GetCategoryLabelField()->GetText(), CStr(u"CatA"));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(editor.RunModal());
}

TEST_F(RepositoryEditorsTest, ASampleFolderOutsideTheRepositoryMovesToTheExampleFolder)
{
    // Lies beside the repository, so no category or subcategory of the map can match it.
    SetSamplesFolder(m_Folder / "elsewhere" / "deep");
    CCacheRebuildEditor editor(Top(), CStr(u"Ann"), CStr());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<CCacheRebuildEditor&>(dlg);
        // Without a match the dialog falls back to the first category and its first subcategory.
        EXPECT_EQ(d.GetCategoryIndex(), 0);
        EXPECT_EQ(d.GetSubcategoryIndex(), 0);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(editor.RunModal());
    EXPECT_EQ(m_pLog->Count(CStr(3740u)), 1);
    // The shared samples location itself has been changed, not just the selection in the dialog,
    // and it stays changed after Cancel.
    EXPECT_EQ(m_pFiles->GetSamplesLocation()->GetFolder(), PathText(m_Sample / "zov_samp" / "example") + CStr(u"/"));
}

// ---- the level-name dialog -----------------------------------------------------------

TEST_F(RepositoryEditorsTest, LevelNamesReadTheOmitKeysWithoutRegardToCase)
{
    struct SCase {
        const char16_t* omit2;    // null: no key
        const char16_t* omit4;
        WORD nOmit2;
        WORD nOmit4;
    };
    // The flag is 1 only for the whole word "yes" in any letter case; "Y" and "Yess" give 0. The
    // two keys differ when absent: a missing Omit2 gives 0, a missing Omit4 gives 1.
    const SCase cases[] = {
        {u"Yes", nullptr, 1, 1},   // a missing Omit4 leaves level 4 out
        {u"yES", u"", 1, 1},       // so does an empty one
        {u"No", u"no", 0, 0},
        {nullptr, u"YES", 0, 1},
        {u"Y", u"Yess", 0, 0},
    };
    for (const SCase& c : cases) {
        // Each row starts without a settings file, so a key written for the previous row cannot
        // stand in for a null one.
        RemoveSettings();
        if (c.omit2)
            WriteSetting(u"Omit2", c.omit2);
        if (c.omit4)
            WriteSetting(u"Omit4", c.omit4);
        // The flags are read during construction, so the keys have to be written before this point
        // and the dialog need not run.
        CLevelNameEditor editor(Top(), CLevelNameEditor::kUserParameterTemplateId);
        EXPECT_EQ(editor.GetOmitFlag(2), c.nOmit2) << (c.omit2 ? CStr(c.omit2).ToUtf8() : "none");
        EXPECT_EQ(editor.GetOmitFlag(4), c.nOmit4) << (c.omit4 ? CStr(c.omit4).ToUtf8() : "none");
    }
}

TEST_F(RepositoryEditorsTest, LevelNamesWithUserParametersWriteEveryKey)
{
    WriteSetting(u"Prompt1", u"Operator");
    WriteSetting(u"Prompt4", u"Position");
    // Written in lower case here and as "YES" for OmitUserParam2 below; saving turns both into
    // "Yes".
    WriteSetting(u"Omit3", u"yes");
    WriteSetting(u"UserParameter1", u"Lot");
    WriteSetting(u"OmitUserParam2", u"YES");
    CLevelNameEditor editor(Top(), CLevelNameEditor::kUserParameterTemplateId);
    EXPECT_TRUE(editor.HasLevel4());
    EXPECT_TRUE(editor.HasUserParameters());
    EXPECT_EQ(editor.GetUserParameter(1), CStr(u"Lot"));
    EXPECT_EQ(editor.GetOmitUserParamFlag(2), 1);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        // The two captions come from the repository map, while the prompts and flags come from the
        // settings file.
        EXPECT_EQ(CStr(d.GetDlgItemText(CLevelNameEditor::IDC_CATEGORY_CAPTION)), CStr(u"Category"));
        EXPECT_EQ(CStr(d.GetDlgItemText(CLevelNameEditor::IDC_PROMPT1)), CStr(u"Operator"));
        EXPECT_EQ(CStr(d.GetDlgItemText(CLevelNameEditor::IDC_PROMPT4)), CStr(u"Position"));
        auto* pOmit4 = dynamic_cast<CZVCheckField*>(static_cast<CLevelNameEditor&>(d).FindField(CLevelNameEditor::IDC_OMIT4));
        ASSERT_NE(pOmit4, nullptr);
        // Checked although no Omit4 key was written, because the missing key means that level 4 is
        // left out.
        EXPECT_TRUE(pOmit4->IsChecked());
        EXPECT_TRUE(platform::test::TypeText(&d, CLevelNameEditor::IDC_CATEGORY_CAPTION, u"Material"));
        EXPECT_TRUE(platform::test::TypeText(&d, CLevelNameEditor::IDC_PROMPT2, u"Bench"));
        EXPECT_TRUE(platform::test::TypeText(&d, CLevelNameEditor::IDC_USER_PARAMETER3, u"Shift"));
        // A click toggles: Omit4 goes from checked to "No", and OmitUserParam1 in the next step
        // from unchecked to "Yes".
        EXPECT_TRUE(platform::test::ClickControl(&d, CLevelNameEditor::IDC_OMIT4));
        EXPECT_TRUE(platform::test::ClickControl(&d, CLevelNameEditor::IDC_OMIT_USER_PARAMETER1));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(editor.RunModal());

    // Fields nobody touched are written too: Prompt3 and UserParameter2 exist afterwards with an
    // empty value, and OmitUserParam3 says "No".
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"Prompt1", u"Operator"}, {u"Prompt2", u"Bench"},      {u"Prompt3", u""},
        {u"Prompt4", u"Position"}, {u"Omit2", u"No"},           {u"Omit3", u"Yes"},
        {u"Omit4", u"No"},         {u"UserParameter1", u"Lot"}, {u"UserParameter2", u""},
        {u"UserParameter3", u"Shift"}, {u"OmitUserParam1", u"Yes"}, {u"OmitUserParam2", u"Yes"},
        {u"OmitUserParam3", u"No"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ReadSetting(key), CStr(value)) << CStr(key).ToUtf8();
    const auto pMap = StoredMap();
    // Only the category caption was typed over, so the subcategory caption below has to keep its
    // default.
    EXPECT_EQ(pMap->GetCategoryCaption(), CStr(u"Material"));
    EXPECT_EQ(pMap->GetSubcategoryCaption(), CStr(u"Subcategory"));
}

TEST_F(RepositoryEditorsTest, LevelNamesWithoutUserParametersLeaveTheirKeysAlone)
{
    // These two keys exist beforehand so that the test can tell "left alone" from "overwritten
    // with an empty value".
    WriteSetting(u"UserParameter1", u"Lot");
    WriteSetting(u"OmitUserParam1", u"Yes");
    CLevelNameEditor editor(Top(), CLevelNameEditor::kTemplateId);
    EXPECT_FALSE(editor.HasUserParameters());
    EXPECT_FALSE(editor.HasLevel4());
    // The keys are in the file, yet this template does not offer them, so the getters report an
    // empty text and 0.
    EXPECT_TRUE(editor.GetUserParameter(1).IsEmpty());
    EXPECT_EQ(editor.GetOmitUserParamFlag(1), 0);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_TRUE(platform::test::TypeText(&d, CLevelNameEditor::IDC_SUBCATEGORY_CAPTION, u"Batch"));
        EXPECT_TRUE(platform::test::ClickControl(&d, CLevelNameEditor::IDC_OMIT2));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(editor.RunModal());
    EXPECT_EQ(ReadSetting(u"UserParameter1"), CStr(u"Lot"));
    EXPECT_EQ(ReadSetting(u"OmitUserParam1"), CStr(u"Yes"));
    // None of these keys existed before, and saving must not create them for fields this template
    // lacks.
    for (const char16_t* pszKey : {u"UserParameter2", u"OmitUserParam2", u"Prompt4", u"Omit4"})
        EXPECT_EQ(ReadSetting(pszKey), CStr(u"<missing>")) << CStr(pszKey).ToUtf8();
    EXPECT_EQ(ReadSetting(u"Omit2"), CStr(u"Yes"));
    // Omit3 belongs to this template, so it is written as "No" although it was not touched.
    EXPECT_EQ(ReadSetting(u"Omit3"), CStr(u"No"));
    EXPECT_EQ(StoredMap()->GetSubcategoryCaption(), CStr(u"Batch"));
}

// ---- the cache rebuild ---------------------------------------------------------------

TEST_F(RepositoryEditorsTest, RebuildAsksFirstAndOnNoTouchesNothing)
{
    const fs::path folder = m_Sample / "CatA" / "Sub2";
    CFixedVerification verification(true, CStr(u"Inspector"), CStr(u"Signed by Inspector."), CStr());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(static_cast<CCacheRebuildEditor&>(dlg).GetTemplateId(), 1123u);
        // Entry 1 is Sub2; the dialog opens on Sub1, where the samples location points.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, CRepositoryLocationDialog::IDC_SUBCATEGORY_COMBO, 1));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    m_pLog->answers = {LOG_ANSWER_NO};
    // Returns true although the question was answered with No: the result tells that the dialog
    // was accepted, not that a cache was rebuilt.
    EXPECT_TRUE(RunCacheRebuildCommand(Top(), &verification));
    EXPECT_EQ(verification.m_nCalls, 1);
    EXPECT_EQ(m_pLog->Count(CStr(4881u)), 1);
    // The folder never had a cache, so a file here could only come from a rebuild.
    EXPECT_FALSE(fs::exists(folder / "ZOVDIR.DB3"));
    EXPECT_TRUE(Audit().empty());
}

TEST_F(RepositoryEditorsTest, RebuildOnYesKeepsTheSequenceNumberAndWritesTheAuditEntry)
{
    const fs::path folder = m_Sample / "CatA" / "Sub2";
    {
        // The block ends the manager's life before the command runs, so the rebuild works on a
        // cache that this test no longer holds open.
        CFileManager manager(CStr(u"Model"), false);
        ASSERT_TRUE(manager.PrepareDirectory(FolderSpec(folder)));
        // A number other than 0 is needed to tell a value that was carried over from one that was
        // merely absent or reset.
        ASSERT_TRUE(manager.GetDirectoryCache(FolderSpec(folder))->SetSequenceNumber(42));
    }
    CFixedVerification verification(true, CStr(u"Inspector"), CStr(u"Signed by Inspector."), CStr());
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ChooseListEntry(&dlg, CRepositoryLocationDialog::IDC_SUBCATEGORY_COMBO, 1));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    m_pLog->answers = {LOG_ANSWER_YES};
    // Goes through the command dispatcher, where the test above calls the rebuild function
    // directly; both paths must pass the verification on.
    EXPECT_TRUE(RunRepositoryCommand(ID_REPOSITORY_REBUILD_CACHE, Top(), &verification));
    EXPECT_EQ(m_pLog->Count(CStr(4881u)), 1);
    EXPECT_EQ(StoredSequenceNumber(folder), 42);
    // The entry joins the audit text of the verification, the folder without a closing slash, and
    // the user name the verification returned.
    const CStr entry =
        CStr(u"Signed by Inspector. Attribute cache of ") + PathText(folder) + CStr(u" rebuilt by Inspector.");
    EXPECT_TRUE(AuditHas(entry)) << entry.ToUtf8();
}

TEST_F(RepositoryEditorsTest, ARefusedVerificationOpensNoDialogAndAuditsItsMessage)
{
    struct SCase {
        const char16_t* refusal;
        const char16_t* entry;   // null: nothing written
    };
    // A refusal text is written in front of the fixed sentence; with an empty one the audit file
    // must stay as it was.
    const SCase cases[] = {
        {u"Wrong password for Ann.", u"Wrong password for Ann. Attribute cache rebuild refused."},
        {u"", nullptr},
    };
    for (const SCase& c : cases) {
        bool bOpened = false;
        // Queued although no dialog is expected: it would close one that opened by mistake, and
        // its staying in the queue is the proof that none did.
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            bOpened = true;
            platform::test::ClickControl(&dlg, IDCANCEL);
        });
        const std::string before = Audit();
        CFixedVerification verification(false, CStr(), CStr(), CStr(c.refusal));
        EXPECT_FALSE(RunCacheRebuildCommand(Top(), &verification));
        EXPECT_FALSE(bOpened);
        ASSERT_EQ(platform::test::PendingModalActions(), 1);
        if (c.entry) {
            EXPECT_TRUE(AuditHas(CStr(c.entry)));
        }
        else
            EXPECT_EQ(Audit(), before);
        // The action waiting for a dialog closes one.
        CCacheRebuildEditor drain(Top(), CStr(), CStr());
        // Has to happen within the same pass: the action refers to this pass's bOpened, and left
        // in the queue it would be run by a later dialog.
        EXPECT_FALSE(drain.RunModal());
        EXPECT_TRUE(bOpened);
    }
}

TEST_F(RepositoryEditorsTest, WithoutAVerificationTheRebuildDialogDoesNotOpen)
{
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        bShown = true;
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    // A null verification counts as a refusal, not as permission to go on unasked.
    EXPECT_FALSE(RunCacheRebuildCommand(Top(), nullptr));
    EXPECT_FALSE(bShown);
    EXPECT_EQ(platform::test::PendingModalActions(), 1);
    // The pending action goes to the next dialog.
    CFixedVerification allow(true, CStr(u"Ann"), CStr(), CStr());
    // False again, but for another reason: this time the dialog did open and the queued action
    // cancelled it.
    EXPECT_FALSE(RunCacheRebuildCommand(Top(), &allow));
    EXPECT_TRUE(bShown);
}

TEST_F(RepositoryEditorsTest, CommandsOpenTheirTemplates)
{
    struct SCase {
        UINT nCommand;
        UINT nTemplate;
    };
    // Command on the left, template on the right. 1123 is the template that the rebuild dialog
    // reports in the test further up.
    const SCase cases[] = {{1262, 1120}, {1263, 1121}, {1264, 1122}, {1255, 1123}};
    for (const SCase& c : cases) {
        // Stays 0 when no dialog opens, which matches none of the templates.
        UINT nShown = 0;
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            // The reference form of dynamic_cast throws if the dialog is not a CZVBaseView, so a
            // wrong kind of dialog cannot pass unnoticed.
            nShown = dynamic_cast<CZVBaseView&>(dlg).GetTemplateId();
            platform::test::ClickControl(&dlg, IDCANCEL);
        });
        // Passed with every command, so that the rebuild among them gets past its verification and
        // shows its dialog.
        CFixedVerification allow(true, CStr(u"Ann"), CStr(), CStr());
        EXPECT_FALSE(RunRepositoryCommand(c.nCommand, Top(), &allow));
        EXPECT_EQ(nShown, c.nTemplate) << c.nCommand;
    }
    // A command outside the table is declined with false. No action is queued for it, as no dialog
    // should appear.
    EXPECT_FALSE(RunRepositoryCommand(1100, Top()));
}

} // namespace
