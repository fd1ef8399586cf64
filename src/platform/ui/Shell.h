#pragma once
// Services of the desktop: clipboard text, the wait cursor and opening a
// document or a web address with the desktop's handler. No Qt here.
#include "platform/ui/WinConst.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

bool SetClipboardText(std::u16string_view text);
std::u16string GetClipboardText();

// The wait cursor while work runs; calls nest.
void BeginWaitCursor();
void EndWaitCursor();
bool IsWaitCursorShown();

// Opens a file with its handler or a web address (http:, https:, mailto:,
// file:) in the browser. True when the desktop took it. The desktop's
// opener (xdg-open) runs on its own; when it ends without opening the
// target (no program for it on this computer, most often), the failure
// handler is told, later, with a result as ShellExecute gives one.
bool OpenDocument(std::u16string_view pathOrAddress);

// Who is told of an open that failed after OpenDocument or ShellExecute had
// taken it: the target and 31 (no program opens it), 2 (it does not
// exist) or the opener's own exit status. None by default: a seam
// (platform/SeamRegistry.h) that the application installs with its main
// window.
using OpenFailureHandler = std::function<void(const std::u16string& target, INT_PTR result)>;
void SetOpenFailureHandler(OpenFailureHandler handler);

} // namespace platform

// The wait cursor for the life of the object.
class CWaitCursor {
public:
    CWaitCursor() { platform::BeginWaitCursor(); }
    ~CWaitCursor() { platform::EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {}
};

// Opens a document, a folder or a web address as the desktop shell does,
// with the desktop's handler; a file the user may execute is started as a
// program of its own, without a shell and without arguments. A result above
// 32 means success; 2 the file was not found, 31 nothing handles it (or the
// program could not be started). A desktop handler that fails after this
// returned is told to the failure handler (platform::SetOpenFailureHandler).
INT_PTR ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show);
