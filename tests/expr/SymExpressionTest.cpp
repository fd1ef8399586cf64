// The formula engine: values, precedence, number forms, look-ups, the error
// lines and the parser's stack limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "expr/SymExpression.h"
#include "support/TestSupport.h"

namespace {

// Outcome of one formula. The parse and the evaluation report errors separately, because a formula
// with unknown names still has a value and a well-formed one can still fail when evaluated. The
// lines hold the parser's messages, each ended by a newline.
struct SResult {
    double value = 0.0;
    bool bParseError = false;
    bool bEvalError = false;
    std::string lines;
};

// Evaluates even after a failed parse, so tests can check the value that is left: 0 after a syntax
// error, or a partial result after an unknown name.
SResult Compute(const std::string& text, CSymExpressionContext& context)
{
    // The counter runs across all tests in the process, so each formula is offered under its own
    // name.
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("formula_" + std::to_string(++s_nSeed), text);
    SResult r;
    // The text is not empty at the start, so a parse that failed to clear it would show up as an
    // extra line, even for a correct formula.
    CStr errors(u"left over");
    CSymExpression e = ParseSymExpression(text.c_str(), context, r.bParseError, errors);
    r.lines = errors.ToUtf8();
    r.value = e.Evaluate(context, r.bEvalError);
    return r;
}

// Uses a fresh plain context, so no variables are known.
SResult Compute(const std::string& text)
{
    CSymExpressionContext context;
    return Compute(text, context);
}

std::string Repeat(const std::string& piece, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += piece;
    return s;
}

// The cases fix some less common rules. Powers group from the right, so 2^3^2 is 2^9 = 512, while
// minus and division group from the left. A unary minus binds tighter than a power, so -2^2 is
// (-2)^2 = 4. Division by zero gives 0 without an error.
TEST(SymExpression, ValuesFollowPrecedenceAndNumberForms)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1+2*3", 7},
        {"2^3^2", 512},
        {"-2^2", 4},
        {"2^-3", 0.125},
        {"--1", 1},
        {"1.e5", 100000},
        {".5", 0.5},
        {"5.", 5},
        {"1.25", 1.25},
        {"3.14e-2", 0.0314},
        {"1.E+3", 1000},
        {"1e5", 100000},
        {"  ( 1 + 2 ) * 3 ", 9},
        {"10-4-3", 3},
        {"64/4/2", 8},
        {"2*3^2", 18},
        {"-(2+3)", -5},
        {"1-2*-3", 7},
        {"1/0", 0},
        {"log(1)", 0},
        {"log (1)", 0},
        {"exp(0)", 1},
        {"pi", 3.141592653589793},
        {"2*pi", 2 * 3.141592653589793},
        {"exp(log(7))", 7},
        {"2147483647", 2147483647.0},
        {"0.1", 0.1},
        {"1e-320", 1e-320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SResult r = Compute(c.text);
        EXPECT_FALSE(r.bParseError) << r.lines;
        EXPECT_EQ(r.lines, "");
        EXPECT_FALSE(r.bEvalError);
        // The tolerance grows with the expected value: 1e-10 for 100000. For an expected 0 only
        // the tiny fixed part remains.
        EXPECT_NEAR(r.value, c.value, 1e-15 * std::fabs(c.value) + 1e-300);
    }
    // These two must match exactly, without the tolerance used above.
    EXPECT_EQ(Compute("pi").value, 3.141592653589793);
    EXPECT_EQ(Compute("0.1").value, 0.1);
}

// An error anywhere makes the whole result 0: 1+log(0)*2 gives 0 and not 1. In log(log(1)) the
// inner call gives a valid 0, on which the outer one fails.
TEST(SymExpression, EvaluationErrorsAndSpecialValues)
{
    for (const char* text : {"log(0)", "log(-1)", "1+log(0)*2", "log(log(1))"}) {
        SCOPED_TRACE(text);
        const SResult r = Compute(text);
        EXPECT_FALSE(r.bParseError);
        EXPECT_TRUE(r.bEvalError);
        EXPECT_EQ(r.value, 0.0);
    }
    // A negative base with a fractional power is not a number, without an error.
    const SResult nan = Compute("(-8)^(1/3)");
    EXPECT_FALSE(nan.bEvalError);
    EXPECT_TRUE(std::isnan(nan.value));
    // Overflow gives an infinity and no error.
    const SResult big = Compute("10^400");
    EXPECT_FALSE(big.bEvalError);
    EXPECT_TRUE(std::isinf(big.value));
}

// An integer is exact up to 2147483647 and infinite from 2147483648 on. An exponent past that
// range gives infinity, or zero if it is negative or the number before it is zero. An exponent
// that fits can still exceed what a double holds, as in 1e400. None of this is a parse error.
TEST(SymExpression, NumbersBeyondThirtyTwoBitsAreInfiniteOrZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"2147483648", inf},
        {"99999999999999999999", inf},
        {"1e2147483648", inf},
        {"1e-2147483648", 0.0},
        {"0e99999999999", 0.0},
        {"1e400", inf},
        {"1e-400", 0.0},
        {"1e2147483647", inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SResult r = Compute(c.text);
        EXPECT_FALSE(r.bParseError) << r.lines;
        EXPECT_EQ(r.value, c.value);
    }
}

// An unknown constant counts as 0 and an unknown function returns its argument, so sqrt(4) is 4
// and E1+2 is 2. Names are case-sensitive: PI and Exp are unknown although pi and exp exist. A
// known constant is not a function either, as pi(2) shows.
TEST(SymExpression, UnknownNamesAddOneLineEachAndTheParseGoesOn)
{
    const struct {
        const char* text;
        const char* lines;
        double value;
    } cases[] = {
        {"PI", "Unknown constant: 'PI'\n", 0},
        {"sqrt(4)", "Unknown function: 'sqrt'\n", 4},
        {"pi(2)", "Unknown function: 'pi'\n", 2},
        {"x + y", "Unknown constant: 'x'\nUnknown constant: 'y'\n", 0},
        {"Exp(1)", "Unknown function: 'Exp'\n", 1},
        {"_a1e", "Unknown constant: '_a1e'\n", 0},
        {"e", "Unknown constant: 'e'\n", 0},
        {"E1+2", "Unknown constant: 'E1'\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SResult r = Compute(c.text);
        EXPECT_TRUE(r.bParseError);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.value, c.value);
    }
}

// The parse stops at the first syntax error and the value is 0. There is no implied
// multiplication, so 2a and 2(3) fail, and no unary plus. A blank ends a number, so in "1 e5" the
// e is unexpected. Characters outside the grammar, line ends among them, give "Unexpected input".
TEST(SymExpression, SyntaxErrorsEndTheParseWithOneLine)
{
    const struct {
        std::string text;
        const char* line;
    } cases[] = {
        {"", "Unexpected eof"},
        {"   ", "Unexpected eof"},
        {"(1", "Unexpected eof"},
        {"1+", "Unexpected eof"},
        {"1e", "Unexpected eof"},
        {"1 2", "Unexpected '2'"},
        {"1)", "Unexpected ')'"},
        {"1;", "Unexpected ';'"},
        {"2a", "Unexpected 'a'"},
        {"1.2.3", "Unexpected '.'"},
        {"2(3)", "Unexpected '('"},
        {"log()", "Unexpected ')'"},
        {"+1", "Unexpected '+'"},
        {"1-+1", "Unexpected '+'"},
        {"1\\2", "Unexpected input"},
        {"1\n", "Unexpected input"},
        {"1\r", "Unexpected input"},
        {"1 e5", "Unexpected 'e'"},
        {"1.5.", "Unexpected '.'"},
        {"sqrt (1 2)", "Unexpected '2'"},
        {"\xE9", "Unexpected input"},
        {"a b", "Unexpected 'b'"},
        {"()", "Unexpected ')'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SResult r = Compute(c.text);
        EXPECT_TRUE(r.bParseError);
        EXPECT_EQ(r.lines, std::string(c.line) + "\n");
        EXPECT_EQ(r.value, 0.0);
    }
    // An unknown name before the error keeps its own line.
    EXPECT_EQ(Compute("x+1)").lines, "Unknown constant: 'x'\nUnexpected ')'\n");
}

// Each pair has the deepest formula that still parses and the same form one step deeper. The depth
// depends on how many entries a level keeps: plain parentheses reach 27, calls of log 13 and "1+("
// only 9. A change to the grammar or to the order of its reductions can shift these numbers.
TEST(SymExpression, TheStackHoldsThirtyTwoEntries)
{
    const struct {
        std::string ok;
        std::string overflow;
    } cases[] = {
        // Nested parentheses, and with blanks inside each pair.
        {Repeat("(", 27) + "1" + Repeat(")", 27), Repeat("(", 28) + "1" + Repeat(")", 28)},
        {Repeat("( ", 28) + "1" + Repeat(" )", 28), Repeat("( ", 29) + "1" + Repeat(" )", 29)},
        // Fraction digits.
        {"1." + Repeat("1", 29), "1." + Repeat("1", 30)},
        // Unary minus signs.
        {Repeat("-", 27) + "1", Repeat("-", 28) + "1"},
        // Numbers joined by ^.
        {"1" + Repeat("^1", 13), "1" + Repeat("^1", 14)},
        // Nested calls of log.
        {Repeat("log(", 13) + "1" + Repeat(")", 13), Repeat("log(", 14) + "1" + Repeat(")", 14)},
        // Nested 1+( levels.
        {Repeat("1+(", 9) + "1" + Repeat(")", 9), Repeat("1+(", 10) + "1" + Repeat(")", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ok);
        const SResult ok = Compute(c.ok);
        EXPECT_FALSE(ok.bParseError) << ok.lines;
        const SResult over = Compute(c.overflow);
        EXPECT_TRUE(over.bParseError);
        EXPECT_EQ(over.lines, "Parser stack overflow.\n");
    }
    // An odd number of signs must leave -1, so the deepest formula is also evaluated correctly and
    // not just accepted.
    EXPECT_EQ(Compute(Repeat("-", 27) + "1").value, -1.0);
    EXPECT_EQ(Compute("2" + Repeat("^1", 13)).value, 2.0);
}

// Operators that group from the left are reduced as they are read, so 9999 additions need no more
// stack than a few. Powers group from the right and must wait, which is why 14 of them overflow in
// the test above.
TEST(SymExpression, LeftRecursionDoesNotGrowTheStack)
{
    const SResult sum = Compute("1" + Repeat("+1", 9999));
    EXPECT_FALSE(sum.bParseError) << sum.lines;
    EXPECT_EQ(sum.value, 10000.0);
    const SResult product = Compute("2" + Repeat(" * 1", 5000) + " / 4");
    EXPECT_FALSE(product.bParseError);
    EXPECT_EQ(product.value, 0.5);
    // A long integer within range and a long name.
    EXPECT_EQ(Compute("000000000000000000000000000000000000000042").value, 42.0);
    // The longest name allowed: 255 characters are reported in full as an unknown constant, and
    // the next test shows that one more ends the parse.
    const SResult name = Compute(Repeat("a", 255));
    EXPECT_EQ(name.lines, "Unknown constant: '" + Repeat("a", 255) + "'\n");
}

// Unlike an unknown name, this stops the parse: there is no "Unknown constant" line and the "+1"
// does not count towards the value.
TEST(SymExpression, ANameOfMoreThan255CharactersEndsTheParse)
{
    const SResult r = Compute(Repeat("b", 256) + "+1");
    EXPECT_TRUE(r.bParseError);
    EXPECT_EQ(r.lines, "Name longer than 255 characters\n");
    EXPECT_EQ(r.value, 0.0);
}

// A context with variables, as the report contexts make them.
class CVariableContext : public CSymExpressionContext {
public:
    std::map<std::string, double> values;

    // Variables are looked up first and everything else is left to the base class, so pi stays
    // known.
    bool IsConstant(const std::string& name) override
    {
        return values.count(name) != 0 || CSymExpressionContext::IsConstant(name);
    }
    CSymExpression MakeConstant(const std::string& name) override
    {
        // The node keeps only the name. The value is fetched through GetVariableValue at each
        // evaluation, so a parsed formula follows later changes.
        if (values.count(name) != 0)
            return CSymExpression(new CSymExpressionImpVar(name));
        return CSymExpressionContext::MakeConstant(name);
    }
    double GetVariableValue(const std::string& name, bool& bError) override
    {
        // Uses find and not the index operator, which would add a missing name with the value 0
        // and hide the error.
        const auto it = values.find(name);
        if (it == values.end()) {
            bError = true;
            return 0.0;
        }
        return it->second;
    }
};

// One parsed formula is evaluated three times. With a = 1 and b = 3 it gives 2*4^0.5 = 4; with b =
// 15 it gives 2*16^0.5 = 8, without a new parse.
TEST(SymExpression, ContextsAddVariablesReadAtEvaluation)
{
    CVariableContext context;
    context.values = {{"a", 1.0}, {"b", 3.0}};
    bool bError = false;
    CStr lines;
    const CSymExpression e = ParseSymExpression("2*(a+b)^0.5 + pi*0", context, bError, lines);
    ASSERT_FALSE(bError);
    bool bEval = false;
    EXPECT_EQ(e.Evaluate(context, bEval), 4.0);
    context.values["b"] = 15.0;
    EXPECT_EQ(e.Evaluate(context, bEval), 8.0);
    EXPECT_FALSE(bEval);
    // A variable the context no longer knows fails the evaluation.
    context.values.erase("a");
    EXPECT_EQ(e.Evaluate(context, bEval), 0.0);
    EXPECT_TRUE(bEval);
}

// Copying a handle shares its node and raises the count. The node is at 1 for a, 2 with b, and 4
// once the sum holds it as both operands. Leaving the block releases sum and b and brings it back
// to 1.
TEST(SymExpression, HandlesShareNodesAndCountReferences)
{
    const CSymExpression a(2.0);
    EXPECT_EQ(a.GetImp()->m_nRefCount, 1);
    {
        CSymExpression b = a;
        EXPECT_EQ(a.GetImp(), b.GetImp());
        EXPECT_EQ(a.GetImp()->m_nRefCount, 2);
        const CSymExpression sum(new CSymExpressionImpBinary(a, CSymExpressionImpBinary::kAdd, b));
        EXPECT_EQ(a.GetImp()->m_nRefCount, 4);
        // Self-assignment goes through a reference to b. The count must stay at 4: a release
        // without a matching new reference would free the node too early.
        const CSymExpression& self = b;
        b = self; // self-assignment keeps the node
        EXPECT_EQ(a.GetImp()->m_nRefCount, 4);
        CSymExpressionContext context;
        bool bError = false;
        EXPECT_EQ(sum.Evaluate(context, bError), 4.0);
    }
    EXPECT_EQ(a.GetImp()->m_nRefCount, 1);
    // Unknown operation codes fail the evaluation.
    CSymExpressionContext context;
    bool bError = false;
    EXPECT_EQ(CSymExpression(new CSymExpressionImpUnary(7, a)).Evaluate(context, bError), 0.0);
    EXPECT_TRUE(bError);
    // The flag is reset, so that the binary case has to report its own error and cannot pass on
    // the one left by the unary case.
    bError = false;
    EXPECT_EQ(CSymExpression(new CSymExpressionImpBinary(a, 9, a)).Evaluate(context, bError), 0.0);
    EXPECT_TRUE(bError);
}

} // namespace
