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
class CNoSyncIO : public CSubsetFileIO {
public:
    explicit CNoSyncIO(std::unique_ptr<CSubsetFileIO> io) : m_pIO(std::move(io)) {}
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        return m_pIO->WriteAt(offset, data, count);
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        return m_pIO->WriteAt2(offset, first, firstCount, second, secondCount);
    }
    std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) override
    {
        return m_pIO->ReadAt(offset, data, count);
    }
    bool Sync() override { return true; }
    std::int64_t Size() override { return m_pIO->Size(); }
    bool Lock(std::int64_t at, bool exclusive) override { return m_pIO->Lock(at, exclusive); }
    void Unlock(std::int64_t at) override { m_pIO->Unlock(at); }

private:
    std::unique_ptr<CSubsetFileIO> m_pIO;
};

// Installs CNoSyncIO under every container file.
inline void UseNoSyncIO()
{
    SetSubsetFileIOWrapper([](std::unique_ptr<CSubsetFileIO> io) -> std::unique_ptr<CSubsetFileIO> {
        return std::make_unique<CNoSyncIO>(std::move(io));
    });
}

} // namespace halden::fuzz
