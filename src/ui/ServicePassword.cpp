/*
 * Turns a typed access code into a 1 or 0 answer. ServiceModePasswordPrompt runs the dialog
 * modally unless an option key is on; OnInitDialog adds the entry field, and QueryOK decides
 * whether OK may close the dialog.
 */
#include "ui/ServicePassword.h"

#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/PasswordHash.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr UINT IDS_PASSWORD_MISMATCH = 4313;

} // namespace

CTestPasswordDlg::CTestPasswordDlg(CWnd* pParent, const CStr& strTitle)
    : CMessageFormDlg(SCreate{kTemplateId, pParent, false, strTitle})
    , m_pEntry(nullptr)
{
}

CTestPasswordDlg::~CTestPasswordDlg() = default;

BOOL CTestPasswordDlg::OnInitDialog()
{
    m_pEntry = new CZVTextEditField(kEntryId, &m_strEntry, NPasswordHash::kMaxPasswordLength, EDIT_PRINTABLE, 0, 0);
    // Any other result means the view did not take this field, so it is deleted here and the
    // pointer cleared for QueryOK to test.
    if (AddField(m_pEntry) != m_pEntry) {
        delete m_pEntry;
        m_pEntry = nullptr;
    }
    return CMessageFormDlg::OnInitDialog();
}

bool CTestPasswordDlg::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    // Reads the control rather than m_strEntry, so the check also works without an entry field.
    const CStr entry(GetDlgItemText(static_cast<int>(kEntryId)));
    if (CheckServiceAccessCode(entry))
        return true;
    LogPostErrorId(IDS_PASSWORD_MISMATCH, static_cast<CWnd*>(this));
    m_strEntry.Empty();
    if (m_pEntry != nullptr)
        m_pEntry->UpdateFromValue();
    else
        SetDlgItemText(static_cast<int>(kEntryId), u"");
    return false;
}

WORD ServiceModePasswordPrompt(CWnd* pParent, const CStr& strAppName, const CStr& strScope)
{
    (void)strScope;   // the prompt opens the whole service mode
    if (IsOptionKeyOn(kServicePromptSkipKeyA) || IsOptionKeyOn(kServicePromptSkipKeyB))
        return 1;
    CTestPasswordDlg dialog(pParent, strAppName);
    return dialog.RunModal() ? 1 : 0;
}
