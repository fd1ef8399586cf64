// The script-sample report commands: one chosen file asks for the report
// selection, several print each file's stored selection; the run result
// goes to "<sample>.ecd" beside the sample as an ECD file without asking;
// the list's title names the first file's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ScrSampleReports.h"
#include "servicetest/editors/ScrSampleReportCommands.h"
#include "storage/FileManager.h"
#include "storage/ReportDest.h"
#include "support/TestSupport.h"
#include "ui/Container.h"
#include "ui/FrameServices.h"

namespace fs = std::filesystem;

namespace {

struct SRun {
    std::string file;
    bool bConfirm;
    WORD nDestKind;
    WORD nFormat;
    std::string destFile;
};

class CRecordingServices : public CFrameServices {
public:
    std::vector<SRun> runs;
    void ReportSampleFile(const CFileSpec& spec, const CReportDest& dest, bool bConfirm, bool) override
    {
        runs.push_back({spec.GetFileName().ToUtf8(), bConfirm, dest.GetKind(), dest.GetFormat(),
                        dest.GetFileSpec().GetPath().ToUtf8()});
    }
};

using scrfiletest::SpecOf;

class ScrSampleReportCommandsTest : public ::testing::Test {
protected:
    ScrSampleReportCommandsTest() : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false)
    {
        InstallHaldenScriptKind();
        RegisterScriptSampleFactory(0);
        for (const char* name : {"A.SVT", "B.SVT", "C.SVT"}) {
            CScrSample sample(0, GetFileManager(), SpecOf(folder / name), CSampleBase::MODE_EDIT, true);
            EXPECT_TRUE(sample.IsValid());
            EXPECT_NE(sample.SaveToFile(CFileSpec()), 0);
        }
        SetFrameServices(&services);
    }
    ~ScrSampleReportCommandsTest() override
    {
        SetFrameServices(nullptr);
        ReleaseStepPrototypes();
    }

    fs::path folder;
    CFileManager manager;
    CRecordingServices services;
    CReportDest screen{REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1};
};

TEST_F(ScrSampleReportCommandsTest, OneFileAsksForTheSelectionSeveralPrintTheirStoredOnes)
{
    NScrSampleReportCommands::ReportScriptSampleFiles({SpecOf(folder / "B.SVT")}, screen);
    ASSERT_EQ(services.runs.size(), 1u);
    EXPECT_EQ(services.runs[0].file, "B.SVT");
    EXPECT_TRUE(services.runs[0].bConfirm);

    services.runs.clear();
    NScrSampleReportCommands::ReportScriptSampleFiles(
        {SpecOf(folder / "A.SVT"), SpecOf(folder / "B.SVT"), SpecOf(folder / "C.SVT")}, screen);
    ASSERT_EQ(services.runs.size(), 3u);
    for (const SRun& run : services.runs) {
        EXPECT_FALSE(run.bConfirm) << run.file;
        EXPECT_EQ(run.nDestKind, REPORT_DEST_SCREEN);
    }
    EXPECT_EQ(services.runs[2].file, "C.SVT");
}

TEST_F(ScrSampleReportCommandsTest, TheRunResultIsAnEcdFileBesideTheSampleWithoutAsking)
{
    NScrSampleReportCommands::ExportRunResult(SpecOf(folder / "A.SVT"));
    ASSERT_EQ(services.runs.size(), 1u);
    EXPECT_FALSE(services.runs[0].bConfirm);
    EXPECT_EQ(services.runs[0].nDestKind, REPORT_DEST_FILE);
    EXPECT_EQ(services.runs[0].nFormat, EXPORT_FILE_ECD);
    EXPECT_EQ(fs::path(services.runs[0].destFile), folder / "A.ecd");
}

TEST_F(ScrSampleReportCommandsTest, TheListTitleNamesTheFirstFilesFolder)
{
    const CStr title = NScrSampleReportCommands::ListTitle({SpecOf(folder / "B.SVT"), SpecOf(folder / "A.SVT")});
    EXPECT_EQ(title.ToUtf8(), CStr(NScrSampleReports::IDS_LIST_TITLE).ToUtf8() + " - " +
                                  SpecOf(folder / "B.SVT").GetDriveDirectory().ToUtf8());
}

} // namespace
