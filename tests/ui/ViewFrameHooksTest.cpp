// The view frame's hooks and messages: the close query and the lifecycle
// events, Alt-key accelerators offered to the views, the first and last
// focus views and the background; the static field that makes its own window.
#include "FieldsTest.h"

#include "platform/ui/Frame.h"
#include "platform/ui/Gdi.h"
#include "ui/DialogFonts.h"
#include "ui/TextView.h"
#include "ui/ZVFrameInterface.h"
#include "ui/ZVStaticField.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

class CHookFrame : public CZVViewFrame {
public:
    bool CanClose() override
    {
        calls.push_back("can-close");
        return bMayClose;
    }
    void OnClosing() override { calls.push_back("closing"); }
    void OnDestroying() override { calls.push_back("destroying"); }
    std::vector<std::string> calls;
    bool bMayClose = false;
};

class CKeyView : public CZVFrameInterface {
public:
    CKeyView(CWnd* pFrame, bool bTakesFocus, bool bTakesKey, std::vector<int>* pAsked, int nName)
        : CZVFrameInterface(pFrame), m_bTakesFocus(bTakesFocus), m_bTakesKey(bTakesKey), m_pAsked(pAsked),
          m_nName(nName)
    {
    }
    CWnd* GetViewWindow() override { return nullptr; }
    bool HasFocusableFields() override { return m_bTakesFocus; }
    bool HandleMnemonic(UINT nChar) override
    {
        EXPECT_EQ(nChar, static_cast<UINT>('S'));
        m_pAsked->push_back(m_nName);
        return m_bTakesKey;
    }

private:
    bool m_bTakesFocus;
    bool m_bTakesKey;
    std::vector<int>* m_pAsked;
    int m_nName;
};

class ViewFrameHooksTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700),
                                    nullptr, 0));
        m_pFrame = new CHookFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, u"Frame", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, 600, 400), m_pMain));
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(m_pMain->GetSafeHwnd()))
            m_pMain->DestroyWindow();
        platform::PumpMessages();
        FieldsTest::TearDown();
    }

    CMDIFrameWnd* m_pMain = nullptr;
    CHookFrame* m_pFrame = nullptr;
};

TEST_F(ViewFrameHooksTest, CloseAsksFirstThenRaisesCloseAndDestroyEvents)
{
    std::vector<std::pair<DWORD, std::vector<std::string>>> events;
    CHookFrame* pFrame = m_pFrame;
    m_pFrame->AddHandlerRecord(
        EVT_LIFECYCLE, this,
        [&events, pFrame](zEvent* pEvt) {
            events.emplace_back(pEvt->id, pFrame->calls);
            return 0;
        },
        0, 0);
    const HWND hWnd = m_pFrame->GetSafeHwnd();
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m_pFrame->calls, std::vector<std::string>{"can-close"});

    m_pFrame->bMayClose = true;
    m_pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_FALSE(::IsWindow(hWnd));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, static_cast<DWORD>(WM_CLOSE));
    EXPECT_EQ(events[0].second, (std::vector<std::string>{"can-close", "can-close", "closing"}));
    EXPECT_EQ(events[1].first, static_cast<DWORD>(WM_DESTROY));
    EXPECT_EQ(events[1].second.back(), "destroying");
}

TEST_F(ViewFrameHooksTest, AltKeyGoesToTheFirstFocusViewThatTakesIt)
{
    std::vector<int> asked;
    CKeyView a(m_pFrame, true, false, &asked, 1);
    CKeyView b(m_pFrame, false, true, &asked, 2);
    CKeyView c(m_pFrame, true, true, &asked, 3);
    CKeyView d(m_pFrame, true, true, &asked, 4);
    for (CZVFrameInterface* pView : {static_cast<CZVFrameInterface*>(&a), static_cast<CZVFrameInterface*>(&b),
                                     static_cast<CZVFrameInterface*>(&c), static_cast<CZVFrameInterface*>(&d)})
        m_pFrame->AddView(pView);
    m_pFrame->SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 'S');
    EXPECT_EQ(asked, (std::vector<int>{1, 3}));
    EXPECT_EQ(m_pFrame->GetFirstFocusView(), &a);
    EXPECT_EQ(m_pFrame->GetLastFocusView(), &d);
}

TEST_F(ViewFrameHooksTest, BackgroundIsFilledWithTheFramesColour)
{
    m_pFrame->SetBackgroundColour(RGB(10, 20, 30));
    CRect client;
    m_pFrame->GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOld = dc.SelectObject(&bitmap);
    EXPECT_TRUE(m_pFrame->EraseBackground(&dc));
    EXPECT_EQ(dc.GetPixel(client.Width() / 2, client.Height() / 2), RGB(10, 20, 30));
    dc.SelectObject(pOld);
}

TEST_F(ViewFrameHooksTest, StaticFieldMakesItsOwnWindowInTheHeavyFont)
{
    auto* pView = new CTextView(m_pFrame, CRect(0, 0, 300, 200));
    auto* pField = new CZVStaticField(pView, CRect(10, 10, 110, 30), 0, 1500);
    pView->AddField(pField);
    ASSERT_NE(pField->GetWindow(), nullptr);
    EXPECT_EQ(pField->GetStyle() & 0xFFFF0000u, CZVStaticField::kDefaultStyle);
    EXPECT_EQ(pField->GetFont(), GetHeavyDialogFont());
    EXPECT_EQ(pField->GetText(), CStr());
    pField->SetText(CStr(u"Degas"));
    EXPECT_EQ(pField->GetWindowText(), u"Degas");
}

} // namespace
