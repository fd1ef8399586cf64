#pragma once
// CSubsetFileIO: the few file operations a container file needs. Every byte
// a CSubsetFile reads or writes, every sync, every cut of its end and every
// lock goes through one of these, so that a test can put a double in
// between that fails, stops or cuts the n-th write (see
// SetSubsetFileIOWrapper).
//
// CPosixSubsetFileIO is the real one: positioned reads and writes on a file
// descriptor (no user-space buffer: what WriteAt returned is in the
// kernel), fsync, ftruncate, and open-file-description locks (F_OFD_SETLK),
// which conflict between two opens of the file whether in one process or
// two, and go away with the descriptor.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class CSubsetFileIO {
public:
    virtual ~CSubsetFileIO();

    // Writes all `count` bytes at `offset`; false on failure (errno says why).
    virtual bool WriteAt(std::int64_t offset, const void* data, std::size_t count) = 0;
    // Writes `first` and then `second` right behind it, from `offset` on, in
    // one call where the system has one (by default two WriteAt calls).
    virtual bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                          std::size_t secondCount);
    // Reads up to `count` bytes at `offset`; the bytes read (fewer at the end
    // of the file), -1 on failure.
    virtual std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) = 0;
    // Makes everything written so far durable (fsync); false on failure.
    virtual bool Sync() = 0;
    // The file's length; -1 on failure.
    virtual std::int64_t Size() = 0;
    // Cuts the file to `length` bytes (never longer); false on failure.
    virtual bool Truncate(std::int64_t length) = 0;
    // Locks the byte at `at` shared or exclusive; false when another open of
    // the file holds a conflicting lock (no waiting).
    virtual bool Lock(std::int64_t at, bool exclusive) = 0;
    virtual void Unlock(std::int64_t at) = 0;
};

// Passes every call on to the I/O object it wraps: the base of the doubles
// that watch or change a few of the calls and leave the rest to the real file.
class CForwardingSubsetFileIO : public CSubsetFileIO {
public:
    explicit CForwardingSubsetFileIO(std::unique_ptr<CSubsetFileIO> inner) : m_pInner(std::move(inner)) {}

    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        return m_pInner->WriteAt(offset, data, count);
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        return m_pInner->WriteAt2(offset, first, firstCount, second, secondCount);
    }
    std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) override
    {
        return m_pInner->ReadAt(offset, data, count);
    }
    bool Sync() override { return m_pInner->Sync(); }
    std::int64_t Size() override { return m_pInner->Size(); }
    bool Truncate(std::int64_t length) override { return m_pInner->Truncate(length); }
    bool Lock(std::int64_t at, bool exclusive) override { return m_pInner->Lock(at, exclusive); }
    void Unlock(std::int64_t at) override { m_pInner->Unlock(at); }

protected:
    CSubsetFileIO& Inner() { return *m_pInner; }

private:
    std::unique_ptr<CSubsetFileIO> m_pInner;
};

class CPosixSubsetFileIO : public CSubsetFileIO {
public:
    // Takes the descriptor and closes it when destroyed.
    explicit CPosixSubsetFileIO(int fd) : m_nFd(fd) {}
    CPosixSubsetFileIO(const CPosixSubsetFileIO&) = delete;
    CPosixSubsetFileIO& operator=(const CPosixSubsetFileIO&) = delete;
    ~CPosixSubsetFileIO() override;

    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override;
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override;
    std::int64_t ReadAt(std::int64_t offset, void* data, std::size_t count) override;
    bool Sync() override;
    std::int64_t Size() override;
    bool Truncate(std::int64_t length) override;
    bool Lock(std::int64_t at, bool exclusive) override;
    void Unlock(std::int64_t at) override;

private:
    int m_nFd;
};

// Wraps the IO of every container file opened or created from now on (a
// test double around the real one); null restores the plain real IO.
using SubsetFileIOWrapper = std::unique_ptr<CSubsetFileIO> (*)(std::unique_ptr<CSubsetFileIO> io);
void SetSubsetFileIOWrapper(SubsetFileIOWrapper wrapper);
// The real IO on `fd`, passed through the installed wrapper.
std::unique_ptr<CSubsetFileIO> MakeSubsetFileIO(int fd);

// Syncs the folder that holds `path` (after a rename into it); false on
// failure.
bool SyncFolderOf(const std::string& path);
