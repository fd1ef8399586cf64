/*
 * Builds the single-page form on which a sample, a default sample or a method is edited, and
 * supplies the editing entry points of those objects. The constructor makes the page window, adds
 * the fields, attaches them, applies the sample's status and registers for changes of the analysis
 * conditions. Template and replacement files go through the sample: success refreshes the whole
 * frame and marks the form modified, refusal posts an error. The default-sample and method forms
 * add their numbering fields once the base is built. The entry points are published in a hook
 * table that RegisterSampleObjectEditors installs.
 */
#include "sample/editors/SimpleSampleEditors.h"

#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/editors/EditorSupport.h"
#include "core/DataLocation.h"
#include "core/EditorRegistry.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "platform/ui/Message.h"
#include "reports/framework/ReportOptions.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleLog.h"
#include "sample/SampleTube.h"
#include "storage/BaseRequest.h"
#include "storage/FileSubsystem.h"
#include "storage/SubsetFile.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/FileSelectCombo.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"

namespace {

constexpr LONG kReplaceChooserPreset = 3;
// 34 is bits 2 and 32, so it shares bit 32 with kReplaceMaskWithDegas.
constexpr WORD kUserActionMask = 34;
// 7 is bits 1, 2 and 4; with 32 added below, the replace button's mask is 39.
constexpr WORD kReplaceMask = 7;
// A replace is always refused while the degas runs.
constexpr WORD kReplaceMaskWithDegas = kReplaceMask | 32;
constexpr LONG kDataChanged = 8;

// This helper and the next accept a null sample because they run in the constructor's initialiser
// list, before its body can test the pointer.
Hub* HubOfSample(CGasAdsSample* pSample)
{
    return pSample ? pSample->GetHub() : nullptr;
}

CFileSpec FileOfSample(CGasAdsSample* pSample)
{
    return pSample ? pSample->GetFileSpec() : CFileSpec();
}

} // namespace

// The function-local static registers the string once; Windows gives the same number for the same
// string for the rest of the session.
UINT CGasAdsSimpleSampleEditor::RefreshMessage()
{
    static const UINT message = RegisterWindowMessage(u"HaldenSampleFormRefresh");
    return message;
}

// The private base holding the file spec is listed before CZVIEditor, so m_EditedFile is already
// built when its address is passed on. Swapping the two bases would hand over an unbuilt object. A
// sample without a file gives an empty spec, which is passed as null.
CGasAdsSimpleSampleEditor::CGasAdsSimpleSampleEditor(UINT nFormId, CGasAdsSample* pSample, CWnd* pParent)
    : SSmpInfoEditedFile{FileOfSample(pSample)},
      CZVIEditor(nFormId, AsContainer(pParent), pSample, HubOfSample(pSample),
                 m_EditedFile.IsEmpty() ? nullptr : &m_EditedFile),
      m_pSample(pSample)
{
    // HasControl looks among the items of this window, so it must exist before the tests below.
    CreatePageWindow(this, pParent, nFormId);
    CGasAdsSmpInfo* pInfo = m_pSample ? m_pSample->GetGasAdsSmpInfo() : nullptr;
    // A null sample also ends here, which is why the rest uses m_pSample without a test.
    if (!pInfo)
        return;
    m_pInfoGroup = CreateNoviceSubEditor(*pInfo, this);
    if (HasControl(IDC_SOURCE_FILE)) {
        CStr typeText;
        if (CSubsetFile* pFile = m_pSample->GetSubsetFile())
            typeText = pFile->GetAttribute(0);
        m_pTemplateCombo = CreateSourceFileField(*pInfo, this, IDC_SOURCE_FILE, CGasAdsSample::kDataId, typeText);
        m_pTemplateCombo->AddHandler<EVT_SELCHANGE>(this, &CGasAdsSimpleSampleEditor::OnTemplateSelected,
                                                    IDC_SOURCE_FILE);
    }
    // If the sample calls back through ISummaryForm here, the calls reach the overrides of this
    // class: a derived form's overrides are not active while its base is being constructed.
    m_pSample->SetUpSummaryControls(*this);
    if (HasControl(IDC_LOG_BUTTON)) {
        auto* pLog = new CZVButtonField(IDC_LOG_BUTTON);
        AddField(pLog);
        DisableFieldWhenReadOnly(pLog, true, true);
        pLog->AddHandler<EVT_CLICK>(this, &CGasAdsSimpleSampleEditor::OnShowLog, IDC_LOG_BUTTON);
    }
    if (HasControl(IDC_USER_BUTTON)) {
        auto* pUser = new CZVButtonField(IDC_USER_BUTTON);
        AddField(pUser);
        DisableFieldOnState(pUser, kUserActionMask);
        DisableFieldWhenReadOnly(pUser, true, true);
        pUser->AddHandler<EVT_CLICK>(this, &CGasAdsSimpleSampleEditor::OnUserAction, IDC_USER_BUTTON);
        if (!IsOptionKeyOn(kOptionKeySecuredMode))
            pUser->Show(false);
    }
    if (HasControl(IDC_REPLACE_BUTTON)) {
        auto* pReplace = new CZVButtonField(IDC_REPLACE_BUTTON);
        AddField(pReplace);
        DisableFieldOnState(pReplace, kReplaceMaskWithDegas);
        pReplace->AddHandler<EVT_CLICK>(this, &CGasAdsSimpleSampleEditor::OnReplace, IDC_REPLACE_BUTTON);
    }
    AttachFields();
    // The status is asked for after the fields and their masks are in place, so the rules have
    // something to act on. Without an agreeing answer m_nStatus stays 0 and no rule is applied.
    CodeRequest request(1, CSampleBase::REQ_QUERY_STATUS);
    if (GetObserver().SendRequest(GetObjectKey(), request) == CBaseZVI::ANSWER_AGREE) {
        m_nStatus = request.GetWord();
        ApplyFieldStateRules(m_nStatus, false);
    }
    // m_ConditionsKey stays empty when the sample has no conditions or they have no key;
    // RespondToNotification tests for that before it compares keys.
    if (CGasAdsAnalysisCond* pConditions = m_pSample->GetAnalysisCond()) {
        const SEventSourceKey& key = pConditions->GetRegistrationKey();
        if (!key.IsEmpty())
            m_ConditionsKey = GetObserver().Register(key.nCode, key.name, 1);
    }
}

CGasAdsSimpleSampleEditor::~CGasAdsSimpleSampleEditor() = default;

bool CGasAdsSimpleSampleEditor::HasControl(UINT nId) const
{
    return const_cast<CGasAdsSimpleSampleEditor*>(this)->GetDlgItem(static_cast<int>(nId)) != nullptr;
}

void CGasAdsSimpleSampleEditor::HideControl(UINT nId)
{
    ShowControl(nId, SW_HIDE);
}

// The part's code alone picks the class for the static_cast, so each code must belong to the class
// named in its case. A part with another code is passed over, as is a control the form lacks.
void CGasAdsSimpleSampleEditor::FillControl(UINT nId, CCoordSubset& part)
{
    if (!HasControl(nId))
        return;
    switch (part.GetCode()) {
    case CSampleTube::kDataId:
        static_cast<CSampleTube&>(part).CreateNoviceEditor(this, nId);
        break;
    case CDegasCond::kDataId:
        static_cast<CDegasCond&>(part).CreateNoviceEditor(this, nId, 0);
        break;
    case CGasAdsAnalysisCond::kDataId:
        static_cast<CGasAdsAnalysisCond&>(part).CreateNoviceSubEditor(this, nId);
        break;
    case CGasAdsAdsorptiveData::kDataId:
        static_cast<CGasAdsAdsorptiveData&>(part).CreateNoviceSubEditor(this, nId);
        break;
    case CGasAdsReportOpt::kDataId:
        static_cast<CGasAdsReportOpt&>(part).CreateNoviceSubEditor(this, nId);
        break;
    default:
        break;
    }
}

// A new status word is stored and the request still goes on to the base, while a change of the
// conditions stops here. Each such change posts its own message, so three changes lead to three
// refreshes.
void CGasAdsSimpleSampleEditor::RespondToNotification(const SEventSourceKey& key, CBaseRequest& request)
{
    if (key == GetObjectKey() && request.GetKind() == CBaseRequest::KIND_CODES &&
        request.GetCode() == CSampleBase::REQ_STATUS_CHANGED)
        m_nStatus = static_cast<CodeRequest&>(request).GetWord();
    if (!m_ConditionsKey.IsEmpty() && key == m_ConditionsKey && request.GetCode() == kDataChanged) {
        PostMessage(RefreshMessage());
        return;
    }
    CZVIEditor::RespondToNotification(key, request);
}

BOOL CGasAdsSimpleSampleEditor::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The number is known only at run time, so it is compared here and could not be a case label.
    if (message == RefreshMessage()) {
        OnRefresh();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CZVIEditor::OnWndMsg(message, wParam, lParam, pResult);
}

void CGasAdsSimpleSampleEditor::OnRefresh()
{
    ++m_nRefreshes;
    UpdateAllFields();
}

int CGasAdsSimpleSampleEditor::OnTemplateSelected(zEvent* /*pEvt*/)
{
    if (!m_pTemplateCombo || !m_pSample)
        return 0;
    CFileSpec spec;
    if (!m_pTemplateCombo->GetSelectedFile(spec, false) || spec.IsEmpty())
        return 0;
    // The whole frame is refreshed, not this form alone, because a template can change parts that
    // other views show. A refused template leaves the modified mark as it was.
    if (m_pSample->ApplyTemplateFile(spec)) {
        RefreshEditorFrame(*this);
        SetModified(true);
    } else {
        PostReplaceFailure(*m_pSample, spec);
    }
    return 0;
}

int CGasAdsSimpleSampleEditor::OnShowLog(zEvent* /*pEvt*/)
{
    if (m_pSample && m_pSample->GetSampleLog())
        m_pSample->GetSampleLog()->AddUserComment(GetViewWindow());
    return 0;
}

int CGasAdsSimpleSampleEditor::OnUserAction(zEvent* /*pEvt*/)
{
    return 0;
}

int CGasAdsSimpleSampleEditor::OnReplace(zEvent* /*pEvt*/)
{
    // The preset is copied before its texts are set, so the replace title and button do not stay
    // behind in the preset other choosers receive.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kReplaceChooserPreset);
    preset.m_strTitle = CStr(IDS_REPLACE_TITLE);
    preset.m_strButtonText = CStr(IDS_REPLACE_BUTTON);
    preset.m_strFileMask = CStr(CGasAdsSample::kFileMask);
    CFileSpec start;
    CDataLocation* pLocation = CFileSubsystem::GetDefaultLocation();
    if (pLocation)
        start.SetDirectoryPath(pLocation->GetFolder());
    start.SetFileName(CGasAdsSample::kFileMask);
    CFileSelector chooser(&preset, start, pLocation, 0, CStr(), this);
    chooser.AddFileTypeByMask(CStr(CGasAdsSample::kFileMask));
    chooser.DoModal();
    // A nonzero result or an empty file name ends the action before the sample is touched.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 0;
    ReplaceFrom(CFileSpec(chooser.GetFirstSelectedFile()));
    return 0;
}

// ReplaceFromFile answers 0 for a refusal. The chooser is kept apart in OnReplace, so a caller
// that already has a file can come straight here.
bool CGasAdsSimpleSampleEditor::ReplaceFrom(const CFileSpec& spec)
{
    if (!m_pSample)
        return false;
    if (m_pSample->ReplaceFromFile(spec, false) == 0) {
        PostReplaceFailure(*m_pSample, spec);
        return false;
    }
    RefreshEditorFrame(*this);
    SetModified(true);
    return true;
}

// ---- default sample and method --------------------------------------------------------------------------

CGasAdsSimpleDefSampleEditor::CGasAdsSimpleDefSampleEditor(UINT nFormId, CGasAdsDefaultSample* pSample,
                                                           CWnd* pParent)
    : CGasAdsSimpleSampleEditor(nFormId, pSample, pParent), m_pDefaultSample(pSample)
{
    if (!m_pDefaultSample)
        return;
    // The numbering control belongs to the default sample and the fields write into it directly,
    // so the sample has to outlive the form.
    NewSampleIDControl& control = m_pDefaultSample->GetIDControl();
    if (HasControl(IDC_SAMPLE_ID))
        CreateSequenceField(control, this, IDC_SAMPLE_ID);
    if (HasControl(IDC_NAME_TEMPLATE))
        CreateNameTemplateField(control, this, IDC_NAME_TEMPLATE);
    // The base constructor attached its fields before these existed, so the call is repeated for
    // the ones added here.
    AttachFields();
}

CGasAdsSimpleDefSampleEditor::~CGasAdsSimpleDefSampleEditor() = default;

CGasAdsSimpleMethodEditor::CGasAdsSimpleMethodEditor(UINT nFormId, CGasAdsMethod* pMethod, CWnd* pParent)
    : CGasAdsSimpleSampleEditor(nFormId, pMethod, pParent)
{
    if (!pMethod)
        return;
    // The folder control stands for the whole numbering group: AttachMethodFields adds five fields
    // without testing for their controls one by one.
    if (HasControl(IDC_FOLDER))
        AttachMethodFields(pMethod->GetIDControl(), this);
    AttachFields();
    // The rules come last because they look the fields up in the view by control number.
    ApplyMethodFieldRules(this);
}

CGasAdsSimpleMethodEditor::~CGasAdsSimpleMethodEditor() = default;

// ---- the editing entry points of the sample objects ------------------------------------------------------

namespace {

// Makes the editors in a fixed order: information, degas conditions, analysis conditions, report
// options. The first one that cannot be made ends the run with 0, so a 0 can come after earlier
// editors were already added to the container; 1 means that each step succeeded.
WORD EditSampleObject(CGasAdsSample& sample, CContainer* pContainer)
{
    CGasAdsSmpInfo* pInfo = sample.GetGasAdsSmpInfo();
    if (!pInfo || !pContainer)
        return 0;
    bool bDone = false;
    // A plain sample is the fallback, so a class derived from CGasAdsSample that needs its own
    // form must be tested before the last branch.
    if (dynamic_cast<CGasAdsMethod*>(&sample))
        bDone = CreateMethodInfoEditor(*pInfo, pContainer, sample, sample.GetIDControl());
    else if (dynamic_cast<CGasAdsDefaultSample*>(&sample))
        bDone = CreateDefaultSampleInfoEditor(*pInfo, pContainer, sample, sample.GetIDControl());
    else
        bDone = CreateSmpInfoEditor(*pInfo, pContainer, sample);
    if (!bDone)
        return 0;
    const CFileSubsystem* pFiles = GetFileSubsystem();
    // The degas step is optional: with no file subsystem, or with the setting at 0, it is left out
    // and does not count as a failure.
    if (pFiles && pFiles->GetShowDegasConditions() != 0) {
        CDegasCond* pDegas = sample.GetDegasCond();
        if (!pDegas || pDegas->Edit(pContainer) == 0)
            return 0;
    }
    CGasAdsAnalysisCond* pConditions = sample.GetAnalysisCond();
    if (!pConditions || pConditions->Edit(pContainer) == 0)
        return 0;
    CGasAdsReportOpt* pOptions = sample.GetReportOptions();
    if (!pOptions || pOptions->Edit(pContainer) == 0)
        return 0;
    return 1;
}

// The dialog template is checked before the form is constructed, so a missing template gives 0 and
// no half-built window. The forms are created with new and no pointer is kept here.
WORD SimpleEditSampleObject(CGasAdsSample& sample, CContainer* pContainer)
{
    if (auto* pMethod = dynamic_cast<CGasAdsMethod*>(&sample)) {
        if (!pContainer || !CDialogTemplateSize(IDD_SIMPLE_METHOD).IsValid())
            return 0;
        new CGasAdsSimpleMethodEditor(IDD_SIMPLE_METHOD, pMethod, pContainer);
        return 1;
    }
    if (auto* pDefault = dynamic_cast<CGasAdsDefaultSample*>(&sample)) {
        if (!CDialogTemplateSize(IDD_SIMPLE_DEFAULT).IsValid())
            return 0;
        new CGasAdsSimpleDefSampleEditor(IDD_SIMPLE_DEFAULT, pDefault, pContainer);
        return 1;
    }
    if (!CDialogTemplateSize(IDD_SIMPLE_SAMPLE).IsValid())
        return 0;
    new CGasAdsSimpleSampleEditor(IDD_SIMPLE_SAMPLE, &sample, pContainer);
    return 1;
}

} // namespace

namespace {

// The hooks are plain function pointers; both functions take the sample as a CGasAdsSample and
// find the actual class with dynamic_cast.
CGasAdsSample::SEditorHooks SampleEditors()
{
    CGasAdsSample::SEditorHooks hooks;
    hooks.pEdit = &EditSampleObject;
    hooks.pSimpleEdit = &SimpleEditSampleObject;
    return hooks;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kSampleRows("sample/editors", {RecordEditorRow(CGasAdsSample::kDataId, SampleEditors())});

} // namespace

// The rows are built during static initialisation but handed over only by this call, so it must
// run before a sample is edited through the hooks. It must not be called from another source
// file's static initialiser, as the order between files is not fixed.
void RegisterSampleObjectEditors()
{
    kSampleRows.Install();
}
