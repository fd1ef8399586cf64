/*
 * Creates a sample's report options with the sample as parent and gives the caller sole ownership.
 */
#include "sample/ReportOptionsSlot.h"

CSampleReportOptions::CSampleReportOptions(CCoordSubset* pSample) : CGasAdsReportOpt(pSample) {}

CSampleReportOptions::~CSampleReportOptions() = default;

std::unique_ptr<CSampleReportOptions> CreateReportOptionsPart(CCoordSubset& sample)
{
    return std::make_unique<CSampleReportOptions>(&sample);
}
