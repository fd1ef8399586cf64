// The live graph of an analysis window's run: one curve per port, the
// pressure mode and scale with their stored options, the thermal-
// transpiration option only where the samples offer it, and the options
// dialog.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/GasAnalysisSamplesData.h"
#include "analysis/editors/GasReviewState.h"
#include "analysis/editors/GasAnalysisStateView.h"
#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "gas/MassSpecTable.h"
#include "core/SettingsFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "sample/SampleFileTestUtil.h"
#include "ui/statemachine/WindowTestSupport.h"

namespace {

using Graph = CGasAnalysisStateGraphView;

// Hosts the graph under test in a real frame window. A test fills m_pList through AddSample(), and
// Make() then builds a state over that list and a graph that gets only a raw pointer to the state.
// Options pass through the "Unit 1" section of the public settings file, which SetUp empties so
// that one test's stored keys do not reach the next.
class GasAnalysisGraphTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        smpfile::CSampleFileTest::SetUp();
        ASSERT_TRUE(m_Frame.CreateEx(0, u"TestFrame", u"Live", WS_OVERLAPPED, CRect(0, 0, 700, 500), nullptr, 0));
        m_Frame.ShowWindow(SW_SHOW);
        ProfileClearSection(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 1"));
    }
    void TearDown() override
    {
        // The order matters: the graph was made with this frame as parent and with a raw pointer
        // to m_pState, so the windows go and their messages are pumped before the state and the
        // list are released.
        m_Frame.DestroyWindow();
        platform::PumpMessages();
        m_pState.reset();
        m_pList.reset();
        CMassSpecTable::ReleaseTable();
        smpfile::CSampleFileTest::TearDown();
    }
    // A sample on the port with three points at 76, 152 and 228 mmHg.
    void AddSample(int nEntry, WORD nPort, const std::string& prefix = "port")
    {
        // The prefix lets one test make two different files for the same port, such as port1.SMP
        // and plain1.SMP.
        const std::string name = prefix + std::to_string(nPort) + ".SMP";
        MakeSample(name, name);
        // A failed ASSERT in this helper returns from the helper only; the calling test runs on.
        ASSERT_TRUE(m_pList->SetEntryFile(nEntry, Spec(name), true, false));
        std::shared_ptr<CGasAdsSample> pSample = m_pList->GetGasSampleEntry(nEntry);
        ASSERT_NE(nullptr, pSample);
        CGasAdsCollectedData& data = *pSample->GetGasAdsCollectedData();
        data.SetPortNumber(nPort);
        // With a Po of 760 the three points lie at the relative pressures 76/760 = 0.1, 0.2 and
        // 0.3.
        data.SetMeasuredPo(760.0, 0);
        // The quantity grows with the port, so curves can be told apart: port 1 gets 2, 4, 6 and
        // port 3 gets 6, 12, 18.
        for (WORD k = 0; k < 3; ++k)
            data.SetPoint(k, 76.0 * (k + 1), 2.0 * (k + 1) * nPort, 0, 1);
    }
    // Each call replaces m_pState and so destroys the state of an earlier graph; a test that calls
    // it twice must destroy the first graph's window before the second call.
    Graph* Make()
    {
        m_pState = std::make_unique<CGasReviewState>(nullptr, nullptr, m_pList);
        auto* pGraph = new Graph(&m_Frame, m_pState.get(), CRect(0, 0, 680, 460));
        // Attaching the unit is the step that reads the stored options, so any Store() meant for
        // the graph has to come before Make().
        pGraph->SetUnit(1);
        return pGraph;
    }
    // A null column gives an empty vector, because the loop condition tests the pointer before it
    // asks for the count.
    static std::vector<double> Column(const CDataSetColumn* pColumn)
    {
        std::vector<double> v;
        for (std::size_t i = 0; pColumn != nullptr && i < pColumn->GetCount(); ++i)
            v.push_back(pColumn->GetValue(i));
        return v;
    }
    static std::vector<double> X(Graph* pGraph, std::uint16_t n) { return Column(pGraph->GetCurve(n)->GetXDataSet()); }
    static CStr Stored(const char16_t* pszKey)
    {
        CStr text;
        ProfileGetStringNamed(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 1"), CStr(pszKey), text, 40,
                              CStr(u"<none>"));
        return text;
    }
    static void Store(const char16_t* pszKey, const char16_t* pszValue)
    {
        ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), CStr(u"Unit 1"), CStr(pszKey), CStr(pszValue));
    }

    CWnd m_Frame;
    std::shared_ptr<CGasAnalysisSamplesData> m_pList = std::make_shared<CGasAnalysisSamplesData>();
    std::unique_ptr<CGasReviewState> m_pState;
};

// The whole word must match, in upper or lower case. Other text gives absolute and logarithmic,
// the opposite of the relative and linear a graph has when no key is stored at all.
TEST(GasAnalysisGraphOptions, StoredTextsOfThePressureModeAndScale)
{
    const struct {
        const char16_t* pszText;
        Graph::ELiveGraphPressMode eMode;
    } modes[] = {{u"Relative", Graph::PRESS_RELATIVE}, {u"relative", Graph::PRESS_RELATIVE},
                 {u"RELATIVE", Graph::PRESS_RELATIVE}, {u"Absolute", Graph::PRESS_ABSOLUTE},
                 {u"Rel", Graph::PRESS_ABSOLUTE},      {u"", Graph::PRESS_ABSOLUTE}};
    for (const auto& c : modes)
        EXPECT_EQ(c.eMode, Graph::ParsePressMode(CStr(c.pszText))) << CStr(c.pszText).ToUtf8();
    const struct {
        const char16_t* pszText;
        Graph::ELiveGraphPressScale eScale;
    } scales[] = {{u"Linear", Graph::SCALE_LINEAR},
                  {u"lInEaR", Graph::SCALE_LINEAR},
                  {u"Log", Graph::SCALE_LOGARITHMIC},
                  {u"Logarithmic", Graph::SCALE_LOGARITHMIC},
                  {u"Lin", Graph::SCALE_LOGARITHMIC}};
    for (const auto& c : scales)
        EXPECT_EQ(c.eScale, Graph::ParsePressScale(CStr(c.pszText))) << CStr(c.pszText).ToUtf8();
}

TEST_F(GasAnalysisGraphTest, PortsOneAndThreeFillCurvesZeroAndTwo)
{
    AddSample(0, 1);
    AddSample(2, 3);
    Graph* pGraph = Make();
    // Two samples still make three curves: port 2 keeps an empty one, so that a curve's index
    // stays its port number less one.
    ASSERT_EQ(3, pGraph->GetCurveCount());
    // Without stored keys: relative and linear.
    EXPECT_EQ(Graph::PRESS_RELATIVE, pGraph->GetPressMode());
    EXPECT_EQ(Graph::SCALE_LINEAR, pGraph->GetPressScale());
    // The curves hold display values, so the expected pressures go through the same formatter
    // instead of being compared as raw numbers.
    const std::vector<double> expected = {DPressureRel::Formatter().ToDisplay(0.1),
                                          DPressureRel::Formatter().ToDisplay(0.2),
                                          DPressureRel::Formatter().ToDisplay(0.3)};
    for (std::uint16_t c : {0, 2}) {
        const std::vector<double> x = X(pGraph, c);
        ASSERT_EQ(3u, x.size()) << c;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[i], x[i], 1e-12) << c << " " << i;
        EXPECT_EQ(3u, pGraph->GetCurve(c)->GetYDataSet()->GetCount());
    }
    EXPECT_TRUE(X(pGraph, 1).empty());
    // The second port's quantities are three times the first's.
    const std::vector<double> y0 = Column(pGraph->GetCurve(0)->GetYDataSet());
    const std::vector<double> y2 = Column(pGraph->GetCurve(2)->GetYDataSet());
    // Only the order is checked, 6 against 2 for the first point, which needs no conversion to the
    // displayed unit.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_GT(y2[i], y0[i]);
    statetest::SavePicture(pGraph, "analysis_live_graph.png");
}

TEST_F(GasAnalysisGraphTest, TheModeMovesTheCurvesAndRecaptionsTheScaleDoesNot)
{
    AddSample(0, 1);
    Graph* pGraph = Make();
    const CStr relative = pGraph->GetXCaption();
    // The lambda is there because GetUnitsText hands its text back through a parameter, while the
    // format needs a value.
    EXPECT_EQ(FormatToStr(MakeFormatFromId(6700) % [] {
                  CStr units;
                  DPressureRel().GetUnitsText(units);
                  return units;
              }()),
              relative);
    // Only the scale differs from the starting options here, so a changed caption would have to
    // come from the scale.
    pGraph->ApplyOptions(0, Graph::PRESS_RELATIVE, Graph::SCALE_LOGARITHMIC);
    EXPECT_EQ(relative, pGraph->GetXCaption());
    EXPECT_FALSE(pGraph->GetGraph().GetAxis(CLiveGraphBase::kXAxisId)->IsLinear());
    EXPECT_EQ(CStr(u"Logarithmic"), Stored(u"LiveGraphPressScale"));
    // Now only the mode changes: x turns from the ratios 0.1, 0.2, 0.3 into the pressures 76, 152,
    // 228 in display units.
    pGraph->ApplyOptions(0, Graph::PRESS_ABSOLUTE, Graph::SCALE_LOGARITHMIC);
    EXPECT_NE(relative, pGraph->GetXCaption());
    const std::vector<double> x = X(pGraph, 0);
    ASSERT_EQ(3u, x.size());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(DPressureAbs::Formatter().ToDisplay(76.0 * static_cast<double>(i + 1)), x[i], 1e-9);
    EXPECT_EQ(CStr(u"Absolute"), Stored(u"LiveGraphPressMode"));
}

TEST_F(GasAnalysisGraphTest, StoredOptionsReplaceTheProgramsModeWhenTheGraphIsAttached)
{
    Store(u"LiveGraphPressMode", u"relative");
    Store(u"LiveGraphPressScale", u"Log");
    Graph::SetPressModeSource([] { return static_cast<int>(Graph::PRESS_ABSOLUTE); });
    AddSample(0, 1);
    // These are the steps of Make() written out, so that the mode can be looked at between the
    // constructor and SetUnit().
    m_pState = std::make_unique<CGasReviewState>(nullptr, nullptr, m_pList);
    auto* pGraph = new Graph(&m_Frame, m_pState.get(), CRect(0, 0, 680, 460));
    // The source is static and would reach later tests. The constructor has already taken its
    // mode, so it can be removed at once.
    Graph::SetPressModeSource(nullptr);
    EXPECT_EQ(Graph::PRESS_ABSOLUTE, pGraph->GetPressMode());
    pGraph->SetUnit(1);
    EXPECT_EQ(Graph::PRESS_RELATIVE, pGraph->GetPressMode());
    EXPECT_EQ(Graph::SCALE_LOGARITHMIC, pGraph->GetPressScale());
}

TEST_F(GasAnalysisGraphTest, ThermalTranspirationOnlyWhereTheSamplesOfferIt)
{
    Store(u"LiveGraphThermTrans", u"1");
    AddSample(0, 1);
    Graph* pOffered = Make();
    EXPECT_TRUE(pOffered->IsThermTransOffered());
    EXPECT_EQ(1, pOffered->GetThermTrans());
    // The next Make() destroys the state this graph was built on, so its window has to go first.
    pOffered->DestroyWindow();

    // A profile without the correction: the key is neither read nor written.
    UseCapabilities({1037, 1045, 1056});
    m_pList = std::make_shared<CGasAnalysisSamplesData>();
    AddSample(0, 1, "plain");
    Graph* pGraph = Make();
    EXPECT_FALSE(pGraph->IsThermTransOffered());
    EXPECT_EQ(0, pGraph->GetThermTrans());
    // A 7 is neither the 0 nor the 1 that the graph would store, so finding it again after
    // ApplyOptions proves that nothing was written.
    Store(u"LiveGraphThermTrans", u"7");
    pGraph->ApplyOptions(1, Graph::PRESS_RELATIVE, Graph::SCALE_LINEAR);
    EXPECT_EQ(0, pGraph->GetThermTrans());
    EXPECT_EQ(CStr(u"7"), Stored(u"LiveGraphThermTrans"));
    // Its check box is hidden in the options dialog; Cancel changes nothing.
    bool bHidden = false;
    // The handler is set before EditOptions(), which runs the modal dialog and returns only once
    // the handler has ended it. bHidden stays false if the handler never runs or the box is
    // missing.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        CWnd* pBox = dialog.GetDlgItem(Graph::IDC_THERM_TRANS);
        bHidden = pBox != nullptr && !pBox->IsWindowVisible();
        dialog.EndDialog(IDCANCEL);
    });
    pGraph->EditOptions();
    EXPECT_TRUE(bHidden);
    EXPECT_EQ(nullptr, pGraph->GetOptionsDialog());
}

TEST_F(GasAnalysisGraphTest, TheOptionsDialogAppliesItsCopiesOnOK)
{
    AddSample(0, 1);
    Graph* pGraph = Make();
    // Both clicks pick the opposite of the relative and linear options the graph starts with, so
    // each check after OK can pass only if that choice was carried over.
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        statetest::SavePicture(&dialog, "analysis_live_graph_options.png");
        EXPECT_TRUE(platform::test::ClickControl(&dialog, Graph::IDC_ABSOLUTE));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, Graph::IDC_LOGARITHMIC));
        EXPECT_TRUE(platform::test::ClickControl(&dialog, IDOK));
    });
    pGraph->EditOptions();
    EXPECT_EQ(Graph::PRESS_ABSOLUTE, pGraph->GetPressMode());
    EXPECT_EQ(Graph::SCALE_LOGARITHMIC, pGraph->GetPressScale());
    EXPECT_EQ(CStr(u"Absolute"), Stored(u"LiveGraphPressMode"));
}

} // namespace
