/*
 * Paints the boxes of the diagnostic counters and opens their menu. DrawDiag finds the concrete
 * class of the counter at an index and passes it to the matching drawing function, which draws the
 * frame and then puts text lines at fixed offsets from the box's top left corner. The outgas
 * counter also needs lamp controls that outlive one drawing; they sit in a view state held by the
 * counter, where DrawRate and GetOutgasLampCopy both find them. ShowDiagMenu marks the counter as
 * selected, and the menu hook is the file's one shared variable.
 */
#include "diagnostics/editors/DiagPainter.h"

#include <array>
#include <memory>

#include "core/Format.h"
#include "diagnostics/DiagCounters.h"
#include "diagnostics/editors/MCCtrlLED.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceData.h"
#include "ui/DialogFonts.h"

namespace NDiagDraw {

namespace {

// Copies the heavy dialog font's description and replaces only weight and height, so the boxes
// keep the dialog's typeface at normal weight.
void MakeFont(CFont& font, int nHeight)
{
    LOGFONT lf;
    if (CFont* pHeavy = GetHeavyDialogFont())
        pHeavy->GetLogFont(&lf);
    lf.lfWeight = 400;
    lf.lfHeight = nHeight;
    font.CreateFontIndirect(&lf);
}

} // namespace

// Gets the rim from two filled shapes: a grey one, 2 pixels larger on each side, and the white one
// over it. A box from (15, 15) to (145, 105) has its grey shape from (13, 13) to (147, 107), so
// painting reaches slightly outside the given rectangle.
void DrawFrame(CDC* pDC, const CRect& rect)
{
    const int nSaved = pDC->SaveDC();
    CBrush rimBrush;
    rimBrush.CreateSolidBrush(RGB(180, 180, 180));
    CPen rimPen(PS_SOLID, 3, RGB(180, 180, 180));
    pDC->SelectObject(&rimBrush);
    pDC->SelectObject(&rimPen);
    pDC->RoundRect(CRect(rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 2), CPoint(17, 17));
    CBrush whiteBrush;
    whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
    CPen whitePen(PS_SOLID, 3, RGB(255, 255, 255));
    pDC->SelectObject(&whiteBrush);
    pDC->SelectObject(&whitePen);
    pDC->RoundRect(rect, CPoint(17, 17));
    // Takes the local pens and brushes out of the device context before their destructors run; a
    // GDI object must not be deleted while it is selected.
    pDC->RestoreDC(nSaved);
}

void DrawLine(CDC* pDC, const CStr& strText, CRect rect, int nHeight, COLORREF colour, bool bCentre)
{
    CFont font;
    MakeFont(font, nHeight);
    const int nSaved = pDC->SaveDC();
    pDC->SelectObject(&font);
    pDC->SetTextColor(colour);
    pDC->SetBkMode(TRANSPARENT);
    // DT_VCENTER works only together with DT_SINGLELINE. Without DT_NOCLIP, text larger than the
    // rectangle is cut at its edges.
    pDC->DrawText(strText.ToU16String(), &rect, DT_SINGLELINE | DT_VCENTER | (bCentre ? DT_CENTER : 0));
    pDC->RestoreDC(nSaved);
}

// Measures with the font that DrawLine builds for the same height, so the width fits what DrawLine
// paints. DrawStatistic relies on this to place the spread.
int TextWidth(CDC* pDC, const CStr& strText, int nHeight)
{
    CFont font;
    MakeFont(font, nHeight);
    const int nSaved = pDC->SaveDC();
    pDC->SelectObject(&font);
    const int nWidth = pDC->GetTextExtent(strText.ToU16String()).cx;
    pDC->RestoreDC(nSaved);
    return nWidth;
}

// Expects the plain numbers that LampBitmaps gives, before BitmapId. The unlit lamps (2031, 2032,
// 2034) fall into the default and come out grey.
COLORREF LampColour(WORD nBitmap)
{
    switch (nBitmap) {
    case 2030: return RGB(0, 176, 0);
    case 2033: return RGB(230, 160, 0);
    case 2035: return RGB(210, 0, 0);
    default: return RGB(150, 150, 150);
    }
}

CRect LabelLine1(const CRect& r) { return CRect(r.left + 5, r.top + 60, r.right - 5, r.top + 75); }
// Starts 3 pixels above the end of the first label line (72 against 75); DrawLine's transparent
// background keeps the second line from wiping out the first.
CRect LabelLine2(const CRect& r) { return CRect(r.left + 5, r.top + 72, r.right - 5, r.top + 87); }
CRect ValueLine(const CRect& r) { return CRect(r.left + 5, r.top + 15, r.right - 3, r.top + 45); }

} // namespace NDiagDraw

using namespace NDiagDraw;

namespace {

CDiagMenuTracker g_pMenuTracker = nullptr;

// The outgas counter's lamps: the five unlit lamps and their copies placed
// in the box where it was last drawn.
class CLampState : public CDiagData::CDiag::CViewState {
public:
    // Builds one prototype per lamp, with the letters 'a' to 'e' for j from 0 to 4. DrawRate
    // paints only copies of them, not the prototypes themselves.
    CLampState()
    {
        const WORD unlit[CManifoldOutgasRateDiag::kLamps] = {2031, 2031, 2031, 2032, 2034};
        for (int j = 0; j < CManifoldOutgasRateDiag::kLamps; ++j)
            m_leds[static_cast<size_t>(j)] =
                std::make_unique<CMCCtrlLED>(static_cast<char>('a' + j), BitmapId(unlit[j]));
    }
    // Releases the placed copies while the lamps they were made from still exist. Declaring
    // m_copies after m_leds gives the same order, so keep it.
    ~CLampState() override
    {
        for (auto& pCopy : m_copies)
            pCopy.reset();
    }

    std::array<std::unique_ptr<CMCCtrlLED>, CManifoldOutgasRateDiag::kLamps> m_leds;
    std::array<std::unique_ptr<CMCControl>, CManifoldOutgasRateDiag::kLamps> m_copies;
};

// Returns the counter's lamp state and creates it on first use. A view state of another type also
// fails the cast and is replaced.
CLampState& LampState(CManifoldOutgasRateDiag& diag)
{
    auto* pState = dynamic_cast<CLampState*>(diag.GetViewState());
    if (pState == nullptr) {
        auto pNew = std::make_unique<CLampState>();
        // The plain pointer must be taken before the move, which leaves pNew empty.
        pState = pNew.get();
        diag.SetViewState(std::move(pNew));
    }
    return *pState;
}

void DrawPump(CPumpSvcDiag& diag, const CRect& rect, CDC* pDC)
{
    DrawFrame(pDC, rect);
    CStr strLabel1;
    CStr strLabel2;
    CStr strValue;
    bool bOverdue = false;
    diag.GetTexts(strLabel1, strLabel2, strValue, bOverdue);
    const COLORREF colour = bOverdue ? kOverdueColour : kValueColour;
    DrawLine(pDC, strLabel1, LabelLine1(rect), 12, RGB(0, 0, 0), false);
    DrawLine(pDC, strLabel2, LabelLine2(rect), 12, RGB(0, 0, 0), false);
    DrawLine(pDC, strValue, ValueLine(rect), 32, colour, true);
}

// The value reads completed/started: 3 completed of 5 started gives "3/5".
void DrawCount(CAnalysisCountDiag& diag, const CRect& rect, CDC* pDC)
{
    DrawFrame(pDC, rect);
    DrawLine(pDC, CStr(CAnalysisCountDiag::IDS_LABEL), LabelLine1(rect), 12, RGB(0, 0, 0), false);
    DrawLine(pDC, FormatToStr(MakeFormat(CStr(u"%d/%d")) % diag.GetCompleted() % diag.GetStarted()), ValueLine(rect),
             32, kValueColour, true);
}

// Keeps each placed lamp between drawings and makes a new copy only when there is none yet or its
// box has moved. For a box at (15, 15), lamp 0 stands at (25, 37), since 37.5 is truncated, and
// lamp 4 at (121, 37).
void DrawRate(CManifoldOutgasRateDiag& diag, const CRect& rect, CDC* pDC)
{
    CLampState& state = LampState(diag);
    DrawFrame(pDC, rect);
    DrawLine(pDC, CStr(CManifoldOutgasRateDiag::IDS_LABEL), LabelLine1(rect), 12, RGB(0, 0, 0), true);
    const std::array<WORD, CManifoldOutgasRateDiag::kLamps> bitmaps =
        CManifoldOutgasRateDiag::LampBitmaps(diag.GetRate(), diag.GetLimit());
    const int nSaved = pDC->SaveDC();
    pDC->SetBkColor(RGB(255, 255, 255));
    for (int j = 0; j < CManifoldOutgasRateDiag::kLamps; ++j) {
        const size_t i = static_cast<size_t>(j);
        // The wanted point: (l + 24 j + 10, t + 22.5 truncated).
        const CPoint point(rect.left + 24 * j + 10, static_cast<int>(rect.top + 22.5));
        if (!state.m_copies[i] || state.m_copies[i]->GetPosition() != point) {
            // The old copy goes first; with the assignment alone, the new one would be made and
            // linked under the same number while the old one still existed.
            state.m_copies[i].reset();
            state.m_copies[i] = state.m_leds[i]->Copy(point, static_cast<char>('a' + j));
        }
        // The static cast holds because CMCCtrlLED::Copy creates a CMCCtrlLED.
        auto* pLamp = static_cast<CMCCtrlLED*>(state.m_copies[i].get());
        const WORD nBitmap = BitmapId(bitmaps[i]);
        if (pLamp->GetBitmapId() != nBitmap)
            pLamp->ChangeBitmap(nBitmap);
        // Takes the number without BitmapId, because the cases of LampColour are written in those
        // numbers.
        pLamp->SetColor(LampColour(bitmaps[i]));
        pLamp->DrawShape(pDC);
    }
    pDC->RestoreDC(nSaved);
}

void DrawStatistic(CStatisticDiag& diag, const CRect& rect, CDC* pDC)
{
    DrawFrame(pDC, rect);
    DrawLine(pDC, diag.GetTitle(), LabelLine1(rect), 12, RGB(0, 0, 0), false);
    DrawLine(pDC, CStr(CStatisticDiag::IDS_LABEL2), LabelLine2(rect), 12, RGB(0, 0, 0), false);
    CStr strMean;
    CStr strSpread;
    CStr strMin;
    CStr strMax;
    diag.GetEditTexts(strMean, strSpread, strMin, strMax);
    DrawLine(pDC, strMean, CRect(rect.left + 5, rect.top + 7, rect.left + 95, rect.top + 37), 32, kValueColour,
             false);
    // The spread follows the mean at a distance that depends on the mean's width: with the box at
    // x 15 and a mean 48 wide, it starts at 15 + 5 + 48 + 3 = 71.
    const int w = TextWidth(pDC, strMean, 32);
    DrawLine(pDC, FormatToStr(MakeFormat(CStr(u" ± %s")) % strSpread),
             CRect(rect.left + 5 + w + 3, rect.top + 10, rect.right - 3, rect.top + 40), 24, kValueColour, false);
    DrawLine(pDC, FormatToStr(MakeFormat(CStr(u"%s/%s")) % strMin % strMax),
             CRect(rect.left + 5, rect.top + 33, rect.right - 3, rect.top + 63), 24, kValueColour, false);
}

} // namespace

void SetDiagMenuTracker(CDiagMenuTracker pTracker)
{
    g_pMenuTracker = pTracker;
}

void DrawDiag(CDiagData& data, int nIndex, const CRect& rect, CDC* pDC)
{
    CDiagData::CDiag* pDiag = data.GetDiag(nIndex);
    if (pDiag == nullptr || pDC == nullptr)
        return;
    // A counter of a class not tested here still gets its empty frame. A new class needs its own
    // branch, placed before that of any class it derives from.
    if (auto* pPump = dynamic_cast<CPumpSvcDiag*>(pDiag))
        DrawPump(*pPump, rect, pDC);
    else if (auto* pCount = dynamic_cast<CAnalysisCountDiag*>(pDiag))
        DrawCount(*pCount, rect, pDC);
    else if (auto* pRate = dynamic_cast<CManifoldOutgasRateDiag*>(pDiag))
        DrawRate(*pRate, rect, pDC);
    else if (auto* pStatistic = dynamic_cast<CStatisticDiag*>(pDiag))
        DrawStatistic(*pStatistic, rect, pDC);
    else
        DrawFrame(pDC, rect);
}

void ShowDiagMenu(CDiagData& data, int nIndex, int x, int y, CWnd* pOwner)
{
    CDiagData::CDiag* pDiag = data.GetDiag(nIndex);
    if (pDiag == nullptr)
        return;
    CMenu menu;
    if (menu.LoadMenu(MenuId(CDiagData::kMenu))) {
        if (CMenu* pPopup = menu.GetSubMenu(0)) {
            // Only the pump service's command is set here; for other counters it keeps the state
            // it has in the menu resource.
            if (dynamic_cast<CPumpSvcDiag*>(pDiag) != nullptr)
                pPopup->EnableMenuItem(CDiagData::kCmdReset,
                                       MF_BYCOMMAND | (CPumpSvcDiag::CanReset() ? MF_ENABLED : MF_GRAYED));
            if (g_pMenuTracker)
                g_pMenuTracker(pPopup, x, y, pOwner);
            else
                pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, pOwner);
        }
    }
    // Also reached when the menu could not be loaded. CDiagData::ResetSelectedDiag works on this
    // selection.
    data.SelectDiag(nIndex);
}

// The counter's view state owns the lamp. Don't keep the pointer across drawings: DrawRate
// destroys the copy when the box moves.
CMCCtrlLED* GetOutgasLampCopy(const CManifoldOutgasRateDiag& diag, int j)
{
    auto* pState = dynamic_cast<CLampState*>(diag.GetViewState());
    if (pState == nullptr || j < 0 || j >= CManifoldOutgasRateDiag::kLamps)
        return nullptr;
    return dynamic_cast<CMCCtrlLED*>(pState->m_copies[static_cast<size_t>(j)].get());
}
