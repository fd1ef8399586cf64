/*
 * Edits the settings of the MP-method report in three kinds of form that share one
 * CMPMethodReportType: the main options, the table columns and a plot. Fields are mostly bound
 * straight to the settings, so a change reaches the report as it is made, and each constructor
 * takes its snapshot before it changes or binds anything. The main editor's list leads to the
 * other forms: a row's data is the sub-report number, 0 for the columns and 1 to 4 for plots 0 to
 * 3. A plot editor keeps a pointer to the main editor and refills that list when its kind changes
 * or its settings are read back.
 */
#include "reports/mesopore/editors/MPEditors.h"

#include <algorithm>

#include "core/EditorRegistry.h"
#include "reports/framework/ReportEditRules.h"
#include "storage/FileSubsystem.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

constexpr UINT IDS_TABULAR = 7410;
constexpr UINT IDS_COLUMN_KIND = 7420;
constexpr UINT IDS_OVERLAY_KIND = 7430;
// Longest column kind name, in characters, that FillCombos puts in a combo; longer strings are cut
// to it.
constexpr int kKindNameLength = 31;

// The unit family of a plot's y axis. Kind 2 has no case of its own and takes the volume units of
// the default, as would a number outside 2 to 5.
CUnitsType PlotUnits(int nKind)
{
    switch (nKind) {
    case 3:
        return DifferentialVolume_T::Instance();
    case 4:
        return SurfaceArea_T::Instance();
    case 5:
        return DifferentialArea_T::Instance();
    default:
        return Volume_T::Instance();
    }
}

} // namespace

// ---- shared -----------------------------------------------------------------------------------------

CMPEditorBase::CMPEditorBase(UINT nFormId, CContainer* pFrame, CMPMethodReportType& type)
    : CReportTypeEditorBase(nFormId, pFrame, type), m_type(type)
{
}

CMPEditorBase::CMPEditorBase(UINT nFormId, CContainer* pFrame, CMPMethodReportType& type, CDataContainer& edited)
    : CReportTypeEditorBase(nFormId, pFrame, type, edited), m_type(type)
{
}

// ---- main editor ----------------------------------------------------------------------------------------

CMPEditor::CMPEditor(CMPMethodReportType& type, CContainer* pFrame) : CMPEditorBase(IDD_MP_OPTIONS, pFrame, type)
{
    // Taken before the equation is corrected below, so the snapshot still holds the value the
    // report came with.
    SnapshotObject();
    // The form offers Halsey and Harkins-Jura alone.
    if (type.m_nEquation > 1)
        type.m_nEquation = 0;
    // The field stores 0 for Halsey and 1 for Harkins-Jura in the settings themselves; OnCurve
    // reads that number to choose which curve editor to open.
    Add(new CZVRadioField(IDC_MP_HALSEY, IDC_MP_HARKINS, &type.m_nEquation));
    auto* pCurve = Add(new CZVButtonField(IDC_MP_CURVE));
    pCurve->AddHandler<EVT_CLICK>(this, &CMPEditor::OnCurve, IDC_MP_CURVE);
    auto* pPressures = Add(new CZVButtonField(IDC_MP_PRESSURES));
    pPressures->AddHandler<EVT_CLICK>(this, &CMPEditor::OnPressures, IDC_MP_PRESSURES);
    auto* pOpen = Add(new CZVButtonField(IDC_MP_OPEN));
    pOpen->AddHandler<EVT_CLICK>(this, &CMPEditor::OnOpen, IDC_MP_OPEN);
    m_pList = Add(new CZVCheckListBoxField(IDC_MP_LIST));
    m_pList->AddHandler<EVT_CHECK>(this, &CMPEditor::OnCheck, IDC_MP_LIST);
    m_pList->AddHandler<EVT_DBLCLK>(this, &CMPEditor::OnOpen, IDC_MP_LIST);
    Finish();
    // Comes after Finish because FillList returns without doing anything while the list has no
    // window.
    FillList();
}

void CMPEditor::RefreshFromInterface()
{
    // The base goes first: the rows below are built from m_type, so they must be read after the
    // settings are back.
    CMPEditorBase::RefreshFromInterface();
    FillList();
}

void CMPEditor::FillList()
{
    if (m_pList == nullptr || m_pList->GetSafeHwnd() == nullptr)
        return;
    const int nSelected = m_pList->GetSelection();
    // OnCheck returns at once while this is set, so marks made during the refill are not taken for
    // the user's own toggles and written back.
    m_bFilling = true;
    // Showing the list again (other display units, a plot of another kind)
    // changes no option: its selection commits without marking them changed.
    const bool bWasEnabled = m_pList->SetEnabled(false);
    m_pList->ResetContent();
    int n = m_pList->AddItem(CStr(IDS_TABULAR), 0, false);
    m_pList->MarkItem(n, m_type.m_aEnable[0] != 0);
    for (int i = 0; i < 4; ++i) {
        const int kind = m_type.m_aPlots[static_cast<std::size_t>(i)].m_nPlotKind;
        // A plot whose kind is outside 2 to 5 gets no row, so row numbers and enable words can
        // differ. With kinds 2, 0, 5 and 3 the rows carry the data 0, 1, 3 and 4, and row 2 stands
        // for m_aEnable[3].
        if (kind < 2 || kind > 5)
            continue;
        // The entry's data is its enable word, whatever entries are missing.
        n = m_pList->AddItem(CMPMethodReportType::PlotKindName(kind), i + 1, false);
        m_pList->MarkItem(n, m_type.m_aEnable[static_cast<std::size_t>(i + 1)] != 0);
    }
    if (nSelected >= 0)
        m_pList->SetSelection(nSelected, true);
    // Puts back the state found above rather than plain true, so a list that was disabled before
    // the refill stays disabled.
    m_pList->SetEnabled(bWasEnabled);
    m_bFilling = false;
}

int CMPEditor::OnCheck(zEvent* pEvt)
{
    if (m_bFilling || pEvt == nullptr || m_pList == nullptr)
        return 0;
    // The event gives the row; the enable word comes from the row's data, since skipped plots
    // shift the rows.
    const int nItem = static_cast<int>(pEvt->param1);
    const LONG word = m_pList->GetItemData(nItem);
    if (word < 0 || word > 4)
        return 0;
    const bool bChecked = m_pList->IsChecked(nItem);
    // In a locked editor the box has already changed on screen, so the mark is turned back and the
    // settings are left alone. The filling flag keeps that correction from being handled as
    // another toggle.
    if (IsLocked()) {
        m_bFilling = true;
        m_pList->MarkItem(nItem, !bChecked);
        m_bFilling = false;
        return 0;
    }
    m_type.m_aEnable[static_cast<std::size_t>(word)] = bChecked ? 1 : 0;
    SetModified(true);
    return 0;
}

int CMPEditor::OnOpen(zEvent* /*pEvt*/)
{
    if (m_pList == nullptr)
        return 0;
    const int nSelected = m_pList->GetSelection();
    if (nSelected < 0)
        return 0;
    // Passes the row's data, not its position, so the right sub-report opens even when a plot has
    // no row.
    OpenSubReportEditor(static_cast<int>(m_pList->GetItemData(nSelected)));
    return 0;
}

// Brings up the editor of one sub-report. The columns have a form of their own and go through
// OpenChildFrame with its id. The plots share one form id, so the open frames are searched first
// and a new one is made only when none shows plot s - 1.
void CMPEditor::OpenSubReportEditor(int s)
{
    if (s < 0 || s > 4)
        return;
    CContainer* pFrame = GetOwnerContainer();
    if (s == 0) {
        if (!CDialogTemplateSize(IDD_MP_COLUMNS).IsValid() || pFrame == nullptr)
            return;
        // The frame of a form is found by the form id of the editor in it.
        auto make = [this](CContainer* pChild) { new CMPColumnEditor(m_type, pChild); };
        pFrame->OpenChildFrame(this, IDD_MP_COLUMNS, make, nullptr, /*bActivateOpen=*/true);
        return;
    }
    if (!CDialogTemplateSize(IDD_MP_PLOT).IsValid() || pFrame == nullptr)
        return;
    // Plot editors share their form: each plot's frame is told apart by
    // the plot its editor shows.
    for (int i = 0; i < pFrame->GetChildFrameCount(); ++i) {
        CContainer* pChild = pFrame->GetChildFrame(i);
        if (pChild == nullptr)
            continue;
        // Child frames can also hold the column or curve editor, which the cast passes over. Plot
        // indexes start at 0 and sub-report numbers at 1, so s = 3 looks for the editor of plot 2.
        for (Editor* pEditor : pChild->GetEditors())
            if (auto* pPlot = dynamic_cast<CMPPlotEditor*>(pEditor);
                pPlot != nullptr && pPlot->GetPlotIndex() == s - 1) {
                pFrame->ShowChildFrame(i, SW_SHOW);
                pFrame->ActivateChildFrame(i);
                return;
            }
    }
    // Passes this editor on as the plot editor's main editor, so that a change of kind there can
    // rename the row here.
    auto make = [this, s](CContainer* pChild) { new CMPPlotEditor(m_type, s - 1, this, pChild); };
    pFrame->OpenNewChildFrame(this, nullptr, make);
}

void CMPEditor::OnUnitsChanged()
{
    CMPEditorBase::OnUnitsChanged();
    FillList();
}

int CMPEditor::OnCurve(zEvent* /*pEvt*/)
{
    CContainer* pFrame = GetOwnerContainer();
    if (pFrame == nullptr)
        return 0;
    // Read once and copied into the lambda, so the form id and the editor built in it follow the
    // same equation.
    const bool bHarkins = m_type.m_nEquation == 1;
    auto make = [this, bHarkins](CContainer* pChild) {
        if (bHarkins)
            new HarkinsEditor(pChild, &m_type.m_Harkins, this);
        else
            new HalseyEditor(pChild, &m_type.m_Halsey, this);
    };
    pFrame->OpenChildFrame(this, bHarkins ? IDD_HARKINS_EDITOR : IDD_HALSEY_EDITOR, make, nullptr,
                           /*bActivateOpen=*/true);
    return 0;
}

int CMPEditor::OnPressures(zEvent* /*pEvt*/)
{
    if (m_type.EditReportPressures(this))
        SetModified(true);
    return 0;
}

// ---- columns ------------------------------------------------------------------------------------------------

CMPColumnEditor::CMPColumnEditor(CMPMethodReportType& type, CContainer* pFrame)
    : CMPEditorBase(IDD_MP_COLUMNS, pFrame, type, type.m_Columns)
{
    SnapshotObject();
    // Must precede the combos' first display: they are bound to m_aKinds, the editor's own copy of
    // the kinds, and not to the column record.
    LoadKinds();
    // Columns are counted from 0 here, so 2 to 5 are the third to sixth. Column 4, for example,
    // has control 11025 and slot 2 in both arrays.
    for (int c = 2; c < 6; ++c) {
        const std::size_t k = static_cast<std::size_t>(c - 2);
        const UINT nID = IDC_MP_COLUMN_BASE + static_cast<UINT>(c);
        m_aCombos[k] = Add(new CZVComboBoxTypedField<int>(nID, &m_aKinds[k]));
        m_aCombos[k]->AddHandler<EVT_SELCHANGE>(this, &CMPColumnEditor::OnSelect, nID);
    }
    FillCombos();
    Finish();
    if (IsLocked())
        for (auto* pCombo : m_aCombos)
            pCombo->Enable(false);
}

void CMPColumnEditor::LoadKinds()
{
    for (int c = 2; c < 6; ++c)
        m_aKinds[static_cast<std::size_t>(c - 2)] = m_type.m_Columns.GetColumn(static_cast<WORD>(c)).GetKindWord();
}

void CMPColumnEditor::RefreshFromInterface()
{
    CMPEditorBase::RefreshFromInterface();
    LoadKinds();
    for (auto* pCombo : m_aCombos)
        if (pCombo->GetSafeHwnd() != nullptr)
            pCombo->UpdateFromValue();
}

void CMPColumnEditor::FillCombos()
{
    for (auto* pCombo : m_aCombos) {
        pCombo->ResetContent();
        for (int kind = 0; kind <= 6; ++kind) {
            CStr name(IDS_COLUMN_KIND + static_cast<UINT>(kind));
            if (name.GetLength() > kKindNameLength)
                name = name.Left(kKindNameLength);
            // The entry's data is the kind number, which is what the combo matches against
            // m_aKinds and what OnSelect reads back.
            pCombo->AddEntry(name, kind);
        }
        if (pCombo->GetSafeHwnd() != nullptr)
            pCombo->UpdateFromValue();
    }
}

void CMPColumnEditor::OnUnitsChanged()
{
    CMPEditorBase::OnUnitsChanged();
    FillCombos();
}

int CMPColumnEditor::OnSelect(zEvent* pEvt)
{
    if (pEvt == nullptr)
        return 0;
    // Recovers the column from the control id: 11025 - 11021 = 4. This holds only while the four
    // combo ids follow IDC_MP_COLUMN_BASE in column order.
    const int c = static_cast<int>(pEvt->id) - static_cast<int>(IDC_MP_COLUMN_BASE);
    if (c < 2 || c > 5)
        return 0;
    auto* pCombo = m_aCombos[static_cast<std::size_t>(c - 2)];
    const int nSel = pCombo->GetSelection();
    if (nSel < 0)
        return 0;
    m_aKinds[static_cast<std::size_t>(c - 2)] = static_cast<int>(pCombo->GetItemData(nSel));
    // The combo's value lives in m_aKinds, so the choice has to be copied into the column record
    // for the report to see it.
    m_type.m_Columns.SetColumnKind(static_cast<WORD>(c),
                                   static_cast<MPColumnEnum>(m_aKinds[static_cast<std::size_t>(c - 2)]));
    SetModified(true);
    return 0;
}

// ---- plots ----------------------------------------------------------------------------------------------------

std::vector<int> CMPPlotEditor::OverlayChoices(int nKind)
{
    std::vector<int> out;
    // The order of this list is the order shown. The plot's own kind is left out, and candidate 6
    // is offered only for kinds below 4: kind 3 gives 0, 1, 6, 2, 4, 5, while kind 4 gives 0, 1,
    // 2, 3, 5.
    for (int candidate : {0, 1, 6, 2, 3, 4, 5})
        if (candidate != nKind && (candidate != 6 || nKind < 4))
            out.push_back(candidate);
    return out;
}

// The index is clamped in the same way for the base's record, m_plot and m_nPlot, so all three
// mean the same plot; an nPlot of 7 gives plot 3.
CMPPlotEditor::CMPPlotEditor(CMPMethodReportType& type, int nPlot, CMPEditor* pMain, CContainer* pFrame)
    : CMPEditorBase(IDD_MP_PLOT, pFrame, type, type.m_aPlots[static_cast<std::size_t>(std::clamp(nPlot, 0, 3))]),
      m_plot(type.m_aPlots[static_cast<std::size_t>(std::clamp(nPlot, 0, 3))]),
      m_nPlot(std::clamp(nPlot, 0, 3)),
      m_pMain(pMain)
{
    SnapshotObject();
    // The check boxes write straight into the plot's flags: 0 for the line, 1 for the markers, 2
    // for the automatic x range and 3 for the automatic y range.
    m_pLine = Add(new CZVCheckField(IDC_MP_LINE, reinterpret_cast<WORD*>(&m_plot.SelectFlag(0))));
    m_pMarkers = Add(new CZVCheckField(IDC_MP_MARKERS, reinterpret_cast<WORD*>(&m_plot.SelectFlag(1))));
    m_pLine->AddHandler<EVT_CLICK>(this, &CMPPlotEditor::OnDrawCheck, IDC_MP_LINE);
    m_pMarkers->AddHandler<EVT_CLICK>(this, &CMPPlotEditor::OnDrawCheck, IDC_MP_MARKERS);
    // The combo below has entries for kinds 2 to 5 alone, so any other number is replaced before
    // the field is bound to it.
    if (m_plot.m_nPlotKind < 2 || m_plot.m_nPlotKind > 5)
        m_plot.m_nPlotKind = 2;
    m_pKind = Add(new CZVComboBoxTypedField<int>(IDC_MP_KIND, &m_plot.m_nPlotKind));
    for (int kind = 2; kind <= 5; ++kind)
        m_pKind->AddEntry(CStr(IDS_OVERLAY_KIND + static_cast<UINT>(kind)), kind);
    m_pKind->AddHandler<EVT_SELCHANGE>(this, &CMPPlotEditor::OnKind, IDC_MP_KIND);
    m_pOverlay = Add(new CZVComboBoxTypedField<MPOverlayEnum>(IDC_MP_OVERLAY, &m_plot.m_nOverlay));
    FillOverlays();

    const CUnitList x(SmallLength_T::Instance());
    auto* pAutoX = Add(new CZVCheckField(IDC_MP_AUTO_X, reinterpret_cast<WORD*>(&m_plot.SelectFlag(2))));
    auto* pXMin = Add(new CZVNumericEditField<double>(IDC_MP_X_MIN, &m_plot.AxisLimits(0).x, 7, 1, 11057, 0, x));
    auto* pXMax = Add(new CZVNumericEditField<double>(IDC_MP_X_MAX, &m_plot.AxisLimits(1).x, 7, 1, 0, 11051, x));
    pXMin->SetLimits(0.0, 10000.0);
    pXMax->SetLimits(0.0, 10000.0);
    // A limit can be typed only while the automatic range of its axis is unchecked; the y limits
    // below follow the same rule.
    pAutoX->EnableWhenUnchecked(pXMin, true);
    pAutoX->EnableWhenUnchecked(pXMax, true);
    const CUnitList y(PlotUnits(m_plot.m_nPlotKind));
    auto* pAutoY = Add(new CZVCheckField(IDC_MP_AUTO_Y, reinterpret_cast<WORD*>(&m_plot.SelectFlag(3))));
    auto* pYMin = Add(new CZVNumericEditField<double>(IDC_MP_Y_MIN, &m_plot.AxisLimits(0).y, 10, 4, 11060, 0, y));
    auto* pYMax = Add(new CZVNumericEditField<double>(IDC_MP_Y_MAX, &m_plot.AxisLimits(1).y, 10, 4, 0, 11052, y));
    pYMin->SetLimits(-9999.0, 9999.0);
    pYMax->SetLimits(-9999.0, 9999.0);
    new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    pAutoY->EnableWhenUnchecked(pYMin, true);
    pAutoY->EnableWhenUnchecked(pYMax, true);
    // Kept because the y units change with the kind, and set before ShowKindUnits, which uses both
    // pointers without a check. The x fields keep one unit and need no member.
    m_pYMin = pYMin;
    m_pYMax = pYMax;
    Finish();
    ShowKindUnits();
}

void CMPPlotEditor::ShowKindUnits()
{
    // The clamp keeps the caption within its four strings: kind 4 takes 7437 + 2 = 7439.
    const int nKind = std::clamp(m_plot.m_nPlotKind, 2, 5);
    SetUnitsCaption(CStr(IDS_MP_PLOT_UNITS + static_cast<UINT>(nKind - 2)), CUnitList(CircleArea_T::Instance()));
    for (CZVNumericEditField<double>* pField : {m_pYMin, m_pYMax})
        pField->SetUnits(CUnitList(PlotUnits(nKind)));
}

void CMPPlotEditor::FillOverlays()
{
    // OverlayChoices leaves out the plot's own kind, so an overlay equal to it would have no
    // entry. A plot with overlay 3 that is switched to kind 3 falls back to overlay 0, which is in
    // the list for every plot kind.
    if (static_cast<int>(m_plot.m_nOverlay) == m_plot.m_nPlotKind)
        m_plot.m_nOverlay = static_cast<MPOverlayEnum>(0);
    m_pOverlay->ResetContent();
    for (int candidate : OverlayChoices(m_plot.m_nPlotKind))
        m_pOverlay->AddEntry(CStr(IDS_OVERLAY_KIND + static_cast<UINT>(candidate)),
                             static_cast<MPOverlayEnum>(candidate));
    if (m_pOverlay->GetSafeHwnd() != nullptr)
        m_pOverlay->UpdateFromValue();
}

void CMPPlotEditor::RefreshFromInterface()
{
    // The combos show the plot read back; they store nothing meanwhile.
    const bool bKindCommits = m_pKind->IsAutoCommit();
    const bool bOverlayCommits = m_pOverlay->IsAutoCommit();
    m_pKind->SetAutoCommit(false);
    m_pOverlay->SetAutoCommit(false);
    // Reads the plot back first, since the overlay list, the units and the caption below all
    // depend on its kind.
    CMPEditorBase::RefreshFromInterface();
    FillOverlays();
    ShowKindUnits();
    m_pKind->SetAutoCommit(bKindCommits);
    m_pOverlay->SetAutoCommit(bOverlayCommits);
    if (m_pMain != nullptr)
        m_pMain->FillList();
}

int CMPPlotEditor::OnDrawCheck(zEvent* pEvt)
{
    if (pEvt == nullptr)
        return 0;
    // One of the two drawings stays: clearing the second sets the other.
    if (m_plot.SelectFlag(0) == 0 && m_plot.SelectFlag(1) == 0) {
        // The event id tells which box was just cleared, and the other one is set. With the line
        // on and the markers off, clearing the line turns the markers on. The flag is changed
        // directly, so its box must then be told to show it.
        if (pEvt->id == IDC_MP_LINE) {
            m_plot.SelectFlag(1) = 1;
            m_pMarkers->UpdateFromValue();
        } else {
            m_plot.SelectFlag(0) = 1;
            m_pLine->UpdateFromValue();
        }
    }
    SetModified(true);
    return 0;
}

int CMPPlotEditor::OnKind(zEvent* /*pEvt*/)
{
    const int nSel = m_pKind->GetSelection();
    // The new kind is stored before the calls below, which all read it from the plot: the overlay
    // choices, the y units with the caption, and the main list's row name.
    if (nSel >= 0)
        m_plot.m_nPlotKind = static_cast<int>(m_pKind->GetItemData(nSel));
    FillOverlays();
    ShowKindUnits();
    SetModified(true);
    if (m_pMain != nullptr)
        m_pMain->FillList();
    return 0;
}

namespace {

bool OpenMPEditor(CMPMethod& type, void* pParentWindow)
{
    // The hook's window arrives untyped and is cast without a check of its type, so callers must
    // pass a CContainer. False means that no editor was created.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_MP_OPTIONS).IsValid())
        return false;
    new CMPEditor(type, pFrame);
    return true;
}

// This library's editor row (core/EditorRegistry.h).
const CEditorRows kMPRows("reports/mesopore/editors", {ReportKindEditorRow(RC_MP, SMPEditorHooks{&OpenMPEditor})});

} // namespace

// The rows are private to this source file, so this call is the only way to install them.
// MesoporeEditors.cpp declares the function itself instead of including a header for it, so a new
// name or signature must be changed there too.
void InstallMPEditors() { kMPRows.Install(); }
