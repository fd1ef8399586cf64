/*
 * Supplies the neutral answers of a step that has no settings, prompts, record set, wait or block
 * role, so the script can call every hook on any step without asking its type. Editing runs from
 * EditInList through Edit to a function looked up by the step's class in one shared slot map,
 * which must be filled by RegisterScrStepEditor first. The three end steps each add one closing
 * record when compiled, and NoOpenBlockBefore checks block balance for the start steps.
 */
#include "scripts/ScrAnlStep.h"

#include <new>
#include <typeindex>

#include "core/Seams.h"
#include "instrument/ScrScriptBase.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlSteps.h"

CScrAnlStep::~CScrAnlStep() = default;

bool CScrAnlStep::CanEdit() const { return false; }
// Any position is accepted by default; the block rules come from overrides.
bool CScrAnlStep::CanInsertAt(WORD, CScrAnlStep* const*, WORD) const { return true; }
namespace {

// The dialogs of the analyzer's steps that can be edited, installed by the
// script editors. (The steps of another instrument kind ask their own
// library, which defines them.)
CSeamSlotMap<std::type_index, FScrStepEditor> g_StepEditors("Script step editors", "scripts",
                                                            {{typeid(CScrAnlCommentStep), "comment"},
                                                             {typeid(CScrAnlRepeatStart), "repeat"},
                                                             {typeid(CScrAnlSetServoStep), "set servo"},
                                                             {typeid(CScrAnlMoveElevatorStep), "move elevator"},
                                                             {typeid(CScrAnlDoIfStartHx), "do if"},
                                                             {typeid(CScrAnlWaitStep), "wait"},
                                                             {typeid(CScrAnlRecordStart), "record start"},
                                                             {typeid(CScrAnlStoreRecording), "store recording"}});

} // namespace

void RegisterScrStepEditor(const std::type_info& stepClass, FScrStepEditor editor)
{
    g_StepEditors.Set(std::type_index(stepClass), editor);
}

void ClearScrStepEditors() { g_StepEditors.Clear(); }

bool CScrAnlStep::Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep)
{
    // typeid(*this) yields the object's actual class, and the match is exact: a class derived from
    // a registered one needs its own entry. Without an editor the answer is false, the same as a
    // Cancel.
    const FScrStepEditor editor = g_StepEditors.Get(std::type_index(typeid(*this)));
    return editor != nullptr && editor(*this, pParent, bEditable, pRegistry, bNewStep);
}

bool CScrAnlStep::EditInList(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep,
                             CScrAnlStep* const*, WORD)
{
    return Edit(pParent, bEditable, pRegistry, bNewStep);
}

// Steps without record data keep these empty bodies, so the script's register and release calls
// pass over them.
void CScrAnlStep::RegisterRecordSet(CScrRecordDataRegistry*) {}
void CScrAnlStep::ReleaseRecordSet(CScrRecordDataRegistry*) {}
bool CScrAnlStep::IsRecordSetConsistent(CScrRecordDataRegistry*) const { return true; }
CStr CScrAnlStep::GetRecordSetName() const { return CStr(); }
// The texts fall back in a chain: description and report text use the display name, which uses the
// type name. Overriding GetDisplayName thus changes all three unless a step overrides the others
// too.
CStr CScrAnlStep::GetDisplayName() const { return GetTypeName(); }
CStr CScrAnlStep::GetDescription() const { return GetDisplayName(); }
CStr CScrAnlStep::GetReportText() const { return GetDisplayName(); }
bool CScrAnlStep::IsRecordStart() const { return false; }
bool CScrAnlStep::IsRecordStop() const { return false; }
bool CScrAnlStep::IsRepeatStart() const { return false; }
bool CScrAnlStep::IsRepeatStop() const { return false; }
bool CScrAnlStep::IsDoIfStart() const { return false; }
bool CScrAnlStep::IsDoIfStop() const { return false; }
CScrShowIfBase* CScrAnlStep::GetShowIfConditions() { return nullptr; }
CScrAnlStep* CScrAnlStep::CreateEndStep() const { return nullptr; }
// A count of 0 takes no number in the script-wide numbering, so GetPromptText is not reached for
// such a step through the script.
WORD CScrAnlStep::GetPromptCount() const { return 0; }
CStr CScrAnlStep::GetPromptText(WORD) const { return CStr(); }
CStr CScrAnlStep::GetValuePrompt(WORD) const { return CStr(); }
void* CScrAnlStep::CreateValuePrompt(WORD, const CStr&, void*) { return nullptr; }
// The argument is left untouched on false, so callers must initialise it.
bool CScrAnlStep::GetWaitSeconds(double&) const { return false; }
bool CScrAnlStep::GetWaitMinutes(double&) const { return false; }

CStr NScrSteps::LoadedText(UINT nId)
{
    CStr text;
    text.LoadResString(nId);
    return text;
}

// Passes on the type id it holds, not the default, so a clone keeps the id of its own instrument
// kind. Failed allocation gives null instead of an exception, which ReadData treats as a failed
// step.
CScrAnlStep* CScrAnlRecordStop::Clone() const { return new (std::nothrow) CScrAnlRecordStop(m_nTypeId); }
// The prompt number and registry are ignored: an end step has neither prompts nor record data.
void CScrAnlRecordStop::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) { builder.AddRecordStop(); }
CStr CScrAnlRecordStop::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CScrAnlStep* CScrAnlRepeatStop::Clone() const { return new (std::nothrow) CScrAnlRepeatStop(m_nTypeId); }
void CScrAnlRepeatStop::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) { builder.AddRepeatEnd(); }
CStr CScrAnlRepeatStop::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CScrAnlStep* CScrAnlDoIfStop::Clone() const { return new (std::nothrow) CScrAnlDoIfStop(m_nTypeId); }
void CScrAnlDoIfStop::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) { builder.AddDoIfEnd(); }
CStr CScrAnlDoIfStop::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CScrAnlStep* CreateRecordStopStep(WORD nTypeId) { return new (std::nothrow) CScrAnlRecordStop(nTypeId); }
CScrAnlStep* CreateRepeatStopStep(WORD nTypeId) { return new (std::nothrow) CScrAnlRepeatStop(nTypeId); }
CScrAnlStep* CreateDoIfStopStep(WORD nTypeId) { return new (std::nothrow) CScrAnlDoIfStop(nTypeId); }

// The two member pointers select the block kind, and calls through them still dispatch virtually,
// so each step's override answers.
bool NoOpenBlockBefore(CScrAnlStep* const* ppSteps, WORD nCount, WORD nIndex,
                       bool (CScrAnlStep::*isStart)() const, bool (CScrAnlStep::*isEnd)() const)
{
    // The sum is unsigned and wraps: a lone end gives 65535, which is not 0 and so refuses. Start,
    // start, end gives 1 and refuses too; start, end gives 0 and allows. Only the final sum
    // counts, so end followed by start also returns to 0.
    WORD nOpen = 0;
    // Both bounds are needed: an nIndex past nCount examines the whole array and no further.
    for (WORD i = 0; i < nIndex && i < nCount; ++i) {
        const CScrAnlStep* pStep = ppSteps[i];
        if (pStep == nullptr)
            continue;
        if ((pStep->*isStart)())
            ++nOpen;
        if ((pStep->*isEnd)())
            --nOpen;
    }
    return nOpen == 0;
}
