/*
 * Builds report headers, fills them through their setters and line methods, and checks the layout,
 * the texts and the stream form. A header owns its columns, which are found by id, and its tables
 * point to them, so most text checks go through the column and not the table. Lines fill these
 * columns in call order up to fixed limits, and preparation columns exist only once their number
 * is set. The stream tests write one filled header under several version numbers and read it back,
 * since the version decides which parts a record holds.
 */
#include "reports/model/ReportHeaderData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Format.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"

namespace {

// 19 is the version the header itself reports. Other numbers produce older records or ones outside
// the readable range for the tests further down.
std::string HeaderBytes(const CReportHeaderData& header, int version = 19)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_TRUE(header.WriteVersion(os, std::uint16_t(version)));
    return os.str();
}

// Gives one string per cell. An unknown id yields an empty list, just like a column without cells,
// while a column with one blank cell yields one empty string.
std::vector<std::string> HeaderTexts(const CReportHeaderData& header, std::int32_t id)
{
    std::vector<std::string> texts;
    if (const CDataSetColumn* pColumn = header.GetColumn(id))
        for (const CStr& text : pColumn->GetTexts())
            texts.push_back(text.ToUtf8());
    return texts;
}

// Offsets from this id pick the column: 0 to 3 belong to table 1, 4 holds the file labels, 6 and 7
// the left label and value of the pairs, 8 and 9 the right ones, and 10 the comments.
constexpr std::int32_t kId = CReportHeaderData::kFirstColumnId;

// A header with something in every sub-item.
void Fill(CReportHeaderData& header)
{
    header.SetCaption(CStr(u"Central Lab"));
    // Hides the caption. A new header shows it, so IsCaptionShown tells after reading whether the
    // stored state or the default is in place.
    header.SetFlag(0);
    header.SetSampleLine(CStr(u"Halden 1.0"));
    header.SetSampleInfo({CStr(u"HALDEN-1"), CStr(u"Unit A"), 3, 2, 0});
    header.SetAnalysisInfo(1);
    header.AddInfoLine(CStr(u"Sample:"), CStr(u"Alumina"));
    header.AddFileLine(CStr(u"/data/a.SMP"), CStr());
    // Pairs go left, right, left: Started and Completed land in the left label column, Adsorptive
    // in the right one.
    header.AddPairLine(CStr(u"Started:"), CStr(u"today"));
    header.AddPairLine(CStr(u"Adsorptive:"), CStr(u"N2"));
    header.AddPairLine(CStr(u"Completed:"), CStr(u"later"));
    header.AddCommentLine(CStr(u"first comment"));
    header.SetNote(CStr(u"handle with care"));
    // Must come before the cells, because the preparation table has no columns until their number
    // is set.
    header.SetPrepColumns(4);
    for (std::uint16_t i = 0; i < 4; ++i)
        header.AddPrepCell(i, CStr::FromUtf8("cell " + std::to_string(i)));
    header.SetLogoSize(0.75, 3.0);
}

TEST(ReportHeader, ConstructedLayout)
{
    CReportHeaderData header;
    EXPECT_EQ(header.GetKind(), 4);
    EXPECT_EQ(header.GetClassCode(), 7435);
    EXPECT_EQ(header.GetOwnVersion(), 19);
    // The header is 700 wide and starts with no height, top and bottom both being 25.
    EXPECT_EQ(header.GetRect(), (SReportRect{75, 25, 775, 25}));
    EXPECT_TRUE(header.IsFlagSet(3));
    ASSERT_EQ(header.GetSubItems().size(), 8u);
    EXPECT_EQ(header.GetSubItems()[0], &header.GetLogo());
    EXPECT_EQ(header.GetSubItems()[7], &header.GetPrepTable());
    EXPECT_EQ(header.GetLogo().GetRect(), (SReportRect{325, 25, 525, 50}));
    for (const CReportDataItemBase* pItem : header.GetSubItems()) {
        EXPECT_FALSE(pItem->IsFlagSet(3));
        EXPECT_TRUE(pItem->IsFlagSet(4));
    }
    EXPECT_EQ(header.GetCaptionItem().GetText().ToUtf8(), "Zovanta");
    EXPECT_EQ(header.GetCaptionItem().GetFont().GetOwn().height, 14);
    EXPECT_EQ(header.GetColumns().GetCount(), 11u);
    // Table 1: four columns, each with one empty cell.
    const std::int32_t widths[] = {250, 250, 100, 100};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(HeaderTexts(header, kId + c), std::vector<std::string>{""}) << c;
        EXPECT_EQ(header.GetTable1().GetInfo(std::size_t(c))->m_nColumnWidth, widths[c]) << c;
        EXPECT_EQ(header.GetTable1().GetInfo(std::size_t(c))->GetJustify(), c < 2 ? 0 : 2) << c;
    }
    EXPECT_EQ(header.GetTable2().GetInfo(0)->m_nColumnWidth, 175);
    EXPECT_EQ(header.GetTable3().GetInfoCount(), 4u);
    EXPECT_EQ(header.GetTable4().GetInfo(0)->m_nColumnWidth, 700);
    EXPECT_EQ(header.GetPrepTable().GetInfoCount(), 0u);
    EXPECT_EQ(header.IsCaptionShown(), 1);
    EXPECT_EQ(header.IsLogoShown(), 1);
}

TEST(ReportHeader, PairsFillTwoARowAndStopAfterTenRows)
{
    CReportHeaderData header;
    // Ten rows of two pairs hold 20, so pair 21 is dropped. Odd pairs go left and even ones right,
    // which puts V20 last in the right value column, and the pair position is back at 0.
    for (int i = 1; i <= 21; ++i)
        header.AddPairLine(CStr::FromUtf8("L" + std::to_string(i)), CStr::FromUtf8("V" + std::to_string(i)));
    EXPECT_EQ(header.GetPairRows(), 10);
    EXPECT_EQ(header.GetPairColumn(), 0);
    const auto left = HeaderTexts(header, kId + 6);
    const auto right = HeaderTexts(header, kId + 8);
    ASSERT_EQ(left.size(), 10u);
    ASSERT_EQ(right.size(), 10u);
    EXPECT_EQ(left[0], "L1");
    EXPECT_EQ(right[0], "L2");
    EXPECT_EQ(HeaderTexts(header, kId + 9).back(), "V20");

    // Eight comments are offered and seven kept; the surplus one is ignored and does not push out
    // an earlier line.
    for (int i = 1; i <= 8; ++i)
        header.AddCommentLine(CStr::FromUtf8("c" + std::to_string(i)));
    EXPECT_EQ(header.GetCommentLines(), 7);
    EXPECT_EQ(HeaderTexts(header, kId + 10).size(), 7u);
    EXPECT_EQ(HeaderTexts(header, kId + 10).back(), "c7");
}

TEST(ReportHeader, SampleInfoLine)
{
    // The expected parts are built from the same string resources the header uses, so the test
    // does not depend on their wording.
    const std::string instrument = CStr(MakeFormatFromId(CReportHeaderData::IDS_INSTRUMENT_TEXT) % CStr(u"Unit A")).ToUtf8();
    const std::string unit = CStr(MakeFormatFromId(CReportHeaderData::IDS_INSTRUMENT_VALUE) % 3L).ToUtf8();
    const std::string port = CStr(MakeFormatFromId(CReportHeaderData::IDS_PORT) % 2L).ToUtf8();
    {
        CReportHeaderData header;
        // Without a name the details become the only line. Each part is followed by two spaces,
        // the last one too, and the blank cell a new header has in this column is replaced, not
        // kept above it.
        header.SetSampleInfo({CStr(), CStr(u"Unit A"), 3, 2, 0});
        EXPECT_EQ(HeaderTexts(header, kId + 1),
                  std::vector<std::string>{instrument + "  " + unit + "  " + port + "  "});
    }
    {
        CReportHeaderData header;
        // A name takes a row of its own. Zero numbers and an empty instrument leave their parts
        // out, so only the last field is seen, as /5.
        header.SetSampleInfo({CStr(u"HALDEN-1"), CStr(), 0, 0, 5});
        EXPECT_EQ(HeaderTexts(header, kId + 1), (std::vector<std::string>{"HALDEN-1", "/5"}));
    }
    {
        CReportHeaderData header;
        header.SetSampleInfo({CStr(u"HALDEN-1"), CStr(u"Unit A"), 0, 0, 0});
        EXPECT_EQ(HeaderTexts(header, kId + 1), (std::vector<std::string>{"HALDEN-1", instrument + "  "}));
    }
}

TEST(ReportHeader, PreparationColumnsAreCentredShares)
{
    CReportHeaderData header;
    header.SetPrepColumns(3);
    ASSERT_EQ(header.GetPrepTable().GetInfoCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const STableColumnInfo* pInfo = header.GetPrepTable().GetInfo(i);
        // 700 / 3 is cut to 233, so the three columns together cover 699 of the 700.
        EXPECT_EQ(pInfo->m_nColumnWidth, 233);
        EXPECT_EQ(pInfo->GetJustify(), 1) << "centred";
        ASSERT_NE(pInfo->m_pColumn, nullptr);
        // Preparation columns are numbered from a fixed id upwards, apart from the offsets of kId,
        // and their captions count from 0.
        EXPECT_EQ(pInfo->m_pColumn->GetId(), 0xFF000C + std::int32_t(i));
        EXPECT_EQ(pInfo->m_pColumn->GetCaption().ToUtf8(), "TablePrepCol" + std::to_string(i));
    }
}

TEST(ReportHeader, LogoSizeIsCentredOn425)
{
    CReportHeaderData header;
    // Height comes first, then width, both times 100. A width of 2.0 gives 200, half to each side
    // of 425, so 325 to 525, and a height of 0.5 puts the bottom at 25 + 50 = 75.
    header.SetLogoSize(0.5, 2.0);
    EXPECT_EQ(header.GetLogo().GetRect(), (SReportRect{325, 25, 525, 75}));
    header.SetLogoSize(1.0, 1.5);
    EXPECT_EQ(header.GetLogo().GetRect(), (SReportRect{350, 25, 500, 125}));
}

TEST(ReportHeader, NoteAndFileLabels)
{
    CReportHeaderData header;
    header.SetNote(CStr(u"dry first"));
    const std::string expected = CStr(UINT(CReportHeaderData::IDS_NOTE_LABEL)).ToUtf8() + " dry first";
    EXPECT_EQ(header.GetNoteItem().GetText().ToUtf8(), expected);
    // An empty note is ignored; it does not clear the text set before.
    header.SetNote(CStr());
    EXPECT_EQ(header.GetNoteItem().GetText().ToUtf8(), expected);
    // An empty label is replaced by the stock file label, while one that is given is used as it
    // stands. Both calls add a row.
    header.AddFileLine(CStr(u"/a.SMP"), CStr());
    header.AddFileLine(CStr(u"X"), CStr(u"Own:"));
    EXPECT_EQ(HeaderTexts(header, kId + 4),
              (std::vector<std::string>{CStr(UINT(CReportHeaderData::IDS_FILE_LABEL)).ToUtf8(), "Own:"}));
    EXPECT_EQ(header.GetInfoRows(), 2);
}

TEST(ReportHeader, MovingTheHeaderMovesEverySubItem)
{
    CReportHeaderData header;
    header.SetPrepColumns(2);
    // The rectangles are copied before the move, since the header changes its sub-items in place.
    std::vector<SReportRect> before;
    for (const CReportDataItemBase* pItem : header.GetSubItems())
        before.push_back(pItem->GetRect());
    header.MoveBy(10, 300);
    EXPECT_EQ(header.GetRect(), (SReportRect{85, 325, 785, 325}));
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SReportRect& r = header.GetSubItems()[i]->GetRect();
        EXPECT_EQ(r, (SReportRect{before[i].left + 10, before[i].top + 300, before[i].right + 10,
                                  before[i].bottom + 300}))
            << i;
    }
    // The new width goes to each sub-item, the logo included.
    header.SetWidth(500);
    for (const CReportDataItemBase* pItem : header.GetSubItems())
        EXPECT_EQ(pItem->GetWidth(), 500);
    std::int32_t height = 0;
    std::int32_t width = 0;
    header.Measure(height, width);
    EXPECT_EQ(width, 500);
    // Each of the eight sub-items shown counts for 26. Hiding the caption with SetFlag and the
    // logo with SetLogoShown leaves six, and so 156.
    EXPECT_EQ(height, 8 * 26);
    header.SetFlag(0);
    header.SetLogoShown(0);
    header.Measure(height, width);
    EXPECT_EQ(height, 6 * 26);
}

TEST(ReportHeader, Version19ReadsBackEqual)
{
    CReportHeaderData header;
    Fill(header);
    const std::string bytes = HeaderBytes(header);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    // The item is made from its kind number alone, 4 being the header, and read through the base
    // class, so the cast also proves that the right type was created.
    auto item = CReportDataItemBase::CreateItem(4);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Read(is));
    auto* pRead = dynamic_cast<CReportHeaderData*>(item.get());
    ASSERT_NE(pRead, nullptr);
    // Writing the read header again and comparing the bytes covers every stored field at once,
    // including those without a check of their own below.
    EXPECT_EQ(HeaderBytes(*pRead), bytes);
    EXPECT_EQ(pRead->IsCaptionShown(), 0);
    EXPECT_EQ(pRead->GetPrepColumns(), 4);
    EXPECT_EQ(HeaderTexts(*pRead, 0xFF000C + 3), std::vector<std::string>{"cell 3"});
    EXPECT_EQ(pRead->GetCaptionItem().GetText().ToUtf8(), "Central Lab");
    // The tables show the header's own columns again.
    EXPECT_EQ(pRead->GetTable3().GetInfo(1)->m_pColumn, pRead->GetColumn(kId + 7));
    EXPECT_EQ(pRead->GetPrepTable().GetInfo(3)->m_pColumn, pRead->GetColumn(0xFF000C + 3));
}

TEST(ReportHeader, OlderRecordsLeaveOutTheLaterParts)
{
    CReportHeaderData header;
    Fill(header);
    // The note is stored from version 18 on and the preparation table in none of these three, so
    // its columns stay at 0 although the header written had four. The pairs are present in each.
    for (int version : {16, 17, 18}) {
        const std::string bytes = HeaderBytes(header, version);
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        CReportHeaderData read;
        ASSERT_TRUE(read.Read(is)) << version;
        EXPECT_EQ(read.GetReadVersion(), version);
        EXPECT_EQ(HeaderTexts(read, kId + 6), (std::vector<std::string>{"Started:", "Completed:"})) << version;
        EXPECT_EQ(read.GetPrepTable().GetInfoCount(), 0u) << version;
        EXPECT_EQ(read.GetPrepColumns(), 0) << version;
        EXPECT_EQ(read.GetTable4().GetInfoCount(), 1u);
        if (version < 18) {
            EXPECT_EQ(read.GetNoteItem().GetText().ToUtf8(), "") << version;
        }
        else
            EXPECT_NE(read.GetNoteItem().GetText().ToUtf8(), "") << version;
    }
    // Below 16 and above 19: the defaults after the version pair.
    for (int version : {15, 20}) {
        const std::string bytes = HeaderBytes(header, version);
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        CReportHeaderData read;
        EXPECT_TRUE(read.Read(is)) << version;
        // The header written had its caption hidden, so a 1 here shows that nothing of its content
        // was taken over, even though Read reports success.
        EXPECT_EQ(read.IsCaptionShown(), 1) << version;
        EXPECT_EQ(HeaderTexts(read, kId + 6).size(), 0u) << version;
    }
}

TEST(ReportHeader, TruncatedRecordsFail)
{
    CReportHeaderData header;
    Fill(header);
    const std::string bytes = HeaderBytes(header);
    // The cuts fall early, in the middle and just before the end, so even a record that lacks only
    // its last three bytes has to be noticed.
    for (std::size_t cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() - 3}) {
        std::istringstream is(bytes.substr(0, cut), std::ios::in | std::ios::binary);
        CReportHeaderData read;
        // Either sign of failure is accepted: Read returning false, or a stream that is no longer
        // good afterwards. The stream is looked at only after Read has run, because && goes from
        // left to right.
        EXPECT_FALSE(read.Read(is) && is.good()) << cut;
    }
}

} // namespace
