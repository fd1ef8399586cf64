#pragma once
// The program around the analyzer units' start in the tests: the main
// window's queue delivered by the test, time moved on by the test, the
// unit count, the running-operation counter and the posted texts recorded,
// the questions answered as the test says, the shipped demonstration
// firmware, and every set-up object made.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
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
#include "instrument/units/UnitTestWorld.h"

namespace analyzertest {

using unittest::CUnitWorld;

// A set-up object as the tests hold it: the unit deletes the object when it
// gives up, so a removed one reads as null and any use of it fails the test
// with a message instead of touching freed memory.
class CSetupRef {
public:
    explicit CSetupRef(CInstInitHalden* pSetup) : m_pSetup(std::make_shared<CInstInitHalden*>(pSetup)) {}
    CInstInitHalden* operator->() const
    {
        if (*m_pSetup == nullptr)
            throw std::runtime_error("the unit's start-up object was removed (the start-up failed)");
        return *m_pSetup;
    }
    operator CInstInitHalden*() const { return *m_pSetup; }
    bool Holds(const CInstInitHalden* pSetup) const { return *m_pSetup == pSetup; }
    void Clear() const { *m_pSetup = nullptr; }

private:
    std::shared_ptr<CInstInitHalden*> m_pSetup;
};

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

// The progress dialog without a window: records its progress texts.
class CRecordingDialog : public CCommInstInitDialog {
public:
    CRecordingDialog(CInstInitHalden* pOwner, const CStr& title, std::vector<std::string>* pProgress)
        : CCommInstInitDialog(pOwner, title), m_pProgress(pProgress)
    {
    }
    void SetFieldText(UINT nField, const CStr& text) override
    {
        CCommInstInitDialog::SetFieldText(nField, text);
        if (nField == kProgressField)
            m_pProgress->push_back(text.ToUtf8());
    }

private:
    std::vector<std::string>* m_pProgress;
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
            if (source == nullptr)
                ADD_FAILURE() << "HALDEN_TEST_SOURCE is not set (ctest sets it): the demonstration firmware is not found";
            const std::filesystem::path shipped = std::filesystem::path(source ? source : "tests") / ".." / "src" /
                                                  "app" / "install" / "DemoFirmware.BIN";
            return CFileSpec(CStr::FromUtf8(shipped.string()));
        };
        services.makeDialog = [this](CInstInitHalden* pOwner, const CStr& title) {
            return std::make_unique<CRecordingDialog>(pOwner, title, &progress);
        };
        for (int nUnit = 1; nUnit <= 4; ++nUnit)
            ProfileClearSection(CSettingsFile(MakePublicSettingsFileSpec()),
                                CStr::FromUtf8("Unit " + std::to_string(nUnit)));
        // Neither the offer of an analyzer nor the demonstration files: the
        // tests that want them set their own.
        services.onNoUnit = [] {};
        services.onDemoUnit = [](const CInstConfigHalden&) {};
        // Controllers that only remember their kind: the analysis windows'
        // tests bring the real ones back.
        SetAnalysisControllerFactory([](const SAnalysisControllerArgs& args) -> std::unique_ptr<CAnalysisControllerItem> {
            return std::make_unique<CAnalysisControllerStandIn>(args.nKind);
        });
        services.onSetupCreated = [this](CInstInitHalden* pSetup) { setups.emplace_back(pSetup); };
        services.onSetupRemoved = [this](CInstInitHalden* pSetup) {
            for (const CSetupRef& setup : setups)
                if (setup.Holds(pSetup))
                    setup.Clear();
        };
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
        CCommPhysicalTCP::SetAnnounceSettings(SAnnounceSettings());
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

    // Delivers one posted message at a time until the condition holds,
    // moving time on by 10 ms whenever the queue runs dry; false when it
    // never held.
    template <typename F> bool PumpUntil(F condition, int nSteps = 200)
    {
        for (int i = 0; i < nSteps; ++i) {
            while (!queue.empty()) {
                if (condition())
                    return true;
                const SPosted message = queue.front();
                queue.pop_front();
                if (message.lParam != 0)
                    DeliverPostedLocalPacket(message.nMessage, static_cast<DWORD>(message.lParam));
            }
            if (condition())
                return true;
            CVirtualClock::Advance(10);
        }
        return condition();
    }

    // Gives up a unit that waits for its TCP connection and lets the chain
    // go on.
    void CancelWaitingUnit(CInstInitHalden* pSetup)
    {
        pSetup->GetDialog()->Cancel();
        CVirtualClock::Advance(CInstInitHalden::kRemovalDelay);
        Pump(80, 10);
    }

    void UseLoopbackAnnouncement()
    {
        SAnnounceSettings announce;
        announce.address = "127.0.0.1";
        announce.port = 9;
        announce.localPort = 0;
        CCommPhysicalTCP::SetAnnounceSettings(announce);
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
    std::vector<CSetupRef> setups;
    std::vector<std::string> progress;
    int nUnits = 1;
    int nBegins = 0;
    int nEnds = 0;
    int nAnswer = LOG_ANSWER_YES;
};

inline std::vector<int> ControllerKinds(const CInstrumentSystemHalden& system)
{
    std::vector<int> kinds;
    for (const auto& pController : system.GetControllers())
        kinds.push_back(pController->GetKind());
    return kinds;
}

} // namespace analyzertest
