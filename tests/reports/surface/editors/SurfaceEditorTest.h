#pragma once
// The fixture of the surface-area editor tests: a main frame for the
// editors' child frames, the editors of the BET and Langmuir reports
// registered, the C locale and the default units.
#include <gtest/gtest.h>

#include <clocale>

#include "support/WindowTest.h"
#include "core/BaseUnits.h"
#include "platform/ui/Frame.h"
#include "reports/surface/editors/BETLangmuirEditors.h"
#include "ui/Container.h"

class CSurfaceEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760),
                                    nullptr, 0));
        m_App.m_pMainWnd = m_pMain;
        InstallBETLangmuirEditors();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        m_App.m_pMainWnd = nullptr;
        CBaseUnits::Instance().ResetToDefaults();
    }
    // A child frame of the given size for an editor.
    static CContainer* NewFrame(int nWidth, int nHeight)
    {
        auto* pFrame = new CContainer(nullptr);
        if (!pFrame->Create(CRect(10, 10, 10 + nWidth, 10 + nHeight)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    static bool Enabled(CWnd* pView, UINT nID)
    {
        CWnd* pControl = pView->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr && pControl->IsWindowEnabled();
    }

    CWinApp m_App;
    CMDIFrameWnd* m_pMain = nullptr;
};
