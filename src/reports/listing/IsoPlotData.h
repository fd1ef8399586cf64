#pragma once
// The plot options of the isotherm report's five plots. Each is a CPlotData
// (stored as its own nested record, 47 bytes with the defaults) with a text
// that is not stored. For these plots the select flags mean: 0 draw the
// connecting lines, 1 draw the point markers, 2 automatic x range, 3
// automatic y range, 4 include the overlay samples.
#include "core/Str.h"
#include "reports/model/PlotData.h"

// The linear isotherm plot (relative pressure).
class CIsoPlotData : public CPlotData {
public:
    CIsoPlotData() = default;
    CIsoPlotData(const CIsoPlotData& other) = default;
    CIsoPlotData& operator=(const CIsoPlotData& other) = default;
    ~CIsoPlotData() override;

    // Whether overlay samples are drawn (select flag 4).
    bool ShowsOverlays() const { return SelectFlag(4) != 0; }

    CStr m_strText;
};

// The logarithmic isotherm plot.
class CLogPlotData : public CIsoPlotData {
public:
    ~CLogPlotData() override;
};

// The linear absolute-pressure plot.
class CLinearAbsolutePlotData : public CIsoPlotData {
public:
    ~CLinearAbsolutePlotData() override;
};

// The logarithmic absolute-pressure plot.
class CLogAbsolutePlotData : public CIsoPlotData {
public:
    ~CLogAbsolutePlotData() override;
};

// The pressure-composition plot.
class CPressCompPlotData : public CIsoPlotData {
public:
    ~CPressCompPlotData() override;
};
