#pragma once
// The progress dialog of an analyzer unit's start-up on screen: a modeless
// dialog of template 1036 over the main window, captioned with the unit's
// title, that shows what the analyzer reports of itself and the step under
// way. Its Cancel button (or Esc) gives the unit up; the window closes at
// once, and the set-up object deletes the dialog with the unit.
#include <memory>

#include "app/analyzer/InstInitHalden.h"

class CWnd;

class CCommInstInitForm : public CCommInstInitDialog {
public:
    // Makes the window as well; without a window the texts are only kept.
    CCommInstInitForm(CInstInitHalden* pOwner, const CStr& strTitle);
    ~CCommInstInitForm() override;

    void SetFieldText(UINT nField, const CStr& text) override;
    // The dialog's window while it is open (a CWnd), else null.
    void* GetWindow() override;
    CWnd* GetFormWindow() const;

    // The window's Cancel: the unit is given up (the window is closing).
    void OnWindowCancelled();

private:
    class CWindow;
    std::unique_ptr<CWindow> m_pWindow;
};
