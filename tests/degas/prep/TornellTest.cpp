// A prep station's object on a link that only records commands: the
// identification results and their messages, the port states, the messages
// in the samples' logs with their acknowledgements, the start of runs with
// their heating programs and the close of a finished sample.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "degas/prep/Tornell.h"
#include "degas/prep/WireRecorder.h"
#include "degas/prep/TornellChain.h"
#include "sample/DegasCond.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleLog.h"
#include "storage/PostWatch.h"
#include "support/KillRounds.h"

using namespace smpfile;

namespace {

// A status window that keeps what the unit pushed.
class CWindowRecord : public ITornellStatusWindow {
public:
    // The last text pushed for each port, with the port number as index; an earlier text is
    // overwritten.
    std::array<CStr, 6> samples, statuses;
    int nRestored = 0;
    bool bForgot = false;
    // Points to a flag outside the object, since the object is gone by the time a test wants to
    // know whether Destroy was called.
    bool* pDestroyed = nullptr;
    void SetSampleText(int p, const CStr& text) override { samples[static_cast<std::size_t>(p)] = text; }
    void SetStatusText(int p, const CStr& text) override { statuses[static_cast<std::size_t>(p)] = text; }
    void SetTemperature(int, WORD) override {}
    void SetSetPoint(int, WORD) override {}
    void SetValve(int, WORD) override {}
    void ForgetUnit() override { bForgot = true; }
    void Restore() override { ++nRestored; }
    // The window deletes itself, so it has to be created with new, and pointers to it are invalid
    // after this call. The flag is set first, while the member can still be read.
    void Destroy() override
    {
        if (pDestroyed != nullptr)
            *pDestroyed = true;
        delete this;
    }
};

// Gives each test a station on a recording link. The services and the root folder are global, so
// SetUp installs the test's own and TearDown puts the defaults back.
class TornellTest : public CSampleFileTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the folder used in the next line comes from it.
        CSampleFileTest::SetUp();
        CTornellChain::SetRootFolder(CStr::FromUtf8(m_Folder.string()));
        // The window belongs to the unit; pWindow is only a second pointer for the test to look
        // through.
        GetTornellServices().createStatusWindow = [this](CTornell&) {
            pWindow = new CWindowRecord;
            return pWindow;
        };
    }
    void TearDown() override
    {
        // The unit goes before the link it is attached to.
        pUnit.reset();
        link.reset();
        // The installed functions hold pointers into this fixture, so they must not outlive it.
        GetTornellServices() = CTornellServices();
        CTornellChain::SetRootFolder(CStr());
        CSampleFileTest::TearDown();
    }
    // A station at address 0 with station number 3 on the recorder.
    CTornell& Unit()
    {
        // Each call replaces the station, so a reference from an earlier call is no longer valid.
        // The old unit is ended before the link under it is exchanged.
        pUnit.reset();
        link = std::make_unique<CWireRecorder>();
        // 1500 is the first of the unit's menu commands; the tests use 1500 to 1502. The unit file
        // keeps its name, so a second unit in the same test finds what the first one saved.
        pUnit = std::make_unique<CTornell>(nullptr, 1500, 3, 0, Spec("TornellUnit4.TQ"));
        // The link is made before the unit, so it asks for the channel at the time of use instead
        // of being given one here.
        link->channel = [this] { return pUnit->GetChannel(); };
        pUnit->Attach(link.get(), true);
        return *pUnit;
    }
    // A port record holding the sample, started at the time.
    std::shared_ptr<CTornellSampleGas> Record(const std::string& name, std::uint32_t start = 1700000000)
    {
        MakeSample(name, name);
        auto pRecord = std::make_shared<CTornellSampleGas>();
        // Only EXPECT can be used here, because ASSERT needs a function that returns nothing.
        EXPECT_TRUE(pRecord->AttachSample(Spec(name)));
        pRecord->SetStartTime(start);
        return pRecord;
    }
    // Opens the sample anew to read its log, so tests release their record of the sample first.
    std::vector<std::string> Log(const std::string& name)
    {
        std::vector<std::string> texts;
        auto sample = Open(name, 3);
        EXPECT_TRUE(sample->IsValid());
        for (std::size_t i = 0; i < sample->GetSampleLog()->GetCount(); ++i)
            texts.push_back(sample->GetSampleLog()->GetItem(i).GetText().ToUtf8());
        return texts;
    }
    // A sample whose degas conditions hold the heating steps
    // (temperature, rate, minutes).
    void ProgramSample(const std::string& name, const std::vector<std::array<double, 3>>& steps)
    {
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        sample->SetDescription(CStr::FromUtf8(name));
        CDegasTable& table = sample->GetDegasCond()->m_DegasTable;
        // Removes the steps the sample already has, so that the table holds exactly those given.
        table.RemoveAll();
        for (const auto& s : steps) {
            CDegasTableEntry step;
            step.m_SoakTemp = DSoakTemp(s[0]);
            step.m_PrepStationRate = DTQRampRate(s[1]);
            step.m_SoakTime = UISoakTime(static_cast<unsigned short>(s[2]));
            // Inserting at the current count appends, which keeps the steps in the order given. A
            // failure ends only this helper, not the test that called it.
            ASSERT_TRUE(table.InsertStep(step, table.GetStepCount()));
        }
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    // Runs the start command with the files chosen for the ports.
    bool Start(const std::vector<std::pair<int, std::string>>& files)
    {
        // The list is captured by value, because the function stays installed in the global
        // services after Start has returned.
        GetTornellServices().runStartDialog = [this, files](CTornell&, TornellStartEntries& entries,
                                                            TornellChosenPorts& chosen, const CStr&,
                                                            ITornellStatusWindow*) {
            for (const auto& [port, name] : files) {
                auto& entry = entries[static_cast<std::size_t>(port)];
                EXPECT_EQ(entry.bBusy, 0) << port;
                EXPECT_TRUE(entry.pSample->AttachSample(Spec(name)));
                // Attaching the sample does not fill in the conditions of the entry here; they are
                // copied from the sample explicitly, as the heating program of the port.
                entry.pConditions->Assign(*entry.pSample->GetDegasCond());
                chosen[static_cast<std::size_t>(port)] = 1;
            }
            // True stands for a confirmed dialog; only ports marked in chosen are to be started.
            return true;
        };
        return pUnit->StartDegas();
    }

    // Declared before the unit, so it is also destroyed after it should TearDown not have run.
    std::unique_ptr<CWireRecorder> link;
    std::unique_ptr<CTornell> pUnit;
    // Not owned, and invalid once the unit has closed the window.
    CWindowRecord* pWindow = nullptr;
};

TEST_F(TornellTest, AStationIsAcceptedWhenItsModelTextHoldsRux)
{
    struct SCase {
        const char16_t* second;
        const char16_t* serial;
        int nResult;
        const char* posted;   // part of the posted message, or null
    };
    // The model text may hold "Rux" anywhere but in exactly this case, so "rux" is refused. An
    // empty text gets a message of its own, and the serial number is mentioned only if there is
    // one.
    const SCase cases[] = {
        {u"Rux", u"S1", 1, nullptr},
        {u"xxRuxyy", u"S1", 1, nullptr},
        {u"rux", u"S1", 2, "(serial S1) is not a Rux"},
        {u"Kex", u"", 2, "Prep station 3 is not a Rux"},
        {u"", u"S9", 2, "(serial S9) did not report"},
        {u"", u"", 2, "Prep station 3 did not report"},
    };
    for (const SCase& c : cases) {
        CTornell& unit = Unit();
        halden::test::CPostWatch watch;
        // The model text is the first argument and the identity the second, the reverse of the
        // order in which the information box lists them.
        EXPECT_EQ(unit.OnIdentify(CStr(c.second), CStr(u"ID"), CStr(c.serial)), c.nResult == 1);
        EXPECT_EQ(unit.GetIdentResult(), c.nResult);
        EXPECT_EQ(watch.Count(), c.posted != nullptr ? 1u : 0u) << CStr(c.second).ToUtf8();
        if (c.posted != nullptr) {
            EXPECT_TRUE(watch.AnyContains(c.posted)) << (watch.Posted().empty() ? "" : watch.Posted()[0]);
        }
        // The menu commands depend on the identification: they are enabled after result 1 and
        // greyed after result 2.
        EXPECT_EQ(unit.UpdateMenu(1500), c.nResult == 1);
        EXPECT_EQ(unit.UpdateMenu(1502), c.nResult == 1);
    }
}

TEST_F(TornellTest, ANetworkedStationPostsAFailedIdentificationOnlyAfterAnAcceptance)
{
    auto pChain = CreateNetworkTornellChain(4116, 1, 52000, CStr(u"127.0.0.1"));
    ASSERT_EQ(pChain->GetUnits().size(), 1u);
    CTornell& unit = *pChain->GetUnits()[0];
    halden::test::CPostWatch watch;
    // A failure before any acceptance is quiet: nothing is posted and supervision does not start.
    EXPECT_FALSE(unit.OnIdentify(CStr(u"Kex"), CStr(), CStr(u"S1")));
    EXPECT_EQ(watch.Count(), 0u);
    EXPECT_FALSE(pChain->IsSupervising());
    EXPECT_TRUE(unit.OnIdentify(CStr(u"Rux"), CStr(), CStr(u"S1")));
    EXPECT_TRUE(pChain->IsSupervising());   // an acceptance is a sign of life
    EXPECT_EQ(watch.Count(), 0u);
    // The same answer as at first, but now the station has been accepted once, so the failure is
    // posted.
    EXPECT_FALSE(unit.OnIdentify(CStr(u"Kex"), CStr(), CStr(u"S1")));
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_TRUE(watch.AnyContains("is not a Rux"));
}

TEST_F(TornellTest, AMessageIsLoggedAtTheRunsStartPlusItsMinutes)
{
    CTornell& unit = Unit();
    ProgramSample("m.SMP", {{120, 10, 60}, {250, 5, 120}});
    auto pRecord = std::make_shared<CTornellSampleGas>();
    ASSERT_TRUE(pRecord->AttachSample(Spec("m.SMP")));
    pRecord->SetStartTime(1700000000);
    unit.GetSampleArray().SetSample(2, pRecord);
    // The step counts from 0, so 1 is the second step: 250 C, shown as 523 K, at 5 K/min for 120
    // min. Taking the first step by mistake would show a different temperature, rate and time.
    unit.OnStepMessage(2, 1, 90);
    unit.OnStepMessage(2, 1, 90);   // the same report again: acknowledged, not logged
    // A repeated report is acknowledged again, although it is not logged twice.
    EXPECT_EQ(link->Count("CLR2"), 2);
    unit.OnMessageF(2, 95);
    EXPECT_EQ(link->Count("CLR2"), 3);
    pRecord->ReleaseSample();
    auto sample = Open("m.SMP", 3);
    const CSampleLog* pLog = sample->GetSampleLog();
    // Three messages came in but only two entries result, one for the step and one for message F.
    ASSERT_EQ(pLog->GetCount(), 2u);
    EXPECT_EQ(pLog->GetItem(0).GetTime().GetTime(), 1700000000 + 5400);
    EXPECT_EQ(pLog->GetItem(0).GetText().ToUtf8(), "Step 2 of 2 started: 523 K at 5 K/min for 120 min");
    EXPECT_EQ(pLog->GetItem(1).GetTime().GetTime(), 1700000000 + 95 * 60);
}

TEST_F(TornellTest, MessageKNamesThePortFromZeroAndMessageCFromOne)
{
    CTornell& unit = Unit();
    auto pRecord = Record("k.SMP");
    unit.GetSampleArray().SetSample(0, pRecord);
    unit.OnMessageK(0, 1);
    unit.OnMessageC(0, 2);
    // The record remembers that message C came; message K alone is not what this check is about.
    EXPECT_TRUE(pRecord->IsMessageCSeen());
    pRecord->ReleaseSample();
    const auto log = Log("k.SMP");
    ASSERT_EQ(log.size(), 2u);
    // Both messages were for port 0, yet one text says "Port 0" and the other "Port 1". The rfind
    // from position 0 gives 0 only if the text starts with the words.
    EXPECT_EQ(log[0].rfind("Port 0 (counted from 0)", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("Port 1:", 0), 0u) << log[1];
    EXPECT_EQ(link->Count("CLR0"), 2);
}

TEST_F(TornellTest, MessagesTAndEArePostedAlsoWithoutASample)
{
    CTornell& unit = Unit();
    halden::test::CPostWatch watch;
    // Port 4 becomes "port 5" in the message, and the temperatures 180 and 150 become 453 K and
    // 423 K by adding 273. The 7 is the minute and does not appear in the part checked.
    unit.OnMessageT(4, 7, 180, 150);
    unit.OnMessageT(4, 7, 180, 150);   // repeated: posted once
    unit.OnMessageE(1, 8);
    // One message for the repeated T and one for E.
    ASSERT_EQ(watch.Count(), 2u);
    EXPECT_TRUE(watch.AnyContains("Prep station 3, port 5: temperature fault, 453 K measured while 423 K was set."))
        << watch.Posted()[0];
    EXPECT_TRUE(watch.AnyContains("Prep station 3 reported a heater fault."));
    // Both T reports are acknowledged, though only the first was posted.
    EXPECT_EQ(link->Count("CLR4"), 2);
    EXPECT_EQ(link->Count("CLR1"), 1);
}

TEST_F(TornellTest, ARunningPortWithoutSampleIsCancelledWithEveryStatus)
{
    CTornell& unit = Unit();
    for (int i = 0; i < 3; ++i) {
        // The calls for one port in one status reply, in the order the channel makes them:
        // readings, run state, message, done.
        unit.OnReadings(3, 100, 120, false);
        unit.OnRamp(3, 0);
        unit.OnNoMessage(3);
        unit.OnPortDone(3);
    }
    // One cancel for each of the three replies, so a command that got lost is made good by the
    // next reply.
    EXPECT_EQ(link->Count("CAN3"), 3);
    // Once the port reports idle there is nothing left to cancel, and the count stays at 3.
    unit.OnIdle(3);
    unit.OnPortDone(3);
    EXPECT_EQ(link->Count("CAN3"), 3);
}

TEST_F(TornellTest, AProgramTheStationDoesNotTakeGoesAgainAfterTwentyOneReplies)
{
    CTornell& unit = Unit();
    ProgramSample("a.SMP", {{120, 10, 60}});
    ASSERT_TRUE(Start({{0, "a.SMP"}}));
    // Port 0, 1 step, then 120 10 60.
    ASSERT_EQ(link->Count("DEG01120 10 60 "), 1);
    EXPECT_EQ(unit.GetStartState(0), CTornell::START_SENT);
    // Each pass is one idle reply. Replies 1 to 20 leave the count at 1; the 21st sends the
    // program again and sets the retry counter back to 0.
    for (int reply = 1; reply <= 21; ++reply) {
        unit.OnIdle(0);
        unit.OnNoMessage(0);
        unit.OnPortDone(0);
        EXPECT_EQ(link->Count("DEG01120 10 60 "), reply < 21 ? 1 : 2) << reply;
    }
    EXPECT_EQ(unit.GetRetryCount(0), 0);
    // While the start is still pending, an idle port keeps its sample. Otherwise the first idle
    // reply after a start would already close the run.
    ASSERT_NE(unit.GetSampleArray().GetSample(0), nullptr);
    EXPECT_TRUE(unit.GetSampleArray().GetSample(0)->HasSample());
    // Running now: the start is over, an idle port then closes the sample.
    unit.OnRamp(0, 0);
    unit.OnPortDone(0);
    // The start state ends when a running port's reply is done; only from then on does idle mean
    // that the run is over.
    EXPECT_EQ(unit.GetStartState(0), CTornell::START_NONE);
    unit.OnIdle(0);
    EXPECT_EQ(unit.GetSampleArray().GetSample(0), nullptr);
    EXPECT_EQ(Attr(Path("a.SMP"), FATTR_STATUS), "64");
}

TEST_F(TornellTest, AProgramOfSevenStepsIsSentAsItsFirstFive)
{
    // The steps come from a function of the index, here 100 to 106 for the temperature, so the
    // text shows which were taken: the 5 after the port digit 1 is the count, and the last step is
    // 104 10 34.
    const auto steps = CTornell::TakeSteps(7, [](int i) { return STornellStep{100 + i, 10, 30 + i}; });
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(CTornellCom::DegasProgramText(1, steps),
              "DEG15100 10 30 101 10 31 102 10 32 103 10 33 104 10 34 ");
    // A sample's table: the soak temperature truncated, the rate's display
    // value truncated, the soak time as it stands.
    ProgramSample("t.SMP", {{120.9, 7.6, 60}, {300, 20, 5}});
    auto sample = Open("t.SMP", 3);
    const auto taken = CTornell::DegasSteps(*sample->GetDegasCond());
    ASSERT_EQ(taken.size(), 2u);
    // 120.9 becomes 120 and 7.6 becomes 7; rounding would give 121 and 8.
    EXPECT_EQ(CTornellCom::DegasProgramText(0, taken), "DEG02120 7 60 300 20 5 ");
}

TEST_F(TornellTest, TheStartCommandIsGreyedWhileAllSixPortsRun)
{
    CTornell& unit = Unit();
    ASSERT_TRUE(unit.OnIdentify(CStr(u"Rux"), CStr(), CStr(u"S")));
    EXPECT_TRUE(unit.UpdateMenu(1501));
    // Even ports ramp and odd ports soak, so both states have to count as running.
    for (int port = 0; port < 6; ++port)
        port % 2 == 0 ? unit.OnRamp(port, 0) : unit.OnSoak(port, 1, 5);
    EXPECT_FALSE(unit.UpdateMenu(1501));
    EXPECT_TRUE(unit.UpdateMenu(1500));
    EXPECT_TRUE(unit.UpdateMenu(1502));
    // A complete port is still occupied. It becomes free for a new start only when it reports
    // idle.
    unit.OnComplete(4);
    EXPECT_FALSE(unit.UpdateMenu(1501));
    unit.OnIdle(4);
    EXPECT_TRUE(unit.UpdateMenu(1501));
    // Without a channel even the accepted station has its commands greyed.
    unit.Detach();
    EXPECT_FALSE(unit.UpdateMenu(1500));
    EXPECT_FALSE(unit.UpdateMenu(1501));
    EXPECT_FALSE(unit.SetValve(0, true));   // no channel: refused
}

TEST_F(TornellTest, PortStatesBecomeTheirStatusTexts)
{
    CTornell& unit = Unit();
    ProgramSample("s.SMP", {{120, 10, 60}, {250, 5, 120}});
    ASSERT_TRUE(Start({{1, "s.SMP"}}));
    // The start has opened the status window, although the test never asked for it.
    ASSERT_NE(pWindow, nullptr);
    EXPECT_NE(pWindow->samples[1].ToUtf8().find("s.SMP"), std::string::npos);
    // Step 1 counted from 0 is shown as "Step 2 of 2", with the values of that step from the
    // sample's program.
    unit.OnRamp(1, 1);
    EXPECT_EQ(unit.GetPortState(1).strStatus.ToUtf8(), "Step 2 of 2: ramping to 523 K at 5 K/min");
    unit.OnSoak(1, 1, 17);
    EXPECT_EQ(pWindow->statuses[1].ToUtf8(), "Step 2 of 2: soaking at 523 K, 17 min left");
    unit.OnComplete(1);
    EXPECT_EQ(unit.GetPortInfo(1).strStatus.ToUtf8(), "Complete");
    unit.OnRamp(2, 0);   // no sample: no text
    // The step text needs the sample's program, so without a sample there is none.
    EXPECT_TRUE(unit.GetPortState(2).strStatus.IsEmpty());
    EXPECT_EQ(unit.GetPortInfo(0).strStatus.ToUtf8(), "Idle");
    // Port 7 does not exist and gives empty information instead of an index out of range.
    EXPECT_TRUE(unit.GetPortInfo(7).strStatus.IsEmpty());
}

TEST_F(TornellTest, ACancelledStartDialogStartsNothing)
{
    CTornell& unit = Unit();
    ProgramSample("c.SMP", {{120, 10, 60}});
    GetTornellServices().runStartDialog = [&](CTornell&, TornellStartEntries& entries, TornellChosenPorts& chosen,
                                              const CStr& title, ITornellStatusWindow* pOwner) {
        // The station was not identified in this test, so the serial number in the title is empty.
        EXPECT_EQ(title.ToUtf8(), "Start Degas on Prep Station 3 (Serial )");
        EXPECT_EQ(pOwner, pWindow);
        // During the dialog all six ports are marked as being prepared, also those that will not
        // be chosen; afterwards each has to be put back.
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(unit.GetStartState(p), CTornell::START_PREPARING);
        EXPECT_TRUE(entries[0].pSample->AttachSample(Spec("c.SMP")));
        chosen[0] = 1;
        return false;
    };
    // The result is true for a cancelled dialog as well, so it does not tell whether anything was
    // started.
    ASSERT_TRUE(unit.StartDegas());
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(unit.GetStartState(p), CTornell::START_NONE);
        EXPECT_EQ(unit.GetSampleArray().GetSample(p), nullptr);
    }
    EXPECT_EQ(link->Count("DEG01120 10 60 "), 0);
    // The sample was attached in the dialog, but the cancel leaves its status at 8.
    EXPECT_EQ(Attr(Path("c.SMP"), FATTR_STATUS), "8");
}

TEST_F(TornellTest, AStartedSampleIsDegassingAndTheArrayIsSaved)
{
    CTornell& unit = Unit();
    ProgramSample("r.SMP", {{200, 10, 30}});
    ASSERT_TRUE(Start({{5, "r.SMP"}}));
    EXPECT_EQ(Attr(Path("r.SMP"), FATTR_STATUS), "32");
    // The file of the conditions is named after the port counted from 1, so port 5 gives "6.DEG".
    EXPECT_TRUE(fs::exists(Path("6.DEG")));
    // A second start shows port 5 busy, with its record and its program.
    GetTornellServices().runStartDialog = [&](CTornell&, TornellStartEntries& entries, TornellChosenPorts&,
                                              const CStr&, ITornellStatusWindow*) {
        EXPECT_EQ(entries[5].bBusy, 1);
        EXPECT_TRUE(entries[5].pSample->HasSample());
        EXPECT_EQ(entries[5].pConditions->GetCount(), 1);
        EXPECT_EQ(entries[4].bBusy, 0);
        // Confirmed with no port chosen: nothing new starts, and the pending start of port 5 stays
        // as it was.
        return true;
    };
    ASSERT_TRUE(unit.StartDegas());
    EXPECT_EQ(unit.GetStartState(4), CTornell::START_NONE);
    EXPECT_EQ(unit.GetStartState(5), CTornell::START_SENT);
    // The unit file brings the port back after a restart.
    pUnit.reset();
    // The test never calls Save itself; the new unit finds port 5 because the start wrote the unit
    // file.
    CTornell reread(nullptr, 1500, 3, 0, Spec("TornellUnit4.TQ"));
    auto pRecord = reread.GetSampleArray().GetSample(5);
    ASSERT_NE(pRecord, nullptr);
    ASSERT_TRUE(pRecord->HasSample());
    EXPECT_EQ(pRecord->GetSampleText().ToUtf8(), "r.SMP");
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(reread.GetSampleArray().GetSample(p), nullptr) << p;
}

TEST_F(TornellTest, TheStatusWindowOpensOnceAndTheUnitClosesIt)
{
    CTornell& unit = Unit();
    ASSERT_TRUE(unit.ShowStatusWindow());
    CWindowRecord* pFirst = pWindow;
    ASSERT_NE(pFirst, nullptr);
    ASSERT_TRUE(unit.ShowStatusWindow());
    EXPECT_EQ(pWindow, pFirst);
    // The second request restores the open window instead of making another.
    EXPECT_EQ(pFirst->nRestored, 1);
    bool bDestroyed = false;
    // The flag is a local variable, since the window must not be touched after CloseStatusWindow.
    pFirst->pDestroyed = &bDestroyed;
    unit.CloseStatusWindow();
    EXPECT_TRUE(bDestroyed);
    EXPECT_EQ(unit.GetStatusWindow(), nullptr);
    // Without a channel no window opens.
    unit.Detach();
    pWindow = nullptr;
    // The request still returns true. pWindow was set to null before, so a window made here would
    // show.
    ASSERT_TRUE(unit.ShowStatusWindow());
    EXPECT_EQ(pWindow, nullptr);
}

TEST_F(TornellTest, TheFirstAcceptanceOpensTheWindowOfAStationThatHoldsASample)
{
    CTornell& unit = Unit();
    // The sample has to be in place before the identification, because the acceptance is what
    // opens the window.
    unit.GetSampleArray().SetSample(2, Record("w.SMP"));
    ASSERT_TRUE(unit.OnIdentify(CStr(u"Rux"), CStr(), CStr(u"S")));
    EXPECT_NE(pWindow, nullptr);
    EXPECT_NE(unit.GetPortInfo(2).strSample.ToUtf8().find("w.SMP"), std::string::npos);
}

TEST_F(TornellTest, TheInformationBoxNamesTheStationAndItsLink)
{
    CTornell& unit = Unit();
    // The arguments are model text, identity and serial number; below, the identity appears as the
    // first text and the model as the second.
    ASSERT_TRUE(unit.OnIdentify(CStr(u"Rux 2"), CStr(u"ID 7"), CStr(u"SN42")));
    STornellInfo shown;
    GetTornellServices().showInfo = [&](const STornellInfo& info) { shown = info; };
    ASSERT_TRUE(unit.ShowInfo());
    EXPECT_EQ(shown.strTitle.ToUtf8(), "Prep Station 3 (Serial SN42)");
    EXPECT_EQ(shown.strLink.ToUtf8(), "Serial link on ");
    EXPECT_EQ(shown.strStation.ToUtf8(), "3");
    EXPECT_EQ(shown.strSerial.ToUtf8(), "SN42");
    EXPECT_EQ(shown.strFirstIdentity.ToUtf8(), "ID 7");
    EXPECT_EQ(shown.strSecondIdentity.ToUtf8(), "Rux 2");
}

TEST_F(TornellTest, ALogWriterKilledWhileSavingLeavesAWholeSample)
{
    MakeSample("crash.SMP", "crash");
    std::size_t nBefore = 0;
    std::mt19937 rng(5725u);
    for (int round = 0; round < 3; ++round) {
        // Logs one message after the other until it is killed.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(1, rng, 70000, [&] {
            // Made inside the function that each round runs, so each writer attaches the sample as
            // the round before left it.
            auto unit = std::make_shared<CTornell>(nullptr, 1500, 3, 0, Spec("TornellUnit4.TQ"));
            auto pRecord = std::make_shared<CTornellSampleGas>();
            // Ends the writer at once, without the test's own cleanup. The round then counts as
            // not killed and the check below fails with the exit code.
            if (!pRecord->AttachSample(Spec("crash.SMP")))
                ::_exit(2);
            unit->GetSampleArray().SetSample(0, pRecord);
            return [unit](long g) {
                // The minute changes with g, so consecutive messages are not the same report
                // again.
                unit->OnMessageF(0, static_cast<std::uint16_t>(g));
                return true;
            };
        });
        ASSERT_TRUE(killed.bKilled) << killed.nExitCode;

        auto sample = Open("crash.SMP", 3);
        ASSERT_TRUE(sample->IsValid()) << round;
        EXPECT_EQ(sample->GetDescription().ToUtf8(), "crash");
        // Every entry of the rounds before is still there.
        const std::size_t nCount = sample->GetSampleLog()->GetCount();
        // A kill may cost the entry being written, but the log must never become shorter than it
        // was after the round before.
        EXPECT_GE(nCount, nBefore) << round;
        nBefore = nCount;
    }
}

} // namespace
