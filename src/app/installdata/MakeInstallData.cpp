// halden_install_data FOLDER: writes the installation's data files that are
// missing in the program folder FOLDER (adsorptives, library files and the
// folders they list, thickness files) and names each file it wrote. Files
// that exist are left as they are. Exit status 0, or 1 with a message.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/InstallationData.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER\n", argc > 0 ? argv[0] : "halden_install_data");
        return 1;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::vector<std::filesystem::path> written;
    std::string error;
    const bool ok = NInstallationData::WriteMissingFiles(folder, written, error);
    for (const std::filesystem::path& path : written)
        std::printf("installed %s\n", path.string().c_str());
    if (!ok) {
        std::fprintf(stderr, "halden_install_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
