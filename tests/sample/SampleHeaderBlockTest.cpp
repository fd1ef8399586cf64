/*
 * Opens samples in a scratch folder, lets CSampleHeaderBlock fill a CReportHeaderData from them
 * and checks the text columns, caption, logo flag and preparation table that come out. The checks
 * go through two lookups: one turns a column id into its texts, the other reads the pair columns
 * back as string ids, so that a whole header can be compared as one list of numbers. Capabilities,
 * secured settings and sample fields are set before the fill, because each header shows the state
 * at that moment. Two small tests of instrument names and the temperature value close the file.
 */
#include "sample/SampleHeaderBlock.h"

#include "reports/framework/ReportOptions.h"

#include <gtest/gtest.h>

#include "SampleFileTestUtil.h"
#include "SampleTestUtil.h"
#include "core/OptionKeys.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleTube.h"

namespace fs = std::filesystem;
namespace gt = halden::test::gas;

namespace {

// The columns are addressed as offsets from this id: +0 holds the title lines, +4 and +5 the
// labels and texts of the sample lines, +6 and +7 the left pairs, +8 and +9 the right pairs.
constexpr std::int32_t kId = CReportHeaderData::kFirstColumnId;

std::vector<std::string> ColumnTexts(const CReportHeaderData& header, std::int32_t id)
{
    // A column the header lacks gives an empty list, so a test sees a failed comparison and not a
    // null pointer.
    std::vector<std::string> texts;
    if (const CDataSetColumn* pColumn = header.GetColumn(id))
        for (const CStr& text : pColumn->GetTexts())
            texts.push_back(text.ToUtf8());
    return texts;
}

// The pair labels in the order they were added.
std::vector<UINT> PairLabelIds(const CReportHeaderData& header)
{
    // Pairs are added alternately left and right, so reading left[0], right[0], left[1] and so on
    // restores their order. With 13 pairs the left column has 7 entries and the right 6, hence the
    // size check on the right.
    const auto left = ColumnTexts(header, kId + 6);
    const auto right = ColumnTexts(header, kId + 8);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < left.size(); ++i) {
        labels.push_back(left[i]);
        if (i < right.size())
            labels.push_back(right[i]);
    }
    std::vector<UINT> ids;
    for (const std::string& label : labels) {
        // The label text is matched against the strings 7450 to 7499; the first id with the same
        // text wins, and a text that matches none is reported as 0.
        UINT found = 0;
        for (UINT id = 7450; id < 7500 && found == 0; ++id)
            if (CStr(id).ToUtf8() == label)
                found = id;
        ids.push_back(found);
    }
    return ids;
}

class SampleHeaderBlock : public smpfile::CSampleFileTest {};

TEST_F(SampleHeaderBlock, PairsWithoutTheStationCapability)
{
    auto sample = Open("plain.SMP");
    CReportHeaderData header;
    CSampleHeaderBlock(*sample, CStr(u"Halden Version 1.2")).Fill(header);
    // The word "Version" is dropped from the program title, and the second line is the caption,
    // which is empty here.
    EXPECT_EQ(ColumnTexts(header, kId), (std::vector<std::string>{"Halden 1.2", ""}));
    const std::vector<UINT> expected = {7460, 7461, 7462, 7465, 7466, 7468, 7469,
                                        7475, 7470, 7463, 7476, 7472, 7477};
    EXPECT_EQ(PairLabelIds(header), expected);
    // A warm free space: its pair names how it was obtained; the cold one
    // follows alone.
    double warm = 0.0;
    double cold = 0.0;
    CStr method;
    sample->GetGasAdsCollectedData()->ComputeFreeSpaceForReport(warm, cold, method);
    ASSERT_NE(warm, 0.0);
    // Right row 3 is pair 2 * 3 + 1 = 7, counted from 0, which is label 7475 in the list above;
    // left row 4 is pair 8, label 7470.
    const auto values = ColumnTexts(header, kId + 9);
    ASSERT_GE(values.size(), 4u);
    const std::string suffix = " " + smpfile::U(method);
    // The value must be longer than the suffix, both for the substr below to start inside it and
    // to show that a number precedes the method name.
    ASSERT_GT(values[3].size(), suffix.size());
    EXPECT_EQ(values[3].substr(values[3].size() - suffix.size()), suffix);
    EXPECT_EQ(ColumnTexts(header, kId + 7)[4].find(smpfile::U(method)), std::string::npos);
    // The default options: the caption line shown (empty), the logo named
    // but not there, so hidden.
    EXPECT_EQ(header.IsLogoShown(), 0);
    EXPECT_EQ(header.IsCaptionShown(), 1);
    EXPECT_EQ(smpfile::U(header.GetCaptionItem().GetText()), "");
    EXPECT_EQ(header.GetPrepColumns(), 0);
}

// The caption and its switch come from the sample's report options.
TEST_F(SampleHeaderBlock, CaptionFollowsTheReportOptions)
{
    auto sample = Open("caption.SMP");
    ASSERT_NE(sample->GetReportOptions(), nullptr);
    sample->GetReportOptions()->SetCaption(CStr(u"Lab 3"));
    for (WORD show : {1, 0}) {
        sample->GetReportOptions()->SetShowCaption(show);
        CReportHeaderData header;
        CSampleHeaderBlock(*sample, CStr(u"Halden")).FillTop(header);
        EXPECT_EQ(header.IsCaptionShown(), show);
        EXPECT_EQ(smpfile::U(header.GetCaptionItem().GetText()), "Lab 3");
    }
}

TEST_F(SampleHeaderBlock, PairsWithTheStationCapability)
{
    UseCapabilities({1031, 1037});
    auto sample = Open("station.SMP");
    CReportHeaderData header;
    CSampleHeaderBlock(*sample, CStr(u"Halden")).Fill(header);
    // Twelve pairs fill both columns evenly, so the last one, 7474, ends the right column, where
    // the instrument type is read below.
    const std::vector<UINT> expected = {7460, 7461, 7462, 7463, 7466, 7467, 7469, 7470, 7471, 7472, 7473, 7474};
    EXPECT_EQ(PairLabelIds(header), expected);
    EXPECT_EQ(ColumnTexts(header, kId + 9).back(), smpfile::U(InstrumentTypeName(sample->GetInstrumentKindLetter())));
}

TEST_F(SampleHeaderBlock, SecuredModeAddsSixPairsAndTheFileText)
{
    smptest::SecuredSettings secured({});
    auto sample = Open("secured.SMP");
    sample->GetGasAdsSmpInfo()->m_AuxText3 = CStr(u"batch 7");
    CReportHeaderData header;
    CSampleHeaderBlock(*sample, CStr(u"Halden")).Fill(header);
    const std::vector<UINT> ids = PairLabelIds(header);
    // Six more than the 13 pairs of the plain header; the assertion also keeps ids.end() - 6
    // valid.
    ASSERT_EQ(ids.size(), 19u);
    EXPECT_EQ(std::vector<UINT>(ids.end() - 6, ids.end()), (std::vector<UINT>{7484, 7485, 7486, 7487, 7488, 7489}));
    EXPECT_EQ(ColumnTexts(header, kId + 5).back(), "batch 7");
    EXPECT_EQ(ColumnTexts(header, kId + 4).back(), CStr(UINT(7496)).ToUtf8());
}

TEST_F(SampleHeaderBlock, FileLineIsShortenedTo54Characters)
{
    // The two folder names alone have 37 and 23 characters, so the path exceeds 54 wherever the
    // test folder lies and the shortening must take place.
    const fs::path deep = m_Folder / "a-rather-long-folder-name-for-samples" / "and-another-level-below";
    fs::create_directories(deep);
    auto sample = std::make_unique<CGasAdsSample>(m_pManager.get(), gt::SpecOf(deep / "sample-with-a-name.SMP"), 4);
    CReportHeaderData header;
    CSampleHeaderBlock(*sample, CStr(u"Halden")).FillTop(header);
    const std::string line = ColumnTexts(header, kId + 5).back();
    EXPECT_EQ(line, smpfile::U(sample->GetFileSpec().GetCompactPath(54)));
    EXPECT_LE(CStr::FromUtf8(line).GetLength(), 54);
    EXPECT_NE(line, smpfile::U(sample->GetFileSpec().GetPath()));
    // Prompt 1 is always there, the others unless omitted.
    EXPECT_EQ(ColumnTexts(header, kId + 4).size(), 1u + 3u + 1u - sample->GetGasAdsSmpInfo()->IsPromptOmitted(2) -
                                                 sample->GetGasAdsSmpInfo()->IsPromptOmitted(3) -
                                                 sample->GetGasAdsSmpInfo()->IsPromptOmitted(4));
}

TEST_F(SampleHeaderBlock, PreparationTableFromTheDegasConditions)
{
    auto sample = Open("prep.SMP");
    // The table is filled with this word at 1 and the tube mode at 2; further down, setting only
    // the word back to 0 is enough to leave the header without preparation columns.
    sample->GetGasAdsSmpInfo()->m_AuxWord = 1;
    sample->GetSampleTube()->GetData().m_TubeMode = 2;
    ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    CReportHeaderData header;
    CSampleHeaderBlock(*sample, CStr(u"Halden")).Fill(header);
    ASSERT_EQ(header.GetPrepColumns(), 4);
    EXPECT_EQ(ColumnTexts(header, 0xFF000C), std::vector<std::string>{"1"});
    EXPECT_EQ(ColumnTexts(header, 0xFF000F).size(), 1u);
    EXPECT_EQ(smpfile::U(header.GetPrepTable().GetInfo(0)->m_strHeading), smpfile::U(CStr(UINT(7490))));

    sample->GetGasAdsSmpInfo()->m_AuxWord = 0;
    CReportHeaderData none;
    CSampleHeaderBlock(*sample, CStr(u"Halden")).Fill(none);
    EXPECT_EQ(none.GetPrepColumns(), 0);
}

TEST(InstrumentTypes, UnknownLettersGiveTheFallback)
{
    // A letter that is not known gives string 7494, while 'A' must give some other name.
    EXPECT_EQ(smpfile::U(InstrumentTypeName('Z')), smpfile::U(CStr(UINT(7494))));
    EXPECT_NE(smpfile::U(InstrumentTypeName('A')), smpfile::U(CStr(UINT(7494))));
}

TEST(DTemperatureValue, LimitsAndDefault)
{
    DTemperature t;
    EXPECT_EQ(t.GetValue(), 25.0);
    EXPECT_EQ(t.GetLowerLimit(), 10.0);
    EXPECT_EQ(t.GetUpperLimit(), 50.0);
}

} // namespace
