// Message boxes over QMessageBox, with the answers that tests give ahead.
#include "platform/TestChecks.h"
#include "platform/TextConv.h"
#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QMessageBox>
#include <QPushButton>

#include <deque>

using namespace platform;

namespace {
// Shows a modal message box and returns the id of the chosen button. MessageBox tries three ways
// in turn: an answer queued by AnswerNextMessageBoxes, then the immediate close under the tests'
// main, then a real QMessageBox run in its own event loop. Whichever way is taken, the text,
// title, type and answer are added to the shown list, which grows until ClearShownMessageBoxes
// empties it.
std::deque<int> g_messageBoxAnswers;
std::vector<platform::test::ShownMessageBox> g_shown;

// The answers queued for message boxes that never came, emptied after each
// test.
std::vector<std::string> MessageBoxAnswersLeft()
{
    return platform::test::EmptyQueue(g_messageBoxAnswers, "AnswerNextMessageBoxes", "message boxes");
}
// The initializer runs for its side effect: it registers the leftover check during static
// initialization, without a call from elsewhere.
[[maybe_unused]] const bool g_answersChecked = (platform::test::AddLeftoverCheck(&MessageBoxAnswersLeft), true);
} // namespace

namespace platform::test {

void AnswerNextMessageBoxes(std::vector<int> answers)
{
    for (int a : answers) g_messageBoxAnswers.push_back(a);
}

int PendingMessageBoxAnswers()
{
    return static_cast<int>(g_messageBoxAnswers.size());
}

const std::vector<ShownMessageBox>& ShownMessageBoxes()
{
    return g_shown;
}

void ClearShownMessageBoxes()
{
    g_shown.clear();
}

} // namespace platform::test

int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type)
{
    std::u16string title(caption);
    if (title.empty() && AfxGetApp()) title = AfxGetApp()->m_pszAppName;
    if (!g_messageBoxAnswers.empty()) {
        const int answer = g_messageBoxAnswers.front();
        // Answers are used up in the order given, one for each box, and are not checked against
        // the buttons of the type. No window system is needed on this path.
        g_messageBoxAnswers.pop_front();
        g_shown.push_back({std::u16string(text), title, type, answer});
        return answer;
    }
    // Under the tests' main a box that nothing answers closes at once, with
    // the answer of its close box (the test has failed, naming it).
    if (platform::test::CloseUnqueuedModal("the message box \"" + platform::Utf16ToUtf8(title) + "\": \"" +
                                           platform::Utf16ToUtf8(text) + "\"")) {
        const UINT buttons = type & MB_TYPEMASK;
        const bool bOkOnly = buttons != MB_OKCANCEL && buttons != MB_ABORTRETRYIGNORE && buttons != MB_YESNOCANCEL &&
                             buttons != MB_YESNO && buttons != MB_RETRYCANCEL;
        // A type outside the five listed counts as a box with OK alone, as in the default case of
        // the button switch below. The others give IDCANCEL, even Yes/No, which has no such
        // button.
        const int answer = bOkOnly ? IDOK : IDCANCEL;
        g_shown.push_back({std::u16string(text), title, type, answer});
        return answer;
    }
    EnsureWindowSystem();
    QWidget* parent = IsLive(owner) && owner->widget ? owner->widget->window() : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(title));
    box.setText(ToQString(text));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // The order matters: the default button is picked by its index here.
    std::vector<std::pair<QPushButton*, int>> buttons;
    auto add = [&](QMessageBox::StandardButton b, int id) { buttons.emplace_back(box.addButton(b), id); };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: add(QMessageBox::Ok, IDOK); add(QMessageBox::Cancel, IDCANCEL); break;
    case MB_ABORTRETRYIGNORE: add(QMessageBox::Abort, IDABORT); add(QMessageBox::Retry, IDRETRY); add(QMessageBox::Ignore, IDIGNORE); break;
    case MB_YESNOCANCEL: add(QMessageBox::Yes, IDYES); add(QMessageBox::No, IDNO); add(QMessageBox::Cancel, IDCANCEL); break;
    case MB_YESNO: add(QMessageBox::Yes, IDYES); add(QMessageBox::No, IDNO); break;
    case MB_RETRYCANCEL: add(QMessageBox::Retry, IDRETRY); add(QMessageBox::Cancel, IDCANCEL); break;
    default: add(QMessageBox::Ok, IDOK); break;
    }
    // The masked bits shifted by 8 give a zero-based index: 0x100 picks the second button. An
    // index past the end is held to the last button, so 0x300 on a Yes/No box picks No.
    const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[def].first);
    // This answer stands when the loop ends without a click, for example through ExitLoops, or is
    // never entered because an exception is pending.
    int answer = buttons.size() == 1 ? buttons[0].second : IDCANCEL;
    for (auto& [button, id] : buttons)
        if (id == IDCANCEL || (buttons.size() == 1)) box.setEscapeButton(button);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::buttonClicked, &loop, [&](QAbstractButton* clicked) {
        for (auto& [button, id] : buttons)
            if (button == clicked) answer = id;
        loop.exit(0);
    });
    // Covers a box that is closed without a button click, which would otherwise leave the loop
    // running.
    QObject::connect(&box, &QDialog::finished, &loop, [&](int) { loop.exit(0); });
    box.setWindowModality(Qt::ApplicationModal);
    if (type & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Holds back idle calls while the box is open; LeaveModal below has to follow once the loop is
    // done.
    EnterModal();
    box.show();
    if (type & MB_SETFOREGROUND) {
        box.raise();
        box.activateWindow();
    }
    ExecLoop(loop);
    LeaveModal();
    box.hide();
    g_shown.push_back({std::u16string(text), title, type, answer});
    return answer;
}

int AfxMessageBox(std::u16string_view text, UINT type)
{
    // Without a main window the box has no owner. The empty caption makes MessageBox fall back to
    // the application's name.
    CWnd* main = AfxGetMainWnd();
    return MessageBox(main ? main->m_hWnd : nullptr, text, {}, type);
}
