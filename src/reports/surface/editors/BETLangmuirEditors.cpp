/*
 * Builds the option forms of the BET and Langmuir reports from fields bound to the report's own
 * options, so an edit lands in the report directly. Both constructors follow one pattern: a block
 * for the transform plot and one for the isotherm plot, then the fit range and the pressure table.
 * Fields have to exist before they are paired and tied, and Finish closes the set-up. The creators
 * at the end open a form on the caller's frame and are registered together with the interactive
 * ones.
 */
#include "reports/surface/editors/BETLangmuirEditors.h"

#include "analysiscond/AnalysisCondValues.h"
#include "core/EditorRegistry.h"
#include "core/UnitTables.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/BETTransform.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/editors/BETLangmuirInteractive.h"
#include "reports/surface/editors/FitEditorFields.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

using namespace NFitEditor;

CBETEditor::CBETEditor(CBETReportType& type, CContainer* pFrame) : CFitEditorBase(IDD_BET_OPTIONS, pFrame, type)
{
    using B = CBETReportType;
    // Relative pressure is a plain ratio, so the low ends of the pressure axes take an empty unit
    // list; the high ends carry the list along with the unit label.
    const CUnitList none;
    const CUnitList rel(GasRelativePressure_T::Instance());
    const CUnitList inv(GasAmountAdsorbedInv_T::Instance());
    const CUnitList q(GasAmountAdsorbed_T::Instance());
    // The transform's upper limit is used with both signs, so the Y axis of the BET plot may also
    // start below zero.
    const double t = DBETTransform().GetUpperLimit();

    Add(new CZVCheckField(IDC_FIT_TABLE, &type.OptionWord(B::OPT_TABLES)));
    auto* pPlot = Add(new CZVCheckField(IDC_FIT_PLOT, &type.OptionWord(B::OPT_BET_PLOT)));
    auto* pOverlays = Add(new CZVCheckField(IDC_FIT_PLOT_OVERLAYS, &type.OptionWord(B::OPT_BET_OVERLAYS)));
    auto* pAutoX = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_X, &type.OptionWord(B::OPT_BET_AUTO_X)));
    auto* pAutoY = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_Y, &type.OptionWord(B::OPT_BET_AUTO_Y)));
    auto* pIso = Add(new CZVCheckField(IDC_FIT_ISOTHERM, &type.OptionWord(B::OPT_ISOTHERM_PLOT)));
    auto* pIsoOverlays = Add(new CZVCheckField(IDC_FIT_ISO_OVERLAYS, &type.OptionWord(B::OPT_ISO_OVERLAYS)));
    auto* pIsoAutoX = Add(new CZVCheckField(IDC_FIT_ISO_AUTO_X, &type.OptionWord(B::OPT_ISO_AUTO_X)));
    auto* pIsoAutoY = Add(new CZVCheckField(IDC_FIT_ISO_AUTO_Y, &type.OptionWord(B::OPT_ISO_AUTO_Y)));

    // Axis points 0 and 1 are the low and high corners of the BET plot, and points 2 and 3 those
    // of the isotherm plot. In each pair the minimum passes a label id and the maximum a unit id,
    // with 0 for the one it lacks.
    auto* pXMin = Add(NumberField(IDC_FIT_PLOT_X_MIN, &type.AxisPoint(0).x, 10, 8, 11057, 0, none, 0.0, 1.0));
    auto* pXMax = Add(NumberField(IDC_FIT_PLOT_X_MAX, &type.AxisPoint(1).x, 10, 8, 0, 11051, rel, 0.0, 1.0));
    auto* pYMin = Add(NumberField(IDC_FIT_PLOT_Y_MIN, &type.AxisPoint(0).y, 9, 6, 11060, 0, inv, -t, t));
    auto* pYMax = Add(NumberField(IDC_FIT_PLOT_Y_MAX, &type.AxisPoint(1).y, 9, 6, 0, 11052, inv, -t, t));
    auto* pIsoXMin = Add(NumberField(IDC_FIT_ISO_X_MIN, &type.AxisPoint(2).x, 11, 9, 11061, 0, none, 0.0, 1.0));
    auto* pIsoXMax = Add(NumberField(IDC_FIT_ISO_X_MAX, &type.AxisPoint(3).x, 11, 9, 0, 11053, rel, 0.0, 1.0));
    auto* pIsoYMin =
        Add(NumberField(IDC_FIT_ISO_Y_MIN, &type.AxisPoint(2).y, 9, 4, 11062, 0, q, -kQuantityLimit, kQuantityLimit));
    auto* pIsoYMax =
        Add(NumberField(IDC_FIT_ISO_Y_MAX, &type.AxisPoint(3).y, 9, 4, 0, 11054, q, -kQuantityLimit, kQuantityLimit));
    // Each pair is listed low field first and stays within one axis; a mix-up here would tie a
    // pressure to a quantity.
    for (auto [pLow, pHigh] : {std::pair{pXMin, pXMax}, std::pair{pYMin, pYMax}, std::pair{pIsoXMin, pIsoXMax},
                               std::pair{pIsoYMin, pIsoYMax}})
        new CZVMinMaxSubEditor<double>(this, pLow, pHigh, 0.0);
    // The X limits are passed before the Y limits, in the same order as the two automatic-axis
    // checks.
    TiePlotFields(pPlot, pOverlays, pAutoX, pAutoY, {pXMin, pXMax}, {pYMin, pYMax});
    TiePlotFields(pIso, pIsoOverlays, pIsoAutoX, pIsoAutoY, {pIsoXMin, pIsoXMax}, {pIsoYMin, pIsoYMax});

    auto* pLow = Add(ValueField<DPressureRel>(IDC_FIT_LOW, &type.FitLowValue(), 0));
    auto* pHigh = Add(ValueField<DPressureRel>(IDC_FIT_HIGH, &type.FitHighValue(), IDC_FIT_HIGH_UNIT));
    // The range is in relative pressure, so both ends stay between 0 and 1: 0.05 to 0.3 fits,
    // while 1.2 is outside. The Langmuir form uses absolute pressure and allows up to 1000.
    pLow->SetLimits(0.0, 1.0);
    pHigh->SetLimits(0.0, 1.0);
    new CZVMinMaxSubEditor<double>(this, pLow, pHigh, 0.0);

    // The table and its flag are in place before the button gets its handler, so no click can come
    // ahead of them.
    SetInterpolationTable(&type.GetReportPressures(), &type.InterpolationFlagWord());
    auto* pButton = Add(new CZVButtonField(IDC_FIT_PRESSURE_TABLE));
    pButton->AddHandler<EVT_CLICK>(this, &CBETEditor::OnReportPressures, IDC_FIT_PRESSURE_TABLE);
    // Finish stays last, after all fields, pairs and ties have been made.
    Finish();
}

// Follows the same steps as the BET form, but on absolute pressure. Both ends of a pressure axis
// therefore take the unit list, since an absolute pressure means nothing without its unit.
CLangmuirEditor::CLangmuirEditor(CLangmuir& type, CContainer* pFrame)
    : CFitEditorBase(IDD_LANGMUIR_OPTIONS, pFrame, type)
{
    const CUnitList p(GasPressure_T::Instance());
    // The list is kept as a copy because the transform object is a temporary that is gone after
    // this statement.
    const CUnitList pq = DLangmuirTransform().GetFormatter()->GetUnitList();
    const CUnitList q(GasAmountAdsorbed_T::Instance());
    const double t = DLangmuirTransform().GetUpperLimit();

    Add(new CZVCheckField(IDC_FIT_TABLE, Flag(type.m_wTable)));
    // This has to be a reference, as the fields below keep addresses inside it. Flag 2 is
    // automatic X, 3 automatic Y and 4 the overlays; the isotherm options further down use the
    // same numbers.
    CLangmuirPlotOptions& plot = type.m_plot;
    auto* pPlot = Add(new CZVCheckField(IDC_FIT_PLOT, Flag(type.m_wLangmuirPlot)));
    auto* pOverlays = Add(new CZVCheckField(IDC_FIT_PLOT_OVERLAYS, Flag(plot.SelectFlag(4))));
    auto* pAutoX = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_X, Flag(plot.SelectFlag(2))));
    auto* pAutoY = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_Y, Flag(plot.SelectFlag(3))));
    auto* pXMin = Add(NumberField(IDC_FIT_PLOT_X_MIN, &plot.AxisLimits(0).x, 10, 5, 11057, 0, p, 0.0, 1000.0));
    auto* pXMax = Add(NumberField(IDC_FIT_PLOT_X_MAX, &plot.AxisLimits(1).x, 10, 5, 0, 11051, p, 0.0, 1000.0));
    auto* pYMin = Add(NumberField(IDC_FIT_PLOT_Y_MIN, &plot.AxisLimits(0).y, 9, 3, 11060, 0, pq, -t, t));
    auto* pYMax = Add(NumberField(IDC_FIT_PLOT_Y_MAX, &plot.AxisLimits(1).y, 9, 3, 0, 11052, pq, -t, t));

    // The isotherm plot has an options object of its own, so its limits are again numbered 0 and
    // 1, where the BET report goes on to 2 and 3.
    CLangmuirDataOptions& data = type.m_data;
    auto* pIso = Add(new CZVCheckField(IDC_FIT_ISOTHERM, Flag(type.m_wIsothermPlot)));
    auto* pIsoOverlays = Add(new CZVCheckField(IDC_FIT_ISO_OVERLAYS, Flag(data.SelectFlag(4))));
    auto* pIsoAutoX = Add(new CZVCheckField(IDC_FIT_ISO_AUTO_X, Flag(data.SelectFlag(2))));
    auto* pIsoAutoY = Add(new CZVCheckField(IDC_FIT_ISO_AUTO_Y, Flag(data.SelectFlag(3))));
    auto* pIsoXMin = Add(NumberField(IDC_FIT_ISO_X_MIN, &data.AxisLimits(0).x, 10, 5, 11061, 0, p, 0.0, 1000.0));
    // The maximum shows one decimal more than its minimum.
    auto* pIsoXMax = Add(NumberField(IDC_FIT_ISO_X_MAX, &data.AxisLimits(1).x, 11, 6, 0, 11053, p, 0.0, 1000.0));
    auto* pIsoYMin =
        Add(NumberField(IDC_FIT_ISO_Y_MIN, &data.AxisLimits(0).y, 9, 4, 11062, 0, q, -kQuantityLimit, kQuantityLimit));
    auto* pIsoYMax =
        Add(NumberField(IDC_FIT_ISO_Y_MAX, &data.AxisLimits(1).y, 9, 4, 0, 11054, q, -kQuantityLimit, kQuantityLimit));
    for (auto [pLow, pHigh] : {std::pair{pXMin, pXMax}, std::pair{pYMin, pYMax}, std::pair{pIsoXMin, pIsoXMax},
                               std::pair{pIsoYMin, pIsoYMax}})
        new CZVMinMaxSubEditor<double>(this, pLow, pHigh, 0.0);
    TiePlotFields(pPlot, pOverlays, pAutoX, pAutoY, {pXMin, pXMax}, {pYMin, pYMax});
    TiePlotFields(pIso, pIsoOverlays, pIsoAutoX, pIsoAutoY, {pIsoXMin, pIsoXMax}, {pIsoYMin, pIsoYMax});

    auto* pLow = Add(ValueField<DPressureAbs>(IDC_FIT_LOW, &type.m_dFitLow, 0));
    auto* pHigh = Add(ValueField<DPressureAbs>(IDC_FIT_HIGH, &type.m_dFitHigh, IDC_FIT_HIGH_UNIT));
    pLow->SetLimits(0.0, 1000.0);
    pHigh->SetLimits(0.0, 1000.0);
    new CZVMinMaxSubEditor<double>(this, pLow, pHigh, 0.0);

    SetInterpolationTable(&type.m_table, &type.m_wInterpolate);
    auto* pButton = Add(new CZVButtonField(IDC_FIT_PRESSURE_TABLE));
    pButton->AddHandler<EVT_CLICK>(this, &CLangmuirEditor::OnReportPressures, IDC_FIT_PRESSURE_TABLE);
    Finish();
}

namespace {

// The editor is made only when its form can be measured.
bool OpenBETEditor(CBETReportType& type, void* pParentWindow)
{
    // The pointer must have been a CContainer pointer when it became void, since a static cast
    // does not test the type. No frame is made here, so a null parent means that no editor opens.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_BET_OPTIONS).IsValid())
        return false;
    new CBETEditor(type, pFrame);
    return true;
}

bool OpenLangmuirEditor(CLangmuir& type, void* pParentWindow)
{
    // The same conditions hold as for the BET form: a frame from the caller and a valid template,
    // both tested before the editor is constructed.
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    if (pFrame == nullptr || !CDialogTemplateSize(IDD_LANGMUIR_OPTIONS).IsValid())
        return false;
    new CLangmuirEditor(type, pFrame);
    return true;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kBETLangmuirRows(
    "reports/surface/editors",
    {ReportKindEditorRow(RC_BET, SBETEditorHooks{&OpenBETEditor, &OpenBETInteractiveEditor}),
     ReportKindEditorRow(RC_LANGMUIR, SLangmuirEditorHooks{&OpenLangmuirEditor, &OpenLangmuirInteractiveEditor})});

} // namespace

// Registers the plain and the interactive editors of both reports in one call; the rows themselves
// cannot be reached from outside this file.
void InstallBETLangmuirEditors()
{
    kBETLangmuirRows.Install();
}
