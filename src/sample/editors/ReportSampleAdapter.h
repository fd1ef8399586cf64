#pragma once
// CReportSampleAdapter: a gas-adsorption sample as the report framework
// sees it (IReportSample): its report options, its file, its collected
// point table and the report preparation of its collected data. The sample
// is not owned and must outlive the adapter.
#include "reports/framework/GAD.h"

class CGasAdsSample;

class CReportSampleAdapter : public IReportSample {
public:
    // What PrepareDataSet answers for a sample without collected data.
    static constexpr WORD kNoCollectedData = 0xFFFF;

    explicit CReportSampleAdapter(CGasAdsSample& sample) : m_Sample(sample) {}

    CReportOptionsBase* GetReportOptions() override;
    CFileSpec GetSampleFileSpec() const override;
    CPressureTableBase* GetCollectedPoints() override;
    // The collected data's report preparation with the sample's report
    // options; the data set takes what it made, whatever the result.
    WORD PrepareDataSet(GAD& dataSet) override;

    CGasAdsSample& GetSample() const { return m_Sample; }

private:
    CGasAdsSample& m_Sample;
};
