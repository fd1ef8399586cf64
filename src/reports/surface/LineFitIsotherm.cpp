/*
 * Fits one data set at a time and keeps the result in the object, so each calculation replaces the
 * one before. CalculateDataSet empties the tables, collects the points and hands over to the
 * kind's FitDataSet; RunPass repeats this through m_pass for the sample and its overlays. The tail
 * functions store the shared settings and must keep the same field order.
 */
#include "reports/surface/LineFitIsotherm.h"

#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportErrorList.h"
#include "reports/framework/ReportType.h"
#include "reports/model/SurfaceArea.h"

using namespace NBinaryIO;

CLineFitIsotherm::CLineFitIsotherm(UINT nFitFailedId) : m_nFitFailedId(nFitFailedId) {}

// The point tables, the fit and the pass state start empty in the copy, so it has to be calculated
// before its results are read.
CLineFitIsotherm::CLineFitIsotherm(const CLineFitIsotherm& other)
    : m_wCapacity(other.m_wCapacity),
      m_dCapacity(other.m_dCapacity),
      m_wTable(other.m_wTable),
      m_wIsothermPlot(other.m_wIsothermPlot),
      m_aFurther(other.m_aFurther),
      m_nFitFailedId(other.m_nFitFailedId)
{
    m_isothermPlot.CopyFrom(other.m_isothermPlot);
}

CLineFitIsotherm::~CLineFitIsotherm() = default;

void CLineFitIsotherm::SetSharedDefaults()
{
    m_wCapacity = 0;
    m_dCapacity = DMonolayerCapacity().GetValue();
    m_wTable = 1;
    m_wIsothermPlot = 0;
    m_aFurther = {1, 0, 0};
    m_isothermPlot.SetDefaults();
}

WORD CLineFitIsotherm::ReadBlockTail(std::istream& is, BYTE version)
{
    m_wIsothermPlot = 0;
    // The version test comes first, so a version 1 block reads nothing here and keeps the plot
    // off, while a version 2 block reads the plot but gets the further flags 1, 0, 0 below.
    if (version > 1 && (!ReadI16(is, m_wIsothermPlot) || m_isothermPlot.Read(is) == 0))
        return 0;
    if (version < 3) {
        m_aFurther = {1, 0, 0};
    } else {
        for (short& w : m_aFurther)
            if (!ReadI16(is, w))
                return 0;
    }
    return is.good() ? 1 : 0;
}

WORD CLineFitIsotherm::WriteBlockTail(std::ostream& os)
{
    if (!WriteI16(os, m_wIsothermPlot) || m_isothermPlot.Write(os) == 0)
        return 0;
    for (short w : m_aFurther)
        if (!WriteI16(os, w))
            return 0;
    return 1;
}

bool CLineFitIsotherm::CalculateDataSet(const GAD& dataSet, const CReportTypeBase& type, CReportErrorList& errors)
{
    m_points.clear();
    m_transformed.clear();
    m_sources.clear();
    ClearResults();
    GAD::PointTable points;
    dataSet.GetPoints(points, 0, type);
    for (WORD i = 0; i < points.GetCount(); ++i)
        m_points.push_back(points.GetAt(i));
    if (!FitDataSet(dataSet)) {
        // A fit may fail halfway, so whatever the kind had already stored is emptied again.
        ClearResults();
        errors.AddErrorRes(m_nFitFailedId);
        return false;
    }
    return true;
}

WORD CLineFitIsotherm::RunPass(CReportType& type, GADList& dataSets, int nCount)
{
    return m_pass.Run(type, dataSets, nCount, [this, &type](const GAD& dataSet) {
        // A data set counts as fitted only if the calculation succeeded and the line fit is marked
        // valid as well.
        return CalculateDataSet(dataSet, type, type.GetErrorList()) && m_fit.m_bValid != 0;
    });
}
