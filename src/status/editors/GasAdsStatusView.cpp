/*
 * Turns status notifications into texts per port and paints those texts as one block below
 * another. A setter looks up the port's record, stores what a later reformat needs, rebuilds the
 * text and calls Repaint, which invalidates the window and renews its accessible description. When
 * painting follows, OnDraw prepares an off-screen bitmap and Draw stacks the blocks on it, each
 * block's answered height giving the next one's top. A change of units sends the stored values
 * through the same setters again.
 */
#include "status/editors/GasAdsStatusView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "analysiscond/AnalysisCondValues.h"
#include "core/DisplayText.h"
#include "core/Format.h"
#include "core/FormattedNumeric.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "logs/InstConfigBase.h"
#include "ui/DialogFonts.h"

namespace {

// The bare value with that many decimals, in no particular unit.
CStr FixedText(double value, int nPrecision)
{
    // A double has at most 309 integer digits; with a sign, the point and the 30 decimals allowed
    // here that makes 341 characters, which fit the 400 of the text buffer. PressureText keeps
    // negative precisions away.
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", std::min(nPrecision, 30));
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return CStr::FromUtf8(text);
}

// A negative precision formats by the quantity type TValue; any other writes the number as it
// arrived, so that text does not follow the user's unit.
template <class TValue>
CStr PressureText(bool bShown, double value, int nPrecision)
{
    if (!bShown)
        return CStr();
    return nPrecision < 0 ? DisplayTextOf<TValue>(value) : FixedText(value, nPrecision);
}

CStr UnitsText(const TFormattedNumeric<double>& value)
{
    CStr strText;
    value.GetUnitsText(strText);
    return strText;
}

// The active unit's text (the one shown beside values) of a quantity type.
CStr ActiveUnitText(const CUnitsType& type)
{
    CStr strText;
    type.GetUnitText(strText, CBaseUnits::Instance().GetActiveUnit(type), 1);
    return strText;
}

} // namespace

// The local static runs the lambda once, on the first call. Both metrics are held at 1 or more so
// that sizes multiplied from them cannot collapse to zero.
const CGasAdsStatusView::SMetrics& CGasAdsStatusView::Metrics()
{
    static const SMetrics metrics = [] {
        const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
        SMetrics m;
        m.W = std::max(1, static_cast<int>(tm.tmAveCharWidth));
        m.H = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
        return m;
    }();
    return metrics;
}

// Record i gets port number i; FindPort depends on this when it indexes the vector, and
// ReformatAll when it passes nPort back to the setters.
CGasAdsStatusView::CGasAdsStatusView(CWnd* pParent, const CRect& rect, int nPorts, COLORREF textColour,
                                     COLORREF background)
    : CZVDrawView(pParent, rect, background), m_textColour(textColour)
{
    for (int i = 0; i < nPorts; ++i) {
        auto pPort = std::make_shared<SPortData>();
        pPort->nPort = static_cast<BYTE>(i);
        m_Ports.push_back(std::move(pPort));
    }
    LoadLabels();
}

CGasAdsStatusView::~CGasAdsStatusView() = default;

// The null answer for an unknown port is what lets the setters drop its notifications. The range
// test comes before the cast, where -1 would become a huge index.
CGasAdsStatusView::SPortData* CGasAdsStatusView::FindPort(int nPort)
{
    if (nPort < 0 || nPort >= static_cast<int>(m_Ports.size()))
        return nullptr;
    return m_Ports[static_cast<std::size_t>(nPort)].get();
}

const CGasAdsStatusView::SPortData* CGasAdsStatusView::GetPortData(int nPort) const
{
    return const_cast<CGasAdsStatusView*>(this)->FindPort(nPort);
}

int CGasAdsStatusView::GetFilledPortCount() const
{
    return static_cast<int>(std::count_if(m_Ports.begin(), m_Ports.end(), [](const auto& p) { return p != nullptr; }));
}

// Values may arrive before the window exists; the record is already updated then, and the first
// paint shows it. Several calls before a paint merge into one repaint, but each rebuilds the
// description.
void CGasAdsStatusView::Repaint()
{
    if (!::IsWindow(GetSafeHwnd()))
        return;
    InvalidateRect(nullptr, FALSE);
    SetAccessibleDescription(GetShownText().ToU16String());
}

CStr CGasAdsStatusView::GetShownText() const
{
    std::u16string text;
    for (const auto& pPort : m_Ports) {
        const SPortData& port = *pPort;
        // Value i is paired with m_strHeaders[i], so this order must match LoadLabels and the
        // array in DrawColumnValues.
        const CStr* values[kColumns] = {&port.strPhase,    &port.strProgress, &port.strPressure, &port.strRelPressure,
                                        &port.strQuantity, &port.strPo,       &port.strElapsed};
        if (!text.empty())
            text += u'\n';
        text += static_cast<char16_t>(u'1' + port.nPort);   // ports 1 to 3
        text += u": " + m_strSampleLabel.ToU16String() + u" " + port.strSample.ToU16String();
        for (std::size_t i = 0; i < kColumns; ++i)
            text += u"; " + m_strHeaders[i].ToU16String() + u": " + values[i]->ToU16String();
        text += u"; " + m_strMessageLabel.ToU16String() + u" " + GetShownMessage(port).ToU16String();
    }
    return CStr(std::move(text));
}

// ---- port operations ---------------------------------------------------------------

void CGasAdsStatusView::SetPortSample(int nPort, const CStr& strText1, const CStr& strText2)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    // The sample is named by its identification (text 2); its file name
    // only stands in for a sample without one, and never in the secured mode.
    pPort->strSample = IsOptionKeyOn(kOptionKeySecuredMode) || !strText2.IsEmpty() ? strText2 : strText1;
    Repaint();
}

void CGasAdsStatusView::SetPortPhase(int nPort, int nPhase, bool bHeld, WORD nPercent)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    // Phase 2 gives string 24253 unless the port is held. The phase number is stored in both
    // cases, because GetCellPercent still fills the cells from it.
    pPort->strPhase = CStr(bHeld ? IDS_HELD : IDS_FIRST_PHASE + static_cast<UINT>(nPhase));
    pPort->nPhase = nPhase;
    pPort->bHeld = bHeld ? 1 : 0;
    pPort->nPercent = nPercent;
    Repaint();
}

void CGasAdsStatusView::SetPortProgress(int nPort, bool bShown, WORD nCount, WORD nTotal)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    if (!bShown)
        pPort->strProgress = CStr();
    else if (nTotal != 0)
        pPort->strProgress = FormatToStr(MakeFormatFromId(IDS_PROGRESS_OF) % nCount % nTotal);
    else
        pPort->strProgress = FormatToStr(MakeFormatFromId(IDS_PROGRESS_COUNT) % nCount);
    Repaint();
}

// A hidden update leaves the last value and precision in the record; the cleared flag keeps the
// text empty when ReformatAll sends them back.
void CGasAdsStatusView::SetPortPressure(int nPort, bool bShown, double value, int nPrecision)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    pPort->bPressureShown = bShown ? 1 : 0;
    if (bShown) {
        pPort->pressure = value;
        pPort->nPressurePrecision = nPrecision;
    }
    pPort->strPressure = PressureText<DPressureAbs>(bShown, pPort->pressure, pPort->nPressurePrecision);
    Repaint();
}

void CGasAdsStatusView::SetPortRelPressure(int nPort, bool bShown, double value, int nPrecision)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    pPort->bRelPressureShown = bShown ? 1 : 0;
    if (bShown) {
        pPort->relPressure = value;
        pPort->nRelPressurePrecision = nPrecision;
    }
    pPort->strRelPressure = PressureText<DPressureRel>(bShown, pPort->relPressure, pPort->nRelPressurePrecision);
    Repaint();
}

// Unlike the pressures, the value is stored even when it is not shown, and the flag alone keeps it
// out of the text.
void CGasAdsStatusView::SetPortQuantity(int nPort, bool bShown, double value)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    pPort->bQuantityShown = bShown ? 1 : 0;
    pPort->quantity = value;
    pPort->strQuantity = bShown ? DisplayTextOf<DVolumeAds>(value) : CStr();
    Repaint();
}

void CGasAdsStatusView::SetPortPo(int nPort, bool bShown, double value)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    pPort->bPoShown = bShown ? 1 : 0;
    pPort->po = value;
    pPort->strPo = bShown ? DisplayTextOf<DPoPress>(value) : CStr();
    Repaint();
}

// Minutes are not folded into hours: 3725 seconds give 62:05, and the largest WORD, 65535, gives
// 1092:15. No raw value is kept, as the text does not depend on units.
void CGasAdsStatusView::SetPortElapsed(int nPort, bool bShown, WORD nSeconds)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    if (bShown) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d", nSeconds / 60, nSeconds % 60);
        pPort->strElapsed = CStr::FromUtf8(text);
    } else {
        pPort->strElapsed = CStr();
    }
    Repaint();
}

void CGasAdsStatusView::SetPortMessage(int nPort, const CStr& strText)
{
    SPortData* pPort = FindPort(nPort);
    if (pPort == nullptr)
        return;
    // Stored as received. GetShownMessage adds the held wording when the text is used, so a hold
    // that starts or ends later still changes what is shown.
    pPort->strMessage = strText;
    Repaint();
}

CStr CGasAdsStatusView::GetShownMessage(const SPortData& port)
{
    if (!port.bHeld)
        return port.strMessage;
    return FormatToStr(MakeFormatFromId(IDS_HELD_MESSAGE) % port.strMessage);
}

// Stages before the current phase are full, later ones empty, and the matching one shows the
// port's percentage. The cells stand for stages 1, 2, 3 and 5, so phase 3 at 40 percent gives 100,
// 100, 40, 0, and phase 4, which has no cell, gives 100, 100, 100, 0. The caller must keep nCell
// within 0 to 3.
WORD CGasAdsStatusView::GetCellPercent(const SPortData& port, int nCell)
{
    const int nStage = kStageOfCell[static_cast<std::size_t>(nCell)];
    if (nStage < port.nPhase)
        return 100;
    return nStage == port.nPhase ? port.nPercent : 0;
}

// Static, so a derived constructor can call it for the arguments of this base before the object is
// constructed, as CFullStatusView does.
COLORREF CGasAdsStatusView::UnitTextColour(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig ? static_cast<COLORREF>(pConfig->GetForeColor()) : RGB(0, 0, 0);
}

COLORREF CGasAdsStatusView::UnitBackColour(const std::shared_ptr<CInstConfigBase>& pConfig)
{
    return pConfig ? static_cast<COLORREF>(pConfig->GetBackColor()) : RGB(255, 255, 255);
}

// ---- units -----------------------------------------------------------------------------

void CGasAdsStatusView::LoadLabels()
{
    m_strSampleLabel = CStr(IDS_SAMPLE_LABEL);
    m_strLastPoint = {CStr(IDS_LAST_POINT_PORT), CStr(IDS_LAST_POINT_SAMPLE), CStr(IDS_LAST_POINT_MESSAGE)};
    // Units and symbols are written into the headers here, not at drawing time, so the labels must
    // be loaded again after a change of units.
    const CStr strPressureUnit = UnitsText(DPressureAbs());
    m_strHeaders[0] = CStr(IDS_PHASE_HEADER);
    m_strHeaders[1] = CStr(IDS_PROGRESS_HEADER);
    m_strHeaders[2] =
        FormatToStr(MakeFormatFromId(IDS_PRESSURE_HEADER) % ActiveUnitText(GasPressureSym_T::Instance()) %
                    strPressureUnit);
    m_strHeaders[3] = UnitsText(DPressureRel());
    m_strHeaders[4] = FormatToStr(MakeFormatFromId(IDS_QUANTITY_HEADER) % UnitsText(DVolumeAds()));
    m_strHeaders[5] = FormatToStr(MakeFormatFromId(IDS_PO_HEADER) % ActiveUnitText(GasPo_T::Instance()) %
                                  UnitsText(DPoPress()));
    m_strHeaders[6] = CStr(IDS_ELAPSED_HEADER);
    m_strTimeLabel = CStr(IDS_TIME_LABEL);
    m_strMessageLabel = CStr(IDS_MESSAGE_LABEL);
    for (int i = 0; i < kStages; ++i)
        m_strStages[static_cast<std::size_t>(i)] = CStr(IDS_FIRST_STAGE + static_cast<UINT>(i));
}

// Sends the stored values back through their setters, which are virtual, so a derived view's
// overrides see these calls too. Phase, progress, elapsed time and message carry no unit and stay
// as they are. The last Repaint shows the new headers even when there is no port.
void CGasAdsStatusView::ReformatAll()
{
    LoadLabels();
    for (const auto& pPort : m_Ports) {
        if (pPort == nullptr)
            continue;
        const SPortData& r = *pPort;
        SetPortPressure(r.nPort, r.bPressureShown != 0, r.pressure, r.nPressurePrecision);
        SetPortRelPressure(r.nPort, r.bRelPressureShown != 0, r.relPressure, r.nRelPressurePrecision);
        SetPortQuantity(r.nPort, r.bQuantityShown != 0, r.quantity);
        SetPortPo(r.nPort, r.bPoShown != 0, r.po);
    }
    Repaint();
}

void CGasAdsStatusView::OnUnitChanged(CUnitsType, short)
{
    ReformatAll();
}

void CGasAdsStatusView::OnUnitsApplied()
{
    ReformatAll();
}

// ---- layout ------------------------------------------------------------------------------

std::array<int, CGasAdsStatusView::kColumns + 1> CGasAdsStatusView::ColumnEdges(const CRect& row)
{
    // The last column takes the pixels lost by the integer division: a row from 0 to 100 has the
    // edges 0, 14, 28, 42, 56, 70, 84 and 100.
    std::array<int, kColumns + 1> edges{};
    const int nWidth = row.Width() / kColumns;
    for (int i = 0; i < kColumns; ++i)
        edges[static_cast<std::size_t>(i)] = row.left + i * nWidth;
    edges[kColumns] = row.right;
    return edges;
}

// Only the block's right edge counts, and the stops are measured from x = 0, not from block.left.
// With W 8 and a right edge of 960, u is 220 and the stops are 80, 300, 740, 740 and 960.
std::array<int, 5> CGasAdsStatusView::ColumnStops(const CRect& block)
{
    const int nStop0 = 10 * Metrics().W;
    const int u = (block.right - nStop0) / 4;
    return {nStop0, nStop0 + u, nStop0 + 3 * u, nStop0 + 3 * u, block.right};
}

int CGasAdsStatusView::GetTopMargin(int nLineHeight) const
{
    return nLineHeight / 2;
}

int CGasAdsStatusView::GetContentHeight()
{
    return GetPreferredHeight();
}

int CGasAdsStatusView::GetPreferredWidth()
{
    return 122 * Metrics().W;
}

// With W 8 and H 16, three ports ask for 384 pixels, while the top margin of 8 and three blocks of
// 119 use 365. Without ports the wish is still one block high.
int CGasAdsStatusView::GetPreferredHeight()
{
    return 8 * Metrics().H * std::max(1, GetFilledPortCount());
}

// ---- drawing -------------------------------------------------------------------------------

void CGasAdsStatusView::DrawCellText(CDC* pDC, const CStr& strText, const CRect& rect, UINT nFormat)
{
    CRect r(rect);
    pDC->DrawText(strText.ToU16String(), &r, nFormat | DT_NOPREFIX);
}

CRect CGasAdsStatusView::DrawPortLabel(CDC* pDC, const SPortData& port, const CRect& block)
{
    const SMetrics& m = Metrics();
    const CRect box(block.left, block.top, block.left + 2 * m.W, block.top + 2 * m.H);
    DrawCellText(pDC, FormatToStr(MakeFormat(u"%d:") % (port.nPort + 1)), box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return box;
}

void CGasAdsStatusView::DrawPortStages(CDC* pDC, const SPortData& port, const CRect& row)
{
    // The stops need nothing but the right edge, and DrawPortBlock gives the row the same right
    // edge as the block. The first stop is replaced by row.left, so the first cell begins beside
    // the port label.
    const std::array<int, 5> stops = ColumnStops(CRect(0, 0, row.right, 0));
    const std::array<int, kStages + 1> edges = {row.left, stops[1], stops[2], stops[3], stops[4]};
    for (int i = 0; i < kStages; ++i) {
        const std::size_t c = static_cast<std::size_t>(i);
        const COLORREF colour = port.bHeld ? kHeldColour : kCellColours[c];
        // DrawProgressBar is given WORDs, in which a negative coordinate would wrap to a large
        // one, so the edges are held at 0 or more. In a very narrow window an inverted cell
        // becomes an empty one.
        const int nLeft = std::max(0, edges[c]);
        const int nRight = std::max(nLeft, edges[c + 1]);
        DrawProgressBar(pDC, static_cast<WORD>(nLeft), static_cast<WORD>(std::max(0, static_cast<int>(row.top))),
                        static_cast<WORD>(nRight), static_cast<WORD>(std::max(0, static_cast<int>(row.bottom))),
                        colour, m_strStages[c], GetCellPercent(port, i));
    }
}

void CGasAdsStatusView::DrawPortSample(CDC* pDC, const SPortData& port, const CRect& row)
{
    const int nSeventh = row.Width() / 7;
    DrawCellText(pDC, m_strSampleLabel, CRect(row.left, row.top, row.left + nSeventh, row.bottom),
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawCellText(pDC, port.strSample, CRect(row.left + nSeventh, row.top, row.right, row.bottom),
               DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CGasAdsStatusView::DrawColumnHeaders(CDC* pDC, const CRect& row)
{
    const std::array<int, kColumns + 1> edges = ColumnEdges(row);
    for (std::size_t i = 0; i < kColumns; ++i) {
        const CRect cell(edges[i], row.top, edges[i + 1], row.bottom);
        DrawCellText(pDC, m_strHeaders[i], cell,
                   i == 0 ? DT_CENTER | DT_TOP | DT_SINGLELINE : DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void CGasAdsStatusView::DrawColumnValues(CDC* pDC, const SPortData& port, const CRect& row)
{
    const std::array<int, kColumns + 1> edges = ColumnEdges(row);
    const CStr* texts[kColumns] = {&port.strPhase,    &port.strProgress, &port.strPressure, &port.strRelPressure,
                                   &port.strQuantity, &port.strPo,       &port.strElapsed};
    for (std::size_t i = 0; i < kColumns; ++i)
        DrawCellText(pDC, *texts[i], CRect(edges[i], row.top, edges[i + 1], row.bottom),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CGasAdsStatusView::DrawPortMessage(CDC* pDC, const SPortData& port, const CRect& row)
{
    const SMetrics& m = Metrics();
    DrawCellText(pDC, m_strMessageLabel, CRect(row.left, row.top, row.left + 10 * m.W, row.bottom),
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CRect frame(row.left + 10 * m.W, row.top, row.right, row.bottom);
    CPen pen(PS_SOLID, 1, m_textColour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // LineTo leaves out its end point, but the next segment starts there and the last one ends on
    // the first corner, so the frame closes.
    pDC->MoveTo(frame.left, frame.top);
    pDC->LineTo(frame.right, frame.top);
    pDC->LineTo(frame.right, frame.bottom);
    pDC->LineTo(frame.left, frame.bottom);
    pDC->LineTo(frame.left, frame.top);
    // The pen must leave the device context before its destructor deletes it at the end of this
    // method.
    pDC->SelectObject(pOldPen);
    // Two pixels from the frame's sides; the line is one text line high, so
    // the text keeps the whole height and is clipped to the frame.
    CRect inside(frame);
    inside.DeflateRect(2, 0);
    DrawCellText(pDC, GetShownMessage(port), inside, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

// With W 8, H 16 and a block top of 0, the stages take 0 to 32, the sample 34 to 50, the headers
// 52 to 68, the values 68 to 84 and the message 93 to 109. The answer, 119, includes 10 pixels of
// space before the next block.
int CGasAdsStatusView::DrawPortBlock(CDC* pDC, const SPortData& port, const CRect& block)
{
    const SMetrics& m = Metrics();
    const int nSaved = pDC->SaveDC();
    const CRect label = DrawPortLabel(pDC, port, block);
    const std::array<int, 5> stops = ColumnStops(block);
    CRect row(label.right + m.W, label.top, stops[4], label.top + 2 * m.H);
    DrawPortStages(pDC, port, row);
    // The row is still 2H high here, so the offset has to be taken before the next line cuts the
    // height to H.
    row.OffsetRect(0, row.Height() + m.W / 4);
    row.bottom = row.top + m.H;
    DrawPortSample(pDC, port, row);
    CRect columns(block.left, row.bottom + m.W / 4, block.right, row.bottom + m.W / 4 + m.H);
    DrawColumnHeaders(pDC, columns);
    columns.OffsetRect(0, m.H);
    DrawColumnValues(pDC, port, columns);
    const CRect message(block.left, columns.bottom + m.H / 2 + 1, stops[4], columns.bottom + m.H / 2 + 1 + m.H);
    DrawPortMessage(pDC, port, message);
    pDC->RestoreDC(nSaved);
    return message.bottom - block.top + 10;
}

void CGasAdsStatusView::Draw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    const SMetrics& m = Metrics();
    CRect client(0, 0, 0, 0);
    if (::IsWindow(GetSafeHwnd()))
        GetClientRect(&client);
    CRect block(2 * m.W, GetTopMargin(m.H), client.right - 2 * m.W, 0);
    block.bottom = std::max(static_cast<int>(client.bottom), GetContentHeight());
    for (const auto& pPort : m_Ports) {
        if (pPort == nullptr)
            continue;
        // The next block starts where this one's answer says, so an override of DrawPortBlock that
        // answers another height moves the ports below it.
        block.top += DrawPortBlock(pDC, *pPort, block);
    }
}

void CGasAdsStatusView::OnDraw(CDC* pDC)
{
    if (pDC == nullptr || !::IsWindow(GetSafeHwnd()))
        return;
    CRect client;
    GetClientRect(&client);
    const int nHeight = std::max(static_cast<int>(client.Height()), GetContentHeight());
    if (client.Width() <= 0 || nHeight <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    // Made from pDC, because a fresh memory context holds a one-pixel monochrome bitmap, and a
    // bitmap compatible with that would have no colours.
    if (!bitmap.CreateCompatibleBitmap(pDC, client.Width(), nHeight))
        return;
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(CRect(0, 0, client.Width(), nHeight), m_background);
    CFont* pOldFont = memory.SelectObject(GetHeavyDialogFont());
    memory.SetTextColor(m_textColour);
    memory.SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, m_textColour);
    CPen* pOldPen = memory.SelectObject(&pen);
    Draw(&memory);
    memory.SelectObject(pOldPen);
    memory.SelectObject(pOldFont);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The copy reads the bitmap, so it stays selected until then. It must be out of the memory
    // context before its destructor runs, which happens before the context's own.
    memory.SelectObject(pOldBitmap);
}

// TRUE tells Windows that no erasing is needed; OnDraw fills the background in its bitmap.
BOOL CGasAdsStatusView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
