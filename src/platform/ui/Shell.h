#pragma once
// Services of the desktop: clipboard text, the wait cursor and opening a
// document or a web address with the desktop's handler. No Qt here.
#include "platform/ui/WinConst.h"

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
// file:) in the browser. True when the desktop took it.
bool OpenDocument(std::u16string_view pathOrAddress);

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
// program could not be started).
INT_PTR ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show);
