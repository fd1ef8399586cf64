/*
 * Answers whether a report may be edited, from the user mode, the secured-mode option key and the
 * folder a file lies in. Without a file subsystem, default location or folder to compare, the
 * checks that need them answer false.
 */
#include "reports/framework/ReportEditRules.h"

#include <filesystem>
#include <system_error>

#include "core/OptionKeys.h"
#include "storage/FileSubsystem.h"

namespace {

std::filesystem::path CanonicalFolder(const std::u16string& folder)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(folder), ec);
    if (ec)
        p = std::filesystem::path(folder).lexically_normal();
    // A trailing separator leaves an empty filename, so "C:\data\" is cut to "C:\data"; the
    // has_relative_path test ends the loop at a root, whose parent is itself.
    while (p.has_relative_path() && p.filename().empty())
        p = p.parent_path();
    return p;
}

} // namespace

bool IsRestrictedUser()
{
    const CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles != nullptr && pFiles->IsRestrictUser() != 0;
}

bool SameFolder(const CStr& first, const CStr& second)
{
    if (first.IsEmpty() || second.IsEmpty())
        return false;
    return CanonicalFolder(first.ToU16String()) == CanonicalFolder(second.ToU16String());
}

bool IsSecuredDataFile(const CFileSpec& file)
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return false;
    const CDataLocation* pOwn = CFileSubsystem::GetDefaultLocation();
    if (pOwn == nullptr || file.IsEmpty())
        return false;
    return SameFolder(file.GetDriveDirectory(), pOwn->GetFolder());
}
