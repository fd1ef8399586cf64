// Every report kind's files as the program writes them: each kind, run as
// a sample's report on the sample shapes of the report-kind tests, sent to
// a file destination as text, workbook and PDF through the program's own
// report output (RunSampleReports, the sample report services of the
// report windows, the hidden report frame and its view's export).
//
// With HALDEN_REPORT_OUTPUTS naming a folder, every kind on every shape is
// written there as <kind>-<shape>.txt, .xls and .pdf, for
// tools/compare-report-outputs to hold one tree's files against another's
// (HALDEN_REPORT_OUTPUTS_KINDS, a comma-separated list of kind names, keeps
// to those kinds). Without it, a few kinds are written twice to the test's
// own folder and read back.
//
// The files must not change from one run to the next: the samples lie in
// one fixed folder (/tmp/halden-report-kinds, held under a lock while a
// run writes there), since their headers name the sample's file, and the
// dates stay blank (the date texts are off until a main window of the
// program switches them on), since the header prints the report's time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReportKindsTestSupport.h"
#include "core/DateTime.h"
#include "platform/TextConv.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "reports/model/CurveDefaults.h"
#include "reports/model/ReportFont.h"
#include "reportui/graph/ReportGraphWin.h"
#include "sample/SampleReports.h"
#include "sample/editors/SampleWindowServices.h"
#include "storage/ReportDest.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using reportrun::SMeasuredPoint;
using namespace reportkinds;

// The folder the samples lie in, the same on every run.
const char* const kSampleFolder = "/tmp/halden-report-kinds";

// The files' names of the kinds (no hyphen: the first one of a file's name
// ends its kind); a kind added later is named by its key.
std::string KindName(WORD code)
{
    static const std::map<WORD, std::string> names = {
        {RC_SUMMARY, "summary"},
        {RC_OPTIONS, "options"},
        {RC_ISOTHERM, "isotherm"},
        {RC_BET, "bet"},
        {RC_LANGMUIR, "langmuir"},
        {RC_TPLOT, "t_plot"},
        {RC_BJH_ADS, "bjh_adsorption"},
        {RC_BJH_DES, "bjh_desorption"},
        {RC_HK, "horvath_kawazoe"},
        {RC_DUBININ, "dubinin"},
        {RC_MP, "mp"},
        {RC_MANU_ISOTHERM, "manual_isotherm"},
        {RC_SAMPLE_LOG, "sample_log"},
        {RC_FREUNDLICH, "freundlich"},
        {RC_TEMKIN, "temkin"},
        {RC_ALPHA_S, "alpha_s"},
        {RC_FRATIO, "f_ratio"},
        {RC_DFT_PORE_SIZE, "dft_pore_size"},
        {RC_DFT_SURFACE_ENERGY, "dft_surface_energy"},
        {RC_DH_ADS, "dh_adsorption"},
        {RC_DH_DES, "dh_desorption"},
        {RC_DFT_DUAL_MODEL, "dft_dual_model"},
        {RC_USER_DEFINED, "user_defined"},
        {RC_VALIDATION, "validation"},
    };
    if (const auto at = names.find(code); at != names.end())
        return at->second;
    const SReportKindInfo* pKind = FindReportKind(code);
    return pKind != nullptr ? CStr(pKind->pszKey).ToUtf8() : "kind" + std::to_string(code);
}

struct SShape {
    std::string name;
    std::vector<SMeasuredPoint> points;
    double mass = 0.5;
};

// The sample shapes of a kind: the whole isotherm, the awkward ones of the
// report-kind tests, and the whole isotherm of a sample weighed as 0 g. A
// kind whose range leaves no pressure outside it has no "outside-range".
std::vector<SShape> ShapesOf(double low, double high)
{
    std::vector<SShape> shapes = {
        {"full", FullIsotherm()},
        {"adsorption", AdsorptionBranch()},
        {"desorption", DesorptionBranch()},
        {"one-point", {{0.2, 60.0}}},
        {"no-points", {}},
        {"outside-range", OutsideRange(low, high)},
        {"no-mass", FullIsotherm(), 0.0},
    };
    if (shapes[5].points.empty())
        shapes.erase(shapes.begin() + 5);
    return shapes;
}

const struct {
    WORD nFormat;
    const char* pszExtension;
} kFormats[] = {{EXPORT_FILE_TXT, ".txt"}, {EXPORT_FILE_XLS, ".xls"}, {EXPORT_FILE_PDF, ".pdf"}};

std::set<std::string> SplitList(const char* text)
{
    std::set<std::string> items;
    std::stringstream stream(text != nullptr ? text : "");
    for (std::string item; std::getline(stream, item, ',');)
        if (!item.empty())
            items.insert(item);
    return items;
}

// The PDF's pages drawn at 72 dpi (pdftoppm), as pictures beside it
// (<pdf>-<n>.ppm), in page order.
std::vector<fs::path> Pages(const fs::path& pdf)
{
    halden::test::RunTool("pdftoppm -r 72 '" + pdf.string() + "' '" + pdf.string() + "'");
    const std::string prefix = pdf.filename().string() + "-";
    std::map<int, fs::path> pages;
    for (const auto& entry : fs::directory_iterator(pdf.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".ppm")
            pages[std::stoi(entry.path().stem().string().substr(prefix.size()))] = entry.path();
    }
    std::vector<fs::path> ordered;
    for (const auto& [number, path] : pages)
        ordered.push_back(path);
    return ordered;
}

// Pixels of the sample's curve colour (red) in a picture of pdftoppm (P6:
// "P6 <width> <height> <maxval>" and one blank, then the pixels).
int RedPixels(const std::string& ppm)
{
    std::size_t at = 0;
    for (int field = 0; field < 4; ++field) {
        at = ppm.find_first_not_of(" \t\r\n", at);
        at = ppm.find_first_of(" \t\r\n", at);
    }
    int red = 0;
    for (std::size_t i = at + 1; i + 2 < ppm.size(); i += 3) {
        const auto r = static_cast<unsigned char>(ppm[i]);
        const auto g = static_cast<unsigned char>(ppm[i + 1]);
        const auto b = static_cast<unsigned char>(ppm[i + 2]);
        red += r > 180 && g < 90 && b < 90;
    }
    return red;
}

class ReportKindOutputsTest : public CReportKindsTest {
protected:
    void SetUp() override
    {
        CReportKindsTest::SetUp();
        if (HasFatalFailure())
            return;
        platform::EnsureWindowSystem();
        // As the program's start-up does: graph items are drawn by the
        // graph window.
        InstallReportGraphWindow();
        ResetFontDefaults();
        ResetCurveDefaults();
        CDateTime::SetTextFormattingAvailable(false);
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_pServices = &GetSampleReportServices();
        SetSampleReportServices(&m_Output);
    }
    void TearDown() override
    {
        SetSampleReportServices(m_pServices);
        m_Main.Close();
        CReportKindsTest::TearDown();
        if (m_nLock >= 0) {
            std::error_code ec;
            fs::remove_all(kSampleFolder, ec);   // the samples of this run
            close(m_nLock);                      // the lock goes with the descriptor
        }
    }
    // The samples go to the fixed folder, emptied, once no other run
    // writes there.
    void UseFolder() override
    {
        m_OwnFolder = m_Folder;
        const fs::path fixed(kSampleFolder);
        m_nLock = open((fixed.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(m_nLock, 0) << fixed;
        ASSERT_EQ(flock(m_nLock, LOCK_EX), 0);
        std::error_code ec;
        fs::remove_all(fixed, ec);
        fs::create_directories(fixed);
        m_Folder = fixed;
    }

    // The kind's report of the shape written to the folder in every format
    // through a file destination "<folder>/*" (the sample's name for "*");
    // the sample is <kind>-<shape>.SMP. Answers the files' names.
    std::vector<fs::path> Write(const fs::path& folder, WORD code, const SShape& shape)
    {
        const std::string stem = KindName(code) + "-" + shape.name;
        std::vector<fs::path> files;
        for (const auto& format : kFormats) {
            std::unique_ptr<CGasAdsSample> sample = SampleFor(stem + ".SMP", code, shape.points, shape.mass);
            const fs::path target = folder / (stem + format.pszExtension);
            std::error_code ec;
            fs::remove(target, ec);
            const CStr destFile = CStr::FromUtf8((folder / (std::string("*") + format.pszExtension)).string());
            const CReportDest dest(REPORT_DEST_FILE, CFileSpec(destFile), 1, 1, format.nFormat, 1);
            RunSampleReports(std::move(sample), dest, false, false);
            platform::PumpMessages();   // the hidden frame's posted close
            EXPECT_TRUE(fs::exists(target)) << target;
            files.push_back(target);
        }
        return files;
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CSampleWindowServices m_Output;
    CSampleReportServices* m_pServices = nullptr;
    fs::path m_OwnFolder;
    int m_nLock = -1;
};

// Every kind on every shape into the folder HALDEN_REPORT_OUTPUTS names.
TEST_F(ReportKindOutputsTest, WritesEveryKindToTheNamedFolder)
{
    const char* folder = std::getenv("HALDEN_REPORT_OUTPUTS");
    if (folder == nullptr || *folder == '\0')
        GTEST_SKIP() << "HALDEN_REPORT_OUTPUTS names no folder";
    const fs::path out = fs::absolute(folder);
    fs::create_directories(out);
    const std::set<std::string> only = SplitList(std::getenv("HALDEN_REPORT_OUTPUTS_KINDS"));
    const std::vector<WORD> codes = RegisteredCodes();
    ASSERT_GE(codes.size(), 22u);
    int kinds = 0;
    int files = 0;
    for (WORD code : codes) {
        if (!only.empty() && only.count(KindName(code)) == 0)
            continue;
        ++kinds;
        const auto [low, high] = RangeOf(code);
        for (const SShape& shape : ShapesOf(low, high))
            files += static_cast<int>(Write(out, code, shape).size());
    }
    EXPECT_GT(kinds, 0);
    std::printf("report outputs: %d files of %d kinds in %s\n", files, kinds, out.string().c_str());
}

// A few kinds written twice: the files are the same each time, name the
// sample's file and the kind's report, are what their formats say they
// are, and the PDF draws the sample's curve.
TEST_F(ReportKindOutputsTest, AFewKindsWriteTheSameFilesTwice)
{
    const fs::path first = m_OwnFolder / "first";
    const fs::path second = m_OwnFolder / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    const SShape full{"full", FullIsotherm()};
    const struct {
        WORD code;
        const char* pszTitle;   // a text of its report
    } cases[] = {{RC_BET, "BET"}, {RC_BJH_DES, "BJH"}, {RC_ISOTHERM, "Isotherm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(KindName(c.code));
        const std::vector<fs::path> a = Write(first, c.code, full);
        const std::vector<fs::path> b = Write(second, c.code, full);
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), 3u);
        // The text and the workbook byte for byte.
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_TRUE(halden::test::ReadFileText(a[i]) == halden::test::ReadFileText(b[i])) << a[i];
        const std::string text = halden::test::ReadFileText(a[0]);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(0, 2), std::string("\xFF\xFE"));
        std::u16string wide;
        for (std::size_t i = 2; i + 1 < text.size(); i += 2)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i]) |
                                                 (static_cast<unsigned char>(text[i + 1]) << 8)));
        const std::string utf8 = platform::Utf16ToUtf8(wide);
        const std::string sample = KindName(c.code) + "-full.SMP";
        EXPECT_NE(utf8.find(sample), std::string::npos) << utf8;
        EXPECT_NE(utf8.find(c.pszTitle), std::string::npos) << utf8;
        EXPECT_EQ(utf8.find(m_OwnFolder.string()), std::string::npos) << utf8;
        // An OLE2 compound file, as a workbook of that age is.
        EXPECT_EQ(halden::test::ReadFileText(a[1]).substr(0, 4), std::string("\xD0\xCF\x11\xE0")) << a[1];
        // The PDF's pages show the same and look the same.
        const std::string pdfA = halden::test::RunTool("pdftotext -layout '" + a[2].string() + "' -");
        const std::string pdfB = halden::test::RunTool("pdftotext -layout '" + b[2].string() + "' -");
        EXPECT_EQ(pdfA, pdfB);
        EXPECT_NE(pdfA.find(c.pszTitle), std::string::npos) << pdfA;
        const std::vector<fs::path> pagesA = Pages(a[2]);
        const std::vector<fs::path> pagesB = Pages(b[2]);
        ASSERT_EQ(pagesA.size(), pagesB.size());
        int curvePages = 0;
        for (std::size_t i = 0; i < pagesA.size(); ++i) {
            const std::string picture = halden::test::ReadFileText(pagesA[i]);
            EXPECT_TRUE(picture == halden::test::ReadFileText(pagesB[i])) << pagesA[i];
            curvePages += RedPixels(picture) > 50;
        }
        EXPECT_GT(pagesA.size(), 0u);
        EXPECT_GT(curvePages, 0) << "no page draws the sample's curve";
    }
}

} // namespace
