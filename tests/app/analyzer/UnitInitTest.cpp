// One analyzer unit's set-up and initialisation in detail: the layer its
// serial chooses, the link's time-outs, the busy-port question, the
// initialized flag and the calibration sent at connect.
#include "AnalyzerStartWorld.h"

#include "calibration/CalData.h"
#include "calibration/CalInfo.h"
#include "storage/FileManager.h"

using namespace analyzertest;

namespace {

// Builds a 516-byte status that is zero except for one byte. The index isn't checked, so nAt must
// be below 516.
std::vector<BYTE> StatusWith(DWORD nAt, BYTE nValue)
{
    std::vector<BYTE> status(516, 0);
    status[nAt] = nValue;
    return status;
}

} // namespace

TEST_F(AnalyzerStartTest, TheSerialChoosesTheLayer)
{
    UseLoopbackAnnouncement();
    struct SCase {
        const char16_t* serial;
        bool bDemo;
    };
    // The first two rows show that case doesn't matter and that the digits may be few. "DEM" stops
    // one letter short of DEMO and "DEMX1" differs in the fourth, so both get the TCP link.
    for (const SCase& c : {SCase{u"demo5", true}, SCase{u"DeMo0001", true}, SCase{u"DEM", false},
                           SCase{u"DEMX1", false}}) {
        SCOPED_TRACE(CStr(c.serial).ToUtf8());
        setups.clear();
        world.MakeConfig(1, c.serial);
        StartAnalyzerUnits();
        ASSERT_EQ(setups.size(), 1u);
        CInstInitHalden* pSetup = setups[0];
        EXPECT_EQ(dynamic_cast<CDemoPhysicalHalden*>(pSetup->GetPhysical()) != nullptr, c.bDemo);
        EXPECT_EQ(dynamic_cast<CCommPhysicalTCP*>(pSetup->GetPhysical()) != nullptr, !c.bDemo);
        // The demonstration link needs no connection from outside, whereas the TCP link waits for
        // one straight after the start.
        EXPECT_EQ(pSetup->GetState(), c.bDemo ? CInstInitHalden::kNothingAwaited
                                              : CInstInitHalden::kAwaitingConnection);
        // A demonstration unit is pumped until it is up, but a waiting one would never get its
        // connection here and has to be cancelled.
        if (c.bDemo)
            Pump(80, 10);
        else
            CancelWaitingUnit(pSetup);
        CloseAllUnits();
    }
}

TEST_F(AnalyzerStartTest, ANewTcpUnitsModelFollowsOptionKey17)
{
    UseLoopbackAnnouncement();
    for (bool bHalvik : {true, false}) {
        setups.clear();
        // Emptying the section makes the unit new on each pass; a model kept from the first pass
        // would hide the choice made in the second.
        ProfileClearSection(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 1"));
        world.MakeConfig(1, u"1234");
        if (bHalvik)
            SetOptionKey(17);
        else
            ClearOptionKey(17);
        StartAnalyzerUnits();
        ASSERT_EQ(setups.size(), 1u);
        CStr model;
        // The default "none" is no model name, so a missing entry fails the comparison below.
        setups[0]->GetConfig()->ReadString(CStr(u"Model"), model, CStr(u"none"));
        EXPECT_EQ(model.ToUtf8(), bHalvik ? "Halvik" : "Halden");
        CancelWaitingUnit(setups[0]);
    }
}

TEST_F(AnalyzerStartTest, SixLinkTimeOutsCloseAStartedUnitAfterTheLinkReturned)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    // The unit must be fully started first; the next test shows that the same time-outs before
    // that point count as a failed start.
    Pump(80, 10);
    CInstInitHalden* pSetup = setups[0];
    ASSERT_TRUE(pSetup->IsStarted());
    // The argument is the number of time-outs so far. At 3 the call returns false and leaves
    // everything as it was, with no removal timer running.
    EXPECT_FALSE(pSetup->OnLinkTimeout(3));
    EXPECT_EQ(pSetup->GetState(), CInstInitHalden::kNothingAwaited);
    EXPECT_FALSE(pSetup->GetTimer().IsRunning());
    // At 6 the call returns true but only arranges the closing. The link is still inside its own
    // call, so the unit has to outlive it.
    EXPECT_TRUE(pSetup->OnLinkTimeout(6));
    // Nothing is closed under the link's call.
    ASSERT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
    EXPECT_TRUE(world.messages.empty());
    // The removal timer runs out here, and now the unit is closed and the user is told.
    CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_NE(world.messages[0].find("is shut down"), std::string::npos);
    // The unit's own menu has left the bar again.
    EXPECT_EQ(world.Bar()->GetMenuItemCount(), 4);
}

TEST_F(AnalyzerStartTest, SixLinkTimeOutsBeforeTheStartUpCompletedStartTheNextUnit)
{
    nUnits = 2;
    world.MakeConfig(1, u"DEMO0001");
    world.MakeConfig(2, u"DEMO0002");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    // Nothing has been pumped since the start, so unit 1 isn't started yet and the six time-outs
    // make its start-up fail. This is reported through posts and not through world.messages, as
    // for a started unit.
    EXPECT_TRUE(setups[0]->OnLinkTimeout(6));
    EXPECT_EQ(setups[0]->GetState(), CInstInitHalden::kFailed);
    EXPECT_TRUE(Posted("could not be started"));
    // Removing unit 1 after the delay is also what starts unit 2.
    CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[1]->GetUnitNumber(), 2);
    Pump(80, 10);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
    EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(1), nullptr);
    // The failed unit doesn't report an end of its own; the start-up ends once, after unit 2.
    EXPECT_EQ(nEnds, 1);
}

TEST_F(AnalyzerStartTest, ABusyPortAsksWhetherToTakeTheAnalyzerOver)
{
    struct SCase {
        bool bConfigBusy;
        int nAnswer;
        bool bAsked;
        bool bKept;
    };
    // In the third row the configuration is already marked busy, so no question is asked and the
    // unit is kept, although the prepared answer is No.
    for (const SCase& c : {SCase{false, LOG_ANSWER_YES, true, true}, SCase{false, LOG_ANSWER_NO, true, false},
                           SCase{true, LOG_ANSWER_NO, false, true}}) {
        SCOPED_TRACE(c.bConfigBusy ? "busy" : c.nAnswer == LOG_ANSWER_YES ? "yes" : "no");
        setups.clear();
        posts.clear();
        progress.clear();
        nAnswer = c.nAnswer;
        world.MakeConfig(1, u"DEMO0001");
        // Counted before the start, because a started unit adds one menu to the bar.
        const int nMenus = world.Bar()->GetMenuItemCount();
        StartAnalyzerUnits();
        ASSERT_EQ(setups.size(), 1u);
        CInstInitHalden* pSetup = setups[0];
        // The initialisation object appears only some way into the handshake, and the status can't
        // be handed over before.
        ASSERT_TRUE(PumpUntil([&] { return pSetup->GetInit() != nullptr; }));
        if (c.bConfigBusy)
            pSetup->GetConfig()->SetBusy();
        // Port 0 busy (byte 4 of its record).
        const std::vector<BYTE> status = StatusWith(324, 1);
        // The status is handed in directly, as if the analyzer had just sent it. The question is
        // asked and answered within this call, so the posts can be counted right after it.
        pSetup->GetInit()->OnStatus(status.data(), static_cast<DWORD>(status.size()));
        int nQuestions = 0;
        for (const SPost& post : posts)
            nQuestions += post.nKind == LOG_KIND_YESNO ? 1 : 0;
        EXPECT_EQ(nQuestions, c.bAsked ? 1 : 0);
        // A takeover needs both the question and a Yes. The unit already marked busy is kept
        // without one, so its progress must not show the takeover text.
        const bool bTakeOver = c.bAsked && c.nAnswer == LOG_ANSWER_YES;
        EXPECT_EQ(std::count(progress.begin(), progress.end(), "Taking the analyzer over..."), bTakeOver ? 1 : 0);
        // The unit was registered before the question.
        EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
        // After a No the unit goes when this delay runs out; the pumping that follows gives a kept
        // unit time to carry on.
        CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
        Pump(20, 10);
        EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(0) != nullptr, c.bKept);
        // A unit given up leaves the menu bar as well.
        EXPECT_EQ(world.Bar()->GetMenuItemCount(), nMenus + (c.bKept ? 1 : 0));
        // A kept unit is closed here so that the next row finds index 0 free and the menu bar as
        // it was.
        if (CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0)) {
            pSystem->GetConfig()->ClearBusy();
            GetInitStartupType(kAnalyzerTable)->CloseUnit(pSystem, false);
        }
    }
}

TEST_F(AnalyzerStartTest, TheInitializedFlagIsTheWordAt304)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    CInstInitHalden* pSetup = setups[0];
    ASSERT_TRUE(PumpUntil([&] { return pSetup->GetInit() != nullptr; }));
    // The low byte at 304 stays 0 and the high byte at 305 is 1, so the word is 256. Code that
    // looked at byte 304 alone would take the unit for uninitialized.
    std::vector<BYTE> status = StatusWith(305, 1);   // 256 at byte 304
    pSetup->GetInit()->OnStatus(status.data(), static_cast<DWORD>(status.size()));
    EXPECT_TRUE(pSetup->GetConfig()->IsInitialized());
    status[305] = 0;
    // The flag follows each status and isn't kept once set: a second status with the word at 0
    // clears it again.
    pSetup->GetInit()->OnStatus(status.data(), static_cast<DWORD>(status.size()));
    EXPECT_FALSE(pSetup->GetConfig()->IsInitialized());
}

TEST_F(AnalyzerStartTest, TheCalibrationSentAtConnectTakesTheUnitFilesFirst24Bytes)
{
    // The program's file manager while the test runs.
    CFileManager manager{CStr(u"HALDEN-1"), false};
    // In the secured mode the copy lives in its own folder.
    SetOptionKey(kOptionKeySecuredMode);
    world.MakeConfig(1, u"DEMO0001");
    {
        // The unit's calibration copy begins 1, 2, 3 ..., its file 101, 102 ...
        auto pConfig = CreateHaldenConfig(1);
        SCalBlock copy, unit;
        // The block has 61 words, 244 bytes. The lowest byte of a word comes first: word 0 is
        // 0x04030201, which lies in memory as 1, 2, 3, 4.
        for (int n = 0; n < 61; ++n) {
            std::uint32_t nWord = 0;
            for (int i = 0; i < 4; ++i)
                nWord |= static_cast<std::uint32_t>((4 * n + i + 1) & 0xFF) << (8 * i);
            copy.SetWord(n, nWord);
            // Adds 100 to each of the four bytes, so word 0 becomes 0x68676665, or 101 to 104 in
            // memory. Bytes above 155 carry into their neighbour, but that is far behind the 24
            // bytes looked at below.
            unit.SetWord(n, nWord + 0x64646464u);
        }
        // If both paths were the same, the second save would overwrite the first and the test
        // couldn't tell the two sources apart.
        ASSERT_NE(pConfig->GetCalibrationCopySpec().GetPath().ToUtf8(),
                  pConfig->GetCalibrationFileSpec().GetPath().ToUtf8());
        for (const auto& [spec, block] : {std::pair{pConfig->GetCalibrationCopySpec(), copy},
                                          std::pair{pConfig->GetCalibrationFileSpec(), unit}}) {
            // The folder of the secured copy may not exist yet, and the file can't be written
            // without it.
            std::filesystem::create_directories(std::filesystem::path(spec.GetPath().ToUtf8()).parent_path());
            CCalData data(spec);
            data.SetBlock(block);
            ASSERT_TRUE(data.SaveToFile(CFileSpec()));
        }
    }
    // Both files must be on disk by now, as the start-up reads them for the block it sends.
    StartAnalyzerUnits();
    // What the analyzer holds when the first status has come (the unit's
    // calibration system sends its own block afterwards).
    CInstInitHalden* pSetup = setups[0];
    // GetInit() is null at first, so it is tested before its state is asked.
    ASSERT_TRUE(PumpUntil([&] { return pSetup->GetInit() != nullptr && pSetup->GetInit()->GetState() != 0; }));
    auto* pDemo = dynamic_cast<CDemoPhysicalHalden*>(pSetup->GetPhysical());
    ASSERT_NE(pDemo, nullptr);
    ASSERT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
    const BYTE* pSent = pDemo->GetDeviceSim().GetStatusBlock() + CSimulateOper::kCalibration;
    // These come from the unit's file: byte 0 is 101 and byte 23 is 124.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(pSent[i], 101 + i) << i;
    // The simulator's status keeps its own words from byte 304 on, over the
    // block's last 16 bytes.
    for (int i = 24; i < 228; ++i)
        EXPECT_EQ(pSent[i], (i + 1) & 0xFF) << i;
    // The units are closed while the local file manager still exists, and the option key is
    // cleared after them.
    CloseAllUnits();
    ClearOptionKey(kOptionKeySecuredMode);
}
