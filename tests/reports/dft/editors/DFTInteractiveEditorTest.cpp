// The interactive DFT editor driven headless over a synthetic kernel: the
// chosen smoothing weight's result at once and every other weight and the
// overlay one per idle step, the smoothing graph gaining a point after each;
// what a new model, range, user weight, list entry or pick recomputes;
// closing while the job runs; Cancel restoring the settings and OK keeping
// them. The dual-model form with its second sample, second range and both
// isotherms' fits, and the dual model's options page. Pictures of each.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/EditorRegistry.h"
#include "support/WindowTest.h"
#include "core/Format.h"
#include "core/ParallelQueue.h"
#include "platform/ui/Frame.h"
#include "reports/dft/DFTCalc.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/dft/DFTTestUtil.h"
#include "reports/dft/editors/DFTInteractiveEditor.h"
#include "reports/dft/editors/DFTModelIDEdit.h"
#include "reports/dft/editors/DFTRegularizationEdit.h"
#include "reports/dft/editors/DFTReportEditor.h"
#include "reports/dft/editors/DFTResultGraphEditor.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPressuresHook.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reportui/graph/ReportGraphSelectWin.h"
#include "support/MainWindow.h"
#include "support/ShotImage.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"
#include "ui/Container.h"
#include "ui/FrameServices.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVView.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

constexpr WORD kSelected = 4;
constexpr std::size_t kSlots = 16;   // 15 weights and one overlay

std::size_t PointCount(CReportGraphData& graph, std::size_t nCurve)
{
    const CRSGraphCurveData* pCurve = graph.GetCurve(nCurve);
    return pCurve != nullptr && pCurve->GetXDataSet() != nullptr ? pCurve->GetXDataSet()->GetCount() : 0;
}

std::vector<double> Numbers(CReportGraphData& graph, std::size_t nCurve, bool bY = false)
{
    const CRSGraphCurveData* pCurve = graph.GetCurve(nCurve);
    const CDataSetColumn* pColumn = pCurve == nullptr ? nullptr : bY ? pCurve->GetYDataSet() : pCurve->GetXDataSet();
    return pColumn != nullptr ? pColumn->GetNumbers() : std::vector<double>();
}

// The second sample of a dual-model report, read from a file.
class CSecondSample : public IReportSample {
public:
    CReportOptionsBase* GetReportOptions() override { return nullptr; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"second.smp")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        for (const SDFTPoint& point : s_points)
            dataSet.GetPoints().Append(CPressureData(point.p * 760.0, point.p, point.q, 0.0, 0));
        dataSet.SetBranchCount(0, static_cast<WORD>(s_points.size()));
        dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
        dataSet.SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 87.3);
        dataSet.SetAdsorptive(CStr(u"Ar"));
        return 0;
    }
    CStr GetPromptValue(int i) const override { return i == 1 ? CStr(u"Second carbon") : CStr(); }

    static std::unique_ptr<IReportSample> Open(const CStr& /*path*/) { return std::make_unique<CSecondSample>(); }
    static inline std::vector<SDFTPoint> s_points;
};

class DFTInteractiveEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        m_pMain = m_Main.Open({1200, 820});
        ASSERT_NE(m_pMain, nullptr);
        m_program = halden::test::HomeFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_program / "models");
        m_slit = dfttest::LinearModel(80, 100, u"N2", 77.35, u"N2 slit");
        m_wide = dfttest::LinearModel(60, 100, u"N2", 77.35, u"N2 wide slit");
        m_argon = dfttest::LinearModel(70, 120, u"Ar", 87.3, u"Ar slit");
        std::ofstream(m_program / "models" / "n2.df3", std::ios::binary) << dfttest::ModelBytes(m_slit);
        std::ofstream(m_program / "models" / "n2wide.df3", std::ios::binary) << dfttest::ModelBytes(m_wide);
        std::ofstream(m_program / "models" / "ar.df3", std::ios::binary) << dfttest::ModelBytes(m_argon);
        m_secondFile = m_program / "second.smp";
        std::ofstream(m_secondFile) << "sample";
        s_chosen = m_secondFile;
        DeleteDFTModelList(nullptr);
        CreateDFTModelList(CStr::FromUtf8(m_program.string()), nullptr);
        dft::SetSampleOpener(&CSecondSample::Open);
        CSecondSample::s_points = dfttest::IsothermOf(m_argon, dfttest::Areas(120));
        CDFTReportEditor::SetSampleChooser(&Choose);
        InstallDFTEditors();
        AddSet(m_first);
        AddSet(m_overlay, 1.05);
        m_pType = std::make_unique<CDFTPoreSizeReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DFT_PORE_SIZE));
        m_pType->m_model = m_slit.id;
        m_pType->m_regularization.SetIndex(kSelected);
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
        platform::PumpMessages();
        m_Main.Close();
        dft::SetSampleOpener(nullptr);
        CDFTReportEditor::SetSampleChooser(nullptr);
        DeleteDFTModelList(nullptr);
        ClearEditorRows();
        CDFTResultGraph::SetEditorOpener(nullptr);
        EditorWindowTest::TearDown();
    }
    static bool Choose(CWnd* /*pParent*/, CFileSpec& chosen)
    {
        chosen.SetPath(CStr::FromUtf8(s_chosen.string()));
        return true;
    }
    // A data set of the slit model's isotherm on the sample, its quantities
    // scaled.
    void AddSet(halden::test::CPointSample& sample, double dScale = 1.0)
    {
        std::vector<double> p;
        std::vector<double> q;
        for (const SDFTPoint& point : dfttest::IsothermOf(m_slit, dfttest::Areas(100))) {
            p.push_back(point.p * 760.0);
            q.push_back(point.q * dScale);
        }
        GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, &sample);
        pSet->SetAdsorptive(CStr(u"N2"));
        m_sets.Append(pSet);
    }
    CContainer* NewFrame()
    {
        m_pFrame = new CContainer(nullptr);
        if (!m_pFrame->Create(CRect(0, 0, 1120, 780))) {
            m_pFrame = nullptr;
            return nullptr;
        }
        return m_pFrame;
    }
    // The editor on the fixture's own queue, as the program opens it.
    CDFTInteractiveEditor* Open(CDFTReportType& type)
    {
        if (NewFrame() == nullptr)
            return nullptr;
        auto* pEditor = new CDFTInteractiveEditor(m_pFrame, type, m_sets, m_queue);
        m_pFrame->SelectView(0, false);
        platform::PumpMessages();
        return pEditor;
    }
    // Steps the queue until it is empty; the number of steps.
    int RunIdle(int nMost = 100)
    {
        int steps = 0;
        while (!m_queue.IsEmpty() && steps < nMost) {
            m_queue.Idle();
            ++steps;
        }
        return steps;
    }
    void MarkOld()
    {
        for (const std::unique_ptr<CDFTResult>& pResult : m_pType->GetResults())
            if (pResult != nullptr)
                pResult->m_strFile = CStr(u"old");
    }
    std::vector<bool> Fresh() const
    {
        std::vector<bool> fresh;
        for (const std::unique_ptr<CDFTResult>& pResult : m_pType->GetResults())
            fresh.push_back(pResult != nullptr && pResult->m_strFile != CStr(u"old"));
        return fresh;
    }
    // The weights 1 to 14 with a result: the smoothing graph's points (the
    // weight 0 has no place on its logarithmic axis).
    std::size_t WeightsWithResult() const
    {
        std::size_t n = 0;
        for (std::size_t i = 1; i < CDFTRegularization::kValueCount; ++i)
            n += m_pType->GetResult(i) != nullptr ? 1 : 0;
        return n;
    }
    CWnd* View(Editor* pEditor) const { return pEditor->GetViewWindow(); }

    static inline fs::path s_chosen;
    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    fs::path m_program;
    fs::path m_secondFile;
    dfttest::ModelFields m_slit;
    dfttest::ModelFields m_wide;
    dfttest::ModelFields m_argon;
    halden::test::CPointSample m_first{u"/data/first.smp", u"First carbon"};
    halden::test::CPointSample m_overlay{u"/data/overlay.smp", u"Overlay carbon"};
    GADList m_sets;
    CParallelQueue m_queue{PARALLEL_PRIORITY_4};
    std::unique_ptr<CDFTPoreSizeReportType> m_pType;
    CContainer* m_pFrame = nullptr;
};

TEST_F(DFTInteractiveEditorTest, OpeningComputesTheChosenWeightAtOnceAndTheRestOnePerIdleStep)
{
    CDFTInteractiveEditor* pEditor = Open(*m_pType);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(m_pType->IsInteractive());
    EXPECT_FALSE(pEditor->IsModified());
    // The chosen weight's result is there at once; the job waits for idle
    // time.
    ASSERT_EQ(m_pType->GetSlotCount(), kSlots);
    EXPECT_EQ(m_pType->CountComputed(), 1);
    EXPECT_TRUE(m_pType->IsSlotComputed(kSelected));
    EXPECT_TRUE(pEditor->GetCalculation().IsRunning());
    CReportGraphData& smoothing = pEditor->GetSmoothingGraph();
    CReportGraphData& distribution = pEditor->GetDistributionGraph();
    EXPECT_EQ(PointCount(smoothing, 0), 1u);
    ASSERT_EQ(distribution.GetCurveCount(), 4u);
    EXPECT_EQ(PointCount(distribution, 0), 100u);
    EXPECT_EQ(PointCount(distribution, 2), 0u);
    // The marker stands at the chosen weight.
    EXPECT_DOUBLE_EQ(pEditor->GetSmoothingWindow().GetLine(0), m_pType->m_regularization.GetValueAt(kSelected));
    // The isotherm pane: the sample and its overlay.
    EXPECT_EQ(PointCount(pEditor->GetRangeGraph(), 0), 80u);

    // One slot per step, each followed by a redraw that shows it.
    for (std::size_t n = 2; n <= kSlots; ++n) {
        const int redraws = pEditor->GetRedrawCount();
        m_queue.Idle();
        EXPECT_EQ(m_pType->CountComputed(), static_cast<int>(n));
        EXPECT_EQ(pEditor->GetRedrawCount(), redraws + 1);
        EXPECT_EQ(PointCount(smoothing, 0), WeightsWithResult()) << n;
        EXPECT_EQ(PointCount(smoothing, 1), WeightsWithResult()) << n;
    }
    EXPECT_EQ(PointCount(smoothing, 0), 14u);
    // The next step finds every slot done and ends the job; the queue then
    // moves past its empty slot.
    EXPECT_EQ(RunIdle(), 2);
    EXPECT_FALSE(pEditor->GetCalculation().IsRunning());
    for (std::size_t i = 0; i < CDFTRegularization::kValueCount; ++i)
        EXPECT_EQ(m_pType->GetResult(i)->GetIndex(), i);
    // The overlay's curves fill once its slot is there.
    EXPECT_EQ(m_pType->GetResult(15)->m_strFile, CStr(u"/data/overlay.smp"));
    EXPECT_EQ(PointCount(distribution, 2), 100u);
    EXPECT_EQ(PointCount(distribution, 3), 100u);
    EXPECT_FALSE(pEditor->IsModified());
    SaveShot(m_pFrame, "DFTInteractiveEditor.png");
}

// Why a fit failed stays in view for the whole sweep: the overlay's
// message, computed in the middle of it, is still shown at its end.
TEST_F(DFTInteractiveEditorTest, TheMessagesOfTheWholeSweepAreShown)
{
    m_sets.GetAt(1)->SetAdsorptive(CStr(u"Ar"));
    CDFTInteractiveEditor* pEditor = Open(*m_pType);
    ASSERT_NE(pEditor, nullptr);
    CWnd* pMessages = View(pEditor)->GetDlgItem(static_cast<int>(CDFTInteractiveEditor::IDC_MESSAGES));
    ASSERT_NE(pMessages, nullptr);
    EXPECT_TRUE(CStr(pMessages->GetWindowText()).IsEmpty());
    RunIdle();
    ASSERT_EQ(m_pType->CountComputed(), static_cast<int>(kSlots));
    const CStr expected =
        FormatToStr(MakeFormatFromId(dft::IDS_ADSORPTIVE_MISMATCH) % CStr(u"Ar") % CStr(u"N2"));
    EXPECT_EQ(m_pType->GetErrorList().GetErrors(), std::vector<CStr>{expected});
    EXPECT_EQ(CStr(pMessages->GetWindowText()), expected);
    // Another weight chosen: nothing computed, the message stays.
    pEditor->LineMoved(0, true, m_pType->m_regularization.GetValueAt(2));
    EXPECT_EQ(CStr(pMessages->GetWindowText()), expected);
    // The sample's own distributions are there: the graphs show them.
    EXPECT_FALSE(pEditor->GetDistributionWindow().ShowsMessage());
    EXPECT_FALSE(pEditor->GetSmoothingWindow().ShowsMessage());
    EXPECT_EQ(PointCount(pEditor->GetSmoothingGraph(), 0), 14u);
    SaveShot(m_pFrame, "DFTInteractiveEditorMessages.png");
}

// A sample the library has no model for: every slot is calculated and
// fails. No failed slot counts or draws as a result: the graphs show the
// reason the form and the report page give, with the bath temperature and
// its unit, and no curve, no axes over nothing; the marker cannot pick.
TEST_F(DFTInteractiveEditorTest, WithoutAnyResultTheGraphsSayWhy)
{
    for (WORD i = 0; i < m_sets.GetCount(); ++i)
        m_sets.GetAt(i)->SetAdsorptive(CStr(u"Kr"));
    m_pType->m_model = CDFTModelID();
    CDFTInteractiveEditor* pEditor = Open(*m_pType);
    ASSERT_NE(pEditor, nullptr);
    CReportGraphWin& distributionWin = pEditor->GetDistributionWindow();
    CReportGraphPointWin& smoothingWin = pEditor->GetSmoothingWindow();
    // The chosen weight failed at once: the graphs say why from the start.
    EXPECT_TRUE(distributionWin.ShowsMessage());
    RunIdle();
    ASSERT_EQ(m_pType->CountComputed(), static_cast<int>(kSlots));
    EXPECT_FALSE(m_pType->HasFittedResult());
    for (std::size_t i = 0; i < kSlots; ++i) {
        EXPECT_NE(m_pType->GetResult(i), nullptr) << i;   // the slot keeps its object
        EXPECT_EQ(m_pType->GetFittedResult(i), nullptr) << i;
    }
    CReportGraphData& smoothing = pEditor->GetSmoothingGraph();
    CReportGraphData& distribution = pEditor->GetDistributionGraph();
    EXPECT_EQ(PointCount(smoothing, 0), 0u);
    EXPECT_EQ(PointCount(smoothing, 1), 0u);
    EXPECT_TRUE(smoothing.GetSubTitleItem().GetText().IsEmpty());
    for (std::size_t c = 0; c < distribution.GetCurveCount(); ++c)
        EXPECT_EQ(PointCount(distribution, c), 0u) << c;

    CWnd* pMessages = View(pEditor)->GetDlgItem(static_cast<int>(CDFTInteractiveEditor::IDC_MESSAGES));
    ASSERT_NE(pMessages, nullptr);
    const CStr shown(pMessages->GetWindowText());
    const CStr expected = FormatToStr(MakeFormatFromId(dft::IDS_NO_MODEL_FOR_SAMPLE) % CStr(u"Kr") %
                                      CStr(u"77.350 K") % GetDFTModelList()->GetFolder());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(distributionWin.GetMessage(), expected);
    EXPECT_EQ(smoothingWin.GetMessage(), expected);
    CGraphAxisDrawer* pX = nullptr;
    CGraphAxisDrawer* pY = nullptr;
    EXPECT_FALSE(smoothingWin.FindPlotAxes(pX, pY));
    // A pick where the marker stood changes nothing.
    const WORD before = m_pType->m_regularization.GetIndex();
    pEditor->LineMoved(0, true, m_pType->m_regularization.GetValueAt(2));
    EXPECT_EQ(m_pType->m_regularization.GetIndex(), before);
    EXPECT_FALSE(pEditor->IsModified());
    const auto shot = SaveShot(m_pFrame, "DFTInteractiveEditorNoModel.png");
    // The panes drew their title and the message, and nothing in the
    // colours of the curves and of their axes.
    const halden::test::CShotImage image(shot);
    const QImage picture(QString::fromStdString(shot.string()));
    ASSERT_FALSE(picture.isNull());
    for (CReportGraphWin* pWin : {&distributionWin, static_cast<CReportGraphWin*>(&smoothingWin)}) {
        const CRect box = halden::test::RectInShot(m_pFrame, pWin);
        EXPECT_TRUE(image.RegionNotBlank(box));
        int coloured = 0;
        for (int y = std::max(0, box.top); y < std::min(picture.height(), box.bottom); ++y)
            for (int x = std::max(0, box.left); x < std::min(picture.width(), box.right); ++x)
                for (WORD i : {0, 1}) {
                    const COLORREF c = GetOverlayColor(i);
                    const QRgb p = picture.pixel(x, y);
                    coloured += qRed(p) == GetRValue(c) && qGreen(p) == GetGValue(c) && qBlue(p) == GetBValue(c);
                }
        EXPECT_EQ(coloured, 0) << pWin->GetName().ToUtf8();
    }
}

TEST_F(DFTInteractiveEditorTest, WhatEachChangeComputesAgain)
{
    CDFTInteractiveEditor* pEditor = Open(*m_pType);
    ASSERT_NE(pEditor, nullptr);
    RunIdle();
    ASSERT_EQ(m_pType->CountComputed(), static_cast<int>(kSlots));
    MarkOld();
    CReportGraphData& distribution = pEditor->GetDistributionGraph();

    // Another entry of the list: nothing is computed; the graphs show it.
    const std::vector<double> before = Numbers(distribution, 0, true);
    ASSERT_TRUE(platform::test::ChooseListEntry(View(pEditor), CDFTRegularizationEdit::IDC_SMOOTHING_LIST, 9));
    EXPECT_EQ(m_pType->m_regularization.GetIndex(), 9);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_TRUE(m_queue.IsEmpty());
    EXPECT_EQ(Fresh(), std::vector<bool>(kSlots, false));
    EXPECT_NE(Numbers(distribution, 0, true), before);
    EXPECT_DOUBLE_EQ(pEditor->GetSmoothingWindow().GetLine(0), m_pType->m_regularization.GetValueAt(9));

    // A pick nearest the chosen weight changes nothing.
    pEditor->SetModified(false);
    pEditor->LineMoved(0, true, m_pType->m_regularization.GetValueAt(9) * 1.2);
    EXPECT_EQ(m_pType->m_regularization.GetIndex(), 9);
    EXPECT_FALSE(pEditor->IsModified());
    EXPECT_TRUE(m_queue.IsEmpty());
    // A moving marker picks nothing; its release picks the nearest weight,
    // and 0 stands at 1e-6.
    pEditor->LineMoved(0, false, 1e-6);
    EXPECT_EQ(m_pType->m_regularization.GetIndex(), 9);
    pEditor->LineMoved(0, true, 1.1e-6);
    EXPECT_EQ(m_pType->m_regularization.GetIndex(), 0);
    EXPECT_EQ(pEditor->GetSmoothingFields()->GetList()->GetSelection(), 0);
    EXPECT_DOUBLE_EQ(pEditor->GetSmoothingWindow().GetLine(0), 1e-6);
    pEditor->LineMoved(0, true, 0.0316);
    EXPECT_EQ(m_pType->m_regularization.GetIndex(), 8);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_TRUE(m_queue.IsEmpty());
    EXPECT_EQ(Fresh(), std::vector<bool>(kSlots, false));

    // A new user weight: its slot alone, typed into the field.
    ASSERT_TRUE(platform::test::ChooseListEntry(View(pEditor), CDFTRegularizationEdit::IDC_SMOOTHING_LIST,
                                                CDFTRegularization::kUserIndex));
    ASSERT_TRUE(platform::test::TypeText(View(pEditor), CDFTRegularizationEdit::IDC_SMOOTHING_USER, u"0.5"));
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_pType->m_regularization.GetValueAt(CDFTRegularization::kUserIndex), 0.5);
    RunIdle();
    std::vector<bool> expected(kSlots, false);
    expected[CDFTRegularization::kUserIndex] = true;
    EXPECT_EQ(Fresh(), expected);
    EXPECT_EQ(m_pType->CountComputed(), static_cast<int>(kSlots));

    // Another model: every slot again, the chosen one at once.
    MarkOld();
    CZVComboBoxField* pModels = pEditor->GetModelFields()->GetModelList();
    int nWide = -1;
    for (int i = 0; i < pModels->GetItemCount(); ++i)
        if (pModels->GetItemText(i) == CStr(u"N2 wide slit"))
            nWide = i;
    ASSERT_GE(nWide, 0);
    ASSERT_TRUE(platform::test::ChooseListEntry(View(pEditor), CDFTReportEditor::IDC_MODEL_BASE + 4, nWide));
    EXPECT_EQ(m_pType->m_model.GetName(), CStr(u"N2 wide slit"));
    EXPECT_EQ(m_pType->CountComputed(), 1);
    EXPECT_TRUE(m_pType->IsSlotComputed(CDFTRegularization::kUserIndex));
    EXPECT_EQ(RunIdle(), static_cast<int>(kSlots) + 1);
    EXPECT_EQ(Fresh(), std::vector<bool>(kSlots, true));

    // A range picked on the isotherm pane: stored, every slot again.
    MarkOld();
    pEditor->SetModified(false);
    CReportGraphRangeWin* pRange = pEditor->GetRangeWindow();
    ASSERT_NE(pRange, nullptr);
    pEditor->SelectionChanged(0, false, 1e-6, 0.5, pRange->GetPointFlags());
    EXPECT_TRUE(m_queue.IsEmpty()) << "a range is taken when it is dropped";
    pEditor->SelectionChanged(0, true, 1e-6, 0.5, pRange->GetPointFlags());
    EXPECT_DOUBLE_EQ(m_pType->GetPressureRange().GetLow(), 1e-6);
    EXPECT_DOUBLE_EQ(m_pType->GetPressureRange().GetHigh(), 0.5);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(m_pType->CountComputed(), 1);
    RunIdle();
    EXPECT_EQ(Fresh(), std::vector<bool>(kSlots, true));
    // The fit used the points of the new range only.
    EXPECT_LT(m_pType->GetResult(CDFTRegularization::kUserIndex)->GetFitCount(), 80u);
}

// The report-pressures dialog of a test: it sets the range and confirms.
bool SetRangeDialog(const SReportPressuresRequest& request)
{
    request.pRange->Set(1e-5, 0.7, 1);
    return true;
}

TEST_F(DFTInteractiveEditorTest, ARangeFromThePressuresDialogIsShownAndComputedAgain)
{
    CDFTInteractiveEditor* pEditor = Open(*m_pType);
    ASSERT_NE(pEditor, nullptr);
    RunIdle();
    ASSERT_FALSE(pEditor->IsModified());
    // Without the dialog nothing changes.
    SetReportPressuresDialog(nullptr);
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTReportEditor::IDC_PRESSURES));
    EXPECT_FALSE(pEditor->IsModified());
    EXPECT_TRUE(m_queue.IsEmpty());
    SetReportPressuresDialog(&SetRangeDialog);
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTReportEditor::IDC_PRESSURES));
    SetReportPressuresDialog(nullptr);
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(m_pType->CountComputed(), 1);
    EXPECT_DOUBLE_EQ(pEditor->GetRangeWindow()->GetLow(), 1e-5);
    EXPECT_DOUBLE_EQ(pEditor->GetRangeWindow()->GetHigh(), 0.7);
    RunIdle();
    EXPECT_EQ(m_pType->CountComputed(), static_cast<int>(kSlots));
}

TEST_F(DFTInteractiveEditorTest, ClosingWhileTheJobRunsLeavesNoStep)
{
    CDFTInteractiveEditor* pEditor = Open(*m_pType);
    ASSERT_NE(pEditor, nullptr);
    m_queue.Idle();
    m_queue.Idle();
    ASSERT_EQ(m_pType->CountComputed(), 3);
    ASSERT_FALSE(m_queue.IsEmpty());
    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    platform::PumpMessages();
    // The job left the queue with the editor (its slot is empty until the
    // queue moves past it); the computed slots stay and the type is out of
    // its interactive mode.
    for (WORD i = 0; i < m_queue.GetSlotCount(); ++i)
        EXPECT_EQ(m_queue.GetSlot(i), nullptr) << i;
    RunIdle();
    EXPECT_TRUE(m_queue.IsEmpty());
    EXPECT_EQ(m_pType->CountComputed(), 3);
    EXPECT_FALSE(m_pType->IsInteractive());
    // A report run afterwards is a plain one.
    EXPECT_EQ(m_pType->Calculate(m_sets), 1);
    EXPECT_EQ(m_pType->GetSlotCount(), static_cast<std::size_t>(m_pType->GetCalcCount(m_sets)));
}

TEST_F(DFTInteractiveEditorTest, CancelRestoresTheSettingsAndOKKeepsThem)
{
    const CPressureRange range = m_pType->GetPressureRange();
    for (const bool bCancel : {true, false}) {
        CDFTInteractiveEditor* pEditor = Open(*m_pType);
        ASSERT_NE(pEditor, nullptr);
        RunIdle();
        ASSERT_TRUE(platform::test::ChooseListEntry(View(pEditor), CDFTRegularizationEdit::IDC_SMOOTHING_LIST, 7));
        pEditor->SelectionChanged(0, true, 1e-5, 0.6, pEditor->GetRangeWindow()->GetPointFlags());
        RunIdle();
        ASSERT_EQ(m_pType->m_regularization.GetIndex(), 7);
        ASSERT_TRUE(m_pFrame->IsModified());
        const auto pLog = RecordLog({LOG_ANSWER_NO});
        const auto hFrame = m_pFrame->GetSafeHwnd();
        ASSERT_TRUE(platform::test::ClickControl(m_pFrame->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        EXPECT_FALSE(::IsWindow(hFrame));
        m_pFrame = nullptr;
        EXPECT_TRUE(m_queue.IsEmpty());
        if (bCancel) {
            // Asked whether to keep the changes; No restores them.
            EXPECT_EQ(pLog->posts.size(), 1u);
            EXPECT_EQ(m_pType->m_regularization.GetIndex(), kSelected);
            EXPECT_TRUE(m_pType->GetPressureRange() == range);
        } else {
            EXPECT_TRUE(pLog->posts.empty());
            EXPECT_EQ(m_pType->m_regularization.GetIndex(), 7);
            EXPECT_DOUBLE_EQ(m_pType->GetPressureRange().GetLow(), 1e-5);
            EXPECT_DOUBLE_EQ(m_pType->GetPressureRange().GetHigh(), 0.6);
        }
        GetLogger()->Detach();
    }
}

TEST_F(DFTInteractiveEditorTest, TheTypeOpensItsEditorOnTheProgramsIdleQueue)
{
    GADList none;
    EXPECT_FALSE(m_pType->EditInteractive(nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(m_pType->EditInteractive(nullptr, nullptr, &none, 0));
    ASSERT_NE(NewFrame(), nullptr);
    ASSERT_TRUE(m_pType->EditInteractive(static_cast<CWnd*>(m_pFrame), nullptr, &m_sets, 0));
    ASSERT_EQ(m_pFrame->GetEditors().size(), 1u);
    auto* pEditor = dynamic_cast<CDFTInteractiveEditor*>(m_pFrame->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    // The editor keeps its own copy of the data sets.
    m_sets.RemoveAll();
    EXPECT_EQ(pEditor->GetDataSets().GetCount(), 2);
    // The program's idle handler steps every queue.
    int steps = 0;
    while (RunIdleQueues() != 0 && steps < 100)
        ++steps;
    EXPECT_EQ(m_pType->CountComputed(), static_cast<int>(kSlots));
    EXPECT_FALSE(pEditor->GetCalculation().IsRunning());
}

// ---- the dual model -----------------------------------------------------------------------------

class DFTDualModelEditorTest : public DFTInteractiveEditorTest {
protected:
    void SetUp() override
    {
        DFTInteractiveEditorTest::SetUp();
        m_pDual = std::make_unique<CDFTDualModelReportType>(nullptr, CFileSpec(), 3,
                                                            *FindReportKind(RC_DFT_DUAL_MODEL));
        m_pDual->m_model = m_slit.id;
        m_pDual->m_secondModel = m_argon.id;
        m_pDual->m_regularization.SetIndex(kSelected);
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->DestroyWindow();
        platform::PumpMessages();
        m_pFrame = nullptr;
        m_pDual.reset();
        DFTInteractiveEditorTest::TearDown();
    }
    CStr ControlText(Editor* pEditor, UINT nId)
    {
        CWnd* pControl = View(pEditor)->GetDlgItem(static_cast<int>(nId));
        return pControl != nullptr ? CStr(pControl->GetWindowText()) : CStr(u"<none>");
    }
    bool Enabled(Editor* pEditor, UINT nId)
    {
        CWnd* pControl = View(pEditor)->GetDlgItem(static_cast<int>(nId));
        return pControl != nullptr && pControl->IsWindowEnabled() != 0;
    }
    std::unique_ptr<CDFTDualModelReportType> m_pDual;
};

TEST_F(DFTDualModelEditorTest, SecondSampleSecondRangeAndBothFits)
{
    // One data set: the second sample is the editor's, not an overlay.
    m_sets.Delete(1);
    CDFTInteractiveEditor* pEditor = Open(*m_pDual);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), CDFTInteractiveEditor::IDD_DUAL);
    EXPECT_EQ(m_pDual->GetInteractiveOverlays(), 0);
    ASSERT_NE(pEditor->GetRangeFilterField(), nullptr);
    EXPECT_EQ(pEditor->GetModelFields()->GetFirstChoice(), nullptr);
    ASSERT_NE(pEditor->GetSecondModelFields(), nullptr);
    // No second sample yet: its model and controls wait for one.
    EXPECT_EQ(ControlText(pEditor, CDFTReportEditor::IDC_SECOND_PROMPT), CStr(CDFTReportEditor::IDS_NO_SECOND_SAMPLE));
    EXPECT_FALSE(Enabled(pEditor, CDFTReportEditor::IDC_SECOND_MODEL_BASE + 4));
    EXPECT_FALSE(Enabled(pEditor, CDFTReportEditor::IDC_CLEAR_SECOND));
    EXPECT_FALSE(Enabled(pEditor, CDFTReportEditor::IDC_OPEN_SECOND));
    EXPECT_TRUE(Enabled(pEditor, CDFTReportEditor::IDC_CHOOSE_SECOND));
    // The sample alone is fitted meanwhile.
    RunIdle();
    EXPECT_EQ(m_pDual->CountComputed(), 15);
    EXPECT_FALSE(pEditor->IsModified());

    // Choosing the second sample: shown, its model enabled and filtered by
    // it, and every slot computed again with both isotherms.
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTReportEditor::IDC_CHOOSE_SECOND));
    platform::PumpMessages();
    EXPECT_EQ(m_pDual->m_strSecondSample, CStr::FromUtf8(m_secondFile.string()));
    EXPECT_EQ(ControlText(pEditor, CDFTReportEditor::IDC_SECOND_PROMPT), CStr(u"Second carbon"));
    EXPECT_TRUE(Enabled(pEditor, CDFTReportEditor::IDC_SECOND_MODEL_BASE + 4));
    EXPECT_TRUE(Enabled(pEditor, CDFTReportEditor::IDC_CLEAR_SECOND));
    EXPECT_TRUE(Enabled(pEditor, CDFTReportEditor::IDC_OPEN_SECOND));
    CZVComboBoxField* pSecondModels = pEditor->GetSecondModelFields()->GetModelList();
    ASSERT_EQ(pSecondModels->GetItemCount(), 1);
    EXPECT_EQ(pSecondModels->GetItemText(0), CStr(u"Ar slit"));
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(m_pDual->CountComputed(), 1);
    RunIdle();
    ASSERT_EQ(m_pDual->CountComputed(), 15);
    const CDFTResult* pResult = m_pDual->GetResult(kSelected);
    ASSERT_NE(pResult, nullptr);
    ASSERT_TRUE(pResult->HasSecondIsotherm());
    // The isotherm pane: the sample, its fit, the second sample and its fit.
    CReportGraphData& range = pEditor->GetRangeGraph();
    ASSERT_EQ(range.GetCurveCount(), 4u);
    EXPECT_EQ(PointCount(range, 0), 80u);
    EXPECT_EQ(PointCount(range, 1), 80u);
    EXPECT_EQ(PointCount(range, 2), 70u);
    EXPECT_EQ(PointCount(range, 3), 70u);
    EXPECT_EQ(range.GetCurve(2)->GetCaption(), CStr::Concat(CStr(u"Second carbon : "), CStr(CDFTInteractiveEditor::IDS_ADSORPTION)));
    const CRSGraphAxisData* pAxis = range.GetAxis(CReportGraphData::kXAxis);
    ASSERT_NE(pAxis, nullptr);
    EXPECT_DOUBLE_EQ(pAxis->GetMinimum(), 1e-10);
    EXPECT_DOUBLE_EQ(pAxis->GetMaximum(), 1.0);

    // The second sample's range: shown on a click of 131, taken when a drag
    // is dropped, and every slot again.
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTInteractiveEditor::IDC_RANGE_SECOND));
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetRangeFilter(), CDFTInteractiveEditor::kSecondRange);
    CReportGraphRangeWin* pWin = pEditor->GetRangeWindow();
    EXPECT_DOUBLE_EQ(pWin->GetLow(), 1e-9);
    EXPECT_DOUBLE_EQ(pWin->GetHigh(), 1.0);
    const CPressureRange firstRange = m_pDual->GetPressureRange();
    pEditor->SelectionChanged(0, false, 1e-8, 0.3, pWin->GetPointFlags());
    EXPECT_DOUBLE_EQ(m_pDual->m_secondRange.GetHigh(), 1.0);
    EXPECT_TRUE(m_queue.IsEmpty());
    pEditor->SelectionChanged(0, true, 1e-8, 0.3, pWin->GetPointFlags());
    EXPECT_DOUBLE_EQ(m_pDual->m_secondRange.GetLow(), 1e-8);
    EXPECT_DOUBLE_EQ(m_pDual->m_secondRange.GetHigh(), 0.3);
    EXPECT_TRUE(m_pDual->GetPressureRange() == firstRange);
    EXPECT_EQ(m_pDual->CountComputed(), 1);
    RunIdle();
    // Fewer points of the second sample are fitted; all of them are drawn.
    EXPECT_LT(m_pDual->GetResult(kSelected)->GetFitCount(), 150u);
    EXPECT_EQ(PointCount(range, 2), 70u);
    EXPECT_LT(PointCount(range, 3), 70u);
    EXPECT_GT(PointCount(range, 3), 0u);
    // Back to the sample's range.
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTInteractiveEditor::IDC_RANGE_FIRST));
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(pWin->GetLow(), firstRange.GetLow());
    EXPECT_DOUBLE_EQ(pWin->GetHigh(), firstRange.GetHigh());
    SaveShot(m_pFrame, "DFTDualInteractiveEditor.png");

    // Clearing the second sample: nothing open, controls off again, and
    // the pane keeps nothing of it.
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTReportEditor::IDC_CLEAR_SECOND));
    platform::PumpMessages();
    RunIdle();
    EXPECT_EQ(PointCount(range, 1), 80u);
    EXPECT_EQ(PointCount(range, 2), 0u);
    EXPECT_EQ(PointCount(range, 3), 0u);
    EXPECT_TRUE(m_pDual->m_strSecondSample.IsEmpty());
    EXPECT_EQ(pEditor->GetOpenSecondSample(), nullptr);
    EXPECT_FALSE(Enabled(pEditor, CDFTReportEditor::IDC_SECOND_MODEL_BASE + 4));
    EXPECT_EQ(ControlText(pEditor, CDFTReportEditor::IDC_SECOND_PROMPT), CStr(CDFTReportEditor::IDS_NO_SECOND_SAMPLE));
}

TEST_F(DFTDualModelEditorTest, ASecondSampleThatIsNoRegularFileIsNotOpened)
{
    m_sets.Delete(1);
    s_chosen = m_program;   // a folder
    CDFTInteractiveEditor* pEditor = Open(*m_pDual);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTReportEditor::IDC_CHOOSE_SECOND));
    platform::PumpMessages();
    EXPECT_EQ(pEditor->GetOpenSecondSample(), nullptr);
    EXPECT_EQ(ControlText(pEditor, CDFTReportEditor::IDC_SECOND_PROMPT), CStr(CDFTReportEditor::IDS_NO_SECOND_SAMPLE));
    EXPECT_FALSE(Enabled(pEditor, CDFTReportEditor::IDC_OPEN_SECOND));
    // Opening it in a window of its own does nothing either.
    EXPECT_EQ(pEditor->OnOpenSecondSample(nullptr), 1);
    EXPECT_EQ(GetFrameServices().FindOpenFrame(CFileSpec(CStr::FromUtf8(m_program.string()))), nullptr);
}

TEST_F(DFTDualModelEditorTest, OptionsPageKeepsTheSecondSampleOnOKAndForgetsItOnCancel)
{
    for (const bool bCancel : {true, false}) {
        ASSERT_NE(NewFrame(), nullptr);
        ASSERT_TRUE(m_pDual->Edit(m_pFrame));
        m_pFrame->SelectView(0, false);
        platform::PumpMessages();
        ASSERT_EQ(m_pFrame->GetEditors().size(), 1u);
        auto* pEditor = dynamic_cast<CDFTReportEditor*>(m_pFrame->GetEditors().front());
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(pEditor->CZVBaseView::GetTemplateId(), CDFTReportEditor::IDD_DUAL_OPTIONS);
        EXPECT_TRUE(pEditor->IsDualForm());
        EXPECT_EQ(pEditor->GetModelFields()->GetFirstChoice(), nullptr);
        ASSERT_NE(pEditor->GetSubReportList(), nullptr);
        EXPECT_EQ(pEditor->GetSubReportList()->GetItemCount(), 12);
        EXPECT_FALSE(pEditor->IsModified());
        ASSERT_TRUE(platform::test::ClickControl(View(pEditor), CDFTReportEditor::IDC_CHOOSE_SECOND));
        platform::PumpMessages();
        EXPECT_EQ(ControlText(pEditor, CDFTReportEditor::IDC_SECOND_PROMPT), CStr(u"Second carbon"));
        EXPECT_TRUE(pEditor->IsModified());
        if (!bCancel)
            SaveShot(m_pFrame, "DFTDualModelEditor.png");
        const auto pLog = RecordLog({LOG_ANSWER_NO});
        const auto hFrame = m_pFrame->GetSafeHwnd();
        ASSERT_TRUE(platform::test::ClickControl(m_pFrame->GetButtonBar(),
                                                 bCancel ? CContainer::IDC_CLOSE : CContainer::IDC_SAVE));
        platform::PumpMessages();
        EXPECT_FALSE(::IsWindow(hFrame));
        m_pFrame = nullptr;
        EXPECT_EQ(m_pDual->m_strSecondSample.IsEmpty(), bCancel);
        GetLogger()->Detach();
    }
}

} // namespace
