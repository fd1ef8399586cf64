#pragma once
// CZVSpinButtonField<T>: a bounded count (1 to 10 unless set otherwise)
// typed into its buddy edit box, with the spin control beside it. Every
// valid keystroke that gives a number other than the bound value stores it
// and raises the value-committed event (4) with the buddy's id; a number
// outside the range is an error of the field. Attaching forces a bound
// value outside the range to the minimum, makes the buddy the spin
// control's buddy and gives the control the range and the value, so that
// its arrows (and the up and down keys in the buddy) step the value within
// the range. Enabling and showing act on the spin control and its buddy
// together. A template without the spin control leaves the buddy alone to
// carry the value.
#include "platform/ui/WinConst.h"
#include "ui/ZVNumericEditField.h"

template <class T>
class CZVSpinButtonField : public CZVNumericEditField<T> {
    using Base = CZVNumericEditField<T>;

public:
    static constexpr T kDefaultMin = 1;
    static constexpr T kDefaultMax = 10;

    CZVSpinButtonField(UINT nSpinID, UINT nBuddyID, T* pValue)
        : Base(nBuddyID, pValue, 5, 0), m_nSpinID(nSpinID), m_pBound(pValue)
    {
        Base::SetOption(true);
        Base::SetLimits(kDefaultMin, kDefaultMax);
    }

    void SetRange(T nMin, T nMax)
    {
        m_nMin = nMin;
        m_nMax = nMax;
        Base::SetLimits(nMin, nMax);
        SendRange();
    }

    bool Attach(CZVBaseView* pView) override
    {
        if (m_pBound && (*m_pBound < m_nMin || *m_pBound > m_nMax))
            *m_pBound = m_nMin;
        if (!Base::Attach(pView))
            return false;
        Base::SetValue(m_pBound ? *m_pBound : m_nMin);
        Base::UpdateFromValue();
        if (CWnd* pSpin = GetSpinWindow()) {
            pSpin->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(Base::GetWindow() ? Base::GetWindow()->m_hWnd
                                                                                       : nullptr));
            SendRange();
            pSpin->SendMessage(UDM_SETPOS32, 0, static_cast<LPARAM>(m_pBound ? *m_pBound : m_nMin));
        }
        return true;
    }

    void Enable(bool bEnable) override
    {
        Base::Enable(bEnable);
        if (CWnd* pSpin = GetSpinWindow())
            pSpin->EnableWindow(bEnable ? TRUE : FALSE);
    }

    void Show(bool bShow) override
    {
        Base::Show(bShow);
        if (CWnd* pSpin = GetSpinWindow())
            pSpin->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    }

    std::vector<CWnd*> GetWindows() override
    {
        std::vector<CWnd*> windows = Base::GetWindows();
        if (CWnd* pSpin = GetSpinWindow())
            windows.push_back(pSpin);
        return windows;
    }

    UINT GetSpinID() const { return m_nSpinID; }
    T GetMin() const { return m_nMin; }
    T GetMax() const { return m_nMax; }

private:
    // The range to the control: the lower bound in the high word, the
    // upper in the low word.
    void SendRange()
    {
        if (CWnd* pSpin = GetSpinWindow())
            pSpin->SendMessage(UDM_SETRANGE, 0,
                               MAKELPARAM(static_cast<unsigned>(m_nMax) & 0xFFFF, static_cast<unsigned>(m_nMin) & 0xFFFF));
    }

    CWnd* GetSpinWindow()
    {
        CZVBaseView* pView = Base::GetView();
        CWnd* pParent = pView ? pView->GetViewWindow() : nullptr;
        return pParent && pParent->GetSafeHwnd() ? pParent->GetDlgItem(static_cast<int>(m_nSpinID)) : nullptr;
    }

    UINT m_nSpinID;
    T* m_pBound;
    T m_nMin = kDefaultMin;
    T m_nMax = kDefaultMax;
};
