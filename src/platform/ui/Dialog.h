#pragma once
// Dialogs built from the program's dialog templates (resources/dialogs):
// modal (DoModal, ended by EndDialog) or modeless (Create). Positions and
// sizes in templates are dialog units: a quarter of the dialog font's
// average character width across, an eighth of its height down.
// No Qt here.
#include "platform/ui/ResourceData.h"
#include "platform/ui/Wnd.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // A modeless dialog from the template; false when the template is
    // missing or the window could not be made.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Runs the dialog modally and answers what EndDialog was given; -1 when
    // the dialog could not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    BOOL IsModal() const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCmdMsg(UINT id, int code) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void MapDialogRect(RECT* rect) const;
    CSize GetDialogBaseUnits() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);

    UINT m_nIDHelp = 0;
    UINT m_lpszTemplateName = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    BOOL CreateDialogWindow(bool modal);
};

namespace platform {

// Creates the controls of a template inside a window (a dialog or a form
// view) with the template's font; false when the template does not exist.
bool CreateTemplateControls(HWND parent, unsigned templateId);
// A template's size in pixels with its own font; (0, 0) when it is missing.
CSize TemplateSizeInPixels(unsigned templateId);
// Dialog units of a template's font, and a rectangle converted with them.
CSize TemplateBaseUnits(const DialogTemplateData& tmpl);
CRect DialogUnitsToPixels(const DialogTemplateData& tmpl, const RECT& rect);
// The shared font of a template (point size and face), alive for the run.
HFONT TemplateFont(unsigned points, std::u16string_view face);

} // namespace platform
