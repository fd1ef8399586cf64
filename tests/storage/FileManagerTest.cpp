/*
 * Exercises the file manager on real container files in a fresh folder: who may share an open
 * file, how holders are counted, what the folder's attribute cache answers, what the file lists
 * contain and when a record is taken from the default file. The containers are mostly written
 * beforehand without the manager, so its counts of open files and registrations start at zero.
 * Holders then come in two kinds: document parts that open a file through their constructor and
 * let go when destroyed, and plain or null holders that a test must pair with a release by hand.
 * Conditions, model texts and the default file are state of the manager, so the order in which a
 * test sets them matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/FAttrDirectory.h"
#include "storage/FileManager.h"
#include "storage/ShellServices.h"
#include "storage/SubsetFile.h"
#include "FileManagerTestUtil.h"

using namespace halden::test;
using namespace halden::test::filemgr;

namespace {

// TEST_F takes its suite name from the fixture class, so this empty subclass exists to give the
// suite its name. It is a different class from CFileManager, which the tests reach through
// m_pManager.
class FileManager : public CManagerTest {};

// A holder that is never asked anything of interest.
class CPlainHolder : public CBaseZVI {
public:
    // Opens nothing by itself, unlike CTestPart, so a test decides exactly when this holder opens
    // and releases a file.
    explicit CPlainHolder(Hub* hub) : CBaseZVI(hub) {}
    void OnFileEvent(const SEventSourceKey&, CBaseRequest&) override {}
    int RespondToRequest(const SEventSourceKey&, CBaseRequest&) override { return ANSWER_NOT_CONCERNED; }
};

// The model equals the name the fixture gives its manager, so conditions on that model pick these
// files. The status is stored as text and comes back from a list as a number.
const CFAttrValueList kSampleAttributes = {
    {FATTR_MODEL, CStr(u"HALDEN-1")}, {FATTR_KIND, CStr(u"Sample")}, {FATTR_STATUS, CStr(u"1")},
    {FATTR_DESCRIPTION, CStr(u"first")}};

TEST_F(FileManager, TwoPartsShareOneFileUntilBothLetGo)
{
    const fs::path path = Path("shared.smp");
    WriteContainer(path, {300}, kSampleAttributes, 41);

    // Held by pointer so that each part can be destroyed at a chosen moment, because destroying a
    // part is what gives up its hold.
    auto first = std::make_unique<CTestPart>(m_pManager.get(), path, Hub::ACCESS_HOLD, 300);
    auto second = std::make_unique<CTestPart>(m_pManager.get(), path, Hub::ACCESS_HOLD, 300);
    ASSERT_TRUE(first->IsValid());
    ASSERT_TRUE(second->IsValid());
    CSubsetFile* file = first->GetSubsetFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(second->GetSubsetFile(), file);
    EXPECT_EQ(file->GetOpenCount(), 2);
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 1u);
    // 41 is neither the part's initial 0 nor the 7 WriteContainer uses by default, so it can only
    // have been read from the file.
    EXPECT_EQ(second->m_nValue, 41);

    first.reset();
    // One holder is left, so the same object must still be found under the path.
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(path)), file);
    EXPECT_EQ(file->GetOpenCount(), 1);
    second.reset();
    // The last holder is gone and the file has left the manager's table. From here on the checks
    // go by path and no longer use the old pointer.
    EXPECT_EQ(m_pManager->FindOpenFile(SpecOf(path)), nullptr);
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(FileManager, ReleaseCountsDownAndAnswersZeroForANonHolder)
{
    const fs::path path = Path("count.smp");
    WriteContainer(path, {300}, kSampleAttributes);
    CPlainHolder a(m_pManager.get()), b(m_pManager.get()), stranger(m_pManager.get());

    CSubsetFile* file = m_pManager->Open(&a, SpecOf(path), Hub::ACCESS_READ, false, NSubsetFile::ACCESS_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(m_pManager->Open(&b, SpecOf(path), Hub::ACCESS_READ, false, NSubsetFile::ACCESS_READ), file);
    // Asking again for a file already held does not count twice.
    EXPECT_EQ(m_pManager->Open(&b, SpecOf(path), Hub::ACCESS_READ, false, NSubsetFile::ACCESS_READ), file);
    // Counts holders and not calls: a and b make 2, although Open succeeded three times.
    EXPECT_EQ(file->GetOpenCount(), 2);

    // The 0 here goes with a count that stays at 2, so a caller can't take a 0 as proof that the
    // file was closed.
    EXPECT_EQ(m_pManager->Release(&stranger, file), 0);
    EXPECT_EQ(file->GetOpenCount(), 2);
    EXPECT_EQ(m_pManager->Release(&a, file), 1);
    // The file's key can still be asked for because b keeps the file open.
    EXPECT_FALSE(m_pManager->IsRegistered(&a, file->GetFileKey()));
    m_pManager->ReleaseAll(&b);
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(FileManager, OneWriterPerFile)
{
    const fs::path path = Path("writer.smp");
    WriteContainer(path, {300}, kSampleAttributes);
    CTestPart writer(m_pManager.get(), path, Hub::ACCESS_WRITE, 300);
    ASSERT_TRUE(writer.IsValid());
    EXPECT_EQ(writer.GetAccessKind(), Hub::ACCESS_WRITE);

    CPostWatch watch;
    // Not attached at once, so that the refusal can be seen before AttachToFile runs: there is no
    // file and the manager already holds the error.
    CTestPart second(m_pManager.get(), path, Hub::ACCESS_WRITE, 300, false);
    EXPECT_EQ(second.GetSubsetFile(), nullptr);
    EXPECT_EQ(m_pManager->GetLastOpenError(), CFileManager::ERR_REFUSED);
    second.AttachToFile();
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(second.ReportOpenError(), 0);
    // Constructing, attaching and reporting together must give one text, not one for each step.
    ASSERT_EQ(watch.Posted().size(), 1u);
    EXPECT_TRUE(watch.AnyContains(Utf8(CStr(3616u)))) << watch.Posted()[0];
    EXPECT_TRUE(watch.AnyContains(path.string()));

    CTestPart reader(m_pManager.get(), path, Hub::ACCESS_READ, 300);
    EXPECT_TRUE(reader.IsValid());
    EXPECT_EQ(reader.GetSubsetFile(), writer.GetSubsetFile());
    // The writer and the reader make 2; the refused second writer must not have been counted.
    EXPECT_EQ(writer.GetSubsetFile()->GetOpenCount(), 2);
}

TEST_F(FileManager, AReadOnlyFileIsSharedOnlyWithReadingModes)
{
    const fs::path path = Path("readonly.smp");
    WriteContainer(path, {300}, kSampleAttributes);
    // A null holder is counted like any other. It keeps the file open through the loop below and
    // accounts for the 1 in the counts expected there.
    CSubsetFile* file = m_pManager->Open(nullptr, SpecOf(path), Hub::ACCESS_READ_NO_CACHE, true,
                                         NSubsetFile::ACCESS_READ_WRITE);
    ASSERT_NE(file, nullptr);
    // The file is read-only although read and write access was asked for; the cases below depend
    // on this.
    ASSERT_TRUE(file->IsReadOnly());

    struct SCase {
        LONG mode;
        bool shared;
    };
    // Shared editing counts among the reading modes here, while holding is refused just as writing
    // is.
    const SCase cases[] = {
        {Hub::ACCESS_HOLD, false},          {Hub::ACCESS_WRITE, false}, {Hub::ACCESS_READ, true},
        {Hub::ACCESS_EDIT_SHARED, true},    {Hub::ACCESS_READ_NO_CACHE, true},
    };
    for (const SCase& c : cases) {
        CPlainHolder part(m_pManager.get());
        // Cleared on each pass, since two refused cases follow one another and the second could
        // otherwise pass on the error left by the first.
        m_pManager->SetLastOpenError(0);
        CSubsetFile* got = m_pManager->Open(&part, SpecOf(path), c.mode, false, NSubsetFile::ACCESS_READ_WRITE);
        if (c.shared) {
            EXPECT_EQ(got, file) << c.mode;
            EXPECT_EQ(file->GetOpenCount(), 2) << c.mode;
            // Brings the count back to 1, without which the next shared case would find 3 instead
            // of 2.
            m_pManager->Release(&part, got);
        } else {
            EXPECT_EQ(got, nullptr) << c.mode;
            EXPECT_EQ(m_pManager->GetLastOpenError(), CFileManager::ERR_READ_ONLY) << c.mode;
            EXPECT_FALSE(m_pManager->IsRegistered(&part, file->GetFileKey())) << c.mode;
            EXPECT_EQ(file->GetOpenCount(), 1) << c.mode;
        }
    }
    m_pManager->Release(nullptr, file);
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(FileManager, ReadOnlyModeNeverTouchesTheDirectoryCache)
{
    const fs::path path = Path("nocache.smp");
    WriteContainer(path, {300}, kSampleAttributes);
    CSubsetFile* file = m_pManager->Open(nullptr, SpecOf(path), Hub::ACCESS_READ_NO_CACHE, true,
                                         NSubsetFile::ACCESS_READ);
    ASSERT_NE(file, nullptr);
    // Must be checked before the cached open below, which creates the database. WriteContainer
    // works without a manager and so can't have made it.
    EXPECT_FALSE(fs::exists(m_Folder / "ZOVDIR.DB3"));
    // Let go first, so that the next call is a fresh open and doesn't join the file opened without
    // the cache.
    m_pManager->Release(nullptr, file);

    // With the cache the folder gets its database.
    file = m_pManager->Open(nullptr, SpecOf(path), Hub::ACCESS_HOLD, true, NSubsetFile::ACCESS_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(fs::exists(m_Folder / "ZOVDIR.DB3"));
    m_pManager->Release(nullptr, file);
}

TEST_F(FileManager, AFileThatCannotBeOpenedGivesItsOwnError)
{
    CPlainHolder part(m_pManager.get());
    fs::path junk = Path("junk.smp");
    WriteFileText(junk, "this is not a container file at all");
    EXPECT_EQ(m_pManager->Open(&part, SpecOf(junk), Hub::ACCESS_HOLD, false, NSubsetFile::ACCESS_READ), nullptr);
    // The error is the container file's own code passed on, not one of the manager's codes as in
    // the refusals above.
    EXPECT_EQ(m_pManager->GetLastOpenError(), NSubsetFile::ERR_NOT_CONTAINER);
    // A failed open must leave nothing behind, neither a registration for the holder nor an entry
    // for the file.
    EXPECT_EQ(m_pManager->GetRegistrationCount(), 0u);
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
}

TEST_F(FileManager, ModelTexts)
{
    m_pManager->SetModelText(1620, CStr(u"DEGIX-1"));
    EXPECT_EQ(Utf8(m_pManager->GetModelText(1620)), "DEGIX-1");
    EXPECT_EQ(Utf8(m_pManager->GetModelText(300)), "HALDEN-1");   // falls back to code 0
    EXPECT_FALSE(m_pManager->IsModelCode(0));
    EXPECT_TRUE(m_pManager->AcceptsModelText(CStr(u"DEGIX-1")));
    EXPECT_FALSE(m_pManager->AcceptsModelText(CStr(u"halden-1")));   // case-sensitive

    // With an empty name there is no text for code 0 to fall back to, so code 300 gives an empty
    // text even though code 5 has one.
    CFileManager empty(CStr(), true);
    empty.SetModelText(5, CStr(u"X"));
    EXPECT_TRUE(empty.GetModelText(300).IsEmpty());
    // The same two questions as above turn out differently when the manager's name is one of the
    // data reduction models: code 0 then counts as a model code, and a text that was never set is
    // accepted.
    CFileManager reduction(CStr(CFileManager::kDataReductionModels[1]), true);
    EXPECT_TRUE(reduction.IsModelCode(0));
    EXPECT_TRUE(reduction.AcceptsModelText(CStr(u"anything")));
}

TEST_F(FileManager, AttributeQuestionsFallBackWithoutACache)
{
    // The folder itself doesn't exist, so there is no place for a cache and each question must
    // give its fallback answer.
    const CFileSpec missing = SpecOf(m_Folder / "no-such-folder" / "a.smp");
    EXPECT_EQ(m_pManager->GetSequenceNumber(missing), CFileManager::kNoCacheSequenceNumber);
    EXPECT_FALSE(m_pManager->IncrementSequenceNumber(missing));
    EXPECT_TRUE(m_pManager->GetAttributeText(missing, 0).IsEmpty());
    EXPECT_EQ(m_pManager->GetFileTime(missing), 0);
    EXPECT_FALSE(m_pManager->SetFileAttribute(missing, 4, CStr(u"x")));
    std::vector<SFileListEntry> entries;
    // A list that can't be made returns 1; success is 0, even when the list is empty.
    EXPECT_EQ(m_pManager->GetFileLists(missing, entries, {}, {}), 1);
}

TEST_F(FileManager, AttributeWritesReachTheFoldersCache)
{
    // The folder doesn't exist yet, so preparing it has to create the folder as well as its
    // database.
    ASSERT_TRUE(m_pManager->PrepareDirectory(FolderSpec(m_Folder / "new")));
    EXPECT_TRUE(fs::exists(m_Folder / "new" / "ZOVDIR.DB3"));

    const fs::path path = m_Folder / "new" / "doc.smp";
    {
        // The inner scope makes the part release the file before the attributes are asked for.
        CTestPart part(m_pManager.get(), path, Hub::ACCESS_WRITE, 300, true, true);
        ASSERT_TRUE(part.IsValid());
        part.m_nValue = 5;
        // An empty specification saves to the part's own file, which is why the attributes are
        // looked up under the same path afterwards.
        ASSERT_NE(part.SaveToFile(CFileSpec()), 0);
    }
    EXPECT_EQ(Utf8(m_pManager->GetAttributeText(SpecOf(path), FATTR_KIND)), "Sample");
    EXPECT_EQ(Utf8(m_pManager->GetAttributeText(SpecOf(path), FATTR_MODEL)), "HALDEN-1");
    EXPECT_NE(m_pManager->GetFileTime(SpecOf(path)), 0);

    EXPECT_TRUE(m_pManager->SetFileAttribute(SpecOf(path), 9, CStr(u"nine")));
    CFAttrValueList values;
    m_pManager->GetAttributeValues(SpecOf(path), values);
    ASSERT_FALSE(values.empty());
    // Looks at the last entry, so the new attribute has to come after those written by the save.
    EXPECT_EQ(values.back().nNumber, 9);
    EXPECT_EQ(Utf8(values.back().strText), "nine");
}

TEST_F(FileManager, SequenceNumbersSurviveARefresh)
{
    const CFileSpec folder = FolderSpec(m_Folder);
    ASSERT_TRUE(m_pManager->PrepareDirectory(folder));
    EXPECT_EQ(m_pManager->GetSequenceNumber(folder), 0);
    ASSERT_TRUE(m_pManager->IncrementSequenceNumber(folder));
    ASSERT_TRUE(m_pManager->IncrementSequenceNumber(folder));
    // Written behind the manager's back, so that the refresh has a new file to take in. The number
    // raised from 0 to 2 must come through that.
    WriteContainer(Path("a.smp"), {300}, kSampleAttributes);
    m_pManager->RefreshDirectory(folder);
    EXPECT_EQ(m_pManager->GetSequenceNumber(folder), 2);

    // A new manager (a new program run) reads the number back.
    m_pManager.reset();
    // The old manager is reset beforehand because a plain assignment would construct the new one
    // while the old one was still alive.
    m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
    EXPECT_EQ(m_pManager->GetSequenceNumber(folder), 2);
    m_pManager->RefreshDirectory(folder);
    EXPECT_EQ(m_pManager->GetSequenceNumber(folder), 2);
}

TEST_F(FileManager, ListsComeFromTheFolderWithTheFolderText)
{
    WriteContainer(Path("b.smp"), {300}, kSampleAttributes);
    // Written after b.smp on purpose: the expected order a, b then shows sorting by name, not by
    // creation.
    WriteContainer(Path("a.smp"), {300}, kSampleAttributes);
    WriteContainer(Path("other.smp"), {300}, {{FATTR_MODEL, CStr(u"FOREIGN")}});
    m_pManager->SetIncludeConditions({{FATTR_MODEL, CStr(u"HALDEN-1"), 2}});

    std::vector<SFileListEntry> entries;
    ASSERT_EQ(m_pManager->GetFileLists(SpecOf(m_Folder / "*.smp"), entries, {}, {}), 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Utf8(entries[0].m_strFileName), "a.smp");
    EXPECT_EQ(Utf8(entries[1].m_strFileName), "b.smp");
    // The folder text ends with a separator, so a file name can be appended to it directly.
    EXPECT_EQ(Utf8(entries[0].m_strFolder), m_Folder.string() + "/");
    EXPECT_EQ(Utf8(entries[0].m_strDescription), "first");
    EXPECT_EQ(Utf8(entries[0].m_strTypeName), "HALDEN-1");
    EXPECT_EQ(entries[0].m_nStatus, 1);
    EXPECT_NE(entries[0].m_tModified, 0);
}

TEST_F(FileManager, IncludeConditionsReachTheCachesMadeBefore)
{
    WriteContainer(Path("run.smp"), {300}, kSampleAttributes);
    WriteContainer(Path("other.smp"), {300}, {{FATTR_MODEL, CStr(u"FOREIGN")}});
    // The folder's cache is made before the conditions are known, as the
    // start-up reads files of the program folder before they are set.
    std::vector<SFileListEntry> entries;
    ASSERT_EQ(m_pManager->GetFileLists(FolderSpec(m_Folder), entries, {}, {}), 0);
    // Without include conditions no file is listed, though two lie in the folder; the call still
    // succeeds.
    EXPECT_TRUE(entries.empty());

    m_pManager->SetIncludeConditions({{FATTR_MODEL, CStr(u"HALDEN-1"), 2}});
    ASSERT_EQ(m_pManager->GetFileLists(FolderSpec(m_Folder), entries, {}, {}), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Utf8(entries[0].m_strFileName), "run.smp");
}

TEST_F(FileManager, DegasUnitFilesJoinTheListsOnceTheirModelIsIncluded)
{
    // The degas-unit set-up gives the manager the unit's model text and
    // appends its condition to the default include conditions.
    m_pManager->SetIncludeConditions({{FATTR_MODEL, CStr(u"HALDEN-1"), 2}});
    // Has to come before GetModelText(1620) below. Without a text of its own, that code would fall
    // back to HALDEN-1, and the added condition would merely repeat the first.
    m_pManager->SetModelText(1620, CStr(u"DEGIX-1"));
    // Takes the present conditions, adds one and hands the whole list back, so that the HALDEN-1
    // condition is kept.
    CFAttrValueList conditions = m_pManager->GetIncludeConditions();
    conditions.emplace_back(FATTR_MODEL, m_pManager->GetModelText(1620), 3);
    m_pManager->SetIncludeConditions(conditions);

    WriteContainer(Path("run.smp"), {300}, kSampleAttributes);
    WriteContainer(Path("degas.dgc"), {1620}, {{FATTR_MODEL, CStr(u"DEGIX-1")}});
    std::vector<SFileListEntry> entries;
    ASSERT_EQ(m_pManager->GetFileLists(FolderSpec(m_Folder), entries, {}, {}), 0);
    // No file carries both models, so two conditions on the same attribute must work as
    // alternatives for both files to appear.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Utf8(entries[0].m_strFileName), "degas.dgc");
    EXPECT_EQ(Utf8(entries[1].m_strFileName), "run.smp");
}

// A shell whose one library holds two folders.
class CLibraryShell : public CShellServices {
public:
    std::vector<CFileSpec> m_Folders;
    // Goes by the extension alone, so the library file named in the test need not exist on disk.
    bool IsShellLibrary(const CFileSpec& file) const override { return file.GetExtension() == u".library-ms"; }
    // Succeeds with an empty list too, which lets the test tell a library without folders from a
    // shell that fails.
    int GetShellLibraryFolders(const CFileSpec&, std::vector<CFileSpec>& folders) const override
    {
        folders = m_Folders;
        return 0;
    }
};

TEST_F(FileManager, ALibraryListsItsFoldersInOrder)
{
    fs::create_directories(m_Folder / "one");
    fs::create_directories(m_Folder / "two");
    // The names run against the folder order: sorted by name over the whole library, a.smp would
    // come first, so z.smp leading shows that folder one is listed before folder two.
    WriteContainer(m_Folder / "two" / "a.smp", {300}, kSampleAttributes);
    WriteContainer(m_Folder / "one" / "z.smp", {300}, kSampleAttributes);
    CLibraryShell shell;
    shell.m_Folders = {FolderSpec(m_Folder / "one"), FolderSpec(m_Folder / "two")};
    // Declared after the shell and therefore destroyed before it, so the storage layer never keeps
    // a pointer to a dead shell.
    SScopedShell scope(&shell);

    std::vector<SFileListEntry> entries;
    // Passed with the call instead of being set on the manager, which has no include conditions in
    // this test.
    const CFAttrValueList include = {{FATTR_KIND, CStr(u"Sample")}};
    ASSERT_EQ(m_pManager->GetFileLists(SpecOf(m_Folder / "Samples.library-ms"), entries, include, {}), 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Utf8(entries[0].m_strFileName), "z.smp");
    EXPECT_EQ(Utf8(entries[0].m_strFolder), (m_Folder / "one").string() + "/");
    EXPECT_EQ(Utf8(entries[1].m_strFileName), "a.smp");
    EXPECT_EQ(Utf8(entries[1].m_strFolder), (m_Folder / "two").string() + "/");

    // The installed shell is this same object, so the change takes effect at once. A library
    // without folders counts as a failure and returns 1.
    shell.m_Folders.clear();
    entries.clear();
    EXPECT_EQ(m_pManager->GetFileLists(SpecOf(m_Folder / "Samples.library-ms"), entries, include, {}), 1);
}

// A part whose record reading asks the manager for the default file again,
// as a default file lacking the record would.
class CReentrantRecord : public CValueRecord {
public:
    CReentrantRecord(CFileManager* manager) : CValueRecord(manager, 1021, 0), m_pManager(manager) {}
    WORD ReadData(std::istream& is) override
    {
        // Asks for the very record being read. If the manager allowed it, each read would start
        // another without end.
        m_nNested = m_pManager->ReadFromDefaultFile(*this, 1021);
        return CValueRecord::ReadData(is);
    }
    CFileManager* m_pManager;
    // Neither a refusal's 0 nor the 1 of a successful read, so a nested call that never ran would
    // show.
    WORD m_nNested = 99;
};

// A part whose defaults reach beyond its record, as a sample's reset the
// parts it holds: here a value the holder set before its own record was read.
class CResettingHolder : public CTestPart {
public:
    // Tells the base not to attach. During the base constructor a virtual call reaches CTestPart's
    // SetDefaults, not the override below, and m_nHeld has no value yet.
    CResettingHolder(CFileManager* manager, const fs::path& path, WORD code, std::int32_t held)
        : CTestPart(manager, path, Hub::ACCESS_WRITE, code, false), m_nHeld(held)
    {
        // Attaching here, once m_nHeld is set, lets reading or defaulting act on the complete
        // object.
        AttachToFile();
    }
    void SetDefaults() override
    {
        CTestPart::SetDefaults();
        m_nHeld = 0;
    }
    // Not part of the record, so only SetDefaults can change it after construction. That makes it
    // the sign of whether the defaults ran.
    std::int32_t m_nHeld;
};

TEST_F(FileManager, ARecordTakenFromTheDefaultFileDoesNotResetWhatItsObjectHolds)
{
    const fs::path defaults = Path("default.smp");
    WriteContainer(defaults, {300}, {}, 77);
    m_pManager->SetDefaultFile(SpecOf(defaults), 300);

    // The new file lacks the record: the default file's is read, and the
    // defaults (which would clear the held value) are not run first.
    CResettingHolder fromDefault(m_pManager.get(), Path("new.smp"), 300, 5);
    ASSERT_TRUE(fromDefault.IsValid());
    EXPECT_EQ(fromDefault.m_nValue, 77);
    // Running the defaults before the read would still leave 77 in m_nValue, but this would be 0.
    EXPECT_EQ(fromDefault.m_nHeld, 5);
    // A code the default file lacks too gets its defaults.
    CResettingHolder nowhere(m_pManager.get(), Path("new.tub"), 1021, 5);
    EXPECT_EQ(nowhere.m_nValue, 0);
    // The value of 0 above proves little, as it also starts at 0; the fall from 5 to 0 here shows
    // that the defaults ran.
    EXPECT_EQ(nowhere.m_nHeld, 0);
}

TEST_F(FileManager, MissingRecordsComeFromTheDefaultFile)
{
    const fs::path defaults = Path("default.tub");
    WriteContainer(defaults, {1021}, {}, 1234);
    m_pManager->SetDefaultFile(SpecOf(defaults), 1021);
    // Setting the default file also opens it, before any part needs a record.
    ASSERT_NE(m_pManager->GetCurrentDefaultFile(), nullptr);

    // A new file lacks the record: the part gets the default file's.
    CTestPart part(m_pManager.get(), Path("new.tub"), Hub::ACCESS_WRITE, 1021);
    ASSERT_TRUE(part.IsValid());
    EXPECT_EQ(part.m_nValue, 1234);
    // A code the default file lacks stays at its defaults.
    CTestPart other(m_pManager.get(), Path("new.smp"), Hub::ACCESS_WRITE, 300);
    EXPECT_EQ(other.m_nValue, 0);

    CReentrantRecord record(m_pManager.get());
    EXPECT_NE(m_pManager->ReadFromDefaultFile(record, 1021), 0);
    EXPECT_EQ(record.m_nNested, 0);   // the nested call was refused
    // The refused inner call must not spoil the outer one, which still reads its value from the
    // stream.
    EXPECT_EQ(record.m_nValue, 1234);

    // Reopening the default file keeps one open file for it.
    m_pManager->OpenDefaultFile(1021);
    EXPECT_NE(m_pManager->GetCurrentDefaultFile(), nullptr);
    // A reopen that forgot to release the earlier hold would leave 2 here.
    EXPECT_EQ(m_pManager->GetCurrentDefaultFile()->GetOpenCount(), 1);
}

} // namespace
