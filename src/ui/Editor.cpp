/*
 * Ties an edited object, its fields and the owning frame together. An editor joins its frame on
 * construction and reports marks and field errors to it, while snapshots on the object let changes
 * be taken back. For file-backed objects an observer registers the path with the hub, and the key
 * it gets filters later notifications. Their state bits then run through a list of rules that
 * disable or enable fields, so rules must be added before the states are applied.
 */
#include "ui/Editor.h"

#include "core/BaseUnits.h"
#include "core/DataContainer.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "core/UnitTables.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/ZVField.h"

// ---- Editor ----------------------------------------------------------------------------

Editor::Editor(UINT nTemplateId, CContainer* pOwnerFrame, CDataContainer* pEditedObject)
    : CZVFormView(pOwnerFrame, nTemplateId), m_pOwner(pOwnerFrame), m_pEditedObject(pEditedObject),
      m_strErrorStatus(IDS_FIELD_ERROR_STATUS)
{
    CreateTabField();
    if (m_pOwner)
        m_pOwner->AddView(this);
}

// The frame is reached through a plain pointer, so it must still exist when its editors are
// destroyed.
Editor::~Editor()
{
    if (m_pOwner)
        m_pOwner->OnEditorDestroyed(this);
}

void Editor::Close()
{
    // Snapshots go first: whoever listens to the event finds an editor that can no longer be taken
    // back.
    DiscardSnapshots();
    Raise(static_cast<CWnd*>(this), EVT_LIFECYCLE, WM_CLOSE);
}

void Editor::SnapshotObject()
{
    if (m_pEditedObject)
        m_pEditedObject->PushSnapshot();
}

void Editor::DiscardSnapshots()
{
    if (m_pEditedObject && m_bSnapshotsEnabled)
        m_pEditedObject->ClearSnapshots();
}

bool Editor::HasSnapshot()
{
    // With snapshots switched off the answer is false even if the object holds some, so
    // RefreshFromInterface then only shows the fields again.
    return m_bSnapshotsEnabled && m_pEditedObject && m_pEditedObject->HasSnapshots();
}

void Editor::RefreshFromInterface()
{
    if (HasSnapshot())
        m_pEditedObject->RestoreSnapshot();
    UpdateAllFields();
}

void Editor::SetModified(bool bModified)
{
    CZVBaseView::SetModified(bModified);
    // No error need have been cleared: the call serves to make the frame recompute its Save
    // button, and comes after the base has stored the new mark.
    if (m_pOwner)
        m_pOwner->OnViewFieldErrorCleared(this);
}

void Editor::ShowMessage(const CStr& strText)
{
    if (!m_pOwner)
        return;
    // Clearing the status text must not hide a remaining error, so an empty text brings the error
    // status back.
    if (strText.IsEmpty() && AnyEnabledFieldHasError())
        m_pOwner->SetStatusText(m_strErrorStatus);
    else
        m_pOwner->SetStatusText(strText);
}

void Editor::SetFieldError(CZVField* /*pField*/)
{
    if (m_pOwner)
        m_pOwner->OnViewFieldError(this);
}

void Editor::ClearFieldError(CZVField* /*pField*/)
{
    if (m_pOwner)
        m_pOwner->OnViewFieldErrorCleared(this);
}

// ---- CZVIEditor ----------------------------------------------------------------------------

CZVIEditor::CZVIEditor(UINT nTemplateId, CContainer* pOwnerFrame, CDataContainer* pEditedObject, Hub* pHub,
                       const CFileSpec* pFileSpec)
    : Editor(nTemplateId, pOwnerFrame, pEditedObject), m_Observer(pHub, this)
{
    if (!pFileSpec || pFileSpec->IsEmpty())
        return;
    // Without a file the key stays empty and this registration is skipped.
    m_ObjectKey = m_Observer.Register(0, pFileSpec->GetPath(), Hub::ACCESS_HOLD);
    if (CDataLocation* pOwn = CFileSubsystem::GetDefaultLocation())
        if (pFileSpec->GetDriveDirectory().ToU16String() == CFileSpec(pOwn->GetFolder()).GetDriveDirectory().ToU16String())
            m_bReadOnly = true;
}

CZVIEditor::~CZVIEditor() = default;

void CZVIEditor::OnEditorHook() {}

void CZVIEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    if (key != m_ObjectKey)
        return;
    if (request.GetKind() != CBaseRequest::KIND_CODES || request.GetCode() != REQ_STATE_CHANGED)
        return;
    const auto& codes = static_cast<CodeRequest&>(request);
    // False lets fields come back: one whose rule no longer matches the new state is enabled
    // again.
    ApplyFieldStateRules(codes.GetWord(), false);
}

int CZVIEditor::RespondToRequest(const SEventSourceKey&, CBaseRequest&)
{
    return CBaseZVI::ANSWER_NOT_CONCERNED;
}

void CZVIEditor::DisableFieldOnState(CZVField* pField, WORD nStateMask)
{
    // The value 2 in both tests makes a rule with mask bit 1 also react to read-only and
    // restricted operation in the secured mode.
    m_Rules.push_back({pField, nStateMask, 2, 2});
}

void CZVIEditor::DisableFieldOnStateRestricted(CZVField* pField, bool bFlag, WORD nStateMask)
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // Test value 0 disables the field when the editor is read-only; 1 and 3 match no test in
    // ApplyFieldStateRules, leaving just the mask.
    m_Rules.push_back({pField, nStateMask, bFlag ? 0 : 1, 3});
}

void CZVIEditor::DisableFieldWhenReadOnly(CZVField* pField, bool bFlag1, bool bFlag2)
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // With mask 0 the state bits alone never disable the field.
    m_Rules.push_back({pField, 0, bFlag1 ? 0 : 1, bFlag2 ? 0 : 1});
}

// A rule with mask 4 disables its field at state 6 (6 & 4 = 4) but not at state 2. In the secured
// mode a read-only editor also disables a field added by DisableFieldOnState with mask 1 at state
// 0. Rules run in order, each acting on its own, so for a field with several rules the last one
// decides unless bLeaveEnabled is set.
void CZVIEditor::ApplyFieldStateRules(WORD nStateBits, bool bLeaveEnabled)
{
    if (m_Rules.empty())
        return;
    const bool bReadOnly = m_bReadOnly || (m_pOwner && m_pOwner->IsReadOnly());
    // The frame's read-only state is kept here: once seen, it stays until SetReadOnly clears it.
    m_bReadOnly = bReadOnly;
    const bool bRestricted = SystemLogIsEnabled() == 0;
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    for (const SFieldStateRule& rule : m_Rules) {
        if (!rule.pField)
            continue;
        bool bDisable = (rule.nStateMask & nStateBits) != 0;
        if (bSecured) {
            if ((rule.nStateMask & 1) != 0 &&
                ((bReadOnly && rule.nReadOnlyTest == 2) || (bRestricted && rule.nRestrictedTest == 2)))
                bDisable = true;
            if (bReadOnly && rule.nReadOnlyTest == 0)
                bDisable = true;
            if (bRestricted && (nStateBits & 2) != 0 && rule.nReadOnlyTest == 0)
                bDisable = true;
        }
        if (bDisable)
            rule.pField->Disable();
        else if (!bLeaveEnabled)
            rule.pField->Enable(true);
    }
}

void CZVIEditor::RefreshFieldStates()
{
    CodeRequest request(4, REQ_STATE_CODES);
    // Only answer 1 means the word was filled in. Without a hub the answer is 0 and the fields
    // stay as they are.
    if (m_Observer.SendRequest(m_ObjectKey, request) == 1)
        ApplyFieldStateRules(request.GetWord(), true);
}

void CZVIEditor::SetUnitsCaption(const CStr& strFormat, const CUnitList& units)
{
    // Format and units are kept so that OnUnitsChanged can build the caption again with the new
    // labels.
    m_strCaptionFormat = strFormat;
    m_CaptionUnits = units;
    RebuildUnitsCaption();
}

void CZVIEditor::OnUnitsChanged() { RebuildUnitsCaption(); }

void CZVIEditor::RebuildUnitsCaption()
{
    if (m_strCaptionFormat.IsEmpty())
        return;
    const CBaseUnits& baseUnits = CBaseUnits::Instance();
    const CStr strArea = baseUnits.GetUnitLabel(CUnitList(CircleArea_T::Instance()), 0);
    const CStr strLength = baseUnits.GetUnitLabel(CUnitList(SmallLength_T::Instance()), 0);
    const bool bArea = m_CaptionUnits.Contains(CircleArea_T::Instance());
    const bool bLength = m_CaptionUnits.Contains(SmallLength_T::Instance());
    CStr strCaption;
    // Two labels go in only if the list holds exactly these two types, area first. Otherwise area
    // comes before length, and with neither the format is used as plain text.
    if (bArea && bLength && m_CaptionUnits.GetCount() == 2)
        strCaption = MakeFormat(m_strCaptionFormat) % strArea % strLength;
    else if (bArea)
        strCaption = MakeFormat(m_strCaptionFormat) % strArea;
    else if (bLength)
        strCaption = MakeFormat(m_strCaptionFormat) % strLength;
    else
        strCaption = m_strCaptionFormat;
    SetTitle(strCaption);
    // The caption may be built before the frame has a window; the view's title is set in either
    // case.
    if (m_pOwner && ::IsWindow(m_pOwner->GetSafeHwnd()))
        m_pOwner->SetWindowText(strCaption.ToU16String());
}
