/*
 * Keeps a diagnostics record with a pump counter and an outgas counter, and feeds the second from
 * the rates a source reports. The constructor builds the counters, loads their stored values,
 * saves them back and only then attaches to the source; the destructor detaches.
 */
#include "degas/unit/editors/DiagDataDGX.h"

#include "degas/unit/InstConfigKex.h"
#include "diagnostics/DiagCounters.h"
#include "storage/FileManager.h"

namespace {

constexpr double kStandardTemperature = 273.15;
constexpr double kStandardPressure = 760.0;

} // namespace

double CDiagDataDGX::GasRateToStandardQuantity(double rate, double volume, double temperature, double z)
{
    // Written as a negation so that a NaN z also falls back to 1, not just zero and negative
    // values.
    if (!(z > 0.0))
        z = 1.0;
    return rate * volume / (temperature * z) * kStandardTemperature / kStandardPressure;
}

CFileSpec CDiagDataDGX::FileFor(const CFileSpec& dataFile, const CStr& strSerial)
{
    CFileSpec file(dataFile);
    file.SetFileName(CStr(u"diag") + strSerial + CStr(u".dat"));
    return file;
}

// Computed once, on first use: 1/6000 * 50 / 300 * 273.15 / 760, about 9.98e-6.
float CDiagDataDGX::OutgasReference()
{
    // The ideal gas: no gas model is chosen for the unit's manifold.
    static const float s_reference = static_cast<float>(GasRateToStandardQuantity(1.0 / 6000.0, 50.0, 300.0, 1.0));
    return s_reference;
}

CDiagDataDGX::CDiagDataDGX(std::shared_ptr<CInstConfigKex> pConfig, const CFileSpec& dataFile, COperDGXSrc* pSource,
                           CFileManager* pManager)
    : CDiagData(pManager != nullptr ? pManager : GetFileManager(), dataFile,
                pConfig != nullptr ? pConfig->GetDisplayName() : CStr())
{
    // The order of adding fixes the counter numbers, so the outgas counter must come second to
    // match DIAG_OUTGAS.
    AddDiag(std::make_unique<CPumpSvcDiag>(this, pConfig));
    AddDiag(std::make_unique<CManifoldOutgasRateDiag>(this, OutgasReference()));
    Load();
    if (CDiagData::IsValid())
        m_bSaved = SaveToFile(CFileSpec()) != 0 && Flush() != 0;
    // Attached last, because a rate replayed on attaching must find the counters loaded.
    if (pSource != nullptr)
        COperDGXSnk::Attach(pSource);
}

CDiagDataDGX::~CDiagDataDGX() { DetachFromSource(); }

void CDiagDataDGX::OnOutgasRate(float rate)
{
    if (rate != 0.0f)
        AddDiagValues(DIAG_OUTGAS, {static_cast<double>(rate)});
}
