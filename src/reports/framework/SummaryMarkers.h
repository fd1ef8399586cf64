#pragma once
// The program-wide summary markers: for each report type whose result the
// summary report can show, whether the settings record read last asks for
// it ("record says summary") and whether the report options selected the
// type ("selected"). The summary offers a source's items only while both
// are set. One small registry, reset with the report options.
#include <cstddef>

enum class ESummarySource : std::size_t {
    BET = 0,
    TPlot,
    BJH,
    HK,
    MP,
    Dubinin,
    BJHDesorption,   // BJH is the adsorption branch
    DubininRadushkevich,   // Dubinin is the Dubinin-Astakhov items
    Count
};

void SetSummaryRecordFlag(ESummarySource source, bool bOn);
void SetSummarySelected(ESummarySource source, bool bOn);
bool GetSummaryRecordFlag(ESummarySource source);
bool GetSummarySelected(ESummarySource source);
// Both markers set.
bool IsSummaryOffered(ESummarySource source);
// Clears every marker.
void ResetSummaryMarkers();
