/*
 * Defines the destructors of the five plot-option classes, which add no cleanup themselves.
 */
#include "reports/listing/IsoPlotData.h"

CIsoPlotData::~CIsoPlotData() = default;
CLogPlotData::~CLogPlotData() = default;
CLinearAbsolutePlotData::~CLinearAbsolutePlotData() = default;
CLogAbsolutePlotData::~CLogAbsolutePlotData() = default;
CPressCompPlotData::~CPressCompPlotData() = default;
