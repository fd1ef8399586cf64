#pragma once
// A view frame of the type under test inside an MDI main frame; the main
// frame (and the view frame with it) is destroyed after each test.
#include "FieldsTest.h"

#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"

template <class Frame>
class FrameInMainTest : public fieldtest::FieldsTest {
protected:
    // Creates the main frame and the view frame; call it from SetUp.
    void OpenFrame(const CRect& mainRect, const CRect& frameRect)
    {
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, mainRect, nullptr, 0));
        m_pFrame = new Frame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, u"Frame", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frameRect,
                                     m_pMain));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (m_pMain != nullptr && ::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        fieldtest::FieldsTest::TearDown();
    }

    CMDIFrameWnd* m_pMain = nullptr;
    Frame* m_pFrame = nullptr;
};
