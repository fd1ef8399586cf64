#pragma once
// Message boxes: a text, a caption and buttons (MB_OK, MB_OKCANCEL, MB_YESNO,
// MB_YESNOCANCEL, ...) with a standard icon (MB_ICONERROR, MB_ICONQUESTION,
// MB_ICONWARNING, MB_ICONINFORMATION). The answer is the id of the button
// (IDOK, IDCANCEL, IDYES, IDNO, ...). No Qt here.
#include "platform/ui/WinConst.h"

#include <string_view>

int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type);
// A message box over the main window with the application's name as caption.
int AfxMessageBox(std::u16string_view text, UINT type = MB_OK);
