#pragma once
// What several fuzz targets share: an error log that swallows postings,
// and container-file IO without fsync.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>

#include "core/Logger.h"
#include "storage/SubsetFileIO.h"

namespace halden::fuzz {

// Swallows the error log's postings so that they do not pile up in its
// queue; the log file lies in the target's folder.
class CSilentLog : public CLogUIInterface {
public:
    explicit CSilentLog(std::filesystem::path folder) : m_Folder(std::move(folder)) {}
    CFileSpec GetLogFileSpec() const override { return CFileSpec(CStr::FromUtf8((m_Folder / "fuzz.log").string())); }
    DWORD GetSizeLimit() const override { return 200 * 1024; }
    void AddLine(const CStr&) override {}
    void Show(bool) override {}
    int Post(const CStr&, int, void*) override { return 0; }

private:
    std::filesystem::path m_Folder;
};

// The real file IO without fsync: the targets check what the files hold,
// not their durability (the crash tests do that), and a sync per commit
// would make every input take a tenth of a second.
class CNoSyncIO : public CForwardingSubsetFileIO {
public:
    explicit CNoSyncIO(std::unique_ptr<CSubsetFileIO> io) : CForwardingSubsetFileIO(std::move(io)) {}
    bool Sync() override { return true; }
};

// Installs CNoSyncIO under every container file.
inline void UseNoSyncIO()
{
    SetSubsetFileIOWrapper([](std::unique_ptr<CSubsetFileIO> io) -> std::unique_ptr<CSubsetFileIO> {
        return std::make_unique<CNoSyncIO>(std::move(io));
    });
}

} // namespace halden::fuzz
