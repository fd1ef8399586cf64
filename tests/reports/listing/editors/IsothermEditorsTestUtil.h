#pragma once
// What the isotherm editor tests share: the pictures of the windows they
// drive.
class CWnd;

namespace listingtest {

// Saves a picture of the window under the name in the test's home folder
// (it must not be empty), and in HALDEN_SCREENSHOT_DIR when that is set.
void SaveShot(CWnd* pWnd, const char* pszName);

} // namespace listingtest
