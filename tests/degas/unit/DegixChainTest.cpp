// The degas-unit chain's settings and menu: free addresses, full and empty
// chains, serials recorded by other installed programs, the busy chain and
// the order of the unit entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DegasStartWorld.h"
#include "logs/InstalledSettingsFiles.h"
#include "support/TestSupport.h"

using namespace degastest;

namespace {

// Gives each test a start-up world and an empty folder of installed programs, so that the
// addresses and serials found are just the ones the test wrote.
class DegixChainTest : public ::testing::Test {
protected:
    CDegasStartWorld world;
    // Unit numbers for which a restart was requested, in order. Empty means that nothing was
    // added.
    std::vector<int> restarts;
    std::filesystem::path folder = halden::test::HomeFolder() / "installed";

    void SetUp() override
    {
        GetDegixChainServices().requestRestart = [this](int n) { restarts.push_back(n); };
        // Removes the programs an earlier test registered, whose addresses and serials would
        // otherwise count as used.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        CInstalledSettingsFiles::SetRegistryPath((folder / "Registry.ini").u16string());
        // Starts the registry as a file without sections. AddProgram only appends to it.
        std::ofstream(folder / "Registry.ini") << "\n";
    }
    // The registry path is static, so it would still point to this folder in later tests.
    void TearDown() override { CInstalledSettingsFiles::SetRegistryPath(std::u16string()); }

    // Another installed program with its settings file.
    void AddProgram(const std::string& name, const std::string& settings)
    {
        // The settings go into the program's own file, and the registry gets a section that leads
        // there. Appending keeps the programs added before.
        std::ofstream(folder / (name + ".ini")) << settings;
        std::ofstream(folder / "Registry.ini", std::ios::app)
            << "[" << name << "]\nPath=" << folder.string() << "\nApp=" << name << "\n";
    }
    static bool IsGrey(UINT nId)
    {
        // The enabled state is worked out when the menu is set up, so that has to run before the
        // question, or the answer would be that of an earlier state.
        CDegixChain* pChain = CDegixChain::GetChain();
        pChain->OnMenuSetup(nullptr);
        return !pChain->IsCommandEnabled(nId);
    }
    // Reads the address straight from the settings file, not from the chain. The result is empty
    // if none was recorded.
    static CStr Address(int nUnit)
    {
        CStr text;
        ProfileGetStringNamed(CDegixChain::UnitSettingsFile(), CStr::FromUtf8("Degix " + std::to_string(nUnit)),
                              CStr(u"TCPAddr"), text, 64, CStr());
        return text;
    }
};

TEST_F(DegixChainTest, ANewUnitGetsTheFirstFreeAddressOfTheNetwork)
{
    // The computer's own address counts as used, so the first unit gets 10.0.0.2.
    CDegasStartWorld::SetPrivate(u"PCIP", CStr(u"10.0.0.1"));
    CDegixChain* pChain = CDegixChain::GetChain();
    ASSERT_TRUE(pChain->AddUnit(CStr(u"0012")));
    EXPECT_EQ(Address(1).ToUtf8(), "10.0.0.2");
    EXPECT_EQ(CDegasStartWorld::ReadSerial(1).ToUtf8(), "0012");
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 1);
    EXPECT_EQ(restarts, std::vector<int>{1});

    // Addresses any installed program uses are skipped, this program's own
    // units among them.
    AddProgram("Other", "[private]\nPCIP=10.0.0.3\nUnits=1\n[Unit 1]\nTCPAddr=10.0.0.4\n"
                        "[Degix 1]\nTCPAddr=10.0.0.5\n");
    ASSERT_TRUE(pChain->AddUnit(CStr(u"DEMO1")));
    // 1 is this computer, 2 the first unit, and 3, 4 and 5 are taken by the other program in three
    // different sections, which leaves 6.
    EXPECT_EQ(Address(2).ToUtf8(), "10.0.0.6");
    EXPECT_EQ(restarts, (std::vector<int>{1, 2}));
    EXPECT_TRUE(world.errors.empty());
}

TEST_F(DegixChainTest, AMalformedAddressOrAFullChainRecordsNothing)
{
    // Only three parts, so no network can be derived from it.
    CDegasStartWorld::SetPrivate(u"PCIP", CStr(u"10.0.1"));
    CDegixChain* pChain = CDegixChain::GetChain();
    EXPECT_FALSE(pChain->AddUnit(CStr(u"0012")));
    EXPECT_EQ(world.errors, std::vector<std::string>{
                                "No free network address is left for a new unit on the network of this computer's "
                                "address \"10.0.1\"."});
    EXPECT_TRUE(CDegasStartWorld::ReadSerial(1).IsEmpty());
    EXPECT_TRUE(restarts.empty());

    // The address is valid now, so only the four recorded units can be the reason for the refusal.
    CDegasStartWorld::SetPrivate(u"PCIP", CStr(u"10.0.0.1"));
    for (int n = 1; n <= 4; ++n)
        CDegasStartWorld::RecordUnit(n, u"DEMO");
    // The units were written to the settings behind the chain's back, and it has to read them
    // again before its menu can show a full chain.
    pChain->Refresh(false);
    EXPECT_TRUE(IsGrey(CDegixChain::kAddCommand));
    EXPECT_FALSE(IsGrey(CDegixChain::kRemoveCommand));
    EXPECT_FALSE(pChain->AddUnit(CStr(u"0013")));
    EXPECT_EQ(world.errors.back(), "Four degas units are recorded already: 0013 cannot be added.");
    EXPECT_TRUE(restarts.empty());
}

TEST_F(DegixChainTest, TheDemonstrationUnitNeedsNoAddressOfThisComputer)
{
    // A fresh installation: this computer's address is not set. A real unit
    // is refused with the reason; the demonstration unit, which talks over
    // no network, is recorded without an address and started.
    CDegixChain* pChain = CDegixChain::GetChain();
    EXPECT_FALSE(pChain->AddUnit(CStr(u"0012")));
    EXPECT_EQ(world.errors, std::vector<std::string>{
                                "No free network address is left for a new unit on the network of this computer's "
                                "address \"\"."});
    EXPECT_TRUE(CDegasStartWorld::ReadSerial(1).IsEmpty());

    // In lower case on purpose: the demonstration serial is recognised whatever its case.
    ASSERT_TRUE(pChain->AddUnit(CStr(u"demo0001")));
    EXPECT_EQ(CDegasStartWorld::ReadSerial(1).ToUtf8(), "demo0001");
    EXPECT_TRUE(Address(1).IsEmpty());
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 1);
    EXPECT_EQ(restarts, std::vector<int>{1});
    // Still only the error from the real unit: the second call added none.
    EXPECT_EQ(world.errors.size(), 1u);
}

TEST_F(DegixChainTest, WithoutUnitsRemoveIsGreyed)
{
    EXPECT_TRUE(IsGrey(CDegixChain::kRemoveCommand));
    EXPECT_FALSE(IsGrey(CDegixChain::kAddCommand));
}

TEST_F(DegixChainTest, SerialsOfOtherInstalledProgramsAreRefused)
{
    // The spaces around 12 must not matter, and DEMO7 has no leading number, so it is not
    // collected. That leaves two used serials, not three.
    AddProgram("Bench", "[Degix 2]\nSerial= 12 \n[Degix 3]\nSerial=DEMO7\n");
    CDegasStartWorld::RecordUnit(1, u"0031");
    std::vector<CDegixChain::SUsedSerial> used;
    ASSERT_TRUE(CDegixChain::CollectUsedSerials(used));
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0].nSerial, 31);   // this program's own unit
    EXPECT_EQ(used[1].nSerial, 12);
    EXPECT_EQ(used[1].strProgram.ToUtf8(), "Bench");
    // Both sides are compared as numbers, so 0012 meets the other program's 12. The message shows
    // the text as typed, without its blanks.
    const std::string refused = CDegixChain::CheckNewSerial(CStr(u"  0012 "), used).ToUtf8();
    EXPECT_EQ(refused, "The serial number 0012 is recorded by Bench in " + folder.string() +
                           "/. Remove the unit from Bench first.");
    // The program's own units block a serial too: 31 equals the recorded 0031.
    EXPECT_FALSE(CDegixChain::CheckNewSerial(CStr(u"31"), used).IsEmpty());
    // A text that does not begin with a number is not compared.
    EXPECT_TRUE(CDegixChain::CheckNewSerial(CStr(u"DEMO1"), used).IsEmpty());
    EXPECT_TRUE(CDegixChain::CheckNewSerial(CStr(u"0013"), used).IsEmpty());
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    // Without digits the result is 0.
    EXPECT_EQ(CDegixChain::SerialNumberOf(CStr(u"  42abc")), 42);
    EXPECT_EQ(CDegixChain::SerialNumberOf(CStr(u"abc")), 0);
}

TEST_F(DegixChainTest, WhileAUnitStartsOrADialogIsOpenAllCommandsAreGreyed)
{
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    CDegixChain* pChain = CDegixChain::GetChain();
    pChain->AddConnectMenu(2);
    // The reconnect command of a unit is the base plus its number, so unit 2 has base + 2.
    const UINT nReconnect = CDegixChain::kConnectCommandBase + 2;
    // Both commands must be enabled first, or the greyed checks in the loop would prove nothing.
    EXPECT_FALSE(IsGrey(CDegixChain::kAddCommand));
    EXPECT_FALSE(IsGrey(nReconnect));
    // One reason at a time, so each of the three has to make the chain busy by itself.
    for (int nCase = 0; nCase < 3; ++nCase) {
        if (nCase == 0)
            pChain->SetUnitStarting(0, true);
        else if (nCase == 1)
            pChain->SetAddDialogOpen(true);
        else
            pChain->SetRemoveDialogOpen(true);
        EXPECT_TRUE(pChain->IsBusy()) << nCase;
        EXPECT_TRUE(IsGrey(CDegixChain::kAddCommand)) << nCase;
        EXPECT_TRUE(IsGrey(CDegixChain::kRemoveCommand)) << nCase;
        EXPECT_TRUE(IsGrey(nReconnect)) << nCase;
        // All three are cleared whichever was set, so the next round starts from an idle chain.
        pChain->SetUnitStarting(0, false);
        pChain->SetAddDialogOpen(false);
        pChain->SetRemoveDialogOpen(false);
        EXPECT_FALSE(IsGrey(nReconnect)) << nCase;
    }
}

TEST_F(DegixChainTest, UnitEntriesStayInTitleOrderWhateverOrderTheyComeIn)
{
    CDegixChain* pChain = CDegixChain::GetChain();
    // Unit 2 comes first, so a menu that merely appended would show the wrong order.
    for (int n : {2, 1})
        pChain->InsertUnitPopup(n, [](CMenu&) { return true; });
    // Reconnect popups share one sequence with the popups of running units, and the add and remove
    // commands stay at the end.
    pChain->AddConnectMenu(4);
    pChain->AddConnectMenu(3);
    EXPECT_EQ(CDegasStartWorld::MenuTexts(), (std::vector<std::string>{"Unit 1", "Unit 2", "Unit 3", "Unit 4",
                                                                       "Add Unit...", "Remove Unit..."}));
    pChain->RemoveUnitMenu(2);
    EXPECT_EQ(CDegasStartWorld::MenuTexts(),
              (std::vector<std::string>{"Unit 1", "Unit 3", "Unit 4", "Add Unit...", "Remove Unit..."}));
    // Numbers outside 1..4 have no reconnect popup.
    pChain->AddConnectMenu(5);
    EXPECT_EQ(CDegasStartWorld::MenuTexts().size(), 5u);
}

TEST_F(DegixChainTest, TheRemoveDialogListsRecordedUnitsThatAreNotBusy)
{
    // Leaves number 2 unused, to show how a gap is treated.
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(3, u"DEMO3");
    CDegixChain* pChain = CDegixChain::GetChain();
    CInstInitKex::RegisterStartup();
    // Start-up is only queued by the call before. The units exist once the queue has run.
    world.queue.Run(300, 10);
    ASSERT_NE(GetDegixUnitSystem(0), nullptr);
    std::vector<CDegixChain::SRemovable> list = pChain->ListRemovableUnits();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].strText.ToUtf8(), "Degix 1 (DEMO1)");
    // The unit recorded as 3 is now the second one: index 1, and Degix 2 in the text below.
    EXPECT_EQ(list[1].nIndex, 1);
    // A busy unit drops out of the list, but the other keeps its number.
    GetDegixUnitSystem(0)->GetKexConfig()->SetBusy();
    list = pChain->ListRemovableUnits();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].strText.ToUtf8(), "Degix 2 (DEMO3)");
    // A unit that became busy while the dialog was open stays, with 11134.
    pChain->RemoveChosenUnit(0);
    EXPECT_NE(GetDegixUnitSystem(0), nullptr);
    EXPECT_EQ(world.errors.back(), "DEMO1 is busy and cannot be removed. Finish or cancel its runs first.");
    GetDegixUnitSystem(0)->GetKexConfig()->ClearBusy();
    // The same call as before succeeds once the unit is no longer busy, and it clears the recorded
    // serial and lowers the count.
    pChain->RemoveChosenUnit(0);
    EXPECT_EQ(GetDegixUnitSystem(0), nullptr);
    EXPECT_TRUE(CDegasStartWorld::ReadSerial(1).IsEmpty());
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 1);
}

} // namespace
