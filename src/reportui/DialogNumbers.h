#pragma once
// Numbers in the edit controls of the report dialogs: the text a number is
// shown with and the number read back from an edit, as the window class
// library's number exchange does: the "C" form with white space around it,
// and a message that keeps the dialog open when the edit holds no number.
// No Qt here.
#include <cstdint>
#include <string>

#include "platform/ui/WinDefs.h"

class CWnd;

// The shortest text that reads back as the same number.
std::u16string DialogNumberText(double value);
// The decimal text of a whole number, as the size and width lists show it.
std::u16string DialogIntegerText(int value);
// The number of a text; false when the text holds anything else, or a
// number beyond a double.
bool ReadDialogNumber(const std::u16string& text, double& value);
// The number of the dialog's edit control. When it holds none, the message
// "Please enter a number." is shown, the edit takes the focus and the
// answer is false (the dialog stays open).
bool GetDlgItemNumber(CWnd& dialog, UINT id, double& value);

// A length in inches as report items store it: hundredths of an inch,
// truncated toward zero. False for a length of more than 10,000 inches
// either way, which no page holds and whose pixels at printer resolutions
// would overflow.
bool InchesToHundredths(double dInches, std::int32_t& nHundredths);
