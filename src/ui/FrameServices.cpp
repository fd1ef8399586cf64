#include "ui/FrameServices.h"

#include <cstdio>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/Seams.h"
#include "storage/CoordSubset.h"
#include "storage/ReportDest.h"

namespace {
// "%1% was not reported": the file's name.
constexpr UINT IDS_NOT_REPORTED = 4543;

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
WORD CFrameServices::GetReportKindCount(CCoordSubset&) { return 0; }
CStr CFrameServices::GetVersionNote(CCoordSubset&) { return CStr(); }
CStr CFrameServices::GetDescription(CCoordSubset&) { return CStr(); }
void CFrameServices::SetDescription(CCoordSubset&, const CStr&) {}
void CFrameServices::SetSampleIdentifier(CCoordSubset&, const CStr&) {}
void CFrameServices::InitNewSampleText(CCoordSubset&) {}
bool CFrameServices::ReportedOwnFailure(CCoordSubset&) { return false; }
bool CFrameServices::ImportOlderFile(CCoordSubset&, CStr&, const CFileSpec&, LONG) { return false; }
bool CFrameServices::GetNewSampleName(CCoordSubset&, CStr&, CStr&) { return false; }

CFileSpec CFrameServices::MakeNewSampleFileSpec(const CFileSpec& spec)
{
    CFileSpec result(spec);
    result.SetBaseName(GetNextSampleID(false));
    return result;
}

CStr CFrameServices::GetNextSampleID(bool bAdvance)
{
    char text[32];
    std::snprintf(text, sizeof text, "SMP-%04ld", static_cast<long>(m_nNextId));
    if (bAdvance)
        ++m_nNextId;
    return CStr::FromUtf8(text);
}

void CFrameServices::ReportSampleFile(const CFileSpec& spec, const CReportDest&, bool, bool)
{
    LogPostMessage(MakeFormatFromId(IDS_NOT_REPORTED) % spec.GetFileName());
}

CFrameServices& GetFrameServices()
{
    return g_pServices ? *g_pServices : g_DefaultServices;
}

void SetFrameServices(CFrameServices* pServices)
{
    g_pServices = pServices;
}

const CSeam kFrameservicesSeam("Frame services", "ui", [] { return g_pServices != nullptr; });
