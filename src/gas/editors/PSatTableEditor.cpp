/*
 * Builds the whole view in its constructor: the grid with its buttons, then the title, then the
 * state rules asked of the data source through the observer. Afterwards edits and destruction both
 * go out through SendCode as the same code 6, keyed by the edited object, so the source cannot
 * tell one from the other by the code.
 */
#include "gas/editors/PSatTableEditor.h"

#include "core/Format.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/editors/AdsorptiveEditors.h"
#include "platform/ui/ResourceData.h"
#include "storage/BaseRequest.h"
#include "ui/Container.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVGridField.h"
#include "ui/ZVGridSubEditor.h"

PSatTableEditor::PSatTableEditor(CCoordSubset* pSource, CPSatTable* pTable, CContainer* pFrame,
                                 const CStr& strName, Hub* pHub, const CFileSpec* pFileSpec)
    : CZVIEditor(IDD_PSAT_TABLE_EDITOR, pFrame, pTable, pHub, pFileSpec), m_pSource(pSource), m_pTable(pTable)
{
    SnapshotObject();
    // Without a creator or a table m_pGrid stays null, and GetGrid returns null.
    if (PSatGridCreator pCreate = GetPSatGridCreator(); pCreate && m_pTable) {
        m_pGrid = pCreate(this, IDC_PSAT_GRID, m_pTable);
        auto* pInsert = new CZVButtonField(IDC_PSAT_INSERT);
        auto* pDelete = new CZVButtonField(IDC_PSAT_DELETE);
        auto* pAppend = new CZVButtonField(IDC_PSAT_APPEND);
        m_pGrid->AttachButtons(pInsert, pDelete, nullptr, pAppend);
        const WORD nLocked = CGasAdsAdsorptiveData::GetLockedStateMask();
        for (CZVField* pField : {static_cast<CZVField*>(m_pGrid->GetGridField()), static_cast<CZVField*>(pInsert),
                                 static_cast<CZVField*>(pDelete), static_cast<CZVField*>(pAppend)})
            if (pField)
                DisableFieldOnState(pField, nLocked);
    }
    // The view's text (its template's caption) is the format of the title,
    // with the name.
    CStr strFormat(GetWindowText());
    if (strFormat.IsEmpty())
        if (const platform::DialogTemplateData* pTemplate = platform::FindDialogTemplate(IDD_PSAT_TABLE_EDITOR))
            strFormat = CStr(pTemplate->caption);
    // Last resort is the bare placeholder: the name N2 then gives the title N2.
    if (strFormat.IsEmpty())
        strFormat = CStr(u"%1%");
    const CStr strTitle = FormatToStr(MakeFormat(strFormat) % strName);
    SetWindowText(strTitle.ToU16String());
    SetTitle(strTitle);
    AttachFields();
    CodeRequest request(4, REQ_OPENED);
    // The answer's word is read only when the result is 1.
    if (GetObserver().SendRequest(GetObjectKey(), request) == 1)
        ApplyFieldStateRules(request.GetWord(), false);
    if (m_pOwner)
        m_pOwner->SetViewTitle(this);
}

PSatTableEditor::~PSatTableEditor() = default;

void PSatTableEditor::SendCode(LONG nCode)
{
    CodeRequest request(4, nCode);
    GetObserver().SendRequest(GetObjectKey(), request);
}

void PSatTableEditor::SetModified(bool bModified)
{
    // Clearing the modified state is not reported to the source.
    if (bModified)
        SendCode(REQ_MODIFIED);
    CZVIEditor::SetModified(bModified);
}

void PSatTableEditor::OnDestroy()
{
    // The flag is set before sending, so a repeated or nested call sends no second notice.
    if (!m_bToldDestroyed) {
        m_bToldDestroyed = true;
        SendCode(REQ_MODIFIED);
    }
    CZVIEditor::OnDestroy();
}
