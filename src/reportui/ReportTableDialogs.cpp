/*
 * Moves values between three small modal dialogs and the table window. The caller fills a dialog's
 * public members before DoModal, OnInitDialog shows them in the controls, and OnOK reads the
 * controls back, so after a cancel the texts and the width are still those the caller set. The
 * title's font differs: its button edits the member at once, so the caller must drop it on cancel.
 */
#include "reportui/ReportTableDialogs.h"

#include <cstdint>

#include "core/Str.h"
#include "platform/ui/MessageBox.h"
#include "reportui/DialogNumbers.h"
#include "reportui/RptFontDialog.h"

namespace {
// "The value is out of range."
constexpr UINT IDS_WIDTH_OUT_OF_RANGE = 4032;
} // namespace

// ---- column heading ----------------------------------------------------------

CRSColumnNameDlg::CRSColumnNameDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CRSColumnNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_HEADING, m_strHeading.ToU16String());
    return TRUE;
}

void CRSColumnNameDlg::OnOK()
{
    m_strHeading = CStr(GetDlgItemText(IDC_HEADING));
    CDialog::OnOK();
}

// ---- column width ------------------------------------------------------------

CRSColumnResizeDlg::CRSColumnResizeDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CRSColumnResizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_WIDTH, DialogNumberText(m_dWidth));
    return TRUE;
}

void CRSColumnResizeDlg::OnOK()
{
    double dWidth = m_dWidth;
    if (!GetDlgItemNumber(*this, IDC_WIDTH, dWidth))
        return;
    std::int32_t nHundredths = 0;
    // The hundredths are thrown away here; the call just tests the range, and EditColumnWidth
    // converts m_dWidth again. Both checks work on a local, so a refused entry leaves m_dWidth as
    // it was.
    if (!InchesToHundredths(dWidth, nHundredths)) {
        AfxMessageBox(CStr(IDS_WIDTH_OUT_OF_RANGE).GetString());
        if (CWnd* p = GetDlgItem(IDC_WIDTH))
            p->SetFocus();
        return;
    }
    m_dWidth = dWidth;
    CDialog::OnOK();
}

// ---- title -------------------------------------------------------------------

CRSTableTitleDlg::CRSTableTitleDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CRSTableTitleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TEXT, m_text.ToU16String());
    return TRUE;
}

BOOL CRSTableTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FONT) {
        EditReportFont(m_font, this, 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRSTableTitleDlg::OnOK()
{
    m_text = CStr(GetDlgItemText(IDC_TEXT));
    CDialog::OnOK();
}
