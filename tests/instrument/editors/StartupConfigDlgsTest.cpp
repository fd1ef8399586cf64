// The start-up channel's controls in an analyzer unit's configuration
// dialog, the address dialog (sent over a data link, stored only when sent)
// and the board-identification dialog, with pictures of both dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/InstInitStartup.h"
#include "instrument/StartupFixture.h"
#include "instrument/WireBytes.h"
#include "instrument/editors/HaldenConfigDlg.h"
#include "instrument/editors/InstrumentEditors.h"
#include "instrument/editors/StartupConfigDlgs.h"
#include "platform/PrivateProfile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "support/LogUIDouble.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

using namespace startuptest;

namespace {

using namespace NStartupDlgs;
// Size of one board's block; the block of slot n starts at n * kBlock.
constexpr std::size_t kBlock = CInstInitStartup::kBoardBlock;

// The size limit only catches an empty or broken picture; what it shows is not compared.
void Picture(CWnd* pWnd, const char* pszName)
{
    EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(pWnd, pszName)), 1000u) << pszName;
}

// A control that does not exist counts as disabled, so a false result does not prove that the
// control is there.
bool Enabled(CDialog& d, int nId)
{
    CWnd* pWnd = d.GetDlgItem(nId);
    return pWnd != nullptr && pWnd->IsWindowEnabled();
}

// Joins two data links over one medium in memory. The start-up channel under test sits on one end
// and a recording transport on the other, so a test can compare the very bytes that a dialog sent.
// Time is virtual, and the tests move messages by running the medium.
class StartupConfigDlgsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No losses, so a sent message arrives without depending on chance.
        medium.SetReliable(true);
        AttachLogUIDouble(m_pLog, "startupdlgs.LOG");
    }
    void TearDown() override
    {
        // The logger and the dialog hook are global; left in place, they would carry this test's
        // log double and dialogs over into the next test.
        GetLogger()->Detach();
        CInstInitStartup::SetConfigDialogHook(nullptr);
    }

    std::shared_ptr<CInstConfigHalden> MakeUnit(int nUnit, const std::u16string& serial)
    {
        const std::u16string settings = MakePublicSettingsFileSpec().GetPath().ToU16String();
        const std::u16string section = u"Unit " + CStr::FromUtf8(std::to_string(nUnit)).ToU16String();
        platform::DeleteProfileSection(settings, section);
        platform::WriteProfileString(settings, section, u"Serial", serial);
        auto config = CreateHaldenConfig(nUnit);
        // A known address that differs from the ones typed or reported later, so a change of the
        // stored text can be seen.
        config->WriteString(CStr(u"TCPAddr"), CStr(u"192.168.7.7"));
        return config;
    }

    // An identification whose flags stop the start-up at once, so that only
    // its addresses and board blocks are kept.
    static std::vector<BYTE> Identification(const std::vector<BYTE>& boards)
    {
        // Zero filled, so fields that are not set here read as 0 or as empty text.
        std::vector<BYTE> block(CCommStartupFE::kIdentifyBlock, 0);
        block[1] = 1;
        // Sets only bit 1 of the 16-bit flags, the value 2.
        NWire::PutU16(block.data() + 3, 1u << 1);
        const BYTE address[8] = {172, 16, 0, 9, 10, 1, 2, 3};
        std::memcpy(block.data() + 81, address, 8);
        // The copy takes its length from boards, which must fit behind offset 89; the tests pass
        // 16 blocks.
        std::memcpy(block.data() + 89, boards.data(), boards.size());
        return block;
    }

    static CStr Stored(const CInstConfigBase& config)
    {
        CStr text;
        config.ReadString(CStr(u"TCPAddr"), text, CStr());
        return text;
    }

    std::shared_ptr<SLogUIRecord> m_pLog = std::make_shared<SLogUIRecord>();
    CVirtualClock clock;
    // Declared before the links, which hold pointers to its ends, and they before the transport;
    // destruction runs the other way round.
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    COwner owner;
    CRecordingTransport far{&b, 0};
};

// Opens the configuration dialog once for each case and compares the two buttons. A busy unit
// loses only the address button, because the board data is merely shown; the demonstration unit
// has neither button.
TEST_F(StartupConfigDlgsTest, TheConfigurationDialogPlacesTheAddressAndBothButtons)
{
    InstallInstrumentEditors();
    struct SCase {
        const char16_t* serial;
        bool bBusy;
        bool bAddressButton;
        bool bBoardButton;
    };
    const SCase cases[] = {
        {u"0815", false, true, true},
        {u"0815", true, false, true},
        {u"DEMO", false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.serial).ToUtf8() + (c.bBusy ? " busy" : ""));
        const auto config = MakeUnit(3, c.serial);
        CStartup startup{&a, &owner, config};
        // Gives the channel its places in the dialog: 100 for the address text, 179 for the
        // address button and 178 for the board button. It has to be done before the dialog opens.
        startup.SetConfigControlIds(100, 179, 178);
        if (c.bBusy)
            config->SetBusy();
        bool bShown = false;
        platform::test::OnNextModalDialog([&](CDialog& d) {
            bShown = true;
            EXPECT_EQ(d.GetDlgItemText(100), u"192.168.7.7");
            EXPECT_EQ(Enabled(d, 179), c.bAddressButton);
            EXPECT_EQ(Enabled(d, 178), c.bBoardButton);
            EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
        });
        RunHaldenConfigDialog(*config);
        EXPECT_TRUE(bShown);
        // Takes back the SetBusy of this case before its configuration goes away.
        if (c.bBusy)
            config->ClearBusy();
    }
}

// Follows one address from the typed parts to the settings, the log and the wire, then checks that
// reported addresses replace the shown zeros and that Cancel leaves the stored text alone.
TEST_F(StartupConfigDlgsTest, TheAddressDialogSendsAndStoresTheAddress)
{
    InstallInstrumentEditors();
    const auto config = MakeUnit(3, u"0815");
    CStartup startup{&a, &owner, config};
    startup.SetConfigControlIds(100, 179, 178);

    // Before any identification the parts are zero; a part of 256 keeps OK
    // disabled; 10.0.5.20 goes out.
    // The configuration dialog's action runs the nested dialog to its end.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_TRUE(platform::test::ClickControl(&d, 179));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    // The actions are used in the order they were set: the one above takes the configuration
    // dialog, and this one the address dialog that its click on 179 opens.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        for (int nId : {IDC_ADDRESS_1, IDC_ADDRESS_2, IDC_ADDRESS_3, IDC_ADDRESS_4, IDC_SECOND_1, IDC_SECOND_4})
            EXPECT_EQ(d.GetDlgItemText(nId), u"0") << nId;
        EXPECT_EQ(d.GetDlgItemText(IDC_UNIT_NUMBER), u"3");
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_ADDRESS_1, u"256"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_ADDRESS_2, u"0"));
        // OK depends on all the fields together, so the valid 0 in the second part does not make
        // up for the 256 in the first.
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_ADDRESS_1, u"10"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_ADDRESS_3, u"5"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_ADDRESS_4, u"20"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_SECOND_1, u"192"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_SECOND_2, u"168"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_SECOND_4, u"2"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_UNIT_NUMBER, u"5"));
        // By now both addresses are valid, so it is the unit number 5 that keeps OK disabled; with
        // 1 it is enabled below.
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_UNIT_NUMBER, u"1"));
        EXPECT_TRUE(platform::test::TypeText(&d, IDC_ADDRESS_2, u"0"));
        EXPECT_TRUE(Enabled(d, IDOK));
        Picture(&d, "unitaddressdlg.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    RunHaldenConfigDialog(*config);
    // Zero left over means that both dialogs really opened; otherwise the checks inside an action
    // would be skipped unnoticed.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    // Checked before the medium is run: the address is stored once the message is handed to the
    // link, without waiting for the far side.
    EXPECT_EQ(Stored(*config).ToU16String(), u"10.0.5.20");
    ASSERT_EQ(m_pLog->posts.size(), 1u);
    EXPECT_EQ(m_pLog->posts[0].text, CStr(static_cast<UINT>(IDS_ADDRESS_STORED)).ToU16String());
    medium.Run([&] { return !far.received.empty(); }, 100, 5000);
    ASSERT_EQ(far.received.size(), 1u);
    EXPECT_EQ(far.received[0].id, 10);
    // The first address and then the second, one byte for each part. The third part of the second
    // address was not typed and went out as its initial 0, and the unit number is not among the
    // bytes.
    EXPECT_EQ(far.received[0].bytes, (std::vector<BYTE>{10, 0, 5, 20, 192, 168, 0, 2}));

    // After an identification the reported parts are shown; Cancel changes
    // nothing.
    std::vector<BYTE> boards(16 * kBlock, 0);
    const auto block = Identification(boards);
    // Hands over the reported addresses. From here on the dialog starts with them and not with the
    // stored 10.0.5.20.
    startup.OnIdentify(block.data());
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_ADDRESS_1), u"172");
        EXPECT_EQ(d.GetDlgItemText(IDC_ADDRESS_4), u"9");
        EXPECT_EQ(d.GetDlgItemText(IDC_SECOND_1), u"10");
        EXPECT_EQ(d.GetDlgItemText(IDC_SECOND_4), u"3");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(RunAddressDialog(startup, nullptr));
    EXPECT_EQ(Stored(*config).ToU16String(), u"10.0.5.20");
    // Still the one post from the first dialog, so the cancelled one reported nothing.
    EXPECT_EQ(m_pLog->posts.size(), 1u);
}

// Blocks share their first 24 bytes: version at 0, date at 1, part at 7 and revision at 22. After
// that the backplane has two texts of four characters and its information at 32, while a slot has
// a 32-bit base at 24, a size byte at 28 and its information at 29. The dialog must change labels
// and formats with the selection.
TEST_F(StartupConfigDlgsTest, TheBoardDialogShowsTheBackplaneAndEachSlot)
{
    const auto config = MakeUnit(3, u"0815");
    CStartup startup{&a, &owner, config};
    std::vector<BYTE> boards(16 * kBlock, 0);
    boards[0] = 2;
    std::memcpy(boards.data() + 1, "240517", 6);
    // Fills offsets 7 to 21 completely, with the revision right behind it. A reader that looked
    // only for a zero byte would show "PN-123456789012C1".
    std::memcpy(boards.data() + 7, "PN-123456789012", 15);   // no zero byte
    std::memcpy(boards.data() + 22, "C1", 2);
    std::memcpy(boards.data() + 24, "M300", 4);
    std::memcpy(boards.data() + 28, "0815", 4);
    std::memcpy(boards.data() + 32, "main board", 10);
    // The fourth block, which is entry 3 of the dialog's list; block 0 is the backplane.
    BYTE* pSlot = boards.data() + 3 * kBlock;
    pSlot[0] = 7;
    // Shorter than its field, so here the text ends at the first zero byte.
    std::memcpy(pSlot + 7, "AB", 2);
    NWire::PutU32(pSlot + 24, 0x00C0FFEEu);
    pSlot[28] = 0x2A;
    std::memcpy(pSlot + 29, "io board", 8);
    const auto block = Identification(boards);
    startup.OnIdentify(block.data());

    InstallInstrumentEditors();
    startup.SetConfigControlIds(100, 179, 178);
    // The configuration dialog's action runs the nested dialog to its end.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        EXPECT_TRUE(platform::test::ClickControl(&d, 178));
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    platform::test::OnNextModalDialog([&](CDialog& d) {
        // The backplane is shown first, without any choice in the list.
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_VERSION), u"2");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_DATE), u"240517");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_PART), u"PN-123456789012");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_REVISION), u"C1");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_LABEL_A), CStr(static_cast<UINT>(IDS_MODEL_LABEL)).ToU16String());
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_VALUE_A), u"M300");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_VALUE_B), u"0815");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_APP_INFO), u"main board");
        Picture(&d, "boardiddlg.png");
        // Choosing the entry must refill all fields at once; the values below differ from those of
        // the backplane, so a field left over would show.
        EXPECT_TRUE(platform::test::ChooseListEntry(&d, IDC_BOARD_SELECT, 3));
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_VERSION), u"7");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_PART), u"AB");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_LABEL_A), CStr(static_cast<UINT>(IDS_BASE_LABEL)).ToU16String());
        // The base has eight digits with its leading zeros, the block size below only two.
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_VALUE_A), u"0x00C0FFEE");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_LABEL_B), CStr(static_cast<UINT>(IDS_BLOCK_SIZE_LABEL)).ToU16String());
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_VALUE_B), u"0x2A");
        EXPECT_EQ(d.GetDlgItemText(IDC_BOARD_APP_INFO), u"io board");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    RunHaldenConfigDialog(*config);
}

} // namespace
