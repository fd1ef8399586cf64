// The unit configuration: identity keys, folders and files, the unit's
// section, handles and observers, the configure command, and the free
// addresses among the installed programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "logs/InstalledSettingsFiles.h"
#include "logs/LogsTestUtil.h"
#include "platform/ProgramFolder.h"

using logstest::CSecuredMode;
using logstest::CTestConfig;
using logstest::MakeConfig;
using logstest::WriteKey;

namespace {

// The path ends with a separator, so the tests append names to it directly.
std::string ProgramFolder()
{
    return CFileSpec(CStr(platform::GetProgramFilePath())).GetDriveDirectory().ToUtf8();
}

// The name comes without its extension; the tests add ".BIN" or ".INI".
std::string ProgramName()
{
    return CFileSpec(CStr(platform::GetProgramFilePath())).GetName().ToUtf8();
}

std::string Path(const CFileSpec& spec)
{
    return spec.GetPath().ToUtf8();
}

TEST(InstConfigBaseTest, IdentityAndMenuCommands)
{
    WriteKey(u"Unit 2", u"Port", u"COM3");
    auto config = MakeConfig(2, u"1234");
    // Port is written once more and a second configuration takes the place of the first, so the
    // checks run on one that was built with both the serial and the port in its section.
    WriteKey(u"Unit 2", u"Port", u"COM3");
    config = std::make_shared<CTestConfig>(2);
    EXPECT_EQ(config->GetNameText().ToUtf8(), "1234");
    EXPECT_EQ(config->GetPort().ToUtf8(), "COM3");
    EXPECT_EQ(config->GetInfo(), 2);
    EXPECT_EQ(config->GetUnitName().ToUtf8(), "Unit 2");
    // Each unit has a block of 100 command numbers: with the preset base, unit 2 starts at 4100,
    // and its configure command is 3 above that.
    EXPECT_EQ(config->GetUnitIndex(), 4100);
    EXPECT_EQ(config->GetConfigureCommand(), 4103);
    EXPECT_EQ(config->GetDisplayName().ToUtf8(), "Unit 2 (1234)");
    EXPECT_FALSE(config->GetKindFlag());
    EXPECT_TRUE(config->IsValid());
    // With a base of 3100, unit 3 gets 3100 + 2 * 100 = 3300. The "%d" of the name is filled with
    // the unit number.
    const CInstConfigBase degas(3, CStr(), CStr(u"Degix %d"), 3100);
    EXPECT_EQ(degas.GetUnitIndex(), 3300);
    EXPECT_EQ(degas.GetUnitName().ToUtf8(), "Degix 3");
}

TEST(InstConfigBaseTest, DemonstrationSerials)
{
    // A serial is a demonstration serial when its first four letters are "demo" in upper or lower
    // case. "DEM" is too short, and in "xdemo" the word is not at the start.
    const struct {
        const char16_t* pszSerial;
        bool bDemo;
    } cases[] = {{u"demo1", true}, {u"DEMO", true}, {u"DeMo-7", true}, {u"DEM", false},
                 {u"xdemo", false}, {u"", false}, {u"DEMX1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CInstConfigBase::IsDemoSerial(CStr(c.pszSerial)), c.bDemo) << CStr(c.pszSerial).ToUtf8();
    EXPECT_TRUE(MakeConfig(1, u"demo1")->IsDemo());
}

TEST(InstConfigBaseTest, Colours)
{
    // Three numbers are packed with the first in the lowest byte, then times 256 and times 65536.
    // Each number keeps its low byte only: 300 becomes 44, -1 becomes 255 and 257 becomes 1. Parts
    // the text does not supply take the preset, so "10 20" with 255 gets 255 as its third part.
    const struct {
        const char16_t* pszText;
        BYTE nPreset;
        DWORD color;
    } cases[] = {
        {u"10 20", 255, 10u + 20u * 256u + 255u * 65536u},
        {u"300 0 0", 0, 44u},
        {u"255 255 255", 0, 0xFFFFFFu},
        {u"", 255, 0xFFFFFFu},
        {u"x 1 2", 0, 0u},
        {u"-1 2 3", 0, 255u + 2u * 256u + 3u * 65536u},
        {u"  7\t8 9 10", 0, 7u + 8u * 256u + 9u * 65536u},
        {u"256 257 -256", 9, 0u + 1u * 256u + 0u * 65536u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorText(CStr(c.pszText), c.nPreset), c.color) << CStr(c.pszText).ToUtf8();
    (void)ParseColorText(CStr(u"99999999999999999999999999 1 1"), 0);   // an overlong number only wraps

    // Keys left in the section by another test would otherwise mix with the ones written here.
    logstest::RemoveSection(u"Unit 4");
    WriteKey(u"Unit 4", u"Serial", u"S4");
    WriteKey(u"Unit 4", u"BackColor", u"10 20");
    WriteKey(u"Unit 4", u"ForeColor", u"300");
    const CTestConfig config(4);
    // The text has two numbers, so the third part shows the preset of the back colour, 255. The
    // fore colour uses 0: "300" alone gives 44 and two zeros.
    EXPECT_EQ(config.GetBackColor() & 0xFF, 10u);
    EXPECT_EQ((config.GetBackColor() >> 8) & 0xFF, 20u);
    EXPECT_EQ((config.GetBackColor() >> 16) & 0xFF, 255u);
    EXPECT_EQ(config.GetForeColor(), 44u);
    // Without keys the presets make up the whole colour: white behind, black in front.
    EXPECT_EQ(MakeConfig(5, u"S5")->GetBackColor(), 0xFFFFFFu);
    EXPECT_EQ(MakeConfig(5, u"S5")->GetForeColor(), 0u);
}

TEST(InstConfigBaseTest, FoldersAndFiles)
{
    // Without a folder name the unit's files lie in "Hardware/" below the program, and most of
    // their names contain the serial. That is why the serial has to be fit for a file name.
    const auto config = MakeConfig(1, u"1234");
    const std::string program = ProgramFolder();
    EXPECT_EQ(Path(config->GetUnitFolder()), program + "Hardware/");
    EXPECT_EQ(Path(config->GetFirmwareFileSpec()), program + "Hardware/" + ProgramName() + ".BIN");
    EXPECT_EQ(Path(config->GetStatusFileSpec()), program + "Hardware/1234.sst");
    EXPECT_EQ(Path(config->GetConfigFileSpec()), program + "Hardware/1234.cfg");
    EXPECT_EQ(Path(config->GetDiagScheduleFileSpec()), program + "Hardware/scheddiagtests1234.dat");
    EXPECT_EQ(Path(config->GetProblemReportFileSpec()), program + "Hardware/probdiag1234.dat");
    EXPECT_EQ(Path(config->GetCalibrationFileSpec()), program + "Hardware/cal1234.dat");
    EXPECT_EQ(Path(config->GetCalibrationFolder()), program + "Hardware/");
    // Outside the secured mode the copy and the calibration file are one and the same; a caller
    // that writes both writes the same file twice.
    EXPECT_EQ(Path(config->GetCalibrationCopySpec()), Path(config->GetCalibrationFileSpec()));
    EXPECT_EQ(Path(config->GetInfoFileSpec()), program + "Hardware/info1234.dat");
    EXPECT_EQ(Path(config->GetSettingsFileSpec()), Path(MakePublicSettingsFileSpec()));

    // The backslash at the end comes back as a slash, and the folder's name without it also names
    // the firmware file.
    const CTestConfig named(1, CStr(u"Degas\\"));
    EXPECT_EQ(Path(named.GetUnitFolder()), program + "Degas/");
    EXPECT_EQ(Path(named.GetFirmwareFileSpec()), program + "Degas/Degas.BIN");
    EXPECT_EQ(Path(named.GetCalibrationFolder()), program + "Degas/");
}

TEST(InstConfigBaseTest, FoldersOfTheSecuredMode)
{
    // The mode lasts as long as this object, here to the end of the test. Files the unit writes
    // move to "status/", the calibration copy gets "calib/", and the firmware is looked for beside
    // the program.
    CSecuredMode secured;
    const auto config = MakeConfig(1, u"1234");
    const std::string program = ProgramFolder();
    EXPECT_EQ(config->GetNameText().ToUtf8(), "1234");   // identity keys: beside the program
    EXPECT_EQ(Path(config->GetUnitFolder()), program + "status/");
    EXPECT_EQ(Path(config->GetStatusFileSpec()), program + "status/1234.sst");
    EXPECT_EQ(Path(config->GetCalibrationFileSpec()), program + "status/cal1234.dat");
    EXPECT_EQ(Path(config->GetCalibrationCopySpec()), program + "calib/cal1234.dat");
    EXPECT_EQ(Path(config->GetFirmwareFileSpec()), program + ProgramName() + ".BIN");
    EXPECT_EQ(Path(config->GetSettingsFileSpec()), program + "status/" + ProgramName() + ".INI");
    // In this mode a folder name no longer changes the unit folder; it only gives the firmware
    // file its name.
    const CTestConfig named(1, CStr(u"Degas/"));
    EXPECT_EQ(Path(named.GetUnitFolder()), program + "status/");
    EXPECT_EQ(Path(named.GetFirmwareFileSpec()), program + "Degas.BIN");
}

TEST(InstConfigBaseTest, SerialsThatWouldLeaveTheUnitFolderAreRefused)
{
    // A separator anywhere, or a serial that is exactly one or two dots, would lead out of the
    // unit folder once it is built into a path. Dots inside a longer name are allowed, as "..x"
    // and "A.B" below, and so is an empty serial.
    const char16_t* const bad[] = {u"../x", u"a/b", u"a\\b", u".", u".."};
    for (const char16_t* pszSerial : bad) {
        // Begun before the configuration is made, so it hears messages posted by the constructor.
        // A new watch for each serial keeps the count at one.
        logstest::CPostWatch watch;
        const auto config = MakeConfig(3, pszSerial);
        EXPECT_FALSE(config->IsValid()) << CStr(pszSerial).ToUtf8();
        // A refused serial gives empty file specs, so a caller has to test for an empty one before
        // it opens a file.
        EXPECT_TRUE(config->GetStatusFileSpec().IsEmpty());
        EXPECT_TRUE(config->GetUnitFolder().IsEmpty());
        EXPECT_TRUE(config->GetInfoFileSpec().IsEmpty());
        const auto posted = watch.Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_NE(posted[0].find("Unit 3"), std::string::npos) << posted[0];
    }
    const char16_t* const good[] = {u"1234", u"A.B", u"..x", u""};
    for (const char16_t* pszSerial : good)
        EXPECT_TRUE(MakeConfig(3, pszSerial)->IsValid()) << CStr(pszSerial).ToUtf8();
}

TEST(InstConfigBaseTest, SectionAccess)
{
    const auto config = MakeConfig(6, u"S6");
    CStr value;
    config->ReadString(CStr(u"Missing"), value, CStr(u"dflt"));
    EXPECT_EQ(value.ToUtf8(), "dflt");
    // The 100 characters are written in full; the cut comes when reading, where 79 characters and
    // the closing null fill the buffer.
    config->WriteString(CStr(u"Text"), CStr(std::u16string(100, u'x')));
    config->ReadString(CStr(u"Text"), value, CStr());
    EXPECT_EQ(value.GetLength(), 79);   // an 80-character buffer
    config->WriteInt(CStr(u"Number"), -12);
    std::int16_t number = 0;
    config->ReadInt(CStr(u"Number"), number, 5);
    // The sign survives the way through the text file. For a missing key the preset 5 replaces the
    // -12 still in the variable.
    EXPECT_EQ(number, -12);
    config->ReadInt(CStr(u"Other"), number, 5);
    EXPECT_EQ(number, 5);
    // Under option key 9 the unit's keys live in the copy in "status/".
    CSecuredMode secured;
    // The copy of the settings file can only be written if its folder exists.
    std::filesystem::create_directories(ProgramFolder() + "status");
    config->WriteString(CStr(u"Text"), CStr(u"secured"));
    config->ReadString(CStr(u"Text"), value, CStr());
    EXPECT_EQ(value.ToUtf8(), "secured");
    // A file named by the caller goes before the secured location. The 79 characters still found
    // there show that the secured write left the file beside the program alone.
    const CFileSpec beside = MakePublicSettingsFileSpec();
    config->ReadString(CStr(u"Text"), value, CStr(), &beside);
    EXPECT_EQ(value.GetLength(), 79);
}

// A handle that counts what it hears.
class CCountingHandle : public CInstConfigData {
public:
    using CInstConfigData::CInstConfigData;
    // The values are kept in order, so a test sees how often the handle was told as well as what
    // it was told.
    void OnBusyChanged(bool bBusy) override { Busy.push_back(bBusy); }
    void OnConfigAccepted() override { ++nAccepted; }
    void OnConfigCancelled() override { ++nCancelled; }
    std::vector<bool> Busy;
    int nAccepted = 0;
    int nCancelled = 0;
};

// This kind of observer joins the list in its constructor, whereas a handle has to call Register.
class CCountingNotify : public CInstConfigNotify {
public:
    using CInstConfigNotify::CInstConfigNotify;
    void OnManualControlChanged(bool bEnabled) override { Changes.push_back(bEnabled); }
    std::vector<bool> Changes;
};

TEST(InstConfigBaseTest, BusyHandles)
{
    const auto config = MakeConfig(1, u"B1");
    CCountingHandle handle(config);
    handle.Register();
    // Registering twice leaves one entry, so the handle is told once for each change.
    handle.Register();
    EXPECT_EQ(config->GetDataHandleCount(), 1u);
    config->ClearBusy();   // not busy: nobody is told
    EXPECT_TRUE(handle.Busy.empty());
    config->SetBusy();
    config->ClearBusy();
    EXPECT_EQ(handle.Busy, (std::vector<bool>{true, false}));
    config->NotifyConfigAccepted();
    config->NotifyConfigCancelled();
    EXPECT_EQ(handle.nAccepted, 1);
    EXPECT_EQ(handle.nCancelled, 1);
    {
        // Making a handle does not enter it in the list, and one that never registered leaves the
        // count alone when it goes.
        CCountingHandle unregistered(config);
        EXPECT_EQ(config->GetDataHandleCount(), 1u);
        CCountingHandle other(config);
        other.Register();
        EXPECT_EQ(config->GetDataHandleCount(), 2u);
    }
    EXPECT_EQ(config->GetDataHandleCount(), 1u);   // left in its destructor
}

TEST(InstConfigBaseTest, ManualControlLock)
{
    const auto config = MakeConfig(1, u"M1");
    CCountingNotify first(config);
    CCountingNotify second(config);
    // Both observers are already in the list, so adding the first again changes nothing and the
    // count stays 2.
    config->AddNotify(&first);
    EXPECT_EQ(config->GetNotifyCount(), 2u);
    config->SetManualControlEnabled(true);
    EXPECT_TRUE(config->IsManualControlEnabled());
    // The lock switches manual control off as well. The observers hear that as a second change,
    // and the lock itself brings no call of its own.
    config->SetManualControlLocked(true);
    EXPECT_FALSE(config->IsManualControlEnabled());
    EXPECT_TRUE(config->IsManualControlLocked());
    EXPECT_EQ(first.Changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.Changes, (std::vector<bool>{true, false}));
}

// A handle that leaves the list while it is told.
class CLeavingHandle : public CInstConfigData {
public:
    using CInstConfigData::CInstConfigData;
    // Destroys the other handle from inside the notification. The test for null keeps a later call
    // from doing it again.
    void OnBusyChanged(bool) override
    {
        ++nTold;
        if (pOther)
            pOther.reset();
    }
    std::unique_ptr<CCountingHandle> pOther;
    int nTold = 0;
};

TEST(InstConfigBaseTest, PartiesMayLeaveWhileTold)
{
    const auto config = MakeConfig(1, u"L1");
    CLeavingHandle leaving(config);
    leaving.Register();
    // The other handle is registered second and destroyed while SetBusy is still going through the
    // list. Its destructor takes it out, so the loop must neither call it nor lose its place; the
    // one entry left is the leaving handle.
    leaving.pOther = std::make_unique<CCountingHandle>(config);
    leaving.pOther->Register();
    config->SetBusy();
    EXPECT_EQ(leaving.nTold, 1);
    EXPECT_EQ(config->GetDataHandleCount(), 1u);
}

TEST(InstConfigBaseTest, ConfigureCommandOnTheMenu)
{
    CEventServer menu;
    // The command server is shared by all configurations and has to be set before one is made: the
    // handler is added when the configuration is built.
    CInstConfigBase::SetCommandServer(&menu);
    {
        const auto config = MakeConfig(2, u"C2");
        EXPECT_EQ(menu.GetHandlerCount(), 1u);
        // The number next to the command must do nothing; 4103 is the configure command of unit 2.
        menu.Raise(nullptr, EVT_MENU_COMMAND, 4102);
        EXPECT_EQ(config->nConfigured, 0);
        menu.Raise(nullptr, EVT_MENU_COMMAND, 4103);
        EXPECT_EQ(config->nConfigured, 1);
    }
    EXPECT_EQ(menu.GetHandlerCount(), 0u);   // gone with the configuration
    // The menu is a local object, so the shared pointer has to be cleared before the test ends. A
    // configuration made without a server adds no handler.
    CInstConfigBase::SetCommandServer(nullptr);
    const auto config = MakeConfig(2, u"C2");
    EXPECT_EQ(menu.GetHandlerCount(), 0u);
}

TEST(InstConfigBaseTest, ConditionValues)
{
    class CValues : public CTestConfig {
    public:
        CValues() : CTestConfig(1) {}
        // Runs from the first GetValues and not from the base constructor, where a virtual call
        // would not reach this override. The second GetValues uses the stored values, so nFilled
        // stays 1.
        void FillValues() override
        {
            ++nFilled;
            SetValue(7, 1);
            SetValue(7, 2);   // a key present keeps its first value
        }
        int nFilled = 0;
    };
    CValues config;
    EXPECT_EQ(config.GetValues().at(7), 1);
    config.GetValues();
    EXPECT_EQ(config.nFilled, 1);
}

TEST(InstConfigBaseTest, ConfigurationNotice)
{
    auto pLogConfig = std::make_shared<CInstLogConfig>(nullptr);
    auto log = CreateInstLog(pLogConfig);
    CInstLogObserverDouble recorder;
    log->AddObserver(&recorder);
    logstest::CPostWatch watch;
    // The silent cases come first: a demonstration serial, and a call with true as its second
    // argument. Neither may log or post, so the lists have to be empty before the third call.
    MakeConfig(1, u"demo1")->LogConfigurationNotice(log.get(), false);
    MakeConfig(1, u"N1")->LogConfigurationNotice(log.get(), true);
    EXPECT_TRUE(recorder.Entries.empty());
    EXPECT_TRUE(watch.Posted().empty());
    // An ordinary serial with false gives one log entry, whose text is string 3629, and one posted
    // message that names the unit.
    MakeConfig(1, u"N1")->LogConfigurationNotice(log.get(), false);
    ASSERT_EQ(recorder.Entries.size(), 1u);
    EXPECT_EQ(recorder.Entries[0].GetEvent(), 1);
    EXPECT_EQ(recorder.Entries[0].m_strText.ToUtf8(), CStr(3629u).ToUtf8());
    ASSERT_EQ(watch.Posted().size(), 1u);
    EXPECT_NE(watch.Posted()[0].find("Unit 1 (N1)"), std::string::npos);
}

// ---- addresses ---------------------------------------------------------------------

TEST(DottedAddressTest, Parse)
{
    const struct {
        const char16_t* pszText;
        bool bOk;
        std::uint32_t nValue;
    } cases[] = {
        {u"192.168.5.77", true, 0xC0A8054Du},
        {u"0.0.0.0", true, 0u},
        {u"1.2.3.300", true, 16777216u + 2u * 65536u + 3u * 256u + 300u},   // parts are not limited to 0..255
        {u"1.2.3.4.", true, 0x01020304u},    // nothing after the last dot
        {u"192.168.5", false, 0},
        {u"1.2.3.4.5", false, 0},
        {u"1..3.4", false, 0},
        {u"1.2.x.4", false, 0},
        {u"", false, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t value = 0;
        EXPECT_EQ(ParseDottedAddress(CStr(c.pszText), value), c.bOk) << CStr(c.pszText).ToUtf8();
        // After a failure the test makes no demand on the value, so callers must go by the result.
        if (c.bOk) {
            EXPECT_EQ(value, c.nValue) << CStr(c.pszText).ToUtf8();
        }
    }
    EXPECT_EQ(FormatDottedAddress(0xC0A80504u).ToUtf8(), "192.168.5.4");
}

TEST(InstalledSettingsFilesTest, FindFreeAddress)
{
    const auto folder = halden::test::FreshFolder();
    const std::u16string registry = (folder / "Registry.ini").u16string();
    // The path is shared by all objects of the class. It is set before Collect reads it and put
    // back to empty at the end, so later tests do not read this folder.
    CInstalledSettingsFiles::SetRegistryPath(registry);
    // Two installed programs, one whose settings file is missing.
    const auto other = folder / "other";
    std::filesystem::create_directories(other);
    halden::test::WriteFileText(other / "Other.ini",
                                "[private]\nPCIP=192.168.5.2\nUnits=1\n[Unit 1]\nTCPAddr=192.168.5.3\n");
    platform::WriteProfileString(registry, u"Other", u"Path", other.u16string());
    platform::WriteProfileString(registry, u"Other", u"App", u"Other");
    platform::WriteProfileString(registry, u"Gone", u"Path", (folder / "gone").u16string());
    platform::WriteProfileString(registry, u"Gone", u"App", u"Gone");
    CInstalledSettingsFiles files;
    files.Collect();
    EXPECT_TRUE(files.IsCompleted());
    ASSERT_EQ(files.GetFiles().size(), 1u);
    // The address passed in supplies the network only; the search does not start from its 77. Text
    // that is not a full address gives an empty result.
    EXPECT_EQ(files.FindFreeAddress(CStr(u"192.168.5.77")).ToUtf8(), "192.168.5.4");
    EXPECT_TRUE(files.FindFreeAddress(CStr(u"192.168.5")).IsEmpty());
    // Without entries the list is empty and the first host number is free.
    CInstalledSettingsFiles::SetRegistryPath((folder / "none.ini").u16string());
    CInstalledSettingsFiles none;
    none.Collect();
    EXPECT_TRUE(none.GetFiles().empty());
    EXPECT_EQ(none.FindFreeAddress(CStr(u"10.0.0.1")).ToUtf8(), "10.0.0.2");
    CInstalledSettingsFiles::SetRegistryPath(u"");
}

TEST(InstalledSettingsFilesTest, FullNetworkGivesNoAddress)
{
    const auto folder = halden::test::FreshFolder();
    std::string text = "[private]\nUnits=6\n";
    // Units 1 to 6 take the host numbers 2 to 7, so 8 is the first one free.
    for (int n = 1; n <= 6; ++n)
        text += "[Unit " + std::to_string(n) + "]\nTCPAddr=10.1.1." + std::to_string(n + 1) + "\n";
    halden::test::WriteFileText(folder / "a.ini", text);
    CInstalledSettingsFiles files;
    files.AddFile(CFileSpec(CStr::FromUtf8((folder / "a.ini").string())));
    EXPECT_EQ(files.FindFreeAddress(CStr(u"10.1.1.0")).ToUtf8(), "10.1.1.8");
    // Only six units per program are inspected.
    std::string many = "[private]\nUnits=99\n";
    // Units 7 and 8 hold the numbers 8 and 9, but reading stops after six in spite of "Units=99".
    // The result is therefore 8, although the file names it.
    for (int n = 1; n <= 8; ++n)
        many += "[Unit " + std::to_string(n) + "]\nTCPAddr=10.2.2." + std::to_string(n + 1) + "\n";
    halden::test::WriteFileText(folder / "b.ini", many);
    CInstalledSettingsFiles second;
    second.AddFile(CFileSpec(CStr::FromUtf8((folder / "b.ini").string())));
    EXPECT_EQ(second.FindFreeAddress(CStr(u"10.2.2.9")).ToUtf8(), "10.2.2.8");
    // The degas units' addresses, as many as this program starts.
    halden::test::WriteFileText(folder / "d.ini", "[Degix 1]\nTCPAddr=10.4.4.2\n[Degix 5]\nTCPAddr=10.4.4.3\n");
    // The count comes from this program's own settings and not from the file being read. Even with
    // 9 the fifth section is not looked at, so its address ending in 3 still counts as free.
    logstest::WriteKey(u"private", u"Degixs", u"9");
    CInstalledSettingsFiles degas;
    degas.AddFile(CFileSpec(CStr::FromUtf8((folder / "d.ini").string())));
    EXPECT_EQ(degas.FindFreeAddress(CStr(u"10.4.4.1")).ToUtf8(), "10.4.4.3");
    // The key lies in the settings file that other tests use too, so it is removed again.
    platform::DeleteProfileKey(logstest::PublicSettings(), u"private", u"Degixs");
    // Every host number of the network in use.
    std::string full = "[private]\nUnits=0\n";
    halden::test::WriteFileText(folder / "c.ini", full);
    CInstalledSettingsFiles third;
    // One file for each host number from 2 to 253. Numbers 1 and 254 are left unused and the
    // result is still empty, so the search does not offer them.
    for (int n = 2; n <= 253; ++n) {
        const auto path = folder / ("p" + std::to_string(n) + ".ini");
        halden::test::WriteFileText(path, "[private]\nPCIP=10.3.3." + std::to_string(n) + "\n");
        third.AddFile(CFileSpec(CStr::FromUtf8(path.string())));
    }
    EXPECT_TRUE(third.FindFreeAddress(CStr(u"10.3.3.1")).IsEmpty());
}

} // namespace
