/*
 * Turns a message number and its arguments into display text. The range table maps the number to a
 * string id, the current string source delivers the text, and CExpander walks it once, swapping
 * bracketed tokens for formatted arguments or a registered type's text. Raw float and double
 * arguments are converted to one argument list and recorded as they are consumed; a call over
 * argument values passes no record list, which also makes text placeholders show stored text. The
 * tables and the source pointer are process-wide and unlocked, so ranges and types must be
 * registered before the expansion that needs them.
 */
#include "logs/InstMessageText.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include "core/Format.h"

namespace {

// The static sits inside the function so that it is built on the first call; a registration made
// from another file's static initializer therefore finds a constructed table.
std::vector<SMessageRange>& RangeTable()
{
    static std::vector<SMessageRange> s_table;
    return s_table;
}

// Keys are upper-cased names with their brackets. RegisterExpandType and FindExpandType must fold
// them the same way, or a registered type is not found.
std::map<std::u16string, std::shared_ptr<CFmtNum::CExpandType>>& ExpandTypes()
{
    static std::map<std::u16string, std::shared_ptr<CFmtNum::CExpandType>> s_types;
    return s_types;
}

// A precision placeholder asks for this many decimals at most: the digits
// of a double end long before, and a longer run would only cost memory.
constexpr int kMaxDecimals = 100;

// Accepts the ASCII digits only, so subtracting u'0' from an accepted character gives 0 to 9.
bool IsDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

// The seconds of "[SEC]": value + 0.5 truncated towards zero, at least 1.
int WholeSeconds(double dValue)
{
    // 2.4 becomes 2, 2.5 becomes 3, and 0.2 becomes 0, which the next test raises to 1.
    const double dRounded = std::trunc(dValue + 0.5);
    if (!(dRounded >= 1.0))   // also NaN
        return 1;
    // Must come before the cast: converting a double outside the range of int is undefined
    // behaviour.
    if (dRounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(dRounded);
}

CStr FixedText(double dValue, int nDecimals)
{
    // The format text "%.<n>lf", as "%%.%dlf" filled with n makes it.
    return CStr(MakeFormat(CStr::FromUtf8("%." + std::to_string(nDecimals) + "lf")) % dValue);
}

// Walks the text once; see the header for the rules.
class CExpander {
public:
    CExpander(const CMessageArgList& args, const CExpandContext& context, CMessageArgList* pRecorded)
        : m_Args(args), m_Context(context), m_pRecorded(pRecorded)
    {
    }

    // Replaced text goes straight to the output and is not scanned again, so a bracket inside an
    // argument's text stays literal. In "P [1] bar" the loop copies "P ", replaces "[1]" and
    // copies " bar".
    CStr Expand(const CStr& strText)
    {
        const std::u16string& text = strText.ToU16String();
        std::u16string out;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t open = text.find(u'[', pos);
            if (open == std::u16string::npos) {
                out.append(text, pos, std::u16string::npos);
                break;
            }
            out.append(text, pos, open - pos);
            const std::size_t close = text.find(u']', open + 1);
            // Without a closing bracket the token takes the rest of the text, and the loop ends
            // after it.
            const std::size_t end = close == std::u16string::npos ? text.size() : close + 1;
            const std::u16string token = text.substr(open, end - open);
            out.append(Replace(token).ToU16String());
            pos = end;
        }
        return CStr(std::move(out));
    }

private:
    bool ArgumentLeft() const { return m_nNext < m_Args.size(); }
    // Does not check the index; callers test ArgumentLeft first. Placeholders that take no
    // argument leave the index alone, so the next one gets the next value.
    const SMessageArg& TakeArgument() { return m_Args[m_nNext++]; }
    void Record(const SMessageArg& value)
    {
        if (m_pRecorded)
            m_pRecorded->push_back(value);
    }

    // Tries the rules in a fixed order: the exact "[SEC]", then a leading digit, then the
    // registry. "[sec]" fails the first two and is looked up as a registered name.
    CStr Replace(const std::u16string& token)
    {
        const CStr strToken(token);
        if (token == u"[SEC]") {
            if (!ArgumentLeft())
                return strToken;
            const double dValue = TakeArgument().GetNumber();
            // The unrounded value is recorded: 2.5 shows as 3 and is stored as 2.5, and expanding
            // the stored value rounds it the same way again.
            Record(SMessageArg(dValue));
            return CStr(MakeFormat(u"%i") % WholeSeconds(dValue));
        }
        // The size test covers a lone "[" at the end of the text, which has no second character.
        if (token.size() > 1 && IsDigit(token[1])) {
            int nDecimals = 0;
            // The limit is applied at each digit, so a long run cannot overflow: "[9999]" goes 9,
            // 99, 100, 100. Characters after the digits are ignored, so "[2x]" means two decimals.
            for (std::size_t i = 1; i < token.size() && IsDigit(token[i]); ++i)
                nDecimals = std::min(kMaxDecimals, nDecimals * 10 + (token[i] - u'0'));
            if (!ArgumentLeft())
                return strToken;
            const double dValue = TakeArgument().GetNumber();
            Record(SMessageArg(dValue));
            return FixedText(dValue, nDecimals);
        }
        const std::shared_ptr<CFmtNum::CExpandType> pType = FindExpandType(strToken);
        if (!pType)
            return strToken;
        // The recording pass stored one text for this placeholder, so replaying takes exactly one
        // argument here and asks neither the type nor the context for a new text.
        if (!m_pRecorded && pType->GetKind() == CFmtNum::CExpandType::kRecordsText) {
            // Over argument values a text placeholder shows its argument's text.
            return ArgumentLeft() ? TakeArgument().GetText() : strToken;
        }
        // These defaults hold when no argument or context is available: the token stays as written
        // and the number to record is 0.
        CStr strReplacement = strToken;
        double dRecord = 0.0;
        if (pType->TakesNumber()) {
            if (ArgumentLeft()) {
                const double dValue = TakeArgument().GetNumber();
                if (pType->UsesContext()) {
                    if (m_Context)
                        strReplacement = pType->FormatNumberInContext(dValue, m_Context);
                    // The plain argument is recorded even when the context is empty and the token
                    // stayed as written.
                    dRecord = dValue;
                } else {
                    // Here the type itself chooses the value to record, which may differ from the
                    // argument.
                    auto [strText, dValueToRecord] = pType->FormatNumber(dValue);
                    strReplacement = strText;
                    dRecord = dValueToRecord;
                }
            }
        } else if (pType->UsesContext()) {
            if (m_Context)
                strReplacement = pType->GetTextInContext(m_Context);
        } else {
            strReplacement = pType->GetText();
        }
        // What is recorded depends on the kind alone, not on whether an argument was consumed. In
        // a replay Record does nothing.
        switch (pType->GetKind()) {
        case CFmtNum::CExpandType::kRecordsNumber:
            Record(SMessageArg(dRecord));
            break;
        case CFmtNum::CExpandType::kRecordsText:
            Record(SMessageArg(strReplacement));
            break;
        default:
            break;
        }
        return strReplacement;
    }

    const CMessageArgList& m_Args;
    const CExpandContext& m_Context;
    CMessageArgList* m_pRecorded;
    std::size_t m_nNext = 0;
};

CStr StringTableText(int nStringId)
{
    return CStr(static_cast<UINT>(nStringId));
}

// Holds a usable function at all times, since SetMessageStringSource swaps null for the default;
// LoadMessageText therefore calls it unchecked.
MessageStringSource g_pStringSource = &StringTableText;

// Id 0 means no text, so the source is not asked for it.
CStr LoadMessageText(int nMessage)
{
    const int nStringId = GetMessageStringId(nMessage);
    if (nStringId == 0)
        return CStr();
    return g_pStringSource(nStringId);
}

// One body serves float and double. A null pointer or a count of zero or less gives an empty list,
// and the placeholders that need an argument then stay unfilled.
template <class T>
CMessageArgList NumberArguments(int nCount, const T* pArgs)
{
    CMessageArgList args;
    if (pArgs && nCount > 0) {
        args.reserve(static_cast<std::size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
            args.emplace_back(static_cast<double>(pArgs[i]));
    }
    return args;
}

// When the message has no text, `recorded` is left as the caller passed it.
CStr ExpandNumbers(int nMessage, const CMessageArgList& args, const CExpandContext& context,
                   CMessageArgList& recorded)
{
    const CStr strText = LoadMessageText(nMessage);
    if (strText.IsEmpty())
        return strText;
    return ExpandMessageTemplate(strText, args, context, &recorded);
}

} // namespace

// ---- registries -------------------------------------------------------------------

void RegisterMessageRange(int nFirst, int nEnd, int nFirstStringId)
{
    RangeTable().push_back(SMessageRange{nFirst, nEnd, nFirstStringId});
}

int GetMessageStringId(int nMessage)
{
    const std::vector<SMessageRange>& table = RangeTable();
    if (table.empty())
        return nMessage;
    for (const SMessageRange& row : table) {
        // With a row {100, 200, 5000}, message 150 gives 5050 and message 200 no longer matches.
        // The sum is formed in long long so that adding before subtracting cannot overflow an int.
        if (row.nFirst <= nMessage && nMessage < row.nEnd)
            return static_cast<int>(static_cast<long long>(row.nFirstStringId) + nMessage - row.nFirst);
    }
    return 0;
}

void RegisterExpandType(const CStr& strName, const CFmtNum::CExpandType& type)
{
    CStr strKey = strName;
    strKey.MakeUpper();
    ExpandTypes().emplace(strKey.ToU16String(), type.GetShared());
}

std::shared_ptr<CFmtNum::CExpandType> FindExpandType(const CStr& strToken)
{
    CStr strKey = strToken;
    strKey.MakeUpper();
    const auto& types = ExpandTypes();
    const auto it = types.find(strKey.ToU16String());
    // Returns a shared pointer of its own, so the type outlives a clearing of the registry while
    // the caller holds it.
    return it == types.end() ? nullptr : it->second;
}

void SetMessageStringSource(MessageStringSource pSource)
{
    g_pStringSource = pSource ? pSource : &StringTableText;
}

// The string source is not reset here; that takes SetMessageStringSource with null.
void ClearMessageTextRegistries()
{
    RangeTable().clear();
    ExpandTypes().clear();
}

// ---- placeholder types -----------------------------------------------------------

namespace CFmtNum {

CExpandType::~CExpandType() = default;

// CExpander::Replace picks one of the four formatting operations from TakesNumber and UsesContext.
// A type overrides the one that fits its answers, and the others keep these empty defaults.
std::pair<CStr, double> CExpandType::FormatNumber(double) const
{
    return {CStr(), 0.0};
}

CStr CExpandType::FormatNumberInContext(double, const CExpandContext&) const
{
    return CStr();
}

CStr CExpandType::GetText() const
{
    return CStr();
}

CStr CExpandType::GetTextInContext(const CExpandContext&) const
{
    return CStr();
}

} // namespace CFmtNum

// ---- argument values ---------------------------------------------------------------

SMessageArg::SMessageArg(double dNumber)
    : m_bNumber(true), m_dNumber(dNumber)
{
}

SMessageArg::SMessageArg(const CStr& strText)
    : m_bNumber(false), m_dNumber(0.0), m_strText(strText)
{
}

// Compares through the getters, so the unused half of a value has no influence. A NaN number is
// unequal even to itself.
bool SMessageArg::operator==(const SMessageArg& other) const
{
    return m_bNumber == other.m_bNumber && GetNumber() == other.GetNumber() &&
           GetText().ToU16String() == other.GetText().ToU16String();
}

// ---- expansion ------------------------------------------------------------------------

CStr ExpandMessageTemplate(const CStr& strText, const CMessageArgList& args,
                           const CExpandContext& context, CMessageArgList* recorded)
{
    return CExpander(args, context, recorded).Expand(strText);
}

CStr ExpandMessageText(int nMessage, const CMessageArgList& args, const CExpandContext& context)
{
    const CStr strText = LoadMessageText(nMessage);
    if (strText.IsEmpty())
        return strText;
    return ExpandMessageTemplate(strText, args, context, nullptr);
}

CStr ExpandMessageText(int nMessage, const std::vector<float>& args, const CExpandContext& context,
                       CMessageArgList& recorded)
{
    return ExpandNumbers(nMessage, NumberArguments(static_cast<int>(args.size()), args.data()), context, recorded);
}

CStr ExpandMessageText(int nMessage, const std::vector<double>& args, const CExpandContext& context,
                       CMessageArgList& recorded)
{
    return ExpandNumbers(nMessage, NumberArguments(static_cast<int>(args.size()), args.data()), context, recorded);
}

CStr ExpandMessageText(int nMessage, int nCount, const float* pArgs, const CExpandContext& context,
                       CMessageArgList& recorded)
{
    return ExpandNumbers(nMessage, NumberArguments(nCount, pArgs), context, recorded);
}

CStr ExpandMessageText(int nMessage, int nCount, const double* pArgs, const CExpandContext& context,
                       CMessageArgList& recorded)
{
    return ExpandNumbers(nMessage, NumberArguments(nCount, pArgs), context, recorded);
}

// ---- CInstMessageText ---------------------------------------------------------------

CInstMessageText::CInstMessageText(int nMessage, const CMessageArgList& args, const CExpandContext& context)
    : m_Values(args), m_strText(ExpandMessageText(nMessage, args, context))
{
}

// m_Values is declared before m_strText and is thus already constructed when this initializer
// fills it. Swapping the two members would pass an unconstructed list.
CInstMessageText::CInstMessageText(int nMessage, const std::vector<float>& args, const CExpandContext& context)
    : m_strText(ExpandMessageText(nMessage, args, context, m_Values))
{
}

CInstMessageText::CInstMessageText(int nMessage, const std::vector<double>& args, const CExpandContext& context)
    : m_strText(ExpandMessageText(nMessage, args, context, m_Values))
{
}

CInstMessageText::CInstMessageText(int nMessage, int nCount, const float* pArgs, const CExpandContext& context)
    : m_strText(ExpandMessageText(nMessage, nCount, pArgs, context, m_Values))
{
}

CInstMessageText::CInstMessageText(int nMessage, int nCount, const double* pArgs, const CExpandContext& context)
    : m_strText(ExpandMessageText(nMessage, nCount, pArgs, context, m_Values))
{
}

CStr ListMessageValues(int nCount, const float* pValues, UINT nNoneId)
{
    if (pValues == nullptr || nCount <= 0)
        return CStr(nNoneId);
    std::string text;
    for (int i = 0; i < nCount; ++i) {
        char buffer[32];
        // Six significant digits: 1234567 prints as 1.23457e+06. The longest results, such as
        // -1.17549e-38, fit the buffer easily.
        std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(pValues[i]));
        if (i > 0)
            text += ", ";
        text += buffer;
    }
    return CStr::FromUtf8(text);
}
