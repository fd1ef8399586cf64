#pragma once
// CTimeEditCtrl: a time picker: a time-of-day field with up and down
// buttons, in a display format of its own ("HH:mm:ss" by default).
//
// It works on time values (seconds since 1970): SetTime shows the local time
// of day of a value and keeps its local date; GetTime gives that date with
// the time of day shown, in local time (localtime_r and mktime, so the TZ of
// the process applies). No Qt here.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/Wnd.h"

class CTimeEditCtrl : public CWnd {
public:
    // Creates the picker as a child of the parent; it shows 00:00:00 of
    // today.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The display format, in the time-edit format letters (H hours, mm
    // minutes, ss seconds).
    void SetFormat(std::u16string_view format);
    // Shows the local time of day of the value and keeps its local date.
    void SetTime(std::int64_t nSeconds);
    // The kept date with the time of day shown, as a time value; false (the
    // value untouched) without a window or when the date cannot be made.
    bool GetTime(std::int64_t& nSeconds) const;
    // The time of day shown, in seconds since midnight; -1 without a window.
    int GetSecondOfDay() const;
    // Shows a time of day (0 to 86399 seconds since midnight).
    void SetSecondOfDay(int nSecond);
    // The text shown, in the display format; empty without a window.
    std::u16string GetText() const;

private:
    // Local midnight of the kept date.
    std::int64_t m_nDay = 0;
    bool m_bHasDay = false;
};
