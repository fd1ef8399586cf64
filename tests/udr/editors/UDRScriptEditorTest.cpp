// The script dialog of user-defined reports, the confirmation of a script
// before it runs and the interruptible wait for a running script.
#include <gtest/gtest.h>

#include <chrono>

#include "analysiscond/editors/EditorsTestUtil.h"
#include "python/PyWorker.h"
#include "reports/framework/GAD.h"
#include "udr/ScriptApiModule.h"
#include "udr/UserDefReportType.h"
#include "udr/editors/UDRScriptEditor.h"
#include "udr/editors/UDRScriptWait.h"
#include "ui/ZVTextEditField.h"

using anltest::EditorWindowTest;
using anltest::SaveShot;

namespace {

class UDRScriptEditorTest : public EditorWindowTest {
protected:
    void TearDown() override
    {
        if (m_pDlg) {
            m_pDlg->DestroyWindow();
            delete m_pDlg;
            m_pDlg = nullptr;
            platform::PumpMessages();
        }
        SetUDRScriptConfirmation(nullptr);
        SetUDRScriptWaiter(nullptr);
        EditorWindowTest::TearDown();
    }
    CUDRScriptEditor* m_pDlg = nullptr;
};

TEST_F(UDRScriptEditorTest, NameOfBlanksKeepsOkDisabled)
{
    m_pDlg = new CUDRScriptEditor(m_pTop, CStr(u"Pores"),
                                  CStr(u"import zov\r\np, q, n, wfs, cfs, m, d = zov.isotherm()\r\n"
                                       u"zov.graph('Isotherm', 'p/p0', 'cm3/g STP').add('ads', p, q)\r\n"));
    ASSERT_TRUE(m_pDlg->CreateModeless(m_pTop));
    platform::PumpMessages();
    CWnd* pOK = m_pDlg->GetDlgItem(IDOK);
    ASSERT_NE(pOK, nullptr);
    EXPECT_TRUE(pOK->IsWindowEnabled());
    SaveShot(m_pDlg, "UDRScriptEditor2540.png");
    m_pDlg->GetDlgItem(IDC_UDR_SCRIPT_NAME)->SetWindowText(u"   ");
    platform::PumpMessages();
    EXPECT_FALSE(pOK->IsWindowEnabled());
    m_pDlg->GetDlgItem(IDC_UDR_SCRIPT_NAME)->SetWindowText(u" x ");
    platform::PumpMessages();
    EXPECT_TRUE(pOK->IsWindowEnabled());
}

TEST_F(UDRScriptEditorTest, UnconfirmedScriptAsksFirstAndIsRememberedByHash)
{
    ::setenv("XDG_CONFIG_HOME", halden::test::FreshFolder().c_str(), 1);
    InstallUDRScriptApiModule();
    InstallUDRScriptHooks();
    CUserDefReportType type;
    auto& config = *type.GetState()->configs[0];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(CStr(u"mine"), CStr(u"import zov\nzov.summary('S').add('s', ['a'], [1])\n"));
    GADList dataSets;
    platform::test::AnswerNextMessageBoxes({IDNO});
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 0);
    const auto shown = platform::test::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(CStr(shown[0].text).ToUtf8().find("zov.summary('S')"), std::string::npos);

    platform::test::AnswerNextMessageBoxes({IDYES});
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 1);
    ASSERT_EQ(type.GetSubReportCount(), 1);
    EXPECT_TRUE(type.GetSubReport(0).summary);
    // Confirmed once: no second question.
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(platform::test::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(platform::test::PendingMessageBoxAnswers(), 0);
}

TEST_F(UDRScriptEditorTest, CancelInterruptsALoopingScript)
{
    InstallUDRScriptApiModule();
    SetUDRScriptConfirmation([](const CStr&, const CStr&) { return true; });
    const auto start = std::chrono::steady_clock::now();
    SetUDRScriptWaiter([start](const std::shared_ptr<CUDRScript>& job) {
        WaitForUDRScript(job, [start] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); });
    });
    CUserDefReportType type;
    auto& config = *type.GetState()->configs[2];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(CStr(u"loop"), CStr(u"print('spinning')\nwhile True:\n    pass\n"));
    GADList dataSets;
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    ASSERT_EQ(type.GetSubReportCount(), 1);
    const CUDRSubReport report = type.GetSubReport(0);
    ASSERT_TRUE(report.output);
    EXPECT_NE(report.output->text.ToUtf8().find("spinning"), std::string::npos);
    EXPECT_NE(report.output->text.ToUtf8().find("KeyboardInterrupt"), std::string::npos);
}

} // namespace

namespace {

TEST_F(UDRScriptEditorTest, ScriptTextWithLineEndsIsNoError)
{
    m_pDlg = new CUDRScriptEditor(m_pTop, CStr(u"n"), CStr(u"a = 1\r\n\tb = 2\r\n"));
    ASSERT_TRUE(m_pDlg->CreateModeless(m_pTop));
    platform::PumpMessages();
    EXPECT_FALSE(m_pDlg->GetTextField()->HasError());
    EXPECT_EQ(m_pDlg->GetTextField()->Validate(), 0);
}

} // namespace
