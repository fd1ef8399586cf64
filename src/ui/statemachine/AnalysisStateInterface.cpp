#include "ui/statemachine/AnalysisStateInterface.h"

CAnalysisStateInterface::~CAnalysisStateInterface() = default;

CAnalysisSample::~CAnalysisSample() = default;

CAnalysisSamplesData::~CAnalysisSamplesData() = default;

CRunGraphView::~CRunGraphView() = default;

std::shared_ptr<SAnalysisSampleEntry> CAnalysisSamplesData::GetSampleEntry(int nPort) const
{
    if (nPort < 0 || nPort >= GetPortCount())
        return nullptr;
    return m_Entries[static_cast<size_t>(nPort)];
}

std::shared_ptr<CAnalysisSample> CAnalysisSamplesData::GetSample(int nPort) const
{
    const auto pEntry = GetSampleEntry(nPort);
    return pEntry ? pEntry->pSample : nullptr;
}
