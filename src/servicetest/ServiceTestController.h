#pragma once
// CServiceTestController and its wizard: the window of a unit's service
// tests in one mode (0 service-test analysis, 2 user diagnostics, 3
// scheduled user diagnostics) and the wizard that runs a queue of script
// samples in it.
//
// Stand-in: the window, its menu command and the wizard's steps are not
// built yet. The wizard keeps its run queue and report settings; the
// controller counts how often its window was asked to open. The window's
// own wizard, CServiceTestWizard (servicetest/editors), takes this place
// once the controller opens the window.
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

class CServiceTestController {
public:
    enum EMode : int { kServiceTestMode = 0, kUserDiagnosticsMode = 2, kScheduledDiagnosticsMode = 3 };

    // The unit and its log are the caller's; the view factory is kept.
    CServiceTestController(void* pUnit, void* pViewFactory, int nMode);
    virtual ~CServiceTestController();
    CServiceTestController(const CServiceTestController&) = delete;
    CServiceTestController& operator=(const CServiceTestController&) = delete;

    int GetMode() const { return m_nMode; }
    // A CSchedDiagWizard in mode 3, a CServiceTestQueueStandIn otherwise.
    CServiceTestQueueStandIn* GetWizard() const { return m_pWizard; }
    // Opens the window, or restores it and brings it to the front.
    virtual void OpenOrRestore();
    int GetOpenCount() const { return m_nOpens; }
    void* GetUnit() const { return m_pUnit; }
    void* GetViewFactory() const { return m_pViewFactory; }

private:
    void* m_pUnit;
    void* m_pViewFactory;
    int m_nMode;
    CServiceTestQueueStandIn* m_pWizard;
    int m_nOpens = 0;
};
