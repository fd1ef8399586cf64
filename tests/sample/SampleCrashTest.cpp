// A process saving a sample again and again, killed with SIGKILL at random
// moments: after each kill the sample file opens without a read failure and
// holds one save completely, every part of it from the same save, never
// older than the last save that finished.
#include <gtest/gtest.h>

#include <random>

#include "SampleFileTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "sample/DegasCond.h"
#include "sample/SampleLog.h"
#include "sample/SampleTube.h"
#include "support/KillRounds.h"

namespace {

// In memory when the system offers it: the kills test the order of the
// writes, not the speed of the disk's syncs.
class SampleCrash : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        m_Folder = m_Scratch.Path();
    }
    halden::test::CCrashFolder m_Scratch{"sample-crash"};
};

std::string Mark(long generation)
{
    return "save " + std::to_string(generation);
}

// Every part of the sample carries the generation of one save.
void MarkParts(CGasAdsSample& sample, long generation)
{
    const CStr mark = CStr::FromUtf8(Mark(generation));
    sample.SetDescription(mark);
    sample.GetSampleTube()->SetDescription(mark);
    sample.GetDegasCond()->SetDescription(mark);
    sample.GetAnalysisCond()->SetDescription(mark);
    sample.GetGasAdsCollectedData()->SetPoint(WORD(generation % 40), 10.0 + double(generation), 1.0, 0, 1);
    CDateTime now;
    now.SetNow();
    sample.GetSampleLog()->AddEntry(now, mark, 0);
}

TEST_F(SampleCrash, KilledWhileSavingLeavesOneWholeSave)
{
    const auto path = Path("crash.SMP");
    {
        auto sample = Open("crash.SMP");
        MarkParts(*sample, 0);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    std::mt19937 rng(4242u);
    long generation = 0;   // the last save known to be complete
    int kills = 0;
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        // The first round warms the saver up on a copy of the file.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(
            generation + 1, rng, 60000,
            [&](bool bScratch) {
                if (bScratch)
                    fs::copy_file(path, Path("warm-up.SMP"), fs::copy_options::overwrite_existing);
                std::shared_ptr<CGasAdsSample> sample = Open(bScratch ? "warm-up.SMP" : "crash.SMP");
                if (!bScratch && (!sample->IsValid() || sample->HasReadFailure()))
                    ::_exit(3);
                return [sample](long g) {
                    MarkParts(*sample, g);
                    return sample->SaveToFile(CFileSpec()) != 0;
                };
            },
            round == 0 ? 3 : 0);
        fs::remove(Path("warm-up.SMP"));
        ASSERT_TRUE(killed.bStarted);
        ASSERT_FALSE(killed.nExitCode > 0) << "round " << round << ": the writer failed with " << killed.nExitCode;
        kills += killed.bKilled ? 1 : 0;
        const long done = killed.nLastDone;

        auto sample = Open("crash.SMP", 3);
        ASSERT_TRUE(sample->IsValid()) << "round " << round;
        ASSERT_FALSE(sample->HasReadFailure()) << "round " << round;
        const std::string mark = smpfile::U(sample->GetDescription());
        long found = -1;
        for (long g : {done, done + 1}) {
            if (mark == Mark(g))
                found = g;
        }
        ASSERT_NE(found, -1) << "round " << round << ": '" << mark << "' after save " << done;
        EXPECT_EQ(smpfile::U(sample->GetSampleTube()->GetDescription()), mark) << "round " << round;
        EXPECT_EQ(smpfile::U(sample->GetDegasCond()->GetDescription()), mark) << "round " << round;
        EXPECT_EQ(smpfile::U(sample->GetAnalysisCond()->GetDescription()), mark) << "round " << round;
        EXPECT_EQ(sample->GetSampleLog()->GetCount(), std::size_t(found + 1)) << "round " << round;
        EXPECT_EQ(sample->GetGasAdsCollectedData()->GetRowCount(), WORD(found % 40 + 1))
            << "round " << round;
        generation = found;
    }
    EXPECT_GE(kills, 35);
    EXPECT_GE(generation, 40) << "every round saves at least once";
}

} // namespace
