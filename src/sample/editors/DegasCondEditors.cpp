/*
 * Builds the forms that edit degas conditions and enters them in the editor registry. The full
 * editor chooses its fields by the part's capabilities and the controls on the form, binds them to
 * the part's members, and applies the state rules at the end of its constructor. Its handlers
 * replace the whole part from a chosen file or a unit's port, then refresh the fields and mark the
 * editor modified. The novice editor offers only the file choice. Both hold a plain pointer to the
 * part, which must outlive them.
 */
#include "sample/editors/DegasCondEditors.h"

#include <memory>
#include <vector>

#include "analysiscond/editors/EditorSupport.h"
#include "analysiscond/editors/PrepEquilTables.h"
#include "core/EditorRegistry.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "sample/DegasCond.h"
#include "sample/DegasUnitSource.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG kDegasFileKind = 2;
constexpr LONG kDegasReadMode = 3;
// Masks for the editor's state word: 3 is bits 1 and 2, and 35 adds bit 32. A state of 32 alone
// therefore matches the rule of the value fields but not that of the full editor's file combo.
constexpr WORD kFileMask = 3;
constexpr WORD kValueMask = 35;
constexpr int kPortCount = 6;
constexpr int kNoSuchFile = 2;   // the C library's "no such file"
constexpr UINT kGridButtons[] = {2162, 2164, 2163, 2160};   // insert, delete, clear, append

// The default location serves both when there is no file subsystem and when it has no record for
// this kind.
CDataLocation* DegasLocation()
{
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        if (CDataLocation* pLocation = pFiles->GetFileTypeRecord(kDegasFileKind))
            return pLocation;
    return CFileSubsystem::GetDefaultLocation();
}

// The combo is bound to the part's own m_Description. With bTypeLimit, attribute 0 of the part's
// file becomes the required type; a part without a file adds no such limit.
CFileSelectComboField* MakeDegasCombo(UINT nID, CDegasCond& part, bool bTypeLimit)
{
    CStr requiredType;
    if (CSubsetFile* pFile = part.GetSubsetFile(); pFile && bTypeLimit)
        requiredType = pFile->GetAttribute(0);
    return new CFileSelectComboField(nID, DegasLocation(), &part.m_Description, CStr(CDegasCond::kFileMask), true,
                                     requiredType);
}

bool FormHasControl(CWnd* pView, UINT nID)
{
    return pView->GetDlgItem(static_cast<int>(nID)) != nullptr;
}

} // namespace

// ---- full editor ------------------------------------------------------------------------------------

CDegasCondEditor::CDegasCondEditor(UINT nFormId, CDegasCond* pPart, CWnd* pParent)
    : SEditedFileSpec{pPart ? pPart->GetFileSpec() : CFileSpec()},
      CZVIEditor(nFormId, AsContainer(pParent), pPart, pPart ? pPart->GetHub() : nullptr,
                 pPart && !m_EditedFileSpec.IsEmpty() ? &m_EditedFileSpec : nullptr),
      m_pPart(pPart)
{
    // SEditedFileSpec is the first base so that m_EditedFileSpec exists when its address goes to
    // CZVIEditor. The page window must exist before the steps below, because FormHasControl looks
    // for its child controls.
    CreatePageWindow(this, pParent, nFormId);
    if (!m_pPart)
        return;
    // The two ramp flags choose the layout. Ramp table alone gives the grid, the values and the
    // unit and port choice; CAP_RAMP_ONLY alone gives the single step and the values; both give
    // the grid and the values; neither leaves the file combo.
    const CIdFlagMap& caps = m_pPart->GetPartMap();
    const bool bRamp = LookUpCapability(caps, CDegasCond::CAP_RAMP_TABLE);
    const bool bRampOnly = LookUpCapability(caps, CDegasCond::CAP_RAMP_ONLY);
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);

    if (FormHasControl(this, IDC_DEGAS_FILE)) {
        m_pFileCombo = MakeDegasCombo(IDC_DEGAS_FILE, *m_pPart, true);
        AddField(m_pFileCombo);
        SetActiveField(m_pFileCombo);
        DisableFieldOnState(m_pFileCombo, kFileMask);
        if (bSecured)
            DisableFieldOnStateRestricted(m_pFileCombo, true, kFileMask);
        m_pFileCombo->AddHandler<EVT_SELCHANGE>(this, &CDegasCondEditor::OnFileChosen, IDC_DEGAS_FILE);
    }
    if (bRamp && FormHasControl(this, IDC_DEGAS_GRID)) {
        m_pGrid = new CDegasTableEditor(this, IDC_DEGAS_GRID, &m_pPart->m_DegasTable);
        CZVButtonField* pButtons[4] = {};
        for (int i = 0; i < 4; ++i)
            pButtons[i] = new CZVButtonField(kGridButtons[i]);
        m_pGrid->AttachButtons(pButtons[0], pButtons[1], pButtons[2], pButtons[3]);
        // The buttons change the table's rows as well, so they get the same rule as the grid
        // field. The casts give the braced list one element type.
        if (bSecured)
            for (CZVField* pField : {static_cast<CZVField*>(m_pGrid->GetGridField()), static_cast<CZVField*>(pButtons[0]),
                                     static_cast<CZVField*>(pButtons[1]), static_cast<CZVField*>(pButtons[2]),
                                     static_cast<CZVField*>(pButtons[3])})
                DisableFieldWhenReadOnly(pField, true, true);
    }
    if (bRamp && !bRampOnly && !LookUpCapability(caps, CDegasCond::CAP_DEGAS_FORM))
        ShowControl(IDC_DEGAS_FAMILY_NOTE, SW_HIDE);
    // A value whose control the form lacks (7002 holds the ramp alone) gets
    // no field.
    std::vector<std::unique_ptr<CZVField>> unused;
    // Fields without a control go into `unused` and are deleted when the constructor returns. The
    // returned pointer is usable until then, but must not be kept or linked to a field that stays.
    auto value = [this, &unused](CZVField* pField) {
        if (!FormHasControl(this, pField->GetID())) {
            unused.emplace_back(pField);
            return pField;
        }
        AddField(pField);
        DisableFieldOnState(pField, kValueMask);
        return pField;
    };
    if (bRampOnly && !bRamp) {
        value(new CZVNumericEditField<double>(IDC_DEGAS_STEP_RATE, &m_pPart->m_StepRampRate, 0, 7131));
        value(new CZVNumericEditField<double>(IDC_DEGAS_STEP_TEMP, &m_pPart->m_StepTemp, 0, 7132));
        value(new CZVNumericEditField<unsigned short>(IDC_DEGAS_STEP_SOAK, &m_pPart->m_StepSoakTime, 0, 7133));
    }
    // Requiring both controls here means that the two combos are either both set or both null.
    const bool bUnits =
        bRamp && !bRampOnly && FormHasControl(this, IDC_DEGAS_UNIT) && FormHasControl(this, IDC_DEGAS_PORT);
    if (bUnits) {
        m_pUnitCombo = new CZVComboBoxField(IDC_DEGAS_UNIT);
        m_pPortCombo = new CZVComboBoxField(IDC_DEGAS_PORT);
        AddField(m_pUnitCombo);
        AddField(m_pPortCombo);
    }
    if (bRamp || bRampOnly) {
        value(new CZVNumericEditField<double>(IDC_DEGAS_RAMP_RATE, &m_pPart->m_RampRate, 0, 7141));
        value(new CZVNumericEditField<double>(IDC_DEGAS_TARGET, &m_pPart->m_TempTarget, 0, 7142));
        value(new CZVNumericEditField<double>(IDC_DEGAS_EVAC_RATE, &m_pPart->m_EvacRate, 0, 7143));
        value(new CZVNumericEditField<double>(IDC_DEGAS_UNRES_EVAC, &m_pPart->m_UnresEvac, 0, 7144));
        // With CAP_RAMP_ONLY the control edits m_VacSet, and the commit handler derives
        // m_VacLevelStd from it. Otherwise the control edits m_VacLevelStd directly. The handler
        // is added only when the control exists, as the field is dropped if not.
        if (bRampOnly) {
            CZVField* pVacuum = value(new CZVNumericEditField<double>(IDC_DEGAS_VACUUM, &m_pPart->m_VacSet, 0, 7145));
            if (FormHasControl(this, IDC_DEGAS_VACUUM))
                pVacuum->AddHandler<EVT_COMMIT>(this, &CDegasCondEditor::OnSetPointCommitted, IDC_DEGAS_VACUUM);
        } else {
            value(new CZVNumericEditField<double>(IDC_DEGAS_VACUUM, &m_pPart->m_VacLevelStd, 0, 7145));
        }
        value(new CZVNumericEditField<double>(IDC_DEGAS_EVAC_TIME, &m_pPart->m_EvacTime, 0, 7146));
        value(new CZVNumericEditField<double>(IDC_DEGAS_HOLD, &m_pPart->m_HoldPress, 0, 7147));
        auto* pBackfill = new CZVCheckField(IDC_DEGAS_BACKFILL, &m_pPart->m_Backfill);
        value(pBackfill);
        if (bRamp && FormHasControl(this, IDC_DEGAS_BACKFILL_TYPE_FIRST)) {
            m_pBackfillType =
                new CZVRadioField(IDC_DEGAS_BACKFILL_TYPE_FIRST, IDC_DEGAS_BACKFILL_TYPE_LAST, &m_pPart->m_BackfillType);
            value(m_pBackfillType);
            // The link is made only if the check box was kept; otherwise pBackfill is deleted with
            // `unused`.
            if (FormHasControl(this, IDC_DEGAS_BACKFILL))
                pBackfill->EnableWhenChecked(m_pBackfillType);
        }
    }
    AttachFields();
    if (!bRamp && !bRampOnly) {
        // The file alone: the form's other controls belong to no field.
        for (CWnd* pChild = GetTopWindow(); pChild; pChild = pChild->GetNextWindow())
            if (const int nID = pChild->GetDlgCtrlID(); nID != IDC_DEGAS_FILE && nID != IDC_DEGAS_FILE_LABEL)
                pChild->ShowWindow(SW_HIDE);
    }
    if (bUnits) {
        bool bFound = false;
        if (IDegasUnitSource* pSource = GetDegasUnitSource()) {
            for (int i = 0; i < pSource->GetUnitCount(); ++i) {
                if (!pSource->IsVacuumDegasUnit(i))
                    continue;
                // The text counts from 1, but the item data holds the source's index from 0. Since
                // other units are skipped, the position in the list is not the index: if only
                // units 0 and 2 qualify, the second item reads "3" and carries 2.
                m_pUnitCombo->AddItem(CStr(MakeFormat(u"%d") % (i + 1)), static_cast<LONG>(i), false);
                bFound = true;
            }
        }
        // This item must come first, so that a port's position in the list equals its number, 1 to
        // 6. OnUnitOrPortChanged uses the selection as the port number.
        m_pPortCombo->AddItem(CStr(IDS_DEGAS_NO_UNIT), 0, false);
        if (bFound) {
            for (int p = 1; p <= kPortCount; ++p)
                m_pPortCombo->AddItem(CStr(MakeFormat(u"%d") % p), p, false);
            m_pUnitCombo->AddHandler<EVT_SELCHANGE>(this, &CDegasCondEditor::OnUnitOrPortChanged, IDC_DEGAS_UNIT);
            m_pPortCombo->AddHandler<EVT_SELCHANGE>(this, &CDegasCondEditor::OnUnitOrPortChanged, IDC_DEGAS_PORT);
        } else {
            // Without a vacuum-degas unit both combos show the same text and get no handlers, so
            // the conditions cannot be replaced from here.
            m_pUnitCombo->AddItem(CStr(IDS_DEGAS_NO_UNIT), 0, false);
            for (UINT nID : {233U, 234U, 235U, 236U})
                EnableControl(nID, false);
            m_pUnitCombo->Enable(false);
            m_pPortCombo->Enable(false);
        }
        m_pUnitCombo->SetSelection(0, true);
        m_pPortCombo->SetSelection(0, true);
    }
    WORD nState = 0;
    const int nAnswer = QueryStateWord(*this, nState);
    if (nAnswer != 0) {
        ApplyFieldStateRules(nState, false);
        // Comes after the state rules, so that an unchecked backfill has the last word on its
        // type.
        if (m_pBackfillType && m_pPart->m_Backfill == 0)
            m_pBackfillType->Enable(false);
        // The grid compares the whole state: bits 3 leave it editable.
        if (m_pGrid && nAnswer != 2 && (nState == 1 || nState == 2 || nState == 32)) {
            m_pGrid->SetEditable(true);
            m_bGridReadOnly = true;
        }
    } else if (m_pBackfillType && m_pPart->m_Backfill == 0) {
        m_pBackfillType->Enable(false);
    }
}

CDegasCondEditor::~CDegasCondEditor() = default;

int CDegasCondEditor::OnSetPointCommitted(zEvent* /*pEvt*/)
{
    if (m_pPart)
        m_pPart->m_VacLevelStd.SetStoredValue(m_pPart->m_VacSet.GetValue() / 1000.0);
    return 1;
}

int CDegasCondEditor::OnUnitOrPortChanged(zEvent* /*pEvt*/)
{
    if (!m_pUnitCombo || !m_pPortCombo || !m_pPart)
        return 1;
    // Taken only while no port is in force. Going from port 2 to port 5 therefore keeps the values
    // from before the first pick.
    if (m_nLastPort == 0)
        SnapshotObject();
    const int nPort = m_pPortCombo->GetSelection();
    if (nPort >= 1) {
        const int nItem = m_pUnitCombo->GetSelection();
        IDegasUnitSource* pSource = GetDegasUnitSource();
        // No selected unit gives -1, which the test below rejects before the source is asked.
        // Ports count from 0 in the source, so port 3 asks for index 2.
        const int nUnit = nItem >= 0 ? static_cast<int>(m_pUnitCombo->GetItemData(nItem)) : -1;
        std::shared_ptr<const CDegasCond> pConditions;
        if (pSource && nUnit >= 0 && pSource->IsVacuumDegasUnit(nUnit))
            pConditions = pSource->GetPortConditions(nUnit, nPort - 1);
        if (!pConditions)
            return 1;   // nothing taken: the last port stays
        m_pPart->Assign(*pConditions);
        UpdateAllFields();
        SetModified(true);
    } else {
        // Puts back the values from before the first pick, then drops the snapshot so that the
        // next pick takes a new one.
        RefreshFromInterface();
        DiscardSnapshots();
    }
    // No selection (-1) is stored as 0 and so counts as no port.
    m_nLastPort = nPort < 0 ? 0 : nPort;
    return 1;
}

int CDegasCondEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    if (!m_pFileCombo || !m_pPart || !m_pFileCombo->GetSelectedFile(spec, false) || spec.IsEmpty())
        return 1;
    // The file is opened as a separate object and copied only after the checks, so a failed open
    // leaves the edited part as it was. The copy source is freed on return.
    std::unique_ptr<CCoordSubset> pOpened = CDegasCond::CreateFromFile(spec, kDegasReadMode);
    // The cast gives null both when nothing was opened and when the object is of another class.
    auto* pOther = dynamic_cast<CDegasCond*>(pOpened.get());
    // A name without a file would open as new conditions with the defaults.
    if (!pOther || !spec.Exists() || !pOther->IsValid()) {
        // The file's own error code is preferred; without one the failure is logged as a missing
        // file.
        LogPostErrorCode(pOther && pOther->GetFileError() != 0 ? pOther->GetFileError() : kNoSuchFile, spec);
        return 1;
    }
    m_pPart->Assign(*pOther);
    // Other views of the frame may show the same part, so they are refreshed too.
    if (CContainer* pFrame = GetOwnerContainer())
        pFrame->UpdateAllViews();
    else
        UpdateAllFields();
    SetModified(true);
    return 1;
}

// ---- file combo alone ---------------------------------------------------------------------------

CNoviceDegasCondEditor::CNoviceDegasCondEditor(CZVBaseView* pView, CDegasCond* pPart, UINT nComboId,
                                               UINT nStaticId)
    : CSubEditor(pView), m_pPart(pPart)
{
    if (!pView || !m_pPart)
        return;
    // Unlike the full editor, this combo does not limit the choice by the type of the part's file.
    m_pFileCombo = MakeDegasCombo(nComboId, *m_pPart, false);
    AddField(m_pFileCombo);
    pView->DisableFieldOnState(m_pFileCombo, kValueMask);
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        DisableFieldOnStateRestricted(m_pFileCombo, true, kValueMask);
    if (nStaticId != 0) {
        auto* pText = new CZVStaticField(nStaticId);
        AddField(pText);
        pView->DisableFieldOnState(pText, kFileMask);
    }
    m_pFileCombo->AddHandler<EVT_SELCHANGE>(this, &CNoviceDegasCondEditor::OnFileChosen, nComboId);
    m_pFileCombo->SetBoundText(m_pPart->m_Description);
}

CNoviceDegasCondEditor::~CNoviceDegasCondEditor() = default;

int CNoviceDegasCondEditor::OnFileChosen(zEvent* /*pEvt*/)
{
    CFileSpec spec;
    // The combo is created only when there is a part, so this test also covers m_pPart.
    if (!m_pFileCombo || !m_pFileCombo->GetSelectedFile(spec, false) || spec.IsEmpty())
        return 0;
    // The existence test comes first, so a missing file never reaches LoadFromFile. The load goes
    // straight into the part, without the separate object the full editor uses.
    if (!spec.Exists() || m_pPart->LoadFromFile(spec, kDegasReadMode) == 0) {
        LogPostErrorCode(m_pPart->GetFileError() != 0 ? m_pPart->GetFileError() : kNoSuchFile, spec);
        return 0;
    }
    if (m_pOwner) {
        m_pOwner->UpdateAllFields();
        m_pOwner->SetModified(true);
    }
    return 0;
}

// ---- registration ------------------------------------------------------------------------------------

namespace {

CDegasCond::SEditorHooks DegasCondEditors()
{
    CDegasCond::SEditorHooks hooks;
    hooks.pEdit = [](CDegasCond& part, CContainer* pContainer) -> WORD {
        const UINT nForm = part.GetEditorFormId();
        // A form without a valid dialog template gives 0, and no editor is made.
        if (!CDialogTemplateSize(nForm).IsValid())
            return 0;
        new CDegasCondEditor(nForm, &part, pContainer);
        return 1;
    };
    hooks.pCreateNovice = [](CDegasCond& part, CZVBaseView* pView, UINT nComboId,
                             UINT nStaticId) -> CSubEditor* {
        return new CNoviceDegasCondEditor(pView, &part, nComboId, nStaticId);
    };
    return hooks;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kDegasCondRows("sample/editors", {RecordEditorRow(CDegasCond::kDataId, DegasCondEditors())});

} // namespace

void RegisterDegasCondEditors()
{
    // The rows are built with the program's static objects, but it is this call that installs
    // them.
    kDegasCondRows.Install();
}
