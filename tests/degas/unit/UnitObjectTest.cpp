// The degas unit object and its configuration: command ids, the unit's
// popup, script log messages to their places, busy units and the
// configuration dialog's arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bytes.h"
#include "DegasStartWorld.h"
#include "degas/unit/InstrumentDGX.h"

using namespace degastest;

namespace {

// Stands in for the places a log message can go to and turns each call into one line of text.
// Comparing the list then checks the destination, the text, the order and that nothing extra was
// called.
class CRecordingTarget : public CDegixLogTarget {
public:
    // Calls in the order they came; an empty list means that the message was dropped.
    std::vector<std::string> calls;
    void PostNotice(const CStr& text) override { calls.push_back("notice " + text.ToUtf8()); }
    // The byte count goes into the line, so a case can check that the whole record is passed on:
    // 20 is the 16-byte header plus one float.
    void LogText(const BYTE*, DWORD n, const CStr& text) override
    {
        calls.push_back("event " + std::to_string(n) + " " + text.ToUtf8());
    }
    // The port and the flag are both recorded, so a message for several ports shows up as one line
    // per port.
    void AddPortLogEntry(int nPort, const BYTE*, DWORD, const CStr& text, WORD nFlag) override
    {
        calls.push_back("port " + std::to_string(nPort) + " " + std::to_string(nFlag) + " " + text.ToUtf8());
    }
    // Not recorded as a call. Its result is visible in the text of the event that uses it.
    CStr GetStepLine(WORD nStep) const override { return CStr::FromUtf8("step line " + std::to_string(nStep)); }
};

// A script log record with its length word as given.
std::vector<BYTE> LogRecord(int nCode, int nKind, int nFlags, const std::vector<float>& values, int nLength = -1)
{
    // A 16-byte header followed by one 4-byte float per value, so three values make 28 bytes.
    // Header bytes not set below stay zero.
    std::vector<BYTE> r(16 + 4 * values.size(), 0);
    // A negative nLength means the true size. Any other value is written as given while the vector
    // keeps its size, which lets a case claim more or fewer bytes than it brings.
    const int n = nLength >= 0 ? nLength : static_cast<int>(r.size());
    r[0] = static_cast<BYTE>(n & 0xFF);
    r[1] = static_cast<BYTE>(n >> 8);
    r[8] = static_cast<BYTE>(nCode);
    // The flags are a 16-bit word, low byte first: 0x1000 becomes 00 10 at offsets 10 and 11.
    r[10] = static_cast<BYTE>(nFlags & 0xFF);
    r[11] = static_cast<BYTE>(nFlags >> 8);
    r[12] = static_cast<BYTE>(nKind);
    for (std::size_t i = 0; i < values.size(); ++i)
        SetF32(r.data(), 16 + 4 * i, values[i]);
    return r;
}

class UnitObjectTest : public ::testing::Test {
protected:
    CDegasStartWorld world;

    // Demonstration units 1 and 2 in service.
    CInstrumentSystemKex* StartTwo()
    {
        // The units must be recorded before the start-up is registered, because the start works
        // from these records.
        CDegasStartWorld::RecordUnit(1, u"DEMO1");
        CDegasStartWorld::RecordUnit(2, u"DEMO2");
        CDegixChain::GetChain();
        CInstInitKex::RegisterStartup();
        // Starting goes on in the queue, so the units are not ready until it has been run.
        world.queue.Run(300, 10);
        // The index counts from 0 while the records count from 1, so this is the unit recorded as
        // DEMO2.
        return GetDegixUnitSystem(1);
    }
};

TEST_F(UnitObjectTest, UnitTwoCommandsAreNumberedFrom3200)
{
    CInstrumentSystemKex* pUnit = StartTwo();
    ASSERT_NE(pUnit, nullptr);
    // Each unit has a block of 100 command ids: unit 1 starts at 3100, as the last test shows, and
    // unit 2 at 3200.
    EXPECT_EQ(pUnit->GetKexConfig()->GetUnitIndex(), 3200);
    EXPECT_EQ(pUnit->GetKexConfig()->GetDisplayName().ToUtf8(), "Degix 2 (DEMO2)");
    // The unit's popup stands second in the degas-unit menu.
    ASSERT_GE(world.menuBar.size(), 2u);
    EXPECT_EQ(world.menuBar[1].title, "Unit &2");
    const std::vector<UINT>& ids = world.menuBar[1].ids;
    // Entries at both ends of the block are looked for, since the menu's ids must all be shifted
    // to this unit's base.
    for (UINT nId : {3200u, 3202u, 3260u, 3261u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), nId), ids.end()) << nId;
    // Manual control is unit 2's command 3200.
    EXPECT_FALSE(pUnit->GetKexConfig()->IsManualControlEnabled());
    // Raised at the application's menu and not at the unit, so the id alone has to find the right
    // unit. Unit 1 must stay unchanged.
    world.units.AppMenu().Raise(nullptr, EVT_MENU_COMMAND, 3200);
    EXPECT_TRUE(pUnit->GetKexConfig()->IsManualControlEnabled());
    EXPECT_FALSE(GetDegixUnitSystem(0)->GetKexConfig()->IsManualControlEnabled());
}

TEST_F(UnitObjectTest, ScriptLogMessagesGoToTheirPlaces)
{
    CInstrumentSystemKex* pUnit = StartTwo();
    ASSERT_NE(pUnit, nullptr);
    struct SCase {
        std::vector<BYTE> record;
        std::vector<std::string> calls;
    };
    // The flag word picks the destination: 0x1000 gives a notice, 0x2000 an event, and the low
    // bits stand for ports. 0x0009 has bits 0 and 3 set, hence two port entries. In the last two
    // cases the record has 20 bytes but claims 24, or 15, which is less than its own header.
    const std::vector<SCase> cases = {
        // A step message: its text with the three values and five zeros.
        {LogRecord(5, 0, 0x1000, {1.5f, 2.0f, 3.25f}), {"notice Step message: 1.5 2 3.25 0 0 0 0 0"}},
        // Code 0: the running script's step line.
        {LogRecord(0, 0, 0x2000, {0.0f}), {"event 20 step line 0"}},
        // Ports 0 and 3 get the same text (with the audit copy).
        {LogRecord(13, 1, 0x0009, {0.25f}), {"port 0 1 Outgas rate: 0.2500 mmHg/min", "port 3 1 Outgas rate: 0.2500 mmHg/min"}},
        // Another kind: an empty text still routed.
        {LogRecord(3, 2, 0x1000, {}), {"notice "}},
        // Too short, or claiming more bytes than came: nothing.
        {std::vector<BYTE>(12, 0), {}},
        {LogRecord(5, 0, 0x1000, {1.0f}, 24), {}},
        {LogRecord(5, 0, 0x1000, {1.0f}, 15), {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new target per case, so that calls from one record cannot count for the next.
        CRecordingTarget target;
        pUnit->OnLogMessage(cases[i].record.data(), static_cast<DWORD>(cases[i].record.size()), target);
        EXPECT_EQ(target.calls, cases[i].calls) << i;
    }
    // The outgas result reached the operation status.
    EXPECT_FLOAT_EQ(pUnit->GetInstrument()->GetOperationSource()->GetOutgasRate(), 0.25f);
}

TEST_F(UnitObjectTest, ABusyUnitIsNotRemovedAndItsDialogOffersNoRemoval)
{
    CInstrumentSystemKex* pUnit = StartTwo();
    ASSERT_NE(pUnit, nullptr);
    std::vector<bool> removalAllowed;
    std::vector<int> removed;
    // Takes the dialog's place and answers "remove" each time, even when removal was not offered.
    // It captures local variables by reference, so it must be taken out again before the test
    // returns.
    CInstConfigKex::SetDialogRunner([&](CInstConfigKex&, const CInstConfigKex::SDialogArgs& args) {
        removalAllowed.push_back(args.bRemovalAllowed);
        return CInstConfigKex::EDialogResult::kRemove;
    });
    CInstConfigKex::SetUnitRemover([&](int n) { removed.push_back(n); });
    pUnit->GetKexConfig()->SetBusy();
    pUnit->GetKexConfig()->Configure();
    // The busy check sits in RemoveUnit itself: it reports the error, returns false and leaves the
    // unit in its place.
    EXPECT_FALSE(pUnit->RemoveUnit());
    EXPECT_EQ(world.errors, std::vector<std::string>{"DEMO2 is busy and cannot be removed. Finish or cancel its runs first."});
    EXPECT_EQ(GetDegixUnitSystem(1), pUnit);
    pUnit->GetKexConfig()->ClearBusy();
    pUnit->GetKexConfig()->Configure();
    EXPECT_EQ(removalAllowed, (std::vector<bool>{false, true}));
    // The remover gets the unit number 2, not the index 1, and is called on both occasions because
    // Configure passes on the dialog's answer.
    EXPECT_EQ(removed, (std::vector<int>{2, 2}));
    // The hooks are static and would otherwise outlive the variables they refer to.
    CInstConfigKex::SetDialogRunner(nullptr);
    CInstConfigKex::SetUnitRemover(nullptr);
}

TEST(InstConfigKex, PortsAndCalibration)
{
    CInstConfigKex config(1);
    EXPECT_TRUE(config.HasFreePort());
    for (int p = 0; p < 6; ++p)
        config.SetPortBusy(p);
    // Valid ports are 0 to 5. Number 6 lies outside and must not disturb the state of the six real
    // ports.
    config.SetPortBusy(6);
    EXPECT_FALSE(config.HasFreePort());
    config.ClearPortBusy(4);
    EXPECT_TRUE(config.HasFreePort());
    EXPECT_FALSE(config.IsPortBusy(4));
    EXPECT_TRUE(config.IsPortBusy(5));
    // A port number out of range answers "not busy".
    EXPECT_FALSE(config.IsPortBusy(-1));
    EXPECT_TRUE(config.GetKindFlag());
    EXPECT_EQ(config.GetUnitIndex(), 3100);
}

} // namespace
