// Reads arbitrary bytes as the records of the sample file's own parts: the
// sample information (every version), the sample-ID control and the sample
// log, a log entry, and the sample tube's data and system data (every
// version, with and without an owner whose capabilities steer the older
// layouts). The first byte chooses the record; the rest is the
// record with its version byte. A record that was read must write exactly
// GetSize bytes; nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "collecteddata/SampleTubeData.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/NewSampleIDControl.h"
#include "sample/SampleLog.h"
#include "storage/CapabilityRegistry.h"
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
        RegisterModelCapabilities(model, CIdFlagMap{{1025, 1}, {1034, 0}, {1037, 1}, {1049, 0}});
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 7) {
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
    default: {
        CSampleLogItem item;
        ReadAndCheck(item, bytes);
        break;
    }
    }
    return 0;
}
