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
// feed alone (0A 00). When an entry's name had to be changed (see
// MakeSafeEntryName), one more line per such entry follows: string 5514 with
// the name in the archive and the file's original path.
//
// Entry names come from file names and the unit's serial number, which may
// hold anything a Linux file name may hold. Every entry name is made safe
// for every unzipper before anything is written: it names a file in the
// folder the archive is unpacked into on any system, and the names are
// unique inside the archive even where case does not count.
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

// An entry whose name differs from its file's name.
struct SRenamedEntry {
    std::string entryName;   // the name in the archive
    CStr original;           // the file's path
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
    // The entries whose names had to change, in the order of the archive.
    std::vector<SRenamedEntry> renamed;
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
// The name as an entry name that every unzipper writes inside its target
// folder, on Windows as elsewhere. Only printable ASCII stays: any other
// character, a separator of any system ('/', '\'), a drive or stream colon
// and the characters Windows refuses in a name ('<', '>', '"', '|', '?',
// '*') each become '_'. Of two dots in a row the second becomes '_' (no
// ".."); a trailing dot or blank, which Windows drops, becomes '_'; a device
// name of Windows ("CON", "NUL.txt" ...) gets a '_' in front; an empty name
// is "_".
std::string MakeSafeEntryName(const std::u16string& name);
// MakeSafeEntryName, then, when an earlier entry (in `taken`, compared
// without regard to case) has the name, "-2", "-3" ... before the
// extension. The name returned is added to `taken`.
std::string MakeUniqueEntryName(const std::u16string& name, std::vector<std::string>& taken);
// The lines that list renamed entries in "UserInformation.TXT": for each,
// the format (string 5514) with the entry's name and the original path,
// whose control characters are written as "<U+XXXX>", then a line feed; in
// UTF-16LE without a byte-order mark.
std::string MakeRenamedEntryLines(const std::vector<SRenamedEntry>& renamed);
// Writes the archive (see above).
SProblemReportResult WriteProblemReport(const SProblemReportInput& input);
