#pragma once
// CDegixMenuBar: the degas units' popup in the program's menu bar (at
// position 1), which shows the items the degas-unit chain keeps. Without a
// bar (no application menu, or one without a handle) the popup stays its
// own; once in the bar, the bar owns it, and the popup leaves the bar when
// it is deleted while the bar's frame is still there.
#include <memory>
#include <vector>

#include "degas/unit/DegixChain.h"

class CDegixMenuBar : public IDegixMenuBar {
public:
    CDegixMenuBar(zMenu* pServer, const CStr& strTitle, const std::vector<SDegixMenuItem>& items);
    ~CDegixMenuBar() override;

    bool InsertUnitPopup(int nPosition, const CStr& strTitle, const std::function<bool(CMenu&)>& build) override;
    bool InsertConnectPopup(int nPosition, const CStr& strTitle, int nUnit) override;
    void DeleteItem(int nPosition) override;
    void EnableCommand(UINT nCommand, bool bEnabled) override;

    // The popup, wherever it is.
    CMenu* GetMenu() const;

private:
    // Inserts the popup titled at the position; it passes to the menu.
    void Insert(int nPosition, const CStr& strTitle, CMenu& popup);

    std::unique_ptr<CMenu> m_pMenu;   // owned while not in the menu bar
    void* m_hInBar = nullptr;          // the popup the bar owns (its handle)
    zMenu* m_pServer;
};

// The chain's maker of its popup (SetDegixMenuBarMaker).
std::unique_ptr<IDegixMenuBar> MakeDegixMenuBar(zMenu* pServer, const CStr& strTitle,
                                                const std::vector<SDegixMenuItem>& items);
