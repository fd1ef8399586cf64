// Arbitrary bytes read as a stored degas-unit step script (every step kind
// of script kind 1): what was read is written again, as long as GetSize
// says, and read back with as many steps; its record sets are registered,
// it compiles into a small degas-unit script and every step gives its list
// lines.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "degas/unit/ScrDGXSteps.h"
#include "degas/unit/ScrScriptDGX.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = [] {
        RegisterDegixScriptKind();
        return true;
    }();
    (void)installed;
    CScrAnlScript script(CScrInstrumentKind::KIND_DEGAS);
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size));
    script.Read(is);
    std::ostringstream os;
    if (script.Write(os) == 0 || os.str().size() != script.GetSize())
        std::abort();
    CScrAnlScript back(CScrInstrumentKind::KIND_DEGAS);
    std::istringstream again(os.str());
    if (back.Read(again) == 0 || back.GetStepCount() != script.GetStepCount())
        std::abort();
    CScrScriptDGX compiled(4096);
    script.Compile(compiled);
    if (compiled.GetLength() >= 4096)
        std::abort();
    std::vector<CScrAnlStep*> steps;
    for (WORD i = 0; i < script.GetStepCount(); ++i) {
        CScrAnlStep* pStep = script.GetStep(i);
        steps.push_back(pStep);
        (void)pStep->GetDisplayName();
        (void)pStep->GetDescription();
    }
    (void)CScrDGXRecordStart::ValidateInList(WORD(steps.size()), steps.data());
    return 0;
}
