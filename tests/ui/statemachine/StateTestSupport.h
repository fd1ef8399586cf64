#pragma once
// Test states and handlers that record what happens to them, and a fixture
// with the window system and an MDI main window for the window tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "support/MainWindow.h"
#include "ui/statemachine/WizzardState.h"

namespace statetest {

using Journal = std::vector<std::string>;

// A state that writes "enter n", "exit n", "button n b", "delete n" into the
// journal and optionally creates a view through a callback.
class CTestState : public CWizzardState {
public:
    CTestState(CWizzardStateMgr* pOwner, int nIndex, std::shared_ptr<Journal> pJournal)
        : CWizzardState(pOwner), m_nIndex(nIndex), m_pJournal(std::move(pJournal))
    {
    }
    ~CTestState() override { Note("delete"); }
    void OnEntry() override
    {
        CWizzardState::OnEntry();
        Note("enter");
    }
    void OnExit() override
    {
        Note("exit");
        CWizzardState::OnExit();
    }
    void OnButtonEvent0() override { Button(0); }
    void OnButtonEvent1() override { Button(1); }
    void OnButtonEvent2() override { Button(2); }
    void OnButtonEvent3() override { Button(3); }
    bool Resume() override
    {
        Note("resume");
        return CWizzardState::Resume();
    }

    int m_nIndex;
    // When set, a button event is passed on to the owner as that event.
    bool m_bForwardButtons = true;

private:
    void Note(const char* pszWhat) { m_pJournal->push_back(std::string(pszWhat) + " " + std::to_string(m_nIndex)); }
    void Button(int nButton)
    {
        m_pJournal->push_back("button " + std::to_string(m_nIndex) + " " + std::to_string(nButton));
        if (m_bForwardButtons && GetOwner())
            GetOwner()->OnEvent(nButton);
    }
    std::shared_ptr<Journal> m_pJournal;
};

// A handler whose states are CTestState objects; it records its own exit,
// state changes and frame notices.
class CTestHandler : public CWizzardHandler {
public:
    explicit CTestHandler(std::shared_ptr<Journal> pJournal = std::make_shared<Journal>())
        : m_pJournal(std::move(pJournal))
    {
    }
    CWizzardState* CreateState(int nIndex) override { return new CTestState(this, nIndex, m_pJournal); }
    void OnExit() override
    {
        m_pJournal->push_back("close");
        CWizzardHandler::OnExit();
    }
    void OnStateChanged() override { ++m_nChanges; }
    void UpdateView() override
    {
        ++m_nUpdates;
        CWizzardHandler::UpdateView();
    }
    void OnFrameNotify(WORD nFlag, DWORD dwValue) override
    {
        m_pJournal->push_back("notify " + std::to_string(nFlag) + " " + std::to_string(dwValue));
    }

    std::shared_ptr<Journal> m_pJournal;
    int m_nChanges = 0;
    int m_nUpdates = 0;
};

// The analysis wizard's table with more than two states.
inline void AddAnalysisRows(CWizzardHandler& handler)
{
    static constexpr int kRows[][3] = {{0, 0, 1}, {1, 3, 0}, {1, 1, 2}, {2, 2, 3}, {2, 1, 3}, {3, 1, 1}, {3, 3, 0}};
    for (const auto& row : kRows)
        handler.AddTransition(row[0], row[1], row[2]);
}

// The window system with an MDI main window as the application's main
// window.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
};

} // namespace statetest
