// The wizard's part saved again and again into the unit's status file,
// which also holds another part, through its phases (confirm, running,
// idle), the writer stopped after each of its writes (and with the write cut
// at its first page boundary): every picture of the file opens, the
// wizard's record is the old or the new one whole, and the other part is
// untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ConfMonTestSupport.h"
#include "gas/GasTestUtil.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/Hub.h"
#include "storage/SubsetFileIO.h"

namespace gt = halden::test::gas;
using namespace confmontest;

namespace {

constexpr std::int64_t kPage = 4096;

class COtherPart : public CCoordSubset {
public:
    static constexpr WORD kCode = 1999;
    COtherPart(CFileManager* pManager, const CFileSpec& file) : CCoordSubset(pManager, file, Hub::ACCESS_WRITE, false)
    {
    }
    WORD GetCode() const override { return kCode; }
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override
    {
        return request.GetCode() == 0 ? CBaseZVI::ANSWER_AGREE : CCoordSubset::RespondToRequest(key, request);
    }
    void SetDefaults() override { m_strText = CStr(); }
    DWORD GetSize() const override { return 1 + m_strText.GetStreamSize(); }
    WORD ReadData(std::istream& is) override { return m_strText.ReadBinary(is) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return m_strText.WriteBinary(os) ? 1 : 0; }
    void Attach() { AttachToFile(); }
    CStr m_strText;
};

// Save v: the kind's setting and the phase that the step leaves.
std::int32_t SettingOf(unsigned v) { return v == 0 ? 7 : std::int32_t(1000 + v); }
std::int32_t PhaseOf(unsigned v) { return v == 0 ? 0 : (v % 3 == 1 ? 1 : (v % 3 == 2 ? 2 : 0)); }

struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    bool bInCheck = false;
    long nPictures = 0, nOld = 0, nNew = 0;
};
SCheck* g_pCheck = nullptr;

std::int32_t I32(const std::string& s, std::size_t at)
{
    std::int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

void CheckPicture(SCheck& check, const std::string& where)
{
    const gt::SReadRecord other = gt::ReadRecord(check.picture, COtherPart::kCode);
    ASSERT_TRUE(other.found) << where;
    CStr strOther;
    std::istringstream os(other.body);
    ASSERT_TRUE(strOther.ReadBinary(os)) << where;
    EXPECT_EQ("other", strOther.ToUtf8()) << where;
    const gt::SReadRecord record = gt::ReadRecord(check.picture, kTestKind.nCode);
    ASSERT_TRUE(record.found) << where;
    ASSERT_EQ(record.version, 1) << where;
    ASSERT_EQ(record.body.size(), 9u) << where;
    ASSERT_EQ(record.body[4], 1) << where;
    const std::int32_t phase = I32(record.body, 0);
    const std::int32_t setting = I32(record.body, 5);
    const bool bNew = setting == SettingOf(check.nVersion) && phase == PhaseOf(check.nVersion);
    const bool bOld = setting == SettingOf(check.nVersion - 1) && phase == PhaseOf(check.nVersion - 1);
    ASSERT_TRUE(bNew || bOld) << where << ": phase " << phase << ", setting " << setting;
    (bNew ? check.nNew : check.nOld) += 1;
}

class CStopIO : public CForwardingSubsetFileIO {
public:
    explicit CStopIO(std::unique_ptr<CSubsetFileIO> real) : CForwardingSubsetFileIO(std::move(real)) {}
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override
    {
        Picture(offset, static_cast<const unsigned char*>(data), count);
        return Inner().WriteAt(offset, data, count);
    }
    bool WriteAt2(std::int64_t offset, const void* first, std::size_t firstCount, const void* second,
                  std::size_t secondCount) override
    {
        const auto* a = static_cast<const unsigned char*>(first);
        const auto* b = static_cast<const unsigned char*>(second);
        std::vector<unsigned char> joined(a, a + firstCount);
        joined.insert(joined.end(), b, b + secondCount);
        Picture(offset, joined.data(), joined.size());
        return Inner().WriteAt2(offset, first, firstCount, second, secondCount);
    }

private:
    void Picture(std::int64_t offset, const unsigned char* data, std::size_t count)
    {
        SCheck* check = g_pCheck;
        if (check == nullptr || !check->bActive || check->bInCheck)
            return;
        check->bInCheck = true;
        std::string now(std::size_t(std::max<std::int64_t>(Inner().Size(), 0)), '\0');
        EXPECT_EQ(Inner().ReadAt(0, now.data(), now.size()), std::int64_t(now.size()));
        const std::int64_t end = offset + std::int64_t(count);
        const std::int64_t boundary = (offset / kPage + 1) * kPage;
        std::vector<std::int64_t> cuts{end};
        if (boundary < end)
            cuts.push_back(boundary);
        for (std::int64_t cut : cuts) {
            std::string bytes = now;
            if (std::int64_t(bytes.size()) < cut)
                bytes.resize(std::size_t(cut), '\0');
            std::copy(data, data + (cut - offset), bytes.begin() + offset);
            {
                std::ofstream out(check->picture, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), std::streamsize(bytes.size()));
            }
            CheckPicture(*check, "save " + std::to_string(check->nVersion) + ", write at " + std::to_string(offset) +
                                     " cut at " + std::to_string(cut));
            ++check->nPictures;
        }
        check->bInCheck = false;
    }

};

std::unique_ptr<CSubsetFileIO> WrapInStop(std::unique_ptr<CSubsetFileIO> io)
{
    return std::make_unique<CStopIO>(std::move(io));
}

} // namespace

TEST_F(ConfMonTest, TheStatusFileStoppedAnywhereHoldsTheOldOrTheNewPhaseWhole)
{
    SCheck check;
    check.picture = folder / "picture.sst";
    SetSubsetFileIOWrapper(&WrapInStop);
    g_pCheck = &check;
    {
        COtherPart other(&manager, config->GetStatusFileSpec());
        other.Attach();
        other.m_strText = CStr(u"other");
        ASSERT_NE(0, other.SaveToFile(CFileSpec()));
        other.Flush();
        auto pKind = NewKind();
        auto pWizard = NewWizard(pKind);
        ASSERT_TRUE(pWizard->IsStored());
        check.bActive = true;
        for (unsigned v = 1; v <= 30 && !::testing::Test::HasFailure(); ++v) {
            check.nVersion = v;
            pKind->m_nSetting = SettingOf(v);
            switch (PhaseOf(v)) {
            case 1:
                pWizard->OnEntry();
                break;
            case 2:
                pWizard->OnButtonEvent(0);
                break;
            default:
                world.bRunning = false;
                pWizard->OnOperationEvent(0);
                break;
            }
            ASSERT_EQ(pWizard->GetPhase(), PhaseOf(v));
        }
        check.bActive = false;
        g_pCheck = nullptr;
        SetSubsetFileIOWrapper(nullptr);
    }
    const gt::SReadRecord last = gt::ReadRecord(folder / "417.sst", kTestKind.nCode);
    ASSERT_TRUE(last.found);
    ASSERT_EQ(last.body.size(), 9u);
    EXPECT_EQ(I32(last.body, 0), PhaseOf(30));
    EXPECT_EQ(I32(last.body, 5), SettingOf(30));
    EXPECT_GT(check.nPictures, 30);
    EXPECT_GT(check.nOld, 5);
    EXPECT_GT(check.nNew, 5);
}
