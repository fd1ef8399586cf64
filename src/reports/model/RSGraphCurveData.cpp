/*
 * Keeps a report curve's styles, column bindings, sub-curve chain and fill band, stores them as a
 * versioned record and exports the chain's points to a sheet. A slot gets its column from
 * SetDataSet or, after ReadCurve has left the slots unbound, from SetSourceDataSet, which searches
 * by the stored id and caption. Until then IsEmpty reports true and ExportToSheet writes headings
 * without points. WriteCurve and ReadCurve go through the fields in the same order and recurse
 * into the sub-curve, so their layouts must change together.
 */
#include "reports/model/RSGraphCurveData.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"
#include "reports/model/SheetCells.h"

using namespace NBinaryIO;

CRSGraphCurveData::CRSGraphCurveData()
{
    m_labelFont.SetUseDefault(true);
    m_labelFont.SetDefaultIndex(8);
}

CRSGraphCurveData::~CRSGraphCurveData()
{
    // Unlinks the chain one curve at a time, so that a long chain never
    // destroys itself recursively.
    std::unique_ptr<CRSGraphCurveData> next = std::move(m_pSubCurve);
    // The assignment takes the following curve out before it destroys the current one, so each
    // curve destroyed here no longer has a sub-curve.
    while (next)
        next = std::move(next->m_pSubCurve);
}

template <class V>
void CRSGraphCurveData::PassAlong(V CRSGraphCurveData::*pField, V value)
{
    // Walks down while each sub-curve still shares its parent's old value,
    // then sets the values from the far end back to this curve: the curves
    // that followed are exactly those that shared the old value.
    CRSGraphCurveData* pCurve = this;
    // The walk ends before anything is written, because the comparison needs the old values. With
    // colours 5, 5, 7, 5 along the chain, setting 9 gives 9, 9, 7, 5: the 7 stops the walk, and
    // the last 5 is not reached.
    for (;;) {
        CRSGraphCurveData* pNext = pCurve->m_pSubCurve.get();
        if (pNext == nullptr || pNext->*pField != pCurve->*pField)
            break;
        pCurve = pNext;
    }
    for (CRSGraphCurveData* p = this;; p = p->m_pSubCurve.get()) {
        const bool bLast = p == pCurve;
        p->*pField = value;
        if (bLast)
            break;
    }
}

void CRSGraphCurveData::SetDrawMode(std::uint8_t nMode) { PassAlong(&CRSGraphCurveData::m_nDrawMode, nMode); }
void CRSGraphCurveData::SetMarker(std::uint8_t nMarker) { PassAlong(&CRSGraphCurveData::m_nMarker, nMarker); }
void CRSGraphCurveData::SetBoolStyle(std::uint8_t nSmooth) { PassAlong(&CRSGraphCurveData::m_nSmooth, nSmooth); }
void CRSGraphCurveData::SetColor(std::int32_t rgb) { PassAlong(&CRSGraphCurveData::m_nColor, rgb); }
void CRSGraphCurveData::SetLineStyle(std::int32_t nPenStyle) { PassAlong(&CRSGraphCurveData::m_nPenStyle, nPenStyle); }
void CRSGraphCurveData::SetIntStyle(std::int32_t rgb) { PassAlong(&CRSGraphCurveData::m_nFillColor, rgb); }
void CRSGraphCurveData::SetHatch(std::int32_t nHatch) { PassAlong(&CRSGraphCurveData::m_nHatch, nHatch); }
void CRSGraphCurveData::SetDefaultHatch(std::uint8_t bDefault) { PassAlong(&CRSGraphCurveData::m_nDefaultHatch, bDefault); }
void CRSGraphCurveData::SetDefaultWidth(std::uint8_t bDefault) { PassAlong(&CRSGraphCurveData::m_nDefaultWidth, bDefault); }
void CRSGraphCurveData::SetLineWidth(std::uint16_t nWidth) { PassAlong(&CRSGraphCurveData::m_nLineWidth, nWidth); }

void CRSGraphCurveData::SetChainVisible(bool bVisible)
{
    for (CRSGraphCurveData* p = this; p != nullptr; p = p->m_pSubCurve.get()) {
        p->m_nVisible = bVisible ? 1 : 0;
        if (p->m_pFillBand)
            p->m_pFillBand->SetVisible(bVisible);
    }
}

void CRSGraphCurveData::SetDataSet(int nSlot, CDataSetColumn* pColumn, std::int32_t nAxisId)
{
    if (nSlot < 0 || nSlot >= kSlots)
        return;
    SDataSlot& slot = m_slots[static_cast<std::size_t>(nSlot)];
    if (pColumn == nullptr) {
        slot.present = 0;
        return;
    }
    // Id and caption are copied because they are what the record stores and what SetSourceDataSet
    // searches by. The column itself is not owned and must stay alive while the slot points to it.
    slot.columnId = pColumn->GetId();
    slot.caption = pColumn->GetCaption();
    slot.axisId = nAxisId;
    slot.pColumn = pColumn;
    slot.present = 1;
}

const CRSGraphCurveData::SDataSlot& CRSGraphCurveData::GetSlot(int nSlot) const
{
    return m_slots[nSlot >= 0 && nSlot < kSlots ? static_cast<std::size_t>(nSlot) : 0];
}

CRSGraphCurveData& CRSGraphCurveData::AddSubCurve(std::unique_ptr<CRSGraphCurveData> curve)
{
    // The reference is taken before the move below empties the pointer; the handed curve must not
    // be null.
    CRSGraphCurveData& added = *curve;
    // Visibility is set before the old chain is attached, so it reaches only the handed curve and
    // the curves it brought along.
    if (IsVisible())
        added.Show();
    else
        added.Hide();
    CRSGraphCurveData* pEnd = &added;
    while (pEnd->m_pSubCurve)
        pEnd = pEnd->m_pSubCurve.get();
    // The old chain must move to the new end before m_pSubCurve is assigned, or that assignment
    // would destroy it. If this curve led to A and the handed curve P leads to Q, the order
    // becomes this, P, Q, A.
    pEnd->m_pSubCurve = std::move(m_pSubCurve);
    m_pSubCurve = std::move(curve);
    return added;
}

CRSGraphOverlayData& CRSGraphCurveData::AddFillBand(double dSlope, double dIntercept)
{
    m_pFillBand = std::make_unique<CRSGraphOverlayData>();
    m_pFillBand->SetKind(CRSGraphOverlayData::kFunctionLine);
    m_pFillBand->SetFunction(BoundedPolynomial(SparsePolynomial(dIntercept, dSlope)));
    // The axis ids are copied now, so the x and y slots must be set first; a later SetDataSet does
    // not move the band to other axes.
    m_pFillBand->SetAxes(m_slots[kXSlot].axisId, m_slots[kYSlot].axisId);
    m_pFillBand->SetVisible(true);
    return *m_pFillBand;
}

bool CRSGraphCurveData::IsEmpty(bool bWithChain) const
{
    // Without bWithChain the step yields null and the loop ends after this curve. An unresolved x
    // column counts as empty.
    for (const CRSGraphCurveData* p = this; p != nullptr; p = bWithChain ? p->m_pSubCurve.get() : nullptr) {
        const CDataSetColumn* pX = p->GetXDataSet();
        if (pX != nullptr && pX->GetCount() > 0)
            return false;
    }
    return true;
}

void CRSGraphCurveData::SetSourceDataSet(const CDataSetColumnList& columns)
{
    for (CRSGraphCurveData* p = this; p != nullptr; p = p->m_pSubCurve.get()) {
        for (SDataSlot& slot : p->m_slots) {
            if (!slot.present)
                continue;
            // Clearing first means that a slot without a match ends up unbound instead of pointing
            // into the previous column list. Its present flag stays set, so a later call can still
            // bind it.
            slot.pColumn = nullptr;
            for (const auto& node : columns) {
                if (node.item->GetId() != slot.columnId)
                    continue;
                // An empty stored caption accepts the id alone. Otherwise a column with the right
                // id but another caption is passed over and the search goes on.
                if (slot.caption.IsEmpty() || node.item->GetCaption().ToU16String() == slot.caption.ToU16String()) {
                    slot.pColumn = node.item.get();
                    break;
                }
            }
        }
    }
}

bool CRSGraphCurveData::WriteCurve(std::ostream& os) const
{
    WriteU8(os, kVersion);
    NReportStream::WriteStr(os, m_strCaption);
    // Slots are stored property by property, not slot by slot: the captions here, then the present
    // flags, column ids and axis ids in three groups further down.
    for (const SDataSlot& slot : m_slots)
        NReportStream::WriteStr(os, slot.caption);
    WriteU8(os, m_nDrawMode);
    WriteU8(os, m_nMarker);
    WriteU8(os, m_nSmooth);
    WriteU8(os, m_nVisible);
    WriteI32(os, m_nColor);
    WriteI32(os, m_nPenStyle);
    WriteI32(os, m_nFillColor);
    WriteI32(os, m_nHatch);
    WriteU8(os, m_nDefaultHatch);
    WriteU8(os, m_nDefaultWidth);
    WriteU16(os, m_nLineWidth);
    WriteU8(os, m_nLabelPosition);
    m_labelFont.Write(os);
    for (const SDataSlot& slot : m_slots)
        WriteU8(os, slot.present);
    for (const SDataSlot& slot : m_slots)
        WriteI32(os, slot.columnId);
    for (const SDataSlot& slot : m_slots)
        WriteI32(os, slot.axisId);
    WriteU8(os, m_pSubCurve ? 1 : 0);
    if (m_pSubCurve)
        m_pSubCurve->WriteCurve(os);
    // This flag takes two bytes, unlike the one-byte sub-curve flag above, and ReadCurve depends
    // on that width.
    WriteU16(os, m_pFillBand ? 1 : 0);
    if (m_pFillBand)
        m_pFillBand->WriteTo(os);
    return WriteU8(os, m_nLegendJoin);
}

bool CRSGraphCurveData::ReadCurve(std::istream& is, int nDepth)
{
    auto fail = [&is] {
        is.setstate(std::ios::failbit);
        return false;
    };
    std::uint8_t nVersion = 0;
    if (!ReadU8(is, nVersion))
        return false;
    if (nVersion < 1 || nVersion > kVersion)
        return fail();
    // The one count drives the four slot loops below, since an older record is short by one entry
    // in each group.
    const std::size_t nSlots = nVersion >= 6 ? kSlots : kSlots - 1;

    bool ok = NReportStream::ReadStr(is, m_strCaption);
    for (std::size_t i = 0; ok && i < nSlots; ++i)
        ok = NReportStream::ReadStr(is, m_slots[i].caption);
    ok = ok && ReadU8(is, m_nDrawMode) && ReadU8(is, m_nMarker) && ReadU8(is, m_nSmooth) && ReadU8(is, m_nVisible) &&
         ReadI32(is, m_nColor) && ReadI32(is, m_nPenStyle) && ReadI32(is, m_nFillColor) && ReadI32(is, m_nHatch);
    if (nVersion >= 4) {
        ok = ok && ReadU8(is, m_nDefaultHatch) && ReadU8(is, m_nDefaultWidth) && ReadU16(is, m_nLineWidth);
    } else {
        // Set explicitly because this object may already carry other values from styling or an
        // earlier read.
        m_nDefaultHatch = 1;
        m_nDefaultWidth = 1;
        m_nLineWidth = 1;
    }
    ok = ok && ReadU8(is, m_nLabelPosition) && m_labelFont.Read(is);
    for (std::size_t i = 0; ok && i < nSlots; ++i)
        ok = ReadU8(is, m_slots[i].present);
    for (std::size_t i = 0; ok && i < nSlots; ++i)
        ok = ReadI32(is, m_slots[i].columnId);
    for (std::size_t i = 0; ok && i < nSlots; ++i)
        ok = ReadI32(is, m_slots[i].axisId);
    // The ids may just have changed, so old column pointers no longer belong to them; this happens
    // even when the read failed.
    for (SDataSlot& slot : m_slots)
        slot.pColumn = nullptr;
    if (nSlots < kSlots)
        m_slots[kWorkSlot] = SDataSlot();
    if (!ok)
        return fail();

    // A sub-curve this curve had is dropped before the stored one is read.
    {
        // The old chain is destroyed at the end of this block. A version 1 record, which has no
        // sub-curve flag, therefore leaves the curve without a sub-curve.
        std::unique_ptr<CRSGraphCurveData> old = std::move(m_pSubCurve);
    }
    if (nVersion >= 2) {
        std::uint8_t bSub = 0;
        if (!ReadU8(is, bSub))
            return fail();
        if (bSub != 0) {
            // The first curve has depth 0, so one at depth 63 may still hold a sub-curve and one
            // at depth 64 may not: at most 65 curves in a chain. This bounds the recursion
            // whatever the stream claims.
            if (nDepth >= kMaxChainDepth)
                return fail();
            m_pSubCurve = std::make_unique<CRSGraphCurveData>();
            if (!m_pSubCurve->ReadCurve(is, nDepth + 1))
                return fail();
        }
    }
    m_pFillBand.reset();
    if (nVersion >= 3) {
        std::uint16_t bBand = 0;
        if (!ReadU16(is, bBand))
            return fail();
        if (bBand != 0) {
            m_pFillBand = std::make_unique<CRSGraphOverlayData>();
            if (!m_pFillBand->ReadFrom(is))
                return fail();
        }
    }
    m_nLegendJoin = 0;
    // This byte closes the record, so a parent's flag comes after the complete records of its
    // sub-curve and fill band.
    if (nVersion >= 5 && !ReadU8(is, m_nLegendJoin))
        return fail();
    return true;
}

void CRSGraphCurveData::ExportToSheet(CXlsSheetWriter& sheet, const CStr& xHeading, const CStr& yHeading, int nRow,
                                      int nColumn, int& nRows, int& nColumns) const
{
    nRows = 0;
    nColumns = 0;
    int nAt = nColumn;
    for (const CRSGraphCurveData* p = this; p != nullptr; p = p->m_pSubCurve.get()) {
        NSheetCells::Text(sheet, nRow, nAt, p->m_strCaption);
        NSheetCells::Text(sheet, nRow + 1, nAt, xHeading);
        NSheetCells::Text(sheet, nRow + 1, nAt + 1, yHeading);
        const CDataSetColumn* pX = p->GetXDataSet();
        const CDataSetColumn* pY = p->GetYDataSet();
        std::size_t n = 0;
        // With either column unbound n stays 0, and the curve still gets its caption and headings
        // and takes up two columns.
        if (pX != nullptr && pY != nullptr)
            n = std::min(pX->GetNumbers().size(), pY->GetNumbers().size());
        // Cells below the sheet's last row are not written; the count of
        // rows used stays within an int.
        const std::size_t nShown = std::min<std::size_t>(n, 0x10000);
        for (std::size_t i = 0; i < nShown; ++i) {
            const int row = nRow + 2 + static_cast<int>(i);
            NSheetCells::Number(sheet, row, nAt, pX->GetNumbers()[i]);
            NSheetCells::Number(sheet, row, nAt + 1, pY->GetNumbers()[i]);
        }
        // Two curves of 3 and 5 points give 7 rows, the larger of 5 and 7, and 4 columns. The
        // counts are sizes and do not include the starting row and column.
        nRows = std::max(nRows, static_cast<int>(nShown) + 2);
        nColumns += 2;
        nAt += 2;
    }
}
