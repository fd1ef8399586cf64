/*
 * Edits a script's step list while keeping block starts and ends paired, and works out how each
 * line is shown. Pairing is not stored: depth, partner and inside-block answers are counted afresh
 * from the steps on each call, so they follow every edit. Inserting a block start brings its end
 * step along, deleting either one removes both, and moves that would swap two block lines are
 * refused. Copied steps are registered with the receiving script's record-data registry before
 * they go in. Script files are read through a reader set from outside.
 */
#include "scripts/ScrScriptEditing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "core/Seams.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"

namespace NScrScriptEditing {

namespace {

// The steps as the steps' own rules see them.
std::vector<CScrAnlStep*> StepArray(const CScrAnlScript& script)
{
    // A snapshot of borrowed pointers: take it again after an insertion or removal, since the
    // positions would no longer match.
    std::vector<CScrAnlStep*> steps(script.GetStepCount());
    for (WORD i = 0; i < script.GetStepCount(); ++i)
        steps[i] = script.GetStep(i);
    return steps;
}

bool IsBlockStep(const CScrAnlStep* pStep) { return pStep != nullptr && (pStep->IsBlockStart() || pStep->IsBlockEnd()); }

} // namespace

WORD GetDepth(const CScrAnlScript& script, WORD nIndex)
{
    // Counts the blocks open before the line. An end step is then drawn back one level to stand
    // under its start, so start, step, end give 0, 1, 0; an end without a start never takes the
    // depth below 0.
    int depth = 0;
    for (WORD i = 0; i < nIndex && i < script.GetStepCount(); ++i) {
        const CScrAnlStep* pStep = script.GetStep(i);
        if (pStep->IsBlockStart())
            ++depth;
        else if (pStep->IsBlockEnd() && depth > 0)
            --depth;
    }
    const CScrAnlStep* pStep = script.GetStep(nIndex);
    if (pStep != nullptr && pStep->IsBlockEnd() && depth > 0)
        --depth;
    return WORD(depth);
}

CStr GetLineText(const CScrAnlScript& script, WORD nIndex)
{
    const CScrAnlStep* pStep = script.GetStep(nIndex);
    if (pStep == nullptr)
        return CStr();
    // The number counts from 1 in three places and the indent is two spaces per level plus two:
    // index 4 at depth 1 gives "  5", four spaces and the name.
    char number[16];
    std::snprintf(number, sizeof number, "%3d", int(nIndex) + 1);
    std::u16string text = CStr::FromUtf8(number).ToU16String();
    text.append(std::size_t(2) * (GetDepth(script, nIndex) + 1u), u' ');
    text += pStep->GetDisplayName().ToU16String();
    return CStr(text);
}

bool IsBlockLine(const CScrAnlScript& script, WORD nIndex) { return IsBlockStep(script.GetStep(nIndex)); }

int FindBlockPartner(const CScrAnlScript& script, WORD nIndex)
{
    const CScrAnlStep* pStep = script.GetStep(nIndex);
    if (pStep == nullptr)
        return -1;
    if (pStep->IsBlockStart()) {
        // The scan begins at the step itself, so the depth starts at 1 and the first return to 0
        // is the partner. For start, start, end, end from index 0 it runs 1, 2, 1, 0 and gives 3.
        int depth = 0;
        for (WORD j = nIndex; j < script.GetStepCount(); ++j) {
            const CScrAnlStep* p = script.GetStep(j);
            if (p->IsBlockStart())
                ++depth;
            else if (p->IsBlockEnd() && --depth == 0)
                return j;
        }
        return -1;
    }
    if (pStep->IsBlockEnd()) {
        int depth = 0;
        // The same count backwards; j is an int because a WORD could not go below 0 to end the
        // loop.
        for (int j = nIndex; j >= 0; --j) {
            const CScrAnlStep* p = script.GetStep(WORD(j));
            if (p->IsBlockEnd())
                ++depth;
            else if (p->IsBlockStart() && --depth == 0)
                return j;
        }
    }
    return -1;
}

bool IsInsideBlock(const CScrAnlScript& script, WORD nIndex)
{
    // nIndex is a place to insert at and its own step is not counted: the place of a block's start
    // line is outside that block, the place of its end line is inside.
    int starts = 0;
    int ends = 0;
    for (WORD i = 0; i < nIndex && i < script.GetStepCount(); ++i) {
        starts += script.GetStep(i)->IsBlockStart() ? 1 : 0;
        ends += script.GetStep(i)->IsBlockEnd() ? 1 : 0;
    }
    return starts != ends;
}

bool InsertStep(CScrAnlScript& script, std::unique_ptr<CScrAnlStep> pStep, WORD nAt)
{
    if (pStep == nullptr)
        return false;
    // The end step is made now because the move below gives pStep away.
    std::unique_ptr<CScrAnlStep> pEnd(pStep->IsBlockStart() ? pStep->CreateEndStep() : nullptr);
    if (!script.InsertStep(std::move(pStep), nAt))
        return false;
    if (pEnd != nullptr)
        script.InsertStep(std::move(pEnd), WORD(nAt + 1));
    return true;
}

bool DeleteStep(CScrAnlScript& script, WORD nIndex, WORD& nSelect, WORD& nFirstChanged)
{
    const CScrAnlStep* pStep = script.GetStep(nIndex);
    if (pStep == nullptr)
        return false;
    // The partner must be found while both steps are still in the list; without one, only the step
    // itself is removed. The steps between the two stay in the script.
    const int partner = FindBlockPartner(script, nIndex);
    if (partner >= 0 && pStep->IsBlockStart()) {
        // The later step goes first, so that nIndex still points at the start.
        script.RemoveStep(WORD(partner));
        script.RemoveStep(nIndex);
        nSelect = nIndex;
        nFirstChanged = nIndex;
    } else if (partner >= 0 && pStep->IsBlockEnd()) {
        // Removing the start shifts the end down by one. With start 2 and end 5, the end is then
        // at 4, and after both are gone 4 is the place of the step that followed the block, while
        // lines change from 2 on. That place equals the step count if nothing followed.
        script.RemoveStep(WORD(partner));
        script.RemoveStep(WORD(nIndex - 1));
        nSelect = WORD(nIndex - 1);
        nFirstChanged = WORD(partner);
    } else {
        script.RemoveStep(nIndex);
        nSelect = nIndex;
        nFirstChanged = nIndex;
    }
    return true;
}

bool DuplicateStep(CScrAnlScript& script, WORD nIndex)
{
    CScrAnlStep* pStep = script.GetStep(nIndex);
    // Block steps are refused, as a copy of one alone would have no partner.
    if (pStep == nullptr || IsBlockStep(pStep))
        return false;
    std::vector<CScrAnlStep*> steps = StepArray(script);
    if (!pStep->CanInsertAt(script.GetStepCount(), steps.data(), WORD(nIndex + 1)))
        return false;
    std::unique_ptr<CScrAnlStep> pCopy(pStep->Clone());
    if (pCopy == nullptr)
        return false;
    pCopy->RegisterRecordSet(script.GetRecordDataRegistry());
    return script.InsertStep(std::move(pCopy), nIndex);
}

bool CanMoveStep(const CScrAnlScript& script, WORD nIndex, bool bUp)
{
    const CScrAnlStep* pStep = script.GetStep(nIndex);
    if (pStep == nullptr || (bUp && nIndex == 0))
        return false;
    const CScrAnlStep* pOther = script.GetStep(bUp ? WORD(nIndex - 1) : WORD(nIndex + 1));
    if (pOther == nullptr)
        return false;
    // Swapping two block lines could put an end before its start or change which steps pair up. A
    // plain step may cross a block line, and so enters or leaves the block.
    return !(IsBlockStep(pStep) && IsBlockStep(pOther));
}

bool MoveStep(CScrAnlScript& script, WORD nIndex, bool bUp)
{
    if (!CanMoveStep(script, nIndex, bUp))
        return false;
    script.SwapSteps(bUp ? WORD(nIndex - 1) : nIndex, bUp ? nIndex : WORD(nIndex + 1));
    return true;
}

EInsertResult InsertScript(CScrAnlScript& script, const CScrAnlScript& source, WORD nAt, CStr& clashName,
                           WORD& nInserted)
{
    nInserted = 0;
    // A place past the end means appending.
    if (nAt > script.GetStepCount())
        nAt = script.GetStepCount();
    if (IsInsideBlock(script, nAt))
        return INSIDE_BLOCK;
    // All steps are checked before any is inserted, so a clash leaves the script unchanged;
    // clashName is set only then.
    for (WORD i = 0; i < source.GetStepCount(); ++i) {
        const CScrAnlStep* pStep = source.GetStep(i);
        if (!pStep->IsRecordSetConsistent(script.GetRecordDataRegistry())) {
            clashName = pStep->GetRecordSetName();
            return RECORD_SET_CLASH;
        }
    }
    for (WORD i = 0; i < source.GetStepCount(); ++i) {
        std::unique_ptr<CScrAnlStep> pCopy(source.GetStep(i)->Clone());
        if (pCopy == nullptr)
            continue;
        pCopy->RegisterRecordSet(script.GetRecordDataRegistry());
        // nInserted is also the offset of the next copy, so the copies stay together in source
        // order even when a step is left out. An empty source gives INSERTED with a count of 0, so
        // the caller should look at both.
        if (script.InsertStep(std::move(pCopy), WORD(nAt + nInserted)))
            ++nInserted;
    }
    return INSERTED;
}

std::vector<WORD> GetOfferedTypes(const CScrAnlScript& script, WORD nAt)
{
    const CScrInstrumentKind& kind = script.GetKindDescriptor();
    std::vector<CScrAnlStep*> steps = StepArray(script);
    std::vector<std::pair<CStr, WORD>> offered;
    // A prototype may be none while its step is not built; such a type is not offered.
    for (WORD t = 0; t < kind.GetStepTypeCount(); ++t) {
        const CScrAnlStep* pPrototype = kind.GetStepPrototype(t);
        if (pPrototype != nullptr && pPrototype->CanInsertAt(script.GetStepCount(), steps.data(), nAt))
            offered.emplace_back(pPrototype->GetTypeName(), t);
    }
    // Sorted by type name for display, which is why the type ids travel with the names; equal
    // names stay in type-id order.
    std::stable_sort(offered.begin(), offered.end(), [](const auto& a, const auto& b) {
        return a.first.Collate(b.first.ToU16String().c_str()) < 0;
    });
    std::vector<WORD> types;
    for (const auto& entry : offered)
        types.push_back(entry.second);
    return types;
}

namespace {
CSeamSlot<FScriptFileReader> g_ScriptFileReader("Script file reader", "scripts");
} // namespace

void SetScriptFileReader(FScriptFileReader reader) { g_ScriptFileReader.Set(reader); }

bool ReadScriptFile(int nKind, const CFileSpec& spec, CScrAnlScript& script)
{
    // With no reader set the answer is false, just as for a failed read, and the script is not
    // touched.
    const FScriptFileReader pReader = g_ScriptFileReader.Get();
    return pReader != nullptr && pReader(nKind, spec, script);
}

} // namespace NScrScriptEditing
