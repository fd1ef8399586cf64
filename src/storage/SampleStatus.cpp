#include "storage/SampleStatus.h"

namespace NSampleStatus {

namespace {

constexpr SRow kRows[] = {
    {0, 3725},                  // "All"
    {STATUS_COMPLETE, 3726},    // "Complete"
    {STATUS_PREPARED, 3734},    // "Prepared"
    {STATUS_RUNNING, 3727},     // "Analysis running"
    {STATUS_ENTERED, 3728},     // "Entered data"
    {STATUS_DEGASSING, 3730},   // "Degassing"
    {STATUS_DEGASSED, 3731},    // "Degassed"
    {STATUS_NO_DATA, 3729},     // "No analysis data"
};

} // namespace

std::span<const SRow> GetRows()
{
    return kRows;
}

UINT StringIdOf(WORD nCode)
{
    for (const SRow& row : kRows)
        if (row.nCode == nCode)
            return row.nStringId;
    return 0;
}

} // namespace NSampleStatus
