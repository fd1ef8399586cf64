#pragma once
// What the core and the storage layer ask of the main window, answered by
// the application: menu marks, messages and timers of the main frame, the
// password prompts, the main frame's file-type table and its attributes of
// files not yet on disk, the secured mode's file protection, the wait
// cursor.
// The application installs both at start and removes them at the end.
#include "core/Defaults.h"
#include "storage/ShellServices.h"
#include "ui/FrameServices.h"

class CMainFrameBase;

// The main frame, when the main window is one; null otherwise.
CMainFrameBase* GetMainFrame();

class CAppWindowServices : public CMainWindowServices {
public:
    void CheckMenuItem(UINT nCommand, bool bChecked) override;
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool SetMainWindowTimer(UINT nTimerId, UINT nElapse) override;
    void KillMainWindowTimer(UINT nTimerId) override;
    void SetRestrictedMenus(bool bRestricted) override;
    // The grid options dialog (template 1136) over copies of the options.
    bool EditGridOptions(SGridOptions& options) override;
    bool ServiceModePasswordPrompt(const CStr& strScope) override;
    bool RunOptionsPassword(int nMode) override;
    // A new modeless unit selection dialog over the main window.
    void OpenUnitSelectionDialog(CBaseUnits& units) override;
};

class CAppShellServices : public CShellServices {
public:
    bool IsMainFrameWindow() const override;
    CStr GetFileTypeMask(LONG fileTypeId) const override;
    CStr GetPendingAttributeText(const CFileSpec& file, short number) const override;
    // The secured mode's protection of a data file (access-control lists).
    bool SetFileSecurity(const CFileSpec& file) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
};

// What the file frames ask of the main frame.
class CAppFrameServices : public CFrameServices {
public:
    bool SaveContainerAs(CContainer& container, bool bReopen) override;
    void ForgetPendingAttributes(const CFileSpec& path) override;
    void AddOpenFrame(CContainer* pContainer) override;
    void RemoveOpenFrame(CContainer* pContainer) override;
    void RedrawMainWindow() override;
    CContainer* FindOpenFrame(const CFileSpec& path) override;
    CContainer* NewFileFrame(WORD nDataCode) override;
};
