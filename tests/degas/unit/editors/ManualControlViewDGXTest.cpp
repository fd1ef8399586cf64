// The degas unit's schematic window driven headless: every control of its
// layout at its cell, what the read-outs, valves, servo valve and heaters
// show from the unit's manual status (the gauge read-out under the service
// mode, heater temperatures in whole degrees and in the user's units), the
// manual-control switch, the commands its controls send to the independent
// degas unit, and a picture with heaters on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "degas/unit/Bytes.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/DegasPeer.h"
#include "degas/unit/DegasRecordsKex.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/editors/DGXHeaterDlg.h"
#include "degas/unit/editors/ManualControlViewDGX.h"
#include "gas/AdsorptiveValues.h"
#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Message.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVEditField.h"
#include "ui/DialogFonts.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QWidget>

using namespace degastest;
namespace fs = std::filesystem;

namespace {

// A visible top-level parent for the schematic; its 700 by 420 frame leaves room for the 680 by
// 380 view that Open places in it.
class CHost : public CWnd {
public:
    CHost()
    {
        CreateEx(0, nullptr, u"Degix 1 (KX0001)", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 420), nullptr, 0);
    }
};

// A manual status: the fields a test sets, the rest zero.
struct SStatus {
    ManualStatusKex record;
    // Gives the record in its wire form. The buffer starts zeroed, so bytes that Write leaves
    // alone are zero and two calls with the same record give equal bytes.
    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> b(ManualStatusKex::kSize, 0);
        record.Write(b.data());
        return b;
    }
};

// Builds the expected text through the value type itself, so a test checks which reading is shown
// and with which type, without fixing unit names or decimals.
template <class TValue>
std::string WithUnits(double x)
{
    CStr text;
    TValue(x).FormatWithUnits(text, 0);
    return text.ToUtf8();
}

class SchematicViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        // The service mode and the units are shared by all tests in the process, so they are set
        // back here as well as in TearDown.
        ClearOptionKey(CManualControlViewDGX::kOptionKeyServiceMode);
        CBaseUnits::Instance().ResetToDefaults();
        // The heater texts expected below, such as "150", hold for Celsius, so the unit is chosen
        // explicitly.
        CBaseUnits::Instance().SetActiveUnit(AbsTemp_T::Instance(), UNIT_CELSIUS);
        config = std::make_shared<CInstConfigKex>(1);
        host = std::make_unique<CHost>();
    }
    void TearDown() override
    {
        // The window goes first and its messages are run off before the source is released,
        // because the view holds a plain pointer to the source. The handle is checked in case the
        // window is already gone.
        if (host->GetSafeHwnd())
            host->DestroyWindow();
        platform::PumpMessages();
        host.reset();
        source.reset();
        ClearOptionKey(CManualControlViewDGX::kOptionKeyServiceMode);
        CBaseUnits::Instance().ResetToDefaults();
    }
    CManualControlViewDGX* Open(CComDGXManFE* pChannel = nullptr, bool bManual = false)
    {
        // The status as it stands at this call becomes the first record, so a test fills in status
        // before opening. Call it once per test: a second call would replace the source under the
        // view that still points to it.
        const std::vector<BYTE> first = status.Bytes();
        source = std::make_unique<CManualDGXSrc>(first.data(), pChannel);
        // Set before the view exists, so the view starts in this state and does not learn of it as
        // a change.
        config->SetManualControlEnabled(bManual);
        // The fixture keeps no owning pointer; as a child window the view is destroyed along with
        // the host.
        auto* pView = new CManualControlViewDGX(host.get(), CRect(0, 0, 680, 380), source.get(), config);
        platform::PumpMessages();
        return pView;
    }
    // Delivers the current status as the unit's next report. Changing status.record alone does not
    // reach the view.
    void Report() { source->OnStatus(status.Bytes().data()); }
    // A missing control gives a text that matches no expected reading, so the test fails instead
    // of dereferencing null.
    static std::string Text(CMCCtrlBorderText* p) { return p != nullptr ? p->GetText().ToUtf8() : "(none)"; }

    SStatus status;
    std::shared_ptr<CInstConfigKex> config;
    std::unique_ptr<CManualDGXSrc> source;
    std::unique_ptr<CHost> host;
};

TEST_F(SchematicViewTest, EveryControlOfTheLayoutStandsAtItsCell)
{
    CManualControlViewDGX* pView = Open();
    std::map<char, int> counts;
    for (const SDGXLayoutControl& c : DGXSchematicControls()) {
        ++counts[c.letter];
        CMCCtrlBitmap* pControl = pView->FindControl(c.letter, c.number);
        ASSERT_NE(pControl, nullptr) << c.letter << c.number;
        EXPECT_EQ(pControl->GetPosition().x, 8 * c.column) << c.letter << c.number;
        EXPECT_EQ(pControl->GetPosition().y, 8 * c.line) << c.letter << c.number;
    }
    // Comparing the whole map also catches a letter that does not belong, not just a wrong count:
    // 20 controls in all.
    EXPECT_EQ(counts, (std::map<char, int>{{'B', 2}, {'F', 6}, {'J', 1}, {'M', 9}, {'O', 2}}));
    // M1 at line 23, column 21; the port heaters on line 30.
    EXPECT_EQ(pView->FindValve(1)->GetPosition(), CPoint(168, 184));
    EXPECT_EQ(pView->FindHeater(6)->GetPosition(), CPoint(8 * 60, 240));
    // One past the last valve gives null and not the nearest control.
    EXPECT_EQ(pView->FindControl('M', 10), nullptr);
    EXPECT_EQ(Text(pView->FindText('O', 1)), "Vacuum");
    EXPECT_EQ(Text(pView->FindText('O', 2)), "Backfill");
    EXPECT_EQ(pView->GetPreferredWidth(), CManualControlViewDGX::kPreferredChars * GetHeavyDialogFontMetrics().tmAveCharWidth);
}

TEST(DGXLayoutText, RowsOutOfSequenceOrTooLongBreakTheLayout)
{
    std::string text;
    // Builds a valid text of 39 rows numbered 000 to 038, in which row 7 alone has content; the
    // cases below then spoil one thing at a time or cut the text short.
    for (int i = 0; i < 39; ++i) {
        char head[8];
        std::snprintf(head, sizeof head, "%03d:", i);
        text += std::string(head) + (i == 7 ? " O1" : "") + "\n";
    }
    const auto rows = ParseDGXLayout(text.c_str());
    ASSERT_EQ(rows.size(), 39u);
    // The row head and the blank after it are removed and the rest is filled with blanks to 78
    // characters: 2 for "O1" and 76 more.
    EXPECT_EQ(rows[7], "O1" + std::string(76, ' '));
    // A first row numbered 001 spoils the whole text: the result is empty and does not hold the
    // rows that could be read.
    EXPECT_TRUE(ParseDGXLayout(("001:\n" + text).c_str()).empty());
    // 79 characters after the head, one more than the 78 a row holds.
    EXPECT_TRUE(ParseDGXLayout(("000: " + std::string(79, '~') + "\n").c_str()).empty());
    EXPECT_TRUE(ParseDGXLayout("000:x\n").empty());
    EXPECT_TRUE(ParseDGXLayout("000:\n001:\n").empty());   // too few rows
}

TEST_F(SchematicViewTest, TheGaugeReadOutHidesOutsideServiceModeAndShowsTheRememberedReadingWhenItComesOn)
{
    CManualControlViewDGX* pView = Open();
    CMCCtrlBorderText* pB1 = pView->FindText('B', 1);
    CMCCtrlBorderText* pB2 = pView->FindText('B', 2);
    struct SCase {
        float gauge;
        float transducer;
        bool bShown;
    };
    // The cases stand on both limits: a gauge reading of 949.9 shows and 950 does not, a
    // transducer reading of 1.99 shows the gauge and 2.0 hides it. Either limit alone is enough to
    // hide, and the last case leaves 960 as the remembered reading.
    for (const SCase& c : {SCase{0.0123f, 0.5f, true}, SCase{950.0f, 0.5f, false}, SCase{949.9f, 1.99f, true},
                           SCase{0.5f, 2.0f, false}, SCase{960.0f, 0.1f, false}}) {
        status.record.gauge = c.gauge;
        status.record.transducer = c.transducer;
        Report();
        // Hidden means an empty text in a control that stays in place. The transducer read-out
        // beside it is shown in all five cases.
        EXPECT_EQ(Text(pB1), c.bShown ? WithUnits<DPressure4>(c.gauge) : "") << c.gauge << " " << c.transducer;
        EXPECT_EQ(Text(pB2), WithUnits<DMC1000Torr>(c.transducer));
    }
    // The mode comes on: the remembered 960 shows at once, with no report.
    SetOptionKey(CManualControlViewDGX::kOptionKeyServiceMode);
    EXPECT_TRUE(pView->IsServiceMode());
    EXPECT_EQ(Text(pB1), WithUnits<DPressure4>(960.0));
    // Leaving the mode applies the limits to the remembered reading at once, so 960 disappears
    // without a report.
    ClearOptionKey(CManualControlViewDGX::kOptionKeyServiceMode);
    EXPECT_EQ(Text(pB1), "");
    // In the service mode a high transducer does not hide the gauge.
    SetOptionKey(CManualControlViewDGX::kOptionKeyServiceMode);
    status.record.gauge = 0.5f;
    status.record.transducer = 700.0f;
    Report();
    EXPECT_EQ(Text(pB1), WithUnits<DPressure4>(0.5));
}

TEST_F(SchematicViewTest, HeatersShowWholeDegreesHotOnesDashesAndFollowTheTemperatureUnit)
{
    // The values are valve, heater on, a third field left at 0, current, target and ramp. Heater 1
    // is hot enough for dashes at 905, while heater 2 at 899.4 still shows its number.
    status.record.ports[0] = {0, 1, 0, 905.0f, 149.6f, 0.12f};
    status.record.ports[1] = {0, 0, 0, 899.4f, 200.0f, 0.15f};
    CManualControlViewDGX* pView = Open();
    CMCCtrlDGXHeater* pF1 = pView->FindHeater(1);
    CMCCtrlDGXHeater* pF2 = pView->FindHeater(2);
    EXPECT_TRUE(pF1->IsOn());
    EXPECT_EQ(pF1->GetState(), 1);
    // The target is kept in whole degrees, 149.6 becoming 150, while the ramp is kept as sent and
    // cut to one decimal only in its text.
    EXPECT_EQ(pF1->GetTarget(), 150);
    EXPECT_EQ(pF1->GetRamp(), 0.12f);
    EXPECT_EQ(pF1->ValueText(0).ToUtf8(), "---");
    EXPECT_EQ(pF1->ValueText(1).ToUtf8(), "150");
    EXPECT_EQ(pF1->ValueText(2).ToUtf8(), "0.1");
    EXPECT_FALSE(pF2->IsOn());
    EXPECT_EQ(pF2->ValueText(0).ToUtf8(), "899");
    // A heater that is off shows its current temperature alone, although the record still carries
    // a target of 200 and a ramp of 0.15.
    EXPECT_EQ(pF2->ValueText(1).ToUtf8(), "");
    EXPECT_EQ(pF2->ValueText(2).ToUtf8(), "");
    // Asks for the unit text at each call, because it is compared again after the unit has
    // changed.
    auto units = [] {
        CStr text;
        DDGXHeaterTemp().GetUnitsText(text);
        return text.ToUtf8();
    };
    const std::string celsius = units();
    EXPECT_EQ(CMCCtrlDGXHeater::LabelText(0).ToUtf8(), "Current (" + celsius + "):");
    EXPECT_EQ(CMCCtrlDGXHeater::LabelText(2).ToUtf8(), "Ramp (" + celsius + "/min):");
    EXPECT_EQ(pF1->GetColor(), RGB(0, 192, 0));
    // White is the colour of an off heater without manual control; the same heater turns pale
    // yellow once the switch is on.
    EXPECT_EQ(pF2->GetColor(), RGB(255, 255, 255));

    // Kelvin: the heaters are written again without a new report.
    const int nBefore = pView->GetRedrawnCount();
    CBaseUnits::Instance().SetActiveUnit(AbsTemp_T::Instance(), UNIT_KELVIN);
    // Rounding to whole degrees Celsius comes before the conversion: 899.4 becomes 899, and 899 +
    // 273.15 = 1172.15 shows as 1172. Converting first would give 1172.55 and show 1173.
    EXPECT_EQ(pF2->ValueText(0).ToUtf8(), "1172");
    EXPECT_NE(units(), celsius);
    EXPECT_EQ(CMCCtrlDGXHeater::LabelText(1).ToUtf8(), "Target (" + units() + "):");
    // Each heater has to be redrawn at least once; other controls may add to the count, so the
    // comparison is not exact.
    EXPECT_GE(pView->GetRedrawnCount() - nBefore, CDGXSchematicState::kHeaters);
    // A report that changes nothing redraws nothing.
    const int nAfter = pView->GetRedrawnCount();
    // Sends the same bytes again. The view has to compare the report with what it shows, or it
    // would repaint at each report.
    Report();
    EXPECT_EQ(pView->GetRedrawnCount(), nAfter);
}

// What a screen reader reads of the schematic: the open valves, the two
// read-outs and each heater with the numbers it draws, in the user's
// temperature unit, written again after every report.
TEST_F(SchematicViewTest, TheDescriptionTellsTheValvesReadOutsAndHeaters)
{
    CBaseUnits::Instance().SetActiveUnit(AbsTemp_T::Instance(), UNIT_KELVIN);
    // Ports 2 to 6 keep these values: 280 °C is 553.15 K and reads 553. The ramp stays 10.0 in
    // either unit, as a rate has no offset to add.
    for (ManualStatusKex::SPort& port : status.record.ports)
        port = {0, 1, 0, 280.0f, 280.0f, 10.0f};
    // Heater 1 is off, so its line ends after the current temperature; 30 °C is 303.15 K and reads
    // 303.
    status.record.ports[0] = {0, 0, 0, 30.0f, 30.0f, 10.0f};
    // The unit counts its valves from 0 and the screen from 1, so valve8 is M9 and ports[2] is M3,
    // giving "3, 9".
    status.record.valve8 = 1;
    status.record.ports[2].valve = 1;
    status.record.transducer = 759.12f;
    status.record.gauge = 1000.0f;   // hidden outside service mode
    CManualControlViewDGX* pView = Open();
    auto description = [&] {
        // Read from the Qt widget under the window, where a screen reader gets it, and fetched
        // anew at each call.
        return CStr(platform::WidgetOf(pView->GetSafeHwnd())->accessibleDescription().toStdU16String()).ToUtf8();
    };
    CStr kelvin;
    DDGXHeaterTemp().GetUnitsText(kelvin);
    const std::string k = kelvin.ToUtf8();
    std::string expected = "Open valves: 3, 9\nVacuum gauge: \nTransducer: " + Text(pView->FindText('B', 2)) +
                           "\nHeater 1: off, current 303 " + k;
    for (int n = 2; n <= 6; ++n)
        expected += "\nHeater " + std::to_string(n) + ": on, current 553 " + k + ", target 553 " + k + ", ramp 10.0 " +
                    k + "/min";
    EXPECT_EQ(description(), expected);
    // A report: heater 2 soaks at 30 °C, the valves close.
    status.record.valve8 = 0;
    status.record.ports[2].valve = 0;
    status.record.ports[1] = {0, 1, 0, 30.0f, 30.0f, 2.5f};
    Report();
    const std::string now = description();
    EXPECT_EQ(now.substr(0, now.find('\n')), "Open valves: none");
    // The line breaks at both ends of the pattern make it match the whole line, so extra text
    // after the ramp would fail.
    EXPECT_NE(now.find("\nHeater 2: on, current 303 " + k + ", target 303 " + k + ", ramp 2.5 " + k + "/min\n"),
              std::string::npos)
        << now;
}

TEST_F(SchematicViewTest, OnlyHeaterOneWritesTheRowLabels)
{
    CManualControlViewDGX* pView = Open();
    // Each heater drawn alone on white: heater 1 writes into the label
    // column left of it, heater 2 leaves it white.
    for (int n : {1, 2}) {
        CMCCtrlDGXHeater* pHeater = pView->FindHeater(n);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 700, 400);
        // The earlier bitmap is selected back before this one is destroyed, as GDI does not delete
        // a bitmap that is still selected into a device context.
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(CRect(0, 0, 700, 400), RGB(255, 255, 255));
        dc.SetBkColor(RGB(255, 255, 255));
        pHeater->Draw(&dc);
        const CRect r = pHeater->GetRect();
        int nInk = 0;
        // Scans the label column: three rows of 14 pixels from 8 above the heater's lower edge,
        // and from 90 to 6 pixels left of it. Each pixel that is not white counts as ink.
        for (int y = r.bottom - 8; y < r.bottom - 8 + 3 * 14; ++y)
            for (int x = r.left - 90; x < r.left - 6; ++x)
                nInk += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
        dc.SelectObject(pOld);
        if (n == 1) {
            // A loose lower bound, since the amount of ink depends on the font; heater 2 must
            // leave exactly none.
            EXPECT_GT(nInk, 50) << "heater 1";
        }
        else
            EXPECT_EQ(nInk, 0) << "heater 2";
    }
}

TEST_F(SchematicViewTest, ValvesAndTheServoFollowTheReports)
{
    status.record.valve7 = 1;
    status.record.ports[4].valve = 1;
    status.record.servoControlling = 1;
    status.record.servoTarget = 499.6f;
    CManualControlViewDGX* pView = Open();
    // valve7 is M8 and ports[4] is M5, as the status counts from 0; the other seven must stay
    // closed.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(pView->FindValve(n)->GetState(), n == 5 || n == 8 ? 1 : 0) << n;
    // Servo state 2 means controlling to a target, which is rounded to a whole number: 499.6 gives
    // 500. With the flag back at 0 the state is 0.
    EXPECT_EQ(pView->FindServo()->GetState(), 2);
    EXPECT_EQ(pView->FindServo()->GetTarget(), 500.0);
    status.record.servoControlling = 0;
    status.record.ports[4].valve = 0;
    Report();
    EXPECT_EQ(pView->FindServo()->GetState(), 0);
    EXPECT_EQ(pView->FindValve(5)->GetState(), 0);
}

TEST_F(SchematicViewTest, TheManualControlSwitchEnablesTheViewAndEveryControl)
{
    // No channel is given, as this test sends nothing.
    CManualControlViewDGX* pView = Open(nullptr, false);
    EXPECT_FALSE(pView->IsViewEnabled());
    EXPECT_FALSE(pView->AreControlsActive());
    EXPECT_FALSE(pView->FindValve(3)->IsTinted());
    // The view must follow the configuration at once: no report is delivered and the view is not
    // opened again.
    config->SetManualControlEnabled(true);
    EXPECT_TRUE(pView->IsViewEnabled());
    EXPECT_TRUE(pView->AreControlsActive());
    EXPECT_TRUE(pView->FindValve(3)->IsTinted());
    EXPECT_TRUE(pView->FindHeater(3)->IsTinted());
    EXPECT_EQ(pView->FindHeater(3)->GetColor(), RGB(255, 255, 128));
    // Once the controls are active one of them has the focus; a negative index would mean none.
    EXPECT_GE(pView->GetFocusedIndex(), 0);
    config->SetManualControlEnabled(false);
    EXPECT_FALSE(pView->AreControlsActive());
    EXPECT_FALSE(pView->FindValve(3)->IsTinted());
}

TEST_F(SchematicViewTest, APictureOfTheSchematicWithHeatersOn)
{
    SetOptionKey(CManualControlViewDGX::kOptionKeyServiceMode);
    status.record.gauge = 0.0123f;
    status.record.transducer = 0.0456f;
    status.record.valve8 = 1;
    status.record.servoControlling = 1;
    status.record.servoTarget = 500.0f;
    status.record.ports[0] = {1, 1, 0, 148.7f, 150.0f, 5.0f};
    status.record.ports[1] = {0, 1, 0, 88.2f, 300.0f, 10.0f};
    // Valve open and heater off, the reverse of ports 2 and 4, so the pixel checks can tell the
    // two colours apart.
    status.record.ports[2] = {1, 0, 0, 25.0f, 0.0f, 0.0f};
    status.record.ports[3] = {0, 1, 0, 950.0f, 400.0f, 2.5f};
    CManualControlViewDGX* pView = Open(nullptr, true);
    // Marks the whole view for painting and paints it now, so the picture does not catch a
    // half-drawn window.
    pView->InvalidateRect(nullptr, FALSE);
    pView->UpdateWindow();
    platform::PumpMessages();
    const fs::path local = halden::test::SaveShot(pView, "degas_unit_schematic.png");
    // The pixels are read from the saved file and not from the window, so the checks cover the
    // very picture that is kept.
    ASSERT_GT(halden::test::ShotFileSize(local), 0U);
    CBitmap shot;
    ASSERT_TRUE(shot.LoadFromFile(local.u16string()));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&shot);
    // Inside the upper half of a valve's shape: green while open, pale
    // yellow while closed under manual control.
    auto inside = [&](CMCCtrlBitmap* p) { return dc.GetPixel(p->GetPosition().x + 15, p->GetPosition().y + 7); };
    EXPECT_EQ(inside(pView->FindValve(1)), RGB(0, 192, 0));
    EXPECT_EQ(inside(pView->FindValve(2)), RGB(255, 255, 128));
    EXPECT_EQ(inside(pView->FindValve(9)), RGB(0, 192, 0));   // valve 8 on the wire
    // Inside a heater's mantle: green while on.
    auto mantle = [&](int n) {
        const CPoint p = pView->FindHeater(n)->GetPosition();
        return dc.GetPixel(p.x + 10, p.y + 15);
    };
    // Heater 1 is on and heater 3 is off although its valve is open: the mantle takes its colour
    // from the heater and not from the valve.
    EXPECT_EQ(mantle(1), RGB(0, 192, 0));
    EXPECT_EQ(mantle(3), RGB(255, 255, 128));
    dc.SelectObject(pOld);
}

// ---- against the independent degas unit -------------------------------------------------------

class SchematicPeerTest : public SchematicViewTest {
protected:
    void SetUp() override
    {
        SchematicViewTest::SetUp();
        man = std::make_unique<CComDGXManFE>(net.link.get());
        ASSERT_TRUE(net.Connect());
    }
    void TearDown() override
    {
        // The runner is set on the class and would otherwise carry over into the next test.
        CMCCtrlDGXHeater::SetSettingsRunner(nullptr);
        // The base class destroys the view and the source, which hold a plain pointer to the
        // channel, so the channel is released after them.
        SchematicViewTest::TearDown();
        man.reset();
    }
    // The one-record scripts the unit received on its manual channel:
    // opcode and body.
    std::vector<std::pair<std::int32_t, std::vector<unsigned char>>> Scripts()
    {
        // Waits for the traffic to come to rest, or a command still on its way would be missing
        // from the list.
        peer.Settle(100);
        std::vector<std::pair<std::int32_t, std::vector<unsigned char>>> out;
        for (const auto& l : peer.Received(27)) {
            // Keeps lines that start with "1 ", the scripts with a single record; the rest of such
            // a line is the record in hex.
            if (l.rfind("1 ", 0) != 0)
                continue;
            const std::vector<unsigned char> b = FromHex(l.substr(2));
            // The opcode is the 32-bit number at byte 0 and the body starts at byte 8; anything
            // shorter than this head is left out.
            if (b.size() >= 8)
                out.emplace_back(I32(b.data(), 0), std::vector<unsigned char>(b.begin() + 8, b.end()));
        }
        return out;
    }
    static CPoint Centre(CMCControl* p)
    {
        const CRect r = p->GetRect();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    CVirtualClock clock;
    // The link refers to the peer and the channel to the link, so they are declared in this order
    // and destroyed in reverse.
    CDegasPeer peer;
    CDegasLink net{peer};
    std::unique_ptr<CComDGXManFE> man;
};

// The valve list words of a set-valves record: open, close, pulse.
std::vector<std::int32_t> List(const std::vector<unsigned char>& body, int nList)
{
    std::vector<std::int32_t> out;
    for (int i = 0; i < 10; ++i) {
        // Each list takes 40 bytes, ten 32-bit numbers, so list 1 starts at byte 40. Reading stops
        // after 255, which stays in the result so that tests can check the end mark too.
        const std::int32_t v = I32(body.data(), static_cast<std::size_t>(40 * nList + 4 * i));
        out.push_back(v);
        if (v == 255)
            break;
    }
    return out;
}

TEST_F(SchematicPeerTest, ClicksOnTheControlsSendTheirManualCommands)
{
    status.record.ports[2] = {0, 1, 0, 120.0f, 180.4f, 2.5f};
    CManualControlViewDGX* pView = Open(man.get(), true);
    // A double click on the closed M5 opens it; M5 stays closed on screen
    // until the unit reports it open, and a double click then closes it.
    CMCCtrlValveKex* pM5 = pView->FindValve(5);
    pView->OnDoubleClickAt(Centre(pM5));
    EXPECT_EQ(pM5->GetState(), 0);
    // The sending does not alter what is shown, so the test plays the unit's answer here; without
    // it the second double click would open M5 again.
    status.record.ports[4].valve = 1;
    Report();
    EXPECT_EQ(pM5->GetState(), 1);
    pView->OnDoubleClickAt(Centre(pM5));
    // The servo valve's third command, the heater that is on switched off,
    // and the heater that is off opened with its settings.
    pView->FindServo()->ActuateMenu(kCmdServoToZero, pView);
    pView->OnDoubleClickAt(Centre(pView->FindHeater(3)));
    // Shows that the dialog really came up; the expectations inside the callback would otherwise
    // be skipped without a failure.
    bool bAsked = false;
    // Registered before the double click, because a modal dialog holds that call until it is
    // closed.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bAsked = true;
        auto& dialog = dynamic_cast<CDGXHeaterDlg&>(d);
        EXPECT_EQ(CStr(d.GetWindowText()).ToUtf8(), "Port 1 Heater Settings");
        EXPECT_EQ(dialog.GetRamp().GetValue(), 10.0);   // the stored 0 brought to a usable ramp
        // Typed as the user would; each edit takes its text when it loses
        // the focus.
        for (auto [nId, text] : {std::pair<UINT, const char16_t*>{CDGXHeaterDlg::IDC_TARGET, u"250.4"},
                                 std::pair<UINT, const char16_t*>{CDGXHeaterDlg::IDC_RAMP, u"7.5"}}) {
            EXPECT_TRUE(platform::test::TypeText(&d, static_cast<int>(nId), text));
            if (auto* pEdit = dynamic_cast<CZVEditField*>(dialog.FindField(nId)))
                pEdit->OnKillFocus(nullptr);
        }
        if (!platform::test::ClickControl(&d, IDOK)) {
            ADD_FAILURE() << "OK refused";
            // Closes the dialog after a refused OK, or the modal loop would keep the test waiting
            // for ever.
            platform::test::ClickControl(&d, IDCANCEL);
        }
    });
    pView->OnDoubleClickAt(Centre(pView->FindHeater(1)));
    EXPECT_TRUE(bAsked);
    // With the switch off no click reaches the unit.
    config->SetManualControlEnabled(false);
    pView->OnDoubleClickAt(Centre(pM5));

    const auto scripts = Scripts();
    // Two valve commands, the servo, heater 3 off and heater 1 on, in the order of the clicks. A
    // sixth would be the click made after the switch went off. An assertion, since the entries are
    // indexed below.
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_EQ(scripts[0].first, 6);
    // Valve numbers on the wire start at 0, so M5 is 4; the close list holds just its end mark.
    EXPECT_EQ(List(scripts[0].second, 0), (std::vector<std::int32_t>{4, 255}));
    EXPECT_EQ(List(scripts[0].second, 1), (std::vector<std::int32_t>{255}));
    EXPECT_EQ(scripts[1].first, 6);
    EXPECT_EQ(List(scripts[1].second, 0), (std::vector<std::int32_t>{255}));
    EXPECT_EQ(List(scripts[1].second, 1), (std::vector<std::int32_t>{4, 255}));
    EXPECT_EQ(scripts[2].first, 7);
    EXPECT_EQ(F32(scripts[2].second.data(), 0), -10.0f);
    EXPECT_EQ(I32(scripts[2].second.data(), 4), 1);
    EXPECT_EQ(scripts[3].first, 9);
    // The target goes out in whole degrees, 180.4 as 180, and the ramp unchanged. Switching off is
    // the 0 at byte 8, and the 2 at byte 12 is heater 3 counted from 0.
    EXPECT_EQ(F32(scripts[3].second.data(), 0), 180.0f);
    EXPECT_EQ(F32(scripts[3].second.data(), 4), 2.5f);
    EXPECT_EQ(I32(scripts[3].second.data(), 8), 0);
    EXPECT_EQ(I32(scripts[3].second.data(), 12), 2);
    EXPECT_EQ(scripts[4].first, 9);
    // The typed 250.4 is rounded in the same way, and 7.5 passes as typed; the 1 switches on
    // heater 1, index 0.
    EXPECT_EQ(F32(scripts[4].second.data(), 0), 250.0f);
    EXPECT_EQ(F32(scripts[4].second.data(), 4), 7.5f);
    EXPECT_EQ(I32(scripts[4].second.data(), 8), 1);
    EXPECT_EQ(I32(scripts[4].second.data(), 12), 0);
}

} // namespace
