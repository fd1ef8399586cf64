// Fuzz target: arbitrary bytes parsed as a formula and evaluated.
//
// The parse must end (accepted, or with error lines that each end in a line
// feed), never write past its stacks, and an accepted formula must evaluate;
// an error-free parse must have left no lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "expr/SymExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // ends at the first zero byte
    CSymExpressionContext context;
    bool bError = true;
    CStr lines;
    const CSymExpression e = ParseSymExpression(text.c_str(), context, bError, lines);
    const std::u16string& t = lines.ToU16String();
    if (bError != !t.empty() || (!t.empty() && t.back() != u'\n'))
        std::abort();
    bool bEvalError = false;
    (void)e.Evaluate(context, bEvalError);
    return 0;
}
