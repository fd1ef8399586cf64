#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Defaults.h"
#include "core/Event.h"
#include "storage/FileSubsystem.h"
#include "storage/LastReportDest.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "core/MainWindowServicesDouble.h"
#include "core/SettingsTestUtil.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/FileManagerTestUtil.h"
#include "storage/ShellServices.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using settingstest::ReadSettings;
using settingstest::WriteSettings;

namespace {

// The trailing slash is needed because tests compare this text with GetFolder(), which ends in
// one: /tmp/x/samples gives /tmp/x/samples/.
std::string Folder(const fs::path& path) { return path.string() + "/"; }

// Gives each test its own folder and removes the shared state a test may leave behind: the option
// key, the settings file and the status folder.
class FileSubsystemTest : public ::testing::Test {
protected:
    void SetUp() override { m_Folder = halden::test::FreshFolder(); }
    // GoogleTest runs this even after a failed ASSERT, so a test that stops early cannot leave the
    // secured mode set for the next one in the same process.
    void TearDown() override
    {
        ClearOptionKey(kOptionKeySecuredMode);
        settingstest::RemoveSettings();
        std::error_code ec;
        // Only the secured mode test creates this folder. With the error code overload a missing
        // folder or a failed removal does not throw.
        fs::remove_all(halden::test::HomeFolder() / "status", ec);
    }

    fs::path m_Folder;
};

// A report list that records what the file subsystem does with it.
struct SListRecord {
    // -1 means that SetOwnsEntries was never called, which keeps that case apart from a real 0 or
    // 1.
    int owns = -1;
    // Becomes true only if the list was emptied while it owned its entries.
    bool emptied = false;
    bool deleted = false;
};

class CRecordingList : public IFileTypeReportList {
public:
    // The record is shared with the test, so it can still be read after the list itself has been
    // deleted.
    explicit CRecordingList(std::shared_ptr<SListRecord> record) : m_p(std::move(record)) {}
    ~CRecordingList() override { m_p->deleted = true; }
    void SetOwnsEntries(WORD bOwns) override { m_p->owns = bOwns; }
    // Records an order, not just a call: with owns still at -1 or at 0 this stores false, so the
    // test passes only if SetOwnsEntries(1) came first.
    void RemoveAll() override { m_p->emptied = m_p->owns == 1; }
    std::unique_ptr<IReportList> NewSharedList() const override { return nullptr; }

private:
    std::shared_ptr<SListRecord> m_p;
};

// An application that yields a default sample on the given file (or a part
// that is not attached, which is not valid).
class CTestApplication : public CFileSubsystemApplication {
public:
    CTestApplication(fs::path file, bool bValid) : m_File(std::move(file)), m_bValid(bValid) {}
    // Keeps the arguments for the test to check. The new part is handed to the caller, and nothing
    // here keeps a pointer to it.
    CCoordSubset* CreateDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nKind) override
    {
        m_Spec = spec;
        m_nKind = nKind;
        // The part is built on m_File and not on the spec asked for, so a test needs no file at
        // the default sample path. 300 is the data id under which the tests look the object up
        // later.
        return new halden::test::filemgr::CTestPart(pManager, m_File, nKind, 300, m_bValid);
    }

    fs::path m_File;
    bool m_bValid;
    CFileSpec m_Spec;
    LONG m_nKind = 0;
};

// Runs a table of settings texts through construction and checks how absent, odd and out-of-range
// values end up.
TEST_F(FileSubsystemTest, DestinationsAndFlagsAreReadAndNormalised)
{
    struct SCase {
        std::string keys;
        WORD report, print, list, exportDest;
        LONG userType;
        WORD restrict;
        BYTE degas, shield;
        // Rows that leave out this last member expect format 0.
        WORD reportFormat = 0;
    };
    // In the second row ReportDest=5 ends as 0, UserType=2 as 0, RestrictUser=3 as 1 and
    // WarnIfNoShield=7 as 1, while ExportDest=1 is kept. The first row shows the values for an
    // empty group: both preferences are on and the rest is 0.
    const SCase cases[] = {
        {"", 0, 0, 0, 0, 0, 0, 1, 1},   // a missing ExportDest reads 2 and ends as 0
        {"ReportDest=5\nPrintDest=1\nListDest=1\nExportDest=1\nUserType=2\nRestrictUser=3\n"
         "ShowDegasConditions=0\nWarnIfNoShield=7\n",
         0, 1, 1, 1, 0, 1, 0, 1},
        {"UserType=1\nExportDest=0\n", 0, 0, 0, 0, 1, 0, 1, 1},
        // Report to Destination remembers a file and its format; the others
        // stay on the screen or the printer.
        {"ReportDest=2\nReportDestFormat=2\nPrintDest=2\nListDest=2\n", 2, 0, 0, 0, 0, 0, 1, 1, 2},
        {"ReportDest=2\nReportDestFormat=5\n", 2, 0, 0, 0, 0, 0, 1, 1, 5},
        {"ReportDest=1\nReportDestFormat=4\n", 1, 0, 0, 0, 0, 0, 1, 1, 0},
        {"ReportDestFormat=-1\n", 0, 0, 0, 0, 0, 0, 1, 1, 0},
    };
    for (const SCase& c : cases) {
        // Must come before the two objects below. They are local to the loop body, so each row
        // reads its own text afresh.
        WriteSettings("[private]\n" + c.keys);
        CDefaults defaults;
        CFileSubsystem files(CStr(u"Model"));
        EXPECT_TRUE(files.IsValid());
        // The destinations are read through free functions, not through the files object, so these
        // lines check that construction passed the values on.
        EXPECT_EQ(DefaultReportDestination(REPORT_DEST_REPORT), c.report) << c.keys;
        EXPECT_EQ(DefaultReportDestination(REPORT_DEST_PRINT), c.print) << c.keys;
        EXPECT_EQ(DefaultReportDestination(REPORT_DEST_LIST), c.list) << c.keys;
        EXPECT_EQ(DefaultReportDestination(REPORT_DEST_EXPORT), c.exportDest) << c.keys;
        EXPECT_EQ(LastReportDestKind(), c.report) << c.keys;
        // The format counts only together with report destination 2: ReportDest=2 with format 5
        // gives 5, but ReportDest=1 with format 4 gives 0.
        EXPECT_EQ(LastReportDestFormat(), c.reportFormat) << c.keys;
        EXPECT_EQ(files.GetUserType(), c.userType) << c.keys;
        EXPECT_EQ(files.IsRestrictUser(), c.restrict) << c.keys;
        EXPECT_EQ(files.GetShowDegasConditions(), c.degas) << c.keys;
        EXPECT_EQ(files.GetWarnIfNoShield(), c.shield) << c.keys;
        // The global accessor answers with the live object. After the loop, when the last one is
        // destroyed, it must be null again.
        EXPECT_EQ(GetFileSubsystem(), &files);
        EXPECT_NE(files.GetFileManager(), nullptr);
    }
    EXPECT_EQ(GetFileSubsystem(), nullptr);
}

// Checks which folder each location ends up with when the configured folder exists, is missing or
// is not configured at all.
TEST_F(FileSubsystemTest, LocationsComeFromTheSettingsAndFileKindsFindThem)
{
    // Only this folder is created; the methods folder "gone" is named in the settings but does not
    // exist.
    fs::create_directories(m_Folder / "samples");
    WriteSettings("[private]\n[SampleDirectoryInfo]\nDirectory=" + Folder(m_Folder / "samples") +
                  "\n[MethodDirectoryInfo]\nDirectory=" + Folder(m_Folder / "gone") + "\n");
    CDefaults defaults;
    // Must exist before the file subsystem, because the messages checked below are posted while
    // that is being constructed.
    settingstest::CPostWatch posts;
    CFileSubsystem files(CStr(u"Model"));
    EXPECT_EQ(files.GetSamplesLocation()->GetFolder(), CStr::FromUtf8(Folder(m_Folder / "samples")));
    // A configured folder that is missing is replaced by the program folder, the same result as
    // for the scripts location, which has no entry in the settings.
    EXPECT_EQ(files.GetMethodsLocation()->GetFolder(), defaults.GetProgramFolder());
    EXPECT_EQ(files.GetScriptsLocation()->GetFolder(), defaults.GetProgramFolder());
    EXPECT_EQ(files.GetLibraryLocation()->GetFolder(), defaults.GetProgramFolder() + CStr(u"Libraries/"));
    // The missing methods folder and the missing library folder are reported.
    const auto texts = posts.Posted();
    // Two messages exactly: the samples folder exists and the scripts location was not configured,
    // so neither is reported. The ASSERT protects the indexing below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], CStr(MakeFormatFromId(4280) % CStr::FromUtf8(Folder(m_Folder / "gone"))));
    EXPECT_EQ(texts[1], CStr(MakeFormatFromId(4278) % (defaults.GetProgramFolder() + CStr(u"Libraries/"))));

    // The expected value is a pointer, so the check is for the same location object and not for an
    // equal folder.
    struct SCase { int kind; CDataLocation* expected; };
    // Kinds 0, 1, 2, 4 and 8 share the parameter file location. Kinds 6 and 9 have none of their
    // own here and get the default location.
    const SCase cases[] = {
        {0, files.GetParamFilesLocation()}, {1, files.GetParamFilesLocation()}, {2, files.GetParamFilesLocation()},
        {4, files.GetParamFilesLocation()}, {8, files.GetParamFilesLocation()}, {3, files.GetMethodsLocation()},
        {5, files.GetSamplesLocation()},   {6, CFileSubsystem::GetDefaultLocation()},
        {9, CFileSubsystem::GetDefaultLocation()},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(files.GetFileTypeRecord(c.kind), c.expected) << c.kind;
    EXPECT_EQ(files.GetFileTypeRecord(6)->GetMask(), CStr(u"*.*"));
    EXPECT_EQ(files.GetSamplesLocation()->GetMask(), CStr(u"*.SMP"));
    EXPECT_EQ(files.GetConvertedLocation()->GetMask(), CStr(u"S*.DAT"));
    EXPECT_EQ(files.GetProbDiagLocation()->GetMask(), CStr(u"*.zip"));
    EXPECT_EQ(CFileSubsystem::GetFileTypeBrowsePath(5), CStr::FromUtf8(Folder(m_Folder / "samples")));
    // Compares addresses: the member must return the application-wide object for that number, not
    // a copy.
    EXPECT_EQ(&files.GetDataLocation(77), &GetAppDataLocation(77));
    // The number starts at 1 for a new file subsystem and moves on with each call, so asking for
    // it already uses it up.
    EXPECT_EQ(files.NextUntitledNumber(), 1);
    EXPECT_EQ(files.NextUntitledNumber(), 2);
}

// The inner block ends the life of both objects before the file is read, since the settings are
// written on destruction.
TEST_F(FileSubsystemTest, SettingsAreWrittenWhenTheFileSubsystemGoes)
{
    WriteSettings("[private]\nUserType=1\nExportDest=1\n");
    {
        CDefaults defaults;
        CFileSubsystem files(CStr(u"Model"));
        // Changed in memory only, so SortColumn=3 in the file proves that the current state is
        // written and not the text that was read.
        files.GetSamplesLocation()->SetSortColumn(3);
    }
    const std::string text = ReadSettings();
    // Several of these keys were absent from the input, such as RestrictUser and WarnIfNoShield;
    // their default values are written out as well. Group names are searched for without regard to
    // order.
    for (const char* expected : {"UserType=1", "RestrictUser=0", "ShowDegasConditions=1", "WarnIfNoShield=1",
                                 "[SampleDirectoryInfo]", "SortColumn=3", "[ExportDirectoryInfo]",
                                 "[MethodDirectoryInfo]", "[BasicModeExportDataDirInfo]", "ReportDest=0",
                                 "PrintDest=0", "ListDest=0", "ExportDest=1", "ReportDestFormat=0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Locations that are never written.
    EXPECT_EQ(text.find("[TemplateDirectoryInfo]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[RepositoryDirectoryInfo]"), std::string::npos) << text;
}

// Covers the secured mode from start to end: which settings file is used, which value is
// overridden, which menu handlers exist and which groups are written back.
TEST_F(FileSubsystemTest, TheSecuredModeForcesUnrestrictedAndHandlesNoUserModeCommand)
{
    // Must be set before CDefaults and CFileSubsystem are built; TearDown clears it.
    SetOptionKey(kOptionKeySecuredMode);
    const fs::path repository = m_Folder / "repo";
    fs::create_directories(repository / "sample" / "Lab" / "Batch");
    WriteSettings("[RepositoryDirectoryInfo]\nDirectory=" + Folder(repository) + "\n");
    // A second settings file of the same name lies in the status folder. UserType=1 stands only
    // there, so reading 1 below shows that this file was used.
    fs::create_directories(halden::test::HomeFolder() / "status");
    halden::test::WriteFileText(halden::test::HomeFolder() / "status" / settingstest::SettingsPath().filename(),
                                "[private]\nRestrictUser=1\nUserType=1\n");
    CScopedMainWindowServices window;
    zMenu menu;
    CDefaults defaults;
    ASSERT_TRUE(defaults.IsValid());
    // Declared before the file subsystem so that messages posted during its construction are
    // caught.
    settingstest::CPostWatch posts;
    {
        CFileSubsystem files(CStr(u"Model"));
        // The status file says RestrictUser=1, yet 0 is expected: the secured mode overrides this
        // value, while UserType is taken as read.
        EXPECT_EQ(files.IsRestrictUser(), 0);
        EXPECT_EQ(files.GetUserType(), 1);

        // The repository map was checked, and built, in the configured folder.
        EXPECT_TRUE(fs::exists(repository / "sample" / "rep_map.zov"));
        const auto texts = posts.Posted();
        // Searches for the message instead of comparing the whole list, so other messages may be
        // posted as well.
        EXPECT_NE(std::find(texts.begin(), texts.end(), CStr(3742u)), texts.end());

        files.SetupMenuProcessing(&menu);
        EXPECT_EQ(menu.GetHandlerCount(), 1u);   // the menu set-up only
        // All six commands are raised, and the lines below show that none had an effect: no
        // password was asked for, and the degas preference is still 1.
        for (UINT id : {1092u, 1093u, 1094u, 1095u, 1183u, 1184u})
            menu.Raise(nullptr, EVT_MENU_COMMAND, id);
        EXPECT_TRUE(window->passwordModes.empty());
        EXPECT_EQ(files.GetShowDegasConditions(), 1);
        menu.Raise(nullptr, EVT_MENU_SETUP, 0);
        // Only the item for user type 1 is touched in the secured mode. Outside it, the set-up
        // handles 1093, 1094 and 1095 too.
        EXPECT_EQ(window->checks.size(), 1u);
        EXPECT_TRUE(window->checks[1092]);
        EXPECT_EQ(window->restrictedMenus, (std::vector<bool>{false}));
    }
    // In the secured mode the public group is not written to the private file.
    const std::string status =
        halden::test::ReadFileText(halden::test::HomeFolder() / "status" / settingstest::SettingsPath().filename());
    EXPECT_EQ(status.find("[ExportDirectoryInfo]"), std::string::npos) << status;
    EXPECT_EQ(status.find("[MethodDirectoryInfo]"), std::string::npos) << status;
    EXPECT_NE(status.find("[SampleDirectoryInfo]"), std::string::npos) << status;
}

// Walks through the user modes in one sequence. Each step starts from the state the previous one
// left, and passwordModes keeps growing, so the order of the blocks matters.
TEST_F(FileSubsystemTest, UserModesNeedThePasswordToLeaveOrEnterTheRestrictedMode)
{
    WriteSettings("[private]\n");
    CScopedMainWindowServices window;
    zMenu menu;
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    files.SetupMenuProcessing(&menu);

    // Entering the restricted mode sets a password; refused, nothing changes
    // and nothing is written.
    const std::string before = ReadSettings();
    // No answer has been supplied yet, so this request counts as refused.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_USER_RESTRICTED);
    // Mode 0 is the request that sets a password on entering the restricted mode; mode 1, further
    // down, asks for it on leaving.
    EXPECT_EQ(window->passwordModes, (std::vector<int>{0}));
    EXPECT_EQ(files.IsRestrictUser(), 0);
    // Comparing the whole text would reveal any write, not just a changed RestrictUser.
    EXPECT_EQ(ReadSettings(), before);

    // One answer for one request: the three attempts to leave further down are refused again.
    window->passwordAnswers = {true};
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_USER_RESTRICTED);
    EXPECT_EQ(files.IsRestrictUser(), 1);
    EXPECT_EQ(files.GetUserType(), 0);
    EXPECT_NE(ReadSettings().find("RestrictUser=1"), std::string::npos);

    // Choosing it again asks for nothing and writes user type 0.
    files.SetUserType(1);
    // The type was set to 1 just before, so the 0 below must come from this command and is not
    // left over from earlier.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_USER_RESTRICTED);
    EXPECT_EQ(window->passwordModes.size(), 2u);
    EXPECT_EQ(files.GetUserType(), 0);

    menu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_TRUE(window->checks[1093]);
    EXPECT_FALSE(window->checks[1094]);
    EXPECT_FALSE(window->checks[1095]);
    // Looks at the last entry only, the one made by the set-up just raised.
    EXPECT_EQ(window->restrictedMenus.back(), true);

    // Leaving it needs the password confirmed; a refusal changes nothing.
    const std::string restricted = ReadSettings();
    for (UINT id : {1092u, 1094u, 1095u})
        menu.Raise(nullptr, EVT_MENU_COMMAND, id);
    // The first two entries come from entering the restricted mode, refused and then granted. Each
    // of the three commands that would leave it adds one request of mode 1.
    EXPECT_EQ(window->passwordModes, (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(files.IsRestrictUser(), 1);
    EXPECT_EQ(ReadSettings(), restricted);

    // A single granted answer is enough to leave: the restriction goes and the user type of the
    // chosen command is applied in the same step.
    window->passwordAnswers = {true};
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_USER_ADVANCED);
    EXPECT_EQ(files.IsRestrictUser(), 0);
    EXPECT_EQ(files.GetUserType(), 1);
    EXPECT_NE(ReadSettings().find("UserType=1"), std::string::npos);

    // Outside the restricted mode no password is asked.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_USER_ADVANCED_TOGGLE);
    // The toggle turns the user type from 1 to 0. The basic command that follows sets 0 as well,
    // so it leaves the value as it is.
    EXPECT_EQ(files.GetUserType(), 0);
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_USER_BASIC);
    EXPECT_EQ(files.GetUserType(), 0);
    // Still the count reached on leaving the restricted mode: two requests to enter, three refused
    // and one granted to leave.
    EXPECT_EQ(window->passwordModes.size(), 6u);
    menu.Raise(nullptr, EVT_MENU_SETUP, 0);
    EXPECT_FALSE(window->checks[1092]);
    EXPECT_FALSE(window->checks[1093]);
    EXPECT_TRUE(window->checks[1094]);
    EXPECT_FALSE(window->checks[1095]);
}

// Each command must change the value, the menu check and the settings file without waiting for the
// file subsystem to be destroyed.
TEST_F(FileSubsystemTest, PreferencesToggleAndAreWrittenAtOnce)
{
    WriteSettings("[private]\n");
    CScopedMainWindowServices window;
    zMenu menu;
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    files.SetupMenuProcessing(&menu);
    // One handler for the menu set-up and six for commands, against a single one in the secured
    // mode.
    EXPECT_EQ(menu.GetHandlerCount(), 7u);
    // Both preferences start at 1 because the settings do not name them, so the first toggle gives
    // 0.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_SHOW_DEGAS_CONDITIONS);
    EXPECT_EQ(files.GetShowDegasConditions(), 0);
    // No EVT_MENU_SETUP is raised in this test, so the check mark must be updated by the command
    // itself.
    EXPECT_FALSE(window->checks[1183]);
    EXPECT_NE(ReadSettings().find("ShowDegasConditions=0"), std::string::npos);
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_WARN_IF_NO_SHIELD);
    EXPECT_EQ(files.GetWarnIfNoShield(), 0);
    EXPECT_NE(ReadSettings().find("WarnIfNoShield=0"), std::string::npos);
    // The second toggle brings the value back from 0 to 1, and the check mark must follow it.
    menu.Raise(nullptr, EVT_MENU_COMMAND, CFileSubsystem::ID_WARN_IF_NO_SHIELD);
    EXPECT_TRUE(window->checks[1184]);
}

// Shows who owns a registered list: the file subsystem after a registration that returns true, the
// caller after one that returns false.
TEST_F(FileSubsystemTest, TheFirstReportListOfADataIdIsKeptAndDeletedAtTheEnd)
{
    WriteSettings("[private]\n");
    auto first = std::make_shared<SListRecord>();
    auto second = std::make_shared<SListRecord>();
    {
        CDefaults defaults;
        CFileSubsystem files(CStr(u"Model"));
        EXPECT_EQ(files.GetFileTypeData(300), nullptr);
        auto* pFirst = new CRecordingList(first);
        EXPECT_TRUE(files.RegisterFileTypeData(300, pFirst));
        auto* pSecond = new CRecordingList(second);
        EXPECT_FALSE(files.RegisterFileTypeData(300, pSecond));
        EXPECT_EQ(files.GetFileTypeData(300), pFirst);
        // The refused list still belongs to the test. The first one must not be deleted here, as
        // the file subsystem deletes it at the end of the block.
        delete pSecond;
    }
    // Read after the block, when the list is gone. Together the three values show the order of the
    // clean-up: take ownership of the entries, empty the list, delete it.
    EXPECT_EQ(first->owns, 1);
    EXPECT_TRUE(first->emptied);
    EXPECT_TRUE(first->deleted);
}

// Follows one default sample from the application to the lookups by data id and by shell service.
TEST_F(FileSubsystemTest, DefaultObjectsAreLoadedAndAnsweredForEveryDataId)
{
    WriteSettings("[private]\n");
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    EXPECT_EQ(files.GetDefaultObject(300), nullptr);

    const fs::path file = m_Folder / "default.SMP";
    // The file must exist and contain data id 300, the id the part is created with.
    halden::test::filemgr::WriteContainer(file, {300}, CFAttrValueList());
    CTestApplication application(file, true);
    EXPECT_EQ(files.LoadDefaultObjects(application), 1);
    // The application is asked for the default sample file named by CDefaults, with kind 4, even
    // though the test part then uses its own file.
    EXPECT_EQ(application.m_Spec, defaults.GetDefaultSampleSpec());
    EXPECT_EQ(application.m_nKind, 4);
    CCoordSubset* pDefault = files.GetDefaultObject(300);
    ASSERT_NE(pDefault, nullptr);
    EXPECT_EQ(files.GetGeneralDefault(), pDefault);
    // No object was registered for 1021, so the general default answers. The shell lookup at the
    // end is stricter and finds nothing for the same id.
    EXPECT_EQ(files.GetDefaultObject(1021), pDefault);
    EXPECT_FALSE(files.RegisterDefaultObject(nullptr));
    // Without a shell the file subsystem says which file is the default one
    // of a data code: the general default answers for its own code only.
    EXPECT_TRUE(pDefault->IsDefaultFile());
    CFileSpec defaultFile;
    ASSERT_TRUE(GetShellServices().GetDefaultObjectFile(300, defaultFile));
    EXPECT_EQ(defaultFile.GetPath().ToUtf8(), pDefault->GetFileSpec().GetPath().ToUtf8());
    EXPECT_FALSE(GetShellServices().GetDefaultObjectFile(1021, defaultFile));
}

// The application returns a part that is not valid. The load must then report 0 and leave nothing
// registered, not even as the general default.
TEST_F(FileSubsystemTest, AnInvalidDefaultObjectGivesUpTheLoad)
{
    WriteSettings("[private]\n");
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    CTestApplication application(m_Folder / "missing.SMP", false);
    EXPECT_EQ(files.LoadDefaultObjects(application), 0);
    EXPECT_EQ(files.GetDefaultObject(300), nullptr);
}

TEST_F(FileSubsystemTest, OpenErrorsNameTheFile)
{
    WriteSettings("[private]\n");
    CDefaults defaults;
    settingstest::CPostWatch posts;
    // The file does not exist but its folder does; for the next spec the folder is missing too.
    // The error codes are passed in by hand, so no file is opened by the test.
    const CFileSpec writable(CStr::FromUtf8((m_Folder / "a.SMP").string()));
    const CFileSpec nowhere(CStr(u"/no/such/folder/a.SMP"));
    // The function is static, so no file subsystem is needed, only CDefaults and the watch for
    // posted messages.
    CFileSubsystem::ReportOpenError(1000, writable);
    CFileSubsystem::ReportOpenError(1004, nowhere);
    CFileSubsystem::ReportOpenError(2, writable);
    const auto texts = posts.Posted();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], CStr(MakeFormatFromId(3606) % writable.GetPath()));
    EXPECT_EQ(texts[1], CStr(MakeFormatFromId(5027) % nowhere.GetPath()));
    // For code 2 only the presence of the path is checked, not the whole wording. Find gives -1
    // when the text is not found.
    EXPECT_NE(texts[2].Find(writable.GetPath()), -1);
}

// A file counts as listed when the model named in it is in the list with kind 1; being in the list
// with another kind is not enough.
TEST_F(FileSubsystemTest, OnlyFilesOfListedModelsAreListedModelFiles)
{
    WriteSettings("[private]\n");
    CDefaults defaults;
    CFileSubsystem files(CStr(u"Model"));
    files.SetModelList({{CStr(u"Listed"), 1}, {CStr(u"Other kind"), 2}});
    // A file that does not exist gives false and not an error.
    EXPECT_FALSE(files.IsListedModelFile(CFileSpec(CStr::FromUtf8((m_Folder / "none.SMP").string()))));
    struct SCase { const char* name; const char16_t* model; bool listed; };
    const SCase cases[] = {
        {"listed.SMP", u"Listed", true},
        {"other.SMP", u"Other kind", false},   // a model of another kind
        {"unknown.SMP", u"Unknown", false},
    };
    for (const SCase& c : cases) {
        const fs::path path = m_Folder / c.name;
        // The model name is stored as attribute 0 of the container, which is where the lookup has
        // to find it.
        halden::test::filemgr::WriteContainer(path, {300}, {CFAttrValue(0, CStr(c.model))});
        EXPECT_EQ(files.IsListedModelFile(CFileSpec(CStr::FromUtf8(path.string()))), c.listed) << c.name;
    }
}

} // namespace
