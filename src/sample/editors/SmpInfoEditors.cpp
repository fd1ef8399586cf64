/*
 * Provides the fields and page editors for a sample's identification, prompts, mass, user
 * parameters and comments. Most fields are bound straight to members of the information or
 * numbering object, so a commit writes there and UpdateFromValue reads it back. SmpInfoEditorBase
 * and SampleIDEditor lay out the common fields; the gas-adsorption editors add the tube group,
 * buttons, type choice and user parameters. They then attach the fields and apply the status
 * rules, an order that new fields must respect. A change of sample type must also be agreed by the
 * sample as a status change, or it is taken back.
 */
#include "sample/editors/SmpInfoEditors.h"

#include <array>

#include "analysiscond/editors/EditorSupport.h"
#include "core/DataLocation.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleLog.h"
#include "sample/SampleReports.h"
#include "sample/SampleTube.h"
#include "sample/UserParameter.h"
#include "sample/editors/SampleTubeEditors.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelectCombo.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVDirSelectEditField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG kSampleImportPreset = 3;
constexpr int kSampleDataLocation = 27;
constexpr LONG kTubeCapability = 1039;
// 3 is bits 1 and 2; both information forms use it for the sample-type buttons.
constexpr WORD kTypeMask = 3;
constexpr WORD kUserButtonMask = 34;
// 39 is 1 + 2 + 4 + 32, the same bits as the replace button of the one-page form.
constexpr WORD kSampleImportMask = 39;
// 103 is 39 + 64: on the default-sample and method forms bit 64 counts as well.
constexpr WORD kDefaultImportMask = 103;
constexpr DWORD kPromptFlags = EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED;
constexpr DWORD kCommentFlags = EDIT_MULTILINE_TEXT | EDIT_EMPTY_ALLOWED;
constexpr DWORD kFileNameFlags = EDIT_FILE_NAME | EDIT_EMPTY_ALLOWED;

CWnd* ViewWindow(CZVBaseView* pView)
{
    return pView ? pView->GetViewWindow() : nullptr;
}

// A null view, a view without a window and a form without the control all answer false. Callers
// use this to leave out optional fields.
bool ViewHasControl(CZVBaseView* pView, UINT nID)
{
    CWnd* pWnd = ViewWindow(pView);
    return pWnd && pWnd->GetDlgItem(static_cast<int>(nID)) != nullptr;
}

void SetControlText(CZVBaseView* pView, UINT nID, const CStr& text)
{
    if (CWnd* pWnd = ViewWindow(pView))
        if (CWnd* pItem = pWnd->GetDlgItem(static_cast<int>(nID)))
            pItem->SetWindowText(text.ToU16String());
}

// The read-only rule, which acts only in the secured mode.
void ViewReadOnlyRule(CZVBaseView* pView, CZVField* pField)
{
    if (pView && IsOptionKeyOn(kOptionKeySecuredMode))
        pView->DisableFieldWhenReadOnly(pField, true, true);
}

// The text is edited in place, so pText must outlive the field. The view must not be null. The
// read-only rule is left to the caller because the default and method forms do without it for
// their prompts.
CZVField* AddPromptField(CZVBaseView* pView, UINT nID, CStr* pText, int nMax, bool bReadOnlyRule)
{
    auto* pField = new CZVTextEditField(nID, pText, nMax, kPromptFlags, 0, 0);
    pView->AddField(pField);
    if (bReadOnlyRule)
        ViewReadOnlyRule(pView, pField);
    return pField;
}

void AddCommentField(CZVBaseView* pView, CSampleInformationBase& info)
{
    if (!ViewHasControl(pView, IDC_COMMENTS))
        return;
    auto* pField = new CZVTextEditField(IDC_COMMENTS, &info.m_Comments, CSampleInformationBase::kMaxCommentLength,
                                        kCommentFlags, 0, 0);
    pView->AddField(pField);
    ViewReadOnlyRule(pView, pField);
}

// The file type's own location is preferred; the default location stands in when there is no file
// subsystem or no record for the type.
CDataLocation* SampleLocation()
{
    CDataLocation* pLocation = nullptr;
    if (CFileSubsystem* pFiles = GetFileSubsystem())
        pLocation = pFiles->GetFileTypeRecord(kSampleDataLocation);
    return pLocation ? pLocation : CFileSubsystem::GetDefaultLocation();
}

// The file and the hub belong to the root object, not to the part being edited. RootOf, FileOf and
// HubOf pass a null part through as null or an empty spec, because the constructors call them in
// their initialiser lists.
CCoordSubset* RootOf(CCoordSubset* pPart)
{
    return pPart ? pPart->GetRoot() : nullptr;
}

CFileSpec FileOf(CCoordSubset* pPart)
{
    CCoordSubset* pRoot = RootOf(pPart);
    return pRoot ? pRoot->GetFileSpec() : CFileSpec();
}

Hub* HubOf(CCoordSubset* pPart)
{
    CCoordSubset* pRoot = RootOf(pPart);
    return pRoot ? pRoot->GetHub() : nullptr;
}

} // namespace

// ---- shared by the sample editors ----------------------------------------------------------------

// Every view of the frame (and of its child frames) shows the values again.
static void RefreshFrameViews(CContainer& frame)
{
    for (Editor* pEditor : frame.GetEditors())
        pEditor->UpdateAllFields();
    // Child frames are walked recursively, so a view in a frame opened from a child frame is
    // reached too.
    for (int i = 0; i < frame.GetChildFrameCount(); ++i)
        if (CContainer* pChild = frame.GetChildFrame(i))
            RefreshFrameViews(*pChild);
}

// An editor outside a frame has no neighbours to refresh, so it updates only itself.
void RefreshEditorFrame(Editor& editor)
{
    if (CContainer* pFrame = editor.GetOwnerContainer())
        RefreshFrameViews(*pFrame);
    else
        editor.UpdateAllFields();
}

// A replace or template refused: the message says when the sample's status
// refused it, else the file's error.
void PostReplaceFailure(CSampleBase& sample, const CFileSpec& spec)
{
    // The file's error is posted only when bit 8 or 64 is set and no other bit is. Status 8, 64 or
    // 72 leads to the file's error, while 0 has neither bit and 9 has the extra bit 1, so both
    // give the status message. Call this before anything else changes the sample's status or
    // error.
    const WORD nStatus = sample.GetStatus();
    if ((nStatus & (8 | 64)) == 0 || (nStatus & ~WORD(8 | 64)) != 0)
        LogPostErrorId(IDS_REPLACE_REFUSED_STATUS);
    else {
        // The reason is the chosen file's (why it could not be read), not
        // the sample's own file's.
        const int nOpenError = static_cast<int>(sample.GetContextState());
        LogPostErrorCode(nOpenError != 0 ? nOpenError : sample.GetFileError(), spec);
    }
}


// ---- sample-ID control fields ----------------------------------------------------------------

CSampleSeqEditField::CSampleSeqEditField(UINT nID, NewSampleIDControl* pControl)
    : CZVTextEditField(nID, pControl ? &pControl->m_CurrentID : nullptr, 25, kFileNameFlags, 0, 0),
      m_pControl(pControl)
{
}

CSampleSeqEditField::~CSampleSeqEditField() = default;

// Before each display the ID is rebuilt from the numbering control, so text typed but not
// committed is replaced. Without a control or a window only the base update runs. The rebuilt ID
// is validated at once, so a stored number with too few digits shows its error without being
// typed.
void CSampleSeqEditField::UpdateFromValue()
{
    if (!m_pControl || !GetWindow()) {
        CZVTextEditField::UpdateFromValue();
        return;
    }
    m_pControl->m_CurrentID = m_pControl->FormatSampleID();
    CZVTextEditField::UpdateFromValue();
    const int nCode = Validate();
    SetError(nCode == FIELD_VALID, nCode, false);
}

// The base checks come first, and their code is returned unchanged; the digit count is looked at
// only for a text that passed them.
int CSampleSeqEditField::Validate()
{
    const int nBase = CZVTextEditField::Validate();
    if (nBase != FIELD_VALID)
        return nBase;
    return SplitSampleID(GetText()).digitCount < NewSampleIDControl::kMinIdDigits ? int(ERR_FEW_DIGITS) : int(FIELD_VALID);
}

// The base commit stores the typed text in m_CurrentID, but the next UpdateFromValue overwrites
// that member with FormatSampleID. The text is therefore also given to ApplyTypedID, and only
// after the base commit, since it is read from m_CurrentID.
bool CSampleSeqEditField::Commit()
{
    if (Validate() != FIELD_VALID)
        return false;
    if (!CZVTextEditField::Commit())
        return false;
    if (m_pControl)
        m_pControl->ApplyTypedID(m_pControl->m_CurrentID);
    return true;
}

// Only the code added by this class is worded here; the others must go to the base or they would
// have no text.
void CSampleSeqEditField::SetErrorText(int nCode)
{
    if (nCode == ERR_FEW_DIGITS)
        m_strErrorText = CStr(IDS_SAMPLE_ID_DIGITS);
    else
        CZVTextEditField::SetErrorText(nCode);
}

CFileNameTemplateEditField::CFileNameTemplateEditField(UINT nID, CStr* pTemplate)
    : CZVTextEditField(nID, pTemplate, 51, kFileNameFlags, 0, 0)
{
}

CFileNameTemplateEditField::~CFileNameTemplateEditField() = default;

// The template must contain a $ somewhere: "run$" is found at index 3 and passes, while "run"
// gives -1 and fails. An empty text has no mark either, so it fails even if the base accepts it.
int CFileNameTemplateEditField::Validate()
{
    const int nBase = CZVTextEditField::Validate();
    if (nBase != FIELD_VALID)
        return nBase;
    return GetText().Find(u'$') < 0 ? int(ERR_NO_MARK) : int(FIELD_VALID);
}

void CFileNameTemplateEditField::SetErrorText(int nCode)
{
    if (nCode == ERR_NO_MARK)
        m_strErrorText = CStr(IDS_NAME_TEMPLATE_MARK);
    else
        CZVTextEditField::SetErrorText(nCode);
}

// The ID is formatted before the field is made, so the field starts with a current text even
// before its first update. With a null view the field is returned without being added anywhere.
CSampleSeqEditField* CreateSequenceField(NewSampleIDControl& control, CZVBaseView* pView, UINT nControlId)
{
    control.m_CurrentID = control.FormatSampleID();
    auto* pField = new CSampleSeqEditField(nControlId, &control);
    if (pView)
        pView->AddField(pField);
    return pField;
}

CFileNameTemplateEditField* CreateNameTemplateField(NewSampleIDControl& control, CZVBaseView* pView,
                                                    UINT nControlId)
{
    auto* pField = new CFileNameTemplateEditField(nControlId, &control.m_NameTemplate);
    if (pView)
        pView->AddField(pField);
    return pField;
}

// Sets the enabled state of the numbering fields again after a step that may have changed it. The
// fields are looked up by number, so on a form without the two check boxes nothing happens.
void ApplyMethodFieldRules(CZVBaseView* pView)
{
    if (!pView)
        return;
    auto* pOwnFolder = dynamic_cast<CZVCheckField*>(pView->FindField(IDC_OWN_FOLDER));
    auto* pOwnSequence = dynamic_cast<CZVCheckField*>(pView->FindField(IDC_OWN_SEQUENCE));
    // The sequence box is applied before the folder box, because the folder box governs the
    // sequence box itself. With the folder box off and the sequence box on, the first rule alone
    // would leave the ID field enabled; the last step disables it.
    if (pOwnSequence)
        pOwnSequence->ApplyRules();
    if (pOwnFolder)
        pOwnFolder->ApplyRules();
    // The number is typed only for an own sequence in an own folder.
    if (pOwnFolder && !pOwnFolder->IsChecked())
        if (CZVField* pId = pView->FindField(IDC_SAMPLE_ID))
            pId->Disable();
}

// Adds the ID, both check boxes, the folder and the name template, and returns the template field;
// the ID field can be found afterwards by its control number. The view is used without a test, so
// it must not be null, unlike in the two Create functions.
CFileNameTemplateEditField* AttachMethodFields(NewSampleIDControl& control, CZVBaseView* pView)
{
    CSampleSeqEditField* pSequence = CreateSequenceField(control, pView, IDC_SAMPLE_ID);
    pView->SetActiveField(pSequence);
    auto* pOwnFolder = new CZVCheckField(IDC_OWN_FOLDER, &control.m_OwnFolder);
    pView->AddField(pOwnFolder);
    auto* pFolder = new CZVDirSelectEditField(IDC_FOLDER, &control.m_Folder);
    pView->AddField(pFolder);
    auto* pOwnSequence = new CZVCheckField(IDC_OWN_SEQUENCE, &control.m_OwnSequence);
    pView->AddField(pOwnSequence);
    // Links run from the folder box to the folder and the sequence box, and from the sequence box
    // to the ID. The ID thus depends on the folder box only indirectly, which is why
    // ApplyMethodFieldRules has a step of its own for it.
    pOwnFolder->EnableWhenChecked(pFolder);
    pOwnFolder->EnableWhenChecked(pOwnSequence, true);
    pOwnSequence->EnableWhenChecked(pSequence);
    return CreateNameTemplateField(control, pView, IDC_NAME_TEMPLATE);
}

// ---- mass group --------------------------------------------------------------------------------

CMassFieldsSubEditor::CMassFieldsSubEditor(CZVBaseView* pView, CSampleMass* pBlock)
    : CSubEditor(pView), m_pBlock(pBlock)
{
    // The copies are taken before Build because the computed-mass field is bound to m_MassCopy,
    // not to the block.
    if (m_pBlock) {
        m_MassCopy = DSampleMass(m_pBlock->m_Mass);
        m_DensityCopy = DSampleDensity(m_pBlock->m_Density);
    }
    Build(IDC_MASS, IDC_DENSITY, IDC_TARE, IDC_GROSS, IDC_COMPUTED_MASS, IDC_MASS_TYPE_FIRST);
}

CMassFieldsSubEditor::CMassFieldsSubEditor(CZVBaseView* pView, CSampleMass* pBlock, UINT nMassId, UINT nDensityId,
                                           UINT nTareId, UINT nGrossId, UINT nResultId, UINT nFirstTypeButtonId)
    : CSubEditor(pView), m_pBlock(pBlock)
{
    // The copies are not filled first here; the OnMassChanged call that ends Build brings them
    // into line with the block.
    Build(nMassId, nDensityId, nTareId, nGrossId, nResultId, nFirstTypeButtonId);
}

CMassFieldsSubEditor::~CMassFieldsSubEditor() = default;

// Makes the fields whose control number is not 0 and wires their commits, so a caller leaves a
// field out by passing 0. Without a block or a view nothing is made, and the other methods then
// find null pointers, which they test for.
void CMassFieldsSubEditor::Build(UINT nMassId, UINT nDensityId, UINT nTareId, UINT nGrossId, UINT nResultId,
                                 UINT nFirstTypeButtonId)
{
    if (!m_pBlock || !m_pOwner)
        return;
    // Labels and units have fixed control numbers on the standard form only. With other mass
    // numbers, 0 is passed so that no foreign label is touched.
    const bool bUnits = nMassId == IDC_MASS;
    // The radio group is made first because the fields below tie themselves to it: the first
    // button enables the mass, the second the tare and gross. On a form without the buttons
    // m_pType stays null and no such tie is made.
    if (nFirstTypeButtonId != 0 && ViewHasControl(m_pOwner, nFirstTypeButtonId)) {
        m_pType = new CZVRadioField(static_cast<int>(nFirstTypeButtonId), static_cast<int>(nFirstTypeButtonId + 1),
                                    &m_pBlock->m_MassType);
        AddField(m_pType);
        m_pType->AddHandler<EVT_CLICK>(this, &CMassFieldsSubEditor::OnTypeClicked, nFirstTypeButtonId);
    }
    if (nMassId != 0) {
        m_pMass = new CZVNumericEditField<double>(nMassId, &m_pBlock->m_Mass, bUnits ? int(IDC_MASS_LABEL) : 0,
                                                  bUnits ? int(IDC_MASS_UNIT) : 0);
        AddField(m_pMass);
        m_pMass->AddHandler<EVT_COMMIT>(this, &CMassFieldsSubEditor::OnMassCommitted, nMassId);
        if (m_pType)
            m_pType->EnableWhenChecked(m_pMass, static_cast<int>(nFirstTypeButtonId));
    }
    if (nTareId != 0) {
        m_pTare = new CZVNumericEditField<double>(nTareId, &m_pBlock->m_TareMass, bUnits ? int(IDC_TARE_LABEL) : 0, 0);
        AddField(m_pTare);
        m_pTare->AddHandler<EVT_COMMIT>(this, &CMassFieldsSubEditor::OnGrossOrTareCommitted, nTareId);
        if (m_pType)
            m_pType->EnableWhenChecked(m_pTare, static_cast<int>(nFirstTypeButtonId + 1));
    }
    if (nGrossId != 0) {
        m_pGross = new CZVNumericEditField<double>(nGrossId, &m_pBlock->m_GrossMass, bUnits ? int(IDC_GROSS_LABEL) : 0, 0);
        AddField(m_pGross);
        m_pGross->AddHandler<EVT_COMMIT>(this, &CMassFieldsSubEditor::OnGrossOrTareCommitted, nGrossId);
        if (m_pType)
            m_pType->EnableWhenChecked(m_pGross, static_cast<int>(nFirstTypeButtonId + 1));
    }
    if (nResultId != 0) {
        // This field shows the private copy and is disabled, so it never writes to the block. It
        // changes only when UpdateCopies renews m_MassCopy.
        m_pComputed = new CZVNumericEditField<double>(nResultId, &m_MassCopy, bUnits ? int(IDC_COMPUTED_LABEL) : 0, 0);
        AddField(m_pComputed);
        m_pComputed->Disable();
    }
    if (nDensityId != 0) {
        m_pDensity = new CZVNumericEditField<double>(nDensityId, &m_pBlock->m_Density,
                                                     bUnits ? int(IDC_DENSITY_LABEL) : 0, bUnits ? int(IDC_DENSITY_UNIT) : 0);
        AddField(m_pDensity);
        m_pDensity->AddHandler<EVT_COMMIT>(this, &CMassFieldsSubEditor::OnMassCommitted, nDensityId);
    }
    // The first pass computes the gross mass and renews the copies, so the group is consistent
    // before the user types.
    OnMassChanged();
}

// Recomputes the gross mass before the fields read their values. The computed field may still read
// the old copy in the loop; UpdateCopies at the end corrects it, so that call has to stay last.
void CMassFieldsSubEditor::Refresh()
{
    if (!m_pBlock)
        return;
    m_pBlock->UpdateGrossMass();
    // The casts give the braced list one element type; the radio field and the numeric fields are
    // different classes.
    for (CZVField* pField : {static_cast<CZVField*>(m_pType), static_cast<CZVField*>(m_pMass),
                             static_cast<CZVField*>(m_pTare), static_cast<CZVField*>(m_pGross),
                             static_cast<CZVField*>(m_pComputed), static_cast<CZVField*>(m_pDensity)})
        if (pField)
            pField->UpdateFromValue();
    UpdateCopies();
}

// Writes pending input without moving the focus. Fields that are unmodified or invalid are passed
// over without a message, so a caller cannot tell from this call that input was left behind. The
// computed mass is not in the list, as it holds no input.
void CMassFieldsSubEditor::CommitAll()
{
    for (CZVField* pField : {static_cast<CZVField*>(m_pType), static_cast<CZVField*>(m_pMass),
                             static_cast<CZVField*>(m_pTare), static_cast<CZVField*>(m_pGross),
                             static_cast<CZVField*>(m_pDensity)})
        if (pField && pField->IsModified() && pField->Validate() == FIELD_VALID)
            pField->Commit();
}

// A field that is hidden is disabled as well. The type buttons and the computed mass are left as
// they are.
void CMassFieldsSubEditor::ShowFields(bool bShow)
{
    for (CZVField* pField : {m_pMass, m_pTare, m_pGross, m_pDensity})
        if (pField)
            pField->Show(bShow);
    EnableFields(bShow);
}

void CMassFieldsSubEditor::EnableFields(bool bEnable)
{
    for (CZVField* pField : {m_pMass, m_pTare, m_pGross, m_pDensity})
        if (pField)
            pField->Enable(bEnable);
}

int CMassFieldsSubEditor::OnMassCommitted(zEvent* /*pEvt*/)
{
    OnMassChanged();
    return 0;
}

int CMassFieldsSubEditor::OnGrossOrTareCommitted(zEvent* /*pEvt*/)
{
    OnGrossOrTareChanged();
    return 0;
}

int CMassFieldsSubEditor::OnTypeClicked(zEvent* /*pEvt*/)
{
    return 0;
}

// Runs after a commit of mass or density. The block derives the gross mass again, so the gross
// field is read back, and UpdateCopies then deals with the mass display.
void CMassFieldsSubEditor::OnMassChanged()
{
    if (!m_pBlock)
        return;
    m_pBlock->UpdateGrossMass();
    if (m_pGross)
        m_pGross->UpdateFromValue();
    UpdateCopies();
}

// The reverse direction: the block derives the mass from gross and tare. Both inputs are read back
// in case the block adjusted them, and the new mass reaches its field through UpdateCopies.
void CMassFieldsSubEditor::OnGrossOrTareChanged()
{
    if (!m_pBlock)
        return;
    m_pBlock->UpdateMassFromGross();
    if (m_pTare)
        m_pTare->UpdateFromValue();
    if (m_pGross)
        m_pGross->UpdateFromValue();
    UpdateCopies();
}

// Does nothing while DisplaysSame holds for both mass and density. If the copy holds 1.0 and the
// block's mass becomes 1.5, the mass field is redrawn, the copy becomes 1.5 and the computed field
// then shows 1.5. Redrawing the computed field before copying would show 1.0 again. A change of
// density alone takes the same path.
void CMassFieldsSubEditor::UpdateCopies()
{
    if (!m_pBlock)
        return;
    if (m_MassCopy.DisplaysSame(m_pBlock->m_Mass.GetValue()) &&
        m_DensityCopy.DisplaysSame(m_pBlock->m_Density.GetValue()))
        return;
    if (m_pMass)
        m_pMass->UpdateFromValue();
    m_MassCopy = DSampleMass(m_pBlock->m_Mass);
    if (m_pComputed)
        m_pComputed->UpdateFromValue();
    m_DensityCopy = DSampleDensity(m_pBlock->m_Density);
}

// ---- user parameters ----------------------------------------------------------------------------

namespace {

constexpr double kParamLimit = 1000.0;

// The field accepts values from -1000 to 1000 and writes straight into the parameter.
CZVNumericEditField<double>* MakeValueField(CUserParameter& parameter, UINT nID)
{
    auto* pField = new CZVNumericEditField<double>(nID, &parameter.m_Value, 9, 3);
    pField->SetLimits(-kParamLimit, kParamLimit);
    return pField;
}

// One row of fields for each user parameter. The fields point into the list, so the list must
// outlive the group.
class CUserParameterGroup : public CSubEditor {
public:
    CUserParameterGroup(CZVBaseView* pView, CUserParameterList& list, bool bDefaultForm)
        : CSubEditor(pView), m_List(list)
    {
        for (WORD i = 0; i < CUserParameterList::kCount; ++i) {
            CUserParameter& parameter = m_List.GetAt(i);
            // Names, values and omit boxes are numbered consecutively from their first control: i
            // = 2 gives IDC_USERPARAM_NAME1 + 2 and IDC_USERPARAM_VALUE1 + 2. The dialogs must
            // keep these runs unbroken.
            const UINT nName = IDC_USERPARAM_NAME1 + i;
            const UINT nValue = IDC_USERPARAM_VALUE1 + i;
            if (bDefaultForm) {
                auto* pOmit = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_USERPARAM_OMIT1 + i,
                                                                                      &parameter.m_Omit)));
                CZVField* pName = AddField(new CZVTextEditField(nName, &parameter.m_Name, 16, kPromptFlags, 0, 0));
                CZVField* pValue = AddField(MakeValueField(parameter, nValue));
                // A ticked omit box disables the name and the value; both keep their contents.
                pOmit->EnableWhenUnchecked(pName);
                pOmit->EnableWhenUnchecked(pValue);
            } else {
                // On the sample's form the name is only a label; ShowUserParameters fills in its
                // text.
                AddField(new CZVStaticField(nName));
                AddField(MakeValueField(parameter, nValue));
            }
        }
    }

private:
    CUserParameterList& m_List;
};

} // namespace

CSubEditor* UserParametersDefaultEditor(CUserParameterList& list, CZVBaseView* pView)
{
    return new CUserParameterGroup(pView, list, true);
}

// The settings are loaded first because ShowUserParameters takes names and omit marks from the
// list. The fields are attached before it runs, so it can show or hide them through the view.
CSubEditor* UserParametersStandardEditor(CUserParameterList& list, CZVBaseView* pView)
{
    list.LoadUserParameterSettings();
    auto* pGroup = new CUserParameterGroup(pView, list, false);
    pView->AttachFields();
    ShowUserParameters(list, pView);
    return pGroup;
}

// Can be called again whenever the list changes, as it reads everything afresh. Parameters without
// a name control on the form are passed over. A null view has no controls, so nothing is done.
void ShowUserParameters(const CUserParameterList& list, CZVBaseView* pView)
{
    bool bAnyShown = false;
    bool bAnyLabel = false;
    for (WORD i = 0; i < CUserParameterList::kCount; ++i) {
        const UINT nName = IDC_USERPARAM_NAME1 + i;
        if (!ViewHasControl(pView, nName))
            continue;
        bAnyLabel = true;
        const CUserParameter& parameter = list.GetAt(i);
        SetControlText(pView, nName, parameter.m_Name);
        const bool bShow = parameter.m_Omit == 0;
        bAnyShown = bAnyShown || bShow;
        pView->ShowControl(nName, bShow ? SW_SHOW : SW_HIDE);
        // ShowField answers false when it did not handle the number; the bare control is then
        // shown or hidden instead.
        if (!pView->ShowField(IDC_USERPARAM_VALUE1 + i, bShow))
            pView->ShowControl(IDC_USERPARAM_VALUE1 + i, bShow ? SW_SHOW : SW_HIDE);
    }
    // The group box disappears when each parameter is omitted, so no empty frame remains. A form
    // without name controls keeps its box untouched.
    if (bAnyLabel)
        pView->ShowControl(IDC_USERPARAM_GROUP, bAnyShown ? SW_SHOW : SW_HIDE);
}

// The dialog itself decides the variant: no name control means no group, an omit box means the
// editable names, otherwise fixed names. A null result is therefore normal, not an error.
CSubEditor* AttachUserParametersToForm(CUserParameterList& list, CZVBaseView* pView)
{
    if (!ViewHasControl(pView, IDC_USERPARAM_NAME1))
        return nullptr;
    if (ViewHasControl(pView, IDC_USERPARAM_OMIT1))
        return UserParametersDefaultEditor(list, pView);
    return UserParametersStandardEditor(list, pView);
}

// ---- field groups of the sample information ----------------------------------------------------------

namespace {

// The short group for the one-page forms: two prompts and the mass. The captions are written once,
// at creation; Refresh passes only to the mass group.
class CNoviceSmpInfoGroup : public CSubEditor {
public:
    CNoviceSmpInfoGroup(CZVBaseView* pView, CSampleInformationBase& info) : CSubEditor(pView)
    {
        auto* pValue1 = AddField(new CZVTextEditField(IDC_PROMPT1_VALUE, &info.m_PromptValue1, 51, kPromptFlags,
                                                      0, 0));
        ViewReadOnlyRule(pView, pValue1);
        AddField(new CZVTextEditField(IDC_PROMPT2_VALUE, &info.m_PromptValue2, 51, kPromptFlags, 0, 0));
        SetControlText(pView, IDC_PROMPT1_LABEL, info.m_PromptCaption1);
        SetControlText(pView, IDC_PROMPT2_LABEL, info.m_PromptCaption2);
        m_pMass = new CMassFieldsSubEditor(pView, &info.m_MassBlock);
    }
    void Refresh() override
    {
        if (m_pMass)
            m_pMass->Refresh();
    }

private:
    CMassFieldsSubEditor* m_pMass = nullptr;
};

} // namespace

CSubEditor* CreateNoviceSubEditor(CSampleInformationBase& info, CZVBaseView* pView)
{
    return pView ? new CNoviceSmpInfoGroup(pView, info) : nullptr;
}

// The combo is bound to m_SourceName, so the information object must outlive it. With a null view
// the combo is returned without being added. The caller adds the selection handler, because
// applying the file differs between the editors.
CFileSelectComboField* CreateSourceFileField(CSampleInformationBase& info, CZVBaseView* pView, UINT nControlId,
                                             WORD nDataId, const CStr& typeText)
{
    auto* pCombo = new CMethodCombo(nControlId, &info.m_SourceName, nDataId, typeText);
    if (pView)
        pView->AddField(pCombo);
    return pCombo;
}

// ---- the common requests ----------------------------------------------------------------------------

bool CSampleInfoEditorCommon::QueryStatus(CZVIEditor& editor, WORD& nStatus)
{
    // The answer travels back in the request object. nStatus is written even when the sample did
    // not agree, so it may be used only when the result is true.
    CodeRequest request(1, CSampleBase::REQ_QUERY_STATUS);
    const int nAnswer = editor.GetObserver().SendRequest(editor.GetObjectKey(), request);
    nStatus = request.GetWord();
    return nAnswer == CBaseZVI::ANSWER_AGREE;
}

bool CSampleInfoEditorCommon::RequestStatus(CZVIEditor& editor, WORD nStatus)
{
    // The new status is only a request: the sample may refuse it, and callers must then take back
    // whatever they changed in advance.
    CodeRequest request(1, CSampleBase::REQ_SET_STATUS);
    request.SetCodes(nStatus, 0, nullptr);
    return editor.GetObserver().SendRequest(editor.GetObjectKey(), request) == CBaseZVI::ANSWER_AGREE;
}

// ---- SmpInfoEditorBase --------------------------------------------------------------------------------

SmpInfoEditorBase::SmpInfoEditorBase(UINT nFormId, CSampleInformationBase* pInfo, CWnd* pParent,
                                     CCoordSubset* pFileOwner)
    : SSmpInfoEditedFile{FileOf(pFileOwner)},
      CZVIEditor(nFormId, AsContainer(pParent), pInfo, HubOf(pFileOwner),
                 m_EditedFile.IsEmpty() ? nullptr : &m_EditedFile),
      m_pInfo(pInfo),
      m_nAcceptedType(pInfo ? pInfo->m_SampleType : 0)
{
    // The window is created before the fields because ViewHasControl searches its items. A null
    // info leaves an empty page, with the field pointers unset.
    CreatePageWindow(this, pParent, nFormId);
    if (!m_pInfo)
        return;
    if (ViewHasControl(this, IDC_SOURCE_FILE)) {
        CStr typeText;
        if (CCoordSubset* pRoot = RootOf(pFileOwner))
            if (CSubsetFile* pFile = pRoot->GetSubsetFile())
                typeText = pFile->GetAttribute(0);
        // The combo is told the code of the root object; without a root it falls back to that of a
        // plain sample.
        const WORD nDataId = RootOf(pFileOwner) ? RootOf(pFileOwner)->GetCode() : CGasAdsSample::kDataId;
        m_pSourceCombo = CreateSourceFileField(*m_pInfo, this, IDC_SOURCE_FILE, nDataId, typeText);
        m_pSourceCombo->AddHandler<EVT_SELCHANGE>(this, &SmpInfoEditorBase::OnSourceChosen, IDC_SOURCE_FILE);
    }
    AddPromptField(this, IDC_PROMPT1_VALUE, &m_pInfo->m_PromptValue1, 51, true);
    AddPromptField(this, IDC_PROMPT2_VALUE, &m_pInfo->m_PromptValue2, 41, true);
    AddPromptField(this, IDC_PROMPT3_VALUE, &m_pInfo->m_PromptValue3, 41, true);
    // The fourth prompt exists only on some forms and is tested for, while the first three are
    // expected on each form of this editor.
    if (ViewHasControl(this, IDC_PROMPT4_VALUE))
        AddPromptField(this, IDC_PROMPT4_VALUE, &m_pInfo->m_PromptValue4, 41, true);
    m_pMassGroup = new CMassFieldsSubEditor(this, &m_pInfo->m_MassBlock, IDC_MASS, IDC_DENSITY, IDC_TARE, IDC_GROSS,
                                            IDC_COMPUTED_MASS, IDC_MASS_TYPE_FIRST);
    AddCommentField(this, *m_pInfo);
}

SmpInfoEditorBase::~SmpInfoEditorBase() = default;

// Writes the captions and hides omitted prompts, label and value together. The first prompt has no
// omit mark and stays visible. Call it again after a template, which may bring other captions.
void SmpInfoEditorBase::RefreshPrompts()
{
    if (!m_pInfo)
        return;
    SetControlText(this, IDC_PROMPT1_LABEL, m_pInfo->m_PromptCaption1);
    SetControlText(this, IDC_PROMPT2_LABEL, m_pInfo->m_PromptCaption2);
    auto show = [this](UINT nLabel, UINT nValue, bool bShow) {
        ShowControl(nLabel, bShow ? SW_SHOW : SW_HIDE);
        // The field is hidden through the view when there is one; otherwise the bare control is
        // switched.
        if (!ShowField(nValue, bShow))
            ShowControl(nValue, bShow ? SW_SHOW : SW_HIDE);
    };
    show(IDC_PROMPT2_LABEL, IDC_PROMPT2_VALUE, m_pInfo->m_OmitPrompt2 == 0);
    SetControlText(this, IDC_PROMPT3_LABEL, m_pInfo->m_PromptCaption3);
    show(IDC_PROMPT3_LABEL, IDC_PROMPT3_VALUE, m_pInfo->m_OmitPrompt3 == 0);
    if (ViewHasControl(this, IDC_PROMPT4_VALUE)) {
        SetControlText(this, IDC_PROMPT4_LABEL, m_pInfo->m_PromptCaption4);
        show(IDC_PROMPT4_LABEL, IDC_PROMPT4_VALUE, m_pInfo->m_OmitPrompt4 == 0);
    }
}

// Keeps the mark as it was before the latest call, so that a refused type change can restore it.
// On an unmodified form the click calls SetModified(true), which records false here, and a refusal
// then sets the mark back to false.
void SmpInfoEditorBase::SetModified(bool bModified)
{
    m_bModifiedBefore = IsModified();
    CZVIEditor::SetModified(bModified);
}

// m_nAcceptedType is the last type the sample agreed to. A click on the button already chosen ends
// at once, with no question and no request.
int SmpInfoEditorBase::OnSampleTypeClicked(zEvent* /*pEvt*/)
{
    if (!m_pInfo || m_pInfo->m_SampleType == m_nAcceptedType)
        return 0;
    // The click has stored the new type and marked the sample changed.
    const bool bModifiedBefore = m_bModifiedBefore;
    // The mark was copied to a local above because further SetModified calls, including the one in
    // the else branch, overwrite m_bModifiedBefore.
    if (ConfirmSampleTypeChange(m_pInfo->m_SampleType)) {
        m_nAcceptedType = m_pInfo->m_SampleType;
    } else {
        // The type goes back: the sample is as it was, and so is its mark.
        m_pInfo->m_SampleType = m_nAcceptedType;
        // The radio field still shows the refused type until the fields are read again from the
        // restored value.
        UpdateAllFields();
        SetModified(bModifiedBefore);
    }
    return 0;
}

// Asks the user first and the sample second, so a No leaves the status untouched. The caller must
// take back the stored type when this returns false.
bool SmpInfoEditorBase::ConfirmSampleTypeChange(WORD nType)
{
    WORD nStatus = 0;
    // The question is left out only for a status of exactly 8. With 9, with 0 or when the status
    // could not be read, the user is asked.
    const bool bNoQuestion = QueryStatus(*this, nStatus) && nStatus == 8;
    if (!bNoQuestion && LogAskYesNoId(IDS_ASK_TYPE_BACK, GetViewWindow()) != LOG_ANSWER_YES)
        return false;
    if (RequestStatus(*this, StatusOfType(nType)))
        return true;
    LogPostErrorId(IDS_TYPE_STATUS_REFUSED, GetViewWindow());
    return false;
}

// Returns true on each path, also when nothing was chosen or the sample refused the file; a
// refusal is reported by message only. The result must not be read as a sign that a template was
// applied.
bool SmpInfoEditorBase::ApplySelectedFile()
{
    if (!m_pSourceCombo)
        return true;
    CFileSpec spec;
    if (!m_pSourceCombo->GetSelectedFile(spec, false) || spec.IsEmpty())
        return true;
    auto* pSample = dynamic_cast<CSampleBase*>(RootOf(m_pInfo));
    if (!pSample)
        return true;
    if (pSample->ApplyTemplateFile(spec)) {
        // Captions and omit marks are not fields, so UpdateAllFields does not cover them and they
        // are written separately.
        RefreshPrompts();
        RefreshEditorFrame(*this);
        SetModified(true);
    } else {
        PostReplaceFailure(*pSample, spec);
    }
    return true;
}

int SmpInfoEditorBase::OnSourceChosen(zEvent* /*pEvt*/)
{
    ApplySelectedFile();
    return 0;
}

// ---- buttons of the gas-adsorption information editors ------------------------------------------------------

CGasAdsInfoButtons::CGasAdsInfoButtons(CZVIEditor& editor, CGasAdsSample* pSample, CGasAdsSmpInfo* pInfo)
    : m_Editor(editor), m_pSample(pSample), m_pInfo(pInfo)
{
}

// The tube controls are either served or hidden together: the file's capability and a tube object
// are both needed. A null sample counts as not capable. The summary group may still be null
// afterwards, which the tube handlers allow for.
void CGasAdsInfoButtons::AddTubeGroup()
{
    const bool bCapable = m_pSample && LookUpCapability(m_pSample->GetPartMap(), kTubeCapability);
    CSampleTube* pTube = m_pInfo ? m_pInfo->m_pSampleTube : nullptr;
    if (!bCapable || !pTube) {
        m_Editor.ShowControl(NSampleReports::IDC_TUBE_LABEL, SW_HIDE);
        m_Editor.ShowControl(NSampleReports::IDC_TUBE_SUMMARY, SW_HIDE);
        m_Editor.ShowControl(IDC_TUBE_EDIT_BUTTON, SW_HIDE);
        return;
    }
    if (ViewHasControl(&m_Editor, NSampleReports::IDC_TUBE_SUMMARY))
        m_pTubeGroup = dynamic_cast<CNoviceSampleTubeEditor*>(
            pTube->CreateNoviceEditor(&m_Editor, NSampleReports::IDC_TUBE_SUMMARY));
    if (ViewHasControl(&m_Editor, IDC_TUBE_EDIT_BUTTON)) {
        auto* pButton = new CZVButtonField(IDC_TUBE_EDIT_BUTTON);
        m_Editor.AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, &CGasAdsInfoButtons::OnTubeButton, IDC_TUBE_EDIT_BUTTON);
    }
}

// Unlike the import button, this one has no state mask; only the read-only rule of the secured
// mode applies to it.
void CGasAdsInfoButtons::AddLogButton()
{
    if (!ViewHasControl(&m_Editor, IDC_LOG_BUTTON))
        return;
    auto* pButton = new CZVButtonField(IDC_LOG_BUTTON);
    m_Editor.AddField(pButton);
    ViewReadOnlyRule(&m_Editor, pButton);
    pButton->AddHandler<EVT_CLICK>(this, &CGasAdsInfoButtons::OnLogButton, IDC_LOG_BUTTON);
}

// The mask differs by form: 39 on the sample's, 103 on the default sample's and the method's.
void CGasAdsInfoButtons::AddImportButton(WORD nMask)
{
    if (!ViewHasControl(&m_Editor, IDC_REPLACE_BUTTON))
        return;
    auto* pButton = new CZVButtonField(IDC_REPLACE_BUTTON);
    m_Editor.AddField(pButton);
    m_Editor.DisableFieldOnState(pButton, nMask);
    pButton->AddHandler<EVT_CLICK>(this, &CGasAdsInfoButtons::OnImportButton, IDC_REPLACE_BUTTON);
}

// Opens the tube's full form in a child frame. A form that is already open is brought up by
// ShowOpenChildFrame and no second one is made; a missing dialog template ends the action too.
int CGasAdsInfoButtons::OnTubeButton(zEvent* /*pEvt*/)
{
    CSampleTube* pTube = m_pInfo ? m_pInfo->m_pSampleTube : nullptr;
    CContainer* pFrame = m_Editor.GetOwnerContainer();
    if (!pTube || !pFrame)
        return 0;
    const UINT nForm = pTube->GetFormId();
    if (pFrame->ShowOpenChildFrame(nForm) >= 0 || !CDialogTemplateSize(nForm).IsValid())
        return 0;
    // The lambda captures locals by reference, so it must run before OpenNewChildFrame returns. It
    // disables the summary group first, so the tube is not edited in two places at once;
    // OnTubeEditorClosed enables it again.
    pFrame->OpenNewChildFrame(&m_Editor, nullptr, [&](CContainer* pChild) {
        m_bTubeGroupEnabled = false;
        if (m_pTubeGroup)
            m_pTubeGroup->DisableAll();
        auto* pEditor = new CSampleTubeEditor(nForm, pTube, pChild);
        m_pTubeEditor = pEditor;
        pEditor->AddHandler<EVT_LIFECYCLE>(this, &CGasAdsInfoButtons::OnTubeEditorClosed, 16, 16);
        pEditor->UpdateAllFields();
    });
    return 0;
}

// The pointer is cleared first because the editor is going away. The picker then takes the tube's
// current description, since the values may have been changed in the closed form.
int CGasAdsInfoButtons::OnTubeEditorClosed(zEvent* /*pEvt*/)
{
    m_pTubeEditor = nullptr;
    m_bTubeGroupEnabled = true;
    if (m_pTubeGroup) {
        m_pTubeGroup->EnableAll();
        if (m_pInfo && m_pInfo->m_pSampleTube)
            m_pTubeGroup->SetText(m_pInfo->m_pSampleTube->GetDescription());
    }
    return 0;
}

int CGasAdsInfoButtons::OnLogButton(zEvent* /*pEvt*/)
{
    if (m_pInfo && m_pInfo->m_pSampleLog)
        m_pInfo->m_pSampleLog->AddUserComment(m_Editor.GetViewWindow());
    return 0;
}

int CGasAdsInfoButtons::OnImportButton(zEvent* /*pEvt*/)
{
    // The shared preset is copied, so the title and button text set here apply to this chooser
    // only.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kSampleImportPreset);
    preset.m_strTitle = CStr(IDS_REPLACE_TITLE);
    preset.m_strButtonText = CStr(IDS_REPLACE_BUTTON);
    preset.m_strFileMask = CStr(CGasAdsSample::kFileMask);
    CFileSpec start;
    if (CDataLocation* pCurrent = CFileSubsystem::GetDefaultLocation())
        start.SetDirectoryPath(pCurrent->GetFolder());
    start.SetFileName(CGasAdsSample::kFileMask);
    CFileSelector chooser(&preset, start, SampleLocation(), 0, CStr(), m_Editor.GetViewWindow());
    chooser.AddFileTypeByMask(CStr(CGasAdsSample::kFileMask));
    chooser.DoModal();
    // Cancelling or choosing nothing leaves the sample and its modified mark alone.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 0;
    ImportFrom(CFileSpec(chooser.GetFirstSelectedFile()));
    return 0;
}

// The refresh covers the whole frame, because the replaced parts may be shown in other editors.
// The mark is set only after the sample has accepted the file.
bool CGasAdsInfoButtons::ImportFrom(const CFileSpec& spec)
{
    if (!m_pSample)
        return false;
    if (m_pSample->ReplaceFromFile(spec, false) == 0) {
        PostReplaceFailure(*m_pSample, spec);
        return false;
    }
    RefreshEditorFrame(m_Editor);
    m_Editor.SetModified(true);
    return true;
}

// ---- CGasAdsSmpInfoEditor ---------------------------------------------------------------------------------

CGasAdsSmpInfoEditor::CGasAdsSmpInfoEditor(UINT nFormId, CGasAdsSmpInfo* pInfo, CWnd* pParent,
                                           CGasAdsSample* pSample)
    : SmpInfoEditorBase(nFormId, pInfo, pParent, pSample),
      m_pGasInfo(pInfo),
      m_Buttons(*this, pSample, pInfo)
{
    // The base has already added the common fields. What follows only adds more, so the order up
    // to AttachFields matters little; the steps after it depend on the fields being there.
    if (!m_pGasInfo)
        return;
    m_Buttons.AddTubeGroup();
    if (ViewHasControl(this, IDC_SAMPLE_TYPE_FIRST)) {
        m_pTypeRadio = new CZVRadioField(IDC_SAMPLE_TYPE_FIRST, IDC_SAMPLE_TYPE_LAST, &m_pGasInfo->m_SampleType);
        AddField(m_pTypeRadio);
        DisableFieldOnState(m_pTypeRadio, kTypeMask);
        m_pTypeRadio->AddHandler<EVT_CLICK>(this, &SmpInfoEditorBase::OnSampleTypeClicked, IDC_SAMPLE_TYPE_FIRST);
    }
    m_Buttons.AddLogButton();
    if (ViewHasControl(this, IDC_USER_BUTTON)) {
        // The button has no click handler here and is visible only in the secured mode.
        auto* pUser = new CZVButtonField(IDC_USER_BUTTON);
        AddField(pUser);
        DisableFieldOnState(pUser, kUserButtonMask);
        ViewReadOnlyRule(this, pUser);
        if (!IsOptionKeyOn(kOptionKeySecuredMode))
            pUser->Show(false);
    }
    m_Buttons.AddImportButton(kSampleImportMask);
    m_pUserParams = AttachUserParametersToForm(m_pGasInfo->GetUserParameterList(), this);
    AttachFields();
    ShowControl(IDC_HIDDEN_FIRST, SW_HIDE);
    ShowControl(IDC_HIDDEN_SECOND, SW_HIDE);
    // The prompts are shown or hidden after AttachFields, so the view can act on the fields
    // themselves.
    RefreshPrompts();
    WORD nStatus = 0;
    // Comes after the DisableFieldOnState calls above, so that their masks are covered. If the
    // sample does not answer, the fields keep their initial state.
    if (QueryStatus(*this, nStatus))
        ApplyFieldStateRules(nStatus, false);
    SetActiveField(nullptr);
}

CGasAdsSmpInfoEditor::~CGasAdsSmpInfoEditor() = default;

// The template may have changed names and omit marks of the user parameters, which the base does
// not handle. They are shown again in each case, since the base result does not tell whether a
// file was applied.
bool CGasAdsSmpInfoEditor::ApplySelectedFile()
{
    const bool bResult = SmpInfoEditorBase::ApplySelectedFile();
    if (m_pGasInfo)
        ShowUserParameters(m_pGasInfo->GetUserParameterList(), this);
    return bResult;
}

// ---- SampleIDEditor --------------------------------------------------------------------------------------

SampleIDEditor::SampleIDEditor(UINT nFormId, NewSampleIDControl* pControl, CSampleInformationBase* pInfo,
                               CWnd* pParent, CCoordSubset* pFileOwner)
    : SSmpInfoEditedFile{FileOf(pFileOwner)},
      CZVIEditor(nFormId, AsContainer(pParent), pControl, HubOf(pFileOwner),
                 m_EditedFile.IsEmpty() ? nullptr : &m_EditedFile),
      m_pControl(pControl),
      m_pInfo(pInfo)
{
    CreatePageWindow(this, pParent, nFormId);
    if (!m_pControl || !m_pInfo)
        return;
    m_pControl->m_CurrentID = m_pControl->FormatSampleID();
    // The folder control marks the method's layout, with its own folder and sequence. Other forms
    // get the ID, and the name template only if they have a control for it.
    if (ViewHasControl(this, IDC_FOLDER)) {
        m_pNameTemplate = AttachMethodFields(*m_pControl, this);
        m_pSequence = dynamic_cast<CSampleSeqEditField*>(FindField(IDC_SAMPLE_ID));
    } else {
        m_pSequence = CreateSequenceField(*m_pControl, this, IDC_SAMPLE_ID);
        SetActiveField(m_pSequence);
        if (ViewHasControl(this, IDC_NAME_TEMPLATE))
            m_pNameTemplate = CreateNameTemplateField(*m_pControl, this, IDC_NAME_TEMPLATE);
    }
    AddPromptField(this, IDC_PROMPT1_CAPTION, &m_pInfo->m_PromptCaption1, 21, false);
    AddPromptField(this, IDC_PROMPT1_VALUE, &m_pInfo->m_PromptValue1, 51, false);
    if (!ViewHasControl(this, IDC_PROMPT2_OMIT))
        return;
    // One row for each prompt that can be omitted; the pointers lead into m_pInfo, so the fields
    // built from them edit the object directly. The first prompt cannot be omitted and is handled
    // above.
    struct SPrompt {
        UINT nOmit, nCaption, nValue;
        WORD* pOmit;
        CStr* pCaption;
        CStr* pValue;
    };
    const std::array<SPrompt, 3> prompts{{
        {IDC_PROMPT2_OMIT, IDC_PROMPT2_CAPTION, IDC_PROMPT2_VALUE, &m_pInfo->m_OmitPrompt2, &m_pInfo->m_PromptCaption2,
         &m_pInfo->m_PromptValue2},
        {IDC_PROMPT3_OMIT, IDC_PROMPT3_CAPTION, IDC_PROMPT3_VALUE, &m_pInfo->m_OmitPrompt3, &m_pInfo->m_PromptCaption3,
         &m_pInfo->m_PromptValue3},
        {IDC_PROMPT4_OMIT, IDC_PROMPT4_CAPTION, IDC_PROMPT4_VALUE, &m_pInfo->m_OmitPrompt4, &m_pInfo->m_PromptCaption4,
         &m_pInfo->m_PromptValue4},
    }};
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        const SPrompt& prompt = prompts[i];
        // Index 2 is the fourth prompt, which a form may lack; breaking is enough because it is
        // the last row.
        if (i == 2 && !ViewHasControl(this, prompt.nOmit))
            break;
        auto* pOmit = new CZVCheckField(prompt.nOmit, prompt.pOmit);
        AddField(pOmit);
        CZVField* pCaption = AddPromptField(this, prompt.nCaption, prompt.pCaption, 21, false);
        CZVField* pValue = AddPromptField(this, prompt.nValue, prompt.pValue, 41, false);
        // Ticking the omit box disables the caption and the value together.
        pOmit->EnableWhenUnchecked(pCaption);
        pOmit->EnableWhenUnchecked(pValue);
    }
    AddCommentField(this, *m_pInfo);
    AttachFields();
}

SampleIDEditor::~SampleIDEditor() = default;

// ---- CGasAdsDefSmpInfoEditor ---------------------------------------------------------------------------

CGasAdsDefSmpInfoEditor::CGasAdsDefSmpInfoEditor(UINT nFormId, CGasAdsSmpInfo* pInfo, NewSampleIDControl* pControl,
                                                 CWnd* pParent, CGasAdsSample* pOwner, EMode eMode)
    : SampleIDEditor(nFormId, pControl, pInfo, pParent, pOwner),
      m_pGasInfo(pInfo),
      m_eMode(eMode),
      m_Buttons(*this, pOwner, pInfo)
{
    if (!m_pGasInfo || !pControl)
        return;
    m_pMassGroup = new CMassFieldsSubEditor(this, &m_pGasInfo->m_MassBlock);
    m_Buttons.AddTubeGroup();
    // A method has no sample type of its own to choose, so the value is forced to 0 before the
    // radio field is bound and before it is taken as the accepted type.
    if (m_eMode == MODE_METHOD)
        m_pGasInfo->m_SampleType = 0;
    m_nAcceptedType = m_pGasInfo->m_SampleType;
    if (ViewHasControl(this, IDC_SAMPLE_TYPE_FIRST)) {
        m_pTypeRadio = new CZVRadioField(IDC_SAMPLE_TYPE_FIRST, IDC_SAMPLE_TYPE_LAST, &m_pGasInfo->m_SampleType);
        AddField(m_pTypeRadio);
        // Only the default sample can change its type, so the state rule and the click handler are
        // added in that mode alone.
        if (m_eMode == MODE_DEFAULT) {
            DisableFieldOnState(m_pTypeRadio, kTypeMask);
            m_pTypeRadio->AddHandler<EVT_CLICK>(this, &CGasAdsDefSmpInfoEditor::OnSampleTypeClicked,
                                               IDC_SAMPLE_TYPE_FIRST);
        }
    }
    m_Buttons.AddLogButton();
    m_Buttons.AddImportButton(kDefaultImportMask);
    AttachUserParametersToForm(m_pGasInfo->GetUserParameterList(), this);
    AttachFields();
    WORD nStatus = 0;
    if (QueryStatus(*this, nStatus))
        ApplyFieldStateRules(nStatus, false);
    // Must follow ApplyFieldStateRules, so that the type buttons of a method are disabled whatever
    // the status rules did.
    if (m_eMode == MODE_METHOD && m_pTypeRadio)
        m_pTypeRadio->Disable();
    // The numbering rules are also applied after the status rules, for the same reason: the later
    // call decides.
    ApplyMethodFieldRules(this);
    SetActiveField(nullptr);
}

CGasAdsDefSmpInfoEditor::~CGasAdsDefSmpInfoEditor() = default;

// Works like the sample's form but without a question to the user: the status is requested at
// once, and the new type is accepted only if the sample agrees.
int CGasAdsDefSmpInfoEditor::OnSampleTypeClicked(zEvent* /*pEvt*/)
{
    if (!m_pGasInfo || m_pGasInfo->m_SampleType == m_nAcceptedType)
        return 0;
    if (RequestStatus(*this, StatusOfType(m_pGasInfo->m_SampleType))) {
        m_nAcceptedType = m_pGasInfo->m_SampleType;
        return 0;
    }
    // The type goes back, so type and status never disagree.
    LogPostErrorId(IDS_TYPE_STATUS_REFUSED, GetViewWindow());
    m_pGasInfo->m_SampleType = m_nAcceptedType;
    // Puts the radio buttons back on the restored type.
    UpdateAllFields();
    return 0;
}

// ---- creation ------------------------------------------------------------------------------------------

bool CreateSmpInfoEditor(CGasAdsSmpInfo& info, CWnd* pParent, CGasAdsSample& sample)
{
    if (!CDialogTemplateSize(IDD_SMPINFO_SAMPLE).IsValid())
        return false;
    new CGasAdsSmpInfoEditor(IDD_SMPINFO_SAMPLE, &info, pParent, &sample);
    return true;
}

bool CreateDefaultSampleInfoEditor(CGasAdsSmpInfo& info, CWnd* pParent, CGasAdsSample& owner,
                                   NewSampleIDControl& control)
{
    if (!CDialogTemplateSize(IDD_SMPINFO_DEFAULT).IsValid())
        return false;
    // The editor keeps the addresses of info and control, so both must outlive it.
    new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_DEFAULT, &info, &control, pParent, &owner,
                                CGasAdsDefSmpInfoEditor::MODE_DEFAULT);
    return true;
}

bool CreateMethodInfoEditor(CGasAdsSmpInfo& info, CWnd* pParent, CGasAdsSample& owner, NewSampleIDControl& control)
{
    if (!CDialogTemplateSize(IDD_SMPINFO_METHOD).IsValid())
        return false;
    new CGasAdsDefSmpInfoEditor(IDD_SMPINFO_METHOD, &info, &control, pParent, &owner,
                                CGasAdsDefSmpInfoEditor::MODE_METHOD);
    return true;
}
