#pragma once
// CPlotData: the stored plot options of a report kind's graph: five
// selection flags and the x and y ranges of its axes, each either automatic
// or fixed.
//
// Flags: 0 and 1 which curves the plot shows (the line and the points),
// 2 the x range is automatic, 3 the y range is automatic, 4 a further
// selection of the report kind (most kinds: overlay samples are plotted).
// Limit point 0 holds the x and y minima, point 1 the x and y maxima, in
// stored units.
//
// Record (version 1): u8 version, 5 x i16 flags, then point 0 and point 1,
// each as its own point record (u16 2, f64 x, f64 y): 47 bytes.
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/model/ZVPoint.h"

class CReportModel;
class CReportTypeData;
class CReportDataItemBase;
class CUnitList;

// The plot options of an older options record: its curve branch (0 both
// curves, 1 the second, 2 the first) and its four single-precision limits.
struct SOldPlotOptions {
    int nBranch = 0;
    float fXMin = 0;
    float fXMax = 0;
    float fYMin = 0;
    float fYMax = 0;

    // From the 20-byte plot block of an older record: the limits as floats
    // at offsets 2, 6, 10 and 14, the branch byte at 18. False for a block
    // of another length.
    bool FromBlock(const BYTE* pBlock, std::size_t nSize);
};

class CPlotData : public CDataContainer {
public:
    static constexpr int kFlags = 5;
    static constexpr DWORD kRecordSize = 1 + 2 * kFlags + 2 * CZVPoint::kRecordSize;

    CPlotData();
    CPlotData(const CPlotData& other);
    CPlotData& operator=(const CPlotData& other);
    ~CPlotData() override;

    // Flags 1, 1, 1, 1, 0; points (0, 0) and (1, 1000).
    void SetDefaults() override;
    DWORD GetSize() const override { return kRecordSize; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }

    // Further virtual operations, in slot order.
    // Nothing in this class.
    virtual void ResetOptions();
    // Takes over an older record's plot options: branch 0 or 2 sets flag 0,
    // branch 0 or 1 sets flag 1 (flags are only set); nonzero x limits fix
    // the x range at them (flag 2 cleared), else flag 2 is set; the same
    // for y with flag 3.
    virtual void ImportOldOptions(const SOldPlotOptions& old);

    // Flag i (0 to 4) and limit point i (0 the minima, 1 the maxima), for
    // reading and setting. Other indexes are clamped into range.
    short& SelectFlag(int i);
    short SelectFlag(int i) const;
    CZVPoint& AxisLimits(int i);
    const CZVPoint& AxisLimits(int i) const;

    // The version byte, the flags and the points of another options object.
    void CopyFrom(const CPlotData& other);

    // A label/value table on the page after `pAfter`, titled the caption +
    // " axis data", from 75 to 475 with `dWidth` the label column's share:
    // the curve rows (flags 0 and 1) when asked, the flag-4 row when asked,
    // the x-autoscale row and while it is off the x range, the y-autoscale
    // row and while it is off the y range ("%7.1f to %7.1f %s" in display
    // units). A hidden table masks its labels. Returns the table item.
    CReportDataItemBase* AddAxisDataTable(CReportTypeData* pPage, CReportModel& model, double dWidth,
                                          CReportDataItemBase* pAfter, const CUnitList& xUnits,
                                          const CUnitList& yUnits, const CStr& caption, bool bCurveRows,
                                          bool bFlag4Row, bool bShown) const;

    // The text of a range row: both limits converted to display units of
    // the quantity with one decimal in seven places, and the unit label.
    static CStr RangeText(double dMin, double dMax, const CUnitList& units);

private:
    std::array<short, kFlags> m_aSelect{};
    std::array<CZVPoint, 2> m_aLimits;
};
