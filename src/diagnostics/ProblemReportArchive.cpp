/*
 * Builds the problem report's zip and the names and bytes that go into it. WriteProblemReport
 * opens the archive, then plans every entry name, because the user information is the first entry
 * and has to list all later renames. It then adds the files one by one through Add, which sorts
 * failures in two: an unreadable source is listed in the result and the work goes on, while an
 * error of the archive itself stays in the writer until Close returns it. The user information and
 * the calibration copy are temporary and are deleted as soon as they have been added.
 */
#include "diagnostics/ProblemReportArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/random.h>
#include <system_error>

#include "core/Format.h"
#include "platform/AtomicFile.h"
#include "platform/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

// "%1% in this archive is the file %2%"
constexpr UINT IDS_RENAMED_ENTRY = 5514;

void AppendUtf16(std::string& bytes, const std::u16string& text)
{
    // Writes each code unit low byte first whatever the machine's byte order: U+20AC becomes AC
    // 20. Surrogate pairs pass through as two units.
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
}

std::string Utf8(const CFileSpec& file)
{
    return file.GetPath().ToUtf8();
}

std::string LowerAscii(std::string text)
{
    // Folds only A to Z and leaves other bytes alone, so the result does not depend on the locale.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Windows opens a device for these names, with any extension.
bool IsDeviceName(const std::string& name)
{
    // Cuts at the first dot, not the last, so "NUL.tar.gz" is tested as "nul".
    const std::string base = LowerAscii(name.substr(0, name.find('.')));
    static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$", "clock$"};
    for (const char* pDevice : kDevices)
        if (base == pDevice)
            return true;
    // Exactly four characters: "com1" and "LPT9" match, "com10" and "com" do not.
    return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

// The files of the archive and the names they go in under, chosen before
// anything is written so that the user information can list the changed
// ones.
struct SEntryPlan {
    std::vector<std::string> reportFiles;
    std::string settingsFile;
    std::string infoFile;
    std::string eventDatabase;
    std::string calibrationFile;
    // Filled in archive order, because PlanEntries names the files in the order they are added.
    std::vector<SRenamedEntry> renamed;
};

SEntryPlan PlanEntries(const SProblemReportInput& input, const std::string& userEntry)
{
    SEntryPlan plan;
    // The user information's name is taken from the start, so a chosen file called
    // "userinformation.txt" becomes "userinformation-2.txt" and cannot collide with it.
    std::vector<std::string> taken{userEntry};
    auto name = [&](const CFileSpec& file) {
        const CStr original = file.GetFileName();
        std::string entry = MakeUniqueEntryName(original.ToU16String(), taken);
        // Catches both replaced characters and an added number. An empty file specification still
        // gets a planned name but is not listed, as there is no file to speak of.
        if (!file.IsEmpty() && CStr::FromUtf8(entry).ToU16String() != original.ToU16String())
            plan.renamed.push_back({entry, file.GetPath()});
        return entry;
    };
    for (const CFileSpec& file : input.reportFiles)
        plan.reportFiles.push_back(name(file));
    plan.settingsFile = name(input.settingsFile);
    plan.infoFile = name(input.infoFile);
    plan.eventDatabase = name(input.eventDatabase);
    plan.calibrationFile = name(input.calibrationFile);
    return plan;
}

bool Exists(const CFileSpec& file)
{
    std::error_code ec;
    return !file.IsEmpty() && fs::exists(fs::path(Utf8(file)), ec);
}

bool RemoveFile(const CFileSpec& file)
{
    std::error_code ec;
    // fs::remove gives false without an error when the file was not there; that counts as removed,
    // since the aim is only that nothing is left.
    return fs::remove(fs::path(Utf8(file)), ec) || (!ec && !Exists(file));
}

// Adds the file under the name; false (the file named in the result) when
// it could not be read. Archive failures are left to the writer's error.
bool Add(platform::CZipArchiveWriter& zip, SProblemReportResult& result, const std::string& entryName,
         const CFileSpec& source)
{
    if (source.IsEmpty()) {
        result.notAdded.push_back(source.GetPath());
        return false;
    }
    const int nError = zip.AddFile(entryName, Utf8(source));
    if (nError == 0) {
        result.entries.push_back(entryName);
        return true;
    }
    // With an error in the writer the source is not to blame, so it is not listed; Close reports
    // that error for the whole archive.
    if (zip.GetError() == 0)
        result.notAdded.push_back(source.GetPath());
    return false;
}

} // namespace

std::string MakeUserInformationBytes(const std::array<CStr, 6>& labels, const std::array<CStr, 6>& texts)
{
    std::string bytes("\xFF\xFE", 2);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        AppendUtf16(bytes, labels[i].ToU16String());
        // Nothing is put between label and text, so any separator has to be part of the label.
        AppendUtf16(bytes, texts[i].ToU16String());
        AppendUtf16(bytes, u"\n");
    }
    return bytes;
}

std::string MakeSafeEntryName(const std::u16string& name)
{
    std::string safe;
    safe.reserve(name.size());
    // Works on UTF-16 units, so a character outside the basic plane gives two underscores. The dot
    // rule looks at the output so far: "a...b" becomes "a._.b", because the third dot follows an
    // underscore.
    for (char16_t c : name) {
        const bool bPrintable = c >= 0x20 && c < 0x7F;
        const bool bRefused = c == u'/' || c == u'\\' || c == u':' || c == u'<' || c == u'>' || c == u'"' ||
                              c == u'|' || c == u'?' || c == u'*';
        if (!bPrintable || bRefused)
            safe.push_back('_');
        else if (c == u'.' && !safe.empty() && safe.back() == '.')
            safe.push_back('_');
        else
            safe.push_back(static_cast<char>(c));
    }
    if (safe.empty())
        return "_";
    // Only the last character needs a look: the loop has already broken up runs of dots, and
    // replacing a final blank leaves an underscore at the end.
    if (safe.back() == '.' || safe.back() == ' ')
        safe.back() = '_';
    // Tested after the other replacements, on the name that will really be used: "con." has become
    // "con_" by now and needs no prefix, while "con.txt" becomes "_con.txt".
    if (IsDeviceName(safe))
        safe.insert(safe.begin(), '_');
    return safe;
}

std::string MakeUniqueEntryName(const std::u16string& name, std::vector<std::string>& taken)
{
    const std::string safe = MakeSafeEntryName(name);
    auto isTaken = [&taken](const std::string& candidate) {
        const std::string lower = LowerAscii(candidate);
        return std::any_of(taken.begin(), taken.end(),
                           [&lower](const std::string& other) { return LowerAscii(other) == lower; });
    };
    std::string unique = safe;
    // The extension stays last; a name that begins with its only dot has
    // none.
    const std::size_t dot = safe.rfind('.');
    // With "data.txt" taken the cut is at 4 and gives "data-2.txt"; ".profile" is cut at its end
    // and gives ".profile-2".
    const std::size_t cut = dot == std::string::npos || dot == 0 ? safe.size() : dot;
    // Each try starts again from the safe name, so numbers do not pile up as "-2-3". The loop ends
    // because the list of taken names is finite.
    for (int n = 2; isTaken(unique); ++n)
        unique = safe.substr(0, cut) + "-" + std::to_string(n) + safe.substr(cut);
    taken.push_back(unique);
    return unique;
}

std::string MakeRenamedEntryLines(const std::vector<SRenamedEntry>& renamed)
{
    std::string bytes;
    for (const SRenamedEntry& entry : renamed) {
        std::u16string original;
        for (char16_t c : entry.original.ToU16String()) {
            // A Linux path may contain a line feed, which would split the entry's line in two; it
            // is written as "<U+000A>" instead. The second range covers DEL and the C1 controls.
            if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                char code[16];
                std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
                original += CStr::FromUtf8(code).ToU16String();
            } else {
                original.push_back(c);
            }
        }
        const CStr line = FormatToStr(MakeFormatFromId(IDS_RENAMED_ENTRY) % CStr::FromUtf8(entry.entryName) %
                                      CStr(original));
        AppendUtf16(bytes, line.ToU16String());
        AppendUtf16(bytes, u"\n");
    }
    return bytes;
}

void MakeLineFeeds(CStr& text)
{
    std::u16string s = text.ToU16String();
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Drops a carriage return only when a line feed follows directly. A lone one stays, and
        // "a\r\r\nb" becomes "a\r\nb".
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
            continue;
        out.push_back(s[i]);
    }
    if (out.size() != s.size())
        text = CStr(out);
}

bool MakeGuidText(std::u16string& text)
{
    unsigned char bytes[16] = {};
    std::size_t nHave = 0;
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so it is
    // called until all 16 are there; any other error gives up and leaves the text unchanged.
    while (nHave < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + nHave, sizeof bytes - nHave, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nHave += static_cast<std::size_t>(n);
    }
    // The text is 38 characters long (32 digits, 4 hyphens, 2 braces), which fits with its
    // terminating zero.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    text = CStr::FromUtf8(buffer).ToU16String();
    return true;
}

SProblemReportResult WriteProblemReport(const SProblemReportInput& input)
{
    SProblemReportResult result;
    platform::CZipArchiveWriter zip;
    // A failure here returns before any temporary file is written, so there is nothing to tidy up.
    if (const int nError = zip.Create(Utf8(input.archive)); nError != 0) {
        result.nError = nError;
        return result;
    }

    // Every entry's name first: the user information lists those that had
    // to change.
    const std::string userEntry =
        MakeSafeEntryName(std::u16string(kUserInformationName) + u"." + kUserInformationExtension);
    const SEntryPlan plan = PlanEntries(input, userEntry);
    result.renamed = plan.renamed;

    // The user information: written, added, deleted.
    const std::string userBytes = input.userInformationBytes + MakeRenamedEntryLines(plan.renamed);
    // The renamed lines are already part of userBytes, so the planning above has to come first.
    // When the path is empty, the entry's name stands in for it in the list of files left out.
    if (input.userInformationFile.IsEmpty() ||
        platform::WriteFileAtomically(Utf8(input.userInformationFile), userBytes) != 0) {
        result.notAdded.push_back(input.userInformationFile.IsEmpty() ? CStr::FromUtf8(userEntry)
                                                                      : input.userInformationFile.GetPath());
    } else {
        (void)Add(zip, result, userEntry, input.userInformationFile);
        // Deleted even when adding it failed. This happens before Close, so AddFile must be
        // finished with the source when it returns.
        if (!RemoveFile(input.userInformationFile))
            result.notRemoved.push_back(input.userInformationFile.GetPath());
    }

    // The plan holds one name per report file at the same index, including files that turn out to
    // be unreadable.
    for (std::size_t i = 0; i < input.reportFiles.size(); ++i)
        (void)Add(zip, result, plan.reportFiles[i], input.reportFiles[i]);

    (void)Add(zip, result, plan.settingsFile, input.settingsFile);

    // The information file as it is now; a failed write was told by the
    // unit, and an older file is not sent in its place.
    if (!input.writeInfoFile || input.writeInfoFile())
        (void)Add(zip, result, plan.infoFile, input.infoFile);
    else
        result.notAdded.push_back(input.infoFile.GetPath());

    (void)Add(zip, result, plan.eventDatabase, input.eventDatabase);

    // The calibration copy through a copy of its own, so that the unit may
    // go on writing the file meanwhile.
    std::u16string guid;
    // The name must be fresh, because the copy below overwrites an existing file of that name and
    // is deleted afterwards. Without one the calibration file is left out.
    const bool bGuid = input.makeGuid ? input.makeGuid(guid) : MakeGuidText(guid);
    if (!bGuid || input.calibrationFile.IsEmpty()) {
        result.notAdded.push_back(input.calibrationFile.GetPath());
    } else {
        CFileSpec copy(input.calibrationFile);
        // Only the base name changes, so the copy stays in the calibration file's folder.
        copy.SetBaseName(CStr(guid));
        std::error_code ec;
        fs::copy_file(fs::path(Utf8(input.calibrationFile)), fs::path(Utf8(copy)),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            result.notAdded.push_back(input.calibrationFile.GetPath());
            // A copy that broke off may have left part of a file behind, which is removed here.
            if (Exists(copy) && !RemoveFile(copy))
                result.notRemoved.push_back(copy.GetPath());
        } else {
            if (!Add(zip, result, plan.calibrationFile, copy) && zip.GetError() == 0) {
                // Named by the calibration file, not by its copy.
                result.notAdded.back() = input.calibrationFile.GetPath();
            }
            if (!RemoveFile(copy))
                result.notRemoved.push_back(copy.GetPath());
        }
    }

    // Entries are cleared on failure because no archive holds them; the lists of files left out,
    // not deleted and renamed are kept for the caller.
    result.nError = zip.Close();
    if (result.nError != 0)
        result.entries.clear();
    return result;
}
