// A process saving a heat-of-adsorption definition and a quantity list again
// and again, killed with SIGKILL at random moments: after each kill both
// files read back whole, each holding one save completely, never older than
// the last save that finished.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reports/hoa/HOADefinition.h"
#include "support/TestSupport.h"

extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace fs = std::filesystem;

namespace {

// The set-up of save g: its title names g, and its quantities and marks
// grow with it, so a file mixing two saves does not read as either.
CHOADefinition Generation(long g)
{
    CHOADefinition def("save " + std::to_string(g), "");
    def.m_quantities.clear();
    for (long k = 0; k < 1 + g % 40; ++k)
        def.m_quantities.push_back(static_cast<double>(g) + 0.25 * static_cast<double>(k));
    def.m_dRangeEnd = static_cast<double>(g);
    return def;
}

std::vector<double> List(long g)
{
    std::vector<double> list;
    for (long k = 0; k < 1 + g % 50; ++k)
        list.push_back(static_cast<double>(g) + 0.5 * static_cast<double>(k));
    return list;
}

// The generation the definition file holds, or -1 when it is not one save.
long DefinitionGeneration(const fs::path& path)
{
    std::string text;
    if (LoadTextFile(path.string(), text) != 0)
        return -1;
    CHOADefinition def;
    def.m_quantities.clear();
    if (ReadDefinition(text, def) != 0 || def.m_title.rfind("save ", 0) != 0)
        return -1;
    const long g = std::stol(def.m_title.substr(5));
    return FormatDefinition(def) == FormatDefinition(Generation(g)) ? g : -1;
}

long ListGeneration(const fs::path& path)
{
    std::string text;
    std::vector<double> list;
    if (LoadTextFile(path.string(), text) != 0 || ReadQuantityList(text, list) != 0 || list.empty())
        return -1;
    const long g = static_cast<long>(list.front());
    return list == List(g) ? g : -1;
}

TEST(HOAFileCrash, KilledSavesLeaveWholeFiles)
{
    fs::path folder = halden::test::FreshFolder();
    std::error_code ec;
    // In memory when the system offers it: the kills test the order of the
    // writes, not the speed of the disk's syncs.
    if (fs::is_directory("/dev/shm", ec)) {
        folder = fs::path("/dev/shm") / ("halden-hoa-crash-" + std::to_string(::getpid()));
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
    }
    const fs::path definition = folder / "crash.HOA";
    const fs::path list = folder / "crash.QNT";
    const fs::path log = folder / "progress.txt";
    ASSERT_EQ(SaveDefinitionFile(definition.string(), Generation(0)), 0);
    ASSERT_EQ(SaveQuantityListFile(list.string(), List(0)), 0);
    std::mt19937 rng(1178u);
    long generation = 0;
    int kills = 0;
    for (int round = 0; round < 30 && !::testing::Test::HasFailure(); ++round) {
        if (&__sanitizer_purge_allocator != nullptr)
            __sanitizer_purge_allocator();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
            for (long g = generation + 1; g < generation + 100000; ++g) {
                if (SaveDefinitionFile(definition.string(), Generation(g)) != 0 ||
                    SaveQuantityListFile(list.string(), List(g)) != 0)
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
        // The definition of save `done` finished, and perhaps the next one;
        // the list of `done` finished, or the list of the next save did.
        const long d = DefinitionGeneration(definition);
        EXPECT_TRUE(d == done || d == done + 1) << "round " << round << ": definition " << d << " after " << done;
        const long l = ListGeneration(list);
        EXPECT_TRUE(l == done || l == done + 1) << "round " << round << ": list " << l << " after " << done;
        generation = std::max(done, std::max(d, l));
    }
    EXPECT_GT(kills, 0);
    EXPECT_GT(generation, 0);
    if (folder.string().rfind("/dev/shm/", 0) == 0)
        fs::remove_all(folder, ec);
}

} // namespace
