/*
 * Provides the dialogs for the set-valves and select-valve steps, plus the factory for the prompt
 * shown during a run. Each dialog edits a private copy of the step's data and writes it back only
 * when OK is accepted and the step is editable, so Cancel needs no undo. Control ids come from the
 * step's configuration, where -1 marks an optional control that the template lacks.
 * InstallScrValveEditors hooks the edit functions and the factory into the step classes.
 */
#include "scripts/editors/ScrValveEditors.h"

#include <memory>

#include "core/Event.h"
#include "sample/SampleBase.h"
#include "scripts/editors/ScrRunPrompts.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"

namespace {

// Both callers pass the same dialog twice: as a view it lists the fields, as a form dialog it
// names its OK and Cancel, which stay enabled so the user can leave.
void DisableAllBut(CZVBaseView& view, CZVFormDialog& dlg)
{
    for (int i = 0; i < view.GetFieldCount(); ++i) {
        CZVField* pField = view.GetFieldAt(i);
        if (pField != nullptr && pField != dlg.GetOKField() && pField != dlg.GetCancelField())
            pField->Enable(false);
    }
}

} // namespace

// ---- set valves ------------------------------------------------------------------------------------------

CScrSetValvesDlg::CScrSetValvesDlg(CWnd* pParent, NScrSetValves::CStep& step, bool bEditable,
                                   const NScrSetValves::SScrState* pPrevious)
    : CMessageFormDlg(pParent, UINT(step.GetConfig().nDialogId)), m_Step(step), m_bEditable(bEditable),
      m_State(step.m_State)
{
    // Copied, so the dialog does not depend on how long the caller's state lives. A null
    // m_pPrevious means there is nothing to copy from.
    if (pPrevious != nullptr)
        m_pPrevious = std::make_shared<const NScrSetValves::SScrState>(*pPrevious);
    const NScrSetValves::CConfig& config = step.GetConfig();
    const auto& table = config.GetValveTable();
    // Bounded by both sizes: with 12 table entries and 10 stored valves, only the first 10 get a
    // radio group.
    for (std::size_t i = 0; i < table.size() && i < m_State.valves.size(); ++i)
        AddField(new CZVRadioField(table[i].nButton[0], table[i].nButton[2], &m_State.valves[i]));
    // Needs both a state that has the extra setting and a template that has buttons for it.
    if (m_State.extra != NScrSetValves::NO_EXTRA && config.nExtraButton[0] != -1)
        AddField(new CZVRadioField(config.nExtraButton[0], config.nExtraButton[2], &m_State.extra));
    const struct {
        int nID;
        int (CScrSetValvesDlg::*handler)(zEvent*);
    } buttons[] = {{config.nCopyPrevious, &CScrSetValvesDlg::OnCopyPrevious},
                   {config.nAllClosed, &CScrSetValvesDlg::OnAllClosed},
                   {config.nAllOpen, &CScrSetValvesDlg::OnAllOpen},
                   {config.nAllUnchanged, &CScrSetValvesDlg::OnAllUnchanged}};
    for (const auto& button : buttons) {
        if (button.nID == -1)
            continue;
        auto* pButton = new CZVButtonField(UINT(button.nID));
        AddField(pButton);
        // One loop serves all four buttons; the id only tags the event, and the handler is chosen
        // by the table.
        pButton->AddHandler<EVT_CLICK>(this, button.handler, DWORD(button.nID));
    }
}

bool CScrSetValvesDlg::AttachFields()
{
    const bool result = CMessageFormDlg::AttachFields();
    // A read-only dialog is disabled as a whole, so the copy button needs its own check only when
    // editing is allowed.
    if (!m_bEditable)
        DisableAllBut(*this, *this);
    else if (m_pPrevious == nullptr && m_Step.GetConfig().nCopyPrevious != -1)
        if (CZVField* pCopy = FindField(UINT(m_Step.GetConfig().nCopyPrevious)))
            pCopy->Enable(false);
    return result;
}

bool CScrSetValvesDlg::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    // The single place where the step changes. In a read-only dialog OK still closes, but the step
    // keeps its state.
    if (m_bEditable)
        m_Step.m_State = m_State;
    return true;
}

void CScrSetValvesDlg::SetAll(WORD state)
{
    for (WORD& value : m_State.valves)
        value = state;
    // NO_EXTRA marks a step without the extra setting and must survive; overwriting it would make
    // the step appear to have one.
    if (m_State.extra != NScrSetValves::NO_EXTRA)
        m_State.extra = state;
    // The values changed behind the radio groups, which have to be refreshed to show them.
    UpdateAllFields();
}

int CScrSetValvesDlg::OnAllOpen(zEvent*)
{
    SetAll(NScrSetValves::OPEN);
    return 1;
}

int CScrSetValvesDlg::OnAllUnchanged(zEvent*)
{
    SetAll(NScrSetValves::UNCHANGED);
    return 1;
}

int CScrSetValvesDlg::OnAllClosed(zEvent*)
{
    SetAll(NScrSetValves::CLOSE);
    return 1;
}

int CScrSetValvesDlg::OnCopyPrevious(zEvent*)
{
    if (m_pPrevious != nullptr) {
        m_State = *m_pPrevious;
        // The step's own valve count wins. If the previous state has 5 valves and this step 7, the
        // last two become UNCHANGED; surplus valves are dropped.
        if (m_State.valves.size() != m_Step.m_State.valves.size())
            m_State.valves.resize(m_Step.m_State.valves.size(), NScrSetValves::UNCHANGED);
        UpdateAllFields();
    }
    return 1;
}

// ---- select valve ----------------------------------------------------------------------------------------

CScrSelectValveDlg::CScrSelectValveDlg(CWnd* pParent, NScrSelectValve::CStep& step, bool bEditable)
    : CMessageFormDlg(pParent, UINT(step.GetConfig().nDialogId)), m_Step(step), m_bEditable(bEditable),
      m_Data(step.m_Data)
{
    const NScrSelectValve::CConfig& config = step.GetConfig();
    // Bound to the copy in m_Data; the prompt may be empty and is limited to kMaxPrompt.
    AddField(new CZVTextEditField(UINT(config.nPromptControl), &m_Data.prompt,
                                  int(NScrSelectValve::CStep::kMaxPrompt), EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED, 0, 0));
    auto* pFixed = new CZVCheckField(UINT(config.nFixedControl), &m_Data.fixed);
    AddField(pFixed);
    const auto& table = config.GetValveTable();
    for (std::size_t i = 0; i < table.size() && i < m_Data.flags.size(); ++i) {
        auto* pFlag = new CZVCheckField(UINT(table[i].nRadio), &m_Data.flags[i]);
        AddField(pFlag);
        // The valve flags can be edited only while the fixed box is clear.
        pFixed->EnableWhenUnchecked(pFlag);
    }
}

bool CScrSelectValveDlg::AttachFields()
{
    const bool result = CMessageFormDlg::AttachFields();
    if (!m_bEditable)
        DisableAllBut(*this, *this);
    return result;
}

bool CScrSelectValveDlg::OnOKProcessing()
{
    if (!CMessageFormDlg::OnOKProcessing())
        return false;
    // Prompt, fixed setting and flags go back together, after the base has accepted OK.
    if (m_bEditable)
        m_Step.m_Data = m_Data;
    return true;
}

// ---- registration ----------------------------------------------------------------------------------------

namespace {

bool EditSetValves(NScrSetValves::CStep& step, CWnd* pParent, bool bEditable, const NScrSetValves::SScrState* pPrevious)
{
    CScrSetValvesDlg dlg(pParent, step, bEditable, pPrevious);
    // RunModal stands first so that a read-only step is still shown; the result is then false,
    // telling the caller that nothing changed.
    return dlg.RunModal() && bEditable;
}

bool EditSelectValve(NScrSelectValve::CStep& step, CWnd* pParent, bool bEditable)
{
    CScrSelectValveDlg dlg(pParent, step, bEditable);
    return dlg.RunModal() && bEditable;
}

// The prompt is handed over as the run's value prompt.
void* CreateValvePrompt(const NScrSelectValve::CStep& step, const CStr& title, void* pSample)
{
    // Converted to CScrWaitPromptData* before it becomes void*, because a void* may only be cast
    // back to the exact pointer type it came from. For the same reason pSample must have been
    // passed as a CSampleBase*.
    CScrWaitPromptData* pPrompt = new CScrValveDataPrompt(step, title, static_cast<CSampleBase*>(pSample));
    return pPrompt;
}

} // namespace

void InstallScrValveEditors()
{
    // Must run before a valve step is edited or prompts during a run, since the step classes reach
    // these dialogs only through the hooks set here.
    NScrSetValves::SetEditor(&EditSetValves);
    NScrSelectValve::SetEditor(&EditSelectValve);
    NScrSelectValve::SetPromptFactory(&CreateValvePrompt);
}
