// The pressures, relative pressures and saturation pressures of the status
// views over a table of rounding edges: each is the text of the value
// class's display format (the format the reports print the same values
// with), unpadded, whether set on the view or carried in single precision
// through the status source. The expected texts are Python's "%.9f", "%.6f"
// and "%.3f" of the same doubles, a shown zero without its sign.
#include "StatusViewTestSupport.h"

#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/DisplayText.h"
#include "status/editors/FullStatusView.h"

using namespace statusviewtest;

namespace {

enum EColumn { PRESSURE, RELATIVE, PO };

struct SRow {
    EColumn column;
    double value;
    const char* shown;
};

// float(0.3) and float(228.000015): what the analyzer's single precision
// makes of a relative pressure of 0.3 and a pressure of 228 mmHg.
constexpr double kFloat03 = 0.30000001192092896;
constexpr double kFloat228 = 228.00001525878906;

const SRow kRows[] = {
    {RELATIVE, 0.2999995, "0.299999500"},
    {RELATIVE, 1e-7, "0.000000100"},
    {RELATIVE, -0.0, "0.000000000"},
    {RELATIVE, -1e-10, "0.000000000"},
    {RELATIVE, kFloat03, "0.300000012"},
    {RELATIVE, 1.0, "1.000000000"},
    {PRESSURE, 759.995, "759.995000"},
    {PRESSURE, 759.9999995, "759.999999"},
    {PRESSURE, kFloat228, "228.000015"},
    {PRESSURE, -1e-9, "0.000000"},
    {PRESSURE, -0.0, "0.000000"},
    {PRESSURE, -0.25, "-0.250000"},
    {PRESSURE, 1e12, "1000000000000.000000"},
    {PRESSURE, 1.5e20, "150000000000000000000.000000"},
    {PO, 759.995, "759.995"},
    {PO, 759.9995, "760.000"},
    {PO, -0.0004, "0.000"},
    {PO, 1e12, "1000000000000.000"},
};

class StatusValueTextTest : public StatusViewTest {
protected:
    CFullStatusView* Make()
    {
        auto* pView = new CFullStatusView(source.get(), pFrame, nullptr, CRect(0, 0, 1100, 600));
        Place(pView, 1100, 600);
        return pView;
    }
    static CStr Shared(const SRow& row)
    {
        switch (row.column) {
        case PRESSURE: return DisplayTextOf<DPressureAbs>(row.value);
        case RELATIVE: return DisplayTextOf<DPressureRel>(row.value);
        default: return DisplayTextOf<DPoPress>(row.value);
        }
    }
    static void Show(CGasAdsStatusView* pView, int nPort, const SRow& row)
    {
        switch (row.column) {
        case PRESSURE: pView->SetPortPressure(nPort, true, row.value, -1); break;
        case RELATIVE: pView->SetPortRelPressure(nPort, true, row.value, -1); break;
        default: pView->SetPortPo(nPort, true, row.value); break;
        }
    }
    static const CStr& Shown(CGasAdsStatusView* pView, int nPort, EColumn column)
    {
        const auto& port = *pView->GetPortData(nPort);
        return column == PRESSURE ? port.strPressure : column == RELATIVE ? port.strRelPressure : port.strPo;
    }
};

TEST_F(StatusValueTextTest, EveryRoundingEdgeShowsTheDisplayFormatsDigits)
{
    CFullStatusView* pView = Make();
    const char* headers[] = {"Pressure (mmHg)", "p/p°", "p° (mmHg)"};
    for (const SRow& row : kRows) {
        SCOPED_TRACE(testing::Message() << headers[row.column] << " " << row.value);
        EXPECT_EQ(U8(Shared(row)), row.shown);
        Show(pView, 1, row);
        EXPECT_EQ(U8(Shown(pView, 1, row.column)), row.shown);
        // What a screen reader reads of port 2.
        const std::string line = std::string(headers[row.column]) + ": " + row.shown + ";";
        const std::string text = U8(pView->GetShownText());
        const std::size_t at = text.find("\n2: ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find(line, at), std::string::npos) << text;
    }
}

TEST_F(StatusValueTextTest, AnalyzerReadingsInSinglePrecisionShowTheSameTexts)
{
    // The demonstration analyzer's reading of the 0.3 target on port 1:
    // 0.3 x 760 + 0 mmHg against a saturation pressure of 760 mmHg, each a
    // float in the status reply.
    RunningPort(part.ports[0]);
    part.ports[0].pressure = static_cast<float>(0.3f * 760.0f);
    part.ports[0].secondPressure = 0.3f;
    part.ports[0].satPressure = 759.995f;
    Send();
    CFullStatusView* pView = Make();
    EXPECT_EQ(U8(Shown(pView, 0, PRESSURE)), "228.000015");
    EXPECT_EQ(U8(Shown(pView, 0, RELATIVE)), "0.300000012");
    // float(759.995) is 759.994995117..., "%.3f" 759.995.
    EXPECT_EQ(U8(Shown(pView, 0, PO)), "759.995");
    // A negative zero from the analyzer shows as zero.
    part.ports[0].pressure = -0.0f;
    part.ports[0].secondPressure = -0.0f;
    Send();
    EXPECT_EQ(U8(Shown(pView, 0, PRESSURE)), "0.000000");
    EXPECT_EQ(U8(Shown(pView, 0, RELATIVE)), "0.000000000");
}

} // namespace
