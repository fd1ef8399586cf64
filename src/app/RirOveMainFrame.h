#pragma once
// CRirOveMainFrame: the analyzer's main frame.
//
// To the base frame it adds the statistical process control (made in the
// post-creation set-up, owned until the frame goes), the live-graph check
// marks (1180 to 1182), the secured mode's save-as items of the active
// file's kinds (1287 to 1292) and the new-method wizard (1300). When it is
// made it sets the folder of the program's interpreter modules ("python/"
// in the program folder) unless one is set.
#include <memory>

#include "app/MainFrameBase.h"

class CRirOveSPCManager;
class CSPCMenuCommands;

class CRirOveMainFrame : public CMainFrameBase {
public:
    // Icons of the main window.
    enum : UINT { IDI_FRAME_SETUP = 201, IDI_MAIN = 203, IDI_MAIN_KEY17 = 204 };
    // The secured mode's save-as items, by the kinds they save.
    enum : UINT { ID_SECURED_FIRST = 1287, ID_SECURED_LAST = 1292 };

    CRirOveMainFrame();
    ~CRirOveMainFrame() override;

    // The base's set-up (false when it fails), the icon 201 and the SPC
    // manager on the program folder ("status/" in it under option key 9).
    bool OnCreateSetup() override;
    // The base's menu set-up; under option key 9 the items 1287 to 1292;
    // the check marks of 1180 to 1182.
    void DoSetupMenu() override;
    // Shows the new-method wizard; true.
    bool NewMethod() override;

    CRirOveSPCManager* GetSPCManager() const { return m_pSPCManager.get(); }

    // Whether item 1287 + n is enabled for an active file of the data id
    // (0: none).
    static bool IsSecuredItemEnabledFor(UINT nId, WORD nDataId);

    // Under option key 9 (from OnCreateSetup): the items 1287 to 1292 in
    // the File menu above its last item, once.
    void InsertSecuredSaveItems();

private:
    void CheckItem(UINT nId, bool bChecked);

    std::unique_ptr<CRirOveSPCManager> m_pSPCManager;
    std::unique_ptr<CSPCMenuCommands> m_pSPCCommands;   // goes before the manager
};
