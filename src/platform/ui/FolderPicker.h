#pragma once
// The folder picker behind the browse button of a folder field: a folder
// chooser of our own (never the desktop's native one). Tests answer it
// ahead through SetFolderPickerAnswer. No Qt here.
#include <functional>
#include <string>

#include "platform/ui/Wnd.h"

namespace platform {

// Lets the user pick a folder, starting in `start`; true with the folder in
// `picked`, false when cancelled.
bool PickFolder(CWnd* parent, const std::u16string& start, std::u16string& picked);

namespace test {
// The next pickers answer through the function instead of showing (null:
// show again).
void SetFolderPickerAnswer(std::function<bool(const std::u16string& start, std::u16string& picked)> answer);
} // namespace test

} // namespace platform
