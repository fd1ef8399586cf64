#pragma once
// Instrument windows for the tests: a unit, a wizard controller whose frame
// shows a test handler, state views that count how often they are made, and
// pictures saved into the test's folder (and HALDEN_SCREENSHOT_DIR).
#include "StateTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "core/Event.h"
#include "platform/ui/TestHooks.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVView.h"
#include "ui/statemachine/InstrumentControllerBase.h"
#include "ui/statemachine/InstrumentSystemFrame.h"
#include "ui/statemachine/InstrumentUnit.h"
#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardView.h"

namespace statetest {

namespace fs = std::filesystem;

class CTestUnit : public CInstrumentWindowUnit {
public:
    CStr GetDisplayName() const override { return u"Unit 2 (S/N 417)"; }
    int GetUnitNumber() const override { return 2; }
    int GetUnitIndex() const override { return 4100; }
    CFileSpec GetSettingsFileSpec() const override
    {
        return CFileSpec((halden::test::HomeFolder() / "windows.ini").u16string());
    }
    CStr GetSettingsSection() const override { return u"Unit2"; }
    void WriteEventLog(const CDateTime&, const CStr& strText, int nCategory, int nFlag) override
    {
        events.push_back(strText);
        categories.push_back(nCategory * 10 + nFlag);
    }
    std::vector<CStr> events;
    std::vector<int> categories;
};

// A state view: a plain view with the state's name; the count of views
// made is shared.
class CTestStateView : public CZVView {
public:
    CTestStateView(CWnd* pFrame, const CStr& strText, int* pMade) : CZVView(pFrame, CRect(0, 0, 0, 0), 0)
    {
        ++*pMade;
        auto* pLabel = new CZVStaticField(this, CRect(20, 20, 320, 44), WS_CHILD | WS_VISIBLE, 1000);
        pLabel->SetText(strText);
        AddLayoutField(pLabel, LAYOUT_LEFT);
        AttachFields();
    }
    // A label only: nothing to focus.
    bool CanTakeFocus() override { return false; }
};

// A state that shows a view.
class CViewState : public CTestState {
public:
    CViewState(CWizzardStateMgr* pOwner, int nIndex, std::shared_ptr<Journal> pJournal, int* pMade)
        : CTestState(pOwner, nIndex, std::move(pJournal)), m_pMade(pMade)
    {
    }
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override
    {
        const std::string number = std::to_string(m_nIndex);
        return new CTestStateView(pHost->GetOwnerFrame(),
                                  CStr(u"State " + std::u16string(number.begin(), number.end())), m_pMade);
    }
    int* m_pMade;
};

class CViewHandler : public CTestHandler {
public:
    using CTestHandler::CTestHandler;
    CWizzardState* CreateState(int nIndex) override { return new CViewState(this, nIndex, m_pJournal, &m_nViewsMade); }
    int m_nViewsMade = 0;
};

// An instrument frame that shows its controller's handler.
class CTestWizardFrame : public CInstrumentSystemFrame {
public:
    using CInstrumentSystemFrame::CInstrumentSystemFrame;
    bool CreateViews() override
    {
        CInstrumentSystemFrame::CreateViews();
        if (auto* pHandler = dynamic_cast<CWizzardHandler*>(GetController()->GetHandler()))
            CreateHandlerViews(pHandler);
        return true;
    }
    int GetInitialHeight() override { return 300; }
    int GetInitialWidth() override { return 480; }
};

class CTestWizardController : public CInstrumentControllerBase {
public:
    CTestWizardController(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info,
                          bool bRegister = true)
        : CInstrumentControllerBase(std::move(pUnit), info, false)
    {
        m_pHandler = std::make_unique<CViewHandler>(m_pJournal);
        if (bRegister)
            RegisterCommand();
    }
    CInstrumentSystemFrame* CreateFrame() override
    {
        auto* pFrame = new CTestWizardFrame(this);
        if (!pFrame->CreateChild(CRect(0, 0, 0, 0))) {
            if (m_pFrame == pFrame)
                m_pFrame = nullptr;
            else
                delete pFrame;
            return nullptr;
        }
        return pFrame;
    }
    void OnWindowOpened(int bReopened) override { opened.push_back(bReopened); }
    void OnCloseCommand(UINT nCommandId) override
    {
        closeCommands.push_back(nCommandId);
        if (m_bBaseClose)
            CInstrumentControllerBase::OnCloseCommand(nCommandId);
    }
    CViewHandler* Handler() const { return static_cast<CViewHandler*>(m_pHandler.get()); }
    void DropHandler()
    {
        if (m_pFrame)
            m_pFrame->SetWizardView(nullptr);
        m_pHandler.reset();
    }

    std::shared_ptr<Journal> m_pJournal = std::make_shared<Journal>();
    std::vector<int> opened;
    std::vector<UINT> closeCommands;
    bool m_bBaseClose = false;
};

inline SInstrumentWindowInfo TestWindowInfo()
{
    SInstrumentWindowInfo info;
    info.nCommandOffset = 7;
    info.bOpenAtStart = 0;
    info.strPlacementKey = u"ServiceTestAnalysis";
    info.nTitleId = 4510;
    info.nIconId = 0;
    info.nAltTitleId = 5019;
    return info;
}

// Saves a picture of the window (support/Screenshot.h), which must hold
// more than a flat background; answers its path.
inline fs::path SavePicture(CWnd* pWnd, const char* pszName)
{
    const fs::path picture = halden::test::SaveShot(pWnd, pszName);
    EXPECT_GT(halden::test::ShotFileSize(picture), 1000u) << pszName;
    return picture;
}

// The window tests: a unit, the application menu's event server, and a
// menu bar with the unit's window commands.
class InstrumentWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        std::error_code ec;
        fs::remove(halden::test::HomeFolder() / "windows.ini", ec);
        CInstrumentControllerBase::SetMenuServer(&m_MenuServer);
        m_Menu.CreateMenu();
        m_Menu.AppendMenu(MF_STRING, 4107, u"Service test");
        m_pMain->SetMenu(&m_Menu);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        CInstrumentControllerBase::SetMenuServer(nullptr);
    }
    // The menu command as the application menu raises it.
    void Command(UINT nId) { m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, nId); }
    void SetChecked(UINT nId, bool bChecked)
    {
        m_Menu.CheckMenuItem(nId, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
    }

    std::shared_ptr<CTestUnit> m_pUnit = std::make_shared<CTestUnit>();
    CEventServer m_MenuServer;
    CMenu m_Menu;
};

} // namespace statetest
