// The heat-of-adsorption report as a user meets it: a definition loaded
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

using halden::test::RunTool;

using hoatest::CHenrySource;

class HOAReportOutputTest : public ReportOutputTest {
protected:
    // Three samples and three quantities in a definition file, loaded into
    // the dialog as the user would.
    void LoadSetUp(CHOAReportEditor& dlg)
    {
        m_samples = m_folder / "samples";
        fs::create_directories(m_samples);
        CHOADefinition def("Butane on BAX 1500", "");
        def.m_quantities = {300.0, 500.0, 700.0};
        for (const char* t : {"323.15", "273.15", "298.15"}) {
            const fs::path sample = m_samples / (std::string(t) + ".SMP");
            halden::test::WriteFileText(sample, "x");
            def.AddSample(sample.string(), std::stod(t), "111");
        }
        const fs::path file = m_folder / "butane.HOA";
        ASSERT_EQ(SaveDefinitionFile(file.string(), def), 0);
        dlg.SetProgramFolder(m_folder.string() + "/", false);
        dlg.Init();
        dlg.SetSampleSource(&m_Source);
        ASSERT_TRUE(dlg.LoadDefinitionPath(CStr::FromUtf8(file.string())));
    }

    fs::path m_samples;
    CHenrySource m_Source;
};

TEST_F(HOAReportOutputTest, TheReportIsWrittenAsPdfAndTextBesideTheFirstSample)
{
    SetOptionKey(kOptionKeySecuredMode);
    SystemLogSetUserName(CStr(u"Ada Analyst"));
    const bool bDates = CDateTime::IsTextFormattingAvailable();
    CDateTime::SetTextFormattingAvailable(true);
    CDateTime now;
    now.SetNow();
    const std::string date = now.GetDateTimeText().ToUtf8();
    ASSERT_FALSE(date.empty());
    for (WORD format : {EXPORT_FILE_PDF, EXPORT_FILE_TXT}) {
        CHOAReportEditor dlg(m_pMain, m_pMain);
        LoadSetUp(dlg);
        dlg.GetReportDest().SetKind(REPORT_DEST_FILE);
        dlg.GetReportDest().SetFormat(format);
        ASSERT_TRUE(dlg.RunReport());
        platform::PumpMessages();
    }
    ClearOptionKey(kOptionKeySecuredMode);
    SystemLogSetUserName(CStr());
    CDateTime::SetTextFormattingAvailable(bDates);

    // The destination names no folder: the files lie beside the first sample.
    const fs::path pdf = m_samples / "HOAReport.PDF";
    const fs::path text = m_samples / "HOAReport.TXT";
    ASSERT_TRUE(fs::exists(pdf));
    ASSERT_TRUE(fs::exists(text));
    const std::string pdfText = RunTool("pdftotext -layout '" + Str(pdf) + "' -");
    const std::string written = ReadUtf16(text);
    for (const std::string& out : {pdfText, written}) {
        for (UINT id : {IDS_HOA_TABLE_PAGE, IDS_HOA_ISOSTERE_PAGE, IDS_HOA_HEAT_PAGE})
            EXPECT_NE(out.find(CStr(id).ToUtf8()), std::string::npos) << id << out;
        EXPECT_NE(out.find("Butane on BAX 1500"), std::string::npos) << out;
        // The heat of every isostere.
        std::size_t n = 0;
        for (std::size_t at = out.find("20.000"); at != std::string::npos; at = out.find("20.000", at + 1))
            ++n;
        EXPECT_GE(n, 3u) << out;
        // The header tells when the report was made (a report run at
        // midnight may show the next day).
        EXPECT_NE(out.find(CStr(8570u).ToUtf8()), std::string::npos) << out;
        EXPECT_NE(out.find(date.substr(0, date.find(' '))), std::string::npos) << date << out;
        // The secured mode names the user in the header.
        EXPECT_NE(out.find("Ada Analyst"), std::string::npos) << out;
    }

    RunTool("pdftoppm -r 96 -png '" + Str(pdf) + "' '" + Str(m_folder / "hoa-report") + "'");
    int nPages = 0;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hoa-report-", 0) != 0 || entry.path().extension() != ".png")
            continue;
        KeepPicture(entry.path());
        ++nPages;
    }
    EXPECT_EQ(nPages, 3);
    // The dialog wrote its state after each report.
    EXPECT_TRUE(fs::exists(m_folder / "hoastate"));
}

} // namespace
