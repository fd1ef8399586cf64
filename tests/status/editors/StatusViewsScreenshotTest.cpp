// Every status view in one view frame, fed a status reply of a demonstration
// analyzer with one port running an analysis, one prepared and one free;
// a picture of each view and of the whole frame.
#include "StatusViewTestSupport.h"

#include "instrument/WireBytes.h"
#include "status/editors/AllReadingsView.h"
#include "status/editors/FullStatusView.h"
#include "status/editors/LastPointStatusView.h"
#include "status/editors/LiveGraphStatusView.h"
#include "status/editors/StatusButtonView.h"
#include "ui/DialogFonts.h"

using namespace statusviewtest;

TEST_F(StatusViewTest, ScreenshotsOfEveryViewFollowingARunningDemonstrationPort)
{
    auto config = CreateHaldenConfig(1);
    config->Set10mmHgTransducer(true);
    // Port 1's sample: the entered p° of 760 mmHg.
    source->SetPortSample(0, 1, CStr(u"/home/lab/samples/alumina-0042.SMP"), CStr(u"Alumina 42"), 0,
                          SPortSampleBasis{760.0});
    source->SetPortSample(1, 1, CStr(u"/home/lab/samples/silica-0007.SMP"), CStr(u"Silica 7"), 0);

    pFrame->MoveWindow(CRect(0, 0, 1480, 700), TRUE);
    auto* pFull = new CFullStatusView(source.get(), pFrame, config, CRect(0, 0, 1000, 420));
    auto* pButtons = new CStatusButtonView(pFrame, CRect(0, 420, 1000, 0), config->GetUnitIndex(),
                                           CStatusButtonView::AnalyzerButtons().data(), 5, CZVView::LAYOUT_SPREAD);
    auto* pLastPoint = new CLastPointStatusView(source.get(), pFrame, config, CRect(0, 470, 1000, 560));
    auto* pLive = new CLiveGraphStatusView(source.get(), pFrame, CRect(0, 570, 1000, 640));
    auto* pReadings = new CAllReadingsViewHxxx(pFrame, source.get(), config, CRect(1000, 0, 1470, 420));
    for (CZVFrameInterface* pView :
         std::initializer_list<CZVFrameInterface*>{pFull, pButtons, pLastPoint, pLive, pReadings})
        pFrame->AddView(pView);
    pButtons->MoveWindow(CRect(0, 420, 1000, 420 + pButtons->GetPreferredHeight()), TRUE);

    // The reply as the poller hands it on: the whole reply to every sink,
    // then its per-port part to the source.
    RunningPort(part.ports[0]);
    part.ports[1].nMessage = CStatusSrc::kPreparedMessage;
    statustest::Bytes reply = statustest::Reply(part);
    const float readings[] = {35.5f, 152.375f, 152.25f, 0.0f, 0.0f, 761.25f, 0.0125f};
    for (std::size_t i = 0; i < 7; ++i) {
        NWire::PutFloat(reply.data() + 4 + 4 * i, readings[i]);
        // The second group has no float at 36.
        NWire::PutFloat(reply.data() + (i == 0 ? 32 : 36 + 4 * i), readings[i]);
    }
    source->SendStatusBlock(reply.data(), static_cast<DWORD>(reply.size()));
    source->UpdatePortStatus(reply.data() + SPortStatusBlock::kReplyOffset);

    const auto* pPort = pFull->GetPortData(0);
    EXPECT_EQ(pPort->nPhase, 5);
    EXPECT_EQ(U8(pPort->strElapsed), "182:05");
    EXPECT_EQ(U8(pPort->strProgress), "7 of 32");
    EXPECT_EQ(U8(pPort->strSample), "Alumina 42");
    EXPECT_EQ(U8(pPort->strRelPressure), "0.200328947");
    EXPECT_EQ(U8(pPort->strQuantity), "61.5000");
    EXPECT_EQ(U8(pPort->strPo), "760.000");
    EXPECT_EQ(U8(pFull->GetPortData(1)->strMessage), U8(CStr(UINT(13243))));
    EXPECT_TRUE(pLastPoint->IsAnyPortRunning());
    EXPECT_EQ(U8(CStr(pReadings->GetDlgItem(1573)->GetWindowText())), "761.25");
    EXPECT_EQ(source->GetSinkCount(), 4);

    for (CWnd* pWnd : std::initializer_list<CWnd*>{pFull, pLastPoint, pLive})
        Paint(pWnd);
    platform::PumpMessages();
    const std::pair<CWnd*, std::string> shots[] = {
        {pFull, "status_full.png"},          {pButtons, "status_buttons.png"},
        {pLastPoint, "status_last_point.png"}, {pLive, "status_live_graph.png"},
        {pReadings, "status_all_readings.png"}, {pFrame, "status_frame.png"},
    };
    for (const auto& [pWnd, name] : shots) {
        CShot shot(pWnd, name);
        EXPECT_TRUE(shot.ok) << name;
    }
    // The running port's first cell is full, the free port's empty.
    CShot full(pFull, "status_full.png");
    const auto& m = CGasAdsStatusView::Metrics();
    EXPECT_EQ(full.Pixel(5 * m.W + 3, m.H / 2 + 3), RGB(0, 128, 0));
}

// The column headers of the full and last-point views at the width each
// asks of its frame: each is drawn whole within its column (a column clips
// what is wider). The quantity column's header says that its figure is the
// analyzer's own.
TEST_F(StatusViewTest, ColumnHeadersFitTheirColumnsAtThePreferredWidths)
{
    for (SPortStatus& p : part.ports)
        RunningPort(p);
    Send();
    source->SetPortSample(0, 1, CStr(u"a.SMP"), CStr(u"Alumina 42"), 0, SPortSampleBasis{760.0});
    const auto& m = CGasAdsStatusView::Metrics();
    pFrame->MoveWindow(CRect(0, 0, 140 * m.W, 700), TRUE);
    auto* pFull = new CFullStatusView(source.get(), pFrame, nullptr, CRect(0, 0, 100, 100));
    auto* pLastPoint = new CLastPointStatusView(source.get(), pFrame, nullptr, CRect(0, 0, 100, 100));
    struct SView {
        CGasAdsStatusView* pView;
        int nRowLeft;   // where its row of columns starts
        int nFirst;     // its first column with a header of the seven
        const char* pszShot;
    };
    const int nFullHeight = pFull->GetPreferredHeight();
    const SView views[] = {{pFull, 2 * m.W, 0, "status_full_preferred.png"},
                           {pLastPoint, 5 * m.W, 1, "status_last_point_preferred.png"}};
    int nTop = 0;
    for (const SView& v : views) {
        pFrame->AddView(v.pView);
        const int nWidth = v.pView->GetPreferredWidth();
        const int nHeight = v.pView == pFull ? nFullHeight : v.pView->GetPreferredHeight();
        v.pView->MoveWindow(CRect(0, nTop, nWidth, nTop + nHeight), TRUE);
        nTop += nHeight;
        Paint(v.pView);
        CShot shot(v.pView, v.pszShot);
        EXPECT_TRUE(shot.ok);
        EXPECT_NE(U8(v.pView->GetColumnHeader(4)).find("Analyzer"), std::string::npos);

        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* pOld = dc.SelectObject(GetHeavyDialogFont());
        const CRect row(v.nRowLeft, 0, nWidth - 2 * m.W, m.H);
        const auto edges = CGasAdsStatusView::ColumnEdges(row);
        for (int i = v.nFirst; i < CGasAdsStatusView::kColumns; ++i) {
            const std::size_t c = static_cast<std::size_t>(i);
            const int nText = dc.GetTextExtent(v.pView->GetColumnHeader(i).ToU16String()).cx;
            EXPECT_LE(nText, edges[c + 1] - edges[c])
                << U8(v.pView->GetColumnHeader(i)) << " is wider than its column";
        }
        dc.SelectObject(pOld);
    }
}
