/*
 * Builds the forms that edit a BJH or Dollimore-Heal report: the option form, its interactive
 * variant with live graphs, and the plot, tabular and column forms opened from them. The option
 * form works on member copies of the settings: Load fills them, the fields change them, and Store
 * writes them all back before OnDataChanged, which the interactive form overrides to recalculate
 * and redraw. The other forms change the plot record, the interval choice or the column array
 * directly. Each form takes its snapshot before it makes its fields, so that RefreshFromInterface
 * can put the opening state back.
 */
#include "reports/mesopore/editors/BJHEditors.h"

#include <algorithm>
#include <functional>
#include <new>

#include "core/BufferHelpers.h"
#include "core/EditorRegistry.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "platform/ui/ResourceData.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/model/Thickness.h"
#include "reports/params/editors/AdsParamEditor.h"
#include "reports/params/editors/FixedPoreTableEditor.h"
#include "reports/params/editors/ThicknessCurveEditor.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxTypedField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

constexpr UINT IDS_BJH_TABULAR_ITEM = 6400;
constexpr UINT IDS_DH_TABULAR_ITEM = 9820;
constexpr UINT IDS_BJH_TABULAR_TITLE = 6360;
constexpr UINT IDS_DH_TABULAR_TITLE = 9819;
// The name of column kind k is string 6420 + k, so the strings must stay in the order of
// BJHColumnEnum: kind 11 is string 6431.
constexpr UINT IDS_COLUMN_NAME_FIRST = 6420;
// Caption strings start at plot kind 2: kind 4 uses 6470 + 4 - 2 = 6472.
constexpr UINT IDS_PLOT_CAPTION_FIRST = 6470;
// In the checklist, item 0 is the tabular report and items 1 to 6 are plots 0 to 5, so item n
// stands for GetPlot(n - 1).
constexpr int kPlots = 6;
// The two graph panes are numbered 0 and 2, not 0 and 1; the pane methods below ignore a call for
// another number.
constexpr int kVolumePane = 0;
constexpr int kAreaPane = 2;
// The pore-dimension units in the order of their table: width, radius,
// diameter.
constexpr short kPoreDimUnits[3] = {29, 30, 31};

CUnitList PoreSizeUnits() { return CUnitList::Combine(SmallLength_T::Instance(), BJHPoreDim_T::Instance()); }

CStr UnitLabel(const CUnitsType& type, int nForm)
{
    CStr text;
    CBaseUnits::Instance().FormatUnitLabel(text, CUnitList(type), nForm);
    return text;
}

// The caption of a form (its window's text, else its template's) used as
// a format with one argument.
void TitleFromCaption(CZVBaseView& view, const CWnd* pWnd, const CStr& argument)
{
    CStr caption = GetEditText(pWnd);
    if (caption.IsEmpty())
        if (const platform::DialogTemplateData* pTemplate = platform::FindDialogTemplate(view.GetTemplateId()))
            caption = CStr(pTemplate->caption != nullptr ? pTemplate->caption : u"");
    // The caption is a format that takes the argument in its placeholder. With no caption from the
    // window or the template, the argument alone is the title.
    view.SetTitle(caption.IsEmpty() ? argument : FormatToStr(MakeFormat(caption) % argument));
}

// The y-axis quantity of a plot's data kind.
CUnitList PlotYUnits(WORD nKind)
{
    // A derivative by log D keeps the unit of its numerator, since a logarithm has no dimension:
    // dV/dlogD is therefore labelled as a volume, while dV/dD needs a unit of its own.
    switch (nKind) {
    case BJH_PLOT_CUM_VOLUME:
    case BJH_PLOT_DV_DLOGD:
        return CUnitList(Volume_T::Instance());
    case BJH_PLOT_DV_DD:
        return CUnitList(DifferentialVolume_T::Instance());
    case BJH_PLOT_DA_DD:
        return CUnitList(DifferentialArea_T::Instance());
    // Cumulative area and dA/dlogD end up here, and so does a stored kind outside the enumeration.
    default:
        return CUnitList(SurfaceArea_T::Instance());
    }
}

// The child frame of the container whose form has the key (a keyed form's
// own key, else its template id); -1 when none.
int FindKeyedFrame(CContainer& container, UINT nKey)
{
    for (int i = 0; i < container.GetChildFrameCount(); ++i) {
        const CContainer* pChild = container.GetChildFrame(i);
        if (pChild == nullptr)
            continue;
        for (const Editor* pEditor : pChild->GetEditors()) {
            const auto* pKeyed = dynamic_cast<const IKeyedForm*>(pEditor);
            // A keyed form is matched by its own key alone. The plot forms all use one template,
            // so the template id could not tell plot 1 from plot 2. The other forms are matched by
            // template id, which means that keys and template ids share one number space and must
            // not collide.
            if (pKeyed != nullptr ? pKeyed->GetWindowKey() == nKey : pEditor->CZVBaseView::GetTemplateId() == nKey)
                return i;
        }
    }
    return -1;
}

// Opens a child form: an open frame of the key comes forward; otherwise a
// new child frame gets the form (made only when its template can be
// measured) and is activated.
void OpenChildForm(CZVIEditor& opener, UINT nKey, UINT nFormId, const std::function<void(CContainer*)>& create)
{
    CContainer* pContainer = opener.GetOwnerContainer();
    if (pContainer == nullptr)
        return;
    // The key only serves to find an open frame; the form id only serves to measure the template.
    // They differ for the plots, which share a template but have a key each.
    const int nOpen = FindKeyedFrame(*pContainer, nKey);
    if (nOpen >= 0) {
        pContainer->ShowChildFrame(nOpen, SW_SHOW);
        pContainer->ActivateChildFrame(nOpen);
        return;
    }
    const int nChild = pContainer->AddChildFrame(&opener, nullptr);
    CContainer* pChild = pContainer->GetChildFrame(nChild);
    if (pChild == nullptr)
        return;
    // A form id of 0 skips the measurement.
    if (nFormId != 0 && !CDialogTemplateSize(nFormId).IsValid())
        return;
    // The callback runs before this function returns, so the callers' lambdas can capture their
    // locals by reference.
    create(pChild);
    pContainer->ShowChildFrame(nChild, SW_SHOW);
    pContainer->ActivateChildFrame(nChild);
}

} // namespace

CStr GetEditText(const CWnd* pView)
{
    // Without a window the text is empty, which lets TitleFromCaption fall back to the template's
    // caption.
    return pView != nullptr && pView->GetSafeHwnd() != nullptr ? CStr(pView->GetWindowText()) : CStr();
}

// ---- the option form -----------------------------------------------------------------------------

CBJHEditor::CBJHEditor(UINT nFormId, CContainer* pFrame, CBJHBaseReportType& type)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_type(type)
{
    // Taken before any field exists, so the snapshot holds the settings as they were when the form
    // opened.
    SnapshotObject();
    // The fields below are bound to the addresses of the member copies, so the copies are filled
    // before the fields are attached and show them.
    Load();
    // The templates used with this form do not all have the same controls. The size range, the
    // open and pressure buttons and the checklist are made only where the template has them, and
    // their pointers stay null otherwise.
    const auto has = [this](UINT nId) { return GetDlgItem(static_cast<int>(nId)) != nullptr; };
    const bool bBJH = type.IsBJH();
    const auto guard = [this](CZVField* pField) {
        DisableFieldWhenReadOnly(pField, true, true);
        return pField;
    };
    // A radio group reports clicks under the ids of its buttons, so its handler covers the field's
    // id and the ten after it; a single control is registered for its own id only. A group with
    // more than eleven consecutive ids would need a wider range.
    const auto changes = [this](CZVField* pField, bool bRadio) {
        pField->AddHandler<EVT_CLICK>(this, &CBJHEditor::OnChanged, pField->GetID(),
                                      bRadio ? pField->GetID() + 10 : pField->GetID());
    };
    auto* pEquation = new CZVRadioField(IDC_BJH_EQUATION_FIRST, IDC_BJH_EQUATION_LAST, &m_wThickness);
    AddField(guard(pEquation));
    auto* pParams = new CZVButtonField(IDC_BJH_EQUATION_PARAMS);
    AddField(pParams);
    if (has(IDC_BJH_MIN)) {
        m_pMin = new CZVNumericEditField<double>(IDC_BJH_MIN, &m_dMin, 9, 3, 0, IDC_BJH_MIN_UNIT, PoreSizeUnits());
        // The highest minimum lies 0.1 below the highest maximum, so an allowed maximum above the
        // minimum exists even at the top: 99999.8 still leaves 99999.9.
        m_pMin->SetLimits(1.0, 99999.8);
        m_pMax = new CZVNumericEditField<double>(IDC_BJH_MAX, &m_dMax, 9, 3, 0, IDC_BJH_MAX_UNIT, PoreSizeUnits());
        m_pMax->SetLimits(11.1, 99999.9);
        AddField(guard(m_pMin));
        AddField(guard(m_pMax));
        // With nothrow, a failed allocation gives null and the form still opens; the two fields
        // then have just their own limits.
        new (std::nothrow) CZVMinMaxSubEditor<double>(this, m_pMin, m_pMax, 0.0);
        for (auto [nLabel, bMin] : {std::pair(IDC_BJH_MIN_LABEL, true), std::pair(IDC_BJH_MAX_LABEL, false)}) {
            CUnitText::SCreate create;
            create.nID = nLabel;
            create.type = BJHPoreDim_T::Instance();
            // Each label has three consecutive strings, and those of the maximum follow those of
            // the minimum. For the BJH maximum the base is 6352 + 3 = 6355, so radius is 6355,
            // diameter 6356 and width 6357; for Dollimore-Heal the base is 9812 + 3 = 9815.
            const WORD base = static_cast<WORD>((bBJH ? 6352 : 9812) + (bMin ? 0 : 3));
            // Width, radius, diameter: the third, first and second label.
            create.pairs[0] = {kPoreDimUnits[0], static_cast<WORD>(base + 2)};
            create.pairs[1] = {kPoreDimUnits[1], base};
            create.pairs[2] = {kPoreDimUnits[2], static_cast<WORD>(base + 1)};
            AddField(new CUnitText(create));
        }
    }
    // Only a BJH adsorption report lets the user edit the fraction; for the other kinds both
    // controls are hidden. Load and Store still carry the value, so a hidden fraction goes back as
    // it was read.
    if (bBJH && type.IsAdsorption()) {
        if (CWnd* p = GetDlgItem(IDC_BJH_FRACTION))
            p->ShowWindow(SW_SHOW);
        if (CWnd* p = GetDlgItem(IDC_BJH_FRACTION_LABEL))
            p->ShowWindow(SW_SHOW);
        auto* pFraction = new CZVNumericEditField<double>(IDC_BJH_FRACTION, &m_dFraction, 4, 2, IDC_BJH_FRACTION_LABEL, 0);
        pFraction->SetLimits(0.0, 1.0);
        pFraction->SetOption(true);
        AddField(guard(pFraction));
        pFraction->AddHandler<EVT_COMMIT>(this, &CBJHEditor::OnChanged, IDC_BJH_FRACTION, IDC_BJH_FRACTION);
    } else {
        for (UINT nId : {IDC_BJH_FRACTION, IDC_BJH_FRACTION_LABEL})
            if (CWnd* p = GetDlgItem(static_cast<int>(nId)))
                p->ShowWindow(SW_HIDE);
    }
    auto* pSmoothed = new CZVCheckField(IDC_BJH_SMOOTHED, &m_wSmoothed);
    AddField(guard(pSmoothed));
    CZVRadioField* pCorrection = nullptr;
    // Dollimore-Heal has no correction choice: the buttons are hidden one by one, and pCorrection
    // stays null so that no handler is attached further down.
    if (bBJH) {
        pCorrection = new CZVRadioField(IDC_BJH_CORRECTION_FIRST, IDC_BJH_CORRECTION_LAST, &m_wCorrection);
        AddField(guard(pCorrection));
    } else {
        for (UINT nId = IDC_BJH_CORRECTION_FIRST; nId <= IDC_BJH_CORRECTION_LAST; ++nId)
            if (CWnd* p = GetDlgItem(static_cast<int>(nId)))
                p->ShowWindow(SW_HIDE);
    }
    auto* pCum = new CZVRadioField(IDC_BJH_CUM_FIRST, IDC_BJH_CUM_LAST, &m_wCumDirection);
    AddField(guard(pCum));
    auto* pAds = new CZVButtonField(IDC_BJH_ADSORBATES);
    AddField(pAds);
    CZVButtonField* pOpenItem = nullptr;
    if (has(IDC_BJH_OPEN_ITEM)) {
        pOpenItem = new CZVButtonField(IDC_BJH_OPEN_ITEM);
        AddField(pOpenItem);
    }
    CZVButtonField* pPressures = nullptr;
    if (has(IDC_BJH_PRESSURES)) {
        pPressures = new CZVButtonField(IDC_BJH_PRESSURES);
        AddField(pPressures);
    }
    if (has(IDC_BJH_CHECKLIST)) {
        m_pCheckList = new CZVCheckListBoxField(IDC_BJH_CHECKLIST);
        AddField(guard(m_pCheckList));
    }
    AttachFields();
    TitleFromCaption(*this, this, type.GetDisplayName());
    changes(pEquation, true);
    changes(pSmoothed, false);
    if (pCorrection != nullptr)
        changes(pCorrection, true);
    changes(pCum, true);
    // The size limits report when an entry is committed, not on a click; both pointers are null
    // when the template has no range fields.
    for (CZVNumericEditField<double>* pField : {m_pMin, m_pMax})
        if (pField != nullptr)
            pField->AddHandler<EVT_COMMIT>(this, &CBJHEditor::OnChanged, pField->GetID(), pField->GetID());
    pParams->AddHandler<EVT_CLICK>(this, &CBJHEditor::OnEquationParams, IDC_BJH_EQUATION_PARAMS,
                                   IDC_BJH_EQUATION_PARAMS);
    pAds->AddHandler<EVT_CLICK>(this, &CBJHEditor::OnAdsorbates, IDC_BJH_ADSORBATES, IDC_BJH_ADSORBATES);
    if (pOpenItem != nullptr)
        pOpenItem->AddHandler<EVT_CLICK>(this, &CBJHEditor::OnOpenItem, IDC_BJH_OPEN_ITEM, IDC_BJH_OPEN_ITEM);
    if (pPressures != nullptr)
        pPressures->AddHandler<EVT_CLICK>(this, &CBJHEditor::OnPressures, IDC_BJH_PRESSURES, IDC_BJH_PRESSURES);
    if (m_pCheckList != nullptr) {
        m_pCheckList->AddHandler<EVT_CHECK>(this, &CBJHEditor::OnCheck, IDC_BJH_CHECKLIST, IDC_BJH_CHECKLIST);
        m_pCheckList->AddHandler<EVT_DBLCLK>(this, &CBJHEditor::OnDoubleClick, IDC_BJH_CHECKLIST, IDC_BJH_CHECKLIST);
    }
    // FillCheckList returns at once while the list has no window, so it is called after
    // AttachFields.
    FillCheckList();
    RefreshFieldStates();
}

CBJHEditor::~CBJHEditor() = default;

// The key comes from the report type and not from the template this form was built with, so it
// stays the same whichever form id the constructor was given.
UINT CBJHEditor::GetWindowKey() const { return m_type.GetEditorFormID(); }

void CBJHEditor::Load()
{
    m_wThickness = m_type.GetThicknessSelector();
    m_dMin = m_type.GetLowerLimit();
    m_dMax = m_type.GetUpperLimit();
    m_dFraction = m_type.GetStoredFraction();
    m_wSmoothed = m_type.GetSmoothed();
    // A stored value outside the choices is shown as the first one: a correction of 5 loads as 0.
    // Because Store writes every setting, the next change of any field puts that 0 into the
    // report.
    m_wCorrection = m_type.GetCorrection() <= 2 ? m_type.GetCorrection() : WORD(0);
    m_wCumDirection = m_type.GetCumDirection() <= 1 ? m_type.GetCumDirection() : WORD(0);
}

void CBJHEditor::RefreshFromInterface()
{
    // The order matters: the report gets its old settings back first, then the copies are read
    // from it, and only then do the fields and the list show them.
    if (HasSnapshot())
        m_pEditedObject->RestoreSnapshot();
    Load();
    UpdateAllFields();
    FillCheckList();
}

void CBJHEditor::Store()
{
    // All settings are written whichever field changed, so the copies must be complete and
    // current; Load and OnPaneRangeChanged keep them so.
    m_type.SetThicknessSelector(m_wThickness);
    m_type.SetLimits(m_dMin, m_dMax);
    m_type.SetFraction(m_dFraction);
    m_type.SetSmoothed(m_wSmoothed);
    m_type.SetCorrection(m_wCorrection);
    m_type.SetCumDirection(m_wCumDirection);
}

int CBJHEditor::OnChanged(zEvent* pEvt)
{
    // Store comes first because the interactive form's OnDataChanged calculates from the report
    // type, not from the copies held here.
    Store();
    // The pore-size range does not recalculate by itself.
    if (pEvt == nullptr || (pEvt->id != IDC_BJH_MIN && pEvt->id != IDC_BJH_MAX))
        OnDataChanged();
    return 0;
}

void CBJHEditor::OnUnitChanged(CUnitsType type, short /*nUnit*/)
{
    // The plot names are fetched again when the unit of the pore dimension changes; a change of
    // another unit leaves the list alone.
    if (type.GetTypeId() == BJHPoreDim_T::Instance().GetTypeId())
        FillCheckList();
}

void CBJHEditor::FillCheckList()
{
    // The plot form calls this too, through its parent pointer, so a form without a checklist has
    // to be able to pass through here.
    if (m_pCheckList == nullptr || m_pCheckList->GetSafeHwnd() == nullptr)
        return;
    // The list is disabled while it is refilled and then gets its earlier state back, so a list
    // that was disabled for read-only use does not come out enabled.
    const bool bWasEnabled = m_pCheckList->SetEnabled(false);
    // No selection (-1) becomes item 0; otherwise the user's place in the list survives the
    // refill.
    const int nSelected = std::max(0, m_pCheckList->GetSelection());
    m_pCheckList->ResetContent();
    m_pCheckList->AddString(CStr(m_type.IsBJH() ? IDS_BJH_TABULAR_ITEM : IDS_DH_TABULAR_ITEM));
    for (int i = 0; i < kPlots; ++i)
        m_pCheckList->AddString(m_type.PlotKindName(m_type.GetPlot(i).m_nPlotKind));
    // The bound is inclusive: there is one mark for the tabular report and one for each of the six
    // plots, and GetEnable uses the same index as the list.
    for (int i = 0; i <= kPlots; ++i)
        m_pCheckList->MarkItem(i, m_type.GetEnable(i) != 0);
    m_pCheckList->SetSelection(nSelected, true);
    m_pCheckList->SetEnabled(bWasEnabled);
}

int CBJHEditor::OnCheck(zEvent* pEvt)
{
    // The event carries the item in param1. A missing event gives -1, which the range check turns
    // away together with anything above 6.
    const int nItem = pEvt != nullptr ? static_cast<int>(pEvt->param1) : -1;
    if (nItem < 0 || nItem > kPlots)
        return 0;
    m_type.SetEnable(nItem, m_pCheckList->IsChecked(nItem) ? 1 : 0);
    SetModified(true);
    return 0;
}

int CBJHEditor::OnDoubleClick(zEvent* /*pEvt*/) { return OnOpenItem(nullptr); }

int CBJHEditor::OnOpenItem(zEvent* /*pEvt*/)
{
    // With nothing selected the index is negative, and OpenItem matches neither of its branches.
    if (m_pCheckList != nullptr)
        OpenItem(m_pCheckList->GetSelection());
    return 0;
}

void CBJHEditor::OpenItem(int nItem)
{
    if (nItem == 0) {
        // The tabular form is read-only only when the secured-mode option is on and this form is
        // read-only as well; one of the two is not enough.
        const bool bReadOnly = IsOptionKeyOn(kOptionKeySecuredMode) && IsReadOnly();
        OpenChildForm(*this, IDD_BJH_TABULAR, IDD_BJH_TABULAR, [&](CContainer* pChild) {
            new BJHTabularEditor(IDD_BJH_TABULAR, pChild, m_type, bReadOnly);
        });
    } else if (nItem >= 1 && nItem <= kPlots) {
        // Each plot gets its own key behind the tabular form's id: item 3 has the key
        // IDD_BJH_TABULAR + 3 and edits plot 2. Two plots can therefore be open side by side,
        // while a second request for the same plot brings its frame forward.
        const UINT nKey = IDD_BJH_TABULAR + static_cast<UINT>(nItem);
        OpenChildForm(*this, nKey, IDD_BJH_PLOT, [&](CContainer* pChild) {
            // The plot form gets this form as its parent, so that a new plot kind can update the
            // name in the checklist.
            new CBJHPlotEditor(IDD_BJH_PLOT, nKey, pChild, m_type.GetPlot(nItem - 1), this, m_type);
        });
    }
}

int CBJHEditor::OnEquationParams(zEvent* /*pEvt*/)
{
    // The selector is read from the report and not from the copy; the two agree after a click
    // because OnChanged stores the copy.
    const WORD n = m_type.GetThicknessSelector();
    Equation* pEquation = &m_type.GetEquation(n);
    switch (n) {
    case Equation::HALSEY:
        OpenChildForm(*this, IDD_HALSEY_EDITOR, IDD_HALSEY_EDITOR,
                      [&](CContainer* p) { new HalseyEditor(p, pEquation, this); });
        break;
    case Equation::HARKINS_JURA:
        OpenChildForm(*this, IDD_HARKINS_EDITOR, IDD_HARKINS_EDITOR,
                      [&](CContainer* p) { new HarkinsEditor(p, pEquation, this); });
        break;
    case Equation::CARBON_BLACK:
        OpenChildForm(*this, IDD_CARBON_EDITOR, IDD_CARBON_EDITOR,
                      [&](CContainer* p) { new CarbonEditor(p, pEquation, this); });
        break;
    case Equation::BROEKHOFF_DE_BOER:
        OpenChildForm(*this, IDD_BROEKHOFF_EDITOR, IDD_BROEKHOFF_EDITOR,
                      [&](CContainer* p) { new BroekhoffEditor(p, pEquation, this); });
        break;
    case Equation::USER_DEFINED:
        OpenChildForm(*this, IDD_TCURVE_EDITOR, IDD_TCURVE_EDITOR, [&](CContainer* p) {
            // The cast is unchecked and relies on GetEquation returning a UserDefinedEquation for
            // this selector.
            new CTCurveFileEditor(p, static_cast<UserDefinedEquation*>(pEquation), this);
        });
        break;
    // Any selector not named above opens the Kruk-Jaroniec-Sayari form, so a newly added equation
    // needs a case of its own.
    default:
        OpenChildForm(*this, IDD_KJS_EDITOR, IDD_KJS_EDITOR,
                      [&](CContainer* p) { new KrukJaroniecSayariEditor(p, pEquation, this); });
        break;
    }
    return 0;
}

int CBJHEditor::OnAdsorbates(zEvent* /*pEvt*/)
{
    // The two report families have different templates but share the editor class and the
    // parameters' accessor.
    const UINT nForm = m_type.IsBJH() ? IDD_BJH_ADS_PARAMS : IDD_DH_ADS_PARAMS;
    const bool bReadOnly = IsOptionKeyOn(kOptionKeySecuredMode) && IsReadOnly();
    OpenChildForm(*this, IDD_BJH_ADS_PARAMS, nForm, [&](CContainer* p) {
        new BJHAdsEditor(nForm, p, &m_type.GetAdsParameters(), this, bReadOnly);
    });
    return 0;
}

int CBJHEditor::OnPressures(zEvent* /*pEvt*/)
{
    // A range confirmed is a change of the options, which Cancel drops.
    if (m_type.EditReportPressures(this))
        SetModified(true);
    return 0;
}

// ---- the interactive form -------------------------------------------------------------------------

CBJHInteractiveEditor::CBJHInteractiveEditor(UINT nFormId, CContainer* pFrame, CBJHBaseReportType& type,
                                             GADList& dataSets)
    : CBJHEditor(nFormId, pFrame, type), SInteractiveSets(type, dataSets),
      CInteractiveReport(m_typeTarget, this, nFormId)
{
    // The results have to exist before the panes are made and drawn. The panes then receive the
    // size range, and the first full drawing comes last.
    GetType().Calculate(m_sets);
    CreateRangePane(kVolumePane, true);
    CreateRangePane(kAreaPane, true);
    ShowRange();
    Recalculate(true);
}

void CBJHInteractiveEditor::RefreshFromInterface()
{
    // The base class restores the settings and fields. The panes then take over the restored
    // range, and the graphs are recalculated from it.
    CBJHEditor::RefreshFromInterface();
    ShowRange();
    OnDataChanged();
}

void CBJHInteractiveEditor::ShowRange()
{
    // The report keeps its limits in the stored unit while the panes work in the display unit, so
    // DPoreSize converts them here; OnPaneRangeChanged converts back through StoredRange.
    for (int pane : {kVolumePane, kAreaPane})
        SetPaneRange(pane, DPoreSize(GetType().GetLowerLimit()).GetDisplayValue(),
                     DPoreSize(GetType().GetUpperLimit()).GetDisplayValue());
}

void CBJHInteractiveEditor::OnDataChanged()
{
    // Calculating before the update matters, since the panes draw the results held for m_sets.
    GetType().Calculate(m_sets);
    UpdatePanes();
}

void CBJHInteractiveEditor::OnPaneRangeChanged(int nPane, double dLow, double dHigh)
{
    if (nPane != kVolumePane && nPane != kAreaPane)
        return;
    // A read-only form refuses the new range by setting the stored one in the panes again.
    if (IsReadOnly()) {
        ShowRange();
        return;
    }
    // Both panes show the same pore sizes, so a range changed in one is set in the other as well.
    for (int pane : {kVolumePane, kAreaPane})
        SetPaneRange(pane, dLow, dHigh);
    // Converts the pane's display values into the copies m_dMin and m_dMax. Store then takes them
    // to the report, and the edit fields are redrawn from them.
    StoredRange<DPoreSize>(dLow, dHigh, m_dMin, m_dMax);
    Store();
    UpdateAllFields();
    SetModified(true);
    // A range set in a pane recalculates at once, unlike one typed into the fields, which
    // OnChanged only stores.
    OnDataChanged();
}

void CBJHInteractiveEditor::SetupPaneGraph(int nPane, CReportModel& /*model*/, CReportGraphData& graph)
{
    // The last argument tells the report which quantity to set up: true for the volume pane, false
    // for the area pane.
    if (nPane == kVolumePane || nPane == kAreaPane)
        GetType().SetupInteractiveGraph(graph, nPane == kVolumePane);
}

void CBJHInteractiveEditor::FillPaneGraph(int nPane, CReportGraphData& graph)
{
    // Must pick the quantity by the same test as SetupPaneGraph, or the curves would not fit the
    // axes.
    if (nPane == kVolumePane || nPane == kAreaPane)
        GetType().FillInteractiveGraph(graph, GetModel(), m_sets, nPane == kVolumePane);
}

void CBJHInteractiveEditor::OnSize(UINT type, int cx, int cy)
{
    CBJHEditor::OnSize(type, cx, cy);
    LayoutPanes(cx, cy, nullptr, nullptr, nullptr, nullptr);
}

// ---- the plot form ----------------------------------------------------------------------------------

CBJHPlotEditor::CBJHPlotEditor(UINT nFormId, UINT nKey, CContainer* pFrame, CBJHPlotData& plot, CBJHEditor* pParent,
                               CBJHBaseReportType& type)
    : CZVIEditor(nFormId, pFrame, &plot, type.GetHub(), nullptr), m_plot(plot), m_pParent(pParent), m_type(type),
      m_nKey(nKey), m_wOverlay(static_cast<WORD>(plot.m_nOverlay))
{
    // The snapshot has to come before FillOverlays, which can change the overlay in the plot
    // record.
    SnapshotObject();
    const auto guard = [this](CZVField* pField) {
        DisableFieldWhenReadOnly(pField, true, true);
        AddField(pField);
    };
    // The check fields want a WORD pointer, so the flag's address is cast; they then write
    // straight into the plot record. This holds only while a flag is 16 bits wide.
    const auto flag = [&plot](int i) { return reinterpret_cast<WORD*>(&plot.SelectFlag(i)); };
    m_pFlag0 = new CZVCheckField(IDC_PLOT_FLAG_0, flag(0));
    m_pFlag1 = new CZVCheckField(IDC_PLOT_FLAG_1, flag(1));
    guard(m_pFlag0);
    guard(m_pFlag1);
    guard(new CZVRadioField(IDC_PLOT_XFORM_FIRST, IDC_PLOT_XFORM_LAST, &plot.m_nXAxis));
    m_pKind = new CZVComboBoxTypedField<WORD>(IDC_PLOT_KIND, &plot.m_nPlotKind);
    // The kind is edited in the record itself, but the overlay goes through a WORD copy because
    // the record holds it as an enumeration. FillOverlays and OnKindChanged copy it back.
    m_pOverlay = new CZVComboBoxTypedField<WORD>(IDC_PLOT_OVERLAY, &m_wOverlay);
    guard(m_pKind);
    guard(m_pOverlay);
    auto* pAutoX = new CZVCheckField(IDC_PLOT_AUTO_X, flag(2));
    guard(pAutoX);
    // Entry 0 of the axis limits holds the low ends and entry 1 the high ends, each with an x and
    // a y.
    auto* pXMin = new CZVNumericEditField<double>(IDC_PLOT_X_MIN, &plot.AxisLimits(0).x, 5, 1, 11057, 0,
                                                  PoreSizeUnits());
    auto* pXMax = new CZVNumericEditField<double>(IDC_PLOT_X_MAX, &plot.AxisLimits(1).x, 5, 1, 0, 11051,
                                                  PoreSizeUnits());
    for (auto* pField : {pXMin, pXMax}) {
        pField->SetLimits(10.0, 10000.0);
        guard(pField);
        // A limit can be typed only while automatic scaling of its axis is unchecked.
        pAutoX->EnableWhenUnchecked(pField, true);
    }
    auto* pAutoY = new CZVCheckField(IDC_PLOT_AUTO_Y, flag(3));
    guard(pAutoY);
    // The y fields are kept in members because their unit depends on the plot kind, and ShowKind
    // has to give them a new format when it changes.
    m_pYMin = new CZVNumericEditField<double>(IDC_PLOT_Y_MIN, &plot.AxisLimits(0).y, 5, 4, 11060, 0,
                                              PlotYUnits(plot.m_nPlotKind));
    m_pYMax = new CZVNumericEditField<double>(IDC_PLOT_Y_MAX, &plot.AxisLimits(1).y, 5, 4, 0, 0,
                                              PlotYUnits(plot.m_nPlotKind));
    for (auto* pField : {m_pYMin, m_pYMax}) {
        pField->SetLimits(-99999.0, 99999.0);
        guard(pField);
        pAutoY->EnableWhenUnchecked(pField, true);
    }
    new (std::nothrow) CZVMinMaxSubEditor<double>(this, m_pYMin, m_pYMax, 0.0);
    // Only kinds 2 to 7 can be the plotted data; nothing, overlays and imported are choices for
    // the overlay alone.
    for (WORD k = BJH_PLOT_CUM_VOLUME; k <= BJH_PLOT_DA_DLOGD; ++k)
        m_pKind->AddEntry(m_type.PlotKindName(k), k);
    FillOverlays();
    AttachFields();
    SetCaptions();
    // Both lists share one handler, which tells them apart by the event's id.
    m_pKind->AddHandler<EVT_SELCHANGE>(this, &CBJHPlotEditor::OnKindChanged, IDC_PLOT_KIND, IDC_PLOT_KIND);
    m_pOverlay->AddHandler<EVT_SELCHANGE>(this, &CBJHPlotEditor::OnKindChanged, IDC_PLOT_OVERLAY, IDC_PLOT_OVERLAY);
    m_pFlag0->AddHandler<EVT_CLICK>(this, &CBJHPlotEditor::OnFlag0, IDC_PLOT_FLAG_0, IDC_PLOT_FLAG_0);
    m_pFlag1->AddHandler<EVT_CLICK>(this, &CBJHPlotEditor::OnFlag1, IDC_PLOT_FLAG_1, IDC_PLOT_FLAG_1);
    RefreshFieldStates();
}

CBJHPlotEditor::~CBJHPlotEditor() = default;

std::vector<WORD> CBJHPlotEditor::OverlayCandidates(WORD nDataKind)
{
    std::vector<WORD> kinds;
    // The sequence sets the order in the list: the special choices 0, 1 and 8 come before the data
    // kinds.
    for (WORD k : {0, 1, 8, 2, 3, 4, 5, 6, 7}) {
        // A plot is not drawn over itself, and imported data is offered only for the volume kinds.
        // Kind 3 gives 0, 1, 8, 2, 4, 5, 6, 7, and kind 5 gives 0, 1, 2, 3, 4, 6, 7.
        if (k == nDataKind || (k == BJH_PLOT_IMPORTED && nDataKind >= BJH_PLOT_CUM_AREA))
            continue;
        kinds.push_back(k);
    }
    return kinds;
}

void CBJHPlotEditor::FillOverlays()
{
    // When the plot switches to the kind that was its overlay, the overlay is dropped: with
    // overlay 4, choosing kind 4 leaves overlay 0. The result goes into the record before the list
    // is refilled, so the record does not keep the old choice.
    if (m_wOverlay == m_plot.m_nPlotKind)
        m_wOverlay = BJH_PLOT_NOTHING;
    m_plot.m_nOverlay = static_cast<BJHPlotDataEnum>(m_wOverlay);
    m_pOverlay->ResetContent();
    for (WORD k : OverlayCandidates(m_plot.m_nPlotKind))
        m_pOverlay->AddEntry(m_type.PlotKindName(k), k);
    if (m_pOverlay->GetSafeHwnd() != nullptr)
        m_pOverlay->UpdateFromValue();
}

void CBJHPlotEditor::SetCaptions()
{
    const WORD nKind = m_plot.m_nPlotKind;
    if (CWnd* pUnit = GetDlgItem(IDC_PLOT_Y_UNIT)) {
        CStr unit;
        CBaseUnits::Instance().FormatUnitLabel(unit, PlotYUnits(nKind), 1);
        pUnit->SetWindowText(unit.ToU16String());
    }
    // Kinds are stored as read, so one outside 2 to 7 can arrive here; it has no caption string,
    // and the title is left empty.
    if (nKind < BJH_PLOT_CUM_VOLUME || nKind > BJH_PLOT_DA_DLOGD) {
        SetTitle(CStr());
        return;
    }
    SetTitle(FormatToStr(MakeFormatFromId(IDS_PLOT_CAPTION_FIRST + nKind - BJH_PLOT_CUM_VOLUME) %
                         m_type.GetDisplayName() % m_type.GetBranchName() % UnitLabel(BJHPoreDim_T::Instance(), 1)));
}

void CBJHPlotEditor::ShowKind()
{
    FillOverlays();
    SetCaptions();
    // The y limits in the quantity of the kind.
    for (auto* pField : {m_pYMin, m_pYMax}) {
        // The unit list belongs to the formatter, so the whole formatter is replaced. The range
        // stays as the constructor set it, and the value held so far is passed as the default.
        const SNumberFormat format(5, 4, SNumberFormat::FIXED);
        *pField->GetFormatter() = TFormatter<double>(-99999.0, 99999.0, pField->GetStoredValue(), format, format,
                                                     PlotYUnits(m_plot.m_nPlotKind));
    }
}

int CBJHPlotEditor::OnKindChanged(zEvent* pEvt)
{
    // A new overlay only has to be copied into the record. Everything below is for a new plot
    // kind, and a call without an event is treated as one.
    if (pEvt != nullptr && pEvt->id == IDC_PLOT_OVERLAY) {
        m_plot.m_nOverlay = static_cast<BJHPlotDataEnum>(m_wOverlay);
        return 0;
    }
    ShowKind();
    // Follows ShowKind, so that the y limits are written with the new unit's formatter.
    UpdateAllFields();
    if (m_pParent != nullptr)
        m_pParent->FillCheckList();
    return 0;
}

int CBJHPlotEditor::OnFlag0(zEvent* /*pEvt*/)
{
    // Flags 0 and 1 may not both be off. Clearing flag 0 while flag 1 is clear sets flag 1, and
    // its box is refreshed because the value changed without a click on it.
    if (m_plot.SelectFlag(0) == 0 && m_plot.SelectFlag(1) == 0) {
        m_plot.SelectFlag(1) = 1;
        m_pFlag1->UpdateFromValue();
    }
    return 0;
}

int CBJHPlotEditor::OnFlag1(zEvent* /*pEvt*/)
{
    // The mirror of OnFlag0: clearing the last flag that was set turns the other one on.
    if (m_plot.SelectFlag(0) == 0 && m_plot.SelectFlag(1) == 0) {
        m_plot.SelectFlag(0) = 1;
        m_pFlag0->UpdateFromValue();
    }
    return 0;
}

void CBJHPlotEditor::RefreshFromInterface()
{
    if (HasSnapshot())
        m_pEditedObject->RestoreSnapshot();
    // The copy must be reloaded before ShowKind. FillOverlays writes m_wOverlay into the record
    // and would otherwise overwrite the overlay just restored.
    m_wOverlay = static_cast<WORD>(m_plot.m_nOverlay);
    ShowKind();
    UpdateAllFields();
    if (m_pParent != nullptr)
        m_pParent->FillCheckList();
}

void CBJHPlotEditor::OnUnitChanged(CUnitsType /*type*/, short /*nUnit*/)
{
    // A unit change can find the form without a usable kind list; there is nothing to rename then.
    if (m_pKind == nullptr || m_pKind->GetSafeHwnd() == nullptr)
        return;
    // The entries hold finished texts, so they are rebuilt in the new unit, and the selection is
    // set again from the plot's kind.
    m_pKind->ResetContent();
    for (WORD k = BJH_PLOT_CUM_VOLUME; k <= BJH_PLOT_DA_DLOGD; ++k)
        m_pKind->AddEntry(m_type.PlotKindName(k), k);
    m_pKind->UpdateFromValue();
    FillOverlays();
    SetCaptions();
    UpdateAllFields();
}

// ---- the tabular form --------------------------------------------------------------------------------

BJHTabularEditor::BJHTabularEditor(UINT nFormId, CContainer* pFrame, CBJHBaseReportType& type, bool bReadOnly)
    : CZVIEditor(nFormId, pFrame, &type, type.GetHub(), nullptr), m_type(type), m_bReadOnly(bReadOnly)
{
    SnapshotObject();
    // The choice is the report's own setting.
    struct SChoice : CZVRadioField::CRadioData {
        explicit SChoice(CBJHBaseReportType& t) : type(t) {}
        // The radio field works through this adapter, so a click reaches the report's interval
        // mode without a member copy.
        void SetIndex(int nIndex) override { type.SetIntervalMode(static_cast<WORD>(nIndex)); }
        // A stored mode other than 0 or 1 is shown as the first choice but not changed in the
        // report.
        int GetIndex() const override { return type.GetIntervalMode() <= 1 ? type.GetIntervalMode() : 0; }
        CBJHBaseReportType& type;
    };
    auto* pChoice = new CZVRadioField(IDC_TAB_FIXED, IDC_TAB_CALCULATED, std::make_shared<SChoice>(type));
    AddField(pChoice);
    auto* pTable = new CZVButtonField(IDC_TAB_PORE_TABLE);
    AddField(pTable);
    // The pore table belongs to the fixed intervals, so its button follows that choice.
    pChoice->EnableWhenChecked(pTable, IDC_TAB_FIXED);
    auto* pColumns = new CZVButtonField(IDC_TAB_COLUMNS);
    AddField(pColumns);
    AttachFields();
    SetTitle(FormatToStr(MakeFormatFromId(type.IsBJH() ? IDS_BJH_TABULAR_TITLE : IDS_DH_TABULAR_TITLE) %
                         type.GetDisplayName()));
    pTable->AddHandler<EVT_CLICK>(this, &BJHTabularEditor::OnPoreTable, IDC_TAB_PORE_TABLE, IDC_TAB_PORE_TABLE);
    pColumns->AddHandler<EVT_CLICK>(this, &BJHTabularEditor::OnColumns, IDC_TAB_COLUMNS, IDC_TAB_COLUMNS);
    // Read-only blocks the choice but not the view: in fixed mode the table button is enabled
    // again, and the table form receives the read-only flag itself.
    if (m_bReadOnly) {
        pChoice->Enable(false);
        if (type.GetIntervalMode() == 0)
            pTable->Enable(true);
    }
}

BJHTabularEditor::~BJHTabularEditor() = default;

void BJHTabularEditor::SnapshotObject()
{
    // The edited object is the whole report, yet only the interval mode is remembered, because it
    // is the one setting this form changes itself. Going back here therefore leaves changes made
    // in other forms in place.
    m_wChoiceAtOpening = m_type.GetIntervalMode();
    m_bChoiceTaken = true;
}

void BJHTabularEditor::DiscardSnapshots()
{
    if (AreSnapshotsEnabled())
        m_bChoiceTaken = false;
}

bool BJHTabularEditor::HasSnapshot() { return AreSnapshotsEnabled() && m_bChoiceTaken; }

void BJHTabularEditor::RefreshFromInterface()
{
    // Without a snapshot the current mode stays, and the fields are merely shown again.
    if (HasSnapshot())
        m_type.SetIntervalMode(m_wChoiceAtOpening);
    UpdateAllFields();
}

int BJHTabularEditor::OnPoreTable(zEvent* /*pEvt*/)
{
    OpenChildForm(*this, IDD_FIXED_PORE_TABLE, IDD_FIXED_PORE_TABLE, [&](CContainer* p) {
        new BJHPoreTableEditor(IDD_FIXED_PORE_TABLE, p, &m_type.GetFixedPores(), m_type.GetTypeStringID(),
                               m_bReadOnly);
    });
    return 0;
}

int BJHTabularEditor::OnColumns(zEvent* /*pEvt*/)
{
    OpenChildForm(*this, IDD_BJH_COLUMNS, IDD_BJH_COLUMNS, [&](CContainer* p) {
        new BJHColumnEditor(IDD_BJH_COLUMNS, p, m_type.GetColumns(), m_type.GetTypeStringID(), m_bReadOnly);
    });
    return 0;
}

// ---- the column form ---------------------------------------------------------------------------------

BJHColumnEditor::BJHColumnEditor(UINT nFormId, CContainer* pFrame, BJHColumnArray& columns, UINT nTitleId,
                                 bool bReadOnly)
    : CZVIEditor(nFormId, pFrame, &columns, nullptr, nullptr), m_columns(columns)
{
    SnapshotObject();
    // The kinds go straight into the columns.
    for (int i = 0; i < kColumns; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // The lists are bound to copies of the kinds; OnSelected carries a choice over into the
        // column array.
        m_values[n] = m_columns.GetColumn(static_cast<WORD>(i)).GetKindWord();
        m_lists[n] = new CZVComboBoxTypedField<WORD>(IDC_COLUMN_FIRST + static_cast<UINT>(i), &m_values[n]);
        AddField(m_lists[n]);
    }
    AttachFields();
    TitleFromCaption(*this, this, CStr(nTitleId));
    for (int i = 0; i < kColumns; ++i) {
        const UINT nId = IDC_COLUMN_FIRST + static_cast<UINT>(i);
        m_lists[static_cast<std::size_t>(i)]->AddHandler<EVT_SELCHANGE>(this, &BJHColumnEditor::OnSelected, nId, nId);
        if (bReadOnly)
            m_lists[static_cast<std::size_t>(i)]->Enable(false);
    }
    FillLists();
}

BJHColumnEditor::~BJHColumnEditor() = default;

std::vector<CStr> BJHColumnEditor::ColumnNames()
{
    const CStr first = UnitLabel(BJHPoreDim_T::Instance(), 0);
    const CStr second = UnitLabel(BJHPoreDim_T::Instance(), 1);
    std::vector<CStr> names;
    for (int k = 0; k < kNames; ++k) {
        // Kinds 1 and 11, the average diameter and the range, take the unit label in form 0; the
        // other names are given form 1.
        const CStr full =
            FormatToStr(MakeFormatFromId(IDS_COLUMN_NAME_FIRST + static_cast<UINT>(k)) % (k == 1 || k == 11 ? first : second));
        std::array<char16_t, kNameChars> buffer{};
        // The size is passed in bytes, two for each char16_t. The name is taken back from the
        // buffer, so it cannot grow beyond kNameChars.
        CopyWideStringToBuffer(buffer.data(), full.ToU16String().c_str(), sizeof buffer);
        names.emplace_back(buffer.data());
    }
    return names;
}

void BJHColumnEditor::FillLists()
{
    const std::vector<CStr> names = ColumnNames();
    for (int i = 0; i < kColumns; ++i) {
        CZVComboBoxTypedField<WORD>* pList = m_lists[static_cast<std::size_t>(i)];
        pList->ResetContent();
        // Only the first column offers the last name; the other five lists end one entry earlier.
        const int nCount = i == 0 ? kNames : kNames - 1;
        for (int k = 0; k < nCount; ++k)
            pList->AddEntry(names[static_cast<std::size_t>(k)], static_cast<WORD>(k));
        // The copy is read again from the column before the list is updated, so the list shows the
        // array's present kind.
        m_values[static_cast<std::size_t>(i)] = m_columns.GetColumn(static_cast<WORD>(i)).GetKindWord();
        if (pList->GetSafeHwnd() != nullptr)
            pList->UpdateFromValue();
    }
}

int BJHColumnEditor::OnSelected(zEvent* pEvt)
{
    // The id becomes an index into m_lists, so ids outside the six column lists must be turned
    // away first.
    if (pEvt == nullptr || pEvt->id < IDC_COLUMN_FIRST || pEvt->id >= IDC_COLUMN_FIRST + kColumns)
        return 0;
    const int i = static_cast<int>(pEvt->id - IDC_COLUMN_FIRST);
    const int nSel = m_lists[static_cast<std::size_t>(i)]->GetSelection();
    if (nSel < 0)
        return 0;
    // The position in the list is the kind itself, because FillLists adds the names in the order
    // of the enumeration from 0. Sorting or leaving out an entry in the middle would store wrong
    // kinds.
    m_columns.GetColumn(static_cast<WORD>(i)).SetKind(static_cast<BJHColumnEnum>(nSel));
    SetModified(true);
    return 0;
}

void BJHColumnEditor::OnUnitChanged(CUnitsType /*type*/, short /*nUnit*/) { FillLists(); }

void BJHColumnEditor::RefreshFromInterface()
{
    // The base class goes first; the lists are then filled from whatever kinds the array holds.
    CZVIEditor::RefreshFromInterface();
    FillLists();
}

// ---- creators ------------------------------------------------------------------------------------------

namespace {

constexpr int kFrameWidth = 960;
constexpr int kFrameHeight = 720;

CContainer* EditorFrame(void* pParentWindow)
{
    // The pointer must have been a CWnd pointer when it was turned into void*, as the static cast
    // cannot check that. A null pointer or a window that is no container leads to a new top frame.
    if (auto* pFrame = dynamic_cast<CContainer*>(static_cast<CWnd*>(pParentWindow)))
        return pFrame;
    auto* pFrame = new CContainer(nullptr);
    if (!pFrame->Create(CRect(0, 0, kFrameWidth, kFrameHeight))) {
        // A frame whose window could not be made is deleted here, and the null result makes the
        // open functions return false.
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

bool OpenBJHEditor(CBJHBaseReportType& type, UINT nFormId, void* pParentWindow)
{
    // The template is measured before a frame is made, so an unknown form id leaves no empty
    // window behind.
    if (!CDialogTemplateSize(nFormId).IsValid())
        return false;
    CContainer* pFrame = EditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    new CBJHEditor(nFormId, pFrame, type);
    return true;
}

bool OpenBJHInteractiveEditor(CBJHBaseReportType& type, UINT nFormId, GADList* pDataSets, void* pParentWindow)
{
    // The interactive form calculates in its constructor and takes the data sets by reference, so
    // it cannot open without a list.
    if (pDataSets == nullptr || !CDialogTemplateSize(nFormId).IsValid())
        return false;
    CContainer* pFrame = EditorFrame(pParentWindow);
    if (pFrame == nullptr)
        return false;
    new CBJHInteractiveEditor(nFormId, pFrame, type, *pDataSets);
    return true;
}

// This library's editor rows (core/EditorRegistry.h): one per kind of the
// pore reports' class.
const SBJHEditorHooks kBJHEditors{&OpenBJHEditor, &OpenBJHInteractiveEditor};
// All four kinds share one pair of hooks; the forms tell BJH from Dollimore-Heal and adsorption
// from desorption by asking the report type.
const CEditorRows kBJHRows("reports/mesopore/editors", {
    ReportKindEditorRow(RC_BJH_ADS, kBJHEditors),
    ReportKindEditorRow(RC_BJH_DES, kBJHEditors),
    ReportKindEditorRow(RC_DH_ADS, kBJHEditors),
    ReportKindEditorRow(RC_DH_DES, kBJHEditors),
});

} // namespace

void InstallBJHEditors()
{
    kBJHRows.Install();
}
