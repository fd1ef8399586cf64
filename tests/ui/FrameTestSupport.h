#pragma once
// A view frame of the type under test inside an MDI main frame; the main
// frame (and the view frame with it) is destroyed after each test.
#include "FieldsTest.h"

#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "support/MainWindow.h"

template <class Frame>
class FrameInMainTest : public fieldtest::FieldsTest {
protected:
    // Creates the main frame and the view frame; call it from SetUp.
    void OpenFrame(CSize mainSize, const CRect& frameRect)
    {
        m_pMain = m_Main.Open(mainSize);
        ASSERT_NE(m_pMain, nullptr);
        m_pFrame = new Frame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, u"Frame", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frameRect,
                                     m_pMain));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_Main.Close();
        fieldtest::FieldsTest::TearDown();
    }

    halden::test::CMainWindow m_Main;
    CMDIFrameWnd* m_pMain = nullptr;
    Frame* m_pFrame = nullptr;
};
