// Mouse capture, cursors and the mouse-leave notice.
#include "platform/ui/MouseTrack.h"

#include <QCursor>
#include <QEvent>
#include <QPointer>

#include <map>
#include <set>

#include "platform/ui/WinImpl.h"

using namespace platform;

namespace {

HWND g_capture = nullptr;
unsigned g_captureSerial = 0;
HCURSOR g_cursor = nullptr;

// One token per standard cursor: its address is the cursor's handle.
std::map<UINT, int>& CursorTokens()
{
    static auto& tokens = *new std::map<UINT, int>{{IDC_ARROW, 0},    {IDC_IBEAM, 0},    {IDC_WAIT, 0},
                                                    {IDC_CROSS, 0},    {IDC_SIZENWSE, 0}, {IDC_SIZENESW, 0},
                                                    {IDC_SIZEWE, 0},   {IDC_SIZENS, 0},   {IDC_SIZEALL, 0}};
    return tokens;
}

Qt::CursorShape ShapeOf(UINT id)
{
    switch (id) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// Sends WM_MOUSELEAVE once to each window that asked for it when the mouse
// leaves its widget.
class LeaveWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Leave)
            return false;
        auto it = m_waiting.find(o);
        if (it == m_waiting.end())
            return false;
        const std::pair<HWND, unsigned> target = it->second;
        m_waiting.erase(it);
        if (SerialOf(target.first) == target.second)
            Guarded([&] { Dispatch(target.first, WM_MOUSELEAVE, 0, 0); });
        return false;
    }
    void Wait(QObject* o, HWND h)
    {
        if (m_watched.insert(o).second) {
            o->installEventFilter(this);
            QObject::connect(o, &QObject::destroyed, this, [this, o] {
                m_watched.erase(o);
                m_waiting.erase(o);
            });
        }
        m_waiting[o] = {h, SerialOf(h)};
    }

private:
    std::set<QObject*> m_watched;
    std::map<QObject*, std::pair<HWND, unsigned>> m_waiting;
};

LeaveWatch* Watch()
{
    static auto* watch = new LeaveWatch;
    return watch;
}

} // namespace

namespace platform {

CWnd* SetCapture(CWnd* wnd)
{
    CWnd* before = GetCapture();
    if (before && before != wnd && IsLive(g_capture) && g_capture->widget)
        g_capture->widget->releaseMouse();
    if (!wnd || !IsLive(wnd->m_hWnd)) {
        g_capture = nullptr;
        return before;
    }
    g_capture = wnd->m_hWnd;
    g_captureSerial = SerialOf(g_capture);
    if (g_capture->widget && g_capture->widget->isVisible())
        g_capture->widget->grabMouse();
    return before;
}

BOOL ReleaseCapture()
{
    CWnd* held = GetCapture();
    HWND h = g_capture;
    g_capture = nullptr;
    if (!held)
        return TRUE;
    if (h->widget)
        h->widget->releaseMouse();
    Dispatch(h, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

CWnd* GetCapture()
{
    if (!g_capture || SerialOf(g_capture) != g_captureSerial)
        return nullptr;
    return CWnd::FromHandle(g_capture);
}

HCURSOR LoadCursor(UINT id)
{
    auto& tokens = CursorTokens();
    auto it = tokens.find(id);
    return it == tokens.end() ? nullptr : reinterpret_cast<HCURSOR>(&it->second);
}

UINT CursorId(HCURSOR cursor)
{
    for (auto& [id, token] : CursorTokens())
        if (reinterpret_cast<HCURSOR>(&token) == cursor)
            return id;
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR before = g_cursor;
    g_cursor = cursor;
    HWND h = nullptr;
    if (CWnd* captured = GetCapture())
        h = captured->m_hWnd;
    else if (const CurrentMessage* cur = TopMessage())
        h = cur->msg.hwnd;
    if (IsLive(h) && h->widget) {
        QWidget* w = h->client ? h->client.data() : h->widget.data();
        if (cursor)
            w->setCursor(QCursor(ShapeOf(CursorId(cursor))));
        else
            w->setCursor(Qt::BlankCursor);
    }
    return before;
}

BOOL TrackMouseEvent(CWnd* wnd, UINT flags)
{
    if (!wnd || !IsLive(wnd->m_hWnd) || !(flags & TME_LEAVE) || !wnd->m_hWnd->widget)
        return FALSE;
    Watch()->Wait(wnd->m_hWnd->widget, wnd->m_hWnd);
    return TRUE;
}

void RedrawFrame(CWnd* wnd)
{
    if (wnd && IsLive(wnd->m_hWnd))
        wnd->Invalidate(FALSE);
}

} // namespace platform
