#pragma once
// The mesopore report kinds' rows of the report-type registry (BJH and
// Dollimore-Heal adsorption and desorption, Horvath-Kawazoe, MP method).
// The application registers them once at start-up, before the registry's
// list is read.

// Puts each kind's creator into its row; true when every row has it.
bool RegisterMesoporeReportTypes();
