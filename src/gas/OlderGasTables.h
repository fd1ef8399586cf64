#pragma once
// The gases of the sample records of two older analyzer families, by the
// gas code such a record stores. One entry of each table is the user's own
// gas, whose name and symbol the older programs kept in a gas file of their
// own ("GASDAT.DAT" for "SI" records, "GASDATM.DAT" for "SM" records); the
// import of older data replaces that entry from the file before it reads
// a record.
//
//   "SI" gases: 0 Nitrogen / N2, 1 Other / OTH (the user's gas), 2 Argon /
//               Ar, 3 Oxygen / O2, 4 Krypton / Kr
//   "SM" gases: 0 Other / OTH (the user's gas), 1 Argon / Ar, 2 Carbon
//               Dioxide / CO2, 3 Nitrogen / N2
//
// Program-wide; user-interface thread only.
#include "core/Str.h"

struct SOlderGas {
    CStr name;     // at most 40 characters
    CStr symbol;   // at most 5 characters
};

namespace NOlderGases {

inline constexpr int kMaxNameLength = 40;
inline constexpr int kMaxSymbolLength = 5;
inline constexpr int kSiUserGas = 1;
inline constexpr int kSmUserGas = 0;

// The entry of a gas code; an empty name and symbol for a code the table
// lacks.
SOlderGas GetSiGas(int nCode);
SOlderGas GetSmGas(int nCode);
// Replace the user's gas (texts longer than the limits are cut).
void SetSiUserGas(const CStr& name, const CStr& symbol);
void SetSmUserGas(const CStr& name, const CStr& symbol);
// Both tables as the program starts.
void ResetTables();

} // namespace NOlderGases
