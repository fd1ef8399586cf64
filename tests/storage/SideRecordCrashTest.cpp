// A part that keeps a side record replaces it in this order: the new side
// record, then the part's record naming it, then the old side record freed.
// A writer stopped after (or in the middle of) any of its write calls leaves
// a file whose part names a side record that is there, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "SubsetFileTestUtil.h"
#include "storage/Segment.h"
#include "support/StopPictures.h"

using namespace halden::test;
using namespace halden::test::container;

namespace {

constexpr WORD kCrashPartCode = 1052;

std::size_t SideSize(unsigned version) { return std::size_t(7 + (version * 7919u) % 21000u); }

struct SCheck {
    std::filesystem::path picture;
    unsigned nVersion = 0;   // the version being written (the one before it may still be found)
    bool bActive = false;
    long nPictures = 0;
    long nOld = 0;
    long nNew = 0;
};

// The file as a writer stopped there left it: opens, names a side record
// of the old or the new version, and that record holds its bytes whole.
void CheckPicture(SCheck& check, const std::string& where)
{
    Hub hub;
    CSubsetFile file(&hub, SpecOf(check.picture), KeyOf(check.picture), NSubsetFile::ACCESS_READ);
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
    EXPECT_TRUE(data == Payload(SideSize(version), version)) << where << ": side record " << code << " of version "
                                                              << version << " is not whole";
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
    check.picture = folder / "picture.svt";
    halden::test::CStopPictures pictures([&check](const std::string& bytes, const std::string& where) {
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckPicture(check, "version " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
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
