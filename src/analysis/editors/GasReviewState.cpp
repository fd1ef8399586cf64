/*
 * Holds the wizard's review state and the base for a running analysis built on it. Entering a
 * state opens the entries' files and connects the run header; leaving it releases both. The header
 * is set up through the virtual RefreshRunViews, so the shared entry code gives a running analysis
 * its command buttons and a review none. A running analysis also carries out the steps that follow
 * each sample's analysis, at the latest on exit, while the files are still held.
 */
#include "analysis/editors/GasReviewState.h"

#include <istream>
#include <ostream>

#include "analysis/editors/GasAnalysisStateView.h"
#include "core/BinaryIO.h"
#include "sample/GasAdsSample.h"
#include "servicetest/AnalysisSamplesData.h"
#include "ui/statemachine/WizardHeader.h"

// ---- CGasReviewState ------------------------------------------------------------------------

CGasReviewState::CGasReviewState(CWizzardStateMgr* pOwner, CWizardHeader* pFrame,
                                 std::shared_ptr<CAnalysisSamplesData> pList)
    : CWizzardState(pOwner), m_pList(std::move(pList)), m_pFrame(pFrame)
{
}

CGasReviewState::~CGasReviewState() = default;

void CGasReviewState::OnEntry()
{
    EnableButton(2, 1);
    if (m_pList) {
        // Files still held from before are released first, so that the list opens all of them anew
        // in review mode.
        m_pList->ReleaseEntryFiles();
        m_pList->OpenEntryFiles(kOpenReview);
    }
    if (m_pFrame) {
        RefreshRunViews();
        m_pFrame->SetSamples(m_pList);
    }
    m_nStatus = STATUS_ACTIVE;
}

void CGasReviewState::OnExit()
{
    if (m_pList)
        m_pList->ReleaseEntryFiles();
    if (m_pFrame)
        m_pFrame->Deactivate();
    CWizzardState::OnExit();
    m_nStatus = STATUS_IDLE;
    UpdateView();
}

void CGasReviewState::OnButtonEvent1()
{
    if (m_pList) {
        m_pList->ReleaseEntryFiles();
        m_pList->SetDefaults();
    }
    if (m_pOwner)
        m_pOwner->OnEvent(1);
}

void CGasReviewState::OnButtonEvent3()
{
    if (m_pOwner)
        m_pOwner->OnEvent(3);
}

bool CGasReviewState::ReadState(std::istream& is)
{
    std::uint16_t nVersion = 0;
    // A failed read and a foreign version are treated alike: the stream is marked as failed too,
    // so later reads from it do not go on with a record of unknown layout.
    if (!NBinaryIO::ReadU16(is, nVersion) || nVersion != kStateVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool CGasReviewState::WriteState(std::ostream& os) { return NBinaryIO::WriteU16(os, kStateVersion); }

void CGasReviewState::SetRunFrame(CWizardHeader* pFrame)
{
    m_pFrame = pFrame;
    if (m_pFrame) {
        RefreshRunViews();
        m_pFrame->SetSamples(m_pList);
    }
}

CZVFrameInterface* CGasReviewState::CreateStateView(CWizzardView* pHost)
{
    // The view's constructor uses both the host and its frame, so without either no view is made.
    return pHost != nullptr && pHost->GetOwnerFrame() != nullptr ? new CGasAnalysisStateView(pHost, this) : nullptr;
}

void CGasReviewState::RefreshRunViews()
{
    // The null first argument means that no state takes commands from the header; the running
    // analysis passes itself instead.
    if (m_pFrame)
        m_pFrame->Activate(nullptr, m_pList);
}

// ---- CGasAnalysisState ----------------------------------------------------------------------

CGasAnalysisState::CGasAnalysisState(CWizzardStateMgr* pOwner, CWizardHeader* pFrame,
                                     std::shared_ptr<CAnalysisSamplesData> pList)
    : CGasReviewState(pOwner, pFrame, std::move(pList)), m_pOutput(std::make_shared<CAnalysisRunOutputStandIn>())
{
}

void CGasAnalysisState::SetRunOutput(std::shared_ptr<IAnalysisRunOutput> pOutput)
{
    m_pOutput = pOutput ? std::move(pOutput) : std::make_shared<CAnalysisRunOutputStandIn>();
}

CGasAnalysisState::~CGasAnalysisState() = default;

void CGasAnalysisState::OnExit()
{
    // Must come before the base's OnExit, which releases the entries' files. Entries already dealt
    // with during the run are skipped.
    if (m_pList)
        for (int i = 0; i < m_pList->GetEntryCount(); ++i)
            RunAfterAnalysisSteps(i);
    CGasReviewState::OnExit();
}

void CGasAnalysisState::RunAfterAnalysisSteps(int nEntry)
{
    if (!m_pList || nEntry < 0)
        return;
    auto pSample = std::dynamic_pointer_cast<CGasAdsSample>(m_pList->GetSampleEntry(nEntry));
    if (!pSample)
        return;
    const auto nAt = static_cast<std::size_t>(nEntry);
    if (nAt < m_AfterAnalysisDone.size() && m_AfterAnalysisDone[nAt])
        return;
    // Grows on demand: entry 2 on an empty list gives three flags, with 0 and 1 still false.
    if (nAt >= m_AfterAnalysisDone.size())
        m_AfterAnalysisDone.resize(nAt + 1, false);
    // Marked before the call, so a nested call for the same entry returns at once and the steps
    // are not run twice.
    m_AfterAnalysisDone[nAt] = true;
    m_pOutput->AfterAnalysis(nEntry, pSample);
}

void CGasAnalysisState::RefreshRunViews()
{
    if (!m_pFrame)
        return;
    m_pFrame->Activate(this, m_pList);
    UpdateCommandButtons();
}

void CGasAnalysisState::UpdateCommandButtons()
{
    if (!m_pFrame || !m_pList)
        return;
    bool bRunning = false;
    bool bSuspended = false;
    // One entry in a state is enough to enable its buttons: with statuses 1 and 2 in the list, all
    // three are enabled.
    for (int i = 0; i < m_pList->GetEntryCount(); ++i) {
        bRunning = bRunning || m_pList->GetRunStatus(i) == 1;
        bSuspended = bSuspended || m_pList->GetRunStatus(i) == 2;
    }
    m_pFrame->EnablePromptButton0(bRunning ? 1 : 0);
    m_pFrame->EnablePromptButton1(bRunning ? 1 : 0);
    m_pFrame->EnablePromptButton2(bSuspended ? 1 : 0);
}

bool CGasAnalysisState::IsCommandAvailable(int nCommand, int nEntry) const
{
    if (!m_pList || nEntry < 0 || nEntry >= m_pList->GetEntryCount())
        return false;
    const WORD nState = m_pList->GetRunStatus(nEntry);
    switch (nCommand) {
    case CMD_CANCEL:
        // Cancelling is also open to an entry with status 0, provided it has a sample. A suspended
        // entry (2) can be cancelled or resumed, but not suspended again.
        return nState == 1 || nState == 2 || (nState == 0 && m_pList->GetSampleEntry(nEntry) != nullptr);
    case CMD_SUSPEND:
    case CMD_CONTINUE:
        return nState == 1;
    case CMD_RESUME:
        return nState == 2;
    default:
        return false;
    }
}
