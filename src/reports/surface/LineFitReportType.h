#pragma once
// The report-type side both line-fit isotherm reports (Freundlich and
// Temkin) share: the record (the settings block of CReportTypeBase, the
// kind's block, the pressure range), the calculation pass, and the
// sub-reports in this order: the error page after a failed pass, the
// table, the kind's plot, the isotherm plot.
//
// A record of a version in the kind's plain-range versions keeps the range
// as two doubles (low, high; absolute mmHg); other records hold a
// CPressureRange record.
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

private:
    CLineFitIsotherm& m_calc;
    BYTE m_nFirstPlainRange;
    BYTE m_nLastPlainRange;
    SLineFitTitles m_titles;
};
