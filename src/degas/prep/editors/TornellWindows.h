#pragma once
// The prep stations' windows as the station objects ask for them: the
// status window, the start dialog and the information box (template 7007),
// and the stations' menus in the main window's menu.
#include <functional>

#include "degas/prep/TornellServices.h"
#include "ui/MessageFormDlg.h"

class zMenu;

// The information box: link (400), station number (401), serial (402), the
// two identity texts (403, 404) and the program's name (405).
class CTornellInfoDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 7007;
    enum : UINT { IDC_LINK = 400, IDC_STATION, IDC_SERIAL, IDC_FIRST, IDC_SECOND, IDC_PROGRAM };

    CTornellInfoDlg(CWnd* pOwner, const STornellInfo& info, const CStr& program);
    ~CTornellInfoDlg() override;
    BOOL OnInitDialog() override;

private:
    STornellInfo m_Info;
    CStr m_Program;
};

// Installs the window services and the menu services. The menu getter
// gives the main window's menu, or null once it is gone (the chains may
// outlive it). The program's name goes into the information box.
void InstallDegasPrepEditors(std::function<zMenu*()> appMenu, const CStr& program);
