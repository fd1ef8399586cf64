/*
 * Answers requests from the core, the storage layer and the file frames by passing them to the
 * main window. Nothing is cached here: each call that needs the window looks it up afresh, so the
 * objects hold no state and can be installed before the window exists. Calls that need main frame
 * features go through GetMainFrame, while messages, timers and dialogs take whatever main window
 * there is. Without a suitable window the forwarding calls do nothing or return false, null or an
 * empty string, so a caller can't tell "no window" from an ordinary negative answer.
 */
#include "app/AppServices.h"

#include "app/MainFrameBase.h"
#include "logs/access/PasswordFile.h"
#include "logs/access/UsrLogon.h"
#include "platform/ui/App.h"
#include "platform/ui/Shell.h"
#include "storage/ReportDest.h"
#include "ui/Container.h"
#include "ui/FileTypeData.h"
#include "ui/GridOptionsDlg.h"
#include "ui/OptionsPassword.h"
#include "ui/ServicePassword.h"
#include "ui/UnitSelDlg.h"

CMainFrameBase* GetMainFrame()
{
    CWnd* pMain = AfxGetMainWnd();
    // The object can outlive its system window, so the handle is tested too; during shutdown this
    // yields null rather than a frame whose window is gone.
    if (pMain == nullptr || !::IsWindow(pMain->m_hWnd))
        return nullptr;
    // A main window of another class gives null here, which callers treat the same as no window.
    return dynamic_cast<CMainFrameBase*>(pMain);
}

// ---- the main window's services --------------------------------------------------------------

void CAppWindowServices::CheckMenuItem(UINT nCommand, bool bChecked)
{
    CMainFrameBase* pFrame = GetMainFrame();
    zMenu* pMenu = pFrame != nullptr ? pFrame->GetAppMenu() : nullptr;
    if (pMenu == nullptr || pMenu->GetHandle() == nullptr)
        return;
    // MF_BYCOMMAND makes nCommand a command id; without it the number would still be read that
    // way, but MF_BYPOSITION would turn it into an index.
    if (CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(pMenu->GetHandle())))
        pBar->CheckMenuItem(nCommand, MF_BYCOMMAND | (bChecked ? MF_CHECKED : MF_UNCHECKED));
}

void CAppWindowServices::PostMainWindowMessage(UINT nMessage, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Posting returns at once and the message is handled later, so anything lParam points to must
    // still be alive then.
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->m_hWnd))
        pMain->PostMessage(nMessage, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

bool CAppWindowServices::SetMainWindowTimer(UINT nTimerId, UINT nElapse)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || !::IsWindow(pMain->m_hWnd))
        return false;
    // SetTimer returns 0 on failure, so false covers both a missing window and a refused timer.
    return pMain->SetTimer(nTimerId, nElapse) != 0;
}

void CAppWindowServices::KillMainWindowTimer(UINT nTimerId)
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->m_hWnd))
        pMain->KillTimer(nTimerId);
}

void CAppWindowServices::SetRestrictedMenus(bool bRestricted)
{
    if (CMainFrameBase* pFrame = GetMainFrame())
        pFrame->SetupFileMenu(bRestricted);
}

bool CAppWindowServices::EditGridOptions(SGridOptions& options)
{
    return RunGridOptionsDialog(AfxGetMainWnd(), options);
}

bool CAppWindowServices::ServiceModePasswordPrompt(const CStr& strScope)
{
    CWinApp* pApp = AfxGetApp();
    const CStr appName = pApp != nullptr ? CStr(pApp->m_pszAppName) : CStr();
    // The leading :: picks the free function; without it the name would resolve to this method.
    return ::ServiceModePasswordPrompt(AfxGetMainWnd(), appName, strScope) != 0;
}

bool CAppWindowServices::RunOptionsPassword(int nMode)
{
    return RunOptionsPasswordDialog(AfxGetMainWnd(), nMode);
}

void CAppWindowServices::OpenUnitSelectionDialog(CBaseUnits& units)
{
    CUnitSelDlg::Open(AfxGetMainWnd(), &units);
}

// ---- the shell's services ----------------------------------------------------------------------

bool CAppShellServices::IsMainFrameWindow() const
{
    return GetMainFrame() != nullptr;
}

CStr CAppShellServices::GetFileTypeMask(LONG fileTypeId) const
{
    // The file kind's row of the file-kind table (a sample's "*.THK" is
    // kind 10); the table answers its empty first row for an unknown kind.
    const SFileTypeRow& row = CFileTypeData().GetFileTypeByKey(fileTypeId);
    // The kind is compared because an unknown one gets the first row: 10 finds its own row and
    // returns "*.THK", while an unknown kind differs from the row's and returns an empty mask.
    // Kind 0 is refused outright, whatever row comes back.
    return row.nKind == fileTypeId && fileTypeId != 0 ? CStr(row.pMask) : CStr();
}

CStr CAppShellServices::GetPendingAttributeText(const CFileSpec& file, short number) const
{
    CMainFrameBase* pFrame = GetMainFrame();
    return pFrame != nullptr ? pFrame->GetCachedAttribute(file, number) : CStr();
}

void CAppShellServices::BeginWaitCursor()
{
    platform::BeginWaitCursor();
}

bool CAppShellServices::SetFileSecurity(const CFileSpec& file)
{
    // The secured mode isn't tested here; the start-up hook for the repository map, for one, is
    // installed only when that option is on.
    return CPasswordFile::SecureDataFile(file.GetPath(), CUsrLogon::GetSettingsFile());
}

void CAppShellServices::EndWaitCursor()
{
    platform::EndWaitCursor();
}

// ---- the file frames' services -----------------------------------------------------------------

bool CAppFrameServices::SaveContainerAs(CContainer& container, bool bReopen)
{
    CMainFrameBase* pFrame = GetMainFrame();
    return pFrame != nullptr && pFrame->SaveContainerAsIfRegistered(&container, bReopen);
}

void CAppFrameServices::ForgetPendingAttributes(const CFileSpec& path)
{
    if (CMainFrameBase* pFrame = GetMainFrame())
        pFrame->ForgetFileAttributes(path);
}

void CAppFrameServices::AddOpenFrame(CContainer* pContainer)
{
    if (CMainFrameBase* pFrame = GetMainFrame())
        pFrame->AddChildFrame(pContainer);
}

void CAppFrameServices::RemoveOpenFrame(CContainer* pContainer)
{
    if (CMainFrameBase* pFrame = GetMainFrame())
        pFrame->RemoveChildFrame(pContainer);
}

CContainer* CAppFrameServices::FindOpenFrame(const CFileSpec& path)
{
    CMainFrameBase* pFrame = GetMainFrame();
    // Null can mean no main frame, no open file for the path, or an open file whose window isn't a
    // CContainer.
    return pFrame != nullptr ? dynamic_cast<CContainer*>(pFrame->FindOpenFile(path)) : nullptr;
}

CContainer* CAppFrameServices::NewFileFrame(WORD nDataCode)
{
    CMainFrameBase* pFrame = GetMainFrame();
    return pFrame != nullptr ? pFrame->CreateNewFile(nDataCode) : nullptr;
}

void CAppFrameServices::RedrawMainWindow()
{
    if (CMainFrameBase* pFrame = GetMainFrame())
        pFrame->RedrawWindow();
}
