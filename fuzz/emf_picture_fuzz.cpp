// The enhanced-metafile reader of report pictures: any bytes are checked
// and, when sound, converted to SVG without a crash or a read outside them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reportui/EmfPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string svg;
    std::string reason;
    (void)ConvertEnhancedMetafile(data, size, svg, reason);
    return 0;
}
