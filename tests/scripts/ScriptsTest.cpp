// Script steps, record sets, the instrument-kind descriptors and the stored
// script: stream layouts byte for byte, the failures of a read, step
// insertion and removal, prompt numbering, the compile.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/ScrScriptBase.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "sample/SampleTestUtil.h"
#include "scripts/ScrTestBytes.h"
#include "support/TestSupport.h"

namespace {

using scrtest::Bytes;
using scrtest::Hex;

// A step with settings: a prompt count, a record-set name (empty for none),
// block roles; it compiles to one repeat start carrying its first prompt
// number. Record: u16 prompt count, the set name as a CStr record.
class CTestStep : public CScrAnlStep {
public:
    // Counts the test steps alive, prototypes included. The tests compare it before and after an
    // operation to see that refused, removed or half-read steps are deleted.
    static int s_nLive;
    enum ERole { NONE, RECORD_START, RECORD_STOP, REPEAT_START, REPEAT_STOP, DO_IF_START, DO_IF_STOP };

    explicit CTestStep(WORD nPrompts = 0, const char16_t* set = u"", ERole eRole = NONE)
        : m_nPrompts(nPrompts), m_Set(set), m_eRole(eRole)
    {
        ++s_nLive;
    }
    ~CTestStep() override { --s_nLive; }

    // Leaves the role alone, since it is not one of the stored settings.
    void SetDefaults() override
    {
        m_nPrompts = 0;
        m_Set = CStr();
    }
    // One version byte, two for the count, and the set record. With the set name "A" that is 1 + 2
    // + 11 = 14 bytes. It must agree with what Write() puts out, as Stored() compares the sum over
    // the whole script.
    DWORD GetSize() const override { return 1 + 2 + m_Set.GetStreamSize(); }
    // The version byte is not read here; this starts at the prompt count. The count goes through a
    // local and is taken over only when both reads succeed, while the set name is read straight
    // into its member.
    WORD ReadData(std::istream& is) override
    {
        std::uint16_t n = 0;
        if (!NBinaryIO::ReadU16(is, n) || !m_Set.ReadBinary(is))
            return 0;
        m_nPrompts = n;
        return 1;
    }
    // Must write the fields in the order in which ReadData() takes them; a failed stream gives 0.
    WORD WriteData(std::ostream& os) override
    {
        NBinaryIO::WriteU16(os, m_nPrompts);
        m_Set.WriteBinary(os);
        return os.good() ? 1 : 0;
    }
    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return 0; }
    // The temporary string lives until the constructor has returned, so the pointer into it is
    // valid for the whole call. The role has to be passed on here because the stream does not
    // carry it.
    CScrAnlStep* Clone() const override { return new CTestStep(m_nPrompts, m_Set.ToU16String().c_str(), m_eRole); }
    // Puts the first prompt number into the compiled bytes, which lets a test read the numbering
    // back from the builder's buffer.
    void Compile(CScrScriptBase& builder, WORD nFirstPrompt, CScrRecordDataRegistry*) override
    {
        builder.AddRepeatStart(nFirstPrompt);
    }
    CStr GetTypeName() const override { return CStr(u"Test"); }
    CStr GetDisplayName() const override { return CStr(u"Test step"); }
    WORD GetPromptCount() const override { return m_nPrompts; }
    // The index becomes a single character, which is a digit only for 0 to 9. The set name in the
    // text shows which step answered, and the digit shows the index local to that step.
    CStr GetPromptText(WORD i) const override
    {
        return CStr(std::u16string(u"prompt ") + static_cast<char16_t>(u'0' + i) + u" of " + m_Set.ToU16String());
    }
    // The first step to name a set creates it, and each later one adds a reference, so two steps
    // naming one set leave it with a count of 2. A step without a set name registers nothing.
    void RegisterRecordSet(CScrRecordDataRegistry* pRegistry) override
    {
        if (m_Set.IsEmpty())
            return;
        if (CScrRecordSet* pSet = pRegistry->FindRecordData(m_Set))
            pSet->AddRef();
        else
            pRegistry->Create(m_Set);
    }
    // The counterpart of RegisterRecordSet(): one release for each registration. An empty name or
    // a set no longer in the registry is passed over.
    void ReleaseRecordSet(CScrRecordDataRegistry* pRegistry) override
    {
        if (CScrRecordSet* pSet = m_Set.IsEmpty() ? nullptr : pRegistry->FindRecordData(m_Set))
            pSet->Release();
    }
    bool IsRecordStart() const override { return m_eRole == RECORD_START; }
    bool IsRecordStop() const override { return m_eRole == RECORD_STOP; }
    bool IsRepeatStart() const override { return m_eRole == REPEAT_START; }
    bool IsRepeatStop() const override { return m_eRole == REPEAT_STOP; }
    bool IsDoIfStart() const override { return m_eRole == DO_IF_START; }
    bool IsDoIfStop() const override { return m_eRole == DO_IF_STOP; }
    // The prompt count doubles as the wait time, and only a step without a block role reports a
    // wait. A count of 0 still returns true with the value 0, so the caller has to check the time
    // itself.
    bool GetWaitSeconds(double& value) const override
    {
        value = m_nPrompts;
        return m_eRole == NONE;
    }

    WORD m_nPrompts;
    CStr m_Set;
    // Not part of the stored record; it reaches another step only through Clone().
    ERole m_eRole;
};
int CTestStep::s_nLive = 0;

// The analyzer's descriptor with the test step as type 0 besides the end
// steps; the degas unit's with the tag "Degix" and its channels.
class ScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because the Install() calls below replace the step prototypes of the
        // descriptors with the test's own.
        InstallHaldenScriptKind();
        CScrInstrumentKind& analyzer = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
        // The index in this table is the step type id, so a prototype must stand at the id it
        // reports. The slots not filled below stay null and offer no step for their ids.
        std::vector<CScrAnlStep*> prototypes(CScrAnlStep::kAnalyzerTypeCount, nullptr);
        prototypes[0] = new CTestStep();
        prototypes[2] = CreateRecordStopStep(2);
        prototypes[5] = CreateRepeatStopStep(5);
        prototypes[11] = CreateDoIfStopStep(11);
        analyzer.Install(CStr(u"Halden"), 1, std::move(prototypes));
        CScrInstrumentKind& degas = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
        std::vector<CScrAnlStep*> degasPrototypes{new CTestStep()};
        // Uses the same kind id 1 as the analyzer, so only the tag tells the scripts of the two
        // kinds apart.
        degas.Install(CStr(u"Degix"), 1, std::move(degasPrototypes));
        WORD nCount = 0;
        const SScrChannelInfo* pTable = GetDegasChannelTable(nCount);
        degas.SetChannels(nCount, pTable);
        // Taken last, since the two CTestStep prototypes installed above are counted as live too.
        nLiveBefore = CTestStep::s_nLive;
    }
    // The descriptors are shared by all tests in the program; releasing the prototypes keeps one
    // test's table from reaching the next.
    void TearDown() override { ReleaseStepPrototypes(); }

    // Writes the script and checks the byte count against GetSize(), so each test that stores a
    // script checks its size as well.
    static std::string Stored(CScrAnlScript& script)
    {
        std::ostringstream os;
        EXPECT_NE(script.Write(os), 0);
        EXPECT_EQ(os.str().size(), script.GetSize());
        // Static, so the seed names keep counting up across the tests of one run and do not
        // overwrite each other.
        static int s_nSeed = 0;
        halden::test::OfferFuzzSeed("script" + std::to_string(++s_nSeed), os.str());
        return os.str();
    }
    static WORD Read(CScrAnlScript& script, const std::string& bytes)
    {
        std::istringstream is(bytes);
        return script.Read(is);
    }

    int nLiveBefore = 0;
};

TEST_F(ScriptsTest, AnEmptyAnalyzerScriptIs26Bytes)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    const std::string stored = Stored(script);
    // Version 2; the tag as a CStr record with a seven-byte head and 0e = 14 bytes of text, six
    // letters and the terminator at two bytes each; kind id 1; step count 0. That is 1 + 7 + 14 +
    // 2 + 2 = 26.
    EXPECT_EQ(Hex(stored), "02" "e001000e000000" "480061006c00640065006e00" "0000" "0100" "0000");
    EXPECT_EQ(stored.size(), 26u);
    CScrAnlScript back(CScrInstrumentKind::KIND_ANALYZER);
    EXPECT_NE(Read(back, stored), 0);
    EXPECT_EQ(back.GetStepCount(), 0);
}

TEST_F(ScriptsTest, StepsGoThroughTheStreamWithTheirRecordSets)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    ASSERT_TRUE(script.InsertStep(std::make_unique<CTestStep>(1, u"A"), 0));
    ASSERT_TRUE(script.InsertStep(std::unique_ptr<CScrAnlStep>(CreateRecordStopStep(2)), 1));
    // The part before the step count is 1 + 21 + 2 = 24 bytes long, so the comparison starts at
    // the count.
    const std::string stored = Stored(script);
    // ... type 0, its record (version 1, u16 1, "A"), type 2, the byte 1.
    EXPECT_EQ(Hex(stored.substr(24)), "0200" "0000" "01" "0100" "e0010004000000" "41000000" "0200" "01");

    CScrAnlScript back(CScrInstrumentKind::KIND_ANALYZER);
    ASSERT_NE(Read(back, stored), 0);
    ASSERT_EQ(back.GetStepCount(), 2);
    EXPECT_EQ(back.GetStep(1)->GetTypeId(), 2);
    EXPECT_TRUE(back.GetStep(1)->IsRecordStop());
    // Reading registers the record set by itself. InsertStep() does not, which is why other tests
    // call RegisterRecordSet() by hand.
    EXPECT_EQ(back.GetRecordDataRegistry()->GetCount(), 1);
    EXPECT_EQ(Stored(back), stored);
}

TEST_F(ScriptsTest, AFailedReadLeavesTheScriptEmptyAndReleasesWhatItRead)
{
    CScrAnlScript source(CScrInstrumentKind::KIND_ANALYZER);
    ASSERT_TRUE(source.InsertStep(std::make_unique<CTestStep>(0, u"A"), 0));
    ASSERT_TRUE(source.InsertStep(std::make_unique<CTestStep>(0, u"A"), 1));
    ASSERT_TRUE(source.InsertStep(std::unique_ptr<CScrAnlStep>(CreateRecordStopStep(2)), 2));
    std::string stored = Stored(source);
    // The third step's type id becomes 13.
    const std::size_t third = stored.size() - 3;
    // An end step takes three bytes, the two-byte type id and its version byte, so the last step
    // begins three bytes before the end.
    ASSERT_EQ(Hex(stored.substr(third)), "020001");
    // The table has 13 types with ids 0 to 12, so 13 is the first id outside it. Two steps and
    // their shared set "A" have been read by then, and the failure has to undo both.
    stored[third] = 13;

    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    ASSERT_TRUE(script.InsertStep(std::make_unique<CTestStep>(0, u"old"), 0));
    // Taken after the old step went in, so it covers that step, the prototypes and the two test
    // steps of the source script.
    const int nLive = CTestStep::s_nLive;
    EXPECT_EQ(Read(script, stored), 0);
    EXPECT_EQ(script.GetStepCount(), 0);
    EXPECT_EQ(script.GetRecordDataRegistry()->GetCount(), 0);
    EXPECT_EQ(CTestStep::s_nLive, nLive - 1);   // the old step; both read steps are gone too

    // A degas-unit script, although its kind id is 1 as well.
    CScrAnlScript degas(CScrInstrumentKind::KIND_DEGAS);
    ASSERT_TRUE(degas.InsertStep(std::make_unique<CTestStep>(), 0));
    const std::string degasStored = Stored(degas);
    // Gives the script a step again, so that the count of 0 after the refused read proves it was
    // emptied.
    ASSERT_TRUE(script.InsertStep(std::make_unique<CTestStep>(), 0));
    EXPECT_EQ(Read(script, degasStored), 0);
    EXPECT_EQ(script.GetStepCount(), 0);

    // A step count far beyond the bytes left allocates nothing.
    CScrAnlScript empty(CScrInstrumentKind::KIND_ANALYZER);
    std::string huge = Stored(empty);
    // Bytes 24 and 25 are the step count, which now says 65535 while only three bytes follow it.
    huge[24] = static_cast<char>(0xFF);
    huge[25] = static_cast<char>(0xFF);
    EXPECT_EQ(Read(empty, huge + Bytes("000102")), 0);
    // Still 0, so the step array was not sized from the count in the stream.
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(CTestStep::s_nLive, nLive);   // the degas script's step is the one more
}

// The older form keeps the tag as 32 single-byte characters padded with zeros, where version 2 has
// a CStr record. Kind id, step count and steps follow in the same layout in both.
TEST_F(ScriptsTest, AVersion1RecordWithA32ByteTagReadsLikeVersion2)
{
    std::string tag = "Halden";
    tag.resize(32, '\0');
    // Kind id 1, two steps, then type 2 and type 5, each followed by its version byte 1.
    const std::string v1 = "\x01" + tag + Bytes("0100" "0200" "0200" "01" "0500" "01");
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    ASSERT_NE(Read(script, v1), 0);
    ASSERT_EQ(script.GetStepCount(), 2);
    EXPECT_TRUE(script.GetStep(0)->IsRecordStop());
    EXPECT_TRUE(script.GetStep(1)->IsRepeatStop());
    // Written back, it is version 2 with the tag record.
    EXPECT_EQ(Hex(Stored(script).substr(0, 8)), "02e001000e000000");

    std::string other = "Degix";
    other.resize(32, '\0');
    // The kind id is again 1 and there are no steps, so the tag is the only reason for the
    // refusal.
    EXPECT_EQ(Read(script, "\x01" + other + Bytes("01000000")), 0);
}

TEST_F(ScriptsTest, InsertingRemovingAndGrowing)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    EXPECT_FALSE(script.InsertStep(std::make_unique<CTestStep>(), 1));   // count + 1
    // The step was moved into the call, so a refusal must delete it; nothing else owns it any
    // more.
    EXPECT_EQ(CTestStep::s_nLive, nLiveBefore);                          // refused and deleted
    for (WORD i = 0; i < 10; ++i)
        ASSERT_TRUE(script.InsertStep(std::make_unique<CTestStep>(i), i));   // at the count: appends
    // Room is made ten steps at a time: the first ten inserts fill a capacity of 10, and the
    // eleventh raises it to 20.
    EXPECT_EQ(script.GetCapacity(), 10);
    ASSERT_TRUE(script.InsertStep(std::make_unique<CTestStep>(99), 0));
    EXPECT_EQ(script.GetCapacity(), 20);
    EXPECT_EQ(script.GetStepCount(), 11);
    // The prompt count serves as a label here. The insert at 0 moved every older step up by one,
    // so the step made with 9 is now at index 10.
    EXPECT_EQ(script.GetStep(0)->GetPromptCount(), 99);
    EXPECT_EQ(script.GetStep(10)->GetPromptCount(), 9);
    EXPECT_EQ(script.GetStep(11), nullptr);

    script.RemoveStep(0);
    script.RemoveStep(11);   // past the count: nothing
    EXPECT_EQ(script.GetStepCount(), 10);
    EXPECT_EQ(script.GetStep(0)->GetPromptCount(), 0);
    script.Clear();
    // Clear() deletes the steps but keeps the array, so the capacity stays at 20.
    EXPECT_EQ(script.GetCapacity(), 20);
    EXPECT_EQ(CTestStep::s_nLive, nLiveBefore);
}

// Prompt numbers run through the whole script: the first step takes number 0, the second has none,
// and the third takes 1 and 2. GetPromptText() turns such a number back into a step and its local
// index.
TEST_F(ScriptsTest, PromptsAreNumberedThroughTheScript)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    script.InsertStep(std::make_unique<CTestStep>(1, u"first"), 0);
    script.InsertStep(std::make_unique<CTestStep>(0, u"second"), 1);
    script.InsertStep(std::make_unique<CTestStep>(2, u"third"), 2);
    EXPECT_EQ(script.GetPromptText(0).ToUtf8(), "prompt 0 of first");
    EXPECT_EQ(script.GetPromptText(1).ToUtf8(), "prompt 0 of third");
    EXPECT_EQ(script.GetPromptText(2).ToUtf8(), "prompt 1 of third");
    EXPECT_TRUE(script.GetPromptText(3).IsEmpty());

    // Lines are numbered from 1. A position past the last step still gives its number, followed by
    // no name.
    EXPECT_EQ(script.GetStepLine(0).ToUtf8(), "1. Test step");
    EXPECT_EQ(script.GetStepLine(5).ToUtf8(), "6. ");
    // A timed wait needs a time above 0.
    EXPECT_TRUE(script.HasTimedWait(0));
    // The second step does report a wait, but one of 0 seconds; position 3 has no step at all.
    EXPECT_FALSE(script.HasTimedWait(1));
    EXPECT_FALSE(script.HasTimedWait(3));

    // The compile: start, and per step its number and its records with its
    // first prompt number (0, 1, 1).
    CScrScriptBase builder(1024);
    script.Compile(builder);
    const std::string compiled(reinterpret_cast<const char*>(builder.GetBuffer()), builder.GetLength());
    // Each record is an opcode and a payload length, four bytes each with the low byte first. In
    // the step-number record fd7f0000 08000000 the first four of the eight payload bytes hold the
    // step index, so the third step has 02000000.
    EXPECT_EQ(Hex(compiled),
              "f07f000000000000"
              "fd7f00000800000000000000" "00000000" "f27f00000800000000000000" "00000000"
              "fd7f00000800000001000000" "00000000" "f27f00000800000001000000" "00000000"
              "fd7f00000800000002000000" "00000000" "f27f00000800000001000000" "00000000");
    EXPECT_FALSE(builder.IsRecordSetLimitExceeded());
}

TEST_F(ScriptsTest, MoreThan128RecordSetsAreFlaggedByTheCompile)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    for (int i = 0; i < 129; ++i) {
        // Each step gets its own set name by ending it in a different character, from 0x100 to
        // 0x180.
        auto step = std::make_unique<CTestStep>(0, (u"set" + std::u16string(1, static_cast<char16_t>(0x100 + i))).c_str());
        step->RegisterRecordSet(script.GetRecordDataRegistry());
        script.InsertStep(std::move(step), static_cast<WORD>(i));
    }
    // Each step compiles to two records of 16 bytes, so 129 steps and the 8-byte start need 4136
    // bytes, more than the 1024 that the previous test gets by with.
    CScrScriptBase builder(1024000);
    script.Compile(builder);
    EXPECT_TRUE(builder.IsRecordSetLimitExceeded());
    // Removing the step releases its set, which leaves exactly 128; that number is still within
    // the limit.
    script.RemoveStep(0);
    // A new builder, because the flag belongs to the builder and the first one has it set.
    CScrScriptBase again(1024000);
    script.Compile(again);
    EXPECT_FALSE(again.IsRecordSetLimitExceeded());
}

TEST_F(ScriptsTest, EndSteps)
{
    struct SCase {
        std::unique_ptr<CScrAnlStep> step;
        WORD nType;
        const char* record;
        UINT nName;
    };
    // The record text is the whole compiled form: the opcode and a payload length of 0, eight
    // bytes in all.
    SCase cases[] = {
        {std::unique_ptr<CScrAnlStep>(CreateRecordStopStep(2)), 2, "fb7f000000000000", 5033},
        {std::unique_ptr<CScrAnlStep>(CreateRepeatStopStep(5)), 5, "f37f000000000000", 5032},
        {std::unique_ptr<CScrAnlStep>(CreateDoIfStopStep(11)), 11, "f77f000000000000", 5034},
    };
    for (SCase& c : cases) {
        SCOPED_TRACE(c.nType);
        std::ostringstream os;
        ASSERT_NE(c.step->Write(os), 0);
        // An end step has no settings, so its stored record is the version byte alone.
        EXPECT_EQ(Hex(os.str()), "01");
        EXPECT_EQ(c.step->GetSize(), 1u);
        EXPECT_EQ(c.step->GetTypeId(), c.nType);
        EXPECT_FALSE(c.step->CanEdit());
        // An end step is refused even at the start of an empty script.
        EXPECT_FALSE(c.step->CanInsertAt(0, nullptr, 0));
        EXPECT_FALSE(c.step->Edit(nullptr, true, nullptr, true));
        EXPECT_TRUE(c.step->IsBlockEnd());
        EXPECT_FALSE(c.step->IsBlockStart());
        CStr name;
        name.LoadResString(c.nName);
        // Without this, a string missing from the resources would let the comparisons below pass
        // with two empty names.
        EXPECT_FALSE(name.IsEmpty());
        EXPECT_EQ(c.step->GetTypeName(), name);
        EXPECT_EQ(c.step->GetDisplayName(), name);
        std::unique_ptr<CScrAnlStep> clone(c.step->Clone());
        EXPECT_EQ(clone->GetTypeId(), c.nType);
        CScrScriptBase builder(64);
        // Compiles the clone rather than the original, so the copy is shown to be complete as
        // well.
        clone->Compile(builder, 0, nullptr);
        EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(builder.GetBuffer()), builder.GetLength())),
                  c.record);
    }
    // The degas unit's start steps give their own ids.
    std::unique_ptr<CScrAnlStep> degas(CreateRepeatStopStep(42));
    EXPECT_EQ(degas->GetTypeId(), 42);
}

TEST_F(ScriptsTest, BlocksOfOneKindDoNotNest)
{
    using R = CTestStep::ERole;
    CTestStep recordStart(0, u"", R::RECORD_START), recordStop(0, u"", R::RECORD_STOP);
    CTestStep repeatStart(0, u"", R::REPEAT_START), repeatStop(0, u"", R::REPEAT_STOP);
    CTestStep doIfStart(0, u"", R::DO_IF_START), plain;
    // The rule is given two member functions that recognize the start and the end of a block, so
    // one search serves each kind of block. Only the steps before the position matter.
    const auto recordRule = [](CScrAnlStep* const* steps, WORD n, WORD at) {
        return NoOpenBlockBefore(steps, n, at, &CScrAnlStep::IsRecordStart, &CScrAnlStep::IsRecordStop);
    };
    const auto doIfRule = [](CScrAnlStep* const* steps, WORD n, WORD at) {
        return NoOpenBlockBefore(steps, n, at, &CScrAnlStep::IsDoIfStart, &CScrAnlStep::IsDoIfStop);
    };
    // The array borrows objects on the stack, so the plain step can appear in it twice.
    CScrAnlStep* steps[] = {&recordStart, &plain, &recordStop, &repeatStart, &plain, &repeatStop};
    EXPECT_TRUE(recordRule(steps, 6, 0));
    EXPECT_FALSE(recordRule(steps, 6, 1));   // right after the record start
    // The plain step in between changes nothing; the block stays open until a record stop.
    EXPECT_FALSE(recordRule(steps, 6, 2));
    EXPECT_TRUE(recordRule(steps, 6, 3));    // after its end
    // The repeat block is open at position 4, but the do-if rule asks only about do-if starts and
    // ends, so blocks of different kinds may lie inside each other.
    EXPECT_TRUE(doIfRule(steps, 6, 4));      // a do-if inside a repeat block
    CScrAnlStep* inDoIf[] = {&doIfStart, &plain};
    EXPECT_FALSE(doIfRule(inDoIf, 2, 1));
    EXPECT_TRUE(recordStart.IsBlockStart());
    EXPECT_TRUE(repeatStop.IsBlockEnd());
    EXPECT_FALSE(plain.IsBlockStart() || plain.IsBlockEnd());
}

TEST_F(ScriptsTest, RecordSetsAreSharedAndNumberedByName)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_ANALYZER);
    registry.Create(CStr(u"b"));
    // This pointer is used again after another Create() has put a set in front of it, so the sets
    // themselves must stay in place when the registry reorders.
    CScrRecordSet* a = registry.Create(CStr(u"a"));
    registry.Create(CStr(u"B"));
    ASSERT_EQ(registry.GetCount(), 3);
    // The sets are kept sorted by character code, not in order of creation: B is 0x42, a is 0x61
    // and b is 0x62.
    EXPECT_EQ(registry.GetAt(0)->GetName().ToUtf8(), "B");
    EXPECT_EQ(registry.GetAt(1)->GetName().ToUtf8(), "a");
    EXPECT_EQ(registry.GetAt(2)->GetName().ToUtf8(), "b");
    EXPECT_EQ(registry.IndexOf(CStr(u"a")), 1);
    // An unknown name gives 0, which is also the index of the first set. Whether a set exists has
    // to be asked with FindRecordData().
    EXPECT_EQ(registry.IndexOf(CStr(u"absent")), 0);
    EXPECT_EQ(registry.FindRecordData(CStr(u"A")), nullptr);   // exact names
    a->SetChannelCount(3);
    a->SetChannel(1, 7);
    // Setting the channel count leaves the entries unset until SetChannel() fills them one by one.
    EXPECT_EQ(a->GetRecordedChannelId(0), CScrRecordSet::kUnset);
    EXPECT_EQ(a->GetRecordedChannelId(1), 7);

    // Two steps naming one set share it; removing both deletes it.
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    for (WORD i = 0; i < 2; ++i) {
        auto step = std::make_unique<CTestStep>(0, u"shared");
        step->RegisterRecordSet(script.GetRecordDataRegistry());
        script.InsertStep(std::move(step), i);
    }
    ASSERT_EQ(script.GetRecordDataRegistry()->GetCount(), 1);
    EXPECT_EQ(script.GetRecordDataRegistry()->GetAt(0)->GetRefCount(), 2);
    script.RemoveStep(0);
    EXPECT_EQ(script.GetRecordDataRegistry()->GetCount(), 1);
    // Index 0 again, because the first removal moved the remaining step down. It held the last
    // reference, so the set goes with it.
    script.RemoveStep(0);
    EXPECT_EQ(script.GetRecordDataRegistry()->GetCount(), 0);
}

TEST_F(ScriptsTest, KindDescriptorsChannelsAndConditions)
{
    CScrInstrumentKind& seven = GetScriptInstrumentKind(7);
    // Kind number 7 is not a kind of its own and gives the same descriptor as 0, so what is added
    // through one is seen through the other.
    EXPECT_EQ(&seven, &GetScriptInstrumentKind(0));
    EXPECT_EQ(seven.GetTag().ToUtf8(), "Halden");
    EXPECT_EQ(seven.GetKindId(), 1);
    EXPECT_EQ(seven.GetStepTypeCount(), 13);
    EXPECT_EQ(seven.GetScriptSampleFileMask().ToUtf8(), "*.SVT");
    EXPECT_EQ(GetScriptInstrumentKind(1).GetScriptCondFileMask().ToUtf8(), "*.SAC-Kex");
    EXPECT_EQ(GetScriptInstrumentKind(1).GetScriptSampleDataId(), 1620);
    EXPECT_EQ(seven.GetScriptSampleDataId(), 1050);

    // Width and decimals belong to the channel: channel 11 gives nine characters with four
    // decimals, channel 0 seven characters with two.
    EXPECT_EQ(FormatChannelValue(11, 0, 1.5).ToUtf8(), "   1.5000");
    EXPECT_EQ(FormatChannelValue(0, 0, -2.0).ToUtf8(), "  -2.00");
    // Channel 12 is the last one of kind 0; for an id past it the text is empty.
    EXPECT_TRUE(FormatChannelValue(13, 0, 1.5).IsEmpty());
    EXPECT_FALSE(IsValidChannel(13, 0));
    EXPECT_TRUE(IsValidChannel(12, 0));
    EXPECT_EQ(FormatChannelValue(1, 1, 1234.5).ToUtf8(), "1.23e+03");
    EXPECT_EQ(GetChannelNameId(16, 1), 11516);
    EXPECT_EQ(GetChannelUnitsId(10, 0), 3379);
    EXPECT_EQ(GetChannelWidth(2, 0), 9);
    EXPECT_EQ(GetChannelDecimals(8, 0), 0);

    seven.AddCondition(0, 13357);
    seven.AddCondition(0, 1);   // the first name stays
    std::vector<CStr> names;
    seven.GetConditionNames(names);
    EXPECT_EQ(names.size(), 1u);
    EXPECT_TRUE(seven.GetConditionName(1).IsEmpty());

    // The fixture installs only the end of a do-if block, at 11, and no start step, so there is
    // nothing to find.
    EXPECT_EQ(seven.FindDoIfPrototype(), nullptr);
    // Empties the descriptors of both kinds. TearDown() calls it again afterwards, so a second
    // release has to be harmless.
    ReleaseStepPrototypes();
    EXPECT_EQ(GetScriptInstrumentKind(0).GetStepTypeCount(), 0);
    EXPECT_EQ(GetScriptInstrumentKind(1).GetStepTypeCount(), 0);
}

TEST_F(ScriptsTest, TheScriptAsAReportTable)
{
    using smptest::Cells;
    CScrAnlScript script(CScrInstrumentKind::KIND_ANALYZER);
    // Both rounds use the same script: the first sees it empty, the second after two steps have
    // gone in.
    for (int nSteps : {0, 2}) {
        SCOPED_TRACE(nSteps);
        if (nSteps == 2) {
            script.InsertStep(std::make_unique<CTestStep>(), 0);
            script.InsertStep(std::unique_ptr<CScrAnlStep>(CreateRepeatStopStep(5)), 1);
        }
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"Script"));
        CReportDataItemBase* pItem = script.AddReportTable(page, model, nullptr);
        ASSERT_NE(pItem, nullptr);
        const auto& table = static_cast<const CReportTableData&>(*pItem);
        EXPECT_EQ(table.GetRect().left, 75);
        // The table is 775 - 75 = 700 wide, the sum of the two column widths 100 and 600 checked
        // below.
        EXPECT_EQ(table.GetRect().right, 775);
        // The cells are grouped by column: the first holds the step numbers, the second the step
        // texts.
        const auto cells = Cells(table);
        ASSERT_EQ(cells.size(), 2u);
        for (int c = 0; c < 2; ++c) {
            const STableColumnInfo& info = *table.GetInfo(static_cast<std::size_t>(c));
            CStr heading;
            heading.LoadResString(c == 0 ? CScrAnlScript::IDS_STEP_HEADING : CScrAnlScript::IDS_TEXT_HEADING);
            EXPECT_FALSE(heading.IsEmpty());
            EXPECT_EQ(info.m_strHeading, heading);
            EXPECT_EQ(info.m_nColumnWidth, c == 0 ? 100 : 600);
            EXPECT_EQ(info.GetJustify(), 0);
        }
        if (nSteps == 0) {
            // A script without steps still gives one row, with an empty cell in each column.
            EXPECT_EQ(cells[0], std::vector<std::string>{""});
            EXPECT_EQ(cells[1], std::vector<std::string>{""});
        } else {
            EXPECT_EQ(cells[0], (std::vector<std::string>{"1", "2"}));
            CStr end;
            end.LoadResString(CScrAnlRepeatStop::IDS_NAME);
            EXPECT_EQ(cells[1], (std::vector<std::string>{"Test step", end.ToUtf8()}));
        }
    }
}

// An analyzer configuration names its condition in the analyzer's
// descriptor through the hook the installer sets; a second unit, or a second
// registration, keeps the one entry.
TEST_F(ScriptsTest, AnalyzerConfigurationNamesItsCondition)
{
    // Must run before the configurations are created, because they hand over their condition name
    // through this hook.
    InstallHaldenConditionNames();
    const auto first = CreateHaldenConfig(1);
    const auto second = CreateHaldenConfig(2);
    // Registers the second unit's name once more; the list below must still have a single entry.
    second->RegisterValueNames();
    std::vector<CStr> names;
    GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).GetConditionNames(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].ToUtf8(), "Instrument initialized");
    EXPECT_EQ(GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS).GetConditionName(0).ToUtf8(), "");
    // The name is shared by the units, but the value is not: setting it on the first unit leaves
    // the second at 0.
    first->SetInitialized(true);
    EXPECT_EQ(first->GetValues().at(0), 1);
    EXPECT_EQ(second->GetValues().at(0), 0);
}

} // namespace
