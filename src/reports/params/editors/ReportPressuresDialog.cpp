/*
 * Runs the modal dialogs in which a report's pressure range, the marks on its measured points and
 * an optional interpolation table are edited. RunReportPressuresDialogFor picks the plain or the
 * BET form from the request, and the sub-editors work directly on the tables the request points
 * to. Constructors create the fields and connect the click handlers, while anything that needs
 * existing windows waits for OnInitDialog. Preset pressures are merged into the first ascending
 * stretch of the interpolation table, whose end index is carried from one insertion to the next.
 */
#include "reports/params/editors/ReportPressuresDialog.h"

#include <cmath>
#include <new>

#include "analysiscond/PressureTable.h"
#include "analysiscond/editors/PTableRules.h"
#include "analysiscond/editors/PressTableEditor.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportPressuresHook.h"
#include "reports/params/editors/PressureRangeSubEditor.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVGridField.h"
#include "ui/ZVRadioField.h"

// ---- preset points --------------------------------------------------------------------------

WORD FindRisingRunEnd(const CPressureTable& table)
{
    // Only a strictly lower row ends the run, so equal neighbours stay in it: for 0.1, 0.2, 0.2,
    // 0.15 the drop is found at i = 3 and the result is 2.
    const WORD n = table.GetCount();
    for (WORD i = 1; i < n; ++i)
        if (table.GetRow(i).GetValue(1) < table.GetRow(static_cast<WORD>(i - 1)).GetValue(1))
            return static_cast<WORD>(i - 1);
    return n > 0 ? static_cast<WORD>(n - 1) : 0;
}

namespace {

// One value into the rising run ending at nEnd. A run of the first row
// alone, followed by lower rows, takes a higher value after that row (the
// general rule would put it before and break the ascending order).
void InsertPreset(CPressureTable& table, double x, WORD& nEnd)
{
    // With rows 0.5 and 0.3 the run is row 0 alone: 0.6 goes in at index 1 and gives 0.5, 0.6,
    // 0.3, and the run now ends at 1. A value below 0.5 falls through to the general rule, as does
    // everything when the table has fewer than two rows.
    if (table.GetCount() >= 2 && nEnd == 0) {
        const double c = table.GetRow(0).GetValue(1);
        if (std::fabs(x - c) < CPressureTableBase::kSameTarget)
            return;
        if (x > c) {
            table.Insert(CPressureData(0.0, x, 0.0, 0.0, 0), 1);
            nEnd = 1;
            return;
        }
    }
    table.InsertAscending(x, nEnd);
}

} // namespace

void InsertPresetPressures(CPressureTable& table, int nChoice)
{
    // An empty set returns before the table is touched, so a lone placeholder row survives it.
    const std::vector<double>& values = predefined::LowPressureSet(nChoice);
    if (values.empty())
        return;
    WORD nEnd = FindRisingRunEnd(table);
    // The comparison is exact, so a single row that merely lies close to the minimum is kept.
    // Deleting the placeholder leaves an empty table, for which the run end is 0.
    if (table.GetCount() == 1 && table.GetRow(0).GetValue(1) == ptable::kMinPressure) {
        table.Delete(0);
        nEnd = 0;
    }
    for (double x : values) {
        // Tested before each value, since every insertion can bring the table to its limit; the
        // values inserted so far stay.
        if (table.GetCount() >= kReportPressureMaxRows)
            break;
        InsertPreset(table, x, nEnd);
    }
}

// ---- the measured points ----------------------------------------------------------------------

CReportPressuresSubEdit::CReportPressuresSubEdit(CPressureTable* pTable, CZVBaseView* pView, WORD nReportCode,
                                                 bool bHighRange)
    : CPTable(pView, IDC_POINTS_GRID, LAYOUT_POINTS, pTable, bHighRange, kReportPressureMaxRows),
      m_nReportCode(nReportCode)
{
    if (pView)
        pView->SetActiveField(GetGridField());
    m_pClearAll = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_CLEAR_ALL_MARKS)));
    m_pMarkAll = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_MARK_ALL)));
    m_pClearAll->AddHandler<EVT_CLICK>(this, &CReportPressuresSubEdit::OnClearAll, IDC_CLEAR_ALL_MARKS);
    m_pMarkAll->AddHandler<EVT_CLICK>(this, &CReportPressuresSubEdit::OnMarkAll, IDC_MARK_ALL);
}

CReportPressuresSubEdit::~CReportPressuresSubEdit()
{
    // The handlers point at this object, so they are removed before it goes away; both buttons
    // must still exist at this point.
    m_pClearAll->RemoveHandler<EVT_CLICK>(this, &CReportPressuresSubEdit::OnClearAll);
    m_pMarkAll->RemoveHandler<EVT_CLICK>(this, &CReportPressuresSubEdit::OnMarkAll);
}

void CReportPressuresSubEdit::Refresh()
{
    // The sub-editor is created in the dialog's constructor, before the grid has a window, so an
    // early call does nothing. OnInitDialog calls again once the controls exist.
    if (!GetGridField()->GetSafeHwnd())
        return;
    Rebuild();
    ShowAssignmentColumn(m_nReportCode, kMarkColumnWidth);
}

void CReportPressuresSubEdit::SetAllMarks(bool bOn)
{
    // The marks change in the table first; showing the column again then brings the new state to
    // the grid.
    SetAssignmentForAll(m_nReportCode, bOn);
    ShowAssignmentColumn(m_nReportCode, kMarkColumnWidth);
}

int CReportPressuresSubEdit::OnClearAll(zEvent* /*pEvt*/)
{
    SetAllMarks(false);
    return 1;
}

int CReportPressuresSubEdit::OnMarkAll(zEvent* /*pEvt*/)
{
    SetAllMarks(true);
    return 1;
}

// ---- the interpolation table --------------------------------------------------------------------

CReportInterpTableSubEditor::CReportInterpTableSubEditor(CPressureTable* pTable, CZVBaseView* pView, int nLayout)
    : CPTable(pView, IDC_INTERP_GRID, nLayout, pTable, false, kReportPressureMaxRows),
      m_pView(pView)
{
    const UINT ids[4] = {IDC_INTERP_INSERT, IDC_INTERP_DELETE, IDC_INTERP_CLEAR, IDC_INTERP_APPEND};
    for (int i = 0; i < 4; ++i)
        m_pRowButtons[i] = new CZVButtonField(ids[i]);
    // AttachButtons takes insert, delete, clear and append in that order, which is why the ids
    // array is not in numerical order.
    AttachButtons(m_pRowButtons[0], m_pRowButtons[1], m_pRowButtons[2], m_pRowButtons[3]);
    m_pPresets = static_cast<CZVButtonField*>(AddField(new CZVButtonField(IDC_INTERP_PRESETS)));
    m_pPresets->AddHandler<EVT_CLICK>(this, &CReportInterpTableSubEditor::OnPresets, IDC_INTERP_PRESETS);
    DisableFieldWhenReadOnly(GetGridField(), true, true);
    for (CZVButtonField* pButton : m_pRowButtons)
        DisableFieldWhenReadOnly(pButton, true, true);
    DisableFieldWhenReadOnly(m_pPresets, true, true);
}

CReportInterpTableSubEditor::~CReportInterpTableSubEditor()
{
    m_pPresets->RemoveHandler<EVT_CLICK>(this, &CReportInterpTableSubEditor::OnPresets);
}

void CReportInterpTableSubEditor::Enable(bool bOn)
{
    if (bOn)
        EnableAll();
    else
        DisableAll();
    if (m_pView)
        m_pView->EnableControl(IDC_INTERP_GRID, bOn);
    // The argument is the read-only state, hence the negation.
    SetEditable(!bOn);   // the row buttons follow (UpdateButtons)
    // The preset sets hold relative pressures, so the button is hidden for an absolute table and
    // its enabled state is left alone there.
    const bool bRelative = GetLayout() == LAYOUT_RELATIVE_LIST;
    if (m_pView)
        m_pView->ShowControl(IDC_INTERP_PRESETS, bRelative ? 1 : 0);
    if (bRelative)
        m_pPresets->Enable(bOn);
}

int CReportInterpTableSubEditor::OnPresets(zEvent* /*pEvt*/)
{
    // Each click builds a new dialog, so the selection starts at the default choice 3 and not at
    // the one used last.
    CReportPresetDialog dlg(m_pView ? m_pView->GetViewWindow() : nullptr);
    if (dlg.RunModal()) {
        // The presets go into the table behind the grid's back, so the grid has to be rebuilt from
        // it before the view is marked as modified.
        InsertPresetPressures(*GetTable(), dlg.GetChoice());
        Rebuild();
        if (m_pView)
            m_pView->SetModified(true);
    }
    return 1;
}

// ---- the dialogs --------------------------------------------------------------------------------

CReportPressuresDialog::CReportPressuresDialog(CWnd* pParent, UINT nTemplateId, CPressureTable* pPoints,
                                               bool bHighRange, WORD nReportCode, const CStr& strTitle,
                                               CPressureRange* pRange)
    : CMessageFormDlg(SCreate{nTemplateId, pParent, false, strTitle}),
      m_pRange(pRange)
{
    // AttachToForm reaches the creator that InstallReportParamEditors registers, so the
    // registration has to come before any of these dialogs is built.
    m_pRangeEditor =
        pRange->AttachToForm(this, IDC_RANGE_LOW, IDC_RANGE_LOW_UNITS, IDC_RANGE_HIGH, IDC_RANGE_HIGH_UNITS);
    if (pPoints)
        m_pPoints = new CReportPressuresSubEdit(pPoints, this, nReportCode, bHighRange);
}

CReportPressuresDialog::~CReportPressuresDialog() = default;

BOOL CReportPressuresDialog::OnInitDialog()
{
    // The base call comes first because both branches below need the controls' windows.
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    if (m_pPoints) {
        m_pPoints->Refresh();
    } else {
        // m_pPoints stays null without a pressure table, so no sub-editor looks after these
        // controls and they are disabled by id. An id with no control in the template is skipped.
        for (UINT nId : {IDC_CLEAR_ALL_MARKS, IDC_MARK_ALL, IDC_POINTS_GRID})
            if (CWnd* pWnd = GetDlgItem(static_cast<int>(nId)))
                pWnd->EnableWindow(FALSE);
    }
    return bResult;
}

CReportPressuresDialogBET::CReportPressuresDialogBET(CWnd* pParent, UINT nTemplateId, CPressureTable* pPoints,
                                                     bool bHighRange, WORD nReportCode, const CStr& strTitle,
                                                     CPressureRange* pRange, CPressureTable* pInterpTable,
                                                     WORD* pUseInterpTable)
    : CReportPressuresDialog(pParent, nTemplateId, pPoints, bHighRange, nReportCode, strTitle, pRange),
      m_pInterpTable(pInterpTable),
      m_pUseInterpTable(pUseInterpTable)
{
    // The check box is bound to the caller's flag, so that variable must outlive the dialog.
    m_pUseTable = static_cast<CZVCheckField*>(AddField(new CZVCheckField(IDC_USE_INTERP_TABLE, m_pUseInterpTable)));
    m_pUseTable->AddHandler<EVT_CLICK>(this, &CReportPressuresDialogBET::OnUseTableClicked, IDC_USE_INTERP_TABLE);
    m_pInterp = new CReportInterpTableSubEditor(
        m_pInterpTable, this,
        pRange->IsRelative() ? CPTable::LAYOUT_RELATIVE_LIST : CPTable::LAYOUT_ABSOLUTE_LIST);
}

CReportPressuresDialogBET::~CReportPressuresDialogBET()
{
    m_pUseTable->RemoveHandler<EVT_CLICK>(this, &CReportPressuresDialogBET::OnUseTableClicked);
}

BOOL CReportPressuresDialogBET::OnInitDialog()
{
    const BOOL bResult = CReportPressuresDialog::OnInitDialog();
    // The first state of the table comes from the check box, which can be read only after the base
    // has set up the controls; later clicks repeat the same step.
    m_pInterp->Enable(m_pUseTable->IsChecked());
    return bResult;
}

int CReportPressuresDialogBET::OnUseTableClicked(zEvent* /*pEvt*/)
{
    m_pInterp->Enable(m_pUseTable->IsChecked());
    return 0;
}

CReportPresetDialog::CReportPresetDialog(CWnd* pParent, WORD nChoice)
    : CMessageFormDlg(pParent, IDD_REPORT_PRESETS),
      m_nChoice(nChoice)
{
    // The radio group stores the choice in m_nChoice, counted from the first button: the default 3
    // is button 11464.
    m_pChoice = new CZVRadioField(IDC_PRESET_FIRST, IDC_PRESET_LAST, &m_nChoice);
    AddField(m_pChoice);
}

CReportPresetDialog::~CReportPresetDialog() = default;

// ---- registration -------------------------------------------------------------------------------

bool RunReportPressuresDialogFor(const SReportPressuresRequest& request)
{
    // A missing range gives the same false as a cancelled dialog, so the caller cannot tell the
    // two apart.
    if (request.pRange == nullptr)
        return false;
    // The BET form needs both the table and the flag that switches it on; a request with just one
    // of them gets the plain form.
    if (request.pInterpTable != nullptr && request.pUseInterpTable != nullptr) {
        CReportPressuresDialogBET dlg(request.pParent, IDD_REPORT_PRESSURES_BET, request.pPoints, request.bHighRange,
                                      request.nReportCode, request.strTitle, request.pRange, request.pInterpTable,
                                      request.pUseInterpTable);
        return dlg.RunModal();
    }
    CReportPressuresDialog dlg(request.pParent, IDD_REPORT_PRESSURES, request.pPoints, request.bHighRange,
                               request.nReportCode, request.strTitle, request.pRange);
    return dlg.RunModal();
}

void InstallReportParamEditors()
{
    // The framework gets the addresses of these two functions, so their signatures must stay in
    // step with its setters.
    SetPressureRangeEditorCreator(&CPressureRangeSubEditor::Create);
    SetReportPressuresDialog(&RunReportPressuresDialogFor);
}
