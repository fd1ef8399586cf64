// The degas unit's zero and servo calibrations under the confirm-and-
// monitor wizard, run on the independent degas unit: the confirmation page,
// the one-record script the unit receives, the page that follows the
// transducer while the unit works, and the result: the calibration logged
// and reported, the unit's new record fetched and merged into the
// computer's copy, the window closed; the command's rule and the cancel
// question; pictures of the three pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Format.h"
#include "degas/unit/Bytes.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/DegasPeer.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentDGX.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "degas/unit/editors/CalTypeDGX.h"
#include "instrument/ScrCommTransport.h"
#include "logs/InstLog.h"
#include "storage/FileManager.h"
#include "storage/PostWatch.h"
#include "support/InstLogDouble.h"
#include "support/TestSupport.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMonCtrl.h"

using namespace degastest;
namespace fs = std::filesystem;

namespace {

// A unit configuration whose files lie in the test's folder.
class CConfig : public CInstConfigKex {
public:
    explicit CConfig(const fs::path& folder)
        : CInstConfigKex(1), m_Status(CStr::FromUtf8((folder / "KX0001.sst").string()))
    {
    }
    // The base constructor runs before m_Status is set, and a virtual call made there would not
    // reach this override, so the path holds only once the object is fully built.
    CFileSpec GetStatusFileSpec() const override { return m_Status; }

private:
    CFileSpec m_Status;
};

// The shared rig of the wizard tests. Three front ends sit on one link to the unit; the instrument
// owns them, the calibration object uses its operation channel, the kind its script channel and
// manual source, and the wizard controller drives the kind. Tests go through SetUp, Show and a
// button event, then RunToEnd. Raw pointers join these objects, so the order in which they are
// made and dropped matters.
class CalTypeDGXTest : public statetest::InstrumentWindowTest {
protected:
    // The scale divides the second a record takes: "20" gives 0.05 s, "1" a whole second and
    // "0.05" twenty seconds. The default argument lets the plain fixture be built without
    // arguments, as TEST_F requires.
    explicit CalTypeDGXTest(const char* pszTimeScale = "20") : peer({"--time-scale", pszTimeScale}), net(peer) {}
    void SetUp() override
    {
        statetest::InstrumentWindowTest::SetUp();
        manager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
        config = std::make_shared<CConfig>(folder);
        auto script = std::make_unique<CScrCommTransport>(net.link.get(), 28);
        auto op = std::make_unique<CComDGXOpFE>(net.link.get());
        auto man = std::make_unique<CComDGXManFE>(net.link.get());
        // A failed ASSERT in SetUp skips the test body but not TearDown, which then meets pointers
        // that are still null; resetting those does nothing.
        ASSERT_TRUE(net.Connect());
        const std::vector<BYTE> op0(152, 0);
        const std::vector<BYTE> man0(192, 0);
        // The moves hand all three front ends to the instrument. From here on they are reached
        // through its getters, and the link they point to stays with net, which outlives the
        // instrument.
        instrument = std::make_unique<CInstrumentDGX>(std::move(script), std::move(op), op0.data(), std::move(man),
                                                      man0.data(), config);
        ASSERT_TRUE(instrument->GetScriptChannel()->StartReporting());
        // Show hands this script channel to the kind, so the wait keeps a test from starting a
        // calibration on a channel that is not ready yet.
        ASSERT_TRUE(peer.PumpUntil([&] { return instrument->GetScriptChannel()->IsReady(); }));
        // Built last because it borrows the instrument's operation channel and the file manager.
        // It shares the log double with the kind, so texts from either end up in one list.
        cal = std::make_unique<CCalSystemDGX>(instrument->GetOperationChannel(), config, log, manager.get(),
                                              CFileSpec(CStr::FromUtf8((folder / "KX0001.dat").string())));
    }
    void TearDown() override
    {
        // Users go before what they use: the controller holds the kind and the manager, the kind
        // points into the instrument and asks for cal, and cal points into the instrument and the
        // manager. Another order would leave dangling pointers.
        controller.reset();
        kind.reset();
        cal.reset();
        instrument.reset();
        manager.reset();
        statetest::InstrumentWindowTest::TearDown();
    }
    // Builds the wizard for one kind and leaves it open on its confirmation page. It returns void
    // because ASSERT_NE needs that.
    template <class TKind>
    void Show()
    {
        // The calibration object is passed as a getter, so the kind sees what cal holds at the
        // moment it asks, not a pointer taken now.
        kind = std::make_shared<TKind>(config, instrument->GetScriptChannel(), instrument->GetManualSource(),
                                       [this] { return cal.get(); });
        kind->SetInstLog(log);
        controller = std::make_unique<CWizConfMon>(m_pUnit, config, kind, manager.get());
        // The window is opened through the controller's command id rather than by a direct call,
        // and the frame is checked after the pending messages have run.
        Command(controller->GetCommandId());
        platform::PumpMessages();
        ASSERT_NE(controller->GetFrame(), nullptr);
    }
    // One poll period of the instrument, then the replies let in.
    void Tick()
    {
        // This moves the program's virtual clock; the unit keeps its own pace, set by
        // --time-scale. Settling afterwards gives the replies to this poll time to arrive before
        // the caller looks.
        CVirtualClock::Advance(CInstrumentDGX::kPollPeriod);
        peer.Settle(5);
    }
    CWizConfMonWizard* Wizard() const { return controller->GetWizard(); }
    // The scripts the unit received (script message 3), as hex.
    std::vector<std::string> Scripts() const
    {
        std::vector<std::string> out;
        // Channel 28 is the number the script transport was made with. The blank in the prefix
        // keeps out other message numbers that begin with 3; "3 0e00000000000000" is returned as
        // "0e00000000000000".
        for (const std::string& l : peer.Received(28))
            if (l.rfind("3 ", 0) == 0)
                out.push_back(l.substr(2));
        return out;
    }
    // Runs until the wizard is idle again (the unit takes a second a
    // record, a twentieth of it here).
    bool RunToEnd()
    {
        // The condition itself calls Tick, so each check also drives one poll; without that the
        // program's clock would stand still. The phase is read from the controller's wizard
        // because the frame may already have closed. A timeout comes back as false for the caller
        // to assert.
        return peer.PumpUntil(
            [&] {
                Tick();
                return Wizard()->GetPhase() == CWizConfMonWizard::PHASE_IDLE;
            },
            0, 30);
    }

    // First of this fixture's members, so it is built before the objects below and destroyed after
    // them.
    CVirtualClock clock;
    fs::path folder = halden::test::FreshFolder();
    // Must stay above net, whose constructor takes the peer; members are built in the order of
    // declaration.
    CDegasPeer peer;
    CDegasLink net;
    std::unique_ptr<CFileManager> manager;
    std::shared_ptr<CConfig> config;
    std::shared_ptr<CInstLogDouble> log = std::make_shared<CInstLogDouble>();
    std::unique_ptr<CInstrumentDGX> instrument;
    std::unique_ptr<CCalSystemDGX> cal;
    // Held by the common base type, which is enough for the monitor view and the cancel question,
    // so one fixture serves both kinds.
    std::shared_ptr<CWizConfMonTypeDGX> kind;
    std::unique_ptr<CWizConfMon> controller;
};

// A unit that takes a whole second for a script record.
class CalTypeDGXSlowTest : public CalTypeDGXTest {
protected:
    CalTypeDGXSlowTest() : CalTypeDGXTest("1") {}
};

// A unit that takes twenty seconds for a script record: it is still at the
// record when it is told to abort.
class CalTypeDGXLongTest : public CalTypeDGXTest {
protected:
    CalTypeDGXLongTest() : CalTypeDGXTest("0.05") {}
};

TEST(CalTypeDGXKinds, RecordsWindowsAndScripts)
{
    const SWizConfMonKind& zero = CCalTypeDGXZero::Kind();
    const SWizConfMonKind& servo = CCalTypeDGXServo::Kind();
    EXPECT_EQ(zero.nCode, 1352u);
    EXPECT_EQ(servo.nCode, 1355u);
    EXPECT_EQ(zero.nConfirmTemplate, 7023u);
    EXPECT_EQ(servo.nConfirmTemplate, 7024u);
    // The offset is added to 4100 to give the window's command: 4100 + 38 = 4138 for zero and 4140
    // for servo, as the wizard tests check on the controller.
    EXPECT_EQ(zero.pWindow->nCommandOffset, 38);
    EXPECT_EQ(servo.pWindow->nCommandOffset, 40);
    EXPECT_EQ(zero.pWindow->strPlacementKey.ToUtf8(), "CalDGXZeroWindow");
    EXPECT_EQ(servo.pWindow->strPlacementKey.ToUtf8(), "CalDGXServoWindow");
    EXPECT_EQ(zero.pWindow->nTitleId, 11158u);
    EXPECT_EQ(servo.pWindow->nTitleId, 11160u);
    EXPECT_EQ(zero.pWindow->nIconId, 200u);
    EXPECT_EQ(zero.pWindow->bOpenAtStart, 0);

    // Each kind's operation builds one record without payload.
    auto config = std::make_shared<CInstConfigKex>(1);
    for (bool bServo : {false, true}) {
        std::shared_ptr<CWizConfMonTypeDGX> pKind;
        if (bServo)
            pKind = std::make_shared<CCalTypeDGXServo>(config, nullptr, nullptr, nullptr);
        else
            pKind = std::make_shared<CCalTypeDGXZero>(config, nullptr, nullptr, nullptr);
        // The channels and the calibration getter are null here: building a script needs none of
        // them.
        auto pOp = pKind->CreateOperation();
        auto* pScriptOp = dynamic_cast<NWizConfMon::CWizOpScriptCal*>(pOp.get());
        ASSERT_NE(pScriptOp, nullptr);
        CScrScriptDGX script(CScrDGXTypes::kCalibrationCapacity);
        pScriptOp->BuildScript(script);
        // Eight bytes are two 32-bit words, the opcode at 0 and a second word at 4. A longer
        // script would mean a payload or a second record.
        ASSERT_EQ(script.GetLength(), 8u);
        EXPECT_EQ(I32(script.GetBuffer(), 0), bServo ? 15 : 14);
        EXPECT_EQ(I32(script.GetBuffer(), 4), 0);
        EXPECT_EQ(pKind->GetCancelText().ToUtf8(), CStr(bServo ? 11263 : 11262).ToUtf8());
        EXPECT_EQ(pKind->GetCancelLogText().ToUtf8(), CStr(bServo ? 11265 : 11264).ToUtf8());
        // Without a calibration object the completion does nothing.
        pKind->OnScriptCompleted();
    }
}

TEST(CalTypeDGXKinds, TheCommandNeedsTheUnitAndEveryPortIdle)
{
    auto config = std::make_shared<CInstConfigKex>(1);
    CCalTypeDGXZero zero(config, nullptr, nullptr, nullptr);
    CCalTypeDGXServo servo(config, nullptr, nullptr, nullptr);
    EXPECT_TRUE(zero.IsAvailable());
    for (int p = 0; p < CInstConfigKex::kPortCount; ++p) {
        // One port at a time is made busy and then cleared, so each refusal is due to that port
        // alone. The servo check after the loop shows that clearing restores the command.
        config->SetPortBusy(p);
        EXPECT_FALSE(zero.IsAvailable()) << p;
        EXPECT_FALSE(servo.IsAvailable()) << p;
        config->ClearPortBusy(p);
    }
    EXPECT_TRUE(servo.IsAvailable());
    // A missing configuration counts as unavailable, while the null channels above did not matter.
    CCalTypeDGXZero none(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(none.IsAvailable());
}

TEST_F(CalTypeDGXSlowTest, AZeroCalibrationRunsOnTheUnitToItsMergedRecord)
{
    Show<CCalTypeDGXZero>();
    EXPECT_EQ(controller->GetCommandId(), 4100u + 38u);
    EXPECT_EQ(Wizard()->GetPhase(), CWizConfMonWizard::PHASE_CONFIRM);
    statetest::SavePicture(controller->GetFrame(), "degas_unit_zero_confirm.png");

    // Created before the start so that the report posted at the end falls within its lifetime.
    halden::test::CPostWatch watch;
    Wizard()->OnButtonEvent(0);
    EXPECT_EQ(Wizard()->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
    platform::PumpMessages();
    // The monitor page follows the transducer of the unit's manual status.
    CCalDGXMonitor* pMonitor = kind->GetMonitorView();
    ASSERT_NE(pMonitor, nullptr);
    // The status block is fed straight to the instrument, with the pressure as a float at offset
    // 24. No Tick comes between this and the checks, so the page still shows this value.
    std::vector<BYTE> status(192, 0);
    SetF32(status.data(), 24, 12.345f);
    instrument->OnManualStatus(status.data());
    CStr expected;
    // The float is widened just as a value read from the status would be: 12.345f is about
    // 12.3450003, which two decimals show as 12.35.
    DMC1000Torr(static_cast<double>(12.345f)).FormatWithUnits(expected, 0);
    EXPECT_EQ(pMonitor->GetPressureText().ToUtf8(), expected.ToUtf8());
    EXPECT_EQ(expected.ToUtf8().rfind("12.35", 0), 0u);
    EXPECT_EQ(CStr(pMonitor->GetDlgItem(CCalDGXMonitor::IDC_PRESSURE)->GetWindowText()).ToUtf8(), expected.ToUtf8());
    EXPECT_TRUE(pMonitor->GetDlgItem(CCalDGXMonitor::IDC_PRESSURE)->IsWindowVisible());
    statetest::SavePicture(controller->GetFrame(), "degas_unit_calibration_running.png");

    ASSERT_TRUE(RunToEnd());
    // One script of one record: opcode 14, no payload.
    const auto scripts = Scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], "0e00000000000000");
    // The result: logged, reported, the record fetched and merged.
    ASSERT_TRUE(peer.PumpUntil([&] { return cal->GetData().GetRecord().offsetDate > 0; }, 0, 20));
    // The merge comes after the wizard is idle, hence the wait above. The list is searched because
    // the request need not be the last message on this channel.
    const auto requests = peer.Received(26);
    EXPECT_NE(std::find(requests.begin(), requests.end(), "1 01000000"), requests.end());
    // Exact comparison is sound: floats of this size are 4 apart, and 64424600 is a multiple of 4.
    EXPECT_EQ(cal->GetData().GetRecord().pressureOffset, 64424600.0f);
    // The merge fills in the zero calibration's fields and leaves the servo date at 0.
    EXPECT_EQ(cal->GetData().GetRecord().servoLowDate, 0);
    // Must pass before back() is called, which is undefined on an empty list.
    ASSERT_FALSE(log->Texts().empty());
    EXPECT_EQ(log->Texts().back(), CStr(11164).ToUtf8());
    EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(11162) % config->GetDisplayName()).ToUtf8()));
    EXPECT_EQ(controller->GetFrame(), nullptr);
}

TEST_F(CalTypeDGXTest, AServoCalibrationRunsOnTheUnitToItsMergedRecord)
{
    Show<CCalTypeDGXServo>();
    EXPECT_EQ(controller->GetCommandId(), 4100u + 40u);
    statetest::SavePicture(controller->GetFrame(), "degas_unit_servo_confirm.png");
    halden::test::CPostWatch watch;
    Wizard()->OnButtonEvent(0);
    ASSERT_TRUE(RunToEnd());
    const auto scripts = Scripts();
    ASSERT_EQ(scripts.size(), 1u);
    // Opcode 15 is 0x0f, low byte first, followed by the zero word.
    EXPECT_EQ(scripts[0], "0f00000000000000");
    ASSERT_TRUE(peer.PumpUntil([&] { return cal->GetData().GetRecord().servoHighDate > 0; }, 0, 20));
    const SCalRecordKex& r = cal->GetData().GetRecord();
    // One servo run dates both ends alike, so waiting for the high date above covers the low one
    // too.
    EXPECT_EQ(r.servoLowDate, r.servoHighDate);
    EXPECT_EQ(r.servoLowReading, 64500000.0f);
    EXPECT_EQ(r.servoHighReading, 268000000.0f);
    // The counterpart of the zero test: a servo run leaves the offset date at 0.
    EXPECT_EQ(r.offsetDate, 0);
    EXPECT_EQ(log->Texts().back(), CStr(11165).ToUtf8());
    EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(11163) % config->GetDisplayName()).ToUtf8()));
}

TEST_F(CalTypeDGXLongTest, CancellingARunningCalibrationAsksFirstAndAbortsTheScript)
{
    Show<CCalTypeDGXZero>();
    Wizard()->OnButtonEvent(0);
    platform::PumpMessages();
    // The first Cancel asks; the question's OK aborts the script.
    Wizard()->OnButtonEvent(3);
    CCalibConfirmCancel* pQuestion = kind->GetCancelQuestion();
    ASSERT_NE(pQuestion, nullptr);
    ASSERT_TRUE(pQuestion->IsOpen());
    EXPECT_EQ(pQuestion->GetText().ToUtf8(), CStr(11262).ToUtf8());
    // The question's caption is built from the zero window's title id, 11158, and the unit's name.
    EXPECT_EQ(pQuestion->GetCaption().ToUtf8(), CStr(MakeFormatFromId(11158) % config->GetDisplayName()).ToUtf8());
    // Asking alone must not abort, so the last script message so far may not start with 9. The
    // empty test comes first to guard back().
    EXPECT_TRUE(peer.Received(28).empty() || peer.Received(28).back().rfind("9", 0) != 0);
    pQuestion->OnDialogOK();
    ASSERT_TRUE(RunToEnd());
    bool bAborted = false;
    // The whole list is scanned, since other messages may follow the abort.
    for (const std::string& l : peer.Received(28))
        bAborted = bAborted || l.rfind("9", 0) == 0;
    EXPECT_TRUE(bAborted);
    ASSERT_FALSE(log->Texts().empty());
    EXPECT_EQ(log->Texts().back(), CStr(11264).ToUtf8());
    // An aborted calibration is not reported as done.
    for (const std::string& t : log->Texts())
        EXPECT_NE(t, CStr(11164).ToUtf8());
}

} // namespace
