#pragma once
// The formula of a thickness-curve equation as one line of text, as the
// report types print it under their results. L stands for the display label
// of relative pressure in the user's units; numbers are written in the
// stream's general notation with a fixed count of significant digits:
//
//   Halsey               t = C1 [ C0 / ln(L) ] ^ C2                (3, 3, 3)
//   Harkins-Jura         t = [ C0 / ( C1 - log(L) ) ] ^ C2         (4, 4, 3)
//   carbon black         t = C2 + C1 (L) + C0 (L)²                 (4 each)
//   Broekhoff-de Boer    log(L) = C0 / t² + C1 exp{ C2 t }         (4 each)
//   Kruk-Jaroniec-Sayari t = [ C0 / ( C1 - log(L) ) ] ^ C2         (4, 5, 4)
//   user-defined         string 6054 followed by the curve's name
//
// The caller's stream keeps its own formatting state; numbers are written
// in the "C" locale.
#include <iosfwd>

#include "reports/params/Equation.h"
#include "reports/params/UserDefinedEquation.h"

void WriteFormulaText(std::wostream& os, const HalseyEquation& equation);
void WriteFormulaText(std::wostream& os, const HarkinsEquation& equation);
void WriteFormulaText(std::wostream& os, const CCarbonEquation& equation);
void WriteFormulaText(std::wostream& os, const BroekhoffDeBoerEquation& equation);
void WriteFormulaText(std::wostream& os, const UserDefinedEquation& equation);
void WriteFormulaText(std::wostream& os, const KrukJaroniecSayariEquation& equation);
