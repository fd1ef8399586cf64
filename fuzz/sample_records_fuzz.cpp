// Reads arbitrary bytes as the records of the sample file's own parts: the
// sample information (every version), the sample-ID control and the sample
// log, a log entry, and the sample tube's data and system data (every
// version, with and without an owner whose capabilities steer the older
// layouts), the collected free space (every version, whose gas amounts are
// then computed in every mode) and the degas conditions (every version,
// with their export tables). The first byte chooses the record; the rest is
// the record with its version byte. A record that was read must write exactly
// GetSize bytes; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "collecteddata/GasCollFreespace.h"
#include "collecteddata/SampleTubeData.h"
#include "gas/FluidPropertyModel.h"
#include "reports/model/ReportModel.h"
#include "sample/DegasCond.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleLog.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"

namespace {

template <class T>
void ReadAndCheck(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    record.Read(is);
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
}

// An owner whose file carries every capability the tube reader consults.
class TubeOwner : public CCoordSubset {
public:
    TubeOwner() : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        const CStr model(u"FuzzTubeModel");
        RegisterModelCapabilities(model, CIdFlagMap{{1025, 1}, {1034, 0}, {1037, 1}, {1049, 0}, {1056, 1}, {3072, 1}});
        SetCapabilitiesFromText(model);
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

void CheckTube(const CSampleTubeData& tube)
{
    if (tube.GetStemSize() > 2 || tube.GetSealType() > 2)
        std::abort();
    tube.GetWarmVolume();
    tube.GetColdVolume();
    tube.GetFormId();
}

// Every mode's free space and both gas-amount paths: an amount is a
// number or NaN, never an infinity.
void CheckFreeSpace(CGasCollFreespace& fs, const CSampleTubeData& tube)
{
    fs.LinkSampleTube(&tube);
    const CFluidPropertyModel model;
    for (WORD mode = 0; mode <= 8; ++mode) {
        double warm = 0.0;
        double cold = 0.0;
        fs.GetFreeSpaceOfMode(mode, warm, cold, 0.5, 2.0, 298.0, 77.35, 3);
        fs.m_eMode = mode;
        fs.GetModeText();
        for (bool bSimple : {false, true}) {
            const double a = fs.ComputeAmountAdsorbed(20.0, 100.0, 3, 6.2e-5, 298.0, 77.35, 0.5, 2.0, 0.003, 0.5,
                                                      bSimple, model, 34.7);
            const double r = fs.ComputeAmountRecorded(2.0, 100.0, 6.2e-5, 298.0, 77.35, 0.5, 2.0, 0.003, 0.5,
                                                      bSimple, model);
            if (std::isinf(a) || std::isinf(r))
                std::abort();
        }
    }
}

void CheckDegas(CDegasCond& cond)
{
    if (cond.GetCount() == 0 || cond.GetCount() > CDegasTable::kMaxSteps)
        std::abort();
    for (WORD i = 0; i <= 6; ++i) {
        cond.GetSoakTemp(i);
        cond.GetSoakTime(i);
        cond.GetRampRate(i);
    }
    CReportModel report;
    CReportTypeData& page = report.AddPage(CStr(u"Degas"));
    cond.AddExportItems(&page, &report, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 10) {
    case 0: {
        CGasAdsSmpInfo info;
        ReadAndCheck(info, bytes);
        info.GetSuffixIndex();
        info.ReplacePromptMarker(1, CStr(u"000-001"));
        break;
    }
    case 1: {
        NewSampleIDControl control;
        ReadAndCheck(control, bytes);
        control.FormatSampleID();
        control.GetCurrentSampleID();
        break;
    }
    case 2: {
        CSampleLog log;
        ReadAndCheck(log, bytes);
        break;
    }
    case 4: {
        CSampleTubeData tube;
        ReadAndCheck(tube, bytes);
        CheckTube(tube);
        break;
    }
    case 5: {
        static TubeOwner s_owner;
        CSampleTubeData tube(&s_owner);
        tube.m_HasSystemData = 1;
        ReadAndCheck(tube, bytes);
        CheckTube(tube);
        break;
    }
    case 6: {
        CSampleTubeSystemData system;
        ReadAndCheck(system, bytes);
        break;
    }
    case 7: {
        CGasCollFreespace fs;
        ReadAndCheck(fs, bytes);
        CheckFreeSpace(fs, fs.m_StoredTube);
        break;
    }
    case 8: {
        static TubeOwner s_owner;
        CGasCollFreespace fs(&s_owner);
        ReadAndCheck(fs, bytes);
        CSampleTubeData tube;
        tube.m_TubeMode = 0;
        CheckFreeSpace(fs, tube);
        break;
    }
    case 9: {
        static TubeOwner s_owner;
        CDegasCond cond(&s_owner);
        ReadAndCheck(cond, bytes);
        CheckDegas(cond);
        break;
    }
    default: {
        CSampleLogItem item;
        ReadAndCheck(item, bytes);
        break;
    }
    }
    return 0;
}
