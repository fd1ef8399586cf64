// A process saving control-chart settings into the data file again and
// again (as the options dialog's Save does, while the manager holds the file
// with the variable list), killed with SIGKILL at random moments: after
// each kill the data file reads back whole, its settings those of one save
// completely, never older than the last save that finished, and the
// variable list beside them intact.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "spc/RirOveSPCManager.h"
#include "spc/SPCReport.h"
#include "spc/SPCTestUtil.h"
#include "storage/FileManager.h"
#include "support/KillRounds.h"

namespace fs = std::filesystem;

namespace {

using spctest::ListOf;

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

// Copies the files of a folder into another, made when missing.
void CopyFiles(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
}

TEST(SPCSettingsCrash, KilledSavesLeaveWholeSettings)
{
    const halden::test::CCrashFolder scratch("spc-crash");
    const fs::path& folder = scratch.Path();
    const fs::path warmUp = folder / "warm-up";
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
        // The first round warms the saver up on a copy of the files.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(
            generation + 1, rng, 20000,
            [&](bool bScratch) {
                if (bScratch)
                    CopyFiles(folder, warmUp);
                const fs::path& at = bScratch ? warmUp : folder;
                auto manager = std::make_shared<CFileManager>(CStr(u"HALDEN-1"), false);
                auto spc = std::make_shared<CRirOveSPCManager>(manager.get(), CStr::FromUtf8(at.string() + "/"));
                auto report =
                    std::make_shared<CSPCControl>(manager.get(), spc->GetDataFileSpec(), spc->CopyVarList());
                return [manager, spc, report](long g) {
                    SetGeneration(*report, g);
                    return report->SaveToFile(spc->GetDataFileSpec());
                };
            },
            round == 0 ? 3 : 0);
        fs::remove_all(warmUp);
        ASSERT_TRUE(killed.bStarted);
        ASSERT_FALSE(killed.nExitCode > 0) << "round " << round << ": the writer failed with " << killed.nExitCode;
        kills += killed.bKilled ? 1 : 0;
        const long done = killed.nLastDone;
        // Save `done` finished, and perhaps the next one did too.
        const long g = Generation(folder);
        EXPECT_TRUE(g == done || g == done + 1) << "round " << round << ": settings " << g << " after " << done;
        generation = std::max(done, g);
    }
    EXPECT_GT(kills, 0);
    EXPECT_GT(generation, 0);
}

} // namespace
