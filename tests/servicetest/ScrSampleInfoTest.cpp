// The information part of a service-test file: its defaults, the version-18
// record with the option flag and number, older records, and the settings
// table of the options report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Str.h"
#include "reports/model/ReportModel.h"
#include "sample/SampleTestUtil.h"
#include "servicetest/ScrSampleInfo.h"

namespace {

// The sample-information record alone, as a sample file's part writes it.
class CPlainInfo : public CSampleInformationBase {
public:
    // The cast gives the null pointer the type CFileManager*, so the record is built without a
    // file manager.
    CPlainInfo() : CSampleInformationBase(static_cast<CFileManager*>(nullptr)) {}
    WORD GetCode() const override { return 1; }
};

// Gives a plain record the same content as a service-test one, so that its written bytes can serve
// as the expected base part. Fields not listed here, such as m_MassBlock, keep the target's own
// values; a test that changes one of them must have it copied here too, or its byte comparison
// fails.
void CopyBase(const CSampleInformationBase& from, CSampleInformationBase& to)
{
    to.m_PromptCaption1 = from.m_PromptCaption1;
    to.m_PromptCaption2 = from.m_PromptCaption2;
    to.m_PromptCaption3 = from.m_PromptCaption3;
    to.m_PromptCaption4 = from.m_PromptCaption4;
    to.m_PromptValue1 = from.m_PromptValue1;
    to.m_PromptValue2 = from.m_PromptValue2;
    to.m_PromptValue3 = from.m_PromptValue3;
    to.m_PromptValue4 = from.m_PromptValue4;
    to.m_OmitPrompt2 = from.m_OmitPrompt2;
    to.m_OmitPrompt3 = from.m_OmitPrompt3;
    to.m_OmitPrompt4 = from.m_OmitPrompt4;
    to.m_SampleType = from.m_SampleType;
    to.m_AuxWord = from.m_AuxWord;
    to.m_Comments = from.m_Comments;
    to.m_ShortText = from.m_ShortText;
    to.m_SourceName = from.m_SourceName;
}

// A base record of the layout of versions 15 to 17.
std::string OlderBaseRecord(int version)
{
    // The order of these calls is the record layout, starting with the version byte. Adding,
    // dropping or moving one shifts everything after it.
    smptest::Bytes b;
    b.U8(static_cast<unsigned>(version)).F64(0.5).U16(0);
    b.Str("Leak check").Str("Kim").Str("").Str("");
    b.U16(0).U16(1).U16(1);
    b.Str("Test").Str("Operator").Str("").Str("").Str("weekly");
    b.F64(0.0).U16(0);
    // The number of empty strings matters because fields are found by position. The test's check
    // that the short text reads back as "AB", which lies beyond this block, would show a wrong
    // count.
    for (int i = 0; i < 676; ++i)
        b.Str("");
    b.Str("").Str("").Str("").Str("");
    for (int i = 0; i < 9; ++i)
        b.U16(0);
    b.Str("AB");
    // Only version 17 carries this last string. In a 15 or 16 record the bytes after "AB" already
    // belong to the tail, so an extra string there would be taken for it.
    if (version >= 17)
        b.Str("SOURCE.SVT");
    return b.str();
}

void OfferInfoSeed(const std::string& bytes)
{
    // Gives each call its own file name, scrinfo_1.bin, then scrinfo_2.bin and so on. The count
    // restarts with the process, so the numbers depend on which tests run and in what order.
    static int s_nSeed = 0;
    halden::test::OfferFuzzSeed("scrinfo_" + std::to_string(++s_nSeed) + ".bin", std::string(1, '\1') + bytes);
}

} // namespace

TEST(ScrSampleInfoTest, DefaultsNameTheTestAndTheOperatorAndOmitPromptThree)
{
    // No SetDefaults call follows, so the checks below expect the constructor alone to have set
    // the defaults.
    CScrSampleInfo info(0, static_cast<CFileManager*>(nullptr));
    EXPECT_EQ(info.GetCode(), 1051);
    EXPECT_EQ(smptest::U(info.GetPromptCaption(1)), "Test");
    EXPECT_EQ(smptest::U(info.GetPromptCaption(2)), "Operator");
    for (WORD i = 1; i <= 3; ++i)
        EXPECT_TRUE(info.GetPromptValue(i).IsEmpty()) << i;
    EXPECT_EQ(info.IsPromptOmitted(2), 0);
    EXPECT_EQ(info.IsPromptOmitted(3), 1);
    EXPECT_FALSE(info.IsOptionSet());
    EXPECT_EQ(info.GetOptionNumber(), 60);
    // The fields the service-test defaults do not name keep the base's.
    CPlainInfo plain;
    plain.SetDefaults();
    EXPECT_EQ(info.m_OmitPrompt4, plain.m_OmitPrompt4);
    EXPECT_EQ(info.m_SampleType, plain.m_SampleType);
    EXPECT_EQ(info.m_AuxWord, plain.m_AuxWord);
    EXPECT_EQ(info.m_MassBlock.m_MassType, plain.m_MassBlock.m_MassType);
    EXPECT_EQ(info.GetSampleLog(), nullptr);
}

TEST(ScrSampleInfoTest, WriteGivesVersion18WithTheBaseRecordThenOneFlagAndNumber)
{
    CScrSampleInfo info(1, static_cast<CFileManager*>(nullptr));
    info.m_PromptValue1 = CStr(u"Leak check");
    info.m_PromptValue2 = CStr(u"Kim");
    info.m_Comments = CStr(u"weekly");
    info.m_bOptionFlag = 1;
    // The two bytes differ, so a swapped byte order would show in the comparison.
    info.m_nOptionNumber = 0x1234;
    const std::string bytes = smptest::Written(info);
    OfferInfoSeed(bytes);
    CPlainInfo plain;
    // Must follow the assignments above, since it copies the values as they stand now.
    CopyBase(info, plain);
    const std::string base = smptest::Written(plain);
    ASSERT_EQ(static_cast<unsigned char>(base[0]), 18);
    // The tail is one byte 01, the flag word 01 00 and the number word 34 12, low byte first. The
    // explicit length 5 is needed because the literal holds a zero byte; without it the string
    // would end after two bytes.
    EXPECT_EQ(halden::test::HexBytes(bytes), halden::test::HexBytes(base + std::string("\x01\x01\x00\x34\x12", 5)));
    EXPECT_EQ(info.GetSize(), bytes.size());
    // The five bytes are 1 for the leading byte, 2 for the flag and 2 for the number.
    EXPECT_EQ(info.GetSize(), plain.GetSize() + 5);

    CScrSampleInfo back(1, static_cast<CFileManager*>(nullptr));
    // ReadFrom gives zero when the read fails, as the cut-record test expects, so any other value
    // counts as success.
    ASSERT_NE(smptest::ReadFrom(back, bytes), 0u);
    EXPECT_TRUE(back.IsOptionSet());
    EXPECT_EQ(back.GetOptionNumber(), 0x1234);
    EXPECT_EQ(smptest::U(back.GetPromptValue(1)), "Leak check");
    EXPECT_EQ(smptest::U(back.m_Comments), "weekly");
}

TEST(ScrSampleInfoTest, OlderVersionsReadTheBaseRecordOnly)
{
    // The tail holds the bytes placed after the base record; flag and number are the values
    // expected once it is read.
    struct SCase {
        int version;
        std::string tail;
        WORD flag;
        WORD number;
    };
    // Without a tail the result is the default pair 0 and 60. For version 16 the tail splits into
    // 07, 01 00 and 05 00, giving flag 1 and number 5. For version 17 the last word 88 13 is
    // 0x1388, which is 5000.
    const SCase cases[] = {
        {15, "", 0, 60},
        {16, std::string("\x07\x01\x00\x05\x00", 5), 1, 5},   // the sub-version is ignored
        {17, std::string("\x01\x00\x00\x88\x13", 5), 0, 5000},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        CScrSampleInfo info(0, static_cast<CFileManager*>(nullptr));
        // No case expects the pair 1 and 7, so a read that left the old values in place would
        // fail.
        info.m_bOptionFlag = 1;
        info.m_nOptionNumber = 7;
        const std::string bytes = OlderBaseRecord(c.version) + c.tail;
        OfferInfoSeed(bytes);
        ASSERT_NE(smptest::ReadFrom(info, bytes), 0u);
        EXPECT_EQ(info.m_bOptionFlag, c.flag);
        EXPECT_EQ(info.GetOptionNumber(), c.number);
        EXPECT_EQ(smptest::U(info.GetPromptValue(1)), "Leak check");
        EXPECT_EQ(smptest::U(info.m_ShortText), "AB");
    }
}

TEST(ScrSampleInfoTest, CutRecordFailsAndTheDefaultsApply)
{
    CScrSampleInfo info(0, static_cast<CFileManager*>(nullptr));
    info.m_nOptionNumber = 9;
    info.m_PromptValue1 = CStr(u"x");
    const std::string bytes = smptest::Written(info);
    // The first cut loses the high byte of the number, the second keeps only the first of the five
    // tail bytes, and the third ends inside the base record.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 4, std::size_t{3}}) {
        SCOPED_TRACE(cut);
        CScrSampleInfo back(0, static_cast<CFileManager*>(nullptr));
        // 11 differs from the written 9 and from the default 60, so finding 60 afterwards shows
        // that the failed read put the defaults back, rather than keeping the old value or part of
        // the new one.
        back.m_nOptionNumber = 11;
        EXPECT_EQ(smptest::ReadFrom(back, bytes.substr(0, cut)), 0u);
        EXPECT_EQ(back.GetOptionNumber(), 60);
        EXPECT_EQ(smptest::U(back.GetPromptCaption(1)), "Test");
    }
}

TEST(ScrSampleInfoTest, OptionNumberRangeIsOneTo5000)
{
    // Both limits are tested from each side: 0 and 1, 5000 and 5001. The number is a long, so -1
    // arrives as a negative value.
    const struct {
        long number;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {60, true}, {5000, true}, {5001, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CScrSampleInfo::IsValidOptionNumber(c.number), c.valid) << c.number;
}

TEST(ScrSampleInfoTest, SettingsTableHasTheTestAndUnlessOmittedTheOperator)
{
    for (WORD omit2 : {0, 1}) {
        SCOPED_TRACE(omit2);
        CScrSampleInfo info(0, static_cast<CFileManager*>(nullptr));
        info.m_PromptValue1 = CStr(u"Leak check");
        info.m_PromptValue2 = CStr(u"Kim");
        info.m_OmitPrompt2 = omit2;
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Options"));
        CReportDataItemBase* pItem = info.AddSettingsTable(page, model, nullptr);
        ASSERT_NE(pItem, nullptr);
        // static_cast makes no run-time check, so this relies on AddSettingsTable returning a
        // table item.
        const auto& table = static_cast<const CReportTableData&>(*pItem);
        EXPECT_EQ(smptest::U(table.GetTitle()), smptest::L(4161));
        const auto cells = smptest::Cells(table);
        // The outer index is the column: captions in 0, values in 1. Omitting the operator removes
        // a row from both, so the size stays 2.
        ASSERT_EQ(cells.size(), 2u);
        if (omit2) {
            EXPECT_EQ(cells[0], std::vector<std::string>{"Test"});
            EXPECT_EQ(cells[1], std::vector<std::string>{"Leak check"});
        } else {
            // The outer parentheses are needed because the macro would otherwise split its
            // arguments at the comma inside the braces.
            EXPECT_EQ(cells[0], (std::vector<std::string>{"Test", "Operator"}));
            EXPECT_EQ(cells[1], (std::vector<std::string>{"Leak check", "Kim"}));
        }
        // The label column takes half the width.
        const STableColumnInfo* pLabels = table.GetInfo(0);
        ASSERT_NE(pLabels, nullptr);
        EXPECT_EQ(pLabels->m_nColumnWidth, 350);
    }
}
