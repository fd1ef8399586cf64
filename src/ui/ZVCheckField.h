#pragma once
// CZVCheckField: a check box bound to a 16-bit flag (0 unchecked, nonzero
// checked) that enables and disables other fields by rules: a target can be
// enabled while the box is checked or while it is clear. A click commits the
// flag, applies the rules and raises the click event (1).
#include <memory>
#include <vector>

#include "ui/ActionField.h"
#include "ui/ZVButtonField.h"

class CZVCheckField : public CZVButtonField {
public:
    // The rule of a check field: enables its target while the flag is set
    // (wanted 1) or while it is clear (wanted 0).
    struct SEnableWhenChecked : public NZVActionField::SEnableIf {
        SEnableWhenChecked(const WORD* pFlag, int nWanted) : m_pFlag(pFlag), m_nWanted(nWanted) {}
        int Evaluate() override;
        const WORD* m_pFlag;
        int m_nWanted;
    };

    // For a check box of the view's dialog template.
    CZVCheckField(UINT nID, WORD* pFlag);
    // Creates its own check box (the icon id of the record is not used).
    CZVCheckField(const SZVFieldCreate& create, WORD* pFlag);
    ~CZVCheckField() override;

    bool Attach(CZVBaseView* pView) override;
    void UpdateFromValue() override;
    bool Commit() override;
    void Enable(bool bEnable) override;
    void Disable() override;
    void OnClicked() override;

    // With a window, whether the box shows a check mark; without, the flag.
    bool IsChecked();
    // The target is enabled while the box is checked (or clear); with
    // bCascade, disabling this field disables the target too.
    void EnableWhenChecked(CZVField* pTarget, bool bCascade = false);
    void EnableWhenUnchecked(CZVField* pTarget, bool bCascade = false);
    // A rule made elsewhere; the entry is skipped once the rule is gone.
    void AddRule(CZVField* pTarget, const std::shared_ptr<NZVActionField::SEnableIf>& pRule, bool bCascade = false);
    // Enables or disables every target by its rules (the last entry of a
    // target decides); only while this field is enabled.
    void ApplyRules();

    WORD* GetFlag() const { return m_pFlag; }

protected:
    struct SRuleEntry {
        CZVField* pTarget = nullptr;
        std::weak_ptr<NZVActionField::SEnableIf> pRule;
        bool bCascade = false;
    };

    WORD* m_pFlag;
    std::vector<SRuleEntry> m_Rules;
    std::vector<std::shared_ptr<NZVActionField::SEnableIf>> m_OwnedRules;
};
