// Fuzz target: arbitrary bytes read as the Freundlich report type's settings
// record (version byte first) and handed to its three older-record hooks.
//
// A record that reads must write again with exactly GetSize bytes, and the
// written record must read back into a fresh type and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "reports/framework/ReportKinds.h"
#include "reports/surface/FreundlichReportType.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::unique_ptr<CFreundlich> NewType()
{
    return std::make_unique<CFreundlich>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH));
}

std::string Written(CFreundlich& type)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(type.Write(os) != 0);
    const std::string bytes = os.str();
    Check(bytes.size() == type.GetSize());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    auto type = NewType();
    std::istringstream is(input, std::ios::in | std::ios::binary);
    const bool bRead = type->Read(is) != 0;
    const std::string first = Written(*type);
    if (bRead) {
        auto again = NewType();
        std::istringstream back(first, std::ios::in | std::ios::binary);
        Check(again->Read(back) != 0);
        Check(Written(*again) == first);
    }
    for (auto kind : {CEditReportType::LEGACY_VQT, CEditReportType::LEGACY_SM, CEditReportType::LEGACY_SI}) {
        auto hooked = NewType();
        hooked->ImportLegacyOptions(kind, data, size);
        Written(*hooked);
    }
    return 0;
}
