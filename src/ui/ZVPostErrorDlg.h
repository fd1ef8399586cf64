#pragma once
// CZVPostErrorDlg: a ready-made form dialog that shows one message text (an
// error or a long message), captioned with the application's name. It runs
// modally (RunModal), or free-standing (CreateModeless), in which case it
// deletes itself once its window is gone: its creator keeps no pointer.
// With one button, OK is centred between the places of the template's OK and
// Cancel buttons and Cancel is hidden.
#include "core/Str.h"
#include "ui/ZVFormDialog.h"

class CZVPostErrorDlg : public CZVFormDialog {
public:
    // The two templates: the large one (bLargeTemplate true) and the small one.
    static constexpr UINT kLargeTemplateId = 2237;
    static constexpr UINT kSmallTemplateId = 2241;
    // The control that shows the text.
    static constexpr UINT kTextControlId = 1007;

    CZVPostErrorDlg(CWnd* pParent, const CStr& strMessage, bool bLargeTemplate, bool bTwoButtons);
    ~CZVPostErrorDlg() override;

    // Creates the window modeless under the parent (the main window when
    // none); the dialog then deletes itself when its window is destroyed.
    // False when the window could not be made (the caller still owns it).
    bool CreateModeless(CWnd* pParent);

    const CStr& GetMessage() const { return m_strMessage; }

    BOOL OnInitDialog() override;
    void PostNcDestroy() override;

private:
    CStr m_strMessage;
    CStr m_strButton1;
    CStr m_strButton2;
    bool m_bTwoButtons;
};
