#pragma once
// CRSGraphCurveData: one curve of a report graph. A curve holds no numbers:
// up to five data-set slots bind columns of the report model, so that the
// tables and graphs of one report share their values.
//
// Slots: 0 x values, 1 y values, 2 a third column, 3 the point-label texts,
// 4 a working column of the report type that owns the curve. Each slot
// keeps the column's id and caption (stored) and the resolved column (not
// stored; bound again after reading by SetSourceDataSet).
//
// A curve owns its sub-curve (and so the chain behind it) and its fill
// band. The style setters pass a change along the chain: a sub-curve that
// still shares the parent's old value takes the new one first, and so on
// down; the first sub-curve whose value differs keeps it, and the curves
// behind it are not visited for that property. Show and Hide always change
// the whole chain.
//
// Record (version 6, little-endian):
//   u8 version, caption, 5 column captions (string records), u8 draw mode,
//   u8 marker, u8 smoothing, u8 visible, i32 colour, i32 pen style,
//   i32 fill colour, i32 hatch, u8 default hatch, u8 default width,
//   u16 line width (these three from version 4 on), u8 label position,
//   label font (51 bytes), 5 x u8 present, 5 x i32 column id,
//   5 x i32 axis id, u8 sub-curve present + the sub-curve's record (from
//   version 2 on), u16 fill band present + the overlay record (from
//   version 3 on), u8 legend join (from version 5 on).
// Versions 1 to 5 store four slots; slot 4 is then cleared. Version 0, a
// version above 6 or sub-curves nested deeper than kMaxChainDepth fail the
// stream.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportFont.h"

class CXlsSheetWriter;

class CRSGraphCurveData {
public:
    static constexpr std::uint8_t kVersion = 6;
    static constexpr int kSlots = 5;
    // The deepest sub-curve nesting a record may hold.
    static constexpr int kMaxChainDepth = 64;
    // The fewest bytes any curve record takes (version 1, narrow empty
    // strings): a count of curves is checked against the bytes left with it.
    static constexpr std::int64_t kMinRecordBytes = 1 + 4 + 4 * 4 + 4 + 4 * 4 + 1 + 51 + 4 + 4 * 4 + 4 * 4;

    enum EDrawMode : std::uint8_t { kBars = 0, kLine = 1, kMarkers = 2, kLineAndMarkers = 3 };
    enum ESlot : int { kXSlot = 0, kYSlot = 1, kThirdSlot = 2, kLabelSlot = 3, kWorkSlot = 4 };

    struct SDataSlot {
        std::uint8_t present = 0;
        std::int32_t columnId = 0;
        CStr caption;
        std::int32_t axisId = 0;
        CDataSetColumn* pColumn = nullptr;   // resolved, not stored
    };

    CRSGraphCurveData();
    virtual ~CRSGraphCurveData();
    CRSGraphCurveData(const CRSGraphCurveData&) = delete;
    CRSGraphCurveData& operator=(const CRSGraphCurveData&) = delete;

    const CStr& GetCaption() const { return m_strCaption; }
    void SetCaption(const CStr& caption) { m_strCaption = caption; }

    // Style setters passed along the sub-curve chain.
    void SetDrawMode(std::uint8_t nMode);
    void SetMarker(std::uint8_t nMarker);
    void SetBoolStyle(std::uint8_t nSmooth);   // the smoothing flag
    void SetColor(std::int32_t rgb);
    void SetLineStyle(std::int32_t nPenStyle);
    void SetIntStyle(std::int32_t rgb);        // the fill colour
    void SetHatch(std::int32_t nHatch);
    void SetDefaultHatch(std::uint8_t bDefault);
    void SetDefaultWidth(std::uint8_t bDefault);
    void SetLineWidth(std::uint16_t nWidth);
    // Setters of this curve alone.
    void SetSizeStyle(std::uint8_t nPosition) { m_nLabelPosition = nPosition; }
    void SetLabelColor(std::uint32_t rgb) { m_labelFont.SetColorRef(rgb); }
    void SetLegendJoin(std::uint8_t bJoin) { m_nLegendJoin = bJoin; }
    // The legend flag that the legend layout reads (the same byte): the
    // report types set 1 on the sub-curve of the points a fit leaves out,
    // whose legend entry then follows its parent's.
    void SetLegendFlag(std::uint8_t bFlag) { SetLegendJoin(bFlag); }
    std::uint8_t GetLegendFlag() const { return m_nLegendJoin; }

    std::uint8_t GetDrawMode() const { return m_nDrawMode; }
    std::uint8_t GetMarker() const { return m_nMarker; }
    std::uint8_t GetSmoothing() const { return m_nSmooth; }
    bool IsVisible() const { return m_nVisible != 0; }
    std::uint8_t GetLegendJoin() const { return m_nLegendJoin; }
    std::int32_t GetColor() const { return m_nColor; }
    std::int32_t GetFillColor() const { return m_nFillColor; }
    std::int32_t GetHatch() const { return m_nHatch; }
    std::int32_t GetPenStyle() const { return m_nPenStyle; }
    std::uint8_t GetDefaultHatch() const { return m_nDefaultHatch; }
    std::uint8_t GetDefaultWidth() const { return m_nDefaultWidth; }
    std::uint16_t GetLineWidth() const { return m_nLineWidth; }
    std::uint8_t GetLabelPosition() const { return m_nLabelPosition; }
    const ReportFont& GetLabelFont() const { return m_labelFont; }
    ReportFont& GetLabelFont() { return m_labelFont; }

    // This curve and every curve of its chain, with their fill bands.
    void Show() { SetChainVisible(true); }
    void Hide() { SetChainVisible(false); }

    // A slot outside 0 to 4 changes nothing; no column clears only the
    // present flag; else the slot takes the column's id and caption, the
    // axis id and the column, and becomes present.
    void SetDataSet(int nSlot, CDataSetColumn* pColumn, std::int32_t nAxisId);
    // The x values (slot 0) and the y values (slot 1); without an axis id
    // they go on the graph's x axis (1) and left y axis (2).
    void SetXData(CDataSetColumn* pColumn, std::int32_t nAxisId = 1) { SetDataSet(kXSlot, pColumn, nAxisId); }
    void SetYData(CDataSetColumn* pColumn, std::int32_t nAxisId = 2) { SetDataSet(kYSlot, pColumn, nAxisId); }
    void SetDataSet2(CDataSetColumn* pColumn, std::int32_t nAxisId) { SetDataSet(kThirdSlot, pColumn, nAxisId); }
    CDataSetColumn* GetXDataSet() const { return m_slots[kXSlot].pColumn; }
    CDataSetColumn* GetYDataSet() const { return m_slots[kYSlot].pColumn; }
    // Slot i (0 to 4; others give slot 0).
    const SDataSlot& GetSlot(int nSlot) const;

    // Inserts the curve directly after this one in the chain. It takes this
    // curve's visibility; this curve's old sub-curve follows at the end of
    // the handed curve's own chain. Returns the handed curve.
    CRSGraphCurveData& AddSubCurve(std::unique_ptr<CRSGraphCurveData> curve);
    CRSGraphCurveData* GetSubCurve() const { return m_pSubCurve.get(); }
    // The fill band between the curve and the line intercept + slope * x,
    // drawn against the curve's x and y axes; replaces an earlier band.
    CRSGraphOverlayData& AddFillBand(double dSlope, double dIntercept);
    CRSGraphOverlayData* GetFillBand() const { return m_pFillBand.get(); }

    // True when the resolved x column holds no values; with the chain, only
    // when every curve of the chain has an empty x column.
    bool IsEmpty(bool bWithChain) const;

    // Binds every present slot of this curve and of its chain to the first
    // column of that id (and, when a caption is stored, of that exact
    // caption); none when no column matches.
    void SetSourceDataSet(const CDataSetColumnList& columns);

    bool WriteCurve(std::ostream& os) const;
    // False (and a failed stream) on an unknown version, a short record or
    // sub-curves nested too deep.
    bool ReadCurve(std::istream& is) { return ReadCurve(is, 0); }

    // Writes the caption at (row, column), the headings one row below, then
    // one row of x and y numbers per point of the shorter of the two
    // columns; the sub-curve follows two columns to the right. Rows used:
    // points + 2 (the largest of the chain); columns used: 2 per curve.
    virtual void ExportToSheet(CXlsSheetWriter& sheet, const CStr& xHeading, const CStr& yHeading, int nRow,
                               int nColumn, int& nRows, int& nColumns) const;

private:
    bool ReadCurve(std::istream& is, int nDepth);
    void SetChainVisible(bool bVisible);
    // Passes a change of one property along the chain (see the file
    // comment).
    template <class V>
    void PassAlong(V CRSGraphCurveData::*pField, V value);

    CStr m_strCaption;
    std::uint8_t m_nDrawMode = kLine;
    std::uint8_t m_nMarker = 0;
    std::uint8_t m_nSmooth = 1;
    std::uint8_t m_nVisible = 1;
    std::uint8_t m_nLegendJoin = 0;
    std::int32_t m_nColor = 0;
    std::int32_t m_nFillColor = 0;
    std::int32_t m_nHatch = -1;
    std::int32_t m_nPenStyle = 0;
    std::uint8_t m_nDefaultHatch = 1;
    std::uint8_t m_nDefaultWidth = 1;
    std::uint16_t m_nLineWidth = 1;
    std::uint8_t m_nLabelPosition = 4;
    ReportFont m_labelFont;
    std::array<SDataSlot, kSlots> m_slots;
    std::unique_ptr<CRSGraphCurveData> m_pSubCurve;
    std::unique_ptr<CRSGraphOverlayData> m_pFillBand;
};
