/*
 * Captures a file's size, time and bytes and later compares them with the disk. Taking and
 * checking both go through ReadState, so both sides are measured alike. Removal depends on a fresh
 * comparison, which reads the whole file again.
 */
#include "core/FileStamp.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct SState {
    std::uintmax_t nSize = 0;
    std::int64_t nTime = 0;
    std::string bytes;
};

// The file's size, time and bytes; false when any cannot be read, or the
// file changed its size while it was read.
bool ReadState(const fs::path& path, SState& state)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ec)
        return false;
    state.nSize = fs::file_size(path, ec);
    if (ec)
        return false;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec)
        return false;
    state.nTime = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    state.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Comparing lengths also catches a short read: 100 bytes reported but 60 read gives false.
    return !in.bad() && state.bytes.size() == state.nSize;
}

fs::path PathOf(const CFileSpec& file) { return fs::path(file.GetPath().ToFileSystem()); }

} // namespace

CFileStamp CFileStamp::Take(const CFileSpec& file)
{
    CFileStamp stamp;
    SState state;
    // On failure the stamp goes back untouched, with m_bTaken still false, so no half-filled stamp
    // can match.
    if (file.IsEmpty() || !ReadState(PathOf(file), state))
        return stamp;
    stamp.m_File = file;
    stamp.m_bTaken = true;
    stamp.m_nSize = state.nSize;
    stamp.m_nTime = state.nTime;
    stamp.m_Bytes = std::move(state.bytes);
    return stamp;
}

bool CFileStamp::Matches() const
{
    SState state;
    // An untaken stamp is refused before the disk is touched.
    if (!m_bTaken || !ReadState(PathOf(m_File), state))
        return false;
    return state.nSize == m_nSize && state.nTime == m_nTime && state.bytes == m_Bytes;
}

bool CFileStamp::RemoveIfUnchanged() const
{
    if (!Matches())
        return false;
    std::error_code ec;
    // remove returns false without an error when the file has already gone, so that case also
    // reports false.
    return fs::remove(PathOf(m_File), ec) && !ec;
}
