// The script-sample report commands: one chosen file asks for the report
// selection, several print each file's stored selection; the run result
// goes to "<sample>.ecd" beside the sample as an ECD file without asking;
// the list's title names the first file's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sample/SampleReportServicesTestUtil.h"
#include "scriptreports/ScrRpt.h"
#include "scriptreports/ScrRptList.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ScrSampleReports.h"
#include "servicetest/editors/ScrSampleReportCommands.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "support/TestSupport.h"
#include "ui/Container.h"

namespace fs = std::filesystem;

namespace {

// One report run, flattened to plain values so that it can be compared after the sample and
// destination are gone. bConfirm tells whether the report selection was asked for before this run.
struct SRun {
    std::string file;
    bool bConfirm;
    WORD nDestKind;
    WORD nFormat;
    std::string destFile;
};

// The report runs of the sample files as they reach the report output.
struct SRecording {
    std::vector<SRun> runs;
    // The report selection was asked for since the last run.
    bool bAsked = false;
};

// One shared object, because the dialog function is a plain function without access to the
// fixture. It outlives each test, so the fixture's constructor has to reset it.
SRecording& Recording()
{
    static SRecording s_recording;
    return s_recording;
}

// The report selection dialog: asked, and confirmed as it stands.
bool ConfirmReportList(CWnd*, CScrRptList&)
{
    Recording().bAsked = true;
    return true;
}

using scrfiletest::SpecOf;

// Writes three samples with one summary report each, then puts a recorder in place of the dialog
// and the report output. The commands under test therefore leave their trace in runs.
class ScrSampleReportCommandsTest : public ::testing::Test {
protected:
    // The script kind is installed before samples and reports are created. The recording starts
    // afresh only after the samples are saved.
    ScrSampleReportCommandsTest() : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false)
    {
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        // Each sample prints its summary report.
        for (const char* name : {"A.SVT", "B.SVT", "C.SVT"}) {
            CScrSample sample(0, GetFileManager(), SpecOf(folder / name), CSampleBase::MODE_EDIT, true);
            EXPECT_TRUE(sample.IsValid());
            std::unique_ptr<CScrRpt> pReport = CreateScrRpt(CScrRpt::KIND_SUMMARY, 0);
            EXPECT_TRUE(sample.GetReportOptions()->GetReportList().InsertAt(pReport, 0));
            EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        }
        // Assigns new contents to the same object, so the runs reference of the fixture stays
        // valid.
        Recording() = SRecording();
        CScrReportOpt::SetReportListDialog(&ConfirmReportList);
        // Stores whether the dialog came before this run, then clears the flag. With several
        // files, one question would thus mark only the run that follows it.
        output.output = [](void*, CReportModel&, const CReportDest& dest, const CFileSpec& sampleFile) {
            Recording().runs.push_back({sampleFile.GetFileName().ToUtf8(), Recording().bAsked, dest.GetKind(),
                                        dest.GetFormat(), dest.GetFileSpec().GetPath().ToUtf8()});
            Recording().bAsked = false;
        };
        SetSampleReportServices(&output);
    }
    // The services point to the output member, so they are unhooked here, before the members are
    // destroyed.
    ~ScrSampleReportCommandsTest() override
    {
        SetSampleReportServices(nullptr);
        CScrReportOpt::SetReportListDialog(nullptr);
        ReleaseStepPrototypes();
    }

    fs::path folder;
    CFileManager manager;
    halden::test::CTestSampleReportServices output;
    std::vector<SRun>& runs = Recording().runs;
    CReportDest screen{REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1};
};

// The single file must come with a question and the three files without one. The recording is
// cleared between the two calls, so the second count is 3 and not 4.
TEST_F(ScrSampleReportCommandsTest, OneFileAsksForTheSelectionSeveralPrintTheirStoredOnes)
{
    NScrSampleReportCommands::ReportScriptSampleFiles({SpecOf(folder / "B.SVT")}, screen);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].file, "B.SVT");
    EXPECT_TRUE(runs[0].bConfirm);

    runs.clear();
    NScrSampleReportCommands::ReportScriptSampleFiles(
        {SpecOf(folder / "A.SVT"), SpecOf(folder / "B.SVT"), SpecOf(folder / "C.SVT")}, screen);
    ASSERT_EQ(runs.size(), 3u);
    for (const SRun& run : runs) {
        EXPECT_FALSE(run.bConfirm) << run.file;
        EXPECT_EQ(run.nDestKind, REPORT_DEST_SCREEN);
    }
    EXPECT_EQ(runs[2].file, "C.SVT");
}

// The sample's extension is replaced rather than extended: A.SVT gives A.ecd in the same folder.
TEST_F(ScrSampleReportCommandsTest, TheRunResultIsAnEcdFileBesideTheSampleWithoutAsking)
{
    NScrSampleReportCommands::ExportRunResult(SpecOf(folder / "A.SVT"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].bConfirm);
    EXPECT_EQ(runs[0].nDestKind, REPORT_DEST_FILE);
    EXPECT_EQ(runs[0].nFormat, EXPORT_FILE_ECD);
    EXPECT_EQ(fs::path(runs[0].destFile), folder / "A.ecd");
}

// B.SVT is passed ahead of A.SVT, so the first file is the first in the given order, not in the
// alphabet.
TEST_F(ScrSampleReportCommandsTest, TheListTitleNamesTheFirstFilesFolder)
{
    const CStr title = NScrSampleReportCommands::ListTitle({SpecOf(folder / "B.SVT"), SpecOf(folder / "A.SVT")});
    EXPECT_EQ(title.ToUtf8(), CStr(NScrSampleReports::IDS_LIST_TITLE).ToUtf8() + " - " +
                                  SpecOf(folder / "B.SVT").GetDriveDirectory().ToUtf8());
}

} // namespace
