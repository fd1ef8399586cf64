// Opening a container file whose attribute record holds the largest table a
// 16-bit count allows: 65,535 rows, about 600 KB, every number many times
// over (a damaged or crafted file). Duplicates are removed in one pass, so
// the open takes a few milliseconds (goal: under 50 ms), where removing
// them pair by pair took seconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "storage/FileAttributes.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRows = 65535;

// The attribute record (code 100, version 2) written as given: marker -1,
// table version 1, count, reserved 0, prototype row, then the rows.
class CCraftedAttributes : public CFileZVI {
public:
    CCraftedAttributes(Hub* hub, int span) : CFileZVI(hub)
    {
        std::ostringstream os;
        NBinaryIO::WriteI16(os, -1);
        NBinaryIO::WriteU8(os, 1);
        NBinaryIO::WriteU16(os, static_cast<std::uint16_t>(kRows));
        NBinaryIO::WriteU16(os, 0);
        NBinaryIO::WriteI16(os, 32767);
        CStr().WriteBinary(os);
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < kRows; ++i) {
            state = state * 1664525u + 1013904223u;
            NBinaryIO::WriteI16(os, static_cast<std::int16_t>(static_cast<int>(state >> 8) % span));
            CStr().WriteBinary(os);
        }
        m_Bytes = os.str();
    }
    void SetDefaults() override {}
    DWORD GetSize() const override { return static_cast<DWORD>(1 + m_Bytes.size()); }
    WORD ReadData(std::istream&) override { return 0; }
    WORD WriteData(std::ostream& os) override
    {
        return os.write(m_Bytes.data(), static_cast<std::streamsize>(m_Bytes.size())) ? 1 : 0;
    }
    BYTE GetCurrentVersion() const override { return 2; }
    WORD GetCode() const override { return CFAttrSubset::kCode; }

private:
    std::string m_Bytes;
};

std::unique_ptr<CSubsetFile> OpenContainer(Hub& hub, const fs::path& path, LONG access)
{
    SEventSourceKey key;
    key.name = CStr::FromUtf8(path.string());
    return std::make_unique<CSubsetFile>(&hub, CFileSpec(key.name), key, access);
}

void BM_OpenFileWithAFullAttributeTable(benchmark::State& state)
{
    const int span = static_cast<int>(state.range(0));
    std::string pattern = (fs::temp_directory_path() / "halden-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const fs::path folder = pattern;
    const fs::path path = folder / "crafted.smp";
    Hub hub;
    {
        auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ_WRITE);
        CCraftedAttributes record(&hub, span);
        if (!file->WriteSubset(record))
            std::abort();
    }
    const auto bytes = fs::file_size(path);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto file = OpenContainer(hub, path, NSubsetFile::ACCESS_READ);
        if (!file->IsValid())
            std::abort();
        rows = file->GetAttributeGroup().GetCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["rows_kept"] = static_cast<double>(rows);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
// Numbers drawn from 600 values (most rows duplicates) and from every
// 16-bit value (most rows kept).
BENCHMARK(BM_OpenFileWithAFullAttributeTable)->ArgName("distinct")->Arg(600)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
