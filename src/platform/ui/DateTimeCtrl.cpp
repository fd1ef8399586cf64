// The date picker over QDateEdit.
#include "platform/ui/DateTimeCtrl.h"

#include <QDateEdit>
#include <QDateTime>

#include "platform/ui/QtBridge.h"

namespace {

// Keeps a QDateEdit behind a window handle and passes calendar dates in and out of it. Both
// GetDate and SetDate fetch the widget through the cast here, which gives null when the handle has
// no date edit behind it, and time values in seconds go through those two as local time.
QDateEdit* DateEditOf(HWND window)
{
    return qobject_cast<QDateEdit*>(platform::WidgetOf(window));
}

} // namespace

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    auto* pEdit = new QDateEdit(QDate::currentDate());
    pEdit->setCalendarPopup(true);
    pEdit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // A failed attach leaves the widget with this function, so it is deleted here.
    if (!platform::AttachWidget(*this, pEdit, parent, id, style | WS_CHILD)) {
        delete pEdit;
        return FALSE;
    }
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    return TRUE;
}

CDateTimeCtrl::SDate CDateTimeCtrl::GetDate() const
{
    const QDateEdit* pEdit = DateEditOf(m_hWnd);
    if (!pEdit)
        return SDate();
    const QDate date = pEdit->date();
    return SDate{date.year(), date.month(), date.day()};
}

void CDateTimeCtrl::SetDate(const SDate& date)
{
    const QDate value(date.nYear, date.nMonth, date.nDay);
    if (QDateEdit* pEdit = DateEditOf(m_hWnd); pEdit && value.isValid())
        pEdit->setDate(value);
}

std::int64_t CDateTimeCtrl::GetLocalMidnight() const
{
    const SDate date = GetDate();
    // The QDateTime is in local time: 1970-01-01 gives -3600 where the clock is an hour ahead of
    // UTC.
    return QDateTime(QDate(date.nYear, date.nMonth, date.nDay), QTime(0, 0)).toSecsSinceEpoch();
}

void CDateTimeCtrl::SetTime(std::int64_t nSeconds)
{
    const QDate date = QDateTime::fromSecsSinceEpoch(nSeconds).date();
    SetDate(SDate{date.year(), date.month(), date.day()});
}
