#pragma once
// The overlay, surface and legend records of a report graph, and the text
// output of curves and surfaces (the graph's "copy as text").
//
// Overlay stream (version 3): u8 version, u16 kind (version 2 on), the
// function as a BoundedPolynomial record (version 3; versions 1 and 2 store
// f64 slope then f64 intercept of a straight line), f64 x position
// (version 2 on), u8 visible, i32 colour, i32 pen style, i32 x-axis id,
// i32 y-axis id.
//
// Surface stream (version 2): u8 version, i32 x-axis id, i32 value-axis id,
// i32 depth-axis id, i32 x-column id, i32 depth-column id (version 2),
// u16 n, n x i32 value-column ids.
//
// Legend stream (version 1): u8 version, u8 placement, the legend font.
//
// Each reader fails the stream on a version it does not know or a short
// record.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/Str.h"
#include "numerics/SparsePolynomial.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportFont.h"

class CXlsSheetWriter;

class CRSGraphOverlayData {
public:
    enum EKind : std::uint16_t { kFunctionLine = 0, kVerticalLine = 1 };
    static constexpr std::uint8_t kVersion = 3;

    CRSGraphOverlayData() = default;

    bool WriteTo(std::ostream& os) const;
    bool ReadFrom(std::istream& is);

    std::uint16_t GetKind() const { return m_nKind; }
    void SetKind(std::uint16_t nKind) { m_nKind = nKind; }
    const BoundedPolynomial& GetFunction() const { return m_function; }
    void SetFunction(const BoundedPolynomial& function) { m_function = function; }
    double Evaluate(double x) const { return m_function.Evaluate(x); }
    double GetX() const { return m_dX; }
    void SetX(double x) { m_dX = x; }
    bool IsVisible() const { return m_nVisible != 0; }
    void SetVisible(bool bVisible) { m_nVisible = bVisible ? 1 : 0; }
    std::int32_t GetColor() const { return m_nColor; }
    void SetColor(std::int32_t rgb) { m_nColor = rgb; }
    std::int32_t GetPenStyle() const { return m_nPenStyle; }
    void SetPenStyle(std::int32_t nStyle) { m_nPenStyle = nStyle; }
    std::int32_t GetXAxisId() const { return m_nXAxis; }
    std::int32_t GetYAxisId() const { return m_nYAxis; }
    void SetAxes(std::int32_t nXAxis, std::int32_t nYAxis)
    {
        m_nXAxis = nXAxis;
        m_nYAxis = nYAxis;
    }

private:
    std::uint16_t m_nKind = kFunctionLine;
    BoundedPolynomial m_function;
    double m_dX = 0;
    std::uint8_t m_nVisible = 1;
    std::int32_t m_nColor = 0;
    std::int32_t m_nPenStyle = 0;
    std::int32_t m_nXAxis = 0;
    std::int32_t m_nYAxis = 0;
};

class CRSGraphSurfaceData {
public:
    static constexpr std::uint8_t kVersion = 2;

    CRSGraphSurfaceData() = default;
    virtual ~CRSGraphSurfaceData();

    // Writes the x values and one column per value column at (row, column);
    // rows = number of x values, columns = value columns + 1. A value
    // column without a value at a row leaves its cell empty.
    virtual void WriteToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns) const;

    bool WriteTo(std::ostream& os) const;
    bool ReadFrom(std::istream& is);
    // Resolves the stored column ids; an id without a column resolves to
    // none.
    void LinkColumns(const CDataSetColumnList& columns);
    // One line per x value: the x value, then a tab and the value of each
    // value column (nothing after the tab where a column has no value).
    void WriteText(std::ostream& os) const;

    std::int32_t GetXAxisId() const { return m_nXAxis; }
    std::int32_t GetValueAxisId() const { return m_nValueAxis; }
    std::int32_t GetDepthAxisId() const { return m_nDepthAxis; }
    void SetAxes(std::int32_t nXAxis, std::int32_t nValueAxis, std::int32_t nDepthAxis)
    {
        m_nXAxis = nXAxis;
        m_nValueAxis = nValueAxis;
        m_nDepthAxis = nDepthAxis;
    }
    std::int32_t GetXColumnId() const { return m_nXColumn; }
    std::int32_t GetDepthColumnId() const { return m_nDepthColumn; }
    const std::vector<std::int32_t>& GetValueColumnIds() const { return m_valueIds; }
    void SetColumnIds(std::int32_t nX, const std::vector<std::int32_t>& values, std::int32_t nDepth)
    {
        m_nXColumn = nX;
        m_valueIds = values;
        m_nDepthColumn = nDepth;
    }
    const CDataSetColumn* GetXColumn() const { return m_pXColumn; }
    const CDataSetColumn* GetDepthColumn() const { return m_pDepthColumn; }
    const std::vector<const CDataSetColumn*>& GetValueColumns() const { return m_valueColumns; }

private:
    std::size_t XCount() const;

    std::int32_t m_nXAxis = 0;
    std::int32_t m_nValueAxis = 0;
    std::int32_t m_nDepthAxis = 0;
    std::int32_t m_nXColumn = 0;
    std::int32_t m_nDepthColumn = 0;
    std::vector<std::int32_t> m_valueIds;
    const CDataSetColumn* m_pXColumn = nullptr;
    const CDataSetColumn* m_pDepthColumn = nullptr;
    std::vector<const CDataSetColumn*> m_valueColumns;
};

class CRSGraphLegendData {
public:
    static constexpr std::uint8_t kVersion = 1;

    // The font follows default report font 9.
    explicit CRSGraphLegendData(std::uint8_t nPlacement = 0);

    bool WriteTo(std::ostream& os) const;
    bool ReadFrom(std::istream& is);

    std::uint8_t GetPlacement() const { return m_nPlacement; }
    void SetPlacement(std::uint8_t nPlacement) { m_nPlacement = nPlacement; }
    const ReportFont& GetFont() const { return m_font; }
    ReportFont& GetFont() { return m_font; }

private:
    std::uint8_t m_nPlacement;
    ReportFont m_font;
};

// The text of one curve: its caption, a line feed, the x and y axis
// captions separated by a tab, a line feed, then one line per point below
// the shorter column's length: the x value as "%.6g", spaces up to column
// 17 (at least one), a tab, a space, the y value as "%.6g" and a line feed.
// A chained sub-curve is written by the caller after a further line feed.
// Numbers are written with a "." whatever the program's locale.
void WriteCurveText(std::ostream& os, const CStr& caption, const CStr& xCaption, const CStr& yCaption,
                    const CDataSetColumn* pX, const CDataSetColumn* pY);
// A number as "%.6g" in the "C" locale.
std::string FormatG6(double value);
