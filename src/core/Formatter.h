#pragma once
// Number formatters. Every quantity and numeric setting has one static
// formatter: lower and upper limit, default, a display and an edit number
// format, and the quantity's compound unit. It converts a stored value (in the
// quantity's internal unit) into the user's active display units and into
// text, parses the user's text back, and tests whether a value lies within the
// limits as the user sees it (in display units at display precision).
//
// Texts a user sees and types follow the process's C locale (LC_NUMERIC):
// its decimal point and its thousands separator with its digit grouping, in
// both directions. Stored files never go through these functions.
//
// Formatters are used on the user-interface thread and read by report
// calculations; nothing is locked.
#include <string>

#include "core/Str.h"
#include "core/UnitList.h"

// A number format.
struct SNumberFormat {
    enum EKind : int {
        FIXED = 0,        // fixed notation, precision = digits after the point
        SCIENTIFIC = 1,   // scientific notation, precision = digits after the point
        SIGNIFICANT = 2,  // precision = significant digits
        AUTOMATIC = 3,    // fixed inside the bounds, else scientific
    };

    SNumberFormat() = default;
    // Width, precision, kind, then (kind 3 only) the fixed upper bound, the
    // precision of the scientific fallback and the fixed lower bound.
    SNumberFormat(int nWidth, int nPrecision, int nKind, double dFixedUpper = 0.0,
                  int nSciPrecision = 0, double dFixedLower = 0.0);
    void Init(int nWidth, int nPrecision, int nKind, double dFixedUpper = 0.0,
              int nSciPrecision = 0, double dFixedLower = 0.0);

    bool operator==(const SNumberFormat& other) const = default;

    int m_nWidth = 0;          // minimum characters, blank-padded on the left; 0 none
    int m_nPrecision = 0;
    int m_nKind = FIXED;
    double m_dFixedUpper = 0.0;
    double m_dFixedLower = 0.0;
    int m_nSciPrecision = 0;
};

// ---- the user's number texts ----------------------------------------------------
namespace NNumberText {

// The current C locale's decimal point and thousands separator (the separator
// is empty when the locale groups no digits).
std::u16string DecimalPoint();
std::u16string ThousandsSeparator();

// A number written with the format's notation (kind 0 fixed, 1 scientific,
// 2 and 3 general with the precision as significant digits), the locale's
// decimal point and digit grouping, and blanks on the left up to nWidth.
std::u16string FormatDouble(double dValue, const SNumberFormat& format, int nWidth);
// An unsigned integer with the locale's digit grouping, padded to nWidth.
std::u16string FormatUnsigned(unsigned long ulValue, int nWidth);

// Removes every occurrence of the locale's thousands separator.
std::u16string RemoveThousandsSeparators(const std::u16string& text);

// Reads a number at the start of a text as the user types it: leading white
// space, an optional sign, digits with the locale's decimal point, and an
// exponent introduced by e, E, d or D. Hexadecimal numbers, "inf" and "nan"
// are not numbers here. nEnd is the index after the last character used (0
// when no number begins the text). False when no number was read or its
// magnitude is beyond a double (a number too small for a double reads as 0).
bool ParseDouble(const std::u16string& text, std::size_t& nEnd, double& dValue);
// Reads an unsigned decimal integer at the start of a text: leading white
// space, an optional sign, digits. False when there are no digits, when a
// minus sign stands before a nonzero number, or when the number is beyond an
// unsigned long; nEnd is the index after the digits (0 without digits).
bool ParseUnsigned(const std::u16string& text, std::size_t& nEnd, unsigned long& ulValue);

} // namespace NNumberText

// ---- formatters ---------------------------------------------------------------

class CBaseFormatter {
public:
    explicit CBaseFormatter(const CUnitList& units);
    CBaseFormatter(const CBaseFormatter&) = default;
    CBaseFormatter& operator=(const CBaseFormatter&) = default;
    virtual ~CBaseFormatter();

    // The label of the active units (variant 1); empty without units.
    virtual CStr& GetUnitsText(CStr& strOut) const;

    const CUnitList& GetUnitList() const { return m_Units; }

protected:
    // A fixed format adjusted to the active units: digits move between the
    // integer and the fractional part with the units' factor, so that a value
    // shows about as many significant digits in any unit. Other kinds and a
    // quantity without unit come back unchanged.
    SNumberFormat AdjustToUnits(const SNumberFormat& format) const;
    // A format of kind 3 or 2 resolved for one display value.
    static SNumberFormat ResolveFor(const SNumberFormat& format, double dDisplay);

    CUnitList m_Units;
};

template <class T>
class TFormatter;

template <>
class TFormatter<double> : public CBaseFormatter {
public:
    TFormatter(double dLower, double dUpper, double dDefault, const SNumberFormat& display,
               const SNumberFormat& edit, const CUnitList& units = CUnitList());
    ~TFormatter() override;

    CStr& GetUnitsText(CStr& strOut) const override;
    virtual SNumberFormat GetDisplayFormatFor(double dDisplay) const;
    virtual SNumberFormat GetDisplayFormat() const;
    // The display text of a stored value (padded, untrimmed).
    virtual CStr& FormatDisplay(CStr& strOut, double dStored) const;
    virtual SNumberFormat GetRawDisplayFormat() const;
    // The edit text of a stored value.
    virtual CStr& FormatEdit(CStr& strOut, double dStored) const;
    virtual SNumberFormat GetEditFormatFor(double dDisplay) const;
    virtual SNumberFormat GetEditFormat() const;
    virtual SNumberFormat GetRawEditFormat() const;
    virtual double ToDisplay(double dStored) const;
    virtual double FromDisplay(double dDisplay) const;
    // Parses a user's text into a stored value. False (dStored untouched)
    // unless the whole text is one number; the empty text reads as 0. nEnd is
    // the index in the text where the number ended.
    virtual bool Parse(const CStr& strText, int& nEnd, double& dStored) const;
    // The display value of the stored value as its display text shows it.
    virtual double GetRoundedDisplay(double dStored) const;
    // The stored value that the display text of dStored stands for; the value
    // itself when that text does not parse back.
    virtual double RoundToDisplay(double dStored) const;

    double GetLowerLimit() const { return m_dLower; }
    double GetUpperLimit() const { return m_dUpper; }
    double GetDefault() const { return m_dDefault; }
    // Stores both limits only when lower <= upper.
    void SetLimits(double dLower, double dUpper);
    // Whether the value lies within the limits when all three are compared
    // as rounded display values.
    bool IsInRange(double dStored) const;

private:
    double m_dLower;
    double m_dUpper;
    double m_dDefault;
    SNumberFormat m_DisplayFormat;
    SNumberFormat m_EditFormat;
};

template <>
class TFormatter<unsigned short> : public CBaseFormatter {
public:
    TFormatter(unsigned short nLower, unsigned short nUpper, unsigned short nDefault,
               const SNumberFormat& display, const SNumberFormat& edit,
               const CUnitList& units = CUnitList());
    ~TFormatter() override;

    CStr& GetUnitsText(CStr& strOut) const override;
    virtual SNumberFormat GetDisplayFormatFor(unsigned short nDisplay) const;
    virtual SNumberFormat GetDisplayFormat() const;
    virtual CStr& FormatDisplay(CStr& strOut, unsigned short nStored) const;
    virtual SNumberFormat GetRawDisplayFormat() const;
    virtual CStr& FormatEdit(CStr& strOut, unsigned short nStored) const;
    virtual SNumberFormat GetEditFormatFor(unsigned short nDisplay) const;
    virtual SNumberFormat GetEditFormat() const;
    virtual SNumberFormat GetRawEditFormat() const;
    virtual double ToDisplay(unsigned short nStored) const;
    virtual double FromDisplay(unsigned short nDisplay) const;
    // A decimal number of at most 65535 whose stored value also fits 16 bits.
    virtual bool Parse(const CStr& strText, int& nEnd, unsigned short& nStored) const;
    virtual double GetRoundedDisplay(unsigned short nStored) const;
    virtual unsigned short RoundToDisplay(unsigned short nStored) const;

    unsigned short GetLowerLimit() const { return m_nLower; }
    unsigned short GetUpperLimit() const { return m_nUpper; }
    unsigned short GetDefault() const { return m_nDefault; }
    void SetLimits(unsigned short nLower, unsigned short nUpper);
    bool IsInRange(unsigned short nStored) const;

private:
    // The display value as the integer the texts show (truncated toward zero,
    // kept within 0 .. 65535).
    static unsigned short DisplayInteger(double dDisplay);

    unsigned short m_nLower;
    unsigned short m_nUpper;
    unsigned short m_nDefault;
    SNumberFormat m_DisplayFormat;
    SNumberFormat m_EditFormat;
};
