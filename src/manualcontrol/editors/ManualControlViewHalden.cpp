/*
 * Builds the Halden analyzer's schematic from a text layout and keeps it in step with the
 * instrument. The constructor parses and chooses a layout, lets prototypes place copies of
 * themselves, joins the inlet names to the pipes, measures the drawing and connects last. From
 * then on the On... handlers format incoming values, find the control through its prototype and
 * mark it dirty; OnUpdateEnd repaints the marked ones together and renews the screen reader's
 * description. User commands run the other way: valve, elevator and servo controls pass them to
 * the manual source and leave their own drawn state alone until a handler sets it.
 */
#include "manualcontrol/editors/ManualControlViewHalden.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/Format.h"
#include "gas/AdsorptiveValues.h"
#include "instrument/InstConfigHalden.h"
#include "manualcontrol/ManualControlValues.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ResourceData.h"

// Indexed by the result of ChooseHaldenLayout. A null entry parses to a layout without rows.
extern const char* const g_HaldenLayoutTexts[4];

namespace {

// The pipe pieces of the analyzer's layouts: key, bitmap, frames, mask,
// state keys.
struct SLayoutPiece {
    // The character that stands for the piece in the layout rows; case counts, as 't' is a pipe
    // piece and 'T' a framed reading.
    char chKey;
    WORD nBitmap;
    short nFrames;
    bool bMask;
    // One letter per frame, so its length must equal nFrames ("rlud" for 4); null for pieces with
    // a single frame.
    const char* pszStateKeys;
};
// The order matters: the constructor takes entry 2, '~', as the pipe for the inlet leads. Insert
// new pieces behind it or change that index too.
constexpr SLayoutPiece kLayoutPieces[] = {
    {'|', 1030, 1, false, nullptr}, {'/', 1031, 1, false, nullptr}, {'~', 1032, 1, false, nullptr},
    {'`', 1033, 1, false, nullptr}, {'=', 1034, 1, false, nullptr}, {'_', 1035, 1, false, nullptr},
    {'t', 1036, 4, false, "rlud"},  {'k', 1020, 2, false, "rl"},    {'e', 1021, 2, false, "rl"},
    {'b', 1022, 1, false, nullptr}, {'r', 1023, 1, false, nullptr}, {'P', 1040, 1, true, nullptr},
    {'S', 1041, 1, true, nullptr},  {'M', 3059, 1, true, nullptr},
};

// The framed texts of readings 0 to 4.
constexpr int kReadingTexts[] = {4, 1, 2, 3, 5};
// The texts of gas names 1 to 3.
constexpr int kGasNameTexts[] = {8, 9, 14};

// Reading 5 is shown strictly below this value: 8.9 appears, 9.0 leaves the text blank. The raw
// value is compared, before any conversion to the user's units.
constexpr double kLowPressureLimit = 9.0;

// The tooltips of the controls.
constexpr UINT IDS_HINT_SERVO = 13026;
constexpr UINT IDS_HINT_ELEVATOR = 13027;
// Takes the valve's link number as its format argument.
constexpr UINT IDS_HINT_VALVE = 13036;
constexpr UINT IDS_HINT_MANUAL_OFF = 13037;
// What the view tells a screen reader.
constexpr UINT IDS_OPEN_VALVES = 13010;
// Stands in for the list of numbers in IDS_OPEN_VALVES when no visible valve is open.
constexpr UINT IDS_NO_VALVE = 13011;
// Pairs a framed text, found by key and number, with the resource name that is spoken before its
// value.
struct SGauge {
    char chKey;
    int nNumber;
    UINT nName;
};
// The order here is the order of the lines in the description. The first five follow readings 0 to
// 4, with the same text numbers as kReadingTexts.
constexpr SGauge kGauges[] = {{'T', 4, 13012}, {'T', 1, 13013}, {'T', 2, 13014}, {'T', 3, 13015},
                              {'T', 5, 13016}, {'X', 1, 13017}, {'C', 1, 13018}};

// The inlet names (texts 52 pixels wide) stand apart from what they feed:
// a pipe joins the name's end to the piece at its right on the row of the
// name's middle. It starts two pixels right of the text's background, which
// a change of the name fills again.
constexpr int kLeadGap = 2;
// One layout cell, and the step at which AddInletLeads sets pipe pieces side by side.
constexpr int kPieceWidth = 8;

// Puts the value on one line and the units on the next, for the two-line framed texts;
// GetDescription turns that line break into a space again.
CStr ValueAndUnits(const TFormattedNumeric<double>& value)
{
    CStr strValue;
    CStr strUnits;
    value.FormatForEdit(strValue);
    value.GetUnitsText(strUnits);
    return FormatToStr(MakeFormat(CStr(u"%s\n%s")) % strValue % strUnits);
}

} // namespace

// ---- layouts ----------------------------------------------------------------------------

std::vector<std::string> ParseHaldenLayout(const char* pszText)
{
    // Each line reads "nnn: row", numbered from 000 without gaps. "000: |V1" as the first line
    // gives the row "|V1", padded with blanks to kColumns. One malformed line rejects the whole
    // text with an empty result, since dropping just that line would shift all rows below it.
    std::vector<std::string> rows;
    if (!pszText)
        return rows;
    std::string text(pszText);
    std::size_t at = 0;
    // The last line needs no line break: end then becomes the text's size, and at = end + 1 ends
    // the loop.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Empty lines are skipped without counting, so they do not disturb the numbering.
        if (line.empty())
            continue;
        char number[4] = {};
        // The buffer holds three digits and the terminator. The length check refuses input such as
        // "1a2:", where the scan stops after one digit, and the comparison with the rows so far
        // refuses a repeated or missing number.
        if (line.size() < 4 || line[3] != ':' || std::sscanf(line.c_str(), "%3[0-9]", number) != 1 ||
            std::strlen(number) != 3 || std::atoi(number) != static_cast<int>(rows.size()))
            return {};
        // "012:" with nothing behind it is valid and makes a blank row.
        std::string row = line.size() > 4 ? line.substr(4) : std::string();
        if (!row.empty()) {
            // The blank after the colon is a separator and not column 0; it must be there and is
            // removed, or the row would sit 8 pixels too far right.
            if (row[0] != ' ')
                return {};
            row.erase(0, 1);
        }
        if (row.size() > static_cast<std::size_t>(CManualControlViewHalden::kColumns))
            return {};
        // Padding gives all rows the same width, whatever trailing blanks the text has lost.
        row.resize(CManualControlViewHalden::kColumns, ' ');
        rows.push_back(row);
    }
    return rows;
}

// The four texts are parsed once, at the first call. The references stay valid for the life of the
// program, which lets the constructor hand out pointers into the rows; an index outside 0 to 3
// gives the empty layout.
const std::vector<std::string>& GetHaldenLayout(int nLayout)
{
    static const std::array<std::vector<std::string>, 4> s_layouts = {
        ParseHaldenLayout(g_HaldenLayoutTexts[0]), ParseHaldenLayout(g_HaldenLayoutTexts[1]),
        ParseHaldenLayout(g_HaldenLayoutTexts[2]), ParseHaldenLayout(g_HaldenLayoutTexts[3])};
    static const std::vector<std::string> s_none;
    return nLayout >= 0 && nLayout < 4 ? s_layouts[static_cast<size_t>(nLayout)] : s_none;
}

// The key picks the pair and the initialized state the member of it: key on and not initialized
// gives 2, both on gives 3.
int ChooseHaldenLayout(bool bKey17, bool bInitialized)
{
    return (bKey17 ? 2 : 0) + (bInitialized ? 1 : 0);
}

// ---- the analyzer's controls ------------------------------------------------------------

CMCCtrlHaldenValve::CMCCtrlHaldenValve(CManualSrc* pSource, short nOrientation, short nMenuChoice, char chKey)
    : CMCCtrlValve(nOrientation, nMenuChoice, chKey), m_pSource(pSource)
{
}

// Toggles by the last reported state: 1 closes, anything else opens. m_nState is not changed here,
// so the picture follows when OnValve reports the result.
void CMCCtrlHaldenValve::Activate()
{
    if (m_nState == 1)
        Close();
    else
        Open();
}

// Without a source the command is dropped, as in the other commands of these controls.
void CMCCtrlHaldenValve::Open()
{
    if (m_pSource)
        m_pSource->OpenValve(m_nLinkNumber);
}

void CMCCtrlHaldenValve::Close()
{
    if (m_pSource)
        m_pSource->CloseValve(m_nLinkNumber);
}

void CMCCtrlHaldenValve::Pulse()
{
    if (m_pSource)
        m_pSource->PulseValve(m_nLinkNumber);
}

// The copy carries key 0 and not the prototype's key. It is found later by its number through the
// prototype, which is why the view keeps this prototype as a member.
std::unique_ptr<CMCControl> CMCCtrlHaldenValve::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlHaldenValve>(m_pSource, m_nOrientation, m_nMenuChoice, 0);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

CMCCtrlElevatorHx::CMCCtrlElevatorHx(CManualSrc* pSource, char chKey) : CMCCtrlElevator(chKey), m_pSource(pSource)
{
    // The size is fixed from the start, so measuring the drawing does not have to wait for a first
    // paint.
    SetSize(kWidth, kHeight);
}

// The default action can stop a moving elevator (3 rising, 4 lowering) but never starts one; at
// rest it does nothing. Starting takes Raise or Lower.
void CMCCtrlElevatorHx::Activate()
{
    if (m_nState == 3 || m_nState == 4)
        Stop();
}

void CMCCtrlElevatorHx::MenuAction() {}

void CMCCtrlElevatorHx::Raise()
{
    // MoveElevator takes 1 for up, 2 for down and 0 for stop.
    if (m_pSource)
        m_pSource->MoveElevator(1);
}

void CMCCtrlElevatorHx::Lower()
{
    if (m_pSource)
        m_pSource->MoveElevator(2);
}

void CMCCtrlElevatorHx::Stop()
{
    if (m_pSource)
        m_pSource->MoveElevator(0);
}

std::unique_ptr<CMCControl> CMCCtrlElevatorHx::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlElevatorHx>(m_pSource, 0);
    PlaceCopy(position, chSuffix, pCopy.get());
    // Set after PlaceCopy, so that the copy ends up with the fixed size whatever that call leaves.
    pCopy->SetSize(kWidth, kHeight);
    return pCopy;
}

void CMCCtrlElevatorHx::DrawShape(CDC* pDC)
{
    Draw(pDC);
}

// Draws the parts of all states each time, those that do not apply in the background colour. This
// wipes the previous state without erasing the area first, so a new part must also be drawn in
// both cases.
void CMCCtrlElevatorHx::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    const int x = m_x;
    const int y = m_y;
    // Clearing relies on the DC's background colour being the one that the picture was filled
    // with.
    const COLORREF background = pDC->GetBkColor();
    CPen darkPen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush darkBrush;
    darkBrush.CreateSolidBrush(RGB(0, 0, 0));
    CPen clearPen(PS_SOLID, 1, background);
    CBrush clearBrush;
    clearBrush.CreateSolidBrush(background);
    // The pens and brushes are locals; RestoreDC at the end takes them out of the DC before they
    // are destroyed.
    const int nSaved = pDC->SaveDC();
    auto part = [&](bool bDark, int l, int t, int r, int b) {
        pDC->SelectObject(bDark ? &darkPen : &clearPen);
        pDC->SelectObject(bDark ? &darkBrush : &clearBrush);
        pDC->Rectangle(l, t, r, b);
    };
    // States: 0 lowered, 1 between, 2 raised, 3 rising, 4 lowering. Both moving states show the
    // platform in the middle and differ by the arrow.
    const bool bRaised = m_nState == 2;
    const bool bLowered = m_nState == 0;
    const bool bMiddle = m_nState == 1 || m_nState == 3 || m_nState == 4;
    // Posts: four bands, left and right.
    const bool bands[4] = {bRaised, bRaised || bMiddle, bLowered || bMiddle, bLowered};
    // Two neighbouring bands are dark: 0 and 1 when raised, 1 and 2 in the middle, 2 and 3 when
    // lowered. The platform lies at their foot: raised, the bands span y + 4 to y + 52 and the
    // platform ends at y + 52.
    for (int i = 0; i < 4; ++i) {
        const int t = y + 4 + 24 * i;
        part(bands[i], x - 2, t, x + 4, t + 24);
        part(bands[i], x + 408, t, x + 414, t + 24);
    }
    // Platforms.
    part(bRaised, x + 4, y + 46, x + 408, y + 52);
    part(bMiddle, x + 4, y + 70, x + 408, y + 76);
    part(bLowered, x + 4, y + 94, x + 408, y + 100);
    // Arrows.
    const int c = x + 206;
    const POINT up[] = {{c - 4, y + 64}, {c + 4, y + 64}, {c, y + 60}};
    const POINT down[] = {{c - 4, y + 60}, {c + 4, y + 60}, {c, y + 64}};
    auto arrow = [&](bool bDark, const POINT* points) {
        pDC->SelectObject(bDark ? &darkPen : &clearPen);
        pDC->SelectObject(bDark ? &darkBrush : &clearBrush);
        pDC->Polygon(points, 3);
    };
    // Both arrows cover the same rows and overlap, so the wrong one is cleared first; clearing it
    // last would cut into the dark one.
    if (m_nState == 3) {
        arrow(false, down);
        arrow(true, up);
    } else if (m_nState == 4) {
        arrow(false, up);
        arrow(true, down);
    } else {
        arrow(false, up);
        arrow(false, down);
    }
    // Focus outline.
    CPen greyPen(PS_SOLID, 1, RGB(0x7F, 0x7F, 0x7F));
    // Without the focus the same line is drawn in the background colour, which removes an earlier
    // mark.
    pDC->SelectObject(IsFocused() ? &greyPen : &clearPen);
    const POINT outline[] = {{x - 4, y + 2},   {x - 4, y + 102}, {x + 416, y + 102}, {x + 416, y + 2}, {x + 406, y + 2},
                             {x + 406, y + 44}, {x + 6, y + 44},  {x + 6, y + 2},     {x - 4, y + 2}};
    // Polyline does not close a figure, so the ninth point repeats the first.
    pDC->Polyline(outline, 9);
    pDC->RestoreDC(nSaved);
}

CMCCtrlServoValveHx::CMCCtrlServoValveHx(CManualSrc* pSource, char chKey, int nLabelPosition, int nOrientation)
    : CMCCtrlStdServoValve(chKey, nLabelPosition, nOrientation, false), m_pSource(pSource)
{
}

// Unlike the valve and elevator copies, this one keeps the prototype's key, label position and
// orientation.
std::unique_ptr<CMCControl> CMCCtrlServoValveHx::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlServoValveHx>(m_pSource, m_chKey, m_nLabelPosition, m_nOrientation);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

// Any mode other than 0 is passed on as 1.
void CMCCtrlServoValveHx::SetTarget(int nMode, double dValue)
{
    if (m_pSource)
        m_pSource->SetServo(1, dValue, nMode != 0 ? 1 : 0);
}

void CMCCtrlServoValveHx::Close()
{
    if (m_pSource)
        m_pSource->CloseServo(0);
}

// Servoes to a target of 0 in mode 1. This is a different command from Close, which goes through
// CloseServo.
void CMCCtrlServoValveHx::ServoToZero()
{
    if (m_pSource)
        m_pSource->SetServo(1, 0.0, 1);
}

// ---- the view ---------------------------------------------------------------------------

CManualControlViewHalden::CManualControlViewHalden(CWnd* pFrame, CManualSrc* pSource,
                                                   std::shared_ptr<CInstConfigBase> pConfig, const CRect& rect)
    : CManualControlViewGraph(kCapacity, pFrame, rect), CManualSnk(pSource), CInstConfigNotify(pConfig)
{
    // The prototypes.
    std::vector<std::unique_ptr<CMCCtrlBitmap>> pieces;
    // The pipe pieces serve as prototypes just during construction and are freed after the layout.
    // Those for texts, valves, servo and elevator are members, because FindControl searches
    // through them later.
    for (const SLayoutPiece& piece : kLayoutPieces)
        pieces.push_back(
            CreatePipePiece(BitmapId(piece.nBitmap), piece.nFrames, piece.bMask, piece.chKey, piece.pszStateKeys));
    m_pText = std::make_unique<CMCCtrlText>(CSize(52, 24), 'c', 6);
    m_pElevator = std::make_unique<CMCCtrlElevatorHx>(pSource, 'E');
    m_pValveV = std::make_unique<CMCCtrlHaldenValve>(pSource, 1, 1, 'V');
    m_pValveH = std::make_unique<CMCCtrlHaldenValve>(pSource, 0, 1, 'H');
    m_pServo = std::make_unique<CMCCtrlServoValveHx>(pSource, 'R', 1, 3);
    m_pTextT = std::make_unique<CMCCtrlBorderText>(CSize(56, 40), CSize(0, 2), 2, 2, 'T', 16);
    m_pTextX = std::make_unique<CMCCtrlBorderText>(CSize(56, 40), CSize(0, 2), 2, 2, 'X', 16);
    m_pTextC = std::make_unique<CMCCtrlBorderText>(CSize(72, 24), CSize(0, 2), 2, 2, 'C', 32);

    // The layout.
    const CInstConfigHalden* pHalden = dynamic_cast<const CInstConfigHalden*>(pConfig.get());
    // The layout is chosen once, here. A null configuration or one of another type counts as not
    // initialized.
    m_nLayout = ChooseHaldenLayout(IsOptionKeyOn(kOptionKeyLayout), pHalden && pHalden->IsInitialized());
    const std::vector<std::string>& rows = GetHaldenLayout(m_nLayout);
    std::vector<const char*> rowList;
    for (const std::string& row : rows)
        rowList.push_back(row.c_str());
    // LayoutFromText reads up to a null entry, in this list and in that of the prototypes.
    rowList.push_back(nullptr);
    std::vector<CMCControl*> prototypes;
    for (auto& pPiece : pieces)
        prototypes.push_back(pPiece.get());
    for (CMCControl* pPrototype : std::initializer_list<CMCControl*>{
             m_pText.get(), m_pElevator.get(), m_pValveV.get(), m_pValveH.get(), m_pServo.get(), m_pTextT.get(),
             m_pTextX.get(), m_pTextC.get()})
        prototypes.push_back(pPrototype);
    prototypes.push_back(nullptr);
    LayoutFromText(rowList.data(), prototypes.data());
    // Must come after the layout, whose positions it reads, and before pieces.clear(), which frees
    // the '~' prototype copied here. Measuring follows, so that the leads are included.
    AddInletLeads(pieces[2].get());
    pieces.clear();
    SetDrawingExtent(MeasureDrawing());

    // Fixed captions; they can be set once the layout has placed the texts.
    SetPlainText(10, CStr(IDS_TEXT10));
    SetPlainText(7, CStr(IDS_TEXT7));
    ApplyServiceMode(IsOptionKeyOn(kOptionKeyServiceMode));
    OnManualControlChanged(pConfig && pConfig->IsManualControlEnabled());
    // Connected last, so that a notification finds the controls and their prototypes in place.
    Connect();
}

CManualControlViewHalden::~CManualControlViewHalden()
{
    // Stops the notifications while the controls that the handlers use still exist.
    Disconnect();
}

CMCCtrlBitmap* CManualControlViewHalden::Prototype(char chKey) const
{
    // Pipe pieces have no entry here: their prototypes are gone after construction.
    switch (chKey) {
    case 'c': return m_pText.get();
    case 'V': return m_pValveV.get();
    case 'H': return m_pValveH.get();
    case 'R': return m_pServo.get();
    case 'E': return m_pElevator.get();
    case 'T': return m_pTextT.get();
    case 'X': return m_pTextX.get();
    case 'C': return m_pTextC.get();
    default: return nullptr;
    }
}

CMCCtrlBitmap* CManualControlViewHalden::FindControl(char chKey, int nNumber) const
{
    CMCCtrlBitmap* pPrototype = Prototype(chKey);
    if (!pPrototype)
        return nullptr;
    // The search may answer with the prototype itself, which is not part of the drawing and so
    // counts as not found. Callers must expect null, as a layout need not contain each number.
    CMCCtrlBitmap* pFound = pPrototype->FindLinked(nNumber);
    return pFound == pPrototype ? nullptr : pFound;
}

int CManualControlViewHalden::IndexOf(const CMCControl* pControl)
{
    for (int i = 0; i < GetControlCount(); ++i)
        if (GetControl(i) == pControl)
            return i;
    return -1;
}

// For each numbered text, finds the nearest piece on its right that covers the row of the text's
// middle, and fills the gap with pipe. A text 24 high at y = 16 has its middle at 28, so the row
// is 28 / 8 * 8 = 24.
void CManualControlViewHalden::AddInletLeads(CMCCtrlBitmap* pPipe)
{
    if (!pPipe)
        return;
    // Taken before the loop, because AddControl lengthens the list and the new leads must not be
    // examined themselves.
    const int nCount = GetControlCount();
    for (int i = 0; i < nCount; ++i) {
        auto* pText = dynamic_cast<CMCCtrlText*>(GetControl(i));
        if (!pText || pText->GetLinkNumber() < 0)
            continue;
        const CPoint pos = pText->GetPosition();
        const CSize size = pText->GetSize();
        // The pipe row through the middle of the name: row 3 of its cell.
        const int y = (pos.y + size.cy / 2) / 8 * 8;
        const int left = pos.x + size.cx + 1 + kLeadGap;
        // The first piece at the right of the name on that row.
        int right = -1;
        for (int j = 0; j < nCount; ++j) {
            CMCControl* pOther = GetControl(j);
            const CPoint at = pOther->GetPosition();
            // A bitmap piece has no size before its first drawing.
            const int cy = pOther->GetSize().cy > 0 ? pOther->GetSize().cy : 24;
            // A piece covers the row when its top is at or above y and its bottom below it; those
            // starting left of the lead's start are passed over.
            if (pOther == pText || at.x < left || at.y > y || at.y + cy <= y)
                continue;
            if (right < 0 || at.x < right)
                right = at.x;
        }
        if (right < 0)
            continue;
        // The last piece is pulled back to end at the neighbour. From left = 55 to right = 72 the
        // pieces stand at 55, 63 and 64, the last overlapping the one before instead of running
        // over the neighbour. In a gap narrower than 8 the piece stays at left.
        for (int x = left; x < right; x += kPieceWidth)
            AddControl(pPipe->Copy(CPoint(x + kPieceWidth > right ? std::max(left, right - kPieceWidth) : x, y), 0));
    }
}

CSize CManualControlViewHalden::MeasureDrawing()
{
    // The extent reaches from the origin to the furthest right and bottom edges. Visibility is not
    // considered, so valves hidden outside service mode keep their room.
    CSize extent(0, 0);
    for (int i = 0; i < GetControlCount(); ++i) {
        CMCControl* pControl = GetControl(i);
        const CPoint pos = pControl->GetPosition();
        CSize size = pControl->GetSize();
        // A bitmap piece learns its size at its first drawing: none is
        // larger than a valve.
        if (size.cx + size.cy == 0)
            size = CSize(32, 24);
        extent.cx = std::max<int>(extent.cx, pos.x + size.cx);
        extent.cy = std::max<int>(extent.cy, pos.y + size.cy);
    }
    // Room for the elevator's focus outline and the labels.
    return CSize(extent.cx + 8, extent.cy + 8);
}

CStr CManualControlViewHalden::GetControlHint(int nIndex)
{
    // The index is checked first because GetControl answers an index outside the list with the
    // first control, whose hint would then appear.
    CMCControl* pControl = nIndex >= 0 && nIndex < GetControlCount() ? GetControl(nIndex) : nullptr;
    if (!pControl || !pControl->IsSelectable())
        return CStr();
    // Comes before the tests for the kind of control: while manual control is off, the reason is
    // more use than the action.
    if (!AreControlsActive())
        return CStr(IDS_HINT_MANUAL_OFF);
    if (auto* pValve = dynamic_cast<CMCCtrlValve*>(pControl))
        return FormatToStr(MakeFormat(CStr(IDS_HINT_VALVE)) % static_cast<int>(pValve->GetLinkNumber()));
    if (dynamic_cast<CMCCtrlStdServoValve*>(pControl))
        return CStr(IDS_HINT_SERVO);
    if (dynamic_cast<CMCCtrlElevator*>(pControl))
        return CStr(IDS_HINT_ELEVATOR);
    return CStr();
}

// Marks the control only when the text differs, so steady readings cause no repainting. A missing
// control is ignored, as the cast of null gives null.
void CManualControlViewHalden::SetFramedText(char chKey, int nNumber, const CStr& strText)
{
    if (auto* pText = dynamic_cast<CMCCtrlBorderText*>(FindControl(chKey, nNumber)))
        if (pText->SetTextIfChanged(strText))
            MarkDirty(pText);
}

void CManualControlViewHalden::SetPlainText(int nNumber, const CStr& strText)
{
    if (auto* pText = dynamic_cast<CMCCtrlText*>(FindControl('c', nNumber))) {
        pText->SetText(strText);
        MarkDirty(pText);
    }
}

void CManualControlViewHalden::OnValve(int nNumber, int nOpen)
{
    // The number does not tell how the valve is drawn, so both orientations are tried; a number
    // that the layout lacks changes nothing.
    for (char chKey : {'V', 'H'})
        if (CMCCtrlBitmap* pValve = FindControl(chKey, nNumber)) {
            pValve->SetState(nOpen ? 1 : 0);
            MarkDirty(pValve);
        }
}

void CManualControlViewHalden::OnManifoldTemperature(double value, double)
{
    CStr strText;
    DManifoldTemperatureDegC(value).FormatWithUnits(strText, 0);
    SetFramedText('C', 1, strText);
}

void CManualControlViewHalden::OnPressure(int nIndex, double value, double)
{
    // Reading 5 has its own text, 'X' 1. Readings 0 to 4 go through kReadingTexts, so reading 0
    // lands in 'T' 4 and reading 1 in 'T' 1; other indexes are ignored.
    if (nIndex == 5) {
        // Not-a-number is no reading below the limit either.
        SetFramedText('X', 1, value < kLowPressureLimit ? ValueAndUnits(DPress10Torr(value)) : CStr());
        return;
    }
    if (nIndex >= 0 && nIndex < 5)
        SetFramedText('T', kReadingTexts[nIndex], ValueAndUnits(DManifoldPress(value)));
}

void CManualControlViewHalden::OnServo(const SManualServo& servo)
{
    auto* pServo = dynamic_cast<CMCCtrlStdServoValve*>(FindControl('R', 1));
    if (!pServo)
        return;
    // The target is set whether the valve is open or closed. Below, closed takes precedence over
    // the mode, which matters just for an open valve.
    pServo->SetTargetValue(servo.target);
    if (servo.nOpen == 0)
        pServo->SetState(0);
    else if (servo.nMode != 0)
        pServo->ShowOpenMode1();
    else
        pServo->ShowOpen();
    MarkDirty(pServo);
}

void CManualControlViewHalden::OnElevator(const SManualElevator& elevator)
{
    CMCCtrlBitmap* pElevator = FindControl('E', 1);
    if (!pElevator)
        return;
    // Movement is tested before position: an elevator reported as both rising and lowered shows as
    // rising (3). With no flag set it is between its ends (1).
    short nState = 1;
    if (elevator.bRising)
        nState = 3;
    else if (elevator.bLowering)
        nState = 4;
    else if (elevator.bRaised)
        nState = 2;
    else if (elevator.bLowered)
        nState = 0;
    pElevator->SetState(nState);
    MarkDirty(pElevator);
}

void CManualControlViewHalden::OnGasName1(const CStr& strName) { SetPlainText(kGasNameTexts[0], strName); }
void CManualControlViewHalden::OnGasName2(const CStr& strName) { SetPlainText(kGasNameTexts[1], strName); }
void CManualControlViewHalden::OnGasName3(const CStr& strName) { SetPlainText(kGasNameTexts[2], strName); }

void CManualControlViewHalden::OnUpdateEnd()
{
    // The handlers only mark controls, so a batch of values is repainted once, here. The
    // description follows because it reads the texts they have set.
    RepaintDirty();
    Describe();
}

void CManualControlViewHalden::MoveFocus(int nOld, int nNew)
{
    // The base class moves the focus first, since the description begins with the hint of the
    // focused control.
    CManualControlViewGraph::MoveFocus(nOld, nNew);
    Describe();
}

CStr CManualControlViewHalden::GetDescription()
{
    // Line by line: the focused control's hint, if there is a focus; the open valves, such as "3,
    // 7"; then a "name: value" line for each gauge that the layout contains.
    std::u16string text;
    if (m_nFocused >= 0)
        text += GetControlHint(m_nFocused).ToU16String() + u"\n";
    std::u16string valves;
    for (int i = 0; i < GetControlCount(); ++i) {
        auto* pValve = dynamic_cast<CMCCtrlValve*>(GetControl(i));
        // A hidden valve is left out even if it is open, so the description matches what is on
        // screen.
        if (pValve && pValve->IsVisible() && pValve->GetState() == 1)
            valves += (valves.empty() ? u"" : u", ") +
                      FormatToStr(MakeFormat(CStr(u"%1%")) % static_cast<int>(pValve->GetLinkNumber())).ToU16String();
    }
    text += FormatToStr(MakeFormat(CStr(IDS_OPEN_VALVES)) % (valves.empty() ? CStr(IDS_NO_VALVE) : CStr(valves)))
                .ToU16String();
    for (const SGauge& gauge : kGauges)
        if (auto* pText = dynamic_cast<CMCCtrlBorderText*>(FindControl(gauge.chKey, gauge.nNumber))) {
            // Value and units stand on two lines in the control; here a line break would look like
            // the next gauge.
            std::u16string value = pText->GetText().ToU16String();
            for (char16_t& ch : value)
                if (ch == u'\n')
                    ch = u' ';
            CStr strValue(value);
            strValue.Trim();
            text += u"\n" + CStr(gauge.nName).ToU16String() + u": " + strValue.ToU16String();
        }
    return CStr(text);
}

void CManualControlViewHalden::Describe()
{
    if (GetSafeHwnd())
        SetAccessibleDescription(GetDescription().ToU16String());
}

void CManualControlViewHalden::ApplyServiceMode(bool bOn)
{
    // Service mode shows or hides horizontal valves 16 and 17, and 15 as well while the layout key
    // is on. A number missing from the layout is skipped.
    std::vector<int> valves;
    if (IsOptionKeyOn(kOptionKeyLayout))
        valves.push_back(15);
    valves.push_back(16);
    valves.push_back(17);
    for (int nNumber : valves) {
        CMCCtrlBitmap* pValve = FindControl('H', nNumber);
        if (!pValve)
            continue;
        if (!bOn) {
            // The focus must leave the valve before it is hidden. It goes to the first other
            // selectable control, or to -1 when there is none.
            if (pValve->IsFocused() || (m_nFocused >= 0 && GetControl(m_nFocused) == pValve)) {
                int nFirst = -1;
                for (int i = 0; i < GetControlCount() && nFirst < 0; ++i)
                    if (GetControl(i) != pValve && GetControl(i)->IsSelectable())
                        nFirst = i;
                MoveFocus(m_nFocused, nFirst);
            }
            // Invalidates one valve size on each side as well, to take in what is drawn around the
            // valve. A 32 by 24 valve at (100, 80) gives (68, 56) to (164, 128), in drawing
            // coordinates before ToClient.
            const CPoint pos = pValve->GetPosition();
            const CSize size = pValve->GetSize();
            const CRect around =
                ToClient(CRect(pos.x - size.cx, pos.y - size.cy, pos.x + 2 * size.cx, pos.y + 2 * size.cy));
            if (GetSafeHwnd())
                InvalidateRect(&around, TRUE);
            pValve->SetVisible(false);
        } else {
            pValve->SetVisible(true);
        }
        // Marked in both cases: a valve just hidden has to be erased from the picture too.
        MarkDirty(pValve);
    }
    RepaintDirty();
}

void CManualControlViewHalden::OnOptionKeyChanged(int key, BYTE state)
{
    // Other keys are ignored; in particular, a change of the layout key does not rebuild the
    // controls.
    if (key == kOptionKeyServiceMode)
        ApplyServiceMode(state != 0);
}

void CManualControlViewHalden::OnUnitChanged(CUnitsType, short)
{
    // The framed texts hold finished strings with their units, so a change of units needs the
    // values formatted anew.
    ReplayAll();
}

void CManualControlViewHalden::OnManualControlChanged(bool bEnabled)
{
    // The view and its controls are switched before the selection, which depends on whether
    // controls can be selected.
    EnableView(bEnabled);
    SetControlsActive(bEnabled);
    SelectControl(bEnabled ? 0 : -1);
    // Also reached from the constructor, hence the test for a window. The whole client area is
    // repainted at once, without erasing the background.
    if (GetSafeHwnd()) {
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
    }
    Describe();
}
