#pragma once
// CWizzardButtonView: the row of a wizard's four push buttons (control ids
// 500 to 503), all of one size measured from "HHHHHHHH" in the dialog font,
// buttons 0 and 1 at the left edge and 2 and 3 at the right. It mirrors the
// handler's visible and enabled flags and captions and turns clicks into the
// handler's button events. It is a child window of the frame and goes with
// it; whichever of the row and the handler goes first makes the other forget
// it. Without a handler clicks do nothing and no button is usable.
#include "ui/ZVView.h"

class CWizzardHandler;
class CZVButtonField;
class CZVViewFrame;
struct zEvent;

class CWizzardButtonView : public CZVView {
public:
    static constexpr UINT kFirstButtonId = 500;

    CWizzardButtonView(CZVViewFrame* pFrame, CWizzardHandler* pHandler);
    ~CWizzardButtonView() override;

    // Shows or hides button i after the handler's flag, then UpdateEnabled.
    void UpdateVisible(int nButton);
    // Enables button i when it is visible and enabled; otherwise clears the
    // active field when the button has the focus, then disables it.
    void UpdateEnabled(int nButton);
    void UpdateCaption(int nButton);
    // The first usable of buttons 1, 0, 2, 3 becomes the active field.
    void ChooseDefaultButton();
    // Button i when the handler reports it visible and enabled, else none.
    CZVButtonField* GetUsableButton(int nButton);
    CZVButtonField* GetButton(int nButton) const;
    // Only while a button is usable: a row of disabled buttons passes the
    // focus on instead of taking it (the focus would otherwise go round
    // between its tab stops for ever).
    bool CanTakeFocus() override;
    void DetachHandler() { m_pHandler = nullptr; }
    CWizzardHandler* GetHandler() const { return m_pHandler; }

    int OnButtonClicked(zEvent* pEvent);

private:
    CZVViewFrame* m_pFrame;
    CWizzardHandler* m_pHandler;
    CZVButtonField* m_Buttons[4] = {};
};
