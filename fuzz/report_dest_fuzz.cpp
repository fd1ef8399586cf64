// Fuzz target: arbitrary bytes read as report destination records.
//
// The input's first byte chooses the secured mode (bit 0) and a logged-on
// restricted user (bit 1); the rest is read as a record, version byte first.
// Whatever happens, the destination must be usable: a failed read leaves the
// defaults (screen, one copy, "*.RPT"); the destination is written again, its
// size must be what GetSize says, and it must read back to the same members
// and, when they are the same, to the same bytes. In the secured mode no kind above 2 survives,
// and a restricted user never keeps a file destination.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/LogonAccess.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "storage/ReportDest.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

WORD Restricted()
{
    return 0;
}

std::string Written(CReportDest& dest)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(dest.Write(os) != 0);
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    const std::string bytes = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    const bool secured = (mode & 1) != 0;
    const bool restricted = (mode & 2) != 0;
    if (secured)
        SetOptionKey(kOptionKeySecuredMode);
    if (restricted) {
        SystemLogSetUserName(CStr(u"fuzz"));
        SetLogonAccessFlagSource(Restricted);
    }

    CReportDest dest(1, CFileSpec(u"/a/b.pdf"), 1, 2, 2, 1);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const bool read = dest.Read(is) != 0;
    if (!read) {
        Check(dest.GetCopies() == 1 && dest.GetFileSpec().GetFileName() == CStr(u"*.RPT"));
        Check(dest.GetKind() == 0);
    }
    if (secured) {
        Check(dest.GetKind() <= 2);
        if (restricted)
            Check(dest.GetKind() <= 1);
    }
    const std::string written = Written(dest);
    Check(written.size() == dest.GetSize());
    CReportDest back(0, CFileSpec(), 0, 1, 0, 0);
    std::istringstream again(written, std::ios::in | std::ios::binary);
    Check(back.Read(again) != 0);
    Check(back.GetFileSpec() == dest.GetFileSpec());
    Check(back.GetKind() == dest.GetKind() && back.GetCopies() == dest.GetCopies() &&
          back.GetFormat() == dest.GetFormat() && back.GetReportFlag() == dest.GetReportFlag() &&
          back.GetExportFlag() == dest.GetExportFlag() && back.GetExportItem() == dest.GetExportItem());
    if (back == dest)
        Check(Written(back) == written);

    ClearOptionKey(kOptionKeySecuredMode);
    SystemLogSetUserName(CStr());
    SetLogonAccessFlagSource(nullptr);
    return 0;
}
