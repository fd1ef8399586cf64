// The time picker over QTimeEdit.
#include "platform/ui/TimeEditCtrl.h"

#include <ctime>

#include <QString>
#include <QTime>
#include <QTimeEdit>

#include "platform/ui/QtBridge.h"

namespace {

// Null when the widget is not a QTimeEdit; the callers test for that before use.
QTimeEdit* TimeEditOf(HWND window)
{
    return qobject_cast<QTimeEdit*>(platform::WidgetOf(window));
}

// Local midnight of the day of a time value, and the second of that day.
bool SplitLocal(std::int64_t nSeconds, std::int64_t& nMidnight, int& nSecond)
{
    const std::time_t t = static_cast<std::time_t>(nSeconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return false;
    // For example 13:05:09 gives 46800 + 300 + 9 = 47109.
    nSecond = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime decide whether daylight saving applies at midnight, which may differ from the
    // moment given. For the same reason midnight can't be found by subtracting nSecond.
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    // On this path nSecond is already written but nMidnight is not, so callers must not use the
    // outputs after false.
    if (midnight == static_cast<std::time_t>(-1))
        return false;
    nMidnight = static_cast<std::int64_t>(midnight);
    return true;
}

} // namespace

BOOL CTimeEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    auto* pEdit = new QTimeEdit(QTime(0, 0, 0));
    pEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    pEdit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The edit belongs to this function until it is attached; on failure it must be deleted here.
    if (!platform::AttachWidget(*this, pEdit, parent, id, style | WS_CHILD)) {
        delete pEdit;
        return FALSE;
    }
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    int nSecond = 0;
    // Keeps today's date so that GetTime works before any SetTime; the current time of day is
    // discarded.
    m_bHasDay = SplitLocal(static_cast<std::int64_t>(std::time(nullptr)), m_nDay, nSecond);
    return TRUE;
}

void CTimeEditCtrl::SetFormat(std::u16string_view format)
{
    if (QTimeEdit* pEdit = TimeEditOf(m_hWnd))
        pEdit->setDisplayFormat(QString::fromUtf16(format.data(), static_cast<qsizetype>(format.size())));
}

// Splits into locals first, so a value that can't be converted leaves both the kept date and the
// display as they were.
void CTimeEditCtrl::SetTime(std::int64_t nSeconds)
{
    std::int64_t nDay = 0;
    int nSecond = 0;
    if (!SplitLocal(nSeconds, nDay, nSecond))
        return;
    m_nDay = nDay;
    m_bHasDay = true;
    SetSecondOfDay(nSecond);
}

void CTimeEditCtrl::SetSecondOfDay(int nSecond)
{
    if (nSecond < 0 || nSecond >= 86400)
        return;
    // 47109 gives 47109 / 3600 = 13, 785 % 60 = 5 and 47109 % 60 = 9, so 13:05:09.
    if (QTimeEdit* pEdit = TimeEditOf(m_hWnd))
        pEdit->setTime(QTime(nSecond / 3600, nSecond / 60 % 60, nSecond % 60));
}

int CTimeEditCtrl::GetSecondOfDay() const
{
    const QTimeEdit* pEdit = TimeEditOf(m_hWnd);
    if (pEdit == nullptr || !pEdit->time().isValid())
        return -1;
    const QTime time = pEdit->time();
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

bool CTimeEditCtrl::GetTime(std::int64_t& nSeconds) const
{
    const int nSecond = GetSecondOfDay();
    if (nSecond < 0 || !m_bHasDay)
        return false;
    // The clock time on the kept date (mktime settles a daylight-saving
    // change within the day).
    const std::time_t day = static_cast<std::time_t>(m_nDay);
    std::tm local{};
    if (localtime_r(&day, &local) == nullptr)
        return false;
    // The clock fields are set on the broken-down date and not added to m_nDay: where clocks went
    // forward an hour in the night, noon is only 11 hours after midnight.
    local.tm_hour = nSecond / 3600;
    local.tm_min = nSecond / 60 % 60;
    local.tm_sec = nSecond % 60;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1))
        return false;
    nSeconds = static_cast<std::int64_t>(t);
    return true;
}

std::u16string CTimeEditCtrl::GetText() const
{
    const QTimeEdit* pEdit = TimeEditOf(m_hWnd);
    if (pEdit == nullptr)
        return std::u16string();
    const QString text = pEdit->text();
    // Copies the characters, since the buffer belongs to the local QString and ends with it.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
