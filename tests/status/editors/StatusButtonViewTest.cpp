// The status button strip: control ids and commands in table order, the
// unit's own commands, posting after the click, and the layout of a strip
// narrower than its width wish. Buttons are clicked with real mouse events.
#include "StatusViewTestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "platform/ui/QtBridge.h"
#include "status/editors/StatusButtonView.h"
#include "ui/DialogFonts.h"

using namespace statusviewtest;

namespace {

class StatusButtonViewTest : public StatusViewTest {
protected:
    CStatusButtonView* Make(int nBase, int cx)
    {
        const auto& rows = CStatusButtonView::AnalyzerButtons();
        auto* pView = new CStatusButtonView(pFrame, CRect(0, 0, cx, 0), nBase, rows.data(),
                                            static_cast<int>(rows.size()), CZVView::LAYOUT_SPREAD);
        pFrame->AddView(pView);
        platform::PumpMessages();
        return pView;
    }
    static CRect Placed(CStatusButtonView* pView, int i)
    {
        CRect r;
        pView->GetButton(i)->GetWindow()->GetWindowRect(&r);
        pView->ScreenToClient(&r);
        return r;
    }
};

TEST_F(StatusButtonViewTest, ButtonsCarryIdsLabelsAndCommandsInTableOrder)
{
    struct SCase {
        int nUnit;
        std::array<UINT, 5> commands;
    };
    const SCase cases[] = {
        {1, {1052, 1018, 4030, 4031, 1087}},
        {3, {1052, 1018, 4230, 4231, 1087}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nUnit);
        const int nBase = 4000 + (c.nUnit - 1) * 100;
        CStatusButtonView* pView = Make(nBase, 900);
        for (int i = 0; i < 5; ++i) {
            CZVMenuButtonField* pButton = pView->GetButton(i);
            ASSERT_NE(pButton, nullptr) << i;
            EXPECT_EQ(pButton->GetID(), 600U + static_cast<UINT>(i));
            EXPECT_EQ(pButton->GetCommand(), c.commands[static_cast<size_t>(i)]);
            EXPECT_EQ(U8(CStr(pButton->GetWindow()->GetWindowText())), U8(CStr(UINT(13450 + i))));
            EXPECT_EQ(pButton->GetWindow()->GetDlgCtrlID(), 600 + i);
            // Text size plus 8 pixels each way, in the dialog font.
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            dc.SelectObject(GetDialogFont());
            const CSize text = dc.GetTextExtent(CStr(UINT(13450 + i)).ToU16String());
            EXPECT_EQ(Placed(pView, i).Width(), text.cx + 8);
            EXPECT_EQ(Placed(pView, i).Height(), text.cy + 8);
            EXPECT_EQ(pButton->GetWindow()->GetStyle() & WS_TABSTOP, 0U);
        }
        EXPECT_EQ(pView->GetButton(5), nullptr);
        pView->DestroyWindow();
        platform::PumpMessages();
    }
}

TEST_F(StatusButtonViewTest, AClickPostsItsCommandToTheMainWindow)
{
    CStatusButtonView* pView = Make(4100, 1000);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        pMain->commands.clear();
        QWidget* pButton = platform::WidgetOf(pView->GetButton(i)->GetWindow()->GetSafeHwnd());
        ASSERT_NE(pButton, nullptr);
        QTest::mouseClick(pButton, Qt::LeftButton);
        // The click has been handled; the command waits in the queue.
        EXPECT_TRUE(pMain->commands.empty());
        platform::PumpMessages();
        const std::array<UINT, 5> expected = {1052, 1018, 4130, 4131, 1087};
        EXPECT_EQ(pMain->commands, std::vector<UINT>{expected[static_cast<size_t>(i)]});
    }
    // Without a main window a click does nothing.
    app.m_pMainWnd = nullptr;
    pMain->commands.clear();
    QTest::mouseClick(platform::WidgetOf(pView->GetButton(0)->GetWindow()->GetSafeHwnd()), Qt::LeftButton);
    platform::PumpMessages();
    EXPECT_TRUE(pMain->commands.empty());
}

TEST_F(StatusButtonViewTest, ANarrowStripLaysOutAtItsWidthWish)
{
    const TEXTMETRIC& tm = GetHeavyDialogFontMetrics();
    const int nWish = 115 * tm.tmAveCharWidth;
    CStatusButtonView* pWide = Make(4000, nWish);
    std::vector<CRect> wide;
    for (int i = 0; i < 5; ++i)
        wide.push_back(Placed(pWide, i));
    pWide->DestroyWindow();
    platform::PumpMessages();

    CStatusButtonView* pView = Make(4000, nWish / 2);
    pView->MoveWindow(CRect(0, 0, nWish / 2, pView->GetPreferredHeight()), TRUE);
    platform::PumpMessages();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Placed(pView, i), wide[static_cast<size_t>(i)]) << i;
    // Spread over the wished width: the last button ends 10 pixels before it
    // (less what the four whole-pixel gaps leave over).
    EXPECT_LE(wide[4].right, nWish - 10);
    EXPECT_GT(wide[4].right, nWish - 10 - 4);
    EXPECT_EQ(wide[0].left, 10);
    EXPECT_EQ(pView->GetPreferredWidth(), nWish);
    EXPECT_EQ(pView->GetPreferredHeight(), 3 * (tm.tmHeight + tm.tmExternalLeading));
    CRect client;
    pView->GetClientRect(&client);
    EXPECT_EQ(client.Height(), pView->GetPreferredHeight());
}

} // namespace
