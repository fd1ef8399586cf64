/*
 * Edits a pressure table in a grid and adds rows in bulk through two modal dialogs, one for a
 * computed range and one for predefined sets. A dialog works on a settings object that belongs to
 * the table; once it is accepted, the editor reads those settings, inserts the points one by one
 * and rebuilds the grid. Points go to a rising or a falling branch, and the row that divides the
 * two is found before the insertions start. Which buttons can be used follows from a queried state
 * word, the pressure mode and the grid's read-only state, so a change of one of these needs the
 * button rules applied again.
 */
#include "analysiscond/editors/PressTableEditor.h"

#include <algorithm>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "analysiscond/PressureTable.h"
#include "analysiscond/editors/EditorSupport.h"
#include "analysiscond/editors/PTable.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "platform/ui/App.h"
#include "platform/ui/Shell.h"
#include "ui/Container.h"
#include "storage/BaseRequest.h"
#include "storage/FileSubsystem.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVGridField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVStaticField.h"

// ---- the predefined sets ------------------------------------------------------------------

namespace predefined {

namespace {

// The shared empty result for a choice out of range: callers get a reference that stays valid, and
// their loops and size sums need no special case.
const std::vector<double> kNone;

} // namespace

const std::vector<double>& LowPressureSet(int nChoice)
{
    static const std::vector<double> sets[] = {
        {},
        {0.3},
        {0.08, 0.14, 0.2},
        {0.06, 0.08, 0.12, 0.16, 0.2},
        {0.01, 0.03, 0.06, 0.08, 0.1},
    };
    // The bound must equal the number of sets above and the item count of the first list in the
    // predefined-sets dialog. Choice 0 is an empty set and so adds nothing.
    return nChoice >= 0 && nChoice < 5 ? sets[nChoice] : kNone;
}

const std::vector<double>& SurfaceAreaSet(int nChoice)
{
    static const std::vector<double> sets[] = {
        {},
        {0.08, 0.14, 0.2, 0.3, 0.45},
        {0.06, 0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.3, 0.45, 0.55},
        {0.01, 0.03, 0.06, 0.08, 0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.25, 0.35, 0.45, 0.55, 0.65},
    };
    return nChoice >= 0 && nChoice < 4 ? sets[nChoice] : kNone;
}

// Choices 1 to 3 hold 10, 20 and 40 points. The same lists serve both branches: adsorption reads
// them forwards and desorption backwards, so a list has to be kept in rising order.
const std::vector<double>& IsothermSet(int nChoice)
{
    static const std::vector<double> sets[] = {
        {},
        {0.14, 0.35, 0.55, 0.74, 0.84, 0.905, 0.94, 0.964, 0.977, 0.986},
        {0.24, 0.35, 0.45, 0.55, 0.65, 0.74, 0.8, 0.84, 0.875, 0.905, 0.925, 0.94, 0.953, 0.964, 0.971,
         0.977, 0.982, 0.986, 0.988, 0.989},
        {0.14, 0.2,   0.25,  0.3,   0.35, 0.4,   0.45,  0.5,  0.55,  0.6,   0.65,  0.7,   0.74,  0.77,
         0.8,  0.82,  0.84,  0.86,  0.875, 0.89, 0.905, 0.915, 0.925, 0.933, 0.94,  0.947, 0.953, 0.959,
         0.964, 0.968, 0.971, 0.974, 0.977, 0.98, 0.982, 0.984, 0.986, 0.988, 0.989, 0.99},
    };
    return nChoice >= 0 && nChoice < 4 ? sets[nChoice] : kNone;
}

} // namespace predefined

// ---- the editor ------------------------------------------------------------------------------

namespace {

constexpr LONG CAP_TABLE_HIGH_RANGE = 1034;
constexpr LONG CAP_TABLE_STATE_MASK_5 = 1029;

} // namespace

CGasAdsPressTableEditor::CGasAdsPressTableEditor(UINT nTemplateId, Hub* pHub, CPressureTable* pTable,
                                                 CWnd* pParent, const CFileSpec* pFileSpec,
                                                 CGasAdsAnalysisCond* pConditions)
    : CZVIEditor(nTemplateId, AsContainer(pParent), pTable, pHub, pFileSpec),
      m_pTable(pTable),
      m_pConditions(pConditions)
{
    // The page window has to exist before the GetDlgItem calls below can find out which buttons
    // the template has.
    CreatePageWindow(this, pParent, nTemplateId);
    // Having conditions decides the layout: with them the grid shows targets and gets three
    // captions, without them it shows relative pressures and the caption pointers are not set
    // here.
    const bool bTargets = m_pConditions != nullptr;
    m_pGrid = new CPTable(this, IDC_PRESS_TABLE_GRID, bTargets ? CPTable::LAYOUT_TARGETS : CPTable::LAYOUT_RELATIVE,
                          m_pTable, HasCapability(CAP_TABLE_HIGH_RANGE), kMaxRows);
    m_pGrid->SetMinRows(1);
    m_pGrid->ShowDoseColumns(HasCapability(CGasAdsAnalysisCond::CAP_PER_ROW_TARGETS));
    if (bTargets) {
        const UINT captions[] = {IDC_CAPTION_TARGET, IDC_CAPTION_INCREMENTS, IDC_CAPTION_EQUILIBRATION};
        for (int i = 0; i < 3; ++i)
            m_pCaptions[i] = static_cast<CZVStaticField*>(AddField(new CZVStaticField(captions[i])));
    }
    SnapshotObject();
    // The range and predefined buttons are optional in the template, which is why later code tests
    // their pointers before using them.
    if (GetDlgItem(IDC_INSERT_RANGE)) {
        m_pRangeButton = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_INSERT_RANGE)));
        m_pRangeButton->AddHandler<EVT_CLICK>(this, &CGasAdsPressTableEditor::OnInsertRange, IDC_INSERT_RANGE);
    }
    if (GetDlgItem(IDC_INSERT_PREDEFINED)) {
        m_pPredefButton = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_INSERT_PREDEFINED)));
        m_pPredefButton->AddHandler<EVT_CLICK>(this, &CGasAdsPressTableEditor::OnInsertPredefined,
                                               IDC_INSERT_PREDEFINED);
    }
    // The order counts: ApplyButtonRules addresses these by index, with 1 as the delete button,
    // and AttachButtons takes them in this order.
    const UINT buttons[] = {IDC_GRID_INSERT, IDC_GRID_DELETE, IDC_GRID_CLEAR, IDC_GRID_APPEND};
    for (int i = 0; i < 4; ++i)
        m_pGridButtons[i] = new CZVButtonField(buttons[i]);
    m_pGrid->AttachButtons(m_pGridButtons[0], m_pGridButtons[1], m_pGridButtons[2], m_pGridButtons[3]);
    CZVField* readOnly[] = {m_pGrid->GetGridField(), m_pRangeButton, m_pPredefButton,
                            m_pGridButtons[0],       m_pGridButtons[1], m_pGridButtons[2]};
    for (CZVField* pField : readOnly)
        if (pField)
            DisableFieldWhenReadOnly(pField, true, true);
    AttachFields();
    // SetAbsoluteMode applies the button rules itself, so the other branch has to call them just
    // for a table without conditions.
    if (m_pConditions)
        SetAbsoluteMode(m_pConditions->IsAbsolutePressure());
    else
        ApplyButtonRules();
    m_nState = QueryState();
    ApplyFieldStateRules(m_nState, true);
    // States 1, 2 and 4 ask for a lock, but SetLocked may still turn the request for state 2 into
    // an unlock.
    if (m_nState == 1 || m_nState == 2 || m_nState == 4)
        SetLocked(1);
    LayOutCaptions();
}

// The handlers were registered with this editor as their target, so they are taken off before it
// goes; otherwise a later click could reach a destroyed object.
CGasAdsPressTableEditor::~CGasAdsPressTableEditor()
{
    if (m_pRangeButton)
        m_pRangeButton->RemoveHandler<EVT_CLICK>(this, &CGasAdsPressTableEditor::OnInsertRange);
    if (m_pPredefButton)
        m_pPredefButton->RemoveHandler<EVT_CLICK>(this, &CGasAdsPressTableEditor::OnInsertPredefined);
}

// Without conditions the answer is false for any code, so such a table gets neither the high range
// nor the dose columns.
bool CGasAdsPressTableEditor::HasCapability(LONG nCode) const
{
    return m_pConditions && m_pConditions->HasCapability(nCode);
}

WORD CGasAdsPressTableEditor::QueryState()
{
    WORD nWord = 0;
    // The 8 matches none of the states 1, 2 and 4 tested in this editor, so a query without an
    // answer neither locks the table nor disables a button.
    if (QueryStateWord(*this, nWord) != 1)
        return 8;   // no answer, or not concerned
    return nWord;
}

// Reads the state again on each call. The grid is switched only when the mode really differs, but
// the button rules and captions are applied in either case because the state may have changed.
void CGasAdsPressTableEditor::SetAbsoluteMode(bool bAbsolute)
{
    m_nState = QueryState();
    if ((bAbsolute ? 1 : 0) != m_bAbsolute) {
        m_bAbsolute = bAbsolute ? 1 : 0;
        m_pGrid->SetAbsolutePressure(bAbsolute);
        if (!AnyEnabledFieldHasError() && GetOwnerContainer())
            Editor::SetModified(IsModified());   // the frame recomputes its Save button
    }
    ApplyButtonRules();
    LayOutCaptions();
}

void CGasAdsPressTableEditor::ApplyButtonRules()
{
    if (m_nState == 4) {
        if (m_pPredefButton)
            m_pPredefButton->Enable(false);
        return;
    }
    // The predefined sets are relative pressures, so their button is off in absolute mode.
    if (m_pPredefButton)
        m_pPredefButton->Enable(!m_bAbsolute && !m_pGrid->IsReadOnly());
    // In a read-only grid the remaining buttons are left as they are; OnGridEnable is where the
    // range button is switched off.
    if (m_pGrid->IsReadOnly())
        return;
    if (m_pRangeButton)
        m_pRangeButton->Enable(true);
    m_pGridButtons[0]->Enable(true);
    m_pGridButtons[2]->Enable(true);
    m_pGridButtons[3]->Enable(true);
    // Deleting needs more rows than the minimum, which the constructor sets to 1: it is on with
    // two rows and off with one.
    m_pGridButtons[1]->Enable(m_pGrid->GetDataRowCount() > m_pGrid->GetMinRows());
}

// Goes by the grid's read-only state and not by the argument. State 4 keeps the predefined button
// off and leaves the range button as it was.
void CGasAdsPressTableEditor::OnGridEnable(bool /*bEnable*/)
{
    if (!m_pGrid)
        return;
    if (!m_pGrid->IsReadOnly()) {
        if (m_pPredefButton)
            m_pPredefButton->Enable(m_nState != 4 && !m_bAbsolute);
        if (m_pRangeButton && m_nState != 4)
            m_pRangeButton->Enable(true);
        return;
    }
    if (m_pRangeButton)
        m_pRangeButton->Enable(false);
    if (m_pPredefButton)
        m_pPredefButton->Enable(false);
}

void CGasAdsPressTableEditor::UpdateAllFields()
{
    CZVIEditor::UpdateAllFields();
    // The pressure mode belongs to the conditions, so it is fetched again whenever the fields are
    // refreshed.
    if (m_pConditions)
        SetAbsoluteMode(m_pConditions->IsAbsolutePressure());
}

// Turns a lock request into the grid's state in two steps: an unlock may be dropped in secured
// mode, and a lock may be lifted by the state word. A request to lock never enters the first step.
void CGasAdsPressTableEditor::SetLocked(int nLock)
{
    if (IsOptionKeyOn(9) && nLock == 0) {
        // Only an unlock is subject to the secured mode: with the audit log
        // off, or for a file of the program's own data folder, the table
        // stays as it is.
        if (!SystemLogIsEnabled())
            return;
        if (IsInOwnDataFolder(m_pConditions ? m_pConditions->GetFileSpec() : CFileSpec()))
            return;
    }
    // With this capability the states 2 and 32 override the caller: even SetLocked(1) ends as an
    // unlock.
    if (HasCapability(CAP_TABLE_STATE_MASK_5)) {
        WORD nWord = 0;
        if (QueryStateWord(*this, nWord) == 1 && (nWord == 2 || nWord == 32))
            nLock = 0;
    }
    // A lock of 1 is passed as true, the same sense in which the other grid editors pass
    // IsReadOnly() to SetEditable.
    m_pGrid->SetEditable(nLock == 1);
}

void CGasAdsPressTableEditor::LayOutCaptions()
{
    // There is nothing to place without captions, and the column positions cannot be measured
    // before the grid has its window.
    if (!m_pCaptions[0] || !m_pGrid->GetGridField()->GetSafeHwnd())
        return;
    CZVGridField* pGrid = m_pGrid->GetGridField();
    CRect gridRect;
    pGrid->GetWindowRect(&gridRect);
    // GetWindowRect gives screen coordinates, while MoveWindow expects those of the parent's
    // client area, so the rectangles are converted first.
    ScreenToClient(&gridRect);
    // The left edge of grid column c, relative to the grid's left edge.
    auto left = [pGrid](int c) {
        int x = 0;
        for (int i = 0; i < c; ++i)
            x += pGrid->GetColumnWidth(i);
        return x;
    };
    auto centre = [&](CZVStaticField* pCaption, int nFirst, int nLast) {
        CWnd* pWnd = pCaption ? pCaption->GetWindow() : nullptr;
        if (!pWnd)
            return;
        CRect rect;
        pWnd->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // left(nLast + 1) is the right edge of the last column, so this is the middle of the span.
        // With column widths 30, 60 and 40, column 1 runs from 30 to 90 and its middle is 60; a
        // caption 20 wide then starts at 50 from the grid's edge.
        const int nMid = gridRect.left + (left(nFirst) + left(nLast + 1)) / 2;
        pWnd->MoveWindow(nMid - rect.Width() / 2, rect.top, rect.Width(), rect.Height(), TRUE);
    };
    // With dose columns the second caption spans columns 2 and 3, and the third stands over column
    // 4. Without them the second covers column 2 alone and the third is blanked.
    const bool bDose = m_pGrid->GetLayout() == CPTable::LAYOUT_TARGETS && m_pGrid->AreDoseColumnsShown();
    centre(m_pCaptions[0], 1, 1);
    if (bDose) {
        centre(m_pCaptions[1], 2, 3);
        centre(m_pCaptions[2], 4, 4);
    } else {
        centre(m_pCaptions[1], 2, 2);
        if (CWnd* pWnd = m_pCaptions[2]->GetWindow())
            pWnd->SetWindowText(u"");
    }
}

// Gives the index of the last row before the first fall: for 0.1, 0.5, 0.9, 0.4 it is 2. With no
// fall it is the last row. An empty table gives 0, the same as a single row, so a caller that has
// to tell them apart must look at the count.
WORD CGasAdsPressTableEditor::FindTop() const
{
    const CPressureTable& table = *m_pTable;
    const WORD n = table.GetCount();
    for (WORD i = 1; i < n; ++i)
        if (table.GetRow(i).GetValue(1) < table.GetRow(static_cast<WORD>(i - 1)).GetValue(1))
            return static_cast<WORD>(i - 1);
    return n > 0 ? static_cast<WORD>(n - 1) : 0;
}

bool CGasAdsPressTableEditor::HoldsOnlyPlaceholder() const
{
    const CPressureTable& table = *m_pTable;
    // The comparison is exact, so it recognises the literal value 1e-9 and not a pressure that is
    // merely close to it.
    return table.GetCount() == 1 && table.GetRow(0).GetValue(1) == 1e-9;
}

// The dialog edits the range kept in the table, so the settings are still there the next time it
// opens. The table's rows change only after the dialog has been accepted.
int CGasAdsPressTableEditor::OnInsertRange(zEvent* /*pEvt*/)
{
    CGasAdsInsPRangeEditor dlg(this, &m_pTable->m_InsertRange, m_nState, m_bAbsolute != 0, m_pGrid);
    if (dlg.RunModal()) {
        CWaitCursor wait;
        const CGasAdsInsPRange& range = m_pTable->m_InsertRange;
        // The placeholder goes before the top is looked up, so it neither stays among the new
        // points nor counts as the top.
        if (HoldsOnlyPlaceholder())
            m_pTable->RemoveAll();
        WORD nTop = FindTop();
        for (int i = 0; i < range.m_nCount; ++i) {
            const double x = range.GetPoint(i);
            // A point of exactly 0 is left out, so fewer rows than m_nCount may be added.
            if (x == 0.0)
                continue;
            // The direction of the range chooses the branch; a range with equal ends counts as
            // rising.
            if (range.m_dEnd >= range.m_dStart)
                m_pTable->InsertAscending(x, nTop);
            else
                m_pTable->InsertDescending(x, nTop);
        }
        // If the placeholder was removed and no point took its place, the defaults come back, so
        // the table is not left without rows.
        if (m_pTable->GetCount() == 0)
            m_pTable->SetDefaults();
        m_pGrid->Rebuild();
        SetModified(true);
    }
    m_pGrid->UpdateButtons(true);
    return 1;
}

// Inserts the rising points first and the falling ones last: low-pressure, surface-area and
// adsorption sets, the optional 0.984 and 1.0, then the falling 0.984 and the desorption set.
int CGasAdsPressTableEditor::OnInsertPredefined(zEvent* /*pEvt*/)
{
    CGasAdsInsPPredefEditor dlg(this, &m_pTable->m_Predefined, m_nState, m_pGrid);
    if (dlg.RunModal()) {
        const CGasAdsInsPPredef& p = m_pTable->m_Predefined;
        WORD nTop = FindTop();
        // Here the top is looked up while the placeholder is still in the table, so it is 0 in
        // this case and the decrement gives 65535 in the 16-bit type.
        if (HoldsOnlyPlaceholder()) {
            m_pTable->RemoveAll();
            --nTop;   // wraps: an empty table takes the first row as its top
        }
        for (double x : predefined::LowPressureSet(p.m_nLowPressureSet))
            m_pTable->InsertAscending(x, nTop);
        for (double x : predefined::SurfaceAreaSet(p.m_nSurfaceAreaSet))
            m_pTable->InsertAscending(x, nTop);
        for (double x : predefined::IsothermSet(p.m_nAdsorptionSet))
            m_pTable->InsertAscending(x, nTop);
        if (p.m_bAdd0984Rising)
            m_pTable->InsertAscending(0.984, nTop);
        if (p.m_bAdd10Rising)
            m_pTable->InsertAscending(1.0, nTop);
        if (p.m_bAdd0984Falling)
            m_pTable->InsertDescending(0.984, nTop);
        const std::vector<double>& desorption = predefined::IsothermSet(p.m_nDesorptionSet);
        // The set is stored rising, so it is read backwards to come down from the top: choice 1
        // goes in as 0.986, 0.977, 0.964 and on to 0.14.
        for (auto it = desorption.rbegin(); it != desorption.rend(); ++it)
            m_pTable->InsertDescending(*it, nTop);
        // With empty sets and no extra points chosen, a removed placeholder would leave the table
        // empty; the defaults prevent that.
        if (m_pTable->GetCount() == 0)
            m_pTable->SetDefaults();
        SetModified(true);
    }
    m_pGrid->Rebuild();
    m_pGrid->UpdateButtons(true);
    return 1;
}

// ---- the range dialog ---------------------------------------------------------------------------

CGasAdsInsPRangeEditor::CGasAdsInsPRangeEditor(CGasAdsPressTableEditor* pEditor, CGasAdsInsPRange* pRange,
                                               WORD nState, bool bAbsolute, CPTable* pGrid)
    : CMessageFormDlg(pEditor, IDD_INSERT_RANGE),
      m_pEditor(pEditor),
      m_pRange(pRange),
      m_nState(nState),
      m_bAbsolute(bAbsolute),
      m_pGrid(pGrid),
      m_StartAbs(pRange->m_dStart * 1000.0),
      m_EndAbs(pRange->m_dEnd * 1000.0),
      m_StartRel(pRange->m_dStart),
      m_EndRel(pRange->m_dEnd)
{
    // Must be matched by the DropSnapshot in the destructor. The count and progression fields work
    // directly on the range, so the snapshot keeps what it held before the dialog.
    m_pRange->PushSnapshot();
    // Only one of the two pairs gets fields. The absolute pair holds the stored ends times 1000,
    // so 0.76 is edited as 760. Both pairs are copies: the range keeps its old ends until QueryOK
    // writes the new ones.
    if (m_bAbsolute) {
        m_pStart = new CZVNumericEditField<double>(IDC_RANGE_START, &m_StartAbs, 0, IDC_RANGE_START_UNITS);
        m_pEnd = new CZVNumericEditField<double>(IDC_RANGE_END, &m_EndAbs, 0, IDC_RANGE_END_UNITS);
    } else {
        m_pStart = new CZVNumericEditField<double>(IDC_RANGE_START, &m_StartRel, 0, IDC_RANGE_START_UNITS);
        m_pEnd = new CZVNumericEditField<double>(IDC_RANGE_END, &m_EndRel, 0, IDC_RANGE_END_UNITS);
    }
    AddField(m_pStart);
    AddField(m_pEnd);
}

CGasAdsInsPRangeEditor::~CGasAdsInsPRangeEditor()
{
    m_pRange->DropSnapshot();
}

BOOL CGasAdsInsPRangeEditor::OnInitDialog()
{
    m_pCount = new CZVNumericEditField<unsigned short>(IDC_RANGE_COUNT, &m_pRange->m_nCount, 3, 0);
    m_pCount->GetFormatter()->SetLimits(1, 999);
    AddField(m_pCount);
    // This progression is disabled below in absolute mode. A range that still has it from relative
    // mode is set to linear before the radio field is made, or a disabled option would remain
    // selected.
    if (m_bAbsolute && m_pRange->m_eProgression == CGasAdsInsPRange::PROGRESSION_LOG_ONE_MINUS)
        m_pRange->m_eProgression = CGasAdsInsPRange::PROGRESSION_LINEAR;
    m_pProgression = new CZVRadioField(IDC_RANGE_LINEAR, IDC_RANGE_LOG_ONE_MINUS, &m_pRange->m_eProgression);
    AddField(m_pProgression);
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_bAbsolute) {
        if (CWnd* pWnd = GetDlgItem(IDC_RANGE_LOG_ONE_MINUS))
            pWnd->EnableWindow(FALSE);
        // The unit labels are built from a text with a %Unit mark, which is replaced by the units
        // text of the absolute pressure formatter. In relative mode the labels are not touched
        // here.
        for (const auto& [nId, nText] : {std::pair<UINT, UINT>{IDC_RANGE_START_UNITS, IDS_RANGE_START_ABS},
                                         std::pair<UINT, UINT>{IDC_RANGE_END_UNITS, IDS_RANGE_END_ABS}}) {
            if (CWnd* pWnd = GetDlgItem(static_cast<int>(nId))) {
                CStr text(nText);
                CStr units;
                DPressureAbs::Formatter().GetUnitsText(units);
                text.Replace(CStr(u"%Unit"), units);
                pWnd->SetWindowText(text.ToU16String());
            }
        }
    }
    // In states 1 and 2 the dialog is there to be read: its fields and the OK button are off, so
    // it cannot add points.
    if (m_nState == 1 || m_nState == 2) {
        m_pStart->Enable(false);
        m_pEnd->Enable(false);
        m_pCount->Enable(false);
        m_pProgression->Enable(false);
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(FALSE);
    }
    return bResult;
}

bool CGasAdsInsPRangeEditor::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    // Brings the typed ends back to the stored scale before the tests, so 760 in absolute mode is
    // tested and kept as 0.76.
    const double dStart = m_bAbsolute ? m_StartAbs.GetValue() / 1000.0 : m_StartRel.GetValue();
    const double dEnd = m_bAbsolute ? m_EndAbs.GetValue() / 1000.0 : m_EndRel.GetValue();
    CZVNumericEditField<double>* pMarked = nullptr;
    UINT nMessage = 0;
    // A logarithm has no value at 0, so a logarithmic range may not start or end there. For the
    // one-minus form the forbidden end is 1, where 1 - 1 gives 0. If both ends are bad, the start
    // is the one marked.
    if (m_pRange->m_eProgression == CGasAdsInsPRange::PROGRESSION_LOG) {
        pMarked = dStart == 0.0 ? m_pStart : (dEnd == 0.0 ? m_pEnd : nullptr);
        nMessage = IDS_RANGE_LOG_ZERO;
    } else if (m_pRange->m_eProgression == CGasAdsInsPRange::PROGRESSION_LOG_ONE_MINUS) {
        pMarked = dStart == 1.0 ? m_pStart : (dEnd == 1.0 ? m_pEnd : nullptr);
        nMessage = IDS_RANGE_LOG_ONE;
    }
    if (pMarked) {
        pMarked->SetError(false, 2, true);
        LogPostErrorId(nMessage, this);
        return false;
    }
    // Adds the requested points to the rows now in the grid: with a limit of 100, 95 rows leave
    // space for 5 points but not for 6. A lone placeholder row and points of 0 are counted too,
    // although they do not end up in the table.
    if (m_pGrid && m_pGrid->GetDataRowCount() + m_pRange->m_nCount > m_pGrid->GetMaxRows()) {
        LogPostErrorId(IDS_TABLE_TOO_MANY_ROWS, this);
        return false;
    }
    // The ends are written after the tests have passed, so a refused OK leaves the old ones in the
    // range.
    m_pRange->m_dStart = dStart;
    m_pRange->m_dEnd = dEnd;
    if (m_pEditor)
        m_pEditor->SetModified(true);
    return true;
}

bool CGasAdsInsPRangeEditor::CanCancel()
{
    return AskDiscardDialogChanges(*this, *m_pRange);
}

// ---- the predefined-sets dialog ---------------------------------------------------------------

CGasAdsInsPPredefEditor::CGasAdsInsPPredefEditor(CGasAdsPressTableEditor* pEditor, CGasAdsInsPPredef* pPredef,
                                                 WORD nState, CPTable* pGrid)
    : CMessageFormDlg(pEditor, IDD_INSERT_PREDEFINED),
      m_pEditor(pEditor),
      m_pPredef(pPredef),
      m_nState(nState),
      m_pGrid(pGrid),
      m_nLowPressureSet(pPredef->m_nLowPressureSet)
{
    // Pairs with the DropSnapshot in the destructor. The check boxes are bound directly to the
    // settings, while the combo boxes are not; their choices are copied over in QueryOK.
    m_pPredef->PushSnapshot();
    const UINT combos[] = {IDC_PREDEF_LOW, IDC_PREDEF_SURFACE, IDC_PREDEF_ADSORPTION, IDC_PREDEF_DESORPTION};
    for (int i = 0; i < 4; ++i)
        m_pCombos[i] = static_cast<CZVComboBoxField*>(AddField(new CZVComboBoxField(combos[i])));
    m_pChecks[0] = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_PREDEF_0984_RISING, &m_pPredef->m_bAdd0984Rising)));
    m_pChecks[1] = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_PREDEF_0984_FALLING, &m_pPredef->m_bAdd0984Falling)));
    m_pChecks[2] = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_PREDEF_10_RISING, &m_pPredef->m_bAdd10Rising)));
}

CGasAdsInsPPredefEditor::~CGasAdsInsPPredefEditor()
{
    m_pPredef->DropSnapshot();
}

BOOL CGasAdsInsPPredefEditor::OnInitDialog()
{
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    struct SList {
        int nCount;
        UINT nFirstText;
        int nSelected;
    };
    // The item counts must match the number of sets behind each list, as the item number is later
    // used as the choice. Adsorption and desorption share their texts because they share
    // IsothermSet.
    const SList lists[] = {
        {5, 8411, m_nLowPressureSet},
        {4, 8421, m_pPredef->m_nSurfaceAreaSet},
        {4, 8431, m_pPredef->m_nAdsorptionSet},
        {4, 8431, m_pPredef->m_nDesorptionSet},
    };
    for (int i = 0; i < 4; ++i) {
        for (int n = 0; n < lists[i].nCount; ++n)
            m_pCombos[i]->AddItem(CStr(lists[i].nFirstText + 2 * static_cast<UINT>(n)), n, n == lists[i].nSelected);
    }
    if (m_nState == 1 || m_nState == 2) {
        for (CZVComboBoxField* pCombo : m_pCombos)
            pCombo->Enable(false);
        for (CZVCheckField* pCheck : m_pChecks)
            pCheck->Enable(false);
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->EnableWindow(FALSE);
    }
    // Clears the modified mark after the lists have been filled, so that the dialog starts out as
    // unchanged.
    SetModified(false);
    return bResult;
}

// With nothing selected the stored choice is kept. An item without data falls back to its
// position, which is the same number because the lists are filled in order from 0.
int CGasAdsInsPPredefEditor::Choice(CZVComboBoxField* pCombo, int nFallback) const
{
    const int nIndex = pCombo->GetSelection();
    if (nIndex < 0)
        return nFallback;
    const LONG nData = pCombo->GetItemData(nIndex);
    return nData == CZVListBoxBase::kItemDataNone ? nIndex : static_cast<int>(nData);
}

bool CGasAdsInsPPredefEditor::QueryOK()
{
    if (!CMessageFormDlg::QueryOK())
        return false;
    const int nLow = Choice(m_pCombos[0], m_nLowPressureSet);
    const int nSurface = Choice(m_pCombos[1], m_pPredef->m_nSurfaceAreaSet);
    const int nAdsorption = Choice(m_pCombos[2], m_pPredef->m_nAdsorptionSet);
    const int nDesorption = Choice(m_pCombos[3], m_pPredef->m_nDesorptionSet);
    // Adds up the rows that would result: 1 row in the grid, low-pressure choice 2 with 3 points,
    // surface-area choice 1 with 5 and isotherm choice 1 on both branches with 10 each make 29. A
    // value found in two sets counts twice.
    const std::size_t n = static_cast<std::size_t>(m_pGrid ? m_pGrid->GetDataRowCount() : 0) +
                          predefined::LowPressureSet(nLow).size() + predefined::IsothermSet(nAdsorption).size() +
                          predefined::IsothermSet(nDesorption).size() + predefined::SurfaceAreaSet(nSurface).size() +
                          (m_pPredef->m_bAdd0984Rising ? 1 : 0) + (m_pPredef->m_bAdd0984Falling ? 1 : 0) +
                          (m_pPredef->m_bAdd10Rising ? 1 : 0);
    // A maximum of 0 means that no limit is applied here.
    if (m_pGrid && m_pGrid->GetMaxRows() > 0 && n > static_cast<std::size_t>(m_pGrid->GetMaxRows())) {
        LogPostErrorId(IDS_TABLE_TOO_MANY_ROWS, this);
        return false;
    }
    // The combo choices are stored after the row check, so a refused OK leaves the previous set
    // numbers unchanged.
    m_pPredef->m_nLowPressureSet = static_cast<WORD>(nLow);
    m_pPredef->m_nSurfaceAreaSet = static_cast<WORD>(nSurface);
    m_pPredef->m_nAdsorptionSet = static_cast<WORD>(nAdsorption);
    m_pPredef->m_nDesorptionSet = static_cast<WORD>(nDesorption);
    if (m_pEditor)
        m_pEditor->SetModified(true);
    return true;
}

bool CGasAdsInsPPredefEditor::CanCancel()
{
    return AskDiscardDialogChanges(*this, *m_pPredef);
}
