#pragma once
// The fixed-width integer names that the program's records and interfaces use.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = std::int32_t;
using __time64_t = std::int64_t;
