#pragma once
// Small helpers of the core tests: bytes of a stream as a vector, and a
// stream over a byte list.
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace coretest {

inline std::vector<unsigned char> Bytes(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

inline std::string ToString(std::initializer_list<unsigned> bytes) {
    std::string s;
    for (unsigned b : bytes) {
        s.push_back(static_cast<char>(static_cast<unsigned char>(b)));
    }
    return s;
}

inline std::istringstream InStream(const std::string& bytes) {
    return std::istringstream(bytes, std::ios::in | std::ios::binary);
}

inline std::ostringstream OutStream() { return std::ostringstream(std::ios::out | std::ios::binary); }

// Bytes consumed so far from a stream that may have failed.
inline std::streamoff Consumed(std::istringstream& is) {
    is.clear();
    return static_cast<std::streamoff>(is.tellg());
}

} // namespace coretest
