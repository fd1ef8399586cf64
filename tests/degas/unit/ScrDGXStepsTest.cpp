// The degas unit's script steps: their stored records, the records they
// compile to, their record sets, their list lines and their values.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Bytes.h"
#include "core/Format.h"
#include "degas/unit/ScrDGXSteps.h"
#include "degas/unit/ScrScriptDGX.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"
#include "support/TestSupport.h"

using namespace degastest;

namespace {

// One compiled record: the opcode from the first header word and the payload that follows the
// 8-byte header. The accessors take byte offsets into the payload, not word indexes, and they do
// no range check, so a test has to know how long the payload is before it reads.
struct SRecord {
    std::int32_t op;
    std::vector<unsigned char> payload;
    std::int32_t I(std::size_t at) const { return I32(payload.data(), at); }
    float F(std::size_t at) const { return F32(payload.data(), at); }
    std::int16_t H(std::size_t at) const
    {
        // Puts the low byte first. The bytes are unsigned char, so neither half is sign-extended
        // before the two are joined, and the final cast lets a stored -1 come back as -1.
        return static_cast<std::int16_t>(payload[at] | (payload[at + 1] << 8));
    }
};

// The records of a compiled buffer, as written.
std::vector<SRecord> Records(const CScrScriptDGX& s)
{
    std::vector<SRecord> out;
    const unsigned char* p = s.GetBuffer();
    std::size_t at = 0;
    // Walks the buffer record by record: an opcode word, a length word, then the payload. A null
    // buffer or fewer than 8 remaining bytes ends the walk, so a script that compiled to nothing
    // gives an empty vector.
    while (p != nullptr && at + 8 <= s.GetLength()) {
        SRecord r;
        r.op = I32(p, at);
        const auto n = static_cast<std::size_t>(I32(p, at + 4));
        r.payload.assign(p + at + 8, p + at + 8 + n);
        out.push_back(r);
        // The length word counts the payload without the header. A record with a 24-byte payload
        // therefore moves the position on by 32.
        at += 8 + n;
    }
    return out;
}

// Compiles a single step outside a script. What a script would supply comes from the arguments:
// nFirstText is the number of the step's first text, and pRegistry holds the record sets that
// recording steps look themselves up in.
std::vector<SRecord> Compiled(CScrAnlStep& step, WORD nFirstText = 0, CScrRecordDataRegistry* pRegistry = nullptr)
{
    CScrScriptDGX s(4096);
    step.Compile(s, nFirstText, pRegistry);
    // An overflow is reported as a test failure here, so the callers can compare records without
    // checking for a cut buffer themselves.
    EXPECT_FALSE(s.IsOverflowed());
    return Records(s);
}

// Gives the stored record as a string of bytes. It holds zero bytes, so expected values built from
// literals need an explicit length, as in std::string("\x01\x00", 2).
std::string Stored(CDataContainer& c)
{
    std::ostringstream os;
    c.Write(os);
    return os.str();
}

// Drops the result of Read; callers compare the fields or the stored bytes afterwards. Tests about
// refused records call Read directly because there the result matters.
template <class T>
void ReadBack(T& step, const std::string& bytes)
{
    std::istringstream is(bytes);
    step.Read(is);
}

// Registers the unit's kind before a test and releases its prototypes after it. Prototypes belong
// to the kind, so tests that change a step work on a clone and let no prototype pointer outlive
// the test.
class ScrDGXStepsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterDegixScriptKind(); }
    void TearDown() override { GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS).ReleasePrototypes(); }
};

TEST_F(ScrDGXStepsTest, TheKindHoldsElevenPrototypesByTypeIdAndTheTwentyChannels)
{
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
    EXPECT_EQ(kind.GetTag(), CStr(u"Degix"));
    EXPECT_EQ(kind.GetKindId(), 1);
    ASSERT_EQ(kind.GetStepTypeCount(), 11);
    // The type id doubles as the index into the prototype table. Stored and compiled behaviour
    // elsewhere relies on these numbers, for example the repeat start's end step must answer type
    // id 5, which is the repeat stop checked below.
    for (WORD id = 0; id < 11; ++id) {
        ASSERT_NE(kind.GetStepPrototype(id), nullptr) << id;
        EXPECT_EQ(kind.GetStepPrototype(id)->GetTypeId(), id);
    }
    EXPECT_NE(dynamic_cast<CScrDGXWait*>(kind.GetStepPrototype(10)), nullptr);
    EXPECT_NE(dynamic_cast<CScrDGXMeasureOutgasLeak*>(kind.GetStepPrototype(9)), nullptr);
    EXPECT_TRUE(kind.GetStepPrototype(2)->IsRecordStop());
    EXPECT_TRUE(kind.GetStepPrototype(5)->IsRepeatStop());
    // The channel table, entry by entry.
    ASSERT_EQ(kind.GetChannelCount(), 20);
    // The row position is the channel number. The name ids do not run in step with it: channel 4
    // has 11517 and channel 5 goes back to 11505, so a channel number cannot be worked out from
    // its name id.
    const struct {
        WORD name, units, width, decimals;
        DWORD sci;
    } expected[20] = {{11501, 3330, 9, 4, 0}, {11502, 3330, 5, 2, 1}, {11503, 3330, 9, 4, 0}, {11504, 3330, 5, 2, 1},
                      {11517, 3330, 9, 4, 0}, {11505, 3316, 5, 2, 0}, {11506, 3316, 5, 2, 0}, {11507, 3316, 5, 2, 0},
                      {11508, 3316, 5, 2, 0}, {11509, 3316, 5, 2, 0}, {11510, 3316, 5, 2, 0}, {11511, 3316, 5, 2, 0},
                      {11512, 3316, 5, 2, 0}, {11513, 3316, 5, 2, 0}, {11514, 3316, 5, 2, 0}, {11515, 3316, 5, 2, 0},
                      {11516, 3316, 5, 2, 0}, {11518, 3330, 9, 4, 0}, {11519, 3330, 5, 2, 1}, {11520, 3316, 5, 2, 0}};
    for (WORD c = 0; c < 20; ++c) {
        const SScrChannelInfo* p = kind.GetChannel(c);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nNameId, expected[c].name) << c;
        EXPECT_EQ(p->nUnitsId, expected[c].units) << c;
        EXPECT_EQ(p->nWidth, expected[c].width) << c;
        EXPECT_EQ(p->nDecimals, expected[c].decimals) << c;
        EXPECT_EQ(p->bScientific, expected[c].sci) << c;
    }
}

// ---- stored records ----------------------------------------------------------------------------------------

TEST_F(ScrDGXStepsTest, RecordSizesFollowTheirLayouts)
{
    CScrDGXRepeatStart repeat;
    CScrDGXSetServo servo;
    CScrDGXSetTemperature temperature;
    CScrDGXWait wait;
    // The valve step has no default constructor path in these tests; it is built from a
    // configuration, which supplies what is particular to this unit, such as the number and names
    // of the valves.
    std::unique_ptr<CScrAnlStep> valves(NScrSetValves::CreateSetValvesStep(new CScrDGXSetValvesConfig));
    EXPECT_EQ(Stored(repeat).size(), 45u);
    EXPECT_EQ(Stored(servo).size(), 29u);
    // One version byte and nine 16-bit valve states: 1 + 9 * 2 = 19.
    EXPECT_EQ(Stored(*valves).size(), 19u);
    // One version byte, a 2-byte step flag, six port flags and six heat flags of 2 bytes, then six
    // temperatures and six ramp rates as 8-byte doubles: 1 + 2 + 12 + 12 + 48 + 48 = 123.
    EXPECT_EQ(Stored(temperature).size(), 123u);
    // The wait record has 113 fixed bytes and a prompt of variable length, so its size has to be
    // asked of the prompt rather than written as a constant.
    EXPECT_EQ(Stored(wait).size(), 113u + wait.m_Prompt.GetStreamSize());
    // GetSize must agree with the number of bytes Write produces. A field added to one and not to
    // the other makes this loop fail.
    for (CScrAnlStep* p : std::initializer_list<CScrAnlStep*>{&repeat, &servo, &temperature, &wait, valves.get()})
        EXPECT_EQ(Stored(*p).size(), p->GetSize());
    // Every valve defaults to "leave unchanged".
    EXPECT_EQ(Stored(*valves), std::string("\x01", 1) + std::string("\x02\x00", 2) + std::string("\x02\x00", 2) +
                                   std::string("\x02\x00", 2) + std::string("\x02\x00", 2) +
                                   std::string("\x02\x00", 2) + std::string("\x02\x00", 2) +
                                   std::string("\x02\x00", 2) + std::string("\x02\x00", 2) +
                                   std::string("\x02\x00", 2));
}

TEST_F(ScrDGXStepsTest, TheSetTemperatureStepStoresItsStepFlagFirst)
{
    CScrDGXSetTemperature step;
    // Sets one element in each array, at different indexes, so that a wrong base offset or a wrong
    // element size shows up in the byte checks below.
    step.m_nStepFlag = 1;
    step.m_PortFlags[0] = 1;
    step.m_HeatFlags[5] = 1;
    step.m_Temperatures[1] = DTempCHeaterDegas(150.0);
    step.m_RampRates[5] = DHeatingMantleRampRate(2.5);
    // The arrays start at byte 3 (port flags), 15 (heat flags), 27 (temperatures) and 75 (ramp
    // rates). An element is found by adding its index times its size, so the heat flag of index 5
    // is at 15 + 5 * 2 = 25.
    const std::string b = Stored(step);
    ASSERT_EQ(b.size(), 123u);
    EXPECT_EQ(b[0], 1);                                  // version
    EXPECT_EQ(b.substr(1, 2), std::string("\x01\x00", 2));   // step flag
    EXPECT_EQ(b.substr(3, 2), std::string("\x01\x00", 2));   // port 1
    EXPECT_EQ(b.substr(15 + 10, 2), std::string("\x01\x00", 2));   // heat flag of port 6
    double t = 0;
    // The doubles start at odd offsets, here 27 + 1 * 8 = 35, so they are copied out instead of
    // being read through a cast pointer.
    std::memcpy(&t, b.data() + 27 + 8, 8);
    EXPECT_EQ(t, 150.0);
    double r = 0;
    // Index 5 is the last ramp rate: 75 + 5 * 8 = 115, and its 8 bytes end exactly at the record's
    // 123.
    std::memcpy(&r, b.data() + 75 + 40, 8);
    EXPECT_EQ(r, 2.5);
    CScrDGXSetTemperature back;
    ReadBack(back, b);
    EXPECT_EQ(back.m_nStepFlag, 1);
    EXPECT_EQ(back.m_PortFlags[0], 1);
    EXPECT_EQ(back.m_HeatFlags[5], 1);
    EXPECT_EQ(back.m_Temperatures[1].GetValue(), 150.0);
    EXPECT_EQ(back.m_RampRates[5].GetValue(), 2.5);
}

TEST_F(ScrDGXStepsTest, AVersion1ServoRecordReadsTheUseRateFlagAsOne)
{
    CScrDGXSetServo step;
    step.m_Target = DServoTarget3(123.5);
    std::string b = Stored(step);
    ASSERT_EQ(b.size(), 29u);
    // Makes a version 1 record out of a current one: the version byte is set to 1 and the last two
    // bytes, which hold the use-rate flag, are cut off, 29 - 2 = 27.
    b[0] = 1;
    b.resize(27);
    CScrDGXSetServo old;
    ReadBack(old, b);
    // The old layout has no flag to read, so the reader has to supply 1. A new step starts with 0,
    // as the current record below shows, so the default of the constructor must not be left
    // standing for version 1.
    EXPECT_EQ(old.m_nUseRate, 1);
    EXPECT_EQ(old.m_Target.GetValue(), 123.5);
    CScrDGXSetServo current;
    ReadBack(current, Stored(step));
    EXPECT_EQ(current.m_nUseRate, 0);
}

TEST_F(ScrDGXStepsTest, StoreRecordingLabelsAreStoredInTheOrder17_19_18)
{
    CScrDGXStoreRecording step;
    // The three labels have distinct texts so that their positions in the record can be found by
    // searching and then compared.
    step.m_Label17 = CStr(u"A17");
    step.m_Label18 = CStr(u"B18");
    step.m_Label19 = CStr(u"C19");
    const std::string b = Stored(step);
    const std::size_t a = b.find("A17"), c = b.find("C19"), d = b.find("B18");
    // The labels are UTF-16 or narrow; find them either way.
    const auto pos = [&b](const char16_t* text) {
        const std::u16string s(text);
        // Searches for the two bytes of every UTF-16 unit in memory order, which is how the text
        // would appear if stored unconverted.
        return b.find(std::string(reinterpret_cast<const char*>(s.data()), 2 * s.size()));
    };
    const std::size_t p17 = a != std::string::npos ? a : pos(u"A17");
    const std::size_t p19 = c != std::string::npos ? c : pos(u"C19");
    const std::size_t p18 = d != std::string::npos ? d : pos(u"B18");
    ASSERT_NE(p17, std::string::npos);
    // The stored order is 17, 19, 18 and not numeric. Reader and writer must keep it alike, or
    // labels 18 and 19 would be exchanged in existing records; the values read back below check
    // the reader's side.
    EXPECT_LT(p17, p19);
    EXPECT_LT(p19, p18);
    CScrDGXStoreRecording back;
    ReadBack(back, b);
    EXPECT_EQ(back.GetValuePrompt(17), CStr(u"A17"));
    EXPECT_EQ(back.GetValuePrompt(18), CStr(u"B18"));
    EXPECT_EQ(back.GetValuePrompt(19), CStr(u"C19"));
    // Channel 16 has no label of its own, and asking for one gives an empty text instead of a
    // neighbour's label.
    EXPECT_EQ(back.GetValuePrompt(16), CStr());
}

TEST_F(ScrDGXStepsTest, ACommentIsAVersion1RecordOfItsTextUnderTheUnitsOwnIdsAndTexts)
{
    CScrDGXCommentStep comment;
    comment.m_Text = CStr(u"REM purge");
    // The expected text bytes come from CStr's own writer, so the test fixes the record's layout
    // without depending on how CStr encodes its characters.
    std::ostringstream text;
    comment.m_Text.WriteBinary(text);
    // The version byte 1, then the text as a CStr record (never 64 narrow
    // characters, as the analyzer's version 1 stored it).
    EXPECT_EQ(Stored(comment), std::string("\x01", 1) + text.str());
    EXPECT_EQ(Stored(comment).size(), comment.GetSize());
    CScrDGXCommentStep back;
    ReadBack(back, Stored(comment));
    EXPECT_EQ(back.m_Text, CStr(u"REM purge"));
    // Clone returns a step the caller owns. The cast makes sure it is the unit's own comment
    // class, since a clone of a base class could still store the same bytes.
    std::unique_ptr<CScrAnlStep> clone(comment.Clone());
    ASSERT_NE(dynamic_cast<CScrDGXCommentStep*>(clone.get()), nullptr);
    EXPECT_EQ(Stored(*clone), Stored(comment));
    EXPECT_EQ(comment.GetTypeId(), DGX_TYPE_COMMENT);
    EXPECT_EQ(comment.GetCurrentVersion(), 1);
    CStr name;
    name.LoadResString(CScrDGXCommentStep::IDS_NAME);
    EXPECT_EQ(comment.GetTypeName(), name);
    EXPECT_EQ(comment.GetDisplayName(), CStr(MakeFormatFromId(CScrDGXCommentStep::IDS_TEXT) % comment.m_Text));
}

TEST_F(ScrDGXStepsTest, TheRecordingStepsSelectTheUnitsChannelsUnderTheirOwnCodes)
{
    CScrDGXRecordStart start;
    CScrDGXStoreRecording store;
    EXPECT_EQ(start.GetRecordData().GetKind(), CScrInstrumentKind::KIND_DEGAS);
    EXPECT_EQ(store.GetRecordData().GetKind(), CScrInstrumentKind::KIND_DEGAS);
    // The two steps share the kind's channel table but offer different parts of it: a continuous
    // recording selects among channels 0 to 10, a stored one among all twenty.
    EXPECT_EQ(start.GetRecordData().GetChannelCount(), 11);
    EXPECT_EQ(store.GetRecordData().GetChannelCount(), 20);
    for (WORD c = 0; c < 20; ++c)
        EXPECT_EQ(store.GetRecordData().GetInstrumentNumber(c), c);
    // The first index past the recording start's eleven channels gives -1, so a caller can tell it
    // from channel 0.
    EXPECT_EQ(start.GetRecordData().GetInstrumentNumber(11), -1);
}

TEST_F(ScrDGXStepsTest, ANewerVersionIsRefusedAndLeavesTheDefaults)
{
    // Works on clones because Read changes a step that accepts the record, and the prototypes are
    // the source of later steps.
    std::vector<std::unique_ptr<CScrAnlStep>> steps;
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
    for (WORD id = 0; id < 11; ++id)
        steps.emplace_back(kind.GetStepPrototype(id)->Clone());
    for (auto& p : steps) {
        const std::string defaults = Stored(*p);
        if (p->IsBlockEnd())
            continue;
        std::string newer = defaults;
        // Exactly one above the current version is the nearest value that has to be refused. The
        // bound follows GetCurrentVersion, so the test keeps working when a step gets a new
        // layout.
        newer[0] = static_cast<char>(p->GetCurrentVersion() + 1);
        // Change a byte of the data so a read would show.
        newer[newer.size() - 1] = static_cast<char>(newer[newer.size() - 1] ^ 0x11);
        std::istringstream is(newer);
        // A refused record gives 0. Comparing the whole stored record afterwards covers the fields
        // without naming them, whichever type the loop is at.
        EXPECT_EQ(p->Read(is), 0) << p->GetTypeId();
        EXPECT_EQ(Stored(*p), defaults) << p->GetTypeId();
        // A cut record leaves the defaults too.
        std::istringstream cut(defaults.substr(0, defaults.size() - 1));
        // The missing last byte is found only after the fields before it were readable, so Read
        // must not leave those half-taken values in the step.
        EXPECT_EQ(p->Read(cut), 0) << p->GetTypeId();
        EXPECT_EQ(Stored(*p), defaults) << p->GetTypeId();
    }
}

TEST_F(ScrDGXStepsTest, EveryStepGoesThroughItsRecordAndItsClone)
{
    CScrDGXWait wait;
    // The fields get values other than their defaults. A field that Write, Read or Clone forgot
    // would fall back to its default and make the stored bytes differ.
    wait.m_nKind = 9;
    wait.m_Prompt = CStr(u"Load port 3");
    wait.m_HeldTemperature = DTempCHeaterDegas(300.0);
    wait.m_Mantle = DScrDGXMantleNum(4.0);
    wait.m_TemperatureSlope = DScrDGXTempSlope(2.5);
    CScrDGXWait back;
    ReadBack(back, Stored(wait));
    EXPECT_EQ(Stored(back), Stored(wait));
    std::unique_ptr<CScrAnlStep> clone(wait.Clone());
    EXPECT_EQ(Stored(*clone), Stored(wait));

    CScrDGXRepeatStart repeat;
    repeat.m_nMode = 1;
    repeat.m_Maximum = DRepeatInt(7);
    repeat.m_Points = DScrDGXStablePoints(20);
    std::unique_ptr<CScrAnlStep> repeatClone(repeat.Clone());
    EXPECT_EQ(Stored(*repeatClone), Stored(repeat));

    CScrDGXMeasureOutgasLeak outgas;
    outgas.m_nGaugeB = 1;
    outgas.m_Series = CStr(u"Leak");
    std::unique_ptr<CScrAnlStep> outgasClone(outgas.Clone());
    // Equal bytes alone would not show that the clone kept its class, so the type is checked as
    // well.
    EXPECT_NE(dynamic_cast<CScrDGXMeasureOutgasLeak*>(outgasClone.get()), nullptr);
    EXPECT_EQ(Stored(*outgasClone), Stored(outgas));
}

// ---- values ------------------------------------------------------------------------------------------------

TEST_F(ScrDGXStepsTest, ANewWaitHoldsTheValueDefaults)
{
    CScrDGXWait w;
    EXPECT_EQ(w.m_nKind, 0);
    EXPECT_EQ(w.m_Minutes.GetValue(), 1.0);
    EXPECT_EQ(w.m_Seconds.GetValue(), 1.0);
    EXPECT_EQ(w.m_Pressure.GetValue(), 760.0);
    EXPECT_EQ(w.m_HeldPressure.GetValue(), 760.0);
    EXPECT_EQ(w.m_PressureSlope.GetValue(), 1.0);
    EXPECT_EQ(w.m_TemperatureSlope.GetValue(), 1.0);
    EXPECT_EQ(w.m_Temperature.GetValue(), 20.0);
    EXPECT_EQ(w.m_HeldTemperature.GetValue(), 20.0);
    EXPECT_EQ(w.m_Mantle.GetValue(), 1.0);
    // Takes the addresses of the four hold times, so the loop looks at the step's own members and
    // not at copies.
    for (const DScrDGXTimeMin* t : {&w.m_HeldPressureTime, &w.m_HeldSlopeTime, &w.m_HeldTemperatureTime,
                                    &w.m_HeldTemperatureSlopeTime})
        EXPECT_EQ(t->GetValue(), 1.0);
    EXPECT_EQ(w.m_Prompt, CStr(u"Prompt"));
}

TEST_F(ScrDGXStepsTest, ValueClassLimitsAndDefaults)
{
    // Holds a reference to the formatter each value class shares, so the limits are read from
    // where the class itself takes them.
    const struct {
        const char* name;
        TFormatter<double>& f;
        double lower, upper, value;
    } cases[] = {
        {"DRepeatInt", DRepeatInt::Formatter(), 1, 50, 1},
        {"DScrDGXPressSlope", DScrDGXPressSlope::Formatter(), 0.000001, 500, 1},
        {"DScrDGXTempSlope", DScrDGXTempSlope::Formatter(), 0.1, 50, 1},
        {"DScrDGXInterval", DScrDGXInterval::Formatter(), 1, 1000, 1},
        {"DScrDGXStablePoints", DScrDGXStablePoints::Formatter(), 11, 99, 11},
        {"DScrDGXMantleNum", DScrDGXMantleNum::Formatter(), 1, 6, 1},
        {"DScrDGXTimeMin", DScrDGXTimeMin::Formatter(), 0.01, 99999.99, 1},
        {"DScrDGXTimeSec", DScrDGXTimeSec::Formatter(), 0.01, 99999.99, 1},
        {"DServoTarget3", DServoTarget3::Formatter(), 0, 1000, 760},
        {"DTempCHeaterDegas", DTempCHeaterDegas::Formatter(), 20, 400, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.f.GetLowerLimit(), c.lower) << c.name;
        EXPECT_EQ(c.f.GetUpperLimit(), c.upper) << c.name;
        EXPECT_EQ(c.f.GetDefault(), c.value) << c.name;
        // Both limits belong to the range: a mantle number of 1 and one of 6 are valid, while 0
        // and 7 are refused below.
        EXPECT_TRUE(c.f.IsInRange(c.lower)) << c.name;
        EXPECT_TRUE(c.f.IsInRange(c.upper)) << c.name;
    }
    EXPECT_EQ(DScrDGXStablePoints().GetValue(), 11.0);
    // The stable point count starts at 11, not at 1, so 10 is already out of range. The default
    // has to be 11 as well, or a new step would start out invalid.
    EXPECT_FALSE(DScrDGXStablePoints(10.0).IsInRange());
    EXPECT_FALSE(DScrDGXMantleNum(7.0).IsInRange());
    EXPECT_FALSE(DScrDGXMantleNum(0.0).IsInRange());
    // Construction keeps a value as given.
    EXPECT_EQ(DScrDGXMantleNum(9.0).GetValue(), 9.0);
    EXPECT_EQ(DScrDGXStablePoints().GetDisplayFormat().m_nWidth, 4);
}

// ---- compilation -------------------------------------------------------------------------------------------

TEST_F(ScrDGXStepsTest, WaitKindsCompileToTheirOpcodes)
{
    struct SCase {
        const char* name;
        // The setters capture nothing, which is what lets the lambdas in the table convert to
        // plain function pointers.
        void (*set)(CScrDGXWait&);
        std::int32_t op;
        std::vector<std::int32_t> words;   // the payload's 32-bit words (floats as bits)
    };
    // Gives the bit pattern of a float, so float and integer words can stand in one list and be
    // compared exactly.
    const auto bits = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, 4);
        return i;
    };
    // Minutes become milliseconds by 60000, so 2.5 gives 150000. Slope and temperature waits send
    // the target, the hold time in ms, 1 if held, and a last word. For temperature kinds that is
    // the mantle number less one, so 6 is sent as 5 and 0.5 stays at 0 instead of going to -1. For
    // pressure slopes it is the gauge, where any nonzero choice, here 7, is sent as 1.
    const std::vector<SCase> cases = {
        {"2.5 minutes", [](CScrDGXWait& w) { w.m_nKind = 0; w.m_Minutes = DScrDGXTimeMin(2.5); }, 0, {150000, 0}},
        {"0.01 s", [](CScrDGXWait& w) { w.m_nKind = 1; w.m_Seconds = DScrDGXTimeSec(0.01); }, 0, {10, 0}},
        {"1.2345 s truncated", [](CScrDGXWait& w) { w.m_nKind = 1; w.m_Seconds = DScrDGXTimeSec(1.2345); }, 0,
         {1234, 0}},
        {"operator", [](CScrDGXWait& w) { w.m_nKind = 2; }, 1, {0, 5}},
        {"temperature mantle 1",
         [](CScrDGXWait& w) { w.m_nKind = 7; w.m_Temperature = DTempCHeaterDegas(200); w.m_Mantle = DScrDGXMantleNum(1); },
         4, {bits(200.0f), 0, 0, 0}},
        {"temperature mantle 6",
         [](CScrDGXWait& w) { w.m_nKind = 7; w.m_Temperature = DTempCHeaterDegas(200); w.m_Mantle = DScrDGXMantleNum(6); },
         4, {bits(200.0f), 0, 0, 5}},
        {"mantle below 1", [](CScrDGXWait& w) { w.m_nKind = 7; w.m_Mantle = DScrDGXMantleNum(0.5); }, 4,
         {bits(20.0f), 0, 0, 0}},
        {"held temperature",
         [](CScrDGXWait& w) {
             w.m_nKind = 9;
             w.m_HeldTemperature = DTempCHeaterDegas(350);
             w.m_HeldTemperatureTime = DScrDGXTimeMin(3);
             // The fraction is dropped before the number is made zero-based: 3.9 becomes 3 and is
             // sent as 2. The hold of 3 minutes is sent as 180000 ms.
             w.m_Mantle = DScrDGXMantleNum(3.9);
         },
         4, {bits(350.0f), 180000, 1, 2}},
        {"temperature slope",
         [](CScrDGXWait& w) { w.m_nKind = 8; w.m_TemperatureSlope = DScrDGXTempSlope(0.5); w.m_Mantle = DScrDGXMantleNum(2); },
         5, {bits(0.5f), 0, 0, 1}},
        {"held temperature slope",
         [](CScrDGXWait& w) {
             // The mantle is left at its default of 1, so the last word is 0. Half a minute of
             // holding gives 30000 ms.
             w.m_nKind = 10;
             w.m_TemperatureSlope = DScrDGXTempSlope(0.5);
             w.m_HeldTemperatureSlopeTime = DScrDGXTimeMin(0.5);
         },
         5, {bits(0.5f), 30000, 1, 0}},
        {"pressure slope", [](CScrDGXWait& w) { w.m_nKind = 4; w.m_nGauge = 7; w.m_PressureSlope = DScrDGXPressSlope(0.25); },
         3, {bits(0.25f), 0, 0, 1}},
        {"held pressure slope",
         [](CScrDGXWait& w) { w.m_nKind = 6; w.m_PressureSlope = DScrDGXPressSlope(0.25); w.m_HeldSlopeTime = DScrDGXTimeMin(2); },
         3, {bits(0.25f), 120000, 1, 0}},
    };
    for (const SCase& c : cases) {
        CScrDGXWait w;
        c.set(w);
        // The first text number 5 matters to the operator case, whose second word must be 5. The
        // other cases show that the number does not leak into their records.
        const auto r = Compiled(w, 5);
        ASSERT_EQ(r.size(), 1u) << c.name;
        EXPECT_EQ(r[0].op, c.op) << c.name;
        // The payload may be longer than the listed words. The test compares just those listed.
        ASSERT_GE(r[0].payload.size(), 4 * c.words.size()) << c.name;
        for (std::size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(r[0].I(4 * i), c.words[i]) << c.name << " word " << i;
    }
}

TEST_F(ScrDGXStepsTest, PressureWaitsSendADoubleTargetAndTheirWords)
{
    CScrDGXWait w;
    w.m_nKind = 3;
    w.m_nComparison = 5;   // nonzero: 1
    w.m_nGauge = 1;
    w.m_Pressure = DServoTarget3(12.345);
    auto r = Compiled(w);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 2);
    double target = 0;
    // Pressure targets travel as an 8-byte double, unlike the 4-byte floats of the slope and
    // temperature waits. The words after it therefore start at byte 8: hold time, held flag,
    // comparison, gauge.
    std::memcpy(&target, r[0].payload.data(), 8);
    EXPECT_EQ(target, 12.345);
    EXPECT_EQ(r[0].I(8), 0);
    EXPECT_EQ(r[0].I(12), 0);
    EXPECT_EQ(r[0].I(16), 1);
    EXPECT_EQ(r[0].I(20), 1);

    w.m_nKind = 5;
    // The held kind uses its own comparison and target. m_nComparison still holds 5 from above, so
    // the 0 at byte 16 shows which of the two fields was taken, while the gauge at byte 20 is
    // shared.
    w.m_nHeldComparison = 0;
    w.m_HeldPressure = DServoTarget3(50);
    w.m_HeldPressureTime = DScrDGXTimeMin(0.75);
    r = Compiled(w);
    ASSERT_EQ(r.size(), 1u);
    std::memcpy(&target, r[0].payload.data(), 8);
    EXPECT_EQ(target, 50.0);
    // 0.75 minutes * 60000 = 45000 ms.
    EXPECT_EQ(r[0].I(8), 45000);
    EXPECT_EQ(r[0].I(12), 1);
    EXPECT_EQ(r[0].I(16), 0);
    EXPECT_EQ(r[0].I(20), 1);
}

TEST_F(ScrDGXStepsTest, AWaitKindAbove10CompilesToNothingAndOnlyTimedKindsAnswerTheirTime)
{
    CScrDGXWait w;
    // Kinds run from 0 to 10. The first number past them gives no record and an empty description,
    // so the step neither stops nor delays a script.
    w.m_nKind = 11;
    EXPECT_TRUE(Compiled(w).empty());
    EXPECT_EQ(w.GetDescription(), CStr());
    double v = 0;
    EXPECT_FALSE(w.GetWaitMinutes(v));
    w.m_nKind = 0;
    // Kind 0 answers in minutes and kind 1 in seconds, and each refuses the other question. A
    // caller must look at the result before it uses the value.
    EXPECT_TRUE(w.GetWaitMinutes(v));
    EXPECT_EQ(v, 1.0);
    EXPECT_FALSE(w.GetWaitSeconds(v));
    w.m_nKind = 1;
    EXPECT_TRUE(w.GetWaitSeconds(v));
    EXPECT_FALSE(w.GetWaitMinutes(v));
}

TEST_F(ScrDGXStepsTest, ValvesInStateTwoGiveThreeListsOfOnly255)
{
    std::unique_ptr<NScrSetValves::CStep> step(NScrSetValves::CreateSetValvesStep(new CScrDGXSetValvesConfig));
    auto r = Compiled(*step);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 6);
    // Three lists of ten 32-bit words: 3 * 10 * 4 = 120 bytes. Ten words leave room for nine
    // valves and the closing 255.
    ASSERT_EQ(r[0].payload.size(), 120u);
    for (int list = 0; list < 3; ++list) {
        // The value 255 ends a list and the unused words behind it are 0. Zero is also a valid
        // valve index, so the end must be found by 255 and not by the first 0.
        EXPECT_EQ(r[0].I(40 * list), 255) << list;
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ(r[0].I(40 * list + 4 * i), 0) << list << " " << i;
    }
    // Valves 2 and 8 in state 0, valve 0 in state 1.
    step->m_State.valves[2] = 0;
    step->m_State.valves[8] = 0;
    step->m_State.valves[0] = 1;
    r = Compiled(*step);
    ASSERT_EQ(r.size(), 1u);
    // The list at byte 0 collects the valves in state 0, so it reads 2, 8, 255. The list at byte
    // 40 collects those in state 1 and reads 0, 255. Valves still in state 2 appear in none of the
    // lists, and the third one stays empty.
    EXPECT_EQ(r[0].I(0), 2);
    EXPECT_EQ(r[0].I(4), 8);
    EXPECT_EQ(r[0].I(8), 255);
    EXPECT_EQ(r[0].I(40), 0);
    EXPECT_EQ(r[0].I(44), 255);
    EXPECT_EQ(r[0].I(80), 255);
    // Texts count valves from 1 while the records count from 0, so index 0 is shown as valve 1 and
    // index 8 as valve 9. State 1 reads as open and state 0 as close.
    EXPECT_EQ(step->GetDescription(), CStr(u"Open 1. Close 3. Close 9. "));
    EXPECT_EQ(step->GetConfig().GetValveName(8), CStr(u"9"));
    EXPECT_EQ(step->GetConfig().GetValveName(9), CStr());
}

TEST_F(ScrDGXStepsTest, RepeatStartsAndStops)
{
    CScrDGXRepeatStart repeat;
    repeat.m_Count = DRepeatInt(3.0);
    auto r = Compiled(repeat);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 32754);
    // The count is a 16-bit value at the start of the payload, not a 32-bit word.
    EXPECT_EQ(r[0].H(0), 3);
    // The start makes its own matching stop, and the caller owns it. The stop compiles to a bare
    // opcode with no payload.
    std::unique_ptr<CScrAnlStep> stop(repeat.CreateEndStep());
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->GetTypeId(), 5);
    r = Compiled(*stop);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 32755);
    EXPECT_TRUE(r[0].payload.empty());

    // Mode 1 repeats until stable and uses a different opcode and payload. The count set above is
    // no longer sent; the maximum takes its place at byte 0.
    repeat.m_nMode = 1;
    repeat.m_Maximum = DRepeatInt(12.9);
    repeat.m_nStability = 1;
    repeat.m_Slope = DScrDGXPressSlope(0.5);
    repeat.m_Interval = DScrDGXInterval(30.7);
    repeat.m_Points = DScrDGXStablePoints(15);
    r = Compiled(repeat);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 32757);
    // The value classes hold doubles, so fractions are cut when compiling: a maximum of 12.9 is
    // sent as 12 and an interval of 30.7 as 30.
    EXPECT_EQ(r[0].H(0), 12);
    EXPECT_EQ(r[0].H(2), 1);
    ASSERT_GE(r[0].payload.size(), 24u);
    EXPECT_EQ(r[0].F(8), 0.5f);
    EXPECT_EQ(r[0].I(12), 30);
    EXPECT_EQ(r[0].I(16), 15);
    EXPECT_EQ(r[0].I(20), 0);
}

TEST_F(ScrDGXStepsTest, ServoModesCompileToOpcodes7And8)
{
    CScrDGXSetServo servo;
    servo.m_Target = DServoTarget3(100.0);
    auto r = Compiled(servo);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 7);
    EXPECT_EQ(r[0].F(0), 100.0f);
    // The last word of both servo records says whether the servo is on. It follows the target
    // directly in opcode 7 and comes after the rate and time in opcode 8.
    EXPECT_EQ(r[0].I(4), 1);
    servo.m_nUseRate = 1;
    servo.m_Rate = DEvacRate(2.5);
    servo.m_Time = DScrDGXTimeMin(1.5);
    r = Compiled(servo);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 8);
    EXPECT_EQ(r[0].F(0), 100.0f);
    EXPECT_EQ(r[0].F(4), 2.5f);
    // 1.5 minutes * 60000 = 90000 ms.
    EXPECT_EQ(r[0].I(8), 90000);
    EXPECT_EQ(r[0].I(12), 1);
    // Mode 1 switches the servo off and takes precedence over the use-rate flag, which is still 1
    // here. The record goes back to opcode 7 with target 0, although the step keeps its target of
    // 100.
    servo.m_nMode = 1;
    r = Compiled(servo);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 7);
    EXPECT_EQ(r[0].F(0), 0.0f);
    EXPECT_EQ(r[0].I(4), 0);
    EXPECT_EQ(servo.GetDescription(), CStr(u"Servo off"));
}

TEST_F(ScrDGXStepsTest, ASetTemperatureWithoutPortsListsOnlyItsNameAndStillCompilesSixEntries)
{
    CScrDGXSetTemperature step;
    EXPECT_EQ(step.GetDescription(), CStr(UINT(11330)));
    auto r = Compiled(step);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].op, 10);
    // Six entries of 16 bytes and two closing words: 6 * 16 + 8 = 104. Ports that are not selected
    // still take their entry, so a port's place depends on its index alone.
    ASSERT_EQ(r[0].payload.size(), 104u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r[0].F(16 * i), 20.0f);
        EXPECT_EQ(r[0].F(16 * i + 4), 10.0f);
        EXPECT_EQ(r[0].I(16 * i + 8), 0);
        EXPECT_EQ(r[0].I(16 * i + 12), 0);
    }
    EXPECT_EQ(r[0].I(96), 0);
    EXPECT_EQ(r[0].I(100), 0);

    step.m_nStepFlag = 1;
    step.m_PortFlags[1] = 1;
    step.m_HeatFlags[1] = 1;
    step.m_PortFlags[3] = 1;
    step.m_Temperatures[1] = DTempCHeaterDegas(250);
    r = Compiled(step);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].F(16), 250.0f);
    // Within an entry the port flag is at byte 8 and the heat flag at byte 12. Port index 1 starts
    // at 16, giving 24 and 28; index 3 starts at 48, giving 56 and 60, where the heat flag stays
    // 0.
    EXPECT_EQ(r[0].I(24), 1);
    EXPECT_EQ(r[0].I(28), 1);
    EXPECT_EQ(r[0].I(56), 1);
    EXPECT_EQ(r[0].I(60), 0);
    EXPECT_EQ(r[0].I(96), 1);
    // The temperature and ramp are shown in the operator's units.
    CStr temperature, ramp;
    step.m_Temperatures[1].FormatForEdit(temperature);
    step.m_RampRates[1].FormatForEdit(ramp);
    // The text counts ports from 1, so index 1 is port 2. A selected port without heat is listed
    // as off, and ports without their flag are left out.
    CStr expected(u"Set Temperature Port 2: ");
    expected += temperature;
    expected += u" at ";
    expected += ramp;
    expected += u" per minute. Port 4: heater off.";
    EXPECT_EQ(step.GetDescription(), expected);
}

TEST_F(ScrDGXStepsTest, AnOperatorWaitAfterTwoCommentsSendsTextNumber2)
{
    CScrAnlScript script(CScrInstrumentKind::KIND_DEGAS);
    ASSERT_TRUE(script.InsertStep(std::make_unique<CScrDGXCommentStep>(), 0));
    ASSERT_TRUE(script.InsertStep(std::make_unique<CScrDGXCommentStep>(), 1));
    auto wait = std::make_unique<CScrDGXWait>();
    // The step is filled in before it is handed over, because the move into InsertStep leaves the
    // local pointer empty.
    wait->m_nKind = CScrDGXWait::KIND_OPERATOR;
    wait->m_Prompt = CStr(u"Load the tubes");
    ASSERT_TRUE(script.InsertStep(std::move(wait), 2));
    CScrScriptDGX s(4096);
    script.Compile(s);
    std::vector<SRecord> ops;
    // Keeps the unit's own operations. The script also writes control records, whose opcodes in
    // these tests lie at 32754 and above.
    for (const SRecord& r : Records(s))
        if (r.op < 16)
            ops.push_back(r);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].op, 1);
    EXPECT_EQ(ops[0].I(0), 0);
    // Texts are numbered through the whole script. The two comments take 0 and 1, so the prompt is
    // number 2, and GetPromptText must answer for that same number or the unit would ask for the
    // wrong text.
    EXPECT_EQ(ops[0].I(4), 2);
    EXPECT_EQ(script.GetPromptText(2), CStr(u"Load the tubes"));
}

// ---- record sets -------------------------------------------------------------------------------------------

TEST_F(ScrDGXStepsTest, RecordStartsMustMatchRecordStopsInNumber)
{
    CScrDGXRecordStart a, b;
    std::unique_ptr<CScrAnlStep> stopA(a.CreateEndStep()), stopB(b.CreateEndStep());
    CScrDGXWait w;
    {
        CScrAnlStep* list[] = {&a, &w};
        EXPECT_FALSE(CScrDGXRecordStart::ValidateInList(2, list));
    }
    {
        // A stop ahead of the first start is accepted: two starts and two stops balance. The check
        // compares numbers and does not look at order or nesting.
        CScrAnlStep* list[] = {stopA.get(), &a, &b, &w, stopB.get()};
        EXPECT_TRUE(CScrDGXRecordStart::ValidateInList(5, list));
    }
    {
        CScrAnlStep* list[] = {&a, &b, stopA.get(), stopB.get()};
        EXPECT_TRUE(CScrDGXRecordStart::ValidateInList(4, list));
    }
    {
        // A surplus of stops fails just as a surplus of starts does.
        CScrAnlStep* list[] = {&a, stopA.get(), stopB.get()};
        EXPECT_FALSE(CScrDGXRecordStart::ValidateInList(3, list));
    }
}

TEST_F(ScrDGXStepsTest, RecordStartCompilesItsSetAndChannels)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_DEGAS);
    CScrDGXRecordStart start;
    start.GetRecordData().Select(1, true);
    start.GetRecordData().Select(4, true);
    start.GetRecordData().Select(10, true);
    start.m_dInterval = 2.5;
    // Both steps register before either compiles, because the records carry the number of sets and
    // a set's place in the sorted list. Registering the second set later would change both values.
    start.RegisterRecordSet(&registry);
    CScrDGXStoreRecording store;
    store.GetRecordData().SetName(CStr(u"Amber"));
    store.GetRecordData().Select(17, true);
    store.RegisterRecordSet(&registry);
    ASSERT_EQ(registry.GetCount(), 2);
    auto r = Compiled(start, 0, &registry);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].op, 32760);
    EXPECT_EQ(r[0].H(0), 2);
    EXPECT_EQ(r[1].op, 32761);
    EXPECT_EQ(r[1].H(0), 1);   // "Amber" sorts before "Continuous"
    EXPECT_EQ(r[1].H(2), 3);
    EXPECT_EQ(r[2].op, 32762);
    // The recording record holds the interval in ms, 2.5 s giving 2500, then 16-bit values: the
    // set's place, the channel count and the selected channel numbers in ascending order.
    EXPECT_EQ(r[2].I(0), 2500);
    EXPECT_EQ(r[2].H(4), 1);
    EXPECT_EQ(r[2].H(6), 3);
    EXPECT_EQ(r[2].H(8), 1);
    EXPECT_EQ(r[2].H(10), 4);
    EXPECT_EQ(r[2].H(12), 10);
    r = Compiled(store, 0, &registry);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].op, 32764);
    // A registration is undone by a release through the same step. Both are needed before the
    // registry is empty.
    start.ReleaseRecordSet(&registry);
    store.ReleaseRecordSet(&registry);
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST_F(ScrDGXStepsTest, AnOutgasStepKeepsAOneChannelSeriesAndAClashIsInconsistent)
{
    CScrRecordDataRegistry registry(CScrInstrumentKind::KIND_DEGAS);
    CScrDGXMeasureOutgasLeak first;
    first.m_nGaugeB = 1;
    first.m_Duration = DOutgasDuration(90.5);
    first.RegisterRecordSet(&registry);
    const CScrRecordSet* pSet = registry.FindRecordData(CStr(u"Outgas Data"));
    ASSERT_NE(pSet, nullptr);
    ASSERT_EQ(pSet->GetRecordedChannelCount(), 1);
    // The gauge choice decides the channel that is recorded: 0 gives channel 2 and 1 gives channel
    // 3.
    EXPECT_EQ(pSet->GetRecordedChannelId(0), 3);
    CScrDGXMeasureOutgasLeak second;
    EXPECT_EQ(second.GetChannelCode(), 2);
    // Both steps use the default series name, but the registered series records channel 3 and this
    // step would record channel 2. The same name with the same channel is consistent, and so is
    // another name with any gauge. The second step only asks; it is not registered.
    EXPECT_FALSE(second.IsRecordSetConsistent(&registry));
    second.m_nGaugeB = 1;
    EXPECT_TRUE(second.IsRecordSetConsistent(&registry));
    second.m_Series = CStr(u"Other");
    second.m_nGaugeB = 0;
    EXPECT_TRUE(second.IsRecordSetConsistent(&registry));

    auto r = Compiled(first, 0, &registry);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].op, 32760);
    EXPECT_EQ(r[1].op, 32761);
    EXPECT_EQ(r[1].H(2), 1);
    EXPECT_EQ(r[2].op, 13);
    EXPECT_EQ(r[2].I(0), 0);
    EXPECT_EQ(r[2].I(4), 1);
    // The duration is in seconds, so 90.5 becomes 90500 ms.
    EXPECT_EQ(r[2].I(8), 90500);
    EXPECT_EQ(r[2].I(12), 0);
    first.ReleaseRecordSet(&registry);
    EXPECT_EQ(registry.GetCount(), 0);
    // The series name counts as a text of this step, so in a script it uses up a text number and
    // shifts the numbers of later prompts.
    EXPECT_EQ(first.GetPromptCount(), 1);
    EXPECT_EQ(first.GetPromptText(0), CStr(u"Outgas Data"));
}

TEST_F(ScrDGXStepsTest, ListLinesOfTheSteps)
{
    CScrDGXRecordStart start;
    start.GetRecordData().Select(0, true);
    start.GetRecordData().Select(4, true);
    EXPECT_EQ(start.GetDisplayName(), CStr(u"Start recording \"Continuous\" every 1 s"));
    // The description is the display name followed by the selected channels' names, here channels
    // 0 and 4.
    EXPECT_EQ(start.GetDescription(), CStr(u"Start recording \"Continuous\" every 1 s: Pressure, Servo pressure"));
    CScrDGXStoreRecording store;
    store.GetRecordData().Select(18, true);
    EXPECT_EQ(store.GetDescription(), CStr(u"Store recording \"Store\": Entered vacuum."));
    CScrDGXRepeatStart repeat;
    repeat.m_Count = DRepeatInt(3);
    EXPECT_EQ(repeat.GetDisplayName(), CStr(u"Repeat 3 times"));
    CScrDGXWait wait;
    wait.m_Minutes = DScrDGXTimeMin(2.5);
    EXPECT_EQ(wait.GetDisplayName(), CStr(u"Wait"));
    // The display name stays short whatever the kind, while the description is built from the
    // fields of the current kind.
    EXPECT_EQ(wait.GetDescription(), CStr(u"Wait 2.50 minutes"));
    wait.m_nKind = 9;
    wait.m_HeldTemperature = DTempCHeaterDegas(300);
    wait.m_Mantle = DScrDGXMantleNum(2);
    // The hold time was not set, so its default of 1 minute appears as 1.00.
    EXPECT_EQ(wait.GetDescription(), CStr(u"Wait until temperature holds 300 \u00b0C on port 2 for 1.00 minutes"));
    CScrDGXMeasureOutgasLeak outgas;
    // This flag adds the closing "(leak test)"; the gauge and the 180 s come from the defaults.
    outgas.m_nFlagA = 1;
    EXPECT_EQ(outgas.GetDescription(),
              CStr(u"Measure outgas/leak into \"Outgas Data\" on the high-pressure gauge for 180 s (leak test)"));
    CScrDGXCommentStep comment;
    EXPECT_EQ(comment.GetDescription(), CStr(u"REM "));
}

TEST_F(ScrDGXStepsTest, AScriptOfEveryKindGoesThroughItsStreamAndCompiles)
{
    const CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
    CScrAnlScript script(CScrInstrumentKind::KIND_DEGAS);
    // Puts one step of every type into the script in type id order. The ids therefore equal the
    // insert positions, and the starts come ahead of their stops.
    for (WORD id = 0; id < 11; ++id) {
        std::unique_ptr<CScrAnlStep> step(kind.GetStepPrototype(id)->Clone());
        ASSERT_NE(step, nullptr);
        if (auto* pStart = dynamic_cast<CScrDGXRecordStart*>(step.get()))
            pStart->GetRecordData().Select(3, true);
        if (auto* pStore = dynamic_cast<CScrDGXStoreRecording*>(step.get())) {
            pStore->GetRecordData().Select(17, true);
            pStore->m_Label17 = CStr(u"Tube pressure");
        }
        // Registration has to come before the insert, since the step pointer is moved away there.
        // Steps that record nothing add no set, so the registry ends with three: the continuous
        // recording, the stored recording and the outgas series.
        step->RegisterRecordSet(script.GetRecordDataRegistry());
        ASSERT_TRUE(script.InsertStep(std::move(step), id));
    }
    EXPECT_EQ(script.GetRecordDataRegistry()->GetCount(), 3);
    std::ostringstream os;
    ASSERT_NE(script.Write(os), 0);
    EXPECT_EQ(os.str().size(), script.GetSize());
    halden::test::OfferFuzzSeed("degas_script", os.str());
    CScrAnlScript back(CScrInstrumentKind::KIND_DEGAS);
    std::istringstream is(os.str());
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetStepCount(), 11);
    // The second script starts with an empty registry, so reading the stream must register the
    // sets itself.
    EXPECT_EQ(back.GetRecordDataRegistry()->GetCount(), 3);
    std::ostringstream again;
    back.Write(again);
    // Writing the script read back must give the same bytes, which covers the fields of every step
    // type at once.
    EXPECT_EQ(again.str(), os.str());
    std::vector<CScrAnlStep*> steps;
    for (WORD i = 0; i < back.GetStepCount(); ++i)
        steps.push_back(back.GetStep(i));
    EXPECT_TRUE(CScrDGXRecordStart::ValidateInList(WORD(steps.size()), steps.data()));
    CScrScriptDGX compiled(4096);
    back.Compile(compiled);
    EXPECT_FALSE(compiled.IsOverflowed());
    // The texts: the comment, the outgas series, the wait's prompt.
    EXPECT_EQ(back.GetPromptText(0), CStr(u"REM "));
    EXPECT_EQ(back.GetPromptText(1), CStr(u"Outgas Data"));
    EXPECT_EQ(back.GetPromptText(2), CStr(u"Prompt"));
    std::vector<std::int32_t> opcodes;
    for (const SRecord& r : Records(compiled))
        if (r.op < 16)
            opcodes.push_back(r.op);
    // In step order these are the servo, the valves, the temperatures, the outgas measurement and
    // the wait. The comment compiles to no unit operation, and recording and repeat steps use
    // opcodes of 16 and above, which the filter drops.
    EXPECT_EQ(opcodes, (std::vector<std::int32_t>{7, 6, 10, 13, 0}));
    script.Clear();
    back.Clear();
    // Clearing a script has to release the sets its steps registered, otherwise they would stay
    // behind in its registry.
    EXPECT_EQ(back.GetRecordDataRegistry()->GetCount(), 0);
}

TEST_F(ScrDGXStepsTest, WaitTimesAreTruncatedMillisecondsAsNumpyComputesThem)
{
    // numpy: int(np.trunc(np.float64(x) * 60000)) and * 1000. 1.005 s is
    // 1004.9999999999999 ms as a double and truncates to 1004.
    const struct {
        WORD kind;
        double value;
        std::int32_t ms;
    } cases[] = {{0, 0.29, 17400}, {0, 0.57, 34200}, {0, 1.1, 66000}, {0, 0.07, 4200}, {0, 0.01, 600},
                 {1, 0.29, 290},   {1, 1.005, 1004}, {1, 4.35, 4350},  {1, 99999.99, 99999990}};
    for (const auto& c : cases) {
        CScrDGXWait w;
        w.m_nKind = c.kind;
        // Both times get the same value and the kind picks one, so a step that read the wrong
        // field would be off by a factor of 60.
        w.m_Minutes = DScrDGXTimeMin(c.value);
        w.m_Seconds = DScrDGXTimeSec(c.value);
        const auto r = Compiled(w);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].I(0), c.ms) << c.kind << " " << c.value;
    }
    // 99999.99 minutes (5,999,999,400 ms, numpy) is more than 32 bits hold:
    // the unit is sent the longest wait it can take, never a wrapped one.
    CScrDGXWait w;
    // The kind is left at 0, so the value counts as minutes. It is the upper limit of the value
    // class, so an operator can enter it.
    w.m_Minutes = DScrDGXTimeMin(99999.99);
    const auto r = Compiled(w);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].I(0), 2147483647);
    // Singles as numpy rounds them: np.float32(x).view(np.uint32).
    CScrDGXWait slope;
    slope.m_nKind = CScrDGXWait::KIND_PRESSURE_SLOPE;
    // The slope is narrowed to the nearest float and not cut: 0.1 ends in cd, where cutting would
    // give cc. The value 0.000001 is the lower limit of the slope class.
    for (const auto& [value, bits] : {std::pair{0.1, 0x3dcccccd}, std::pair{12.345, 0x4145851f},
                                      std::pair{0.000001, 0x358637bd}, std::pair{1.7, 0x3fd9999a}}) {
        slope.m_PressureSlope = DScrDGXPressSlope(value);
        const auto q = Compiled(slope);
        ASSERT_EQ(q.size(), 1u);
        // Compares the bits instead of the float values, so a difference in the last place cannot
        // pass.
        EXPECT_EQ(static_cast<std::uint32_t>(q[0].I(0)), static_cast<std::uint32_t>(bits)) << value;
    }
}

} // namespace
