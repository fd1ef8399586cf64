// The up-down control: its widget (two arrow buttons), its messages and the
// step it takes on a click or an arrow key in the buddy.
#include "platform/ui/SpinButtonCtrl.h"

#include "platform/ui/QtText.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinImpl.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cstdint>

using namespace platform;

namespace {

// Runs an up-down control whose range, position and buddy live in its Qt widget, while the
// CSpinButtonCtrl methods reach them through UDM_ messages that SpinProc answers. Arrow clicks,
// arrow keys in the buddy and Step all end in DoStep, which takes up the buddy's number, asks the
// parent with UDN_DELTAPOS, moves the position and reports it with scroll messages. With
// UDS_SETBUDDYINT the buddy's text and the position feed each other, so reading the position can
// change it. Parent handlers may destroy the control, hence the serial checks after calls out.
constexpr int kDefaultLower = 0;
constexpr int kDefaultUpper = 100;

// The widget holds the control's state: range, position and buddy.
class SpinWidget : public QWidget {
public:
    explicit SpinWidget(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        m_pUp = MakeArrow(Qt::UpArrow);
        m_pDown = MakeArrow(Qt::DownArrow);
        m_pLayout = new QBoxLayout(QBoxLayout::TopToBottom, this);
        m_pLayout->setContentsMargins(0, 0, 0, 0);
        m_pLayout->setSpacing(0);
        m_pLayout->addWidget(m_pUp);
        m_pLayout->addWidget(m_pDown);
        connect(m_pUp, &QToolButton::clicked, this, [this] { StepFromWidget(true); });
        connect(m_pDown, &QToolButton::clicked, this, [this] { StepFromWidget(false); });
    }

    // Left and right arrows side by side (UDS_HORZ); the right one is "up".
    void SetHorizontal(bool bHorizontal)
    {
        // The up button is the right arrow here and must come second in the layout, so both
        // buttons are taken out and added again in the new order. Direction alone would leave "up"
        // on the left.
        m_pLayout->setDirection(bHorizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_pUp->setArrowType(bHorizontal ? Qt::RightArrow : Qt::UpArrow);
        m_pDown->setArrowType(bHorizontal ? Qt::LeftArrow : Qt::DownArrow);
        m_pLayout->removeWidget(m_pUp);
        m_pLayout->removeWidget(m_pDown);
        m_pLayout->addWidget(bHorizontal ? m_pDown : m_pUp);
        m_pLayout->addWidget(bHorizontal ? m_pUp : m_pDown);
    }

    // Moves the key filter from the old buddy to the new one; a null or dead handle just leaves
    // the control without a buddy. The serial is kept so that Buddy can tell when the handle has
    // come to mean another window.
    void SetBuddy(HWND buddy)
    {
        if (m_pBuddyWidget)
            m_pBuddyWidget->removeEventFilter(this);
        m_buddy = buddy;
        m_nBuddySerial = SerialOf(buddy);
        m_pBuddyWidget = IsLive(buddy) ? buddy->widget.data() : nullptr;
        if (m_pBuddyWidget)
            m_pBuddyWidget->installEventFilter(this);
    }
    HWND Buddy() const { return SerialOf(m_buddy) == m_nBuddySerial && m_nBuddySerial != 0 ? m_buddy : nullptr; }

    // The ends may be given in reverse, lower above upper. Min and Max put them in order for
    // clamping, while DoStep uses the original order to decide which way "up" counts.
    int lower = kDefaultLower;
    int upper = kDefaultUpper;
    int pos = kDefaultLower;

    int Min() const { return std::min(lower, upper); }
    int Max() const { return std::max(lower, upper); }
    int Clamp(int x) const { return std::clamp(x, Min(), Max()); }

    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

protected:
    // Up and down keys in the buddy step the control (UDS_ARROWKEYS).
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pBuddyWidget || event->type() != QEvent::KeyPress)
            return QWidget::eventFilter(watched, event);
        HWND h = HandleOfWidget(this);
        if (!h || !(h->style & UDS_ARROWKEYS) || !isEnabled())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // Returning true afterwards keeps the key from the buddy, so an edit field does not also
        // move its caret.
        StepFromWidget(key == Qt::Key_Up);
        return true;
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            m_pUp->setEnabled(isEnabled());
            m_pDown->setEnabled(isEnabled());
        }
        QWidget::changeEvent(event);
    }

private:
    QToolButton* MakeArrow(Qt::ArrowType arrow)
    {
        auto* pButton = new QToolButton(this);
        pButton->setArrowType(arrow);
        pButton->setFocusPolicy(Qt::NoFocus);
        // A held button emits clicked again and again, and each click is one step.
        pButton->setAutoRepeat(true);
        // Ignoring the size hints lets the two buttons share whatever room the control has,
        // however small.
        pButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        pButton->setMinimumSize(1, 1);
        return pButton;
    }

    void StepFromWidget(bool up);

    QToolButton* m_pUp;
    QToolButton* m_pDown;
    QBoxLayout* m_pLayout;
    HWND m_buddy = nullptr;
    unsigned m_nBuddySerial = 0;
    // Watched separately from the handle: it becomes null when Qt deletes the widget, so SetBuddy
    // never removes a filter from a dead one.
    QPointer<QWidget> m_pBuddyWidget;
};

SpinWidget* SpinOf(HWND h)
{
    return IsLive(h) ? dynamic_cast<SpinWidget*>(h->widget.data()) : nullptr;
}

// The number the buddy shows (thousands separators and blanks ignored);
// false when it shows none.
bool BuddyNumber(HWND buddy, int& value)
{
    if (!IsLive(buddy))
        return false;
    QString text = WindowTextOf(buddy).trimmed();
    text.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    // Parsed as 64 bits, so that a number such as 3000000000 is read and then refused by the range
    // check instead of being cut down to an int. "1,250" gives 1250; empty text fails.
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < INT_MIN || n > INT_MAX)
        return false;
    value = static_cast<int>(n);
    return true;
}

void ShowInBuddy(HWND h, SpinWidget* spin)
{
    if (!(h->style & UDS_SETBUDDYINT))
        return;
    HWND buddy = spin->Buddy();
    if (!buddy)
        return;
    QString text = QString::number(spin->pos);
    // Widened before abs, since the absolute value of INT_MIN does not fit an int.
    if (!(h->style & UDS_NOTHOUSANDS) && std::abs(static_cast<long long>(spin->pos)) >= 1000) {
        const bool negative = spin->pos < 0;
        QString digits = QString::number(std::abs(static_cast<long long>(spin->pos)));
        // Works from the right on the digits without the sign: 1234567 becomes 1234,567 at i = 4
        // and 1,234,567 at i = 1. Setting the minus aside avoids results such as "-,123,456".
        for (int i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
        text = negative ? QLatin1Char('-') + digits : digits;
    }
    // An unchanged text is not set again, which spares the buddy a needless change.
    if (WindowTextOf(buddy) != text)
        SetWindowTextOf(buddy, text);
}

// One step, whatever started it. The parent can refuse it by returning nonzero from UDN_DELTAPOS,
// or alter its size by changing iDelta.
void DoStep(HWND h, bool up)
{
    SpinWidget* spin = SpinOf(h);
    if (!spin)
        return;
    const unsigned serial = SerialOf(h);
    // Takes up a number typed into the buddy since the last step, so that the step starts from
    // what the user sees. An unreadable text leaves the position as it was.
    if (h->style & UDS_SETBUDDYINT) {
        int shown = 0;
        if (BuddyNumber(spin->Buddy(), shown))
            spin->pos = spin->Clamp(shown);
    }
    // With a lower end of 100 and an upper end of 0, "up" counts by -1, towards 0.
    const int towardsUpper = spin->upper >= spin->lower ? 1 : -1;
    NMUPDOWN nm;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = spin->pos;
    nm.iDelta = up ? towardsUpper : -towardsUpper;
    if (NotifyParent(h, &nm.hdr) != 0 || SerialOf(h) != serial)
        return;
    // Added in 64 bits, because the parent may have put any int into iDelta. An overshoot with
    // UDS_WRAP lands on the opposite end, not on the remainder: in 0 to 100, 98 plus 5 gives 0,
    // and 100 without the style.
    const long long wanted = static_cast<long long>(spin->pos) + nm.iDelta;
    int next;
    if (wanted > spin->Max())
        next = (h->style & UDS_WRAP) ? spin->Min() : spin->Max();
    else if (wanted < spin->Min())
        next = (h->style & UDS_WRAP) ? spin->Max() : spin->Min();
    else
        next = static_cast<int>(wanted);
    const bool moved = next != spin->pos;
    spin->pos = next;
    if (moved)
        ShowInBuddy(h, spin);
    if (SerialOf(h) != serial || !h->parent)
        return;
    const UINT message = (h->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // Sent even when the position did not move. lParam carries the control's handle, which tells
    // the parent this message from one of its own scroll bars, where it is 0.
    Dispatch(h->parent, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(spin->pos)),
             reinterpret_cast<LPARAM>(h));
    // Checked again, since the handler of the first message may have destroyed the control.
    if (SerialOf(h) == serial && h->parent)
        Dispatch(h->parent, message, MAKEWPARAM(SB_ENDSCROLL, static_cast<unsigned>(spin->pos)),
                 reinterpret_cast<LPARAM>(h));
}

void SpinWidget::StepFromWidget(bool up)
{
    if (HWND h = HandleOfWidget(this))
        Guarded([&] { DoStep(h, up); });
}

} // namespace

namespace platform {

// UDS_HORZ shapes the widget here, once; the code that steps and shows the number reads the other
// styles from the window each time.
QWidget* MakeSpinWidget(DWORD style, QWidget* parent)
{
    auto* spin = new SpinWidget(parent);
    if (style & UDS_HORZ)
        spin->SetHorizontal(true);
    return spin;
}

// Leaves handled untouched when the window has no spin widget, and clears it for messages it does
// not know.
LRESULT SpinProc(HWND h, UINT m, WPARAM w, LPARAM l, bool& handled)
{
    SpinWidget* spin = SpinOf(h);
    if (!spin)
        return 0;
    handled = true;
    switch (m) {
    case UDM_SETRANGE:
        // The upper end is in the low word and the lower end in the high word. The cast to short
        // restores the sign: 0xFFFB is -5.
        spin->upper = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l)));
        spin->lower = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l)));
        // The position is pulled into the new range, but the buddy keeps its text until the
        // position is next shown.
        spin->pos = spin->Clamp(spin->pos);
        return 0;
    case UDM_GETRANGE:
        return static_cast<LRESULT>(MAKELPARAM(static_cast<unsigned>(spin->upper) & 0xFFFF,
                                               static_cast<unsigned>(spin->lower) & 0xFFFF));
    case UDM_SETRANGE32:
        spin->lower = static_cast<int>(w);
        spin->upper = static_cast<int>(l);
        spin->pos = spin->Clamp(spin->pos);
        return 0;
    case UDM_GETRANGE32:
        if (w)
            *reinterpret_cast<int*>(w) = spin->lower;
        if (l)
            *reinterpret_cast<int*>(l) = spin->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = spin->pos;
        const int wanted = m == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l)))
                                           : static_cast<int>(l);
        spin->pos = spin->Clamp(wanted);
        ShowInBuddy(h, spin);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        if (h->style & UDS_SETBUDDYINT) {
            int shown = 0;
            // Comparing with the clamped value tests whether the number is in range. If the buddy
            // shows 250 in a range of 0 to 100, the old position stays and error is set; without a
            // buddy there is no error.
            if (BuddyNumber(spin->Buddy(), shown) && shown == spin->Clamp(shown))
                spin->pos = shown;
            else
                error = spin->Buddy() != nullptr;
        }
        if (m == UDM_GETPOS32) {
            if (l)
                *reinterpret_cast<BOOL*>(l) = error ? TRUE : FALSE;
            return spin->pos;
        }
        // The low word holds the low 16 bits of the position and the high word the error flag, so
        // positions beyond 16 bits need UDM_GETPOS32.
        return static_cast<LRESULT>(MAKELPARAM(static_cast<unsigned>(spin->pos) & 0xFFFF, error ? 1u : 0u));
    }
    case UDM_SETBUDDY: {
        HWND old = spin->Buddy();
        spin->SetBuddy(reinterpret_cast<HWND>(w));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(spin->Buddy());
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform

// ---------------------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(u"msctls_updown32", u"", style | WS_CHILD, rect, parent, id);
}

void CSpinButtonCtrl::SetRange(short lower, short upper)
{
    // Going through unsigned short keeps the sign bits of a negative end out of the other word.
    SendMessage(UDM_SETRANGE, 0,
                MAKELPARAM(static_cast<unsigned short>(upper), static_cast<unsigned short>(lower)));
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    // A negative lower end is sign-extended into WPARAM and comes back unchanged when SpinProc
    // casts it to int.
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos));
}

// May update the stored position from the buddy. pError can be null; SpinProc then skips the flag.
int CSpinButtonCtrl::GetPos32(BOOL* pError) const
{
    return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(pError)));
}

// Returns the previous buddy, or null if there was none or it has since been destroyed. Passing
// null detaches the current one.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    HWND old = reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr)));
    return old ? CWnd::FromHandle(old) : nullptr;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    HWND buddy = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY));
    return buddy ? CWnd::FromHandle(buddy) : nullptr;
}

// Takes the same path as a click, so the parent is asked and told in the same way; does nothing
// without a live window.
void CSpinButtonCtrl::Step(bool up)
{
    if (IsLive(m_hWnd))
        DoStep(m_hWnd, up);
}
