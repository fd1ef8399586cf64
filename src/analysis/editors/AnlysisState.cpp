#include "analysis/editors/AnlysisState.h"

#include <ctime>
#include <istream>
#include <ostream>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/SummaryOutput.h"
#include "calibration/CalData.h"
#include "calibration/CalInfo.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/BinaryIO.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrScriptHalden.h"
#include "sample/GasAdsSample.h"
#include "storage/SampleStatus.h"
#include "core/Logger.h"
#include "sample/SampleLog.h"
#include "sample/GasAdsSmpInfo.h"
#include "scripts/ScrLogMonitor.h"
#include "servicetest/AnalysisSamplesData.h"
#include "status/DiagDataHalvik.h"
#include "ui/statemachine/WizardHeader.h"

SCalBlock NAnalysisUnit::CalibrationOf(const CInstConfigHalden* pConfig)
{
    if (pConfig && pConfig->GetCalInfo())
        return pConfig->GetCalInfo()->GetRecord().GetBlock();
    return SCalBlock::Defaults();
}

namespace {

void AddSampleLog(CGasAdsSample* pSample, const CStr& strText)
{
    if (!pSample || !pSample->GetSampleLog())
        return;
    CDateTime now;
    now.SetNow();
    pSample->GetSampleLog()->AddEntry(now, strText, 0);
}

} // namespace

CAnlysisState::CAnlysisState(CWizzardStateMgr* pOwner, CWizardHeader* pFrame,
                             std::shared_ptr<CAnalysisSamplesData> pList, const SContext& context)
    : CGasAnalysisState(pOwner, pFrame, std::move(pList)),
      CStatusSnk(context.pSource),
      CScrStateNotify(context.pScript),
      CManualNotify(context.pManual),
      m_Context(context),
      m_Link(*this),
      m_Run(*this, m_Link)
{
    if (context.pOutput)
        SetRunOutput(context.pOutput);
}

CAnlysisState::~CAnlysisState()
{
    CloseQuorlenPrompt(nullptr);
    CStatusSnk::Detach();
    CScrStateNotify::Detach();
    CManualNotify::Disconnect();
    ClearLiveLog();
    if (m_Context.pDevice)
        m_Context.pDevice->CancelRequests(this);
    for (int i = 0; i < CAnalysisRun::kPorts; ++i)
        m_Run.SetPortSample(i, nullptr);
    if (m_pList)
        m_pList->ReleaseEntryFiles();
}

void CAnlysisState::BuildParameterBlock(int nPort, CGasAdsSample* pSample, const CInstConfigHalden& config,
                                        const NParameterBlock::SLeftOut& leftOut, BYTE* pBlock)
{
    NParameterBlock::Build(nPort, pSample, config, leftOut, NParameterBlock::ReadSettings(), pBlock);
}

// ---- samples ------------------------------------------------------------------------------------

void CAnlysisState::TakeSamples(bool bStart)
{
    for (int i = 0; i < CAnalysisRun::kPorts; ++i) {
        std::shared_ptr<CGasAdsSample> pSample;
        if (m_pList && i < m_pList->GetEntryCount())
            pSample = std::dynamic_pointer_cast<CGasAdsSample>(m_pList->GetSampleEntry(i));
        m_Run.SetPortSample(i, pSample);
        if (bStart)
            m_Run.SetPortState(i, CAnalysisRun::STATE_NONE);
        if (!pSample)
            continue;
        const CGasAdsAnalysisCond* pCond = pSample->GetAnalysisCond();
        if (m_Context.pLiveLog)
            m_Context.pLiveLog->SetPortSampleLog(i, pSample->GetSampleLog());
        if (!bStart) {
            ShowPortSample(i, *pSample);
            m_Run.SetPreviousStatus(i, m_PreviousStatus[static_cast<std::size_t>(i)]);
            m_Run.SetPortState(i, CAnalysisRun::STATE_RUNNING);
            continue;
        }
        // A blank-tube run measures per tube: a unit mass.
        if (m_Context.nRunKind == kBlankTubeRun)
            if (CGasAdsSmpInfo* pInfo = pSample->GetGasAdsSmpInfo())
                pInfo->GetSampleMassBlock().SetUnitMass();
        m_PreviousStatus[static_cast<std::size_t>(i)] = pSample->GetStatus();
        m_Run.SetPreviousStatus(i, pSample->GetStatus());
        pSample->SetStatus(CAnalysisRun::SAMPLE_BEING_ANALYSED);
        if (CGasAdsCollectedData* pData = pSample->GetGasAdsCollectedData()) {
            pData->SetDefaults();
            if (pCond)
                pData->SetAnalysisConditions(
                    pCond->GetPoAndT(), pCond->GetFreespace(), pCond->GetAdsorptiveData().GetNonIdealityFactor(),
                    DPortVolume(NAnalysisUnit::CalibrationOf(m_Context.pConfig.get())
                                    .GetFloat(SCalBlock::W_PORT_VOLUME + i)));
            pData->SetStartTime(static_cast<__time64_t>(std::time(nullptr)));
            pData->SetPortNumber(static_cast<WORD>(i + 1));
            // The program and the unit that measured the data.
            if (const CInstConfigHalden* pConfig = m_Context.pConfig.get()) {
                pData->SetProgramText(pConfig->GetProgramName());
                pData->SetInstrumentName(pConfig->GetNameText());
                pData->SetUnitNumber(static_cast<WORD>(pConfig->GetInfo()));
            }
            pData->SetHeaderOption(0);
        }
        ShowPortSample(i, *pSample);
        SaveSample(pSample.get());
        if (m_Context.pSource)
            m_Context.pSource->PostPortMessage(i);
    }
    if (IsReferenceRun())
        m_pReferenceSample = std::dynamic_pointer_cast<CGasAdsSample>(m_pList ? m_pList->GetSampleEntry(0) : nullptr);
}

void CAnlysisState::ShowPortSample(int nPort, CGasAdsSample& sample)
{
    if (!m_Context.pSource)
        return;
    const CGasAdsAnalysisCond* pCond = sample.GetAnalysisCond();
    SPortSampleBasis basis;
    // A saturation pressure that the sample's conditions fix (entered, or
    // from the bath temperature) is the one its reports use, whatever the
    // analyzer reads.
    if (const CGasAdsCollectedData* pData = sample.GetGasAdsCollectedData()) {
        const CGasCollPoAndT& poT = pData->GetPoAndT();
        if (poT.GetPoOption() == PO_ENTERED || poT.GetPoOption() == PO_FROM_TEMPERATURE)
            basis.poInUse = poT.GetPo(0);
    }
    m_Context.pSource->SetPortSample(nPort, 1, sample.GetFileSpec().GetName(), sample.GetDescription(),
                                     pCond && pCond->IsAbsolutePressure() ? 1 : 0, basis);
}

void CAnlysisState::AttachObservers()
{
    CStatusSnk::Attach();
    CScrStateNotify::Attach();
    if (m_Context.pManual)
        CManualNotify::Connect();
}

void CAnlysisState::OnEntry()
{
    if (m_pList) {
        m_pList->ReleaseEntryFiles();
        m_pList->OpenEntryFiles(kOpenRun);
    }
    m_nStatus = STATUS_ACTIVE;
    ResetAfterAnalysisSteps();
    TakeSamples(true);
    RefreshRunViews();
    AttachObservers();
    m_Run.SendBlocks();
    for (int i = 0; i < CAnalysisRun::kPorts; ++i)
        if (CGasAdsSample* pSample = m_Run.GetPortSample(i))
            LogPortStart(i, *pSample);
    UpdateView();
}

void CAnlysisState::LogPortStart(int nPort, CGasAdsSample& sample)
{
    const CStr strStarted =
        FormatToStr(MakeFormatFromId(IDS_PORT_STARTED) % sample.GetFileSpec().GetName() % (nPort + 1));
    AddSampleLog(&sample, strStarted);
    GetRunOutput().WriteEventLog(strStarted);
    const SCalBlock cal = NAnalysisUnit::CalibrationOf(m_Context.pConfig.get());
    const CGasAdsAnalysisCond* pCond = sample.GetAnalysisCond();
    const bool bKrypton =
        pCond && pCond->GetAdsorptiveData().GetDosingMode() == CGasAdsAdsorptiveData::DOSING_SECOND;
    const double volume = static_cast<double>(cal.GetFloat(SCalBlock::W_SYSTEM_VOLUME)) +
                          (bKrypton ? static_cast<double>(cal.GetFloat(SCalBlock::W_KR_VOLUME)) : 0.0);
    AddSampleLog(&sample, FormatToStr(MakeFormatFromId(bKrypton ? IDS_SYSTEM_VOLUME_KR : IDS_SYSTEM_VOLUME) %
                                      NSummary::ValueWithUnits(DSampleTubeVolume(volume))));
    SaveSample(&sample);
    if (m_Context.pDiag)
        m_Context.pDiag->CountAnalysisStart();
}

void CAnlysisState::SaveSample(CGasAdsSample* pSample)
{
    if (!pSample)
        return;
    const WORD bGuard = m_bReloadGuard;
    m_bReloadGuard = 1;
    pSample->SaveToFile(CFileSpec());
    m_bReloadGuard = bGuard;
}

void CAnlysisState::OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& /*writtenFile*/)
{
    if (m_bReloadGuard != 0 || IsOptionKeyOn(kSecuredModeKey))
        return;
    for (int i = 0; i < CAnalysisRun::kPorts; ++i) {
        CGasAdsSample* pSample = m_Run.GetPortSample(i);
        if (!pSample || !(pSample->GetFileSpec() == ownFile))
            continue;
        m_bReloadGuard = 1;
        CGasAdsCollectedData* pData = pSample->GetGasAdsCollectedData();
        if (pData)
            pData->BeginUpdate();
        pSample->LoadFromFile(CFileSpec(), pSample->GetOpenMode());
        if (pData) {
            pData->Recalculate(-1, false);
            pData->EndUpdate();
        }
        m_bReloadGuard = 0;
    }
}

void CAnlysisState::ClearLiveLog()
{
    if (m_Context.pLiveLog)
        for (int i = 0; i < CAnalysisRun::kPorts; ++i)
            m_Context.pLiveLog->SetPortSampleLog(i, nullptr);
}

void CAnlysisState::OnExit()
{
    CloseQuorlenPrompt(nullptr);
    ClearLiveLog();
    for (int i = 0; i < CAnalysisRun::kPorts; ++i)
        if (m_Context.pSource)
            m_Context.pSource->SetPortSample(i, 0, CStr(), CStr(), 0);
    CGasAnalysisState::OnExit();
}

void CAnlysisState::OnButtonEvent2()
{
    if (m_pFrame)
        m_pFrame->OpenCancelPrompt();
}

bool CAnlysisState::Resume()
{
    m_bReloadGuard = 0;
    if (m_pList) {
        m_pList->ReleaseEntryFiles();
        m_pList->OpenEntryFiles(kOpenRun);
    }
    if (!m_pList || m_pList->CountLoadedEntries() == 0)
        return false;
    if (!m_Context.pScript || !m_Context.pScript->IsReady() || m_Context.pScript->GetScriptState() == 0) {
        AbandonInterruptedRun();
        return false;
    }
    ResetAfterAnalysisSteps();
    TakeSamples(false);
    m_Run.SetScriptSent(true);
    m_nStatus = STATUS_ACTIVE;
    AttachObservers();
    return true;
}

void CAnlysisState::AbandonInterruptedRun()
{
    CStr strTold;
    for (int i = 0; i < CAnalysisRun::kPorts && i < m_pList->GetEntryCount(); ++i) {
        auto pSample = std::dynamic_pointer_cast<CGasAdsSample>(m_pList->GetSampleEntry(i));
        if (!pSample || pSample->GetStatus() != CAnalysisRun::SAMPLE_BEING_ANALYSED)
            continue;
        // The run last stored the sample's data when it last saved its file.
        const __time64_t lastStored = pSample->GetFileSpec().GetLastWriteTime();
        const WORD nBefore = m_PreviousStatus[static_cast<std::size_t>(i)];
        // The points kept make an analysis that ended early, which reports
        // as any other; without points the sample is as before the run.
        const int nKept = CAnalysisRun::SettleSample(
            *pSample, nBefore == CAnalysisRun::SAMPLE_BEING_ANALYSED ? WORD{NSampleStatus::STATUS_NO_DATA} : nBefore,
            lastStored);
        const CStr strPath = pSample->GetFileSpec().GetCompactPath(CAnalysisRun::kPathChars);
        const CStr strText =
            nKept > 0 ? FormatToStr(MakeFormatFromId(IDS_RUN_INTERRUPTED) % strPath % (i + 1) % nKept)
                      : FormatToStr(MakeFormatFromId(IDS_RUN_INTERRUPTED_EMPTY) % strPath % (i + 1));
        AddSampleLog(pSample.get(), strText);
        GetRunOutput().WriteEventLog(strText);
        SaveSample(pSample.get());
        if (!strTold.IsEmpty())
            strTold += CStr(u"\n\n");
        strTold += strText;
    }
    m_pList->ReleaseEntryFiles();
    if (!strTold.IsEmpty())
        LogPostError(strTold);
}

UINT CAnlysisState::GetStateSize() { return CGasAnalysisState::GetStateSize() + 2 * CAnalysisRun::kPorts; }

bool CAnlysisState::ReadState(std::istream& is)
{
    if (!CGasAnalysisState::ReadState(is))
        return false;
    for (WORD& nStatus : m_PreviousStatus)
        if (!NBinaryIO::ReadU16(is, nStatus)) {
            is.setstate(std::ios::failbit);
            return false;
        }
    return true;
}

bool CAnlysisState::WriteState(std::ostream& os)
{
    bool bOk = CGasAnalysisState::WriteState(os);
    for (WORD nStatus : m_PreviousStatus)
        bOk = NBinaryIO::WriteU16(os, nStatus) && bOk;
    return bOk;
}

// ---- commands ------------------------------------------------------------------------------------

WORD CAnlysisState::TickedMask() const
{
    WORD nMask = 0;
    if (m_pList)
        for (int i = 0; i < m_pList->GetEntryCount() && i < CAnalysisRun::kPorts; ++i)
            if (m_pList->IsCommandMarked(i))
                nMask = static_cast<WORD>(nMask | (1u << i));
    return nMask;
}

void CAnlysisState::CancelSelected()
{
    const WORD nMask = TickedMask();
    m_Run.SendCommand(CAnalysisRun::REQ_CANCEL, nMask);
    std::vector<bool> removed(CAnalysisRun::kPorts);
    for (int i = 0; i < CAnalysisRun::kPorts; ++i)
        removed[static_cast<std::size_t>(i)] = (nMask & (1u << i)) != 0;
    CloseQuorlenPrompt(&removed);
    if (m_Link.IsDemo() && m_pList)
        for (int i = 0; i < CAnalysisRun::kPorts; ++i)
            if (nMask & (1u << i))
                m_pList->SetCommandMark(i, 0);
}

void CAnlysisState::SuspendSelected() { m_Run.SendCommand(CAnalysisRun::REQ_SUSPEND, TickedMask()); }
void CAnlysisState::ResumeSelected() { m_Run.SendCommand(CAnalysisRun::REQ_RESUME, TickedMask()); }
void CAnlysisState::ContinueSelected() { m_Run.SendCommand(CAnalysisRun::REQ_CONTINUE, TickedMask()); }

// ---- status items ----------------------------------------------------------------------------------

void CAnlysisState::OnFreeSpaceAvailable(int nPort, WORD nFirst, WORD nSecond)
{
    m_Run.OnFreeSpaceAvailable(nPort, nFirst, nSecond);
}

void CAnlysisState::OnSatPressureAvailable(int nPort, BYTE bTable, BYTE bSingle, WORD nCount)
{
    m_Run.OnSatPressureAvailable(nPort, bTable, bSingle, nCount);
}

void CAnlysisState::OnPointsAvailable(int nPort, WORD nReady, WORD nMeasured)
{
    m_Run.OnPointsAvailable(nPort, nReady, nMeasured);
}

void CAnlysisState::OnRequestLost(BYTE /*nRequest*/) { m_Run.OnRequestLost(); }

// ---- Quorlen prompt ------------------------------------------------------------------------------

void CAnlysisState::OnQuorlenRequest(BYTE w0, BYTE w1, BYTE w2)
{
    if (w0 == 0 && w1 == 0 && w2 == 0)
        return;
    CloseQuorlenPrompt(nullptr);
    CWnd* pParent = m_pFrame;
    m_pQuorlen = std::make_unique<CQuorlenPrompt>(pParent, this, std::vector<bool>{w0 != 0, w1 != 0, w2 != 0});
}

void CAnlysisState::CloseQuorlenPrompt(const std::vector<bool>* pRemoved)
{
    if (!m_pQuorlen)
        return;
    if (pRemoved && m_pQuorlen->IsOpen() && m_pQuorlen->RemovePorts(*pRemoved))
        return;
    if (m_pQuorlen->IsOpen())
        m_pQuorlen->RemovePorts(std::vector<bool>(CAnalysisRun::kPorts, true));
    m_pQuorlen.reset();
}

void CAnlysisState::OnQuorlenConfirmed(const std::vector<bool>& ports)
{
    WORD nMask = 0;
    for (std::size_t i = 0; i < ports.size() && i < CAnalysisRun::kPorts; ++i)
        if (ports[i])
            nMask = static_cast<WORD>(nMask | (1u << i));
    m_Run.SendCommand(CAnalysisRun::REQ_CONTINUE, nMask);
    // The dialog closes itself after this call; it is deleted with the next
    // prompt or the state.
}

void CAnlysisState::OnQuorlenDismissed() { OnButtonEvent2(); }

// ---- the link ----------------------------------------------------------------------------------------

bool CAnlysisState::CLink::SendBlock(const BYTE* pBlock)
{
    return m_State.m_Context.pDevice && m_State.m_Context.pDevice->SendAnalysisBlock(pBlock, &m_State);
}

bool CAnlysisState::CLink::RequestData(BYTE nRequest, int nPort, WORD nIndex)
{
    CStatusSrc* pSource = m_State.m_Context.pSource;
    if (!pSource)
        return false;
    switch (nRequest) {
    case CAnalysisRun::REQ_FREE_SPACE: return pSource->RequestFreeSpace(nPort, &m_State);
    case CAnalysisRun::REQ_PO: return pSource->RequestSatPressure(nPort, &m_State);
    case CAnalysisRun::REQ_PO_TABLE: return pSource->RequestSatPressureTable(nPort, &m_State);
    case CAnalysisRun::REQ_PO_ENTRY: return pSource->RequestSatPressureEntry(nPort, nIndex, &m_State);
    case CAnalysisRun::REQ_POINTS: return pSource->RequestPoints(nPort, &m_State);
    case CAnalysisRun::REQ_POINT: return pSource->RequestPoint(nPort, nIndex, &m_State);
    default: return false;
    }
}

bool CAnlysisState::CLink::SendPortCommand(BYTE nRequest, WORD nMask)
{
    CStatusSrc* pSource = m_State.m_Context.pSource;
    if (!pSource)
        return false;
    switch (nRequest) {
    case CAnalysisRun::REQ_CONTINUE: return pSource->ContinuePorts(nMask);
    case CAnalysisRun::REQ_SUSPEND: return pSource->SuspendPorts(nMask);
    case CAnalysisRun::REQ_RESUME: return pSource->ResumePorts(nMask);
    case CAnalysisRun::REQ_CANCEL: return pSource->CancelPorts(nMask);
    default: return false;
    }
}

bool CAnlysisState::CLink::SendStartScript(WORD nMask)
{
    if (!m_State.m_Context.pScript)
        return false;
    CScrScriptHalden script(CAnalysisRun::kScriptCapacity);
    CAnalysisRun::AddStartScript(script, nMask);
    return m_State.m_Context.pScript->SendScript(script, CAnalysisRun::kScriptChannelWord);
}

void CAnlysisState::CLink::FinishScript()
{
    if (m_State.m_Context.pScript)
        m_State.m_Context.pScript->FinishScript();
}

bool CAnlysisState::CLink::IsDemo() const
{
    return m_State.m_Context.pConfig && m_State.m_Context.pConfig->IsDemo();
}

// ---- the run's hooks --------------------------------------------------------------------------------

void CAnlysisState::CRun::BuildBlock(int nPort, BYTE* pBlock)
{
    if (!m_State.m_Context.pConfig)
        return;
    NParameterBlock::SLeftOut leftOut;
    if (m_State.m_pList) {
        leftOut.nFirst = m_State.m_pList->GetLeftOutFirst(nPort);
        leftOut.nCount = m_State.m_pList->GetLeftOutCount(nPort);
    }
    BuildParameterBlock(nPort, GetPortSample(nPort), *m_State.m_Context.pConfig, leftOut, pBlock);
}

void CAnlysisState::CRun::OnPortStateChanged(int nPort)
{
    if (m_State.m_pList)
        m_State.m_pList->SetRunStatus(nPort, GetPortState(nPort));
    m_State.UpdateCommandButtons();
}

void CAnlysisState::CRun::OnSampleChanged(int nPort) { m_State.SaveSample(GetPortSample(nPort)); }

void CAnlysisState::CRun::OnPortLog(int nPort, const CStr& strText, bool bEventLog)
{
    AddSampleLog(GetPortSample(nPort), strText);
    if (bEventLog)
        m_State.GetRunOutput().WriteEventLog(strText);
}

void CAnlysisState::CRun::OnAnalysisComplete(int /*nPort*/)
{
    if (m_State.m_Context.pDiag)
        m_State.m_Context.pDiag->CountAnalysisComplete();
}

void CAnlysisState::CRun::OnNitrogenPo(float value)
{
    if (m_State.m_Context.pDiag)
        m_State.m_Context.pDiag->AddNitrogenPo(value);
}

void CAnlysisState::CRun::OnPortEnded(int nPort)
{
    if (!m_State.IsReferenceRun())
        m_State.RunAfterAnalysisSteps(nPort);
}

void CAnlysisState::CRun::OnRunEnded()
{
    if (m_State.m_pOwner)
        m_State.m_pOwner->OnEvent(1);
}

void CAnlysisState::CRun::OnReferenceFreeSpace(float warm, float cold)
{
    CGasAdsSample* pReference = m_State.m_pReferenceSample.get();
    CGasAdsCollectedData* pData = pReference ? pReference->GetGasAdsCollectedData() : nullptr;
    if (!pData)
        return;
    // The values measured on the reference tube become the reference
    // sample's entered free space.
    CGasCollFreespace& fs = pData->GetFreespace();
    fs.m_eMode = FREESPACE_ENTERED;
    fs.m_EnteredWarm = DFreespaceVolume(static_cast<double>(warm));
    fs.m_EnteredCold = DFreespaceVolume(static_cast<double>(cold));
    pData->NotifyObservers();
    AddSampleLog(pReference, FormatToStr(MakeFormatFromId(IDS_REFERENCE_FREE_SPACE) %
                                         NSummary::ValueWithUnits(DFreespaceVolume(static_cast<double>(warm))) %
                                         NSummary::ValueWithUnits(DFreespaceVolume(static_cast<double>(cold)))));
    m_State.SaveSample(pReference);
}
