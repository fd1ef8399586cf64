#pragma once
// The manufacturing-isotherm records live with the report framework, below
// the report kinds that draw them.
#include "reports/framework/ManuIsothermSets.h"
