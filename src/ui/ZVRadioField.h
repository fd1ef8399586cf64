#pragma once
// CZVRadioField: a group of radio buttons with consecutive control ids bound
// to an enumerated value: the ids first, first + 1, ... last stand for the
// indexes 0, 1, ...; the bound variable holds the index of the selected
// button. A stored index that does not fit the group becomes 0. Like the
// check field, the group enables and disables other fields by rules, here
// per button. The field is not a window: it creates one CZVRadioButton per
// existing control id when it is attached, and keeps button states asked for
// before that.
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "ui/ActionField.h"
#include "ui/ZVButtonField.h"

class CZVRadioField;

// One button of a radio group.
class CZVRadioButton : public CZVButtonField {
public:
    CZVRadioButton(UINT nID, CZVRadioField* pRadio);
    // Lets the group take the click, then raises the button's own click
    // event (1) with its id.
    void OnClicked() override;
    // The group is the field the view sees: it becomes active and is checked
    // when the focus leaves the group.
    void Activate() override;
    void CheckValue(CWnd* pFocusWnd) override;
    int GetSizeCheckMargin() const override { return 18; }

    CZVRadioField* GetRadioField() const { return m_pRadio; }

private:
    CZVRadioField* m_pRadio;
};

class CZVRadioField : public CZVField {
public:
    // The index of the selected button, read from and written to the bound
    // variable.
    class CRadioData {
    public:
        virtual void SetIndex(int nIndex) = 0;
        virtual int GetIndex() const = 0;
        virtual ~CRadioData() = default;
    };

    // The adapter of a variable of type E: an enumeration or integer stored
    // in 16 bits (unsigned ones read zero-extended, signed ones
    // sign-extended) or 32 bits.
    template <class E>
    class CTypedRadioData : public CRadioData {
    public:
        explicit CTypedRadioData(E* pValue) : m_pValue(pValue) {}
        void SetIndex(int nIndex) override
        {
            if (m_pValue)
                *m_pValue = static_cast<E>(static_cast<Storage>(nIndex));
        }
        int GetIndex() const override { return m_pValue ? static_cast<int>(static_cast<Storage>(*m_pValue)) : 0; }

    private:
        using Storage = typename std::conditional_t<std::is_enum_v<E>, std::underlying_type<E>,
                                                    std::type_identity<E>>::type;
        static_assert(std::is_integral_v<Storage> && (sizeof(Storage) == 2 || sizeof(Storage) == 4),
                      "a radio group binds a 16-bit or 32-bit value");
        E* m_pValue;
    };

    // The rule of a radio group: enables its target while the button of the
    // index is selected (wanted 1) or while it is not (wanted 0).
    struct SEnableWhenChecked : public NZVActionField::SEnableIf {
        SEnableWhenChecked(std::shared_ptr<CRadioData> pData, int nIndex, int nWanted)
            : m_pData(std::move(pData)), m_nIndex(nIndex), m_nWanted(nWanted)
        {
        }
        int Evaluate() override;
        std::shared_ptr<CRadioData> m_pData;
        int m_nIndex;
        int m_nWanted;
    };

    template <class E>
    CZVRadioField(int nFirstID, int nLastID, E* pValue)
        : CZVRadioField(nFirstID, nLastID, std::make_shared<CTypedRadioData<E>>(pValue))
    {
    }
    CZVRadioField(int nFirstID, int nLastID, std::shared_ptr<CRadioData> pData);
    ~CZVRadioField() override;

    // A new field, or null when it cannot be allocated.
    template <class E>
    static CZVRadioField* Create(int nFirstID, int nLastID, E* pValue)
    {
        return new (std::nothrow) CZVRadioField(nFirstID, nLastID, pValue);
    }

    bool Attach(CZVBaseView* pView) override;
    CWnd* GetWindow() override;
    CWnd* GetControl() override;
    std::vector<CWnd*> GetWindows() override;
    void Enable(bool bEnable) override;
    void Show(bool bShow) override;
    bool IsEnabled() override;
    bool HasFocus() override;
    void SetFocus() override;
    // Stores the index of the first enabled, checked button (even while
    // auto-commit is off); false when there is none.
    bool Commit() override;
    void UpdateFromValue() override;
    // Runs only when the focus leaves the group.
    void CheckValue(CWnd* pFocusWnd) override;
    int GetSizeCheckMargin() const override { return 2; }

    // A button of the group was clicked: commit, show, and raise the click
    // event (1) on the group with the first id.
    void OnButtonClicked();
    void EnableButton(int nID, bool bEnable);
    void ShowButton(int nID, bool bShow);
    void HideButton(int nID) { ShowButton(nID, false); }
    void EnableWhenChecked(CZVField* pTarget, int nButtonID);
    void EnableWhenUnchecked(CZVField* pTarget, int nButtonID);
    void AddRule(CZVField* pTarget, const std::shared_ptr<NZVActionField::SEnableIf>& pRule, bool bFlag = false);
    // A target is enabled as soon as one of its rules enables it because its
    // button is selected; otherwise it is disabled when a rule says so (and
    // first shows its stored value again), or enabled.
    void ApplyRules();

    int GetFirstID() const { return m_nFirstID; }
    int GetLastID() const { return m_nLastID; }
    int GetIndex() const { return m_pData->GetIndex(); }
    void SetIndex(int nIndex) { m_pData->SetIndex(nIndex); }
    CZVRadioButton* GetButton(int nID) const;
    const std::vector<std::unique_ptr<CZVRadioButton>>& GetButtons() const { return m_Buttons; }

protected:
    struct SItem {
        bool bEnabled = true;
        bool bVisible = true;
        int nID = 0;
    };
    struct SRuleEntry {
        CZVField* pTarget = nullptr;
        std::weak_ptr<NZVActionField::SEnableIf> pRule;
        bool bFlag = false;
    };

    bool IsGroupWindow(const CWnd* pWnd) const;

    std::vector<std::unique_ptr<CZVRadioButton>> m_Buttons;
    std::vector<SItem> m_Items;
    std::vector<SRuleEntry> m_Rules;
    std::vector<std::shared_ptr<NZVActionField::SEnableIf>> m_OwnedRules;
    int m_nFirstID;
    int m_nLastID;
    std::shared_ptr<CRadioData> m_pData;
};
