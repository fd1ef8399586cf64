#pragma once
// Crash pictures of container files: while a CStopPictures lives, every
// container file opened shows each of its writes to a callback before the
// write reaches the disk, as the file's bytes would stand had the program
// stopped right after the write, and again with the write cut at its first
// page boundary; and each cut of its end, as the file would stand right
// after it. Writes made while the callback runs (its own reads and checks)
// are not pictured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/SubsetFileIO.h"

namespace halden::test {

class CStopPictures {
public:
    // `where` names the moment: "write at <offset> cut at <end>", or "end
    // cut at <length>".
    using FPicture = std::function<void(const std::string& bytes, const std::string& where)>;

    explicit CStopPictures(FPicture picture, std::int64_t page = 4096) : m_Picture(std::move(picture)), m_nPage(page)
    {
        Current() = this;
        SetSubsetFileIOWrapper(&Wrap);
    }
    ~CStopPictures()
    {
        SetSubsetFileIOWrapper(nullptr);
        Current() = nullptr;
    }
    CStopPictures(const CStopPictures&) = delete;
    CStopPictures& operator=(const CStopPictures&) = delete;

private:
    class CIO : public CForwardingSubsetFileIO {
    public:
        explicit CIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
        bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
        {
            Picture(offset, static_cast<const char*>(data), count);
            return Inner().WriteAt(offset, data, count);
        }
        bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                      std::size_t secondCount) override
        {
            std::string joined(static_cast<const char*>(first), firstCount);
            joined.append(static_cast<const char*>(second), secondCount);
            Picture(offset, joined.data(), joined.size());
            return Inner().WriteAt2(offset, first, firstCount, second, secondCount);
        }
        bool Truncate(std::int64_t length) override
        {
            CStopPictures* pictures = Current();
            if (pictures != nullptr && !pictures->m_bInPicture) {
                pictures->m_bInPicture = true;
                std::string now(std::size_t(std::clamp<std::int64_t>(Inner().Size(), 0, length)), '\0');
                EXPECT_EQ(Inner().ReadAt(0, now.data(), now.size()), std::int64_t(now.size()));
                now.resize(std::size_t(length), '\0');
                pictures->m_Picture(now, "end cut at " + std::to_string(length));
                pictures->m_bInPicture = false;
            }
            return Inner().Truncate(length);
        }

    private:
        void Picture(std::int64_t offset, const char* data, std::size_t count)
        {
            CStopPictures* pictures = Current();
            if (pictures == nullptr || pictures->m_bInPicture)
                return;
            pictures->m_bInPicture = true;
            std::string now(std::size_t(std::max<std::int64_t>(Inner().Size(), 0)), '\0');
            EXPECT_EQ(Inner().ReadAt(0, now.data(), now.size()), std::int64_t(now.size()));
            const std::int64_t end = offset + std::int64_t(count);
            const std::int64_t boundary = (offset / pictures->m_nPage + 1) * pictures->m_nPage;
            std::vector<std::int64_t> cuts{end};
            if (boundary < end)
                cuts.push_back(boundary);
            for (std::int64_t cut : cuts) {
                std::string bytes = now;
                if (std::int64_t(bytes.size()) < cut)
                    bytes.resize(std::size_t(cut), '\0');
                std::copy(data, data + (cut - offset), bytes.begin() + offset);
                pictures->m_Picture(bytes, "write at " + std::to_string(offset) + " cut at " + std::to_string(cut));
            }
            pictures->m_bInPicture = false;
        }

    };

    static CStopPictures*& Current()
    {
        static CStopPictures* s_pCurrent = nullptr;
        return s_pCurrent;
    }
    static std::unique_ptr<CSubsetFileIO> Wrap(std::unique_ptr<CSubsetFileIO> io)
    {
        return std::make_unique<CIO>(std::move(io));
    }

    FPicture m_Picture;
    std::int64_t m_nPage;
    bool m_bInPicture = false;
};

} // namespace halden::test
