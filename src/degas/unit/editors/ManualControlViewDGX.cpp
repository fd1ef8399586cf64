/*
 * Builds the unit's schematic from a text layout and keeps it in step with the manual status.
 * Prototype controls, each under a key letter, are copied into the layout's cells, and the copies
 * are later found by key and number. Each status callback first updates m_State, then compares the
 * matching control with the new values, marks it if it differs and repaints what is marked.
 * Attaching to the source must come after the controls are built, and detaching before they are
 * destroyed, since the source calls back into them.
 */
#include "degas/unit/editors/ManualControlViewDGX.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/UnitTables.h"
#include "degas/unit/InstConfigKex.h"
#include "platform/ui/ResourceData.h"
#include "ui/DialogFonts.h"

namespace {

// The sixteen pipe and fitting pieces: key, bitmap, frames, mask, state
// keys. The pieces the unit's layout uses are drawn for its geometry (pipes
// through the middle of two cells); the others are the framework's.
struct SPiece {
    // A piece with several frames has one state key letter per frame: 't' has four frames and
    // "rlud".
    char chKey;
    WORD nBitmap;
    short nFrames;
    bool bMask;
    const char* pszStateKeys;
};
constexpr SPiece kPieces[] = {
    {'|', 2061, 1, false, nullptr}, {'/', 1051, 1, false, nullptr}, {'~', 2062, 1, false, nullptr},
    {'`', 1033, 1, false, nullptr}, {'=', 1034, 1, false, nullptr}, {'c', 2065, 1, false, nullptr},
    {'_', 1035, 1, false, nullptr}, {'t', 2063, 4, false, "rlud"},  {'k', 2064, 2, false, "rl"},
    {'e', 1021, 2, false, "rl"},    {'y', 1054, 1, false, nullptr}, {'r', 1023, 1, false, nullptr},
    {'.', 1057, 1, false, nullptr}, {'*', 1056, 1, false, nullptr}, {'[', 1058, 1, true, nullptr},
    {'!', 2066, 1, false, nullptr},
};

// The framed texts: DrawText flags of one right-aligned line.
constexpr short kSingleLine = 32;
constexpr short kRightAligned = 2;

} // namespace

CManualControlViewDGX::CManualControlViewDGX(CWnd* pFrame, const CRect& rect, CManualDGXSrc* pSource,
                                             std::shared_ptr<CInstConfigKex> pConfig)
    : CManualControlViewGraph(kCapacity, pFrame, rect),
      CInstConfigNotify(pConfig),
      m_State(pSource, IsOptionKeyOn(kOptionKeyServiceMode), false)
{
    std::vector<std::unique_ptr<CMCCtrlBitmap>> pieces;
    for (const SPiece& piece : kPieces)
        pieces.push_back(
            CreatePipePiece(BitmapId(piece.nBitmap), piece.nFrames, piece.bMask, piece.chKey, piece.pszStateKeys));
    m_pValve = std::make_unique<CMCCtrlValveKex>(pSource, 'M');
    m_pReadOut = std::make_unique<CMCCtrlBorderText>(CSize(112, 24), CSize(0, 2), 2, kRightAligned, 'B', kSingleLine);
    m_pHeater = std::make_unique<CMCCtrlDGXHeater>(pSource, 'F');
    m_pLabel = std::make_unique<CMCCtrlBorderText>(CSize(96, 24), CSize(0, 0), 0, kRightAligned, 'O', kSingleLine);
    m_pServo = std::make_unique<CMCCtrlServoValveKex>(pSource, 'J', 3, 1, 1);

    const std::vector<std::string>& rows = DGXSchematicLayout();
    std::vector<const char*> rowList;
    // These pointers reach into the strings of rows, which must stay unchanged until
    // LayoutFromText has read them.
    for (const std::string& row : rows)
        rowList.push_back(row.c_str());
    // Both arrays are passed without a length, so a null entry closes each of them.
    rowList.push_back(nullptr);
    std::vector<CMCControl*> prototypes;
    for (auto& pPiece : pieces)
        prototypes.push_back(pPiece.get());
    // Unlike the pipe pieces, these five prototypes are members and outlive the constructor,
    // because Prototype and FindControl start their searches from them.
    for (CMCControl* pPrototype : std::initializer_list<CMCControl*>{m_pValve.get(), m_pReadOut.get(), m_pHeater.get(),
                                                                     m_pLabel.get(), m_pServo.get()})
        prototypes.push_back(pPrototype);
    prototypes.push_back(nullptr);
    LayoutFromText(rowList.data(), prototypes.data());
    // The copies of the pipe pieces stay; their prototypes are not needed.
    pieces.clear();

    // The captions can be set only after the layout, when the numbered copies of the 'O' text
    // exist.
    SetFramedText('O', 1, CStr(u"Vacuum"));
    SetFramedText('O', 2, CStr(u"Backfill"));
    // Without a configuration the view starts disabled.
    OnManualControlChanged(pConfig && pConfig->IsManualControlEnabled());
    // The source replays the whole status to the new sink.
    CManualDGXSnk::Attach(pSource);
}

CManualControlViewDGX::~CManualControlViewDGX()
{
    // Detaching comes first, while the controls and m_State still exist, so that no status
    // callback can reach members already destroyed.
    CManualDGXSnk::Detach();
}

int CManualControlViewDGX::GetPreferredViewWidth()
{
    return kPreferredChars * static_cast<int>(GetHeavyDialogFontMetrics().tmAveCharWidth);
}

int CManualControlViewDGX::GetPreferredViewHeight()
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    return kPreferredLines * static_cast<int>(tm.tmHeight + tm.tmExternalLeading);
}

CMCCtrlBitmap* CManualControlViewDGX::Prototype(char chKey) const
{
    // These keys must match the ones given to the prototypes in the constructor. Pipe pieces give
    // null, as their prototypes are gone.
    switch (chKey) {
    case 'M': return m_pValve.get();
    case 'B': return m_pReadOut.get();
    case 'F': return m_pHeater.get();
    case 'O': return m_pLabel.get();
    case 'J': return m_pServo.get();
    default: return nullptr;
    }
}

CMCCtrlBitmap* CManualControlViewDGX::FindControl(char chKey, int nNumber) const
{
    CMCCtrlBitmap* pPrototype = Prototype(chKey);
    if (pPrototype == nullptr)
        return nullptr;
    CMCCtrlBitmap* pFound = pPrototype->FindLinked(nNumber);
    // The prototype is only a pattern and not a cell of the schematic, so finding it counts as
    // finding nothing.
    return pFound == pPrototype ? nullptr : pFound;
}

int CManualControlViewDGX::IndexOf(const CMCControl* pControl)
{
    for (int i = 0; i < GetControlCount(); ++i)
        if (GetControl(i) == pControl)
            return i;
    return -1;
}

void CManualControlViewDGX::Mark(CMCControl* pControl)
{
    // Null is accepted so that callers can pass the result of a search directly.
    if (pControl != nullptr)
        MarkDirty(pControl);
}

void CManualControlViewDGX::RedrawMarked()
{
    // The running total is taken before the repaint, while the controls to be drawn are still
    // marked.
    m_nRedrawn += GetDirtyCount();
    RepaintDirty();
    // A screen reader reads what the schematic now shows.
    if (GetSafeHwnd())
        SetAccessibleDescription(m_State.Description().ToU16String());
}

void CManualControlViewDGX::SetFramedText(char chKey, int nNumber, const CStr& text)
{
    // A text missing from the layout is skipped, and an unchanged one is not marked, which spares
    // a repaint.
    if (CMCCtrlBorderText* pText = FindText(chKey, nNumber))
        if (pText->SetTextIfChanged(text))
            Mark(pText);
}

// ---- the manual status ----------------------------------------------------------------------

void CManualControlViewDGX::OnVacuumGauge(float gauge, float transducer)
{
    m_State.OnVacuumGauge(gauge, transducer);
    // Only the first read-out is rewritten here; the transducer's own read-out, number 2, follows
    // in OnTransducer.
    SetFramedText('B', 1, m_State.GaugeText());
    RedrawMarked();
}

void CManualControlViewDGX::OnTransducer(float transducer)
{
    m_State.OnTransducer(transducer);
    SetFramedText('B', 2, m_State.TransducerText());
    RedrawMarked();
}

void CManualControlViewDGX::OnServo(const SServoStateDGX* pServo)
{
    m_State.OnServo(pServo);
    if (CMCCtrlServoValveKex* pJ = FindServo()) {
        // The target and state are read back from m_State rather than from pServo, so the control
        // shows what the state object made of the report.
        const double target = m_State.Servo().shownTarget;
        const short nState = static_cast<short>(m_State.Servo().state);
        if (target != pJ->GetTarget() || nState != pJ->GetState()) {
            pJ->SetTargetValue(target);
            // State 2 is the only one shown as open; every other state is drawn as frame state 0.
            if (nState == 2)
                pJ->ShowOpenMode1();
            else
                pJ->SetState(0);
            Mark(pJ);
        }
    }
    RedrawMarked();
}

void CManualControlViewDGX::OnValve(int nValve, bool bOpen)
{
    m_State.OnValve(nValve, bOpen);
    // The source counts valves from 0 and the schematic from 1: a report for valve 0 changes
    // control 'M' number 1.
    if (CMCCtrlValveKex* pValve = FindValve(nValve + 1)) {
        const short nState = bOpen ? 1 : 0;
        if (pValve->GetState() != nState) {
            pValve->SetState(nState);
            Mark(pValve);
        }
    }
    RedrawMarked();
}

void CManualControlViewDGX::OnHeater(int nPort, bool bOn, double target, double ramp, double current)
{
    m_State.OnHeater(nPort, bOn, target, ramp, current);
    // Temperatures are reduced to whole degrees before the comparison, so a change that leaves the
    // whole degrees equal causes no redraw. The ramp is compared as it came.
    if (CMCCtrlDGXHeater* pHeater = FindHeater(nPort + 1))
        if (pHeater->SetReport(bOn, CDGXSchematicState::WholeDegrees(target), ramp,
                               CDGXSchematicState::WholeDegrees(current)))
            Mark(pHeater);
    RedrawMarked();
}

void CManualControlViewDGX::OnAnyChange()
{
    RedrawMarked();
}

void CManualControlViewDGX::OnSourceGone()
{
    // The controls hold the source for their commands: none is left.
    for (int i = 0; i < GetControlCount(); ++i) {
        CMCControl* pControl = GetControl(i);
        if (auto* pValve = dynamic_cast<CMCCtrlValveKex*>(pControl))
            pValve->SetSource(nullptr);
        else if (auto* pServo = dynamic_cast<CMCCtrlServoValveKex*>(pControl))
            pServo->SetSource(nullptr);
        else if (auto* pHeater = dynamic_cast<CMCCtrlDGXHeater*>(pControl))
            pHeater->SetSource(nullptr);
    }
    // The prototypes hold the pointer too, and Copy would hand it on to new controls.
    m_pValve->SetSource(nullptr);
    m_pServo->SetSource(nullptr);
    m_pHeater->SetSource(nullptr);
    m_State.ForgetSource();
}

// ---- the program around it ------------------------------------------------------------------

void CManualControlViewDGX::OnOptionKeyChanged(int key, BYTE state)
{
    if (key != kOptionKeyServiceMode)
        return;
    m_State.SetServiceMode(state != 0);
    // Of the framed texts only the gauge read-out is written again when service mode changes.
    SetFramedText('B', 1, m_State.GaugeText());
    RedrawMarked();
}

void CManualControlViewDGX::OnUnitChanged(CUnitsType type, short)
{
    const bool bPressure = type.IsSameType(GasPressure_T::Instance());
    const bool bTemperature = type.IsSameType(AbsTemp_T::Instance()) ||
                              type.IsSameType(AbsTempInternalC_T::Instance()) ||
                              type.IsSameType(AbsTempRate_T::Instance());
    // Other unit types do not appear on the schematic, so they cause neither a replay nor a
    // repaint.
    if (!bPressure && !bTemperature)
        return;
    // The heaters and the servo's label keep their numbers in the unit's
    // own units: they are written again whatever the replay brings.
    for (int n = 1; n <= CDGXSchematicState::kHeaters; ++n)
        Mark(FindHeater(n));
    // Marking is needed because the replay brings the same numbers: a heater still at 100 degrees
    // reports no change from SetReport and would keep its text in the old units.
    Mark(FindServo());
    CManualDGXSnk::Refresh();
    RedrawMarked();
}

void CManualControlViewDGX::OnManualControlChanged(bool bEnabled)
{
    EnableView(bEnabled);
    SetControlsActive(bEnabled);
    int nFirst = -1;
    // The loop stops at the first selectable control. With the view disabled it does not run at
    // all, and nFirst stays -1, so no control is selected.
    for (int i = 0; bEnabled && nFirst < 0 && i < GetControlCount(); ++i)
        if (GetControl(i)->IsSelectable())
            nFirst = i;
    SelectControl(nFirst);
    // The constructor also comes through here, so the window is checked before it is repainted.
    // UpdateWindow then paints at once instead of waiting for the next paint message.
    if (GetSafeHwnd()) {
        InvalidateRect(nullptr, FALSE);
        UpdateWindow();
    }
}
