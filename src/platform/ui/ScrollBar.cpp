// Scroll bars of plain windows, over QScrollBar widgets laid along the
// window's right and bottom edges.
#include "platform/ui/ScrollBar.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <map>

#include "platform/ui/WinImpl.h"

using namespace platform;

namespace {

// Keeps, for a window handle, the range, page and position of its two bars and the QScrollBar
// widgets that show them. SetScrollInfo is the way in: it stores the numbers, makes the widget on
// first use, passes the numbers on and lays the bars out again. User actions travel the other way,
// from the widget's signals to the window as WM_VSCROLL or WM_HSCROLL; they leave the stored
// position alone, so the window has to answer with SetScrollInfo for the scroll to count. State is
// tied to a window by handle and serial number, so that a reused handle never finds the bars of
// its predecessor.
struct BarState {
    QPointer<QScrollBar> bar;
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int nPos = 0;
    bool shown = false;
};

// The bars array is indexed directly by SB_HORZ (0) and SB_VERT (1), which is why the public
// functions refuse other values first.
struct WindowBars {
    unsigned serial = 0;
    BarState bars[2];
    bool setting = false;
};

std::map<HWND, WindowBars>& States()
{
    // Never destroyed, so the map stays usable while other static objects are torn down at exit.
    static auto& states = *new std::map<HWND, WindowBars>;
    return states;
}

// The bars of a live window; a dead window's entry is dropped.
WindowBars* BarsStateOf(HWND h, bool create)
{
    auto& states = States();
    auto it = states.find(h);
    const unsigned serial = SerialOf(h);
    if (it != states.end() && it->second.serial != serial) {
        states.erase(it);
        it = states.end();
    }
    if (it == states.end()) {
        // A serial of 0 means that there is no live window, so nothing is stored for it even when
        // create is set.
        if (!create || serial == 0)
            return nullptr;
        it = states.emplace(h, WindowBars{}).first;
        it->second.serial = serial;
    }
    return &it->second;
}

int Thickness()
{
    return QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

void LayOut(HWND h)
{
    WindowBars* s = BarsStateOf(h, false);
    if (!s || !h->widget) return;
    const int t = Thickness();
    const QSize size = h->widget->size();
    BarState& v = s->bars[SB_VERT];
    BarState& hz = s->bars[SB_HORZ];
    if (v.bar) {
        // Each bar gives up the corner square when the other is shown. With a 200 by 100 window
        // and a thickness of 16, the vertical bar starts at x = 184 and is 84 high beside a
        // horizontal bar, 100 without one.
        v.bar->setGeometry(size.width() - t, 0, t, size.height() - (hz.shown ? t : 0));
        v.bar->setVisible(v.shown);
        v.bar->raise();
    }
    if (hz.bar) {
        hz.bar->setGeometry(0, size.height() - t, size.width() - (v.shown ? t : 0), t);
        hz.bar->setVisible(hz.shown);
        hz.bar->raise();
    }
}

class BarResizeWatch : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            if (HWND h = HandleOfWidget(o); IsLive(h) && h->widget.data() == o) LayOut(h);
        // The event is passed on, so the window still handles its own resize.
        return false;
    }
};

BarResizeWatch* ResizeWatch()
{
    static auto* watch = new BarResizeWatch;
    return watch;
}

// The line, page and end codes have the same values for both directions, so one table serves
// WM_HSCROLL too. SB_ENDSCROLL stands for actions without a code, and the caller drops those.
UINT CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

QScrollBar* MakeBar(HWND h, int which)
{
    auto* bar = new QScrollBar(which == SB_VERT ? Qt::Vertical : Qt::Horizontal, h->widget);
    bar->setFocusPolicy(Qt::NoFocus);
    const unsigned serial = SerialOf(h);
    const UINT message = which == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // Qt emits this signal after moving sliderPosition but before value follows, so the slider
    // position is the one to report. setRange and setValue do not emit it, so SetScrollInfo causes
    // no scroll message. wParam has 16 bits for the position; a larger one can be read with
    // SIF_TRACKPOS.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [h, serial, message, bar](int action) {
        // The handle may have passed to another window since the bar was made.
        if (SerialOf(h) != serial) return;
        const UINT code = CodeOfAction(action);
        if (code == SB_ENDSCROLL) return;
        Guarded([&] { Dispatch(h, message, MAKEWPARAM(code, static_cast<unsigned>(bar->sliderPosition())), 0); });
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [h, serial, message, bar] {
        if (SerialOf(h) != serial) return;
        Guarded([&] {
            Dispatch(h, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(bar->sliderPosition())), 0);
        });
    });
    // Both bars share one filter object; installing it a second time on the same widget does not
    // make it run twice.
    h->widget->installEventFilter(ResizeWatch());
    return bar;
}

} // namespace

namespace platform {

int SetScrollInfo(CWnd* wnd, int bar, const SCROLLINFO& info, BOOL redraw)
{
    (void)redraw;
    if (!wnd || !IsLive(wnd->m_hWnd) || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    HWND h = wnd->m_hWnd;
    if (!(h->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) || !h->widget) return 0;
    WindowBars* s = BarsStateOf(h, true);
    BarState& b = s->bars[bar];
    if (info.fMask & SIF_RANGE) {
        b.nMin = info.nMin;
        b.nMax = info.nMax;
    }
    if (info.fMask & SIF_PAGE) b.nPage = static_cast<int>(info.nPage);
    if (info.fMask & SIF_POS) b.nPos = info.nPos;
    // The last position at which a full page still fits: a range of 0 to 99 with a page of 10
    // gives 99 - 9 = 90. The outer max keeps top from falling below nMin when the page exceeds the
    // range, which the clamp below relies on.
    const int top = std::max(b.nMin, b.nMax - std::max(0, b.nPage - 1));
    b.nPos = std::clamp(b.nPos, b.nMin, top);
    // Counts the units in the range, both ends included: 0 to 99 is 100 units, so a page of 100
    // needs no bar and a page of 99 does.
    const bool needed = b.nMax - b.nMin + 1 > b.nPage;
    // The QPointer is also null once Qt has deleted the bar, in which case a new one is made.
    if (!b.bar) b.bar = MakeBar(h, bar);
    const bool wasShown = b.shown;
    b.shown = needed || (info.fMask & SIF_DISABLENOSCROLL);
    s->setting = true;
    b.bar->setRange(b.nMin, top);
    b.bar->setPageStep(std::max(1, b.nPage));
    b.bar->setSingleStep(std::max(1, b.nPage / 8));
    b.bar->setValue(b.nPos);
    b.bar->setEnabled(needed);
    s->setting = false;
    LayOut(h);
    // Copied before the dispatch, because the WM_SIZE handler may set the scroll info again or
    // destroy the window.
    const int pos = b.nPos;
    // A bar that comes or goes changes the client area: the window hears
    // of its new size.
    if (wasShown != b.shown && h->client) {
        CRect client;
        wnd->GetClientRect(&client);
        Dispatch(h, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<unsigned>(client.Width()), static_cast<unsigned>(client.Height())));
    }
    return pos;
}

BOOL GetScrollInfo(CWnd* wnd, int bar, SCROLLINFO* info)
{
    if (!wnd || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    WindowBars* s = BarsStateOf(wnd->m_hWnd, false);
    if (!s || !s->bars[bar].bar) return FALSE;
    const BarState& b = s->bars[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = b.nMin;
        info->nMax = b.nMax;
    }
    if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b.nPage);
    if (info->fMask & SIF_POS) info->nPos = b.nPos;
    // The live place of the thumb, which can differ from nPos until the window sets the position.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.bar->sliderPosition();
    return TRUE;
}

int GetScrollPos(CWnd* wnd, int bar)
{
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return GetScrollInfo(wnd, bar, &info) ? info.nPos : 0;
}

bool IsScrollBarShown(CWnd* wnd, int bar)
{
    if (!wnd || (bar != SB_HORZ && bar != SB_VERT)) return false;
    WindowBars* s = BarsStateOf(wnd->m_hWnd, false);
    return s && s->bars[bar].bar && s->bars[bar].shown;
}

int ScrollBarRoom(HWND h, int bar)
{
    if (bar != SB_HORZ && bar != SB_VERT) return 0;
    WindowBars* s = BarsStateOf(h, false);
    return s && s->bars[bar].bar && s->bars[bar].shown ? Thickness() : 0;
}

void ScrollWindow(CWnd* wnd, int dx, int dy)
{
    if (!wnd || !IsLive(wnd->m_hWnd)) return;
    HWND h = wnd->m_hWnd;
    // Walks a copy, so that a change to the list of children during a move cannot break the loop;
    // IsLive skips children that are gone by then.
    for (HWND c : std::vector<HWND>(h->children))
        if (IsLive(c) && c->widget) c->widget->move(c->widget->pos() + QPoint(dx, dy));
    if (h->client) h->client->update();
    if (h->widget) h->widget->update();
}

} // namespace platform
