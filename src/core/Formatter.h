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
#include <type_traits>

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
// A signed integer ("-" before a negative one) the same way.
std::u16string FormatSigned(long lValue, int nWidth);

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
// Reads a signed decimal integer the same way; false without digits or
// beyond a long.
bool ParseSigned(const std::u16string& text, std::size_t& nEnd, long& lValue);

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

// The 16-bit formatters (unsigned counts and signed settings) share one
// body: the display value is the stored value in display units truncated
// toward zero to an integer, written with the locale's digit grouping; a
// text is a decimal integer without fraction or exponent.
template <class T>
class TInt16Formatter : public CBaseFormatter {
public:
    TInt16Formatter(T nLower, T nUpper, T nDefault, const SNumberFormat& display, const SNumberFormat& edit,
                    const CUnitList& units = CUnitList());
    ~TInt16Formatter() override;

    CStr& GetUnitsText(CStr& strOut) const override;
    virtual SNumberFormat GetDisplayFormatFor(T nDisplay) const;
    virtual SNumberFormat GetDisplayFormat() const;
    // The display text, padded to the display width; a negative value gets
    // one more character of width for its sign.
    virtual CStr& FormatDisplay(CStr& strOut, T nStored) const;
    virtual SNumberFormat GetRawDisplayFormat() const;
    virtual CStr& FormatEdit(CStr& strOut, T nStored) const;
    virtual SNumberFormat GetEditFormatFor(T nDisplay) const;
    virtual SNumberFormat GetEditFormat() const;
    virtual SNumberFormat GetRawEditFormat() const;
    virtual double ToDisplay(T nStored) const;
    virtual double FromDisplay(T nDisplay) const;
    // A decimal number within the type's text range (0 to 65535 unsigned,
    // -32767 to 32767 signed) whose stored value also lies in that range;
    // the empty text reads as 0.
    virtual bool Parse(const CStr& strText, int& nEnd, T& nStored) const;
    // The display value of the stored value as its display text shows it.
    virtual double GetRoundedDisplay(T nStored) const;
    virtual T RoundToDisplay(T nStored) const;

    T GetLowerLimit() const { return m_nLower; }
    T GetUpperLimit() const { return m_nUpper; }
    T GetDefault() const { return m_nDefault; }
    // Stores both limits only when lower <= upper.
    void SetLimits(T nLower, T nUpper);
    // Lower, value and upper compared as the integers their display texts
    // show.
    bool IsInRange(T nStored) const;

    // The range of numbers a text may hold (and of stored values).
    static constexpr long kTextMin = std::is_signed_v<T> ? -32767L : 0L;
    static constexpr long kTextMax = std::is_signed_v<T> ? 32767L : 65535L;

protected:
    // The display value as the integer the texts show (truncated toward
    // zero, kept within the type's range; NaN gives 0).
    static T DisplayInteger(double dDisplay);

    T m_nLower;
    T m_nUpper;
    T m_nDefault;
    SNumberFormat m_DisplayFormat;
    SNumberFormat m_EditFormat;
};

extern template class TInt16Formatter<unsigned short>;
extern template class TInt16Formatter<short>;

template <>
class TFormatter<unsigned short> : public TInt16Formatter<unsigned short> {
public:
    using TInt16Formatter<unsigned short>::TInt16Formatter;
};

// Signed 16-bit settings; -32768 is never a value (its text is refused).
template <>
class TFormatter<short> : public TInt16Formatter<short> {
public:
    using TInt16Formatter<short>::TInt16Formatter;
};
