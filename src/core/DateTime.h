#pragma once
// CDateTime: a broken-down local time in nine signed 16-bit fields (the order
// of struct tm), with date and time texts made on request.
//
// Stored form: exactly 18 bytes, the nine fields in order as little-endian
// signed 16-bit integers; no marker or version; the texts are never stored.
// All nine fields 0 mean "no time set".
#include <cstdint>
#include <ctime>
#include <istream>
#include <ostream>

#include "core/Str.h"
#include "platform/Types.h"

class CDateTime {
public:
    CDateTime();                          // cleared, empty texts
    explicit CDateTime(__time64_t time);  // SetFromTime
    // Copies and assignment take the nine fields only; the texts are caches.
    CDateTime(const CDateTime& other);
    CDateTime& operator=(const CDateTime& other);

    // This record becomes the current time (texts emptied); returns itself.
    CDateTime& SetNow();
    void Clear();
    bool IsZero() const;
    bool operator==(const CDateTime& other) const;   // the nine fields only
    bool operator!=(const CDateTime& other) const { return !(*this == other); }

    // Copies the nine fields, each narrowed to 16 bits.
    void SetFromTm(const std::tm& tm);
    // Broken-down local time of `time` (seconds since 1970). A time the
    // runtime cannot convert, or whose year does not fit the 16-bit field,
    // clears the record.
    void SetFromTime(__time64_t time);
    // Seconds since 1970 of the local time the fields describe (normalised on
    // a copy); 0 when negative or not convertible.
    __time64_t GetTime() const;
    std::tm GetTm() const;

    // The date in the locale's short-date format ("%x"), the time in its time
    // format ("%X"), and both joined by one blank. Empty for a cleared record,
    // and empty while text formatting is not available (before the main
    // window exists); GetDateTimeText is empty when either part is.
    const CStr& FormatDate();
    const CStr& FormatTime();
    const CStr& GetDateTimeText();

    // Text formatting is off at start; the main frame switches it on once it
    // exists.
    static void SetTextFormattingAvailable(bool available);
    static bool IsTextFormattingAvailable();

    static constexpr DWORD GetSize() { return 18; }
    // Reads the 18 bytes; false on a short stream (fields hold what was read).
    bool ReadData(std::istream& is);
    bool WriteData(std::ostream& os) const;

    // Field access.
    short GetSecond() const { return m_nSecond; }
    short GetMinute() const { return m_nMinute; }
    short GetHour() const { return m_nHour; }
    short GetDay() const { return m_nDay; }
    short GetMonth() const { return m_nMonth; }          // 0 = January
    short GetYear() const { return m_nYear; }            // years since 1900
    short GetWeekday() const { return m_nWeekday; }      // 0 = Sunday
    short GetDayOfYear() const { return m_nDayOfYear; }  // 0 .. 365
    short GetDaylightSaving() const { return m_nDaylightSaving; }

private:
    std::int16_t m_nSecond;
    std::int16_t m_nMinute;
    std::int16_t m_nHour;
    std::int16_t m_nDay;
    std::int16_t m_nMonth;
    std::int16_t m_nYear;
    std::int16_t m_nWeekday;
    std::int16_t m_nDayOfYear;
    std::int16_t m_nDaylightSaving;
    CStr m_strDate;
    CStr m_strTime;
    CStr m_strDateTime;
};
