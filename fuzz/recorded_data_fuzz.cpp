// Reads arbitrary bytes as the recorded data of a service test: the first
// byte chooses the recorded-data record (with its version byte), a record
// table, a block, a run of packets (each a 16-bit length and its bytes)
// added to an empty recorded data, or the record of the test's conditions
// or report options (version byte first; version 1 with its content
// inline). What was read must write exactly GetSize
// bytes, and its records are walked; nothing may crash, hang or allocate
// without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrCollectedData.h"
#include "servicetest/ScrReportOpt.h"

namespace {

bool ReadAndCheck(CDataContainer& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const bool read = record.Read(is) != 0;
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
    return read;
}

void Walk(CScrCollectedData& data)
{
    for (unsigned t = 0; t < NScrCollected::kTableCount; ++t) {
        CScrCollTableData& table = data.GetRecordTable(t);
        const DWORD count = table.GetRecordCount();
        for (DWORD i = 0; i < count && i < 64; ++i)
            table.GetRecord(i);
        table.GetRecord(count);
        if (count < 4096)
            table.FindFirstRecordAtOrAfter(0x80000000u);
    }
    std::ostringstream os(std::ios::out | std::ios::binary);
    data.Write(os);
    if (os.str().size() != data.GetSize())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CScrCollectedData recorded(nullptr);
    static const bool s_bScripts = [] {
        InstallHaldenScriptKind();
        return true;
    }();
    (void)s_bScripts;
    switch (data[0] % 6) {
    case 0:
        ReadAndCheck(recorded, bytes);
        Walk(recorded);
        break;
    case 1:
        ReadAndCheck(recorded.GetRecordTable(0), bytes);
        Walk(recorded);
        break;
    case 2: {
        CScrCollDataBlock block(2000, 1, &recorded);
        if (ReadAndCheck(block, bytes)) {
            for (unsigned i = 0; i <= block.GetRecordCount(); ++i)
                block.GetRecordAt(WORD(i));
        }
        break;
    }
    case 4: {
        CScrAnalysisCond conditions(data[0] & 8 ? 1 : 0, static_cast<CFileManager*>(nullptr));
        ReadAndCheck(conditions, bytes);
        break;
    }
    case 5: {
        CScrReportOpt options(data[0] & 8 ? 1 : 0, static_cast<CFileManager*>(nullptr));
        ReadAndCheck(options, bytes);
        break;
    }
    default: {
        std::size_t at = 0;
        while (at + 2 <= bytes.size()) {
            const std::size_t n = std::size_t(std::uint8_t(bytes[at])) | (std::size_t(std::uint8_t(bytes[at + 1])) << 8);
            at += 2;
            const std::size_t take = n < bytes.size() - at ? n : bytes.size() - at;
            recorded.AddDataRecords(reinterpret_cast<const BYTE*>(bytes.data() + at), take);
            at += take;
        }
        Walk(recorded);
        break;
    }
    }
    return 0;
}
