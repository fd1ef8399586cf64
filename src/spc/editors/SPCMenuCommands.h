#pragma once
// The process-control menu: commands 1085 (edit the variables), 1086 (a
// regression), 1087 (a control chart) and 1088 (the program's extra
// command) registered on the application menu, with their menu rules, and
// the report output the print jobs use.
#include <functional>

#include "platform/Types.h"

class CEventServer;
class CSPCManager;
class CSPCReport;
class CWnd;
struct zEvent;

class CSPCMenuCommands {
public:
    // What the menu rules and the report commands ask of the program; the
    // defaults read the option key, the system log and the file subsystem,
    // and edit a report's options in its dialogs (EditSPCReportOptions).
    struct SState {
        std::function<bool()> securedMode;
        std::function<bool()> userLoggedOn;
        std::function<bool()> restrictUser;
        std::function<void(UINT id, bool gray)> grayItem;
        // Edits a report's options; true for OK.
        std::function<bool(CWnd* pParent, CSPCReport& report)> editReportOptions;
    };

    // Registers one set-up handler and a command handler per id on `menu`.
    CSPCMenuCommands(CSPCManager& manager, CEventServer& menu, CWnd* pMainWnd, SState state);
    ~CSPCMenuCommands();
    CSPCMenuCommands(const CSPCMenuCommands&) = delete;
    CSPCMenuCommands& operator=(const CSPCMenuCommands&) = delete;

    // Greys or enables the commands; 0 so that other set-up handlers run.
    int OnSetupMenu(zEvent* pEvt);
    // Runs a command; 1.
    int OnCommand(zEvent* pEvt);

private:
    CSPCManager& m_Manager;
    CEventServer& m_Menu;
    CWnd* m_pMainWnd;
    SState m_State;
};
