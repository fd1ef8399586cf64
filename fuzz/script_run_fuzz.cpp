// Reads arbitrary bytes as the script run's state record and as the stored
// records of the valve steps. A record that was read writes back exactly
// its size; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "scripts/ScrAnlMonRun.h"
#include "scripts/ScrValveSteps.h"

namespace {

// Takes the first input byte modulo 3 to pick the run state, the set-valves step or the
// select-valve step, and the remaining bytes as the stored record. CFuzzRun answers the run's
// hooks with false, 0 or nothing, so the state record is exercised with no run file. Both step
// kinds go through CheckStep; a broken size rule ends in abort(), which the fuzzer reports as a
// crash.
class CFuzzRun : public CScrAnlMonRun {
public:
    CFuzzRun() : CScrAnlMonRun(nullptr) {}
    bool HasRunFile() const override { return false; }
    int GetEntryState() const override { return 0; }
    void SetEntryState(int) override {}
    bool CompileScript(CScrScriptBase&) override { return false; }
    WORD GetStepCount() override { return 0; }
    void OnFlushStart() override {}
    void OnRunStart() override {}
    void OnRunLogStart() override {}
    void StoreRecords(const BYTE*, DWORD, WORD) override {}
    void OnLogComplete() override {}
    void OnLogStart() override {}
    void OnRunComplete() override {}
    void SaveRunFile() override {}
};

void CheckStep(CScrAnlStep& step, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    // The result of Read is not looked at: a step whose read failed must still write as many bytes
    // as its GetSize then reports.
    step.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    step.Write(os);
    if (os.str().size() != step.GetSize())
        std::abort();
    step.GetDescription();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A first byte of 7 gives 7 % 3 = 1, the set-valves step; remainder 2 falls to default.
    switch (data[0] % 3) {
    case 0: {
        CFuzzRun run;
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        if (run.ReadRunState(is)) {
            std::ostringstream os(std::ios::out | std::ios::binary);
            if (!run.WriteRunState(os) || os.str().size() != CScrAnlMonRun::kStateSize)
                std::abort();
            // Reached only by a state that read and wrote back at its fixed size; ChooseNext must
            // then return whatever the record held.
            run.GetTable().SetMode(CScrAnlMonTable::MODE_FLUSHING);
            run.GetTable().ChooseNext();
        }
        break;
    }
    case 1: {
        NScrSetValves::CStep* pStep = NScrSetValves::CreateSetValvesStep(new CScrAnlSetValvesConfig);
        CheckStep(*pStep, bytes);
        delete pStep;
        break;
    }
    default: {
        NScrSelectValve::CStep* pStep = NScrSelectValve::CreateSelectValveStep(new CScrAnlSelectValveConfig);
        CheckStep(*pStep, bytes);
        delete pStep;
        break;
    }
    }
    return 0;
}
