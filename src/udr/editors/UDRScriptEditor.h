#pragma once
// CUDRScriptEditor (form 2540): shows and edits one script of a report's
// list on copies of its name (edit 2592) and text (edit 2595, in the
// system's fixed-pitch font). OK is enabled only while the name holds more
// than white space.
//
// InstallUDRScriptHooks gives user-defined reports their confirmation (a
// script text not yet confirmed on this computer is shown whole and runs
// only after Yes, see UDRScriptConfirm.h; confirmed texts are kept as hashes) and their wait (a progress
// window whose Cancel interrupts the script).
#include "platform/ui/Gdi.h"
#include "ui/ZVFormDialog.h"

class CZVTextEditField;

enum : UINT {
    IDD_UDR_SCRIPT = 2540,
    IDC_UDR_SCRIPT_NAME = 2592,
    IDC_UDR_SCRIPT_TEXT = 2595,
};

class CUDRScriptEditor : public CZVFormDialog {
public:
    CUDRScriptEditor(CWnd* pParent, const CStr& name, const CStr& text);
    ~CUDRScriptEditor() override;

    BOOL OnInitDialog() override;

    const CStr& GetName() const { return m_name; }
    const CStr& GetText() const { return m_text; }
    // Enables OK by the name field's text.
    void UpdateOK();
    CZVTextEditField* GetNameField() const { return m_pName; }
    CZVTextEditField* GetTextField() const { return m_pText; }

private:
    CStr m_name;
    CStr m_text;
    CZVTextEditField* m_pName;
    CZVTextEditField* m_pText;
    CFont m_font;
};

// Installs the confirmation and the wait of user-defined report scripts.
void InstallUDRScriptHooks();
