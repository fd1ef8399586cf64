// The options, sample-log and validation report types: their records
// (older forms included), which pages they produce, the calculation pass
// and the validation summary.
#include "reports/listing/ListingReportTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/model/TableColumnInfo.h"
#include "reports/model/DataSetColumn.h"
#include "support/TestReportType.h"
#include "support/TestSupport.h"

namespace {

using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

// The kind found for the code is dereferenced at once, so the code must be one that FindReportKind
// knows; for any other it returns null.
template <class T>
std::unique_ptr<T> New(WORD nCode)
{
    return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(nCode));
}

// Writes the record into memory and checks that its length equals GetSize(), so every round trip
// through here also tests the size. The checks are EXPECTs, so the bytes are still returned after
// a failure.
template <class T>
std::string WrittenWithSeed(T& type, const char* pSeed)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(type.Write(os), 0);
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), type.GetSize());
    halden::test::OfferFuzzSeed(pSeed, bytes);
    return bytes;
}

// Passes on the result of Read: nonzero for a record that was taken, 0 for one that was refused.
template <class T>
WORD ReadTypeRecord(T& type, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    return type.Read(is);
}

// Words go out low byte first, so 2 becomes 02 00 and 7 becomes 07 00.
std::string WordBytes(std::initializer_list<WORD> words)
{
    std::string s;
    for (WORD w : words) {
        s.push_back(static_cast<char>(w & 0xFF));
        s.push_back(static_cast<char>(w >> 8));
    }
    return s;
}

// The version byte and settings block of a written record, with the
// version byte replaced.
template <class T>
std::string Head(T& type, BYTE version)
{
    // The qualified call gives the base class's size only, which cuts off whatever the derived
    // type wrote after its settings. Callers append the tail of an older form in its place.
    std::string head = WrittenWithSeed(type, "listing_head").substr(0, type.CReportTypeBase::GetSize());
    head[0] = static_cast<char>(version);
    return head;
}

// The text as CStr writes itself, one of the two forms an obsolete block may hold.
std::string CStrRecord(const CStr& text)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_TRUE(text.WriteBinary(os));
    return os.str();
}

// The obsolete block: kind byte, count n, a word, then n + 1 texts.
std::string ObsoleteBlock(const std::vector<std::string>& texts)
{
    // The stored count is one less than the number of texts: three texts give 02, 02 00, 07 00 and
    // then the texts. The list must not be empty, as the count would wrap to 65535.
    std::string s(1, '\x02');
    s += WordBytes({static_cast<WORD>(texts.size() - 1), 7});
    for (const std::string& t : texts)
        s += t;
    return s;
}

// The other text form: a field of exactly 80 bytes, filled up with zeros. As many bytes are
// replaced as the text has, so the length stays 80 for any text that fits.
std::string Narrow80(const char* pText)
{
    std::string s(80, '\0');
    s.replace(0, std::string(pText).size(), pText);
    return s;
}

TEST(ListingReportTypes, DefaultsSizesAndCodes)
{
    auto options = New<COptionsReport>(RC_OPTIONS);
    auto log = New<CSmpLogReport>(RC_SAMPLE_LOG);
    auto validation = New<CValidationReport>(RC_VALIDATION);
    EXPECT_EQ(options->GetCode(), 305);
    EXPECT_EQ(log->GetCode(), 323);
    EXPECT_EQ(validation->GetCode(), 330);
    EXPECT_EQ(options->GetReportCode(), RC_OPTIONS);
    EXPECT_EQ(log->GetReportCode(), RC_SAMPLE_LOG);
    EXPECT_EQ(validation->GetReportCode(), RC_VALIDATION);
    EXPECT_EQ(options->GetStoredFlag(), 0);
    EXPECT_EQ(options->GetSize(), options->CReportTypeBase::GetSize() + 2);
    EXPECT_EQ(log->GetSize(), log->CReportTypeBase::GetSize() + 2);
    // 50 bytes are the 25 validation flags of two bytes each, one for each code from 100 to 124.
    EXPECT_EQ(validation->GetSize(), validation->CReportTypeBase::GetSize() + 50);
    EXPECT_EQ(options->m_wOutput, 1);
    EXPECT_EQ(log->m_wOutput, 1);
    for (WORD code = 100; code <= 124; ++code)
        EXPECT_EQ(validation->GetValidationSwitch(code), code == 102 || code == 103 ? 1 : 0) << code;
    // The codes just outside 100 to 124 have no flag and read as off.
    EXPECT_EQ(validation->GetValidationSwitch(99), 0);
    EXPECT_EQ(validation->GetValidationSwitch(125), 0);
    EXPECT_EQ(validation->GetEditorFormID(), 11916u);
    EXPECT_EQ(options->GetEditorFormID(), 0u);
    EXPECT_FALSE(options->HasEditableOptions());
    EXPECT_FALSE(log->HasEditableOptions());
    EXPECT_TRUE(validation->HasEditableOptions());
    EXPECT_EQ(options->GetTitle(), CStr(u"Options Report"));
    EXPECT_EQ(log->GetTitle(), CStr(u"Sample Log Report"));
    EXPECT_EQ(validation->GetTitle(), CStr(u"Validation Report"));
}

// Each value written differs from the default, so a Read that left the new object untouched would
// not pass.
TEST(ListingReportTypes, RecordsReadBack)
{
    auto options = New<COptionsReport>(RC_OPTIONS);
    options->m_wOutput = 2;
    auto optionsCopy = New<COptionsReport>(RC_OPTIONS);
    ASSERT_NE(ReadTypeRecord(*optionsCopy, WrittenWithSeed(*options, "options_record")), 0);
    EXPECT_EQ(optionsCopy->m_wOutput, 2);

    auto log = New<CSmpLogReport>(RC_SAMPLE_LOG);
    log->m_wOutput = 0;
    auto logCopy = New<CSmpLogReport>(RC_SAMPLE_LOG);
    ASSERT_NE(ReadTypeRecord(*logCopy, WrittenWithSeed(*log, "smplog_record")), 0);
    EXPECT_EQ(logCopy->m_wOutput, 0);

    auto validation = New<CValidationReport>(RC_VALIDATION);
    // Sets flags 0, 3, 6 and so on up to 24, whereas by default only flags 2 and 3 are on.
    for (int i = 0; i < 25; ++i)
        validation->m_aFlags[static_cast<std::size_t>(i)] = static_cast<WORD>(i % 3 == 0);
    auto validationCopy = New<CValidationReport>(RC_VALIDATION);
    ASSERT_NE(ReadTypeRecord(*validationCopy, WrittenWithSeed(*validation, "validation_record")), 0);
    EXPECT_EQ(validationCopy->m_aFlags, validation->m_aFlags);

    auto clone = validation->Clone(nullptr);
    EXPECT_EQ(dynamic_cast<CValidationReport&>(*clone).m_aFlags, validation->m_aFlags);
}

// A version 1 record ends after ten flag words, for codes 100 to 109; the other fifteen flags must
// come out as 0 and not keep their earlier values.
TEST(ListingReportTypes, OldValidationRecordSetsTenFlagsAndClearsTheRest)
{
    auto validation = New<CValidationReport>(RC_VALIDATION);
    const std::string record =
        Head(*validation, 1) + WordBytes({1, 0, 0, 1, 1, 0, 1, 0, 0, 1});
    // All flags are on before the read, so a 0 afterwards can only come from the read itself. The
    // record is already built by then and takes nothing from the flags.
    validation->m_aFlags.fill(1);
    ASSERT_NE(ReadTypeRecord(*validation, record), 0);
    const int expected[10] = {1, 0, 0, 1, 1, 0, 1, 0, 0, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(validation->GetValidationSwitch(static_cast<WORD>(100 + i)), expected[i]) << 100 + i;
    for (WORD code = 110; code <= 124; ++code)
        EXPECT_EQ(validation->GetValidationSwitch(code), 0) << code;
}

TEST(ListingReportTypes, OldOptionsRecordSkipsTheObsoleteBlockInBothTextForms)
{
    // The stored counts are 2, 1, 1 and 0. The third block mixes both forms, so the reader has to
    // tell them apart text by text; a wrong length for one text would shift the output word behind
    // the block.
    const std::vector<std::vector<std::string>> blocks = {
        {CStrRecord(CStr(u"first")), CStrRecord(CStr(u"second")), CStrRecord(CStr())},
        {Narrow80("first"), Narrow80("second")},
        {CStrRecord(CStr(u"mixed")), Narrow80("narrow")},
        {Narrow80("")},
    };
    // (A record of version 0 holds no data: the container reads defaults.)
    {
        for (const auto& texts : blocks) {
            auto options = New<COptionsReport>(RC_OPTIONS);
            const std::string record = Head(*options, 1) + ObsoleteBlock(texts) + WordBytes({2});
            halden::test::OfferFuzzSeed("options_old_record", record);
            // The word in the record is 2, which is neither this 0 nor the default 1, so only a
            // correct skip of the block gives the expected value.
            options->m_wOutput = 0;
            ASSERT_NE(ReadTypeRecord(*options, record), 0);
            EXPECT_EQ(options->m_wOutput, 2);
            EXPECT_EQ(options->GetSubReportCount(), 1);
        }
    }
}

// The block starts with 5 bytes of kind, count and word, and the first text fills the next 80. The
// cuts therefore fall in the count and word (3), in the first text (50) and 5 bytes past its end
// (90).
TEST(ListingReportTypes, CutObsoleteBlockReadsNoWord)
{
    auto options = New<COptionsReport>(RC_OPTIONS);
    const std::string full =
        Head(*options, 1) + ObsoleteBlock({Narrow80("a"), CStrRecord(CStr(u"b"))}) + WordBytes({0});
    // Cut inside the block: the word that follows it in the full record is 0.
    for (std::size_t cut : {std::size_t{3}, std::size_t{50}, std::size_t{90}}) {
        const std::string record = full.substr(0, options->CReportTypeBase::GetSize() + cut);
        // 5 stands for an untouched value. After the refused read the word may be anything but 0,
        // the value that follows the block in the full record.
        options->m_wOutput = 5;
        EXPECT_EQ(ReadTypeRecord(*options, record), 0);
        EXPECT_NE(options->m_wOutput, 0);
    }
}

// The options report has a page for any nonzero word, the log only for exactly 1: with 2 the first
// gives one page and the second none.
TEST(ListingReportTypes, OutputWordsChooseThePages)
{
    auto options = New<COptionsReport>(RC_OPTIONS);
    auto log = New<CSmpLogReport>(RC_SAMPLE_LOG);
    const struct {
        WORD nWord;
        int nOptions;
        int nLog;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 0}, {65535, 1, 0}};
    for (const auto& c : cases) {
        options->m_wOutput = c.nWord;
        log->m_wOutput = c.nWord;
        EXPECT_EQ(options->GetSubReportCount(), c.nOptions) << c.nWord;
        EXPECT_EQ(log->GetSubReportCount(), c.nLog) << c.nWord;
    }
    auto validation = New<CValidationReport>(RC_VALIDATION);
    // The validation report keeps its page even with every flag off.
    validation->m_aFlags.fill(0);
    EXPECT_EQ(validation->GetSubReportCount(), 1);
}

// An empty list fails the pass and leaves one error; the next pass over one set clears that error
// again.
TEST(ListingReportTypes, PassNeedsADataSet)
{
    auto options = New<COptionsReport>(RC_OPTIONS);
    GADList none;
    EXPECT_EQ(options->CalculateSets(none, 0), 0);
    ASSERT_EQ(options->GetErrorList().GetErrors().size(), 1u);
    GADList one;
    one.Append(new GAD(nullptr));
    EXPECT_EQ(options->CalculateSets(one, 1), 1);
    EXPECT_TRUE(options->GetErrorList().GetErrors().empty());
    // Without a sample nothing is printed.
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"options"));
    EXPECT_EQ(options->PrintReport(0, model, page, none, nullptr), nullptr);
    EXPECT_EQ(options->PrintReport(0, model, page, one, nullptr), nullptr);
}

// The rows follow a fixed order of codes, not that of the list: 109 and 110 come last although 110
// is added long before 118. Codes such as 100, 101, 111 and 125 are in the list but get no row.
TEST(ListingReportTypes, ValidationSummaryListsTheFixedCodesTheListHolds)
{
    ReportList list;
    list.SetOwning(1);
    for (WORD code : {100, 101, 102, 103, 104, 110, 111, 112, 113, 116, 118, 122, 124, 125, 109, 117}) {
        STestReportTypeConfig config;
        config.nCode = code;
        // A code without a known kind gets title id 0 instead of a null dereference.
        config.nTitleId = FindReportKind(code) != nullptr ? FindReportKind(code)->nTitleId : 0;
        AddReportToList(list, new CTestReportType(config));
    }
    // All flags go on first and then two go off, so the value column has to show both states.
    auto validation = New<CValidationReport>(RC_VALIDATION);
    validation->m_aFlags.fill(1);
    *validation->GetFlag(103) = 0;
    *validation->GetFlag(117) = 0;

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"options"));
    auto* pTable = dynamic_cast<CReportTableData*>(validation->BuildSummary(page, model, nullptr, true, list));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetTitle(), CStr(u"Validation Report"));
    ASSERT_GE(pTable->GetInfoCount(), 2u);
    const std::vector<CStr>& labels = pTable->GetInfo(0)->m_pColumn->GetTexts();
    const std::vector<CStr>& values = pTable->GetInfo(1)->m_pColumn->GetTexts();
    const WORD expected[] = {102, 103, 104, 113, 117, 118, 109, 110};
    ASSERT_EQ(labels.size(), std::size(expected));
    ASSERT_EQ(values.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The label is the title of the list's own entry with a colon added, so it is built here
        // from the same entry.
        CStr label = list.FindByCode(expected[i])->GetTitle();
        label.Append(CStr(u":"));
        EXPECT_EQ(labels[i], label) << expected[i];
        // Text 3700 stands for a flag that is on and 3701 for one that is off, here 103 and 117.
        const bool bOn = expected[i] != 103 && expected[i] != 117;
        EXPECT_EQ(values[i], CStr(bOn ? 3700u : 3701u)) << expected[i];
    }
}

} // namespace
