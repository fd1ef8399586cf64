#pragma once
// Thickness-curve equations: the statistical thickness t (ångström) of the
// adsorbed layer at a relative pressure x = p/p0. The t-plot, BJH,
// Dollimore-Heal and MP report types hold one instance of each kind with
// their settings and ask the selected one for thicknesses.
//
//   kind  class                        t(x), with the constants C0, C1, C2
//   0     HalseyEquation               C1 (C0 / ln x)^C2
//   1     HarkinsEquation              (C0 / (C1 - log10 x))^C2     (Harkins-Jura)
//   2     CCarbonEquation              C0 x^2 + C1 x + C2           (carbon black)
//   3     BroekhoffDeBoerEquation      root of log10 x = C0 / t^2 + C1 e^(C2 t)
//   4     UserDefinedEquation          interpolated in a table (UserDefinedEquation.h)
//   5     KrukJaroniecSayariEquation   (C0 / (C1 - log10 x))^C2
//
// GetThickness answers 0 below x = 1e-10 for kinds 0, 1 and 5, and -1 where
// no thickness exists: kinds 0, 1 and 5 where their formula has no finite
// real value (Halsey at x >= 1 with the usual negative C0, Harkins-Jura and
// Kruk-Jaroniec-Sayari where C1 - log10 x <= 0), kind 3 without a positive
// root, kind 4 outside its table. Callers skip points with a thickness of -1.
//
// Record (after the version byte, 4; little-endian), kinds other than 4:
//   C0, C1, C2   3 x f64
//   word         u16 (the kind number; read back, used by nothing)
//   name         CStr record
// A version-1 record holds the constants only and the name stays the one
// construction loaded.
#include <cstddef>
#include <iosfwd>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "platform/Types.h"

class CReportParamTable;

class Equation : public CDataContainer {
public:
    enum EquationEnum : WORD {
        HALSEY = 0,
        HARKINS_JURA = 1,
        CARBON_BLACK = 2,
        BROEKHOFF_DE_BOER = 3,
        USER_DEFINED = 4,
        KRUK_JARONIEC_SAYARI = 5,
    };
    static constexpr int kKindCount = 6;
    static constexpr BYTE kVersion = 4;
    // Kinds 0, 1 and 5 answer 0 below this relative pressure.
    static constexpr double kMinPressure = 1e-10;

    Equation(double c0, double c1, double c2, EquationEnum kind, UINT nNameId);
    Equation(const Equation& other);
    Equation& operator=(const Equation& other);
    ~Equation() override;

    // Constant i (0 to 2); nullptr for any other index.
    double* Coefficient(int i);
    const double* Coefficient(int i) const;

    // Virtual operations after those of CDataContainer, in slot order.
    // The thickness at relative pressure x (see the file comment for 0, -1).
    virtual double GetThickness(double x) = 0;
    virtual CStr GetName() const;
    // A heading row, then one row per constant (or per point of kind 4).
    virtual void AddParameterRows(CReportParamTable& table) const = 0;
    // t[i] = GetThickness(x[i]) for i < n, the same values; the kinds of
    // the logarithmic form take the logarithms of the whole array at once.
    // x and t are separate arrays.
    virtual void GetThicknesses(const double* x, double* t, std::size_t n);

    // The base clears the constants; each kind then sets its own.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return kVersion; }

    WORD GetWord() const { return m_wWord; }

protected:
    // The heading row (value " ") and the three constant rows, in the
    // given order, each value as "%10.<decimals>f".
    struct SConstantRow {
        UINT nLabelId;
        int nConstant;
        int nDecimals;
    };
    void AddConstantRows(CReportParamTable& table, UINT nHeadingId, const SConstantRow (&rows)[3]) const;

    double m_C[3];
    WORD m_wWord;
    CStr m_strName;
};

class HalseyEquation : public Equation {
public:
    explicit HalseyEquation(double c0 = 0.0, double c1 = 0.0, double c2 = 0.0);
    double GetThickness(double x) override;
    void AddParameterRows(CReportParamTable& table) const override;
    void SetDefaults() override;
};

class HarkinsEquation : public Equation {
public:
    explicit HarkinsEquation(double c0 = 0.0, double c1 = 0.0, double c2 = 0.0);
    double GetThickness(double x) override;
    void GetThicknesses(const double* x, double* t, std::size_t n) override;
    void AddParameterRows(CReportParamTable& table) const override;
    void SetDefaults() override;
};

class CCarbonEquation : public Equation {
public:
    explicit CCarbonEquation(double c0 = 0.0, double c1 = 0.0, double c2 = 0.0);
    double GetThickness(double x) override;
    void AddParameterRows(CReportParamTable& table) const override;
    void SetDefaults() override;
};

class BroekhoffDeBoerEquation : public Equation {
public:
    static constexpr double kFirstStart = 5.0;
    static constexpr double kSecondStart = 1000.0;
    static constexpr double kTolerance = 1e-6;
    static constexpr double kDivergence = 1e6;
    static constexpr int kMaxSteps = 10000;

    explicit BroekhoffDeBoerEquation(double c0 = 0.0, double c1 = 0.0, double c2 = 0.0);
    double GetThickness(double x) override;
    void AddParameterRows(CReportParamTable& table) const override;
    void SetDefaults() override;

    // f(t) = (L - C1 e^(C2 t)) t^2 - C0 with L = log10 x, and f'(t).
    double Residual(double t, double dLog) const;
    double Derivative(double t, double dLog) const;
    // Newton's method from dStart: true with the root in dRoot when |f| falls
    // below kTolerance before t leaves +-kDivergence, f' becomes 0 or
    // kMaxSteps steps are taken. pSteps (may be null) gets the steps taken.
    // The root may be negative; GetThickness accepts only a positive one.
    bool Solve(double dStart, double dLog, double& dRoot, int* pSteps = nullptr) const;
};

class KrukJaroniecSayariEquation : public Equation {
public:
    explicit KrukJaroniecSayariEquation(double c0 = 0.0, double c1 = 0.0, double c2 = 0.0);
    double GetThickness(double x) override;
    void GetThicknesses(const double* x, double* t, std::size_t n) override;
    void AddParameterRows(CReportParamTable& table) const override;
    void SetDefaults() override;
};
