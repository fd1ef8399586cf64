#pragma once
// What the Temkin and Freundlich reports share: the calculation pass over
// the sample and its overlays with the heads of the error page and the
// failure marks, and the small printing helpers of their tables and plots.
#include <array>
#include <functional>

#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "platform/Types.h"
#include "reports/framework/PassHeads.h"
#include "reports/framework/ReportPrintText.h"

class CReportType;
class CReportTypeData;
class CReportGraphData;
class CReportDataItemBase;
class CRSGraphAxisData;
class CRSGraphCurveData;
class CPlotData;
class CReportColumnTable;
struct SNumberFormat;
class GAD;
class GADList;

class CFitPassState {
public:
    static constexpr int kDataSets = 26;
    static constexpr int kOverlays = 25;
    static constexpr int kHeadPathChars = 54;

    // Whether the last pass failed anywhere (the error page is printed).
    BYTE GetFailureFlag() const { return m_bFailed; }
    // Whether data set j failed in the last pass.
    BYTE GetFailureMark(int j) const { return j >= 0 && j < kDataSets ? m_aFailed[static_cast<std::size_t>(j)] : 0; }

    // The pass over the first nCount data sets (at most 26): a head for
    // each data set (string 6612 for the sample; 6607, then 6606 and the
    // path shortened to 54 characters for an overlay; each added once for
    // the life of the type, again after the error list was emptied),
    // `calculate` of the data set, and after a usable one the note 6610. A
    // failed sample ends the pass with 0; a failed overlay is marked. At the
    // end the sample is calculated again (its messages are not repeated), so
    // that the results describe it.
    WORD Run(CReportType& type, GADList& dataSets, int nCount, const std::function<bool(const GAD&)>& calculate);
    // The kind of sub-report i among those present in this order: 0 the
    // error page (after a failed pass), 1 the table, 2 the model plot, 3
    // the isotherm plot; -1 past the last.
    int SubReportKind(bool bTable, bool bPlot, bool bIsotherm, int nIndex) const
    {
        const bool present[4] = {m_bFailed != 0, bTable, bPlot, bIsotherm};
        int n = -1;
        for (int kind = 0; kind < 4; ++kind)
            if (present[kind] && ++n == nIndex)
                return kind;
        return -1;
    }
    int SubReportCount(bool bTable, bool bPlot, bool bIsotherm) const
    {
        return (m_bFailed != 0 ? 1 : 0) + (bTable ? 1 : 0) + (bPlot ? 1 : 0) + (bIsotherm ? 1 : 0);
    }
    // With this on, every pass adds each data set's head and each usable
    // data set's note, so that the list always shows which messages belong
    // to which data set.
    void SetHeadsEveryPass(bool bOn) { m_bEveryPass = bOn; }

private:
    bool m_bEveryPass = false;
    BYTE m_bFailed = 0;
    std::array<BYTE, kDataSets> m_aFailed{};
    CPassHeads m_Heads{kOverlays};
    CStr m_strNote;
};

// Whether both limit points of plot options lie within the limits given
// (ends included).
bool PlotLimitsWithin(const CPlotData& options, double dXLow, double dXHigh, double dYLow, double dYHigh);

namespace NFitPrint {

inline constexpr std::int32_t kLeft = 75;
inline constexpr std::int32_t kRight = 775;

// The texts, units and display values every report's printing shares.
using reportprint::Display;
using reportprint::Formatted;
using reportprint::UnitLabel;
using reportprint::UnitText;
// Column c of a column table: its heading, width, right-aligned, number
// format.
void SetUpColumn(CReportColumnTable& table, int c, const CStr& heading, std::int32_t nWidth,
                 const SNumberFormat& format);
// The prompt 1 text of a data set's sample.
CStr PromptOf(const GAD& dataSet);
// The name of overlay j: its file's base name, after string 6611 when it
// failed.
CStr OverlayName(const GAD& dataSet, bool bFailed);
// Its legend caption: the prompt 1 text in the secured mode (after string
// 6611 when it failed), else string 6062 with the name and that text.
CStr OverlayCaption(const CStr& name, const CStr& prompt, bool bFailed);
// A graph at the end of the page (bottom 630 after an item, else 650),
// linked below the previous item, with its title and the x axis (id 1)
// and y axis (id 2).
CReportGraphData& NewGraph(CReportTypeData& page, CReportDataItemBase* pAfter, const CStr& title,
                           const CStr& xCaption, const CStr& yCaption, CRSGraphAxisData*& pX, CRSGraphAxisData*& pY);
// The axes' ranges from plot options: flag 2 automatic x, else the x of
// the two points (exchanged, with the fixed-range flag, when reversed);
// flag 3 automatic y, else the y of the two points. The values are display
// values already. Then the default grids.
void ScaleAxes(CRSGraphAxisData& x, CRSGraphAxisData& y, const CPlotData& options, double dXMin, double dXMax,
               double dYMin, double dYMax);
// The x and y columns of a curve (when it has them): emptied, or one point
// appended to them.
void ClearCurvePoints(CRSGraphCurveData& curve);
void AppendCurvePoint(CRSGraphCurveData& curve, double x, double y);

} // namespace NFitPrint
