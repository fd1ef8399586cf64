// Instrument message texts: the range table, the placeholder rules and the
// values an expansion records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logs/InstMessageText.h"
#include "logs/LogsTestUtil.h"

namespace {

std::string Utf8(const CStr& text)
{
    return text.ToUtf8();
}

// A number placeholder that shows the number as "<n>u" and records twice it.
class CTwiceType : public CFmtNum::CExpandType {
public:
    std::pair<CStr, double> FormatNumber(double dValue) const override
    {
        return {CStr::FromUtf8(std::to_string(static_cast<int>(dValue)) + "u"), dValue * 2};
    }
    bool TakesNumber() const override { return true; }
    bool UsesContext() const override { return false; }
    int GetKind() const override { return kRecordsNumber; }
    std::shared_ptr<CExpandType> GetShared() const override
    {
        static auto s_shared = std::make_shared<CTwiceType>();
        return s_shared;
    }
};

// A text placeholder: "N2", recorded as a text.
using logstest::CGasType;

// A placeholder that needs the context.
class CContextType : public CFmtNum::CExpandType {
public:
    CStr FormatNumberInContext(double, const CExpandContext&) const override { return CStr(u"ctx"); }
    bool TakesNumber() const override { return true; }
    bool UsesContext() const override { return true; }
    int GetKind() const override { return kRecordsNumber; }
    std::shared_ptr<CExpandType> GetShared() const override
    {
        static auto s_shared = std::make_shared<CContextType>();
        return s_shared;
    }
};

class InstMessageTextTest : public ::testing::Test {
protected:
    void SetUp() override { ClearMessageTextRegistries(); }
    void TearDown() override { ClearMessageTextRegistries(); }

    static CStr Expand(const char16_t* text, const std::vector<double>& values, CMessageArgList* recorded = nullptr)
    {
        CMessageArgList args(values.begin(), values.end());
        CMessageArgList local;
        return ExpandMessageTemplate(CStr(text), args, nullptr, recorded ? recorded : &local);
    }
};

TEST_F(InstMessageTextTest, RangesGiveStringIds)
{
    EXPECT_EQ(GetMessageStringId(2005), 2005);   // an empty table
    RegisterMessageRange(2000, 2021, 11180);
    RegisterMessageRange(2100, 2124, 11208);
    RegisterMessageRange(2000, 2021, 999);      // a repeated row: the first wins
    const struct {
        int nMessage;
        int nStringId;
    } cases[] = {{2000, 11180}, {2005, 11185}, {2020, 11200}, {2021, 0}, {2099, 0},
                 {2100, 11208}, {2123, 11231}, {2124, 0}, {1999, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetMessageStringId(c.nMessage), c.nStringId) << c.nMessage;
    CMessageArgList recorded;
    EXPECT_TRUE(ExpandMessageText(2021, std::vector<double>{1.0}, nullptr, recorded).IsEmpty());
    EXPECT_TRUE(recorded.empty());
}

TEST_F(InstMessageTextTest, EmptyTableLoadsTheNumbersOwnString)
{
    // 4324 is a message string without placeholders.
    CMessageArgList recorded;
    EXPECT_EQ(Utf8(ExpandMessageText(4324, std::vector<float>{}, nullptr, recorded)), Utf8(CStr(4324u)));
    EXPECT_FALSE(CStr(4324u).IsEmpty());
    EXPECT_TRUE(recorded.empty());
}

TEST_F(InstMessageTextTest, SecondsPlaceholder)
{
    const struct {
        double dValue;
        const char* pszText;
    } cases[] = {{2.4, "2"}, {0.2, "1"}, {7.5, "8"}, {-3, "1"}, {59.49, "59"}, {1e300, "2147483647"}};
    for (const auto& c : cases) {
        CMessageArgList recorded;
        EXPECT_EQ(Utf8(Expand(u"wait [SEC] s", {c.dValue}, &recorded)), std::string("wait ") + c.pszText + " s");
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].GetNumber(), c.dValue);   // the raw value
    }
    CMessageArgList recorded;
    EXPECT_EQ(Utf8(Expand(u"[sec] and [Sec]", {2.4, 3.0}, &recorded)), "[sec] and [Sec]");
    EXPECT_TRUE(recorded.empty());
}

TEST_F(InstMessageTextTest, PrecisionPlaceholder)
{
    const struct {
        const char16_t* pszText;
        const char* pszExpected;
    } cases[] = {
        {u"[2]", "3.14"},
        {u"[0]", "3"},
        {u"[12]", "3.141590000000"},
        {u"[2a]", "3.14"},
        {u"x[2", "x3.14"},   // an unclosed token to the end of the text
    };
    for (const auto& c : cases) {
        CMessageArgList recorded;
        EXPECT_EQ(Utf8(Expand(c.pszText, {3.14159}, &recorded)), c.pszExpected) << Utf8(CStr(c.pszText));
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].GetNumber(), 3.14159);
    }
    // No argument left: the token stays.
    EXPECT_EQ(Utf8(Expand(u"[2] and [3]", {1.5})), "1.50 and [3]");
    // A huge precision is written with a bounded number of decimals.
    EXPECT_EQ(Utf8(Expand(u"[999999999999]", {1.0})).size(), 2u + 100u);
}

TEST_F(InstMessageTextTest, TextsAroundPlaceholdersStay)
{
    const struct {
        const char16_t* pszText;
        const char* pszExpected;
    } cases[] = {
        {u"", ""},
        {u"x", "x"},
        {u"no placeholders here", "no placeholders here"},
        {u"[2]!", "1.00!"},
        {u"[UNKNOWN] [2]", "[UNKNOWN] 1.00"},
        {u"a [", "a ["},
        {u"]", "]"},
        {u"[[2]", "[[2]"},
    };
    for (const auto& c : cases) {
        CMessageArgList recorded;
        EXPECT_EQ(Utf8(Expand(c.pszText, {1.0}, &recorded)), c.pszExpected) << Utf8(CStr(c.pszText));
    }
    CMessageArgList recorded;
    Expand(u"no placeholders", {1.0, 2.0}, &recorded);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(InstMessageTextTest, RegisteredPlaceholders)
{
    RegisterExpandType(CStr(u"[twice]"), CTwiceType());   // stored upper-cased
    RegisterExpandType(CStr(u"[GAS]"), CGasType());
    RegisterExpandType(CStr(u"[TWICE]"), CGasType());      // the first registration stays
    CMessageArgList recorded;
    EXPECT_EQ(Utf8(Expand(u"[Twice] of [gas] then [TWICE]", {4.0}, &recorded)), "4u of N2 then [TWICE]");
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_TRUE(recorded[0].IsNumber());
    EXPECT_EQ(recorded[0].GetNumber(), 8.0);   // the value FormatNumber returned
    EXPECT_FALSE(recorded[1].IsNumber());
    EXPECT_EQ(Utf8(recorded[1].GetText()), "N2");
    EXPECT_EQ(recorded[2].GetNumber(), 0.0);   // no number left: 0 is recorded
    // An unclosed registered token stays as written.
    EXPECT_EQ(Utf8(Expand(u"end [TWICE", {4.0})), "end [TWICE");
}

TEST_F(InstMessageTextTest, ContextPlaceholders)
{
    RegisterExpandType(CStr(u"[CTX]"), CContextType());
    CMessageArgList recorded;
    EXPECT_EQ(Utf8(ExpandMessageTemplate(CStr(u"[CTX]"), {SMessageArg(5.0)}, nullptr, &recorded)), "[CTX]");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].GetNumber(), 5.0);
    // With a context the type formats in it and the argument is recorded.
    const CExpandContext context = logstest::MakeConfig(7, u"CTX1");
    recorded.clear();
    EXPECT_EQ(Utf8(ExpandMessageTemplate(CStr(u"[ctx]!"), {SMessageArg(5.0)}, context, &recorded)), "ctx!");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].GetNumber(), 5.0);
}

TEST_F(InstMessageTextTest, ArgumentValuesGiveTextsToTextPlaceholders)
{
    RegisterExpandType(CStr(u"[GAS]"), CGasType());
    RegisterExpandType(CStr(u"[TWICE]"), CTwiceType());
    const CMessageArgList args = {SMessageArg(CStr(u"Ar")), SMessageArg(3.0), SMessageArg(CStr(u"x"))};
    // A text placeholder takes its argument's text; the precision rule takes
    // a text argument's number, 0.
    EXPECT_EQ(Utf8(ExpandMessageTemplate(CStr(u"[GAS] [TWICE] [1]"), args, nullptr, nullptr)), "Ar 3u 0.0");
}

TEST_F(InstMessageTextTest, RecordedValuesExpandToTheSameText)
{
    RegisterExpandType(CStr(u"[TWICE]"), CTwiceType());
    RegisterExpandType(CStr(u"[GAS]"), CGasType());
    const CStr text(u"[SEC] s, [3] bar, [GAS], [TWICE]");
    CMessageArgList recorded;
    const CStr first = ExpandMessageTemplate(text, {SMessageArg(12.2), SMessageArg(0.5), SMessageArg(7.0)}, nullptr, &recorded);
    EXPECT_EQ(Utf8(first), "12 s, 0.500 bar, N2, 7u");
    ASSERT_EQ(recorded.size(), 4u);
    // The recorded values, expanded as argument values, give the text again
    // for the rules that record the value they show.
    const CStr again = ExpandMessageTemplate(CStr(u"[SEC] s, [3] bar, [GAS]"), recorded, nullptr, nullptr);
    EXPECT_EQ(Utf8(again), "12 s, 0.500 bar, N2");
}

TEST_F(InstMessageTextTest, MessageObjectKeepsTextAndValues)
{
    const float values[] = {1.5f, 2.5f};
    const CInstMessageText overArray(4324, 2, values, nullptr);
    EXPECT_EQ(Utf8(overArray.GetText()), Utf8(CStr(4324u)));
    EXPECT_TRUE(overArray.GetValues().empty());   // no placeholder consumed them
    const CMessageArgList args = {SMessageArg(1.0), SMessageArg(CStr(u"t"))};
    const CInstMessageText overArgs(4324, args, nullptr);
    EXPECT_EQ(overArgs.GetValues(), args);   // the given list is the message's list
}

TEST(MessageArgTest, NumbersAndTexts)
{
    const SMessageArg number(2.5);
    const SMessageArg text(CStr(u"abc"));
    EXPECT_TRUE(number.IsNumber());
    EXPECT_EQ(number.GetNumber(), 2.5);
    EXPECT_TRUE(number.GetText().IsEmpty());
    EXPECT_FALSE(text.IsNumber());
    EXPECT_EQ(text.GetNumber(), 0.0);
    EXPECT_EQ(text.GetText().ToUtf8(), "abc");
    EXPECT_FALSE(number == text);
}

} // namespace
