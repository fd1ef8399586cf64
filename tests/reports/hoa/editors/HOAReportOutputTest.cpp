// The heat-of-adsorption report in the table of report outputs (a report
// run from its own dialog, outside a sample's list): a definition loaded
// into the dialog, the report run from it to a file destination as PDF and
// as text through the program's own writers, read back (poppler for the
// PDF), and the printed pages kept as pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/DateTime.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "reports/hoa/HOAPrint.h"
#include "reports/hoa/editors/HOAHenrySource.h"
#include "reports/hoa/editors/HOAReportEditor.h"
#include "reportui/ReportOutputTest.h"
#include "storage/ReportDest.h"

namespace fs = std::filesystem;

namespace {

using hoatest::CHenrySource;

// Three samples and three quantities in a definition file, loaded into
// the dialog as the user would.
void LoadHOASetUp(CHOAReportEditor& dlg, const fs::path& folder, const fs::path& samples, CHenrySource& source)
{
    fs::create_directories(samples);
    CHOADefinition def("Butane on BAX 1500", "");
    def.m_quantities = {300.0, 500.0, 700.0};
    for (const char* t : {"323.15", "273.15", "298.15"}) {
        const fs::path sample = samples / (std::string(t) + ".SMP");
        halden::test::WriteFileText(sample, "x");
        def.AddSample(sample.string(), std::stod(t), "111");
    }
    const fs::path file = folder / "butane.HOA";
    ASSERT_EQ(SaveDefinitionFile(file.string(), def), 0);
    dlg.SetProgramFolder(folder.string() + "/", false);
    dlg.Init();
    dlg.SetSampleSource(&source);
    ASSERT_TRUE(dlg.LoadDefinitionPath(CStr::FromUtf8(file.string())));
}

// The secured mode (which names the user in the header) and the date texts
// while the report runs.
struct SHOASettings {
    SHOASettings() : bDates(CDateTime::IsTextFormattingAvailable())
    {
        SetOptionKey(kOptionKeySecuredMode);
        SystemLogSetUserName(CStr(u"Ada Analyst"));
        CDateTime::SetTextFormattingAvailable(true);
    }
    ~SHOASettings()
    {
        ClearOptionKey(kOptionKeySecuredMode);
        SystemLogSetUserName(CStr());
        CDateTime::SetTextFormattingAvailable(bDates);
    }
    const bool bDates;
};

// The report written as PDF and as text beside the first sample.
void PrintHeatOfAdsorption(SReportOutputRun& run)
{
    const fs::path samples = run.folder / "samples";
    auto source = std::make_shared<CHenrySource>();
    run.keep = source;
    std::string date;
    {
        SHOASettings settings;
        CDateTime now;
        now.SetNow();
        date = now.GetDateTimeText().ToUtf8();
        ASSERT_FALSE(date.empty());
        for (WORD format : {EXPORT_FILE_PDF, EXPORT_FILE_TXT}) {
            CHOAReportEditor dlg(run.pMain, run.pMain);
            ASSERT_NO_FATAL_FAILURE(LoadHOASetUp(dlg, run.folder, samples, *source));
            dlg.GetReportDest().SetKind(REPORT_DEST_FILE);
            dlg.GetReportDest().SetFormat(format);
            ASSERT_TRUE(dlg.RunReport());
            platform::PumpMessages();
        }
    }
    // The destination names no folder: the files lie beside the first sample.
    run.pdf = samples / "HOAReport.PDF";
    run.text = samples / "HOAReport.TXT";
    run.stem = "hoa";
    // The pages, the definition's name, the header's "made on" with the
    // date (a report run at midnight may show the next day) and the user
    // the secured mode names, in both files.
    for (UINT id : {IDS_HOA_TABLE_PAGE, IDS_HOA_ISOSTERE_PAGE, IDS_HOA_HEAT_PAGE})
        run.inText.push_back(ResourceText(id));
    run.inText.push_back("Butane on BAX 1500");
    run.inText.push_back(ResourceText(8570));
    run.inText.push_back(date.substr(0, date.find(' ')));
    run.inText.push_back("Ada Analyst");
    run.inPdf = run.inText;
    run.nPages = 3;
    run.check = [folder = run.folder](CRSysView*, const std::string& text, const std::string& pdfText) {
        // The heat of every isostere.
        for (const std::string& out : {pdfText, text}) {
            std::size_t n = 0;
            for (std::size_t at = out.find("20.000"); at != std::string::npos; at = out.find("20.000", at + 1))
                ++n;
            EXPECT_GE(n, 3u) << out;
        }
        // The dialog wrote its state after each report.
        EXPECT_TRUE(fs::exists(folder / "hoastate"));
        // Every quantity has its isostere: none is named as left out.
        EXPECT_EQ(text.find(ResourceText(IDS_HOA_LEFT_OUT)), std::string::npos) << text;
    };
}

// Two samples at 273.15 K and one at 298.15 K, 700 unticked for the warm
// one: the report names 700 below the table, in the text and on the page,
// and gives the heats of 300 and 500.
void PrintHeatOfAdsorptionLeftOut(SReportOutputRun& run)
{
    const fs::path samples = run.folder / "left-out";
    auto source = std::make_shared<CHenrySource>();
    run.keep = source;
    CHOADefinition def("Butane on BAX 1500", "");
    def.m_quantities = {300.0, 500.0, 700.0};
    for (const fs::path& sample : {samples / "273.15.SMP", samples / "second" / "273.15.SMP", samples / "298.15.SMP"}) {
        fs::create_directories(sample.parent_path());
        halden::test::WriteFileText(sample, "x");
        def.AddSample(sample.string(), std::stod(sample.stem().string()), sample.stem() == "298.15" ? "110" : "111");
    }
    const fs::path file = run.folder / "left-out.HOA";
    ASSERT_EQ(SaveDefinitionFile(file.string(), def), 0);
    for (WORD format : {EXPORT_FILE_PDF, EXPORT_FILE_TXT}) {
        CHOAReportEditor dlg(run.pMain, run.pMain);
        dlg.SetProgramFolder(run.folder.string() + "/", false);
        dlg.Init();
        dlg.SetSampleSource(source.get());
        ASSERT_TRUE(dlg.LoadDefinitionPath(CStr::FromUtf8(file.string())));
        dlg.GetReportDest().SetKind(REPORT_DEST_FILE);
        dlg.GetReportDest().SetFormat(format);
        ASSERT_TRUE(dlg.RunReport());
        platform::PumpMessages();
    }
    run.pdf = samples / "HOAReport.PDF";
    run.text = samples / "HOAReport.TXT";
    run.stem = "hoa-left-out";
    const std::string line = "700.0000 cm³/g STP: left out: the fit failed, its 2 samples were all measured at one "
                             "temperature, 273.150 K.";
    run.inText = {ResourceText(IDS_HOA_LEFT_OUT), line};
    run.inPdf = run.inText;
    run.nPages = 3;
    run.check = [](CRSysView*, const std::string& text, const std::string& pdfText) {
        // The rows of 300 and 500 with their heat, none of 700.
        for (const std::string& out : {pdfText, text}) {
            EXPECT_NE(out.find("300.0000"), std::string::npos) << out;
            EXPECT_NE(out.find("500.0000"), std::string::npos) << out;
            EXPECT_NE(out.find("20.000"), std::string::npos) << out;
        }
        std::size_t n = 0;
        for (std::size_t at = text.find("700.0000"); at != std::string::npos; at = text.find("700.0000", at + 1))
            ++n;
        EXPECT_EQ(n, 1u) << text;
    };
}

const std::vector<SReportOutputCase> kHeatOfAdsorptionRows = {
    {"HeatOfAdsorption", {}, PrintHeatOfAdsorption},
    {"HeatOfAdsorptionLeftOut", {}, PrintHeatOfAdsorptionLeftOut},
};

TEST_P(ReportOutputTable, IsWrittenAsTheUserMeetsIt) { RunReportOutput(GetParam()); }

INSTANTIATE_TEST_SUITE_P(HeatOfAdsorption, ReportOutputTable, ::testing::ValuesIn(kHeatOfAdsorptionRows),
                         ReportOutputName);

} // namespace
