/*
 * Builds the options forms of the Temkin and Freundlich reports from shared groups of fields, and
 * registers the functions that open them. Fields are bound to members of the report type, so the
 * forms work on the settings themselves and not on a copy. The lowest base takes its snapshot
 * first; the form's constructor then adds the capacity, run, plot and isotherm fields and ends
 * with Finish. Within each plot, the check boxes and limits are created first and tied together
 * afterwards.
 */
#include "reports/surface/editors/TemkinFreundlichEditors.h"
#include "core/EditorRegistry.h"
#include "reports/surface/SurfaceEditorHooks.h"

#include <initializer_list>

#include "analysiscond/AnalysisCondValues.h"
#include "core/HeatOfAdsorptionValues.h"
#include "core/UnitTables.h"
#include "reports/model/QuantityTransforms.h"
#include "reports/model/SurfaceArea.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/TemkinReportType.h"
#include "reports/surface/editors/FitEditorFields.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/UnitText.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVMinMaxSubEditor.h"
#include "ui/ZVNumericEditField.h"

using namespace NFitEditor;

CFitEditorBase::CFitEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type)
    : CReportTypeEditorBase(nFormId, pFrame, type), m_type(type)
{
    // Runs before the body of any derived constructor, and so before a form adds fields or
    // corrects a setting, as CTemkinEditorBase does with a heat that is too low.
    SnapshotObject();
}

// Asks the window itself, so it can be used before a field is added, to decide whether to add it.
bool CFitEditorBase::HasControl(UINT nID) const { return GetDlgItem(static_cast<int>(nID)) != nullptr; }

// Searches the added fields only: a control that is on the form but was given no field also
// returns null.
CZVField* CFitEditorBase::GetField(UINT nID) const
{
    for (CZVField* pField : m_fields)
        if (pField->GetID() == nID)
            return pField;
    return nullptr;
}

int CFitEditorBase::OnPressures(zEvent* /*pEvt*/)
{
    // The form counts as modified only when EditReportPressures returns true.
    if (m_type.EditReportPressures(this, m_pTable, m_pTableFlag))
        SetModified(true);
    return 0;
}

CLineFitEditorBase::CLineFitEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type)
    : CFitEditorBase(nFormId, pFrame, type)
{
}

void CLineFitEditorBase::AddCapacityFields(CLineFitIsotherm& type)
{
    auto* pCapacity = Add(new CZVCheckField(IDC_FIT_CAPACITY_CHECK, Flag(type.m_wCapacity)));
    auto* pCapacityValue = Add(ValueField<DMonolayerCapacity>(IDC_FIT_CAPACITY, &type.m_dCapacity, 102));
    // The capacity value can be edited only while its check box is on.
    pCapacity->EnableWhenChecked(pCapacityValue);
}

void CLineFitEditorBase::AddRunFields(CLineFitIsotherm& type)
{
    if (HasControl(IDC_FIT_PRESSURES)) {
        auto* pButton = Add(new CZVButtonField(IDC_FIT_PRESSURES), false);
        pButton->AddHandler<EVT_CLICK>(static_cast<CFitEditorBase*>(this), &CFitEditorBase::OnPressures,
                                       IDC_FIT_PRESSURES);
    }
    // The first check box stands for all three, whose ids have to be consecutive: k = 2 binds
    // IDC_FIT_FURTHER_0 + 2 to m_aFurther[2].
    if (HasControl(IDC_FIT_FURTHER_0))
        for (UINT k = 0; k < 3; ++k)
            Add(new CZVCheckField(IDC_FIT_FURTHER_0 + k, Flag(type.m_aFurther[k])), false);
    Add(new CZVCheckField(IDC_FIT_TABLE, Flag(type.m_wTable)));
}

// Adds the isotherm plot's fields, which both reports have. With bOrderedX the two x limits also
// get a pair editor, as the y limits do in either case; Freundlich passes true and Temkin false.
// The width nYWidth applies to the y limits only.
void CLineFitEditorBase::AddIsothermPlotFields(CLineFitIsotherm& type, bool bOrderedX, int nYWidth)
{
    CPlotData& iso = type.m_isothermPlot;
    const DVolumeAds q;
    auto* pIso = Add(new CZVCheckField(IDC_FIT_ISOTHERM, Flag(type.m_wIsothermPlot)));
    auto* pIsoOverlays = Add(new CZVCheckField(IDC_FIT_ISO_OVERLAYS, Flag(iso.SelectFlag(4))));
    auto* pIsoAutoX = Add(new CZVCheckField(IDC_FIT_ISO_AUTO_X, Flag(iso.SelectFlag(2))));
    auto* pIsoXMin =
        Add(Plain(IDC_FIT_ISO_X_MIN, &iso.AxisLimits(0).x, 11, 6, 11061, GasPressure_T::Instance(), 0.0, 1000.0));
    auto* pIsoXMax =
        Add(Plain(IDC_FIT_ISO_X_MAX, &iso.AxisLimits(1).x, 11, 6, 11053, GasPressure_T::Instance(), 0.0, 1000.0));
    if (bOrderedX)
        new CZVMinMaxSubEditor<double>(this, pIsoXMin, pIsoXMax, 0.0);
    auto* pIsoAutoY = Add(new CZVCheckField(IDC_FIT_ISO_AUTO_Y, Flag(iso.SelectFlag(3))));
    // The range is symmetric about zero, from minus the class's upper limit to the upper limit, so
    // a negative axis limit can be entered.
    auto* pIsoYMin = Add(Plain(IDC_FIT_ISO_Y_MIN, &iso.AxisLimits(0).y, nYWidth, 4, 11062,
                               GasAmountAdsorbed_T::Instance(), -q.GetUpperLimit(), q.GetUpperLimit()));
    auto* pIsoYMax = Add(Plain(IDC_FIT_ISO_Y_MAX, &iso.AxisLimits(1).y, nYWidth, 4, 11054,
                               GasAmountAdsorbed_T::Instance(), -q.GetUpperLimit(), q.GetUpperLimit()));
    new CZVMinMaxSubEditor<double>(this, pIsoYMin, pIsoYMax, 0.0);
    // Ties the fields to the plot's check box and to the automatic-axis boxes, with the x limits
    // and the y limits as separate groups, so that each axis can follow its own box.
    TiePlotFields(pIso, pIsoOverlays, pIsoAutoX, pIsoAutoY, {pIsoXMin, pIsoXMax}, {pIsoYMin, pIsoYMax});
}

CTemkinEditorBase::CTemkinEditorBase(CTemkin& type, CContainer* pFrame)
    : CLineFitEditorBase(IDD_TEMKIN_OPTIONS, pFrame, type)
{
    AddCapacityFields(type);
    auto* pHeat = Add(new CZVCheckField(IDC_FIT_HEAT_CHECK, Flag(type.m_wHeat)));
    // A stored heat below the field's lowest value would show an error
    // the user did not make.
    const DHeatOfAdsorption heat;
    if (type.m_dHeatOfAdsorption < heat.GetLowerLimit())
        type.m_dHeatOfAdsorption = heat.GetLowerLimit();
    // The field is bound after the heat has been raised, so it starts with a value inside its
    // limits. Moving it above the correction would bring back the error.
    auto* pHeatValue = Add(ValueField<DHeatOfAdsorption>(IDC_FIT_HEAT, &type.m_dHeatOfAdsorption, 105));
    pHeat->EnableWhenChecked(pHeatValue);
    AddRunFields(type);

    CTemkinPlotOptions& plot = type.m_temkinPlot;
    auto* pPlot = Add(new CZVCheckField(IDC_FIT_PLOT, Flag(type.m_wTemkinPlot)));
    auto* pOverlays = Add(new CZVCheckField(IDC_FIT_PLOT_OVERLAYS, Flag(plot.SelectFlag(4))));
    auto* pAutoX = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_X, Flag(plot.SelectFlag(2))));
    // A logarithm of pressure is negative below 1 (ln 0.5 is about -0.69), so the limits come from
    // DLnPressureAbs and do not start at 0 as those of the isotherm's pressure axis do.
    const DLnPressureAbs ln;
    auto* pXMin = Add(Plain(IDC_FIT_PLOT_X_MIN, &plot.AxisLimits(0).x, 9, 5, 11057, GasLnPressure_T::Instance(),
                            ln.GetLowerLimit(), ln.GetUpperLimit()));
    auto* pXMax = Add(Plain(IDC_FIT_PLOT_X_MAX, &plot.AxisLimits(1).x, 9, 5, 0, GasLnPressure_T::Instance(),
                            ln.GetLowerLimit(), ln.GetUpperLimit()));
    CUnitText::SCreate unit;
    unit.nID = IDC_FIT_PLOT_X_UNIT;
    unit.type = GasPressureSym_T::Instance();
    unit.pairs[0] = {38, 9211};
    unit.pairs[1] = {39, 9212};
    // The unit text is added like a field so that it can be passed to TiePlotFields in the x
    // group, together with the limits it belongs to.
    auto* pXUnit = Add(new CUnitText(unit));
    auto* pAutoY = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_Y, Flag(plot.SelectFlag(3))));
    // The y range fields take what the record's range check keeps, so that
    // no range entered here is dropped when the settings are read again.
    const DVolumeAds q;
    auto* pYMin = Add(Plain(IDC_FIT_PLOT_Y_MIN, &plot.AxisLimits(0).y, 9, 4, 11060, GasAmountAdsorbed_T::Instance(),
                            q.GetLowerLimit(), q.GetUpperLimit()));
    auto* pYMax = Add(Plain(IDC_FIT_PLOT_Y_MAX, &plot.AxisLimits(1).y, 9, 4, 11052, GasAmountAdsorbed_T::Instance(),
                            q.GetLowerLimit(), q.GetUpperLimit()));
    new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    TiePlotFields(pPlot, pOverlays, pAutoX, pAutoY, {pXMin, pXMax, pXUnit}, {pYMin, pYMax});

    // The isotherm group adds fields to the same form under its own ids, and has to come before
    // Finish.
    AddIsothermPlotFields(type, false, 9);
    Finish();
}

CFreundlichEditorBase::CFreundlichEditorBase(CFreundlich& type, CContainer* pFrame)
    : CLineFitEditorBase(IDD_FREUNDLICH_OPTIONS, pFrame, type)
{
    AddCapacityFields(type);
    AddRunFields(type);

    CPlotData& plot = type.m_freundlichPlot;
    auto* pPlot = Add(new CZVCheckField(IDC_FIT_PLOT, Flag(type.m_wFreundlichPlot)));
    auto* pOverlays = Add(new CZVCheckField(IDC_FIT_PLOT_OVERLAYS, Flag(plot.SelectFlag(4))));
    auto* pAutoX = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_X, Flag(plot.SelectFlag(2))));
    // Both axes of this plot are logarithmic, so the limits come from the logarithms' own value
    // classes, DLogPressureAbs for x and DLogVolumeAds for y.
    const DLogPressureAbs logP;
    auto* pXMin = Add(Plain(IDC_FIT_PLOT_X_MIN, &plot.AxisLimits(0).x, 7, 5, 11057, GasLogPressure_T::Instance(),
                            logP.GetLowerLimit(), logP.GetUpperLimit()));
    auto* pXMax = Add(Plain(IDC_FIT_PLOT_X_MAX, &plot.AxisLimits(1).x, 7, 5, 0, GasLogPressure_T::Instance(),
                            logP.GetLowerLimit(), logP.GetUpperLimit()));
    CUnitText::SCreate unit;
    unit.nID = IDC_FIT_PLOT_X_UNIT;
    unit.type = GasPressureSym_T::Instance();
    unit.pairs[0] = {38, 9154};
    unit.pairs[1] = {39, 9155};
    auto* pXUnit = Add(new CUnitText(unit));
    auto* pAutoY = Add(new CZVCheckField(IDC_FIT_PLOT_AUTO_Y, Flag(plot.SelectFlag(3))));
    const DLogVolumeAds logQ;
    auto* pYMin = Add(Plain(IDC_FIT_PLOT_Y_MIN, &plot.AxisLimits(0).y, 1, 4, 11060,
                            GasLogAmountAdsorbed_T::Instance(), logQ.GetLowerLimit(), logQ.GetUpperLimit()));
    auto* pYMax = Add(Plain(IDC_FIT_PLOT_Y_MAX, &plot.AxisLimits(1).y, 6, 4, 11052,
                            GasLogAmountAdsorbed_T::Instance(), logQ.GetLowerLimit(), logQ.GetUpperLimit()));
    // Only the y limits get a pair editor on this plot; the x limits are checked against their own
    // range alone.
    new CZVMinMaxSubEditor<double>(this, pYMin, pYMax, 0.0);
    TiePlotFields(pPlot, pOverlays, pAutoX, pAutoY, {pXMin, pXMax, pXUnit}, {pYMin, pYMax});

    AddIsothermPlotFields(type, true, 10);
    Finish();
}

namespace {

bool OpenTemkinEditor(CTemkin& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    // Without a frame the second operand is not evaluated, so no editor is made and the result is
    // false. The new editor is not kept here; it is handed its frame and nothing else holds it in
    // this function.
    return pFrame != nullptr && new CTemkinEditor(type, pFrame) != nullptr;
}

bool OpenFreundlichEditor(CFreundlich& type, void* pParentWindow)
{
    auto* pFrame = static_cast<CContainer*>(pParentWindow);
    return pFrame != nullptr && new CFreundlichEditor(type, pFrame) != nullptr;
}

// This library's editor rows (core/EditorRegistry.h).
const CEditorRows kTemkinFreundlichRows(
    "reports/surface/editors",
    {ReportKindEditorRow(RC_TEMKIN, SSurfaceEditorHooks{.pTemkinEditor = &OpenTemkinEditor}),
     ReportKindEditorRow(RC_FREUNDLICH, SSurfaceEditorHooks{.pFreundlichEditor = &OpenFreundlichEditor})});

} // namespace

void InstallTemkinFreundlichEditors()
{
    // Each row names only the hook of its own report; the designated initialiser leaves the other
    // members of SSurfaceEditorHooks at their defaults.
    kTemkinFreundlichRows.Install();
}
