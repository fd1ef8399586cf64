#include "ui/DialogFonts.h"

#include <algorithm>

#include "platform/ui/App.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr char16_t kDialogFace[] = u"MS Shell Dlg 2";
// Tenths of a point.
constexpr int kPointSize = 80;

// Measures a font on the main window's device context (or on one that
// measures like the screen when there is no main window yet).
TEXTMETRIC MeasureFont(CFont* pFont)
{
    TEXTMETRIC metrics;
    CDC dc;
    dc.CreateIC();
    CFont* pOld = dc.SelectObject(pFont);
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(pOld);
    return metrics;
}

// The font selected in the main window's device context: the base of the
// heavy font's description.
LOGFONT CurrentMainWindowFont()
{
    LOGFONT logFont;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && ::IsWindow(pMain->GetSafeHwnd())) {
        CClientDC dc(pMain);
        if (CFont* pFont = dc.GetCurrentFont())
            pFont->GetLogFont(&logFont);
    }
    return logFont;
}

CFont* CreateHeavyFont()
{
    LOGFONT logFont = CurrentMainWindowFont();
    // 8 points in the screen's resolution, as a character height.
    CDC dc;
    dc.CreateIC();
    logFont.lfHeight = -MulDiv(kPointSize, dc.GetDeviceCaps(LOGPIXELSY), 720);
    logFont.lfWidth = 0;
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    logFont.lfWeight = FW_HEAVY;
    logFont.lfItalic = 0;
    logFont.lfUnderline = 0;
    logFont.lfStrikeOut = 0;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfOutPrecision = OUT_STROKE_PRECIS;
    logFont.lfClipPrecision = CLIP_STROKE_PRECIS;
    logFont.lfQuality = 2;  // proof quality
    logFont.lfPitchAndFamily = DEFAULT_PITCH;
    std::fill(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), u'\0');
    std::copy(std::begin(kDialogFace), std::end(kDialogFace) - 1, logFont.lfFaceName);
    auto* pFont = new CFont;
    pFont->CreateFontIndirect(&logFont);
    return pFont;
}

} // namespace

const TEXTMETRIC& GetDialogFontMetrics()
{
    static const TEXTMETRIC s_metrics = MeasureFont(GetDialogFont());
    return s_metrics;
}

CFont* GetHeavyDialogFont()
{
    // Kept for the whole run: windows may hold it until the very end.
    static CFont* s_pFont = CreateHeavyFont();
    return s_pFont;
}

const TEXTMETRIC& GetHeavyDialogFontMetrics()
{
    static const TEXTMETRIC s_metrics = MeasureFont(GetHeavyDialogFont());
    return s_metrics;
}
