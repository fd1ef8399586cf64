#pragma once
// The picture file of the crash tests: a container file as a writer stopped
// at one of its writes (or in the middle of one) would leave it, for a check
// to open. Between pictures it is kept equal to the file being written, so
// that a picture writes only the stopped write's bytes into it and puts the
// file's own bytes back afterwards, rather than copying the whole file for
// every stop point.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "storage/SubsetFileIO.h"

namespace halden::test::container {

class CPictureFile {
public:
    explicit CPictureFile(std::filesystem::path path)
        : m_Path(std::move(path)), m_nFd(::open(m_Path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644))
    {
    }
    ~CPictureFile()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    bool IsOpen() const { return m_nFd >= 0; }

    // Makes the picture the file that `io` (of the file object `owner`)
    // writes, with the bytes [offset, cut) of a write in the pieces `first`
    // (firstCount bytes) and `second` over it; a write past the end leaves
    // zeros in between. False when the file cannot be read or the picture
    // written.
    bool Show(const void* owner, CSubsetFileIO& io, std::int64_t offset, std::int64_t cut,
              const unsigned char* first, std::size_t firstCount, const unsigned char* second)
    {
        m_nSize = io.Size();
        if (m_nSize < 0)
            return false;
        if (m_pMirrored != owner) {
            std::vector<unsigned char> now(static_cast<std::size_t>(m_nSize));
            if (io.ReadAt(0, now.data(), now.size()) != m_nSize || ::ftruncate(m_nFd, 0) != 0 ||
                !PutAt(0, now.data(), now.size()))
                return false;
            m_pMirrored = owner;
        }
        // The file's own bytes under the write, for Hide().
        m_Under.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(cut, m_nSize) - offset)));
        if (io.ReadAt(offset, m_Under.data(), m_Under.size()) != std::int64_t(m_Under.size()))
            return false;
        m_nOffset = offset;
        m_nCut = cut;
        m_bShowing = true;
        return PutWrite(offset, cut, first, firstCount, second);
    }

    // Makes the picture the file again after Show() (unless something else
    // wrote it meanwhile: then the next picture copies the file afresh).
    bool Hide()
    {
        m_bShowing = false;
        if (m_pMirrored == nullptr)
            return true;
        if (!PutAt(m_nOffset, m_Under.data(), m_Under.size()) ||
            (m_nCut > m_nSize && ::ftruncate(m_nFd, m_nSize) != 0)) {
            m_pMirrored = nullptr;
            return false;
        }
        return true;
    }

    // To be called after every real write through a wrapped file object:
    // the write is made to the picture too when the picture holds that
    // object's file; a write through another object, one during a picture
    // or one that failed (it may have reached the file in part) leaves the
    // next picture to copy the file afresh.
    void Mirror(const void* owner, bool ok, std::int64_t offset, const unsigned char* first, std::size_t firstCount,
                const unsigned char* second, std::size_t secondCount)
    {
        if (m_pMirrored == nullptr)
            return;
        if (m_pMirrored != owner || m_bShowing || !ok ||
            !PutWrite(offset, offset + std::int64_t(firstCount + secondCount), first, firstCount, second))
            m_pMirrored = nullptr;
    }

    // To be called after every cut of a wrapped file object's end: the
    // picture is cut too when it holds that object's file.
    void MirrorCut(const void* owner, bool ok, std::int64_t length)
    {
        if (m_pMirrored == nullptr)
            return;
        if (m_pMirrored != owner || m_bShowing || !ok || ::ftruncate(m_nFd, length) != 0)
            m_pMirrored = nullptr;
    }

    // A file object goes away.
    void Forget(const void* owner)
    {
        if (m_pMirrored == owner)
            m_pMirrored = nullptr;
    }

private:
    bool PutAt(std::int64_t offset, const unsigned char* data, std::size_t count)
    {
        while (count > 0) {
            const ssize_t n = ::pwrite(m_nFd, data, count, offset);
            if (n <= 0)
                return false;
            data += n;
            count -= std::size_t(n);
            offset += n;
        }
        return true;
    }
    // The bytes [offset, cut) of a write in the pieces `first` and `second`.
    bool PutWrite(std::int64_t offset, std::int64_t cut, const unsigned char* first, std::size_t firstCount,
                  const unsigned char* second)
    {
        const std::size_t count = std::size_t(cut - offset);
        const std::size_t fromFirst = std::min(count, firstCount);
        return PutAt(offset, first, fromFirst) &&
               (count == fromFirst || PutAt(offset + std::int64_t(fromFirst), second, count - fromFirst));
    }

    std::filesystem::path m_Path;
    int m_nFd;
    const void* m_pMirrored = nullptr;   // the file object whose file the picture holds
    bool m_bShowing = false;
    std::vector<unsigned char> m_Under;
    std::int64_t m_nSize = 0;
    std::int64_t m_nOffset = 0;
    std::int64_t m_nCut = 0;
};

} // namespace halden::test::container
