// Clipboard, wait cursor and opening documents with the desktop.
#include "platform/SeamRegistry.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinImpl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace platform;

namespace {
int g_waitDepth = 0;
bool g_intercept = false;
std::vector<std::u16string> g_opened;
std::vector<std::u16string> g_started;
platform::OpenFailureHandler g_onOpenFailure;

// xdg-open's exit status as ShellExecute's result: 3 (no program for the
// target) is 31, 2 (no such file) is 2; any other failure stays itself.
INT_PTR ResultOfOpener(int status)
{
    switch (status) {
    case 2: return 2;
    case 3: return 31;
    default: return status;
    }
}

// The application tells the user (its main window installs the handler).
const CSeam kOpenFailureSeam("Open failure handler", "platform/ui",
                             [] { return static_cast<bool>(g_onOpenFailure); });

void TellOpenFailure(const std::u16string& target, INT_PTR result)
{
    if (g_onOpenFailure) g_onOpenFailure(target, result);
}

// Runs the desktop's opener on the URL and watches how it ends: it exits
// at once when it finds nothing to open the target with, or after the
// program it started (a browser) has taken the target. A run still going
// when the program ends is let go without its program.
bool RunOpener(const QString& opener, const QUrl& url, const std::u16string& target)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, target](int status, QProcess::ExitStatus how) {
        process->deleteLater();
        if (how == QProcess::NormalExit && status != 0) TellOpenFailure(target, ResultOfOpener(status));
    });
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    return true;
}
} // namespace

namespace platform {

bool SetClipboardText(std::u16string_view text)
{
    if (!QApplication::instance()) return false;
    QApplication::clipboard()->setText(ToQString(text));
    return true;
}

std::u16string GetClipboardText()
{
    if (!QApplication::instance()) return {};
    return FromQString(QApplication::clipboard()->text());
}

void BeginWaitCursor()
{
    if (g_waitDepth++ == 0 && QApplication::instance()) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor()
{
    if (g_waitDepth <= 0) return;
    if (--g_waitDepth == 0 && QApplication::instance()) QApplication::restoreOverrideCursor();
}

bool IsWaitCursorShown()
{
    return g_waitDepth > 0;
}

bool OpenDocument(std::u16string_view pathOrAddress)
{
    const QString target = ToQString(pathOrAddress).trimmed();
    if (target.isEmpty()) return false;
    QUrl url(target);
    const bool address = url.isValid() && url.scheme().size() > 1 &&
                         (url.scheme() == u"http" || url.scheme() == u"https" || url.scheme() == u"mailto" || url.scheme() == u"file");
    if (!address) {
        // A path of a file that does not exist is refused before the desktop
        // sees it, so that the caller can say so.
        if (!QFileInfo::exists(target)) return false;
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    }
    if (g_intercept) {
        g_opened.push_back(FromQString(url.toString()));
        return true;
    }
    // The desktop's own opener, where there is one, tells whether it found a
    // program for the target; the Qt services only whether they started it.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) return RunOpener(opener, url, std::u16string(pathOrAddress));
    return QDesktopServices::openUrl(url);
}

void SetOpenFailureHandler(OpenFailureHandler handler)
{
    g_onOpenFailure = std::move(handler);
}

} // namespace platform

namespace platform::test {

void InterceptShellOpen(bool on)
{
    g_intercept = on;
    if (on) {
        g_opened.clear();
        g_started.clear();
    }
}

const std::vector<std::u16string>& StartedPrograms()
{
    return g_started;
}

const std::vector<std::u16string>& OpenedDocuments()
{
    return g_opened;
}

} // namespace platform::test

INT_PTR ShellExecute(HWND, LPCTSTR, LPCTSTR file, LPCTSTR, LPCTSTR, int)
{
    if (!file || !*file) return 2;
    const std::u16string_view target(file);
    const QString t = ToQString(target);
    const bool address = t.contains(QLatin1String("://")) || t.startsWith(QLatin1String("mailto:"));
    if (!address) {
        const QFileInfo info(t);
        if (!info.exists()) return 2;
        // A program is started by itself: no shell, no arguments.
        if (info.isFile() && info.isExecutable()) {
            const QString program = info.absoluteFilePath();
            if (g_intercept) {
                g_started.push_back(FromQString(program));
                return 42;
            }
            return QProcess::startDetached(program, QStringList()) ? 42 : 31;
        }
    }
    return OpenDocument(target) ? 42 : 31;
}
