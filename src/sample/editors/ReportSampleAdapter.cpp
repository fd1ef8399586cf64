/*
 * Passes the report framework's questions on to one gas-adsorption sample, looking its collected
 * data up anew on each call and keeping nothing between calls.
 */
#include "sample/editors/ReportSampleAdapter.h"

#include "collecteddata/GasAdsCollectedData.h"
#include "reports/framework/ReportOptions.h"
#include "sample/GasAdsSample.h"

CReportOptionsBase* CReportSampleAdapter::GetReportOptions() { return m_Sample.GetReportOptions(); }

CFileSpec CReportSampleAdapter::GetSampleFileSpec() const { return m_Sample.GetFileSpec(); }

CPressureTableBase* CReportSampleAdapter::GetCollectedPoints()
{
    CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
    // A sample without collected data has no table, so callers must test for null.
    return pData != nullptr ? &pData->GetPressTable().m_Table : nullptr;
}

WORD CReportSampleAdapter::PrepareDataSet(GAD& dataSet)
{
    const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
    // On this path the data set is left as it was, unlike after a preparation that ran.
    if (pData == nullptr)
        return kNoCollectedData;
    SPreparedCollectedData prepared;
    const WORD result = pData->PrepareForReport(prepared, m_Sample.GetReportOptions());
    dataSet.TakePrepared(prepared);
    return result;
}
