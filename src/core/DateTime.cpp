/*
 * Converts between seconds since 1970 and a local time held in 16-bit fields, stores those fields
 * as a fixed-size record and makes locale texts from them. Times enter through SetFromTime, which
 * clears the record when it cannot represent the value, and leave through GetTime, on which the
 * formatting methods build. The texts are rebuilt at every request, and stay empty until a
 * process-wide switch is turned on.
 */
#include "core/DateTime.h"

#include <atomic>
#include <chrono>
#include <cwchar>
#include <limits>

#include "core/BinaryIO.h"

namespace {

// Shared by all records; atomic, so one thread may switch it while others format.
std::atomic<bool> g_textFormattingAvailable{false};

// For a tm_year the upper limit 32767 stands for the year 34667, since tm_year counts from 1900.
bool FitsInt16(int value) {
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

// Formats `time` (seconds since 1970) as local time with a wcsftime format
// of the current C locale.
CStr FormatLocal(__time64_t time, const wchar_t* format) {
    const auto t = static_cast<std::time_t>(time);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        return CStr();
    }
    wchar_t buffer[256];
    // wcsftime returns 0 when the text does not fit and leaves the buffer unspecified; taking
    // exactly n characters then yields an empty text.
    const std::size_t n = std::wcsftime(buffer, sizeof(buffer) / sizeof(buffer[0]), format, &tm);
    return CStr::FromWide(std::wstring_view(buffer, n));
}

} // namespace

CDateTime::CDateTime()
    : m_nSecond(0), m_nMinute(0), m_nHour(0), m_nDay(0), m_nMonth(0), m_nYear(0),
      m_nWeekday(0), m_nDayOfYear(0), m_nDaylightSaving(0) {}

CDateTime::CDateTime(__time64_t time) : CDateTime() { SetFromTime(time); }

CDateTime::CDateTime(const CDateTime& other) : CDateTime() { *this = other; }

// The target's cached texts are not touched and may describe its former time, which does no harm
// because each formatting method empties its text before use.
CDateTime& CDateTime::operator=(const CDateTime& other) {
    m_nSecond = other.m_nSecond;
    m_nMinute = other.m_nMinute;
    m_nHour = other.m_nHour;
    m_nDay = other.m_nDay;
    m_nMonth = other.m_nMonth;
    m_nYear = other.m_nYear;
    m_nWeekday = other.m_nWeekday;
    m_nDayOfYear = other.m_nDayOfYear;
    m_nDaylightSaving = other.m_nDaylightSaving;
    return *this;
}

CDateTime& CDateTime::SetNow() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    m_strDate.Empty();
    m_strTime.Empty();
    m_strDateTime.Empty();
    SetFromTime(static_cast<__time64_t>(seconds));
    return *this;
}

void CDateTime::Clear() { *this = CDateTime(); }

// A converted time can never look cleared, because its day of the month is at least 1.
bool CDateTime::IsZero() const {
    return m_nSecond == 0 && m_nMinute == 0 && m_nHour == 0 && m_nDay == 0 && m_nMonth == 0 &&
           m_nYear == 0 && m_nWeekday == 0 && m_nDayOfYear == 0 && m_nDaylightSaving == 0;
}

// The daylight-saving flag counts too: the two passes through the hour repeated in autumn show the
// same clock time but compare unequal.
bool CDateTime::operator==(const CDateTime& other) const {
    return m_nSecond == other.m_nSecond && m_nMinute == other.m_nMinute && m_nHour == other.m_nHour &&
           m_nDay == other.m_nDay && m_nMonth == other.m_nMonth && m_nYear == other.m_nYear &&
           m_nWeekday == other.m_nWeekday && m_nDayOfYear == other.m_nDayOfYear &&
           m_nDaylightSaving == other.m_nDaylightSaving;
}

// Nothing is checked here; a caller with an unusual year must test its range first, as SetFromTime
// does.
void CDateTime::SetFromTm(const std::tm& tm) {
    m_nSecond = static_cast<std::int16_t>(tm.tm_sec);
    m_nMinute = static_cast<std::int16_t>(tm.tm_min);
    m_nHour = static_cast<std::int16_t>(tm.tm_hour);
    m_nDay = static_cast<std::int16_t>(tm.tm_mday);
    m_nMonth = static_cast<std::int16_t>(tm.tm_mon);
    m_nYear = static_cast<std::int16_t>(tm.tm_year);
    m_nWeekday = static_cast<std::int16_t>(tm.tm_wday);
    m_nDayOfYear = static_cast<std::int16_t>(tm.tm_yday);
    m_nDaylightSaving = static_cast<std::int16_t>(tm.tm_isdst);
}

void CDateTime::SetFromTime(__time64_t time) {
    static_assert(sizeof(std::time_t) >= sizeof(__time64_t), "time_t holds every 64-bit time");
    std::tm tm{};
    const auto t = static_cast<std::time_t>(time);
    // A time the runtime cannot convert, or whose year would not survive the
    // narrowing to 16 bits, leaves no time set rather than a wrong one.
    if (localtime_r(&t, &tm) == nullptr || !FitsInt16(tm.tm_year)) {
        Clear();
        return;
    }
    SetFromTm(tm);
}

std::tm CDateTime::GetTm() const {
    std::tm tm{};
    tm.tm_sec = m_nSecond;
    tm.tm_min = m_nMinute;
    tm.tm_hour = m_nHour;
    tm.tm_mday = m_nDay;
    tm.tm_mon = m_nMonth;
    tm.tm_year = m_nYear;
    tm.tm_wday = m_nWeekday;
    tm.tm_yday = m_nDayOfYear;
    tm.tm_isdst = m_nDaylightSaving;
    return tm;
}

__time64_t CDateTime::GetTime() const {
    std::tm tm = GetTm();   // mktime normalises the copy, not the record
    // mktime works from the date, clock and daylight-saving fields and ignores weekday and day of
    // year. A cleared record means day 0 of January 1900, which lies before 1970 and therefore
    // gives 0, as does the -1 that mktime returns on failure.
    const std::time_t t = std::mktime(&tm);
    return t < 0 ? 0 : static_cast<__time64_t>(t);
}

const CStr& CDateTime::FormatDate() {
    m_strDate.Empty();
    if (!IsZero() && IsTextFormattingAvailable()) {
        m_strDate = FormatLocal(GetTime(), L"%x");
    }
    return m_strDate;
}

const CStr& CDateTime::FormatTime() {
    m_strTime.Empty();
    if (!IsZero() && IsTextFormattingAvailable()) {
        m_strTime = FormatLocal(GetTime(), L"%X");
    }
    return m_strTime;
}

const CStr& CDateTime::GetDateTimeText() {
    // Both parts are rebuilt first, so the joined text never mixes in an older date or time. The
    // returned reference is to a member that the next call overwrites.
    FormatDate();
    FormatTime();
    m_strDateTime.Empty();
    if (!m_strDate.IsEmpty() && !m_strTime.IsEmpty()) {
        m_strDateTime = m_strDate + u" " + m_strTime;
    }
    return m_strDateTime;
}

void CDateTime::SetTextFormattingAvailable(bool available) { g_textFormattingAvailable = available; }

bool CDateTime::IsTextFormattingAvailable() { return g_textFormattingAvailable; }

bool CDateTime::ReadData(std::istream& is) {
    // This order is the stored format and must match the list in WriteData; changing one alone
    // would exchange fields in existing records.
    std::int16_t* const fields[] = {&m_nSecond, &m_nMinute, &m_nHour, &m_nDay, &m_nMonth,
                                    &m_nYear, &m_nWeekday, &m_nDayOfYear, &m_nDaylightSaving};
    for (std::int16_t* field : fields) {
        // Read into a temporary, so the field at which the stream ends keeps its former value.
        std::int16_t value = 0;
        if (!NBinaryIO::ReadI16(is, value)) {
            return false;
        }
        *field = value;
    }
    return is.good();
}

bool CDateTime::WriteData(std::ostream& os) const {
    const std::int16_t fields[] = {m_nSecond, m_nMinute, m_nHour, m_nDay, m_nMonth,
                                   m_nYear, m_nWeekday, m_nDayOfYear, m_nDaylightSaving};
    // Single writes go unchecked because a failed stream stays failed; the state after the loop
    // covers them all.
    for (std::int16_t field : fields) {
        NBinaryIO::WriteI16(os, field);
    }
    return os.good();
}
