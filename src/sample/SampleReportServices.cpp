/*
 * Gives the report code one place to reach the window layer, through a replaceable services
 * object. Callers go through GetSampleReportServices at each use; the base class itself serves as
 * the fallback, and its methods answer with failure or null, apart from the status mask.
 */
#include "sample/SampleReportServices.h"

#include "core/Seams.h"
#include "sample/SampleBase.h"

namespace {
CSampleReportServices g_DefaultServices;
CSampleReportServices* g_pServices = nullptr;
} // namespace

CSampleReportServices::~CSampleReportServices() = default;

bool CSampleReportServices::OutputReportModel(void*, CReportModel&, const CReportDest&, const CFileSpec&)
{
    return false;
}

bool CSampleReportServices::ExportThicknessCurve(CWnd*, const CFileSpec&) { return false; }
CCoordSubset* CSampleReportServices::GetActiveObject() { return nullptr; }
bool CSampleReportServices::OpenInteractiveForm(CWnd*, CGasAdsSample&) { return false; }
CZVIEditor* CSampleReportServices::OpenInteractiveEntry(CContainer*, CGasAdsSample&, int) { return nullptr; }

WORD CSampleReportServices::GetReportableStatusMask() const
{
    return CSampleBase::STATUS_COMPLETE | CSampleBase::STATUS_RUNNING | CSampleBase::STATUS_ENTERED;
}

CSampleReportServices& GetSampleReportServices()
{
    return g_pServices ? *g_pServices : g_DefaultServices;
}

void SetSampleReportServices(CSampleReportServices* pServices)
{
    g_pServices = pServices;
}

// The seam counts as filled only when services were installed; running on the defaults reads as
// not filled.
const CSeam kSamplereportservicesSeam("Sample report services", "sample", [] { return g_pServices != nullptr; });
