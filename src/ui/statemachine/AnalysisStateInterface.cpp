/*
 * Defines the virtual destructors of the run interfaces, which have no state to release.
 */
#include "ui/statemachine/AnalysisStateInterface.h"

CAnalysisStateInterface::~CAnalysisStateInterface() = default;

CRunGraphView::~CRunGraphView() = default;
