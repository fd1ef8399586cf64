#pragma once
// Formatted values: a stored value in the quantity's internal unit with a
// pointer to the quantity's static formatter. Every physical value and
// numeric setting of the program is a small class over it (D... for doubles,
// UI... for 16-bit values) that only binds its formatter. Instances exist for
// doubles, unsigned and signed 16-bit values.
//
// Storing a value snaps it onto a limit when it shows inside the limits at
// display precision but lies a little outside them in full precision; a value
// that is outside even as shown is stored unchanged, so that the field that
// shows it can report the range error.
#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <type_traits>

#include "core/BinaryIO.h"
#include "core/Formatter.h"
#include "core/Str.h"
#include "platform/Types.h"

template <class T>
class TFormattedNumeric {
public:
    using ValueType = T;
    using FormatterType = TFormatter<T>;

    TFormattedNumeric(FormatterType* pFormatter, T value) : m_pFormatter(pFormatter), m_Value(value) {}
    TFormattedNumeric(const TFormattedNumeric& other) = default;
    // Copies the formatter pointer too: assigning a value of another quantity
    // rebinds this one to that quantity's formatter.
    TFormattedNumeric& operator=(const TFormattedNumeric& other) = default;

    // Virtual operations in slot order.
    virtual ~TFormattedNumeric() = default;
    virtual CStr& FormatForDisplay(CStr& strOut) const { return m_pFormatter->FormatDisplay(strOut, m_Value); }
    virtual CStr& FormatForEdit(CStr& strOut) const { return m_pFormatter->FormatEdit(strOut, m_Value); }
    virtual CStr& GetUnitsText(CStr& strOut) const { return m_pFormatter->GetUnitsText(strOut); }
    // Parses the text and stores the result through SetStoredValue; the value
    // held afterwards (unchanged when the text does not parse).
    virtual T SetFromText(const CStr& strText)
    {
        int nEnd = 0;
        T value = m_Value;
        if (Parse(strText, nEnd, value))
            SetStoredValue(value);
        return m_Value;
    }
    virtual bool Parse(const CStr& strText, int& nEnd, T& value) const
    {
        return m_pFormatter->Parse(strText, nEnd, value);
    }

    T GetValue() const { return m_Value; }
    double GetDisplayValue() const { return m_pFormatter->ToDisplay(m_Value); }

    // Stores x; when x is inside the limits as shown, it is clamped onto the
    // formatter's limits in full precision.
    T SetStoredValue(T x)
    {
        m_Value = x;
        if (m_pFormatter->IsInRange(m_Value))
            m_Value = std::max(m_pFormatter->GetLowerLimit(), std::min(m_Value, m_pFormatter->GetUpperLimit()));
        return m_Value;
    }
    // x in display units.
    T SetValue(T x) { return SetStoredValue(StoredFromDisplay(x)); }

    bool IsInRange() const { return m_pFormatter->IsInRange(m_Value); }
    bool IsInRange(T x) const { return m_pFormatter->IsInRange(x); }

    T GetLowerLimit() const { return m_pFormatter->GetLowerLimit(); }
    T GetUpperLimit() const { return m_pFormatter->GetUpperLimit(); }
    T GetDefault() const { return m_pFormatter->GetDefault(); }
    SNumberFormat GetDisplayFormat() const { return m_pFormatter->GetDisplayFormat(); }
    const CUnitList& GetUnitList() const { return m_pFormatter->GetUnitList(); }
    FormatterType* GetFormatter() const { return m_pFormatter; }

    // Changes the limits of the quantity's formatter, and so of every value
    // of the quantity; callers restore the formatter's own limits right after.
    void SetLimits(T lower, T upper) { m_pFormatter->SetLimits(lower, upper); }

    // The edit text, one blank, then the text of the string id when it is not
    // 0, else the active unit label.
    CStr& FormatWithUnits(CStr& strOut, UINT nUnitStringId) const
    {
        FormatForEdit(strOut);
        strOut.AppendChar(u' ');
        CStr strUnits;
        if (nUnitStringId != 0)
            strUnits.LoadResString(nUnitStringId);
        else
            GetUnitsText(strUnits);
        strOut.Append(strUnits);
        return strOut;
    }

    // Whether x and the current value give the same edit text.
    bool DisplaysSame(T x) const
    {
        CStr strMine;
        CStr strOther;
        m_pFormatter->FormatEdit(strMine, m_Value);
        m_pFormatter->FormatEdit(strOther, x);
        return strMine.ToU16String() == strOther.ToU16String();
    }
    bool DisplaysDifferent(T x) const { return !DisplaysSame(x); }

    // Stored as a member of data records: the value alone, little-endian
    // (8 bytes for a double, 2 for a 16-bit value), no version byte.
    bool ReadData(std::istream& is)
    {
        T value{};
        if (!ReadValue(is, value))
            return false;
        m_Value = value;
        return is.good();
    }
    bool WriteData(std::ostream& os) const { return WriteValue(os, m_Value) && os.good(); }
    DWORD GetSize() const { return static_cast<DWORD>(sizeof(T)); }

protected:
    T StoredFromDisplay(T x) const
    {
        const double dStored = m_pFormatter->FromDisplay(x);
        if constexpr (std::is_same_v<T, double>) {
            return dStored;
        } else {
            // Truncated toward zero and kept within the formatter's range.
            constexpr double lowest = static_cast<double>(FormatterType::kTextMin);
            constexpr double highest = static_cast<double>(FormatterType::kTextMax);
            if (std::isnan(dStored))
                return 0;
            if (dStored <= lowest)
                return static_cast<T>(FormatterType::kTextMin);
            if (dStored >= highest)
                return static_cast<T>(FormatterType::kTextMax);
            return static_cast<T>(dStored);
        }
    }

    static bool ReadValue(std::istream& is, double& value) { return NBinaryIO::ReadDouble(is, value); }
    static bool ReadValue(std::istream& is, unsigned short& value) { return NBinaryIO::ReadU16(is, value); }
    static bool ReadValue(std::istream& is, short& value) { return NBinaryIO::ReadI16(is, value); }
    static bool WriteValue(std::ostream& os, double value) { return NBinaryIO::WriteDouble(os, value); }
    static bool WriteValue(std::ostream& os, unsigned short value) { return NBinaryIO::WriteU16(os, value); }
    static bool WriteValue(std::ostream& os, short value) { return NBinaryIO::WriteI16(os, value); }

    FormatterType* m_pFormatter;
    T m_Value;
};

extern template class TFormattedNumeric<double>;
extern template class TFormattedNumeric<unsigned short>;
extern template class TFormattedNumeric<short>;

// ---- value classes ----------------------------------------------------------------
// Each binds its own static formatter (built on first use, before any value
// of the class exists, and kept until the program ends). The default
// constructor takes the formatter's default; the constructor from a number
// stores it as given (no range test, no snapping).

#define HALDEN_FORMATTED_VALUE_CLASS(Name, Type)                              \
    class Name : public TFormattedNumeric<Type> {                             \
    public:                                                                   \
        Name();                                                               \
        explicit Name(Type value);                                            \
        Name(const Name& other);                                              \
        explicit Name(const TFormattedNumeric<Type>& other);                  \
        Name& operator=(const Name& other) = default;                         \
        ~Name() override;                                                     \
        /* The quantity's formatter. */                                       \
        static TFormatter<Type>& Formatter();                                 \
    }

// The constructors of such a class, for its source file, which then defines
// Formatter(). The constructor from any other formatted value copies its
// formatter pointer and number.
#define HALDEN_FORMATTED_VALUE_BODY(Name, Type)                                    \
    Name::Name() : TFormattedNumeric<Type>(&Formatter(), Formatter().GetDefault()) {} \
    Name::Name(Type value) : TFormattedNumeric<Type>(&Formatter(), value) {}        \
    Name::Name(const Name& other) : TFormattedNumeric<Type>(other) {}               \
    Name::Name(const TFormattedNumeric<Type>& other) : TFormattedNumeric<Type>(other) {} \
    Name::~Name() = default;

// Analysis (bath) temperature, kelvin; 0 to 999, default 77.3.
HALDEN_FORMATTED_VALUE_CLASS(DBathTemp, double);
// Free-space volume, cm³; 0 to 9999, default 1.
HALDEN_FORMATTED_VALUE_CLASS(DFreespaceVolume, double);
// Non-ideality factor per mmHg, no unit; -1 to 1, default 6.2e-05.
HALDEN_FORMATTED_VALUE_CLASS(DNonIdeality, double);
// Sample-tube and system volumes, cm³; 0 to 9999, default 1.
HALDEN_FORMATTED_VALUE_CLASS(DSampleTubeVolume, double);
// Saturation pressure, mmHg; 0.1 to 999999, default 760.
HALDEN_FORMATTED_VALUE_CLASS(DPoPress, double);
// Vacuum level, mmHg, in scientific notation; 1e-8 to 1, default 0.05.
HALDEN_FORMATTED_VALUE_CLASS(DVacuumLevel, double);
// Soak time, minutes; 0 to 10000, default 10.
HALDEN_FORMATTED_VALUE_CLASS(UISoakTime, unsigned short);
// Equilibration interval, seconds; 1 to 10000, default 5.
HALDEN_FORMATTED_VALUE_CLASS(UIEquilibrationInterval, unsigned short);
// Prep-station ramp rate, degrees per minute; 5 to 20, default 10.
HALDEN_FORMATTED_VALUE_CLASS(UIRampRate, unsigned short);
// Number of points of a range fill, no unit; 2 to 1000, default 10.
HALDEN_FORMATTED_VALUE_CLASS(UINVolumePoints, unsigned short);

