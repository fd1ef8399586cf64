// The full status view fed through a real status source: the texts of each
// port as they arrive, the sink's mapping of run codes, active and
// no-second-values flags, the reformatting after a change of units, and the
// progress cells checked on the pixels of the painted view.
#include "StatusViewTestSupport.h"

#include <cstdlib>

#include "core/SettingsFile.h"
#include "core/UnitsType.h"
#include "platform/PrivateProfile.h"
#include "status/editors/FullStatusView.h"
#include "ui/DialogFonts.h"
#include "platform/ui/QtBridge.h"

#include <QStringList>
#include <QWidget>

using namespace statusviewtest;

namespace {

double PortNumber(const CStr& text)
{
    return std::strtod(text.ToUtf8().c_str(), nullptr);
}

class FullStatusViewTest : public StatusViewTest {
protected:
    CFullStatusView* Make()
    {
        auto* pView = new CFullStatusView(source.get(), pFrame, nullptr, CRect(0, 0, 1100, 600));
        Place(pView, 1100, 600);
        return pView;
    }
    static const CGasAdsStatusView::SPortData& Port(CGasAdsStatusView* pView, int nPort)
    {
        return *pView->GetPortData(nPort);
    }
    // The progress cells of the first port block, as the view lays them out.
    struct SCells {
        int top = 0;
        int bottom = 0;
        std::array<int, 5> edges{};
    };
    static SCells Cells(CGasAdsStatusView* pView, int nPort)
    {
        const auto& m = CGasAdsStatusView::Metrics();
        CRect client;
        pView->GetClientRect(&client);
        const CRect block(2 * m.W, 0, client.right - 2 * m.W, 0);
        const auto stops = CGasAdsStatusView::ColumnStops(block);
        SCells cells;
        // Each block is as tall as what it draws (measured by drawing the
        // first block) plus 10 pixels.
        const int nBlock = 2 * m.H + m.W / 4 + m.H + m.W / 4 + 2 * m.H + m.H / 2 + 1 + m.H + 10;
        cells.top = m.H / 2 + nPort * nBlock;
        cells.bottom = cells.top + 2 * m.H;
        cells.edges = {block.left + 2 * m.W + m.W, stops[1], stops[2], stops[3], stops[4]};
        return cells;
    }
};

TEST_F(FullStatusViewTest, ElapsedTimeShowsMinutesAndSecondsOnlyForActivePortsInProgress)
{
    part.ports[0] = {};
    part.ports[0].bActive = 1;
    part.ports[0].bInProgress = 1;
    part.ports[0].nTime = 65;
    part.ports[1].bActive = 1;
    part.ports[1].bInProgress = 1;
    part.ports[1].nTime = 0;
    part.ports[2].bActive = 0;
    part.ports[2].bInProgress = 1;
    part.ports[2].nTime = 65;
    Send();
    CFullStatusView* pView = Make();
    EXPECT_EQ(U8(Port(pView, 0).strElapsed), "1:05");
    EXPECT_EQ(U8(Port(pView, 1).strElapsed), "0:00");
    EXPECT_EQ(U8(Port(pView, 2).strElapsed), "");
    // Arriving with later replies: minutes beyond an hour stay minutes; a
    // port that stops being in progress empties its time.
    part.ports[0].nTime = 3 * 3600 + 9;
    part.ports[1].bInProgress = 0;
    Send();
    EXPECT_EQ(U8(Port(pView, 0).strElapsed), "180:09");
    EXPECT_EQ(U8(Port(pView, 1).strElapsed), "");
}

TEST_F(FullStatusViewTest, SampleTextFollowsLoadedFlagAndSecuredMode)
{
    CFullStatusView* pView = Make();
    source->SetPortSample(0, 1, CStr(u"/data/a.SMP"), CStr(u"Alumina 12"), 0);
    source->SetPortSample(1, 0, CStr(u"/data/b.SMP"), CStr(u"Silica"), 0);
    // The sample is named by its identification; the file name only stands
    // in for a sample without one.
    EXPECT_EQ(U8(Port(pView, 0).strSample), "Alumina 12");
    EXPECT_EQ(U8(Port(pView, 1).strSample), "");
    source->SetPortSample(1, 1, CStr(u"/data/b.SMP"), CStr(), 0);
    EXPECT_EQ(U8(Port(pView, 1).strSample), "/data/b.SMP");
    SetOptionKey(kOptionKeySecuredMode);
    source->SetPortSample(2, 1, CStr(u"/data/c.SMP"), CStr(u"Carbon"), 0);
    EXPECT_EQ(U8(Port(pView, 2).strSample), "Carbon");
    source->SetPortSample(1, 1, CStr(u"/data/b.SMP"), CStr(), 0);
    EXPECT_EQ(U8(Port(pView, 1).strSample), "");
    // A loaded port that is cleared again.
    source->SetPortSample(0, 0, CStr(u"/data/a.SMP"), CStr(u"Alumina 12"), 0);
    EXPECT_EQ(U8(Port(pView, 0).strSample), "");
}

TEST_F(FullStatusViewTest, RunCodesMapToPhasesAndTheirCells)
{
    struct SCase {
        BYTE nRunCode;
        DWORD nRunValue;
        int nPhase;
        std::array<WORD, 4> cells;
    };
    const SCase cases[] = {
        {0, 0x00050020, 0, {0, 0, 0, 0}},      {1, 0x00050020, 1, {32, 0, 0, 0}},
        {2, 0x00000063, 2, {100, 99, 0, 0}},   {3, 0x00010028, 5, {100, 100, 100, 40}},
        {4, 0x00000010, 0, {0, 0, 0, 0}},      {255, 0x00000010, 0, {0, 0, 0, 0}},
    };
    CFullStatusView* pView = Make();
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.nRunCode));
        part.ports[1].nRunCode = c.nRunCode;
        part.ports[1].nRunValue = c.nRunValue;
        Send();
        const auto& port = Port(pView, 1);
        EXPECT_EQ(port.nPhase, c.nPhase);
        EXPECT_EQ(U8(port.strPhase), U8(CStr(UINT(24251 + c.nPhase))));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CGasAdsStatusView::GetCellPercent(port, i), c.cells[static_cast<size_t>(i)]) << i;
    }
    // The analyzer's record says 2 while it takes the points and 3 while it
    // finishes: the texts say so, and the message of a running port tells
    // that the analysis runs.
    part.ports[1].nRunCode = 2;
    part.ports[1].nMessage = CStatusSrc::kPreparedMessage;
    Send();
    EXPECT_EQ(U8(Port(pView, 1).strPhase), "Measuring");
    EXPECT_EQ(U8(Port(pView, 1).strMessage), "Sample prepared; analysis in progress.");
    part.ports[1].nRunCode = 3;
    Send();
    EXPECT_EQ(U8(Port(pView, 1).strPhase), "Finishing");
    // Phases beyond the table fill the cells below them.
    pView->SetPortPhase(0, 4, false, 50);
    EXPECT_EQ(U8(Port(pView, 0).strPhase), U8(CStr(UINT(24255))));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CGasAdsStatusView::GetCellPercent(Port(pView, 0), i), (std::array<WORD, 4>{100, 100, 100, 0})[i]);
}

TEST_F(FullStatusViewTest, AScreenReaderReadsEachPortsPhaseAndMessageAsShown)
{
    CFullStatusView* pView = Make();
    QWidget* pWidget = platform::WidgetOf(pView->GetSafeHwnd());
    ASSERT_NE(pWidget, nullptr);
    struct SCase {
        BYTE nRunCode;
        const char* pszPhase;
    };
    for (const SCase& c : {SCase{1, "Preparing"}, SCase{2, "Measuring"}, SCase{3, "Finishing"}, SCase{0, "Idle"}}) {
        SCOPED_TRACE(c.pszPhase);
        part.ports[1].nRunCode = c.nRunCode;
        part.ports[1].nMessage = CStatusSrc::kPreparedMessage;
        Send();
        const QStringList lines = pWidget->accessibleDescription().split(u'\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(U8(pView->GetShownText()), lines.join(u'\n').toStdString());
        EXPECT_TRUE(lines[1].startsWith("2: Sample: ")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains(QString("; Phase: ") + c.pszPhase + ";")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].endsWith("; Message: " + QString::fromStdString(U8(Port(pView, 1).strMessage))))
            << lines[1].toStdString();
    }
}

TEST_F(FullStatusViewTest, PaintedCellsShowPhaseFiveAndTurnRedWhileHeld)
{
    part.ports[0].nRunCode = 3;
    part.ports[0].nRunValue = 50;
    part.ports[0].nMessage = CStatusSrc::kPreparedMessage;
    Send();
    CFullStatusView* pView = Make();
    const SCells cells = Cells(pView, 0);
    const int y = cells.top + 3;
    {
        CShot shot(pView, "full_status_phase5.png");
        ASSERT_TRUE(shot.ok);
        EXPECT_EQ(shot.Pixel(cells.edges[0] + 3, y), RGB(0, 128, 0));
        EXPECT_EQ(shot.Pixel(cells.edges[1] + 3, y), RGB(0, 0, 128));
        EXPECT_EQ(shot.Pixel(cells.edges[2] - 3, y), RGB(0, 0, 128));   // the third cell has no width
        // The last cell filled to 50 %, white beyond.
        const int nSplit = cells.edges[3] + (cells.edges[4] - cells.edges[3]) * 50 / 100;
        EXPECT_EQ(shot.Pixel(cells.edges[3] + 3, y), RGB(90, 90, 90));
        EXPECT_EQ(shot.Pixel(nSplit - 2, y), RGB(90, 90, 90));
        EXPECT_EQ(shot.Pixel(nSplit + 2, y), RGB(255, 255, 255));
        EXPECT_EQ(shot.Pixel(cells.edges[4] - 3, y), RGB(255, 255, 255));
        // The background beside the block.
        EXPECT_EQ(shot.Pixel(2, 2), RGB(255, 255, 255));
    }
    part.ports[0].bHeld = 1;
    part.ports[0].nRunValue = 100;
    Send();
    const auto& port = Port(pView, 0);
    EXPECT_EQ(U8(port.strPhase), U8(CStr(UINT(24205))));
    EXPECT_EQ(U8(CGasAdsStatusView::GetShownMessage(port)), "Held: " + U8(CStr(UINT(13243))));
    Paint(pView);
    CShot shot(pView, "full_status_held.png");
    ASSERT_TRUE(shot.ok);
    for (int i : {0, 1, 3})
        EXPECT_EQ(shot.Pixel(cells.edges[static_cast<size_t>(i)] + 3, y), RGB(192, 0, 0)) << i;
    EXPECT_EQ(shot.Pixel(cells.edges[4] - 3, y), RGB(192, 0, 0));
    // The other ports' first cells stay empty (white).
    EXPECT_EQ(shot.Pixel(cells.edges[0] + 3, Cells(pView, 1).top + 3), RGB(255, 255, 255));
}

TEST_F(FullStatusViewTest, NoSecondValuesEmptiesRelativePressureAndPoOfThatPortOnly)
{
    for (SPortStatus& p : part.ports)
        RunningPort(p);
    Send();
    CFullStatusView* pView = Make();
    source->SetPortSample(1, 1, CStr(u"b.SMP"), CStr(u"b"), 1);
    Send();
    part.ports[1].pressure = 153.0f;
    part.ports[0].pressure = 153.0f;
    part.ports[1].satPressure = 762.0f;
    Send();
    EXPECT_NEAR(PortNumber(Port(pView, 1).strPressure), 153.0, 1e-6);
    EXPECT_EQ(U8(Port(pView, 1).strRelPressure), "");
    EXPECT_EQ(U8(Port(pView, 1).strPo), "");
    EXPECT_NEAR(PortNumber(Port(pView, 0).strRelPressure), 0.2, 1e-7);
    EXPECT_NEAR(PortNumber(Port(pView, 0).strPo), 761.25, 1e-6);
    EXPECT_NEAR(PortNumber(Port(pView, 2).strRelPressure), 0.2, 1e-7);
    EXPECT_NEAR(PortNumber(Port(pView, 2).strPo), 761.25, 1e-6);
}

TEST_F(FullStatusViewTest, PressureUnitChangeReformatsEveryPortAndTheHeaders)
{
    for (SPortStatus& p : part.ports)
        RunningPort(p);
    part.ports[2].bPressuresValid = 0;
    part.ports[2].bSatPressureValid = 0;
    Send();
    // Samples whose p° the analyzer measures: the readings as they come.
    for (int p = 0; p < 3; ++p)
        source->SetPortSample(p, 1, CStr(u"s.SMP"), CStr(u"s"), 0, SPortSampleBasis{0.0});
    CFullStatusView* pView = Make();
    EXPECT_EQ(U8(pView->GetColumnHeader(2)), "Pressure (mmHg)");
    EXPECT_EQ(U8(pView->GetColumnHeader(3)), "p/p°");
    EXPECT_EQ(U8(pView->GetColumnHeader(4)), "Analyzer (cm³/g STP)");
    EXPECT_EQ(U8(pView->GetColumnHeader(5)), "p° (mmHg)");
    EXPECT_NEAR(PortNumber(Port(pView, 0).strPressure), 152.25, 1e-6);
    const std::string quantity = U8(Port(pView, 0).strQuantity);

    // kPa, and the P/Po symbols: no new reply.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_KPA);
    CBaseUnits::Instance().SetActiveUnit(GasPressureSym_T::Instance(), UNIT_SYM_38);
    constexpr double kKPaPerMmHg = 0.1333224;
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(PortNumber(Port(pView, p).strPressure), 152.25 * kKPaPerMmHg, 5e-4);
        EXPECT_NEAR(PortNumber(Port(pView, p).strPo), 761.25 * kKPaPerMmHg, 5e-3);
        // The relative pressure is no pressure: the unit leaves it alone.
        EXPECT_NEAR(PortNumber(Port(pView, p).strRelPressure), 0.2, 1e-7);
        EXPECT_EQ(U8(Port(pView, p).strQuantity), quantity);
    }
    EXPECT_EQ(U8(Port(pView, 2).strPressure), "");
    EXPECT_EQ(U8(Port(pView, 2).strRelPressure), "");
    EXPECT_EQ(U8(Port(pView, 2).strPo), "");
    EXPECT_EQ(U8(pView->GetColumnHeader(2)), "Pressure (kPa)");
    EXPECT_EQ(U8(pView->GetColumnHeader(3)), "P/Po");
    EXPECT_EQ(U8(pView->GetColumnHeader(5)), "Po (kPa)");
    // A quantity unit of mmol/g.
    CBaseUnits::Instance().SetActiveUnit(GasAmountAdsorbed_T::Instance(), UNIT_MMOL_G);
    EXPECT_NEAR(PortNumber(Port(pView, 0).strQuantity), 61.5 / 22.4141, 5e-4);
    EXPECT_EQ(U8(pView->GetColumnHeader(4)), "Analyzer (mmol/g)");
}

TEST_F(FullStatusViewTest, ReadingsAreShownAgainstTheBasisOfThePortsSample)
{
    // Every port reads 152.25 mmHg, the analyzer's p/p° 0.2 over its own p°
    // of 761.25 mmHg, and the analyzer's quantity 61.5 cm³/g STP.
    for (SPortStatus& p : part.ports)
        RunningPort(p);
    Send();
    CFullStatusView* pView = Make();
    struct SCase {
        int nPort;
        SPortSampleBasis basis;
        const char* pszRelative;
        const char* pszPo;
    };
    const SCase cases[] = {
        // An entered p° of 760 mmHg: p/p° and p° those of the sample's
        // reports.
        {0, {760.0}, "0.200328947", "760.000"},
        // The analyzer's own p° in use.
        {1, {0.0}, "0.200000003", "761.250"},
        {2, {745.5}, "0.204225352", "745.500"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nPort);
        source->SetPortSample(c.nPort, 1, CStr(u"x.SMP"), CStr(u"x"), 0, c.basis);
        const auto& port = Port(pView, c.nPort);
        EXPECT_EQ(U8(port.strPressure), "152.250000");
        EXPECT_EQ(U8(port.strRelPressure), c.pszRelative);
        EXPECT_EQ(U8(port.strPo), c.pszPo);
        // The analyzer's quantity is per gram already: shown as it comes.
        EXPECT_EQ(U8(port.strQuantity), "61.5000");
    }
    // New readings are shown against the same basis.
    part.ports[0].pressure = 380.0f;
    part.ports[0].quantity = 28.5f;
    Send();
    EXPECT_EQ(U8(Port(pView, 0).strRelPressure), "0.500000000");
    EXPECT_EQ(U8(Port(pView, 0).strQuantity), "28.5000");
    EXPECT_EQ(U8(Port(pView, 0).strPo), "760.000");
    // The run over, the port is cleared: its last readings are still the
    // sample's and keep their basis, also for a view made afterwards.
    source->SetPortSample(0, 0, CStr(), CStr(), 0);
    EXPECT_EQ(U8(Port(pView, 0).strPo), "760.000");
    EXPECT_EQ(source->GetPortSampleBasis(0).poInUse, 760.0);
    auto* pLater = new CFullStatusView(source.get(), pFrame, nullptr, CRect(0, 0, 1100, 600));
    Place(pLater, 1100, 600);
    EXPECT_EQ(U8(Port(pLater, 0).strRelPressure), "0.500000000");
    EXPECT_EQ(U8(Port(pLater, 0).strQuantity), "28.5000");
    EXPECT_EQ(U8(Port(pLater, 0).strPo), "760.000");
    // A value the analyzer marks not valid stays empty whatever the basis.
    part.ports[0].bQuantityValid = 0;
    part.ports[0].bSatPressureValid = 0;
    Send();
    EXPECT_EQ(U8(Port(pView, 0).strQuantity), "");
    EXPECT_EQ(U8(Port(pView, 0).strPo), "");
}

// The quantity column shows the analyzer's item (the float at 36 of the
// port's status) as the analyzer reports it, per gram of the sample, in the
// quantity unit the user chose: the analyzer figures it from the mass of
// the port's parameter block, so an item of 12.5 reads 12.5 whatever the
// sample weighs (divided once more by a mass of 0.25 g it read 50).
TEST_F(FullStatusViewTest, TheQuantityColumnShowsTheAnalyzersItemAsItComes)
{
    for (SPortStatus& p : part.ports)
        RunningPort(p);
    const struct {
        int nPort;
        float item;
        const char* pszShown;
    } cases[] = {{0, 12.5f, "12.5000"}, {1, 0.0f, "0.0000"}, {2, 1234.5f, "1234.5000"}};
    for (const auto& c : cases)
        part.ports[static_cast<std::size_t>(c.nPort)].quantity = c.item;
    Send();
    CFullStatusView* pView = Make();
    // The analysis puts each port's sample on the source with its basis.
    for (const auto& c : cases)
        source->SetPortSample(c.nPort, 1, CStr(u"q.SMP"), CStr(u"q"), 0, SPortSampleBasis{760.0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPort);
        EXPECT_EQ(U8(Port(pView, c.nPort).strQuantity), c.pszShown);
    }
    CBaseUnits::Instance().SetActiveUnit(GasAmountAdsorbed_T::Instance(), UNIT_MMOL_G);
    EXPECT_NEAR(PortNumber(Port(pView, 0).strQuantity), 12.5 / 22.4141, 5e-4);
}

TEST_F(FullStatusViewTest, ProgressAndFixedPrecisionTexts)
{
    CFullStatusView* pView = Make();
    pView->SetPortProgress(0, true, 3, 17);
    EXPECT_EQ(U8(Port(pView, 0).strProgress), "3 of 17");
    pView->SetPortProgress(0, true, 4, 0);
    EXPECT_EQ(U8(Port(pView, 0).strProgress), "4");
    pView->SetPortProgress(0, false, 4, 9);
    EXPECT_EQ(U8(Port(pView, 0).strProgress), "");
    // A fixed precision writes the bare value, whatever the unit.
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_KPA);
    pView->SetPortPressure(1, true, 12.3456, 2);
    EXPECT_EQ(U8(Port(pView, 1).strPressure), "12.35");
    pView->SetPortRelPressure(1, true, 0.5, 0);
    EXPECT_EQ(U8(Port(pView, 1).strRelPressure), "0");
    CBaseUnits::Instance().SetActiveUnit(GasPressure_T::Instance(), UNIT_MMHG);
    EXPECT_EQ(U8(Port(pView, 1).strPressure), "12.35");
    // Ports without a record are dropped.
    pView->SetPortMessage(3, CStr(u"x"));
    pView->SetPortMessage(-1, CStr(u"x"));
    EXPECT_EQ(pView->GetPortData(3), nullptr);
}

TEST_F(FullStatusViewTest, ColoursComeFromTheUnitAndSizeFromTheFont)
{
    const std::u16string settings = MakePublicSettingsFileSpec().GetPath().ToU16String();
    platform::WriteProfileString(settings, u"Unit 3", u"Serial", u"DEMO7");
    platform::WriteProfileString(settings, u"Unit 3", u"ForeColor", u"255 255 0");
    platform::WriteProfileString(settings, u"Unit 3", u"BackColor", u"0 0 96");
    auto config = CreateHaldenConfig(3);
    auto* pView = new CFullStatusView(source.get(), pFrame, config, CRect(0, 0, 900, 500));
    Place(pView, 900, 500);
    EXPECT_EQ(pView->GetTextColour(), RGB(255, 255, 0));
    EXPECT_EQ(pView->GetBackgroundColour(), RGB(0, 0, 96));
    CShot shot(pView, "full_status_colours.png");
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.Pixel(2, 2), RGB(0, 0, 96));
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    EXPECT_EQ(pView->GetPreferredWidth(), 122 * tm.tmAveCharWidth);
    EXPECT_EQ(pView->GetPreferredHeight(), 8 * (tm.tmHeight + tm.tmExternalLeading) * 3);
    // The sink is registered for the view's life.
    EXPECT_EQ(source->GetSinkCount(), 1);
    pView->GetViewWindow()->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(source->GetSinkCount(), 0);
}

} // namespace
