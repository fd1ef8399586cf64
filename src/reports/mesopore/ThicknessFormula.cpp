/*
 * Turns an equation into its formula text by trying the known equation classes in turn; the first
 * match writes and ends the search, and an equation of no listed class gives an empty text.
 */
#include "reports/mesopore/ThicknessFormula.h"

#include <sstream>

#include "reports/params/FormulaText.h"
#include "reports/params/UserDefinedEquation.h"

namespace {

template <class E>
bool WriteIf(std::wostream& os, const Equation& equation)
{
    // A null cast means another class, and nothing is written.
    const auto* p = dynamic_cast<const E*>(&equation);
    if (p == nullptr)
        return false;
    WriteFormulaText(os, *p);
    return true;
}

} // namespace

CStr ThicknessFormulaText(const Equation& equation)
{
    std::wostringstream os;
    (void)(WriteIf<HalseyEquation>(os, equation) || WriteIf<HarkinsEquation>(os, equation) ||
           WriteIf<CCarbonEquation>(os, equation) || WriteIf<BroekhoffDeBoerEquation>(os, equation) ||
           WriteIf<UserDefinedEquation>(os, equation) || WriteIf<KrukJaroniecSayariEquation>(os, equation));
    return CStr::FromWide(os.str());
}
