// The degas units' dialogs driven headless, with pictures: adding a unit
// (a serial another program records is refused), removing one, a unit's
// configuration (removal only when the unit is not busy), and the
// degas-unit menu with two units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../DegasStartWorld.h"
#include "degas/unit/editors/DegixDialogs.h"
#include "degas/unit/editors/DegixMenuBar.h"
#include "logs/InstalledSettingsFiles.h"
#include "platform/ui/App.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/ZVComboBoxField.h"

namespace fs = std::filesystem;
using namespace degastest;

namespace {

// A shot of 1000 bytes or fewer counts as a failure, and the file name is streamed so that the
// report tells which of the pictures it was.
void Picture(CDialog& d, const char* pszName)
{
    EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(&d, pszName)), 1000u) << pszName;
}

// Each test gets its own world, restart list and folder of settings files. SetUp puts one other
// program, Bench, on record with a serial for its unit 1, and the add test collides with that
// serial. The other tests only need the menu bar maker and the recorded units.
class DegixDialogsTest : public ::testing::Test {
protected:
    CDegasStartWorld world;
    std::vector<int> restarts;
    fs::path folder = halden::test::HomeFolder() / "installed";

    void SetUp() override
    {
        // The chain's popup goes into the world's menu bar.
        SetDegixMenuBarMaker(&MakeDegixMenuBar);
        // A restart request is only noted, with its unit number, so a test can check which units
        // asked for one and how often.
        GetDegixChainServices().requestRestart = [this](int n) { restarts.push_back(n); };
        // A folder left by an earlier run is cleared first, so that the two files written below
        // are the only ones in it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        CInstalledSettingsFiles::SetRegistryPath((folder / "Registry.ini").u16string());
        // The serial stands here without leading zeros or blanks, while the add test types it as "
        // 0012 ". The refusal therefore also shows that the two are compared by value and not
        // letter by letter.
        std::ofstream(folder / "Bench.ini") << "[Degix 1]\nSerial=12\n";
        // The Path entry names the same folder, which is where Bench.ini lies. The section name
        // Bench is what the refusal has to mention.
        std::ofstream(folder / "Registry.ini") << "[Bench]\nPath=" << folder.string() << "\nApp=Bench\n";
        CDegasStartWorld::SetPrivate(u"PCIP", CStr(u"10.0.0.1"));
    }
    // The path is set through a static function and would outlast this fixture, so it is replaced
    // before the next test.
    void TearDown() override { CInstalledSettingsFiles::SetRegistryPath(std::u16string()); }
};

TEST_F(DegixDialogsTest, TheAddDialogRefusesASerialInUseAndAddsAnother)
{
    CDegixChain* pChain = CDegixChain::GetChain();
    CAddDGXDialog dialog(nullptr);
    // The chain counts as busy as soon as the dialog object exists, before RunModal is called.
    EXPECT_TRUE(pChain->IsBusy());
    bool bShown = false;
    // RunModal does not return until the dialog closes, so the answers must be queued before it.
    // The flag bShown proves that they ran; otherwise the checks inside could be skipped without a
    // failure.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bShown = true;
        d.SetDlgItemText(CAddDGXDialog::IDC_SERIAL, u" 0012 ");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
        // Messages left by the click are handled before the errors are counted.
        platform::PumpMessages();
        // A failed ASSERT leaves only this lambda, not the test, so the second serial would then
        // not be typed.
        ASSERT_EQ(world.errors.size(), 1u);
        EXPECT_NE(world.errors[0].find("Bench"), std::string::npos);
        EXPECT_TRUE(restarts.empty());
        // The refusal has left the form open, so the same dialog takes the second serial.
        d.SetDlgItemText(CAddDGXDialog::IDC_SERIAL, u"0013");
        Picture(d, "degas_add_unit.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(bShown);
    // No unit was recorded before, so the new one gets number 1. The single entry also shows that
    // the refused attempt asked for no restart.
    EXPECT_EQ(restarts, std::vector<int>{1});
    // The serial is stored as typed, with its leading zeros: "0013" and not "13".
    EXPECT_EQ(CDegasStartWorld::ReadSerial(1).ToUtf8(), "0013");
}

TEST_F(DegixDialogsTest, TheRemoveDialogRemovesTheChosenUnit)
{
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    CDegixChain::GetChain();
    {
        // The inner block destroys the dialog before the busy check at the end of the test.
        CRemoveDGXDialog dialog(nullptr);
        platform::test::OnNextModalDialog([&](CDialog& d) {
            ASSERT_EQ(dialog.GetUnitsField()->GetItemCount(), 2);
            EXPECT_EQ(dialog.GetUnitsField()->GetItemText(1).ToUtf8(), "Degix 2 (DEMO2)");
            // The index counts from 0, so 1 is the second entry, Degix 2.
            dialog.GetUnitsField()->SetSelection(1, true);
            Picture(d, "degas_remove_unit.png");
            EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
        });
        EXPECT_TRUE(dialog.RunModal());
    }
    // Only the chosen unit goes: unit 1 keeps its serial, and the count drops from 2 to 1.
    EXPECT_EQ(CDegasStartWorld::ReadSerial(1).ToUtf8(), "DEMO1");
    EXPECT_TRUE(CDegasStartWorld::ReadSerial(2).IsEmpty());
    EXPECT_EQ(CDegasStartWorld::ReadCount(), 1);
    EXPECT_FALSE(CDegixChain::GetChain()->IsBusy());
}

TEST_F(DegixDialogsTest, TheConfigurationDialogOffersRemovalOnlyForAnIdleUnit)
{
    CInstConfigKex::SDialogArgs args;
    args.strDisplayName = CStr(u"Degix 1 (0042)");
    args.strIdentity1 = CStr(u"Kex");
    args.strIdentity2 = CStr(u"V2.10");
    args.strIdentity3 = CStr(u"Halden");
    args.strSerial = CStr(u"0042");
    // The same arguments run twice, so the Remove button's state can only follow bRemovalAllowed.
    for (bool bAllowed : {false, true}) {
        args.bRemovalAllowed = bAllowed;
        CUnitConfigDlg dialog(nullptr, args);
        platform::test::OnNextModalDialog([&](CDialog& d) {
            // The comparison with FALSE turns the window's BOOL into a plain bool, which can then
            // be compared with bAllowed.
            EXPECT_EQ(d.GetDlgItem(CUnitConfigDlg::IDC_REMOVE)->IsWindowEnabled() != FALSE, bAllowed);
            EXPECT_EQ(CStr(d.GetDlgItemText(CUnitConfigDlg::IDC_IDENTITY2)).ToUtf8(), "V2.10");
            EXPECT_EQ(CStr(d.GetDlgItemText(CUnitConfigDlg::IDC_SERIAL)).ToUtf8(), "0042");
            if (!bAllowed) {
                Picture(d, "degas_unit_configuration.png");
                EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
            } else {
                EXPECT_TRUE(platform::test::ClickControl(&d, CUnitConfigDlg::IDC_REMOVE));
            }
        });
        // RunModal returns true both for OK and for Remove. A caller has to ask IsRemoveChosen to
        // tell the two apart.
        EXPECT_TRUE(dialog.RunModal());
        EXPECT_EQ(dialog.IsRemoveChosen(), bAllowed);
    }
}

TEST_F(DegixDialogsTest, TheMenuShowsTwoUnitsInTitleOrder)
{
    CDegasStartWorld::RecordUnit(1, u"DEMO1");
    CDegasStartWorld::RecordUnit(2, u"DEMO2");
    CDegixChain::GetChain();
    CInstInitKex::RegisterStartup();
    // The queue has to run before the unit is looked up and the menu is read.
    world.queue.Run(300, 10);
    ASSERT_NE(GetDegixUnitSystem(1), nullptr);
    // The units come first, by number, and the chain's own two commands follow them.
    EXPECT_EQ(CDegasStartWorld::MenuTexts(),
              (std::vector<std::string>{"Unit 1", "Unit 2", "Add Unit...", "Remove Unit..."}));
    world.units.SaveMenuBarScreenshot("degas_units_menu.png", 1);
}

TEST_F(DegixDialogsTest, TheMenuBarPopupShowsTheChainsItems)
{
    CDegixMenuBar bar(nullptr, CStr(u"Degas Units"),
                      {{CDegixChain::kAddCommand, CStr(u"Add")}, {CDegixChain::kRemoveCommand, CStr(u"Remove")}});
    CMenu* pMenu = bar.GetMenu();
    ASSERT_NE(pMenu, nullptr);
    // The texts are read anew at each call, so the one lambda serves before and after the menu
    // changes.
    const auto texts = [pMenu] {
        std::vector<std::string> out;
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
            out.push_back(CStr(pMenu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION)).ToUtf8());
        return out;
    };
    // A reconnect popup holds unit n's reconnect command; a unit's popup is
    // what the unit builds, and one it cannot build is left out.
    ASSERT_TRUE(bar.InsertConnectPopup(0, CStr(u"Unit 2"), 2));
    ASSERT_TRUE(bar.InsertUnitPopup(0, CStr(u"Unit 1"), [](CMenu& popup) {
        return popup.CreatePopupMenu() && popup.AppendMenu(MF_STRING, 3100, u"Manual");
    }));
    // The builder's false comes back as the result, and the list below has no "Unit 3".
    EXPECT_FALSE(bar.InsertUnitPopup(0, CStr(u"Unit 3"), [](CMenu&) { return false; }));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Unit 1", "Unit 2", "Add", "Remove"}));
    // Unit 2 was inserted at position 0, and Unit 1 after it at the same position, which pushed
    // Unit 2 to position 1.
    CMenu* pConnect = pMenu->GetSubMenu(1);
    ASSERT_NE(pConnect, nullptr);
    ASSERT_EQ(pConnect->GetMenuItemCount(), 1);
    // The command id carries the unit number given to InsertConnectPopup, here 2, and not the menu
    // position.
    EXPECT_EQ(pConnect->GetMenuItemID(0), CDegixChain::kConnectCommandBase + 2);
    EXPECT_EQ(pMenu->GetSubMenu(0)->GetMenuItemID(0), 3100u);
    // Commands by id, also inside the popups.
    const auto grey = [pMenu](UINT nId) { return (pMenu->GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    bar.EnableCommand(CDegixChain::kConnectCommandBase + 2, false);
    bar.EnableCommand(CDegixChain::kAddCommand, false);
    EXPECT_TRUE(grey(CDegixChain::kConnectCommandBase + 2));
    EXPECT_TRUE(grey(CDegixChain::kAddCommand));
    bar.EnableCommand(CDegixChain::kAddCommand, true);
    EXPECT_FALSE(grey(CDegixChain::kAddCommand));
    // Deletion goes by position and takes the whole Unit 1 popup, so Unit 2 moves up to position
    // 0.
    bar.DeleteItem(0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Unit 2", "Add", "Remove"}));
}

} // namespace
