#pragma once
// The queue of scheduled user diagnostics: the wizard of the scheduled
// service-test window (mode 3), which runs a queue of script samples.
//
// Stand-in: the scheduled wizard's steps are not built yet; it keeps its run
// queue and report settings. The window itself is CServiceTestController
// (servicetest/editors).
#include <vector>

#include "core/FileSpec.h"
#include "platform/Types.h"

class CServiceTestQueueStandIn {
public:
    virtual ~CServiceTestQueueStandIn();

    // The script samples to run, in order.
    void SetRunQueue(const std::vector<CFileSpec>& files) { m_RunQueue = files; }
    const std::vector<CFileSpec>& GetRunQueue() const { return m_RunQueue; }
    void SetReportEnabled(bool bEnabled) { m_bReport = bEnabled ? 1 : 0; }
    bool IsReportEnabled() const { return m_bReport != 0; }
    void SetReportSetting(WORD nSetting) { m_nReportSetting = nSetting; }
    WORD GetReportSetting() const { return m_nReportSetting; }

private:
    std::vector<CFileSpec> m_RunQueue;
    WORD m_bReport = 0;
    WORD m_nReportSetting = 15;
};

// The wizard of scheduled diagnostics (mode 3).
class CSchedDiagWizard : public CServiceTestQueueStandIn {};
