// Running the heat-of-adsorption report from a set-up: skipped samples
// told in one box, the reason there is nothing to report, and the state
// file in the program folder or its status folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/Format.h"
#include "core/Logger.h"
#include "reports/hoa/editors/HOAReportRun.h"
#include "storage/ReportDest.h"
#include "support/TestSupport.h"

namespace {

// Runs the report with a source that refuses every sample and reads the outcome from the logger's
// queue, then writes and reads the state file in both of its places. The source returns the same
// id each time and adds a warning for one path, so the order of the texts in the box can be
// checked.
class CNoSamples : public IHOASampleSource {
public:
    UINT LoadIsotherm(const std::string& path, SHOAIsotherm&, std::string& message) override
    {
        if (path == "/warned")
            message = "/warned: warned";
        return IDS_HOA_FILE_MISSING;
    }
};

TEST(HOAReportRun, SkippedSamplesAreToldInOneBoxBeforeTheReason)
{
    CHOADefinition def;
    def.m_quantities = {10.0};
    def.AddSample("/warned", 77.3, "1");
    def.AddSample("/gone", 87.3, "1");
    CNoSamples source;
    CReportDest dest(0, CFileSpec(), 1, 1, 0, 1);
    // The queue may already hold messages, so the new ones are counted from here.
    const std::size_t before = GetLogger()->GetQueue().size();
    EXPECT_FALSE(RunHOAReport(def, dest, source, nullptr, nullptr));
    const auto& queue = GetLogger()->GetQueue();
    ASSERT_EQ(queue.size(), before + 2);
    const CStr missing = FormatToStr(MakeFormatFromId(IDS_HOA_FILE_MISSING) % CStr(u"/warned"));
    const CStr missing2 = FormatToStr(MakeFormatFromId(IDS_HOA_FILE_MISSING) % CStr(u"/gone"));
    // The warning comes before the line of its own sample, and samples follow in the order of
    // their temperatures.
    EXPECT_EQ(queue[before], CStr(u"/warned: warned\n") + missing + CStr(u"\n") + missing2);
    EXPECT_EQ(queue[before + 1], CStr(IDS_HOA_NO_ISOSTERE));
}

TEST(HOAReportRun, TheStateFileKeepsTheSetUp)
{
    const auto folder = halden::test::FreshFolder();
    std::filesystem::create_directories(folder / "status");
    const std::string sample = (folder / "a.SMP").string();
    halden::test::WriteFileText(sample, "x");
    CHOADefinition def("State", "");
    def.m_quantities = {1.0, 2.0};
    def.AddSample(sample, 77.3, "10");
    // One page is switched off so that the comparison covers a page setting too.
    def.m_awPages[2] = 0;
    for (bool bSecured : {false, true}) {
        CHOADefinition none;
        EXPECT_EQ(LoadHOAState(none, folder.string(), bSecured), ENOENT);
        // A failed load leaves a definition with its single starting quantity.
        EXPECT_EQ(none.m_quantities.size(), 1u);
        ASSERT_EQ(SaveHOAState(def, folder.string(), bSecured), 0);
        EXPECT_TRUE(std::filesystem::exists(folder / (bSecured ? "status/hoastate" : "hoastate")));
        CHOADefinition back;
        ASSERT_EQ(LoadHOAState(back, folder.string(), bSecured), 0);
        // Comparing the formatted texts covers everything the file format holds.
        EXPECT_EQ(FormatDefinition(back), FormatDefinition(def));
        // Removed so that the secured pass starts with neither file present.
        std::filesystem::remove(folder / (bSecured ? "status/hoastate" : "hoastate"));
    }
}

} // namespace
