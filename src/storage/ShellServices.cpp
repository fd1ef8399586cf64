/*
 * Supplies the fallback behaviour of the shell services and the process-wide access point to them.
 * Most defaults are fixed answers, while the default-object and library queries go to the file
 * subsystem and the library file functions. GetShellServices chooses between the installed object
 * and the defaults on each call, so a reference obtained earlier does not follow a later
 * SetShellServices.
 */
#include "storage/ShellServices.h"
#include "core/Seams.h"

#include "core/DataLocation.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "storage/LibraryFile.h"

CShellServices::~CShellServices() = default;

bool CShellServices::IsMainFrameWindow() const { return false; }

CStr CShellServices::GetFileTypeMask(LONG) const { return CStr(); }

bool CShellServices::GetDefaultObjectFile(WORD code, CFileSpec& file) const
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr)
        return false;
    CCoordSubset* pObject = pFiles->GetDefaultObject(code);
    // An object that carries another code than the one asked for counts as no match. The caller's
    // file is assigned only on success.
    if (pObject == nullptr || pObject->GetCode() != code)
        return false;
    file = pObject->GetFileSpec();
    return true;
}

CStr CShellServices::GetPendingAttributeText(const CFileSpec&, short) const { return CStr(); }

bool CShellServices::IsShellLibrary(const CFileSpec& file) const { return IsLibraryFile(file); }

int CShellServices::GetShellLibraryFolders(const CFileSpec& library, std::vector<CFileSpec>& folders) const
{
    return ListLibraryFolders(library, folders);
}

bool CShellServices::SetFileSecurity(const CFileSpec&) { return true; }

void CShellServices::BeginWaitCursor() {}

void CShellServices::EndWaitCursor() {}

namespace {

CShellServices* g_pInstalled = nullptr;

} // namespace

CShellServices& GetShellServices()
{
    static CShellServices defaults;
    return g_pInstalled ? *g_pInstalled : defaults;
}

void SetShellServices(CShellServices* pServices)
{
    g_pInstalled = pServices;
}

// This library's seam (core/Seams.h).
const CSeam kShellServicesSeam("Shell services", "storage", [] { return g_pInstalled != nullptr; });
