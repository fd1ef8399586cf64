#pragma once
// What an analysis run hands to the unit's windows: the texts of its
// instrument event log (a port started, a port ended) and the after-analysis
// steps of a port's sample (its report to the report destination, the
// after-analysis options), which the analysis wizard's settings decide.
//
// CAnalysisRunOutputStandIn serves until the analysis windows provide their
// own: it writes the event-log texts into the unit's log when it was given
// one (category Analysis, not for the audit trail) and outputs no report.
#include <memory>

#include "core/Str.h"

class CGasAdsSample;
namespace NInstLog {
class CInstLogBase;
}

class IAnalysisRunOutput {
public:
    virtual ~IAnalysisRunOutput();
    // A text for the unit's instrument event log.
    virtual void WriteEventLog(const CStr& strText) = 0;
    // The after-analysis steps of the sample of the run-list entry.
    virtual void AfterAnalysis(int nEntry, const std::shared_ptr<CGasAdsSample>& pSample) = 0;
};

class CAnalysisRunOutputStandIn : public IAnalysisRunOutput {
public:
    explicit CAnalysisRunOutputStandIn(std::shared_ptr<NInstLog::CInstLogBase> pLog = nullptr);
    ~CAnalysisRunOutputStandIn() override;
    void WriteEventLog(const CStr& strText) override;
    void AfterAnalysis(int nEntry, const std::shared_ptr<CGasAdsSample>& pSample) override;

private:
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
};
