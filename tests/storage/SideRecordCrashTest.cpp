// A part that keeps a side record replaces it in this order: the new side
// record, then the part's record naming it, then the old side record freed.
// A writer stopped after (or in the middle of) any of its write calls leaves
// a file whose part names a side record that is there, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PictureFile.h"
#include "SubsetFileTestUtil.h"
#include "storage/Segment.h"
#include "storage/SubsetFileIO.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

constexpr WORD kCrashPartCode = 1052;

std::size_t SideSize(unsigned version) { return std::size_t(7 + (version * 7919u) % 21000u); }

struct SCheck {
    CPictureFile* pPicture = nullptr;
    unsigned nVersion = 0;   // the version being written (the one before it may still be found)
    bool bActive = false;
    bool bInPicture = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};
SCheck* g_pCheck = nullptr;

// The file as a writer stopped there left it: opens, names a side record
// of the old or the new version, and that record holds its bytes whole.
void CheckPicture(SCheck& check, const std::string& where)
{
    Hub hub;
    const std::filesystem::path& picture = check.pPicture->Path();
    CSubsetFile file(&hub, SpecOf(picture), KeyOf(picture), NSubsetFile::ACCESS_READ);
    ASSERT_TRUE(file.IsValid()) << where << ": error " << file.GetLastError();
    CRawPart part(&hub, kCrashPartCode);
    ASSERT_TRUE(file.ReadSubset(part)) << where;
    ASSERT_EQ(part.m_Payload.size(), 3u) << where;
    const WORD code = WORD(part.m_Payload[0] | (part.m_Payload[1] << 8));
    const unsigned version = part.m_Payload[2];
    ASSERT_TRUE(version + 1 == check.nVersion || version == check.nVersion) << where << ": version " << version;
    (version == check.nVersion ? check.nNew : check.nOld) += 1;
    auto segment = file.OpenSideRecord(&part, code);
    ASSERT_TRUE(segment->IsOK()) << where << ": side record " << code << " of version " << version << " is gone";
    Bytes data(std::size_t(segment->GetDataLength()));
    std::size_t at = 0;
    while (at < data.size()) {
        WORD got = 0;
        segment->Read(data.data() + at, WORD(std::min<std::size_t>(4096, data.size() - at)), &got);
        if (got == 0)
            break;
        at += got;
    }
    EXPECT_TRUE(IsPayload(data, SideSize(version), version)) << where << ": side record " << code << " of version "
                                                              << version << " is not whole";
}

// Passes everything to the real file; while a check is active, before each
// write (a joined write counts as one) the file is checked as a writer
// stopped right after it would leave it, and with the write cut at the
// first page boundary it crosses. Writes made by the checks themselves are
// not pictured.
class CStopIO : public CForwardingSubsetFileIO {
public:
    explicit CStopIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    ~CStopIO() override
    {
        if (g_pCheck != nullptr)
            g_pCheck->pPicture->Forget(this);
    }
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        Picture(offset, bytes, count, nullptr, 0);
        const bool ok = Inner().WriteAt(offset, data, count);
        if (g_pCheck != nullptr)
            g_pCheck->pPicture->Mirror(this, ok, offset, bytes, count, nullptr, 0);
        return ok;
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        const auto* a = static_cast<const unsigned char*>(first);
        const auto* b = static_cast<const unsigned char*>(second);
        Picture(offset, a, firstCount, b, secondCount);
        const bool ok = Inner().WriteAt2(offset, first, firstCount, second, secondCount);
        if (g_pCheck != nullptr)
            g_pCheck->pPicture->Mirror(this, ok, offset, a, firstCount, b, secondCount);
        return ok;
    }

private:
    void Picture(std::int64_t offset, const unsigned char* first, std::size_t firstCount,
                 const unsigned char* second, std::size_t secondCount)
    {
        SCheck* check = g_pCheck;
        if (check == nullptr || check->bInPicture || !check->bActive)
            return;
        check->bInPicture = true;
        const std::int64_t end = offset + std::int64_t(firstCount + secondCount);
        const std::int64_t boundary = (offset / 4096 + 1) * 4096;
        std::vector<std::int64_t> cuts{end};
        if (boundary < end)
            cuts.push_back(boundary);
        for (std::int64_t cut : cuts) {
            ASSERT_TRUE(check->pPicture->Show(this, Inner(), offset, cut, first, firstCount, second));
            CheckPicture(*check, "version " + std::to_string(check->nVersion) + ", write at " +
                                     std::to_string(offset) + " cut at " + std::to_string(cut));
            ++check->nPictures;
            ASSERT_TRUE(check->pPicture->Hide());
        }
        check->bInPicture = false;
    }
};

std::unique_ptr<CSubsetFileIO> WrapInStop(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CStopIO>(std::move(io));
}

// Writes version `version` of the part: new side record, part record, old
// side record freed.
bool Replace(CSubsetFile& file, CRawPart& part, WORD& side, unsigned version)
{
    auto segment = file.CreateSideRecord(&part, 1100);
    if (!segment->IsOK())
        return false;
    const Bytes data = Payload(SideSize(version), version);
    for (std::size_t at = 0; at < data.size(); at += 4096) {
        if (!segment->Write(data.data() + at, WORD(std::min<std::size_t>(4096, data.size() - at))).IsOK())
            return false;
    }
    const WORD code = segment->GetCode();
    segment->Close();
    if (!file.FlushAndRewind())
        return false;
    part.m_Payload = Bytes{static_cast<unsigned char>(code & 0xFF), static_cast<unsigned char>(code >> 8),
                           static_cast<unsigned char>(version)};
    if (!file.WriteSubset(part))
        return false;
    const WORD old = side;
    side = code;
    return old == 0 || file.FreeSideRecord(old);
}

} // namespace

TEST(SideRecordCrashTest, ReplacingStopsAnywhereWithAWholeSideRecord)
{
    const auto folder = FreshFolder();
    const auto path = folder / "test.svt";
    SCheck check;
    CPictureFile picture(folder / "picture.svt");
    ASSERT_TRUE(picture.IsOpen());
    check.pPicture = &picture;
    struct SActive {
        explicit SActive(SCheck& check) { g_pCheck = &check; }
        ~SActive() { g_pCheck = nullptr; }
    } active(check);
    ScopedWrapper wrapper(&WrapInStop);
    {
        Hub hub;
        auto file = OpenFile(hub, path);
        CRawPart part(&hub, kCrashPartCode);
        WORD side = 0;
        check.nVersion = 1;
        ASSERT_TRUE(Replace(*file, part, side, 1));
        check.bActive = true;
        for (unsigned version = 2; version < 40 && !::testing::Test::HasFailure(); ++version) {
            check.nVersion = version;
            ASSERT_TRUE(Replace(*file, part, side, version)) << version;
            // Replacing never piles up side records.
            const auto codes = file->GetCodes();
            EXPECT_EQ(codes.count(side), 1u);
            EXPECT_EQ(std::count_if(codes.begin(), codes.end(), [](WORD c) { return c >= 3100; }), 1);
        }
        // The file closes: its free labels are stop points too.
        check.nVersion = 40;
        part.m_Payload.clear();
    }
    EXPECT_GT(check.nPictures, 200);
    EXPECT_GT(check.nOld, 50);
    EXPECT_GT(check.nNew, 50);
}
