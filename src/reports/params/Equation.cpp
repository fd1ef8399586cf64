/*
 * Computes adsorbed-layer thicknesses from three constants by one of several formulas, and stores,
 * loads and tabulates those constants. The base class holds the constants, the kind word and the
 * name, along with the record format and the row printing; the derived classes add the formula,
 * the default constants and the row layout. Harkins-Jura and Kruk-Jaroniec-Sayari share the
 * helpers at the top, while Broekhoff-de Boer has no closed form and finds its thickness by
 * iteration. Constructors take the constants as given, so the defaults apply only after
 * SetDefaults is called.
 */
#include "reports/params/Equation.h"

#include <cmath>

#include "core/BinaryIO.h"
#include "numerics/NumVectorLog.h"
#include "reports/model/NumberText.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/params/EquationStrings.h"

namespace {

// t = (C0 / (C1 - L))^C2 with L = log10 x, the form of Harkins-Jura and of
// Kruk-Jaroniec-Sayari; -1 where C1 - L <= 0 (the base would be infinite or
// negative) or the power is not finite. A square root where C2 is 1/2.
double InverseLogPowerOf(const double (&c)[3], double log10x)
{
    // With the Harkins-Jura defaults at x = 0.1, L is -1, the denominator 1.034, the base about
    // 13.53 and t about 3.68.
    const double denominator = c[1] - log10x;
    // Written as a negation so that a NaN is refused as well.
    if (!(denominator > 0.0))
        return -1.0;
    const double base = c[0] / denominator;
    const double t = c[2] == 0.5 ? std::sqrt(base) : std::pow(base, c[2]);
    // A negative C0 under a fractional power gives NaN, which ends here as -1.
    return std::isfinite(t) ? t : -1.0;
}

// The thickness at x; 0 below the smallest pressure. The logarithm is the
// array one, so that a pressure gets the same thickness here as from
// InverseLogPowers.
double InverseLogPower(const double (&c)[3], double x)
{
    if (x < Equation::kMinPressure)
        return 0.0;
    double log10x = 0.0;
    NNumVector::Log10(&x, &log10x, 1);
    return InverseLogPowerOf(c, log10x);
}

// Works inside t alone: it holds first the pressures, then their logarithms, then the thicknesses.
// The last pass tests x again, so x must still be intact and must not overlap t.
void InverseLogPowers(const double (&c)[3], const double* x, double* t, std::size_t n)
{
    // A pressure below the smallest stands in as 1 for the logarithm.
    for (std::size_t i = 0; i < n; ++i)
        t[i] = x[i] < Equation::kMinPressure ? 1.0 : x[i];
    NNumVector::Log10(t, t, n);
    for (std::size_t i = 0; i < n; ++i)
        t[i] = x[i] < Equation::kMinPressure ? 0.0 : InverseLogPowerOf(c, t[i]);
}

} // namespace

// ---- Equation ----------------------------------------------------------------------------

Equation::Equation(double c0, double c1, double c2, EquationEnum kind, UINT nNameId)
    : m_C{c0, c1, c2}, m_wWord(kind), m_strName(nNameId)
{
}

Equation::Equation(const Equation& other) = default;
Equation& Equation::operator=(const Equation& other) = default;
Equation::~Equation() = default;

// Calls the virtual GetThickness for each element, so a kind that does not override this gets its
// own formula.
void Equation::GetThicknesses(const double* x, double* t, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        t[i] = GetThickness(x[i]);
}

// The pointer leads into the object itself: a write through it changes the next thickness, and it
// must not outlive the equation.
double* Equation::Coefficient(int i)
{
    return i >= 0 && i < 3 ? &m_C[i] : nullptr;
}

const double* Equation::Coefficient(int i) const
{
    return i >= 0 && i < 3 ? &m_C[i] : nullptr;
}

CStr Equation::GetName() const { return m_strName; }

// Leaves the kind word and the name alone. The derived versions call this first and then fill in
// their own constants.
void Equation::SetDefaults()
{
    m_C[0] = 0.0;
    m_C[1] = 0.0;
    m_C[2] = 0.0;
}

// The version byte, three doubles, the word and the name. The version byte is counted although
// WriteData below does not write it; a change to the fields there has to be matched here.
DWORD Equation::GetSize() const { return 1 + 24 + 2 + m_strName.GetStreamSize(); }

WORD Equation::ReadData(std::istream& is)
{
    double c[3];
    for (double& value : c) {
        if (!NBinaryIO::ReadDouble(is, value))
            return 0;
    }
    // Starting from the current values lets a version-1 record, which has neither field, leave
    // both as they were.
    WORD word = m_wWord;
    CStr name = m_strName;
    if (GetVersion() > 1) {
        if (!NBinaryIO::ReadU16(is, word) || !name.ReadBinary(is))
            return 0;
    }
    // Taken over only once the whole record was read.
    for (int i = 0; i < 3; ++i)
        m_C[i] = c[i];
    // Taken as read, without a comparison with the class: the formula follows the object's type,
    // not this word.
    m_wWord = word;
    m_strName = name;
    return is.fail() ? 0 : 1;
}

// Writes the word and the name whatever version was read, so an old record comes out in the longer
// layout.
WORD Equation::WriteData(std::ostream& os)
{
    for (double value : m_C) {
        if (!NBinaryIO::WriteDouble(os, value))
            return 0;
    }
    if (!NBinaryIO::WriteU16(os, m_wWord) || !m_strName.WriteBinary(os))
        return 0;
    return os.good() ? 1 : 0;
}

// Each row picks its constant by nConstant, which must be 0 to 2 as it is not checked. The order
// of the rows is therefore free of the order in m_C. A value of -5 with 3 decimals becomes
// "-5.000", padded on the left to 10 characters.
void Equation::AddConstantRows(CReportParamTable& table, UINT nHeadingId, const SConstantRow (&rows)[3]) const
{
    table.AddRow(CStr(nHeadingId), CStr(u" "));
    for (const SConstantRow& row : rows)
        table.AddTextRow(row.nLabelId,
                         CStr::FromUtf8(NReportNumber::Printf(m_C[row.nConstant], 'f', 10, row.nDecimals)));
}

// ---- Halsey --------------------------------------------------------------------------------

HalseyEquation::HalseyEquation(double c0, double c1, double c2)
    : Equation(c0, c1, c2, HALSEY, IDS_EQ_NAME_HALSEY)
{
}

void HalseyEquation::SetDefaults()
{
    Equation::SetDefaults();
    m_C[0] = -5.0;
    m_C[1] = 3.54;
    m_C[2] = 0.333;
}

// With the defaults at x = 0.5, ln x is about -0.693, the quotient 7.21, its power 1.93 and t
// about 6.84. C0 is negative because ln x is negative below saturation, which keeps the quotient
// positive.
double HalseyEquation::GetThickness(double x)
{
    if (x < kMinPressure)
        return 0.0;
    // At x = 1 the quotient is infinite; above 1 a negative C0 puts a
    // negative base under a fractional power.
    const double t = m_C[1] * std::pow(m_C[0] / std::log(x), m_C[2]);
    return std::isfinite(t) ? t : -1.0;
}

void HalseyEquation::AddParameterRows(CReportParamTable& table) const
{
    static const SConstantRow rows[3] = {
        {IDS_EQ_LABEL_NUMERATOR, 0, 3},
        {IDS_EQ_LABEL_MULTIPLIER, 1, 3},
        {IDS_EQ_LABEL_EXPONENT, 2, 3},
    };
    AddConstantRows(table, IDS_EQ_HEADING_HALSEY, rows);
}

// ---- Harkins-Jura --------------------------------------------------------------------------

HarkinsEquation::HarkinsEquation(double c0, double c1, double c2)
    : Equation(c0, c1, c2, HARKINS_JURA, IDS_EQ_NAME_HARKINS_JURA)
{
}

// The exponent of exactly 0.5 sends the shared helper down its square-root branch.
void HarkinsEquation::SetDefaults()
{
    Equation::SetDefaults();
    m_C[0] = 13.99;
    m_C[1] = 0.034;
    m_C[2] = 0.5;
}

double HarkinsEquation::GetThickness(double x) { return InverseLogPower(m_C, x); }

void HarkinsEquation::GetThicknesses(const double* x, double* t, std::size_t n) { InverseLogPowers(m_C, x, t, n); }

void HarkinsEquation::AddParameterRows(CReportParamTable& table) const
{
    static const SConstantRow rows[3] = {
        {IDS_EQ_LABEL_NUMERATOR, 0, 4},
        {IDS_EQ_LABEL_DENOMINATOR, 1, 4},
        {IDS_EQ_LABEL_EXPONENT, 2, 3},
    };
    AddConstantRows(table, IDS_EQ_HEADING_HARKINS_JURA, rows);
}

// ---- carbon black --------------------------------------------------------------------------

CCarbonEquation::CCarbonEquation(double c0, double c1, double c2)
    : Equation(c0, c1, c2, CARBON_BLACK, IDS_EQ_NAME_CARBON_BLACK)
{
}

void CCarbonEquation::SetDefaults()
{
    Equation::SetDefaults();
    m_C[0] = 0.88;
    m_C[1] = 6.45;
    m_C[2] = 2.98;
}

// A plain polynomial with no special case for low pressures: at x = 0 it answers C2, not 0. With
// the defaults, x = 0.5 gives 0.22 + 3.225 + 2.98 = 6.425.
double CCarbonEquation::GetThickness(double x) { return m_C[0] * x * x + m_C[1] * x + m_C[2]; }

void CCarbonEquation::AddParameterRows(CReportParamTable& table) const
{
    // Listed from the constant term upwards, so the indexes run backwards through m_C.
    static const SConstantRow rows[3] = {
        {IDS_EQ_LABEL_CONSTANT_TERM, 2, 3},
        {IDS_EQ_LABEL_LINEAR, 1, 4},
        {IDS_EQ_LABEL_QUADRATIC, 0, 4},
    };
    AddConstantRows(table, IDS_EQ_HEADING_CARBON_BLACK, rows);
}

// ---- Broekhoff-de Boer ---------------------------------------------------------------------

BroekhoffDeBoerEquation::BroekhoffDeBoerEquation(double c0, double c1, double c2)
    : Equation(c0, c1, c2, BROEKHOFF_DE_BOER, IDS_EQ_NAME_BROEKHOFF_DE_BOER)
{
}

void BroekhoffDeBoerEquation::SetDefaults()
{
    Equation::SetDefaults();
    m_C[0] = -16.11;
    m_C[1] = 0.1682;
    m_C[2] = -0.1137;
}

// The curve's equation multiplied through by t squared, which removes the division by t and leaves
// f defined at t = 0.
double BroekhoffDeBoerEquation::Residual(double t, double dLog) const
{
    return (dLog - m_C[1] * std::exp(m_C[2] * t)) * t * t - m_C[0];
}

// Must stay the exact derivative of Residual, or the Newton steps lose their fast convergence. It
// is 0 at t = 0, where Solve gives up unless the residual is already small enough.
double BroekhoffDeBoerEquation::Derivative(double t, double dLog) const
{
    return 2.0 * dLog * t - (m_C[2] * t + 2.0) * m_C[1] * t * std::exp(m_C[2] * t);
}

// Sets dRoot only when the residual test is met, so callers should use it only after a true
// result.
bool BroekhoffDeBoerEquation::Solve(double dStart, double dLog, double& dRoot, int* pSteps) const
{
    double t = dStart;
    int steps = 0;
    bool failed = false;
    while (!failed) {
        // The flag does not leave the loop at once: the rest of this pass still runs, but the
        // result is already a failure.
        if (std::fabs(t) > kDivergence)
            failed = true;
        const double r = Residual(t, dLog);
        if (std::fabs(r) < kTolerance) {
            dRoot = t;
            break;
        }
        const double d = Derivative(t, dLog);
        if (d == 0.0) {
            failed = true;
            break;
        }
        // With the defaults at x = 0.5, a start of 5 has f about 6.20 and f' about -3.69, so the
        // next t is about 6.68.
        t -= r / d;
        // The cap also ends a run whose t has become NaN, since none of the comparisons above
        // would stop it.
        if (++steps == kMaxSteps)
            failed = true;
    }
    if (pSteps != nullptr)
        *pSteps = steps;
    return !failed;
}

double BroekhoffDeBoerEquation::GetThickness(double x)
{
    // Pressures at or below 1e-10 all use a logarithm of -10, so this kind goes on answering the
    // thickness for that limit instead of 0, and log10 never sees zero or a negative number.
    const double dLog = x > kMinPressure ? std::log10(x) : std::log10(kMinPressure);
    // f(0) = -C0: with C0 > 0 the curve starts below zero and has no root
    // of the adsorbed film.
    if (Residual(0.0, dLog) < 0.0)
        return -1.0;
    // Close to saturation the attempt from 5 can end on the root at a
    // negative t (about -6.7 with the default constants above x = 0.995),
    // which is no film thickness: such an attempt counts as failed, and
    // the one from 1000 finds the film's root.
    double t = 0.0;
    if (Solve(kFirstStart, dLog, t) && t > 0.0)
        return t;
    if (Solve(kSecondStart, dLog, t) && t > 0.0)
        return t;
    return -1.0;
}

void BroekhoffDeBoerEquation::AddParameterRows(CReportParamTable& table) const
{
    static const SConstantRow rows[3] = {
        {IDS_EQ_LABEL_NUMERATOR, 0, 3},
        {IDS_EQ_LABEL_MULTIPLIER, 1, 3},
        {IDS_EQ_LABEL_EXPONENT, 2, 3},
    };
    AddConstantRows(table, IDS_EQ_HEADING_BROEKHOFF_DE_BOER, rows);
}

// ---- Kruk-Jaroniec-Sayari ------------------------------------------------------------------

KrukJaroniecSayariEquation::KrukJaroniecSayariEquation(double c0, double c1, double c2)
    : Equation(c0, c1, c2, KRUK_JARONIEC_SAYARI, IDS_EQ_NAME_KRUK_JARONIEC_SAYARI)
{
}

void KrukJaroniecSayariEquation::SetDefaults()
{
    Equation::SetDefaults();
    m_C[0] = 60.65;
    m_C[1] = 0.03071;
    m_C[2] = 0.3968;
}

// With the defaults at x = 0.1, the base is 60.65 / 1.03071, about 58.84, and t about 5.04.
double KrukJaroniecSayariEquation::GetThickness(double x) { return InverseLogPower(m_C, x); }

// Overrides the element-by-element loop with the array helper; both routes end in
// InverseLogPowerOf, so a change to the formula there reaches single and array calls alike.
void KrukJaroniecSayariEquation::GetThicknesses(const double* x, double* t, std::size_t n)
{
    InverseLogPowers(m_C, x, t, n);
}

void KrukJaroniecSayariEquation::AddParameterRows(CReportParamTable& table) const
{
    static const SConstantRow rows[3] = {
        {IDS_EQ_LABEL_NUMERATOR, 0, 4},
        {IDS_EQ_LABEL_DENOMINATOR, 1, 3},
        {IDS_EQ_LABEL_EXPONENT, 2, 3},
    };
    AddConstantRows(table, IDS_EQ_HEADING_KRUK_JARONIEC_SAYARI, rows);
}
