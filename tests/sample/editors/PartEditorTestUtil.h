#pragma once
// Shared set-up of the tests of the sample parts' editors: sample files in a
// fresh folder, a top window that hosts a form, the editors registered as at
// start-up, families of capabilities registered by the test, and the
// visible state of a form's controls.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/editors/SampleEditors.h"
#include "runlink/CapabilityRegistry.h"
#include "support/Screenshot.h"
#include "support/WindowTest.h"

namespace parttest {

using halden::test::SaveShot;
using wintest::IsEnabled;
using wintest::IsShown;

class PartEditorTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Part", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 560), nullptr, 0);
        platform::PumpMessages();
        InstallSampleEditors();
    }
    void TearDown() override
    {
        CloseView();
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        ReleaseParts();
        CapabilityRegistry::Instance().Clear();
        smpfile::CSampleFileTest::TearDown();
    }
    // The test's parts go before the file manager.
    virtual void ReleaseParts() {}
    void CloseView()
    {
        if (m_pView) {
            m_pView->DestroyWindow();   // the view deletes itself
            m_pView = nullptr;
            platform::PumpMessages();
        }
    }
    // A family with the capabilities, by its model text.
    static CStr NewFamily(const std::vector<LONG>& capabilities)
    {
        static int s_nModel = 0;
        const CStr model = CStr::FromUtf8("PartModel" + std::to_string(++s_nModel));
        RegisterModelCapabilities(model, CIdFlagMap::WithCodesOn(capabilities));
        return model;
    }
    template <class E>
    E* Show(E* pEditor)
    {
        m_pView = pEditor;
        pEditor->MoveWindow(0, 0, 740, 540, TRUE);
        platform::PumpMessages();
        return pEditor;
    }

    CWnd* m_pTop = nullptr;
    CWnd* m_pView = nullptr;
};

} // namespace parttest
