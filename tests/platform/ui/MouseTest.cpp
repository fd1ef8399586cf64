// Real mouse events (through Qt's own input path) on every kind of surface a
// user clicks: the main frame's empty client area and its viewport, a child
// frame's client area and a dialog's background. Each press and release
// arrives as its window message with the point in the window's client
// coordinates, and none of them may end the program.
#include "UiTest.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/QtBridge.h"

#include <QAbstractScrollArea>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

using MouseTest = UiTest;

struct SMouseMessage {
    UINT message;
    int x;
    int y;
    bool operator==(const SMouseMessage&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SMouseMessage& m)
{
    return os << "{0x" << std::hex << m.message << std::dec << " " << m.x << "," << m.y << "}";
}

// Records the mouse button messages that reach a window.
template <class Base>
class Recording : public Base {
public:
    using Base::Base;
    std::vector<SMouseMessage> seen;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message >= WM_LBUTTONDOWN && message <= WM_RBUTTONUP)
            seen.push_back({message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return Base::OnWndMsg(message, wParam, lParam, result);
    }
};

struct SClick {
    Qt::MouseButton button;
    UINT down;
    UINT up;
};
constexpr SClick kClicks[] = {
    {Qt::LeftButton, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {Qt::RightButton, WM_RBUTTONDOWN, WM_RBUTTONUP},
};

CMDIFrameWnd* NewFrame()
{
    auto* frame = new CMDIFrameWnd;
    EXPECT_TRUE(frame->LoadFrame(MenuId(128), WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOW);
    platform::PumpMessages();
    return frame;
}

TEST_F(MouseTest, ClicksOnTheEmptyClientAreaOfTheMainFrameAreDelivered)
{
    CMDIFrameWnd* frame = NewFrame();
    QWidget* client = platform::WidgetOf(frame->m_hWndMDIClient);
    ASSERT_NE(client, nullptr);
    auto* area = qobject_cast<QAbstractScrollArea*>(client);
    ASSERT_NE(area, nullptr);
    // The viewport is what lies under the mouse in the empty area; the
    // client widget itself gets the clicks on its border.
    for (QWidget* target : {area->viewport(), client}) {
        for (const SClick& click : kClicks) {
            QTest::mouseClick(target, click.button, {}, QPoint(40, 30));
            QTest::mouseDClick(target, click.button, {}, QPoint(41, 31));
            platform::PumpMessages();
        }
    }
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    frame->DestroyWindow();
}

TEST_F(MouseTest, ClicksInAChildFrameArriveInItsClientCoordinates)
{
    CMDIFrameWnd* frame = NewFrame();
    auto* child = new Recording<CMDIChildWnd>;
    ASSERT_TRUE(child->Create(nullptr, u"Sample", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              CRect(20, 20, 420, 320), frame));
    platform::PumpMessages();
    QWidget* inner = platform::WidgetOf(child->m_hWnd);
    ASSERT_NE(inner, nullptr);
    for (const SClick& click : kClicks) {
        child->seen.clear();
        // The point as the child's client area has it.
        CPoint inClient(57, 43);
        child->ClientToScreen(&inClient);
        QWidget* under = QApplication::widgetAt(inClient.x, inClient.y);
        if (!under) under = inner->window()->childAt(inner->window()->mapFromGlobal(QPoint(inClient.x, inClient.y)));
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, click.button, {}, under->mapFromGlobal(QPoint(inClient.x, inClient.y)));
        platform::PumpMessages();
        const std::vector<SMouseMessage> expected = {{click.down, 57, 43}, {click.up, 57, 43}};
        EXPECT_EQ(child->seen, expected);
    }
    frame->DestroyWindow();
}

TEST_F(MouseTest, ClicksOnADialogBackgroundArriveInItsClientCoordinates)
{
    Recording<CDialog> dialog(DialogId(2241));
    ASSERT_TRUE(dialog.Create(DialogId(2241)));
    dialog.ShowWindow(SW_SHOW);
    platform::PumpMessages();
    QWidget* top = platform::WidgetOf(dialog.m_hWnd);
    ASSERT_NE(top, nullptr);
    for (const SClick& click : kClicks) {
        dialog.seen.clear();
        CPoint inClient(3, 3);
        dialog.ClientToScreen(&inClient);
        QWidget* under = top->childAt(top->mapFromGlobal(QPoint(inClient.x, inClient.y)));
        if (!under) under = top;
        QTest::mouseClick(under, click.button, {}, under->mapFromGlobal(QPoint(inClient.x, inClient.y)));
        platform::PumpMessages();
        const std::vector<SMouseMessage> expected = {{click.down, 3, 3}, {click.up, 3, 3}};
        EXPECT_EQ(dialog.seen, expected);
    }
    dialog.DestroyWindow();
}

} // namespace
