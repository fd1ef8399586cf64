// The degas unit's calibration object against the independent degas unit:
// the record the unit reports is merged, sent back where the unit is behind
// and saved; a change of the unit's state fetches it; the calibrations send
// their requests; a reading that arrives after its dialog closed reaches
// nobody. Also the report texts, the rounding of the dialogs' readings and
// the two calibration dialogs driven headless with their pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calibration/CalValues.h"
#include "core/Format.h"
#include "degas/unit/Bytes.h"
#include "degas/unit/DegasPeer.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/ScrScriptDGX.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "degas/unit/editors/CalDGXDialogs.h"
#include "degas/unit/editors/CalDGXCommands.h"
#include "core/Event.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "core/BaseUnits.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include <cstdlib>
#include <filesystem>
#include "sample/SampleFileTestUtil.h"
#include "platform/ui/App.h"
#include "storage/PostWatch.h"

using namespace degastest;

namespace {

// The window system comes first in this test program: a peer test's network
// loop made first would leave no room for the application the windows of
// the other tests need.
class CWindowSystemFirst : public ::testing::Environment {
public:
    // GoogleTest runs the SetUp of its environments before the first test, whichever tests are
    // chosen.
    void SetUp() override { platform::EnsureWindowSystem(); }
};
// Registration happens while the program's globals are initialised, before main. GoogleTest owns
// the object and deletes it; the variable exists just to make the call happen.
[[maybe_unused]] const ::testing::Environment* g_pWindowSystem =
    ::testing::AddGlobalTestEnvironment(new CWindowSystemFirst);

// The fixed time that the calibration object's clock returns, so that new dates can be compared
// exactly.
constexpr std::int32_t kNow = 1700000000;

// Gives all six items the same date and leaves the values at their defaults. A test then changes
// the one date or value it is about.
SCalRecordKex Dated(std::int32_t nDate)
{
    SCalRecordKex r;
    r.offsetDate = r.scaleDate = r.vacuumPointDate = r.atmospherePointDate = nDate;
    r.servoLowDate = r.servoHighDate = nDate;
    return r;
}

class CalSystemPeer : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because its file manager and its Spec path are used for the
        // calibration object below.
        smpfile::CSampleFileTest::SetUp();
        CCalSystemDGX::SetClock([] { return kNow; });
        op = std::make_unique<CComDGXOpFE>(net.link.get());
        // A failed connection ends SetUp here, before cal exists; TearDown copes with that because
        // resetting an empty pointer does nothing.
        ASSERT_TRUE(net.Connect());
        cal = std::make_unique<CCalSystemDGX>(op.get(), nullptr, nullptr, m_pManager.get(), Spec("calKX01.dat"));
    }
    void TearDown() override
    {
        // Undone in reverse order: cal was given the raw pointer to op and the base fixture's
        // manager, so it has to go before both.
        cal.reset();
        op.reset();
        // The clock is static, so the fixed time would otherwise carry over into later tests.
        CCalSystemDGX::SetClock(nullptr);
        smpfile::CSampleFileTest::TearDown();
    }
    // Counts the log lines that start with the prefix. The blank at the end of "recv 26 1 "
    // matters: without it, longer numbers beginning with 1 would match too.
    std::size_t Count(const std::string& prefix) const
    {
        std::size_t n = 0;
        for (const auto& l : peer.lines)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // n is a total since the start of the test and not a number of new lines. Callers therefore
    // take the count before they act and wait for that count plus one.
    void WaitCount(const std::string& prefix, std::size_t n)
    {
        peer.PumpUntil([&] { return Count(prefix) >= n; });
        peer.Settle();
    }
    // The unit's record becomes the block (the unit keeps what request 2
    // brings).
    void SetUnitRecord(const SCalRecordKex& record, std::int32_t nMode)
    {
        SCalBlockKex block;
        block.record = record;
        block.mode = nMode;
        BYTE b[SCalBlockKex::kSize];
        block.Write(b);
        // Taken before the write, so that a quick arrival cannot be mistaken for an older one.
        const std::size_t n = Count("recv 26 2 ");
        ASSERT_TRUE(op->WriteCalibration(b, nullptr));
        WaitCount("recv 26 2 ", n + 1);
        WaitCount("sent 26 102", Count("sent 26 102"));
    }
    // The unit reports its record to the calibration object.
    void Report()
    {
        const std::size_t n = Count("sent 26 101");
        // Request 1 is answered by 101, and the answer goes to cal. The longer settling time below
        // lets a record that cal sends back arrive before a test counts.
        ASSERT_TRUE(op->ReadCalibration(1, cal.get()));
        WaitCount("sent 26 101", n + 1);
        peer.Settle(100);
    }
    // The records sent back since the mark.
    std::vector<SCalBlockKex> SentBack(std::size_t nMark) const
    {
        // nMark is the number of request 2 lines to skip. Setting the unit's record uses the same
        // request, so tests take the mark after SetUnitRecord and before Report.
        std::vector<SCalBlockKex> out;
        std::size_t i = 0;
        // Each line is the request number, a blank and the payload in hex, as in "1 01000000".
        for (const auto& l : peer.Received(26)) {
            if (l.rfind("2 ", 0) != 0)
                continue;
            if (i++ < nMark)
                continue;
            const std::vector<unsigned char> b = FromHex(l.substr(2));
            // A payload of another size is left out, since Read takes a whole block from the
            // pointer.
            if (b.size() == SCalBlockKex::kSize)
                out.push_back(SCalBlockKex::Read(b.data()));
        }
        return out;
    }

    CVirtualClock clock;
    // Declared before net, which holds a reference to it. Members are destroyed in reverse order,
    // so the link goes before its peer.
    CDegasPeer peer;
    CDegasLink net{peer};
    std::unique_ptr<CComDGXOpFE> op;
    std::unique_ptr<CCalSystemDGX> cal;
};

// Puts transducer and gauge readings into one list, because the tests care whether a reading
// arrived and not which call brought it.
class CSink : public CCalDGXReadingSink {
public:
    std::vector<float> readings;
    void OnTransducerReading(float x) override { readings.push_back(x); }
    void OnGaugeReading(float x) override { readings.push_back(x); }
};

TEST_F(CalSystemPeer, AScaleNeverDatedByTheUnitTakesNowAndTheRecordGoesBack)
{
    SCalRecordKex unit = Dated(100);
    // A date of -1 marks an item the unit has never dated. The other five dates stay at 100.
    unit.scaleDate = -1;
    unit.pressureScale = 0.003f;
    SetUnitRecord(unit, 0);
    // The mark must come after SetUnitRecord, whose own request 2 would otherwise be returned as a
    // record sent back.
    const std::size_t mark = Count("recv 26 2 ");
    Report();
    const auto sent = SentBack(mark);
    ASSERT_EQ(sent.size(), 1u);
    // The missing date becomes the clock's time while the unit's value 0.003 is kept, and the
    // completed record goes back to the unit.
    EXPECT_EQ(sent[0].record.scaleDate, kNow);
    EXPECT_EQ(sent[0].record.pressureScale, 0.003f);
    EXPECT_EQ(sent[0].mode, 0);
    EXPECT_EQ(cal->GetData().GetRecord().scaleDate, kNow);
    EXPECT_TRUE(cal->GetData().IsComplete());
}

TEST_F(CalSystemPeer, AnOlderUnitOffsetKeepsTheComputersValueAndGoesBackWithTheSameMode)
{
    SCalRecordKex mine = Dated(100);
    // 500 is newer than the unit's 100, so for this one item the computer wins. The other dates
    // are equal.
    mine.offsetDate = 500;
    mine.pressureOffset = 64500000.0f;
    cal->GetData().SetRecord(mine);
    // Mode 1 differs from the 0 used in the other merge tests, so the check below shows that the
    // mode is carried over and not reset.
    SetUnitRecord(Dated(100), 1);
    const std::size_t mark = Count("recv 26 2 ");
    Report();
    const auto sent = SentBack(mark);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mode, 1);
    EXPECT_EQ(sent[0].record.offsetDate, 500);
    EXPECT_EQ(sent[0].record.pressureOffset, 64500000.0f);
    EXPECT_EQ(cal->GetData().GetRecord().pressureOffset, 64500000.0f);
}

TEST_F(CalSystemPeer, EqualDatesTakeTheUnitsValueSilentlyAndReplaceTakesEverything)
{
    cal->GetData().SetRecord(Dated(100));
    SCalRecordKex unit = Dated(100);
    // Same date but a different value: the unit's value is taken, and since the unit already has
    // it there is nothing to send back.
    unit.pressureScale = 0.5f;
    SetUnitRecord(unit, 0);
    std::size_t mark = Count("recv 26 2 ");
    Report();
    EXPECT_TRUE(SentBack(mark).empty());
    EXPECT_EQ(cal->GetData().GetRecord().pressureScale, 0.5f);

    // Date 50 is older than the computer's 100 and would lose in a merge by date. With mode 2 the
    // record replaces everything regardless of the dates.
    unit = Dated(50);
    unit.atmospherePointPressure = 700.0f;
    SetUnitRecord(unit, 2);
    mark = Count("recv 26 2 ");
    Report();
    EXPECT_TRUE(SentBack(mark).empty());
    EXPECT_EQ(cal->GetData().GetRecord().offsetDate, 50);
    EXPECT_EQ(cal->GetData().GetRecord().atmospherePointPressure, 700.0f);
    // The merged record reached the unit's data file.
    cal.reset();
    // A second data object opens the file named in SetUp, so the 700 has to come from the disk and
    // not from the memory of cal.
    CCalDataKex stored(Spec("calKX01.dat"), false, m_pManager.get(), 3);
    EXPECT_EQ(stored.GetRecord().atmospherePointPressure, 700.0f);
}

TEST_F(CalSystemPeer, AStateChangeFetchesTheRecord)
{
    const std::size_t n = Count("recv 26 1 ");
    cal->OnUnitState(3);
    WaitCount("recv 26 1 ", n + 1);
    // The payload is the number 1 as a 32-bit word, low byte first, the same argument that Report
    // passes to ReadCalibration.
    EXPECT_EQ(peer.Received(26).back(), "1 01000000");
}

TEST_F(CalSystemPeer, ReturnToNominalSendsTheNominalRecordThenFetchesAndReports)
{
    // Has to exist before the calibration starts, so that the message posted at the end is caught.
    halden::test::CPostWatch watch;
    const std::size_t mark = Count("recv 26 2 ");
    ASSERT_TRUE(cal->StartReturnToNominal());
    // The pending kind is set at once, before the unit has answered, and goes back to kNone when
    // the fetched record has arrived.
    EXPECT_EQ(cal->GetPendingKind(), CCalSystemDGX::kReturnToNominal);
    WaitCount("recv 26 1 ", 1);
    const auto sent = SentBack(mark);
    ASSERT_EQ(sent.size(), 1u);
    // Mode 2 makes the nominal record replace the old one whole, whatever dates stood there.
    EXPECT_EQ(sent[0].mode, 2);
    EXPECT_EQ(sent[0].record.offsetDate, kNow);
    EXPECT_EQ(sent[0].record.scaleDate, kNow);
    // Exact comparison works here: floats of this size are 4 apart, and 64424508 is a multiple of
    // 4.
    EXPECT_EQ(sent[0].record.pressureOffset, 64424508.0f);
    // The cast matters. The record holds a float, which would not equal the quotient kept as a
    // double.
    EXPECT_EQ(sent[0].record.pressureScale, static_cast<float>(1000.0 / 204010948.0));
    // The servo points are cleared with date 0 and not dated to now, unlike the offset and the
    // scale.
    EXPECT_EQ(sent[0].record.servoHighDate, 0);
    EXPECT_EQ(sent[0].record.servoHighReading, 0.0f);
    WaitCount("sent 26 101", 1);
    peer.Settle(100);
    EXPECT_EQ(cal->GetPendingKind(), CCalSystemDGX::kNone);
    // The expected text is built from the message's id, so a change of its wording does not break
    // the test.
    EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(CCalSystemDGX::IDS_NOMINAL_MESSAGE) % CStr()).ToUtf8()));
}

TEST_F(CalSystemPeer, AReadingAfterTheDialogClosedReachesNobody)
{
    // Held by pointer so that the sink can really be destroyed while a reply is still on its way.
    auto sink = std::make_unique<CSink>();
    cal->SetReadingSink(sink.get());
    ASSERT_TRUE(cal->ReadTransducer());
    WaitCount("sent 26 106", 1);
    peer.Settle(100);
    ASSERT_EQ(sink->readings.size(), 1u);
    // The dialog closes before the next reply comes.
    ASSERT_TRUE(cal->ReadGauge());
    // Unregistering comes before the destruction: cal holds a raw pointer and would call into
    // freed memory when the reply arrives.
    cal->SetReadingSink(nullptr);
    sink.reset();
    WaitCount("sent 26 105", 1);
    peer.Settle(100);
    // The late reply was still matched to its request; a request left open would be counted here.
    EXPECT_EQ(op->GetPendingCount(), 0u);
}

TEST(CalReadingKex, ReadingsAreRoundedToTheDisplayDecimalsBeforeTheLimitTest)
{
    DCalPressure1000Scale value;
    EXPECT_EQ(value.GetValue(), 760.0);
    // 759.996 becomes 760.00 at two decimals. In the same way 1000.004 becomes 1000.00 and is
    // accepted, although the raw reading lies above the limit.
    ASSERT_TRUE(TakeCalReading(value, 759.996, false));
    EXPECT_DOUBLE_EQ(value.GetValue(), 760.0);
    ASSERT_TRUE(TakeCalReading(value, 1000.004, false));
    EXPECT_DOUBLE_EQ(value.GetValue(), 1000.0);
    // A value different from both the limit and the refused reading, so that any change by the
    // refused call would show.
    value.SetStoredValue(800.0);
    // 1000.006 rounds to 1000.01 and is refused, and the stored value stays. At the lower end
    // 499.994 rounds to 499.99 and is refused too.
    EXPECT_FALSE(TakeCalReading(value, 1000.006, false));
    EXPECT_EQ(value.GetValue(), 800.0);
    EXPECT_FALSE(TakeCalReading(value, 499.994, false));
}

TEST(CalReportKex, SectionsShowNoneWithoutDatesAndTheNominalServoPoints)
{
    // A record that was never dated prints every section, each with "None" in place of its values.
    const std::u16string none = CalReportKex(SCalRecordKex());
    EXPECT_EQ(none, u"Vacuum Gauge:\n    None\n\nPressure Offset:\n    None\n\nPressure Scale:\n    None\n\n"
                    u"Servo Valve:\n    None\n\n");
    SCalRecordKex r = Dated(100);
    r.scaleDate = 100;
    const std::u16string text = CalReportKex(r);
    // Dated leaves the scale at its default, which is the nominal scale and so prints as 100
    // percent. The texts searched for below stop before the unit of measure.
    EXPECT_NE(text.find(u"    Percent of Nominal = 100.00\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"    Low Point:      Nominal = 0.000 "), std::u16string::npos);
    EXPECT_NE(text.find(u"    High Point:     Nominal = 1000.000 "), std::u16string::npos);
    EXPECT_NE(text.find(u"Nominal=0.00 "), std::u16string::npos);
    EXPECT_NE(text.find(u"    Nominal    = 1.0000 "), std::u16string::npos);
}

TEST_F(CalSystemPeer, AFinishedZeroCalibrationLogsReportsAndFetchesTheRecord)
{
    CScrScriptDGX script(CScrScriptDGX::kOperationCapacity);
    // The flag chooses the calibration: false writes opcode 14 for zero, true writes 15 for the
    // servo valve. Neither has a payload, hence the length 8.
    CCalSystemDGX::BuildScriptCalibration(false, script);
    ASSERT_EQ(script.GetLength(), 8u);
    // The mask keeps the low 16 bits, so only the opcode half of the first word is compared.
    EXPECT_EQ(I32(script.GetBuffer(), 0) & 0xFFFF, 14);
    CScrScriptDGX servo(CScrScriptDGX::kOperationCapacity);
    CCalSystemDGX::BuildScriptCalibration(true, servo);
    EXPECT_EQ(I32(servo.GetBuffer(), 0) & 0xFFFF, 15);

    halden::test::CPostWatch watch;
    const std::size_t n = Count("recv 26 1 ");
    // Called directly, as no script runs here. The object must fetch the record itself, because
    // the unit has changed it without the computer's values.
    cal->OnScriptCalibrationFinished(false);
    WaitCount("recv 26 1 ", n + 1);
    EXPECT_EQ(peer.Received(26).back(), "1 01000000");
    EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(CCalSystemDGX::IDS_ZERO_MESSAGE) % CStr()).ToUtf8()));
}

TEST(CalMenusKex, DialogsNeedServiceModeAndAnIdleUnitScriptsAlsoIdlePorts)
{
    auto config = std::make_shared<CInstConfigKex>(1);
    // Service mode alone is not enough: without a configuration the answer is no.
    EXPECT_FALSE(CCalSystemDGX::CanOpenDialogs(nullptr, true));
    EXPECT_FALSE(CCalSystemDGX::CanOpenDialogs(config.get(), false));
    EXPECT_TRUE(CCalSystemDGX::CanOpenDialogs(config.get(), true));
    EXPECT_TRUE(CCalSystemDGX::CanStartScriptCalibration(*config));
    // One busy port blocks the calibrations that run as a script but leaves the dialogs open to
    // use.
    config->SetPortBusy(3);
    EXPECT_FALSE(CCalSystemDGX::CanStartScriptCalibration(*config));
    EXPECT_TRUE(CCalSystemDGX::CanOpenDialogs(config.get(), true));
    config->ClearPortBusy(3);
    // With the unit itself busy, both ways are closed.
    config->SetBusy();
    EXPECT_FALSE(CCalSystemDGX::CanStartScriptCalibration(*config));
    EXPECT_FALSE(CCalSystemDGX::CanOpenDialogs(config.get(), true));
    config->ClearBusy();
}

TEST_F(CalSystemPeer, TheSummaryShowsNoneForItemsNeverCalibrated)
{
    const auto none = cal->SummaryTexts();
    // The lines at 0 and 5 stay empty, while the item lines at 1 and 3 show the text of string
    // 11177.
    EXPECT_TRUE(none[0].IsEmpty());
    EXPECT_EQ(none[1].ToUtf8(), CStr(11177u).ToUtf8());
    EXPECT_EQ(none[3].ToUtf8(), CStr(11177u).ToUtf8());
    EXPECT_TRUE(none[5].IsEmpty());
    SCalRecordKex r = Dated(100);
    // 1.01 times the nominal scale has to read 101.00 %. The loss from the cast to float is far
    // below the two decimals shown.
    r.pressureScale = static_cast<float>(1.01 * SCalRecordKex::kNominalScale);
    cal->GetData().SetRecord(r);
    const auto dated = cal->SummaryTexts();
    EXPECT_EQ(dated[3].ToUtf8(), "101.00 %");
    // The default offset shows as 0.00. Comparing the start alone leaves the unit of measure
    // behind it open.
    EXPECT_EQ(dated[1].ToUtf8().rfind("0.00 ", 0), 0u);
}

void DialogPicture(CWnd& d, const char* pszName)
{
    halden::test::SaveShot(&d, pszName);
}

TEST_F(CalSystemPeer, ThePressureScaleDialogRoundsReadingsRefusesOnesOutsideAndReturnsToNominal)
{
    // The base units are shared by the whole program, and the expected numbers and texts hold for
    // the default units.
    CBaseUnits::Instance().ResetToDefaults();
    halden::test::CPostWatch watch;
    const std::size_t mark = Count("recv 26 2 ");
    bool bShown = false;
    // The hook runs while Run below is still showing the dialog, so the checks inside it work on
    // the live window. bShown proves afterwards that it ran at all.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bShown = true;
        // A cast to a reference throws if a different dialog was opened, so a wrong dialog cannot
        // pass unnoticed.
        auto& dialog = dynamic_cast<CCalDGXPressScale&>(d);
        EXPECT_EQ(dialog.GetPressure().GetValue(), 760.0);
        EXPECT_EQ(dialog.GetChoice(), 1);
        EXPECT_TRUE(d.GetDlgItem(CCalDGXPressScale::IDC_PRESSURE)->IsWindowEnabled());
        dialog.OnTransducerReading(759.996f);
        EXPECT_EQ(dialog.GetPressure().GetValue(), 760.0);
        dialog.OnTransducerReading(1000.004f);
        EXPECT_EQ(dialog.GetPressure().GetValue(), 1000.0);
        EXPECT_EQ(CStr(d.GetDlgItem(CCalDGXPressScale::IDC_PRESSURE)->GetWindowText()).ToUtf8(), "1000.00");
        // Rounds to 1000.01 and is refused; the field keeps the 1000.00 of the reading before.
        dialog.OnTransducerReading(1000.006f);
        EXPECT_EQ(dialog.GetPressure().GetValue(), 1000.0);
        CStr units;
        dialog.GetPressure().GetUnitsText(units);
        // The message is nested: string 11167 takes the rounded reading and the units, and its
        // result is put into string 11168.
        const CStr inner(MakeFormatFromId(11167) % CStr(u"1000.01") % units);
        EXPECT_TRUE(watch.AnyContains(CStr(MakeFormatFromId(11168) % inner).ToUtf8()));
        // The Read button asks the unit for the transducer (request 8).
        EXPECT_TRUE(platform::test::ClickControl(&d, CCalDGXModalDlg::IDC_READ));
        WaitCount("recv 26 8", 1);
        DialogPicture(d, "degas_unit_pressure_scale.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, CCalDGXPressScale::IDC_NOMINAL));
        // Choosing the nominal value greys the pressure field, since no entered pressure is used
        // any more.
        EXPECT_FALSE(d.GetDlgItem(CCalDGXPressScale::IDC_PRESSURE)->IsWindowEnabled());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(CCalDGXPressScale::Run(*cal, nullptr));
    EXPECT_TRUE(bShown);
    // Checked before the traffic is pumped again: once the unit has answered, the pending kind
    // would be cleared.
    EXPECT_EQ(cal->GetPendingKind(), CCalSystemDGX::kReturnToNominal);
    WaitCount("recv 26 1 ", 1);
    const auto sent = SentBack(mark);
    // One record in all, so the readings and the Read button changed nothing on the unit; OK alone
    // did.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mode, 2);
    EXPECT_EQ(sent[0].record.offsetDate, kNow);
    EXPECT_EQ(sent[0].record.pressureOffset, 64424508.0f);
}

TEST_F(CalSystemPeer, TheVacuumLevelDialogSendsTheEnteredVacuumAndAReadingAfterItClosedReachesNobody)
{
    CBaseUnits::Instance().ResetToDefaults();
    platform::test::OnNextModalDialog([&](CDialog& d) {
        auto& dialog = dynamic_cast<CCalDGXVacLevel&>(d);
        EXPECT_EQ(dialog.GetVacuum().GetValue(), 0.01);
        dialog.OnGaugeReading(0.02f);
        // 0.02f widened to a double is about 0.01999999955, some 4.5e-10 off, which is inside the
        // tolerance.
        EXPECT_NEAR(dialog.GetVacuum().GetValue(), 0.02, 1e-9);
        // OK follows with no wait for the answer, so the gauge's reply is still outstanding when
        // the dialog closes.
        EXPECT_TRUE(platform::test::ClickControl(&d, CCalDGXModalDlg::IDC_READ));
        DialogPicture(d, "degas_unit_vacuum_level.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(CCalDGXVacLevel::Run(*cal, nullptr));
    EXPECT_EQ(cal->GetPendingKind(), CCalSystemDGX::kVacuumLevel);
    EXPECT_NEAR(cal->GetPendingValue(), 0.02, 1e-9);
    // The gauge reply to the Read button arrives after the dialog is gone.
    WaitCount("recv 26 5 ", 1);
    WaitCount("recv 26 1 ", 1);
    peer.Settle(100);
    // One more reading handed over directly, with no dialog left to take it. There is nothing to
    // compare; the call just has to return.
    cal->OnVacuumGauge(0.5f);
}

TEST_F(CalSystemPeer, TheDialogCommandsAreBase37And39AndOpenOnlyInServiceModeForAnIdleUnit)
{
    auto config = std::make_shared<CInstConfigKex>(1);
    // Captured by reference, so changing it later switches the commands on without building them
    // again.
    bool bService = false;
    CEventServer server;
    CEventServer* pOld = CInstrumentControllerBase::GetMenuServer();
    // The menu server is shared by the program, so the old one is kept and put back at the end.
    CInstrumentControllerBase::SetMenuServer(&server);
    {
        // Lives in its own block so that its end can be checked: the four handlers must be gone
        // from the server afterwards.
        CCalDGXCommands commands(*cal, config, &server, [&] { return bService; });
        // 3100 for unit 1, which makes the two commands 3137 and 3139.
        const UINT base = static_cast<UINT>(config->GetUnitIndex());
        EXPECT_EQ(commands.GetVacuumCommand(), base + 37);
        EXPECT_EQ(commands.GetPressureCommand(), base + 39);
        EXPECT_EQ(server.GetHandlerCount(), 4u);
        EXPECT_FALSE(commands.IsEnabled());
        // A command posted while greyed opens nothing.
        server.Raise(nullptr, EVT_MENU_COMMAND, base + 39);
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        bService = true;
        EXPECT_TRUE(commands.IsEnabled());
        config->SetBusy();
        EXPECT_FALSE(commands.IsEnabled());
        config->ClearBusy();
        bool bOpened = false;
        // Must be set before the command is raised, because the dialog opens and closes inside
        // Raise.
        platform::test::OnNextModalDialog([&](CDialog& d) {
            bOpened = dynamic_cast<CCalDGXVacLevel*>(&d) != nullptr;
            EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
        });
        server.Raise(nullptr, EVT_MENU_COMMAND, base + 37);
        EXPECT_TRUE(bOpened);
        // Cancel starts no calibration.
        EXPECT_EQ(cal->GetPendingKind(), CCalSystemDGX::kNone);
        // Drops the test's own reference. The commands do not keep the configuration alive, and
        // once it is gone they count as disabled.
        config.reset();
        EXPECT_FALSE(commands.IsEnabled());
    }
    EXPECT_EQ(server.GetHandlerCount(), 0u);
    CInstrumentControllerBase::SetMenuServer(pOld);
}

} // namespace
