#pragma once
// Registers the script results of the built-in report types that the
// keywords of user-defined report scripts name.
#include "udr/GasAdsPyScript.h"

void InstallGasAdsScriptResults();
