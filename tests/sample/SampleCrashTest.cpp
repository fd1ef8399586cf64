// A process saving a sample again and again, killed with SIGKILL at random
// moments: after each kill the sample file opens without a read failure and
// holds one save completely, every part of it from the same save, never
// older than the last save that finished.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "SampleFileTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "sample/DegasCond.h"
#include "sample/SampleLog.h"
#include "sample/SampleTube.h"

using namespace smpfile;

extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace {

// In memory when the system offers it: the kills test the order of the
// writes, not the speed of the disk's syncs.
class SampleCrash : public CSampleFileTest {
protected:
    void SetUp() override
    {
        CSampleFileTest::SetUp();
        std::error_code ec;
        if (fs::is_directory("/dev/shm", ec)) {
            m_Folder = fs::path("/dev/shm") / ("halden-sample-crash-" + std::to_string(::getpid()));
            fs::remove_all(m_Folder, ec);
            fs::create_directories(m_Folder, ec);
            m_bShm = true;
        }
    }
    void TearDown() override
    {
        std::error_code ec;
        if (m_bShm)
            fs::remove_all(m_Folder, ec);
        CSampleFileTest::TearDown();
    }
    bool m_bShm = false;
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
    const auto log = Path("progress.txt");
    std::mt19937 rng(4242u);
    long generation = 0;   // the last save known to be complete
    int kills = 0;
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        if (&__sanitizer_purge_allocator != nullptr)
            __sanitizer_purge_allocator();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
            auto sample = Open("crash.SMP");
            if (!sample->IsValid() || sample->HasReadFailure())
                ::_exit(3);
            for (long g = generation + 1; g < generation + 10000; ++g) {
                MarkParts(*sample, g);
                if (!sample->SaveToFile(CFileSpec()))
                    ::_exit(4);
                const std::string done = std::to_string(g) + "\n";
                (void)!::write(fd, done.data(), done.size());
                ::fdatasync(fd);
                // The parent's clock starts after the first save, so every
                // round gets at least one save through however slow the
                // machine is.
                if (g == generation + 1)
                    (void)!::write(ready[1], "r", 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
            << "round " << round << ": the writer failed with " << WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            ++kills;
        long done = generation;
        std::ifstream in(log);
        for (long g = 0; in >> g;)
            done = g;

        auto sample = Open("crash.SMP", 3);
        ASSERT_TRUE(sample->IsValid()) << "round " << round;
        ASSERT_FALSE(sample->HasReadFailure()) << "round " << round;
        const std::string mark = U(sample->GetDescription());
        long found = -1;
        for (long g : {done, done + 1}) {
            if (mark == Mark(g))
                found = g;
        }
        ASSERT_NE(found, -1) << "round " << round << ": '" << mark << "' after save " << done;
        EXPECT_EQ(U(sample->GetSampleTube()->GetDescription()), mark) << "round " << round;
        EXPECT_EQ(U(sample->GetDegasCond()->GetDescription()), mark) << "round " << round;
        EXPECT_EQ(U(sample->GetAnalysisCond()->GetDescription()), mark) << "round " << round;
        EXPECT_EQ(sample->GetSampleLog()->GetCount(), std::size_t(found + 1)) << "round " << round;
        EXPECT_EQ(sample->GetGasAdsCollectedData()->GetRowCount(), WORD(found % 40 + 1))
            << "round " << round;
        generation = found;
    }
    EXPECT_GE(kills, 35);
    EXPECT_GE(generation, 40) << "every round saves at least once";
}

} // namespace
