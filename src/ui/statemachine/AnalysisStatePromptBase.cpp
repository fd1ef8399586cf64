/*
 * Builds the port prompt from the sample list and the run, then carries out one of four run
 * commands when OK is pressed. The check boxes write straight into the bSelected fields of the
 * shared sample entries, so the constructor clears and presets them and OnOKProcessing reads them
 * back. The header and the run are held as plain pointers and tested before use. The header hears
 * of the prompt's end through ForgetPrompt or, from the destructor, OnPromptDeleted.
 */
#include "ui/statemachine/AnalysisStatePromptBase.h"

#include "core/Format.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVStaticField.h"
#include "ui/statemachine/AnalysisStateInterface.h"
#include "ui/statemachine/InstrumentUnit.h"
#include "ui/statemachine/WizardHeader.h"

namespace {
UINT TemplateFor(const std::shared_ptr<CRunSampleList>& pSamples)
{
    // A null list gets the port template too; the constructor then sets the title and adds no
    // fields.
    return pSamples && pSamples->IsSinglePort() ? CAnalysisStatePromptBase::IDD_SINGLE_PORT
                                                : CAnalysisStatePromptBase::IDD_PORTS;
}
} // namespace

CAnalysisStatePromptBase::CAnalysisStatePromptBase(CWnd* pParent, int nKind, const CStr& strTitle,
                                                   CWizardHeader* pHeader, CAnalysisStateInterface* pRun,
                                                   std::shared_ptr<CRunSampleList> pSamples)
    : CZVFormDialog(TemplateFor(pSamples), pParent),
      m_pHeader(pHeader),
      m_pRun(pRun),
      m_pSamples(std::move(pSamples)),
      m_nKind(nKind)
{
    SetTitle(strTitle);
    if (!m_pSamples)
        return;
    // The flags live in the shared entries and may still hold an earlier prompt's choice, so they
    // start from 0.
    for (int j = 0; j < m_pSamples->GetPortCount(); ++j)
        if (SAnalysisSampleEntry* pEntry = m_pSamples->GetPortEntry(j))
            pEntry->bSelected = 0;
    if (m_pSamples->IsSinglePort()) {
        auto* pText = new CZVStaticField(IDC_TEXT);
        pText->SetText(strTitle);
        AddField(pText);
        return;
    }
    // Without a run every kind is refused. Kind 0 also needs IsCancelAllowed, kinds 1 and 2 need
    // IsSuspendResumeAllowed, and kind 3 has no further condition.
    const bool bRefused = m_pRun == nullptr || (nKind == 0 && !m_pRun->IsCancelAllowed()) ||
                          ((nKind == 1 || nKind == 2) && !m_pRun->IsSuspendResumeAllowed());
    for (int j = 0; j < kMaxPorts; ++j) {
        const auto pEntry = m_pSamples->GetPortEntry(j);
        // A port without an entry still gets its field, bound to m_bDummy because there is no
        // bSelected to bind, and hidden.
        if (!pEntry) {
            auto* pCheck = new CZVCheckField(IDC_FIRST_PORT + static_cast<UINT>(j), &m_bDummy);
            pCheck->Show(false);
            AddField(pCheck);
            continue;
        }
        auto* pCheck = new CZVCheckField(IDC_FIRST_PORT + static_cast<UINT>(j), &pEntry->bSelected);
        const bool bExcluded = IsPortExcluded(nKind, *pEntry);
        pCheck->Enable(!bExcluded && !bRefused);
        // Ports the command applies to start ticked. An excluded port skips this and keeps the 0
        // set above.
        if (!bExcluded && m_pRun)
            pEntry->bSelected = m_pRun->CommandAppliesTo(nKind, j) ? 1 : 0;
        AddField(pCheck);
    }
}

CAnalysisStatePromptBase::~CAnalysisStatePromptBase()
{
    // DetachHeader clears the pointer, which keeps this call from reaching a header that has let
    // go of the prompt.
    if (m_pHeader)
        m_pHeader->OnPromptDeleted(this);
}

// Kinds 0 and 3 accept any status but none and done. Kind 2 accepts just suspended ports, and kind
// 1 refuses exactly those: a suspended port is offered for kind 2 and excluded for kind 1.
bool CAnalysisStatePromptBase::IsPortExcluded(int nKind, const SAnalysisSampleEntry& entry)
{
    if (!entry.pSample)
        return true;
    if (entry.nStatus == SAnalysisSampleEntry::kStatusNone || entry.nStatus == SAnalysisSampleEntry::kStatusDone)
        return true;
    if (nKind == 2 && entry.nStatus != SAnalysisSampleEntry::kStatusSuspended)
        return true;
    return nKind == 1 && entry.nStatus == SAnalysisSampleEntry::kStatusSuspended;
}

bool CAnalysisStatePromptBase::OnOKProcessing()
{
    if (!m_pHeader)
        return true;
    if (m_pOKField)
        m_pOKField->Disable();
    if (m_pCancelField)
        m_pCancelField->Disable();
    bool bAny = false;
    if (m_pSamples) {
        for (int j = 0; j < m_pSamples->GetPortCount(); ++j)
            if (const SAnalysisSampleEntry* pEntry = m_pSamples->GetPortEntry(j); pEntry && pEntry->bSelected)
                bAny = true;
        // Single-port mode has no check box, so the current port stands in for a selection: bAny
        // is set here and the flag comes from CommandAppliesTo.
        if (m_pSamples->IsSinglePort()) {
            bAny = true;
            if (const auto pEntry = m_pSamples->GetPortEntry(m_pSamples->GetCurrentPort()))
                pEntry->bSelected = m_pRun && m_pRun->CommandAppliesTo(m_nKind, m_pSamples->GetCurrentPort());
        }
    }
    // The range test also guards the index into kLogIds, which has four entries.
    if (bAny && m_pRun && m_nKind >= 0 && m_nKind <= 3) {
        switch (m_nKind) {
        case 0:
            m_pRun->AbortRun();
            if (m_pSamples)
                m_pSamples->SetStopMark(true);
            break;
        case 1:
            m_pRun->PauseRun();
            break;
        case 2:
            m_pRun->ContinueRun();
            break;
        default:
            m_pRun->StopRun();
            break;
        }
        // Kind 2, for example, continues the run and logs text 4917.
        const UINT nMessageId = kLogIds[m_nKind];
        // m_pSamples needs no test here, since bAny can become true only inside the block that
        // checked it.
        if (m_pSamples->IsSinglePort()) {
            const int nPort = m_pSamples->GetCurrentPort();
            if (const auto pEntry = m_pSamples->GetPortEntry(nPort))
                LogPortAction(nMessageId, *pEntry, nPort);
        } else {
            for (int i = 0; i < m_pSamples->GetPortCount(); ++i)
                if (const auto pEntry = m_pSamples->GetPortEntry(i); pEntry && pEntry->bSelected)
                    LogPortAction(nMessageId, *pEntry, i);
        }
    }
    if (bAny)
        m_pHeader->ForgetPrompt();
    return true;
}

bool CAnalysisStatePromptBase::OnCancelProcessing()
{
    if (m_pHeader)
        m_pHeader->ForgetPrompt();
    return true;
}

void CAnalysisStatePromptBase::LogPortAction(UINT nMessageId, const SAnalysisSampleEntry& entry, int nPort)
{
    if (!entry.pSample)
        return;
    // Ports count from 0 in the code and from 1 in the log: index 0 is written as port 1.
    const CStr strText =
        FormatToStr(MakeFormatFromId(nMessageId) % entry.pSample->GetFileSpec().GetPath() % (nPort + 1));
    // Both logs get the same time, taken once.
    CDateTime now;
    now.SetNow();
    entry.pSample->AddLogEntry(now, strText, 1);
    if (m_pHeader && m_pHeader->GetEventLog())
        m_pHeader->GetEventLog()->WriteEventLog(now, strText, 0, 0);
}
