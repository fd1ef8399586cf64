#pragma once
// CZipArchiveWriter: writes a zip archive (deflated entries, no password)
// through minizip.
//
// Writing rules:
//   1. The archive is built in a temporary file beside the target ("<name>
//      .part" and six random characters); the target is not touched while
//      entries are added.
//   2. Every call's result is checked. The first failure of the archive
//      itself (creating, writing, closing) is kept: later adds do nothing and
//      Close refuses. A source file that cannot be read fails only its own
//      entry; the archive goes on (AddFile answers its error).
//   3. Close finishes the archive, syncs it to the disk and renames it over
//      the target (an existing file there is replaced only now), then syncs
//      the folder. That rename is the commit point.
//   4. An archive that was not closed, or whose close failed, is removed;
//      the previous file at the target stays as it was.
//
// No Qt here. One writer is used by one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class CZipArchiveWriter {
public:
    CZipArchiveWriter() = default;
    // Removes an archive that was not closed.
    ~CZipArchiveWriter();
    CZipArchiveWriter(const CZipArchiveWriter&) = delete;
    CZipArchiveWriter& operator=(const CZipArchiveWriter&) = delete;

    // Starts an archive that Close will put at the path. 0, or the errno of
    // the failure (the writer then refuses everything).
    [[nodiscard]] int Create(const std::string& utf8Path);
    // Adds the content of the source file under the entry name (compressed).
    // 0 on success; the errno of reading the source (the entry is left out
    // and the archive goes on); EIO when the archive itself failed.
    [[nodiscard]] int AddFile(const std::string& entryName, const std::string& utf8SourcePath);
    // Adds bytes from memory under the entry name.
    [[nodiscard]] int AddBytes(const std::string& entryName, const std::string& bytes);
    // Finishes the archive and puts it at the path. 0, or the errno of the
    // first failure of the archive (it is then removed).
    [[nodiscard]] int Close();
    // Gives the archive up: the temporary file goes, the target stays.
    void Discard();

    bool IsOpen() const { return m_pZip != nullptr; }
    // The first failure of the archive itself; 0 while there is none.
    int GetError() const { return m_nError; }
    const std::string& GetTemporaryPath() const { return m_TempPath; }

private:
    int Fail(int nError);
    int WriteEntry(const char* pData, std::size_t nSize);

    void* m_pZip = nullptr;
    std::string m_Target;
    std::string m_TempPath;
    int m_nError = 0;
};

} // namespace platform
