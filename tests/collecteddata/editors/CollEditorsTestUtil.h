#pragma once
// Shared set-up of the collected-data editor tests: the adsorptive editors'
// window system, file manager and recording log, collected data of a family
// with the capabilities a test names, and a top window that hosts a form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collecteddata/GasAdsCollectedData.h"
#include "gas/editors/AdsEditorsTestUtil.h"
#include "platform/ui/WinConst.h"
#include "support/WindowTest.h"

namespace colltest {

using wintest::IsEnabled;
using wintest::IsShown;

inline bool IsChecked(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd && pWnd->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

inline CStr TextOf(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd ? CStr(pWnd->GetWindowText()) : CStr();
}

class CollEditorTest : public adstest::AdsEditorTest {
protected:
    void SetUp() override
    {
        adstest::AdsEditorTest::SetUp();
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Collected data", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 560),
                         nullptr, 0);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        CloseView();
        if (CWnd* pClient = m_pMain->GetMDIClient())
            for (int nLeft = 100; nLeft > 0 && pClient->GetTopWindow(); --nLeft) {
                pClient->GetTopWindow()->DestroyWindow();
                platform::PumpMessages();
            }
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        m_pData.reset();
        adstest::AdsEditorTest::TearDown();
    }
    void CloseView()
    {
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }
    // Collected data of a family with the capabilities.
    CGasAdsCollectedData& NewData(const std::vector<LONG>& capabilities)
    {
        CloseView();
        UseCapabilities(capabilities);
        m_pData = std::make_unique<CGasAdsCollectedData>(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        m_pData->SetCapabilitiesFromText(CStr(u"TEST-PROFILE"));
        return *m_pData;
    }
    template <class E>
    E* Show(E* pEditor)
    {
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 740, 520, TRUE);
        platform::PumpMessages();
        return pEditor;
    }

    CWnd* m_pTop = nullptr;
    CWnd* m_pView = nullptr;
    std::unique_ptr<CGasAdsCollectedData> m_pData;
};

} // namespace colltest
