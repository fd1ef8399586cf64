/*
 * Turns the analyzer's numbered messages into display text and keeps the settings of one unit.
 * FormatAnalyzerMessage picks a catalogue; port and instrument texts then go through
 * FormatInstrumentMessage to ExpandMessageTokens, while log texts are filled as positional
 * formats. Token expansion finds its formatters through TokenTable, which points at the static
 * formatter objects of the value classes. The condition registrar must be installed before a
 * configuration is constructed, because the constructor registers the names once and skips this
 * silently when there is no registrar.
 */
#include "instrument/InstConfigHalden.h"
#include "core/Seams.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "logs/InstMessageText.h"

namespace {

constexpr int kFixed = SNumberFormat::FIXED;
// Longer digit runs in a "[<d>]" token give no more decimals than this.
constexpr int kMaxDecimals = 60;

HaldenConditionRegistrar s_pConditionRegistrar = nullptr;
CSeamSlot<HaldenConfigDialog> g_ConfigDialog("Analyzer configuration dialog", "instrument");

// Both formats share the number of decimals; the first has width 0 and the second the edit width.
TFormatter<double> MakeFormatter(double dLower, double dUpper, double dDefault, int nDecimals, int nEditWidth,
                                 const CUnitList& units)
{
    return TFormatter<double>(dLower, dUpper, dDefault, SNumberFormat(0, nDecimals, kFixed),
                              SNumberFormat(nEditWidth, nDecimals, kFixed), units);
}

// One entry of the token table: the quantity's formatter and whether the
// token shows only the unit text.
struct SToken {
    const char16_t* pszToken;
    TFormatter<double>* pFormatter;
    bool bUnitsOnly;
};

// Built on first use and kept until the program ends.
const std::vector<SToken>& TokenTable()
{
    // The table stores addresses, so Formatter() has to return an object that outlives it; the
    // function-local statics below do. A quantity and its unit token share one formatter and
    // differ only in the flag, as "[PR0]" and "[PR-U]" do.
    static const std::vector<SToken> s_table = {
        {u"[PR0]", &DPressure0::Formatter(), false},  {u"[PR1]", &DPressure1::Formatter(), false},
        {u"[PR2]", &DPressure2::Formatter(), false},  {u"[PR3]", &DPressure3::Formatter(), false},
        {u"[PR4]", &DPressure4::Formatter(), false},  {u"[PR5]", &DPressure5::Formatter(), false},
        {u"[VA1]", &DVolAds1::Formatter(), false},    {u"[VA4]", &DVolumeAds::Formatter(), false},
        {u"[PR-U]", &DPressure0::Formatter(), true},  {u"[VA-U]", &DVolAds1::Formatter(), true},
        {u"[Po]", &DPoPressure::Formatter(), true},
    };
    return s_table;
}

// The sign of nPrecision must agree with the format: negative for one int conversion such as "%i",
// otherwise a "%.*f" that takes the precision and a double. PrintNumber("%.*f", 2, 3.14159) gives
// "3.14".
CStr PrintNumber(const char* pszFormat, int nPrecision, double dValue)
{
    char buffer[512];
    // Converting a double outside the int range is undefined, so the caller has to limit the value
    // before it asks for the int form.
    const int n = nPrecision < 0 ? std::snprintf(buffer, sizeof buffer, pszFormat, static_cast<int>(dValue))
                                 : std::snprintf(buffer, sizeof buffer, pszFormat, nPrecision, dValue);
    if (n < 0)
        return CStr();
    // snprintf returns the length it wanted to write, which may exceed the buffer; the view is
    // held to the 511 characters that can really be there.
    return CStr::FromUtf8(std::string_view(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1)));
}

// ASCII digits only, because the caller computes the digit's value as the distance from '0'.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// ---- value classes ---------------------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DPressure1, double)
TFormatter<double>& DPressure1::Formatter()
{
    // Built at the first call, so it can be used from another file's static initialisation without
    // depending on the order of files.
    static TFormatter<double> s_formatter = MakeFormatter(0.0, 1000.0, 0.0, 1, 6, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPressure3, double)
TFormatter<double>& DPressure3::Formatter()
{
    static TFormatter<double> s_formatter = MakeFormatter(0.0, 1000.0, 0.0, 3, 8, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPressure5, double)
TFormatter<double>& DPressure5::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFormatter(0.0, 1000.0, 0.0, 5, 10, CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DVolAds1, double)
TFormatter<double>& DVolAds1::Formatter()
{
    static TFormatter<double> s_formatter =
        MakeFormatter(0.0, 1000.0, 0.0, 1, 6, CUnitList(GasAmountAdsorbed_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DPoPressure, double)
TFormatter<double>& DPoPressure::Formatter()
{
    // The default is one standard atmosphere in mmHg, and the lower limit keeps zero out of the
    // range.
    static TFormatter<double> s_formatter = MakeFormatter(0.1, 999999.0, 760.0, 3, 10, CUnitList(GasPo_T::Instance()));
    return s_formatter;
}

// ---- the configuration ---------------------------------------------------------------------

CInstConfigHalden::CInstConfigHalden(int nUnit) : CInstConfigBase(nUnit, CStr(), CStr(u"Unit %d"), 0)
{
    if (IsValid()) {
        m_CalFile = CFileSpec(GetUnitFolder());
        m_CalFile.SetFileName(CStr(u"cal") + GetNameText() + CStr(u".dat"));
    }
    // A virtual call inside a constructor reaches this class's version, so an override in a
    // further derived class would not run here.
    RegisterValueNames();
}

CInstConfigHalden::~CInstConfigHalden() = default;

void CInstConfigHalden::RegisterValueNames()
{
    if (s_pConditionRegistrar != nullptr)
        s_pConditionRegistrar(0, IDS_INITIALIZED_COND);
}

void CInstConfigHalden::FillValues()
{
    // The value number must stay the one registered in RegisterValueNames, since the number alone
    // ties the name to the value.
    SetValue(0, IsInitialized() ? 1 : 0);
}

void CInstConfigHalden::Configure()
{
    if (const HaldenConfigDialog pDialog = g_ConfigDialog.Get())
        pDialog(*this);
}

bool CInstConfigHalden::ShowsUnitValues() const
{
    return IsInitialized() && !IsOptionKeyOn(kHideUnitValuesOptionKey);
}

bool CInstConfigHalden::ShowsKryptonValues() const
{
    // Unlike ShowsUnitValues, this does not wait for the unit to be initialized.
    return Has10mmHgTransducer() && !IsOptionKeyOn(kHideUnitValuesOptionKey);
}

BYTE CInstConfigHalden::GetGasInletValve(const CStr& strGas) const
{
    // Gas names that were never set are empty, so without this test an empty name would match the
    // first of them and return inlet 8.
    if (strGas.IsEmpty())
        return 0;
    // Helium is tested before the selectable gases, so "he" gives 7 even when one of them carries
    // the same name. With one gas on two selectable inlets, the earlier one wins.
    if (strGas.CompareNoCase(CStr(u"He")) == 0)
        return kHeliumInlet;
    if (strGas.CompareNoCase(m_strFirstGas) == 0)
        return kFirstGasInlet;
    if (strGas.CompareNoCase(m_strSecondGas) == 0)
        return kSecondGasInlet;
    if (strGas.CompareNoCase(m_strThirdGas) == 0)
        return kThirdGasInlet;
    return 0;
}

CStr CInstConfigHalden::FormatInstrumentMessage(UINT nStringId, int nCount, const float* pValues)
{
    // The empty result doubles as "no text" for FormatAnalyzerMessage, which then falls back to
    // the generic message.
    if (nStringId == 0)
        return CStr();
    CStr strText;
    strText.LoadResString(nStringId);
    if (strText.IsEmpty())
        return CStr();
    return ExpandMessageTokens(strText, nCount, pValues);
}

CStr CInstConfigHalden::FormatAnalyzerMessage(EMessages eKind, WORD nMessage, int nCount, const float* pValues)
{
    // The port catalogue is the starting choice; the other two kinds replace all three values
    // together.
    UINT nBase = IDS_PORT_MESSAGE_BASE;
    WORD nSpan = kPortMessages;
    UINT nGeneric = IDS_PORT_MESSAGE_ANY;
    if (eKind == EMessages::Instrument) {
        nBase = IDS_INSTRUMENT_MESSAGE_BASE;
        nSpan = kInstrumentMessages;
        nGeneric = IDS_INSTRUMENT_MESSAGE_ANY;
    } else if (eKind == EMessages::Log) {
        nBase = IDS_LOG_MESSAGE_BASE;
        nSpan = kLogMessages;
        nGeneric = IDS_LOG_MESSAGE_ANY;
    }
    // With the count at 0 the loop below never reads through a null pointer.
    if (pValues == nullptr)
        nCount = 0;
    CStr text;
    // Keeps a number inside its own catalogue: port message 49 is string 13259, but 50 would be
    // 13260, the first instrument message.
    if (nMessage < nSpan) {
        if (eKind == EMessages::Log) {
            CStr pattern;
            // Loaded only to learn whether the string exists; the format itself is made from the
            // id.
            pattern.LoadResString(nBase + nMessage);
            if (!pattern.IsEmpty()) {
                // Values are arguments of the text, never a format of their own.
                boost::wformat format = MakeFormatFromId(nBase + nMessage);
                // Eight arguments are fed whatever the count, so a text may refer to %8% although
                // fewer values came. Values after the eighth are ignored.
                for (int i = 0; i < 8; ++i)
                    format % static_cast<double>(i < nCount ? pValues[i] : 0.0F);
                text = FormatToStr(format);
            }
        } else {
            text = FormatInstrumentMessage(nBase + nMessage, nCount, pValues);
        }
    }
    if (!text.IsEmpty())
        return text;
    return FormatToStr(MakeFormatFromId(nGeneric) % static_cast<int>(nMessage) %
                       ListMessageValues(nCount, pValues, IDS_NO_VALUES));
}

std::shared_ptr<CInstConfigHalden> CreateHaldenConfig(int nUnit)
{
    return std::make_shared<CInstConfigHalden>(nUnit);
}

void SetHaldenConditionRegistrar(HaldenConditionRegistrar pRegistrar)
{
    // Affects only configurations constructed afterwards; names are not registered again for
    // existing ones.
    s_pConditionRegistrar = pRegistrar;
}

void SetHaldenConfigDialog(HaldenConfigDialog pDialog)
{
    g_ConfigDialog.Set(pDialog);
}

// ---- token expansion ---------------------------------------------------------------------

CStr ExpandMessageTokens(const CStr& strText, int nCount, const float* pValues)
{
    const std::vector<SToken>& table = TokenTable();
    const int nLength = strText.GetLength();
    // A null pointer or a negative count means no values, so value tokens stay as written while
    // unit tokens are still replaced.
    const int nValues = pValues != nullptr && nCount > 0 ? nCount : 0;
    // Index of the next unused value. It advances only when a token prints a value, so an unknown
    // token or a unit token does not shift the later ones.
    int k = 0;
    CStr strResult;
    int nPos = 0;
    while (nPos < nLength) {
        int nOpen = strText.Find(u'[', nPos);
        if (nOpen < 0)
            nOpen = nLength;
        strResult += strText.Mid(nPos, nOpen - nPos);
        if (nOpen >= nLength)
            break;
        int nClose = strText.Find(u']', nOpen);
        // An unclosed bracket takes the rest of the text. In "Wait [SEC]" the bracket is at 5 and
        // its close at 9, so nEnd is 10 and the token has five characters. nEnd is past nOpen, so
        // the loop moves on.
        const int nEnd = nClose < 0 ? nLength : nClose + 1;
        const CStr strToken = strText.Mid(nOpen, nEnd - nOpen);
        nPos = nEnd;

        // Starting from the token itself leaves it unchanged when no branch below replaces it. The
        // replacement is appended and not searched again, so brackets in it are not expanded.
        CStr strReplacement = strToken;
        const bool bValueLeft = k < nValues;
        if (strToken.Left(5) == CStr(u"[SEC]")) {
            if (bValueLeft) {
                // 2.5 becomes 3; 0.2 becomes 0 and is then raised to 1.
                const double dSeconds = std::trunc(static_cast<double>(pValues[k++]) + 0.5);
                // The limits keep the value within int for PrintNumber. A NaN passes through min
                // and comes out of max as 1.
                strReplacement = PrintNumber("%i", -1, std::max(1.0, std::min(dSeconds, 2147483647.0)));
            }
        } else if (strToken.GetLength() > 1 && IsDigit(strToken.GetAt(1))) {
            if (bValueLeft) {
                int nDecimals = 0;
                // The limit is applied at each digit, so the intermediate value is at most 60 x 10
                // + 9 = 609 and a long run cannot overflow. "[2]" with 3.14159 gives "3.14".
                for (int i = 1; i < strToken.GetLength() && IsDigit(strToken.GetAt(i)); ++i)
                    nDecimals = std::min(kMaxDecimals, nDecimals * 10 + (strToken.GetAt(i) - u'0'));
                strReplacement = PrintNumber("%.*f", nDecimals, static_cast<double>(pValues[k++]));
            }
        } else {
            for (const SToken& entry : table) {
                if (strToken != CStr(entry.pszToken))
                    continue;
                // Unit tokens are handled before the check for a remaining value, so they work
                // even after the values have run out.
                if (entry.bUnitsOnly) {
                    entry.pFormatter->GetUnitsText(strReplacement);
                } else if (bValueLeft) {
                    const TFormattedNumeric<double> value(entry.pFormatter, static_cast<double>(pValues[k++]));
                    value.FormatForEdit(strReplacement);
                }
                break;
            }
        }
        strResult += strReplacement;
    }
    return strResult;
}

// This library's seam (core/Seams.h).
const CSeam kHaldenConditionRegistrarSeam("Analyzer condition names", "instrument", [] { return s_pConditionRegistrar != nullptr; });
