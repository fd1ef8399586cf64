#pragma once
// Instrument message texts. An instrument reports an event as a message
// number with a few numeric arguments; the number selects a string of the
// program's string table and the bracketed placeholders of that string are
// replaced by the formatted arguments. The expansion records the argument
// values the text consumed, in the form in which they are stored with an
// event-log entry: expanding the same number over the recorded values gives
// the same text again.
//
// Message number to string id: the process-wide range table (rows are only
// appended; the first row with first <= n < end gives first string id +
// n - first). An empty table maps every number to itself; a table with rows
// maps a number outside all of them to 0, which has an empty text.
//
// Placeholders, scanned left to right, argument index k from 0:
//   "[SEC]"   (exact case) argument k as whole seconds: value + 0.5 truncated
//             towards zero, at least 1;
//   "[<d>..." a decimal digit after the bracket: the run of digits is the
//             number of decimals of argument k in fixed notation;
//   "[NAME]"  any other token is looked up upper-cased in the placeholder
//             registry (CFmtNum::CExpandType).
// A token runs from "[" to the next "]" inclusive, or to the end of the text
// when no "]" follows. A token without a rule, or without an argument left,
// stays as written. Nothing here throws and nothing is reported.
//
// Registration and expansion run on the user-interface thread only.
#include <memory>
#include <utility>
#include <vector>

#include "core/Str.h"

class CInstConfigBase;

// The expansion context: the unit's configuration (may be empty). It is
// passed unchanged to the placeholder types that use one.
using CExpandContext = std::shared_ptr<CInstConfigBase>;

struct SMessageRange {
    int nFirst = 0;          // first message number
    int nEnd = 0;            // end number, exclusive
    int nFirstStringId = 0;  // string id of the first number
};

// Appends a row to the range table (duplicates allowed; the first match wins).
void RegisterMessageRange(int nFirst, int nEnd, int nFirstStringId);
// The values of a message as texts without their own words show them
// ("1.5, 0, 760"), or the string nNoneId when there are none.
CStr ListMessageValues(int nCount, const float* pValues, UINT nNoneId);
// The string id of a message number (see above).
int GetMessageStringId(int nMessage);

namespace CFmtNum {

// A named placeholder type. Instances are shared; the registry holds the
// instance that GetShared returns.
class CExpandType {
public:
    // Virtual operations in slot order.
    virtual ~CExpandType();
    // The text of a number and the value to record for it; {empty, 0} here.
    virtual std::pair<CStr, double> FormatNumber(double dValue) const;
    // The text of a number formatted with the context; empty here.
    virtual CStr FormatNumberInContext(double dValue, const CExpandContext& context) const;
    // A text that needs no argument; empty here.
    virtual CStr GetText() const;
    // A text from the context alone; empty here.
    virtual CStr GetTextInContext(const CExpandContext& context) const;
    // Whether the placeholder consumes one number argument.
    virtual bool TakesNumber() const = 0;
    // Whether it formats with the context.
    virtual bool UsesContext() const = 0;
    // What it records: 0 a number, 1 a text, 2 nothing.
    virtual int GetKind() const = 0;
    // The one shared instance the registry keeps.
    virtual std::shared_ptr<CExpandType> GetShared() const = 0;

    enum EKind : int { kRecordsNumber = 0, kRecordsText = 1, kRecordsNothing = 2 };
};

} // namespace CFmtNum

// Inserts the type's shared instance under the upper-cased name (brackets
// included, "[PR2]"); a name already present keeps its first type.
void RegisterExpandType(const CStr& strName, const CFmtNum::CExpandType& type);
// The registered type of a token (looked up upper-cased), or null.
std::shared_ptr<CFmtNum::CExpandType> FindExpandType(const CStr& strToken);

// Where message texts come from: the string table unless a test puts its
// own source in place (null restores the string table).
using MessageStringSource = CStr (*)(int nStringId);
void SetMessageStringSource(MessageStringSource pSource);

// Empties the range table and the placeholder registry. The program never
// does; tests start from a known state with it.
void ClearMessageTextRegistries();

// One argument value: a number or a text.
struct SMessageArg {
    SMessageArg() = default;
    SMessageArg(double dNumber);      // a number
    SMessageArg(const CStr& strText); // a text

    // The number when this is a number, else 0.
    double GetNumber() const { return m_bNumber ? m_dNumber : 0.0; }
    // The text when this is a text, else empty.
    CStr GetText() const { return m_bNumber ? CStr() : m_strText; }
    bool IsNumber() const { return m_bNumber; }
    bool operator==(const SMessageArg& other) const;

    bool m_bNumber = true;
    double m_dNumber = 0.0;
    CStr m_strText;
};

using CMessageArgList = std::vector<SMessageArg>;

// The expansion, five forms. The form over argument values records nothing
// (its list is the message's list); the others append the values the text
// consumed to `recorded`. Single-precision values are widened to double.
CStr ExpandMessageText(int nMessage, const CMessageArgList& args, const CExpandContext& context);
CStr ExpandMessageText(int nMessage, const std::vector<float>& args, const CExpandContext& context,
                       CMessageArgList& recorded);
CStr ExpandMessageText(int nMessage, const std::vector<double>& args, const CExpandContext& context,
                       CMessageArgList& recorded);
CStr ExpandMessageText(int nMessage, int nCount, const float* pArgs, const CExpandContext& context,
                       CMessageArgList& recorded);
CStr ExpandMessageText(int nMessage, int nCount, const double* pArgs, const CExpandContext& context,
                       CMessageArgList& recorded);

// The placeholder expansion of a loaded text. With `recorded` null the
// arguments are argument values (a registered text placeholder takes the
// text of its argument) and nothing is recorded; otherwise they are numbers
// and the consumed values are appended to *recorded.
CStr ExpandMessageTemplate(const CStr& strText, const CMessageArgList& args,
                           const CExpandContext& context, CMessageArgList* recorded);

// An instrument message expanded from its number and arguments.
class CInstMessageText {
public:
    CInstMessageText(int nMessage, const CMessageArgList& args, const CExpandContext& context);
    CInstMessageText(int nMessage, const std::vector<float>& args, const CExpandContext& context);
    CInstMessageText(int nMessage, const std::vector<double>& args, const CExpandContext& context);
    CInstMessageText(int nMessage, int nCount, const float* pArgs, const CExpandContext& context);
    CInstMessageText(int nMessage, int nCount, const double* pArgs, const CExpandContext& context);

    CStr GetText() const { return m_strText; }
    const CMessageArgList& GetValues() const { return m_Values; }

private:
    CMessageArgList m_Values;
    CStr m_strText;
};
