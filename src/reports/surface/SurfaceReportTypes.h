#pragma once
// The surface-area report kinds' rows of the report-type registry (BET,
// Langmuir, Freundlich, Temkin, alpha-s, t-plot, f-ratio). The application
// registers them once at start-up, before the registry's list is read.

// Puts each kind's creator into its row. A creator already in the
// Freundlich or Temkin row (one that a caller put there before the start)
// stays. True when every row has its creator.
bool RegisterSurfaceReportTypes();
