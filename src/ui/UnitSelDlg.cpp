/*
 * Lets the user switch units by radio buttons and applies each choice to the units object at once.
 * Each group works on its row's element of m_pSelection; OnUnitSelected compares that with
 * m_pApplied and passes on the differences, while m_pInitial keeps the opening state for
 * CanCancel.
 */
#include "ui/UnitSelDlg.h"

#include "core/BaseUnits.h"
#include "ui/ZVRadioField.h"

// pUnits must not be null: the initialisers already call it.
CUnitSelDlg::CUnitSelDlg(CWnd* pParent, CBaseUnits* pUnits)
    : CMessageFormDlg(pParent, pUnits->GetDialogTemplateId()),
      m_pUnits(pUnits),
      m_nRows(pUnits->GetDialogRowCount()),
      m_pSelection(new short[pUnits->GetDialogRowCount() + 1]()),
      m_pApplied(new short[pUnits->GetDialogRowCount() + 1]()),
      m_pInitial(new short[pUnits->GetDialogRowCount() + 1]()),
      m_bDeleteOnDestroy(false)
{
    const SUnitSelRow* pRows = m_pUnits->GetDialogRows();
    for (int i = 0; i < m_nRows && pRows != nullptr; ++i) {
        const SUnitSelRow& row = pRows[i];
        // Eight choices at most keep the index within 0 to 7, the range of the & 7 masks used
        // later.
        const int nChoices = row.nChoiceCount > 8 ? 8 : row.nChoiceCount;
        const short nActive = m_pUnits->GetActiveUnit(*row.pType);
        short nIndex = 0;
        for (int j = 0; j < nChoices; ++j) {
            if (row.nUnits[j] == nActive) {
                nIndex = static_cast<short>(j);
                break;
            }
        }
        m_pSelection[i] = m_pApplied[i] = m_pInitial[i] = nIndex;
        if (nChoices < 1)
            continue;
        // The group gets the address of the array element, so the array must stay in place as long
        // as the field uses it.
        CZVRadioField* pField =
            CZVRadioField::Create(row.nFirstControlId, row.nFirstControlId + nChoices - 1, &m_pSelection[i]);
        if (pField == nullptr)
            continue;
        AddField(pField);
        if (i == 0)
            SetActiveField(pField);
        pField->AddHandler<EVT_CLICK>(this, &CUnitSelDlg::OnUnitSelected);
    }
    // The flag is set only after success. Until then PostNcDestroy leaves the object alone,
    // because Open deletes it when there is no window.
    if (CreateWithTemplate(pParent, m_pUnits->GetDialogTemplateId()))
        m_bDeleteOnDestroy = true;
}

CUnitSelDlg::~CUnitSelDlg() = default;

CUnitSelDlg* CUnitSelDlg::Open(CWnd* pParent, CBaseUnits* pUnits)
{
    auto* pDialog = new CUnitSelDlg(pParent, pUnits);
    if (!::IsWindow(pDialog->m_hWnd)) {
        delete pDialog;
        return nullptr;
    }
    return pDialog;
}

int CUnitSelDlg::OnUnitSelected(zEvent*)
{
    const SUnitSelRow* pRows = m_pUnits->GetDialogRows();
    bool bChanged = false;
    // The event is not consulted; comparing all rows finds the one that was clicked.
    for (int i = 0; i < m_nRows; ++i) {
        if (m_pSelection[i] != m_pApplied[i]) {
            m_pUnits->SetActiveUnit(*pRows[i].pType, pRows[i].nUnits[m_pSelection[i] & 7]);
            bChanged = true;
        }
        m_pApplied[i] = m_pSelection[i];
    }
    if (bChanged)
        m_pUnits->NotifyUnitsApplied();
    return 1;
}

bool CUnitSelDlg::CanCancel()
{
    const SUnitSelRow* pRows = m_pUnits->GetDialogRows();
    for (int i = 0; i < m_nRows; ++i)
        m_pUnits->SetActiveUnit(*pRows[i].pType, pRows[i].nUnits[m_pInitial[i] & 7]);
    m_pUnits->NotifyUnitsApplied();
    return true;
}

void CUnitSelDlg::PostNcDestroy()
{
    // The base call has to come first, since no member may be touched after the delete.
    CMessageFormDlg::PostNcDestroy();
    if (m_bDeleteOnDestroy)
        delete this;
}
