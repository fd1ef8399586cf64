/*
 * Tests a run's condition outcomes against a record of one state per condition, and reads, writes,
 * describes and edits that record. The number of states comes from a per-kind count shared by the
 * whole program, which the base constructor updates when it is given a nonzero count. An object
 * made with count 0 therefore needs such a construction for its kind to have come first, or its
 * record holds no conditions. Since the stream carries no count, reader and writer must agree on
 * it.
 */
#include "scripts/ScrShowIf.h"

#include <array>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportTableBuilders.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

constexpr UINT IDS_SHOWN_WHEN = 5067;     // "... when %1% ..."
constexpr UINT IDS_CONDITIONS_FAIL = 5087;
constexpr UINT IDS_CONDITIONS_HOLD = 5088;
constexpr UINT IDS_ALWAYS_SHOWN = 5089;

// The condition counts of the two instrument kinds.
std::array<WORD, 2> g_ConditionCounts{};

std::size_t KindIndex(int nKind) { return nKind == CScrInstrumentKind::KIND_DEGAS ? 1 : 0; }

} // namespace

CScrConditionOutcomes::~CScrConditionOutcomes() = default;

WORD GetShowIfConditionCount(int nKind) { return g_ConditionCounts[KindIndex(nKind)]; }

void ResetShowIfConditionCounts() { g_ConditionCounts.fill(0); }

// ---- record ------------------------------------------------------------------------------------------

CScrShowIfData::CScrShowIfData(WORD nConditions) : m_States(nConditions, STATE_IGNORED) {}

CScrShowIfData::~CScrShowIfData() = default;

short CScrShowIfData::GetState(WORD nCondition) const
{
    return nCondition < m_States.size() ? m_States[nCondition] : short(STATE_IGNORED);
}

void CScrShowIfData::SetState(WORD nCondition, short state)
{
    if (nCondition < m_States.size())
        m_States[nCondition] = state;
}

void CScrShowIfData::ReadLegacyCondition(LONG nNumber)
{
    SetDefaults();
    // A number beyond the kind's conditions names none: always shown.
    if (nNumber >= 1 && DWORD(nNumber) <= m_States.size()) {
        // Numbers count from 1 and states from 0: with five conditions, number 3 sets state 2 to
        // STATE_HOLDS, while 0 and 6 leave the defaults. The flag has to be cleared, because
        // IsShown ignores the states while it is set.
        m_wAlways = 0;
        m_States[std::size_t(nNumber - 1)] = STATE_HOLDS;
    }
}

void CScrShowIfData::SetDefaults()
{
    m_wAlways = 1;
    for (short& state : m_States)
        state = STATE_IGNORED;
}

WORD CScrShowIfData::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    WORD always = 0;
    if (!ReadU16(is, always))
        return 0;
    // The values go into a local list first, so a stream that ends early leaves the flag and the
    // states as they were. The current state count decides how much is read.
    std::vector<short> states(m_States.size());
    for (short& state : states) {
        WORD value = 0;
        if (!ReadU16(is, value))
            return 0;
        state = short(value);
    }
    m_wAlways = always;
    m_States = std::move(states);
    return 1;
}

WORD CScrShowIfData::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    if (!WriteU16(os, m_wAlways))
        return 0;
    for (short state : m_States)
        if (!WriteU16(os, WORD(state)))
            return 0;
    return os.good() ? 1 : 0;
}

// ---- base --------------------------------------------------------------------------------------------

CScrShowIfBase::CScrShowIfBase(int nKind, WORD nConditions)
    : m_Conditions(nConditions != 0 ? nConditions : GetShowIfConditionCount(nKind)), m_nKind(nKind)
{
    // Runs after m_Conditions has taken its size; objects of the kind made earlier keep their
    // number of states.
    if (nConditions != 0)
        g_ConditionCounts[KindIndex(nKind)] = nConditions;
    m_Conditions.SetDefaults();
}

CScrShowIfBase::~CScrShowIfBase() = default;

WORD CScrShowIfBase::GetConditionOutcome(const CScrConditionOutcomes* pOutcomes, DWORD nCondition)
{
    return pOutcomes != nullptr ? pOutcomes->GetConditionOutcome(nCondition) : 0;
}

bool CScrShowIfBase::IsShown(const CScrConditionOutcomes* pOutcomes) const
{
    if (m_Conditions.IsAlways() || pOutcomes == nullptr)
        return true;
    for (WORD i = 0; i < m_Conditions.GetConditionCount(); ++i) {
        const short state = m_Conditions.GetState(i);
        const WORD outcome = GetConditionOutcome(pOutcomes, i);
        // One mismatch hides the item. With states {0, 2, 1}, the outcomes {5, 0, 0} show it and
        // {5, 0, 1} hide it at the third condition.
        if ((state == CScrShowIfData::STATE_HOLDS && outcome == 0) ||
            (state == CScrShowIfData::STATE_FAILS && outcome != 0))
            return false;
    }
    return true;
}

void CScrShowIfBase::GetConditionLists(CStr& holds, CStr& fails) const
{
    holds.Empty();
    fails.Empty();
    if (m_Conditions.IsAlways())
        return;
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(m_nKind);
    for (WORD i = 0; i < m_Conditions.GetConditionCount(); ++i) {
        const short state = m_Conditions.GetState(i);
        CStr* pList = state == CScrShowIfData::STATE_HOLDS ? &holds
                      : state == CScrShowIfData::STATE_FAILS ? &fails
                                                              : nullptr;
        if (pList == nullptr)
            continue;
        if (!pList->IsEmpty())
            *pList += CStr(u",");
        *pList += kind.GetConditionName(i);
    }
}

void CScrShowIfBase::AddSettings(CReportParamTable& table) const
{
    CStr holds;
    CStr fails;
    GetConditionLists(holds, fails);
    // Both lists are also empty when the flag is clear but no state is 0 or 1; IsShown accepts
    // such a record for every run, so the same row fits.
    if (holds.IsEmpty() && fails.IsEmpty()) {
        table.AddTextRow(IDS_ALWAYS_SHOWN, CStr());
        return;
    }
    const auto label = [](UINT nWhich) {
        return CStr(MakeFormatFromId(IDS_SHOWN_WHEN) % CStr(nWhich));
    };
    if (!holds.IsEmpty())
        table.AddRow(label(IDS_CONDITIONS_HOLD), holds);
    if (!fails.IsEmpty())
        table.AddRow(label(IDS_CONDITIONS_FAIL), fails);
}

bool CScrShowIfBase::EditConditions(CWnd* pParent)
{
    CScrAnlStep* pStep = GetScriptInstrumentKind(m_nKind).FindShowIfPrototype();
    if (pStep == nullptr)
        return false;
    CScrShowIfData& stepConditions = pStep->GetShowIfConditions()->GetConditions();
    // The step is borrowed for its editor, so its own conditions are saved before the assignment
    // and put back afterwards, confirmed or not. The assignment copies the number of states along
    // with their values.
    const CScrShowIfData kept = stepConditions;
    stepConditions = m_Conditions;
    const bool confirmed = pStep->Edit(pParent, true, nullptr, false);
    if (confirmed)
        m_Conditions = stepConditions;
    stepConditions = kept;
    return confirmed;
}
