#pragma once
// CAboutDlg: the About box. The program file's version texts (product,
// company, version, copyright, trademarks) and the main window's icon, in
// dialog template 100 over the main window.
#include "ui/ZVFormDialog.h"

class CAboutDlg : public CZVFormDialog {
public:
    explicit CAboutDlg(CWnd* pParent);
    BOOL OnInitDialog() override;

    // The template and its controls.
    static constexpr UINT kTemplateId = 100;
    static constexpr int kCompany = 101;
    static constexpr int kProduct = 102;
    static constexpr int kVersion = 103;
    static constexpr int kCopyright = 104;
    static constexpr int kTrademarks = 105;
    static constexpr int kIcon = 106;
};
