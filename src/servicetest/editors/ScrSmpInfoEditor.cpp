/*
 * Edits the information part of a service test, in a full editor and in a short field group for
 * simple views. Both bind text fields directly to members of CScrSampleInfo, so the part must live
 * as long as they do. The full editor also loads and saves the test through CScrTestFileParts: a
 * file picked with ChooseTestFile goes to LoadTestFrom or SaveTestAs, whose result the button
 * handlers ignore.
 */
#include "servicetest/editors/ScrSmpInfoEditor.h"

#include "core/DataLocation.h"
#include "core/Event.h"
#include "core/Logger.h"
#include "sample/SampleLog.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/ScrSampleInfoFields.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr LONG kSmpInfoLoadPreset = 3;
constexpr LONG kSmpInfoSavePreset = 14;
constexpr int kShortCodeLength = 2;
constexpr int kNoviceTestLength = 51;
constexpr int kNoviceOperatorLength = 41;
constexpr int kNoviceShortCodeLength = 3;

} // namespace

CScrSmpInfoEditor::CScrSmpInfoEditor(CScrSampleInfo* pInfo, CWnd* pParent, CCoordSubset* pTestFile,
                                     CScrTestFileParts* pParts)
    : SmpInfoEditorBase(IDD_SCR_SMPINFO, pInfo, pParent, pTestFile), m_pScrInfo(pInfo), m_pParts(pParts)
{
    // Without an information part there is nothing to bind, so none of the fields below are made.
    if (m_pScrInfo == nullptr)
        return;
    MakeButton(IDC_SCR_LOG_ENTRY, &CScrSmpInfoEditor::OnLogEntry);
    // The button is null when the dialog lacks its control, and a state rule needs a field.
    if (CZVButtonField* pLoad = MakeButton(IDC_SCR_LOAD_TEST, &CScrSmpInfoEditor::OnLoadTest))
        DisableFieldOnState(pLoad, kLoadStateMask);
    MakeButton(IDC_SCR_SAVE_TEST, &CScrSmpInfoEditor::OnSaveTest);
    auto* pCode = new CZVTextEditField(IDC_SCR_SHORT_CODE, &m_pScrInfo->m_ShortText, kShortCodeLength);
    AddField(pCode);
    DisableFieldOnState(pCode, kLoadStateMask);
    AddField(new CZVCheckField(IDC_SCR_OPTION_FLAG, &m_pScrInfo->m_bOptionFlag));
    AddField(MakeOptionNumberField(*m_pScrInfo));
    // Called once the new fields have been added, so that they too are attached to their controls.
    AttachFields();
    RefreshPrompts();
    ShowControl(IDC_SCR_SHORT_CODE, SW_SHOW);
    ShowControl(IDC_SCR_SHORT_CODE_LABEL, SW_SHOW);
    // Prompt 3 and its caption are not part of a service test.
    if (!ShowField(IDC_PROMPT3_VALUE, false))
        ShowControl(IDC_PROMPT3_VALUE, SW_HIDE);
    ShowControl(IDC_PROMPT3_LABEL, SW_HIDE);
    // Comes last, so that the state rules set above also reach the fields added here.
    RefreshFieldStates();
}

CScrSmpInfoEditor::~CScrSmpInfoEditor() = default;

// The control is looked up first: a missing window or control gives null and no field, and the
// dialog simply lacks that command.
CZVButtonField* CScrSmpInfoEditor::MakeButton(UINT nID, int (CScrSmpInfoEditor::*handler)(zEvent*))
{
    CWnd* pWnd = GetViewWindow();
    if (pWnd == nullptr || pWnd->GetDlgItem(static_cast<int>(nID)) == nullptr)
        return nullptr;
    auto* pButton = new CZVButtonField(nID);
    AddField(pButton);
    pButton->AddHandler<EVT_CLICK>(this, handler, nID);
    return pButton;
}

int CScrSmpInfoEditor::OnLogEntry(zEvent*)
{
    // The log may be absent; the editor is marked modified only when AddUserComment returns true,
    // so an entry that was not added leaves it unmarked.
    if (m_pScrInfo->GetSampleLog() != nullptr && m_pScrInfo->GetSampleLog()->AddUserComment(GetViewWindow()))
        SetModified(true);
    return 0;
}

CFileSpec CScrSmpInfoEditor::ChooseTestFile(LONG nPreset, UINT nTitleId, UINT nButtonId)
{
    const CStr mask = GetScriptInstrumentKind(m_pScrInfo->GetInstrumentKind()).GetScriptSampleFileMask();
    SFileSelectorPreset preset = *GetFileSelectorPreset(nPreset);
    preset.m_strTitle = CStr(nTitleId);
    preset.m_strButtonText = CStr(nButtonId);
    preset.m_strFileMask = mask;
    CFileSpec start;
    // Starts in the default location's folder when there is one; otherwise only the mask is
    // preset.
    if (CDataLocation* pCurrent = CFileSubsystem::GetDefaultLocation())
        start.SetDirectoryPath(pCurrent->GetFolder());
    start.SetFileName(mask);
    CFileSelector chooser(&preset, start, nullptr, 0, CStr(), GetViewWindow());
    chooser.AddFileTypeByMask(mask);
    chooser.DoModal();
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return CFileSpec();
    return CFileSpec(chooser.GetFirstSelectedFile());
}

// Without parts it returns false with no message; a refused file posts the parts' last file error.
// Only a successful replacement refreshes the frame and marks the editor modified.
bool CScrSmpInfoEditor::LoadTestFrom(const CFileSpec& spec)
{
    if (m_pParts == nullptr)
        return false;
    if (!m_pParts->ReplaceParts(spec)) {
        LogPostErrorCode(m_pParts->GetLastFileError(), spec);
        return false;
    }
    RefreshEditorFrame(*this);
    SetModified(true);
    return true;
}

// Missing parts and a failed save end alike: the message is posted and the editor marked modified,
// so the test still counts as unsaved.
bool CScrSmpInfoEditor::SaveTestAs(const CFileSpec& spec)
{
    if (m_pParts != nullptr && m_pParts->SaveAs(spec))
        return true;
    LogPostErrorId(IDS_SCR_SAVE_FAILED, GetViewWindow());
    SetModified(true);
    return false;
}

int CScrSmpInfoEditor::OnLoadTest(zEvent*)
{
    const CFileSpec spec = ChooseTestFile(kSmpInfoLoadPreset, IDS_SCR_LOAD_TITLE, IDS_SCR_LOAD_BUTTON);
    if (!spec.IsEmpty())
        LoadTestFrom(spec);
    return 0;
}

int CScrSmpInfoEditor::OnSaveTest(zEvent*)
{
    const CFileSpec spec = ChooseTestFile(kSmpInfoSavePreset, IDS_SCR_SAVE_TITLE, IDS_SCR_SAVE_BUTTON);
    if (!spec.IsEmpty())
        SaveTestAs(spec);
    return 0;
}

// ---- novice group ----------------------------------------------------------------------------------------

CScrSmpInfoNoviceGroup::CScrSmpInfoNoviceGroup(CZVBaseView* pView, CScrSampleInfo& info) : CSubEditor(pView)
{
    // Without a view or window the group stays empty, so the two helpers below can use pWnd
    // untested.
    CWnd* pWnd = pView != nullptr ? pView->GetViewWindow() : nullptr;
    if (pWnd == nullptr)
        return;
    // Adds a field only for a control the form has, so a form may leave some out.
    const auto text = [&](UINT nID, CStr* pText, int nMax) {
        if (pWnd->GetDlgItem(static_cast<int>(nID)) != nullptr)
            AddField(new CZVTextEditField(nID, pText, nMax));
    };
    // Captions are written straight to the control once; they are not fields, so a later field
    // update does not rewrite them.
    const auto caption = [&](UINT nID, const CStr& value) {
        if (CWnd* pControl = pWnd->GetDlgItem(static_cast<int>(nID)))
            pControl->SetWindowText(value.ToU16String());
    };
    text(IDC_SCR_NOVICE_TEST, &info.m_PromptValue1, kNoviceTestLength);
    caption(IDC_SCR_NOVICE_TEST_LABEL, info.m_PromptCaption1);
    text(IDC_SCR_NOVICE_OPERATOR, &info.m_PromptValue2, kNoviceOperatorLength);
    caption(IDC_SCR_NOVICE_OPERATOR_LABEL, info.m_PromptCaption2);
    text(IDC_SCR_SHORT_CODE, &info.m_ShortText, kNoviceShortCodeLength);
    for (UINT nID : {UINT(IDC_SCR_NOVICE_PROMPT3), UINT(IDC_SCR_NOVICE_PROMPT3_LABEL)})
        if (pWnd->GetDlgItem(static_cast<int>(nID)) != nullptr)
            pView->ShowControl(nID, SW_HIDE);
}

CScrSmpInfoNoviceGroup::~CScrSmpInfoNoviceGroup() = default;
