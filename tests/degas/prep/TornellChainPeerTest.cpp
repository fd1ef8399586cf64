// The prep-station chains against independent stations
// (tests/peers/prep_peer.py): the registry values, the stations' command
// ids, menus and unit files, the networked chain of an analyzer, the
// liveness supervision with its link rebuilds, and a degas run from the
// start to the closed sample, with every timing scaled down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "degas/prep/PrepPeer.h"
#include "degas/prep/SimpleComTCP.h"
#include "degas/prep/Tornell.h"
#include "degas/prep/TornellChain.h"
#include "logs/InstalledSettingsFiles.h"
#include "platform/PrivateProfile.h"
#include "sample/DegasCond.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "storage/PostWatch.h"

using namespace smpfile;

namespace {

// What the chain did with the main window's menu.
struct SMenuRecord {
    // Filled by the service functions that SetUp installs, in the order in which the chain calls
    // them.
    std::vector<std::string> chainMenus;
    std::vector<std::string> stationMenus;   // "title first-id item|item|item"
    std::vector<UINT> registered;
    std::vector<UINT> unregistered;
    int nRedrawn = 0;
};

// Puts the chain's outside world under the test's control: the root folder, the registry file and
// the menu services all point to the sample folder or to recorders. These settings are global, so
// TearDown has to put each of them back.
class TornellChainTest : public CSampleFileTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the folder used by the next two settings is prepared by the
        // base fixture.
        CSampleFileTest::SetUp();
        CTornellChain::SetRootFolder(CStr::FromUtf8(m_Folder.string()));
        CInstalledSettingsFiles::SetRegistryPath(Path("Registry.ini").u16string());
        // Only the address matters: it is handed out as the chain's menu, and each station menu
        // must then be appended to exactly that pointer.
        static int s_nMenu = 0;
        CTornellServices& services = GetTornellServices();
        services.insertChainMenu = [this](const CStr& title) -> void* {
            menu.chainMenus.push_back(title.ToUtf8());
            return &s_nMenu;
        };
        services.appendStationMenu = [this](void* pMenu, const CStr& title, UINT nFirst,
                                            const std::array<CStr, 3>& items) {
            EXPECT_EQ(pMenu, &s_nMenu);
            menu.stationMenus.push_back(title.ToUtf8() + " " + std::to_string(nFirst) + " " + items[0].ToUtf8() +
                                        "|" + items[1].ToUtf8() + "|" + items[2].ToUtf8());
        };
        services.registerCommands = [this](UINT nFirst, CTornell&) { menu.registered.push_back(nFirst); };
        services.unregisterCommands = [this](UINT nFirst, CTornell&) { menu.unregistered.push_back(nFirst); };
        services.redrawMenuBar = [this] { ++menu.nRedrawn; };
    }
    void TearDown() override
    {
        // The installed functions hold a pointer to this fixture, so they must be gone before it
        // is destroyed.
        GetTornellServices() = CTornellServices();
        CInstalledSettingsFiles::SetRegistryPath(std::u16string());
        CTornellChain::SetRootFolder(CStr());
        CSampleFileTest::TearDown();
    }
    // The chain's registry values (null: the key is not written).
    void Registry(const char16_t* port, const char16_t* devices,
                  const char16_t* section = u"Zovanta\\HALDEN-1\\Tornell")
    {
        const std::u16string file = CInstalledSettingsFiles::GetRegistryPath();
        (void)platform::WritePrivateProfileString(section, nullptr, nullptr, file);   // no section yet is fine
        if (port != nullptr) {
            ASSERT_TRUE(platform::WritePrivateProfileString(section, u"Port", port, file));
        }
        if (devices != nullptr) {
            ASSERT_TRUE(platform::WritePrivateProfileString(section, u"Devices", devices, file));
        }
    }
    // COM3 is the peer's pseudo-terminal.
    static void MapCom3(const std::string& pty)
    {
        // The chain takes the COM number from the registry values and the device behind it from
        // this settings file, so a working link needs both this call and Registry.
        ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"SerialPorts"), CStr(u"COM3"),
                           CStr::FromUtf8(pty));
    }
    static std::string Name(const CFileSpec& file) { return file.GetFileName().ToUtf8(); }

    SMenuRecord menu;
};

TEST_F(TornellChainTest, RegistryValuesGiveTheStationsOfASerialPort)
{
    struct SCase {
        const char16_t* port;
        const char16_t* devices;
        bool bLink;
        std::size_t nUnits;
    };
    // COM7 has no device here: the link cannot be opened.
    const SCase cases[] = {
        {u"COM", u"2", false, 0},   {u"COM7", u"11", false, 11}, {u"COM7", u"0", false, 0},
        {nullptr, nullptr, false, 0}, {u"COM0", u"2", false, 0},
    };
    for (const SCase& c : cases) {
        Registry(c.port, c.devices);
        halden::test::CPostWatch watch;
        auto pChain = CreateSerialTornellChain(1500);
        const std::string name = c.port != nullptr ? CStr(c.port).ToUtf8() : std::string("none");
        EXPECT_EQ(pChain->GetLink() != nullptr, c.bLink) << name;
        ASSERT_EQ(pChain->GetUnits().size(), c.nUnits) << name;
        for (const auto& pUnit : pChain->GetUnits())
            EXPECT_EQ(pUnit->GetChannel(), nullptr) << name;
        EXPECT_EQ(watch.Count(), 0u) << name;   // no link was tried
    }
    // The older key name is read when the first one is not there.
    Registry(nullptr, nullptr);
    // The line before removed the first section, so the values can only come from the older one.
    Registry(u"COM7", u"11", u"Zovanta\\WINHALDEN-1\\Tornell");
    int nCom = 0, nDevices = 0;
    ASSERT_TRUE(CTornellChain::ReadRegistry(nCom, nDevices));
    EXPECT_EQ(nCom, 7);
    EXPECT_EQ(nDevices, 11);
}

TEST_F(TornellChainTest, TwoStationsOnCom3HaveTheirIdsMenusAndFiles)
{
    CPrepPeer peer;
    // Both the device mapping and the registry values have to be in place before the chain is
    // created, since its constructor function opens the link.
    MapCom3(peer.PtyPath());
    peer.Do("station {\"address\": 0, \"serial\": \"A0\"}");
    peer.Do("station {\"address\": 1, \"serial\": \"A1\"}");
    Registry(u"COM3", u"2");
    {
        auto pChain = CreateSerialTornellChain(1500);
        ASSERT_NE(pChain->GetLink(), nullptr);
        EXPECT_EQ(pChain->GetLink()->GetDescription().ToUtf8(), "COM3");
        ASSERT_EQ(pChain->GetUnits().size(), 2u);
        const CTornell& zero = *pChain->GetUnits()[0];
        const CTornell& one = *pChain->GetUnits()[1];
        EXPECT_EQ(zero.GetCommandBase(), 1500u);
        // Each station takes a block of five command ids: 1500 for the first, 1500 + 5 = 1505 for
        // the second.
        EXPECT_EQ(one.GetCommandBase(), 1505u);
        // The station number is that of the COM port, so all stations on one port share it. The
        // stations are told apart by their address, which shows in the command ids and file names.
        EXPECT_EQ(zero.GetStationNumber(), 3);
        EXPECT_EQ(one.GetStationNumber(), 3);
        // The file name carries the station number plus one, so COM3 gives 4. The first station
        // has no suffix and the second gets "-1".
        EXPECT_EQ(Name(zero.GetUnitFile()), "TornellUnit4.TQ");
        EXPECT_EQ(Name(one.GetUnitFile()), "TornellUnit4-1.TQ");
        EXPECT_EQ(zero.GetUnitFile().GetDriveDirectory().ToUtf8(), (m_Folder / "hardware").string() + "/");
        // Ports count from 0 but the files from 1: port 0 is 1.DEG and port 5 is 6.DEG. The second
        // station puts "1-" in front, so the files of the two never collide.
        EXPECT_EQ(Name(zero.GetConditionsFile(0)), "1.DEG");
        EXPECT_EQ(Name(zero.GetConditionsFile(5)), "6.DEG");
        EXPECT_EQ(Name(one.GetConditionsFile(0)), "1-1.DEG");
        EXPECT_EQ(Name(one.GetConditionsFile(5)), "1-6.DEG");
        EXPECT_EQ(menu.chainMenus, std::vector<std::string>{"&Prep Stations"});
        EXPECT_EQ(menu.stationMenus, (std::vector<std::string>{
                                         "Station &1 1500 &Status...|S&tart Degas...|&Information...",
                                         "Station &2 1505 &Status...|S&tart Degas...|&Information..."}));
        EXPECT_EQ(menu.registered, (std::vector<UINT>{1500, 1505}));
        // One redraw serves the whole chain, however many station menus were added before it.
        EXPECT_EQ(menu.nRedrawn, 1);
        // The chain is returned before the stations have answered, so serial numbers may be read
        // only after this wait.
        ASSERT_TRUE(peer.PumpUntil([&] { return zero.GetIdentResult() == 1 && one.GetIdentResult() == 1; }));
        EXPECT_EQ(zero.GetSerial().ToUtf8(), "A0");
        EXPECT_EQ(one.GetSerial().ToUtf8(), "A1");
        EXPECT_TRUE(pChain->IsSupervising());
    }
    // The block above exists for this check: the command ids are given back when the chain is
    // destroyed.
    EXPECT_EQ(menu.unregistered, (std::vector<UINT>{1500, 1505}));
}

TEST_F(TornellChainTest, AnAnalyzersChainReachesItsStationOverTcp)
{
    CPrepPeer peer(true);
    peer.Do("station {\"address\": 0, \"serial\": \"T2\"}");
    auto pChain = CreateNetworkTornellChain(4116, 1, peer.TcpPort(), CStr(u"127.0.0.1"));
    EXPECT_TRUE(pChain->IsNetworked());
    auto* pLink = dynamic_cast<CSimpleComTCP*>(pChain->GetLink());
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetLinkId(), 1);
    EXPECT_EQ(pChain->GetTcpPort(), peer.TcpPort());
    ASSERT_EQ(pChain->GetUnits().size(), 1u);
    CTornell& unit = *pChain->GetUnits()[0];
    EXPECT_EQ(unit.GetCommandBase(), 4116u);
    // For a networked chain the station number is the link id, 1, and the unit file again adds one
    // to it: TornellUnit2.
    EXPECT_EQ(unit.GetStationNumber(), 1);
    EXPECT_EQ(Name(unit.GetUnitFile()), "TornellUnit2.TQ");
    // A networked chain adds no menu of its own, yet it still registers its block of command ids.
    EXPECT_TRUE(menu.chainMenus.empty());
    EXPECT_TRUE(menu.stationMenus.empty());
    EXPECT_EQ(menu.registered, std::vector<UINT>{4116});
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetIdentResult() == 1; }));
    EXPECT_TRUE(unit.UpdateMenu(4116));
    EXPECT_TRUE(unit.UpdateMenu(4117));
    // This chain lives only within the statement; it shows that the port is the one passed in and
    // not a value shared with the chain above.
    EXPECT_EQ(CreateNetworkTornellChain(4016, 0, 52000, CStr(u"127.0.0.1"))->GetTcpPort(), 52000);
}

class TornellSupervisionTest : public TornellChainTest {
protected:
    void SetUp() override
    {
        TornellChainTest::SetUp();
        MapCom3(peer.PtyPath());
        peer.Do("station {\"address\": 0}");
        Registry(u"COM3", u"1");
    }
    // GSN is written three times when no answer comes.
    int Identifications() { return Count("GSN"); }
    // Compares the whole command text, port digit and arguments included, over everything received
    // since the peer started. Tests that look at a later phase have to subtract a count taken
    // before it.
    int Count(const std::string& command)
    {
        int n = 0;
        for (const auto& record : peer.Commands())
            n += record.command == command ? 1 : 0;
        return n;
    }

    CPrepPeer peer;
};

TEST_F(TornellSupervisionTest, ASilentStationIsRebuiltThreeTimesThenReportedLost)
{
    auto pChain = CreateSerialTornellChain(1500);
    // A rebuild replaces the link but not the station objects, so this reference is used through
    // to the end of the test.
    CTornell& unit = *pChain->GetUnits()[0];
    // Polling has to be under way before the station falls silent; otherwise the test would meet a
    // failing first identification instead of a lost station.
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetIdentResult() == 1 && Count("STT") >= 2; }));
    halden::test::CPostWatch watch;
    peer.Do("mute 0 1");
    ASSERT_TRUE(peer.PumpUntil([&] { return watch.AnyContains("stopped answering"); }, 120));
    EXPECT_EQ(Identifications(), 1 + 3 * 3);   // the first, then three unanswered for each rebuild
    EXPECT_TRUE(unit.IsLost());
    EXPECT_TRUE(pChain->IsSupervisionStopped());
    EXPECT_FALSE(pChain->IsSupervising());
    // Misses one to three each rebuild the link, and the fourth ends the supervision with the
    // message.
    EXPECT_EQ(pChain->GetMissCount(), 4);
    std::size_t nLost = 0;
    for (const std::string& text : watch.Posted())
        nLost += text.find("stopped answering") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nLost, 1u);
    // The 3 is the number of the COM port, not the address of the silent station, which is 0.
    EXPECT_TRUE(watch.AnyContains("The prep stations 3 stopped answering."));
    // Nothing more is tried.
    CPrepPeer::PumpFor(3000);
    EXPECT_EQ(Identifications(), 1 + 3 * 3);
    // Counted again from the start of the watch, so a total of one means that the long wait added
    // no second message.
    nLost = 0;
    for (const std::string& text : watch.Posted())
        nLost += text.find("stopped answering") != std::string::npos ? 1 : 0;
    EXPECT_EQ(nLost, 1u);
}

TEST_F(TornellSupervisionTest, AStatusAfterARebuildStartsTheCountAgain)
{
    auto pChain = CreateSerialTornellChain(1500);
    CTornell& unit = *pChain->GetUnits()[0];
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetIdentResult() == 1 && Count("STT") >= 1; }));
    peer.Do("mute 0 1");
    // The sum is the first answered GSN, the three unanswered ones of the first rebuild and the
    // opening one of the second. Stopping there leaves the second rebuild further tries, which the
    // station can answer once it is no longer muted.
    ASSERT_TRUE(peer.PumpUntil([&] { return Identifications() == 1 + 3 + 1; }, 120));   // two rebuilds
    EXPECT_EQ(pChain->GetMissCount(), 2);
    peer.Do("mute 0 0");
    const int nStatus = Count("STT");
    // New polls alone would not be enough, because the reset comes with an answered status; so the
    // miss count has to be back at 0 too.
    ASSERT_TRUE(peer.PumpUntil([&] { return Count("STT") >= nStatus + 2 && pChain->GetMissCount() == 0; }, 120));
    EXPECT_TRUE(pChain->IsSupervising());
    EXPECT_FALSE(pChain->IsSupervisionStopped());
    // How many identifications the recovery took depends on timing, so the last check counts from
    // here.
    const int nBefore = Identifications();
    halden::test::CPostWatch watch;
    peer.Do("mute 0 1");
    ASSERT_TRUE(peer.PumpUntil([&] { return watch.AnyContains("stopped answering"); }, 120));
    // Had the two earlier misses still counted, there would be fewer than three rebuilds before
    // the station is given up.
    EXPECT_EQ(Identifications(), nBefore + 3 * 3);   // three rebuilds again
}

TEST_F(TornellSupervisionTest, ASampleIsDegassedFromItsStartToItsClose)
{
    // The sample and its heating program.
    {
        // The block closes the sample again, so that the station can attach the saved file later.
        auto sample = Open("run.SMP");
        ASSERT_TRUE(sample->IsValid());
        sample->SetDescription(CStr(u"run"));
        CDegasTable& table = sample->GetDegasCond()->m_DegasTable;
        table.RemoveAll();
        CDegasTableEntry step;
        step.m_SoakTemp = DSoakTemp(150.0);
        step.m_PrepStationRate = DTQRampRate(10.0);
        step.m_SoakTime = UISoakTime(30);
        ASSERT_TRUE(table.InsertStep(step, 0));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto pChain = CreateSerialTornellChain(1500);
    CTornell& unit = *pChain->GetUnits()[0];
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetIdentResult() == 1; }));
    // Takes the place of the start dialog: it attaches the sample to port 0, copies the sample's
    // own conditions into the entry and marks the port as chosen. Returning true lets StartDegas
    // go on.
    GetTornellServices().runStartDialog = [&](CTornell&, TornellStartEntries& entries, TornellChosenPorts& chosen,
                                              const CStr&, ITornellStatusWindow*) {
        EXPECT_TRUE(entries[0].pSample->AttachSample(Spec("run.SMP")));
        entries[0].pConditions->Assign(*entries[0].pSample->GetDegasCond());
        chosen[0] = 1;
        return true;
    };
    ASSERT_TRUE(unit.StartDegas());
    // Port 0, one step, then the table's values: 150 degrees, rate 10 and a soak of 30.
    ASSERT_TRUE(peer.PumpUntil([&] { return Count("DEG01150 10 30 ") == 1; }));
    // The status in the file changes as soon as the run is started, to 32, and becomes 64 once the
    // sample is closed below.
    EXPECT_EQ(Attr(Path("run.SMP"), FATTR_STATUS), "32");

    // Replaces what the station reports from now on: port 0 as given and the five others empty.
    // The report stays in force for each poll until the next call.
    const auto report = [&](const std::string& port0) {
        peer.Do("ports 0 [" + port0 + ", {}, {}, {}, {}, {}]");
    };
    report(R"({"temp": 90, "set": 150, "run": ["R", 0], "msg": ["S", 0, 0]})");
    // The same message comes back with each poll, and waiting for two CLR0 lets it be cleared more
    // than once. The log checked at the end nevertheless holds a single entry for the step.
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetPortState(0).nRunState == 1 && Count("CLR0") >= 2; }));
    // Once the station reports the ramp, the start phase is over and the port's run state takes
    // its place.
    EXPECT_EQ(unit.GetStartState(0), CTornell::START_NONE);
    // The step message is still the old one here, so only the run state moves on, from 1 for the
    // ramp to 2 for the soak; completion below makes it 3.
    report(R"({"temp": 150, "set": 150, "run": ["S", 0, 12], "msg": ["S", 0, 0]})");
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetPortState(0).nRunState == 2; }));
    report(R"({"temp": 150, "set": 150, "run": "C", "msg": ["C", 1, 45]})");
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetPortState(0).nRunState == 3; }));
    // Completion alone does not free the port. The sample leaves the array after the station
    // reports idle.
    report(R"({"temp": 40, "set": 0, "run": "I"})");
    ASSERT_TRUE(peer.PumpUntil([&] { return unit.GetSampleArray().GetSample(0) == nullptr; }));
    // The run ended by itself, so the port was not cancelled along the way.
    EXPECT_EQ(Count("CAN0"), 0);

    EXPECT_EQ(Attr(Path("run.SMP"), FATTR_STATUS), "64");
    auto sample = Open("run.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    const CSampleLog* pLog = sample->GetSampleLog();
    ASSERT_EQ(pLog->GetCount(), 2u);
    // Only the beginning is compared, since the entry goes on with further text. The station
    // counts steps from 0 and the log from 1.
    EXPECT_EQ(pLog->GetItem(0).GetText().ToUtf8().rfind("Step 1 of 1 started", 0), 0u);
    EXPECT_EQ(pLog->GetItem(1).GetText().ToUtf8(), "Port 1: the degas run is complete.");
    // The completion message carried 45, taken as minutes after the start: 45 * 60 = 2700 seconds.
    // The entry's time therefore follows the station's figure, not the few seconds this test
    // takes.
    EXPECT_EQ(pLog->GetItem(1).GetTime().GetTime() - pLog->GetItem(0).GetTime().GetTime(), 45 * 60);
    // The array was saved empty.
    const CFileSpec unitFile = unit.GetUnitFile();
    pChain.reset();
    // A fresh station without a channel, reading the same unit file, shows what was stored on disk
    // and not what was left in memory.
    CTornell reread(nullptr, 1500, 3, 0, unitFile);
    for (int port = 0; port < 6; ++port)
        EXPECT_EQ(reread.GetSampleArray().GetSample(port), nullptr) << port;
}

} // namespace
