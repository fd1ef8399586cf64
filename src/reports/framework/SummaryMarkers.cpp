/*
 * Keeps two flags per summary source in one static array shared by the whole program. The setters
 * and getters reach it through Find, so a source out of range is ignored when set and reads as
 * false.
 */
#include "reports/framework/SummaryMarkers.h"

#include <array>

namespace {

struct SMarks {
    bool bRecord = false;
    bool bSelected = false;
};

std::array<SMarks, static_cast<std::size_t>(ESummarySource::Count)>& Marks()
{
    static std::array<SMarks, static_cast<std::size_t>(ESummarySource::Count)> s_marks{};
    return s_marks;
}

SMarks* Find(ESummarySource source)
{
    const auto i = static_cast<std::size_t>(source);
    // Count equals the array size, so passing Count itself (8) already gives null, while
    // DubininRadushkevich (7) is the last valid index.
    return i < Marks().size() ? &Marks()[i] : nullptr;
}

} // namespace

void SetSummaryRecordFlag(ESummarySource source, bool bOn)
{
    if (SMarks* p = Find(source))
        p->bRecord = bOn;
}

void SetSummarySelected(ESummarySource source, bool bOn)
{
    if (SMarks* p = Find(source))
        p->bSelected = bOn;
}

bool GetSummaryRecordFlag(ESummarySource source)
{
    const SMarks* p = Find(source);
    return p != nullptr && p->bRecord;
}

bool GetSummarySelected(ESummarySource source)
{
    const SMarks* p = Find(source);
    return p != nullptr && p->bSelected;
}

bool IsSummaryOffered(ESummarySource source)
{
    return GetSummaryRecordFlag(source) && GetSummarySelected(source);
}

void ResetSummaryMarkers()
{
    Marks().fill(SMarks{});
}
