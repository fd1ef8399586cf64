// The wizard's part saved again and again into the unit's status file,
// which also holds another part, through its phases (confirm, running,
// idle), the writer stopped after each of its writes (and with the write cut
// at its first page boundary): every picture of the file opens, the
// wizard's record is the old or the new one whole, and the other part is
// untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "ConfMonTestSupport.h"
#include "gas/GasTestUtil.h"
#include "storage/BaseRequest.h"
#include "storage/BaseZVI.h"
#include "storage/Hub.h"
#include "support/OtherPart.h"
#include "support/StopPictures.h"
#include "support/TestSupport.h"

namespace gt = halden::test::gas;
using namespace confmontest;
using halden::test::COtherPart;

namespace {

// Save v: the kind's setting and the phase that the step leaves.
std::int32_t SettingOf(unsigned v) { return v == 0 ? 7 : std::int32_t(1000 + v); }
std::int32_t PhaseOf(unsigned v) { return v == 0 ? 0 : (v % 3 == 1 ? 1 : (v % 3 == 2 ? 2 : 0)); }

struct SCheck {
    fs::path picture;
    unsigned nVersion = 0;
    bool bActive = false;
    long nPictures = 0, nOld = 0, nNew = 0;
};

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

} // namespace

TEST_F(ConfMonTest, TheStatusFileStoppedAnywhereHoldsTheOldOrTheNewPhaseWhole)
{
    SCheck check;
    check.picture = folder / "picture.sst";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes,
                                                                           const std::string& where) {
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckPicture(check, "save " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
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
        pictures.reset();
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
