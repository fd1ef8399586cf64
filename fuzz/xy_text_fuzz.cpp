// Fuzz target: arbitrary bytes read as text by the number readers.
//
// Each input is
//   - parsed as one line of an x-y pair;
//   - read as a run of pair lines, to the end and up to an end position taken
//     from the first byte; the stream must stand at or before that position
//     plus one line, and both lists must grow together;
//   - searched for a keyword made of the input's first bytes, from the start
//     and from a position within the text; a find must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "reports/model/XYTextReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    double x = 0.0;
    double y = 0.0;
    (void)ParseXYLine(text, x, y);

    for (std::streamoff end : {std::streamoff(-1), std::streamoff(size ? data[0] : 0)}) {
        std::istringstream is(text);
        std::vector<double> xs, ys;
        if (!ReadXYPairs(is, xs, ys, 64, end))
            std::abort();
        if (xs.size() != ys.size() || xs.size() > 64)
            std::abort();
    }

    const std::size_t keyLength = size ? data[0] % 8 : 0;
    const std::string keyword = text.substr(size ? 1 : 0, keyLength);
    for (std::streamoff start : {std::streamoff(-1), std::streamoff(size / 2)}) {
        std::istringstream is(text);
        const std::streamoff found = FindKeyword(is, keyword, start);
        if (found != -1 && (found < static_cast<std::streamoff>(keyword.size()) || found > static_cast<std::streamoff>(size)))
            std::abort();
        if (!is.good())
            std::abort();
    }
    return 0;
}
