// The pressure-zero wizard's part, with the user's choice of transducers,
// saved again and again into the unit's status file beside another part,
// the writer stopped after each of its writes: every picture of the file
// opens, the wizard's record is the old or the new one whole, and the other
// part is untouched.
#include <gtest/gtest.h>

#include <cstring>

#include "CalTestSupport.h"
#include "calibration/editors/CalWizards.h"
#include "gas/GasTestUtil.h"
#include "support/StopPictures.h"

namespace gt = halden::test::gas;
using namespace caltest;

namespace {

// Save v leaves this phase and these six flags.
std::int16_t ZeroPhaseOf(unsigned v) { return v % 2 == 1 ? 1 : 0; }
// The flags are the low six bits of v * 37. Because 37 is odd, neighbouring saves always get
// different flags, so the old and the new record can be told apart. Save 1 gives 37, binary
// 100101, so flags 0, 2 and 5 are set; save 2 gives 74, whose low six bits 001010 set flags 1 and
// 3.
std::array<WORD, 6> FlagsOf(unsigned v)
{
    std::array<WORD, 6> flags{};
    for (unsigned i = 0; i < 6; ++i)
        flags[i] = static_cast<WORD>(((v * 37u) >> i) & 1u);
    return flags;
}

// Builds the 14 bytes expected in the file: the phase word, then six flag words, low byte first.
// All values are 0 or 1, so the high bytes stay 0.
std::vector<BYTE> BodyOf(unsigned v)
{
    std::vector<BYTE> body(14, 0);
    body[0] = static_cast<BYTE>(ZeroPhaseOf(v));
    const auto flags = FlagsOf(v);
    for (std::size_t i = 0; i < 6; ++i)
        body[2 + 2 * i] = static_cast<BYTE>(flags[i]);
    return body;
}

void CheckZeroPicture(SPictureCheck& check, const std::string& where)
{
    const gt::SReadRecord other = gt::ReadRecord(check.picture, kOtherPartCode);
    ASSERT_TRUE(other.found) << where;
    EXPECT_EQ(other.body, kOtherPartBody) << where;
    const gt::SReadRecord record = gt::ReadRecord(check.picture, CCalPressZeroWizard::kCode);
    ASSERT_TRUE(record.found) << where;
    ASSERT_EQ(record.version, 1) << where;
    const std::vector<BYTE> body(record.body.begin(), record.body.end());
    ASSERT_EQ(body.size(), SCalPressZeroValues::kRecordSize) << where;
    const bool bNew = body == BodyOf(check.nVersion);
    // Save 1 has no earlier BodyOf to compare with. Any whole body is accepted then, and it counts
    // as old unless it is already the new one.
    const bool bOld = check.nVersion > 1 && body == BodyOf(check.nVersion - 1);
    ASSERT_TRUE(bNew || bOld || check.nVersion == 1) << where;
    (bNew ? check.nNew : check.nOld) += 1;
}

} // namespace

TEST_F(CalUnitTest, TheZeroWizardsPartStoppedAnywhereIsTheOldOrTheNewWhole)
{
    config->Set10mmHgTransducer(true);
    const fs::path status = fs::path(config->GetStatusFileSpec().GetPath().ToUtf8());
    gt::WriteRecords(status, {{kOtherPartCode, 1, kOtherPartBody}});
    SPictureCheck check;
    check.picture = halden::test::FreshFolder() / "picture.sst";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes,
                                                                           const std::string& where) {
        // Keeps writes made while the wizard is built or destroyed out of the check, since
        // nVersion describes neither.
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckZeroPicture(check, "save " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
    {
        SCalWizardUnit unit{config, &manual, log, &script, nullptr, &manager};
        CCalPressZeroWizard wizard(unit);
        check.bActive = true;
        for (unsigned v = 1; v <= 24 && !::testing::Test::HasFailure(); ++v) {
            check.nVersion = v;
            // The flags must be set before the phase changes, because entering or leaving is what
            // stores the record. Odd saves enter and even saves leave, so each call really changes
            // the phase.
            wizard.Values().flags = FlagsOf(v);
            if (ZeroPhaseOf(v) == 1)
                wizard.OnEntry();
            else
                wizard.OnButtonEvent(3);
            ASSERT_EQ(wizard.GetPhase(), ZeroPhaseOf(v));
        }
        check.bActive = false;
    }
    pictures.reset();
    const gt::SReadRecord last = gt::ReadRecord(status, CCalPressZeroWizard::kCode);
    ASSERT_TRUE(last.found);
    EXPECT_EQ(std::vector<BYTE>(last.body.begin(), last.body.end()), BodyOf(24));
    // These lower bounds keep the test from passing without having seen pictures from both sides
    // of a save.
    EXPECT_GT(check.nPictures, 24);
    EXPECT_GT(check.nOld, 5);
    EXPECT_GT(check.nNew, 5);
}
