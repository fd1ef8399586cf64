/*
 * Turns start, end, count and step settings into a window of record indexes whose end is excluded.
 * ComputeScrRecordWindow narrows by time first, then by count within that range. Readers come from
 * a hook; until SetScrRecordReaderHook sets it, MakeScrRecordReader returns null.
 */
#include "scriptreports/ScrRecordWindow.h"
#include "core/Seams.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

FScrRecordReaderFor& ReaderHook()
{
    static FScrRecordReaderFor s_Hook = nullptr;
    return s_Hook;
}

// The first record at or after a time of minutes; a time that is not a
// number counts as 0, one past the last millisecond finds no record.
DWORD FindTime(double dMinutes, bool bRelative, DWORD nT0, CScrRecordReader& reader)
{
    // 0.5 minutes gives 30000 ms; relative to a first record at 1200 ms, the search is for 31200.
    double dMs = std::trunc(dMinutes * 60.0 * 1000.0);
    if (!(dMs >= 0.0))
        dMs = 0.0;
    if (bRelative)
        dMs += double(nT0);
    // Compared as double, because converting a value beyond the DWORD range is undefined.
    if (dMs > double(std::numeric_limits<DWORD>::max()))
        return reader.GetRecordCount();
    return reader.FindFirstRecordAtOrAfter(DWORD(dMs));
}

} // namespace

CScrRecordReader::~CScrRecordReader() = default;

void SetScrRecordReaderHook(FScrRecordReaderFor hook) { ReaderHook() = hook; }

std::unique_ptr<CScrRecordReader> MakeScrRecordReader(CScrCollTableData* pTable)
{
    if (pTable == nullptr || ReaderHook() == nullptr)
        return nullptr;
    return ReaderHook()(pTable);
}

SScrRecordWindow ComputeScrRecordWindow(const SScrRecordWindowSettings& settings, CScrRecordReader& reader)
{
    SScrRecordWindow window;
    const DWORD nCount = reader.GetRecordCount();
    window.nStep = settings.nStep == 0 ? 1 : settings.nStep;
    // Returns before record 0 is read, which needs at least one record.
    if (nCount == 0)
        return window;
    window.nEnd = nCount;
    const DWORD nT0 = reader.GetRecordTime(0);
    const bool bRelative = settings.bRelative == 1;
    if (settings.bStartEnabled != 0)
        window.nFirst = FindTime(settings.dStart, bRelative, nT0, reader);
    if (settings.bEndEnabled != 0)
        window.nEnd = FindTime(settings.dEnd, bRelative, nT0, reader);
    // An end before the start gives an empty window.
    if (window.nEnd < window.nFirst)
        window.nEnd = window.nFirst;
    if (settings.nSelector == 1) {
        // The count is of stepped records: the last 5 at step 10 out of 100 start at 50 and give
        // 50, 60 up to 90. The product is 64-bit so that it cannot wrap.
        const std::uint64_t nM = std::uint64_t(settings.nLastCount) * window.nStep;
        if (nM < window.nEnd && window.nFirst < window.nEnd - nM)
            window.nFirst = DWORD(window.nEnd - nM);
    } else if (settings.nSelector == 0) {
        const std::uint64_t nM = std::uint64_t(settings.nFirstCount) * window.nStep;
        if (window.nFirst + nM < window.nEnd)
            window.nEnd = DWORD(window.nFirst + nM);
    }
    return window;
}

// Hundredths are cut, not rounded: 3725678 ms gives 1:02:05.67.
CStr FormatScrRecordTime(DWORD nMs)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u:%02u:%02u.%02u", unsigned(nMs / 3600000u), unsigned((nMs / 60000u) % 60u),
                  unsigned((nMs / 1000u) % 60u), unsigned((nMs / 10u) % 100u));
    return CStr::FromUtf8(text);
}

// This library's seam (core/Seams.h).
const CSeam kScrRecordReaderSeam("Script report record reader", "scriptreports", [] { return ReaderHook() != nullptr; });
