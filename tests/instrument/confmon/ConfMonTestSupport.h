/*
 * Gives the wizard tests a kind whose operation and hooks record their calls in one SWorld, so
 * that a test drives the wizard and then reads what was asked of the kind. The fixture owns that
 * SWorld; CTestKind and the CCountingOp objects it creates only refer to it, so the counts run on
 * over several wizards of one test. Wizards built by NewWizard share the fixture's manager and
 * status file, which is how a phase stored by one of them reaches the next.
 */
#pragma once
// A confirm-and-monitor wizard kind of the tests: an operation that only
// counts what it is asked, hooks that count their calls, one stored setting,
// and the window and status file of a test unit.
#include <filesystem>
#include <memory>
#include <vector>

#include "core/BinaryIO.h"
#include "core/RestartCounter.h"
#include "ui/DialogFonts.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"
#include "storage/FileManager.h"
#include "support/InstLogDouble.h"
#include "support/TestSupport.h"
#include "ui/ZVFormView.h"
#include "ui/statemachine/WindowTestSupport.h"
#include "ui/statemachine/WizzardView.h"
#include "instrument/confmon/WizConfMon.h"
#include "instrument/confmon/WizConfMonCtrl.h"

namespace confmontest {

namespace fs = std::filesystem;

class CStatusConfig : public CInstConfigBase {
public:
    explicit CStatusConfig(const fs::path& file)
        : CInstConfigBase(1, CStr(), CStr(u"Unit %d")), m_File(CStr::FromUtf8(file.string()))
    {
    }
    CFileSpec GetStatusFileSpec() const override { return m_File; }

private:
    CFileSpec m_File;
};

// What the operation and the hooks were asked.
struct SWorld {
    // Set by the test alone: Start, Abort and Finish leave it as it is, so a script that should
    // look alive to IsRunning needs it set by hand.
    bool bRunning = false;
    int nStarted = 0, nAttached = 0, nAborted = 0, nDetached = 0;
    // One entry for each Finish call, in call order.
    std::vector<bool> finished;
    int nCompleted = 0, nScriptAborted = 0, nFinishedHook = 0, nClosed = 0, nCancelled = 0, nBegin = 0, nEnd = 0;
};

class CCountingOp : public CWizConfMonOp {
public:
    explicit CCountingOp(SWorld& world) : m_World(world) {}
    bool IsRunning() override { return m_World.bRunning; }
    void Start() override { ++m_World.nStarted; }
    void Attach() override { ++m_World.nAttached; }
    void Abort() override { ++m_World.nAborted; }
    void Finish(bool bCompleted) override { m_World.finished.push_back(bCompleted); }
    void Detach() override { ++m_World.nDetached; }

private:
    SWorld& m_World;
};

inline const SInstrumentWindowInfo& TestKindWindow()
{
    // Built on the first call. kTestKind takes its address during static initialization, and a
    // function's static is complete by then whatever the order of the source files.
    static const SInstrumentWindowInfo info = [] {
        SInstrumentWindowInfo i;
        i.nCommandOffset = 7;
        i.strPlacementKey = u"TestOperation";
        i.nTitleId = 4510;
        return i;
    }();
    return info;
}

inline const SWizConfMonKind kTestKind{1090, &TestKindWindow(), 1078};

class CTestKind : public CWizConfMonType {
public:
    explicit CTestKind(SWorld& world) : CWizConfMonType(kTestKind), m_World(world) {}

    void SetDefaults() override { m_nSetting = 7; }
    // WriteData writes only the four bytes of the setting; the extra byte is the one that stands
    // before them in the record.
    DWORD GetSize() const override { return 1 + 4; }
    // A stream that ends within the setting gives 0, by which the wizard's Read learns that the
    // record is unusable.
    WORD ReadData(std::istream& is) override { return NBinaryIO::ReadI32(is, m_nSetting) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return NBinaryIO::WriteI32(os, m_nSetting) ? 1 : 0; }

    std::unique_ptr<CWizConfMonOp> CreateOperation() override { return std::make_unique<CCountingOp>(m_World); }
    bool IsAvailable() override { return bAvailable; }
    CStr GetCancelLogText() override { return logText; }
    CStr GetCancelText() override { return u"The unit stops the test operation."; }
    bool HasOperation() override { return bHasOperation; }
    void OnWizardBegin() override { ++m_World.nBegin; }
    void OnWizardEnd() override { ++m_World.nEnd; }
    void OnCancelled() override { ++m_World.nCancelled; }
    void OnScriptCompleted() override { ++m_World.nCompleted; }
    void OnScriptAborted() override { ++m_World.nScriptAborted; }
    void OnFinished() override { ++m_World.nFinishedHook; }
    bool CloseWhenFinished() override { return bCloseWhenFinished; }
    void OnClosed() override { ++m_World.nClosed; }
    CZVFrameInterface* CreateMonitorView(CWizzardView* pHost, CWizConfMonWizard&) override
    {
        // The form needs a frame as its parent, so without a host or its frame there is no view.
        if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
            return nullptr;
        return new CZVFormView(pHost->GetOwnerFrame(), 1079);
    }
    int GetFrameWidth() override { return nWidth; }
    int GetFrameHeight() override { return nHeight; }

    bool bAvailable = true;
    bool bHasOperation = true;
    bool bCloseWhenFinished = true;
    // While this is empty, Cancel aborts without a question and logs nothing.
    CStr logText;
    // Zero in the width or the height asks for the default of that dimension.
    int nWidth = 0;
    int nHeight = 0;
    std::int32_t m_nSetting = 7;

private:
    SWorld& m_World;
};

// The number of running instrument tasks now.
inline int RunningTasks()
{
    // RestartTaskBegin returns the count with its own task included: with two tasks running it
    // gives 3, so n is 2, and RestartTaskEnd takes the extra one back.
    const int n = RestartTaskBegin() - 1;
    RestartTaskEnd();
    return n;
}

class ConfMonTest : public statetest::InstrumentWindowTest {
protected:
    ConfMonTest()
        : folder(halden::test::FreshFolder()),
          manager(CStr(u"HALDEN-1"), false),
          config(std::make_shared<CStatusConfig>(folder / "417.sst"))
    {
    }
    std::shared_ptr<CTestKind> NewKind()
    {
        auto pKind = std::make_shared<CTestKind>(world);
        pKind->SetInstLog(log);
        return pKind;
    }
    std::unique_ptr<CWizConfMonWizard> NewWizard(std::shared_ptr<CTestKind> pKind)
    {
        // The wizard gets the plain address of the manager, so it must be gone before the fixture
        // is.
        return std::make_unique<CWizConfMonWizard>(nullptr, std::move(pKind), config, &manager);
    }
    // A wizard in phase 2 of a kind.
    std::unique_ptr<CWizConfMonWizard> Running(std::shared_ptr<CTestKind> pKind)
    {
        auto pWizard = NewWizard(std::move(pKind));
        pWizard->OnEntry();
        pWizard->OnButtonEvent(0);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
        // return the wizard.
        EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
        return pWizard;
    }

    // Must stay ahead of config: members are initialized in the order of declaration, and config
    // builds its file path from folder.
    fs::path folder;
    CFileManager manager;
    std::shared_ptr<CStatusConfig> config;
    std::shared_ptr<CInstLogDouble> log = std::make_shared<CInstLogDouble>();
    SWorld world;
};

} // namespace confmontest
