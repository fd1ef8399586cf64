#pragma once
// Small helpers of the numeric-library tests: an array of given values and
// a byte string of given bytes.
#include <initializer_list>
#include <string>

#include "numerics/DoubleArray.h"

namespace numtest {

inline SDoubleArray Values(std::initializer_list<double> values)
{
    SDoubleArray a(static_cast<DWORD>(values.size()));
    DWORD i = 0;
    for (double v : values)
        a[i++] = v;
    return a;
}

inline std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace numtest
