// The isotherm's interactive editor on real samples, headless: opened
// through the sample's interactive entry, the marker of the summary's
// single-point pressures dragged through the point windows' listener, the
// x type and the filter, the point imports from the clipboard and from a
// file, the free space and the collected data's own changes redrawing the
// graphs, and what a sample that may not be changed refuses; pictures of
// the editor before and after an import.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collecteddata/GasAdsCollectedData.h"
#include "collecteddata/editors/CollPoAndTEditors.h"
#include "core/BaseUnits.h"
#include "core/Defaults.h"
#include "core/Logger.h"
#include "core/SettingsTestUtil.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/MassSpecTable.h"
#include "platform/ui/App.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/listing/IsothermInteractive.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/editors/IsothermEditors.h"
#include "reports/listing/editors/IsothermEditorsTestUtil.h"
#include "reports/listing/editors/IsothermInteractiveEditor.h"
#include "reports/listing/editors/ListingReportEditors.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/editors/BETLangmuirInteractive.h"
#include "sample/GasAdsReportGen.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleFileTestUtil.h"
#include "storage/FileSubsystem.h"
#include "storage/PostWatch.h"
#include "support/MainWindow.h"
#include "support/TestSupport.h"
#include "ui/Container.h"
#include "ui/ZVRadioField.h"
#include "sample/NitrogenSampleSetup.h"

namespace fs = std::filesystem;
using halden::test::CPostWatch;

namespace {

constexpr double kPo = 760.0;
constexpr double kMass = 0.5;
// The stored fraction of the first relative pressure the marker rests at.
constexpr double kRestFactor = 0.6366197730950255;

struct SPoint {
    double r;
    double q;   // cm³ STP per gram
};

double Quantity(double r) { return 120.0 * r / (0.08 + r) + 40.0 * r * r; }

// Ten adsorption points, then five desorption points at other pressures.
std::vector<SPoint> AdsorptionPoints()
{
    std::vector<SPoint> points;
    for (double r : {0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.7, 0.85, 0.95})
        points.push_back({r, Quantity(r)});
    return points;
}

std::vector<SPoint> DesorptionPoints()
{
    std::vector<SPoint> points;
    for (double r : {0.9, 0.75, 0.6, 0.45, 0.35})
        points.push_back({r, Quantity(r) + 5.0});
    return points;
}

using listingtest::SaveShot;

bool Enabled(CWnd* pView, UINT nID)
{
    CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
    return pWnd != nullptr && pWnd->IsWindowEnabled() != FALSE;
}

std::size_t PointsOf(const CReportGraphData& graph, std::size_t nCurve)
{
    const CRSGraphCurveData* pCurve = graph.GetCurve(nCurve);
    return pCurve != nullptr && pCurve->GetXDataSet() != nullptr ? pCurve->GetXDataSet()->GetNumbers().size() : 0;
}

std::vector<double> YOf(const CReportGraphData& graph, std::size_t nCurve)
{
    const CRSGraphCurveData* pCurve = graph.GetCurve(nCurve);
    return pCurve != nullptr && pCurve->GetYDataSet() != nullptr ? pCurve->GetYDataSet()->GetNumbers()
                                                                 : std::vector<double>();
}

std::vector<double> XOf(const CReportGraphData& graph, std::size_t nCurve)
{
    const CRSGraphCurveData* pCurve = graph.GetCurve(nCurve);
    return pCurve != nullptr && pCurve->GetXDataSet() != nullptr ? pCurve->GetXDataSet()->GetNumbers()
                                                                 : std::vector<double>();
}

// The MCM-41 N2 77 K isotherm as an isotherm text: relative pressures and
// mmol/g.
std::string Mcm41Text()
{
    std::string text = "Relative pressure\tQuantity mmol/g\n";
    for (const halden::test::SIsothermPoint& point : halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json")) {
        char line[96];
        std::snprintf(line, sizeof line, "%.17g\t%.17g\n", point.p, point.q);
        text += line;
    }
    return text;
}

class IsothermInteractiveEditorTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        m_pMain = m_Main.Open({1100, 860});
        ASSERT_NE(m_pMain, nullptr);
        InstallListingReportEditors();
        MakeFiles();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        CloseFrame();
        m_pSample.reset();
        m_Main.Close();
        platform::test::ClearShownMessageBoxes();
        DropFiles();
        settingstest::RemoveSettings();
        CBaseUnits::Instance().ResetToDefaults();
        smpfile::CSampleFileTest::TearDown();
    }

    // The file subsystem (reading the settings as they are now) whose
    // sample report list holds the isotherm and, when asked, the summary.
    void DropFiles()
    {
        CMassSpecTable::ReleaseTable();
        m_pFiles.reset();
        m_pDefaults.reset();
    }
    void MakeFiles(bool bSummary = true)
    {
        DropFiles();
        m_pDefaults = std::make_unique<CDefaults>();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        auto pList = std::make_unique<ReportList>();
        pList->SetOwning(1);
        pList->Add(new Isotherm(nullptr, CFileSpec(), 3, *FindReportKind(RC_ISOTHERM)));
        if (bSummary)
            pList->Add(new CSummaryReport(nullptr, CFileSpec(), 3, *FindReportKind(RC_SUMMARY)));
        ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CFileSubsystem::kSampleDataId, pList.get()));
        (void)pList.release();
    }

    // A sample of N2 at 77.35 K with the points, 0.5 g, of the status.
    CGasAdsSample& NewSample(WORD nStatus, const std::vector<SPoint>& ads = AdsorptionPoints(),
                             const std::vector<SPoint>& des = DesorptionPoints())
    {
        m_pSample = Open("iso.SMP");
        EXPECT_TRUE(m_pSample->IsValid());
        CGasAdsSample& sample = *m_pSample;
        halden::test::SetNitrogenAt77K(sample, kMass, kPo);
        CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
        WORD i = 0;
        for (const SPoint& point : ads) {
            data.SetPoint(i, point.r * kPo, data.QuantityToAmount(point.q, point.r * kPo), 0, 1);
            ++i;
        }
        data.GetPressTable().SetAdsorptionCount(i);
        for (const SPoint& point : des) {
            data.SetPoint(i, point.r * kPo, data.QuantityToAmount(point.q, point.r * kPo), 0, 0);
            ++i;
        }
        sample.SetStatus(nStatus);
        return sample;
    }
    CSummaryReportType& Summary()
    {
        auto* pSummary = dynamic_cast<CSummaryReportType*>(
            m_pSample->GetReportOptions()->GetReportList().FindByCode(RC_SUMMARY));
        EXPECT_NE(pSummary, nullptr);
        return *pSummary;
    }
    Isotherm& IsothermOf()
    {
        auto* pType = dynamic_cast<Isotherm*>(m_pSample->GetReportOptions()->GetReportList().FindByCode(RC_ISOTHERM));
        EXPECT_NE(pType, nullptr);
        return *pType;
    }
    // Opens the sample's first interactive entry in a frame of its own.
    CIsothermInteractiveEditor* OpenEditor()
    {
        m_pFrame = new CContainer(nullptr);
        if (!m_pFrame->Create(CRect(10, 10, 1070, 810)))
            return nullptr;
        platform::PumpMessages();
        if (m_pSample->OpenInteractiveReport(m_pFrame, 0) != 1)
            return nullptr;
        platform::PumpMessages();
        if (m_pFrame->GetEditors().empty())
            return nullptr;
        m_pFrame->SelectView(0, false);
        platform::PumpMessages();
        return dynamic_cast<CIsothermInteractiveEditor*>(m_pFrame->GetEditors().front());
    }
    void CloseFrame()
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        platform::PumpMessages();
    }
    bool Click(CWnd* pView, UINT nID)
    {
        const bool bDone = platform::test::ClickControl(pView, static_cast<int>(nID));
        platform::PumpMessages();
        return bDone;
    }
    // The relative pressure of the data set's row.
    static double RowR(CIsothermInteractiveEditor& editor, WORD nRow)
    {
        return editor.GetDataSets().GetAt(0)->GetPoints().GetRow(nRow).GetValue(1);
    }

    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CContainer* m_pFrame = nullptr;
    std::unique_ptr<CDefaults> m_pDefaults;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    std::unique_ptr<CGasAdsSample> m_pSample;
};

TEST_F(IsothermInteractiveEditorTest, OpensModifiedWithTheMarkerAtItsRestingPlace)
{
    NewSample(CSampleBase::STATUS_ENTERED);
    Summary().SetItemPressure(isomarker::FILTER_ADS_VOLUME, 0.0);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    // Opening prepared the data set and ran the change once: modified.
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(IsothermOf().GetOverlayFlag(), 1);
    const double rest = kRestFactor * RowR(*pEditor, 0);
    EXPECT_EQ(pEditor->GetDefaultMarkerX(), rest);
    EXPECT_NEAR(RowR(*pEditor, 0), 0.05, 1e-12);
    for (bool bLinear : {true, false}) {
        ASSERT_EQ(pEditor->GetPointWindow(bLinear).GetLineCount(), 1) << bLinear;
        EXPECT_DOUBLE_EQ(pEditor->GetPointWindow(bLinear).GetLine(0), rest) << bLinear;
        // Both branches of the sample.
        const GAD& first = *pEditor->GetDataSets().GetAt(0);
        EXPECT_EQ(PointsOf(pEditor->GetGraph(bLinear), 0), 10u) << bLinear;
        EXPECT_GE(PointsOf(pEditor->GetGraph(bLinear), 1), 5u) << bLinear;
        EXPECT_EQ(PointsOf(pEditor->GetGraph(bLinear), 1), first.BranchEnd(false) - first.BranchStart(false))
            << bLinear;
    }
    EXPECT_EQ(pEditor->GetGraph(true).GetAxis(CReportGraphData::kXAxis)->GetCaption(),
              isointeractive::PressureAxisCaption(isointeractive::X_RELATIVE));
    EXPECT_FALSE(pEditor->GetGraph(false).GetAxis(CReportGraphData::kXAxis)->IsLinear());
    // An entered sample: both imports, and the free-space modes of entered data.
    EXPECT_TRUE(Enabled(pEditor, IDC_ISO_IMPORT_FILE));
    EXPECT_TRUE(Enabled(pEditor, IDC_ISO_IMPORT_CLIPBOARD));
    EXPECT_FALSE(pEditor->GetModeField()->GetButton(100)->IsEnabled());
    EXPECT_TRUE(pEditor->GetModeField()->GetButton(102)->IsEnabled());
    EXPECT_TRUE(Enabled(pEditor, IDC_ISO_FILTER_FIRST));
    // The Po button names the Po unit.
    EXPECT_NE(CStr(pEditor->GetDlgItem(IDC_ISO_PO_AND_T)->GetWindowText()).ToUtf8().find("Temperature"),
              std::string::npos);
    ASSERT_NE(pEditor->GetTable(), nullptr);
    EXPECT_TRUE(pEditor->GetTable()->GetTableData().IsTableFlagSet(3));
    EXPECT_GT(pEditor->GetTable()->GetValueColumn().GetTexts().size(), 4u);
    SaveShot(m_pFrame, "IsothermInteractiveEditor.png");

    CloseFrame();
    EXPECT_EQ(IsothermOf().GetOverlayFlag(), 0);
    // The collected data no longer know the editor.
    m_pSample->GetGasAdsCollectedData()->SetColdFreeSpace(12.0, 1);
}

TEST_F(IsothermInteractiveEditorTest, AReleasedMarkerSnapsToTheBranchOrToItsRestingPlace)
{
    NewSample(CSampleBase::STATUS_COMPLETE);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    const double rest = pEditor->GetDefaultMarkerX();
    // filter, x released, the row whose pressure is stored (-1: the resting
    // place, item off).
    struct SCase {
        WORD nFilter;
        double x;
        int nRow;
    };
    const SCase cases[] = {
        {0, 0.61, 7},           // 0.7 is nearer than 0.5 on the adsorption branch
        {1, 0.61, 12},          // 0.6 on the desorption branch
        {1, 0.44, 13},          // 0.45
        {2, 0.17, 2},           // the surface area takes the adsorption branch: 0.15
        {0, rest * 1.05, -1},   // nearer the resting place than 0.05
        {2, 0.0, -1},
        {0, 0.051, 0},
        {1, 0.99, -2},          // the first row of the desorption branch
    };
    for (const SCase& c : cases) {
        pEditor->SetSummaryFilter(c.nFilter);
        CSummaryReportType& summary = Summary();
        // A pressure the case does not give, so that every release stores.
        summary.SetItemPressure(c.nFilter, 0.123);
        summary.SetPressureItem(c.nFilter, c.nRow == -1 ? 1 : 0);
        pEditor->SetModified(false);
        pEditor->LineMoved(0, true, c.x);
        platform::PumpMessages();
        const WORD nRow = c.nRow == -2 ? pEditor->GetDataSets().GetAt(0)->BranchStart(false) : WORD(c.nRow);
        const bool bRest = c.nRow == -1;
        const double expected = bRest ? rest : RowR(*pEditor, nRow);
        EXPECT_EQ(summary.GetItemPressure(c.nFilter), expected) << c.nFilter << " " << c.x;
        EXPECT_EQ(summary.IsPressureItemOn(c.nFilter), !bRest) << c.nFilter << " " << c.x;
        EXPECT_TRUE(pEditor->IsModified()) << c.nFilter << " " << c.x;
        // Both markers show the stored pressure.
        for (bool bLinear : {true, false})
            EXPECT_DOUBLE_EQ(pEditor->GetPointWindow(bLinear).GetLine(0), expected) << c.nFilter << " " << c.x;
    }

    // Releasing on the stored pressure changes nothing.
    pEditor->SetSummaryFilter(0);
    Summary().SetItemPressure(0, RowR(*pEditor, 4));
    pEditor->SetModified(false);
    pEditor->LineMoved(0, true, RowR(*pEditor, 4) + 0.001);
    EXPECT_FALSE(pEditor->IsModified());

    // While dragged nothing is stored; the other graph follows.
    pEditor->LineMoved(0, false, 0.42);
    EXPECT_EQ(Summary().GetItemPressure(0), RowR(*pEditor, 4));
    EXPECT_FALSE(pEditor->IsModified());
    EXPECT_EQ(pEditor->GetPointWindow(false).GetLine(0), 0.42);
}

TEST_F(IsothermInteractiveEditorTest, AbsolutePressureHasNoMarkerNoTableAndNoFilter)
{
    NewSample(CSampleBase::STATUS_COMPLETE);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    // The user zooms the linear graph: a refresh with the same x type keeps it.
    CRSGraphAxisData* pAxis = pEditor->GetGraph(true).GetAxis(CReportGraphData::kXAxis);
    pAxis->SetRange(0.2, 0.6);
    pEditor->Refresh();
    EXPECT_EQ(pAxis->GetMinimum(), 0.2);
    EXPECT_EQ(pAxis->GetMaximum(), 0.6);
    const std::vector<double> before = YOf(pEditor->GetGraph(true), 0);

    ASSERT_TRUE(Click(pEditor, IDC_ISO_X_ABSOLUTE));
    EXPECT_EQ(IsothermOf().m_eInterPlotType, isointeractive::X_ABSOLUTE);
    for (bool bLinear : {true, false}) {
        EXPECT_EQ(pEditor->GetPointWindow(bLinear).GetLineCount(), 0) << bLinear;
        EXPECT_EQ(pEditor->GetGraph(bLinear).GetAxis(CReportGraphData::kXAxis)->GetCaption(),
                  isointeractive::PressureAxisCaption(isointeractive::X_ABSOLUTE));
    }
    // Absolute pressures in mmHg, the same quantities.
    const std::vector<double> x = pEditor->GetGraph(true).GetCurve(0)->GetXDataSet()->GetNumbers();
    ASSERT_EQ(x.size(), 10u);
    EXPECT_NEAR(x[0], 0.05 * kPo, 1e-9);
    EXPECT_EQ(YOf(pEditor->GetGraph(true), 0), before);
    EXPECT_EQ(pAxis->GetMinimum(), 0.0);
    EXPECT_TRUE(pAxis->IsAutoMaximum());
    EXPECT_FALSE(pEditor->GetTable()->GetTableData().IsTableFlagSet(3));
    for (UINT nID = IDC_ISO_FILTER_FIRST; nID <= IDC_ISO_FILTER_LAST; ++nID)
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;
    SaveShot(m_pFrame, "IsothermInteractiveEditorAbsolute.png");

    ASSERT_TRUE(Click(pEditor, IDC_ISO_X_RELATIVE));
    EXPECT_EQ(IsothermOf().m_eInterPlotType, isointeractive::X_RELATIVE);
    EXPECT_EQ(pEditor->GetPointWindow(true).GetLineCount(), 1);
    EXPECT_TRUE(pEditor->GetTable()->GetTableData().IsTableFlagSet(3));
    EXPECT_TRUE(Enabled(pEditor, IDC_ISO_FILTER_FIRST));
    // The filter buttons choose which pressure the marker shows.
    Summary().SetItemPressure(1, 0.75);
    ASSERT_TRUE(Click(pEditor, IDC_ISO_FILTER_FIRST + 1));
    EXPECT_EQ(pEditor->GetSummaryFilter(), 1);
    EXPECT_DOUBLE_EQ(pEditor->GetPointWindow(true).GetLine(0), 0.75);
}

TEST_F(IsothermInteractiveEditorTest, ClipboardImportReplacesThePointsAndRedrawsBothGraphs)
{
    NewSample(CSampleBase::STATUS_ENTERED);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    CGasAdsCollectedData& data = *m_pSample->GetGasAdsCollectedData();
    ASSERT_EQ(data.GetRowCount(), 15);

    // A text whose header is right but whose lines give no point: nothing
    // changes, and the import says so.
    {
        CPostWatch posts;
        pEditor->SetModified(false);
        EXPECT_FALSE(pEditor->ImportPointsFromText(CStr(u"Relative cm3/g\nnone here\n")));
        EXPECT_EQ(data.GetRowCount(), 15);
        EXPECT_EQ(posts.Count(), 1u);
        EXPECT_FALSE(pEditor->IsModified());
        // An empty clipboard holds no text: no import.
        ASSERT_TRUE(platform::SetClipboardText(u""));
        ASSERT_TRUE(Click(pEditor, IDC_ISO_IMPORT_CLIPBOARD));
        EXPECT_EQ(data.GetRowCount(), 15);
        EXPECT_FALSE(pEditor->IsModified());
        EXPECT_FALSE(pEditor->ImportPointsFromText(std::nullopt));
    }

    ASSERT_TRUE(platform::SetClipboardText(CStr::FromUtf8(Mcm41Text()).ToU16String()));

    ASSERT_TRUE(Click(pEditor, IDC_ISO_IMPORT_CLIPBOARD));
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(data.GetRowCount(), 67);
    EXPECT_EQ(data.GetPointCount(), 41);
    const GAD& first = *pEditor->GetDataSets().GetAt(0);
    EXPECT_EQ(first.GetBranchCount(0), 41);
    EXPECT_EQ(first.GetPoints().GetCount(), 67);
    for (bool bLinear : {true, false})
        EXPECT_EQ(PointsOf(pEditor->GetGraph(bLinear), 0), 41u) << bLinear;
    // mmol/g on the graph's cm³/g STP: 22.4141 cm³ per mmol.
    const std::vector<halden::test::SIsothermPoint> points =
        halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    const std::vector<double> y = YOf(pEditor->GetGraph(true), 0);
    ASSERT_EQ(y.size(), 41u);
    EXPECT_NEAR(y[40], points[40].q * 22.4141, 1e-9 * y[40]);
    SaveShot(m_pFrame, "IsothermInteractiveEditorImported.png");

    // A file import through the chooser.
    const fs::path path = m_Folder / "points.txt";
    {
        std::ofstream os(path, std::ios::binary);
        os << "Relative cm3/g\n0.1 50\n0.2 60\n0.3 70\n";
    }
    platform::test::OnNextFileDialog([path](CShellFileDialog& d) {
        EXPECT_EQ(d.GetTitle(), u"Import Isotherm Points");
        d.SetFileName(path.u16string());
        EXPECT_TRUE(d.PressOk());
    });
    pEditor->SetModified(false);
    // The import tells how many points the file gave, in a message box.
    platform::test::ClearShownMessageBoxes();
    platform::test::AnswerNextMessageBoxes({IDOK});
    ASSERT_TRUE(Click(pEditor, IDC_ISO_IMPORT_FILE));
    EXPECT_EQ(data.GetRowCount(), 3);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(PointsOf(pEditor->GetGraph(false), 0), 3u);
    EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 0);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, u"3 points read from points.txt");
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    // A cancelled chooser changes nothing.
    platform::test::OnNextFileDialog([](CShellFileDialog& d) { d.PressCancel(); });
    pEditor->SetModified(false);
    ASSERT_TRUE(Click(pEditor, IDC_ISO_IMPORT_FILE));
    EXPECT_EQ(data.GetRowCount(), 3);
    EXPECT_FALSE(pEditor->IsModified());
    // A file that cannot be read.
    EXPECT_FALSE(pEditor->ImportPointsFromFile(CStr::FromUtf8((m_Folder / "missing.txt").string())));
    EXPECT_EQ(data.GetRowCount(), 3);
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
}

TEST_F(IsothermInteractiveEditorTest, OnlyAnEnteredSampleImportsPoints)
{
    NewSample(CSampleBase::STATUS_COMPLETE);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_FALSE(Enabled(pEditor, IDC_ISO_IMPORT_FILE));
    EXPECT_FALSE(Enabled(pEditor, IDC_ISO_IMPORT_CLIPBOARD));
    // A measured sample keeps its measured free-space modes.
    EXPECT_TRUE(Enabled(pEditor, IDC_ISO_PO_AND_T));
}

TEST_F(IsothermInteractiveEditorTest, CollectedDataChangesRedrawTheGraphs)
{
    NewSample(CSampleBase::STATUS_ENTERED);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    CGasAdsCollectedData& data = *m_pSample->GetGasAdsCollectedData();
    EXPECT_EQ(pEditor->GetObservedData(), &data);
    const std::vector<double> before = YOf(pEditor->GetGraph(true), 0);
    ASSERT_EQ(before.size(), 10u);
    // A new point announced by the collected data themselves.
    data.SetPoint(0, 0.02 * kPo, data.QuantityToAmount(30.0, 0.02 * kPo), 0, 1);
    platform::PumpMessages();
    const std::vector<double> after = YOf(pEditor->GetGraph(true), 0);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0], 30.0, 1e-9);

    // A free-space value typed into the form changes the quantities.
    CloseFrame();
    m_pSample.reset();
    NewSample(CSampleBase::STATUS_ENTERED);
    pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    m_pSample->GetGasAdsCollectedData()->GetFreespace().m_eMode = 2;
    const std::vector<double> y0 = YOf(pEditor->GetGraph(true), 0);
    pEditor->SetModified(false);
    ASSERT_TRUE(platform::test::TypeText(pEditor, IDC_FS_COLD, u"40"));
    platform::PumpMessages();
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_NE(YOf(pEditor->GetGraph(true), 0), y0);
}

TEST_F(IsothermInteractiveEditorTest, NothingIsStoredWhileTheSampleMayNotChange)
{
    NewSample(CSampleBase::STATUS_ENTERED);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    pEditor->SetReadOnly(true);
    EXPECT_FALSE(pEditor->MayStore());
    Summary().SetItemPressure(0, 0.3);
    Summary().SetPressureItem(0, 1);
    pEditor->SetModified(false);
    pEditor->LineMoved(0, true, 0.69);
    EXPECT_EQ(Summary().GetItemPressure(0), 0.3);
    EXPECT_FALSE(pEditor->IsModified());
    // The marker goes back to the stored pressure.
    EXPECT_DOUBLE_EQ(pEditor->GetPointWindow(true).GetLine(0), 0.3);
    EXPECT_FALSE(pEditor->ImportPointsFromText(CStr(u"Relative cm3/g\n0.1 50\n0.2 60\n")));
    EXPECT_EQ(m_pSample->GetGasAdsCollectedData()->GetRowCount(), 15);
    CloseFrame();

    // The user-mode word: the graphs let no marker move, and nothing is
    // stored.
    // (The file subsystem writes its settings back when it goes.)
    m_pSample.reset();
    DropFiles();
    settingstest::WriteSettings("[private]\nRestrictUser=1\n");
    MakeFiles();
    ASSERT_EQ(m_pFiles->IsRestrictUser(), 1);
    NewSample(CSampleBase::STATUS_ENTERED);
    pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_FALSE(pEditor->MayStore());
    EXPECT_FALSE(pEditor->GetGraph(true).IsFlagSet(3));
    EXPECT_FALSE(Enabled(pEditor, IDC_ISO_IMPORT_CLIPBOARD));
    Summary().SetItemPressure(0, 0.3);
    pEditor->LineMoved(0, true, 0.69);
    EXPECT_EQ(Summary().GetItemPressure(0), 0.3);
    EXPECT_FALSE(pEditor->ImportPointsFromText(CStr(u"Relative cm3/g\n0.1 50\n0.2 60\n")));
    EXPECT_EQ(m_pSample->GetGasAdsCollectedData()->GetRowCount(), 15);
    CloseFrame();
    settingstest::RemoveSettings();
}

TEST_F(IsothermInteractiveEditorTest, NoEditorWithoutASummaryOrData)
{
    // No summary report type in the sample's options.
    MakeFiles(false);
    NewSample(CSampleBase::STATUS_COMPLETE);
    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(0, 0, 400, 300)));
    EXPECT_EQ(m_pSample->OpenInteractiveReport(pFrame, 0), 0);
    EXPECT_TRUE(pFrame->GetEditors().empty());
    {
        GADList none;
        EXPECT_FALSE(IsothermOf().OpenInteractiveEditor(pFrame, &none));
        EXPECT_FALSE(IsothermOf().OpenInteractiveEditor(pFrame, nullptr));
    }
    pFrame->DestroyWindow();
    platform::PumpMessages();
    // The interactive forms exist for every free-space form, none for
    // another.
    EXPECT_EQ(IsothermInteractiveForm(IDD_COLL_FREESPACE), UINT(IDD_ISO_INTERACTIVE));
    EXPECT_EQ(IsothermInteractiveForm(IDD_COLL_FREESPACE_PORT), UINT(IDD_ISO_INTERACTIVE_PORT));
    EXPECT_EQ(IsothermInteractiveForm(IDD_COLL_FREESPACE_FULL), UINT(IDD_ISO_INTERACTIVE_FULL));
    EXPECT_EQ(IsothermInteractiveForm(4242), 0u);
}

TEST_F(IsothermInteractiveEditorTest, ThePoAndTemperatureEditorOpensOnceInAChildFrame)
{
    NewSample(CSampleBase::STATUS_COMPLETE);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_TRUE(Click(pEditor, IDC_ISO_PO_AND_T));
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 1);
    ASSERT_TRUE(Click(pEditor, IDC_ISO_PO_AND_T));
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 1);
}

// The isotherm pane of the range editors and this editor's graphs are
// drawn by the same member of the report types' base: for the same sample
// they hold the same points.
TEST_F(IsothermInteractiveEditorTest, ARangeEditorsIsothermPaneHoldsTheSamePoints)
{
    NewSample(CSampleBase::STATUS_ENTERED);
    CIsothermInteractiveEditor* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    const CReportGraphData& graph = pEditor->GetGraph(true);
    ASSERT_EQ(XOf(graph, 0).size(), 10u);
    ASSERT_FALSE(XOf(graph, 1).empty());

    auto bet = std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
    auto* pFrame = new CContainer(nullptr);
    ASSERT_TRUE(pFrame->Create(CRect(40, 40, 990, 750)));
    auto* pRange = new CBETInteractiveEditor(*bet, pFrame, pEditor->GetDataSets());
    pFrame->SelectView(0, false);
    platform::PumpMessages();
    ASSERT_FALSE(pRange->IsAbsolutePressure());
    const CReportGraphData& pane = pRange->GetRangeGraph();
    // Both branches of the sample: adsorption (the range's) first.
    ASSERT_EQ(pane.GetCurveCount(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(XOf(pane, c), XOf(graph, c)) << c;
        EXPECT_EQ(YOf(pane, c), YOf(graph, c)) << c;
    }
    EXPECT_EQ(pane.GetCurve(0)->GetCaption(), graph.GetCurve(0)->GetCaption());
    EXPECT_EQ(pane.GetAxis(CReportGraphData::kXAxis)->GetCaption(),
              graph.GetAxis(CReportGraphData::kXAxis)->GetCaption());

    // The isotherm's own pane over the editor's data sets, built directly.
    CReportModel model;
    CReportGraphData direct;
    IsothermOf().BuildIsothermPane(model, direct, pEditor->GetDataSets(), true, true, false);
    ASSERT_EQ(direct.GetCurveCount(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(XOf(direct, c), XOf(graph, c)) << c;
        EXPECT_EQ(YOf(direct, c), YOf(graph, c)) << c;
    }
    pFrame->DestroyWindow();
    platform::PumpMessages();
}

} // namespace
