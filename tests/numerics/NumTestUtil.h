#pragma once
// Small helpers of the numeric-library tests: an array of given values, a
// byte string of given bytes and the reference tables in tests/data.
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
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

// The text of tests/data/numerics/<name> without its comment lines (those
// beginning with '#'), as a stream of tokens; empty when the file cannot be
// read (the test then fails on its first expected value).
inline std::istringstream ReferenceData(const std::string& name)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    std::ifstream file(std::string(source != nullptr ? source : "tests") + "/data/numerics/" + name);
    std::string text;
    std::string line;
    while (std::getline(file, line))
        if (line.empty() || line[0] != '#')
            text += line + "\n";
    return std::istringstream(text);
}

// |actual - expected| <= tolerance x |expected|, or <= tolerance when
// expected is 0.
inline bool NearRelative(double actual, double expected, double tolerance)
{
    const double scale = expected != 0 ? (expected < 0 ? -expected : expected) : 1.0;
    const double difference = actual - expected;
    return (difference < 0 ? -difference : difference) <= tolerance * scale;
}

} // namespace numtest
