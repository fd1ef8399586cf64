// The start of the analyzer units against the demonstration analyzer, with
// time moved on by the test: the chain, the link stack of one unit, the
// initialisation after its start-up and the unit's system object.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/analyzer/InstInitHalden.h"
#include "app/analyzer/InstrumentSystemHalden.h"
#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/VirtualClock.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/InstInitStartup.h"
#include "platform/PendingPackets.h"
#include "sim/DemoPhysicalHalden.h"
#include "status/Instrument.h"
#include "../units/UnitTestWorld.h"

namespace {

using unittest::CUnitWorld;

struct SPosted {
    UINT nMessage;
    std::intptr_t lParam;
};

// The main window's queue, delivered by the test as the main frame would.
class CQueue : public CMainWindowServices {
public:
    explicit CQueue(std::deque<SPosted>* pQueue) : m_pQueue(pQueue) {}
    void CheckMenuItem(UINT, bool) override {}
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t, std::intptr_t lParam) override
    {
        m_pQueue->push_back({nMessage, lParam});
    }
    bool SetMainWindowTimer(UINT, UINT) override { return false; }
    void KillMainWindowTimer(UINT) override {}
    void SetRestrictedMenus(bool) override {}
    bool EditGridOptions(SGridOptions&) override { return false; }
    bool ServiceModePasswordPrompt(const CStr&) override { return false; }
    bool RunOptionsPassword(int) override { return false; }

private:
    std::deque<SPosted>* m_pQueue;
};

struct SPost {
    std::string text;
    int nKind;
};

class AnalyzerStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainWindowServices(std::make_unique<CQueue>(&queue));
        auto& tables = GetUnitTableServices();
        tables.readPrivateInt = [this](const CStr& key, int nDefault) {
            return key.ToUtf8() == "Units" ? nUnits : nDefault;
        };
        tables.restartTaskBegin = [this] {
            ++nBegins;
            return 1;
        };
        tables.restartTaskEnd = [this] {
            ++nEnds;
            return 0;
        };
        auto& services = GetAnalyzerStartServices();
        services = SAnalyzerStartServices();
        services.post = [this](const CStr& text, int nKind, void*) {
            posts.push_back({text.ToUtf8(), nKind});
            return nKind == LOG_KIND_YESNO ? nAnswer : LOG_ANSWER_OK;
        };
        services.firmwareFile = [](const CInstConfigHalden&) {
            const char* source = std::getenv("HALDEN_TEST_SOURCE");
            const std::filesystem::path shipped = std::filesystem::path(source ? source : "tests") / ".." / "src" /
                                                  "app" / "install" / "DemoFirmware.BIN";
            return CFileSpec(CStr::FromUtf8(shipped.string()));
        };
        services.onSetupCreated = [this](CInstInitHalden* pSetup) { setups.push_back(pSetup); };
    }

    void TearDown() override
    {
        CloseAllUnits();
        Pump();
        GetAnalyzerStartServices() = SAnalyzerStartServices();
        SetAnalysisControllerFactory(nullptr);
        SetMainWindowServices(nullptr);
        CPendingPacketTable::Clear();
        ClearOptionKey(17);
        ClearOptionKey(21);
    }

    // Delivers what was posted until nothing more is, moving time on by
    // nStep ms whenever the queue runs dry, nSteps times at most.
    void Pump(int nSteps = 0, std::uint64_t nStep = 0)
    {
        for (int i = 0;; ++i) {
            while (!queue.empty()) {
                const SPosted message = queue.front();
                queue.pop_front();
                if (message.lParam != 0)
                    DeliverPostedLocalPacket(message.nMessage, static_cast<DWORD>(message.lParam));
            }
            if (i >= nSteps)
                return;
            CVirtualClock::Advance(nStep);
        }
    }

    bool Posted(const std::string& text) const
    {
        for (const SPost& post : posts)
            if (post.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    CUnitWorld world;
    CVirtualClock clock;
    std::deque<SPosted> queue;
    std::vector<SPost> posts;
    std::vector<CInstInitHalden*> setups;
    int nUnits = 1;
    int nBegins = 0;
    int nEnds = 0;
    int nAnswer = LOG_ANSWER_YES;
};

std::vector<int> ControllerKinds(const CInstrumentSystemHalden& system)
{
    std::vector<int> kinds;
    for (const auto& pController : system.GetControllers())
        kinds.push_back(pController->GetKind());
    return kinds;
}

} // namespace

TEST_F(AnalyzerStartTest, ADemonstrationUnitComesUpAndPolls)
{
    world.MakeConfig(1, u"DEMO0001");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_NE(dynamic_cast<CDemoPhysicalHalden*>(setups[0]->GetPhysical()), nullptr);
    EXPECT_EQ(setups[0]->GetState(), CInstInitHalden::kNothingAwaited);
    ASSERT_NE(setups[0]->GetDialog(), nullptr);
    Pump(80, 10);

    CInstrumentSystemHalden* pSystem = CInstrumentSystemHalden::GetAnalyzerSystem(0);
    ASSERT_NE(pSystem, nullptr);
    EXPECT_TRUE(setups[0]->GetStartup()->IsDownloaded());
    EXPECT_TRUE(setups[0]->IsStarted());
    EXPECT_EQ(setups[0]->GetDialog(), nullptr);
    EXPECT_EQ(setups[0]->GetInit()->GetState(), 3);
    ASSERT_NE(pSystem->GetInstrument(), nullptr);
    EXPECT_TRUE(pSystem->GetInstrument()->IsPolling());
    EXPECT_NE(pSystem->GetLogMonitor(), nullptr);
    EXPECT_NE(pSystem->GetCalSystem(), nullptr);
    EXPECT_EQ(ControllerKinds(*pSystem), (std::vector<int>{0, 2, 1, 3, 4}));
    // Instrument, status, log and all-readings windows.
    EXPECT_EQ(pSystem->GetWindowControllers().size(), 4u);
    EXPECT_EQ(nBegins, 1);
    EXPECT_EQ(nEnds, 1);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(6), nullptr);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(-1), nullptr);
    EXPECT_TRUE(posts.empty() || !Posted("4352"));
}

TEST_F(AnalyzerStartTest, NoConfiguredUnitStartsNothing)
{
    nUnits = 0;
    StartAnalyzerUnits();
    EXPECT_TRUE(setups.empty());
    EXPECT_EQ(nBegins, 0);
    EXPECT_EQ(nEnds, 0);
}

TEST_F(AnalyzerStartTest, AFailedUnitIsRemovedAndTheNextStarts)
{
    SAnnounceSettings announce;
    announce.address = "127.0.0.1";
    announce.port = 9;
    announce.localPort = 0;
    CCommPhysicalTCP::SetAnnounceSettings(announce);
    nUnits = 3;
    world.MakeConfig(1, u"DEMO0001");
    world.MakeConfig(2, u"DEM");
    world.MakeConfig(3, u"demo3");
    StartAnalyzerUnits();
    Pump(80, 10);
    ASSERT_EQ(setups.size(), 2u);
    CInstInitHalden* pSecond = setups[1];
    EXPECT_EQ(pSecond->GetUnitNumber(), 2);
    EXPECT_NE(dynamic_cast<CCommPhysicalTCP*>(pSecond->GetPhysical()), nullptr);
    EXPECT_EQ(pSecond->GetState(), CInstInitHalden::kAwaitingConnection);
    ASSERT_NE(pSecond->GetDialog(), nullptr);
    pSecond->GetDialog()->Cancel();
    EXPECT_EQ(pSecond->GetState(), CInstInitHalden::kFailed);
    EXPECT_EQ(setups.size(), 2u);
    CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
    ASSERT_EQ(setups.size(), 3u);
    EXPECT_EQ(setups[2]->GetUnitNumber(), 3);
    EXPECT_NE(dynamic_cast<CDemoPhysicalHalden*>(setups[2]->GetPhysical()), nullptr);
    EXPECT_EQ(nEnds, 0);
    Pump(80, 10);
    EXPECT_EQ(nBegins, 1);
    EXPECT_EQ(nEnds, 1);
    EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(0), nullptr);
    EXPECT_EQ(CInstrumentSystemHalden::GetAnalyzerSystem(1), nullptr);
    EXPECT_NE(CInstrumentSystemHalden::GetAnalyzerSystem(2), nullptr);
    CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
}
