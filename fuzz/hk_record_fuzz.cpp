// Fuzz target: arbitrary bytes read as the Horvath-Kawazoe settings record
// and handed to its older-record import hooks (the checks of
// ReportRecordFuzz.h); the same bytes as the HK block of an older "SM"
// file's report options under an adsorptive of their own, after which the
// type must still write its record whole; and as HK plot options.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "ReportRecordFuzz.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKReportType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto newType = [] { return std::make_unique<CHorvathKawazoe>(nullptr, CFileSpec(), 3, *FindReportKind(RC_HK)); };
    halden::fuzz::FuzzReportTypeRecord(newType, data, size);
    auto type = newType();
    // The first bytes name the older file's adsorptive.
    const std::size_t nameLength = size > 0 ? data[0] % 8 : 0;
    std::u16string name;
    for (std::size_t i = 1; i <= nameLength && i < size; ++i)
        name.push_back(static_cast<char16_t>(data[i]));
    type->ImportHKBlock(data, size, CStr(name));
    type->ImportHKBlock(data, size, CStr(u"N2"));
    halden::fuzz::WrittenRecord(*type);
    HKPlotData plot;
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    plot.Read(is);
    halden::fuzz::WrittenRecord(plot);
    return 0;
}
