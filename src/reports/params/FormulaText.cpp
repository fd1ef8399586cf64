/*
 * Turns the coefficients of a thickness equation into one readable line. Each overload for a
 * built-in curve assembles its line in a private stream and passes the finished string to the
 * caller's stream in one insertion. Two of the curves share a helper because they differ only in
 * their digit counts. The user-defined curve has no coefficients to print here and writes its name
 * directly.
 */
#include "reports/params/FormulaText.h"

#include <locale>
#include <sstream>

#include "core/BaseUnits.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "reports/params/EquationStrings.h"

namespace {

// Builds the line in its own stream (classic locale, general notation) and
// hands the finished text to the caller's stream.
class CFormulaLine {
public:
    CFormulaLine()
    {
        // The classic locale keeps the decimal point a '.' and adds no digit grouping, whatever
        // locale the caller's stream has.
        m_os.imbue(std::locale::classic());
        CBaseUnits::Instance().FormatUnitLabel(m_strLabel, CUnitList(GasRelativePressure_T::Instance()), 1);
    }
    CFormulaLine& Text(const wchar_t* text)
    {
        m_os << text;
        return *this;
    }
    CFormulaLine& Label()
    {
        m_os << m_strLabel.ToWide();
        return *this;
    }
    CFormulaLine& Number(const double* value, int nDigits)
    {
        // Precision stays set on a stream, so it is given anew for each number. General notation
        // drops trailing zeros: 13.99 at three digits prints as 14. A null coefficient prints as
        // 0.
        m_os.precision(nDigits);
        m_os << (value != nullptr ? *value : 0.0);
        return *this;
    }
    void WriteTo(std::wostream& os) const { os << m_os.str(); }

private:
    std::wostringstream m_os;
    CStr m_strLabel;
};

void WriteInverseLogPower(std::wostream& os, const Equation& e, int d0, int d1, int d2)
{
    CFormulaLine line;
    line.Text(L"t = [ ").Number(e.Coefficient(0), d0).Text(L" / ( ").Number(e.Coefficient(1), d1);
    line.Text(L" - log(").Label().Text(L") ) ] ^ ").Number(e.Coefficient(2), d2);
    line.WriteTo(os);
}

} // namespace

void WriteFormulaText(std::wostream& os, const HalseyEquation& e)
{
    CFormulaLine line;
    // The multiplier is coefficient 1 and comes first: coefficients -5, 3.54 and 0.333 print as "t
    // = 3.54 [ -5 / ln(L) ] ^ 0.333", with L for the label.
    line.Text(L"t = ").Number(e.Coefficient(1), 3).Text(L" [ ").Number(e.Coefficient(0), 3);
    line.Text(L" / ln(").Label().Text(L") ] ^ ").Number(e.Coefficient(2), 3);
    line.WriteTo(os);
}

void WriteFormulaText(std::wostream& os, const HarkinsEquation& e) { WriteInverseLogPower(os, e, 4, 4, 3); }

void WriteFormulaText(std::wostream& os, const CCarbonEquation& e)
{
    CFormulaLine line;
    // Coefficients are stored from the highest power down, so they are printed in reverse to start
    // with the constant term.
    line.Text(L"t = ").Number(e.Coefficient(2), 4).Text(L" + ").Number(e.Coefficient(1), 4);
    line.Text(L" (").Label().Text(L") + ").Number(e.Coefficient(0), 4).Text(L" (").Label().Text(L")\u00B2");
    line.WriteTo(os);
}

void WriteFormulaText(std::wostream& os, const BroekhoffDeBoerEquation& e)
{
    CFormulaLine line;
    line.Text(L"log(").Label().Text(L") = ").Number(e.Coefficient(0), 4).Text(L" / t\u00B2 + ");
    line.Number(e.Coefficient(1), 4).Text(L" exp{ ").Number(e.Coefficient(2), 4).Text(L" t }");
    line.WriteTo(os);
}

void WriteFormulaText(std::wostream& os, const UserDefinedEquation& e)
{
    os << CStr(IDS_EQ_USER_FORMULA).ToWide() << e.GetName().ToWide();
}

void WriteFormulaText(std::wostream& os, const KrukJaroniecSayariEquation& e)
{
    WriteInverseLogPower(os, e, 4, 5, 4);
}
