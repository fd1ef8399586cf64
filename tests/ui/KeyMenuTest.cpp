// Alt with a letter in a frame of views, pressed on the keyboard: the view
// that holds the focus has the letter first, then the frame's other views
// in the order of the frame's list (not the order their windows were
// made in); nothing is typed.
#include "FieldsTest.h"
#include "FrameTestSupport.h"

#include <QTest>

#include "platform/ui/QtBridge.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVTextEditField.h"
#include "ui/ZVView.h"
#include "ui/ZVViewFrame.h"

using namespace fieldtest;

namespace {

class KeyMenuTest : public FrameInMainTest<CZVViewFrame> {
protected:
    void SetUp() override
    {
        FieldsTest::SetUp();
        OpenFrame(CSize(900, 700), CRect(0, 0, 600, 400));
        // The windows are made bar first, page second, and a view of a
        // field last; the frame lists them field view, page, bar.
        m_pBar = new CZVView(m_pFrame, CRect(0, 300, 560, 340), 0);
        m_pClose = new CZVButtonField(SZVFieldCreate{m_pBar, CRect(10, 5, 90, 30), 0, CStr(u"&Close"), 2});
        m_pBar->AddLayoutField(m_pClose, CZVView::LAYOUT_LEFT);
        m_pPage = new CZVView(m_pFrame, CRect(0, 60, 560, 290), 0);
        m_pCaption = new CZVCheckField(
            SZVFieldCreate{m_pPage, CRect(10, 10, 200, 30), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                           CStr(u"Show &caption"), 1100},
            &m_nCaption);
        m_pPage->AddLayoutField(m_pCaption, CZVView::LAYOUT_LEFT);
        m_pFields = new CZVView(m_pFrame, CRect(0, 0, 560, 50), 0);
        m_pName = new CZVTextEditField(SZVFieldCreate{m_pFields, CRect(10, 10, 200, 30), 0, CStr(), 1101}, &m_strName,
                                       40);
        m_pFields->AddLayoutField(m_pName, CZVView::LAYOUT_LEFT);
        m_pFrame->AddView(m_pFields);
        m_pFrame->AddView(m_pPage);
        m_pFrame->AddView(m_pBar);
        m_CloseLog.Listen(*m_pClose, EVT_CLICK);
        QWidget* pMain = platform::WidgetOf(m_pMain->GetSafeHwnd());
        pMain->activateWindow();
        QApplication::setActiveWindow(pMain);
        platform::PumpMessages();
    }

    // The key as the keyboard sends it to the focused control.
    static void PressAlt(CWnd* pFocus, Qt::Key key)
    {
        QTest::keyClick(platform::WidgetOf(pFocus->GetSafeHwnd()), key, Qt::AltModifier);
        platform::PumpMessages();
    }

    CZVView* m_pBar = nullptr;
    CZVView* m_pPage = nullptr;
    CZVView* m_pFields = nullptr;
    CZVButtonField* m_pClose = nullptr;
    CZVCheckField* m_pCaption = nullptr;
    CZVTextEditField* m_pName = nullptr;
    CStr m_strName{u"alumina"};
    WORD m_nCaption = 0;
    CEventLog m_CloseLog;
};

TEST_F(KeyMenuTest, TheFramesListOrdersItsViewsForALetterTheFocusedViewLacks)
{
    m_pName->SetFocus();
    platform::PumpMessages();
    if (!m_pName->HasFocus())
        GTEST_SKIP() << "no keyboard focus in this window system";
    PressAlt(m_pName, Qt::Key_C);
    EXPECT_EQ(m_nCaption, 1);   // the page's check box, listed before the bar
    EXPECT_TRUE(m_CloseLog.Entries().empty());
    EXPECT_EQ(m_pName->GetText(), CStr(u"alumina"));

    // Not shown, the page's check box takes nothing: the bar's Close does.
    m_pCaption->Show(false);
    m_pName->SetFocus();
    platform::PumpMessages();
    PressAlt(m_pName, Qt::Key_C);
    EXPECT_EQ(m_nCaption, 1);
    EXPECT_EQ(m_CloseLog.Entries().size(), 1u);
    EXPECT_EQ(m_pName->GetText(), CStr(u"alumina"));
}

TEST_F(KeyMenuTest, TheFocusedViewsOwnControlComesFirst)
{
    m_pClose->SetFocus();
    platform::PumpMessages();
    if (!m_pClose->HasFocus())
        GTEST_SKIP() << "no keyboard focus in this window system";
    PressAlt(m_pClose, Qt::Key_C);
    EXPECT_EQ(m_CloseLog.Entries().size(), 1u);
    EXPECT_EQ(m_nCaption, 0);
}

} // namespace
