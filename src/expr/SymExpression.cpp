/*
 * Parses a formula text into a tree of reference-counted nodes and computes the tree's value.
 * ParseSymExpression resets the caller's error flag and text and runs a CParser, a shift-reduce
 * machine driven by the action, goto and rule tables of the included .inc file. Reductions build
 * nodes from the values on the parser's stack and ask the context what names mean. Evaluation
 * happens later and apart from parsing: a handle forwards to its node, which evaluates its
 * operands first, and one error flag passed by reference travels through the whole tree.
 */
#include "expr/SymExpression.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {
#include "expr/SymExpressionTables.inc"
}

using namespace symexpr_tables;

// ---- handles -------------------------------------------------------------

CSymExpression::CSymExpression() : m_pImp(new CSymExpressionImpConst(0.0)) {}

CSymExpression::CSymExpression(double value) : m_pImp(new CSymExpressionImpConst(value)) {}

// The new node's count already starts at 1, so adopting it adds nothing. Null is replaced by a
// constant 0, which keeps m_pImp non-null; the other methods dereference it without a test.
CSymExpression::CSymExpression(CSymExpressionImp* newNode)
    : m_pImp(newNode != nullptr ? newNode : new CSymExpressionImpConst(0.0))
{
}

CSymExpression::CSymExpression(const CSymExpression& other) : m_pImp(other.m_pImp)
{
    ++m_pImp->m_nRefCount;
}

CSymExpression& CSymExpression::operator=(const CSymExpression& other)
{
    // Handles that already share the node, self-assignment included, leave the count as it is.
    if (other.m_pImp != m_pImp) {
        ++other.m_pImp->m_nRefCount;
        Release();
        m_pImp = other.m_pImp;
    }
    return *this;
}

CSymExpression::~CSymExpression()
{
    Release();
}

void CSymExpression::Release()
{
    // Deleting a unary or binary node destroys its operand handles, which release their own nodes
    // in turn, so dropping the last handle to a root frees every subtree that nobody else shares.
    if (--m_pImp->m_nRefCount == 0)
        delete m_pImp;
}

double CSymExpression::Evaluate(CSymExpressionContext& context, bool& bError) const
{
    return m_pImp->Evaluate(context, bError);
}

// ---- nodes ---------------------------------------------------------------

double CSymExpressionImpConst::Evaluate(CSymExpressionContext&, bool&) const
{
    return m_value;
}

double CSymExpressionImpUnary::Evaluate(CSymExpressionContext& context, bool& bError) const
{
    const double value = m_operand.Evaluate(context, bError);
    // The flag is only ever raised during evaluation, never lowered, so it must be false when the
    // root is evaluated; otherwise the result here is 0.0 whatever the operand holds.
    if (bError)
        return 0.0;
    switch (m_nOperation) {
    case kNegate:
        return -value;
    case kLog:
        // Zero, negative values and NaN all fail this comparison and reach the error exit below.
        if (value > 0.0)
            return std::log(value);
        break;
    case kExp:
        return std::exp(value);
    default:
        break;
    }
    bError = true;
    return 0.0;
}

double CSymExpressionImpBinary::Evaluate(CSymExpressionContext& context, bool& bError) const
{
    // Both operands are always evaluated.
    const double left = m_left.Evaluate(context, bError);
    const double right = m_right.Evaluate(context, bError);
    // Both operands write to the same flag, so one test covers a failure on either side.
    if (bError)
        return 0.0;
    switch (m_nOperation) {
    case kMultiply:
        return left * right;
    case kDivide:
        // A zero divisor gives 0.0 without raising the flag: 5/0 evaluates to 0.
        return right == 0.0 ? 0.0 : left / right;
    case kAdd:
        return left + right;
    case kSubtract:
        return left - right;
    case kPower:
        return std::pow(left, right);
    default:
        break;
    }
    bError = true;
    return 0.0;
}

double CSymExpressionImpVar::Evaluate(CSymExpressionContext& context, bool& bError) const
{
    // The name is looked up at each evaluation, not when the tree is built, so one tree can give
    // different values with different contexts.
    return context.GetVariableValue(m_name, bError);
}

// ---- the base context ----------------------------------------------------

bool CSymExpressionContext::IsConstant(const std::string& name)
{
    return name == "pi";
}

CSymExpression CSymExpressionContext::MakeConstant(const std::string& name)
{
    if (name == "pi")
        return CSymExpression(3.141592653589793);
    // An unknown name cannot be told from a constant that is 0 by this result, which is why the
    // parser asks IsConstant first.
    return CSymExpression(0.0);
}

bool CSymExpressionContext::IsFunction(const std::string& name)
{
    return name == "exp" || name == "log";
}

CSymExpression CSymExpressionContext::MakeFunction(const std::string& name, const CSymExpression& argument)
{
    if (name == "exp")
        return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::kExp, argument));
    if (name == "log")
        return CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::kLog, argument));
    // An unknown function hands back its argument unchanged; as with constants, IsFunction has to
    // be asked beforehand.
    return argument;
}

double CSymExpressionContext::GetVariableValue(const std::string&, bool& bError)
{
    bError = true;
    return 0.0;
}

// ---- the parser ----------------------------------------------------------

namespace {

// The state and value stacks hold this many entries besides the start state.
constexpr int kStackSize = 32;
// The longest name, without its terminating zero.
constexpr std::size_t kMaxNameLength = 255;

// The column of the action table of a character, or -1 for a character of
// no class.
int ClassColumn(char ch)
{
    // Where char is signed, bytes from 0x80 up would be negative; the cast brings them to
    // 128..255, where they match no class and yield -1.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
    // The terminating zero has a column like any character, so the end of the text is handled by
    // the tables too.
    case 0: return kCol_eof;
    case ' ':
    case '\t': return kCol_blank;
    case '.': return kCol_point;
    // Both forms of e are kept apart from the other letters because they can start an exponent, as
    // in 1e5, as well as belong to a name, as in exp.
    case 'e': return kCol_small_e;
    case 'E': return kCol_capital_E;
    case '+': return kCol_plus;
    case '-': return kCol_minus;
    case '*': return kCol_times;
    case '/': return kCol_divide;
    case '^': return kCol_power;
    case '(': return kCol_open;
    case ')': return kCol_close;
    case '_': return kCol_letter;
    default: break;
    }
    if (c >= '0' && c <= '9')
        return kCol_digit;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kCol_letter;
    return -1;
}

// Integers are read as 32-bit signed values; one that leaves that range is
// marked out of range and reads as infinity (an integer part) or, as an
// exponent, as infinity or nothing (a negative one).
struct SInteger {
    std::int64_t value = 0;
    bool bOutOfRange = false;

    void AddDigit(int digit)
    {
        if (bOutOfRange)
            return;
        // The range is tested after each digit and further digits are ignored once it is left, so
        // value never exceeds 10 * 2147483647 + 9 and cannot overflow 64 bits. 2147483647 is still
        // in range, 2147483648 is not.
        value = 10 * value + digit;
        if (value > std::numeric_limits<std::int32_t>::max())
            bOutOfRange = true;
    }
};

// The value of one grammar symbol. Which fields count depends on the symbol; the others keep their
// defaults, expr being a constant 0 node.
struct SValue {
    CSymExpression expr;   // real exp, real term, real exponent, real factor
    double number = 0.0;   // real, bare real, simple real, integer part, fraction part
    SInteger integer;      // integer, decimal integer, exponent, signed exponent
    bool bNegative = false; // a signed exponent below zero
    std::string text;      // identifier, bare identifier, ident tail, a shifted character
};

// 10 to the power of n by repeated squaring (the reciprocal for n < 0).
double PowerOfTen(std::int64_t n)
{
    double result = 1.0;
    double base = 10.0;
    std::uint64_t k = n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
    // Each set bit of k multiplies in the matching power. For n = 5 (binary 101) result becomes
    // 10, base goes through 100 to 10000, and the last bit gives 100000. Exponents too large for a
    // double end in infinity, and their negatives in 1/infinity = 0.
    while (k != 0) {
        if ((k & 1) != 0)
            result *= base;
        base *= base;
        k >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

// Holds two parallel stacks: m_states[i] and m_values[i] describe the same entry, and m_nUsed is
// the index of the top. Entry 0 is the start state 0 and carries no symbol. An object serves one
// parse and keeps only references to the caller's context, flag and error text.
class CParser {
public:
    CParser(const char* text, CSymExpressionContext& context, bool& bError, CStr& errorText)
        : m_text(text != nullptr ? text : ""), m_context(context), m_bError(bError), m_errorText(errorText)
    {
    }

    CSymExpression Run();

private:
    // The parser raises the flag nowhere else, so a set flag comes with at least one line of text.
    void AddLine(const std::string& line)
    {
        CStr narrow;
        narrow.AssignNarrow(line);
        m_errorText += narrow;
        m_errorText += u'\n';
        m_bError = true;
    }
    void SyntaxError(int nState);
    bool Reduce(int nRule, SValue& result);

    const char* m_text;
    CSymExpressionContext& m_context;
    bool& m_bError;
    CStr& m_errorText;

    // Index of the lookahead character, the one whose column Run holds; it never moves past the
    // terminating zero.
    std::size_t m_pos = 0;
    int m_states[kStackSize + 1] = {};
    SValue m_values[kStackSize + 1];
    int m_nUsed = 0; // entries in use besides the start state
};

void CParser::SyntaxError(int nState)
{
    // A state that accepts the terminating zero alone names it as missing.
    int nAccepted = 0;
    // Holds the last accepted column found, so it identifies the sole one only when nAccepted is
    // 1.
    int nOnly = -1;
    for (int col = 0; col < kClasses; ++col) {
        if (kAction[nState][col] != 0) {
            ++nAccepted;
            nOnly = col;
        }
    }
    if (nAccepted == 1 && nOnly == kCol_eof) {
        AddLine("Missing eof");
        return;
    }
    const char ch = m_text[m_pos];
    if (ch == '\0') {
        AddLine("Unexpected eof");
        return;
    }
    const unsigned char c = static_cast<unsigned char>(ch);
    // Only printable ASCII is quoted in the message; control characters, the backslash and bytes
    // from 0x7F up get the general line.
    if (c >= 0x20 && c < 0x7F && ch != '\\') {
        AddLine(std::string("Unexpected '") + ch + "'");
        return;
    }
    AddLine("Unexpected input");
}

// Computes the value of a reduction from the symbols on the stack's top.
// Returns false when the parse must end (a name too long to hold).
bool CParser::Reduce(int nRule, SValue& result)
{
    const int n = kRule[nRule].nLength;
    // With m_nUsed = 5 and n = 3 the symbols are entries 3, 4 and 5. For an empty rule rhs points
    // just above the top, where nothing belongs to the rule.
    SValue* rhs = &m_values[m_nUsed - n + 1]; // rhs[0] is the first symbol
    switch (kRule[nRule].nValue) {
    case kVal_Empty:
        break;
    case kVal_First:
        result = rhs[0];
        break;
    case kVal_Accept: // start -> optional blanks, grammar
        result = rhs[1];
        break;
    case kVal_Second:
        result = rhs[1];
        break;
    // In the binary cases rhs[1] is the operator, and the new node copies the operand handles, so
    // the subtrees are shared rather than duplicated.
    case kVal_Add:
        result.expr = CSymExpression(
            new CSymExpressionImpBinary(rhs[0].expr, CSymExpressionImpBinary::kAdd, rhs[2].expr));
        break;
    case kVal_Subtract:
        result.expr = CSymExpression(
            new CSymExpressionImpBinary(rhs[0].expr, CSymExpressionImpBinary::kSubtract, rhs[2].expr));
        break;
    case kVal_Multiply:
        result.expr = CSymExpression(
            new CSymExpressionImpBinary(rhs[0].expr, CSymExpressionImpBinary::kMultiply, rhs[2].expr));
        break;
    case kVal_Divide:
        result.expr = CSymExpression(
            new CSymExpressionImpBinary(rhs[0].expr, CSymExpressionImpBinary::kDivide, rhs[2].expr));
        break;
    case kVal_Power:
        result.expr = CSymExpression(
            new CSymExpressionImpBinary(rhs[0].expr, CSymExpressionImpBinary::kPower, rhs[2].expr));
        break;
    case kVal_Number:
        result.expr = CSymExpression(rhs[0].number);
        break;
    case kVal_Constant:
        if (m_context.IsConstant(rhs[0].text)) {
            result.expr = m_context.MakeConstant(rhs[0].text);
        } else {
            // The parse goes on after an unknown name, so one run can report several of them.
            AddLine("Unknown constant: '" + rhs[0].text + "'");
            result.expr = CSymExpression(0.0);
        }
        break;
    case kVal_Function:
        if (m_context.IsFunction(rhs[0].text)) {
            result.expr = m_context.MakeFunction(rhs[0].text, rhs[2].expr);
        } else {
            AddLine("Unknown function: '" + rhs[0].text + "'");
            result.expr = rhs[2].expr;
        }
        break;
    case kVal_Negate:
        result.expr = CSymExpression(new CSymExpressionImpUnary(CSymExpressionImpUnary::kNegate, rhs[1].expr));
        break;
    case kVal_Scale: {
        const double mantissa = rhs[0].number;
        const SInteger& e = rhs[1].integer;
        // An exponent out of range has no usable value, so the sign decides: 1e9999999999 becomes
        // infinity and 1e-9999999999 becomes 0, while a zero mantissa stays 0.
        if (e.bOutOfRange)
            result.number = (rhs[1].bNegative || mantissa == 0.0) ? 0.0 : std::numeric_limits<double>::infinity();
        else
            result.number = mantissa * PowerOfTen(rhs[1].bNegative ? -e.value : e.value);
        break;
    }
    case kVal_IntegerPlusFraction:
        result.number = rhs[0].number + rhs[2].number;
        break;
    case kVal_IntegerToReal:
        result.number = rhs[0].integer.bOutOfRange ? std::numeric_limits<double>::infinity()
                                                   : static_cast<double>(rhs[0].integer.value);
        break;
    case kVal_FractionDigit:
        result.number = (rhs[0].text[0] - '0') / 10.0;
        break;
    case kVal_FractionDigits:
        // Fractions are built from the right: for .14 the 4 gives 0.4, then (1 + 0.4) / 10 = 0.14.
        // The digits wait on the stack until the last one is read, so kStackSize also limits the
        // length of a fraction.
        result.number = ((rhs[0].text[0] - '0') + rhs[1].number) / 10.0;
        break;
    case kVal_NegateInteger:
        result = rhs[1];
        // The sign is kept beside the magnitude because AddDigit only counts upwards and an
        // out-of-range exponent still needs its sign.
        result.bNegative = true;
        break;
    case kVal_Digit:
        result.integer = SInteger();
        result.integer.AddDigit(rhs[0].text[0] - '0');
        break;
    case kVal_Digits:
        // Integers grow from the left, 12 as 1 and then 10 * 1 + 2, so unlike fractions they do
        // not pile up on the stack.
        result = rhs[0];
        result.integer.AddDigit(rhs[1].text[0] - '0');
        break;
    case kVal_Name:
        result.text = rhs[0].text + rhs[1].text;
        break;
    case kVal_TailStart:
        result.text = rhs[0].text;
        break;
    case kVal_TailMore:
        result = rhs[0];
        result.text += rhs[1].text;
        break;
    }
    // Tails are checked as well as whole names: a tail of 255 characters passes here and fails
    // once its first letter is put in front.
    if (result.text.size() > kMaxNameLength) {
        AddLine("Name longer than 255 characters");
        return false;
    }
    return true;
}

CSymExpression CParser::Run()
{
    int nCol = ClassColumn(m_text[0]);
    int nEmpty = 0;         // empty reductions since the last shift
    for (;;) {
        const int nState = m_states[m_nUsed];
        // An entry of 0 is an error, a positive entry a shifts and goes to state a - 1, and a
        // negative one reduces by rule -a - 1, so -3 means rule 2. A character of no class is
        // treated as an error entry.
        const int nAction = nCol < 0 ? 0 : kAction[nState][nCol];
        if (nAction == 0) {
            SyntaxError(nState);
            return CSymExpression(0.0);
        }
        if (nAction > 0) {
            if (m_nUsed >= kStackSize) {
                AddLine("Parser stack overflow.");
                return CSymExpression(0.0);
            }
            ++m_nUsed;
            m_states[m_nUsed] = nAction - 1;
            m_values[m_nUsed] = SValue();
            // Digit and name rules later read the character from here.
            m_values[m_nUsed].text.assign(1, m_text[m_pos]);
            nEmpty = 0;
            if (nCol == kCol_eof) {
                nCol = kCol_END; // nothing is read past the terminating zero
            } else {
                ++m_pos;
                nCol = ClassColumn(m_text[m_pos]);
            }
            continue;
        }
        const int nRule = -nAction - 1;
        const int nLength = kRule[nRule].nLength;
        if (nLength == 0) {
            // An empty reduction pushes an entry without consuming text, so the limit tightens
            // with each one since the last shift: the first is refused at 31 entries, the second
            // at 30. Other reductions pop at least one entry before they push and need no check.
            if (m_nUsed >= kStackSize - 1 - nEmpty) {
                AddLine("Parser stack overflow.");
                return CSymExpression(0.0);
            }
            ++nEmpty;
        }
        // Built apart from the stack because Reduce reads its symbols from the entries that the
        // push below overwrites.
        SValue result;
        if (!Reduce(nRule, result))
            return CSymExpression(0.0);
        // Rule 0 completes the formula and must return before the goto lookup.
        if (nRule == 0)
            return result.expr; // accepted
        m_nUsed -= nLength;
        // The pop comes first: the state uncovered by it, together with the rule's left symbol,
        // selects the next state.
        const int nNext = kGoto[m_states[m_nUsed]][kRule[nRule].nLeft];
        if (nNext < 0) { // the tables never lead here
            SyntaxError(m_states[m_nUsed]);
            return CSymExpression(0.0);
        }
        ++m_nUsed;
        m_states[m_nUsed] = nNext;
        m_values[m_nUsed] = std::move(result);
    }
}

} // namespace

CSymExpression ParseSymExpression(const char* text, CSymExpressionContext& context, bool& bError, CStr& errorText)
{
    // CParser only raises the flag and appends to the text, so anything left from an earlier call
    // would survive without this reset.
    bError = false;
    errorText.Empty();
    CParser parser(text, context, bError, errorText);
    return parser.Run();
}
