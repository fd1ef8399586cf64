// A process saving control-chart settings into the data file again and
// again (as the options dialog's Save does, while the manager holds the file
// with the variable list), killed with SIGKILL at random moments: after
// each kill the data file reads back whole, its settings those of one save
// completely, never older than the last save that finished, and the
// variable list beside them intact.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "spc/RirOveSPCManager.h"
#include "spc/SPCReport.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace fs = std::filesystem;

namespace {

std::unique_ptr<CBaseSPCVarList> ListOf(std::initializer_list<short> ids)
{
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    for (short id : ids)
        list->AddVariable(CRirOveSPCVariable(id, kSPCDefaultFirstParameter, 0.0));
    return list;
}

// The settings of save g: the title names g, the centre value is g and the
// number of chosen files grows with it, so that a record mixing two saves
// reads as neither.
void SetGeneration(CSPCControl& report, long g)
{
    report.m_Title = CStr::FromUtf8("save " + std::to_string(g));
    report.GetGraph(0).m_nCenter = CControlGraph::kCenterValue;
    report.GetGraph(0).m_dCenterValue = static_cast<double>(g);
    std::vector<CFileSpec> files;
    for (long k = 0; k < 1 + g % 7; ++k)
        files.emplace_back(CStr::FromUtf8("/samples/" + std::to_string(g) + "-" + std::to_string(k) + ".SMP"));
    report.GetSampleList().SetFiles(std::move(files));
}

// The generation the data file holds, or -1 when its settings are not one
// save or its variable list is not whole.
long Generation(const fs::path& folder)
{
    CFileManager manager(CStr(u"HALDEN-1"), false);
    const CFileSpec data = GetSPCDataFileSpec(CStr::FromUtf8(folder.string() + "/"));
    CRirOveSPCVarList list(&manager, data);
    if (list.GetCount() != 3 || list.Find(108) != 1 || list.Find(146) != 2)
        return -1;
    CSPCControl report(&manager, data, ListOf({108, 146}));
    const std::string title = report.m_Title.ToUtf8();
    if (title.rfind("save ", 0) != 0)
        return -1;
    const long g = std::stol(title.substr(5));
    const CControlGraph& graph = report.GetGraph(0);
    const bool whole = graph.GetVariable().GetId() == 108 && graph.m_dCenterValue == static_cast<double>(g) &&
                       report.GetSampleList().GetFiles().size() == static_cast<std::size_t>(1 + g % 7);
    return whole ? g : -1;
}

TEST(SPCSettingsCrash, KilledSavesLeaveWholeSettings)
{
    fs::path folder = halden::test::FreshFolder();
    std::error_code ec;
    // In memory when the system offers it: the kills test the order of the
    // writes, not the speed of the disk's syncs.
    if (fs::is_directory("/dev/shm", ec)) {
        folder = fs::path("/dev/shm") / ("halden-spc-crash-" + std::to_string(::getpid()));
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
    }
    const fs::path log = folder / "progress.txt";
    {
        CFileManager manager(CStr(u"HALDEN-1"), false);
        CRirOveSPCManager spc(&manager, CStr::FromUtf8(folder.string() + "/"));
        spc.GetVarList().AddVariable(CRirOveSPCVariable(108, kSPCDefaultFirstParameter, 0.0));
        spc.GetVarList().AddVariable(CRirOveSPCVariable(146, kSPCDefaultFirstParameter, 0.0));
        ASSERT_TRUE(spc.SaveVarList());
        CSPCControl report(&manager, spc.GetDataFileSpec(), spc.CopyVarList());
        report.GetGraph(0).SetVariable(CRirOveSPCVariable(108, kSPCDefaultFirstParameter, 0.0));
        SetGeneration(report, 0);
        ASSERT_TRUE(report.SaveToFile(spc.GetDataFileSpec()));
    }
    ASSERT_EQ(Generation(folder), 0);
    std::mt19937 rng(1087u);
    long generation = 0;
    int kills = 0;
    for (int round = 0; round < 20 && !::testing::Test::HasFailure(); ++round) {
        if (&__sanitizer_purge_allocator != nullptr)
            __sanitizer_purge_allocator();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
            CFileManager manager(CStr(u"HALDEN-1"), false);
            CRirOveSPCManager spc(&manager, CStr::FromUtf8(folder.string() + "/"));
            CSPCControl report(&manager, spc.GetDataFileSpec(), spc.CopyVarList());
            for (long g = generation + 1; g < generation + 100000; ++g) {
                SetGeneration(report, g);
                if (!report.SaveToFile(spc.GetDataFileSpec()))
                    ::_exit(4);
                const std::string done = std::to_string(g) + "\n";
                (void)!::write(fd, done.data(), done.size());
                ::fdatasync(fd);
                if (g == generation + 1)
                    (void)!::write(ready[1], "r", 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "round " << round;
        if (WIFSIGNALED(status))
            ++kills;
        long done = generation;
        std::ifstream in(log);
        for (long g = 0; in >> g;)
            done = g;
        // Save `done` finished, and perhaps the next one did too.
        const long g = Generation(folder);
        EXPECT_TRUE(g == done || g == done + 1) << "round " << round << ": settings " << g << " after " << done;
        generation = std::max(done, g);
    }
    EXPECT_GT(kills, 0);
    EXPECT_GT(generation, 0);
    if (folder.string().rfind("/dev/shm/", 0) == 0)
        fs::remove_all(folder, ec);
}

} // namespace
