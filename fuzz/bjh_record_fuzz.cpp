// Fuzz target: arbitrary bytes read as the settings record of one of the
// four BJH and Dollimore-Heal report types (the first byte picks the type)
// and handed to its older-record import hooks (the checks are those of
// ReportRecordFuzz.h); the same bytes read as a column array and as plot
// options must write back with their own sizes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"

namespace {

template <class T>
void FuzzType(WORD code, const std::uint8_t* data, std::size_t size)
{
    halden::fuzz::FuzzReportTypeRecord(
        [code] { return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code)); }, data, size);
}

template <class T>
void FuzzPart(const std::uint8_t* data, std::size_t size)
{
    T part;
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
    switch (data[0] & 3) {
    case 0:
        FuzzType<CBJHAdReportType>(RC_BJH_ADS, rest, n);
        break;
    case 1:
        FuzzType<CBJHDesReportType>(RC_BJH_DES, rest, n);
        break;
    case 2:
        FuzzType<CDHAdReportType>(RC_DH_ADS, rest, n);
        break;
    default:
        FuzzType<CDHDesReportType>(RC_DH_DES, rest, n);
        break;
    }
    FuzzPart<BJHColumnArray>(rest, n);
    FuzzPart<CBJHPlotData>(rest, n);
    FuzzPart<MPPlotData>(rest, n);
    return 0;
}
