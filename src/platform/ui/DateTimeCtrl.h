#pragma once
// CDateTimeCtrl: a date picker (a date field with a drop-down calendar). It
// gives its date as a calendar date; the time of day is not kept. No Qt
// here.
#include "platform/ui/Wnd.h"

class CDateTimeCtrl : public CWnd {
public:
    struct SDate {
        int nYear = 1970;
        int nMonth = 1;
        int nDay = 1;
        bool operator==(const SDate&) const = default;
    };

    // Creates the picker as a child of the parent; it shows today.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The date shown; the date of time value 0 without a window.
    SDate GetDate() const;
    // Shows the date (an invalid date is ignored).
    void SetDate(const SDate& date);
    // The date shown at local midnight, in seconds since 1970.
    std::int64_t GetLocalMidnight() const;
    // Shows the local date of the time (seconds since 1970).
    void SetTime(std::int64_t nSeconds);
};
