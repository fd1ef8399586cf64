// The sample-ID control: identifier formatting, advancing with its wrap,
// name templates, the split of typed identifiers and the records of
// versions 1 to 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Logger.h"
#include "sample/NewSampleIDControl.h"
#include "SampleTestUtil.h"

namespace {

// Checks two sides of the control: the text side, where '~' places and a sequence number become an
// identifier, and the record side, where a control is written to bytes and read back. Most tests
// get their control from the Control helper and compare its text as UTF-8. The fixture notes the
// length of the logger's queue in SetUp, and Posted returns what was added after that mark. The
// wrap test depends on this, because a wrap shows both in the new sequence and in a posted
// message.
constexpr int kSeedControl = 1;

// The texts posted since the fixture began (the logger queues them while no
// window is attached).
class SampleIDControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetLogger()->Detach();
        // The queue is not emptied, so its present length marks where this test's texts start.
        m_nQueued = GetLogger()->GetQueue().size();
    }
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> texts;
        const auto& queue = GetLogger()->GetQueue();
        for (std::size_t i = m_nQueued; i < queue.size(); ++i)
            texts.push_back(smptest::U(queue[i]));
        return texts;
    }

private:
    std::size_t m_nQueued = 0;
};

// Leaves the name template at its default "$", so a test that needs another one sets it
// afterwards.
NewSampleIDControl Control(const char16_t* idTemplate, DWORD sequence)
{
    NewSampleIDControl control;
    control.SetIDTemplate(CStr(idTemplate));
    control.SetSequence(sequence);
    return control;
}

TEST_F(SampleIDControl, Defaults)
{
    NewSampleIDControl control;
    EXPECT_EQ(control.GetCode(), 250);
    EXPECT_EQ(control.m_Sequence, 0U);
    EXPECT_EQ(smptest::U(control.m_IDTemplate), "~~~-~~~");
    EXPECT_EQ(smptest::U(control.m_NameTemplate), "$");
    EXPECT_EQ(smptest::U(control.FormatSampleID()), "000-000");
    EXPECT_EQ(smptest::U(control.GetCurrentSampleID()), "000-000");
    // The number advances before it is formatted: 0 becomes 1, the text is "000-001" and the
    // sequence stays at 1.
    EXPECT_EQ(smptest::U(control.MakeSampleID(true, CStr())), "000-001");
    EXPECT_EQ(control.m_Sequence, 1U);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(SampleIDControl, Formatting)
{
    struct Case {
        const char16_t* idTemplate;
        DWORD sequence;
        const char* expected;
    };
    // Digits fill the '~' places from the right and other characters stay put: 1234 in "~~AB~~"
    // puts 34 after "AB" and 12 before it. Too few places keep the low digits (12345 gives "45"),
    // spare ones become zeros.
    const Case cases[] = {
        {u"LAB~~", 7, "LAB07"},        {u"LAB~~~", 123, "LAB123"}, {u"~~AB~~", 1234, "12AB34"},
        {u"~~~-~~~", 42, "000-042"},   {u"RUN", 5, "RUN"},         {u"", 9, ""},
        {u"~~", 12345, "45"},          {u"~~~~~~~~~~~~", 4294967295U, "004294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.idTemplate).ToUtf8());
        EXPECT_EQ(smptest::U(Control(c.idTemplate, c.sequence).FormatSampleID()), c.expected);
    }
}

TEST_F(SampleIDControl, AdvanceWraps)
{
    struct Case {
        const char16_t* idTemplate;
        DWORD sequence;
        DWORD after;
        bool posted;
    };
    // With n places the sequence wraps to 0 at 10^n, and the wrap is posted: 999999 + 1 does not
    // fit six places. "LAB" has no place, so 0 + 1 already wraps. Ten places hold more than a
    // DWORD can, so 4294967295 rolls over to 0 by itself and nothing is posted.
    const Case cases[] = {
        {u"~~~-~~~", 999999, 0, true}, {u"~~~-~~~", 999998, 999999, false}, {u"LAB", 0, 0, true},
        {u"~", 8, 9, false},           {u"~", 9, 0, true},                   {u"~~~~~~~~~~", 4294967295U, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.idTemplate).ToUtf8() + " " + std::to_string(c.sequence));
        // Moves the mark forward again, otherwise the message of an earlier case would be counted
        // in this one.
        SetUp();
        NewSampleIDControl control = Control(c.idTemplate, c.sequence);
        control.AdvanceSequence();
        EXPECT_EQ(control.m_Sequence, c.after);
        const auto posted = Posted();
        if (c.posted) {
            ASSERT_EQ(posted.size(), 1U);
            EXPECT_EQ(posted[0], smptest::L(4152));
        } else {
            EXPECT_TRUE(posted.empty());
        }
    }
    // A template without '~' gives itself.
    EXPECT_EQ(smptest::U(Control(u"LAB", 0).MakeSampleID(true, CStr())), "LAB");
}

TEST_F(SampleIDControl, NameTemplates)
{
    NewSampleIDControl control = Control(u"~~~-~~~", 1);
    EXPECT_EQ(smptest::U(control.ExpandNameTemplate(CStr(u"Sample-$"))), "Sample-000-001");
    // Without a "$" the identifier is appended after a space.
    EXPECT_EQ(smptest::U(control.ExpandNameTemplate(CStr(u"Run"))), "Run 000-001");
    EXPECT_EQ(smptest::U(control.ExpandNameTemplate(CStr(u"$/$"))), "000-001/000-001");
    // An empty argument falls back on the control's own name template, here still "$" and "Own-$"
    // further down.
    EXPECT_EQ(smptest::U(control.ExpandNameTemplate(CStr())), "000-001");
    control.m_NameTemplate = CStr(u"Own-$");
    EXPECT_EQ(smptest::U(control.ExpandNameTemplate(CStr())), "Own-000-001");
    EXPECT_EQ(smptest::U(control.GetCurrentSampleID()), "Own-000-001");
    // With false the sequence is not advanced, so the identifier is still number 1.
    EXPECT_EQ(smptest::U(control.MakeSampleID(false, CStr(u"x$"))), "x000-001");
    // An identifier template that holds "$" itself is expanded once.
    NewSampleIDControl dollar = Control(u"$~~", 3);
    // The inserted text is "$03". Its "$" must not be expanded again, which gives "A$03".
    EXPECT_EQ(smptest::U(dollar.ExpandNameTemplate(CStr(u"A$"))), "A$03");
}

TEST_F(SampleIDControl, TypedIdentifiers)
{
    struct Case {
        const char16_t* typed;
        const char* idTemplate;
        DWORD sequence;
        int digits;
    };
    // Each trailing digit turns into one '~', leading zeros included, so formatting the split
    // gives the typed text back: "ABC-0042" is four places and 42. Without digits the text is its
    // own template with sequence 0. Eleven nines exceed a DWORD and stop at 4294967295.
    const Case cases[] = {
        {u"LAB123", "LAB~~~", 123, 3},  {u"ABC-0042", "ABC-~~~~", 42, 4}, {u"0042", "~~~~", 42, 4},
        {u"12", "~~", 12, 2},           {u"NONE", "NONE", 0, 0},
        {u"99999999999", "~~~~~~~~~~~", 4294967295U, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8());
        const SSampleIDSplit split = SplitSampleID(CStr(c.typed));
        EXPECT_EQ(smptest::U(split.idTemplate), c.idTemplate);
        EXPECT_EQ(split.sequence, c.sequence);
        EXPECT_EQ(split.digitCount, c.digits);
    }
    NewSampleIDControl control;
    control.ApplyTypedID(CStr(u"LAB123"));
    EXPECT_EQ(smptest::U(control.m_IDTemplate), "LAB~~~");
    EXPECT_EQ(smptest::U(control.FormatSampleID()), "LAB123");
}

TEST_F(SampleIDControl, Version4RecordBytes)
{
    NewSampleIDControl control = Control(u"LAB~~", 7);
    control.m_NameTemplate = CStr(u"Run-$");
    control.m_OwnSequence = 1;
    control.m_OwnFolder = 1;
    control.m_Folder = CStr(u"/data/methods");
    smptest::Bytes b;
    // The order is the record's layout: version byte, 32-bit sequence, ID template, name template,
    // two 16-bit flags, folder.
    b.U8(4).U32(7).Str("LAB~~").Str("Run-$").U16(1).U16(1).Str("/data/methods");
    const std::string written = smptest::Written(control, kSeedControl);
    EXPECT_EQ(written, b.str());
    EXPECT_EQ(control.GetSize(), written.size());
    NewSampleIDControl back;
    ASSERT_EQ(smptest::ReadFrom(back, written), 1U);
    // Writing the read control again compares all the stored fields at once.
    EXPECT_EQ(smptest::Written(back), written);
}

TEST_F(SampleIDControl, OlderRecords)
{
    // Taken from a new control, so the test does not depend on what the default folder is.
    const std::string dataFolder = smptest::U(NewSampleIDControl().m_Folder);
    // Version 3: the template, then three texts that are skipped.
    {
        smptest::Bytes b;
        b.U8(3).U32(42).Str("AB~~~").Str("one").Str("two").Str("three");
        NewSampleIDControl control;
        // Values that a version 3 record does not carry are set first, to show that reading puts
        // the defaults back instead of keeping them.
        control.m_NameTemplate = CStr(u"stale");
        control.m_OwnFolder = 1;
        ASSERT_EQ(smptest::ReadFrom(control, b.str(), kSeedControl), 1U);
        EXPECT_EQ(control.m_Sequence, 42U);
        EXPECT_EQ(smptest::U(control.FormatSampleID()), "AB042");
        EXPECT_EQ(smptest::U(control.m_NameTemplate), "$");
        EXPECT_EQ(control.m_OwnSequence, 0);
        EXPECT_EQ(control.m_OwnFolder, 0);
        EXPECT_EQ(smptest::U(control.m_Folder), dataFolder);
    }
    // Version 1: narrow fields of 9, 51, 41 and 41 characters.
    {
        smptest::Bytes b;
        // The first narrow field is the template: four places and 5 give "0005".
        b.U8(1).U32(5).Fixed("~~~~", 9).Fixed("a", 51).Fixed("b", 41).Fixed("c", 41);
        NewSampleIDControl control;
        ASSERT_EQ(smptest::ReadFrom(control, b.str(), kSeedControl), 1U);
        EXPECT_EQ(smptest::U(control.FormatSampleID()), "0005");
    }
    // A short record and a newer version leave the defaults.
    for (const std::string& bytes : {std::string("\x04\x01\x00", 3), std::string("\x05\x00\x00\x00\x00", 5)}) {
        // Starts from values other than the defaults, so the checks below prove that a failed read
        // resets them. The first record stops after two of the four sequence bytes. The explicit
        // lengths keep the zero bytes in the strings.
        NewSampleIDControl control = Control(u"X~", 3);
        EXPECT_EQ(smptest::ReadFrom(control, bytes), 0U);
        EXPECT_EQ(smptest::U(control.m_IDTemplate), "~~~-~~~");
        EXPECT_EQ(control.m_Sequence, 0U);
    }
}

} // namespace
