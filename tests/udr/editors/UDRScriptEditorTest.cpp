// The script dialog of user-defined reports, the confirmation of a script
// before it runs and the interruptible wait for a running script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "support/WindowTest.h"
#include "python/PyWorker.h"
#include "reports/framework/GAD.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRScripting.h"
#include "udr/UserDefReportType.h"
#include "udr/editors/UDRScriptConfirm.h"
#include "udr/editors/UDRScriptEditor.h"
#include "udr/editors/UDRScriptWait.h"
#include "ui/ZVTextEditField.h"

using wintest::EditorWindowTest;
using wintest::SaveShot;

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
    InstallUDRScripting();
    InstallUDRScriptHooks();
    CUserDefReportType type;
    auto& config = *type.GetState()->configs[0];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(CStr(u"mine"), CStr(u"import zov\nzov.summary('S').add('s', ['a'], [1])\n"));
    GADList dataSets;
    std::string shown;
    auto answer = [&shown](bool yes) {
        return [&shown, yes](CUDRScriptConfirmDialog& dialog) {
            shown = dialog.GetTextView()->toPlainText().toStdString();
            (yes ? dialog.GetYesButton() : dialog.GetNoButton())->click();
        };
    };
    OnNextUDRScriptConfirmation(answer(false));
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 0);
    EXPECT_EQ(PendingUDRScriptConfirmations(), 0);
    EXPECT_NE(shown.find("zov.summary('S')"), std::string::npos);

    OnNextUDRScriptConfirmation(answer(true));
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(type.GetJobCount(), 1);
    ASSERT_EQ(type.GetSubReportCount(), 1);
    EXPECT_TRUE(type.GetSubReport(0).summary);
    // Confirmed once: no second question (an unused answer would stay queued).
    OnNextUDRScriptConfirmation(answer(false));
    EXPECT_EQ(type.DoPlotReport(dataSets, 1), 1);
    EXPECT_EQ(PendingUDRScriptConfirmations(), 1);
    ClearUDRScriptConfirmations();
}

TEST_F(UDRScriptEditorTest, CancelInterruptsALoopingScript)
{
    InstallUDRScripting();
    SetUDRScriptConfirmation([](const CStr&, const CStr&) { return true; });
    // Cancelled once the script has printed and entered its loop (it leaves
    // a file to say so).
    const std::filesystem::path marker = halden::test::FreshFolder() / "spinning";
    SetUDRScriptWaiter([marker](const std::shared_ptr<CUDRScript>& job) {
        WaitForUDRScript(job, [marker] { return std::filesystem::exists(marker); });
    });
    CUserDefReportType type;
    auto& config = *type.GetState()->configs[2];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(
        CStr(u"loop"), CStr::FromUtf8("print('spinning')\nopen(r'" + marker.string() +
                                      "', 'w').close()\nwhile True:\n    pass\n"));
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

namespace {

// A picture of a Qt window, kept like the other windows' pictures.
QImage SaveWidgetShot(QWidget& widget, const char* pszName)
{
    const QImage picture = widget.grab().toImage();
    halden::test::SaveShot(
        [&picture](const std::filesystem::path& path) { return picture.save(QString::fromStdString(path.string())); },
        pszName);
    return picture;
}

// Whether the view shows the whole of the first line holding `text`.
bool LineInView(QPlainTextEdit& view, const QString& text)
{
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().contains(text))
            continue;
        QTextCursor cursor(block);
        const QRect first = view.cursorRect(cursor);
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QRect last = view.cursorRect(cursor);
        return first.top() >= 0 && last.bottom() <= view.viewport()->height();
    }
    return false;
}

// A script of 45 comment lines, then the code that runs: Yes stays disabled
// (a click does nothing) until the view has shown the last line, and the
// dialog says how many lines there are. The pictures before and after the
// scroll show the first and the last line in turn.
TEST_F(UDRScriptEditorTest, ConfirmationShowsTheWholeScriptBeforeYes)
{
    std::u16string script;
    for (int i = 1; i <= 45; ++i)
        script += u"# harmless comment line " + CStr::FromUtf8(std::to_string(i)).ToU16String() + u"\n";
    script += u"import os; os.system('echo hidden')\n";
    bool checked = false;
    OnNextUDRScriptConfirmation([&](CUDRScriptConfirmDialog& dialog) {
        QApplication::processEvents();
        QPlainTextEdit& view = *dialog.GetTextView();
        EXPECT_EQ(dialog.GetLineCount(), 46);
        EXPECT_TRUE(dialog.GetLinesLabel()->text().contains(QStringLiteral("46 lines")));
        EXPECT_EQ(view.toPlainText(), QString::fromStdU16String(script));
        EXPECT_TRUE(view.isReadOnly());

        // At first: the top in view, the code out of it, Yes disabled.
        EXPECT_TRUE(LineInView(view, QStringLiteral("comment line 1")));
        EXPECT_FALSE(LineInView(view, QStringLiteral("import os")));
        EXPECT_FALSE(dialog.IsLastLineVisible());
        EXPECT_FALSE(dialog.GetYesButton()->isEnabled());
        const QImage top = SaveWidgetShot(dialog, "UDRScriptConfirmTop.png");
        dialog.GetYesButton()->click();
        EXPECT_TRUE(dialog.isVisible());

        // Scrolled to the end: the code in view, Yes enabled.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(LineInView(view, QStringLiteral("import os; os.system('echo hidden')")));
        EXPECT_TRUE(dialog.IsLastLineVisible());
        EXPECT_TRUE(dialog.HasShownEnd());
        EXPECT_TRUE(dialog.GetYesButton()->isEnabled());
        const QImage end = SaveWidgetShot(dialog, "UDRScriptConfirmEnd.png");
        EXPECT_EQ(top.size(), end.size());
        EXPECT_NE(top, end);

        // Back to the top, Yes stays enabled: the end has been shown.
        view.verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        EXPECT_TRUE(dialog.GetYesButton()->isEnabled());
        checked = true;
        dialog.GetYesButton()->click();
    });
    EXPECT_TRUE(RunUDRScriptConfirmation(CStr(u"long"), CStr(script)));
    EXPECT_TRUE(checked);
}

// A script that fits is in view whole at once: Yes is enabled from the start.
// Invisible characters are shown, a lone CR ends a line as Python reads it.
TEST_F(UDRScriptEditorTest, ConfirmationOfAShortScriptShowsItsHiddenCharacters)
{
    const CStr script(u"x = 1\ry = '\u202Eabc'\r\nz = 2");
    EXPECT_EQ(UDRScriptLineCount(script), 3);
    EXPECT_EQ(UDRScriptShownText(script).ToUtf8(), "x = 1\ny = '<U+202E>abc'\nz = 2");
    OnNextUDRScriptConfirmation([](CUDRScriptConfirmDialog& dialog) {
        QApplication::processEvents();
        EXPECT_TRUE(dialog.IsLastLineVisible());
        EXPECT_TRUE(dialog.GetYesButton()->isEnabled());
        SaveWidgetShot(dialog, "UDRScriptConfirmShort.png");
        dialog.GetNoButton()->click();
    });
    EXPECT_FALSE(RunUDRScriptConfirmation(CStr(u"short"), script));
}

} // namespace
