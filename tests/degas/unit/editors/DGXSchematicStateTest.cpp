// The degas unit's schematic: the controls of its layout at their cells,
// what the read-outs and heaters show from the unit's manual status, and
// the manual commands its controls send to the independent degas unit, and
// the heater settings dialog driven headless with its picture.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "degas/unit/Bytes.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/ComDGXMan.h"
#include "degas/unit/DegasPeer.h"
#include "degas/unit/editors/DGXSchematicState.h"
#include "degas/unit/editors/DGXHeaterDlg.h"
#include "core/BaseUnits.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

using namespace degastest;

namespace {

// Joins the schematic to the unit: the state turns a control's action into a call on the source,
// the source sends it through the manual front end, and Scripts reads back what arrived. Tests
// that need no unit build a state with a null source instead.
class SchematicPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        man = std::make_unique<CComDGXManFE>(net.link.get());
        ASSERT_TRUE(net.Connect());
        source = std::make_unique<CManualDGXSrc>(status, man.get());
        state = std::make_unique<CDGXSchematicState>(source.get(), false);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the state points to the source, and the source to the front end.
        state.reset();
        source.reset();
        man.reset();
    }
    // The script records the unit received on the manual channel: opcode
    // and body words.
    std::vector<std::pair<std::int32_t, std::vector<unsigned char>>> Scripts()
    {
        // Commands may still be on their way when a test asks, so the unit gets time to take them
        // in before the list is read.
        peer.Settle(100);
        std::vector<std::pair<std::int32_t, std::vector<unsigned char>>> out;
        for (const auto& l : peer.Received(27)) {
            if (l.rfind("1 ", 0) != 0)
                continue;
            const std::vector<unsigned char> b = FromHex(l.substr(2));
            // The two head words must be there: without this check the opcode read and the begin()
            // + 8 below could run past the end.
            if (b.size() < 8)
                continue;
            // The second head word is dropped and the body starts at byte 8, so the offsets in the
            // tests count from the body, not from the record.
            out.emplace_back(I32(b.data(), 0), std::vector<unsigned char>(b.begin() + 8, b.end()));
        }
        return out;
    }

    CVirtualClock clock;
    CDegasPeer peer;
    CDegasLink net{peer};
    // Starts as zeros; the source is given its address, so it has to outlive the source.
    BYTE status[192] = {};
    std::unique_ptr<CComDGXManFE> man;
    std::unique_ptr<CManualDGXSrc> source;
    std::unique_ptr<CDGXSchematicState> state;
};

// A heater temperature as the schematic shows it (the user's temperature
// unit, whole degrees).
std::string Shown(double celsius)
{
    CStr text;
    // Formatting through the program's own type makes the expected text follow whatever
    // temperature unit is set at the time.
    DDGXHeaterTemp(celsius).FormatForDisplay(text);
    return text.ToUtf8();
}

TEST(SchematicLayout, TheControlsStandAtTheirCells)
{
    const auto& lines = DGXSchematicLayout();
    ASSERT_EQ(lines.size(), 39u);
    for (const auto& l : lines)
        EXPECT_EQ(l.size(), 78u);
    std::map<char, int> counts;
    std::map<std::string, std::pair<int, int>> at;
    for (const auto& c : DGXSchematicControls()) {
        ++counts[c.letter];
        at[std::string(1, c.letter) + std::to_string(c.number)] = {c.line, c.column};
    }
    EXPECT_EQ(counts['M'], 9);
    EXPECT_EQ(counts['J'], 1);
    EXPECT_EQ(counts['F'], 6);
    EXPECT_EQ(counts['B'], 2);
    EXPECT_EQ(counts['O'], 2);
    EXPECT_EQ(at["M1"], std::make_pair(23, 21));
    EXPECT_EQ(at["M6"], std::make_pair(23, 61));
    EXPECT_EQ(at["M7"], std::make_pair(17, 25));
    EXPECT_EQ(at["J1"], std::make_pair(11, 32));
    EXPECT_EQ(at["B1"], std::make_pair(18, 8));
    EXPECT_EQ(at["B2"], std::make_pair(14, 8));
    EXPECT_EQ(at["F1"], std::make_pair(30, 20));
    EXPECT_EQ(at["O2"], std::make_pair(7, 52));
}

TEST(SchematicState, TheGaugeReadOutHidesOutsideServiceModeAndShowsTheRememberedValue)
{
    CDGXSchematicState state(nullptr, false);
    state.OnVacuumGauge(0.5f, 0.1f);
    EXPECT_FALSE(state.GaugeText().IsEmpty());
    // Each hidden case changes one value of the visible reading: first the pressure, 0.5 to 950,
    // then the second argument, 0.1 to 2.0. Either one is enough to blank the text.
    state.OnVacuumGauge(950.0f, 0.1f);
    EXPECT_TRUE(state.GaugeText().IsEmpty());
    state.OnVacuumGauge(0.5f, 2.0f);
    EXPECT_TRUE(state.GaugeText().IsEmpty());
    // This reading arrives while the text is hidden. Switching service mode on shows 960 without a
    // new reading, so the value must be kept even when it is not displayed.
    state.OnVacuumGauge(960.0f, 0.1f);
    state.SetServiceMode(true);
    EXPECT_NE(state.GaugeText().ToUtf8().find("960"), std::string::npos);
    state.OnTransducer(12.345f);
    EXPECT_EQ(state.TransducerText().ToUtf8().rfind("12.35", 0), 0u);
}

TEST(SchematicState, HeatersRoundTheirTemperaturesAndTheDialogTakesAUsableRamp)
{
    CDGXSchematicState state(nullptr, false);
    // Reports count ports from 0 while the getters count from 1, so this is heater 1. The target
    // 149.6 becomes 150, and a current temperature of 905 is shown as dashes.
    state.OnHeater(0, true, 149.6, 0.12, 905.0);
    EXPECT_EQ(state.Heater(1).target, 150);
    EXPECT_EQ(state.HeaterTargetText(1).ToUtf8(), Shown(150.0));
    EXPECT_EQ(state.HeaterCurrentText(1).ToUtf8(), "---");
    EXPECT_EQ(state.HeaterRampText(1).ToUtf8(), "0.1");
    // A ramp of 0.12 is replaced by 10.0 in the dialog, although the read-out still shows 0.1. The
    // next heater's 0.15 is kept, so the limit lies above 0.12 and no higher than 0.15.
    EXPECT_EQ(state.HeaterDialogValues(1).second, 10.0);
    state.OnHeater(1, false, 200.0, 0.15, 899.4);
    EXPECT_EQ(state.HeaterDialogValues(2).second, 0.15);
    EXPECT_EQ(state.HeaterCurrentText(2).ToUtf8(), Shown(899.0));
    // A heater that is off shows its current temperature but neither target nor ramp; the dialog
    // still gets its stored ramp.
    EXPECT_TRUE(state.HeaterTargetText(2).IsEmpty());
    EXPECT_TRUE(state.HeaterRampText(2).IsEmpty());
    // Ports run from 0 to 5. The call has no expectation of its own and passes by returning.
    state.OnHeater(6, true, 1, 1, 1);   // no such port
}

TEST_F(SchematicPeer, TheControlsSendTheirManualCommands)
{
    // Gives port 3 a target and ramp to remember. Switching it off below sends them along, with
    // 180.4 already rounded to 180.
    state->OnHeater(2, true, 180.4, 2.5, 25.0);
    ASSERT_TRUE(state->HeaterOff(3));
    // The ramp comes before the target in this call, but the record carries the target first.
    ASSERT_TRUE(state->HeaterOn(1, 5.0, 120.0));
    ASSERT_TRUE(state->ServoPulse());
    ASSERT_TRUE(state->CloseValve(5));
    const auto scripts = Scripts();
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[0].first, 9);
    EXPECT_EQ(F32(scripts[0].second.data(), 0), 180.0f);
    EXPECT_EQ(F32(scripts[0].second.data(), 4), 2.5f);
    // A heater record's body is target, ramp, an on/off word and the port counted from 0; port 3
    // therefore goes out as 2.
    EXPECT_EQ(I32(scripts[0].second.data(), 8), 0);
    EXPECT_EQ(I32(scripts[0].second.data(), 12), 2);
    EXPECT_EQ(scripts[1].first, 9);
    EXPECT_EQ(F32(scripts[1].second.data(), 0), 120.0f);
    EXPECT_EQ(I32(scripts[1].second.data(), 8), 1);
    EXPECT_EQ(I32(scripts[1].second.data(), 12), 0);
    EXPECT_EQ(scripts[2].first, 7);
    EXPECT_EQ(F32(scripts[2].second.data(), 0), -10.0f);
    EXPECT_EQ(I32(scripts[2].second.data(), 4), 1);
    EXPECT_EQ(scripts[3].first, 6);
    EXPECT_EQ(I32(scripts[3].second.data(), 0), 255);     // nothing opened
    // The body holds two lists, the valves to open from byte 0 and those to close from byte 40.
    // Valve 5 is sent as 4, and 255 ends the list.
    EXPECT_EQ(I32(scripts[3].second.data(), 40), 4);      // the close list
    EXPECT_EQ(I32(scripts[3].second.data(), 44), 255);
}

TEST_F(SchematicPeer, TheHeaterDialogStartsFromAUsableRampAndSwitchesTheHeaterOnWithWholeDegrees)
{
    // The units are shared by the whole test program, so a setting left by another test could
    // change the fixed 150.0 expected below.
    CBaseUnits::Instance().ResetToDefaults();
    state->OnHeater(3, false, 149.6, 0.12, 25.0);
    bool bShown = false;
    // The hook has to be in place before Run, which is modal and returns once the dialog closes.
    // The click on OK therefore comes last in it.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bShown = true;
        auto& dialog = dynamic_cast<CDGXHeaterDlg&>(d);
        EXPECT_EQ(CStr(d.GetWindowText()).ToUtf8(), "Port 4 Heater Settings");
        EXPECT_EQ(dialog.GetRamp().GetValue(), 10.0);
        EXPECT_EQ(dialog.GetTarget().GetValue(), 150.0);
        CStr units;
        DDGXHeaterTemp().GetUnitsText(units);
        EXPECT_EQ(CStr(d.GetDlgItem(CDGXHeaterDlg::IDC_RAMP_UNITS)->GetWindowText()).ToUtf8(),
                  units.ToUtf8() + "/min");
        halden::test::SaveShot(&d, "degas_unit_heater.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(CDGXHeaterDlg::Run(*state, 4, nullptr));
    // The expectations inside the hook count for nothing if it did not run; this proves that it
    // did.
    EXPECT_TRUE(bShown);
    // Cancel sends nothing.
    platform::test::OnNextModalDialog([](CDialog& d) { EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL)); });
    EXPECT_FALSE(CDGXHeaterDlg::Run(*state, 4, nullptr));
    // Read after both runs, so a single record shows that OK sent one and Cancel none.
    const auto scripts = Scripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].first, 9);
    EXPECT_EQ(F32(scripts[0].second.data(), 0), 150.0f);
    EXPECT_EQ(F32(scripts[0].second.data(), 4), 10.0f);
    // The heater was reported off, so the 1 here comes from OK; port 4 goes out as 3.
    EXPECT_EQ(I32(scripts[0].second.data(), 8), 1);
    EXPECT_EQ(I32(scripts[0].second.data(), 12), 3);
}

} // namespace
