// Fuzz target: arbitrary bytes read as a Python script file, as a slot's
// settings record, as a report's script list and as the user-defined report
// type's whole record; a record that reads writes back with its own size and
// reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "udr/UDRConfig.h"
#include "udr/UDRScripts.h"
#include "udr/UserDefReportType.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Write(CDataContainer& record)
{
    std::ostringstream os(std::ios::binary);
    Check(record.Write(os) != 0);
    Check(os.str().size() == record.GetSize());
    return os.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SScriptFile file = DecodeScriptBytes(data, size, CStr(u"fuzz"));
    if (file.result == EScriptFileResult::Ok || file.result == EScriptFileResult::NonAscii)
        Check(file.name == CStr(u"fuzz"));

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        SUDRConfig config;
        std::istringstream is(bytes, std::ios::binary);
        if (config.Read(is) != 0) {
            const std::string again = Write(config);
            SUDRConfig copy;
            std::istringstream is2(again, std::ios::binary);
            Check(copy.Read(is2) != 0);
            Check(Write(copy) == again);
        }
    }
    {
        CUDRScripts scripts(10);
        std::istringstream is(bytes, std::ios::binary);
        if (scripts.Read(is) != 0) {
            const std::string again = Write(scripts);
            CUDRScripts copy(10);
            std::istringstream is2(again, std::ios::binary);
            Check(copy.Read(is2) != 0);
            Check(Write(copy) == again);
            Check(copy.GetNextId() == scripts.GetNextId());
        }
    }
    {
        CUserDefReportType type;
        std::istringstream is(bytes, std::ios::binary);
        if (type.Read(is) != 0) {
            const std::string again = Write(type);
            CUserDefReportType copy;
            std::istringstream is2(again, std::ios::binary);
            Check(copy.Read(is2) != 0);
            Check(Write(copy) == again);
        }
    }
    return 0;
}
