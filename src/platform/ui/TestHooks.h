#pragma once
// Help for tests of windows: they run headless (QT_QPA_PLATFORM=offscreen),
// answer message boxes before they appear, drive a modal dialog from inside
// its modal loop, click and fill controls and save pictures of windows.
// No Qt here.
#include "platform/ui/Wnd.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDialog;

namespace platform::test {

// The next message boxes answer these ids, in order, without showing.
void AnswerNextMessageBoxes(std::vector<int> answers);
int PendingMessageBoxAnswers();
struct ShownMessageBox {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    int answer = 0;
};
// The message boxes answered so far (oldest first).
const std::vector<ShownMessageBox>& ShownMessageBoxes();
void ClearShownMessageBoxes();

// The next modal dialog runs the action once its window is shown, inside its
// modal loop; the action sets fields and presses a button (which ends the
// dialog). Actions queue up for the dialogs that follow.
void OnNextModalDialog(std::function<void(CDialog&)> action);
int PendingModalActions();
// Called by CDialog::DoModal before it shows the dialog: takes the next
// action for it. False when the dialog must close at once instead (see
// below: the running test has failed, naming it).
bool BeginModalDialog(CDialog* dialog);

// Under the tests' main (platform/TestChecks.h) no modal window waits for a
// user who is not there: a modal window (dialog, message box, file or colour
// chooser, popup menu, print preview) that opens with nothing queued for it
// fails the running test, naming the window, and closes at once as if
// cancelled; an action that returns with its dialog still open fails the
// test and the dialog closes. Whatever a test leaves queued fails that test
// and is emptied before the next one. Outside the tests' main (the program)
// every modal window shows and waits.
//
// Returns true when the modal window described must close at once: it is
// opened with nothing queued for it under the tests' main and no
// CModalWindowsShown is alive. The running test has failed then.
bool CloseUnqueuedModal(const std::string& what);

// What a test help's leftover check (platform/TestChecks.h) says of a queue
// that still holds count entries: none when it is empty, else "<count>
// entries queued with <function> for <windows> that never opened".
std::vector<std::string> QueueLeft(size_t count, const char* function, const char* windows);
// A leftover check's work: says what the queue holds, and empties it.
template <class Queue>
std::vector<std::string> EmptyQueue(Queue& queue, const char* function, const char* windows)
{
    std::vector<std::string> out = QueueLeft(queue.size(), function, windows);
    queue.clear();
    return out;
}

// While one lives, modal windows with nothing queued for them show and run
// their own loop: the test ends them itself, as a user would (a timer that
// clicks a message box's button, a walk through every menu command).
class CModalWindowsShown {
public:
    CModalWindowsShown();
    ~CModalWindowsShown();
    CModalWindowsShown(const CModalWindowsShown&) = delete;
    CModalWindowsShown& operator=(const CModalWindowsShown&) = delete;
};

// Clicks a button (or a check box, a radio button) of a window by id as the
// user would: the notification reaches the owner. False when there is none
// or it is disabled.
bool ClickControl(CWnd* parent, int id);
// Types a text into an edit control or an editable combo box by id.
bool TypeText(CWnd* parent, int id, std::u16string_view text);
// Chooses an entry of a combo or list box by index, as the user would.
bool ChooseListEntry(CWnd* parent, int id, int index);

// Types the characters into the window as key presses (each a key down
// with its character and a key up), as the keyboard would.
bool TypeKeys(CWnd* window, std::u16string_view text);
// Presses and releases a virtual key (VK_TAB, VK_DELETE, 'A'...) with the
// modifier keys given as MK_SHIFT, MK_CONTROL, MK_ALT.
constexpr UINT MK_SHIFT_KEY = 1;
constexpr UINT MK_CONTROL_KEY = 2;
constexpr UINT MK_ALT_KEY = 4;
bool PressKey(CWnd* window, UINT virtualKey, UINT modifiers = 0);

// Saves a picture of the window (with its children) as a PNG file.
bool SaveScreenshot(CWnd* window, std::u16string_view path);
// The part of the screen such a picture shows: a frame's caption and menu
// too, a top window's client area only otherwise. False (and an empty
// rectangle) when the window has gone.
bool ScreenshotRect(CWnd* window, RECT* rect);

// Documents and addresses are recorded instead of opened, and programs
// instead of started, while this is on (turning it on forgets the earlier
// ones).
void InterceptShellOpen(bool on);
const std::vector<std::u16string>& OpenedDocuments();
const std::vector<std::u16string>& StartedPrograms();

} // namespace platform::test
