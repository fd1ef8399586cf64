#pragma once
// What the Freundlich and Temkin reports share below their report types:
// the settings both keep (monolayer capacity, table, isotherm plot, three
// further flags) with the tail of their settings block, and the calculation
// of one data set: its points, the transformed table the kind's straight
// line is fitted to, the line fit and the fitted curve, and the pass over
// the sample and its overlays.
//
// Settings block tail (after the kind's own fields, little-endian):
//   i16 isotherm plot flag, CPlotData isotherm plot options (block version
//   2 on), 3 x i16 further flags (block version 3 on).
#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <vector>

#include "platform/Types.h"
#include "reports/model/LineFit.h"
#include "reports/model/PlotData.h"
#include "reports/model/ZVPoint.h"
#include "reports/surface/TemkinFitPass.h"

class CReportErrorList;
class CReportType;
class CReportTypeBase;
class GAD;
class GADList;

class CLineFitIsotherm {
public:
    // nFitFailedId: the text added to the error list when a fit fails.
    explicit CLineFitIsotherm(UINT nFitFailedId);
    // Copies the shared settings, not the calculation.
    CLineFitIsotherm(const CLineFitIsotherm& other);
    CLineFitIsotherm& operator=(const CLineFitIsotherm&) = delete;
    virtual ~CLineFitIsotherm();

    // ---- the kind's settings block (its own fields, then the shared tail) ----------------------
    virtual void SetBlockDefaults() = 0;
    virtual DWORD GetBlockSize() const = 0;
    virtual WORD ReadBlock(std::istream& is) = 0;
    virtual WORD WriteBlock(std::ostream& os) = 0;
    // The kind's own plot (the Freundlich or Temkin plot): its switch and
    // options.
    virtual bool HasModelPlot() const = 0;
    virtual const CPlotData& GetModelPlot() const = 0;

    // Fits the data set's points inside the range of its sample's own type
    // (`type`'s when it has none); on failure adds the kind's fit-failed
    // text and leaves every result 0. True when the fit succeeded.
    bool CalculateDataSet(const GAD& dataSet, const CReportTypeBase& type, CReportErrorList& errors);

    const CLineFit& GetLineFit() const { return m_fit; }
    // (p, q) of the data set last calculated.
    const std::vector<CZVPoint>& GetPointTable() const { return m_points; }
    // The transformed rows of the points the fit can take, and which point
    // of the point table each row comes from.
    const std::vector<CZVPoint>& GetTransformedTable() const { return m_transformed; }
    const std::vector<std::size_t>& GetTransformedSources() const { return m_sources; }
    // (p, fitted q) of the points whose pressure is above 0.
    const std::vector<CZVPoint>& GetFittedTable() const { return m_fitted; }
    const CFitPassState& GetPassState() const { return m_pass; }
    // The pass over the first nCount data sets for the report type.
    WORD RunPass(CReportType& type, GADList& dataSets, int nCount);

    // ---- shared settings ---------------------------------------------------------------------
    short m_wCapacity = 0;
    double m_dCapacity = 1.0;
    short m_wTable = 1;
    short m_wIsothermPlot = 0;
    std::array<short, 3> m_aFurther{{1, 0, 0}};
    CPlotData m_isothermPlot;

protected:
    // The kind's fit of m_points (the data set gives what else it needs):
    // fills the transformed table, its sources, the fitted curve and the
    // kind's results; false when it fails.
    virtual bool FitDataSet(const GAD& dataSet) = 0;
    // Empties the fitted curve and the kind's results.
    virtual void ClearResults() = 0;

    // The shared settings' defaults (monolayer capacity its default, table
    // on, isotherm plot off with default options, further flags 1, 0, 0).
    void SetSharedDefaults();
    // The block's tail of a block of `version`; 0 when it is short.
    WORD ReadBlockTail(std::istream& is, BYTE version);
    WORD WriteBlockTail(std::ostream& os);

    std::vector<CZVPoint> m_points;
    std::vector<CZVPoint> m_transformed;
    std::vector<std::size_t> m_sources;
    std::vector<CZVPoint> m_fitted;
    CLineFit m_fit;
    CFitPassState m_pass;

private:
    UINT m_nFitFailedId;
};
