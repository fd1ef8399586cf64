#include "diagnostics/ProblemReportArchive.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/random.h>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

void AppendUtf16(std::string& bytes, const std::u16string& text)
{
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
}

std::string Utf8(const CFileSpec& file)
{
    return file.GetPath().ToUtf8();
}

// The entry name: the file's name with its extension.
std::string EntryName(const CFileSpec& file)
{
    return file.GetFileName().ToUtf8();
}

bool Exists(const CFileSpec& file)
{
    std::error_code ec;
    return !file.IsEmpty() && fs::exists(fs::path(Utf8(file)), ec);
}

bool RemoveFile(const CFileSpec& file)
{
    std::error_code ec;
    return fs::remove(fs::path(Utf8(file)), ec) || (!ec && !Exists(file));
}

// Adds the file under the name; false (the file named in the result) when
// it could not be read. Archive failures are left to the writer's error.
bool Add(platform::CZipArchiveWriter& zip, SProblemReportResult& result, const std::string& entryName,
         const CFileSpec& source)
{
    if (source.IsEmpty()) {
        result.notAdded.push_back(CStr::FromUtf8(entryName));
        return false;
    }
    const int nError = zip.AddFile(entryName, Utf8(source));
    if (nError == 0) {
        result.entries.push_back(entryName);
        return true;
    }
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
        AppendUtf16(bytes, texts[i].ToU16String());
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
    while (nHave < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + nHave, sizeof bytes - nHave, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nHave += static_cast<std::size_t>(n);
    }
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
    if (const int nError = zip.Create(Utf8(input.archive)); nError != 0) {
        result.nError = nError;
        return result;
    }

    // The user information: written, added, deleted.
    const std::string userEntry = EntryName(input.userInformationFile);
    if (input.userInformationFile.IsEmpty() ||
        platform::WriteFileAtomically(Utf8(input.userInformationFile), input.userInformationBytes) != 0) {
        result.notAdded.push_back(input.userInformationFile.IsEmpty() ? CStr::FromUtf8(userEntry)
                                                                      : input.userInformationFile.GetPath());
    } else {
        (void)Add(zip, result, userEntry, input.userInformationFile);
        if (!RemoveFile(input.userInformationFile))
            result.notRemoved.push_back(input.userInformationFile.GetPath());
    }

    for (const CFileSpec& file : input.reportFiles)
        (void)Add(zip, result, EntryName(file), file);

    (void)Add(zip, result, EntryName(input.settingsFile), input.settingsFile);

    // The information file as it is now; a failed write was told by the
    // unit, and an older file is not sent in its place.
    if (!input.writeInfoFile || input.writeInfoFile())
        (void)Add(zip, result, EntryName(input.infoFile), input.infoFile);
    else
        result.notAdded.push_back(input.infoFile.GetPath());

    (void)Add(zip, result, EntryName(input.eventDatabase), input.eventDatabase);

    // The calibration copy through a copy of its own, so that the unit may
    // go on writing the file meanwhile.
    std::u16string guid;
    const bool bGuid = input.makeGuid ? input.makeGuid(guid) : MakeGuidText(guid);
    if (!bGuid || input.calibrationFile.IsEmpty()) {
        result.notAdded.push_back(input.calibrationFile.GetPath());
    } else {
        CFileSpec copy(input.calibrationFile);
        copy.SetBaseName(CStr(guid));
        std::error_code ec;
        fs::copy_file(fs::path(Utf8(input.calibrationFile)), fs::path(Utf8(copy)),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            result.notAdded.push_back(input.calibrationFile.GetPath());
            if (Exists(copy) && !RemoveFile(copy))
                result.notRemoved.push_back(copy.GetPath());
        } else {
            if (!Add(zip, result, EntryName(input.calibrationFile), copy) && zip.GetError() == 0) {
                // Named by the calibration file, not by its copy.
                result.notAdded.back() = input.calibrationFile.GetPath();
            }
            if (!RemoveFile(copy))
                result.notRemoved.push_back(copy.GetPath());
        }
    }

    result.nError = zip.Close();
    if (result.nError != 0)
        result.entries.clear();
    return result;
}
