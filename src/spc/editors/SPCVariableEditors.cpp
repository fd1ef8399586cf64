/*
 * Runs the modal dialogs that choose variables and confirm a write-back. Both chooser pages bind
 * their check boxes to the working ticks of one CSPCChooserTicks object, which the first page owns
 * and lends to the second. The variable list is changed only when the first page passes its OK
 * processing and commits those ticks.
 */
#include "spc/editors/SPCVariableEditors.h"

#include "core/OptionKeys.h"
#include "spc/SPCVarList.h"
#include "spc/editors/SPCVarComboBox.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"

namespace {

constexpr int kOptionKeyNoDualModel = 16;

// A check box per chooser position whose control the form carries.
void AttachTicks(CMessageFormDlg& dialog, CSPCChooserTicks& ticks)
{
    for (int p = 0; p < kSPCChooserPositions; ++p) {
        // Position p belongs to control kSPCChooserFirstControl + p on either form, so one loop
        // serves both pages and each skips the positions it has no control for.
        const UINT nID = kSPCChooserFirstControl + static_cast<UINT>(p);
        if (dialog.GetDlgItem(static_cast<int>(nID)) == nullptr)
            continue;
        auto* pField = new CZVCheckField(nID, &ticks.Working(p));
        // AddField answers the field itself when it has taken it over; after any other answer the
        // field still belongs to this function.
        if (dialog.AddField(pField) != pField)
            delete pField;
    }
}

void Hide(CWnd& dialog, UINT nID)
{
    if (CWnd* pControl = dialog.GetDlgItem(static_cast<int>(nID)))
        pControl->ShowWindow(SW_HIDE);
}

} // namespace

CGLSPCOptionsEditor::CGLSPCOptionsEditor(CWnd* pParent, CBaseSPCVarList& list, SPCUserParameterOmitted isOmitted)
    : CMessageFormDlg(pParent, IDD), m_List(list), m_Ticks(list), m_IsOmitted(isOmitted)
{
}

CGLSPCOptionsEditor::~CGLSPCOptionsEditor() = default;

bool CGLSPCOptionsEditor::AttachFields()
{
    AttachTicks(*this, m_Ticks);
    for (int k = 0; k < 3; ++k) {
        // The index picks both the control and the variable: k = 2 gives control 1845 and variable
        // 145. An omitted parameter is reported to the ticks as well as hidden.
        const UINT nID = IDC_USER_PARAMETER + static_cast<UINT>(k);
        if (m_IsOmitted != nullptr && m_IsOmitted(k)) {
            m_Ticks.OmitUserParameter(k);
            Hide(*this, nID);
            continue;
        }
        const CStr name = CRirOveSPCVariable(static_cast<short>(143 + k)).ListBoxTitle();
        // A parameter without a title keeps the text that the form gives its control.
        if (!name.IsEmpty() && GetDlgItem(static_cast<int>(nID)) != nullptr)
            SetDlgItemText(static_cast<int>(nID), name.ToU16String());
    }
    if (GetDlgItem(IDC_MORE) != nullptr) {
        auto* pMore = new CZVButtonField(IDC_MORE);
        if (AddField(pMore) == pMore)
            pMore->AddHandler<EVT_CLICK>(this, &CGLSPCOptionsEditor::OnAdvanced, IDC_MORE);
        else
            delete pMore;
    }
    return CMessageFormDlg::AttachFields();
}

int CGLSPCOptionsEditor::OnAdvanced(zEvent*)
{
    CGLSPCAdvancedEditor page(this, m_Ticks);
    page.RunModal();
    return 1;
}

bool CGLSPCOptionsEditor::OnOKProcessing()
{
    // When the base class refuses, the list is left untouched.
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    m_Ticks.Commit(m_List, kSPCDefaultFirstParameter);
    return true;
}

CGLSPCAdvancedEditor::CGLSPCAdvancedEditor(CWnd* pParent, CSPCChooserTicks& ticks)
    : CMessageFormDlg(pParent, IDD), m_Ticks(ticks)
{
}

CGLSPCAdvancedEditor::~CGLSPCAdvancedEditor() = default;

bool CGLSPCAdvancedEditor::AttachFields()
{
    AttachTicks(*this, m_Ticks);
    // Hiding affects the windows only; the ticks are not changed here.
    if (IsOptionKeyOn(kOptionKeyNoDualModel))
        for (UINT nID : {1855u, 1856u, 1857u})
            Hide(*this, nID);
    return CMessageFormDlg::AttachFields();
}

bool EditSPCVariableList(CWnd* pParent, CBaseSPCVarList& list, SPCUserParameterOmitted isOmitted)
{
    CGLSPCOptionsEditor dialog(pParent, list, isOmitted);
    dialog.RunModal();
    // A result of 0 stands for OK, and by then OnOKProcessing has already written the ticks to the
    // list.
    return dialog.GetResult() == 0;
}

CSPCSaveMessageBox::CSPCSaveMessageBox(CWnd* pParent) : CMessageFormDlg(pParent, IDD) {}

CSPCSaveMessageBox::~CSPCSaveMessageBox() = default;

bool CSPCSaveMessageBox::AttachFields()
{
    auto* pField = new CZVCheckField(IDC_DO_NOT_ASK, &m_bDoNotAsk);
    if (AddField(pField) != pField)
        delete pField;
    return CMessageFormDlg::AttachFields();
}

bool AskSPCWriteBack(CWnd* pParent, WORD& doNotAsk)
{
    CSPCSaveMessageBox box(pParent);
    box.RunModal();
    // Copied whichever way the box closed, so the caller's old value is overwritten even when the
    // answer is false.
    doNotAsk = box.m_bDoNotAsk;
    return box.GetResult() == 0;
}

void InstallSPCVariableEditors()
{
    // This hook passes no omission test, so the chooser falls back on IsSPCUserParameterOmitted.
    SetSPCVarListEditors({[](CWnd* pParent, CBaseSPCVarList& list) { return EditSPCVariableList(pParent, list); },
                          &CreateSPCVarComboBox});
}
