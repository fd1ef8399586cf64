/*
 * Lets the user edit the steps of a script in a view: choose and insert, edit, delete, duplicate,
 * move, clear, or take in the steps of a file. The handlers leave the rules about blocks and
 * positions to the NScrScriptEditing functions and touch the display only after those succeed. A
 * successful change redraws the list, brings the buttons in line with the selection and marks the
 * view as modified. The list shows one line more than the script has steps; that last line is the
 * place for appending. The script belongs to the caller and must outlive the editor, which holds a
 * snapshot on it for its whole life.
 */
#include "scripts/editors/ScrScriptSubedit.h"

#include <algorithm>
#include <memory>

#include "core/DataLocation.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/Wnd.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "storage/FileSubsystem.h"
#include "ui/FileSelector.h"
#include "ui/ZVBaseView.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVListBoxField.h"
#include "ui/ZVStaticField.h"

namespace E = NScrScriptEditing;

namespace {

constexpr COLORREF kBlockColour = RGB(0, 0, 255);
constexpr COLORREF kDefaultColour = 0xFF000000;   // the list's own text colour
constexpr LONG kInsertFilePreset = 3;
constexpr UINT IDS_INSERT_FILE_TITLE = 4422;
constexpr UINT IDS_INSERT_FILE_BUTTON = 4822;
// Windows virtual key codes of the up and down arrows, which MoveEntry receives as its key.
constexpr WPARAM kKeyUp = 0x26;
constexpr WPARAM kKeyDown = 0x28;

void SetText(CWnd* pWnd, UINT nID, const CStr& text)
{
    if (pWnd != nullptr)
        if (CWnd* pControl = pWnd->GetDlgItem(int(nID)))
            pControl->SetWindowText(text.ToU16String());
}

} // namespace

// ---- the list --------------------------------------------------------------------------------------------

CScrStepsListCtrl::CScrStepsListCtrl(CZVBaseView* pView, CScrAnlScriptSubedit& editor)
    : CZVFancyListCtrl(pView, IDC_SCR_STEP_LIST), m_Editor(editor)
{
}

// Returns 1 only if a step really moved; other keys and refused moves give 0.
LRESULT CScrStepsListCtrl::MoveEntry(WPARAM nKey, LPARAM nIndex)
{
    if (nKey != kKeyUp && nKey != kKeyDown)
        return 0;
    return m_Editor.Move(WORD(nIndex), nKey == kKeyUp) ? 1 : 0;
}

// ---- the chooser -----------------------------------------------------------------------------------------

CScrAnlSelStep::CScrAnlSelStep(CWnd* pParent, const CScrAnlScript& script, WORD nAt)
    : CMessageFormDlg(pParent, IDD_SCR_SELECT_STEP), m_Script(script), m_Types(E::GetOfferedTypes(script, nAt))
{
    // The field is created here but filled in AttachFields. The types on offer were already worked
    // out for the position nAt, so a chooser serves one position only.
    m_pList = new CZVListBoxField(IDC_SCR_STEP_TYPES);
    AddField(m_pList);
    m_pList->AddHandler<EVT_DBLCLK>(this, &CScrAnlSelStep::OnDoubleClick);
}

bool CScrAnlSelStep::AttachFields()
{
    const bool result = CMessageFormDlg::AttachFields();
    const CScrInstrumentKind& kind = m_Script.GetKindDescriptor();
    // OnOKProcessing takes line n for m_Types[n], so the lines must keep the order of m_Types.
    for (WORD nType : m_Types)
        m_pList->AddString(kind.GetStepPrototype(nType)->GetTypeName());
    if (!m_Types.empty())
        m_pList->SetSelection(0, true);
    return result;
}

bool CScrAnlSelStep::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    const int nLine = m_pList->GetSelection();
    // 0 stands for no valid line, for example when the list of types is empty.
    m_nChosen = nLine >= 0 && std::size_t(nLine) < m_Types.size() ? m_Types[std::size_t(nLine)] : WORD(0);
    return true;
}

// A double click on a type counts as selecting it and pressing OK.
int CScrAnlSelStep::OnDoubleClick(zEvent*)
{
    OnOK();
    return 1;
}

// ---- the editor ------------------------------------------------------------------------------------------

CScrAnlScriptSubedit::CScrAnlScriptSubedit(int nKind, CZVBaseView* pView, CScrAnlScript* pScript, bool bEditable)
    : CSubEditor(pView), m_nKind(nKind), m_pView(pView), m_pScript(pScript), m_bEditable(bEditable)
{
    // Paired with DropSnapshot in the destructor; each editor must do both exactly once to keep
    // the script's snapshots balanced.
    m_pScript->PushSnapshot();
    // AddButton gives null for a control the view's window does not have, so these members are
    // tested before use.
    m_pInsert = AddButton(IDC_SCR_STEP_INSERT, &CScrAnlScriptSubedit::OnInsert);
    m_pEdit = AddButton(IDC_SCR_STEP_EDIT, &CScrAnlScriptSubedit::OnEdit);
    m_pDelete = AddButton(IDC_SCR_STEP_DELETE, &CScrAnlScriptSubedit::OnDelete);
    m_pClear = AddButton(IDC_SCR_STEP_CLEAR, &CScrAnlScriptSubedit::OnClear);
    m_pDuplicate = AddButton(IDC_SCR_STEP_DUPLICATE, &CScrAnlScriptSubedit::OnDuplicate);
    m_pFromFile = AddButton(IDC_SCR_STEP_FROM_FILE, &CScrAnlScriptSubedit::OnInsertFromFile);
    m_pUp = AddButton(IDC_SCR_STEP_UP, &CScrAnlScriptSubedit::OnMoveUp);
    m_pDown = AddButton(IDC_SCR_STEP_DOWN, &CScrAnlScriptSubedit::OnMoveDown);
    if (CWnd* pWnd = ViewWindow(); pWnd != nullptr && pWnd->GetDlgItem(IDC_SCR_STEP_DESCRIPTION) != nullptr) {
        m_pDescription = new CZVStaticField(IDC_SCR_STEP_DESCRIPTION);
        AddField(m_pDescription);
    }
    // The list is optional too. Without it the editor still works, but GetSelection then reports
    // the end position.
    if (CWnd* pWnd = ViewWindow(); pWnd != nullptr && pWnd->GetDlgItem(IDC_SCR_STEP_LIST) != nullptr) {
        m_pList = new CScrStepsListCtrl(m_pView, *this);
        if (CZVFancyListField* pField = m_pList->GetListField()) {
            pField->AddHandler<EVT_DBLCLK>(this, &CScrAnlScriptSubedit::OnActivateLine);
            pField->AddHandler<EVT_SELCHANGE>(this, &CScrAnlScriptSubedit::OnSelect);
        }
    }
    // Comes after all fields have been added, so that this one call covers them, and only if there
    // is a real window to attach to.
    if (CWnd* pWnd = ViewWindow(); pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd()))
        m_pView->AttachFields();
    SetText(ViewWindow(), IDC_SCR_STEP_DESCRIPTION, CStr(u" "));
    Reload();
    if (m_pList != nullptr && m_pList->GetListField() != nullptr && m_pList->GetListField()->GetItemCount() > 0) {
        Select(0);
        if (CZVFancyListField* pField = m_pList->GetListField())
            pField->SetTopIndex(0);
        UpdateControls();
    }
}

CScrAnlScriptSubedit::~CScrAnlScriptSubedit() { m_pScript->DropSnapshot(); }

CWnd* CScrAnlScriptSubedit::ViewWindow() const { return m_pView != nullptr ? m_pView->GetViewWindow() : nullptr; }

CZVButtonField* CScrAnlScriptSubedit::AddButton(UINT nID, int (CScrAnlScriptSubedit::*handler)(zEvent*))
{
    CWnd* pWnd = ViewWindow();
    if (pWnd == nullptr || pWnd->GetDlgItem(int(nID)) == nullptr)
        return nullptr;
    auto* pButton = new CZVButtonField(nID);
    AddField(pButton);
    pButton->AddHandler<EVT_CLICK>(this, handler, nID);
    return pButton;
}

void CScrAnlScriptSubedit::Modified()
{
    if (m_pView != nullptr)
        m_pView->SetModified(true);
}

// The result lies between 0 and the step count, and the count itself means the end line. With 3
// steps the lines are 0 to 3; a missing list, no selection or a line beyond 3 all give 3, so
// callers compare with the count to know whether a step is selected.
WORD CScrAnlScriptSubedit::GetSelection() const
{
    const WORD nCount = m_pScript->GetStepCount();
    if (m_pList == nullptr || m_pList->GetListField() == nullptr)
        return nCount;
    const int nLine = m_pList->GetListField()->GetSelection();
    return nLine < 0 || nLine > nCount ? nCount : WORD(nLine);
}

void CScrAnlScriptSubedit::Select(WORD nLine)
{
    if (m_pList != nullptr && m_pList->GetListField() != nullptr)
        m_pList->GetListField()->SetSelection(int(nLine), true);
}

// Inserts a line and does not replace one, so the old line must have been removed before. An index
// equal to the step count shows the end line.
void CScrAnlScriptSubedit::ShowStepLine(WORD nIndex)
{
    if (m_pList == nullptr)
        return;
    const COLORREF colour = E::IsBlockLine(*m_pScript, nIndex) ? kBlockColour : kDefaultColour;
    m_pList->InsertItem(int(nIndex), E::GetLineText(*m_pScript, nIndex), LONG(nIndex), false, colour);
}

void CScrAnlScriptSubedit::Reload()
{
    if (m_pList != nullptr) {
        m_pList->ClearItems();
        // The <= is deliberate: the pass with i equal to the step count adds the end line.
        for (WORD i = 0; i <= m_pScript->GetStepCount(); ++i)
            ShowStepLine(i);
    }
    UpdateControls();
}

void CScrAnlScriptSubedit::Refresh()
{
    CSubEditor::Refresh();
    Reload();
}

void CScrAnlScriptSubedit::RefreshLines(WORD nFirst, WORD nLast, WORD nSelect)
{
    if (m_pList == nullptr || m_pList->GetListField() == nullptr)
        return;
    CZVFancyListField* pField = m_pList->GetListField();
    pField->SetRedraw(FALSE);
    // Runs backwards so that a deletion does not shift the indexes still to be visited.
    for (int i = pField->GetItemCount() - 1; i >= int(nFirst); --i)
        m_pList->DeleteItem(i);
    for (WORD i = nFirst; i <= std::max(nLast, m_pScript->GetStepCount()); ++i)
        ShowStepLine(i);
    pField->SetRedraw(TRUE);
    // An nSelect past the end line leaves the selection alone. Scrolling here only goes upwards,
    // when the selected line lies above the visible part.
    if (nSelect <= m_pScript->GetStepCount()) {
        Select(nSelect);
        if (int(nSelect) < pField->GetTopIndex())
            pField->SetTopIndex(int(nSelect));
    }
    pField->Invalidate();
}

void CScrAnlScriptSubedit::UpdateControls()
{
    const WORD nCount = m_pScript->GetStepCount();
    const WORD s = GetSelection();
    // The end line has no step, so pStep is null there and the buttons that need a step are
    // disabled.
    const CScrAnlStep* pStep = s < nCount ? m_pScript->GetStep(s) : nullptr;
    const bool bEditableStep = pStep != nullptr && pStep->CanEdit();
    const auto enable = [](CZVButtonField* pButton, bool bEnable) {
        if (pButton != nullptr)
            pButton->Enable(bEnable);
    };
    // In a read-only editor the same button opens the step for viewing. That is why it follows
    // bEditableStep in both branches while the changing buttons are switched off.
    SetText(ViewWindow(), IDC_SCR_STEP_EDIT, CStr(m_bEditable ? IDS_SCR_EDIT : IDS_SCR_VIEW));
    if (m_bEditable) {
        enable(m_pInsert, true);
        enable(m_pFromFile, true);
        enable(m_pEdit, bEditableStep);
        enable(m_pDelete, pStep != nullptr);
        enable(m_pDuplicate, pStep != nullptr);
    } else {
        enable(m_pInsert, false);
        enable(m_pFromFile, false);
        enable(m_pEdit, bEditableStep);
        enable(m_pDelete, false);
        enable(m_pClear, false);
        enable(m_pDuplicate, false);
    }
    SetText(ViewWindow(), IDC_SCR_STEP_DESCRIPTION, pStep != nullptr ? pStep->GetDescription() : CStr(u" "));
}

int CScrAnlScriptSubedit::OnSelect(zEvent*)
{
    UpdateControls();
    return 0;
}

// A double click on a step edits it, and one on the end line inserts there. The button's enabled
// state decides, so the double click can do no more than the button could.
int CScrAnlScriptSubedit::OnActivateLine(zEvent*)
{
    const WORD s = GetSelection();
    if (s < m_pScript->GetStepCount()) {
        if (m_pEdit != nullptr && m_pEdit->IsWindowEnabled())
            OnEdit(nullptr);
    } else if (m_pInsert != nullptr && m_pInsert->IsWindowEnabled()) {
        OnInsert(nullptr);
    }
    return 1;
}

int CScrAnlScriptSubedit::OnInsert(zEvent*)
{
    if (!m_bEditable)
        return 1;
    // The new step goes in front of the selected one, or at the end if the end line is selected.
    const WORD a = std::min(GetSelection(), m_pScript->GetStepCount());
    CScrAnlSelStep chooser(ViewWindow(), *m_pScript, a);
    if (!chooser.RunModal())
        return 1;
    const CScrAnlStep* pPrototype = m_pScript->GetKindDescriptor().GetStepPrototype(chooser.GetChosenType());
    if (pPrototype == nullptr)
        return 1;
    // Works on a copy, so that editing does not alter the kind's shared prototype.
    std::unique_ptr<CScrAnlStep> pStep(pPrototype->Clone());
    if (pStep == nullptr)
        return 1;
    if (pStep->CanEdit()) {
        // Plain pointers to the steps already in the script, which keeps owning them. The new step
        // is not among them; its position is passed separately as a.
        std::vector<CScrAnlStep*> steps(m_pScript->GetStepCount());
        for (WORD i = 0; i < m_pScript->GetStepCount(); ++i)
            steps[i] = m_pScript->GetStep(i);
        // The step is edited before it joins the script. Cancelling just frees the copy and leaves
        // the script unchanged.
        if (!pStep->EditInList(ViewWindow(), true, m_pScript->GetRecordDataRegistry(), true, steps.data(), a))
            return 1;
    }
    if (!E::InsertStep(*m_pScript, std::move(pStep), a))
        return 1;
    // Selects the line after the new step, so that repeated inserts line up in order: one at 2
    // selects 3, and the next goes in at 3.
    RefreshLines(a, m_pScript->GetStepCount(), WORD(a + 1));
    UpdateControls();
    Modified();
    return 1;
}

int CScrAnlScriptSubedit::OnEdit(zEvent*)
{
    const WORD s = GetSelection();
    CScrAnlStep* pStep = m_pScript->GetStep(s);
    if (pStep == nullptr || !pStep->CanEdit())
        return 1;
    std::vector<CScrAnlStep*> steps(m_pScript->GetStepCount());
    for (WORD i = 0; i < m_pScript->GetStepCount(); ++i)
        steps[i] = m_pScript->GetStep(i);
    // m_bEditable is passed on, so a read-only editor opens the same dialog for viewing. The
    // false, where OnInsert passes true, tells that the step is already in the list.
    if (pStep->EditInList(ViewWindow(), m_bEditable, m_pScript->GetRecordDataRegistry(), false, steps.data(), s)) {
        RefreshLines(s, s, s);
        UpdateControls();
        Modified();
    }
    return 1;
}

int CScrAnlScriptSubedit::OnDelete(zEvent*)
{
    WORD nSelect = 0;
    WORD nFirst = 0;
    // DeleteStep reports through nFirst where the redraw must start and through nSelect which line
    // to select, so neither is derived from the old selection here.
    if (!m_bEditable || !E::DeleteStep(*m_pScript, GetSelection(), nSelect, nFirst))
        return 1;
    RefreshLines(nFirst, m_pScript->GetStepCount(), nSelect);
    UpdateControls();
    Modified();
    return 1;
}

int CScrAnlScriptSubedit::OnClear(zEvent*)
{
    if (!m_bEditable || LogAskYesNoDefaultNoId(IDS_SCR_CLEAR_QUESTION) != LOG_ANSWER_YES)
        return 1;
    m_pScript->Clear();
    Reload();
    Select(0);
    Modified();
    return 1;
}

int CScrAnlScriptSubedit::OnDuplicate(zEvent*)
{
    const WORD s = GetSelection();
    if (!m_bEditable || !E::DuplicateStep(*m_pScript, s))
        return 1;
    // Redraws from the original step on and selects the line below it.
    RefreshLines(s, m_pScript->GetStepCount(), WORD(s + 1));
    UpdateControls();
    Modified();
    return 1;
}

bool CScrAnlScriptSubedit::Move(WORD nIndex, bool bUp)
{
    if (!m_bEditable || !E::MoveStep(*m_pScript, nIndex, bUp))
        return false;
    // Computed only after MoveStep has agreed. It must refuse to move the first step up, or 0 - 1
    // would wrap to 65535 as a WORD.
    const WORD nOther = bUp ? WORD(nIndex - 1) : WORD(nIndex + 1);
    RefreshLines(std::min(nIndex, nOther), std::max(nIndex, nOther), nOther);
    UpdateControls();
    Modified();
    return true;
}

int CScrAnlScriptSubedit::OnMoveUp(zEvent*)
{
    Move(GetSelection(), true);
    return 1;
}

int CScrAnlScriptSubedit::OnMoveDown(zEvent*)
{
    Move(GetSelection(), false);
    return 1;
}

int CScrAnlScriptSubedit::OnInsertFromFile(zEvent*)
{
    if (!m_bEditable)
        return 1;
    const WORD i = std::min(GetSelection(), m_pScript->GetStepCount());
    // Checked before the file chooser opens, so the user does not pick a file in vain.
    if (E::IsInsideBlock(*m_pScript, i)) {
        LogPostErrorId(IDS_SCR_INSIDE_BLOCK);
        return 1;
    }
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(m_nKind);
    // A copy of the preset; title, button text and mask are changed for this call only.
    SFileSelectorPreset preset = *GetFileSelectorPreset(kInsertFilePreset);
    preset.m_strTitle = CStr(IDS_INSERT_FILE_TITLE);
    preset.m_strButtonText = CStr(IDS_INSERT_FILE_BUTTON);
    preset.m_strFileMask = kind.GetScriptSampleFileMask();
    CFileSpec start;
    if (CDataLocation* pCurrent = CFileSubsystem::GetDefaultLocation())
        start.SetDirectoryPath(pCurrent->GetFolder());
    start.SetFileName(kind.GetScriptSampleFileMask());
    CFileSelector chooser(&preset, start, nullptr, 0, CStr(), ViewWindow());
    chooser.AddFileTypeByMask(kind.GetScriptCondFileMask());
    chooser.AddFileTypeByMask(kind.GetScriptSampleFileMask());
    chooser.DoModal();
    // A result other than 0 or an empty selection ends the command with nothing changed.
    if (chooser.GetResult() != 0 || chooser.GetFirstSelectedFile().IsEmpty())
        return 1;
    // The file is read into a script of its own, so a failed read cannot leave half of it in the
    // edited one.
    CScrAnlScript source(m_nKind);
    if (!E::ReadScriptFile(m_nKind, CFileSpec(chooser.GetFirstSelectedFile()), source))
        return 1;
    CStr clash;
    WORD nInserted = 0;
    // Only INSERTED goes on to the redraw. The other two outcomes post their error and return
    // before the view is marked as modified; clash supplies the text for the second message.
    switch (E::InsertScript(*m_pScript, source, i, clash, nInserted)) {
    case E::INSIDE_BLOCK:
        LogPostErrorId(IDS_SCR_INSIDE_BLOCK);
        return 1;
    case E::RECORD_SET_CLASH:
        LogPostError(CStr(MakeFormatFromId(IDS_SCR_SET_CLASH_IN_FILE) % clash));
        return 1;
    case E::INSERTED:
        break;
    }
    // Selects line i, where the insertion began, and not the line after it as OnInsert does.
    RefreshLines(i, m_pScript->GetStepCount(), i);
    UpdateControls();
    Modified();
    return 1;
}

// ---- registration ----------------------------------------------------------------------------------------

namespace {

// Both pointers pass through void*, which keeps no type. The caller must hand in a CZVBaseView*
// converted as such, and may cast the result back only to CScrAnlScriptSubedit*. The kind is taken
// from the script, so the two cannot disagree.
void* CreateScriptEditor(CScrAnlScript* pScript, void* pView, bool bEditable)
{
    auto* pBaseView = static_cast<CZVBaseView*>(pView);
    if (pScript == nullptr || pBaseView == nullptr)
        return nullptr;
    return new CScrAnlScriptSubedit(pScript->GetKind(), pBaseView, pScript, bEditable);
}

} // namespace

// Has to run before a script is asked for its editor, since this call is what registers the
// factory.
void InstallScrScriptEditor() { CScrAnlScript::SetEditorFactory(&CreateScriptEditor); }
