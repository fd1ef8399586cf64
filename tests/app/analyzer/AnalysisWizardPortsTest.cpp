// The analysis window's per-port parts on the demonstration analyzer: the
// sample page's mass field of each port, whose value goes into that port's
// sample file at the start, and the strip under the live graph of the
// running analysis with each port's latest message.
#include "AnalysisWorld.h"

#include "analysis/editors/AnalysisSelectSamplesState.h"
#include "platform/ui/Gdi.h"
#include "sample/SampleInformationBase.h"
#include "sample/editors/SmpInfoEditors.h"
#include "status/StatusSrc.h"
#include "status/editors/LiveGraphStatusView.h"
#include "support/Screenshot.h"

using namespace analyzertest;

namespace {

// The units of these tests have a serial of their own, so that the files
// they leave in the shared home folder are not those of other tests.
using AnalysisWizardPortsTest = AnalysisWorld;

// A picture of a window, read back pixel by pixel.
class CPicture {
public:
    CPicture(CWnd* pWnd, const char* pszName)
    {
        const fs::path path = halden::test::SaveShot(pWnd, pszName);
        ok = halden::test::ShotFileSize(path) > 0 && bitmap.LoadFromFile(path.u16string());
        dc.CreateCompatibleDC(nullptr);
        pOld = dc.SelectObject(&bitmap);
    }
    ~CPicture() { dc.SelectObject(pOld); }
    // The pixels in the rectangle that are not white.
    int Ink(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += (dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255);
        return n;
    }

    bool ok = false;
    CBitmap bitmap;
    CDC dc;
    CBitmap* pOld = nullptr;
};

TEST_F(AnalysisWizardPortsTest, APort2MassGoesIntoItsFileAndTheStripShowsEachPortsLatestMessage)
{
    world.MakeConfig(1, u"DEMO0002");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    ASSERT_NE(nullptr, pSystem);
    pSystem->GetHaldenConfig()->SetFirstGasName(CStr(u"N2"));
    const CFileSpec first = MakeSample(3, "wizard-port1.SMP");
    const CFileSpec second = MakeSample(3, "wizard-port2.SMP");

    m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, 4030);
    platform::PumpMessages();
    CAnalysisController* pController =
        CAnalysisWindowItem::Find(pSystem->GetControllers(), CAnalysisWizard::KIND_ANALYSIS);
    ASSERT_NE(nullptr, pController);
    CAnalysisWizardNormal* pWizard = pController->GetWizard();
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_SELECT, pWizard->GetCurrentIndex());
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(0, first, true, false));
    ASSERT_TRUE(pWizard->GetSampleList()->SetEntryFile(1, second, true, false));
    pWizard->UpdateView();
    platform::PumpMessages();
    auto* pFrame = dynamic_cast<CAnalysisFrame*>(pController->GetFrame());
    ASSERT_NE(nullptr, pFrame);
    pFrame->MoveWindow(0, 0, 900, 640);
    platform::PumpMessages();

    // The page has a mass field per port, showing the sample's mass.
    auto* pPage = dynamic_cast<CAnalysisSelectSamplesStateView*>(pFrame->GetWizardView()->GetStateView());
    ASSERT_NE(nullptr, pPage);
    ASSERT_NE(nullptr, pPage->GetListEditor());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(nullptr, pPage->GetListEditor()->GetMassFields(i)) << i;
    ASSERT_NE(nullptr, pPage->GetDlgItem(261));
    EXPECT_EQ(CStr(pPage->GetDlgItem(261)->GetWindowText()).ToUtf8(), "1.0000");
    EXPECT_TRUE(pPage->GetDlgItem(261)->IsWindowEnabled());
    EXPECT_FALSE(pPage->GetDlgItem(262)->IsWindowEnabled());   // port 3 holds no sample
    statetest::SavePicture(pFrame, "analysis_select_masses.png");
    ASSERT_TRUE(platform::test::TypeText(pPage, 261, u"0.1234"));
    platform::PumpMessages();

    const fs::path pdf = halden::test::HomeFolder() / "ports.PDF";
    pWizard->GetFirstDest().SetKind(REPORT_DEST_FILE);
    pWizard->GetFirstDest().SetFormat(EXPORT_FILE_PDF);
    pWizard->GetFirstDest().SetFileSpec(CFileSpec(pdf.u16string()));
    pWizard->OnButtonEvent(1);
    platform::PumpMessages();
    ASSERT_EQ(CAnalysisWizard::SUBSTATE_RUN, pWizard->GetCurrentIndex()) << pWizard->GetLastCheckErrors().ToUtf8();

    // The strip under the live graph shows each port's latest message.
    pFrame->MoveWindow(0, 0, 900, 641);
    platform::PumpMessages();
    auto* pView = dynamic_cast<CGasAnalysisStateView*>(pFrame->GetWizardView()->GetStateView());
    ASSERT_NE(nullptr, pView);
    CLiveGraphStatusView* pStrip = pView->GetStatusStrip();
    ASSERT_NE(nullptr, pStrip);
    CStatusSrc* pSource = pSystem->GetInstrument()->GetStatusSource();
    auto Shown = [&](int nPort) {
        const auto* pPort = pStrip->GetPortData(nPort);
        return pPort != nullptr ? pPort->strMessage.ToUtf8() : std::string("?");
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            for (int p = 0; p < 2; ++p)
                if (Shown(p).empty() || Shown(p) != pSource->GetMessageText(p).ToUtf8())
                    return false;
            return pWizard->GetCurrentIndex() == CAnalysisWizard::SUBSTATE_RUN;
        },
        400))
        << Shown(0) << " / " << Shown(1);
    EXPECT_EQ(Shown(2), pSource->GetMessageText(2).ToUtf8());
    // The strip lies under the graph, the whole width, at its own height.
    CRect view, strip, graph;
    pView->GetClientRect(&view);
    pStrip->GetWindowRect(&strip);
    pView->GetGraph()->GetWindowRect(&graph);
    EXPECT_EQ(strip.Height(), pStrip->GetPreferredHeight());
    EXPECT_EQ(strip.Width(), view.Width());
    EXPECT_LE(graph.bottom, strip.top);
    EXPECT_TRUE(pStrip->IsWindowVisible());

    // Its picture: each port's line (its label in a box 9 characters wide
    // after a margin of 2) carries text right of its label exactly when the
    // port has a message.
    pStrip->Invalidate(FALSE);
    pStrip->UpdateWindow();
    platform::PumpMessages();
    statetest::SavePicture(pFrame, "analysis_running_strip_frame.png");
    CPicture picture(pStrip, "analysis_running_strip.png");
    ASSERT_TRUE(picture.ok);
    const auto& m = CGasAdsStatusView::Metrics();
    const int nTop = pStrip->GetTopMargin(m.H);
    for (int p = 0; p < 3; ++p) {
        const int nLineTop = nTop + p * m.H;
        const int nInk = picture.Ink(11 * m.W + 2, nLineTop, strip.Width() - 2 * m.W, nLineTop + m.H);
        const int nLabel = picture.Ink(2 * m.W, nLineTop, 11 * m.W, nLineTop + m.H);
        EXPECT_GT(nLabel, 0) << p;
        if (pSource->GetMessageText(p).IsEmpty()) {
            EXPECT_EQ(nInk, 0) << p;
        }
        else
            EXPECT_GT(nInk, 0) << p;
    }

    // The typed mass is port 2's, the other port keeps its own.
    ASSERT_TRUE(RunUntil([&] { return pWizard->GetCurrentIndex() == CAnalysisWizard::SUBSTATE_REVIEW; }, 4000));
    CGasAdsSample two(m_pManager, second, 1);
    ASSERT_TRUE(two.IsValid());
    ASSERT_NE(nullptr, two.GetSampleInfo());
    EXPECT_DOUBLE_EQ(two.GetSampleInfo()->m_MassBlock.m_Mass.GetValue(), 0.1234);
    CGasAdsSample one(m_pManager, first, 1);
    ASSERT_TRUE(one.IsValid());
    EXPECT_DOUBLE_EQ(one.GetSampleInfo()->m_MassBlock.m_Mass.GetValue(), 1.0);
    // The review shows no strip.
    platform::PumpMessages();
    if (auto* pReview = dynamic_cast<CGasAnalysisStateView*>(pFrame->GetWizardView()->GetStateView())) {
        EXPECT_EQ(nullptr, pReview->GetStatusStrip());
    }
}

TEST_F(AnalysisWizardPortsTest, TheBlankTubePageHasNoMassFields)
{
    world.MakeConfig(1, u"DEMO0002");
    StartAnalyzerUnits();
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return setups[0]->IsStarted(); }, 400));
    CInstrumentSystemHalden* pSystem = setups[0]->GetSystem();
    for (int nKind : {CAnalysisWizard::KIND_ANALYSIS, CAnalysisWizard::KIND_BLANK}) {
        CAnalysisController* pController = CAnalysisWindowItem::Find(pSystem->GetControllers(), nKind);
        ASSERT_NE(nullptr, pController) << nKind;
        m_MenuServer.Raise(m_pMain, EVT_MENU_COMMAND, pController->GetCommandId());
        platform::PumpMessages();
        auto* pFrame = dynamic_cast<CAnalysisFrame*>(pController->GetFrame());
        ASSERT_NE(nullptr, pFrame) << nKind;
        auto* pPage = dynamic_cast<CAnalysisSelectSamplesStateView*>(pFrame->GetWizardView()->GetStateView());
        ASSERT_NE(nullptr, pPage) << nKind;
        const bool bBlank = nKind == CAnalysisWizard::KIND_BLANK;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bBlank, pPage->GetListEditor()->GetMassFields(i) == nullptr) << nKind << " " << i;
        EXPECT_EQ(bBlank, pPage->GetDlgItem(260) == nullptr) << nKind;
        pController->GetWizard()->OnButtonEvent(3);
        platform::PumpMessages();
    }
}

} // namespace
