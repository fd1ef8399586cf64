/*
 * Evaluates, differentiates and stores polynomials held as two parallel lists, where exponent k
 * belongs to coefficient k. BoundedPolynomial adds a lower and an upper limit beyond which a
 * straight line replaces the polynomial. The slope and intercept of these lines are derived data:
 * they are not written to the stream, and each change of terms, modes or limits must be followed
 * by UpdateContinuations. Reading and writing go through ReadTerms and WriteTerms in both classes,
 * with the bounds following the terms.
 */
#include "numerics/SparsePolynomial.h"

#include <algorithm>

#include "core/BinaryIO.h"

namespace {

// x^e for e >= 1 by repeated multiplication.
double Power(double x, unsigned e)
{
    // The product starts at x, so an exponent of 0 would wrongly give x; callers handle that case
    // themselves. Power(2, 3) goes 2, 4, 8.
    double p = x;
    for (unsigned i = 1; i < e; ++i)
        p *= x;
    return p;
}

} // namespace

// ---------------------------------------------------------------------------
// SparsePolynomial

SparsePolynomial::SparsePolynomial() = default;

// The longer list is cut to the length of the shorter, so no term lacks its partner. The exponents
// may come in any order and may repeat.
SparsePolynomial::SparsePolynomial(const std::vector<WORD>& exponents, const SDoubleArray& coefficients)
{
    const DWORD count = std::min(static_cast<DWORD>(exponents.size()), coefficients.GetCount());
    m_exponents.assign(exponents.begin(), exponents.begin() + count);
    m_coefficients.Assign(count, coefficients.GetData());
}

SparsePolynomial::SparsePolynomial(const SDoubleArray& coefficients) : m_coefficients(coefficients)
{
    // Exponents are 16-bit: a dense polynomial has at most 65536 terms.
    const DWORD count = std::min<DWORD>(coefficients.GetCount(), 65536);
    // The cut keeps the cast below from wrapping: the last possible index, 65535, is the largest
    // WORD.
    m_coefficients.Resize(count);
    m_exponents.resize(count);
    for (DWORD k = 0; k < count; ++k)
        m_exponents[k] = static_cast<WORD>(k);
}

SparsePolynomial::SparsePolynomial(double a, double b) : m_exponents{0, 1}, m_coefficients(2)
{
    m_coefficients[0] = a;
    m_coefficients[1] = b;
}

SparsePolynomial::SparsePolynomial(const SparsePolynomial& other) = default;

SparsePolynomial& SparsePolynomial::operator=(const SparsePolynomial& other)
{
    if (this != &other) {
        // The base part is copied here and the terms separately, so that AssignTerms can also
        // serve callers that must leave the base part alone.
        CDataContainer::operator=(other);
        AssignTerms(other);
    }
    return *this;
}

void SparsePolynomial::AssignTerms(const SparsePolynomial& other)
{
    if (this == &other)
        return;
    m_exponents = other.m_exponents;
    m_coefficients.Assign(other.m_coefficients);
}

SparsePolynomial::~SparsePolynomial() = default;

// Terms are summed in stored order, and a repeated exponent contributes each of its coefficients.
// CoefficientOf, in contrast, returns only the first match.
double SparsePolynomial::Evaluate(double x) const
{
    double sum = 0;
    for (size_t k = 0; k < m_exponents.size(); ++k) {
        const WORD e = m_exponents[k];
        if (e == 0)
            sum += m_coefficients[k];
        else
            sum += m_coefficients[k] * Power(x, e);
    }
    return sum;
}

double SparsePolynomial::Derivative(double x) const
{
    double sum = 0;
    for (size_t k = 0; k < m_exponents.size(); ++k) {
        const WORD e = m_exponents[k];
        if (e == 0)
            continue;
        // Power needs an exponent of at least 1, so the linear term is added directly. For 2x³ at
        // x = 2 the general branch gives 3·2·Power(2, 2) = 24.
        if (e == 1)
            sum += m_coefficients[k];
        else
            sum += e * m_coefficients[k] * Power(x, e - 1u);
    }
    return sum;
}

// Returns 0 for a polynomial without terms as well as for a constant; GetTermCount tells them
// apart.
WORD SparsePolynomial::MaxExponent() const
{
    WORD largest = 0;
    for (WORD e : m_exponents)
        largest = std::max(largest, e);
    return largest;
}

bool SparsePolynomial::HasExponent(WORD exponent) const
{
    return std::find(m_exponents.begin(), m_exponents.end(), exponent) != m_exponents.end();
}

double SparsePolynomial::CoefficientOf(WORD exponent) const
{
    for (size_t k = 0; k < m_exponents.size(); ++k)
        if (m_exponents[k] == exponent)
            return m_coefficients[k];
    return 0;
}

void SparsePolynomial::SetDefaults()
{
    m_exponents.clear();
    m_coefficients.Clear();
}

WORD SparsePolynomial::Read(std::istream& is)
{
    const WORD result = CDataContainer::Read(is);
    // Marks the stream as failed too, so a caller that checks only the stream notices the failure.
    if (!result)
        is.setstate(std::ios::failbit);
    return result;
}

DWORD SparsePolynomial::GetTermsSize() const
{
    const DWORD count = GetTermCount();
    // Each list is a 4-byte count and its elements, 2 bytes per exponent and 8 per coefficient.
    // Two terms take 8 + 20 = 28 bytes. This must match what WriteTerms writes.
    return (4 + 2 * count) + (4 + 8 * count);
}

DWORD SparsePolynomial::GetSize() const
{
    return 1 + GetTermsSize();
}

// Both lists are read into locals and moved into the object only once their lengths agree, so a
// record rejected before that leaves the old terms in place.
WORD SparsePolynomial::ReadTerms(std::istream& is)
{
    DWORD count = 0;
    if (!NBinaryIO::ReadU32(is, count))
        return 0;
    // The limit is checked before the count is used for the reservation or the loop.
    if (count > kMaxStoredTerms) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    // The exponents are collected as they arrive, so a damaged count on a
    // short record fails when the bytes run out instead of first claiming
    // memory for all of them.
    std::vector<WORD> exponents;
    exponents.reserve(NBinaryIO::BoundedReserve(count, sizeof(WORD)));
    for (DWORD k = 0; k < count; ++k) {
        WORD e = 0;
        if (!NBinaryIO::ReadU16(is, e))
            return 0;
        exponents.push_back(e);
    }
    SDoubleArray coefficients;
    if (!coefficients.ReadData(is))
        return 0;
    // Every term needs its coefficient: lists of different lengths are a
    // damaged record.
    if (coefficients.GetCount() != count) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    m_exponents = std::move(exponents);
    m_coefficients = std::move(coefficients);
    return is.good() ? 1 : 0;
}

WORD SparsePolynomial::WriteTerms(std::ostream& os) const
{
    NBinaryIO::WriteU32(os, GetTermCount());
    for (WORD e : m_exponents)
        NBinaryIO::WriteU16(os, e);
    return m_coefficients.WriteData(os);
}

WORD SparsePolynomial::ReadData(std::istream& is)
{
    return ReadTerms(is);
}

WORD SparsePolynomial::WriteData(std::ostream& os)
{
    return WriteTerms(os);
}

// ---------------------------------------------------------------------------
// BoundedPolynomial

BoundedPolynomial::BoundedPolynomial() = default;

BoundedPolynomial::BoundedPolynomial(const SparsePolynomial& polynomial) : SparsePolynomial(polynomial)
{
    UpdateContinuations();
}

BoundedPolynomial::BoundedPolynomial(const BoundedPolynomial& other) = default;

BoundedPolynomial& BoundedPolynomial::operator=(const BoundedPolynomial& other)
{
    if (this != &other) {
        // The terms, modes and limits must all be in place before UpdateContinuations runs,
        // because it computes the lines from them.
        SparsePolynomial::operator=(other);
        m_nLowerMode = other.m_nLowerMode;
        m_dLowerLimit = other.m_dLowerLimit;
        m_nUpperMode = other.m_nUpperMode;
        m_dUpperLimit = other.m_dUpperLimit;
        UpdateContinuations();
    }
    return *this;
}

BoundedPolynomial::~BoundedPolynomial() = default;

void BoundedPolynomial::SetPolynomial(const SparsePolynomial& polynomial)
{
    // Only the terms: the version byte and the snapshots stay this object's.
    AssignTerms(polynomial);
    UpdateContinuations();
}

void BoundedPolynomial::SetLowerBound(WORD mode, double limit)
{
    m_nLowerMode = mode;
    m_dLowerLimit = limit;
    UpdateContinuations();
}

void BoundedPolynomial::SetUpperBound(WORD mode, double limit)
{
    m_nUpperMode = mode;
    m_dUpperLimit = limit;
    UpdateContinuations();
}

// Each line meets the polynomial at its limit. For x² with limit 3, ModeTangent gives slope 6 and
// intercept 9 - 18 = -9, so an upper bound yields 15 at x = 4. Any other mode except ModeOff gives
// slope 0 and intercept 9, which holds the value at the limit.
void BoundedPolynomial::UpdateContinuations()
{
    m_dLowerSlope = 0;
    m_dLowerIntercept = 0;
    m_dUpperSlope = 0;
    m_dUpperIntercept = 0;
    if (m_nLowerMode != ModeOff) {
        const double L = m_dLowerLimit;
        // The base class versions are named explicitly: the overrides would see x at the limit and
        // answer from the line that is still being computed.
        m_dLowerSlope = m_nLowerMode == ModeTangent ? SparsePolynomial::Derivative(L) : 0.0;
        m_dLowerIntercept = SparsePolynomial::Evaluate(L) - m_dLowerSlope * L;
    }
    if (m_nUpperMode != ModeOff) {
        const double L = m_dUpperLimit;
        m_dUpperSlope = m_nUpperMode == ModeTangent ? SparsePolynomial::Derivative(L) : 0.0;
        m_dUpperIntercept = SparsePolynomial::Evaluate(L) - m_dUpperSlope * L;
    }
}

// The lower bound is tested first, so it wins where the two ranges overlap. The limits themselves
// belong to the lines.
double BoundedPolynomial::Evaluate(double x) const
{
    if (m_nLowerMode != ModeOff && x <= m_dLowerLimit)
        return m_dLowerSlope * x + m_dLowerIntercept;
    if (m_nUpperMode != ModeOff && x >= m_dUpperLimit)
        return m_dUpperSlope * x + m_dUpperIntercept;
    return SparsePolynomial::Evaluate(x);
}

// At a limit this returns the slope of the line, so a constant continuation gives 0 there even if
// the polynomial itself is rising.
double BoundedPolynomial::Derivative(double x) const
{
    if (m_nLowerMode != ModeOff && x <= m_dLowerLimit)
        return m_dLowerSlope;
    if (m_nUpperMode != ModeOff && x >= m_dUpperLimit)
        return m_dUpperSlope;
    return SparsePolynomial::Derivative(x);
}

void BoundedPolynomial::SetDefaults()
{
    SparsePolynomial::SetDefaults();
    m_nLowerMode = ModeOff;
    m_dLowerLimit = 0;
    m_nUpperMode = ModeOff;
    m_dUpperLimit = 0;
    UpdateContinuations();
}

BYTE BoundedPolynomial::GetCurrentVersion() const
{
    return 2;
}

DWORD BoundedPolynomial::GetSize() const
{
    // The 21 bytes are the inner version byte and, for each bound, a 2-byte mode and an 8-byte
    // limit: 1 + 2·(2 + 8). A polynomial with two terms takes 29 + 21 = 50.
    return SparsePolynomial::GetSize() + 21;
}

WORD BoundedPolynomial::ReadData(std::istream& is)
{
    if (GetVersion() == 1) {
        // The first layout: the terms directly, no continuations.
        const WORD result = ReadTerms(is);
        // The bounds are cleared because an object that is being reused may still hold those of
        // its former contents.
        m_nLowerMode = ModeOff;
        m_dLowerLimit = 0;
        m_nUpperMode = ModeOff;
        m_dUpperLimit = 0;
        UpdateContinuations();
        return result;
    }
    BYTE innerVersion = 0;
    if (!NBinaryIO::ReadU8(is, innerVersion))
        return 0;
    if (innerVersion != 1) {
        is.setstate(std::ios::failbit);
        return 0;
    }
    if (!ReadTerms(is))
        return 0;
    // The four values are read into locals and assigned together, so a record that ends among them
    // leaves the former modes and limits unchanged.
    WORD lowerMode = 0;
    WORD upperMode = 0;
    double lowerLimit = 0;
    double upperLimit = 0;
    if (!NBinaryIO::ReadU16(is, lowerMode) || !NBinaryIO::ReadDouble(is, lowerLimit)
        || !NBinaryIO::ReadU16(is, upperMode) || !NBinaryIO::ReadDouble(is, upperLimit))
        return 0;
    m_nLowerMode = lowerMode;
    m_dLowerLimit = lowerLimit;
    m_nUpperMode = upperMode;
    m_dUpperLimit = upperLimit;
    UpdateContinuations();
    return is.good() ? 1 : 0;
}

WORD BoundedPolynomial::WriteData(std::ostream& os)
{
    // The inner polynomial record keeps its own version byte.
    NBinaryIO::WriteU8(os, 1);
    WriteTerms(os);
    NBinaryIO::WriteU16(os, m_nLowerMode);
    NBinaryIO::WriteDouble(os, m_dLowerLimit);
    NBinaryIO::WriteU16(os, m_nUpperMode);
    NBinaryIO::WriteDouble(os, m_dUpperLimit);
    // The results of the single writes are not checked; a failure in any of them stays set in the
    // stream and is reported here.
    return os.good() ? 1 : 0;
}
