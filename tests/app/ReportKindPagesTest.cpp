// Every report kind the program registers, run as a sample's report over
// samples of awkward shapes (adsorption only, desorption only, one point,
// no points, every point outside the kind's pressure range) and over a
// sample weighed as 0 g: no page shows an internal placeholder, a kind that
// cannot calculate says why in words, and a sample without a mass gets no
// figure per gram (nor is it taken into a heat of adsorption).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ReportKindsTestSupport.h"
#include "core/OptionKeys.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "reports/hoa/HOASampleFile.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"

namespace {

using reportrun::SMeasuredPoint;
using namespace reportkinds;

// What a page shows a reader, item by item.
struct SPageText {
    std::string title;
    std::vector<std::string> texts;   // every text: captions, table titles, headings, text cells
    int graphs = 0;
    int numbers = 0;   // numeric cells of the tables
};

void AddText(std::vector<std::string>& texts, const CStr& text)
{
    if (!text.IsEmpty())
        texts.push_back(text.ToUtf8());
}

std::vector<SPageText> PagesOf(const CReportModel& model)
{
    std::vector<SPageText> pages;
    for (std::size_t p = 0; p < model.GetPageCount(); ++p) {
        const CReportTypeData& page = *model.GetPage(p);
        SPageText shown;
        shown.title = page.GetTitle().ToUtf8();
        for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
            CReportDataItemBase* pItem = page.GetItem(i);
            if (auto* pText = dynamic_cast<CReportTextData*>(pItem)) {
                AddText(shown.texts, pText->GetText());
            } else if (auto* pTable = dynamic_cast<CReportTableData*>(pItem)) {
                AddText(shown.texts, pTable->GetTitle());
                for (std::size_t c = 0; c < pTable->GetInfoCount(); ++c) {
                    const STableColumnInfo* pInfo = pTable->GetInfo(c);
                    AddText(shown.texts, pInfo->m_strHeading);
                    if (pInfo->m_pColumn == nullptr)
                        continue;
                    if (pInfo->m_pColumn->IsNumeric())
                        shown.numbers += static_cast<int>(pInfo->m_pColumn->GetNumbers().size());
                    for (const CStr& cell : pInfo->m_pColumn->GetTexts())
                        AddText(shown.texts, cell);
                }
            } else if (auto* pGraph = dynamic_cast<CReportGraphData*>(pItem)) {
                ++shown.graphs;
                AddText(shown.texts, pGraph->GetTitleItem().GetText());
            }
        }
        pages.push_back(std::move(shown));
    }
    return pages;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : " | ") + text;
    return all;
}

const char* const kShapes[] = {"adsorption only", "desorption only", "one point", "no points", "outside the range"};

// The kinds whose pages hold no quantity of the sample (settings, the
// sample's log, the validation checks' settings).
bool ShowsNoQuantity(WORD code)
{
    return code == RC_OPTIONS || code == RC_SAMPLE_LOG || code == RC_VALIDATION;
}

class ReportKindPagesTest : public reportkinds::CReportKindsTest {
protected:
    // The pages of a sample's report with the kind selected (and the
    // summary, when given, which borrows the other kinds' results: its page
    // comes first).
    std::vector<SPageText> Report(const std::string& name, WORD code, const std::vector<SMeasuredPoint>& points,
                                  double mass, bool bWithSummary = false)
    {
        auto sample = SampleFor(name, code, points, mass, bWithSummary);
        CReportModel model;
        sample->RunReports(model);
        return PagesOf(model);
    }
};

TEST_F(ReportKindPagesTest, NoPageOfAnyKindShowsAnInternalPlaceholder)
{
    const std::vector<WORD> codes = RegisteredCodes();
    ASSERT_GE(codes.size(), 22u);
    int runs = 0;
    std::set<std::string> shapesRun;
    for (WORD code : codes) {
        const auto [low, high] = RangeOf(code);
        const std::vector<std::vector<SMeasuredPoint>> shapes = {
            AdsorptionBranch(), DesorptionBranch(), {{0.2, 60.0}}, {}, OutsideRange(low, high)};
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            if (s == 4 && shapes[s].empty())
                continue;   // the kind's range leaves no pressure outside it
            const std::string what = std::to_string(code) + " " + kShapes[s];
            // The kind alone, and with the summary printed before it.
            std::vector<SPageText> pages =
                Report("k" + std::to_string(code) + "_" + std::to_string(s) + ".SMP", code, shapes[s], 0.5);
            EXPECT_FALSE(pages.empty()) << what;
            if (code != RC_SUMMARY) {
                const std::vector<SPageText> withSummary =
                    Report("s" + std::to_string(code) + "_" + std::to_string(s) + ".SMP", code, shapes[s], 0.5, true);
                EXPECT_GT(withSummary.size(), pages.size()) << what;
                pages.insert(pages.end(), withSummary.begin(), withSummary.end());
            }
            ++runs;
            shapesRun.insert(kShapes[s]);
            for (const SPageText& page : pages) {
                const std::string all = Joined(page.texts);
                std::printf("[%s] %s: %s\n", what.c_str(), page.title.c_str(), all.substr(0, 400).c_str());
                EXPECT_EQ(all.find("(INTERNAL)"), std::string::npos) << what << ", page " << page.title << ": " << all;
                // A page says something: a kind that cannot calculate says why.
                EXPECT_FALSE(page.texts.empty() && page.graphs == 0 && page.numbers == 0)
                    << what << ", page " << page.title << " is empty";
                // The pore-size kinds of the desorption branch name what the
                // isotherm lacks.
                if ((code == RC_BJH_DES || code == RC_DH_DES) && (s == 0 || s == 3) &&
                    page.title.find("Desorption") != std::string::npos) {
                    EXPECT_NE(all.find(s == 0 ? "has no desorption branch" : "has no isotherm points"),
                              std::string::npos)
                        << what << ", page " << page.title << ": " << all;
                }
            }
        }
    }
    std::printf("report kinds run: %zu; sample shapes: %zu; reports made: %d\n", codes.size(), shapesRun.size(), runs);
    EXPECT_EQ(shapesRun.size(), 5u);
}

TEST_F(ReportKindPagesTest, ASampleWithoutAMassGetsNoFigurePerGram)
{
    const std::vector<WORD> codes = RegisteredCodes();
    int perGram = 0;
    for (WORD code : codes) {
        const std::string what = std::to_string(code);
        const std::vector<SPageText> pages = Report("m" + what + ".SMP", code, FullIsotherm(), 0.0);
        EXPECT_FALSE(pages.empty()) << what;
        bool bSaysSo = false;
        for (const SPageText& page : pages) {
            const std::string all = Joined(page.texts);
            std::printf("[%s mass 0] %s: %s\n", what.c_str(), page.title.c_str(), all.substr(0, 300).c_str());
            bSaysSo = bSaysSo || all.find("The sample mass is zero (0.0000 g)") != std::string::npos;
            if (ShowsNoQuantity(code))
                continue;
            EXPECT_EQ(page.graphs, 0) << what << ", page " << page.title << " draws a graph";
            EXPECT_EQ(page.numbers, 0) << what << ", page " << page.title << " prints numbers: " << all;
        }
        if (ShowsNoQuantity(code)) {
            EXPECT_FALSE(bSaysSo) << what;
            continue;
        }
        ++perGram;
        EXPECT_TRUE(bSaysSo) << what << ": no page says that the mass is zero";
    }
    std::printf("report kinds with figures per gram: %d of %zu\n", perGram, codes.size());
    EXPECT_GE(perGram, 19);

    // Weighed, the same sample's BET page prints its figures.
    const std::vector<SPageText> weighed = Report("weighed.SMP", RC_BET, FullIsotherm(), 0.5);
    int numbers = 0;
    for (const SPageText& page : weighed) {
        numbers += page.numbers;
        EXPECT_EQ(Joined(page.texts).find("mass is zero"), std::string::npos);
    }
    EXPECT_GT(numbers, 0);
}

TEST_F(ReportKindPagesTest, TheHeatOfAdsorptionLeavesOutASampleWithoutAMass)
{
    const std::vector<SMeasuredPoint> points = AdsorptionBranch();
    for (const double mass : {0.0, 0.5}) {
        const std::string name = mass > 0.0 ? "hoa_weighed.SMP" : "hoa_unweighed.SMP";
        {
            auto sample = Open(name);
            ASSERT_TRUE(sample->IsValid());
            FillMeasured(*sample, points, mass);
            ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
        }
        CHOASampleFileSource source;
        SHOAIsotherm isotherm;
        std::string message;
        const UINT status = source.LoadIsotherm(Path(name).string(), isotherm, message);
        if (mass > 0.0) {
            EXPECT_EQ(status, 0u) << message;
            ASSERT_EQ(isotherm.points.size(), points.size());
            for (std::size_t i = 0; i < points.size(); ++i)
                EXPECT_NEAR(isotherm.points[i].y, points[i].quantityPerGram, 1e-9 * points[i].quantityPerGram);
        } else {
            EXPECT_EQ(status, kHOAPrepareFailed);
            EXPECT_TRUE(isotherm.points.empty());
            EXPECT_NE(message.find(Path(name).string() + ": The sample mass is zero (0.0000 g)"), std::string::npos)
                << message;
        }
    }
}

} // namespace
