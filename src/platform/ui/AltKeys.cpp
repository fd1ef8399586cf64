// Alt with a letter, the whole way from the key press to what it does. This
// file alone decides it, in this order:
//
//  1. The key. Alt with a printable character, without Ctrl, the Windows key
//     or the group switch, is a mnemonic (IsMnemonicKey). It is the window's
//     that has the focus: the part of a window that is no window itself (a
//     grid cell's editor) hands it to its window; a window not of ours (the
//     file chooser) keeps it for its own shortcuts; an open menu or list
//     takes it as a letter of its own. The keys of menus and lists are
//     PopupFocus.cpp's, which sees each key before this file's filter
//     (AltKeyFilter) does: the key that closed a menu or list is its alone,
//     and a key read behind it goes to the focus. Qt's own shortcuts never
//     see a mnemonic (the window accepts its ShortcutOverride).
//  2. The window's handlers. PreTranslateMessage of the window, its parents
//     and the application, then the window's WM_SYSKEYDOWN, may take it
//     (WindowHandles.cpp, TranslateEvent); no WM_SYSCHAR is sent.
//  3. The focus's own form (RouteAltKey from here on). The window with the
//     focus when its caption marks the letter, else the first label or
//     button that marks it below the form or bar that holds the focus, then
//     below each window round that in turn out to the dialog, the document
//     window or the main window's bar (MnemonicTarget). Labels and buttons
//     alone carry letters: the text of an edit or a list is the user's.
//  4. A document window: its views, in the order its frame keeps them
//     (CWnd::GetKeyViews); of those that take the focus, the first whose
//     HandleAccelerator answers true has taken it. A view answers through
//     its labels and buttons (CWnd::GetMnemonicControl, TakeMnemonic).
//  5. The document window's other controls (its button bar), in the order of
//     the windows.
//  6. The main window's menu bar: the menu whose title marks the letter
//     opens. A dialog has no menu: there the key does nothing.
//
// What the control does with it (TakeMnemonic), as the dialog manager does
// it: a button is clicked (a check box or radio button whose own letter it
// is, too), a label or group box gives the focus to the control after it. A
// letter that several controls of one form mark presses none of them: the
// focus moves to the next of them, so that each is reached in turn and none
// changes unasked. Nothing is ever typed.
#include "platform/ui/Wnd.h"
#include "platform/ui/App.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WinImpl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <vector>

namespace platform {

bool IsMnemonicKey(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers m = k->modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier))) return false;
    const QString text = k->text();
    return !text.isEmpty() && text[0].isPrint();
}

QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

QString WithoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

HWND MnemonicScope(HWND h)
{
    HWND top = h;
    while (top->parent && !(top->style & WS_POPUP) && top->kind != WndKind::MDIChild &&
           top->parent->kind != WndKind::Frame && top->parent->kind != WndKind::MDIFrame)
        top = top->parent;
    return top;
}

} // namespace platform

using namespace platform;

namespace {

// Step 1: sees every key of the application before its receiver does.
class AltKeyFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override;
};

bool AltKeyFilter::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
        return false;
    // A key reaches a window (QWindow) before its widgets: the widgets
    // that it reaches are judged.
    if (!o->isWidgetType()) return false;
    // An open menu or list has the key as a letter of its own. The rest of
    // the key that closed one, and a key that reached a closed one, were
    // taken before this filter saw them (PopupFocus.cpp).
    if (InOpenPopup(static_cast<QWidget*>(o))) return false;
    if (e->type() == QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (!IsMnemonicKey(k) || QApplication::activePopupWidget()) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w)) return false;
    // A window's own widget: its translation has the key.
    if (const HWND own = HandleOfWidget(o); own && own->widget.data() == w) return false;
    const HWND h = HandleAtOrAbove(o);
    if (h && IsLive(h) && !h->destroying && h->widget && h->widget->window() == w->window()) {
        const bool eat = TranslateWindowEvent(h, h->widget.data(), e);
        return e->type() == QEvent::KeyPress || eat;
    }
    // A window not of ours: its shortcuts have had the key.
    return e->type() == QEvent::KeyPress;
}

// Whether a window's caption marks the character for the dialog manager:
// a label or a button (group boxes too) that is shown and enabled.
bool MarksMnemonic(HWND c, QChar want)
{
    return (c->kind == WndKind::Static || c->kind == WndKind::Button) && c->widget && c->widget->isVisible() &&
           c->widget->isEnabled() && MnemonicOf(WindowTextOf(c)) == want;
}

// The shown windows below the root, depth first in the order of the windows
// (their z-order). The windows from skip down are left out, and so are the
// document windows (and their MDI client), which are not the root's.
std::vector<HWND> ShownWindowsBelow(HWND root, HWND skip = nullptr)
{
    std::vector<HWND> order;
    std::vector<HWND> pending(root->children.rbegin(), root->children.rend());
    while (!pending.empty()) {
        const HWND c = pending.back();
        pending.pop_back();
        if (c == skip || !IsLive(c) || !c->widget || !c->widget->isVisible() || c->kind == WndKind::MDIClient ||
            c->kind == WndKind::MDIChild)
            continue;
        order.push_back(c);
        pending.insert(pending.end(), c->children.rbegin(), c->children.rend());
    }
    return order;
}

// The first window below the root whose caption marks the character; the
// windows below skip were searched already.
HWND FirstMarkingBelow(HWND root, QChar want, HWND skip = nullptr)
{
    if (want.isNull()) return nullptr;
    for (const HWND c : ShownWindowsBelow(root, skip))
        if (MarksMnemonic(c, want)) return c;
    return nullptr;
}

// Step 3: the control nearest to the focus that marks the character, out to
// the scope; a document window's views are its frame's to offer (step 4).
HWND MnemonicTarget(HWND h, QChar want)
{
    const HWND top = MnemonicScope(h);
    if (h != top && MarksMnemonic(h, want)) return h;
    HWND searched = nullptr;
    for (HWND within = h == top ? top : h->parent; within; within = within->parent) {
        if (within == top && top->kind == WndKind::MDIChild) break;
        if (const HWND c = FirstMarkingBelow(within, want, searched)) return c;
        if (within == top) break;
        searched = within;
    }
    return nullptr;
}

// The control after the focus, in the order of the windows below the root,
// among the shown and enabled ones whose captions mark the character; null
// when fewer than two of them do.
HWND NextOfSeveralMarking(HWND root, QChar want)
{
    const std::vector<HWND> order = ShownWindowsBelow(root);
    std::vector<std::size_t> marking;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (MarksMnemonic(order[i], want)) marking.push_back(i);
    if (marking.size() < 2) return nullptr;
    // The focus, or the window of ours that holds it.
    std::size_t at = order.size();
    for (HWND f = HandleAtOrAbove(QApplication::focusWidget()); f && at == order.size(); f = f->parent)
        at = static_cast<std::size_t>(std::find(order.begin(), order.end(), f) - order.begin());
    for (std::size_t i : marking)
        if (at == order.size() || i > at) return order[i];
    return order[marking.front()];
}

// The focus, moved by a key: the control shows its focus mark, as it does
// when Tab reaches it (a list draws its frame only for a key's move).
void FocusByKey(HWND c)
{
    if (!c || !IsLive(c) || !c->widget) return;
    QWidget* w = c->widget;
    if (QWidget* top = w->window(); top && top->isVisible() && !top->isActiveWindow()) top->activateWindow();
    w->setFocus(Qt::ShortcutFocusReason);
}

void FocusByKey(CWnd* c)
{
    if (c) FocusByKey(c->m_hWnd);
}

// What the control does with the key (see the head of the file).
void TakeMnemonic(HWND c)
{
    if (c->parent) {
        if (const HWND next = NextOfSeveralMarking(c->parent, MnemonicOf(WindowTextOf(c)))) {
            if (next->kind == WndKind::Button && (next->style & BS_TYPEMASK) != BS_GROUPBOX)
                FocusByKey(next);
            else
                FocusByKey(ObjectOf(next->parent)->GetNextDlgTabItem(ObjectOf(next)));
            return;
        }
    }
    if (c->kind == WndKind::Button && (c->style & BS_TYPEMASK) != BS_GROUPBOX) {
        if (auto* b = qobject_cast<QAbstractButton*>(c->widget)) {
            FocusByKey(c);
            if (IsLive(c) && c->widget == b) b->click();
        }
        return;
    }
    // A label (or a group box) gives the focus to the control after it.
    if (!c->parent) return;
    FocusByKey(ObjectOf(c->parent)->GetNextDlgTabItem(ObjectOf(c)));
}

bool IsMainWindow(HWND w)
{
    return w && (w->kind == WndKind::MDIFrame || w->kind == WndKind::Frame);
}

HWND MainWindowOf(HWND w)
{
    while (w->parent) w = w->parent;
    return w;
}

// Step 6: the menu of the main window's bar whose title marks the character.
void OpenMenuMarking(HWND main, QChar want)
{
    auto* window = qobject_cast<QMainWindow*>(main->widget);
    QMenuBar* bar = window ? window->menuBar() : nullptr;
    if (!bar) return;
    for (QAction* a : bar->actions()) {
        if (a->isEnabled() && MnemonicOf(a->text()) == want) {
            bar->setActiveAction(a);
            return;
        }
    }
}

} // namespace

namespace platform {

void InstallAltKeyFilter()
{
    qApp->installEventFilter(new AltKeyFilter);
}

void RouteAltKey(HWND h, QChar key)
{
    const QChar want = key.toUpper();
    if (!IsLive(h) || want.isNull()) return;
    const HWND top = MnemonicScope(h);
    if (const HWND c = MnemonicTarget(h, want)) {
        TakeMnemonic(c);
        return;
    }
    if (top->kind == WndKind::MDIChild) {
        if (CWnd* frame = CWnd::FromHandlePermanent(top)) {
            const UINT letter = want.unicode();
            for (CAltKeyView* view : frame->GetKeyViews())
                if (view && view->CanTakeFocus() && view->HandleAccelerator(letter)) return;
        }
        if (!IsLive(top)) return;
        if (const HWND c = FirstMarkingBelow(top, want)) {
            TakeMnemonic(c);
            return;
        }
    } else if ((top->style & WS_POPUP) || !(IsMainWindow(top) || IsMainWindow(top->parent))) {
        return;
    }
    if (const HWND main = MainWindowOf(top); IsMainWindow(main)) OpenMenuMarking(main, want);
}

} // namespace platform

// The view's part of step 4.

std::vector<CAltKeyView*> CWnd::GetKeyViews()
{
    return {};
}

CWnd* CWnd::GetMnemonicControl(UINT nChar) const
{
    if (!IsLive(m_hWnd)) return nullptr;
    const HWND c = FirstMarkingBelow(m_hWnd, QChar(static_cast<char16_t>(nChar)).toUpper());
    return c ? ObjectOf(c) : nullptr;
}

void CWnd::TakeMnemonic()
{
    if (IsLive(m_hWnd)) ::TakeMnemonic(m_hWnd);
}
