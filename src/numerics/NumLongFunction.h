#pragma once
// Long numeric computations that run in steps.
//
// A CNumLongFunction allocates its work arrays, performs one portion of the
// computation per Step (nonzero while more steps are needed, 0 when done)
// and releases its work arrays. The stepping belongs to the driver, which
// keeps the run state in the function: 0 idle, 1 allocated and running,
// 2 finished. A caller can interleave the steps with other work, or run the
// computation to its end at once.

class CNumLongFunction {
public:
    enum : int { StateIdle = 0, StateRunning = 1, StateFinished = 2 };

    CNumLongFunction() = default;
    CNumLongFunction(const CNumLongFunction&) = default;
    CNumLongFunction& operator=(const CNumLongFunction&) = default;

    // Virtual operations in slot order.
    virtual ~CNumLongFunction();
    // Sizes the work arrays for the current problem.
    virtual void Allocate() = 0;
    // Frees the work arrays.
    virtual void Release() = 0;
    // One portion of the computation: nonzero while more steps are needed,
    // 0 when the computation has finished.
    virtual int Step() = 0;

    int GetRunState() const { return m_nRunState; }
    bool IsFinished() const { return m_nRunState == StateFinished; }

private:
    friend class CNumLongFunctionDriver;
    int m_nRunState = StateIdle;
};

// Runs a CNumLongFunction in steps.
class CNumLongFunctionDriver {
public:
    explicit CNumLongFunctionDriver(CNumLongFunction& function) : m_function(function) {}

    // Idle: Allocate and go to running. Running: Step, and when that returns
    // 0 go to finished and Release. True when the computation has finished.
    bool SingleStep();
    // Repeats SingleStep until the computation has finished.
    void RunToEnd();
    // A running computation is released and goes back to idle.
    void Abort();
    // Aborts a running computation, otherwise goes back to idle.
    void Reset();

    // The same operations on a function without keeping a driver object.
    static bool SingleStep(CNumLongFunction& function);
    static void RunToEnd(CNumLongFunction& function);
    static void Abort(CNumLongFunction& function);
    static void Reset(CNumLongFunction& function);

private:
    CNumLongFunction& m_function;
};
