/*
 * Fills the About box from the version information of the running program's own module. If that
 * cannot be read, the title and texts stay as the template has them; the icon does not depend on
 * it.
 */
#include "app/AboutDlg.h"

#include "core/Format.h"
#include "core/VersionInfo.h"
#include "platform/ui/App.h"

namespace {

// The title: "About" and the product's name.
constexpr UINT IDS_ABOUT_TITLE = 4955;
// Each version text is read through a buffer of this many characters.
constexpr DWORD kVersionTextSize = 256;

// An entry that cannot be read gives an empty string, so its control is blanked rather than
// keeping the template's text.
CStr VersionText(const CFileVersionInfo& info, const char16_t* name)
{
    char16_t buffer[kVersionTextSize] = {};
    if (!info.QueryString(name, buffer, kVersionTextSize))
        return CStr();
    return CStr(buffer);
}

} // namespace

CAboutDlg::CAboutDlg(CWnd* pParent)
    : CZVFormDialog(kTemplateId, pParent)
{
}

BOOL CAboutDlg::OnInitDialog()
{
    CFileVersionInfo info;
    if (info.Create(GetProgramModuleHandle())) {
        const CStr product = VersionText(info, u"ProductName");
        SetWindowText(CStr(MakeFormatFromId(IDS_ABOUT_TITLE) % product).ToU16String());
        SetDlgItemText(kProduct, product.ToU16String());
        SetDlgItemText(kCompany, VersionText(info, u"CompanyName").ToU16String());
        SetDlgItemText(kVersion, VersionText(info, u"ProductVersion").ToU16String());
        SetDlgItemText(kCopyright, VersionText(info, u"LegalCopyright").ToU16String());
        SetDlgItemText(kTrademarks, VersionText(info, u"LegalTrademarks").ToU16String());
    }
    // The icon is borrowed from the main window, which may be missing or already destroyed; the
    // control then keeps what the template gave it.
    if (CWnd* pIcon = GetDlgItem(kIcon)) {
        if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr && ::IsWindow(pMain->m_hWnd))
            pIcon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(pMain->GetIcon(TRUE)));
    }
    return CZVFormDialog::OnInitDialog();
}
