// Fuzz target: arbitrary bytes read as the settings record of one of the
// three DFT report types (the first byte picks the type), with its
// sub-report list and graph records (the checks are those of
// ReportRecordFuzz.h); the same bytes read as a distribution graph's record
// of either kind and as a sub-report list must write back with their own
// sizes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "ReportRecordFuzz.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/ReportKinds.h"

namespace {

template <class T>
void FuzzType(WORD code, const std::uint8_t* data, std::size_t size)
{
    halden::fuzz::FuzzReportTypeRecord(
        [code] { return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code)); }, data, size);
}

template <class T>
void FuzzPart(T& part, const std::uint8_t* data, std::size_t size)
{
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    part.Read(is);
    halden::fuzz::WrittenRecord(part);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t* rest = data + 1;
    const std::size_t n = size - 1;
    switch (data[0] % 3) {
    case 0:
        FuzzType<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE, rest, n);
        break;
    case 1:
        FuzzType<CDFTSurfaceEnergyReportType>(RC_DFT_SURFACE_ENERGY, rest, n);
        break;
    default:
        FuzzType<CDFTDualModelReportType>(RC_DFT_DUAL_MODEL, rest, n);
        break;
    }
    CDFTResultGraph pore(0, CDFTResultGraph::CumulativeVolume);
    FuzzPart(pore, rest, n);
    CDFTResultGraph energy(1, CDFTResultGraph::AreaPerWidth);
    FuzzPart(energy, rest, n);
    CDFTSubReportList list(2);
    list.SetAt(0, new CDFTGoodnessOfFitGraph(1));
    FuzzPart(list, rest, n);
    return 0;
}
