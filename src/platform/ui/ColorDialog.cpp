// The colour chooser over QColorDialog.
#include "platform/ui/ColorDialog.h"

#include "platform/TestChecks.h"
#include "platform/ui/App.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QColorDialog>

#include <deque>

namespace {
// The answers still to be given, the next one at the front. Every chooser of the process takes
// from this one queue, so answers go to choosers in the order these are shown.
std::deque<std::optional<COLORREF>> g_colorAnswers;

// The answers queued for colour choosers that never came, emptied after each
// test.
std::vector<std::string> ColorAnswersLeft()
{
    return platform::test::EmptyQueue(g_colorAnswers, "AnswerNextColorDialogs", "colour choosers");
}
// Registered while static objects are built, before main runs; the comma expression makes the
// constant true, and nothing reads it.
[[maybe_unused]] const bool g_colorAnswersChecked = (platform::test::AddLeftoverCheck(&ColorAnswersLeft), true);
} // namespace

namespace platform::test {
void AnswerNextColorDialogs(std::vector<std::optional<COLORREF>> answers)
{
    for (const auto& a : answers)
        g_colorAnswers.push_back(a);
}
int PendingColorDialogAnswers()
{
    return static_cast<int>(g_colorAnswers.size());
}
} // namespace platform::test

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_color(initial), m_flags(flags), m_pParent(parent)
{
}

INT_PTR CColorDialog::DoModal()
{
    using namespace platform;
    // Asked before anything of the window system, so a queued answer needs no display.
    if (!g_colorAnswers.empty()) {
        const std::optional<COLORREF> answer = g_colorAnswers.front();
        g_colorAnswers.pop_front();
        if (!answer)
            return IDCANCEL;
        // Only the low 24 bits are kept: 0xFF102030 becomes 0x102030.
        m_color = *answer & 0xFFFFFF;
        return IDOK;
    }
    // Under the tests' main a chooser that nothing answers is cancelled at
    // once (the test has failed, naming it).
    if (test::CloseUnqueuedModal("the colour chooser"))
        return IDCANCEL;
    EnsureWindowSystem();
    const HWND owner = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    QWidget* parent = IsLive(owner) && owner->widget ? owner->widget->window() : nullptr;
    QColorDialog dialog(ToQColor(m_color), parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Stays a cancel unless the dialog finishes as accepted.
    int result = IDCANCEL;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&](int code) {
        result = code == QDialog::Accepted ? IDOK : IDCANCEL;
        loop.exit(0);
    });
    EnterModal();
    dialog.show();
    ExecLoop(loop);
    LeaveModal();
    dialog.hide();
    // A cancelled chooser leaves m_color alone, so GetColor still answers the colour it started
    // from.
    if (result == IDOK)
        m_color = FromQColor(dialog.currentColor());
    return result;
}
