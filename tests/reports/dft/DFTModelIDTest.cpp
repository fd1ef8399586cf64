// The stored identifier of a DFT model and the stored smoothing choice:
// their exact bytes, older records and the matching rules.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "support/TestSupport.h"
#include "core/BinaryIO.h"
#include "reports/dft/DFTModelID.h"

namespace {

// Builds records byte by byte or through their own Write, reads them back and compares bytes or
// fields, so a change of layout shows up here even where writer and reader still agree with each
// other. RecordBytes serialises a live object, and the bytes it returns serve both as the thing
// compared and as input for a second object's Read. InvalidText and Double make the pieces of an
// expected record, while RegRecord makes smoothing records of a chosen version, index and length.
// Each record that RecordBytes or RegRecord makes is also offered as a fuzz seed under a numbered
// name.
std::string RecordBytes(CDataContainer& record)
{
    std::ostringstream os;
    EXPECT_NE(record.Write(os), 0);
    static int seed = 0;
    halden::test::OfferFuzzSeed("dft_record_" + std::to_string(seed++), os.str());
    return os.str();
}

// The explicit length of 7 is needed because the prefix holds zero bytes, at which a plain C
// string would end. Each letter then takes two bytes and two zero bytes close the text: 7 + 7 × 2
// + 2 = 23.
std::string InvalidText()
{
    std::string out("\xE0\x01\x00\x10\x00\x00\x00", 7);
    for (char c : std::string("Invalid"))
        out += std::string(1, c) + std::string(1, '\0');
    return out + std::string(2, '\0');
}

std::string Double(double value)
{
    std::ostringstream os;
    NBinaryIO::WriteDouble(os, value);
    return os.str();
}

// The total is 1 leading byte, 6 zero bytes, 8 for the temperature and 4 × 23 for the default
// texts, which makes 107. GetSize has to agree with what Write really puts out.
TEST(DFTModelIDTest, DefaultRecordIsExactly107Bytes)
{
    CDFTModelID id;
    const std::string bytes = RecordBytes(id);
    std::string expected("\x02", 1);
    expected += std::string(6, '\0') + Double(0.0);
    for (int i = 0; i < 4; ++i)
        expected += InvalidText();
    ASSERT_EQ(InvalidText().size(), 23u);
    EXPECT_EQ(bytes.size(), 107u);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(id.GetSize(), 107u);
}

TEST(DFTModelIDTest, RoundTripKeepsEveryFieldButTheFormat)
{
    CDFTModelID id(1, 1, 0, 77.35, u"N2", u"Energies", u"Surface Energy", u"desc");
    // A value other than 0 is set so that its loss can be seen: the record does not carry the
    // format, and copying the object drops it too.
    id.SetFormat(2);
    std::istringstream is(RecordBytes(id));
    CDFTModelID back;
    ASSERT_NE(back.Read(is), 0);
    EXPECT_EQ(back.GetKind(), 1);
    EXPECT_EQ(back.GetChoice1(), 1);
    EXPECT_EQ(back.GetChoice2(), 0);
    EXPECT_EQ(back.GetTemperature(), 77.35);
    EXPECT_EQ(back.GetAdsorptive(), CStr(u"N2"));
    EXPECT_EQ(back.GetName(), CStr(u"Energies"));
    EXPECT_EQ(back.GetTypeText(), CStr(u"Surface Energy"));
    EXPECT_EQ(back.GetDescription(), CStr(u"desc"));
    EXPECT_EQ(back.GetFormat(), 0);
    EXPECT_EQ(CDFTModelID(id).GetFormat(), 0);
    // The texts vary in length, so the size is worked out from the contents; the object read back
    // must arrive at the same size as the bytes it came from.
    EXPECT_EQ(back.GetSize(), RecordBytes(id).size());
}

TEST(DFTModelIDTest, VersionOneBodyHasFixedNarrowTexts)
{
    std::string bytes("\x01", 1);
    bytes += std::string("\x00\x00\x01\x00\x01\x00", 6) + Double(77.3);
    // Zero bytes fill each text up to its fixed width, so the whole record is 1 + 6 + 8 + 4 + 40 +
    // 40 + 128 = 227 bytes whatever the texts say.
    auto field = [](const std::string& text, std::size_t width) {
        std::string f = text;
        f.resize(width, '\0');
        return f;
    };
    bytes += field("Ar", 4) + field("Old model", 40) + field("Pore Size", 40) + field("an older kernel", 128);
    std::istringstream is(bytes);
    CDFTModelID id;
    ASSERT_NE(id.Read(is), 0);
    EXPECT_EQ(id.GetChoice1(), 1);
    EXPECT_EQ(id.GetChoice2(), 1);
    EXPECT_EQ(id.GetAdsorptive(), CStr(u"Ar"));
    EXPECT_EQ(id.GetName(), CStr(u"Old model"));
    EXPECT_EQ(id.GetTypeText(), CStr(u"Pore Size"));
    EXPECT_EQ(id.GetDescription(), CStr(u"an older kernel"));

    // One byte short of the description: the defaults come back.
    std::istringstream shortStream(bytes.substr(0, bytes.size() - 1));
    // Filled with values unlike the defaults, so that a failed Read that left the old fields in
    // place would be noticed.
    CDFTModelID damaged(1, 1, 1, 5.0, u"x", u"y", u"z", u"w");
    EXPECT_EQ(damaged.Read(shortStream), 0);
    EXPECT_EQ(damaged.GetName(), CStr(u"Invalid"));
    EXPECT_EQ(damaged.GetKind(), 0);
}

TEST(DFTModelIDTest, TemperatureWindowIsOpenOnBothSides)
{
    CDFTModelID id(0, 0, 0, 77.3, u"N2", u"m", u"t", u"d");
    struct Case {
        double t;
        bool matches;
    };
    for (const Case c : {Case{75.4, true}, Case{79.2, true}, Case{75.3, false}, Case{79.3, false},
                         Case{77.3, true}})
        EXPECT_EQ(id.MatchesTemperature(c.t), c.matches) << c.t;
}

TEST(DFTModelIDTest, NamesCompareIgnoringCase)
{
    CDFTModelID model(0, 1, 0, 87.3, u"Ar", u"Slit Model", u"t", u"d");
    EXPECT_TRUE(model.MatchesAdsorptive(u"ar"));
    EXPECT_FALSE(model.MatchesAdsorptive(u"N2"));
    // Temperature, adsorptive, type text and description all differ here and the models still
    // count as the same. The four cases below change one thing each, kind, first choice, second
    // choice and name, and each is enough to tell the models apart.
    EXPECT_TRUE(model.IsSameModel(CDFTModelID(0, 1, 0, 5.0, u"N2", u"SLIT model", u"other", u"other")));
    EXPECT_FALSE(model.IsSameModel(CDFTModelID(1, 1, 0, 87.3, u"Ar", u"Slit Model", u"t", u"d")));
    EXPECT_FALSE(model.IsSameModel(CDFTModelID(0, 0, 0, 87.3, u"Ar", u"Slit Model", u"t", u"d")));
    EXPECT_FALSE(model.IsSameModel(CDFTModelID(0, 1, 1, 87.3, u"Ar", u"Slit Model", u"t", u"d")));
    EXPECT_FALSE(model.IsSameModel(CDFTModelID(0, 1, 0, 87.3, u"Ar", u"Slit Model 2", u"t", u"d")));
}

// One leading byte, a two-byte index and 15 doubles make 3 + 15 × 8 = 123. Value i starts at byte
// 3 + 8i, so the last one, the user's value at 14, fills bytes 115 to 122.
TEST(DFTRegularizationTest, DefaultRecordIs123BytesWithTheLadder)
{
    CDFTRegularization reg;
    const std::string bytes = RecordBytes(reg);
    ASSERT_EQ(bytes.size(), 123u);
    EXPECT_EQ(reg.GetSize(), 123u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x02\x00\x00", 3));
    const double ladder[15] = {0, 1e-5, 3.16e-5, 1e-4, 3.16e-4, 1e-3, 3.16e-3, 0.01, 0.0316, 0.1, 0.316, 1, 3.16, 10, 0.2};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(bytes.substr(3 + 8 * static_cast<std::size_t>(i), 8), Double(ladder[i])) << i;
        EXPECT_EQ(reg.GetValueAt(static_cast<WORD>(i)), ladder[i]);
    }
    // One past the last entry gives 0 and no failure.
    EXPECT_EQ(reg.GetValueAt(15), 0.0);
}

// The values rise by one from the base, so a value read back tells which position it came from:
// with base 100, 103 can only be entry 3.
std::string RegRecord(BYTE version, WORD index, int count, double base)
{
    std::ostringstream os;
    NBinaryIO::WriteU8(os, version);
    NBinaryIO::WriteU16(os, index);
    for (int i = 0; i < count; ++i)
        NBinaryIO::WriteDouble(os, base + i);
    static int seed = 0;
    halden::test::OfferFuzzSeed("dft_smoothing_" + std::to_string(seed++), os.str());
    return os.str();
}

// A version 1 record has five values of its own, here 100 to 104. The chosen one, 103, moves to
// slot 14 and the index follows it, while slots 0 to 13 hold the standard ladder.
TEST(DFTRegularizationTest, OlderRecordKeepsItsChoiceAsTheUsersValue)
{
    std::istringstream is(RegRecord(1, 3, 5, 100.0));
    CDFTRegularization reg;
    ASSERT_NE(reg.Read(is), 0);
    EXPECT_EQ(reg.GetIndex(), 14);
    EXPECT_EQ(reg.GetValue(), 103.0);
    for (WORD i = 0; i < 14; ++i)
        EXPECT_EQ(reg.GetValueAt(i), CDFTRegularization::kDefaultValues[i]) << i;

    // An index above 4 carries over what the record held there before.
    CDFTRegularization earlier;
    // Index 9 points past the five stored values, so 0.5 has to come from the object itself; the
    // ladder's default there is 0.1, which keeps the two apart.
    earlier.SetValueAt(9, 0.5);
    std::istringstream is9(RegRecord(1, 9, 5, 100.0));
    ASSERT_NE(earlier.Read(is9), 0);
    EXPECT_EQ(earlier.GetIndex(), 14);
    EXPECT_EQ(earlier.GetValue(), 0.5);
}

// Index 20 is replaced by 0 without failing the read, and the 15 values are still taken. With 14
// values the read fails and the whole object returns to its defaults: slot 14 goes from 15.0 back
// to 0.2, and the stored index 2 is not kept.
TEST(DFTRegularizationTest, IndexOutOfRangeReadsAsZero)
{
    std::istringstream is(RegRecord(2, 20, 15, 1.0));
    CDFTRegularization reg(5);
    ASSERT_NE(reg.Read(is), 0);
    EXPECT_EQ(reg.GetIndex(), 0);
    EXPECT_EQ(reg.GetValue(), 1.0);
    EXPECT_EQ(reg.GetValueAt(14), 15.0);

    std::istringstream shortStream(RegRecord(2, 2, 14, 1.0));
    EXPECT_EQ(reg.Read(shortStream), 0);
    EXPECT_EQ(reg.GetIndex(), 0);
    EXPECT_EQ(reg.GetValueAt(14), 0.2);
}

TEST(DFTRegularizationTest, ValueTextShowsTheSelectedValue)
{
    CDFTRegularization reg(8);
    EXPECT_EQ(reg.GetValueText(), CStr(u"0.03160"));
    // SetIndex takes 15 although the ladder ends at 14; the text is then empty, not a zero.
    reg.SetIndex(15);
    EXPECT_EQ(reg.GetValueText(), CStr());
}

} // namespace
