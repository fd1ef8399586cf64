/*
 * Builds the diagnostics record of one unit and turns events into counter entries. Analysis events
 * and nitrogen readings come by direct call and are dropped until the constructor's last step sets
 * m_bReady; the unit value comes through the status source.
 */
#include "status/DiagDataHalvik.h"

#include "diagnostics/DiagCounters.h"
#include "logs/InstConfigBase.h"
#include "storage/FileManager.h"

// pConfig must not be null, because the base class is built from its file spec and name.
CDiagDataHalvik::CDiagDataHalvik(std::shared_ptr<CInstConfigBase> pConfig, CStatusSrc* pSource,
                                 CFileManager* pManager)
    : CDiagData(pManager != nullptr ? pManager : GetFileManager(), pConfig->GetStatusFileSpec(),
                pConfig->GetDisplayName())
    , CStatusSnk(pSource)
{
    // This order must match the DIAG_ constants, by which later entries address their counter.
    AddDiag(std::make_unique<CAnalysisCountDiag>(this));
    AddDiag(std::make_unique<CPumpSvcDiag>(this, pConfig));
    AddDiag(std::make_unique<CManifoldOutgasRateDiag>(this, kOutgasLimit));
    AddDiag(std::make_unique<CNitrogenP0Diag>(this));
    Load();
    if (CDiagData::IsValid())
        m_bSaved = SaveToFile(CFileSpec()) != 0 && Flush() != 0;
    // Joined only after loading and the first save.
    if (pSource != nullptr)
        Attach();
    m_bReady = 1;
}

CDiagDataHalvik::~CDiagDataHalvik() = default;

void CDiagDataHalvik::CountAnalysisStart()
{
    if (m_bReady)
        AddDiagFlags(DIAG_ANALYSIS_COUNT, {true, false});
}

void CDiagDataHalvik::CountAnalysisComplete()
{
    if (m_bReady)
        AddDiagFlags(DIAG_ANALYSIS_COUNT, {false, true});
}

void CDiagDataHalvik::AddNitrogenPo(double value)
{
    if (m_bReady)
        AddDiagValues(DIAG_NITROGEN_PO, {value});
}

bool CDiagDataHalvik::IsNitrogen(const CStr& strAdsorptive)
{
    // "N2" and "n2" pass; "N2" with a trailing blank has length 3 and fails.
    return strAdsorptive.GetLength() == 2 && (strAdsorptive.GetAt(0) == u'N' || strAdsorptive.GetAt(0) == u'n') &&
           strAdsorptive.GetAt(1) == u'2';
}

void CDiagDataHalvik::AddSatPressureReading(const CStr& strAdsorptive, double value)
{
    if (IsNitrogen(strAdsorptive))
        AddNitrogenPo(value);
}

void CDiagDataHalvik::OnUnitValue(float value)
{
    if (value != 0.0f)
        AddDiagValues(DIAG_OUTGAS, {static_cast<double>(value)});
}
