// Fuzz target: arbitrary bytes read as a quantity list ("*.QNT").
//
// The list read is ascending and holds at most 1000 values; written and
// read again it keeps its length and writes the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "reports/hoa/HOADefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<double> list;
    const UINT status = ReadQuantityList(bytes, list);
    if (status != 0 && status != IDS_HOA_BAD_LIST)
        std::abort();
    if (list.size() > kHOAMaxQuantities || !std::is_sorted(list.begin(), list.end()))
        std::abort();
    const std::string written = FormatQuantityList(list);
    std::vector<double> again;
    if (ReadQuantityList(written, again) != 0 || again.size() != list.size())
        std::abort();
    if (!std::is_sorted(again.begin(), again.end()) || FormatQuantityList(again) != written)
        std::abort();
    return 0;
}
