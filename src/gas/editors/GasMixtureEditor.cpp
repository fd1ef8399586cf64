/*
 * Edits a list of gases and their percentages in five rows, working on private copies until Apply
 * writes them back. FillRows builds one list of choices for the rows: blank, then the gases the
 * library lacks or holds differently, then the library itself. GasOfChoice reverses that
 * numbering, so the two must change together. A gas change checks for duplicates, then runs the
 * percentage check. OK and Cancel both end in Apply when changes are to be kept.
 */
#include "gas/editors/GasMixtureEditor.h"

#include <cmath>
#include <vector>

#include "core/Logger.h"
#include "gas/MassSpecTable.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "numerics/DoubleArray.h"
#include "ui/Editor.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"

namespace {
// Percentages that add up to 100 within this are taken as 100 (sums of
// values entered with four decimals are not exact in binary).
constexpr double kSumTolerance = 1e-9;
} // namespace

CGasMixtureEditor::CGasMixtureEditor(CZVIEditor* pEditor, CMassSpecList* pGasList, SDoubleArray* pPercentages)
    : CMessageFormDlg(pEditor, IDD_GAS_MIXTURE),
      m_pEditor(pEditor),
      m_pGasList(pGasList),
      m_pPercentages(pPercentages)
{
    const int nGases = m_pGasList ? m_pGasList->GetCount() : 0;
    const int nValues = m_pPercentages ? static_cast<int>(m_pPercentages->GetCount()) : 0;
    for (int i = 0; i < kRows; ++i) {
        double dValue = m_Percent[i].GetFormatter()->GetDefault();
        // A stored percentage is used only where a gas stands at the same index; the other rows
        // keep the formatter's default. Null lists count as empty.
        if (i < nValues && i < nGases)
            dValue = (*m_pPercentages)[static_cast<DWORD>(i)];
        m_Percent[i].SetStoredValue(dValue);
        // Read back after storing, so that IsModified compares with what the row holds and not
        // with the raw input.
        m_dInitialPercent[i] = m_Percent[i].GetValue();
    }
    for (int i = 0; i < kRows; ++i) {
        m_pGas[i] = new CZVComboBoxField(IDC_MIX_GAS_FIRST + static_cast<UINT>(i));
        AddField(m_pGas[i]);
        m_pGas[i]->AddHandler<EVT_SELCHANGE>(this, &CGasMixtureEditor::OnGasChanged,
                                             IDC_MIX_GAS_FIRST + static_cast<UINT>(i));
        m_pPercent[i] = new CZVNumericEditField<double>(IDC_MIX_PERCENT_FIRST + static_cast<UINT>(i), &m_Percent[i],
                                                        0, IDC_MIX_PERCENT_UNIT_FIRST + i);
        AddField(m_pPercent[i]);
        m_pPercent[i]->AddHandler<EVT_COMMIT>(this, &CGasMixtureEditor::OnPercentChanged,
                                              IDC_MIX_PERCENT_FIRST + static_cast<UINT>(i));
    }
}

CGasMixtureEditor::~CGasMixtureEditor() = default;

bool CGasMixtureEditor::AttachFields()
{
    const bool bResult = CMessageFormDlg::AttachFields();
    // The rows need their choices before OnGasChanged can enable the percentages and look for
    // duplicates.
    FillRows();
    OnGasChanged(nullptr);
    OnPercentChanged(nullptr);
    return bResult;
}

// Choice 0 is blank, the next numbers are m_LocalList, and the rest are the library. With two
// local gases, choice 2 is local index 1 and choice 3 is library index 0.
const SMassSpecGas& CGasMixtureEditor::GasOfChoice(int nChoice) const
{
    if (nChoice <= 0)
        return CMassSpecList::EmptyGas();
    const int nIndex = nChoice - 1;
    if (nIndex < m_LocalList.GetCount())
        return m_LocalList.GetAt(nIndex);
    return CMassSpecTable::GetTable().GetAt(nIndex - m_LocalList.GetCount());
}

void CGasMixtureEditor::FillRows()
{
    const CMassSpecTable& library = CMassSpecTable::GetTable();
    std::vector<CStr> choices{CStr()};
    bool bUnknown = false;
    bool bChanged = false;
    m_LocalList.Clear();
    const int nGases = m_pGasList ? m_pGasList->GetCount() : 0;
    for (int i = 0; i < nGases; ++i) {
        const SMassSpecGas& gas = m_pGasList->GetAt(i);
        if (gas.m_strName.IsEmpty())
            continue;
        const int nLibrary = library.IndexOf(gas);
        UINT nMarker = 0;
        if (nLibrary < 0) {
            bUnknown = true;
            nMarker = IDS_MIX_UNKNOWN_GAS;
        } else if (library.GetAt(nLibrary) != gas) {
            bChanged = true;
            nMarker = IDS_MIX_CHANGED_GAS;
        }
        // The text is added only when the gas went into m_LocalList. Both must grow together, or
        // the later choice numbers would name the wrong gases.
        if (nMarker != 0 && m_LocalList.IndexOf(gas) < 0 && m_LocalList.Append(gas))
            choices.push_back(CStr(nMarker) + CStr(u" ") + gas.m_strName);
    }
    if (CWnd* pLegend = GetDlgItem(IDC_MIX_UNKNOWN_LEGEND))
        pLegend->SetWindowText(CStr(IDS_MIX_UNKNOWN_GAS).ToU16String());
    if (CWnd* pLegend = GetDlgItem(IDC_MIX_CHANGED_LEGEND))
        pLegend->SetWindowText(CStr(IDS_MIX_CHANGED_GAS).ToU16String());
    for (UINT nID : {UINT(IDC_MIX_UNKNOWN_MARK), UINT(IDC_MIX_UNKNOWN_LEGEND)})
        ShowControl(nID, bUnknown ? SW_SHOW : SW_HIDE);
    for (UINT nID : {UINT(IDC_MIX_CHANGED_MARK), UINT(IDC_MIX_CHANGED_LEGEND)})
        ShowControl(nID, bChanged ? SW_SHOW : SW_HIDE);
    for (int k = 0; k < library.GetCount(); ++k)
        choices.push_back(library.GetAt(k).m_strName);

    for (int i = 0; i < kRows; ++i) {
        m_pGas[i]->ResetContent();
        for (const CStr& choice : choices)
            m_pGas[i]->AddString(choice);
        int nChoice = 0;
        if (i < nGases) {
            const SMassSpecGas& gas = m_pGasList->GetAt(i);
            const int nLocal = m_LocalList.IndexOf(gas);
            const int nLibrary = library.IndexOf(gas);
            // The local entry comes first, so a gas marked as changed keeps its own data when
            // applied. Otherwise the library position is shifted past the blank and the local
            // gases: with two local gases, library index 4 becomes choice 7.
            if (!gas.m_strName.IsEmpty() && nLocal >= 0 && m_LocalList.GetAt(nLocal) == gas)
                nChoice = 1 + nLocal;
            else if (!gas.m_strName.IsEmpty() && nLibrary >= 0)
                nChoice = 1 + m_LocalList.GetCount() + nLibrary;
        }
        m_pGas[i]->SetSelection(nChoice, true);
        m_nInitialChoice[i] = nChoice;
    }
}

// Rows are compared by choice number, and blank rows may repeat. The field marked is the later row
// of the first pair found: with gases A, B, B, A it is the fourth row, because the first row is
// compared with all the others before the second.
int CGasMixtureEditor::OnGasChanged(zEvent* /*pEvt*/)
{
    bool bDuplicate = false;
    CZVField* pFirstDuplicate = nullptr;
    for (int i = 0; i < kRows; ++i) {
        const int nChoice = m_pGas[i]->GetSelection();
        m_pPercent[i]->Enable(nChoice > 0);
        if (nChoice <= 0)
            continue;
        for (int j = i + 1; j < kRows; ++j)
            if (m_pGas[j]->GetSelection() == nChoice) {
                bDuplicate = true;
                if (!pFirstDuplicate)
                    pFirstDuplicate = m_pGas[j];
            }
    }
    m_bDuplicate = bDuplicate;
    if (bDuplicate) {
        CMessageFormDlg::SetFieldError(pFirstDuplicate);
        ShowMessage(CStr(IDS_MIX_DUPLICATE));
    } else {
        CMessageFormDlg::ClearFieldError(m_pGas[0]);
        ShowMessage(CStr());
    }
    // Enabling or disabling rows changes which percentages count, so the sum is checked again.
    OnPercentChanged(nullptr);
    return 1;
}

int CGasMixtureEditor::OnPercentChanged(zEvent* /*pEvt*/)
{
    double dSum = 0.0;
    bool bAny = false;
    for (int i = 0; i < kRows; ++i)
        if (m_pPercent[i]->IsEnabled()) {
            bAny = true;
            dSum += m_Percent[i].GetValue();
        }
    // A sum other than 100 only shows the notice; QueryOK does not test it. Rows of 60 and 30 show
    // it, while a mixture with no gas does not.
    ShowControl(IDC_MIX_NOT_100, bAny && std::fabs(dSum - 100.0) > kSumTolerance ? SW_SHOW : SW_HIDE);
    return 1;
}

bool CGasMixtureEditor::IsModified()
{
    for (int i = 0; i < kRows; ++i)
        if (m_pGas[i]->GetSelection() != m_nInitialChoice[i] || !m_Percent[i].DisplaysSame(m_dInitialPercent[i]))
            return true;
    return false;
}

// Blank rows and gases the list refuses are dropped and the rest close up, so gas and percentage
// keep the same index. Rows of A 70, blank, B 30 give two gases with 70 and 30.
void CGasMixtureEditor::Apply()
{
    CMassSpecList gases;
    std::vector<double> percentages(kRows, 0.0);
    for (int i = 0; i < kRows; ++i) {
        const SMassSpecGas& gas = GasOfChoice(m_pGas[i]->GetSelection());
        if (gas.m_strName.IsEmpty() || !gases.Append(gas))
            continue;
        // Append has already counted the gas, so its index is the count less one, which may be
        // lower than the row number.
        percentages[static_cast<size_t>(gases.GetCount() - 1)] = m_Percent[i].GetValue();
    }
    percentages.resize(static_cast<size_t>(gases.GetCount()));
    if (m_pGasList)
        m_pGasList->Assign(gases);
    if (m_pPercentages) {
        SDoubleArray values(static_cast<DWORD>(percentages.size()));
        for (size_t i = 0; i < percentages.size(); ++i)
            values[static_cast<DWORD>(i)] = percentages[i];
        *m_pPercentages = values;
    }
    if (m_pEditor)
        m_pEditor->SetModified(true);
}

bool CGasMixtureEditor::QueryOK()
{
    return !m_bDuplicate && CMessageFormDlg::QueryOK();
}

bool CGasMixtureEditor::OnOKProcessing()
{
    if (!QueryOK())
        return false;
    // An unchanged dialog closes without Apply, so the editor is not marked modified.
    if (IsModified())
        Apply();
    return true;
}

bool CGasMixtureEditor::OnCancelProcessing()
{
    // With a field in error the values are not offered for keeping: Yes closes the dialog and
    // drops them, any other answer stays in it.
    if (AnyEnabledFieldHasError())
        return LogAskYesNoDefaultNoId(IDS_ADS_ERROR_QUESTION, this) == LOG_ANSWER_YES;
    if (!IsModified())
        return true;
    switch (LogAskYesNoCancelId(IDS_MIX_KEEP_CHANGES, this)) {
    case LOG_ANSWER_YES:
        // Two rows of one gas cannot be kept: the dialog stays open.
        if (m_bDuplicate)
            return false;
        Apply();
        return true;
    case LOG_ANSWER_NO:
        return true;
    default:
        return false;
    }
}
