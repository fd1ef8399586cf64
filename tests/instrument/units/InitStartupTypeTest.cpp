// The start-up tables of the instrument units, with a fake program around
// them and fake unit objects that record what the tables ask of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/units/ConfigIdleNotifier.h"
#include "instrument/units/InitStartupType.h"
#include "instrument/units/TimeSpan.h"

namespace {

// Shared state between the tests and the fake services set up below. The tests set the first six
// fields as input; the rest collect what the tables did. Fake units write to the one events list
// as well, so a single comparison checks the order of calls across several units.
struct SWorld {
    int nUnits = 0;
    int nDegixs = 0;
    bool bMaximized = false;
    bool bMainWindow = true;
    bool bRunning = false;
    bool bAnswerYes = true;
    // Raised by restartTaskBegin and lowered by restartTaskEnd, so it holds the balance of the
    // two, not the number of begin calls.
    int nRestartBegin = 0;
    int nRedraw = 0;
    int nDeleteCounter = 0;
    int nReleaseKinds = 0;
    std::vector<unsigned> posted;
    std::vector<unsigned> closedWith;
    std::vector<unsigned> asked;
    std::vector<std::string> events;
};

// Not owned. The fake unit's destructor writes through this pointer without a null check, so it
// must point at a living world until the last fake unit is gone.
SWorld* g_pWorld = nullptr;

class CFakeUnit : public CUnitObject {
public:
    explicit CFakeUnit(std::string name) : m_Name(std::move(name)) {}
    // Recording the deletion lets a test see who freed a unit and at which point among the other
    // events.
    ~CFakeUnit() override { g_pWorld->events.push_back("delete " + m_Name); }
    void InsertUnitMenu(int nUnit, int nPosition, int nMenuId) override
    {
        g_pWorld->events.push_back("insert " + m_Name + " " + std::to_string(nUnit) + " "
            + std::to_string(nPosition) + " " + std::to_string(nMenuId));
    }
    void RemoveUnitMenu(int nPosition) override
    {
        g_pWorld->events.push_back("remove " + m_Name + " " + std::to_string(nPosition));
    }
    CStr GetUnitTitle() const override { return CStr::FromUtf8(m_Name); }
    void WriteLogMessage(const CStr& strText) override
    {
        g_pWorld->events.push_back("log " + m_Name + ": " + strText.ToUtf8());
    }
    void CloseAllWindows() override { g_pWorld->events.push_back("windows " + m_Name); }
    // Leaves the owner before deleting itself. RemoveUnitObject returns true when the last unit
    // has left, and that unit then deletes the owner too. This runs inside the owner's own walk
    // over its units, and neither the caller nor this method may touch the unit after the last
    // statement.
    void ShutDownUnit(bool, bool) override
    {
        g_pWorld->events.push_back("shutdown " + m_Name);
        if (m_pOwner && m_pOwner->RemoveUnitObject(this))
            m_pOwner->DeleteOwner();
        delete this;
    }
    void CheckDiagnosticSchedule() override { g_pWorld->events.push_back("schedule " + m_Name); }
    // Stays null unless a test sets it; ShutDownUnit then skips the owner and just deletes the
    // unit.
    CInstrumentComBase* m_pOwner = nullptr;

private:
    std::string m_Name;
};

class InitStartupTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pWorld = &m_World;
        auto& s = GetUnitTableServices();
        // Start from a default set, so a service that an earlier test replaced or emptied does not
        // carry over.
        s = CUnitTableServices();
        // Only the two count keys are answered from the world; another key gets the caller's
        // default, as it would with an empty settings file.
        s.readPrivateInt = [](const CStr& key, int nDefault) {
            if (key.ToUtf8() == "Units")
                return g_pWorld->nUnits;
            if (key.ToUtf8() == "Degixs")
                return g_pWorld->nDegixs;
            return nDefault;
        };
        s.postToMainWindow = [](unsigned n) { g_pWorld->posted.push_back(n); };
        s.hasMainWindow = [] { return g_pWorld->bMainWindow; };
        s.closeMainWithMessage = [](unsigned n) { g_pWorld->closedWith.push_back(n); };
        s.isActiveChildMaximized = [] { return g_pWorld->bMaximized; };
        s.redrawMenuBar = [] { ++g_pWorld->nRedraw; };
        s.askYesNo = [](unsigned n) {
            g_pWorld->asked.push_back(n);
            return g_pWorld->bAnswerYes;
        };
        s.formatString = [](unsigned n, const CStr& arg) {
            return CStr::FromUtf8(std::to_string(n) + "(" + arg.ToUtf8() + ")");
        };
        s.restartTaskBegin = [] { return ++g_pWorld->nRestartBegin; };
        s.restartTaskEnd = [] { return --g_pWorld->nRestartBegin; };
        s.isRestartTaskActive = [] { return g_pWorld->bRunning; };
        s.deleteRestartTaskCounter = [] { ++g_pWorld->nDeleteCounter; };
        s.releaseInstrumentKindTables = [] { ++g_pWorld->nReleaseKinds; };
    }
    void TearDown() override
    {
        // The tables go first, while the services and g_pWorld are still in place, because a fake
        // unit deleted on the way writes its event through g_pWorld.
        DeleteInitStartupTypes();
        GetUnitTableServices() = CUnitTableServices();
        g_pWorld = nullptr;
    }

    // Starts the analyzers as the program does: the start routine registers
    // units 1..n one after the other.
    void StartAnalyzers(int nConfigured)
    {
        // The count must be set before the callback runs, since the table reads it through
        // readPrivateInt while starting.
        m_World.nUnits = nConfigured;
        PostUnitStartup([] {
            CInitStartupType* pTable = GetInitStartupType(kAnalyzerTable);
            pTable->StartUnits([pTable](int nUnit) {
                // Unit numbers count from 1 but slots from 0. With two configured units the loop
                // begins at nUnit 1 and puts A1 in slot 0 and A2 in slot 1.
                for (int n = nUnit; n <= pTable->GetConfiguredCount(); ++n)
                    RegisterUnit(kAnalyzerTable, n - 1, new CFakeUnit("A" + std::to_string(n)));
            }, nullptr, kMaximumUnits);
        }, kAnalyzerTable, kAnalyzerMenuBase);
        RunUnitStartupCallback(kAnalyzerTable);
    }

    SWorld m_World;
};

TEST_F(InitStartupTypeTest, KeysAndNames)
{
    EXPECT_EQ(GetInitStartupType(0)->GetCountKey().ToUtf8(), "Units");
    EXPECT_EQ(GetInitStartupType(1)->GetCountKey().ToUtf8(), "Degixs");
    EXPECT_EQ(GetInitStartupType(0)->GetUnitName(3).ToUtf8(), "Unit 3");
    EXPECT_EQ(GetInitStartupType(1)->GetUnitName(2).ToUtf8(), "Degix 2");
    EXPECT_EQ(GetInitStartupType(2), nullptr);
    EXPECT_EQ(GetInitStartupType(-1), nullptr);
}

TEST_F(InitStartupTypeTest, StartMessagesArePostedAndRunLater)
{
    int nRuns[2] = {0, 0};
    // The routines hold references to nRuns, so both must run before this test returns.
    PostUnitStartup([&] { ++nRuns[0]; }, kAnalyzerTable, kAnalyzerMenuBase);
    PostUnitStartup([&] { ++nRuns[1]; }, kPrepUnitTable, kPrepUnitMenuBase);
    EXPECT_EQ(m_World.posted, (std::vector<unsigned>{1334, 1335}));
    // Posting stores the routine and sends the message; neither routine has run until its table's
    // callback is called.
    EXPECT_EQ(nRuns[0] + nRuns[1], 0);
    RunUnitStartupCallback(0);
    RunUnitStartupCallback(1);
    EXPECT_EQ(nRuns[0], 1);
    EXPECT_EQ(nRuns[1], 1);
    EXPECT_EQ(GetInitStartupType(0)->GetMenuBase(), 1020);
    EXPECT_EQ(GetInitStartupType(1)->GetMenuBase(), 3001);
}

TEST_F(InitStartupTypeTest, ConfiguredCountIsClipped)
{
    // One configured count with the number of units expected to start and the expected
    // restart-task balance.
    struct SCase {
        int nConfigured;
        int nStarted;
        int nRestart;
    };
    const SCase cases[] = {{0, 0, 0}, {-3, 0, 0}, {1, 1, 1}, {4, 4, 1}, {7, 4, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nConfigured);
        // World and tables are both renewed, since the count and the restart balance would
        // otherwise carry over from the previous case.
        m_World = SWorld();
        DeleteInitStartupTypes();
        int nPrepared = 0;
        int nFirst = -1;
        m_World.nUnits = c.nConfigured;
        GetInitStartupType(0)->StartUnits([&](int n) { nFirst = n; }, [&] { ++nPrepared; }, 4);
        // The preparation routine runs even when no unit is configured.
        EXPECT_EQ(nPrepared, 1);
        // A count of zero or less is taken as 0, so the case -3 does not pin down which value the
        // table stores for it.
        EXPECT_EQ(GetInitStartupType(0)->GetConfiguredCount() > 0 ? GetInitStartupType(0)->GetConfiguredCount() : 0,
            c.nStarted);
        // The restart task begins once per start, not once per unit: four units still give 1.
        EXPECT_EQ(m_World.nRestartBegin, c.nRestart);
        // The start routine receives the first unit number, not the count. With nothing to start
        // it is not called and nFirst keeps its -1.
        EXPECT_EQ(nFirst, c.nStarted > 0 ? 1 : -1);
    }
}

TEST_F(InitStartupTypeTest, RereadUsesStoredMaximum)
{
    m_World.nUnits = 2;
    GetInitStartupType(0)->ReadUnitCount(4);
    m_World.nUnits = 9;
    short nSeen = 0;
    // The maximum of 4 from the first reading still applies, so 9 is clipped to 4. The second
    // argument does not raise that limit; it is handed to the routine, narrowed to short: with 16
    // bits, 70000 - 65536 = 4464.
    GetInitStartupType(0)->RereadUnitCount([&](short n) { nSeen = n; }, 70000);
    EXPECT_EQ(GetInitStartupType(0)->GetConfiguredCount(), 4);
    EXPECT_EQ(nSeen, static_cast<short>(70000));
}

TEST_F(InitStartupTypeTest, AnalyzerMenuPositions)
{
    // A maximized child window shifts the unit menus one place to the right on the menu bar.
    m_World.bMaximized = true;
    StartAnalyzers(2);
    // Unit 1: 1 + nothing below + 1; unit 2: 1 + one unit below + 1.
    EXPECT_EQ(m_World.events, (std::vector<std::string>{"insert A1 1 2 1020", "insert A2 2 3 1021"}));
    // One redraw for each registered analyzer.
    EXPECT_EQ(m_World.nRedraw, 2);
    EXPECT_NE(GetInitStartupType(0)->GetUnit(1), nullptr);
    // An index outside the slots, negative ones included, gives null instead of reading past the
    // array.
    for (int n : {6, -1, 100})
        EXPECT_EQ(GetInitStartupType(0)->GetUnit(n), nullptr);
}

TEST_F(InitStartupTypeTest, InsertOutsideMaximumStoresNothing)
{
    StartAnalyzers(1);
    CFakeUnit* pUnit = new CFakeUnit("X");
    // Slot 4 lies past the table's maximum, so the unit is refused. The menu bar is redrawn all
    // the same, which makes two redraws together with the one for A1.
    RegisterUnit(0, 4, pUnit);
    EXPECT_FALSE(GetInitStartupType(0)->HoldsUnit(pUnit));
    EXPECT_EQ(m_World.nRedraw, 2);
    // The table did not take the unit, so it still belongs to the test.
    delete pUnit;
}

TEST_F(InitStartupTypeTest, PrepUnitMenuAtSlotIndex)
{
    m_World.nDegixs = 3;
    CInitStartupType* pTable = GetInitStartupType(1);
    // No start routine is needed here; the call only gives the table its menu base.
    pTable->SetStart(nullptr, kPrepUnitMenuBase);
    pTable->ReadUnitCount(4);
    // For this table the position is the slot index itself, even though slots 0 and 1 are empty.
    // Slot 2 gives position 2 and menu id 3001 + 2 = 3003, and the menu bar is not redrawn.
    RegisterUnit(1, 2, new CFakeUnit("D3"));
    EXPECT_EQ(m_World.events, (std::vector<std::string>{"insert D3 3 2 3003"}));
    EXPECT_EQ(m_World.nRedraw, 0);
}

TEST_F(InitStartupTypeTest, ClosingTheLastAnalyzerEndsTheProgram)
{
    StartAnalyzers(2);
    m_World.events.clear();
    CInitStartupType* pTable = GetInitStartupType(0);
    // A2 is still in the table, so the flag has no effect yet. The program is told to close only
    // when the last analyzer goes.
    pTable->CloseUnit(pTable->GetUnit(0), true);
    EXPECT_TRUE(m_World.closedWith.empty());
    EXPECT_EQ(pTable->GetUnit(0), nullptr);
    // The remaining unit is the only one below nothing: position 1.
    pTable->CloseUnit(pTable->GetUnit(1), true);
    EXPECT_EQ(m_World.closedWith, (std::vector<unsigned>{4323}));
    EXPECT_EQ(m_World.events, (std::vector<std::string>{"remove A1 1", "delete A1", "remove A2 1", "delete A2"}));
}

TEST_F(InitStartupTypeTest, ClosingWithoutFlagOrWindowKeepsTheProgram)
{
    StartAnalyzers(1);
    GetInitStartupType(0)->CloseUnit(GetInitStartupType(0)->GetUnit(0), false);
    EXPECT_TRUE(m_World.closedWith.empty());
    // An unknown unit with the flag still runs the check.
    m_World.bMainWindow = false;
    // The table is already empty, so the absent main window alone holds the closing message back;
    // the same call succeeds once the window is there.
    GetInitStartupType(0)->CloseUnit(nullptr, true);
    EXPECT_TRUE(m_World.closedWith.empty());
    m_World.bMainWindow = true;
    GetInitStartupType(0)->CloseUnit(nullptr, true);
    EXPECT_EQ(m_World.closedWith, (std::vector<unsigned>{4323}));
}

TEST_F(InitStartupTypeTest, DegasUnitsNeverEndTheProgram)
{
    m_World.nDegixs = 1;
    GetInitStartupType(1)->ReadUnitCount(4);
    RegisterUnit(1, 0, new CFakeUnit("D1"));
    // The same call with the same flag closes the program for the analyzer table, but not for this
    // one, even when its last unit goes.
    GetInitStartupType(1)->CloseUnit(GetInitStartupType(1)->GetUnit(0), true);
    EXPECT_TRUE(m_World.closedWith.empty());
    EXPECT_EQ(m_World.events.back(), "delete D1");
}

TEST_F(InitStartupTypeTest, QueryUnitsClose)
{
    // With no units in either table the answer is yes and no question is asked.
    EXPECT_EQ(QueryUnitsClose(0), 1);
    StartAnalyzers(1);
    m_World.bRunning = false;
    EXPECT_EQ(QueryUnitsClose(0), 1);
    EXPECT_TRUE(m_World.asked.empty());
    m_World.bRunning = true;
    // The question is put only while a restart task is active. An argument of 0 selects the
    // standard text 4321, any other value such as 77 is used as the text's id, and a "no" turns
    // the result to 0.
    EXPECT_EQ(QueryUnitsClose(0), 1);
    m_World.bAnswerYes = false;
    EXPECT_EQ(QueryUnitsClose(77), 0);
    EXPECT_EQ(m_World.asked, (std::vector<unsigned>{4321, 77}));
}

TEST_F(InitStartupTypeTest, QueryAsksTheDegasTableWhenNoAnalyzer)
{
    m_World.nDegixs = 1;
    GetInitStartupType(1)->ReadUnitCount(4);
    RegisterUnit(1, 0, new CFakeUnit("D1"));
    m_World.bRunning = true;
    m_World.bAnswerYes = false;
    // The analyzer table is empty, so it is the unit in the second table that brings up the
    // question.
    EXPECT_EQ(QueryUnitsClose(0), 0);
    EXPECT_EQ(m_World.asked.size(), 1u);
}

TEST_F(InitStartupTypeTest, CloseAllUnitsWritesEachTitleToItsLog)
{
    StartAnalyzers(2);
    m_World.nDegixs = 1;
    GetInitStartupType(1)->ReadUnitCount(4);
    RegisterUnit(1, 0, new CFakeUnit("D1"));
    m_World.events.clear();
    CloseAllUnits();
    // The title is fetched and logged before the unit is deleted. Analyzers go before the second
    // table's units, and the menus are not taken out one by one.
    EXPECT_EQ(m_World.events, (std::vector<std::string>{"log A1: 4923(A1)", "delete A1", "log A2: 4923(A2)",
                                  "delete A2", "log D1: 4923(D1)", "delete D1"}));
    // The counter and the kind tables are released once for the whole run, not once per table.
    EXPECT_EQ(m_World.nDeleteCounter, 1);
    EXPECT_EQ(m_World.nReleaseKinds, 1);
    // Unlike CloseUnit with its flag, this path sends no closing message when the last analyzer
    // goes.
    EXPECT_TRUE(m_World.closedWith.empty());
}

TEST_F(InitStartupTypeTest, CloseMessageComesFromTheStringTable)
{
    // Without the service the text comes from the string table, so the log line reads "A1 closed."
    // and not "4923(A1)".
    GetUnitTableServices().formatString = nullptr;
    StartAnalyzers(1);
    m_World.events.clear();
    CloseAllUnits();
    EXPECT_EQ(m_World.events.front(), "log A1: A1 closed.");
}

TEST_F(InitStartupTypeTest, CloseAllUnitWindowsKeepsTheUnits)
{
    StartAnalyzers(2);
    m_World.events.clear();
    CloseAllUnitWindows();
    EXPECT_EQ(m_World.events, (std::vector<std::string>{"windows A1", "windows A2"}));
    EXPECT_NE(GetInitStartupType(0)->GetUnit(1), nullptr);
}

TEST(InstrumentComBaseTest, SlotsFillAndEmpty)
{
    CInstrumentComBase owner;
    std::vector<std::unique_ptr<CFakeUnit>> units;
    SWorld world;
    g_pWorld = &world;
    // The owner has eight slots, 0 to 7. The ninth unit, U8, finds none free and is left out.
    for (int i = 0; i < 9; ++i) {
        units.push_back(std::make_unique<CFakeUnit>("U" + std::to_string(i)));
        owner.AddUnitObject(units.back().get());
    }
    EXPECT_EQ(owner.GetUnitObject(7), units[7].get());
    EXPECT_EQ(owner.GetUnitObject(8), nullptr);
    // Removal returns false while another slot is still taken; U7, the last one held, returns
    // true.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(owner.RemoveUnitObject(units[static_cast<std::size_t>(i)].get()));
    EXPECT_TRUE(owner.RemoveUnitObject(units[7].get()));
    // The units must go by hand here: world was declared after them and would be destroyed first,
    // while their destructors still write to it.
    units.clear();
    g_pWorld = nullptr;
}

// Each unit removes itself from the owner as it shuts down; the last one
// deletes the owner. The sanitizer build catches any touch of the owner
// after that.
TEST(InstrumentComBaseTest, ShutDownDeletesTheOwnerAfterTheWalk)
{
    SWorld world;
    g_pWorld = &world;
    // The owner has to come from the heap, because the last unit's shut-down ends in DeleteOwner.
    auto* pOwner = new CInstrumentComBase;
    for (int i = 0; i < 3; ++i) {
        auto* pUnit = new CFakeUnit("U" + std::to_string(i));
        pUnit->m_pOwner = pOwner;
        pOwner->AddUnitObject(pUnit);
    }
    pOwner->ShutDownUnitObjects();
    EXPECT_EQ(world.events, (std::vector<std::string>{"shutdown U0", "delete U0", "shutdown U1", "delete U1",
                                "shutdown U2", "delete U2"}));
    g_pWorld = nullptr;
}

TEST(TimeSpanTest, Conversions)
{
    EXPECT_EQ(MinutesToMilliseconds(20), 1200000u);
    EXPECT_EQ(HoursToMilliseconds(1), 3600000u);
    // The conversions cut off the remainder: 7199999 ms is one millisecond short of two hours and
    // gives 1.
    EXPECT_EQ(MillisecondsToHours(7199999), 1u);
    EXPECT_EQ(MillisecondsToSeconds(1999), 1u);
    std::tm t{};
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    // 23 * 3600 + 59 * 60 + 59 = 86399 seconds, times 1000.
    EXPECT_EQ(TimeOfDayToMilliseconds(t), 86399000u);
    EXPECT_GT(GetCurrentTimeStamp(), 1600000000);
    EXPECT_EQ(InitTickStamp().nHigh, 0u);
}

} // namespace

namespace {

TEST(ConfigIdleNotifierTest, BusyChangesCheckTheSchedule)
{
    SWorld world;
    g_pWorld = &world;
    auto pConfig = std::make_shared<CInstConfigBase>(1, CStr(), CStr(u"Unit %d"));
    auto pUnit = std::make_unique<CFakeUnit>("A1");
    CFakeUnit& unit = *pUnit;
    {
        // The inner scope ends the notifier while the unit and the configuration live on, so the
        // last SetBusy below runs without an observer.
        CConfigIdleNotifier notifier(&unit, pConfig);
        EXPECT_TRUE(notifier.IsRegistered());
        pConfig->SetBusy();
        pConfig->ClearBusy();
        pConfig->ClearBusy();   // already idle: no change, no check
        notifier.OnConfigAccepted();
        notifier.OnConfigCancelled();
    }
    // Once the observer is gone, busy changes reach nobody.
    pConfig->SetBusy();
    // Two entries, one for going busy and one for going idle. Accepting or cancelling the
    // configuration adds none.
    EXPECT_EQ(world.events, (std::vector<std::string>{"schedule A1", "schedule A1"}));
    // The unit goes while g_pWorld is still set, since its destructor records an event.
    pUnit.reset();
    g_pWorld = nullptr;
}

} // namespace
