// Views, form views and tab fields: the row layout of plain views, the tab
// stops at both ends of a view that move the focus to the previous or next
// view of the frame, and what form views tell their frame.
#include "FieldsTest.h"

#include "platform/ui/Frame.h"
#include "support/MainWindow.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVTabField.h"
#include "ui/ZVTextEditField.h"
#include "ui/ZVView.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

// A frame that records the error states its views report.
class CErrorStateRecordingFrame : public CZVViewFrame {
public:
    void OnViewErrorState(CZVFrameInterface* pView, bool bAnyError) override
    {
        states.emplace_back(pView, bAnyError);
    }
    std::vector<std::pair<CZVFrameInterface*, bool>> states;
};

class ViewTest : public FieldsTest {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_pFrame = new CErrorStateRecordingFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, u"Frame", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, 900, 700), m_pMain));
        m_pFrame->CreateStatusBar();
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // Frames delete themselves with their windows.
        m_Main.Close();
        FieldsTest::TearDown();
    }
    // A form view at the given place in the frame.
    CTestFormView* AddFormView(int nTop)
    {
        auto* pView = new CTestFormView(m_pFrame);
        pView->MoveWindow(0, nTop, 440, 300, TRUE);
        m_pFrame->AddView(pView);
        return pView;
    }
    // A button of the given width created in a plain view.
    static CZVButtonField* MakeButton(CZVView* pView, UINT nID, int nWidth)
    {
        SZVFieldCreate create;
        create.pView = pView;
        create.rect = CRect(0, 0, nWidth, 24);
        create.strText = u"B";
        create.nID = nID;
        return new CZVButtonField(create);
    }
    static int Left(CZVField* pField)
    {
        CWnd* pWnd = pField->GetWindow();
        CRect r;
        pWnd->GetWindowRect(&r);
        pWnd->GetParent()->ScreenToClient(&r);
        return r.left;
    }

    halden::test::CMainWindow m_Main;
    CMDIFrameWnd* m_pMain = nullptr;
    CErrorStateRecordingFrame* m_pFrame = nullptr;
};

TEST_F(ViewTest, SpreadRowFillsTheWidthAndFallsBackToTenPixelGaps)
{
    auto* pView = new CZVView(m_pFrame, CRect(0, 0, 400, 40), 0);
    CZVButtonField* pButtons[3];
    for (int i = 0; i < 3; ++i) {
        pButtons[i] = MakeButton(pView, 1500 + i, 80);
        pView->AddLayoutField(pButtons[i], CZVView::LAYOUT_SPREAD);
    }
    pView->Layout();
    EXPECT_EQ(Left(pButtons[0]), 10);
    EXPECT_EQ(Left(pButtons[1]), 160);
    EXPECT_EQ(Left(pButtons[2]), 310);
    CRect last;
    pButtons[2]->GetWindowRect(&last);
    EXPECT_EQ(Left(pButtons[2]) + last.Width(), 390);
    // Vertically centred.
    CRect r;
    pButtons[0]->GetWindowRect(&r);
    pView->ScreenToClient(&r);
    EXPECT_EQ(r.top, 20 - 12);

    // Narrower than the row: plain gaps of 10 pixels, running past the edge.
    pView->MoveWindow(0, 0, 200, 40, TRUE);
    pView->Layout();
    EXPECT_EQ(Left(pButtons[0]), 10);
    EXPECT_EQ(Left(pButtons[1]), 100);
    EXPECT_EQ(Left(pButtons[2]), 190);
    EXPECT_TRUE(pView->HasFields());
    EXPECT_TRUE(pView->CanTakeFocus());
}

TEST_F(ViewTest, RightAlignedEntriesEndUpLastAddedRightmost)
{
    auto* pView = new CZVView(m_pFrame, CRect(0, 0, 400, 40), 0);
    CZVButtonField* pLeft = MakeButton(pView, 1500, 60);
    CZVButtonField* pFirstRight = MakeButton(pView, 1501, 60);
    CZVButtonField* pSecondRight = MakeButton(pView, 1502, 60);
    pView->AddLayoutField(pFirstRight, CZVView::LAYOUT_RIGHT);
    pView->AddLayoutField(pLeft, CZVView::LAYOUT_LEFT);
    pView->AddLayoutField(pSecondRight, CZVView::LAYOUT_RIGHT);
    // A field of a registered id is not added twice.
    pView->AddLayoutField(pSecondRight, CZVView::LAYOUT_LEFT);
    pView->Layout();
    EXPECT_EQ(Left(pLeft), 10);
    EXPECT_EQ(Left(pSecondRight), 400 - 10 - 60);
    EXPECT_EQ(Left(pFirstRight), 400 - 10 - 60 - 10 - 60);
}

TEST_F(ViewTest, TabFieldsAreCreatedOnce)
{
    CTestFormView* pView = AddFormView(0);
    EXPECT_FALSE(pView->HasFields());
    pView->CreateTabField();
    pView->CreateTabField();
    ASSERT_EQ(pView->GetFieldCount(), 2);
    EXPECT_EQ(pView->GetFieldAt(0)->GetID(), 2140u);
    EXPECT_EQ(pView->GetFieldAt(1)->GetID(), 2141u);
    EXPECT_NE(dynamic_cast<CZVTabField*>(pView->GetDlgItem(2140)), nullptr);
    // Only the tab stops: nothing to focus.
    EXPECT_FALSE(pView->HasFields());
    EXPECT_FALSE(pView->CanTakeFocus());
    // The start stop is first in the tab order, the end stop last.
    EXPECT_EQ(pView->GetWindow(GW_CHILD)->GetDlgCtrlID(), 2140);
    CWnd* pLast = pView->GetWindow(GW_CHILD);
    while (pLast->GetWindow(GW_HWNDNEXT))
        pLast = pLast->GetWindow(GW_HWNDNEXT);
    EXPECT_EQ(pLast->GetDlgCtrlID(), 2141);
}

TEST_F(ViewTest, TabStopsMoveTheFocusToTheNextAndPreviousView)
{
    if (!FocusWorks())
        GTEST_SKIP() << "no keyboard focus in this window system";
    CTestFormView* pFirst = AddFormView(0);
    CTestFormView* pEmpty = AddFormView(310);
    CTestFormView* pSecond = AddFormView(0);
    pSecond->MoveWindow(450, 0, 440, 300, TRUE);
    auto* pFirstName = new CZVTextEditField(1101, kNoText, 20);
    auto* pFirstApply = new CZVButtonField(1300);
    auto* pSecondName = new CZVTextEditField(1101, kNoText, 20);
    auto* pSecondReset = new CZVButtonField(1301);
    pFirst->AddField(pFirstName);
    pFirst->AddField(pFirstApply);
    pFirst->CreateTabField();
    pEmpty->CreateTabField();
    pSecond->AddField(pSecondName);
    pSecond->AddField(pSecondReset);
    pSecond->CreateTabField();
    for (CTestFormView* pView : {pFirst, pEmpty, pSecond})
        ASSERT_TRUE(pView->AttachFields());

    // Tab past the last control of the first view: the end stop sends the
    // focus to the first field of the next view that takes it (the empty
    // view is skipped).
    pFirstApply->SetFocus();
    platform::PumpMessages();
    m_pFrame->SetActiveView(pFirst);
    pFirst->GetDlgItem(2141)->SetFocus();
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetView(), pSecond);
    EXPECT_TRUE(pSecondName->HasFocus());
    EXPECT_EQ(pSecond->GetActiveField(), pSecondName);

    // Shift+Tab before the first control: back to the last field of the
    // previous view.
    pSecond->GetDlgItem(2140)->SetFocus();
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetView(), pFirst);
    EXPECT_TRUE(pFirstApply->HasFocus());

    // Wrapping: past the end of the last view comes the first view again.
    pSecond->GetDlgItem(2141)->SetFocus();
    platform::PumpMessages();
    EXPECT_EQ(m_pFrame->GetView(), pFirst);
    EXPECT_TRUE(pFirstName->HasFocus());
}

TEST_F(ViewTest, ChildFrameNeedsTheMainWindow)
{
    // Without an application object there is no main window to hold it.
    auto* pOrphan = new CZVViewFrame;
    EXPECT_FALSE(pOrphan->CreateChild(CRect()));
    delete pOrphan;
}

TEST_F(ViewTest, FrameMovesNothingWithoutAnActiveView)
{
    CTestFormView* pView = AddFormView(0);
    pView->CreateTabField();
    EXPECT_EQ(m_pFrame->GetView(), nullptr);
    EXPECT_TRUE(m_pFrame->FocusNextView());
    // A view that takes no focus cannot become active.
    m_pFrame->SetActiveView(pView);
    EXPECT_EQ(m_pFrame->GetView(), nullptr);
    pView->AddField(new CZVTextEditField(1101, kNoText, 10));
    m_pFrame->SetActiveView(pView);
    EXPECT_EQ(m_pFrame->GetView(), pView);
    // A view that goes away leaves its place empty.
    const size_t nViews = m_pFrame->GetViews().size();
    pView->DestroyWindow();
    EXPECT_EQ(m_pFrame->GetViews().size(), nViews);
    EXPECT_EQ(m_pFrame->GetView(), nullptr);
}

TEST_F(ViewTest, FormViewTellsItsFrameMessagesAndErrors)
{
    auto* pView = new CZVFormView(m_pFrame, kFormId);
    m_pFrame->AddView(pView);
    CStr strName(u"x");
    auto* pName = new CZVTextEditField(1101, &strName, 10, 0x20, 0, 0);
    pView->AddField(pName);
    ASSERT_TRUE(pView->AttachFields());
    pView->ShowMessage(CStr(u"Status text"));
    EXPECT_EQ(m_pFrame->GetStatusText(), CStr(u"Status text"));
    ClearText(pName);
    ASSERT_FALSE(m_pFrame->states.empty());
    EXPECT_EQ(m_pFrame->states.back(), std::make_pair(static_cast<CZVFrameInterface*>(pView), true));
    TypeKeys(pName, u"y");
    EXPECT_EQ(m_pFrame->states.back(), std::make_pair(static_cast<CZVFrameInterface*>(pView), false));
}

TEST_F(ViewTest, FormViewGivesTheControlsBackWhenDestroyed)
{
    auto* pView = new CTestFormView(m_pFrame);
    auto* pName = new CZVTextEditField(1101, kNoText, 10);
    pView->AddField(pName);
    ASSERT_TRUE(pView->AttachFields());
    ASSERT_EQ(pView->GetDlgItem(1101), static_cast<CWnd*>(pName));
    CEventLog log;
    log.Listen(*m_pFrame, EVT_LIFECYCLE);
    // The view deletes itself, its fields with it.
    pView->DestroyWindow();
    platform::PumpMessages();
    m_pFrame->DestroyWindow();
    platform::PumpMessages();
    ASSERT_GE(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries().back().nId, static_cast<DWORD>(WM_DESTROY));
}

} // namespace
