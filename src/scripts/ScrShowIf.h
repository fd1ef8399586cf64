#pragma once
// Show-if conditions: whether a report item (or a do-if block of a script)
// applies to a run, decided from the instrument's condition outcomes that
// the run recorded when the script was sent.
//
// Each instrument kind has a list of named conditions (its descriptor's
// condition map). A show-if record holds an "always" flag and one state per
// condition: 0 the condition must hold, 1 it must not hold, 2 (or any other
// value) it does not matter. The number of states is the kind's condition
// count, fixed when the record is made and never stored.
//
// Stored record (after the version byte 1; little-endian): u16 always flag,
// then one i16 state per condition.
//
// Records of older items kept a single condition number N instead
// (ReadLegacyCondition): 0 means always shown, N >= 1 means that condition
// N - 1 must hold. A number beyond the kind's conditions names none: such
// an item is always shown.
#include <vector>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportParamTable;
class CWnd;

// What the show-if test reads: a run's condition outcomes (0 when absent).
class CScrConditionOutcomes {
public:
    virtual ~CScrConditionOutcomes();
    virtual WORD GetConditionOutcome(DWORD condition) const = 0;
};

// The condition count of an instrument kind (1 the degas unit, any other
// value the analyzer); 0 until a show-if is made with a count for it.
WORD GetShowIfConditionCount(int nKind);
// Both counts back to 0 (between tests).
void ResetShowIfConditionCounts();

class CScrShowIfData : public CDataContainer {
public:
    enum : short { STATE_HOLDS = 0, STATE_FAILS = 1, STATE_IGNORED = 2 };

    // Always shown, every state ignored.
    explicit CScrShowIfData(WORD nConditions);
    CScrShowIfData(const CScrShowIfData& other) = default;
    // The flag and every state (the count follows the source).
    CScrShowIfData& operator=(const CScrShowIfData& other) = default;
    ~CScrShowIfData() override;

    bool IsAlways() const { return m_wAlways != 0; }
    WORD GetAlwaysFlag() const { return m_wAlways; }
    void SetAlwaysFlag(WORD flag) { m_wAlways = flag; }
    WORD GetConditionCount() const { return WORD(m_States.size()); }
    // STATE_IGNORED past the count.
    short GetState(WORD nCondition) const;
    // Nothing past the count.
    void SetState(WORD nCondition, short state);
    // The values as the editors' fields bind them (null past the count).
    WORD* GetAlwaysFlagValue() { return &m_wAlways; }
    short* GetStateValue(WORD nCondition) { return nCondition < m_States.size() ? &m_States[nCondition] : nullptr; }

    // The defaults, then the meaning of an older record's condition number.
    void ReadLegacyCondition(LONG nNumber);

    void SetDefaults() override;
    DWORD GetSize() const override { return 3u + 2u * DWORD(m_States.size()); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    WORD m_wAlways = 1;
    std::vector<short> m_States;
};

class CScrShowIfBase {
public:
    // With a count other than 0 the count becomes the kind's; with 0 the
    // kind's current count is taken. The conditions start at their defaults.
    CScrShowIfBase(int nKind, WORD nConditions);
    CScrShowIfBase(const CScrShowIfBase& other) = default;
    CScrShowIfBase& operator=(const CScrShowIfBase& other) = default;
    virtual ~CScrShowIfBase();

    CScrShowIfData& GetConditions() { return m_Conditions; }
    const CScrShowIfData& GetConditions() const { return m_Conditions; }
    int GetShowIfKind() const { return m_nKind; }
    bool HasConditions() const { return m_Conditions.GetConditionCount() != 0; }

    // Always when the flag is set or no outcomes are given; otherwise every
    // condition in state 0 must have a nonzero outcome and every one in
    // state 1 a zero (or absent) outcome.
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const;
    // The names of the conditions that must hold (A) and that must not
    // hold (B), joined by ","; both empty when the flag is set.
    void GetConditionLists(CStr& holds, CStr& fails) const;
    // The rows that describe the conditions in a settings table.
    void AddSettings(CReportParamTable& table) const;
    // Edits the conditions in the editor of the kind's step that carries
    // them (the do-if start): false, and nothing changed, without such a
    // step or when the editor is cancelled. The step's own conditions are
    // kept either way.
    bool EditConditions(CWnd* pParent);

    static WORD GetConditionOutcome(const CScrConditionOutcomes* pOutcomes, DWORD nCondition);

private:
    CScrShowIfData m_Conditions;
    int m_nKind;
};
