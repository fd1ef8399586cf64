/*
 * Builds two option pages whose fields edit a report type's settings, and registers the functions
 * that open them. The shared base takes the snapshot, after which each page adds its fields,
 * attaches them and refreshes their states, in that order. Opening goes from an installed row to
 * an Open function, which checks the frame and the form's template before it creates the page.
 */
#include "reports/listing/editors/ListingEditors.h"
#include "core/EditorRegistry.h"
#include "reports/listing/ListingEditorHooks.h"

#include "reports/listing/ListingReportTypes.h"
#include "reports/listing/ManuIsothermReport.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"

CListingEditorBase::CListingEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr)
{
    SnapshotObject();
}

// The field is attached to the form, given the read-only rule and listed for GetField. Being a
// template defined in this source file, it can only be used from here.
template <class F>
F* CListingEditorBase::Add(F* pField)
{
    AddField(pField);
    DisableFieldWhenReadOnly(pField, true, true);
    m_fields.push_back(pField);
    return pField;
}

bool CListingEditorBase::HasControl(UINT nID) const { return GetDlgItem(static_cast<int>(nID)) != nullptr; }

CZVField* CListingEditorBase::GetField(UINT nID) const
{
    for (CZVField* pField : m_fields)
        if (pField->GetID() == nID)
            return pField;
    return nullptr;
}

CValidationEditor::CValidationEditor(CValidationReport& type, CContainer* pFrame)
    : CListingEditorBase(IDD_VALIDATION_OPTIONS, pFrame, type)
{
    // The last id is included, so at most 22 boxes arise; an id without a control is passed over,
    // and GetField then returns null for it.
    for (UINT nID = IDC_VALIDATION_FIRST; nID <= IDC_VALIDATION_LAST; ++nID)
        if (HasControl(nID))
            Add(new CZVCheckField(nID, type.GetFlag(static_cast<WORD>(nID))));
    AttachFields();
    RefreshFieldStates();
}

CManuIsothermEditor::CManuIsothermEditor(CManuIsotherm& type, CContainer* pFrame)
    : CListingEditorBase(IDD_MANU_OPTIONS, pFrame, type)
{
    auto* pGraph0 = Add(new CZVCheckField(IDC_MANU_GRAPH_0, type.GetGraphSelection(0)));
    SetActiveField(pGraph0);
    auto* pGraph1 = Add(new CZVCheckField(IDC_MANU_GRAPH_1, type.GetGraphSelection(1)));
    auto* pVolume = Add(new CZVNumericEditField<double>(IDC_MANU_VOLUME, &type.m_dVolume, 9, 4,
                                                        IDC_MANU_VOLUME_LABEL, 0, CUnitList()));
    pVolume->SetLimits(kVolumeLower, kVolumeUpper);
    // The rule is set before RefreshFieldStates, so the volume's state at opening already follows
    // the stored choice of the second graph.
    pGraph1->EnableWhenChecked(pVolume);
    Add(new CZVCheckField(IDC_MANU_GRAPH_2, type.GetGraphSelection(2)));
    Add(new CZVCheckField(IDC_MANU_GRAPH_3, type.GetGraphSelection(3)));
    Add(new CZVCheckField(IDC_MANU_OVERLAYS, &type.m_wOverlays));
    AttachFields();
    RefreshFieldStates();
}

namespace {

bool OpenValidationEditor(CValidationReport& type, void* pParentWindow)
{
    // The void pointer must have been made from a CContainer pointer, since the cast checks
    // nothing.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_VALIDATION_OPTIONS).IsValid())
        return false;
    new CValidationEditor(type, pFrame);
    return true;
}

bool OpenManuIsothermEditor(CManuIsotherm& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_MANU_OPTIONS).IsValid())
        return false;
    new CManuIsothermEditor(type, pFrame);
    return true;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kListingRows(
    "reports/listing/editors",
    {ReportKindEditorRow(RC_VALIDATION, SListingEditorHooks{.pValidationEditor = &OpenValidationEditor}),
     ReportKindEditorRow(RC_MANU_ISOTHERM, SListingEditorHooks{.pManuIsothermEditor = &OpenManuIsothermEditor})});

} // namespace

void InstallListingEditors()
{
    kListingRows.Install();
}
