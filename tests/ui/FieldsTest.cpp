/*
 * Sends key strokes as Qt events to the widgets behind the windows, and implements the recording
 * view, the event log and the fixture that the field tests share. TypeKeys and PressKey get their
 * widget from Target, which moves the focus first if needed, then send press and release and pump
 * messages, so queued work is done before the test looks. The view's overrides record a call and
 * then pass it to the base class. SetUp starts the window system before it makes the top window.
 */
#include "FieldsTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/WinImpl.h"

namespace fieldtest {

namespace {

// Gives null for a null pointer or a window that no longer exists. The key functions take that as
// nothing to type into and return.
QWidget* WidgetOf(CWnd* pWnd)
{
    if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd()))
        return nullptr;
    return pWnd->GetSafeHwnd()->widget.data();
}

void SendKey(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // sendEvent delivers at once and does not take ownership, so both events can live on the
    // stack.
    QKeyEvent press(QEvent::KeyPress, nKey, modifiers, text);
    QApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, modifiers, text);
    QApplication::sendEvent(pWidget, &release);
}

QWidget* Target(CWnd* pWnd)
{
    if (pWnd) {
        // Focus is set just when it is elsewhere, so typing again into the same control causes no
        // further focus change.
        if (!pWnd->GetFocus() || pWnd->GetFocus()->GetSafeHwnd() != pWnd->GetSafeHwnd())
            pWnd->SetFocus();
        return WidgetOf(pWnd);
    }
    return QApplication::focusWidget();
}

} // namespace

void TypeKeys(CWnd* pWnd, std::u16string_view text)
{
    QWidget* pWidget = Target(pWnd);
    if (!pWidget)
        return;
    for (const char16_t ch : text) {
        int nKey = ch;
        // Qt names letter keys by their capitals, so 'c' becomes Key_A + 2, which is Key_C. The
        // event's text keeps the typed case.
        if (ch >= u'a' && ch <= u'z')
            nKey = ch - u'a' + Qt::Key_A;
        SendKey(pWidget, nKey, Qt::NoModifier, QString(QChar(ch)));
    }
    platform::PumpMessages();
}

void PressKey(CWnd* pWnd, int nQtKey, int nModifiers, std::u16string_view text)
{
    QWidget* pWidget = Target(pWnd);
    if (!pWidget)
        return;
    SendKey(pWidget, nQtKey, Qt::KeyboardModifiers(nModifiers),
            QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
    platform::PumpMessages();
}

void PressDelete(CWnd* pWnd)
{
    PressKey(pWnd, Qt::Key_Delete);
}

void PressBackspace(CWnd* pWnd)
{
    PressKey(pWnd, Qt::Key_Backspace, 0, u"\b");
}

void PressPaste(CWnd* pWnd)
{
    // Ctrl+V carries its control character as text: V is the 22nd letter, hence 0x16.
    PressKey(pWnd, Qt::Key_V, Qt::ControlModifier, u"\x16");
}

void ClearText(CWnd* pWnd)
{
    if (auto* pEdit = dynamic_cast<CEdit*>(pWnd)) {
        pEdit->SetFocus();
        // The range 0 to -1 selects the whole text, so a single Delete empties the control. Other
        // windows just get the Delete.
        pEdit->SetSel(0, -1);
    }
    PressDelete(pWnd);
}

bool FocusWorks()
{
    CTestTopWindow top(CRect(0, 0, 200, 100));
    CEdit a;
    CEdit b;
    a.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 20), &top, 1);
    b.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 50, 50), &top, 2);
    platform::PumpMessages();
    a.SetFocus();
    platform::PumpMessages();
    // Both edits must gain the focus in turn, since one alone might have held it by chance.
    const bool bFirst = CWnd::GetFocus() && CWnd::GetFocus()->GetSafeHwnd() == a.GetSafeHwnd();
    b.SetFocus();
    platform::PumpMessages();
    const bool bSecond = CWnd::GetFocus() && CWnd::GetFocus()->GetSafeHwnd() == b.GetSafeHwnd();
    return bFirst && bSecond;
}

CTestTopWindow::CTestTopWindow(const CRect& rect)
{
    CreateEx(0, nullptr, u"Form fields", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0);
    platform::PumpMessages();
}

CTestFormView::CTestFormView(CWnd* pFrame, UINT nTemplateId) : CZVFormView(pFrame, nTemplateId) {}

void CTestFormView::ShowMessage(const CStr& strText)
{
    messages.push_back(strText);
    if (CWnd* pLine = GetDlgItem(1310))
        pLine->SetWindowText(strText.ToU16String());
    CZVFormView::ShowMessage(strText);
}

void CTestFormView::SetFieldError(CZVField* pField)
{
    errorsSet.push_back(pField);
    CZVFormView::SetFieldError(pField);
}

void CTestFormView::ClearFieldError(CZVField* pField)
{
    errorsCleared.push_back(pField);
    CZVFormView::ClearFieldError(pField);
}

void CEventLog::Listen(CEventServer& server, int nType)
{
    // The handler captures its own shared pointer, so the entries stay alive for events that
    // arrive after the log is gone.
    auto pEntries = m_pEntries;
    server.AddHandlerRecord(
        nType, pEntries.get(),
        [pEntries, nType](zEvent* pEvt) {
            pEntries->push_back({nType, pEvt->id, pEvt->sender});
            return 0;
        },
        0, 0);
}

std::vector<int> CEventLog::Types() const
{
    std::vector<int> types;
    for (const SEntry& entry : *m_pEntries)
        types.push_back(entry.nType);
    return types;
}

void FieldsTest::SetUp()
{
    platform::EnsureWindowSystem();
    // Set after the window system starts, because a starting QApplication can switch to the
    // environment's locale.
    std::setlocale(LC_ALL, "C");
    m_pTop = new CTestTopWindow();
}

void FieldsTest::TearDown()
{
    if (m_pTop) {
        m_pTop->DestroyWindow();
        delete m_pTop;
        m_pTop = nullptr;
    }
    platform::PumpMessages();
}

} // namespace fieldtest
