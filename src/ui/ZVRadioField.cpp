/*
 * Keeps one stored index and the check marks of a row of buttons in step, and switches other
 * fields by rules that depend on that index. A click travels from the button to its group, which
 * reads the marks, stores the index, applies the rules, redraws the marks from the index and then
 * raises its event. Button states requested before attaching wait in a list; attaching creates the
 * buttons, replays the list and empties it, and from then on the buttons hold their own states.
 */
#include "ui/ZVRadioField.h"

#include <algorithm>
#include <utility>

#include "ui/ZVBaseView.h"

// ---- CZVRadioButton ---------------------------------------------------------------

CZVRadioButton::CZVRadioButton(UINT nID, CZVRadioField* pRadio) : CZVButtonField(nID), m_pRadio(pRadio) {}

void CZVRadioButton::OnClicked()
{
    if (!m_pView || !GetWindow())
        return;
    // The group goes first, so whoever receives the button's own event already finds the new index
    // stored.
    m_pRadio->OnButtonClicked();
    CZVButtonField::OnClicked();
}

void CZVRadioButton::Activate()
{
    if (m_pRadio)
        m_pRadio->Activate();
}

void CZVRadioButton::CheckValue(CWnd* pFocusWnd)
{
    if (m_pRadio)
        m_pRadio->CheckValue(pFocusWnd);
}

// ---- CZVRadioField ---------------------------------------------------------------

int CZVRadioField::SEnableWhenChecked::Evaluate()
{
    // The result serves as a bit number in ApplyRules, where 0 and 3 enable the target and 1 and 2
    // disable it. With wanted 1, a selected button gives 0 and an unselected one 1; with wanted 0
    // they give 2 and 3.
    const bool bSelected = m_pData && m_pData->GetIndex() == m_nIndex;
    if (bSelected)
        return m_nWanted == 1 ? 0 : 2;
    return m_nWanted == 1 ? 1 : 3;
}

CZVRadioField::CZVRadioField(int nFirstID, int nLastID, std::shared_ptr<CRadioData> pData)
    : CZVField(static_cast<UINT>(nFirstID)), m_nFirstID(nFirstID), m_nLastID(nLastID), m_pData(std::move(pData))
{
    for (int nID = nFirstID; nID <= nLastID; ++nID) {
        SItem item;
        item.nID = nID;
        m_Items.push_back(item);
    }
    const int nIndex = m_pData->GetIndex();
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Items.size()))
        m_pData->SetIndex(0);
}

CZVRadioField::~CZVRadioField()
{
    // The buttons point back to the group. As the first member declared they would otherwise be
    // destroyed last, after the data and the rules.
    m_Buttons.clear();
}

bool CZVRadioField::IsGroupWindow(const CWnd* pWnd) const
{
    if (!pWnd)
        return false;
    for (const auto& pButton : m_Buttons)
        if (pButton->GetSafeHwnd() && pButton->GetSafeHwnd() == pWnd->GetSafeHwnd())
            return true;
    return false;
}

CZVRadioButton* CZVRadioField::GetButton(int nID) const
{
    for (const auto& pButton : m_Buttons)
        if (static_cast<int>(pButton->GetID()) == nID)
            return pButton.get();
    return nullptr;
}

bool CZVRadioField::Attach(CZVBaseView* pView)
{
    // A second call must not create the buttons again.
    if (!m_Buttons.empty())
        return true;
    // The variable may have changed since construction, so it is tested again: with ids 100 to
    // 103, an index of 4 exceeds 3 and becomes 0.
    const int nIndex = m_pData->GetIndex();
    if (nIndex < 0 || nIndex > m_nLastID - m_nFirstID)
        m_pData->SetIndex(0);
    const bool bResult = CZVField::Attach(pView);
    CWnd* pParent = m_pView ? m_pView->GetViewWindow() : nullptr;
    if (pParent) {
        for (int nID = m_nFirstID; nID <= m_nLastID; ++nID) {
            // A missing control gets no button but shifts nothing, because an index is always the
            // id minus the first id.
            if (!pParent->GetDlgItem(nID))
                continue;
            auto pButton = std::make_unique<CZVRadioButton>(static_cast<UINT>(nID), this);
            // The plain pointer is taken before the move, which leaves pButton empty.
            CZVRadioButton* pRaw = pButton.get();
            m_Buttons.push_back(std::move(pButton));
            pRaw->Attach(m_pView);
        }
    }
    for (const SItem& item : m_Items) {
        CZVRadioButton* pButton = GetButton(item.nID);
        if (!pButton)
            continue;
        if (!item.bVisible)
            pButton->Hide();
        else if (!item.bEnabled)
            pButton->Disable();
    }
    // With the list empty, the item loops in Enable, Show, EnableButton and ShowButton find
    // nothing and only the buttons are changed.
    m_Items.clear();
    UpdateFromValue();
    return bResult;
}

CWnd* CZVRadioField::GetWindow()
{
    // The first button created stands for the whole group; before attaching there is none and the
    // result is null.
    return m_Buttons.empty() ? nullptr : m_Buttons.front()->GetWindow();
}

CWnd* CZVRadioField::GetControl()
{
    return m_Buttons.empty() ? nullptr : m_Buttons.front().get();
}

std::vector<CWnd*> CZVRadioField::GetWindows()
{
    std::vector<CWnd*> windows;
    for (const auto& pButton : m_Buttons)
        windows.push_back(pButton->GetWindow());
    return windows;
}

void CZVRadioField::Enable(bool bEnable)
{
    for (SItem& item : m_Items)
        item.bEnabled = bEnable;
    for (const auto& pButton : m_Buttons)
        pButton->Enable(bEnable);
    UpdateFromValue();
}

void CZVRadioField::Show(bool bShow)
{
    for (SItem& item : m_Items)
        item.bVisible = bShow;
    for (const auto& pButton : m_Buttons)
        pButton->Show(bShow);
    // Also runs the rules again, since they depend on the state of the group's buttons.
    UpdateFromValue();
}

bool CZVRadioField::IsEnabled()
{
    if (!m_pView)
        return false;
    for (const auto& pButton : m_Buttons)
        if (pButton->IsEnabled())
            return true;
    return false;
}

bool CZVRadioField::HasFocus()
{
    for (const auto& pButton : m_Buttons)
        if (pButton->HasFocus())
            return true;
    return false;
}

void CZVRadioField::SetFocus()
{
    // Nothing happens when the selected index has no button.
    if (CZVRadioButton* pButton = GetButton(m_nFirstID + m_pData->GetIndex()))
        pButton->SetFocus();
}

bool CZVRadioField::Commit()
{
    for (const auto& pButton : m_Buttons) {
        if (!pButton->GetWindow() || !pButton->IsWindowEnabled())
            continue;
        if (pButton->SendMessage(BM_GETCHECK) == BST_CHECKED) {
            // In a group starting at 100, a checked button 102 gives index 2.
            const int nIndex = static_cast<int>(pButton->GetID()) - m_nFirstID;
            // The button already chosen, clicked again, changes no value:
            // the view is not marked modified for it.
            if (nIndex == m_pData->GetIndex()) {
                if (!m_bAutoCommit || !m_pView)
                    return false;
                SetModified(false);
                return true;
            }
            const bool bResult = CZVField::Commit();
            // The selection is stored even while auto-commit is off.
            m_pData->SetIndex(nIndex);
            return bResult;
        }
    }
    // No enabled button is checked: the base commit still runs, but the stored index stays and the
    // result is false whatever the base returns.
    CZVField::Commit();
    return false;
}

void CZVRadioField::UpdateFromValue()
{
    if (!m_pView)
        return;
    ApplyRules();
    // Checks one button and clears the others in the id range, so marks always follow the stored
    // index.
    if (CWnd* pParent = m_pView->GetViewWindow())
        pParent->CheckRadioButton(m_nFirstID, m_nLastID, m_nFirstID + m_pData->GetIndex());
}

void CZVRadioField::CheckValue(CWnd* pFocusWnd)
{
    if (IsGroupWindow(pFocusWnd))
        return;
    CZVField::CheckValue(pFocusWnd);
}

void CZVRadioField::OnButtonClicked()
{
    if (!GetWindow())
        return;
    // The order matters: UpdateFromValue marks the button of the stored index, so running it
    // before Commit would put the mark back on the old button.
    Commit();
    UpdateFromValue();
    Raise(static_cast<CWnd*>(m_Buttons.front().get()), EVT_CLICK, static_cast<DWORD>(m_nFirstID));
}

void CZVRadioField::EnableButton(int nID, bool bEnable)
{
    for (SItem& item : m_Items)
        if (item.nID == nID)
            item.bEnabled = bEnable;
    if (CZVRadioButton* pButton = GetButton(nID))
        pButton->Enable(bEnable);
    UpdateFromValue();
}

void CZVRadioField::ShowButton(int nID, bool bShow)
{
    for (SItem& item : m_Items)
        if (item.nID == nID)
            item.bVisible = bShow;
    if (CZVRadioButton* pButton = GetButton(nID))
        pButton->Show(bShow);
    UpdateFromValue();
}

void CZVRadioField::EnableWhenChecked(CZVField* pTarget, int nButtonID)
{
    auto pRule = std::make_shared<SEnableWhenChecked>(m_pData, nButtonID - m_nFirstID, 1);
    // m_Rules holds only weak pointers; this list keeps the group's own rules alive. A rule given
    // to AddRule lives only as long as someone else holds it.
    m_OwnedRules.push_back(pRule);
    m_Rules.push_back({pTarget, pRule, false});
}

void CZVRadioField::EnableWhenUnchecked(CZVField* pTarget, int nButtonID)
{
    auto pRule = std::make_shared<SEnableWhenChecked>(m_pData, nButtonID - m_nFirstID, 0);
    m_OwnedRules.push_back(pRule);
    m_Rules.push_back({pTarget, pRule, false});
}

void CZVRadioField::AddRule(CZVField* pTarget, const std::shared_ptr<NZVActionField::SEnableIf>& pRule, bool bFlag)
{
    m_Rules.push_back({pTarget, pRule, bFlag});
}

void CZVRadioField::ApplyRules()
{
    // A group without an enabled button leaves its targets as they are.
    if (!IsEnabled())
        return;
    // One set of four marks per distinct target, in the order the targets
    // were first named.
    std::vector<std::pair<CZVField*, unsigned>> marks;
    for (const SRuleEntry& entry : m_Rules) {
        std::shared_ptr<NZVActionField::SEnableIf> pRule = entry.pRule.lock();
        if (!pRule || !entry.pTarget)
            continue;
        const int nState = pRule->Evaluate();
        // Only four states have a mark; other results are ignored and keep the shift below in
        // range.
        if (nState < 0 || nState > 3)
            continue;
        auto it = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == entry.pTarget; });
        if (it == marks.end()) {
            marks.emplace_back(entry.pTarget, 0u);
            // Adding an element may move the vector's storage, so the iterator is taken anew.
            it = marks.end() - 1;
        }
        // Marks add up over a target's rules. If buttons 1 and 2 both enable it when checked and 2
        // is selected, states 1 and 0 give 2 | 1 = 3, and bit 1, tested first, enables it. States
        // 1 and 3 give 2 | 8 = 10, which disables it.
        it->second |= 1u << nState;
    }
    for (const auto& [pTarget, nMarks] : marks) {
        if (nMarks & 1u) {
            pTarget->Enable(true);
        } else if (nMarks & (2u | 4u)) {
            // Whatever the user left in the target gives way to its stored value.
            pTarget->UpdateFromValue();
            pTarget->Disable();
        } else if (nMarks & 8u) {
            pTarget->Enable(true);
        }
    }
}
