#pragma once
// The fixture of the report type editor tests: a report type's editor opens
// in a child frame below the program's main window, as when the user edits
// a report in the program. The window system runs headless, in the C locale
// and with the default units; each test folder names the size of the main
// window and of its editors' frames, and installs its report types' editors.
#include <gtest/gtest.h>

#include <clocale>

#include "core/BaseUnits.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/WinConst.h"
#include "support/MainWindow.h"
#include "ui/Container.h"

namespace wintest {

// How a test folder's report editors are shown.
struct SReportEditorSetup {
    // The main window's size.
    CSize main{1000, 760};
    // The size of a child frame that NewFrame() makes.
    CSize frame{640, 420};
    // Installs the editors of the folder's report types (none when null).
    void (*install)() = nullptr;
};

class CReportEditorTest : public ::testing::Test {
protected:
    explicit CReportEditorTest(const SReportEditorSetup& setup = {}) : m_Setup(setup) {}

    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = m_Main.Open(m_Setup.main);
        ASSERT_NE(m_pMain, nullptr);
        if (m_Setup.install != nullptr)
            m_Setup.install();
        platform::PumpMessages();
    }
    // The main window takes its child frames, and with them their editors.
    void TearDown() override
    {
        m_Main.Close();
        CBaseUnits::Instance().ResetToDefaults();
    }

    // A child frame of the given size at (10, 10) for an editor; null when
    // it could not be made.
    static CContainer* NewFrame(int nWidth, int nHeight)
    {
        auto* pFrame = new CContainer(nullptr);
        if (!pFrame->Create(CRect(10, 10, 10 + nWidth, 10 + nHeight)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    // A child frame of the folder's size.
    CContainer* NewFrame() const { return NewFrame(m_Setup.frame.cx, m_Setup.frame.cy); }

    // Opens the editor that make(pFrame) creates in a new child frame of the
    // folder's size, as the frame's shown view; pFrame is the frame (null
    // when it could not be made) and owns the editor.
    template <class TMake>
    auto OpenEditor(CContainer*& pFrame, TMake make) -> decltype(make(pFrame))
    {
        pFrame = NewFrame();
        if (pFrame == nullptr)
            return nullptr;
        auto* pEditor = make(pFrame);
        pFrame->SelectView(0, false);
        platform::PumpMessages();
        return pEditor;
    }

    // The control nID of the view exists and is enabled.
    static bool Enabled(CWnd* pView, UINT nID)
    {
        CWnd* pControl = pView->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr && pControl->IsWindowEnabled();
    }
    // The check box nID of the view exists and is checked.
    static bool Checked(CWnd* pView, UINT nID)
    {
        auto* pButton = dynamic_cast<CButton*>(pView->GetDlgItem(static_cast<int>(nID)));
        return pButton != nullptr && pButton->GetCheck() == 1;
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;

private:
    SReportEditorSetup m_Setup;
};

} // namespace wintest
