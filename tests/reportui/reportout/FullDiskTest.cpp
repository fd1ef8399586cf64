// The files these writers make are written whole through a temporary file:
// when the disk takes no more bytes (a file-size limit stands in for a full
// disk) every save fails, says so, and leaves the old file exactly as it
// was, with no temporary file left beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"
#include "platform/ui/App.h"
#include "reports/model/CurveDefaults.h"
#include "reports/model/ReportFont.h"
#include "reports/model/XlsSheetWriter.h"
#include "reportui/reportout/PdfReportWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the save with files limited to `limit` bytes; answers its result.
bool WithFileSizeLimit(rlim_t limit, const std::function<bool()>& save)
{
    struct rlimit old {};
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return ok;
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path ProgramFile(const char* name)
{
    return fs::path(platform::Utf16ToUtf8(platform::GetProgramFolder())) / name;
}

} // namespace

TEST(FullDisk, EverySaveFailsAndKeepsTheOldFile)
{
    platform::EnsureWindowSystem();
    const fs::path folder = halden::test::FreshFolder();
    struct Case {
        const char* name;
        fs::path file;
        rlim_t limit;
        std::function<bool()> save;
    };
    const fs::path workbook = folder / "report.xls";
    const fs::path pdf = folder / "report.pdf";
    const Case cases[] = {
        {"font file", ProgramFile("font.dta"), 100, [] { return SaveFontDefaults(); }},
        {"curve file", ProgramFile("curve.dta"), 10, [] { return SaveCurveDefaults(); }},
        {"workbook", workbook, 4096,
         [&] {
             CXlsSheetWriter writer(CStr::FromUtf8(workbook.string()));
             for (WORD r = 0; r < 2000; ++r)
                 writer.WriteNumber(r, 0, r * 0.5);
             return writer.Save() == 0;
         }},
        {"PDF document", pdf, 512,
         [&] {
             CPdfReportWriter writer;
             CDC* dc = writer.GetCanvasDC();
             dc->TextOut(50, 50, u"Isotherm");
             writer.AddFirstPage();
             return writer.SaveToFile(CStr::FromUtf8(pdf.string()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        halden::test::WriteFileText(c.file, "old content");
        const std::vector<std::string> before = Entries(c.file.parent_path());
        const std::size_t posted = GetLogger()->GetQueue().size();
        EXPECT_FALSE(WithFileSizeLimit(c.limit, c.save));
        EXPECT_EQ(halden::test::ReadFileText(c.file), "old content");
        EXPECT_EQ(Entries(c.file.parent_path()), before);
        if (c.file == workbook || c.file == pdf) {
            // The workbook and the document name the file in an error.
            ASSERT_GT(GetLogger()->GetQueue().size(), posted);
            EXPECT_NE(GetLogger()->GetQueue()[posted].ToUtf8().find(c.file.string()), std::string::npos);
        }
        fs::remove(c.file);
    }
}
