#pragma once
// A small synthetic model file for the DFT editors' tests: the identifier
// record, then a 2 x 2 kernel.
#include <filesystem>
#include <fstream>

#include "core/BinaryIO.h"
#include "reports/dft/DFTModelID.h"

namespace dfttest {

inline void WriteModel(const std::filesystem::path& path, const CDFTModelID& id)
{
    std::ofstream os(path, std::ios::binary);
    CDFTModelID copy(id);
    copy.Write(os);
    NBinaryIO::WriteDouble(os, 0.01);
    for (int k = 0; k < 2; ++k) {
        NBinaryIO::WriteU32(os, 2);
        NBinaryIO::WriteDouble(os, 0.1);
        NBinaryIO::WriteDouble(os, 0.5);
    }
    NBinaryIO::WriteU32(os, 2);
    NBinaryIO::WriteU32(os, 2);
    for (int k = 0; k < 4; ++k)
        NBinaryIO::WriteDouble(os, 0.1 * k);
}

} // namespace dfttest
