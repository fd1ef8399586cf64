// Fuzz target: arbitrary bytes read as a stored list of imported pore-size
// distributions (which must write back with its own size and read back the
// same), and as text in both import layouts (generic and porosimeter): the
// parsers must stop, keep at most 25 data sets of equal size and volume
// counts, and every conversion of what they stored must succeed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reports/framework/ImportedPoreData.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckList(const CImportedPoreDataSetList& list)
{
    Check(list.GetCount() <= CImportedPoreDataSetList::kMaxSets);
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const CImportedPoreDataSet& set = list.GetAt(i);
        Check(set.GetSizes().size() == set.GetVolumes().size());
        std::vector<double> x;
        std::vector<double> y;
        for (int kind = 0; kind < 4; ++kind) {
            Check(set.Convert(x, y, CDistributionKind(kind), kind % 2 == 0, false) || set.GetSizes().empty());
            Check(x.size() == y.size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        CImportedPoreDataSetList list;
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        if (list.Read(is) != 0) {
            std::ostringstream os(std::ios::out | std::ios::binary);
            Check(list.Write(os) != 0);
            Check(os.str().size() == list.GetSize());
            CImportedPoreDataSetList again;
            std::istringstream back(os.str(), std::ios::in | std::ios::binary);
            Check(again.Read(back) != 0);
            Check(again.GetCount() == list.GetCount());
        }
        CheckList(list);
    }
    {
        CImportedPoreDataSetList list;
        CStr message;
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        CImportedPoreDataParser parser;
        parser.ParseAll(is, list, message, CStr(u"fuzz"));
        CheckList(list);
    }
    {
        CImportedPoreDataSetList list;
        CStr message;
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        CMerivonParser parser;
        parser.ParseAll(is, list, message, CStr(u"fuzz"));
        CheckList(list);
    }
    return 0;
}
