// Test help: modal dialogs driven from inside their loop, clicks, typing and
// screenshots.
#include "platform/TestChecks.h"
#include "platform/TextConv.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>

#include <cxxabi.h>
#include <cstdlib>
#include <deque>
#include <memory>
#include <typeinfo>

using namespace platform;

namespace {
// First in, first out: actions are added at the back and BeginModalDialog takes from the front, so
// the order of queueing must match the order in which the dialogs open.
std::deque<std::function<void(CDialog&)>> g_modalActions;
// Alive CModalWindowsShown.
int g_modalWindowsShown = 0;

// The actions queued for dialogs that never came, emptied after each test.
std::vector<std::string> ModalActionsLeft()
{
    // The message is built from the count before the queue is cleared, so an entry left by one
    // test is reported and can't reach a dialog of the next.
    return platform::test::EmptyQueue(g_modalActions, "OnNextModalDialog", "dialogs");
}
// The comma expression registers the check while this file's statics are initialised; the bool
// exists only to give that call a place to run.
[[maybe_unused]] const bool g_modalActionsChecked = (platform::test::AddLeftoverCheck(&ModalActionsLeft), true);

std::string ClassName(const std::type_info& type)
{
    int status = 0;
    // The demangler returns a buffer from malloc, hence std::free as the deleter. On a nonzero
    // status the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// "the dialog "Title" (CSomeDlg, template 1234)".
std::string DialogName(CDialog& dialog)
{
    std::string out = "the dialog";
    // The title is read only while the window is live. Without one, or with an empty title, the
    // result is like "the dialog (CSomeDlg, template 1234)".
    const std::u16string title = IsLive(dialog.m_hWnd) ? dialog.GetWindowText() : std::u16string();
    if (!title.empty())
        out += " \"" + Utf16ToUtf8(title) + "\"";
    return out + " (" + ClassName(typeid(dialog)) + ", template " + std::to_string(dialog.m_lpszTemplateName) + ")";
}

// A null parent and an unknown id both give a null handle, which the callers below turn into
// false.
HWND Control(CWnd* parent, int id)
{
    CWnd* c = parent ? parent->GetDlgItem(id) : nullptr;
    return c ? c->m_hWnd : nullptr;
}
} // namespace

namespace platform::test {

void OnNextModalDialog(std::function<void(CDialog&)> action)
{
    g_modalActions.push_back(std::move(action));
}

int PendingModalActions()
{
    return static_cast<int>(g_modalActions.size());
}

// True lets the dialog go on to show. A null dialog passes too, and takes no action from the
// queue.
bool BeginModalDialog(CDialog* dialog)
{
    if (!dialog) return true;
    // CloseUnqueuedModal answers "must close" and this function answers "may show", hence the
    // negation.
    if (g_modalActions.empty())
        return !CloseUnqueuedModal(DialogName(*dialog));
    // The entry leaves the queue now, not when the timer fires, so a second dialog opened by the
    // action gets the entry after it. It is moved out first because pop_front destroys it.
    auto action = std::move(g_modalActions.front());
    g_modalActions.pop_front();
    HWND h = dialog->m_hWnd;
    // The window must already exist here, as the handle is dereferenced. The serial is kept so
    // that the timer can tell this window from another one found under the same handle.
    const unsigned serial = h->serial;
    // The action runs from the modal loop, once the dialog is up.
    QTimer::singleShot(0, [dialog, h, serial, action = std::move(action)] {
        // The dialog pointer is used only after this test: if the window has gone before the timer
        // fires, the action is dropped without touching the dialog.
        if (!IsLive(h) || h->serial != serial) return;
        Guarded([&] { action(*dialog); });
        // An action that returned with its dialog still up (a failed
        // assertion inside it, a button that did not end the dialog) would
        // leave the test waiting for ever: under the tests' main the
        // dialog closes and the test fails.
        if (!UnderTestMain() || HasLoopException() || !IsLive(h) || h->serial != serial || !h->widget ||
            !h->widget->isVisible())
            return;
        // The name is taken while the dialog is still up, so that the message can include its
        // title.
        FailRunningTest("the action queued for " + DialogName(*dialog) +
                        " returned with the dialog still open; it was closed");
        dialog->EndDialog(IDCANCEL);
    });
    return true;
}

// A count of 1 gives "1 entry queued with OnNextModalDialog for dialogs that never opened"; a
// count of 0 gives an empty vector, meaning nothing to report.
std::vector<std::string> QueueLeft(size_t count, const char* function, const char* windows)
{
    if (count == 0) return {};
    return {std::to_string(count) + (count == 1 ? " entry" : " entries") + " queued with " + function + " for " +
            windows + " that never opened"};
}

bool CloseUnqueuedModal(const std::string& what)
{
    // False tells the caller to show the window as usual: either no test main is running, or a
    // CModalWindowsShown is alive and the test ends the window itself.
    if (!UnderTestMain() || g_modalWindowsShown > 0) return false;
    FailRunningTest(what + " opened with nothing queued for it; it was closed at once");
    return true;
}

CModalWindowsShown::CModalWindowsShown()
{
    // A count, not a flag, so that lifetimes may nest: with two alive, the end of one leaves 1 and
    // windows still show.
    ++g_modalWindowsShown;
}

CModalWindowsShown::~CModalWindowsShown()
{
    --g_modalWindowsShown;
}

bool ClickControl(CWnd* parent, int id)
{
    HWND h = Control(parent, id);
    auto* b = h ? qobject_cast<QAbstractButton*>(h->widget) : nullptr;
    if (!b || !b->isEnabled()) return false;
    // click() runs the connected handlers before it returns, so an exception kept from one of them
    // can be thrown on to the test right after.
    b->click();
    RethrowLoopException();
    return true;
}

// Replaces the whole content and doesn't append: everything is selected first, so typing "x" over
// "abc" leaves "x". Disabled or read-only edits are refused, as they would refuse a user.
bool TypeText(CWnd* parent, int id, std::u16string_view text)
{
    HWND h = Control(parent, id);
    if (!h) return false;
    const QString t = ToQString(text);
    if (auto* e = qobject_cast<QLineEdit*>(h->widget)) {
        if (!e->isEnabled() || e->isReadOnly()) return false;
        e->setFocus();
        e->selectAll();
        e->insert(t);
        // Leaves the field marked as modified, as typing by hand would.
        e->setModified(true);
        return true;
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(h->widget)) {
        if (!e->isEnabled() || e->isReadOnly()) return false;
        e->setFocus();
        e->selectAll();
        e->insertPlainText(t);
        return true;
    }
    // Only an editable combo box has a line edit; a plain drop-down list falls through to false.
    if (auto* c = qobject_cast<QComboBox*>(h->widget); c && c->lineEdit()) {
        c->setFocus();
        c->lineEdit()->selectAll();
        c->lineEdit()->insert(t);
        return true;
    }
    return false;
}

bool ChooseListEntry(CWnd* parent, int id, int index)
{
    HWND h = Control(parent, id);
    if (!h) return false;
    if (auto* c = qobject_cast<QComboBox*>(h->widget)) {
        if (index < 0 || index >= c->count()) return false;
        // As a user's choice: the entry becomes current and is activated.
        c->setCurrentIndex(index);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so handlers of that
        // signal would hear nothing without this line.
        emit c->activated(index);
        RethrowLoopException();
        return true;
    }
    if (auto* l = qobject_cast<QListWidget*>(h->widget)) {
        if (index < 0 || index >= l->count()) return false;
        // ClearAndSelect drops any earlier selection, so one row stays selected even in a list
        // that allows several.
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        RethrowLoopException();
        return true;
    }
    return false;
}

namespace {

// Letters, digits and function keys run consecutively in both numberings, so an offset is enough:
// 'C' is 2 past 'A' and gives Key_A + 2. Zero means no mapping, and PressKey then sends nothing.
int QtKeyOf(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

// sendEvent delivers before it returns, which is why both events can live on the stack and why a
// handler's exception can be rethrown at the end.
bool SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &up);
    RethrowLoopException();
    return true;
}

} // namespace

bool TypeKeys(CWnd* window, std::u16string_view text)
{
    if (!window || !IsLive(window->m_hWnd) || !window->m_hWnd->widget) return false;
    for (char16_t ch : text) {
        // Checked again for each character because a key may close the window; the rest of the
        // text is then left untyped and the result is false.
        if (!IsLive(window->m_hWnd)) return false;
        const QChar c(ch);
        // Qt's codes for Latin letters are those of the capitals, so 'a' is sent as 0x41 while the
        // event's text stays "a".
        int key = c.toUpper().unicode();
        if (ch == u'\r' || ch == u'\n') key = Qt::Key_Return;
        else if (ch == u'\t') key = Qt::Key_Tab;
        else if (ch == u'\b') key = Qt::Key_Backspace;
        // Shift accompanies capital letters only; a symbol such as '!' is sent without it.
        SendKey(window->m_hWnd->widget, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
    return true;
}

bool PressKey(CWnd* window, UINT virtualKey, UINT modifiers)
{
    if (!window || !IsLive(window->m_hWnd) || !window->m_hWnd->widget) return false;
    const int key = QtKeyOf(virtualKey);
    if (key == 0) return false;
    Qt::KeyboardModifiers mods;
    if (modifiers & MK_SHIFT_KEY) mods |= Qt::ShiftModifier;
    if (modifiers & MK_CONTROL_KEY) mods |= Qt::ControlModifier;
    if (modifiers & MK_ALT_KEY) mods |= Qt::AltModifier;
    QString text;
    // The virtual key 'A' types "a", or "A" with Shift, and carries no text with Control. Mapped
    // keys outside this chain, such as VK_DELETE, are sent with an empty text.
    if (virtualKey >= 'A' && virtualKey <= 'Z' && !(modifiers & MK_CONTROL_KEY))
        text = (modifiers & MK_SHIFT_KEY) ? QString(QChar(virtualKey)) : QString(QChar(virtualKey)).toLower();
    else if (virtualKey >= '0' && virtualKey <= '9') text = QString(QChar(virtualKey));
    else if (virtualKey == VK_RETURN) text = QStringLiteral("\r");
    else if (virtualKey == VK_BACK) text = QStringLiteral("\b");
    else if (virtualKey == VK_TAB) text = QStringLiteral("\t");
    else if (virtualKey == VK_ESCAPE) text = QString(QChar(27));
    else if (virtualKey == VK_SPACE) text = QStringLiteral(" ");
    return SendKey(window->m_hWnd->widget, key, mods, text);
}

bool SaveScreenshot(CWnd* window, std::u16string_view path)
{
    if (!window || !IsLive(window->m_hWnd) || !window->m_hWnd->widget) return false;
    QWidget* w = window->m_hWnd->widget;
    // grab() renders the widget and its children itself, so the picture doesn't depend on what
    // covers the window.
    const QPixmap picture = w->grab();
    return !picture.isNull() && picture.save(ToQString(path), "PNG");
}

bool ScreenshotRect(CWnd* window, RECT* rect)
{
    if (!rect) return false;
    *rect = RECT{};
    if (!window || !IsLive(window->m_hWnd) || !window->m_hWnd->widget) return false;
    QWidget* w = window->m_hWnd->widget;
    // The rectangle is in screen coordinates with right and bottom exclusive: an origin x of 10
    // and a width of 200 give 10 to 210.
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height());
    return true;
}

} // namespace platform::test
