#pragma once
// The colour chooser (QColorDialog): starts from a colour, answers IDOK with
// the chosen colour or IDCANCEL. Tests answer it ahead, as message boxes.
// No Qt here.
#include "platform/ui/Wnd.h"

#include <optional>
#include <vector>

// Flags kept for the callers' sake; the chooser always offers every colour.
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    // Shows the chooser modally: IDOK or IDCANCEL.
    INT_PTR DoModal();
    // The chosen colour after IDOK, else the initial one.
    COLORREF GetColor() const { return m_color; }
    void SetCurrentColor(COLORREF colour) { m_color = colour; }
    DWORD GetFlags() const { return m_flags; }

private:
    COLORREF m_color;
    DWORD m_flags;
    CWnd* m_pParent;
};

namespace platform::test {
// The next colour dialogs answer these, in order, without showing: a colour
// is OK with that colour, nullopt is Cancel.
void AnswerNextColorDialogs(std::vector<std::optional<COLORREF>> answers);
int PendingColorDialogAnswers();
} // namespace platform::test
