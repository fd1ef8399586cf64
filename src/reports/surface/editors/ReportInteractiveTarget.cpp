#include "reports/surface/editors/ReportInteractiveTarget.h"

#include <algorithm>

#include "analysiscond/AnalysisCondValues.h"
#include "collecteddata/ShortArray.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/framework/ReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"

namespace {

constexpr UINT IDS_RELATIVE_AXIS = 6700;
constexpr UINT IDS_ABSOLUTE_AXIS = 23954;
constexpr UINT IDS_QUANTITY_AXIS = 6702;

} // namespace

WORD CReportTypeTarget::GetReportCode() const { return m_type.GetReportCode(); }

std::size_t CReportTypeTarget::GetDataSetCount() const { return m_dataSets.GetCount(); }

void CReportTypeTarget::GetPressureRange(double& dLow, double& dHigh) const
{
    dLow = m_type.GetPressureRange().GetLow();
    dHigh = m_type.GetPressureRange().GetHigh();
}

void CReportTypeTarget::SetPressureRange(double dLow, double dHigh, bool bRelative)
{
    m_type.GetPressureRange().Set(dLow, dHigh, bRelative ? 1 : 0);
}

void CReportTypeTarget::GetPointFlags(bool bAdsorption, std::vector<std::uint16_t>& flags) const
{
    flags.clear();
    const GAD* pSet = m_dataSets.GetCount() > 0 ? m_dataSets.GetAt(0) : nullptr;
    if (pSet == nullptr)
        return;
    ShortArray marks;
    pSet->GetPointFlags(bAdsorption, m_type.GetReportCode(), marks);
    for (DWORD i = 0; i < marks.GetCount(); ++i)
        flags.push_back(static_cast<std::uint16_t>(marks[i]));
}

void CReportTypeTarget::SetPointFlags(bool bAdsorption, const std::vector<std::uint16_t>& flags)
{
    GAD* pSet = m_dataSets.GetCount() > 0 ? m_dataSets.GetAt(0) : nullptr;
    if (pSet == nullptr || flags.empty())
        return;
    ShortArray marks(static_cast<DWORD>(flags.size()));
    for (std::size_t i = 0; i < flags.size(); ++i)
        marks[static_cast<DWORD>(i)] = static_cast<short>(flags[i]);
    pSet->SetPointFlags(bAdsorption, m_type.GetReportCode(), marks);
}

double CReportTypeTarget::ToDisplayPressure(double dStored) const { return DPressureAbs(dStored).GetDisplayValue(); }

double CReportTypeTarget::FromDisplayPressure(double dShown) const
{
    DPressureAbs value;
    value.SetValue(dShown);
    return value.GetValue();
}

bool CReportTypeTarget::GetShowOverlays() const { return m_type.GetInteractiveOverlays() != 0; }

void CReportTypeTarget::SetShowOverlays(bool bOn) { m_type.SetInteractiveOverlays(bOn ? 1 : 0); }

bool CReportTypeTarget::GetShowImportedData() const { return m_type.GetShowImported() != 0; }

void CReportTypeTarget::SetShowImportedData(bool bOn) { m_type.SetShowImported(bOn ? 1 : 0); }

void CReportTypeTarget::SetInteractiveMode(bool bOn) { m_type.SetOverlayFlag(bOn ? 1 : 0); }

bool CReportTypeTarget::IsReportSelected() const
{
    const auto* pOptions = dynamic_cast<const CReportOptionsBase*>(m_type.GetParent());
    return pOptions == nullptr || pOptions->IsReportCodeSelected(m_type.GetReportCode());
}

void CReportTypeTarget::SetReportSelected(bool /*bSelected*/) {}

bool CReportTypeTarget::HasOverlayFiles() const { return m_dataSets.GetCount() > 1; }

void CReportTypeTarget::DrawIsotherm(CReportModel& model, CReportGraphData& graph, bool bAdsorption, bool bRelative,
                                     bool bOverlays)
{
    using reportprint::Formatted;
    using reportprint::UnitText;
    if (graph.GetAxis(CReportGraphData::kXAxis) == nullptr) {
        const CStr x = bRelative ? Formatted(IDS_RELATIVE_AXIS, reportprint::UnitLabel(GasRelativePressure_T::Instance()))
                                 : Formatted(IDS_ABSOLUTE_AXIS, UnitText<DPressureAbs>());
        CRSGraphAxisData& xAxis = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, x);
        CRSGraphAxisData& yAxis = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                                                Formatted(IDS_QUANTITY_AXIS, UnitText<DVolumeAds>()));
        xAxis.SetAutoScale(true, true);
        yAxis.SetAutoScale(true, true);
    }
    const std::size_t n = bOverlays ? m_dataSets.GetCount() : std::min<std::size_t>(1, m_dataSets.GetCount());
    for (std::size_t i = 0; i < n; ++i) {
        const GAD* pSet = m_dataSets.GetAt(static_cast<WORD>(i));
        if (pSet == nullptr)
            continue;
        CRSGraphCurveData* pCurve = graph.GetCurve(i);
        if (pCurve == nullptr) {
            const IReportSample* pSample = pSet->GetSample();
            CDataSetColumn& x = model.NewColumn();
            CDataSetColumn& y = model.NewColumn();
            pCurve = &graph.AddCurve(pSample != nullptr ? pSample->GetPromptValue(1) : CStr(), &x, 1, &y, 2);
            pCurve->SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
            pCurve->SetColor(static_cast<std::int32_t>(GetOverlayColor(static_cast<WORD>(i))));
            pCurve->SetMarker(static_cast<std::uint8_t>(GetOverlayMarker(static_cast<WORD>(i))));
            pCurve->SetLineStyle(0);
            pCurve->Show();
        }
        CDataSetColumn* pX = pCurve->GetXDataSet();
        CDataSetColumn* pY = pCurve->GetYDataSet();
        if (pX == nullptr || pY == nullptr)
            continue;
        pX->Clear();
        pY->Clear();
        const CPressureTable& rows = pSet->GetPoints();
        const double mass = pSet->GetProperty(GAD::PROP_SAMPLE_MASS);
        // The branch: the rows up to the highest pressure, or those after it.
        WORD top = 0;
        for (WORD r = 1; r < rows.GetCount(); ++r)
            if (rows.GetRow(r).GetValue(1) > rows.GetRow(top).GetValue(1))
                top = r;
        const WORD first = bAdsorption ? 0 : top;
        const WORD last = bAdsorption ? static_cast<WORD>(std::min<int>(top + 1, rows.GetCount())) : rows.GetCount();
        for (WORD r = first; r < last; ++r) {
            const CPressureData& row = rows.GetRow(r);
            const double q = mass > 0.0 ? row.GetValue(3) / mass : row.GetValue(3);
            pX->AppendDouble(bRelative ? reportprint::Display<DPressureRel>(row.GetValue(1))
                                       : reportprint::Display<DPressureAbs>(row.GetValue(0)));
            pY->AppendDouble(reportprint::Display<DVolumeAds>(q));
        }
    }
}
