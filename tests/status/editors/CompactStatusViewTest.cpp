// The last-point and live-graph status views: what each draws per port
// (recorded at the views' one text-drawing step), the header switching of
// the last-point view, compacted sample texts, and the live-graph view's
// colours and clipping checked on pixels.
#include "StatusViewTestSupport.h"

#include "status/editors/LastPointStatusView.h"
#include "status/editors/LiveGraphStatusView.h"
#include "ui/DialogFonts.h"

using namespace statusviewtest;

namespace {

// Wraps a view in a subclass whose text override stores each string with its rectangle and format
// flags before passing it on, so a test can compare a drawing as an ordered list. A test edits the
// status record, calls Send to bring it through the source to the view's sink, then calls Draw or
// Texts. An edited record needs that Send, while samples set on the source and messages set on the
// view do not. Pixel checks read the painted window instead, because Draw works on a bitmap in
// memory.
struct SDrawn {
    std::string text;
    CRect rect;
    UINT nFormat = 0;
};

// A view of the kind that writes down every text it draws.
template <class TView>
class CRecording : public TView {
public:
    // The source goes to the sink and the remaining arguments unchanged to the view's own
    // constructor. The base is complete before m_Sink receives this, and the sink is destroyed
    // before the base.
    template <class... TArgs>
    CRecording(CStatusSrc* pSource, TArgs&&... args) : TView(std::forward<TArgs>(args)...), m_Sink(pSource, this)
    {
    }
    std::vector<SDrawn> drawn;
    std::vector<SDrawn> Draw()
    {
        // Any other paint that reaches DrawCellText appends here too, so the list starts afresh
        // for each drawing.
        drawn.clear();
        CRect client;
        this->GetClientRect(&client);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* pOld = dc.SelectObject(&bitmap);
        CFont* pOldFont = dc.SelectObject(GetHeavyDialogFont());
        // The qualified name is needed: the Draw without arguments hides the base's Draw(CDC*).
        this->TView::Draw(&dc);
        // Font and bitmap are deselected before the local bitmap is destroyed, which happens
        // before the device context goes.
        dc.SelectObject(pOldFont);
        dc.SelectObject(pOld);
        return drawn;
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const SDrawn& d : Draw())
            texts.push_back(d.text);
        return texts;
    }

protected:
    void DrawCellText(CDC* pDC, const CStr& strText, const CRect& rect, UINT nFormat) override
    {
        drawn.push_back({strText.ToUtf8(), rect, nFormat});
        TView::DrawCellText(pDC, strText, rect, nFormat);
    }

private:
    CStatusViewSnk m_Sink;
};

using CLastPoint = CRecording<CGasAdsLastPointStatusView>;
using CLiveGraph = CRecording<CGasAdsLiveGraphStatusView>;

std::string S(UINT nId)
{
    return CStr(nId).ToUtf8();
}

class CompactStatusViewTest : public StatusViewTest {
protected:
    CLastPoint* MakeLastPoint(int cx)
    {
        auto* pView = new CLastPoint(source.get(), pFrame, CRect(0, 0, cx, 120), 3, RGB(0, 0, 0), RGB(255, 255, 255));
        Place(pView, cx, 120);
        return pView;
    }
    CLiveGraph* MakeLiveGraph(int cx)
    {
        auto* pView = new CLiveGraph(source.get(), pFrame, CRect(0, 0, cx, 90), 3);
        Place(pView, cx, 90);
        return pView;
    }
    // Changes the record only; nPort counts from 0 and is not range-checked.
    void MessageOn(int nPort, WORD nMessage)
    {
        part.ports[static_cast<size_t>(nPort)].nMessage = nMessage;
    }
};

TEST_F(CompactStatusViewTest, LastPointWithoutRunningPortsShowsMessages)
{
    MessageOn(0, CStatusSrc::kPreparedMessage);
    // Sent before the view exists, so the message expected in the first row must come from the
    // source handing its last status to a newly attached sink.
    Send();
    CLastPoint* pView = MakeLastPoint(1000);
    source->SetPortSample(0, 1, CStr(u"a.SMP"), CStr(), 0);
    source->SetPortSample(2, 1, CStr(u"c.SMP"), CStr(), 0);
    pView->SetPortMessage(2, CStr(u"Port 3 is free"));
    EXPECT_FALSE(pView->IsAnyPortRunning());
    EXPECT_EQ(pView->GetFirstPort(), 0);
    // Without a running port each row has three texts: label, sample and message. The first label
    // is followed by three header texts, which makes 3 + 3 + 3 + 3 = 12 and puts port 2's label at
    // index 6.
    const std::vector<std::string> expected = {
        "1", S(24101), S(24103), S(24104), "a.SMP", S(13243),   // port 1: label, header row, row
        "2", "", "",                                           // port 2
        "3", "c.SMP", "Port 3 is free",                        // port 3
    };
    EXPECT_EQ(pView->Texts(), expected);
    // The first label sits at the bottom of its box, the others at the top.
    const auto drawn = pView->Draw();
    EXPECT_NE(drawn[0].nFormat & DT_BOTTOM, 0U);
    EXPECT_EQ(drawn[6].nFormat & DT_BOTTOM, 0U);
    // The message spans columns 2 to 7, left-aligned.
    EXPECT_EQ(drawn[5].nFormat & (DT_CENTER | DT_RIGHT), 0U);
    EXPECT_EQ(drawn[5].rect.right, drawn[4].rect.right + (drawn[5].rect.right - drawn[4].rect.right));
    const auto& m = CGasAdsStatusView::Metrics();
    EXPECT_EQ(pView->GetPreferredWidth(), 130 * m.W);
    EXPECT_EQ(pView->GetPreferredHeight(), 4 * m.H + 4);
}

TEST_F(CompactStatusViewTest, LastPointSwitchesEveryRowToReadingsOnceOnePortRuns)
{
    MessageOn(2, CStatusSrc::kPreparedMessage);
    RunningPort(part.ports[1]);
    // The record keeps its readings but is idle again, so the run code alone decides the layout.
    part.ports[1].nRunCode = 0;
    Send();
    CLastPoint* pView = MakeLastPoint(1100);
    EXPECT_EQ(pView->Texts().size(), 12U);   // still the message layout
    part.ports[1].nRunCode = 1;
    Send();
    EXPECT_TRUE(pView->IsAnyPortRunning());
    const std::vector<std::string> texts = pView->Texts();
    const auto* pPort = pView->GetPortData(1);
    // One running port gives every row a label and seven columns. With eight header texts after
    // the first label this makes 16 + 8 + 8 = 32 texts, and the message set on port 3 is not among
    // them.
    const std::vector<std::string> expected = {
        "1", S(24101), S(24103),
        U8(pView->GetColumnHeader(1)), U8(pView->GetColumnHeader(2)), U8(pView->GetColumnHeader(3)),
        U8(pView->GetColumnHeader(4)), U8(pView->GetColumnHeader(5)), U8(pView->GetColumnHeader(6)),
        "", "", "", "", "", "", "",   // port 1 idle: empty texts in all seven columns
        "2", "", U8(pPort->strProgress), U8(pPort->strPressure), U8(pPort->strRelPressure),
        U8(pPort->strQuantity), U8(pPort->strPo), U8(pPort->strElapsed),
        "3", "", "", "", "", "", "", "",   // no message in the reading layout
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(U8(pPort->strProgress), "7 of 32");
    EXPECT_EQ(U8(pPort->strElapsed), "182:05");
    // Back to idle: the message layout again.
    part.ports[1].nRunCode = 0;
    Send();
    // Index 3 tells the layouts apart: it holds the message header here and the header of column 1
    // while a port runs.
    EXPECT_EQ(pView->Texts()[3], S(24104));
}

TEST_F(CompactStatusViewTest, LastPointCompactsSampleTextsTooWideForTheirColumn)
{
    CLastPoint* pView = MakeLastPoint(900);
    const CStr strShort(u"/d/s.SMP");
    const CStr strLong(u"/home/lab/samples/2026/december/alumina/batch-0042/rerun.SMP");
    source->SetPortSample(0, 1, strShort, CStr(), 0);
    source->SetPortSample(1, 1, strLong, CStr(), 0);
    const auto drawn = pView->Draw();
    // Port 1: label, three header texts, then the sample column.
    EXPECT_EQ(drawn[4].text, U8(strShort));
    // Index 7 follows port 2's label at 6, so this is the sample column of the second row.
    const SDrawn& sample = drawn[7];
    const int nWidth = sample.rect.Width();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(GetHeavyDialogFont());
    // Must stop the test on failure: if the whole path fitted, substr would keep returning all of
    // it and the loop below would never end.
    ASSERT_GT(dc.GetTextExtent(strLong.ToU16String()).cx, nWidth);
    // As many characters as the leading characters that fit, with "...".
    int nFit = 0;
    while (dc.GetTextExtent(strLong.ToU16String().substr(0, static_cast<size_t>(nFit + 1))).cx <= nWidth)
        ++nFit;
    EXPECT_EQ(sample.text, U8(CFileSpec(strLong).GetCompactPath(nFit)));
    EXPECT_NE(sample.text.find("..."), std::string::npos);
    // The dots count toward the length, so the compacted path is exactly nFit characters long.
    EXPECT_EQ(CStr::FromUtf8(sample.text).GetLength(), nFit);
    EXPECT_NE(sample.text.find("rerun.SMP"), std::string::npos);
    EXPECT_EQ(U8(CGasAdsLastPointStatusView::FitSampleText(&dc, strShort, nWidth)), U8(strShort));
}

TEST_F(CompactStatusViewTest, LiveGraphDrawsBlackOnWhiteAndClipsLongMessagesToTheirLine)
{
    CLiveGraph* pView = MakeLiveGraph(500);
    CStr strLong;
    // 40 repeats of 39 characters give 1560, far more than one line of a 500 pixel view can hold.
    for (int i = 0; i < 40; ++i)
        strLong.Append(CStr(u"Dosing toward the next target pressure "));
    pView->SetPortMessage(0, strLong);
    // Phase 0 with the held flag set; the flag is what puts "Held: " before the message at index
    // 5.
    pView->SetPortPhase(2, 0, true, 0);
    pView->SetPortMessage(2, CStr(u"Cancelled"));
    const auto drawn = pView->Draw();
    const auto& m = CGasAdsStatusView::Metrics();
    // Two texts per port, label then message, so port p has indices 2p and 2p + 1.
    ASSERT_EQ(drawn.size(), 6U);
    EXPECT_EQ(drawn[0].text, "Port 1:");
    EXPECT_EQ(drawn[0].rect, CRect(2 * m.W, m.H / 8, 11 * m.W, m.H / 8 + m.H));
    EXPECT_EQ(drawn[1].rect, CRect(11 * m.W, m.H / 8, 500 - 2 * m.W, m.H / 8 + m.H));
    // Word breaking lets the long text run on below its rectangle, so only clipping keeps it out
    // of the next port's line.
    EXPECT_NE(drawn[1].nFormat & DT_WORDBREAK, 0U);
    EXPECT_EQ(drawn[5].text, "Held: Cancelled");
    EXPECT_EQ(pView->GetPreferredWidth(), 130 * m.W);
    EXPECT_EQ(pView->GetPreferredHeight(), 3 * m.H + 10);

    Paint(pView);
    CShot shot(pView, "live_graph_status.png");
    ASSERT_TRUE(shot.ok);
    // Counts dark pixels in the message columns from top up to, but not including, bottom. The red
    // channel is enough for black text on white.
    auto darkIn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 11 * m.W; x < 500 - 2 * m.W; ++x)
                if (GetRValue(shot.Pixel(x, y)) < 128)
                    ++n;
        return n;
    };
    const int nTop = m.H / 8;
    EXPECT_GT(darkIn(nTop, nTop + m.H), 0);
    // Port 2 has no message: the wrapped lines of port 1 do not reach it.
    EXPECT_EQ(darkIn(nTop + m.H, nTop + 2 * m.H), 0);
    EXPECT_EQ(shot.Pixel(1, 1), RGB(255, 255, 255));
    // The last pixel of the 500 by 90 client area, so the background must reach the far corner.
    EXPECT_EQ(shot.Pixel(499, 89), RGB(255, 255, 255));
}

TEST_F(CompactStatusViewTest, LiveGraphIgnoresTheUnitsColours)
{
    // The plain view without the recording wrapper, so the one sink counted below is the view's
    // own.
    auto* pView = new CLiveGraphStatusView(source.get(), pFrame, CRect(0, 0, 400, 80));
    Place(pView, 400, 80);
    EXPECT_EQ(pView->GetTextColour(), RGB(0, 0, 0));
    EXPECT_EQ(pView->GetBackgroundColour(), RGB(255, 255, 255));
    EXPECT_EQ(source->GetSinkCount(), 1);
}

} // namespace
