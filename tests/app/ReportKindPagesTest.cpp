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

#include "app/ReportKindCreators.h"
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
#include "sample/ReportRunTestUtil.h"
#include "support/TestReportKinds.h"

namespace {

using reportrun::SMeasuredPoint;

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

// A nitrogen isotherm of a mesoporous solid: an adsorption branch from
// 0.01 to 0.99 and a desorption branch back to 0.35.
std::vector<SMeasuredPoint> AdsorptionBranch()
{
    std::vector<SMeasuredPoint> points;
    for (double x : {0.01, 0.03, 0.05, 0.08, 0.11, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99})
        points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)) * (x < 0.6 ? 1.0 : 1.0 + (x - 0.6))});
    return points;
}

std::vector<SMeasuredPoint> DesorptionBranch()
{
    std::vector<SMeasuredPoint> points;
    for (double x : {0.95, 0.9, 0.8, 0.7, 0.6, 0.5, 0.45, 0.4, 0.35})
        points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)) * (1.0 + 0.9 * (1.0 - x)), false});
    return points;
}

std::vector<SMeasuredPoint> FullIsotherm()
{
    std::vector<SMeasuredPoint> points = AdsorptionBranch();
    for (const SMeasuredPoint& point : DesorptionBranch())
        points.push_back(point);
    return points;
}

// Points of the isotherm all outside [low, high] (relative pressures):
// below the range when there is room, else above it; empty when the range
// leaves no room on either side.
std::vector<SMeasuredPoint> OutsideRange(double low, double high)
{
    std::vector<SMeasuredPoint> points;
    if (low > 0.011) {
        for (int i = 1; i <= 5; ++i) {
            const double x = low * (0.1 + 0.15 * i);
            points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x))});
        }
    } else if (high < 0.985) {
        for (int i = 1; i <= 5; ++i) {
            const double x = high + (0.99 - high) * 0.2 * i;
            points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x))});
        }
    }
    return points;
}

const char* const kShapes[] = {"adsorption only", "desorption only", "one point", "no points", "outside the range"};

// The kinds whose pages hold no quantity of the sample (settings, the
// sample's log, the validation checks' settings).
bool ShowsNoQuantity(WORD code)
{
    return code == RC_OPTIONS || code == RC_SAMPLE_LOG || code == RC_VALIDATION;
}

class ReportKindPagesTest : public reportrun::CReportRunTest {
protected:
    void SetUp() override
    {
        reportrun::CReportRunTest::SetUp();
        m_pKept = std::make_unique<halden::test::CReportCreatorsKept>();
        RegisterReportKindCreators();
        // Every kind is offered: the option keys the kinds need are on.
        for (const SReportKindInfo& kind : GetReportKinds())
            if (kind.nOptionKey != 0 && !IsOptionKeyOn(kind.nOptionKey)) {
                SetOptionKey(kind.nOptionKey);
                m_aKeys.push_back(kind.nOptionKey);
            }
        CFileSpec folder;
        folder.SetDirectoryPath(CStr::FromUtf8(m_Folder.string() + "/"));
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, m_pManager.get(), folder));
    }
    void TearDown() override
    {
        for (int key : m_aKeys)
            ClearOptionKey(key);
        m_pKept.reset();
        reportrun::CReportRunTest::TearDown();
    }

    // The codes of the registered list, in its order.
    std::vector<WORD> RegisteredCodes()
    {
        std::vector<WORD> codes;
        auto sample = Open("list.SMP");
        const CReportListBase& list = sample->GetReportOptions()->GetReportList();
        for (WORD i = 0; i < list.GetCount(); ++i)
            codes.push_back(list.GetAt(i)->GetReportCode());
        return codes;
    }

    // The pressure range of a kind as a new sample has it.
    std::pair<double, double> RangeOf(WORD code)
    {
        auto sample = Open("range.SMP");
        auto* pType = dynamic_cast<CReportType*>(sample->GetReportOptions()->GetReportList().FindByCode(code));
        if (pType == nullptr)
            return {0.0, 1.0};
        return {pType->GetPressureRange().GetLow(), pType->GetPressureRange().GetHigh()};
    }

    // The pages of a sample's report with the kind selected (and the
    // summary, when given, which borrows the other kinds' results: its page
    // comes first).
    std::vector<SPageText> Report(const std::string& name, WORD code, const std::vector<SMeasuredPoint>& points,
                                  double mass, bool bWithSummary = false)
    {
        auto sample = Open(name);
        EXPECT_TRUE(sample->IsValid());
        FillMeasured(*sample, points, mass);
        CGasAdsReportOpt* pOptions = sample->GetReportOptions();
        while (pOptions->GetSelectedCount() > 0)
            pOptions->DeselectReport(pOptions->GetSelectedCode(0));
        pOptions->SelectReport(code);
        if (bWithSummary)
            pOptions->SelectReport(RC_SUMMARY);
        EXPECT_NE(sample->SaveToFile(CFileSpec()), 0);
        CReportModel model;
        sample->RunReports(model);
        return PagesOf(model);
    }

    std::unique_ptr<halden::test::CReportCreatorsKept> m_pKept;
    std::vector<int> m_aKeys;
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
                    page.title.find("Desorption") != std::string::npos)
                    EXPECT_NE(all.find(s == 0 ? "has no desorption branch" : "has no isotherm points"),
                              std::string::npos)
                        << what << ", page " << page.title << ": " << all;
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
