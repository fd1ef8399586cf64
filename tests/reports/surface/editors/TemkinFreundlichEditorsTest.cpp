// The option editors of the Temkin and Freundlich reports in a child frame
// of their own: the fields show the settings, the plot check boxes enable
// and disable their range fields, the Temkin heat below its lowest value is
// raised, the range fields keep to the limits that the records keep, and
// pictures of both forms.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

#include "reports/surface/editors/SurfaceEditors.h"
#include "support/WindowTest.h"
#include "core/UnitTables.h"
#include "platform/ui/Frame.h"
#include "reports/framework/ReportKinds.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/TemkinReportType.h"
#include "reports/surface/editors/TemkinFreundlichEditors.h"
#include "ui/Container.h"
#include "ui/ZVNumericEditField.h"
#include "SurfaceEditorTest.h"

using namespace wintest;

namespace {

class TemkinFreundlichEditorTest : public CSurfaceEditorTest {
protected:
    void SetUp() override
    {
        CSurfaceEditorTest::SetUp();
        InstallSurfaceEditors();
    }
    static CContainer* NewFrame() { return CSurfaceEditorTest::NewFrame(690, 550); }

    // The types outlive the frames, which go in TearDown.
    std::unique_ptr<CTemkin> m_pTemkin =
        std::make_unique<CTemkin>(nullptr, CFileSpec(), 3, *FindReportKind(RC_TEMKIN));
    std::unique_ptr<CFreundlich> m_pFreundlich =
        std::make_unique<CFreundlich>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FREUNDLICH));
};

TEST_F(TemkinFreundlichEditorTest, TemkinPlotCheckRulesItsRangeFields)
{
    m_pTemkin->m_dHeatOfAdsorption = 0.0001;
    m_pTemkin->m_temkinPlot.SelectFlag(2) = 0;
    m_pTemkin->m_temkinPlot.SelectFlag(3) = 0;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CTemkinEditor(*m_pTemkin, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    // The heat is raised to its lowest value before its field is made.
    EXPECT_EQ(m_pTemkin->m_dHeatOfAdsorption, 0.001);
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_CAPACITY));
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_HEAT));
    for (UINT nID : {IDC_FIT_PLOT_X_MIN, IDC_FIT_PLOT_Y_MAX, IDC_FIT_PLOT_OVERLAYS, IDC_FIT_PLOT_AUTO_X})
        EXPECT_TRUE(Enabled(pEditor, nID)) << nID;
    SaveShot(pFrame, "TemkinEditor.png");

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    platform::PumpMessages();
    EXPECT_EQ(m_pTemkin->m_wTemkinPlot, 0);
    for (UINT nID : {IDC_FIT_PLOT_X_MIN, IDC_FIT_PLOT_X_MAX, IDC_FIT_PLOT_Y_MIN, IDC_FIT_PLOT_Y_MAX,
                     IDC_FIT_PLOT_OVERLAYS, IDC_FIT_PLOT_AUTO_X, IDC_FIT_PLOT_AUTO_Y})
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;
    SaveShot(pFrame, "TemkinEditorPlotOff.png");
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT_AUTO_X));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_PLOT_X_MIN));
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_PLOT_X_UNIT));
    EXPECT_TRUE(Enabled(pEditor, IDC_FIT_PLOT_Y_MIN));
    // Off and on again: the automatic x axis keeps its range fields off.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_PLOT));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pEditor, IDC_FIT_PLOT_X_MIN));
    EXPECT_TRUE(Enabled(pEditor, IDC_FIT_PLOT_Y_MIN));
    // The isotherm plot is off: all its fields are.
    for (UINT nID : {IDC_FIT_ISO_OVERLAYS, IDC_FIT_ISO_AUTO_X, IDC_FIT_ISO_X_MIN, IDC_FIT_ISO_Y_MAX})
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;

    // The y range keeps to what the record's check keeps: no negative
    // minimum.
    auto* pYMin = dynamic_cast<CZVNumericEditField<double>*>(pEditor->GetField(IDC_FIT_PLOT_Y_MIN));
    ASSERT_NE(pYMin, nullptr);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_PLOT_Y_MIN), u"-100"));
    EXPECT_NE(pYMin->Validate(), FIELD_VALID);
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_PLOT_Y_MIN), u"20"));
    EXPECT_EQ(pYMin->Validate(), FIELD_VALID);
    pYMin->CommitFromText();
    EXPECT_EQ(m_pTemkin->m_temkinPlot.AxisLimits(0).y, 20.0);

    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_FIT_CAPACITY_CHECK));
    platform::PumpMessages();
    EXPECT_EQ(m_pTemkin->m_wCapacity, 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_FIT_CAPACITY));
}

TEST_F(TemkinFreundlichEditorTest, FreundlichFieldsTakeLogarithms)
{
    m_pFreundlich->m_freundlichPlot.SelectFlag(2) = 0;
    m_pFreundlich->m_wIsothermPlot = 1;
    CContainer* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pEditor = new CFreundlichEditor(*m_pFreundlich, pFrame);
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetField(IDC_FIT_HEAT), nullptr);
    auto* pXMin = dynamic_cast<CZVNumericEditField<double>*>(pEditor->GetField(IDC_FIT_PLOT_X_MIN));
    ASSERT_NE(pXMin, nullptr);
    const struct {
        const char16_t* text;
        bool bValid;
    } cases[] = {{u"-5", true}, {u"3", true}, {u"-5.1", false}, {u"3.01", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_PLOT_X_MIN), c.text));
        EXPECT_EQ(pXMin->Validate() == FIELD_VALID, c.bValid) << CStr(c.text).ToUtf8();
    }
    ASSERT_TRUE(platform::test::TypeText(pEditor, static_cast<int>(IDC_FIT_PLOT_X_MIN), u"-2"));
    pXMin->CommitFromText();
    EXPECT_EQ(m_pFreundlich->m_freundlichPlot.AxisLimits(0).x, -2.0);
    EXPECT_TRUE(Enabled(pEditor, IDC_FIT_ISO_AUTO_X));
    SaveShot(pFrame, "FreundlichEditor.png");

    // The report types open their editors through the installed creators.
    CContainer* pOther = NewFrame();
    ASSERT_NE(pOther, nullptr);
    EXPECT_TRUE(m_pFreundlich->Edit(pOther));
    CContainer* pThird = NewFrame();
    ASSERT_NE(pThird, nullptr);
    EXPECT_TRUE(m_pTemkin->Edit(pThird));
}

} // namespace
