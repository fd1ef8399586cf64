// A window class with a Qt widget of its own gets its messages like others.
#include "UiTest.h"

#include "platform/ui/QtBridge.h"

#include <QLabel>

namespace {

using BridgeTest = UiTest;

TEST_F(BridgeTest, OwnWidgetBecomesAWindow)
{
    class Host : public CWnd {
    public:
        std::vector<UINT> got;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
        {
            if (m >= WM_USER) got.push_back(m);
            return CWnd::WindowProc(m, w, l);
        }
    };
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    Host host;
    auto* label = new QLabel(QStringLiteral("grid"));
    ASSERT_TRUE(platform::AttachWidget(host, label, &parent, 77, WS_VISIBLE));
    EXPECT_EQ(parent.GetDlgItem(77), &host);
    EXPECT_EQ(platform::WidgetOf(host.m_hWnd), label);
    EXPECT_EQ(platform::WindowOf(label), host.m_hWnd);
    host.PostMessage(WM_USER + 3);
    platform::PumpMessages();
    EXPECT_EQ(host.got, std::vector<UINT>{WM_USER + 3});
    QLabel second;
    EXPECT_FALSE(platform::AttachWidget(host, &second, &parent, 78, 0)); // the object has its window
}

} // namespace
