#pragma once
// CIsoPlotCache: the points of one data set of an isotherm report run, as
// the calculation pass prepares them for the plots.
//
// Both tables hold every point of both branches that the isotherm report
// (code 102) does not exclude, adsorption branch first, over an unlimited
// pressure range, negative quantities kept, each quantity per gram when the
// sample mass is above 0: the relative table has the relative pressure as
// x, the absolute table the absolute pressure. The adsorption points are
// the first GetAdsorptionCount entries and the desorption points the last
// GetDesorptionCount ones (a turning point shared by both branches counts
// in both).
#include <vector>

#include "core/FileSpec.h"
#include "platform/Types.h"
#include "reports/model/ZVPoint.h"

class GAD;

class CIsoPlotCache {
public:
    explicit CIsoPlotCache(const GAD& dataSet);

    // The size of the relative table.
    WORD GetPointCount() const { return static_cast<WORD>(m_aRelative.size()); }
    WORD GetAdsorptionCount() const { return m_nAdsorption; }
    WORD GetDesorptionCount() const { return m_nDesorption; }
    // Points held, at least one of them on the adsorption branch.
    bool HasAdsorption() const { return m_bHasAdsorption != 0; }
    double GetMass() const { return m_dMass; }
    const CFileSpec& GetSampleFile() const { return m_SampleFile; }
    const std::vector<CZVPoint>& GetRelativePoints() const { return m_aRelative; }
    const std::vector<CZVPoint>& GetAbsolutePoints() const { return m_aAbsolute; }

private:
    BYTE m_bHasAdsorption = 0;
    std::vector<CZVPoint> m_aRelative;
    std::vector<CZVPoint> m_aAbsolute;
    double m_dMass = 0.0;
    WORD m_nAdsorption = 0;
    WORD m_nDesorption = 0;
    CFileSpec m_SampleFile;
};
