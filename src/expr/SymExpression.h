#pragma once
// The formula engine: a formula text such as 2*(a+b)^0.5 becomes a tree of
// reference-counted nodes that computes its value on demand.
//
// The language: numbers (1, 1.5, .5, 5., 1e5, 3.14e-2, 1.E+3), names
// (letters, digits and underscores, starting with a letter or underscore),
// one-argument function calls name(x), + - * / ^, unary minus and
// parentheses. ^ binds tightest and is right-associative; unary minus applies
// to a factor, so -2^2 is (-2)^2 and 2^-3 is 2^(-3). Blanks may stand at the
// start and after every operator, parenthesis, number and name.
//
// The context decides what a name means: the base context knows the
// constant "pi" and the functions "exp" and "log"; report contexts add their
// variables. Nodes are reference counted without atomics: a tree belongs to
// one thread.
#include <cstdint>
#include <string>

#include "core/Str.h"

class CSymExpressionContext;

// The root of every node.
class CSymExpressionImp {
public:
    CSymExpressionImp() = default;
    CSymExpressionImp(const CSymExpressionImp&) = delete;
    CSymExpressionImp& operator=(const CSymExpressionImp&) = delete;

    // The node's value; a failed evaluation sets bError and yields 0.0.
    virtual double Evaluate(CSymExpressionContext& context, bool& bError) const = 0;
    virtual ~CSymExpressionImp() = default;

    std::int32_t m_nRefCount = 1;
};

// A handle to one node; copies share the node.
class CSymExpression {
public:
    CSymExpression();                          // a constant 0
    CSymExpression(double value);              // a new constant node
    explicit CSymExpression(CSymExpressionImp* newNode); // adopts a node made with new
    CSymExpression(const CSymExpression& other);
    CSymExpression& operator=(const CSymExpression& other);
    ~CSymExpression();

    // The flag is to be false at the start; a failed evaluation sets it and
    // yields 0.0.
    double Evaluate(CSymExpressionContext& context, bool& bError) const;

    const CSymExpressionImp* GetImp() const { return m_pImp; }

private:
    void Release();

    CSymExpressionImp* m_pImp;
};

class CSymExpressionImpConst : public CSymExpressionImp {
public:
    explicit CSymExpressionImpConst(double value) : m_value(value) {}
    double Evaluate(CSymExpressionContext& context, bool& bError) const override;
    double m_value;
};

class CSymExpressionImpUnary : public CSymExpressionImp {
public:
    enum EOperation { kNegate = 0, kLog = 1, kExp = 2 };
    CSymExpressionImpUnary(int nOperation, const CSymExpression& operand)
        : m_nOperation(nOperation), m_operand(operand) {}
    double Evaluate(CSymExpressionContext& context, bool& bError) const override;
    std::int32_t m_nOperation;
    CSymExpression m_operand;
};

class CSymExpressionImpBinary : public CSymExpressionImp {
public:
    enum EOperation { kMultiply = 0, kDivide = 1, kAdd = 2, kSubtract = 3, kPower = 4 };
    CSymExpressionImpBinary(const CSymExpression& left, int nOperation, const CSymExpression& right)
        : m_left(left), m_nOperation(nOperation), m_right(right) {}
    double Evaluate(CSymExpressionContext& context, bool& bError) const override;
    CSymExpression m_left;
    std::int32_t m_nOperation;
    CSymExpression m_right;
};

// A named value that a context supplies at evaluation time (the report
// contexts make these for their variables).
class CSymExpressionImpVar : public CSymExpressionImp {
public:
    explicit CSymExpressionImpVar(std::string name) : m_name(std::move(name)) {}
    // Asks the context for the value (CSymExpressionContext::GetVariableValue).
    double Evaluate(CSymExpressionContext& context, bool& bError) const override;
    std::string m_name;
};

// What a name means. Names are compared exactly, letter case included.
class CSymExpressionContext {
public:
    virtual ~CSymExpressionContext() = default;
    virtual bool IsConstant(const std::string& name);
    virtual CSymExpression MakeConstant(const std::string& name);
    virtual bool IsFunction(const std::string& name);
    virtual CSymExpression MakeFunction(const std::string& name, const CSymExpression& argument);
    // The value of a variable node; the base context knows none (error, 0.0).
    virtual double GetVariableValue(const std::string& name, bool& bError);
};

// Parses a formula. The error flag is cleared and the error text emptied
// first; every problem found appends one line (ending in a line feed) and
// sets the flag. Unknown names complete the parse (0, or the argument of an
// unknown function, in their place); a syntax error, a stack overflow or a
// name of more than 255 characters ends it. Callers test the flag before
// they use the expression (after an ending error it is a constant 0).
CSymExpression ParseSymExpression(const char* text, CSymExpressionContext& context, bool& bError,
                                  CStr& errorText);
