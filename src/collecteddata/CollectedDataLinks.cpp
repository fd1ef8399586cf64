/*
 * Gives the three link interfaces their virtual destructors out of line, in one place.
 */
#include "collecteddata/CollectedDataLinks.h"

ICollectedSampleInfo::~ICollectedSampleInfo() = default;
ICollectedReportOptions::~ICollectedReportOptions() = default;
ICollectedPointSource::~ICollectedPointSource() = default;
