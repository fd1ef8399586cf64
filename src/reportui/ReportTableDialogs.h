#pragma once
// The dialogs of the report table's context menu, each modal with the
// table window as parent:
//   CRSColumnNameDlg    template 212: a column's heading (edit 1544);
//   CRSColumnResizeDlg  template 211: a column's width in inches (1538);
//   CRSTableTitleDlg    template 206: the title text (1513) and the title
//                       font (button 1523, the report font dialog on the
//                       dialog's own copy). The graph's title dialog is
//                       the same dialog.
// No Qt here.
#include "core/Str.h"
#include "platform/ui/Dialog.h"
#include "reports/model/ReportFont.h"

class CRSColumnNameDlg : public CDialog {
public:
    enum : UINT { IDD = 212, IDC_HEADING = 1544 };
    explicit CRSColumnNameDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CStr m_strHeading;
};

class CRSColumnResizeDlg : public CDialog {
public:
    enum : UINT { IDD = 211, IDC_WIDTH = 1538 };
    explicit CRSColumnResizeDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    // Keeps the dialog open while the edit holds no number.
    void OnOK() override;

    double m_dWidth = 0.0;
};

class CRSTableTitleDlg : public CDialog {
public:
    enum : UINT { IDD = 206, IDC_TEXT = 1513, IDC_FONT = 1523 };
    explicit CRSTableTitleDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CStr m_text;
    ReportFont m_font;
};
