// The surface-area selector (template 11154) on saved samples: the opening
// choice, the thickness-curve file it writes, and the samples it refuses.
#include "sample/editors/SurfaceAreaSelector.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "gas/MassSpecTable.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/surface/BETFit.h"
#include "reports/surface/BETReportType.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/editors/PartEditorTestUtil.h"
#include "storage/FileSubsystem.h"
#include "storage/PostWatch.h"
#include "support/MainWindow.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"
#include "ui/ZVField.h"
#include "ui/ZVViewFrame.h"
#include "ui/ZVRadioField.h"

namespace fs = std::filesystem;
using halden::test::CBETTypeDouble;
using halden::test::CLangmuirTypeDouble;
using halden::test::CPostWatch;
using halden::test::CSmallLengthUnit;
using halden::test::SAreaTypeRecord;

namespace {

// cm³ STP per mmol of gas.
constexpr double kCm3PerMmol = 22.414;
constexpr double kDensityConversion = 0.0015468;   // the default adsorptive's
// MakeIsothermSample turns relative pressures into absolute ones with this. The first test expects
// the same relative pressures back although no saturation pressure is set on the sample, so it has
// to agree with the one the sample already holds.
constexpr double kPo = 760.0;

using halden::test::SIsothermPoint;

// The MCM-41 N2 77 K isotherm: the adsorption branch first, then the
// desorption branch.
std::vector<SIsothermPoint> ReadIsotherm()
{
    return halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json");
}

// The number of points up to and including the highest relative pressure.
std::size_t AdsorptionCount(const std::vector<SIsothermPoint>& points)
{
    std::size_t top = 0;
    // Starts at 1 because point 0 is the first candidate. The strict comparison keeps the first of
    // equal maxima. For p = 0.1, 0.5, 0.9, 0.4 the top index is 2 and the count is 3.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].p > points[top].p)
            top = i;
    // With no points, top is still 0, so top + 1 would count a point that is not there.
    return points.empty() ? 0 : top + 1;
}

// Reads number pairs until something fails to parse; a last number without a partner is dropped. A
// CR is plain white space to the stream, so line ends are not checked here but through CountCrLf.
std::vector<std::pair<double, double>> ParseCurve(const std::string& text)
{
    std::vector<std::pair<double, double>> rows;
    std::istringstream is(text);
    // The decimal point must parse the same way whatever the global C++ locale is.
    is.imbue(std::locale::classic());
    double p = 0.0;
    double t = 0.0;
    while (is >> p >> t)
        rows.emplace_back(p, t);
    return rows;
}

// Counts complete line ends only: "a\r\nb\r\n" gives 2, while a bare LF or a last line without CR
// LF adds nothing. Stepping by 2 moves past the pair just found.
std::size_t CountCrLf(const std::string& text)
{
    std::size_t lines = 0;
    for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++lines;
    return lines;
}

std::string WindowText(CWnd& dlg, UINT id)
{
    CWnd* pWnd = dlg.GetDlgItem(static_cast<int>(id));
    return pWnd != nullptr ? CStr(pWnd->GetWindowText()).ToUtf8() : std::string("<none>");
}

// False means disabled or not there at all; true needs both an existing control and an enabled
// one.
bool Enabled(CWnd& dlg, UINT id)
{
    CWnd* pWnd = dlg.GetDlgItem(static_cast<int>(id));
    return pWnd != nullptr && pWnd->IsWindowEnabled() != FALSE;
}

// Gives each test a visible parent window for the dialog. The file subsystem with its report types
// is optional: tests that skip RegisterAreaTypes run the selector with no BET or Langmuir type.
class SurfaceAreaSelectorTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        platform::EnsureWindowSystem();
        // The BET report test reads the shown area with strtod, which takes its decimal point from
        // the C locale.
        std::setlocale(LC_ALL, "C");
        m_pTop = new CWnd();
        m_pTop->CreateEx(0, nullptr, u"Samples", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr,
                         0);
        // Lets the messages of the window's creation be handled before a test opens a dialog over
        // it.
        platform::PumpMessages();
    }
    void TearDown() override
    {
        m_pTop->DestroyWindow();
        delete m_pTop;
        platform::PumpMessages();
        // Runs ahead of the base TearDown because the gas table must go while the managers it was
        // made through still exist.
        ResetFiles();
        smpfile::CSampleFileTest::TearDown();
    }

    // The program-wide gas table, made through a file manager of this test,
    // goes before the managers.
    void ResetFiles()
    {
        CMassSpecTable::ReleaseTable();
        // Null in tests that registered nothing; resetting an empty pointer does nothing.
        m_pFiles.reset();
    }

    // A file subsystem whose registered report list holds the BET and
    // Langmuir stand-ins with these areas (a negative area: no such type);
    // bRealBET puts the program's BET report type in place of the BET
    // stand-in.
    void RegisterAreaTypes(double dBET, double dLangmuir, bool bRealBET = false)
    {
        // The new subsystem is built before the assignment destroys the old one. A test that
        // registers more than once therefore calls ResetFiles first, so that two are not alive
        // together.
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"Model"));
        auto pList = std::make_unique<ReportList>();
        pList->SetOwning(1);
        m_pBET = std::make_shared<SAreaTypeRecord>();
        m_pLangmuir = std::make_shared<SAreaTypeRecord>();
        m_pBET->dArea = dBET;
        m_pLangmuir->dArea = dLangmuir;
        if (bRealBET)
            pList->Add(new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
        else if (dBET >= 0.0)
            pList->Add(new CBETTypeDouble(m_pBET));
        if (dLangmuir >= 0.0)
            pList->Add(new CLangmuirTypeDouble(m_pLangmuir));
        // The pointer is released only after registration succeeded; on failure the assertion
        // returns early and the unique_ptr still frees the list. The assertion leaves this helper
        // only, not the calling test.
        ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CFileSubsystem::kSampleDataId, pList.get()));
        (void)pList.release();
    }

    // A saved sample holding the first n points of the isotherm (all for
    // -1), with the mass and status.
    void MakeIsothermSample(const std::string& name, double mass, WORD status, int n = -1)
    {
        const std::vector<SIsothermPoint> points = ReadIsotherm();
        // Pins the measured data: the tests rely on 67 points in all and 41 on the adsorption
        // branch, so a changed data file fails here first.
        ASSERT_EQ(points.size(), 67U);
        const std::size_t nAds = AdsorptionCount(points);
        ASSERT_EQ(nAds, 41U);
        // A count of 20 stays inside the 41 adsorption points and so yields 20 curve lines; 0
        // makes a sample without points.
        const std::size_t count = n < 0 ? points.size() : static_cast<std::size_t>(n);
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        sample->GetGasAdsSmpInfo()->GetSampleMassBlock().SetMass(DSampleMass(mass));
        CGasAdsCollectedData* pData = sample->GetGasAdsCollectedData();
        ASSERT_NE(pData, nullptr);
        for (std::size_t i = 0; i < count; ++i) {
            // The sample stores absolute pressures and amounts, so both columns are converted from
            // p/Po and mmol/g: p = 0.05 becomes 38, and 1 mmol/g becomes 22.414 cm³ STP/g before
            // QuantityToAmount.
            const double pressure = points[i].p * kPo;
            const double perGram = points[i].q * kCm3PerMmol;
            // The last argument marks the branch: 1 for the first 41 points, 0 for the 26
            // desorption points after them.
            pData->SetPoint(static_cast<WORD>(i), pressure, pData->QuantityToAmount(perGram, pressure), 0,
                            i < nAds ? 1 : 0);
        }
        sample->SetStatus(status);
        // The empty spec writes the sample back to the file it was opened as, which the tests then
        // reopen by name.
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }

    CFileSpec Target(const std::string& name) const { return Spec(name); }

    // Owned here: made in SetUp, then destroyed and deleted in TearDown.
    CWnd* m_pTop = nullptr;
    // The curves' thicknesses in Å.
    CSmallLengthUnit m_Angstrom{1};
    // Stays null until RegisterAreaTypes is called.
    std::unique_ptr<CFileSubsystem> m_pFiles;
    // Made by each RegisterAreaTypes call even when the matching type is left out of the list, so
    // its counts mean something only if the type was registered.
    std::shared_ptr<SAreaTypeRecord> m_pBET;
    std::shared_ptr<SAreaTypeRecord> m_pLangmuir;
};

TEST_F(SurfaceAreaSelectorTest, TheSampleHoldsTheIsothermPerGram)
{
    MakeIsothermSample("mcm41.SMP", 0.5, 1);
    auto sample = Open("mcm41.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    GAD dataSet(sample.get());
    EXPECT_EQ(sample->PrepareDataSet(dataSet), 0);
    const std::vector<SIsothermPoint> points = ReadIsotherm();
    // The prepared set keeps both branches, not just the 41 adsorption points that end up in a
    // curve.
    ASSERT_EQ(dataSet.GetPoints().GetCount(), points.size());
    EXPECT_EQ(dataSet.GetBranchCount(0), 41);
    EXPECT_EQ(dataSet.GetProperty(GAD::PROP_SAMPLE_MASS), 0.5);
    EXPECT_EQ(dataSet.GetProperty(GAD::PROP_DENSITY_CONVERSION), kDensityConversion);
    for (WORD i = 0; i < points.size(); ++i) {
        const CPressureData& row = dataSet.GetPoints().GetAt(i);
        EXPECT_NEAR(row.GetValue(1), points[i].p, 1e-12) << i;
        // Column 3 is the amount for the whole sample, so the mass is divided out: at 0.5 g, 1
        // mmol/g is held as 11.207 and gives 22.414 per gram.
        EXPECT_NEAR(row.GetValue(3) / 0.5, points[i].q * kCm3PerMmol, 1e-9) << i;
    }
}

TEST_F(SurfaceAreaSelectorTest, UserAreaWritesTheThicknessCurveWithAScreenshot)
{
    MakeIsothermSample("mcm41.SMP", 0.5, 1);
    const CFileSpec target = Target("mcm41.THK");
    // Watches from before the dialog opens, so a message posted at any stage of the run is
    // counted.
    CPostWatch posts;
    bool bOpened = false;
    // Has to be queued before the selector runs: RunSurfaceAreaSelector does not return until the
    // dialog closes, and this callback is what closes it. The locals captured by reference outlive
    // that call.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        bOpened = true;
        auto& d = static_cast<SurfaceAreaSelector&>(dlg);
        EXPECT_TRUE(d.HasSample());
        // No BET or Langmuir report type: the entered area only.
        EXPECT_EQ(d.GetAreaType(), SurfaceAreaSelector::AREA_USER);
        EXPECT_EQ(WindowText(d, SurfaceAreaSelector::IDC_BET_VALUE), "--");
        EXPECT_EQ(WindowText(d, SurfaceAreaSelector::IDC_LANGMUIR_VALUE), "--");
        EXPECT_FALSE(Enabled(d, SurfaceAreaSelector::IDC_BET));
        EXPECT_FALSE(Enabled(d, SurfaceAreaSelector::IDC_LANGMUIR));
        EXPECT_TRUE(Enabled(d, SurfaceAreaSelector::IDC_USER_VALUE));
        EXPECT_TRUE(platform::test::ClickControl(&d, SurfaceAreaSelector::IDC_USER));
        // The user moves into the field and types the area.
        CZVField* pField = d.FindField(SurfaceAreaSelector::IDC_USER_VALUE);
        ASSERT_NE(pField, nullptr);
        pField->SetFocus();
        // The focus change is handled before any key arrives, as it would be for a real user.
        platform::PumpMessages();
        EXPECT_TRUE(platform::test::TypeText(&d, SurfaceAreaSelector::IDC_USER_VALUE, u"350"));
        parttest::SaveShot(&d, "SurfaceAreaSelector.png");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(RunSurfaceAreaSelector(m_pTop, target, m_pManager.get(), Spec("mcm41.SMP")));
    EXPECT_TRUE(bOpened);
    EXPECT_EQ(posts.Count(), 0U) << (posts.Count() ? posts.Posted().front() : "");

    // One line per adsorption point: P, a tab, t = q c / S x 10^4 (q in
    // cm³ STP/g), six significant digits.
    const std::string text = halden::test::ReadFileText(Path("mcm41.THK"));
    const std::vector<SIsothermPoint> points = ReadIsotherm();
    // 41 of the 67 points: the desorption branch is not written.
    EXPECT_EQ(CountCrLf(text), 41U);
    // The first LF must be the second half of the first CR LF, so no bare LF comes before it. A
    // text with no line end at all fails too, since npos and npos + 1 differ.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    const auto rows = ParseCurve(text);
    ASSERT_EQ(rows.size(), 41U);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // For 10 mmol/g: 224.14 cm³ STP/g times 0.0015468 is 0.3467 cm³ of liquid per gram; over
        // 350 m²/g and times 10,000 that is 9.906 Å.
        const double t = points[i].q * kCm3PerMmol * kDensityConversion / 350.0 * 10000.0;
        // Rounding to six significant digits is off by at most half a unit in the sixth digit.
        // Relative to the value that is worst for 1.00000, where it is 5e-6.
        EXPECT_NEAR(rows[i].first, points[i].p, 5e-6 * points[i].p) << i;
        EXPECT_NEAR(rows[i].second, t, 5e-6 * t) << i;
    }
}

TEST_F(SurfaceAreaSelectorTest, TheOpeningChoiceFollowsTheAreas)
{
    struct SCase {
        const char* name;
        double dBET, dLangmuir;   // negative: the list lacks the type
        SurfaceAreaSelector::EAreaType eType;
        const char* betText;
        const char* langmuirText;
    };
    // The expected order of preference is BET, then Langmuir, then the entered area. An area of 0
    // counts as none and shows "--", just as a missing type does.
    const SCase cases[] = {
        {"both", 361.7, 512.25, SurfaceAreaSelector::AREA_BET, "361.7000", "512.2500"},
        {"Langmuir only", 0.0, 480.0, SurfaceAreaSelector::AREA_LANGMUIR, "--", "480.0000"},
        {"BET only", 350.0, 0.0, SurfaceAreaSelector::AREA_BET, "350.0000", "--"},
        {"none", 0.0, 0.0, SurfaceAreaSelector::AREA_USER, "--", "--"},
        {"no types", -1.0, -1.0, SurfaceAreaSelector::AREA_USER, "--", "--"},
    };
    MakeIsothermSample("mcm41.SMP", 0.5, 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes down the gas table and the previous case's subsystem before the next one is built.
        ResetFiles();
        RegisterAreaTypes(c.dBET, c.dLangmuir);
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            auto& d = static_cast<SurfaceAreaSelector&>(dlg);
            EXPECT_EQ(d.GetAreaType(), c.eType);
            ASSERT_NE(d.GetAreaTypeField(), nullptr);
            // The radio field's index and the enum value must stay equal, so reordering either one
            // breaks the dialog's choice.
            EXPECT_EQ(d.GetAreaTypeField()->GetIndex(), static_cast<int>(c.eType));
            const bool bBET = c.dBET > 0.0;
            const bool bLangmuir = c.dLangmuir > 0.0;
            EXPECT_EQ(d.HasBET(), bBET);
            EXPECT_EQ(d.HasLangmuir(), bLangmuir);
            // Only the start of the text is compared, so whatever may follow the number does not
            // matter. The areas show four decimals: 361.7 reads "361.7000".
            EXPECT_EQ(WindowText(d, SurfaceAreaSelector::IDC_BET_VALUE).substr(0, std::string(c.betText).size()),
                      c.betText);
            EXPECT_EQ(WindowText(d, SurfaceAreaSelector::IDC_LANGMUIR_VALUE)
                          .substr(0, std::string(c.langmuirText).size()),
                      c.langmuirText);
            // The enabling rule for the choice.
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_BET), bBET);
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_LANGMUIR), bLangmuir);
            EXPECT_TRUE(Enabled(d, SurfaceAreaSelector::IDC_USER));
            const bool bUser = c.eType == SurfaceAreaSelector::AREA_USER;
            // A radio button is enabled when its area exists, but a value and its label only when
            // that row is chosen. With both areas present, both buttons are live while only the
            // BET row is.
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_BET_VALUE), c.eType == SurfaceAreaSelector::AREA_BET);
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_BET_LABEL), c.eType == SurfaceAreaSelector::AREA_BET);
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_LANGMUIR_VALUE),
                      c.eType == SurfaceAreaSelector::AREA_LANGMUIR);
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_USER_VALUE), bUser);
            EXPECT_EQ(Enabled(d, SurfaceAreaSelector::IDC_USER_LABEL), bUser);
            if (bBET && bLangmuir) {
                // A click on another choice moves the enabled row.
                EXPECT_TRUE(platform::test::ClickControl(&d, SurfaceAreaSelector::IDC_LANGMUIR));
                EXPECT_EQ(d.GetAreaType(), SurfaceAreaSelector::AREA_LANGMUIR);
                EXPECT_FALSE(Enabled(d, SurfaceAreaSelector::IDC_BET_VALUE));
                EXPECT_TRUE(Enabled(d, SurfaceAreaSelector::IDC_LANGMUIR_VALUE));
                EXPECT_TRUE(Enabled(d, SurfaceAreaSelector::IDC_LANGMUIR_LABEL));
                EXPECT_FALSE(Enabled(d, SurfaceAreaSelector::IDC_USER_VALUE));
                parttest::SaveShot(&d, "SurfaceAreaSelectorBoth.png");
            }
            EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
        });
        // Cases that open on the same choice share a file name, so a later one writes over the
        // curve of an earlier one.
        const std::string name = std::string("choice") + std::to_string(static_cast<int>(c.eType)) + ".THK";
        // Nobody types an area, yet the cases without a BET or Langmuir area must succeed too: the
        // entered area has to start out usable.
        EXPECT_TRUE(RunSurfaceAreaSelector(m_pTop, Target(name), m_pManager.get(), Spec("mcm41.SMP")));
        // Zero shows that the dialog opened and took the callback; otherwise none of the checks
        // inside it would have run.
        EXPECT_EQ(platform::test::PendingModalActions(), 0);
        // The types were asked about a prepared data set of the sample.
        if (c.dBET >= 0.0) {
            // Asked once per run, also when the area comes out as 0. The data set it receives
            // holds all 67 points, desorption included.
            EXPECT_EQ(m_pBET->nAsked, 1);
            EXPECT_EQ(m_pBET->dSampleMass, 0.5);
            EXPECT_EQ(m_pBET->nPoints, 67);
        }
        if (c.dLangmuir >= 0.0) {
            EXPECT_EQ(m_pLangmuir->nCalculated, 1);
        }
    }
}

TEST_F(SurfaceAreaSelectorTest, TheProgramsBETReportGivesTheBETArea)
{
    // The sample's own BET report (fit range 0.05 to 0.3 by default) over
    // its points per gram; the reference is the fit of the same measured
    // points (m²/g).
    MakeIsothermSample("mcm41.SMP", 0.5, 1);
    // The 0.0 is ignored because the real BET report is asked for, and -1.0 leaves Langmuir out.
    RegisterAreaTypes(0.0, -1.0, true);
    std::vector<double> x;
    std::vector<double> q;
    // The reference comes straight from the measured points, not from the saved sample, so an
    // error in storing or preparing the data shows up as a different area.
    for (const SIsothermPoint& point : ReadIsotherm())
        if (!point.bDes && point.p >= 0.05 && point.p <= 0.3) {
            x.push_back(point.p);
            q.push_back(point.q * kCm3PerMmol);
        }
    ASSERT_EQ(x.size(), 11U);
    const double area = CBETFit(x, q, 0.162).GetSurfaceArea();
    // Pins the reference itself to three decimals, so a change in the fit cannot pass by shifting
    // both sides of the comparison below.
    EXPECT_NEAR(area, 358.718, 5e-4);
    double shown = 0.0;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<SurfaceAreaSelector&>(dlg);
        EXPECT_TRUE(d.HasBET());
        EXPECT_FALSE(d.HasLangmuir());
        EXPECT_EQ(d.GetAreaType(), SurfaceAreaSelector::AREA_BET);
        EXPECT_TRUE(Enabled(d, SurfaceAreaSelector::IDC_BET));
        EXPECT_TRUE(Enabled(d, SurfaceAreaSelector::IDC_BET_VALUE));
        // strtod stops at the first character that is not part of the number, so text after it is
        // harmless.
        shown = std::strtod(WindowText(d, SurfaceAreaSelector::IDC_BET_VALUE).c_str(), nullptr);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    ASSERT_TRUE(RunSurfaceAreaSelector(m_pTop, Target("bet.THK"), m_pManager.get(), Spec("mcm41.SMP")));
    // Half a unit in the fourth decimal, the precision the dialog shows.
    EXPECT_NEAR(shown, area, 5e-5);
    // The curve divides by the BET area.
    const auto rows = ParseCurve(halden::test::ReadFileText(Path("bet.THK")));
    ASSERT_EQ(rows.size(), 41U);
    const std::vector<SIsothermPoint> points = ReadIsotherm();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Uses the reference area at full precision rather than the four decimals read from the
        // dialog.
        const double t = points[i].q * kCm3PerMmol * kDensityConversion / area * 10000.0;
        EXPECT_NEAR(rows[i].second, t, 5e-6 * t) << i;
    }
}

TEST_F(SurfaceAreaSelectorTest, TheChosenAreaMakesTheCurve)
{
    // With both areas the curve follows the choice made in the dialog.
    MakeIsothermSample("mcm41.SMP", 0.5, 1, 20);
    RegisterAreaTypes(300.0, 450.0);
    for (const auto& [button, area] : {std::pair<UINT, double>{SurfaceAreaSelector::IDC_BET, 300.0},
                                       std::pair<UINT, double>{SurfaceAreaSelector::IDC_LANGMUIR, 450.0}}) {
        SCOPED_TRACE(button);
        // The init capture copies the value, because a structured binding cannot be captured
        // directly before C++20.
        platform::test::OnNextModalDialog([&, button = button](CDialog& dlg) {
            EXPECT_TRUE(platform::test::ClickControl(&dlg, static_cast<int>(button)));
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        });
        // Both rounds write the same file, so the second must replace the first. A leftover curve
        // would be noticed: t for 300 m²/g is 1.5 times t for 450 m²/g.
        ASSERT_TRUE(RunSurfaceAreaSelector(m_pTop, Target("chosen.THK"), m_pManager.get(), Spec("mcm41.SMP")));
        const std::string text = halden::test::ReadFileText(Path("chosen.THK"));
        // 20 points: 20 lines "P<TAB>t".
        EXPECT_EQ(CountCrLf(text), 20U);
        const auto rows = ParseCurve(text);
        ASSERT_EQ(rows.size(), 20U);
        const std::vector<SIsothermPoint> points = ReadIsotherm();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double t = points[i].q * kCm3PerMmol * kDensityConversion / area * 10000.0;
            EXPECT_NEAR(rows[i].second, t, 5e-6 * t) << i;
        }
    }
}

TEST_F(SurfaceAreaSelectorTest, NoCurveFromASampleWithoutDataAndTheDialogStays)
{
    struct SCase {
        const char* name;
        double mass;
        WORD status;
        int points;
    };
    // The two status rows keep a good mass and all points, so the status alone must cause the
    // refusal; the other rows spoil the points or the mass.
    const SCase cases[] = {
        {"status 8", 0.5, 8, -1},
        {"status 64", 0.5, 64, -1},
        {"no points", 0.5, 1, 0},
        {"mass 0", 0.0, 1, -1},
        {"negative mass", -0.25, 4, -1},
    };
    int nCase = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own sample file, so points saved for one case cannot turn up in the
        // next, such as the one that needs none.
        const std::string sampleName = "refused" + std::to_string(++nCase) + ".SMP";
        MakeIsothermSample(sampleName, c.mass, c.status, c.points);
        const fs::path targetPath = Path("refused.THK");
        // Removing a file that is not there is no error. A leftover one would defeat the check
        // that nothing was written.
        fs::remove(targetPath);
        CPostWatch posts;
        bool bStayed = false;
        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            EXPECT_TRUE(platform::test::ClickControl(&dlg, SurfaceAreaSelector::IDC_USER));
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
            // Read after OK and before Cancel: the window must still exist and the message must
            // already be posted. Cancel then ends the dialog, without which the selector would not
            // return.
            bStayed = dlg.GetSafeHwnd() != nullptr && ::IsWindow(dlg.GetSafeHwnd());
            EXPECT_EQ(posts.Count(), 1U);
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
        });
        EXPECT_FALSE(RunSurfaceAreaSelector(m_pTop, Target("refused.THK"), m_pManager.get(), Spec(sampleName)));
        EXPECT_TRUE(bStayed);
        EXPECT_FALSE(fs::exists(targetPath));
        const std::string expected =
            FormatToStr(MakeFormatFromId(SurfaceAreaSelector::IDS_NO_THICKNESS_CURVE) % Spec(sampleName).GetPath())
                .ToUtf8();
        ASSERT_EQ(posts.Count(), 1U);
        EXPECT_TRUE(posts.AnyContains(expected)) << posts.Posted().front();
        // Makes sure the path really went into the message; an empty expected text would be found
        // in any post.
        EXPECT_NE(expected.find(sampleName), std::string::npos);
    }
}

TEST_F(SurfaceAreaSelectorTest, AnUnwritableTargetKeepsTheOldFileAndTheDialog)
{
    MakeIsothermSample("mcm41.SMP", 0.5, 1, 5);
    // The folder is never created, so the target cannot be opened for writing.
    const CFileSpec unwritable = halden::test::gas::SpecOf(Path("gone") / "x.THK");
    // A target that exists is replaced whole; one in a missing folder posts
    // 7008 and the dialog stays.
    halden::test::WriteFileText(Path("old.THK"), "old");
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(RunSurfaceAreaSelector(m_pTop, Target("old.THK"), m_pManager.get(), Spec("mcm41.SMP")));
    EXPECT_EQ(CountCrLf(halden::test::ReadFileText(Path("old.THK"))), 5U);

    // Started after the successful run, so the count covers the failing one only.
    CPostWatch posts;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(RunSurfaceAreaSelector(m_pTop, unwritable, m_pManager.get(), Spec("mcm41.SMP")));
    ASSERT_EQ(posts.Count(), 1U);
    const std::string expected =
        FormatToStr(MakeFormatFromId(SurfaceAreaSelector::IDS_CANNOT_WRITE) % unwritable.GetPath()).ToUtf8();
    EXPECT_TRUE(posts.AnyContains(expected)) << posts.Posted().front();
    // The failed write must not create the missing folder either.
    EXPECT_FALSE(fs::exists(Path("gone")));
}

TEST_F(SurfaceAreaSelectorTest, WithoutASampleThereAreNoFieldsAndNoFile)
{
    // No main window shows a sample here.
    CFileSpec sampleFile;
    CFileManager* pManager = nullptr;
    EXPECT_FALSE(FindActiveSampleFile(sampleFile, pManager));
    // OK alone ends this dialog: with no sample there is nothing to refuse, so no Cancel follows,
    // and the result is still false.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto& d = static_cast<SurfaceAreaSelector&>(dlg);
        EXPECT_FALSE(d.HasSample());
        EXPECT_EQ(d.GetAreaTypeField(), nullptr);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    // Without a manager and sample spec, the selector looks for the active file window's sample
    // itself.
    EXPECT_FALSE(RunSurfaceAreaSelector(m_pTop, Target("none.THK")));
    EXPECT_FALSE(fs::exists(Path("none.THK")));
}

TEST_F(SurfaceAreaSelectorTest, AFullDiskKeepsTheOldFileWhole)
{
    MakeIsothermSample("mcm41.SMP", 0.5, 1);
    const fs::path folder = Path("curves");
    fs::create_directories(folder);
    halden::test::WriteFileText(folder / "old.THK", "old curve\r\n");
    auto sample = Open("mcm41.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    // The program's gas table writes its own file on first use; it is made
    // before the disk fills.
    (void)CMassSpecTable::GetTable();
    CPostWatch posts;

    struct rlimit old {};
    // The process's file size limit plays the full disk: a write past it fails, while smaller
    // files can still be written.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copies the hard limit too and lowers only the soft one, since an unprivileged process can
    // raise its soft limit again but not its hard limit.
    struct rlimit small = old;
    small.rlim_cur = 200;   // the curve takes about 1,200 bytes
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here. Checks wait until the limit is back, so that the test's own
    // output or files do not run into it.
    const bool bWritten = WriteSampleThicknessCurve(*sample, 350.0, halden::test::gas::SpecOf(folder / "old.THK"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(bWritten);
    // The old curve must survive byte for byte, so the target may not be cut short before the new
    // text is complete.
    EXPECT_EQ(halden::test::ReadFileText(folder / "old.THK"), "old curve\r\n");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    // The old file is the only entry, so the failed write left no partial or temporary file beside
    // it.
    EXPECT_EQ(entries, std::vector<std::string>{"old.THK"});
    ASSERT_EQ(posts.Count(), 1U) << posts.Posted().front();
    EXPECT_NE(posts.Posted().front().find("old.THK"), std::string::npos);

    // With room again the same call replaces it.
    EXPECT_TRUE(WriteSampleThicknessCurve(*sample, 350.0, halden::test::gas::SpecOf(folder / "old.THK")));
    EXPECT_EQ(CountCrLf(halden::test::ReadFileText(folder / "old.THK")), 41U);
}

// A file window of the main window showing a data object.
class CObjectFrame : public CZVViewFrame {
public:
    // Keeps a plain pointer and does not own the object, which must outlive the frame. Null makes
    // a window that shows no data object.
    explicit CObjectFrame(CDataContainer* pObject) : m_pObject(pObject) {}
    CDataContainer* GetDataObject() override { return m_pObject; }
    // Reports success without making views, as the tests need only the frame and its data object.
    bool CreateViews() override { return true; }

private:
    CDataContainer* m_pObject;
};

TEST_F(SurfaceAreaSelectorTest, TheActiveFileWindowsSampleIsTheOneUsed)
{
    MakeIsothermSample("active.SMP", 0.5, 1, 12);
    CWinApp app;
    halden::test::CMainWindow main(app);
    CMDIFrameWnd* pMain = main.Open({900, 700});
    ASSERT_NE(pMain, nullptr);
    platform::PumpMessages();
    {
        // The editor's own copy of the sample, shown in a file window.
        auto shown = Open("active.SMP", 4);
        ASSERT_TRUE(shown->IsValid());
        auto* pSampleFrame = new CObjectFrame(shown.get());
        ASSERT_TRUE(pSampleFrame->CreateChild(CRect(0, 0, 300, 200)));
        pSampleFrame->ShowWindow(SW_SHOW);
        // The lookup goes by the active file window, so showing the frame is not enough.
        pMain->MDIActivate(pSampleFrame);
        platform::PumpMessages();

        CFileSpec found;
        CFileManager* pManager = nullptr;
        ASSERT_TRUE(FindActiveSampleFile(found, pManager));
        EXPECT_EQ(found.GetPath().ToUtf8(), Spec("active.SMP").GetPath().ToUtf8());
        // The manager found is the one the shown sample was opened through, so the selector can
        // open the file again by way of it.
        EXPECT_EQ(pManager, m_pManager.get());

        platform::test::OnNextModalDialog([&](CDialog& dlg) {
            EXPECT_TRUE(static_cast<SurfaceAreaSelector&>(dlg).HasSample());
            EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
        });
        EXPECT_TRUE(RunSurfaceAreaSelector(pMain, Target("active.THK")));
        // 12 saved points, all on the adsorption branch, give 12 lines.
        EXPECT_EQ(CountCrLf(halden::test::ReadFileText(Path("active.THK"))), 12U);

        // A file window that shows something else: no sample.
        auto* pOtherFrame = new CObjectFrame(nullptr);
        ASSERT_TRUE(pOtherFrame->CreateChild(CRect(0, 0, 300, 200)));
        pOtherFrame->ShowWindow(SW_SHOW);
        pMain->MDIActivate(pOtherFrame);
        platform::PumpMessages();
        // The sample's window is still open but no longer active, and the lookup must not fall
        // back to it.
        EXPECT_FALSE(FindActiveSampleFile(found, pManager));
        // Both frames go inside this block because pSampleFrame points at the sample, which is
        // released when the block ends.
        pOtherFrame->DestroyWindow();
        pSampleFrame->DestroyWindow();
        platform::PumpMessages();
    }
    main.Close();
}

} // namespace
