#pragma once
// CScrShowIfButton: the button of a report item's editor (control 2308)
// that edits the item's show-if conditions in the editor of the kind's
// do-if step, with the item's editor as parent. It is disabled when the
// item's kind has no conditions.
#include "ui/ZVButtonField.h"

class CScrShowIfBase;

class CScrShowIfButton : public CZVButtonField {
public:
    static constexpr UINT kControlId = 2308;

    CScrShowIfButton(CScrShowIfBase* pShowIf, CWnd* pDialog);
    ~CScrShowIfButton() override;

    bool Attach(CZVBaseView* pView) override;
    // EditConditions, then the click event.
    void OnClicked() override;

private:
    CScrShowIfBase* m_pShowIf;
    CWnd* m_pDialog;
};
