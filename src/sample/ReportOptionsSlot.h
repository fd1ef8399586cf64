#pragma once
// The report-options part of a sample (record 304) as the sample holds it:
// the report framework's CGasAdsReportOpt over the report list registered
// for samples, which also answers what the report page header takes from
// the options (IReportHeaderOptions) and what the collected data's report
// preparation and version-1 point tables take (ICollectedReportOptions).
#include <memory>

#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/ReportOptions.h"
#include "sample/SampleHeaderBlock.h"

class CSampleReportOptions : public CGasAdsReportOpt, public IReportHeaderOptions {
public:
    // Nested in the sample; reads its record (and its report types'
    // records) from the sample's file.
    explicit CSampleReportOptions(CCoordSubset* pSample);
    ~CSampleReportOptions() override;

    // ---- what the page header takes ------------------------------------------------
    CStr GetHeaderCaption() const override { return GetCaption(); }
    WORD GetShowCaption() const override { return CGasAdsReportOpt::GetShowCaption(); }
    CStr GetLogoFile() const override { return CGasAdsReportOpt::GetLogoFile(); }
    WORD GetShowLogo() const override { return CGasAdsReportOpt::GetShowLogo(); }
    double GetLogoHeight() const override { return CGasAdsReportOpt::GetLogoHeight(); }
    double GetLogoWidth() const override { return CGasAdsReportOpt::GetLogoWidth(); }
    bool UsesThermalTranspiration() const override { return CGasAdsReportOpt::UsesThermalTranspiration(); }
};

// The sample's report-options part (data id 304), nested in the sample.
std::unique_ptr<CSampleReportOptions> CreateReportOptionsPart(CCoordSubset& sample);
