#include "ui/DialogFont.h"

#include "platform/ui/Gdi.h"

CFont* GetDialogFont()
{
    // Kept for the whole run: windows may hold it until the very end.
    static CFont* s_pFont = [] {
        auto* pFont = new CFont;
        pFont->CreatePointFont(80, u"MS Shell Dlg 2");
        return pFont;
    }();
    return s_pFont;
}
