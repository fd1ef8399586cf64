/*
 * Keeps one pointer to the installed services in a slot and falls back to a plain default object
 * whose methods do nothing and answer false or null, so GetFrameServices can return a reference in
 * either case.
 */
#include "ui/FrameServices.h"

#include "core/Seams.h"

namespace {
// Has to last as long as the program, because callers receive a reference to it.
CFrameServices g_DefaultServices;
CSeamSlot<CFrameServices*> g_pServices("Frame services", "ui");
} // namespace

CFrameServices::~CFrameServices() = default;

bool CFrameServices::SaveContainerAs(CContainer&, bool) { return false; }
void CFrameServices::ForgetPendingAttributes(const CFileSpec&) {}
void CFrameServices::AddOpenFrame(CContainer*) {}
void CFrameServices::RemoveOpenFrame(CContainer*) {}
CContainer* CFrameServices::FindOpenFrame(const CFileSpec&) { return nullptr; }
CContainer* CFrameServices::NewFileFrame(WORD) { return nullptr; }
void CFrameServices::RedrawMainWindow() {}

CFrameServices& GetFrameServices()
{
    CFrameServices* pServices = g_pServices.Get();
    return pServices ? *pServices : g_DefaultServices;
}

void SetFrameServices(CFrameServices* pServices)
{
    g_pServices.Set(pServices);
}
