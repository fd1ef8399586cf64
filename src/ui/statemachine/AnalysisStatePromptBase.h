#pragma once
// CAnalysisStatePromptBase: the small modeless prompt of the run header that
// asks which sample ports an action concerns: one check box per port (at
// most six, 100 to 105), offered only where the port's sample exists, its
// status suits the action and the run permits it; in single-port mode a text
// instead, for the current port. OK runs the run's action for the kind and
// logs it to each selected port's sample log and the unit's event log.
#include <memory>

#include "ui/ZVFormDialog.h"

class CRunSampleList;
class CAnalysisStateInterface;
class CWizardHeader;
struct SAnalysisSampleEntry;

class CAnalysisStatePromptBase : public CZVFormDialog {
public:
    static constexpr UINT IDD_SINGLE_PORT = 1062;
    static constexpr UINT IDD_PORTS = 2239;
    static constexpr UINT IDC_FIRST_PORT = 100;
    static constexpr UINT IDC_TEXT = 2017;
    static constexpr int kMaxPorts = 6;
    // The logged texts of the kinds 0 to 3 (%1% the sample file, %2% the
    // port number).
    static constexpr UINT kLogIds[4] = {5015, 4915, 4917, 4913};

    CAnalysisStatePromptBase(CWnd* pParent, int nKind, const CStr& strTitle, CWizardHeader* pHeader,
                             CAnalysisStateInterface* pRun, std::shared_ptr<CRunSampleList> pSamples);
    ~CAnalysisStatePromptBase() override;

    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;

    int GetKind() const { return m_nKind; }
    // Whether a port is offered at all (sample, status and kind).
    static bool IsPortExcluded(int nKind, const SAnalysisSampleEntry& entry);
    void DetachHeader() { m_pHeader = nullptr; }

private:
    void LogPortAction(UINT nMessageId, const SAnalysisSampleEntry& entry, int nPort);

    CWizardHeader* m_pHeader;
    CAnalysisStateInterface* m_pRun;
    std::shared_ptr<CRunSampleList> m_pSamples;
    WORD m_bDummy = 0;
    std::int32_t m_nKind;
};
