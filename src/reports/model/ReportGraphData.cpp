/*
 * Holds the contents of one chart and moves them between report setup code, the stored record, the
 * open views and a spreadsheet. Curves and overlays are kept as owning pointers, so the references
 * the Add methods return stay valid while the lists grow. Write and ReadBody walk the same
 * sequence of parts and must be changed together. After a read the curves and the surface still
 * have to be bound to data through ResolveColumns. Changes sent with Notify reach graph views
 * through Deliver, which turns a code into a typed call.
 */
#include "reports/model/ReportGraphData.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"
#include "reports/model/SheetCells.h"

using namespace NBinaryIO;

namespace {

// The fewest bytes an axis record (version 1, a narrow empty caption) and an
// overlay record (version 1) take: the stored counts are checked with them.
constexpr std::int64_t kMinAxisBytes = 1 + 1 + 4 + 4 + 51 + 3 + 8 + 8 + 51 + 2 + 4;
// The sums are 137 bytes for an axis and 34 for an overlay, so a stored count of 1000 overlays
// needs at least 34000 bytes left in the stream. A field added to either record's smallest form
// changes its sum.
constexpr std::int64_t kMinOverlayBytes = 1 + 8 + 8 + 1 + 4 * 4;

// Reads a u32 count and checks that `count` records of at least `minBytes`
// each can still follow.
bool ReadCount(std::istream& is, std::int64_t minBytes, std::uint32_t& nCount)
{
    if (!ReadU32(is, nCount))
        return false;
    // The check below takes a signed count. A value above 2147483647 would turn negative in the
    // cast, so it is refused first and the stream is marked failed, as after a short read.
    if (nCount > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return NReportStream::CountFits(is, static_cast<std::int32_t>(nCount), minBytes);
}

// Makes a caption whose font follows the default table entry at the given index, so its look
// changes with that table and not with a face stored here. The constructor uses entry 5 for the
// title and entry 1 for the subtitle.
std::unique_ptr<CReportTextData> NewCaption(WORD nDefaultStyle)
{
    auto caption = std::make_unique<CReportTextData>();
    caption->SetLayoutMode();
    caption->SetTextFlag4(true);
    caption->SetTextFlag6(true);
    ReportFont font;
    font.SetUseDefault(true);
    font.SetDefaultIndex(nDefaultStyle);
    caption->SetFontRecord(font);
    return caption;
}

} // namespace

CReportGraphData::CReportGraphData()
    : CReportDataItemBase(kGraph), CReportVersionCtrl(kClassCode, kVersion), m_title(NewCaption(5)),
      m_subTitle(NewCaption(1))
{
}

CReportGraphData::~CReportGraphData() = default;

// The kind is narrowed to one byte. An id already in use is accepted, but GetAxis then keeps
// finding the earlier axis, so the new one is reachable by the returned reference or by walking
// the list.
CRSGraphAxisData& CReportGraphData::AddAxis(std::int32_t nKind, std::int32_t nId, const CStr& caption)
{
    auto axis = std::make_unique<CRSGraphAxisData>(static_cast<std::uint8_t>(nKind), nId);
    axis->SetCaption(caption);
    return *m_axes.Append(nId, std::move(axis)).item;
}

CRSGraphAxisData* CReportGraphData::GetAxis(std::int32_t nId) const
{
    for (const auto& node : m_axes)
        if (node.key == nId)
            return node.item.get();
    return nullptr;
}

void CReportGraphData::UpdateAxes()
{
    for (auto& node : m_axes)
        node.item->SaveView();
}

CRSGraphCurveData& CReportGraphData::AddCurve(const CStr& caption, CDataSetColumn* pX, std::int32_t nXAxis,
                                              CDataSetColumn* pY, std::int32_t nYAxis, CDataSetColumn* pThird,
                                              std::int32_t nThirdAxis)
{
    auto curve = std::make_unique<CRSGraphCurveData>();
    curve->SetXData(pX, nXAxis);
    curve->SetYData(pY, nYAxis);
    // Without a third column, slot 2 keeps the state the new curve was made with, and nThirdAxis
    // is ignored.
    if (pThird != nullptr)
        curve->SetDataSet2(pThird, nThirdAxis);
    curve->SetCaption(caption);
    // The reference is taken before the pointer is moved away. It stays good because the vector
    // moves pointers, not curves, when it grows.
    CRSGraphCurveData& added = *curve;
    m_curves.push_back(std::move(curve));
    // Sent after the curve is complete and in the list, so a view that reacts by reading GetCurves
    // finds it there.
    Notify(kCurveAdded);
    return added;
}

// Takes ownership. The pointer must not be null, since it is dereferenced before it is stored.
CRSGraphCurveData& CReportGraphData::AddCurveObject(std::unique_ptr<CRSGraphCurveData> curve)
{
    CRSGraphCurveData& added = *curve;
    m_curves.push_back(std::move(curve));
    Notify(kCurveAdded);
    return added;
}

CRSGraphCurveData* CReportGraphData::GetCurve(std::size_t index) const
{
    return index < m_curves.size() ? m_curves[index].get() : nullptr;
}

// Unlike AddCurve, this sends no change code, so the call alone does not tell open views about the
// new overlay. The other two overlay methods behave the same way.
CRSGraphOverlayData& CReportGraphData::AddPolyOverlay(const BoundedPolynomial& function, std::int32_t nXAxis,
                                                      std::int32_t nYAxis)
{
    auto overlay = std::make_unique<CRSGraphOverlayData>();
    overlay->SetKind(CRSGraphOverlayData::kFunctionLine);
    overlay->SetFunction(function);
    overlay->SetAxes(nXAxis, nYAxis);
    m_overlays.push_back(std::move(overlay));
    return *m_overlays.back();
}

CRSGraphOverlayData& CReportGraphData::AddLineOverlay(double dSlope, double dIntercept, std::int32_t nXAxis,
                                                      std::int32_t nYAxis)
{
    // The constant term comes first in the polynomial, the reverse of this method's parameter
    // order. Slope 2 and intercept 1 give 1 + 2x, which is 7 at x = 3.
    return AddPolyOverlay(BoundedPolynomial(SparsePolynomial(dIntercept, dSlope)), nXAxis, nYAxis);
}

CRSGraphOverlayData& CReportGraphData::AddValueLine(double dValue, std::int32_t nXAxis, std::int32_t nYAxis)
{
    auto overlay = std::make_unique<CRSGraphOverlayData>();
    overlay->SetKind(CRSGraphOverlayData::kVerticalLine);
    overlay->SetX(dValue);
    overlay->SetAxes(nXAxis, nYAxis);
    m_overlays.push_back(std::move(overlay));
    return *m_overlays.back();
}

CRSGraphOverlayData* CReportGraphData::GetOverlay(std::size_t index) const
{
    return index < m_overlays.size() ? m_overlays[index].get() : nullptr;
}

// The counts go in front of their lists and the surface is preceded by a 0 or 1 byte, because
// ReadBody has no other way to tell where a part ends.
bool CReportGraphData::Write(std::ostream& os) const
{
    WriteCommon(os);
    WriteVersionPair(os);
    WriteU8(os, m_nOptionByte);
    WriteI32(os, m_nOptionWord);
    WriteU32(os, static_cast<std::uint32_t>(m_axes.GetCount()));
    for (const auto& node : m_axes)
        node.item->WriteTo(os);
    WriteU32(os, static_cast<std::uint32_t>(m_curves.size()));
    for (const auto& curve : m_curves)
        curve->WriteCurve(os);
    WriteU32(os, static_cast<std::uint32_t>(m_overlays.size()));
    for (const auto& overlay : m_overlays)
        overlay->WriteTo(os);
    WriteU8(os, m_surface ? 1 : 0);
    if (m_surface)
        m_surface->WriteTo(os);
    m_title->Write(os);
    m_subTitle->Write(os);
    return m_legend.WriteTo(os);
}

bool CReportGraphData::Read(std::istream& is)
{
    if (!ReadCommon(is) || !ReadVersionPair(is))
        return false;
    return ReadBody(is, GetReadVersion());
}

// Replaces the contents part by part, without a rollback: when it returns false, the parts already
// read are new and the rest are still the old ones. A caller should drop the graph then.
bool CReportGraphData::ReadBody(std::istream& is, std::uint16_t nVersion)
{
    if (!ReadU8(is, m_nOptionByte) || !ReadI32(is, m_nOptionWord))
        return false;

    m_axes.Clear();
    std::uint32_t nCount = 0;
    if (!ReadCount(is, kMinAxisBytes, nCount))
        return false;
    for (std::uint32_t i = 0; i < nCount && is.good(); ++i) {
        auto axis = std::make_unique<CRSGraphAxisData>();
        if (!axis->ReadFrom(is))
            return false;
        // The id is fetched in its own statement because the order in which call arguments are
        // evaluated is not fixed. Inside the Append call the axis could already have been moved
        // from.
        const std::int32_t nId = axis->GetId();
        m_axes.Append(nId, std::move(axis));
    }

    m_curves.clear();
    if (!ReadCount(is, CRSGraphCurveData::kMinRecordBytes, nCount))
        return false;
    for (std::uint32_t i = 0; i < nCount && is.good(); ++i) {
        auto curve = std::make_unique<CRSGraphCurveData>();
        if (!curve->ReadCurve(is))
            return false;
        m_curves.push_back(std::move(curve));
    }

    m_overlays.clear();
    if (!ReadCount(is, kMinOverlayBytes, nCount))
        return false;
    for (std::uint32_t i = 0; i < nCount && is.good(); ++i) {
        auto overlay = std::make_unique<CRSGraphOverlayData>();
        if (!overlay->ReadFrom(is))
            return false;
        m_overlays.push_back(std::move(overlay));
    }

    // Dropped before the flag is read, so a record without a surface also removes one left from
    // earlier. Any flag other than 0 counts as present.
    m_surface.reset();
    std::uint8_t bSurface = 0;
    if (!ReadU8(is, bSurface))
        return false;
    if (bSurface != 0) {
        m_surface = std::make_unique<CRSGraphSurfaceData>();
        if (!m_surface->ReadFrom(is))
            return false;
    }

    if (!m_title->Read(is))
        return false;
    // For the title-only version the subtitle read must be skipped entirely, otherwise it would
    // consume the bytes of the legend that follow.
    if (nVersion != kTitleOnlyVersion && !m_subTitle->Read(is))
        return false;
    return m_legend.ReadFrom(is) && is.good();
}

void CReportGraphData::ResolveColumns(const CDataSetColumnList& columns)
{
    {
        CUpdateBracket<CReportDataItemBase> bracket(*this);
        // Only the address is kept, so the list has to outlive any use of GetColumnList.
        m_pColumns = &columns;
        for (auto& curve : m_curves)
            curve->SetSourceDataSet(columns);
        if (m_surface)
            m_surface->LinkColumns(columns);
        Notify(kCurvesChanged);
    }
}

// The title goes to the first row, the subtitle to the second, the third stays free and the data
// blocks start on the fourth, side by side. A curve whose axis id is not found is exported with an
// empty axis caption.
void CReportGraphData::ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns)
{
    NSheetCells::Text(sheet, nRow, nColumn, m_title->GetText());
    NSheetCells::Text(sheet, nRow + 1, nColumn, m_subTitle->GetText());
    int nAt = nColumn;
    int nMostRows = 0;
    const CStr none;
    for (const auto& curve : m_curves) {
        const CRSGraphAxisData* pXAxis = GetAxis(curve->GetSlot(CRSGraphCurveData::kXSlot).axisId);
        const CRSGraphAxisData* pYAxis = GetAxis(curve->GetSlot(CRSGraphCurveData::kYSlot).axisId);
        int nCurveRows = 0;
        int nCurveColumns = 0;
        curve->ExportToSheet(sheet, pXAxis ? pXAxis->GetCaption() : none, pYAxis ? pYAxis->GetCaption() : none,
                             nRow + 3, nAt, nCurveRows, nCurveColumns);
        nAt += nCurveColumns;
        nMostRows = std::max(nMostRows, nCurveRows);
    }
    if (m_surface) {
        int nSurfaceRows = 0;
        int nSurfaceColumns = 0;
        m_surface->WriteToSheet(sheet, nRow + 3, nAt, nSurfaceRows, nSurfaceColumns);
        nAt += nSurfaceColumns;
        nMostRows = std::max(nMostRows, nSurfaceRows);
    }
    // Three rows lie above the blocks and one more is counted below them: a tallest block of 10
    // rows gives 14. Two curves of 2 and 3 columns starting at column 1 move nAt to 6, so nColumns
    // is 5.
    nRows = nMostRows + 4;
    nColumns = nAt - nColumn;
}

void CReportGraphData::Deliver(CLinkView<CReportDataItemBase>* pView, std::int32_t nCode)
{
    // The cast gives null for a view of another type, which then receives the plain code.
    auto* pGraphView = dynamic_cast<CReportGraphView*>(pView);
    if (pGraphView == nullptr) {
        pView->OnChange(nCode);
        return;
    }
    switch (nCode) {
    case kAxesChanged:
        pGraphView->OnGraphAxesChanged();
        break;
    case kTitleChanged:
        pGraphView->OnGraphTitleChanged(*m_title);
        break;
    case kLegendChanged:
        pGraphView->OnGraphLegendChanged();
        break;
    case kCurvesChanged:
        pGraphView->OnGraphCurvesChanged(m_curves);
        break;
    case kCurveAdded:
        pGraphView->OnGraphCurveAdded();
        break;
    case kOverlaysChanged:
        pGraphView->OnGraphOverlaysChanged();
        break;
    // Codes without a graph operation, such as those of the common item part, must still reach the
    // view, so a new code works here before it gets its own case.
    default:
        pView->OnChange(nCode);
        break;
    }
}
