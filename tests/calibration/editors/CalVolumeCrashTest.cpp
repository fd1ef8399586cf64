// The volume wizard's part saved again and again into the unit's status
// file, which also holds another part, through its phases (choose,
// conditions, idle), the writer stopped after each of its writes (and with
// the write cut at its first page boundary): every picture of the file
// opens, the wizard's record is the old or the new one whole, and the other
// part is untouched.
#include <gtest/gtest.h>

#include <cstring>

#include "CalTestSupport.h"
#include "calibration/editors/CalVolume.h"
#include "gas/GasTestUtil.h"
#include "support/StopPictures.h"

namespace gt = halden::test::gas;
using namespace caltest;

namespace {

// Save v leaves this phase and this reference temperature.
WORD VolumePhaseOf(unsigned v) { return v % 3 == 1 ? 1 : (v % 3 == 2 ? 2 : 0); }
double TemperatureOf(unsigned v) { return static_cast<double>(v) / 4.0; }

void CheckVolumePicture(SPictureCheck& check, const std::string& where)
{
    const gt::SReadRecord other = gt::ReadRecord(check.picture, kOtherPartCode);
    ASSERT_TRUE(other.found) << where;
    EXPECT_EQ(other.body, kOtherPartBody) << where;
    const gt::SReadRecord record = gt::ReadRecord(check.picture, CCalVolumeWizard::kCode);
    ASSERT_TRUE(record.found) << where;
    ASSERT_EQ(record.version, 2) << where;
    ASSERT_EQ(record.body.size(), SCalVolumeValues::kRecordSize) << where;
    double temperature = 0.0;
    std::memcpy(&temperature, record.body.data() + 40, 8);
    WORD nPhase = 0;
    std::memcpy(&nPhase, record.body.data() + 52, 2);
    const bool bNew = temperature == TemperatureOf(check.nVersion) && nPhase == VolumePhaseOf(check.nVersion);
    const bool bOld = temperature == TemperatureOf(check.nVersion - 1) && nPhase == VolumePhaseOf(check.nVersion - 1);
    ASSERT_TRUE(bNew || bOld) << where << ": phase " << nPhase << ", temperature " << temperature;
    (bNew ? check.nNew : check.nOld) += 1;
}

} // namespace

TEST_F(CalUnitTest, TheVolumeWizardsPartStoppedAnywhereIsTheOldOrTheNewWhole)
{
    const fs::path status = fs::path(config->GetStatusFileSpec().GetPath().ToUtf8());
    gt::WriteRecords(status, {{kOtherPartCode, 1, kOtherPartBody}});
    SPictureCheck check;
    check.picture = halden::test::FreshFolder() / "picture.sst";
    auto pictures = std::make_unique<halden::test::CStopPictures>([&check](const std::string& bytes,
                                                                           const std::string& where) {
        if (!check.bActive)
            return;
        halden::test::WriteFileText(check.picture, bytes);
        CheckVolumePicture(check, "save " + std::to_string(check.nVersion) + ", " + where);
        ++check.nPictures;
    });
    {
        CCalVolumeWizard wizard(nullptr, config, &manual, log, &script, &manager);
        check.bActive = true;
        for (unsigned v = 1; v <= 24 && !::testing::Test::HasFailure(); ++v) {
            check.nVersion = v;
            wizard.Values().referenceTemp = DRefTemp(TemperatureOf(v));
            switch (VolumePhaseOf(v)) {
            case 1:
                wizard.OnEntry();
                break;
            case 2:
                wizard.Values().nAction = SCalVolumeValues::MEASURE;
                wizard.OnButtonEvent(0);
                break;
            default:
                wizard.OnButtonEvent(3);
                break;
            }
            ASSERT_EQ(wizard.GetPhase(), VolumePhaseOf(v));
        }
        check.bActive = false;
    }
    pictures.reset();
    const gt::SReadRecord last = gt::ReadRecord(status, CCalVolumeWizard::kCode);
    ASSERT_TRUE(last.found);
    double temperature = 0.0;
    std::memcpy(&temperature, last.body.data() + 40, 8);
    EXPECT_EQ(temperature, TemperatureOf(24));
    EXPECT_GT(check.nPictures, 24);
    EXPECT_GT(check.nOld, 5);
    EXPECT_GT(check.nNew, 5);
}
