// Mouse capture, cursors and the mouse-leave notice.
#include "platform/ui/MouseTrack.h"

#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <map>
#include <set>

#include "platform/ui/ResourceData.h"
#include "platform/ui/WinImpl.h"

using namespace platform;

namespace {

// Keeps the mouse capture, the current cursor and the requests for a leave notice, and maps them
// onto Qt widgets. A window is remembered by its handle together with its serial number, so a new
// window at the same address is not taken for the old one. Cursor handles are addresses of map
// entries: LoadCursor gives them out, CursorId turns them back into ids, and SetCursor uses the id
// to pick a Qt shape or a resource picture.
HWND g_capture = nullptr;
unsigned g_captureSerial = 0;
HCURSOR g_cursor = nullptr;

// One token per standard cursor: its address is the cursor's handle.
std::map<UINT, int>& CursorTokens()
{
    // Entries of a std::map keep their address when others are added, so handles already given out
    // stay valid. The int values are not used.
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
    // Also reached for ids of resource pictures; SetCursor tells those from the real arrow by
    // comparing the id with IDC_ARROW.
    default: return Qt::ArrowCursor;
    }
}

// The cursor of a picture of the program's resources (a cursor id names a
// picture of that id); the hot spot is the picture's centre.
QCursor ResourceCursor(UINT id)
{
    static auto& cursors = *new std::map<UINT, QCursor>;
    auto it = cursors.find(id);
    if (it != cursors.end())
        return it->second;
    QCursor cursor(Qt::ArrowCursor);
    const ImageResourceData* r = FindImageResource(id, 0);
    if (!r)
        r = FindImageResource(id, 1);
    QImage image;
    if (r && image.loadFromData(r->bytes, static_cast<int>(r->size)))
        cursor = QCursor(QPixmap::fromImage(image));
    // The arrow is stored too when the picture is missing or cannot be read, so the search is made
    // once for each id.
    return cursors.emplace(id, cursor).first->second;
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
        // Removed before the dispatch, so that a handler can ask for the next leave without its
        // new request being erased.
        m_waiting.erase(it);
        if (SerialOf(target.first) == target.second)
            Guarded([&] { Dispatch(target.first, WM_MOUSELEAVE, 0, 0); });
        return false;
    }
    void Wait(QObject* o, HWND h)
    {
        // The filter and the cleanup are set up once for each widget. The cleanup matters because
        // a later widget may get the same address and must then be set up afresh.
        if (m_watched.insert(o).second) {
            o->installEventFilter(this);
            QObject::connect(o, &QObject::destroyed, this, [this, o] {
                m_watched.erase(o);
                m_waiting.erase(o);
            });
        }
        // A repeated request overwrites the earlier one, so two calls before a leave still bring
        // one notice.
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
    // Qt lets only visible widgets grab the mouse. The window is recorded as the capture either
    // way.
    if (g_capture->widget && g_capture->widget->isVisible())
        g_capture->widget->grabMouse();
    return before;
}

BOOL ReleaseCapture()
{
    // Asked before g_capture is cleared, since GetCapture reads it; a null result means there was
    // no capture or its window is gone.
    CWnd* held = GetCapture();
    HWND h = g_capture;
    g_capture = nullptr;
    if (!held)
        return TRUE;
    if (h->widget)
        h->widget->releaseMouse();
    // Sent after the capture is cleared, so a handler that calls GetCapture sees that it is
    // released.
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
    // Any other id gets a token only if the resources have a picture for it; otherwise the result
    // is null.
    if (it == tokens.end() && (FindImageResource(id, 0) || FindImageResource(id, 1)))
        it = tokens.emplace(id, 0).first;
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
    // The capturing window comes first, then the window of the message being handled. With
    // neither, only g_cursor changes and no widget is touched.
    if (CWnd* captured = GetCapture())
        h = captured->m_hWnd;
    else if (const CurrentMessage* cur = TopMessage())
        h = cur->msg.hwnd;
    if (IsLive(h) && h->widget) {
        QWidget* w = h->client ? h->client.data() : h->widget.data();
        const UINT id = CursorId(cursor);
        // ShapeOf gives the arrow for every id it does not list, so an arrow shape with an id
        // other than IDC_ARROW means a resource cursor. A null cursor hides the pointer.
        if (cursor && ShapeOf(id) == Qt::ArrowCursor && id != IDC_ARROW)
            w->setCursor(ResourceCursor(id));
        else if (cursor)
            w->setCursor(QCursor(ShapeOf(id)));
        else
            w->setCursor(Qt::BlankCursor);
    }
    return before;
}

BOOL TrackMouseEvent(CWnd* wnd, UINT flags)
{
    if (!wnd || !IsLive(wnd->m_hWnd) || !(flags & TME_LEAVE) || !wnd->m_hWnd->widget)
        return FALSE;
    // The request is good for one leave; the window has to ask again after each WM_MOUSELEAVE.
    Watch()->Wait(wnd->m_hWnd->widget, wnd->m_hWnd);
    return TRUE;
}

void TrackMouseMoves(CWnd* wnd)
{
    if (!wnd || !IsLive(wnd->m_hWnd))
        return;
    // Without mouse tracking Qt reports moves only while a button is held down. The client widget
    // needs its own setting, as it receives its own mouse events.
    if (wnd->m_hWnd->widget)
        wnd->m_hWnd->widget->setMouseTracking(true);
    if (wnd->m_hWnd->client)
        wnd->m_hWnd->client->setMouseTracking(true);
}

void RedrawFrame(CWnd* wnd)
{
    if (wnd && IsLive(wnd->m_hWnd))
        wnd->Invalidate(FALSE);
}

} // namespace platform
