// A process saving a heat-of-adsorption definition and a quantity list again
// and again, killed with SIGKILL at random moments: after each kill both
// files read back whole, each holding one save completely, never older than
// the last save that finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "reports/hoa/HOADefinition.h"
#include "support/KillRounds.h"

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

std::vector<double> GenerationList(long g)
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
    return list == GenerationList(g) ? g : -1;
}

TEST(HOAFileCrash, KilledSavesLeaveWholeFiles)
{
    const halden::test::CCrashFolder scratch("hoa-crash");
    const fs::path definition = scratch.Path() / "crash.HOA";
    const fs::path list = scratch.Path() / "crash.QNT";
    const fs::path warmUp = scratch.Path() / "warm-up";
    ASSERT_EQ(SaveDefinitionFile(definition.string(), Generation(0)), 0);
    ASSERT_EQ(SaveQuantityListFile(list.string(), GenerationList(0)), 0);
    std::mt19937 rng(1178u);
    long generation = 0;
    int kills = 0;
    for (int round = 0; round < 30 && !::testing::Test::HasFailure(); ++round) {
        // The first round warms the saver up on a copy of the files.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(
            generation + 1, rng, 20000,
            [&](bool bScratch) {
                if (bScratch) {
                    fs::create_directories(warmUp);
                    fs::copy_file(definition, warmUp / "crash.HOA", fs::copy_options::overwrite_existing);
                    fs::copy_file(list, warmUp / "crash.QNT", fs::copy_options::overwrite_existing);
                }
                const fs::path at = bScratch ? warmUp : scratch.Path();
                return [definitionAt = at / "crash.HOA", listAt = at / "crash.QNT"](long g) {
                    return SaveDefinitionFile(definitionAt.string(), Generation(g)) == 0 &&
                           SaveQuantityListFile(listAt.string(), GenerationList(g)) == 0;
                };
            },
            round == 0 ? 3 : 0);
        fs::remove_all(warmUp);
        ASSERT_TRUE(killed.bStarted);
        ASSERT_FALSE(killed.nExitCode > 0) << "round " << round << ": the writer failed with " << killed.nExitCode;
        kills += killed.bKilled ? 1 : 0;
        const long done = killed.nLastDone;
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
}

} // namespace
