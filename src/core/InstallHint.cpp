/*
 * Logs a hint about a missing file once per string id and folder, keeping the pairs already told
 * in a set under a mutex.
 */
#include "core/InstallHint.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "core/Format.h"
#include "core/Logger.h"

namespace {

std::mutex g_Mutex;

std::set<std::pair<UINT, std::u16string>>& Told()
{
    static std::set<std::pair<UINT, std::u16string>> s_told;
    return s_told;
}

} // namespace

void LogMissingInstallFile(UINT nStringID, const CStr& strFolder)
{
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        // A known pair returns here; the posting below runs after the lock is released.
        if (!Told().emplace(nStringID, strFolder.ToU16String()).second)
            return;
    }
    LogPostLogOnly(CStr(MakeFormatFromId(nStringID) % strFolder));
}

void installhinttest::Forget()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    Told().clear();
}
