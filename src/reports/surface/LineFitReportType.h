#pragma once
// The report-type side both line-fit isotherm reports (Freundlich and
// Temkin) share: the record (the settings block of CReportTypeBase, the
// kind's block, the pressure range), the calculation pass, the
// sub-reports in this order: the error page after a failed pass, the
// table, the kind's plot, the isotherm plot, and their printing but for
// the kind's table (LineFitPrint.cpp).
//
// A record of a version in the kind's plain-range versions keeps the range
// as two doubles (low, high; absolute mmHg); other records hold a
// CPressureRange record.
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>

#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportType.h"
#include "reports/surface/LineFitIsotherm.h"

// The string ids of a line-fit report's sub-report titles: the report's
// title, and the suffixes of the table, the kind's plot and the isotherm
// plot.
struct SLineFitTitles {
    UINT nTitle;
    UINT nTable;
    UINT nPlot;
    UINT nIsothermPlot;
};

class CRSGraphCurveData;
class CReportGraphData;
class CReportParamTable;
class CUnitsType;

// What one plot of a line-fit report prints in the kind's own words.
struct SLineFitPlotText {
    UINT nTitle;
    // The x axis and the data set's x column: the format with the label of
    // the pressure unit.
    UINT nXAxis;
    // The y axis and the data set's y column: formats with the text of the
    // quantity unit.
    UINT nYAxis;
    UINT nYColumn;
    // The caption format of a data set's curve (%d: its number in the list).
    const char16_t* pszCurve;
};

// What a line-fit report prints differently from the other kind: its two
// plots' texts; the display values of its own plot (x and y of the
// transformed table, and the fitted line's slope); the string ids of the
// fitted curve's y column and of the monolayer-capacity settings; the units
// of its own plot's axis limits in the settings listing; and the graphs'
// placement.
struct SLineFitPrint {
    SLineFitPlotText modelPlot;
    SLineFitPlotText isothermPlot;
    double (*pModelX)(double);
    double (*pModelY)(double);
    double (*pModelSlope)(double);
    UINT nFitColumn;
    UINT nOptCapacity;
    UINT nOptCapacityValue;
    const CUnitsType& (*pModelXUnits)();
    const CUnitsType& (*pModelYUnits)();
    std::uint8_t nPlacement;
};

// One check of the validation table: its label, whether data set 0 fails
// it, and the warning and note shown then.
struct SLineFitCheck {
    UINT nLabel;
    bool bFails;
    UINT nWarning;
    UINT nNote;
};

class CLineFitReportType : public CReportType {
public:
    // `calc` is the kind's settings and calculation part of the same
    // object; it must outlive this part (it is a base constructed before).
    CLineFitReportType(CLineFitIsotherm& calc, CFileManager* pManager, const CFileSpec& fileSpec, LONG openMode,
                       const SReportKindInfo& kind, WORD nCode, BYTE nFirstPlainRange, BYTE nLastPlainRange,
                       const SLineFitTitles& titles);
    CLineFitReportType(CLineFitIsotherm& calc, const CLineFitReportType& other, CCoordSubset* pOwner);
    ~CLineFitReportType() override;

    // ---- record ------------------------------------------------------------------------------
    // The base defaults, the kind's block defaults and the range 0 to 1000
    // (absolute).
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- sub-reports and pass ---------------------------------------------------------------
    int GetSubReportCount() const override;
    bool WantsAllDataSets() const override { return PrintsOverlays(); }
    CStr GetSubReportTitle(int nIndex) const override;
    WORD DoPlotReport(GADList& dataSets, int nCount) override;
    // Whether the printed plots show overlays: (the kind's plot and its
    // flag 4) or (the isotherm plot and its flag 4).
    bool PrintsOverlays() const;
    // The kind (0 error page, 1 table, 2 the kind's plot, 3 isotherm plot)
    // of sub-report i; -1 when there is none.
    int GetSubReportKind(int nIndex) const;

    // ---- printing ----------------------------------------------------------------------------
    CReportDataItemBase* PrintReport(int nSubReport, CReportModel& model, CReportTypeData& page, GADList& dataSets,
                                     CReportDataItemBase* pAfter) override;
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                      bool bShow) override;
    CReportDataItemBase* PrintParameterTable(CReportTypeData& page, CReportModel& model, GADList& dataSets,
                                             CReportDataItemBase* pAfter) override;
    bool HasOptions() const override { return true; }
    bool HasParameterRows(const GADList& dataSets) const override;

    // The results and data tables of the data set last calculated.
    virtual CReportDataItemBase* PrintTable(CReportTypeData& page, CReportModel& model,
                                            CReportDataItemBase* pAfter) = 0;
    // The kind's plot, or the isotherm plot, with the curve of the data set
    // last calculated under `caption`.
    CReportGraphData* PrintPlot(const CStr& caption, CReportTypeData& page, CReportModel& model,
                                CReportDataItemBase* pAfter, bool bIsotherm);
    // The curve of the data set last calculated as data set nDataSet on the
    // graph last printed: its points, and on the isotherm plot the fitted
    // curve below it, on the kind's plot the fitted line.
    CRSGraphCurveData& AddDataSetCurve(CReportModel& model, int nDataSet, bool bIsotherm);

protected:
    virtual const SLineFitPrint& GetPrintText() const = 0;
    // The checks of data set 0 in the order the validation table lists them.
    virtual std::array<SLineFitCheck, 2> GetChecks() const = 0;
    // The kind's settings rows after the monolayer capacity's.
    virtual void AddSettingRows(CReportParamTable& table) const;

private:
    CLineFitIsotherm& m_calc;
    BYTE m_nFirstPlainRange;
    BYTE m_nLastPlainRange;
    SLineFitTitles m_titles;
    // The graph PrintPlot printed last.
    CReportGraphData* m_pGraph = nullptr;
};
