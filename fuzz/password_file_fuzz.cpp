// Fuzz target: arbitrary bytes read as a password file of the secured mode.
//
// A record that reads is written again: the rewritten bytes read to the same
// record and write to the same bytes; a password check on it ends (a stored
// hash that asks for more work than ours is not computed).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/PasswordHash.h"
#include "logs/access/PasswordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NPasswordHash::SetCostForTest(1, 8192);
    CPasswordFile::SetHistoryCostForTest(1, 8192);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CPasswordFile record;
    if (!record.Decode(bytes))
        return 0;
    const std::string rewritten = record.Encode();
    CPasswordFile again;
    if (rewritten.size() != CPasswordFile::kFileSize || !again.Decode(rewritten) || again.Encode() != rewritten)
        std::abort();
    if (again.GetAccount() != record.GetAccount() || again.GetUserName() != record.GetUserName() ||
        again.GetPasswordHash() != record.GetPasswordHash() || again.GetHistoryCount() != record.GetHistoryCount() ||
        again.GetExpiryTime() != record.GetExpiryTime() || again.GetWarningTime() != record.GetWarningTime())
        std::abort();
    for (int k = 0; k < CPasswordFile::kHistorySlots; ++k) {
        if (again.GetHistoryEntry(k) != record.GetHistoryEntry(k))
            std::abort();
    }
    (void)record.IsNewPassword(CStr(u"guess"), CPasswordFile::kMaxHistory);
    return 0;
}
