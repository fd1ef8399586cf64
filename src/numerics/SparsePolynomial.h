#pragma once
// Polynomials stored as lists of terms.
//
// SparsePolynomial: term k is coefficient_k * x^exponent_k with unsigned
// 16-bit exponents that need not be sorted or distinct (the value is the sum
// over all terms), so that a fit with chosen powers (say only x and x^3) is
// represented exactly.
//
// BoundedPolynomial: a SparsePolynomial with optional straight-line
// continuations below a lower and above an upper limit, so that a fitted
// curve can be used outside the range of its data without running away.
// Mode 0 is off, 1 continues with the constant value P(L), 2 with the
// tangent at L.
//
// Stored records (little-endian):
//   SparsePolynomial, version 1: version byte; 32-bit count and count 16-bit
//     exponents; 32-bit count and count doubles (the coefficients).
//   BoundedPolynomial, version 2: version byte; the SparsePolynomial record
//     with its own version byte; lower mode (16-bit), lower limit (double),
//     upper mode (16-bit), upper limit (double). Version 1 (read only): the
//     exponents and coefficients directly, both modes off.
// Every failed read also fails the stream.
#include <vector>

#include "core/DataContainer.h"
#include "numerics/DoubleArray.h"
#include "platform/Types.h"

class SparsePolynomial : public CDataContainer {
public:
    // Largest term count a stored record may carry.
    static constexpr DWORD kMaxStoredTerms = 10000000;

    // Empty: evaluates to 0.
    SparsePolynomial();
    // The terms of two lists of equal length (copied); a longer list is cut
    // to the shorter one.
    SparsePolynomial(const std::vector<WORD>& exponents, const SDoubleArray& coefficients);
    // A dense polynomial: exponents 0, 1, 2, ... in order.
    explicit SparsePolynomial(const SDoubleArray& coefficients);
    // a + b x (exponents 0 and 1).
    SparsePolynomial(double a, double b);
    SparsePolynomial(const SparsePolynomial& other);
    SparsePolynomial& operator=(const SparsePolynomial& other);
    ~SparsePolynomial() override;

    // Sum of c_k x^e_k; a term with exponent 0 adds c_k without a power,
    // other powers by repeated multiplication. 0 when empty.
    virtual double Evaluate(double x) const;
    // Sum over the terms with e_k >= 1 of e_k c_k x^(e_k - 1).
    virtual double Derivative(double x) const;

    // The largest exponent, 0 when empty.
    WORD MaxExponent() const;
    bool HasExponent(WORD exponent) const;
    // The coefficient of the first term with that exponent, 0 when none.
    double CoefficientOf(WORD exponent) const;

    DWORD GetTermCount() const { return static_cast<DWORD>(m_exponents.size()); }
    WORD GetExponent(DWORD k) const { return m_exponents[k]; }
    double GetCoefficient(DWORD k) const { return m_coefficients[k]; }
    const std::vector<WORD>& GetExponents() const { return m_exponents; }
    const SDoubleArray& GetCoefficients() const { return m_coefficients; }

    // CDataContainer
    void SetDefaults() override;
    // A failed read (a damaged record, an unknown version) also fails the
    // stream.
    WORD Read(std::istream& is) override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

protected:
    // Copies the other's terms only (not the version byte nor snapshots).
    void AssignTerms(const SparsePolynomial& other);
    // The exponent list and the coefficient array, without a version byte.
    WORD ReadTerms(std::istream& is);
    WORD WriteTerms(std::ostream& os) const;
    DWORD GetTermsSize() const;

private:
    std::vector<WORD> m_exponents;
    SDoubleArray m_coefficients;
};

class BoundedPolynomial : public SparsePolynomial {
public:
    enum : WORD { ModeOff = 0, ModeConstant = 1, ModeTangent = 2 };

    // An empty polynomial, both modes off.
    BoundedPolynomial();
    // The polynomial with both modes off.
    explicit BoundedPolynomial(const SparsePolynomial& polynomial);
    BoundedPolynomial(const BoundedPolynomial& other);
    BoundedPolynomial& operator=(const BoundedPolynomial& other);
    ~BoundedPolynomial() override;

    // Replace the polynomial (the continuations follow it).
    void SetPolynomial(const SparsePolynomial& polynomial);
    void SetLowerBound(WORD mode, double limit);
    void SetUpperBound(WORD mode, double limit);

    WORD GetLowerMode() const { return m_nLowerMode; }
    double GetLowerLimit() const { return m_dLowerLimit; }
    WORD GetUpperMode() const { return m_nUpperMode; }
    double GetUpperLimit() const { return m_dUpperLimit; }
    double GetLowerSlope() const { return m_dLowerSlope; }
    double GetLowerIntercept() const { return m_dLowerIntercept; }
    double GetUpperSlope() const { return m_dUpperSlope; }
    double GetUpperIntercept() const { return m_dUpperIntercept; }

    // Below (at) the lower limit with the lower mode on, the lower line;
    // else above (at) the upper limit with the upper mode on, the upper line;
    // else the polynomial.
    double Evaluate(double x) const override;
    double Derivative(double x) const override;

    // CDataContainer
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    // Slope and intercept of each continuation from the polynomial and the
    // limits.
    void UpdateContinuations();

    WORD m_nLowerMode = ModeOff;
    double m_dLowerLimit = 0;
    WORD m_nUpperMode = ModeOff;
    double m_dUpperLimit = 0;
    double m_dLowerSlope = 0;
    double m_dLowerIntercept = 0;
    double m_dUpperSlope = 0;
    double m_dUpperIntercept = 0;
};
