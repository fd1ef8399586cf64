// Graph axis options: defaults from the quantity's formatter, the record of
// versions 1 and 2, copies.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "support/TestSupport.h"
#include "core/Formatter.h"
#include "reports/model/GraphAxisOptions.h"

namespace {

// The formatter is one function-local static, so every axis value in these tests points to the
// same object. That is what lets the defaults test compare GetFormatter() with this address.
TFormatter<double>& AxisFormatter()
{
    static TFormatter<double> s_formatter(0.5, 500.0, 20.0, SNumberFormat(8, 2, 0), SNumberFormat(8, 2, 0));
    return s_formatter;
}

TFormattedNumeric<double> AxisValue()
{
    return TFormattedNumeric<double>(&AxisFormatter(), 20.0);
}

std::string WrittenOptions(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    // EXPECT is used because the ASSERT macros only work in functions that return void. A failed
    // write is reported and the bytes written so far are still returned.
    EXPECT_NE(record.Write(os), 0);
    halden::test::OfferFuzzSeed("graph_axis_options", os.str());
    return os.str();
}

void AppendU16(std::string& out, unsigned v)
{
    // Low byte first: 0x0102 becomes 02 01. Bits above the sixteenth are lost in the cast.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void AppendDouble(std::string& out, double d)
{
    unsigned char b[8];
    std::memcpy(b, &d, 8);  // the test machine is little-endian, as the record
    out.append(reinterpret_cast<const char*>(b), 8);
}

// A version 1 record is 1 + 2 + 8 + 8 = 19 bytes. Version 2 adds the two bytes of the scale and
// has 21, the size the defaults test expects from GetSize().
std::string OptionsRecord(int version, unsigned automatic, double minimum, double maximum, unsigned scale)
{
    std::string out(1, static_cast<char>(version));
    AppendU16(out, automatic);
    AppendDouble(out, minimum);
    AppendDouble(out, maximum);
    if (version >= 2)
        AppendU16(out, scale);
    return out;
}

} // namespace

TEST(GraphAxisOptions, DefaultsAreAutomaticAtTheFormattersLimitsWithScaleZero)
{
    CGraphAxisOptions options(AxisValue());
    // Both fields are moved off their defaults first, so the checks below fail if SetDefaults
    // leaves either one alone.
    options.SetAutomatic(false);
    options.SetScale(AXIS_SCALE_SECOND);
    options.SetDefaults();
    EXPECT_TRUE(options.IsAutomatic());
    EXPECT_EQ(options.GetMinimum().GetValue(), 0.5);
    EXPECT_EQ(options.GetMaximum().GetValue(), 500.0);
    EXPECT_EQ(options.GetScale(), AXIS_SCALE_FIRST);
    EXPECT_EQ(options.GetMinimum().GetFormatter(), &AxisFormatter());
    const std::string bytes = WrittenOptions(options);
    EXPECT_EQ(bytes, OptionsRecord(2, 1, 0.5, 500.0, 0));
    EXPECT_EQ(options.GetSize(), bytes.size());
    EXPECT_EQ(options.GetSize(), 21u);
}

TEST(GraphAxisOptions, ReadsVersionsOneAndTwo)
{
    // The cut record keeps 12 bytes: version, flag, minimum and one byte of the maximum. The last
    // case takes a 19-byte version 1 record and changes its first byte to 2, so the reader looks
    // for a scale that is not there.
    const struct {
        const char* name;
        std::string record;
        bool ok;
        bool automatic;
        double minimum, maximum;
        unsigned scale;
    } cases[] = {
        {"version 2", OptionsRecord(2, 0, 1.5, 75.0, 1), true, false, 1.5, 75.0, 1},
        {"version 1 has scale 0", OptionsRecord(1, 0, 2.0, 40.0, 0), true, false, 2.0, 40.0, 0},
        {"a scale outside the buttons is kept", OptionsRecord(2, 1, 1.0, 2.0, 7), true, true, 1.0, 2.0, 7},
        {"version 0 gives the defaults", std::string(1, '\0'), false, true, 0.5, 500.0, 0},
        {"version 3 is refused", OptionsRecord(3, 0, 1.5, 75.0, 1), false, true, 0.5, 500.0, 0},
        {"a cut record gives the defaults", OptionsRecord(2, 0, 1.5, 75.0, 1).substr(0, 12), false, true, 0.5, 500.0,
         0},
        {"a version 2 record without scale fails", OptionsRecord(1, 0, 1.5, 75.0, 1).replace(0, 1, 1, '\2'), false,
         true, 0.5, 500.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphAxisOptions options(AxisValue());
        options.SetDefaults();
        // A scale other than 0 is set before the read. The 0 expected for version 1 and for failed
        // reads must therefore come from Read itself.
        options.SetScale(AXIS_SCALE_SECOND);
        std::istringstream is(c.record, std::ios::in | std::ios::binary);
        EXPECT_EQ(options.Read(is) != 0, c.ok);
        EXPECT_EQ(options.IsAutomatic(), c.automatic);
        EXPECT_EQ(options.GetMinimum().GetValue(), c.minimum);
        EXPECT_EQ(options.GetMaximum().GetValue(), c.maximum);
        EXPECT_EQ(static_cast<unsigned>(options.GetScale()), c.scale);
        // Writing gives version 2 whatever was read, so a version 1 record comes back two bytes
        // longer, with scale 0.
        if (c.ok) {
            EXPECT_EQ(WrittenOptions(options), OptionsRecord(2, c.automatic, c.minimum, c.maximum, c.scale));
        }
    }
}

TEST(GraphAxisOptions, ACopyWritesItsSourcesRecord)
{
    CGraphAxisOptions source(AxisValue());
    const std::string record = OptionsRecord(2, 0, 3.25, 99.5, 1);
    std::istringstream is(record, std::ios::in | std::ios::binary);
    ASSERT_NE(source.Read(is), 0);
    CGraphAxisOptions copy(AxisValue());
    // The target holds the defaults, which differ from the record in every field, so a field
    // missed by the assignment shows up in the bytes.
    copy.SetDefaults();
    copy = source;
    EXPECT_EQ(WrittenOptions(copy), record);
    CGraphAxisOptions constructed(source);
    EXPECT_EQ(WrittenOptions(constructed), record);
    EXPECT_EQ(constructed.GetSubEditor(), nullptr);
}

TEST(GraphAxisOptions, NoSubEditorWithoutARegisteredCreator)
{
    // The creator is set through a free function and not per object, so it is cleared here
    // whatever ran before.
    SetGraphAxisSubEditorCreator(nullptr);
    CGraphAxisOptions options(AxisValue());
    EXPECT_EQ(options.CreateSubEditor(nullptr, 100, true), nullptr);
    EXPECT_EQ(options.GetSubEditor(), nullptr);
}
