#include "ui/FrameServices.h"

#include "storage/CoordSubset.h"
#include "storage/ReportDest.h"

namespace {
CFrameServices g_DefaultServices;
CFrameServices* g_pServices = nullptr;
} // namespace

CFrameServices::~CFrameServices() = default;

bool CFrameServices::SaveContainerAs(CContainer&, bool) { return false; }
void CFrameServices::ForgetPendingAttributes(const CFileSpec&) {}
void CFrameServices::AddOpenFrame(CContainer*) {}
void CFrameServices::RemoveOpenFrame(CContainer*) {}
CContainer* CFrameServices::FindOpenFrame(const CFileSpec&) { return nullptr; }
CContainer* CFrameServices::NewFileFrame(WORD) { return nullptr; }
void CFrameServices::RedrawMainWindow() {}
bool CFrameServices::IsSample(const CCoordSubset&) const { return false; }
bool CFrameServices::CanReport(CCoordSubset&) { return false; }
CStr CFrameServices::GetVersionNote(CCoordSubset&) { return CStr(); }
void CFrameServices::ReportSample(std::unique_ptr<CCoordSubset>, const CReportDest&, bool, bool) {}

CFrameServices& GetFrameServices()
{
    return g_pServices ? *g_pServices : g_DefaultServices;
}

void SetFrameServices(CFrameServices* pServices)
{
    g_pServices = pServices;
}
