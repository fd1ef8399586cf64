// The analyzer's all-readings form fed whole status replies through a real
// status source: the offsets each line reads, zeros before the first reply,
// unit changes, the Po label, the 10 mmHg line and two units sharing the
// descriptor table.
#include "StatusViewTestSupport.h"

#include <cstdlib>

#include "instrument/WireBytes.h"
#include "status/editors/AllReadingsView.h"
#include "ui/DialogFonts.h"

using namespace statusviewtest;

namespace {

// The first and second readings of the reply, by line: the floats the
// analyzer puts at these offsets of its status reply.
struct SReading {
    // Control IDs of one line: first reading, second reading and unit label.
    UINT nFirst, nSecond, nUnit;
    DWORD nFirstOffset, nSecondOffset;
    float first, second;
};
// The second reading lies 32 bytes after the first, as with 8 and 40, except for the temperature
// at 4 and 32. The values differ from each other, so a line that reads a neighbour's offset shows
// a different number.
const SReading kReadings[] = {
    {1588, 1598, 1593, 8, 40, 755.125f, 755.5f},     // manifold
    {1589, 1599, 1594, 28, 60, 0.01234f, 0.0125f},   // 10 mmHg transducer
    {1591, 1601, 1596, 4, 32, 35.5f, 35.25f},        // manifold temperature, degrees Celsius
    {1570, 1582, 1576, 12, 44, 101.0f, 102.0f},      // port 1
    {1571, 1583, 1577, 16, 48, 201.5f, 202.5f},      // port 2
    {1572, 1584, 1578, 20, 52, 301.25f, 302.75f},    // port 3
    {1573, 1585, 1579, 24, 56, 760.375f, 761.625f},  // saturation-pressure transducer
};

// Scaling gives replies that can be told apart while they keep the same layout. Bytes outside the
// table stay zero.
statustest::Bytes MakeReply(float scale)
{
    statustest::Bytes reply(SPortStatusBlock::kReplySize, 0);
    for (const SReading& r : kReadings) {
        NWire::PutFloat(reply.data() + r.nFirstOffset, r.first * scale);
        NWire::PutFloat(reply.data() + r.nSecondOffset, r.second * scale);
    }
    return reply;
}

// strtod gives 0 for text without a number, so an empty or missing control fails against the
// non-zero readings.
double ReadingNumber(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

class AllReadingsViewTest : public StatusViewTest {
protected:
    std::shared_ptr<CInstConfigHalden> Config(int nUnit, bool bHas10mmHg)
    {
        auto config = CreateHaldenConfig(nUnit);
        // Has to be set before the view is made, because the view settles the visibility of the 10
        // mmHg line at that time.
        config->Set10mmHgTransducer(bHas10mmHg);
        return config;
    }
    CAllReadingsViewHxxx* Make(CStatusSrc* pSource, const std::shared_ptr<CInstConfigHalden>& config)
    {
        auto* pView = new CAllReadingsViewHxxx(pFrame, pSource, config);
        Place(pView, 420, 260);
        return pView;
    }
    // A missing control yields a marker text, so a wrong ID shows up as a failed comparison and
    // not as a null access.
    static std::string Text(CAllReadingsViewHxxx* pView, UINT nID)
    {
        CWnd* pControl = pView->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr ? U8(CStr(pControl->GetWindowText())) : "<none>";
    }
    // A missing control counts as hidden too, and a control is only visible if its parents are.
    // Checks for hidden lines therefore need a visible line beside them as proof.
    static bool Visible(CAllReadingsViewHxxx* pView, UINT nID)
    {
        CWnd* pControl = pView->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr && pControl->IsWindowVisible();
    }
};

TEST_F(AllReadingsViewTest, BeforeTheFirstReplyEveryReadingShowsZero)
{
    CAllReadingsViewHxxx* pView = Make(source.get(), Config(1, true));
    for (const SReading& r : kReadings) {
        SCOPED_TRACE(r.nFirst);
        const bool bTemperature = r.nFirst == 1591;
        const bool b10mmHg = r.nFirst == 1589;
        // 0 degrees Celsius is 273.15 K, the default temperature unit.
        const std::string zero = bTemperature ? "273.15" : b10mmHg ? "0.0000" : "0.00";
        EXPECT_EQ(Text(pView, r.nFirst), zero);
        EXPECT_EQ(Text(pView, r.nSecond), zero);
        EXPECT_EQ(Text(pView, r.nUnit), bTemperature ? "K" : "mmHg");
    }
    // Replayed items are no status reply: still zeros.
    part.ports[0].pressure = 5.0f;
    Send();
    EXPECT_EQ(Text(pView, 1588), "0.00");
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    // The size is counted in average characters and text lines of the heavy dialog font: at 7
    // pixels per character the width would be 65 * 7 = 455.
    EXPECT_EQ(pView->GetPreferredWidth(), 65 * tm.tmAveCharWidth);
    EXPECT_EQ(pView->GetPreferredHeight(), 22 * (tm.tmHeight + tm.tmExternalLeading));
}

TEST_F(AllReadingsViewTest, EachLineReadsItsOffsetsAndFollowsThePressureUnit)
{
    CAllReadingsViewHxxx* pView = Make(source.get(), Config(1, true));
    const auto reply = MakeReply(1.0f);
    source->SendStatusBlock(reply.data(), static_cast<DWORD>(reply.size()));
    for (const SReading& r : kReadings) {
        SCOPED_TRACE(r.nFirst);
        // A reply value of 35.5 is therefore expected as 35.5 + 273.15 = 308.65.
        const double offset = r.nFirst == 1591 ? 273.15 : 0.0;   // shown in kelvin
        // Half of the last digit shown: four decimals on the 10 mmHg line, two elsewhere. 0.01234
        // appears as 0.0123, which is off by 0.00004.
        const double tolerance = r.nFirst == 1589 ? 5e-5 : 5e-3;
        EXPECT_NEAR(ReadingNumber(Text(pView, r.nFirst)), r.first + offset, tolerance);
        EXPECT_NEAR(ReadingNumber(Text(pView, r.nSecond)), r.second + offset, tolerance);
    }
    EXPECT_EQ(Text(pView, 1602), "p°:");

    // kPa and the Po symbols: every pressure and its unit at once, no reply.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_KPA);
    CBaseUnits::Instance().SetActiveUnit(GasPressureSym_T::Instance(), UNIT_SYM_38);
    constexpr double kKPaPerMmHg = 0.1333224;
    for (const SReading& r : kReadings) {
        SCOPED_TRACE(r.nFirst);
        // Only pressure units were changed, so the temperature must keep kelvin.
        if (r.nFirst == 1591) {
            EXPECT_EQ(Text(pView, r.nUnit), "K");
            continue;
        }
        EXPECT_EQ(Text(pView, r.nUnit), "kPa");
        const double shown = ReadingNumber(Text(pView, r.nFirst));
        // The fixed part covers rounding to two decimals and the relative part a slightly
        // different conversion factor: 755.125 mmHg is about 100.675 kPa and may be off by about
        // 0.107.
        EXPECT_NEAR(shown, r.first * kKPaPerMmHg, 0.006 + 1e-3 * r.first * kKPaPerMmHg);
        EXPECT_NEAR(ReadingNumber(Text(pView, r.nSecond)), r.second * kKPaPerMmHg,
                    0.006 + 1e-3 * r.second * kKPaPerMmHg);
    }
    EXPECT_EQ(Text(pView, 1602), "Po:");
    CBaseUnits::Instance().SetActiveUnit(GasPressureSym_T::Instance(), UNIT_SYM_39);
    EXPECT_EQ(Text(pView, 1602), "p°:");
    // Degrees Celsius.
    CBaseUnits::Instance().SetActiveUnit(AbsTemp_T::Instance(), UNIT_CELSIUS);
    // The reply already holds degrees Celsius, so the value is shown without the added 273.15.
    EXPECT_EQ(Text(pView, 1591), "35.50");
    EXPECT_EQ(Text(pView, 1601), "35.25");
    EXPECT_EQ(Text(pView, 1596), "°C");
}

TEST_F(AllReadingsViewTest, AShortReplyLeavesTheReadingsBeyondItAsTheyWere)
{
    CAllReadingsViewHxxx* pView = Make(source.get(), Config(1, true));
    const auto reply = MakeReply(1.0f);
    source->SendStatusBlock(reply.data(), static_cast<DWORD>(reply.size()));
    const auto doubled = MakeReply(2.0f);
    // 30 bytes: the floats at 4 to 24 are whole, the one at 28 is cut.
    source->SendStatusBlock(doubled.data(), 30);
    EXPECT_NEAR(ReadingNumber(Text(pView, 1588)), 2 * 755.125, 5e-3);
    EXPECT_NEAR(ReadingNumber(Text(pView, 1573)), 2 * 760.375, 5e-3);
    // The float at 28 needs bytes 28 to 31 and only two of them came, so the old value stays; the
    // reading at 40 was not reached at all.
    EXPECT_EQ(Text(pView, 1589), "0.0123");
    EXPECT_EQ(Text(pView, 1598), "755.50");
}

TEST_F(AllReadingsViewTest, TheTenMmHgLineStaysHiddenForAViewMadeWithoutTheTransducer)
{
    auto without = Config(1, false);
    CAllReadingsViewHxxx* pHidden = Make(source.get(), without);
    for (UINT nID : {1603U, 1589U, 1599U, 1594U})
        EXPECT_FALSE(Visible(pHidden, nID)) << nID;
    EXPECT_TRUE(Visible(pHidden, 1588));
    EXPECT_TRUE(Visible(pHidden, 1602));
    // The unit is initialized later: the view keeps the line hidden.
    without->Set10mmHgTransducer(true);
    without->SetInitialized(true);
    const auto reply = MakeReply(1.0f);
    // A reply and a unit change both rewrite the lines; neither may bring the hidden controls
    // back.
    source->SendStatusBlock(reply.data(), static_cast<DWORD>(reply.size()));
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_KPA);
    for (UINT nID : {1603U, 1589U, 1599U, 1594U})
        EXPECT_FALSE(Visible(pHidden, nID)) << nID;
    // A view made now shows it.
    CAllReadingsViewHxxx* pShown = Make(source.get(), without);
    for (UINT nID : {1603U, 1589U, 1599U, 1594U})
        EXPECT_TRUE(Visible(pShown, nID)) << nID;
}

TEST_F(AllReadingsViewTest, TwoUnitsShareTheTableAndKeepTheirOwnReadings)
{
    const auto bytes = statustest::Encode(part);
    CStatusSrc second(nullptr, nullptr, bytes.data());
    CAllReadingsViewHxxx* pFirst = Make(source.get(), Config(1, true));
    CAllReadingsViewHxxx* pSecond = Make(&second, Config(2, true));
    // Both calls must return the same object: one table serves both views, while the readings stay
    // in the view.
    EXPECT_EQ(&CAllReadingsViewHxxx::AnalyzerLines(), &CAllReadingsViewHxxx::AnalyzerLines());
    EXPECT_EQ(CAllReadingsViewHxxx::AnalyzerLines().size(), 7U);
    const auto one = MakeReply(1.0f);
    const auto half = MakeReply(0.5f);
    source->SendStatusBlock(one.data(), static_cast<DWORD>(one.size()));
    second.SendStatusBlock(half.data(), static_cast<DWORD>(half.size()));
    EXPECT_EQ(Text(pFirst, 1570), "101.00");
    EXPECT_EQ(Text(pSecond, 1570), "50.50");
    // Lines are looked up by the ID of the first reading. Exact comparison works because 302.75
    // and 151.375 have exact binary forms.
    EXPECT_EQ(pFirst->GetLines().at(1572).second, 302.75);
    EXPECT_EQ(pSecond->GetLines().at(1572).second, 302.75 / 2);
    // The second view goes before its source.
    pSecond->GetViewWindow()->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(second.GetSinkCount(), 0);
}

} // namespace
