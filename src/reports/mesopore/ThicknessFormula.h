#pragma once
// The formula text of any thickness-curve equation, as the t-plot and MP
// reports print it under their results (FormulaText.h writes each kind).
#include "core/Str.h"

class Equation;

CStr ThicknessFormulaText(const Equation& equation);
