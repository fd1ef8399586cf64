#pragma once
// The problem report's archive: one zip file holding, in this order,
//   "UserInformation.TXT"   the user's details, written for the archive in
//                           the unit's folder and deleted once added
//   the chosen files        each under its name with extension
//   the settings file       the program's (user) settings file
//   "info<serial>.dat"      the unit's information file, written anew first
//   "<serial>LOG.DB3"       the unit's event-log database
//   "cal<serial>.dat"       the unit's calibration copy, added through a
//                           temporary copy "{8-4-4-4-12}.dat" (16 random
//                           bytes in hexadecimal) in the same folder, which
//                           is deleted afterwards
//
// Every step's result is checked. A file that cannot be read or copied is
// left out and named in the result; the archive goes on. The archive itself
// is written beside its path and renamed over it when complete; one that
// could not be written is removed (an older file at the path stays) and its
// error is the result's. Temporary files that could not be deleted are named
// too.
//
// "UserInformation.TXT" is UTF-16LE with the byte-order mark FF FE: six
// lines, each a label (strings 5500 to 5505) and its text, ended by a line
// feed alone (0A 00).
//
// No Qt here.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"

struct SProblemReportInput {
    CFileSpec archive;
    // Where the user information is written (the unit's folder).
    CFileSpec userInformationFile;
    std::string userInformationBytes;
    std::vector<CFileSpec> reportFiles;
    CFileSpec settingsFile;
    // The unit's information file and what writes it anew (none: the file
    // is added as it is).
    CFileSpec infoFile;
    std::function<bool()> writeInfoFile;
    CFileSpec eventDatabase;
    CFileSpec calibrationFile;
    // The temporary copy's base name ("{...}"); false when none can be made.
    // None: MakeGuidText.
    std::function<bool(std::u16string&)> makeGuid;
};

struct SProblemReportResult {
    // 0 when the archive is in place, else the errno of its failure.
    int nError = 0;
    // The entries, in the order they were added.
    std::vector<std::string> entries;
    // Paths of files that could not be added (the user information, a
    // chosen file, the settings file ...).
    std::vector<CStr> notAdded;
    // Paths of temporary files that could not be deleted.
    std::vector<CStr> notRemoved;
};

// The entry name of "UserInformation.TXT".
constexpr const char16_t* kUserInformationName = u"UserInformation";
constexpr const char16_t* kUserInformationExtension = u"TXT";

// The bytes of "UserInformation.TXT": FF FE, then for each of the six lines
// its label and its text in UTF-16LE, each line ended by 0A 00. The texts
// are taken as they are (the caller has made their line ends "\n").
std::string MakeUserInformationBytes(const std::array<CStr, 6>& labels, const std::array<CStr, 6>& texts);
// Replaces every "\r\n" of the text by "\n".
void MakeLineFeeds(CStr& text);
// 16 random bytes (getrandom) as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// in upper-case hexadecimal; false when no random bytes could be had.
bool MakeGuidText(std::u16string& text);
// Writes the archive (see above).
SProblemReportResult WriteProblemReport(const SProblemReportInput& input);
