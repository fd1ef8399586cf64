// The problem report: its settings part byte for byte and written again and
// again; the dialog (2511) run modally and driven headless, its file list,
// the archive read back with Python's zipfile (entries in order, the user
// information in UTF-16LE with line feeds alone, no temporary copy left),
// the question before an older user-information file is replaced, the
// proposed name, Cancel keeping the old contact details, and what could not
// be added or written. With a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Format.h"
#include "support/LogUIDouble.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "diagnostics/ProblemDiagnosticData.h"
#include "diagnostics/editors/ProblemDiagnosticDlg.h"
#include "diagnostics/ProblemReportArchive.h"
#include "diagnostics/editors/DiagnosticsEditors.h"
#include "diagnostics/DiagTestSupport.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLogDB.h"
#include "platform/AtomicFile.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "storage/FileManager.h"
#include "support/MainWindow.h"
#include "support/StopPictures.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListBoxField.h"

namespace fs = std::filesystem;

// ---- what the diagnostics tests share (DiagTestSupport.h) ------------------------------

void diagtest::SavePicture(CWnd* pWnd, const char* pszName)
{
    // No pixels are compared; the size only rules out a picture that is missing or next to
    // nothing.
    EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(pWnd, pszName)), 1000u) << pszName;
}

using diagtest::kZone;
using diagtest::LocalTime;
using diagtest::SavePicture;
using diagtest::SpecOf;

namespace {

// Turns the program's own file spec into a standard path, for the checks made directly on the
// disk.
fs::path PathOf(const CFileSpec& spec) { return fs::path(spec.GetPath().ToUtf8()); }

// The text's bytes in UTF-16LE, low byte first whatever the machine's own order, without mark or
// terminator: "A" gives 41 00. Callers add FF FE or the closing zeros where the format has them.
std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Lower-case digits, because the results are compared with what Python's hex() prints. The loop
// takes unsigned bytes, so that 0xFF gives "ff" and not a negative index.
std::string Hex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

// What the Python script prints when run on the archive (the script is
// written beside it).
std::string RunPythonOnArchive(const std::string& script, const fs::path& archive)
{
    const fs::path file = archive.parent_path() / "read_zip.py";
    halden::test::WriteFileText(file, script);
    // Starts as a failure, so a run that sets no status cannot pass for a good one.
    int status = -1;
    // The quotes keep a path with blanks in one piece; neither path may hold a single quote
    // itself.
    const std::string out =
        halden::test::RunTool("/usr/bin/python3 '" + file.string() + "' '" + archive.string() + "'", &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

// The entries of an archive as Python's zipfile reads them: "ok" when
// testzip finds nothing wrong, then one line per entry, its name and its
// bytes in hexadecimal.
std::vector<std::string> ZipEntries(const fs::path& archive, std::vector<std::string>* pContents = nullptr)
{
    // An outside reader is used so that the archive is judged by something other than the code
    // that wrote it.
    std::istringstream lines(RunPythonOnArchive("import sys, zipfile\n"
                                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                                 "print('ok' if z.testzip() is None else 'bad')\n"
                                                 "for i in z.infolist():\n"
                                                 "    print(i.filename, z.read(i).hex())\n",
                                                 archive));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "ok");
    std::vector<std::string> names;
    while (std::getline(lines, line)) {
        // Split at the last blank: the hexadecimal part holds none, while an entry's name may. An
        // empty entry leaves its name and an empty text.
        const std::size_t blank = line.rfind(' ');
        names.push_back(line.substr(0, blank));
        if (pContents)
            pContents->push_back(line.substr(blank + 1));
    }
    return names;
}

// Counted up by MakeConfig, so each test has a unit, a settings section and a folder of its own.
// The first unit is 41.
int g_nUnit = 40;

// A unit with its serial in the settings; its folder below the program's.
class CReportConfig : public CInstConfigBase {
public:
    // The format must give the section name MakeConfig writes the serial under, "Unit 41" for the
    // first.
    explicit CReportConfig(int nUnit) : CInstConfigBase(nUnit, CStr(), CStr(u"Unit %d")) {}
};

// Writes the serial first and builds the configuration afterwards, so the serial is there whenever
// the configuration reads it.
std::shared_ptr<CReportConfig> MakeConfig(const std::string& serial)
{
    const int nUnit = ++g_nUnit;
    ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), CStr::FromUtf8("Unit " + std::to_string(nUnit)),
                       CStr(u"Serial"), CStr::FromUtf8(serial));
    return std::make_shared<CReportConfig>(nUnit);
}

// The unit as the report sees it, with a real configuration but an information file of its own
// making, whose text numbers the writes.
class CTestUnit : public CProblemReportUnit {
public:
    explicit CTestUnit(std::shared_ptr<CInstConfigBase> pConfig) : m_pConfig(std::move(pConfig)) {}
    std::shared_ptr<CInstConfigBase> GetConfig() const override { return m_pConfig; }
    // Counts the call before writing, so the first file says "Unit information 1".
    // WriteFileAtomically gives 0 for success, which becomes true here.
    bool WriteUnitInfoFile() override
    {
        ++nInfoWrites;
        return platform::WriteFileAtomically(m_pConfig->GetInfoFileSpec().GetPath().ToUtf8(),
                                             "\xFF\xFE" + Utf16(u"Unit information " + CStr::FromUtf8(std::to_string(nInfoWrites)).ToU16String())) == 0;
    }
    int nInfoWrites = 0;

private:
    std::shared_ptr<CInstConfigBase> m_pConfig;
};

// The dialog with its choosers, its settings file and its clock given by
// the test.
class CTestProblemDlg : public CProblemDiagnosticDlg {
public:
    using CProblemDiagnosticDlg::CProblemDiagnosticDlg;
    // The answers of the file chooser, one list for each press of Add, used from the front; once
    // none is left, the chooser counts as cancelled.
    std::vector<std::vector<CFileSpec>> chosen;
    // The archive chooser's answer; left empty, it stands for Cancel.
    CFileSpec archive;
    // The name the dialog proposed, kept even when the chooser is cancelled, so a test can tell
    // that the chooser was reached.
    CFileSpec proposed;
    CFileSpec settings;

protected:
    bool ChooseReportFiles(std::vector<CFileSpec>& files) override
    {
        if (chosen.empty())
            return false;
        files = chosen.front();
        chosen.erase(chosen.begin());
        return true;
    }
    bool ChooseArchive(const CFileSpec& proposal, CFileSpec& result) override
    {
        proposed = proposal;
        if (archive.IsEmpty())
            return false;
        result = archive;
        return true;
    }
    CFileSpec GetSettingsFile() const override { return settings; }
    // A fixed day, because the proposed archive name is made from the date.
    std::time_t Now() const override { return LocalTime(2024, 3, 5, 10, 0, 0); }
};

class ProblemDiagnosticTest : public ::testing::Test {
protected:
    // Builds a unit with each file a full report takes: event log, calibration copy and settings
    // file. The time zone comes first, so that local times are worked out in kZone from the start.
    void SetUp() override
    {
        ::setenv("TZ", kZone, 1);
        ::tzset();
        platform::EnsureWindowSystem();
        ASSERT_NE(m_Main.Open({900, 700}, u"Halden"), nullptr);
        folder = halden::test::FreshFolder();
        m_pLog = std::make_shared<SLogUIRecord>();
        // The logger is parted from any window it still has before the double is attached; from
        // then on messages and questions land in m_pLog, which also supplies the answers.
        GetLogger()->Detach();
        LogAttachWindow(std::make_unique<CLogUIDouble>(m_pLog, SpecOf(folder / "problem.LOG"), 200 * 1024));
        // Must be worked out before MakeConfig raises the counter, so that serial and unit number
        // agree: unit 41 gets PR41.
        const std::string serial = "PR" + std::to_string(g_nUnit + 1);
        m_pConfig = MakeConfig(serial);
        unitFolder = PathOf(m_pConfig->GetUnitFolder());
        fs::create_directories(unitFolder);
        // The calibration copy may lie in another folder than the unit's, so its own parent is
        // created too.
        fs::create_directories(PathOf(m_pConfig->GetCalibrationCopySpec()).parent_path());
        // These are plain texts, not a real database or calibration; each holds the serial, so an
        // entry's bytes show which file they came from.
        halden::test::WriteFileText(PathOf(GetInstLogDatabaseFile(m_pConfig)), "SQLite format 3 of " + serial);
        halden::test::WriteFileText(PathOf(m_pConfig->GetCalibrationCopySpec()), "calibration of " + serial);
        halden::test::WriteFileText(folder / "halden.ini", "[private]\nPCIP=127.0.0.1\n");
        m_pUnit = std::make_unique<CTestUnit>(m_pConfig);
        m_pData = std::make_unique<CProblemDiagnosticData>(m_pConfig->GetProblemReportFileSpec(), &manager);
        InstallDiagnosticsEditors();
    }
    // The data part goes first, while logger and window are still there; the time zone is given
    // back last, for the tests that follow in the same process.
    void TearDown() override
    {
        m_pData.reset();
        GetLogger()->Detach();
        m_Main.Close();
        ::unsetenv("TZ");
        ::tzset();
    }
    // The dialog gets plain pointers to the fixture's data and unit, so it must not outlive them.
    std::unique_ptr<CTestProblemDlg> MakeDialog()
    {
        auto pDialog = std::make_unique<CTestProblemDlg>(m_pData.get(), m_pUnit.get());
        pDialog->settings = SpecOf(folder / "halden.ini");
        return pDialog;
    }
    // Runs the dialog modally with the action; true on OK.
    bool Run(CTestProblemDlg& dialog, std::function<void(CTestProblemDlg&)> action)
    {
        // Registered beforehand, since RunModal does not return until the dialog is closed; the
        // action has to close it. The cast holds as long as the next modal dialog is the one
        // passed in.
        platform::test::OnNextModalDialog([action](CDialog& shown) {
            action(static_cast<CTestProblemDlg&>(shown));
            // A failed step leaves the dialog open: it must not hang.
            if (::testing::Test::HasFailure() && ::IsWindow(shown.GetSafeHwnd()))
                shown.EndDialog(IDABORT);
        });
        const bool bOK = dialog.RunModal();
        // Nothing pending means the action was really taken up; otherwise a dialog that never
        // opened could pass with none of its checks run.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        return bOK;
    }
    CFileSpec MakeFile(const std::string& name, const std::string& text)
    {
        halden::test::WriteFileText(folder / name, text);
        return SpecOf(folder / name);
    }
    // The texts as listed, with the empty item at the end, which GetReportFiles leaves out.
    std::vector<std::string> ListTexts(CTestProblemDlg& dialog)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < dialog.GetFileList()->GetItemCount(); ++i)
            texts.push_back(dialog.GetFileList()->GetItemText(i).ToUtf8());
        return texts;
    }
    // Names in the calibration copy's folder that look like a temporary copy: a GUID in braces
    // with upper-case digits and ".dat". An empty result means the copy was cleared away.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        const std::regex guid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}\.dat)");
        for (const auto& entry : fs::directory_iterator(PathOf(m_pConfig->GetCalibrationCopySpec()).parent_path()))
            if (std::regex_match(entry.path().filename().string(), guid))
                names.push_back(entry.path().filename().string());
        return names;
    }
    // The texts of one kind of post, in the order they were made, so that questions and errors can
    // be checked apart.
    std::vector<std::string> PostsOfKind(int nKind) const
    {
        std::vector<std::string> texts;
        for (const auto& post : m_pLog->posts)
            if (post.kind == nKind)
                texts.push_back(CStr(post.text).ToUtf8());
        return texts;
    }
    // The unit's name text, which is the serial; the names of the unit's entries in the archive
    // are built from it.
    std::string Serial() const { return m_pConfig->GetNameText().ToUtf8(); }

    // Declared before m_Main, which is built from it. In the same way manager stands before
    // m_pData, which is given its address.
    CWinApp m_App{u"Halden"};
    halden::test::CMainWindow m_Main{m_App};
    fs::path folder;
    fs::path unitFolder;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<SLogUIRecord> m_pLog;
    std::shared_ptr<CReportConfig> m_pConfig;
    std::unique_ptr<CTestUnit> m_pUnit;
    std::unique_ptr<CProblemDiagnosticData> m_pData;
};

TEST_F(ProblemDiagnosticTest, TheSettingsPartHoldsFiveTexts)
{
    EXPECT_EQ(m_pData->GetCode(), 1617);
    EXPECT_TRUE(m_pData->IsValid());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m_pData->GetInfo(i).IsEmpty());
    // GetInfo hands out the field itself, so the tests set a text by assigning to it.
    m_pData->GetInfo(0) = CStr(u"Ann");
    m_pData->GetInfo(4) = CStr(u"ann@example.org");
    std::ostringstream os;
    ASSERT_NE(m_pData->Write(os), 0);
    // Version 1, then five text records (E0, form 1, byte count, UTF-16LE
    // with its terminator; an empty text has no bytes).
    std::string expected("\x01", 1);
    auto text = [&](const std::u16string& s) {
        expected += std::string("\xE0\x01\x00", 3);
        // The count is in bytes and includes the terminator: "Ann" has 2 * 3 + 2 = 8, the address
        // of 15 characters 32. With five heads of 7 bytes and the version byte the whole part is
        // 76 bytes.
        const std::uint32_t n = s.empty() ? 0 : static_cast<std::uint32_t>(2 * s.size() + 2);
        // The count is four bytes, lowest first: 8 is written as 08 00 00 00.
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        if (!s.empty())
            expected += Utf16(s) + std::string(2, '\0');
    };
    for (const char16_t* s : {u"Ann", u"", u"", u"", u"ann@example.org"})
        text(s);
    EXPECT_EQ(halden::test::HexBytes(os.str()), halden::test::HexBytes(expected));
    // GetSize must agree with what Write really puts out, byte for byte.
    EXPECT_EQ(m_pData->GetSize(), os.str().size());
    halden::test::OfferFuzzSeed("problem_settings", os.str());
    ASSERT_TRUE(m_pData->Save());
    // Bound to a file of another name and filled from the stream, so the texts it shows can only
    // have come from the bytes above.
    CProblemDiagnosticData again(SpecOf(folder / "copy.dat"), &manager);
    std::istringstream in(os.str());
    ASSERT_NE(again.Read(in), 0);
    EXPECT_EQ(again.GetInfo(4).ToUtf8(), "ann@example.org");
    // A record cut short leaves five empty texts.
    std::istringstream cut(os.str().substr(0, os.str().size() - 3));
    // The three missing bytes belong to the last text, yet the first is emptied too, though it was
    // read whole and the object held good texts before: a failed read leaves no mixture.
    EXPECT_EQ(again.Read(cut), 0);
    EXPECT_TRUE(again.GetInfo(0).IsEmpty());
}

TEST_F(ProblemDiagnosticTest, TheArchiveHoldsEverythingInOrderAndTheUserInformationInUtf16)
{
    // Field 3 is left unset on purpose; it must still give a line with its label and no text.
    m_pData->GetInfo(0) = CStr(u"Ann Example");
    m_pData->GetInfo(1) = CStr(u"Example Ltd\r\nMain Street 1\r\nTown");
    m_pData->GetInfo(2) = CStr(u"+47 1234");
    m_pData->GetInfo(4) = CStr(u"ann@example.org");
    const CFileSpec x = MakeFile("X.SMP", "sample X");
    const CFileSpec a = MakeFile("A.SMP", "sample A");
    const CFileSpec b = MakeFile("B.SMP", "sample B");
    const CFileSpec c = MakeFile("C.SMP", "sample C");
    auto pDialog = MakeDialog();
    // The first press of Add brings X alone, the second the other three.
    pDialog->chosen = {{x}, {a, b, c}};
    pDialog->archive = SpecOf(folder / "report.zip");
    const bool bOK = Run(*pDialog, [&](CTestProblemDlg& dialog) {
        // A fresh list holds just the empty item, which stands for the end of the list and cannot
        // be removed.
        EXPECT_EQ(ListTexts(dialog), std::vector<std::string>{""});
        EXPECT_FALSE(dialog.GetRemoveButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_ADD));
        // The empty item selected: A, B and C go to the end, in reverse.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CProblemDiagnosticDlg::IDC_FILES, 1));
        EXPECT_FALSE(dialog.GetRemoveButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_ADD));
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{x.GetPath().ToUtf8(), c.GetPath().ToUtf8(),
                                                               b.GetPath().ToUtf8(), a.GetPath().ToUtf8(), ""}));
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CProblemDiagnosticDlg::IDC_FILES, 0));
        EXPECT_TRUE(dialog.GetRemoveButton()->IsEnabled());
        EXPECT_TRUE(dialog.GetRemoveAllButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_REMOVE));
        // With X removed, this order, not the one in which the files were chosen, is the order of
        // the archive.
        EXPECT_EQ(dialog.GetReportFiles(), (std::vector<CFileSpec>{c, b, a}));
        // Typed with carriage returns, as an edit field gives them, to show further down that the
        // report keeps the line feeds alone.
        EXPECT_TRUE(platform::test::TypeText(&dialog, CProblemDiagnosticDlg::IDC_NOTE,
                                             u"The pump stops.\r\nAfter a minute."));
        SavePicture(&dialog, "diagnostics_problem_report.png");
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        // The dialog stays open.
        EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDOK));
    });
    EXPECT_TRUE(bOK);
    // No post of any kind: a complete report without an older user-information file gives neither
    // a question nor an error.
    EXPECT_TRUE(m_pLog->posts.empty()) << CStr(m_pLog->posts.empty() ? u"" : m_pLog->posts[0].text).ToUtf8();

    // On 5 March 2024 the proposal is 5507 with 2024, 3 and 5, and ".zip".
    EXPECT_EQ(pDialog->proposed.GetFileName().ToUtf8(),
              FormatToStr(MakeFormatFromId(5507) % 2024 % 3 % 5).ToUtf8() + ".zip");

    std::vector<std::string> contents;
    const std::string serial = Serial();
    // The fixed order: the user information, the chosen files as listed, the settings file, the
    // unit's information, its event log and last the calibration.
    EXPECT_EQ(ZipEntries(folder / "report.zip", &contents),
              (std::vector<std::string>{"UserInformation.TXT", "C.SMP", "B.SMP", "A.SMP", "halden.ini",
                                        "info" + serial + ".dat", serial + "LOG.DB3", "cal" + serial + ".dat"}));
    ASSERT_EQ(contents.size(), 8u);
    EXPECT_EQ(contents[1], Hex("sample C"));
    // The number 1 shows that the information was written for this report, and written once.
    EXPECT_EQ(contents[5], Hex("\xFF\xFE" + Utf16(u"Unit information 1")));
    EXPECT_EQ(contents[6], Hex("SQLite format 3 of " + serial));
    EXPECT_EQ(contents[7], Hex("calibration of " + serial));
    EXPECT_EQ(m_pUnit->nInfoWrites, 1);

    // FF FE, then six lines of label and text, each ended by 0A 00 alone.
    std::string user("\xFF\xFE", 2);
    const char16_t* texts[] = {u"Ann Example", u"Example Ltd\nMain Street 1\nTown", u"+47 1234", u"",
                               u"ann@example.org", u"The pump stops.\nAfter a minute."};
    for (int i = 0; i < 6; ++i)
        user += Utf16(CStr(static_cast<UINT>(5500 + i)).ToU16String() + texts[i] + u"\n");
    EXPECT_EQ(contents[0], Hex(user));
    EXPECT_EQ(contents[0].find("0d00"), std::string::npos);
    // The stored field has line feeds alone too.
    EXPECT_EQ(m_pData->GetInfo(1).ToUtf8(), "Example Ltd\nMain Street 1\nTown");
    // The user information and the calibration's copy are gone again.
    EXPECT_FALSE(fs::exists(unitFolder / "UserInformation.TXT"));
    EXPECT_TRUE(Temporaries().empty());
}

// A unit whose serial holds a drive and dots, and chosen files of its
// folder named with Windows separators, a drive and a line break: every
// entry, as Python's zipfile reads it, is a plain name under both '/' and
// '\', unique without regard to case, and the user information names each
// changed entry with its file.
TEST_F(ProblemDiagnosticTest, EveryEntryIsAPlainNameForEveryUnzipper)
{
    // Two characters need changing here: the colon and the second dot, so "C:.." appears as "C_._"
    // in the names of the unit's entries. The fixture's own unit is not used, so folders and files
    // are made again below.
    auto pConfig = MakeConfig("C:..");
    const fs::path folderOfUnit = PathOf(pConfig->GetUnitFolder());
    fs::create_directories(folderOfUnit);
    fs::create_directories(PathOf(pConfig->GetCalibrationCopySpec()).parent_path());
    halden::test::WriteFileText(PathOf(GetInstLogDatabaseFile(pConfig)), "event log");
    halden::test::WriteFileText(PathOf(pConfig->GetCalibrationCopySpec()), "calibration");
    CTestUnit unit(pConfig);
    fs::create_directories(folderOfUnit / "other");
    // On the system the tests run on, a backslash, a colon and a line break are ordinary
    // characters, so the first three are single files within the folder. The last two differ only
    // in case and lie in different folders.
    const std::vector<std::pair<fs::path, std::string>> files = {
        {folderOfUnit / "..\\..\\x.dat", "parent"},
        {folderOfUnit / "C:\\y.txt", "drive"},
        {folderOfUnit / "a\nb.txt", "line break"},
        {folderOfUnit / "C__y.txt", "plain"},
        {folderOfUnit / "Same.SMP", "first"},
        {folderOfUnit / "other" / "same.smp", "second"},
    };
    std::vector<CFileSpec> chosen;
    for (const auto& [path, text] : files) {
        halden::test::WriteFileText(path, text);
        chosen.push_back(SpecOf(path));
    }
    auto pDialog = std::make_unique<CTestProblemDlg>(m_pData.get(), &unit);
    pDialog->settings = SpecOf(folder / "halden.ini");
    // Add lists the files in reverse, so they are handed over backwards; the archive then follows
    // the order of the table, and the checks can use its index.
    pDialog->chosen = {{chosen.rbegin(), chosen.rend()}};   // listed in reverse
    pDialog->archive = SpecOf(folder / "names.zip");
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_ADD));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    ASSERT_NE(pDialog->GetLastResult(), nullptr);
    // Changing names is no failure: there is no error, and not one file is left out.
    EXPECT_EQ(pDialog->GetLastResult()->nError, 0);
    EXPECT_TRUE(pDialog->GetLastResult()->notAdded.empty());

    // Read by Python alone: each name with its verdict under both systems'
    // rules, its bytes, and whether the names are unique.
    std::istringstream lines(RunPythonOnArchive(R"(import ntpath, posixpath, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print('ok' if z.testzip() is None else 'bad')
names = [i.filename for i in z.infolist()]
for n in names:
    plain = (n not in ('', '.', '..') and '/' not in n and '\\' not in n and ':' not in n
             and '..' not in n and all(32 <= ord(c) < 127 for c in n)
             and posixpath.basename(n) == n and ntpath.basename(n) == n
             and ntpath.splitdrive(n)[0] == '' and not n.endswith(('.', ' ')))
    print('plain' if plain else 'UNSAFE', z.read(n).hex(), n.encode('unicode_escape').decode())
print('unique' if len({n.lower() for n in names}) == len(names) else 'repeated')
)",
                                                 folder / "names.zip"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "ok");
    std::vector<std::string> names;
    std::vector<std::string> contents;
    // Both tests look for a word at the very start of the line. The loop ends at the first line
    // with neither word, which stays in line and is the verdict on uniqueness checked after it.
    while (std::getline(lines, line) && (line.rfind("plain ", 0) == 0 || line.rfind("UNSAFE ", 0) == 0)) {
        EXPECT_EQ(line.substr(0, 6), "plain ") << line;
        std::istringstream fields(line);
        std::string verdict, hex, name;
        fields >> verdict >> hex;
        // The name is taken as the rest of the line, since it may hold blanks. Verdict and bytes
        // come before it and hold none, and no file here is empty, so the three fields cannot
        // shift.
        std::getline(fields >> std::ws, name);
        names.push_back(name);
        contents.push_back(hex);
    }
    EXPECT_EQ(line, "unique");
    // "C:\y.txt" becomes "C__y.txt" and takes that name, so the file really called so has to move
    // to "C__y-2.txt". "same.smp" gives way to "Same.SMP" because case does not count.
    EXPECT_EQ(names, (std::vector<std::string>{"UserInformation.TXT", ".__.__x.dat", "C__y.txt", "a_b.txt",
                                               "C__y-2.txt", "Same.SMP", "same-2.smp", "halden.ini",
                                               "infoC_._.dat", "C_._LOG.DB3", "calC_._.dat"}));
    ASSERT_EQ(contents.size(), 11u);
    // Entry 0 is the user information, so file i is entry i + 1. The bytes prove that each new
    // name stands for the right file, which the names alone would not.
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(contents[i + 1], Hex(files[i].second)) << names[i + 1];
    EXPECT_EQ(contents[9], Hex("event log"));
    EXPECT_EQ(contents[10], Hex("calibration"));

    // After the six lines of the user's details, one line per changed name,
    // the original with its line break written out.
    auto renamed = [](const std::string& entry, const std::string& original) {
        // One line as the report writes it: string 5514 with the entry's name first and the file's
        // full path second.
        return Utf16(FormatToStr(MakeFormatFromId(5514) % CStr::FromUtf8(entry) % CStr::FromUtf8(original))
                         .ToU16String() +
                     u"\n");
    };
    auto path = [&chosen](std::size_t i) { return chosen[i].GetPath().ToUtf8(); };
    // Written as it is, the break in the path would split the report's line in two.
    std::string lineBreak = path(2);
    lineBreak.replace(lineBreak.find('\n'), 1, "<U+000A>");
    // Only changed names are listed, in archive order. "Same.SMP", at index 4, and the settings
    // file kept theirs and are missing here: five chosen files and three of the unit's make the
    // eight counted below. The calibration is named by its real path, not by that of the temporary
    // copy.
    const std::string expectedTail =
        renamed(".__.__x.dat", path(0)) + renamed("C__y.txt", path(1)) + renamed("a_b.txt", lineBreak) +
        renamed("C__y-2.txt", path(3)) + renamed("same-2.smp", path(5)) +
        renamed("infoC_._.dat", pConfig->GetInfoFileSpec().GetPath().ToUtf8()) +
        renamed("C_._LOG.DB3", GetInstLogDatabaseFile(pConfig).GetPath().ToUtf8()) +
        renamed("calC_._.dat", pConfig->GetCalibrationCopySpec().GetPath().ToUtf8());
    const std::string user = contents[0];
    // Checked first because the next line subtracts the two lengths; with a shorter text the
    // unsigned result would wrap round.
    ASSERT_GT(user.size(), Hex(expectedTail).size());
    EXPECT_EQ(user.substr(user.size() - Hex(expectedTail).size()), Hex(expectedTail));
    EXPECT_EQ(pDialog->GetLastResult()->renamed.size(), 8u);
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ProblemDiagnosticTest, NoToReplacingTheUserInformationWritesNoArchive)
{
    // Left in the place where the report puts its own file, which is what brings up the question.
    halden::test::WriteFileText(unitFolder / "UserInformation.TXT", "older");
    auto pDialog = MakeDialog();
    pDialog->archive = SpecOf(folder / "report.zip");
    // One answer for each question: No at the first press of Create, Yes at the second.
    m_pLog->answers = {LOG_ANSWER_NO, LOG_ANSWER_YES};
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_FALSE(fs::exists(folder / "report.zip"));
        EXPECT_EQ(halden::test::ReadFileText(unitFolder / "UserInformation.TXT"), "older");
        // The question comes before the unit is asked for its information, so No leaves nothing
        // written at all.
        EXPECT_EQ(m_pUnit->nInfoWrites, 0);
        // Yes: the file is replaced, added and deleted.
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_TRUE(fs::exists(folder / "report.zip"));
        EXPECT_FALSE(fs::exists(unitFolder / "UserInformation.TXT"));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    // Two equal questions: the first No is not remembered, and the second press asks again.
    EXPECT_EQ(PostsOfKind(LOG_KIND_YESNO),
              (std::vector<std::string>(2, CStr(UINT(CProblemDiagnosticDlg::IDS_REPLACE_USER_INFO)).ToUtf8())));
    EXPECT_EQ(ZipEntries(folder / "report.zip").front(), "UserInformation.TXT");
}

TEST_F(ProblemDiagnosticTest, TheArchiveChooserCancelledWritesNothing)
{
    // No archive name is set, so the chooser answers as if it were cancelled.
    auto pDialog = MakeDialog();
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    // The proposal shows that the chooser was reached; the missing result shows that no archive
    // was begun after it.
    EXPECT_FALSE(pDialog->proposed.IsEmpty());
    EXPECT_EQ(pDialog->GetLastResult(), nullptr);
    EXPECT_EQ(m_pUnit->nInfoWrites, 0);
    EXPECT_FALSE(fs::exists(unitFolder / "UserInformation.TXT"));
}

TEST_F(ProblemDiagnosticTest, AFileThatCannotBeReadIsNamedAndEveryOtherEntryIsInTheArchive)
{
    const CFileSpec a = MakeFile("A.SMP", "sample A");
    // Only named, not created, so it can be listed but not read.
    const CFileSpec missing = SpecOf(folder / "GONE.SMP");
    // The second failure concerns one of the unit's own files, so that chosen and fixed entries
    // are both covered.
    fs::remove(PathOf(m_pConfig->GetCalibrationCopySpec()));
    auto pDialog = MakeDialog();
    pDialog->chosen = {{a, missing}};
    pDialog->archive = SpecOf(folder / "report.zip");
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_ADD));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    const std::string serial = Serial();
    // The two files are simply absent; the rest keeps its usual order, and no empty entry stands
    // in for them.
    EXPECT_EQ(ZipEntries(folder / "report.zip"),
              (std::vector<std::string>{"UserInformation.TXT", "A.SMP", "halden.ini",
                                        "info" + serial + ".dat", serial + "LOG.DB3"}));
    // One message after the archive is closed, naming both files.
    const std::vector<std::string> errors = PostsOfKind(LOG_KIND_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // String 5512 with the archive's path and the list of files, one to a line in archive order.
    // The calibration appears under its own path, since a temporary name would tell the user
    // nothing.
    EXPECT_EQ(errors[0], FormatToStr(MakeFormatFromId(5512) % pDialog->archive.GetPath() %
                                     (missing.GetPath() + u"\n" + m_pConfig->GetCalibrationCopySpec().GetPath()))
                             .ToUtf8());
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ProblemDiagnosticTest, AUnitThatKeepsItsEventLogInItsFileStoreSendsThatFileWithoutAWarning)
{
    const std::string serial = Serial();
    // The database is taken away and the log put in the unit's folder as the serial with ".log".
    fs::remove(PathOf(GetInstLogDatabaseFile(m_pConfig)));
    halden::test::WriteFileText(unitFolder / (serial + ".log"), "event log of " + serial);
    auto pDialog = MakeDialog();
    pDialog->archive = SpecOf(folder / "report.zip");
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    std::vector<std::string> contents;
    // The log takes the place the database would have had, between the unit's information and the
    // calibration.
    EXPECT_EQ(ZipEntries(folder / "report.zip", &contents),
              (std::vector<std::string>{"UserInformation.TXT", "halden.ini", "info" + serial + ".dat", serial + ".log",
                                        "cal" + serial + ".dat"}));
    ASSERT_EQ(contents.size(), 5u);
    EXPECT_EQ(contents[3], Hex("event log of " + serial));
    // The absent database is not reported as a file that could not be added.
    EXPECT_TRUE(PostsOfKind(LOG_KIND_ERROR).empty());
}

TEST_F(ProblemDiagnosticTest, AnArchiveThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    auto pDialog = MakeDialog();
    // The folder does not exist, so the archive cannot be opened for writing.
    pDialog->archive = SpecOf(folder / "no such folder" / "report.zip");
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_CREATE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
    ASSERT_NE(pDialog->GetLastResult(), nullptr);
    EXPECT_NE(pDialog->GetLastResult()->nError, 0);
    const std::vector<std::string> errors = PostsOfKind(LOG_KIND_ERROR);
    // One message for the whole failure, not one for each entry that could not be written.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("report.zip"), std::string::npos) << errors[0];
    // The missing folder is not made on the user's behalf, and the user information and the
    // calibration copy are cleared away although the report failed.
    EXPECT_FALSE(fs::exists(folder / "no such folder"));
    EXPECT_FALSE(fs::exists(unitFolder / "UserInformation.TXT"));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ProblemDiagnosticTest, RemovingAllFilesSelectsTheFirstItem)
{
    auto pDialog = MakeDialog();
    pDialog->chosen = {{MakeFile("A.SMP", "a"), MakeFile("B.SMP", "b")}};
    Run(*pDialog, [&](CTestProblemDlg& dialog) {
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_ADD));
        EXPECT_EQ(dialog.GetReportFiles().size(), 2u);
        // Another item than the first is selected beforehand, so the selection at 0 further down
        // must come from Remove All.
        EXPECT_TRUE(platform::test::ChooseListEntry(&dialog, CProblemDiagnosticDlg::IDC_FILES, 1));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, CProblemDiagnosticDlg::IDC_REMOVE_ALL));
        EXPECT_TRUE(dialog.GetReportFiles().empty());
        EXPECT_EQ(ListTexts(dialog), std::vector<std::string>{""});
        EXPECT_EQ(dialog.GetFileList()->GetSelection(), 0);
        // Only the empty item is left, so there is nothing more to remove.
        EXPECT_FALSE(dialog.GetRemoveAllButton()->IsEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDCANCEL));
    });
}

TEST_F(ProblemDiagnosticTest, CancelKeepsTheOldContactDetailsAndOKTheNewOnes)
{
    m_pData->GetInfo(0) = CStr(u"Old Name");
    ASSERT_TRUE(m_pData->Save());
    // As the unit's command does: reload, run, save after OK, reload after
    // Cancel.
    for (const bool bOK : {false, true}) {
        m_pData->Load();
        platform::test::OnNextModalDialog([bOK](CDialog& dialog) {
            // This is the dialog RunDialog makes itself, not the test's own; no chooser opens,
            // because neither Add nor Create is pressed.
            EXPECT_TRUE(platform::test::TypeText(&dialog, CProblemDiagnosticDlg::IDC_INFO1, u"New Name"));
            EXPECT_TRUE(platform::test::ClickControl(&dialog, bOK ? IDOK : IDCANCEL));
        });
        EXPECT_EQ(m_pData->RunDialog(m_pUnit.get()), bOK);
        if (bOK) {
            ASSERT_TRUE(m_pData->Save());
        }
        else
            m_pData->Load();
        EXPECT_EQ(m_pData->GetInfo(0).ToUtf8(), bOK ? "New Name" : "Old Name");
    }
    // From the file, in a new part.
    m_pData.reset();
    CProblemDiagnosticData again(m_pConfig->GetProblemReportFileSpec(), &manager);
    EXPECT_EQ(again.GetInfo(0).ToUtf8(), "New Name");
}

TEST(ProblemReportArchive, TheCopysNameIsSixteenRandomBytesInHexadecimal)
{
    std::u16string first;
    std::u16string second;
    ASSERT_TRUE(MakeGuidText(first));
    ASSERT_TRUE(MakeGuidText(second));
    // Braces round 32 upper-case digits in groups of 8, 4, 4, 4 and 12: two digits for each of the
    // sixteen bytes.
    const std::regex guid(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
    EXPECT_TRUE(std::regex_match(CStr(first).ToUtf8(), guid)) << CStr(first).ToUtf8();
    EXPECT_NE(first, second);
    // Only the pair of carriage return and line feed becomes a single line feed; the lone carriage
    // return between b and c stays.
    CStr text(u"a\r\nb\rc\n\r\n");
    MakeLineFeeds(text);
    EXPECT_EQ(text.ToU16String(), u"a\nb\rc\n\n");
}

TEST(ProblemReportArchive, EntryNamesAreMadeSafeAndUnique)
{
    struct SCase {
        std::u16string name;
        std::string safe;
    };
    // Separators, colons, control characters, wildcards and anything outside ASCII become one
    // underscore each, look-alike slashes included. A dot after a dot is replaced, and so is a dot
    // or blank at the end: "..\" gives ".__" and ".." gives "._". Windows device names get an
    // underscore in front, with or without an extension, but "console" is not one of them.
    const SCase cases[] = {
        {u"A.SMP", "A.SMP"},
        {u"..\\..\\..\\evil-backslash.txt", ".__.__.__evil-backslash.txt"},
        {u"C:\\evil-drive.txt", "C__evil-drive.txt"},
        {u"info..\\..\\x.dat", "info.__.__x.dat"},
        {u"../x", ".__x"},
        {u"new\nline.txt", "new_line.txt"},
        {u"tab\there\x7F.txt", "tab_here_.txt"},
        {u"a<b>c\"d|e?f*g.txt", "a_b_c_d_e_f_g.txt"},
        {u"Gr\u00F6\u00DFe \u2215 \uFF3C.smp", "Gr__e _ _.smp"},
        {u"trailing.", "trailing_"},
        {u"trailing ", "trailing_"},
        {u"..", "._"},
        {u".", "_"},
        {u"", "_"},
        {u"NUL", "_NUL"},
        {u"con.txt", "_con.txt"},
        {u"COM1.dat", "_COM1.dat"},
        {u"console.txt", "console.txt"},
        {u".hidden", ".hidden"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MakeSafeEntryName(c.name), c.safe) << CStr(c.name).ToUtf8();
    // Unique without regard to case; the number goes before the extension.
    std::vector<std::string> taken{"UserInformation.TXT"};
    // Each name given out joins the taken ones, so the results below depend on the order of the
    // calls.
    EXPECT_EQ(MakeUniqueEntryName(u"userinformation.txt", taken), "userinformation-2.txt");
    EXPECT_EQ(MakeUniqueEntryName(u"A.SMP", taken), "A.SMP");
    EXPECT_EQ(MakeUniqueEntryName(u"a.smp", taken), "a-2.smp");
    // The name asked for was given out on the line before, so it gets a number of its own after
    // the one it already has.
    EXPECT_EQ(MakeUniqueEntryName(u"a-2.smp", taken), "a-2-2.smp");
    // "A-2.smp" would clash with "a-2.smp", so counting goes on to 3; the caller's own case is
    // kept.
    EXPECT_EQ(MakeUniqueEntryName(u"A.smp", taken), "A-3.smp");
    EXPECT_EQ(MakeUniqueEntryName(u".hidden", taken), ".hidden");
    // A dot at the very start begins no extension, so the number goes at the end and not before
    // the dot.
    EXPECT_EQ(MakeUniqueEntryName(u".HIDDEN", taken), ".HIDDEN-2");
}

// The settings part written again and again, the writer stopped after each
// of its writes: every picture holds the old or the new texts whole.
TEST_F(ProblemDiagnosticTest, ASaveStoppedAnywhereLeavesTheOldOrTheNewTexts)
{
    const fs::path picture = folder / "picture.dat";
    // The version being saved at the moment; check accepts this one and the one before it.
    unsigned nVersion = 0;
    // Off while there is no older version to fall back on, and again when the writing is over.
    bool bActive = false;
    long nPictures = 0, nOld = 0, nNew = 0;
    // Gets the bytes a stopped writer would have left, puts them in a file and loads them with a
    // manager of their own, apart from the one that is saving.
    auto check = [&](const std::string& bytes, const std::string& where) {
        if (!bActive)
            return;
        halden::test::WriteFileText(picture, bytes);
        CFileManager other(CStr(u"HALDEN-1"), false);
        CProblemDiagnosticData read(SpecOf(picture), &other);
        ASSERT_TRUE(read.IsValid()) << where;
        const std::string name = read.GetInfo(0).ToUtf8();
        // An empty name would make stoul throw, and would mean that the texts were lost.
        ASSERT_FALSE(name.empty()) << where;
        const unsigned v = static_cast<unsigned>(std::stoul(name));
        ASSERT_TRUE(v == nVersion || v + 1 == nVersion) << where << ": version " << v;
        // The second text's length follows from the number in the first: version 2 has 74
        // characters, version 29 has 1073. A picture with one text old and the other new would
        // fail here.
        EXPECT_EQ(read.GetInfo(1).ToUtf8(), std::string(v * 37 % 3000, 'x')) << where;
        (v == nVersion ? nNew : nOld) += 1;
        ++nPictures;
    };
    // Held by pointer so that it can be ended before the counters are judged.
    auto pictures = std::make_unique<halden::test::CStopPictures>(check);
    {
        CProblemDiagnosticData data(SpecOf(folder / "probdiagCRASH.dat"), &manager);
        // HasFailure is asked because an ASSERT within check leaves only check, not this loop.
        for (unsigned v = 1; v < 30 && !::testing::Test::HasFailure(); ++v) {
            // Set before Save, as the pictures are taken while it runs.
            nVersion = v;
            // The first save has nothing older behind it, so a stop there could leave neither
            // version; checking starts with the second.
            bActive = v > 1;
            data.GetInfo(0) = CStr::FromUtf8(std::to_string(v));
            data.GetInfo(1) = CStr::FromUtf8(std::string(v * 37 % 3000, 'x'));
            ASSERT_TRUE(data.Save()) << v;
        }
        bActive = false;
    }
    pictures.reset();
    // The 28 checked saves must give more than one picture each on the whole, and both outcomes
    // must turn up several times; otherwise the stops would not have fallen on both sides of the
    // change.
    EXPECT_GT(nPictures, 30);
    EXPECT_GT(nOld, 5);
    EXPECT_GT(nNew, 5);
}

} // namespace
