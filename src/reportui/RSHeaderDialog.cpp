/*
 * Edits a report header's title, font and logo settings through public members. OnInitDialog
 * copies the members into the controls and then enables each group from its check box. ReadFields
 * goes the other way and stores nothing until both sizes have passed its checks, and OnOK closes
 * the dialog only when it succeeds. The font button, the logo check box and the file chooser
 * change members while the dialog is still open.
 */
#include "reportui/RSHeaderDialog.h"

#include "core/FileSpec.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "reportui/DialogNumbers.h"
#include "reportui/RptFontDialog.h"
#include "ui/FileSelector.h"

namespace {
// "The value is out of range."
constexpr UINT IDS_OUT_OF_RANGE = 4032;
// The file selector preset of the logo chooser.
constexpr LONG kLogoPreset = 1;
} // namespace

// The title text, logo file and logo sizes are no parameters: a caller sets those members before
// the dialog runs, since OnInitDialog shows whatever they hold.
CRSHeaderDialog::CRSHeaderDialog(CWnd* parent, const ReportFont& font, bool bTitleShown, bool bLogoShown)
    : CDialog(IDD, parent), m_bTitleShown(bTitleShown), m_bLogoShown(bLogoShown), m_font(font)
{
}

void CRSHeaderDialog::EnableGroup(bool bTitle)
{
    // The state comes from the check box, not from the member, so ShowFields must have set the
    // boxes before the first call.
    const bool bOn = bTitle ? IsDlgButtonChecked(IDC_TITLE_SHOWN) == BST_CHECKED
                            : IsDlgButtonChecked(IDC_LOGO_SHOWN) == BST_CHECKED;
    if (bTitle) {
        for (UINT id : kTitleControls)
            if (CWnd* p = GetDlgItem(static_cast<int>(id)))
                p->EnableWindow(bOn);
    } else {
        for (UINT id : kLogoControls)
            if (CWnd* p = GetDlgItem(static_cast<int>(id)))
                p->EnableWindow(bOn);
    }
}

void CRSHeaderDialog::ShowFields()
{
    CheckDlgButton(IDC_TITLE_SHOWN, m_bTitleShown ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LOGO_SHOWN, m_bLogoShown ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_TITLE, m_strTitle.ToU16String());
    SetDlgItemText(IDC_LOGO_FILE, m_strLogoFile.ToU16String());
    SetDlgItemText(IDC_HEIGHT, DialogNumberText(m_dLogoHeight));
    SetDlgItemText(IDC_WIDTH, DialogNumberText(m_dLogoWidth));
}

bool CRSHeaderDialog::ReadFields()
{
    // The sizes are read into locals, so a bad width does not leave a new height behind in the
    // members.
    double dHeight = m_dLogoHeight;
    double dWidth = m_dLogoWidth;
    for (auto [id, pValue] : {std::pair{IDC_HEIGHT, &dHeight}, std::pair{IDC_WIDTH, &dWidth}}) {
        if (!GetDlgItemNumber(*this, id, *pValue))
            return false;
        std::int32_t n = 0;
        // The conversion serves only as a range check; n is dropped and the size stays in inches.
        if (!InchesToHundredths(*pValue, n)) {
            AfxMessageBox(CStr(IDS_OUT_OF_RANGE).GetString());
            if (CWnd* p = GetDlgItem(static_cast<int>(id)))
                p->SetFocus();
            return false;
        }
    }
    m_bTitleShown = IsDlgButtonChecked(IDC_TITLE_SHOWN) == BST_CHECKED;
    m_bLogoShown = IsDlgButtonChecked(IDC_LOGO_SHOWN) == BST_CHECKED;
    m_strTitle = CStr(GetDlgItemText(IDC_TITLE));
    m_strLogoFile = CStr(GetDlgItemText(IDC_LOGO_FILE));
    m_dLogoHeight = dHeight;
    m_dLogoWidth = dWidth;
    return true;
}

BOOL CRSHeaderDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowFields();
    EnableGroup(true);
    EnableGroup(false);
    return TRUE;
}

BOOL CRSHeaderDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_TITLE_SHOWN:
            EnableGroup(true);
            return TRUE;
        case IDC_LOGO_SHOWN:
            EnableGroup(false);
            m_bLogoShown = IsDlgButtonChecked(IDC_LOGO_SHOWN) == BST_CHECKED;
            ReadFields();
            return TRUE;
        case IDC_FONT:
            EditReportFont(m_font, this, 0);
            return TRUE;
        case IDC_BROWSE:
            ChooseLogoFile();
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRSHeaderDialog::ChooseLogoFile()
{
    m_strLogoFile = CStr(GetDlgItemText(IDC_LOGO_FILE));
    // A copy of the preset, so the title and mask set here stay with this chooser.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kLogoPreset);
    preset.m_strTitle = CStr(IDS_CHOOSE_LOGO);
    preset.m_strFileMask = CStr(u"*.EMF");
    std::u16string folder = platform::GetProgramFolder();
    if (!m_strLogoFile.IsEmpty())
        folder = CFileSpec(m_strLogoFile).GetDriveDirectory().ToU16String();
    if (!folder.empty() && folder.back() != u'/')
        folder.push_back(u'/');
    CFileSelector chooser(&preset, CFileSpec(CStr(folder + u"*.EMF")), nullptr, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(u"*.EMF"));
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return;
    m_strLogoFile = chooser.GetFirstSelectedFile();
    SetDlgItemText(IDC_LOGO_FILE, m_strLogoFile.ToU16String());
}

void CRSHeaderDialog::OnOK()
{
    if (!ReadFields())
        return;
    CDialog::OnOK();
}
