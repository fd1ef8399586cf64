/*
 * Drives a computation through idle, running and finished, one transition or portion of work per
 * call. The static functions hold the logic, and the member versions pass on the bound function.
 * Because the state lives in the function, different drivers can continue the same computation. A
 * finished one does no more work until Reset makes it idle.
 */
#include "numerics/NumLongFunction.h"

CNumLongFunction::~CNumLongFunction() = default;

bool CNumLongFunctionDriver::SingleStep(CNumLongFunction& function)
{
    if (function.m_nRunState == CNumLongFunction::StateIdle) {
        // The state changes only after Allocate returns, so an exception there leaves the function
        // idle. This call does no Step yet.
        function.Allocate();
        function.m_nRunState = CNumLongFunction::StateRunning;
    } else if (function.m_nRunState == CNumLongFunction::StateRunning) {
        if (function.Step() == 0) {
            function.m_nRunState = CNumLongFunction::StateFinished;
            function.Release();
        }
    }
    return function.m_nRunState == CNumLongFunction::StateFinished;
}

void CNumLongFunctionDriver::RunToEnd(CNumLongFunction& function)
{
    while (!SingleStep(function)) {
    }
}

void CNumLongFunctionDriver::Abort(CNumLongFunction& function)
{
    if (function.m_nRunState == CNumLongFunction::StateRunning) {
        function.Release();
        function.m_nRunState = CNumLongFunction::StateIdle;
    }
}

void CNumLongFunctionDriver::Reset(CNumLongFunction& function)
{
    if (function.m_nRunState == CNumLongFunction::StateRunning)
        Abort(function);
    else
        function.m_nRunState = CNumLongFunction::StateIdle;
}

bool CNumLongFunctionDriver::SingleStep()
{
    return SingleStep(m_function);
}

void CNumLongFunctionDriver::RunToEnd()
{
    RunToEnd(m_function);
}

void CNumLongFunctionDriver::Abort()
{
    Abort(m_function);
}

void CNumLongFunctionDriver::Reset()
{
    Reset(m_function);
}
