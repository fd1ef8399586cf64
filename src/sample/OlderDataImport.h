#pragma once
// Data files of older programs turned into samples (CGasAdsSample::
// ImportOlderData): the records those programs wrote, read whole into
// zeroed buffers of their fixed sizes, and their gas files. Every byte comes
// from outside: each field is read through COlderRecordView, which never
// leaves the buffer, and every count is kept within the room its record
// has.
//
// Records (little-endian, packed):
//   VqtRecord          19604 bytes, a "*.VQT" file from offset 0
//   OlderSampleRecord   3072 bytes, an "SI", "SM" or "SK" file from offset 0
//   OlderGasRecord       532 bytes, "GASDAT.DAT": name (16 UTF-16LE
//                      characters), symbol (4), 492 bytes no part uses
//   OlderGasRecordM      496 bytes, "GASDATM.DAT": name (16), symbol (4),
//                      16 bytes and ten entries of 44 bytes no part uses
// A file shorter than its record reads as zeros after its end. The gas
// files lie in the parent of the imported file's folder (the older
// programs kept them beside the data folder) and are found by name in any
// case; a gas file that is missing or short gives the user's gas "Other" /
// "OTH".
//
// OlderSampleRecord, the fields read here (the parts read their own):
//      0 int8   kind: 1 parameters only, 3 measured data (status 1), 4
//               entered data (status 4); 127 marks a record not read
//    104 text   the report header's caption (narrow, up to the port field)
//    193 float  sample mass (the points' quantities are per sample)
//    201 int8   to the analysis conditions (SI: its free-space flag)
//    202 block  report title and selections
//    232 float  (SM) the adsorptive's hard-sphere diameter
//    612 / 655 / 656  the analysis section of SM / SK / SI records
//    655 int8   (SM) gas code; 710 int8 (SI) gas code; 717 int8 (SK) gas:
//               0 "N2", 1 "Kr", any other "OTH"
//    660 / 694 / 695 int8  Po readings present (SM / SK / SI)
//    686, 690 float  (SM) warm and cold free space; 0: not stored
//    727 / 743 i16   the section's count of stored pressures (SM / SI, SK)
//   1739 / 1746 i16  the number of collected points (SM / SI, SK), copied
//                    over the section's count unless the kind is 1: the
//                    section's stored pressures are then the collected ones
//   2941 / 2950 i16  the number of Po readings (SM: room for 32; SI, SK:
//                    30), their floats from 2943 / 2952
// The collected points, as this program reads them (room for 200):
//   SI, SK: pressures 745 (floats), quantities 1748 (floats), Po tags 2548
//           (i16), report flags 1545 (bytes), adsorption count 2948 (i16)
//   SM:     pressures 729, quantities 1741, Po tags 2541, report flags
//           1529, adsorption count 1737
// VqtRecord: the analysis section at 256, the entered Po (float) at 8524,
// the report block at 8286; the collected points: their count (i16, room
// for 1000) at 8600, pressures (mmHg) 8604, quantities 12604, Po tags
// 16604, report flags 18604.
#include <cstddef>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "gas/OlderGasTables.h"

namespace NOlderData {

inline constexpr std::size_t kVqtRecordSize = 19604;
inline constexpr std::size_t kSampleRecordSize = 3072;
inline constexpr std::size_t kGasRecordSize = 532;
inline constexpr std::size_t kGasRecordMSize = 496;
inline constexpr BYTE kUnreadKind = 127;
inline constexpr const char16_t* kGasFile = u"GASDAT.DAT";
inline constexpr const char16_t* kGasFileM = u"GASDATM.DAT";

// Reads up to `size` bytes of the file into a zeroed buffer of that size
// (how many came, through pRead); 0, or the error number when the file
// could not be opened or read (the buffer then holds zeros).
int ReadRecordFile(const CFileSpec& spec, std::size_t size, std::vector<unsigned char>& buffer,
                   std::size_t* pRead = nullptr);

} // namespace NOlderData

// The OlderSampleRecord of the file; its kind byte is 127 when the file
// could not be opened or read. 0, or the error number.
int ReadOlderSampleRecord(std::vector<unsigned char>& buffer, const CFileSpec& spec);
// The gas file's name and symbol, or the defaults when the file cannot be
// read in full.
void ReadOlderGasRecord(SOlderGas& gas, const CFileSpec& spec);
void ReadOlderGasRecordM(SOlderGas& gas, const CFileSpec& spec);
void SetOlderGasDefaults(SOlderGas& gas);
void SetOlderGasDefaultsM(SOlderGas& gas);
// The gas file `name` in the parent of the imported file's folder, matched
// in any case (the exact name there when no entry matches).
CFileSpec FindOlderGasFile(const CFileSpec& imported, const CStr& name);
