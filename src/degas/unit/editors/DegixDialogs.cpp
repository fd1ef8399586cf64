/*
 * Runs the add, remove and configuration dialogs and passes their results to the unit chain, the
 * configuration object and the unit systems. The two chain dialogs set an open flag on the chain
 * when constructed, clear it when destroyed and act on the chain in QueryOK; the chain is looked
 * up afresh each time, and without one that step is skipped. The configuration dialog only records
 * the user's choice, which the runner turns into a result. InstallDegixDialogs supplies the
 * callbacks that open them.
 */
#include "degas/unit/editors/DegixDialogs.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/editors/DegixMenuBar.h"
#include "platform/ui/App.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"

namespace {

// The chain's error service takes the text when one is set; the log is the fallback.
void PostChainError(const CStr& text)
{
    auto& services = GetDegixChainServices();
    if (services.postError)
        services.postError(text);
    else
        LogPostError(text);
}

CStr TrimmedText(const std::u16string& text)
{
    CStr s(text);
    s.Trim();
    return s;
}

} // namespace

// ---- add ------------------------------------------------------------------------------------

CAddDGXDialog::CAddDGXDialog(CWnd* pParent) : CZVFormDialog(IDD, pParent)
{
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetAddDialogOpen(true);
}

CAddDGXDialog::~CAddDGXDialog()
{
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetAddDialogOpen(false);
}

BOOL CAddDGXDialog::OnInitDialog()
{
    // Without the list of installed programs no serial can be compared: the
    // user is told, and the serial is added as typed.
    if (!CDegixChain::CollectUsedSerials(m_Used))
        PostChainError(CStr(MakeFormatFromId(CDegixChain::IDS_NO_PROGRAM_LIST)));
    return CZVFormDialog::OnInitDialog();
}

// False keeps the dialog open. A serial of blanks trims to nothing and is refused without a
// message; any other is checked against the list read once in OnInitDialog.
bool CAddDGXDialog::QueryOK()
{
    const CStr strSerial = TrimmedText(GetDlgItemText(IDC_SERIAL));
    if (strSerial.IsEmpty())
        return false;
    const CStr error = CDegixChain::CheckNewSerial(strSerial, m_Used);
    if (!error.IsEmpty()) {
        PostChainError(error);
        return false;
    }
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->AddUnit(strSerial);
    return true;
}

// The base class must finish first, since nothing may touch the object after the delete. Only a
// modeless dialog is deleted here; one run modally belongs to its caller.
void CAddDGXDialog::PostNcDestroy()
{
    CZVFormDialog::PostNcDestroy();
    if (IsModeless())
        delete this;
}

// ---- remove ---------------------------------------------------------------------------------

CRemoveDGXDialog::CRemoveDGXDialog(CWnd* pParent)
    : CZVFormDialog(IDD, pParent), m_pUnits(new CZVComboBoxField(IDC_UNITS))
{
    AddField(m_pUnits);
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetRemoveDialogOpen(true);
}

CRemoveDGXDialog::~CRemoveDGXDialog()
{
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        pChain->SetRemoveDialogOpen(false);
}

BOOL CRemoveDGXDialog::OnInitDialog()
{
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    // m_Indices runs parallel to the combo box: line n stands for the chain index m_Indices[n].
    // With removable units 0, 2 and 5, choosing the second line (1) gives index 2. Both must be
    // filled in the same order.
    m_Indices.clear();
    if (CDegixChain* pChain = CDegixChain::GetExisting())
        for (const CDegixChain::SRemovable& entry : pChain->ListRemovableUnits()) {
            m_pUnits->AddString(entry.strText);
            m_Indices.push_back(entry.nIndex);
        }
    if (!m_Indices.empty())
        m_pUnits->SetSelection(0, true);
    return bResult;
}

bool CRemoveDGXDialog::QueryOK()
{
    // With no selection, or an empty list, nothing is removed and the dialog still closes.
    const int nSelected = m_pUnits->GetSelection();
    if (nSelected >= 0 && nSelected < static_cast<int>(m_Indices.size()))
        if (CDegixChain* pChain = CDegixChain::GetExisting())
            pChain->RemoveChosenUnit(m_Indices[static_cast<std::size_t>(nSelected)]);
    return true;
}

void CRemoveDGXDialog::PostNcDestroy()
{
    CZVFormDialog::PostNcDestroy();
    if (IsModeless())
        delete this;
}

// ---- configuration --------------------------------------------------------------------------

CUnitConfigDlg::CUnitConfigDlg(CWnd* pParent, const CInstConfigKex::SDialogArgs& args)
    : CZVFormDialog(IDD, pParent), m_Args(args), m_pRemove(new CZVButtonField(IDC_REMOVE))
{
    AddField(m_pRemove);
    m_pRemove->AddHandler<EVT_CLICK>(this, &CUnitConfigDlg::OnRemove, IDC_REMOVE);
}

CUnitConfigDlg::~CUnitConfigDlg() = default;

BOOL CUnitConfigDlg::OnInitDialog()
{
    m_bRemove = false;
    const BOOL bResult = CZVFormDialog::OnInitDialog();
    SetWindowText(CStr(MakeFormatFromId(IDS_CAPTION) % m_Args.strDisplayName).ToU16String());
    SetDlgItemText(IDC_IDENTITY1, m_Args.strIdentity1.ToU16String());
    SetDlgItemText(IDC_IDENTITY2, m_Args.strIdentity2.ToU16String());
    SetDlgItemText(IDC_IDENTITY3, m_Args.strIdentity3.ToU16String());
    SetDlgItemText(IDC_SERIAL, m_Args.strSerial.ToU16String());
    if (CWnd* pButton = GetDlgItem(IDC_REMOVE))
        pButton->EnableWindow(m_Args.bRemovalAllowed ? TRUE : FALSE);
    return bResult;
}

int CUnitConfigDlg::OnRemove(zEvent*)
{
    if (!m_Args.bRemovalAllowed)
        return 1;
    // Set before OnOK, because a removal leaves the dialog the same way as plain acceptance and
    // only this flag tells the two apart.
    m_bRemove = true;
    OnOK();
    return 1;
}

// ---- installation ---------------------------------------------------------------------------

void InstallDegixDialogs()
{
    SetDegixMenuBarMaker(&MakeDegixMenuBar);
    SetDegixChainDialogs({
        .openAddDialog =
            [] {
                auto* pDialog = new CAddDGXDialog(AfxGetMainWnd());
                if (!pDialog->CreateModeless(AfxGetMainWnd()))
                    delete pDialog;
            },
        .openRemoveDialog =
            [] {
                auto* pDialog = new CRemoveDGXDialog(AfxGetMainWnd());
                if (!pDialog->CreateModeless(AfxGetMainWnd()))
                    delete pDialog;
            },
    });
    CInstConfigKex::SetDialogRunner([](CInstConfigKex& config, const CInstConfigKex::SDialogArgs& args) {
        CUnitConfigDlg dialog(AfxGetMainWnd(), args);
        // The dialog lives on this stack frame, so the pointer passed here is valid only until the
        // runner returns.
        config.NotifyConfigDialog(&dialog);
        if (!dialog.RunModal())
            return CInstConfigKex::EDialogResult::kCancelled;
        return dialog.IsRemoveChosen() ? CInstConfigKex::EDialogResult::kRemove
                                       : CInstConfigKex::EDialogResult::kAccepted;
    });
    // Unit numbers count from 1 here and systems from 0: unit 3 is system 2. A unit without a
    // system is skipped.
    CInstConfigKex::SetUnitRemover([](int nUnit) {
        if (CInstrumentSystemKex* pUnit = GetDegixUnitSystem(nUnit - 1))
            pUnit->RemoveUnit();
    });
}
