/*
 * Keeps a check box and its flag in step and lets the flag decide which other fields are enabled.
 * UpdateFromValue copies the flag into the box, Commit copies the box into the flag, and both
 * paths matter to the rules because the field's own rules read the flag, not the box. The flag
 * must therefore be current before ApplyRules runs. Targets are held as plain pointers and must
 * stay valid while their entries exist.
 */
#include "ui/ZVCheckField.h"

#include "ui/ZVBaseView.h"

namespace {

SZVFieldCreate CheckBoxRecord(const SZVFieldCreate& create)
{
    // Works on a copy, so the caller's record stays as it was; a nonzero style is taken over
    // whole, without adding any of the default bits.
    SZVFieldCreate record = create;
    record.nIconId = 0;
    if (record.dwStyle == 0)
        record.dwStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    return record;
}

} // namespace

// Even or odd does not tell the outcome: ApplyRules disables on 1 and 2 and enables on anything
// else. A set flag with wanted 1 gives 0 (enable), with wanted 0 gives 2 (disable); a clear flag
// gives 1 (disable) or 3 (enable). A null flag pointer counts as clear.
int CZVCheckField::SEnableWhenChecked::Evaluate()
{
    const bool bSet = m_pFlag && *m_pFlag != 0;
    if (bSet)
        return m_nWanted == 1 ? 0 : 2;
    return m_nWanted == 1 ? 1 : 3;
}

CZVCheckField::CZVCheckField(UINT nID, WORD* pFlag) : CZVButtonField(nID), m_pFlag(pFlag) {}

CZVCheckField::CZVCheckField(const SZVFieldCreate& create, WORD* pFlag)
    : CZVButtonField(CheckBoxRecord(create)), m_pFlag(pFlag)
{
}

CZVCheckField::~CZVCheckField() = default;

bool CZVCheckField::Attach(CZVBaseView* pView)
{
    if (!CZVButtonField::Attach(pView))
        return false;
    UpdateFromValue();
    return true;
}

void CZVCheckField::UpdateFromValue()
{
    if (!m_pView)
        return;
    const bool bChecked = m_pFlag && *m_pFlag != 0;
    if (GetWindow())
        SetCheck(bChecked ? BST_CHECKED : BST_UNCHECKED);
    ApplyRules();
}

bool CZVCheckField::Commit()
{
    if (!CZVButtonField::Commit())
        return false;
    if (m_pFlag)
        *m_pFlag = IsChecked() ? 1 : 0;
    return true;
}

bool CZVCheckField::IsChecked()
{
    if (GetWindow())
        return GetCheck() == BST_CHECKED;
    return m_pFlag && *m_pFlag != 0;
}

void CZVCheckField::Enable(bool bEnable)
{
    CZVButtonField::Enable(bEnable);
    // After enabling, the rules restore the targets that Disable cascaded to; after disabling,
    // ApplyRules returns at once and leaves them alone.
    ApplyRules();
}

void CZVCheckField::Disable()
{
    CZVButtonField::Disable();
    for (const SRuleEntry& entry : m_Rules)
        if (entry.bCascade && entry.pTarget)
            entry.pTarget->Disable();
}

void CZVCheckField::OnClicked()
{
    // The commit comes first because the rules below read the flag; if it is refused, they run on
    // the old value.
    Commit();
    ApplyRules();
    CZVButtonField::OnClicked();
}

void CZVCheckField::EnableWhenChecked(CZVField* pTarget, bool bCascade)
{
    auto pRule = std::make_shared<SEnableWhenChecked>(m_pFlag, 1);
    // The entry in m_Rules holds only a weak pointer, so without this strong reference the rule
    // would die on return and the entry would be skipped.
    m_OwnedRules.push_back(pRule);
    m_Rules.push_back({pTarget, pRule, bCascade});
}

void CZVCheckField::EnableWhenUnchecked(CZVField* pTarget, bool bCascade)
{
    auto pRule = std::make_shared<SEnableWhenChecked>(m_pFlag, 0);
    m_OwnedRules.push_back(pRule);
    m_Rules.push_back({pTarget, pRule, bCascade});
}

void CZVCheckField::AddRule(CZVField* pTarget, const std::shared_ptr<NZVActionField::SEnableIf>& pRule,
                            bool bCascade)
{
    m_Rules.push_back({pTarget, pRule, bCascade});
}

void CZVCheckField::ApplyRules()
{
    if (!IsEnabled())
        return;
    for (const SRuleEntry& entry : m_Rules) {
        std::shared_ptr<NZVActionField::SEnableIf> pRule = entry.pRule.lock();
        if (!pRule || !entry.pTarget)
            continue;
        const int nState = pRule->Evaluate();
        if (nState == 1 || nState == 2)
            entry.pTarget->Disable();
        else
            entry.pTarget->Enable(true);
    }
}
