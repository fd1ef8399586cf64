/*
 * Serves an analysis run with a plain output: event texts go to the unit's log stamped with the
 * current time, or are dropped when no log was given, and after-analysis steps do nothing.
 */
#include "analysis/AnalysisRunOutput.h"

#include "core/DateTime.h"
#include "logs/InstLog.h"

IAnalysisRunOutput::~IAnalysisRunOutput() = default;

CAnalysisRunOutputStandIn::CAnalysisRunOutputStandIn(std::shared_ptr<NInstLog::CInstLogBase> pLog)
    : m_pLog(std::move(pLog))
{
}

CAnalysisRunOutputStandIn::~CAnalysisRunOutputStandIn() = default;

void CAnalysisRunOutputStandIn::WriteEventLog(const CStr& strText)
{
    if (!m_pLog)
        return;
    CDateTime now;
    now.SetNow();
    InstLogWriteAnalysis(*m_pLog, now, strText, false);
}

void CAnalysisRunOutputStandIn::AfterAnalysis(int /*nEntry*/, const std::shared_ptr<CGasAdsSample>& /*pSample*/) {}
