// Arbitrary replies 103 to 108 of the analyzer, each in a buffer of exactly
// its size, mixed with the status items, script states, lost requests and
// operator commands that drive the analysis run, on three samples.
//
// The first input byte chooses the ports with a sample, the second the Po
// selection (Po tube or not), the adsorptive (N2 or Ar) and whether the unit
// is a demonstration unit. Then operations follow, each an opcode byte and
// its arguments.
//
// Besides the sanitizers, the target checks what the run promises: never a
// second data request while one is outstanding, never a request for a port
// without a sample or a port out of range, at most 1000 collected rows and
// Po entries, and only the six port states.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "analysis/AnalysisRun.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Logger.h"
#include "gas/MassSpecTable.h"
#include "sample/GasAdsSample.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::filesystem::path g_Folder;
std::unique_ptr<CFileManager> g_pManager;
std::array<std::shared_ptr<CGasAdsSample>, CAnalysisRun::kPorts> g_Samples;

class CCheckingLink : public IAnalysisRunLink {
public:
    bool SendBlock(const BYTE*) override { return true; }
    bool RequestData(BYTE nRequest, int nPort, WORD) override
    {
        Check(!m_bOutstanding);
        Check(nRequest >= CAnalysisRun::REQ_FREE_SPACE && nRequest <= CAnalysisRun::REQ_POINT);
        Check(nPort >= 0 && nPort < CAnalysisRun::kPorts && m_pRun->GetPortSample(nPort) != nullptr);
        m_bOutstanding = true;
        return true;
    }
    bool SendPortCommand(BYTE, WORD) override { return true; }
    bool SendStartScript(WORD) override { return true; }
    void FinishScript() override {}
    bool IsDemo() const override { return m_bDemo; }

    const CAnalysisRun* m_pRun = nullptr;
    bool m_bOutstanding = false;
    bool m_bDemo = false;
};

void CheckPorts(const CAnalysisRun& run)
{
    for (int i = 0; i < CAnalysisRun::kPorts; ++i) {
        Check(run.GetPortState(i) <= CAnalysisRun::STATE_FINISHED);
        if (const CGasAdsSample* pSample = run.GetPortSample(i)) {
            const CGasAdsCollectedData& data = *pSample->GetGasAdsCollectedData();
            Check(data.GetRowCount() <= 1000);
            Check(data.GetPoAndT().GetPoReadingCount() <= 1000);
            Check(data.GetPoAndT().GetPsatGasReadingCount() <= 1000);
        }
    }
}

WORD U16(const std::uint8_t* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halden-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_Folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_Folder, ec);
    });
    LogAttachWindow(std::make_unique<halden::fuzz::CSilentLog>(g_Folder));
    halden::fuzz::UseNoSyncIO();
    g_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
    RegisterModelCapabilities(CStr(u"FUZZ-PROFILE"), CIdFlagMap::WithCodesOn({1037, 1041, 1045, 1056}));
    SelectCurrentModel(CStr(u"FUZZ-PROFILE"));
    RegisterSampleFactories();
    for (std::size_t i = 0; i < g_Samples.size(); ++i) {
        const std::filesystem::path path = g_Folder / ("port" + std::to_string(i) + ".SMP");
        g_Samples[i] = std::make_shared<CGasAdsSample>(g_pManager.get(), CFileSpec(CStr::FromUtf8(path.string())), 4);
        if (!g_Samples[i]->IsValid())
            std::abort();
    }
    // Registered last, so that it runs before the statics the file manager
    // made go.
    std::atexit([] {
        for (auto& pSample : g_Samples)
            pSample.reset();
        CMassSpecTable::ReleaseTable();
        g_pManager.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const BYTE nMask = data[0];
    const BYTE nSetup = data[1];
    CCheckingLink link;
    link.m_bDemo = (nSetup & 4) != 0;
    CAnalysisRun run(link);
    link.m_pRun = &run;
    for (int i = 0; i < CAnalysisRun::kPorts; ++i) {
        if ((nMask & (1u << i)) == 0)
            continue;
        CGasAdsSample& sample = *g_Samples[static_cast<std::size_t>(i)];
        sample.GetGasAdsCollectedData()->SetDefaults();
        sample.SetStatus(CAnalysisRun::SAMPLE_BEING_ANALYSED);
        CGasAdsAnalysisCond& cond = *sample.GetAnalysisCond();
        cond.GetPoAndT().SetPoSelection((nSetup & 1) != 0 ? WORD{PO_PSAT_TUBE} : WORD{0});
        cond.GetAdsorptiveData().SetFormula(CStr((nSetup & 2) != 0 ? u"Ar" : u"N2"));
        run.SetPortSample(i, g_Samples[static_cast<std::size_t>(i)]);
        run.SetPreviousStatus(i, 8);
    }

    static const DWORD kReplySizes[6] = {16, 12, 8004, 12, 16008, 20};
    std::size_t at = 2;
    while (at < size) {
        const BYTE op = data[at++];
        const std::size_t left = size - at;
        switch (op % 12) {
        case 0: case 1: case 2: case 3: case 4: case 5: {
            // A reply: [u16 length][bytes]; the length is capped by the
            // reply's own size and by what the input holds.
            if (left < 2) {
                at = size;
                break;
            }
            std::size_t n = U16(data + at) % (kReplySizes[op % 12] + 1);
            at += 2;
            n = std::min(n, size - at);
            std::vector<BYTE> bytes(data + at, data + at + n);
            bytes.shrink_to_fit();
            at += n;
            link.m_bOutstanding = false;
            const BYTE* p = bytes.empty() ? nullptr : bytes.data();
            const DWORD nSize = static_cast<DWORD>(n);
            switch (op % 12) {
            case 0: run.OnFreeSpaceReply(p, nSize); break;
            case 1: run.OnSatPressureReply(p, nSize); break;
            case 2: run.OnSatPressureTableReply(p, nSize); break;
            case 3: run.OnSatPressureEntryReply(p, nSize); break;
            case 4: run.OnPointsReply(p, nSize); break;
            default: run.OnPointReply(p, nSize); break;
            }
            break;
        }
        case 6:   // active and held flags
            if (left < 2) {
                at = size;
                break;
            }
            run.OnActiveFlags(data[at] & 1, (data[at] >> 1) & 1, (data[at] >> 2) & 1);
            run.OnHeldFlags(data[at + 1] & 1, (data[at + 1] >> 1) & 1, (data[at + 1] >> 2) & 1);
            at += 2;
            break;
        case 7:   // free space and Po available: [port][u16][u16]
            if (left < 5) {
                at = size;
                break;
            }
            if ((data[at] & 0x80) != 0)
                run.OnFreeSpaceAvailable(data[at] & 0x7F, U16(data + at + 1), U16(data + at + 3));
            else
                run.OnSatPressureAvailable(data[at] & 0x03, data[at + 1] & 1, data[at + 2] & 1, U16(data + at + 3));
            at += 5;
            break;
        case 8:   // points available: [port][u16 ready][u16 measured]
            if (left < 5) {
                at = size;
                break;
            }
            run.OnPointsAvailable(data[at] & 0x03, U16(data + at + 1), U16(data + at + 3));
            at += 5;
            break;
        case 9:   // a script state
            run.OnScriptState(op >> 4);
            break;
        case 10:   // the link lost the outstanding request
            link.m_bOutstanding = false;
            run.OnRequestLost();
            break;
        default:   // an operator command for a port mask
            run.SendCommand(static_cast<BYTE>(CAnalysisRun::REQ_CONTINUE + ((op >> 4) & 3)),
                            static_cast<WORD>((op >> 6) | 1));
            break;
        }
        CheckPorts(run);
    }
    for (int i = 0; i < CAnalysisRun::kPorts; ++i)
        run.SetPortSample(i, nullptr);
    return 0;
}
