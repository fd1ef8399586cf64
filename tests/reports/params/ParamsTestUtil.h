#pragma once
// Helpers of the report-parameter tests: records built byte by byte, writes
// and reads through strings, and the reference scripts run by python3.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "core/Str.h"

namespace ptest {

inline std::string U(const CStr& s) { return s.ToUtf8(); }

// Little-endian record bytes.
class Bytes {
public:
    Bytes& U8(int v) { m_s.push_back(static_cast<char>(v)); return *this; }
    Bytes& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& F64(double d)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof d);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<int>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    // The string record: E0, u16 1, u32 byte count (with the terminating
    // zero; 0 for an empty text), the UTF-16LE text and its zero.
    Bytes& Str(const std::u16string& text)
    {
        U8(0xE0).U16(1);
        if (text.empty())
            return U32(0);
        U32(static_cast<std::uint32_t>(2 * text.size() + 2));
        for (char16_t c : text)
            U16(c);
        return U16(0);
    }
    Bytes& Raw(const std::string& s) { m_s += s; return *this; }
    const std::string& str() const { return m_s; }

private:
    std::string m_s;
};

// When HALDEN_FUZZ_SEED_DIR names a folder, the records the tests write are
// kept there as seeds of the fuzz target; the first byte names the record
// (0 to 5 the equation kinds, 6 the Horvath-Kawazoe parameters).
inline void SaveFuzzSeed(int kind, const std::string& bytes)
{
    if (bytes.empty())
        return;
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("params_" + std::to_string(++s_nSeed) + ".bin", std::string(1, static_cast<char>(kind)) + bytes);
}

template <class T>
std::string Written(T& object, int seedKind = -1)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_TRUE(object.Write(os));
    if (seedKind >= 0)
        SaveFuzzSeed(seedKind, os.str());
    return os.str();
}

template <class T>
unsigned ReadFrom(T& object, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return object.Read(is);
}

inline std::string SourceFolder()
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    return source != nullptr ? source : "tests";
}

// The output lines of /usr/bin/python3 with the arguments.
inline std::vector<std::string> RunPython(const std::string& arguments)
{
    const std::string command = "/usr/bin/python3 " + arguments + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << text;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);)
        lines.push_back(line);
    return lines;
}

} // namespace ptest
