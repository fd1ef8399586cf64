/*
 * Asks in a modal dialog whether a script may run, and lets Yes take effect once the end of the
 * script has been in view. The raw text goes through UDRScriptShownText first, and both the line
 * count and the text view are built from the result, so the two agree. Scroll bar signals and one
 * timer shot lead to CheckEnd, which sets m_bShownEnd and leaves it set for the dialog's life.
 * Tests queue actions, and each dialog that opens takes the one at the front and runs it inside
 * its own event loop.
 */
#include "udr/editors/UDRScriptConfirm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

#include "core/Format.h"
#include "platform/TestChecks.h"
#include "platform/ui/TestHooks.h"
#include "reports/framework/ReportPrintText.h"

namespace {

constexpr UINT kConfirmQuestionId = 5647;
constexpr UINT kLineCountId = 5650;

// The queue is built on the first call, so code that runs while other globals are still being set
// up can use it whatever their order.
std::deque<std::function<void(CUDRScriptConfirmDialog&)>>& PendingActions()
{
    static std::deque<std::function<void(CUDRScriptConfirmDialog&)>> actions;
    return actions;
}

// The actions queued for confirmations that never came, emptied after each
// test.
std::vector<std::string> ConfirmationActionsLeft()
{
    return platform::test::EmptyQueue(PendingActions(), "OnNextUDRScriptConfirmation", "script confirmations");
}
// The comma expression registers the check while globals are initialized; the variable exists to
// make that call happen.
[[maybe_unused]] const bool g_confirmationActionsChecked =
    (platform::test::AddLeftoverCheck(&ConfirmationActionsLeft), true);

// Characters that show nothing, or move what follows, in a text view.
bool IsInvisible(char16_t c)
{
    if (c == u'\t')
        return false;
    // CR and LF lie below 0x20 too, so a caller that wants them as line breaks has to handle them
    // before asking here.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

QString ToQString(const CStr& text) { return QString::fromStdU16String(text.ToU16String()); }

} // namespace

CStr UDRScriptShownText(const CStr& text)
{
    const std::u16string& in = text.ToU16String();
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        // A CR LF pair gives one break because the index steps over the LF, and a lone CR gives
        // one as well: "a\r\nb\rc" becomes "a\nb\nc".
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < in.size() && in[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u'\n';
        } else if (IsInvisible(c)) {
            out += CStr(MakeFormat(u"<U+%04X>") % static_cast<unsigned>(c)).ToU16String();
        } else {
            out += c;
        }
    }
    return CStr(out);
}

int UDRScriptLineCount(const CStr& text)
{
    const std::u16string shown = UDRScriptShownText(text).ToU16String();
    // An empty text has to leave here, since back() below needs at least one character.
    if (shown.empty())
        return 0;
    // A last line without a break still counts: "a\nb" has one break and gives 2, while "a\nb\n"
    // has two breaks and gives 2 as well.
    int lines = static_cast<int>(std::count(shown.begin(), shown.end(), u'\n'));
    if (shown.back() != u'\n')
        ++lines;
    return lines;
}

CUDRScriptConfirmDialog::CUDRScriptConfirmDialog(const CStr& name, const CStr& text, QWidget* pParent)
    : QDialog(pParent), m_nLines(UDRScriptLineCount(text))
{
    setWindowTitle(QStringLiteral("Python Script"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pQuestion = new QLabel(ToQString(reportprint::Formatted(kConfirmQuestionId, name)), this);
    pQuestion->setWordWrap(true);
    // Plain text keeps a script name that holds markup from being rendered as rich text.
    pQuestion->setTextFormat(Qt::PlainText);
    pLayout->addWidget(pQuestion);
    m_pLines = new QLabel(ToQString(CStr(MakeFormatFromId(kLineCountId) % m_nLines)), this);
    m_pLines->setWordWrap(true);
    m_pLines->setTextFormat(Qt::PlainText);
    pLayout->addWidget(m_pLines);

    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaking anywhere also wraps a long run without spaces, which word wrapping alone would let
    // run past the right edge.
    m_pText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pText->setPlainText(ToQString(UDRScriptShownText(text)));
    m_pText->setMinimumSize(520, 300);
    pLayout->addWidget(m_pText, 1);

    auto* pButtons = new QDialogButtonBox(this);
    m_pYes = pButtons->addButton(QStringLiteral("&Yes"), QDialogButtonBox::YesRole);
    m_pNo = pButtons->addButton(QStringLiteral("&No"), QDialogButtonBox::NoRole);
    m_pYes->setEnabled(false);
    m_pYes->setAutoDefault(false);
    m_pNo->setDefault(true);
    m_pNo->setFocus();
    pLayout->addWidget(pButtons);
    // The flag is tested here as well, so acceptance does not rest on the button's enabled state
    // alone, which other code can change through GetYesButton.
    connect(m_pYes, &QPushButton::clicked, this, [this] {
        if (m_bShownEnd)
            accept();
    });
    connect(m_pNo, &QPushButton::clicked, this, &QDialog::reject);

    QScrollBar* pBar = m_pText->verticalScrollBar();
    connect(pBar, &QScrollBar::valueChanged, this, [this] { CheckEnd(); });
    // Enlarging the window can bring the last line into view without any scrolling, and then the
    // range changes while the value may stay the same.
    connect(pBar, &QScrollBar::rangeChanged, this, [this] { CheckEnd(); });
    // After the first layout, when the view knows what fits.
    QTimer::singleShot(0, this, [this] { CheckEnd(); });
    resize(620, 520);
}

bool CUDRScriptConfirmDialog::IsLastLineVisible() const
{
    // Before the view is shown its layout is not settled, so a cursor position would say nothing
    // about what the user sees.
    if (!m_pText->isVisible())
        return false;
    QTextCursor end(m_pText->document());
    end.movePosition(QTextCursor::End);
    // The rectangle is in viewport coordinates: in a viewport 300 high, a last line from 290 to
    // 306 is cut off and does not count.
    const QRect line = m_pText->cursorRect(end);
    return line.top() >= 0 && line.bottom() <= m_pText->viewport()->height();
}

void CUDRScriptConfirmDialog::CheckEnd()
{
    if (m_bShownEnd || !IsLastLineVisible())
        return;
    m_bShownEnd = true;
    m_pYes->setEnabled(true);
}

void OnNextUDRScriptConfirmation(std::function<void(CUDRScriptConfirmDialog&)> action)
{
    PendingActions().push_back(std::move(action));
}

int PendingUDRScriptConfirmations() { return static_cast<int>(PendingActions().size()); }

void ClearUDRScriptConfirmations() { PendingActions().clear(); }

bool RunUDRScriptConfirmation(const CStr& name, const CStr& text)
{
    // Under the tests' main a confirmation that nothing is queued for is
    // refused at once (the test has failed, naming it).
    if (PendingActions().empty() &&
        platform::test::CloseUnqueuedModal("the confirmation of the script \"" + name.ToUtf8() + "\""))
        return false;
    CUDRScriptConfirmDialog dialog(name, text, QApplication::activeWindow());
    if (!PendingActions().empty()) {
        // The action leaves the queue before it runs, so a confirmation opened from inside it
        // takes the next action and not the same one.
        auto action = std::move(PendingActions().front());
        PendingActions().pop_front();
        // The timer fires inside exec() below. The captured reference holds because this function
        // stays in exec() until the dialog closes, and the dialog as context drops the call if it
        // is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, action] {
            action(dialog);
            // An action that left the confirmation open refuses it; under
            // the tests' main that fails the test.
            if (dialog.isVisible()) {
                platform::test::FailRunningTest(
                    "the action queued for a script confirmation returned with it still open; it was refused");
                dialog.reject();
            }
        });
    }
    return dialog.exec() == QDialog::Accepted;
}
