/*
 * Turns numbers into the text that dialogs show and reads edit controls back into numbers.
 * GetDlgItemNumber builds on ReadDialogNumber and adds the message and the focus change. Like
 * InchesToHundredths, both leave the caller's value untouched when they return false.
 */
#include "reportui/DialogNumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Str.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

std::u16string DialogNumberText(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    // Fifteen digits show 0.1 as 0.1, but 0.1 + 0.2 would become 0.3 and read back as another
    // number, so it gets 17 digits.
    if (std::strtod(buffer, nullptr) != value)
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return CStr::FromUtf8(buffer).ToU16String();
}

std::u16string DialogIntegerText(int value)
{
    std::u16string s;
    for (char c : std::to_string(value))
        s += static_cast<char16_t>(c);
    return s;
}

bool ReadDialogNumber(const std::u16string& text, double& value)
{
    const std::string narrow = CStr(text).ToUtf8();
    char* end = nullptr;
    const double v = std::strtod(narrow.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    if (narrow.empty() || end == nullptr || end == narrow.c_str() || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool GetDlgItemNumber(CWnd& dialog, UINT id, double& value)
{
    if (ReadDialogNumber(dialog.GetDlgItemText(static_cast<int>(id)), value))
        return true;
    AfxMessageBox(u"Please enter a number.");
    if (CWnd* p = dialog.GetDlgItem(static_cast<int>(id)))
        p->SetFocus();
    return false;
}

bool InchesToHundredths(double dInches, std::int32_t& nHundredths)
{
    constexpr double kLimit = 1000000.0;
    const double v = std::trunc(dInches * 100.0);
    // Tested while still a double, because casting an out-of-range value to an integer is
    // undefined; 8.5 inches pass as 850.
    if (!std::isfinite(v) || v < -kLimit || v > kLimit)
        return false;
    nHundredths = static_cast<std::int32_t>(v);
    return true;
}
