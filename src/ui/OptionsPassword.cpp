/*
 * Takes one password entry and hands it to AcceptOptionsPassword together with the mode. QueryOK
 * keeps the answer in m_bAccepted and lets the dialog close only when it is positive; OnCancel
 * clears it. RunOptionsPasswordDialog reports success when the modal run and that flag both agree.
 */
#include "ui/OptionsPassword.h"

#include <memory>

#include "core/Defaults.h"
#include "core/PasswordHash.h"
#include "core/SettingsFile.h"
#include "ui/PrivateSettings.h"
#include "ui/ZVTextEditField.h"

CSettingsFile NUiSettings::PrivateSettings()
{
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        return *pDefaults->GetPrivateSettings();
    return CSettingsFile(MakePrivateSettingsFileSpec());
}

COptionsPassword::COptionsPassword(CWnd* pParent, int nMode)
    : CMessageFormDlg(pParent, nMode == 0 ? kSetTemplateId : kCheckTemplateId)
    , m_nMode(nMode)
    , m_bAccepted(0)
    , m_pEntry(nullptr)
{
}

COptionsPassword::~COptionsPassword() = default;

BOOL COptionsPassword::OnInitDialog()
{
    m_pEntry = new CZVTextEditField(kEntryId, &m_strEntry, NPasswordHash::kMaxPasswordLength,
                                    CZVTextEditField::kDefaultFlags, 0, 0);
    // If the view does not take the field, it is deleted here and the pointer cleared, so
    // GetEntryField answers null.
    if (AddField(m_pEntry) != m_pEntry) {
        delete m_pEntry;
        m_pEntry = nullptr;
    }
    return CMessageFormDlg::OnInitDialog();
}

bool COptionsPassword::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    // The text as it stands in the box, whether or not the field committed.
    CStr entry(GetDlgItemText(static_cast<int>(kEntryId)));
    // The text comes straight from the control, past the field, so the length limit is applied
    // again: 40 characters are cut to the first 32.
    if (entry.GetLength() > NPasswordHash::kMaxPasswordLength)
        entry = entry.Left(NPasswordHash::kMaxPasswordLength);
    m_bAccepted =
        AcceptOptionsPassword(NUiSettings::PrivateSettings(), m_nMode, entry, static_cast<CWnd*>(this)) ? 1 : 0;
    return m_bAccepted != 0;
}

void COptionsPassword::OnCancel()
{
    m_bAccepted = 0;
    CMessageFormDlg::OnCancel();
}

bool RunOptionsPasswordDialog(CWnd* pParent, int nMode)
{
    COptionsPassword dialog(pParent, nMode);
    return dialog.RunModal() && dialog.IsAccepted();
}
