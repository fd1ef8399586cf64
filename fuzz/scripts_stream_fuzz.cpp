// Arbitrary bytes read as a stored analyzer step script (every step the
// analyzer kind installs as a prototype); what was read is written again
// and must be as long as GetSize says, and read back the same.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = [] {
        InstallHaldenScriptKind();
        return true;
    }();
    (void)installed;
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size));
    script.Read(is);
    std::ostringstream os;
    if (script.Write(os) == 0 || os.str().size() != script.GetSize())
        std::abort();
    CScrAnlScript back(CScrInstrumentKind::KIND_ANALYZER);
    std::istringstream again(os.str());
    if (back.Read(again) == 0 || back.GetStepCount() != script.GetStepCount())
        std::abort();
    return 0;
}
