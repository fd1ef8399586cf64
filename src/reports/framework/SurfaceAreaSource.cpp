/*
 * Calculates the BET and Langmuir areas of one sample through the report types in its own list. A
 * temporary data set feeds both calculations, and each result is then judged by its value alone.
 * Missing options or a failed insertion return the empty result, with both areas zero and
 * unavailable.
 */
#include "reports/framework/SurfaceAreaSource.h"

#include <cmath>
#include <memory>

#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"

IBETSurfaceArea::~IBETSurfaceArea() = default;

ILangmuirSurfaceArea::~ILangmuirSurfaceArea() = default;

namespace {

// The finite test is needed besides the comparison because positive infinity is also greater than
// zero.
bool IsAvailable(double dArea) { return std::isfinite(dArea) && dArea > 0.0; }

} // namespace

SSampleSurfaceAreas CalculateSampleSurfaceAreas(IReportSample& sample)
{
    SSampleSurfaceAreas areas;
    CReportOptionsBase* pOptions = sample.GetReportOptions();
    if (pOptions == nullptr)
        return areas;
    GADList dataSets;
    auto pDataSet = std::make_unique<GAD>(&sample);
    // A failed preparation still leaves the data set to the calculations,
    // which report their own problems.
    (void)sample.PrepareDataSet(*pDataSet);
    // The pointer keeps ownership until the list has accepted the data set; releasing it
    // afterwards prevents a second deletion.
    if (!dataSets.Insert(pDataSet.get(), 0))
        return areas;
    (void)pDataSet.release();

    CReportListBase& list = pOptions->GetReportList();
    if (auto* pBET = dynamic_cast<IBETSurfaceArea*>(list.FindByCode(RC_BET))) {
        areas.dBET = pBET->GetResultValue(dataSets, 0);
        areas.bHasBET = IsAvailable(areas.dBET);
    }
    CReportTypeBase* pLangmuirType = list.FindByCode(RC_LANGMUIR);
    auto* pLangmuir = dynamic_cast<ILangmuirSurfaceArea*>(pLangmuirType);
    // Calculate must run before GetSurfaceArea, which only reports the type's last calculation.
    if (auto* pType = dynamic_cast<CReportType*>(pLangmuirType); pType != nullptr && pLangmuir != nullptr) {
        (void)pType->Calculate(dataSets);
        areas.dLangmuir = pLangmuir->GetSurfaceArea().GetValue();
        areas.bHasLangmuir = IsAvailable(areas.dLangmuir);
    }
    // Rejected values are cleared, so a NaN or negative area does not reach the caller.
    if (!areas.bHasBET)
        areas.dBET = 0.0;
    if (!areas.bHasLangmuir)
        areas.dLangmuir = 0.0;
    return areas;
}
