// The analyzer unit's system object on its own: its menu commands, the prep
// station's link, the texts of the analyzer's recorded log entries and its
// calibration report.
#include "AnalyzerStartWorld.h"

#include "calibration/CalInfo.h"
#include "calibration/editors/CalSystem.h"
#include "core/Format.h"
#include "instrument/WireBytes.h"
#include "scripts/ScrLogMonitor.h"

using namespace analyzertest;

namespace {

// A unit made without a link: the set-up's place is taken by a bare owner,
// which the unit deletes with itself.
CInstrumentSystemHalden* MakeLinklessUnit(int nUnit)
{
    auto* pSystem = new CInstrumentSystemHalden(new CInstrumentComBase, nUnit);
    auto pConfig = CreateHaldenConfig(nUnit);
    // The configuration goes in before the instrument, which is built on the same one. The caller
    // owns the returned unit and has to delete it.
    pSystem->SetConfig(pConfig);
    // With the instrument in place the unit has its calibration system; the report test below
    // leaves this step out to get a unit without one.
    pSystem->SetInstrument(std::make_unique<CInstrument>(nullptr, nullptr, nullptr, pConfig));
    return pSystem;
}

// Builds a log record: a 16-byte header, then four bytes for each value. The header holds the
// total length at byte 0, the message at 8, the flags at 10 and the kind at 12; its other bytes
// stay zero. Three values make a record of 28 bytes.
std::vector<BYTE> Record(WORD nMessage, WORD nFlags, WORD nKind, const std::vector<float>& values)
{
    std::vector<BYTE> record(16 + 4 * values.size(), 0);
    // The length counts the header too and is a 16-bit word, so the whole record must stay below
    // 65536 bytes.
    NWire::PutU16(record.data(), static_cast<WORD>(record.size()));
    NWire::PutU16(record.data() + 8, nMessage);
    NWire::PutU16(record.data() + 10, nFlags);
    NWire::PutU16(record.data() + 12, nKind);
    for (std::size_t i = 0; i < values.size(); ++i) {
        DWORD nBits = 0;
        // Copies the float's bit pattern. Assigning the value to the DWORD would convert it and
        // turn 1.5 into 1.
        std::memcpy(&nBits, &values[i], sizeof nBits);
        NWire::PutU32(record.data() + 16 + 4 * i, nBits);
    }
    return record;
}

// Looks the command up by its id, which also finds it inside a popup of the bar; the commands
// tested here sit in the popup "Unit 2".
bool IsGrayed(CMenu* pBar, UINT nId)
{
    return (pBar->GetMenuState(nId, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

} // namespace

TEST_F(AnalyzerStartTest, UnitTwosCommandsFollowServiceModeBusyAndInitialized)
{
    world.MakeConfig(2, u"1234");
    CMenu* pBar = world.Bar();
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 4147, u"Service");
    popup.AppendMenu(MF_STRING, 4132, u"Initialized");
    // Detach gives the menu handle over to the bar. Without it the local popup would destroy the
    // menu at the end of the test while the bar still shows it.
    pBar->AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.Detach()), u"&Unit 2");
    CInstrumentSystemHalden* pSystem = MakeLinklessUnit(2);
    auto pConfig = pSystem->GetHaldenConfig();
    struct SCase {
        bool bService;
        bool bBusy;
        bool bInitialized;
    };
    // The rows separate the conditions: 4147 needs service mode and a unit that isn't busy, so the
    // third row grays it although service mode is on. 4132 depends on the initialized flag alone,
    // and in that same row it stays enabled.
    for (const SCase& c : {SCase{false, false, false}, SCase{true, false, false}, SCase{true, true, true},
                           SCase{true, false, true}}) {
        world.bServiceMode = c.bService;
        if (c.bBusy)
            pConfig->SetBusy();
        else
            pConfig->ClearBusy();
        pConfig->SetInitialized(c.bInitialized);
        // Enabled by hand before each row, so a grayed 4132 can only come from SetupMenu.
        pBar->EnableMenuItem(4132, MF_BYCOMMAND | MF_ENABLED);
        pSystem->SetupMenu();
        EXPECT_EQ(IsGrayed(pBar, 4147), !(c.bService && !c.bBusy));
        EXPECT_EQ(IsGrayed(pBar, 4132), !c.bInitialized);
    }
    // Once initialized, 4132 keeps the state it has.
    pBar->EnableMenuItem(4132, MF_BYCOMMAND | MF_GRAYED);
    // The last row left the unit initialized. SetupMenu grays 4132 for an uninitialized unit but
    // doesn't enable it again for an initialized one, so the gray set by hand must survive.
    pSystem->SetupMenu();
    EXPECT_TRUE(IsGrayed(pBar, 4132));
    pConfig->ClearBusy();
    delete pSystem;
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(6), nullptr);
}

TEST_F(AnalyzerStartTest, UnitThreeGetsItsPrepStationLinkUnderOptionKey21)
{
    world.MakeConfig(3, u"1234");
    // The port has to be in the settings before the unit is made, since the finished unit already
    // carries its link.
    ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 3"), CStr(u"PrepPort"),
                       CStr(u"52010"));
    CInstrumentSystemHalden* pWithout = MakeLinklessUnit(3);
    // The port alone isn't enough: without option key 21 the unit has no link.
    EXPECT_EQ(pWithout->GetPrepStationLink(), nullptr);
    delete pWithout;

    SetOptionKey(21);
    CInstrumentSystemHalden* pSystem = MakeLinklessUnit(3);
    auto* pLink = dynamic_cast<CPrepStationLinkStandIn*>(pSystem->GetPrepStationLink());
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetArgs().nCommandBase, 4216);
    // The index counts from 0, so unit 3 passes 2.
    EXPECT_EQ(pLink->GetArgs().nIndex, 2);
    EXPECT_EQ(pLink->GetArgs().nPort, 52010);
    delete pSystem;

    // Emptying the section removes PrepPort, and the next unit has to fall back to the default
    // port.
    ProfileClearSection(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 3"));
    world.MakeConfig(3, u"1234");
    pSystem = MakeLinklessUnit(3);
    pLink = dynamic_cast<CPrepStationLinkStandIn*>(pSystem->GetPrepStationLink());
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetArgs().nPort, CInstrumentSystemHalden::kDefaultPrepStationPort);
    delete pSystem;

    // Never for a demonstration unit.
    world.MakeConfig(3, u"DEMO0003");
    pSystem = MakeLinklessUnit(3);
    // Option key 21 is still set, so it is the demonstration serial that keeps the link away.
    EXPECT_EQ(pSystem->GetPrepStationLink(), nullptr);
    delete pSystem;
}

TEST_F(AnalyzerStartTest, AnAnalyzerLogRecordIsFormattedFromItsMessageString)
{
    world.MakeConfig(1, u"1234");
    auto pConfig = CreateHaldenConfig(1);
    const std::vector<BYTE> record = Record(5, 0, 0, {1.5F, 2.5F, 3.5F});
    // The message string takes eight values. The record carries three, and the five it lacks are
    // filled with 0.
    const CStr expected =
        FormatToStr(MakeFormatFromId(13375) % 1.5F % 2.5F % 3.5F % 0.0F % 0.0F % 0.0F % 0.0F % 0.0F);
    const CStr text = CInstrumentSystemHalden::FormatAnalyzerLogText(record.data(),
                                                                     static_cast<DWORD>(record.size()), nullptr,
                                                                     pConfig.get());
    EXPECT_EQ(text.ToUtf8(), expected.ToUtf8());
    // The literal is checked as well, because the comparison above would also pass if both sides
    // came out empty.
    EXPECT_EQ(text.ToUtf8(), "Analyzer message 5: 1.5, 2.5, 3.5, 0, 0, 0, 0, 0");
    // Without a configuration nothing; message 0 without a script and other
    // kinds give no text.
    EXPECT_TRUE(CInstrumentSystemHalden::FormatAnalyzerLogText(record.data(), static_cast<DWORD>(record.size()),
                                                               nullptr, nullptr)
                    .IsEmpty());
    // Message 0 takes its text from a script, and the null third argument says there is none.
    const std::vector<BYTE> step = Record(0, 0, 0, {1.0F});
    EXPECT_TRUE(CInstrumentSystemHalden::FormatAnalyzerLogText(step.data(), static_cast<DWORD>(step.size()),
                                                               nullptr, pConfig.get())
                    .IsEmpty());
    // The message is 5 as in the first record, so the empty text comes from kind 2 and not from
    // the message number.
    const std::vector<BYTE> other = Record(5, 0, 2, {1.0F});
    EXPECT_TRUE(CInstrumentSystemHalden::FormatAnalyzerLogText(other.data(), static_cast<DWORD>(other.size()),
                                                               nullptr, pConfig.get())
                    .IsEmpty());
}

TEST_F(AnalyzerStartTest, TheRecordsFlagsChooseWhereItsTextGoes)
{
    struct SCase {
        WORD nFlags;
        bool bSecured;
        bool bNotice;
        bool bEvent;
        // The expected entry for each of the three ports; -1 stands for a port that gets nothing,
        // as with flags 0 in the last row.
        int ports[3];
    };
    // The first two rows differ in secured mode alone: 0x15 keeps its event, but the entries of
    // ports 0 and 2 drop from 1 to 0. The third row is secured too, yet 0x05 lacks bit 0x10, so it
    // has no event and its entries stay 1. 0x0A shares no bit with 0x05 and goes to the notice and
    // port 1 instead.
    for (const SCase& c : {SCase{0x15, false, false, true, {1, -1, 1}}, SCase{0x15, true, false, true, {0, -1, 0}},
                           SCase{0x05, true, false, false, {1, -1, 1}}, SCase{0x0A, false, true, false, {-1, 1, -1}},
                           SCase{0x00, false, false, false, {-1, -1, -1}}}) {
        SCOPED_TRACE(c.nFlags);
        if (c.bSecured)
            SetOptionKey(kOptionKeySecuredMode);
        // The secured mode isn't an argument; the option key is looked up during the call, so it
        // must be set before.
        const auto targets = CInstrumentSystemHalden::GetAnalyzerLogTargets(c.nFlags);
        // Cleared at once, so that the secured mode doesn't reach into the next row.
        ClearOptionKey(kOptionKeySecuredMode);
        EXPECT_EQ(targets.bNotice, c.bNotice);
        EXPECT_EQ(targets.bEvent, c.bEvent);
        for (int nPort = 0; nPort < 3; ++nPort)
            EXPECT_EQ(targets.portEntry[nPort], c.ports[nPort]) << nPort;
    }
}

TEST_F(AnalyzerStartTest, TheUnitsInformationTextIsItsCalibrationReport)
{
    world.MakeConfig(1, u"DEMO0001");
    // Before the unit has its calibration system nothing is written.
    auto* pBare = new CInstrumentSystemHalden(new CInstrumentComBase, 1);
    // SetInstrument is left out here, so this unit has a configuration but no calibration system.
    pBare->SetConfig(CreateHaldenConfig(1));
    std::u16string bare;
    pBare->WriteCalibrationText(bare);
    EXPECT_TRUE(bare.empty());
    delete pBare;

    CInstrumentSystemHalden* pSystem = MakeLinklessUnit(1);
    ASSERT_NE(pSystem->GetCalSystem(), nullptr);
    std::u16string text;
    pSystem->WriteCalibrationText(text);
    std::u16string report;
    pSystem->GetCalSystem()->GetCalInfo()->WriteReport(report);
    // Two empty texts would be equal too, so the report must be shown to hold something first.
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(text, report);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // test for the prefix.
    EXPECT_EQ(CStr(text).ToUtf8().rfind("Manifold Temperature Offset:\r\n", 0), 0u);
    // The information file's body, after its heading and rule.
    const std::u16string info = pSystem->BuildUnitInfoText();
    // This has to be an ASSERT: with a shorter text the unsigned subtraction below would wrap
    // around and substr would throw.
    ASSERT_GE(info.size(), report.size());
    EXPECT_EQ(info.substr(info.size() - report.size()), report);
    // The rule is 80 dashes and a line end, and the report must follow it directly.
    EXPECT_NE(info.find(std::u16string(80, u'-') + u"\r\n" + report), std::u16string::npos);
    delete pSystem;
}
