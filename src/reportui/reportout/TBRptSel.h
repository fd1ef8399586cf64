#pragma once
// CTBRptSel: the report selection bar of a report frame on screen: the list
// of every report of the frame's model and the buttons that show, hide and
// delete the selected reports (deleting asks first), open Save As and Print,
// change the default styles and close the frame. CRptDeleteConfirm is the
// question asked before deleting.
// No Qt here.
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CReportFrame;
class CReportModel;
class CReportTypeData;

class CTBRptSel : public CDialog {
public:
    static constexpr UINT kTemplateId = 116;
    enum : UINT {
        IDC_REPORTS = 1003,
        IDC_SHOW = 1004,
        IDC_DELETE = 1005,
        IDC_HIDE = 1006,
        IDC_SAVE_AS = 1025,
        IDC_PRINT = 1026,
        IDC_STYLES = 1027,
        IDC_CLOSE = 1028,
    };

    explicit CTBRptSel(CReportFrame* pFrame);
    ~CTBRptSel() override;

    void RefreshList();
    CListCtrl* GetList() const;
    // The reports of the selected entries in list order.
    std::vector<CReportTypeData*> GetSelectedReports() const;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The Delete key in the list deletes as the Delete button does.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnShow();
    void OnDelete();
    void OnHide();

private:
    CReportFrame* m_pFrame;
    CReportModel* m_pModel;
};

// The width of a list's client area from its window, which is right before
// the list is first shown.
int ListClientWidth(const CListCtrl& list);

class CRptDeleteConfirm : public CDialog {
public:
    static constexpr UINT kTemplateId = 114;
    explicit CRptDeleteConfirm(CWnd* pParent) : CDialog(kTemplateId, pParent) {}
};
