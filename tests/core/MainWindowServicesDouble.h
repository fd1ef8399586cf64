#pragma once
// A stand-in for the main window's services: records menu marks, posted
// messages, timers and dialogs, and answers the dialogs from a script. The
// record lives in a shared block, since the installed object belongs to the
// process's slot.
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "core/Defaults.h"

struct SMainWindowRecord {
    std::map<UINT, bool> checks;              // last mark of each menu item
    std::vector<UINT> messages;               // posted message numbers
    std::vector<std::pair<UINT, UINT>> timersSet;
    std::vector<UINT> timersKilled;
    std::vector<bool> restrictedMenus;
    std::vector<CStr> servicePrompts;         // scopes asked
    std::vector<int> passwordModes;           // modes of the options password dialog
    std::deque<bool> passwordAnswers;         // answers of that dialog (false when empty)
    bool bServicePromptAnswer = false;
    bool bGridDialogAnswer = false;
    SGridOptions gridShown;                   // what the grid dialog was given
    SGridOptions gridResult;                  // what it gives back when confirmed
    int gridDialogs = 0;
    int unitDialogs = 0;                      // unit selection dialogs opened
};

class CMainWindowServicesDouble : public CMainWindowServices {
public:
    explicit CMainWindowServicesDouble(std::shared_ptr<SMainWindowRecord> record) : m_p(std::move(record)) {}

    void CheckMenuItem(UINT nCommand, bool bChecked) override { m_p->checks[nCommand] = bChecked; }
    void OpenUnitSelectionDialog(CBaseUnits&) override { ++m_p->unitDialogs; }
    void PostMainWindowMessage(UINT nMessage, std::uintptr_t, std::intptr_t) override
    {
        m_p->messages.push_back(nMessage);
    }
    bool SetMainWindowTimer(UINT nTimerId, UINT nElapse) override
    {
        m_p->timersSet.emplace_back(nTimerId, nElapse);
        return true;
    }
    void KillMainWindowTimer(UINT nTimerId) override { m_p->timersKilled.push_back(nTimerId); }
    void SetRestrictedMenus(bool bRestricted) override { m_p->restrictedMenus.push_back(bRestricted); }
    bool EditGridOptions(SGridOptions& options) override
    {
        ++m_p->gridDialogs;
        m_p->gridShown = options;
        if (m_p->bGridDialogAnswer)
            options = m_p->gridResult;
        return m_p->bGridDialogAnswer;
    }
    bool ServiceModePasswordPrompt(const CStr& strScope) override
    {
        m_p->servicePrompts.push_back(strScope);
        return m_p->bServicePromptAnswer;
    }
    bool RunOptionsPassword(int nMode) override
    {
        m_p->passwordModes.push_back(nMode);
        if (m_p->passwordAnswers.empty())
            return false;
        const bool answer = m_p->passwordAnswers.front();
        m_p->passwordAnswers.pop_front();
        return answer;
    }

private:
    std::shared_ptr<SMainWindowRecord> m_p;
};

// Installs a fresh stand-in for the scope of a test and removes it after.
class CScopedMainWindowServices {
public:
    CScopedMainWindowServices() : m_pRecord(std::make_shared<SMainWindowRecord>())
    {
        SetMainWindowServices(std::make_unique<CMainWindowServicesDouble>(m_pRecord));
    }
    ~CScopedMainWindowServices() { SetMainWindowServices(nullptr); }
    SMainWindowRecord& operator*() { return *m_pRecord; }
    SMainWindowRecord* operator->() { return m_pRecord.get(); }

private:
    std::shared_ptr<SMainWindowRecord> m_pRecord;
};
