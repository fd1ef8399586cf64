// Pictures of the test wizard's window on its confirmation page and while
// its operation runs, and of the cancel question over it.
#include <gtest/gtest.h>

#include "ConfMonTestSupport.h"
#include "instrument/confmon/WizConfMonDlg.h"

using namespace confmontest;

TEST_F(ConfMonTest, PicturesOfTheConfirmationPageTheRunningPageAndTheCancelQuestion)
{
    auto pKind = NewKind();
    pKind->logText = u"Test operation cancelled";
    CWizConfMon controller(m_pUnit, config, pKind, &manager);
    ASSERT_EQ(controller.GetFrame(), nullptr);
    Command(controller.GetCommandId());
    platform::PumpMessages();
    CInstrumentSystemFrame* pFrame = controller.GetFrame();
    ASSERT_NE(pFrame, nullptr);
    CWizConfMonWizard* pWizard = controller.GetWizard();
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_CONFIRM);
    ASSERT_NE(pWizard->GetStateWindow(), nullptr);
    statetest::SavePicture(pFrame, "confmon_confirm.png");

    pWizard->OnButtonEvent(0);
    platform::PumpMessages();
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
    ASSERT_NE(pWizard->GetStateWindow(), nullptr);
    statetest::SavePicture(pFrame, "confmon_running.png");

    pWizard->OnButtonEvent(3);
    platform::PumpMessages();
    ASSERT_NE(pKind->GetCancelQuestion(), nullptr);
    CCalibConfirmCancelDlg* pDlg = pKind->GetCancelQuestion()->GetDialog();
    ASSERT_NE(pDlg, nullptr);
    statetest::SavePicture(pDlg, "confmon_cancel_question.png");
    EXPECT_EQ(world.nAborted, 0);

    // The unit ends the script: the question goes and the window closes.
    pWizard->OnOperationEvent(0);
    platform::PumpMessages();
    EXPECT_EQ(pKind->GetCancelQuestion(), nullptr);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(controller.GetFrame(), nullptr);
}
