// A new user who clicks everything: the whole program is started as it
// starts for the user (with one demonstration analyzer unit, and once
// without), and every command of the main window's menu bar (all menus,
// their submenus and the unit's menu) is chosen in turn, once its menu
// set-up has enabled it, in three situations: no file open, a sample file
// open, and a report window (isotherm and BET) open on that sample. The
// desktop's handler is intercepted, so that the help and web-page commands
// are chosen too without starting anything. Whatever a command opens (dialogs,
// wizards, message boxes, windows) is cancelled or closed before the next
// one. A crash, a sanitizer report, an exception that reaches the message
// loop or a command that does not come back within its time fails the test.
#include "../AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "instrument/units/InitStartupType.h"
#include "platform/TextConv.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestHooks.h"
#include "MenuWalkSample.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleReports.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "storage/ReportDest.h"
#include "support/WaitUntil.h"
#include "ui/ZVViewFrame.h"

using namespace apptest;

namespace {

// Commands the walk never chooses, with the reason.
struct SLeftOut {
    UINT nId;
    const char* reason;
};
const SLeftOut kLeftOut[] = {
    {ID_APP_EXIT, "ends the program"},
};
// The user menu's entries start the programs the user listed.
bool IsUserMenuCommand(UINT nId)
{
    return nId >= CMainFrameBase::ID_USER_MENU_FIRST && nId < CMainFrameBase::ID_USER_MENU_FIRST + 100;
}

// Commands known to fail in a situation ("<situation>:<id>"): the walk still
// chooses them (unless they would take the test executable down with them)
// and reports what happened, without failing the test.
const std::set<std::string> kKnownFaults = {};

// Commands that bring the program down in a situation and so are listed but
// not chosen ("<situation>:<id>").
const std::set<std::string> kKnownCrashes = {};

// Long enough to catch a hang, not a slow command: on a machine running
// several times more work than it has cores, one command (opening a report
// window with its computation, say) can take tens of seconds.
constexpr auto kCommandTime = std::chrono::seconds(90);

// The last modal window the closer met, for the watchdog's message.
std::mutex g_LastModalMutex;
std::string g_LastModal;

void NoteModal(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_LastModalMutex);
    g_LastModal = text;
}

// Ends the run when a command does not come back in time: a command that
// hangs would otherwise hold the test until ctest's time-out.
class CWatchdog {
public:
    CWatchdog()
        : m_Thread([this] { Run(); })
    {
    }
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

    void Arm(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_What = what;
        m_Deadline = std::chrono::steady_clock::now() + kCommandTime;
        m_bArmed = true;
        m_Wake.notify_all();
    }
    void Disarm()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bArmed = false;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_bStop) {
            if (!m_bArmed) {
                m_Wake.wait(lock);
                continue;
            }
            if (m_Wake.wait_until(lock, m_Deadline) == std::cv_status::timeout && m_bArmed && !m_bStop &&
                std::chrono::steady_clock::now() >= m_Deadline) {
                std::string modal;
                {
                    std::lock_guard<std::mutex> last(g_LastModalMutex);
                    modal = g_LastModal;
                }
                std::fprintf(stderr, "menu walk: %s did not come back within %lld s (last modal window: %s)\n",
                             m_What.c_str(), static_cast<long long>(kCommandTime.count()), modal.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::string m_What;
    std::chrono::steady_clock::time_point m_Deadline;
    bool m_bArmed = false;
    bool m_bStop = false;
    std::thread m_Thread;
};

// Closes whatever modal window is up, as a user who wants none of it would:
// message boxes get Cancel or No (a question that comes back again within
// the same command gets the other answer, so that "really cancel?" ends),
// dialogs and wizards get Escape, other modal windows the close box. A user
// who confirms everything instead answers Yes or OK first and presses Enter
// in each dialog the first time it comes (Escape when it comes again).
class CModalCloser {
public:
    CModalCloser()
    {
        m_Timer.setInterval(10);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
        m_Timer.start();
    }
    void SetConfirming(bool bConfirm) { m_bConfirm = bConfirm; }
    void NewCommand()
    {
        m_Seen.clear();
        m_Closed.clear();
    }
    const std::vector<std::string>& Closed() const { return m_Closed; }

private:
    // The answer runs from the event loop, not from the tick: what it opens
    // in turn (a question, a nested dialog) has its own loop, and the timer
    // does not tick again while its own handler runs.
    template <class F>
    static void Later(QObject* pContext, F action)
    {
        QTimer::singleShot(0, pContext, std::move(action));
    }

    void Tick()
    {
        ++m_nTicks;
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            NoteModal(std::string("popup ") + pPopup->metaObject()->className() + " " + std::to_string(m_nTicks));
            pPopup->close();
        }
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal == nullptr || !pModal->isVisible()) {
            // Qt does not always name the modal window it has (after a
            // nested one went): the last shown one that is modal.
            const QWidgetList tops = QApplication::topLevelWidgets();
            for (QWidget* pTop : tops)
                if (pTop->isVisible() && pTop->windowModality() != Qt::NonModal)
                    pModal = pTop;
        }
        if (pModal == nullptr || !pModal->isVisible()) {
            std::string all = std::string("none ") + (pModal ? "hidden " : "") + std::to_string(m_nTicks);
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (pTop->isVisible() || pTop->windowModality() != Qt::NonModal)
                    all += std::string(" [") + pTop->metaObject()->className() + " \"" +
                           pTop->windowTitle().toStdString() + "\" vis=" + std::to_string(pTop->isVisible()) +
                           " mod=" + std::to_string(int(pTop->windowModality())) + "]";
            NoteModal(all);
            return;
        }
        const std::string title = pModal->windowTitle().toStdString();
        NoteModal(std::string(pModal->metaObject()->className()) + " \"" + title + "\" " +
                  std::to_string(m_nTicks));
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            const std::string key = pBox->text().toStdString();
            const int nSeen = ++m_Seen[key];
            m_Closed.push_back("message box: " + key);
            QAbstractButton* pChoice = nullptr;
            const QMessageBox::ButtonRole first[] = {QMessageBox::NoRole, QMessageBox::RejectRole};
            const QMessageBox::ButtonRole again[] = {QMessageBox::YesRole, QMessageBox::AcceptRole};
            for (QMessageBox::ButtonRole role : ((nSeen >= 2) != m_bConfirm ? again : first))
                for (QAbstractButton* pButton : pBox->buttons())
                    if (pChoice == nullptr && pBox->buttonRole(pButton) == role)
                        pChoice = pButton;
            if (pChoice == nullptr && !pBox->buttons().isEmpty())
                pChoice = pBox->buttons().front();
            if (pChoice != nullptr)
                Later(pChoice, [pChoice] { pChoice->click(); });
            else
                Later(pBox, [pBox] { pBox->reject(); });
            return;
        }
        m_Closed.push_back("window: " + title);
        if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
            // A dialog that will not go with Escape gets its close box.
            const int nSeen = ++m_Seen["dialog " + title];
            if (m_bConfirm && nSeen == 1)
                QApplication::postEvent(pDialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            else if (nSeen > 20)
                Later(pDialog, [pDialog] { pDialog->close(); });
            else
                Later(pDialog, [pDialog] { pDialog->reject(); });
            return;
        }
        Later(pModal, [pModal] { pModal->close(); });
    }

    QTimer m_Timer;
    std::map<std::string, int> m_Seen;
    std::vector<std::string> m_Closed;
    long m_nTicks = 0;
    bool m_bConfirm = false;
};

// One command of the menu bar and where it sits.
struct SCommand {
    UINT nId = 0;
    std::string path;          // "File > Open..."
    std::vector<int> route;    // positions from the bar down to its menu
};

std::string MenuText(CMenu* pMenu, int nPos)
{
    std::string text = platform::Utf16ToUtf8(pMenu->GetMenuString(static_cast<UINT>(nPos), MF_BYPOSITION));
    std::string plain;
    for (char c : text)
        if (c != '&')
            plain += c;
    return plain;
}

class MenuWalkTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        platform::test::InterceptShellOpen(true);
        // Real message boxes, closed by the closer like any modal window.
        DrainMessageBoxAnswers();
        m_pCloser = std::make_unique<CModalCloser>();
        m_pWatchdog = std::make_unique<CWatchdog>();
    }

    // Starts the program; with a unit, one demonstration analyzer is set
    // up as the user sets it up (its serial number in the settings) and
    // started by the program's own unit tables.
    void Start(bool bUnit = false)
    {
        if (bUnit) {
            DeleteInitStartupTypes();
            GetUnitTableServices() = CUnitTableServices();
            WriteSettings("[public]\n\n[Unit 1]\nSerial=DEMO0001\n\n[private]\nUnits=1\n");
            // The installation's firmware file, which demonstration units
            // start with.
            const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
            ASSERT_NE(pszSource, nullptr);
            const fs::path hardware = halden::test::HomeFolder() / "Hardware";
            fs::create_directories(hardware);
            fs::copy_file(fs::path(pszSource) / ".." / "src" / "app" / "install" / "DemoFirmware.BIN",
                          hardware / (ProgramBaseName().ToUtf8() + ".BIN"), fs::copy_options::overwrite_existing);
        }
        m_pWatchdog->Arm("the program's start");
        ASSERT_TRUE(m_App.InitInstance());
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        // The main window and what the start leaves up stay.
        for (const QPointer<QWidget>& p : TopWindows())
            m_BaseTops.insert(p.data());
        m_Folder = halden::test::FreshFolder() / "samples";
        fs::create_directories(m_Folder);
        CFileSubsystem* pFiles = GetFileSubsystem();
        ASSERT_NE(pFiles, nullptr);
        pFiles->GetSamplesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        pFiles->GetStartLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        if (bUnit) {
            // The unit's menu joins the bar once its start has gone through.
            const int nBare = Bar()->GetMenuItemCount();
            halden::test::WaitUntil([&] { return Bar()->GetMenuItemCount() > nBare; },
                                    [] {
                                        platform::PumpMessages();
                                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                    });
            ASSERT_GT(Bar()->GetMenuItemCount(), nBare) << "the demonstration unit's menu did not come";
            for (const QPointer<QWidget>& p : TopWindows())
                m_BaseTops.insert(p.data());
        }
        m_pWatchdog->Disarm();
    }
    void TearDown() override
    {
        if (m_pWatchdog)
            m_pWatchdog->Arm("the program's end");
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd)) {
            CloseExtraWindows({}, {});
            m_pFrame->CloseAllContainers();
            platform::PumpMessages();
        }
        EndApp(m_App);
        m_pCloser.reset();
        m_pWatchdog.reset();
        platform::test::InterceptShellOpen(false);
        DrainMessageBoxAnswers();
        AppTest::TearDown();
    }

    CMenu* Bar() const { return CMenu::FromHandle(static_cast<HMENU>(m_App.GetAppMenu()->GetHandle())); }

    // Runs the menu set-up of the popups on the way to a menu, as opening
    // them does; the menu at the end of the route, or null.
    CMenu* OpenRoute(const std::vector<int>& route)
    {
        if (route.empty() || !platform::OpenMenuBarPopup(m_pFrame, route[0]))
            return nullptr;
        CMenu* pMenu = Bar()->GetSubMenu(route[0]);
        for (std::size_t i = 1; pMenu != nullptr && i < route.size(); ++i) {
            CMenu* pSub = pMenu->GetSubMenu(route[i]);
            if (pSub == nullptr)
                return nullptr;
            m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pSub->m_hMenu),
                                  MAKELPARAM(route[i], 0));
            pMenu = pSub;
        }
        platform::PumpMessages();
        return pMenu;
    }

    void Collect(const std::vector<int>& route, const std::string& path, std::vector<SCommand>& out)
    {
        CMenu* pMenu = OpenRoute(route);
        if (pMenu == nullptr)
            return;
        const int nCount = pMenu->GetMenuItemCount();
        for (int i = 0; i < nCount; ++i) {
            const std::string text = MenuText(pMenu, i);
            if (pMenu->GetSubMenu(i) != nullptr) {
                std::vector<int> sub = route;
                sub.push_back(i);
                Collect(sub, path + " > " + text, out);
                pMenu = OpenRoute(route);   // the set-up may have rebuilt it
                if (pMenu == nullptr)
                    return;
                continue;
            }
            const UINT state = pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            if ((state & MF_SEPARATOR) != 0)
                continue;
            const UINT nId = pMenu->GetMenuItemID(i);
            if (nId == 0 || nId == static_cast<UINT>(-1))
                continue;
            out.push_back(SCommand{nId, path + " > " + text, route});
        }
    }

    // Every command of the menu bar as the user finds it now.
    std::vector<SCommand> Commands()
    {
        std::vector<SCommand> out;
        CMenu* pBar = Bar();
        for (int i = 0; pBar != nullptr && i < pBar->GetMenuItemCount(); ++i)
            if (pBar->GetSubMenu(i) != nullptr)
                Collect({i}, MenuText(pBar, i), out);
        return out;
    }

    // Everything the program shows now besides the main window.
    std::vector<QPointer<QWidget>> TopWindows() const
    {
        std::vector<QPointer<QWidget>> out;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (pWidget->isVisible())
                out.emplace_back(pWidget);
        return out;
    }
    std::set<HWND> ChildWindows() const
    {
        std::set<HWND> out;
        for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
            out.insert(pChild->m_hWnd);
        return out;
    }

    // Closes the windows that are not among those kept, as the user closes
    // them; the ones that stay after a few rounds are reported.
    void CloseExtraWindows(const std::set<HWND>& keepChildren, const std::vector<QPointer<QWidget>>& keepTop)
    {
        std::set<QWidget*> kept;
        for (const QPointer<QWidget>& p : keepTop)
            if (p)
                kept.insert(p.data());
        for (int round = 0; round < 5; ++round) {
            bool bAny = false;
            for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
                if (keepChildren.count(pChild->m_hWnd) == 0) {
                    bAny = true;
                    pChild->PostMessage(WM_CLOSE);
                }
            for (const QPointer<QWidget>& p : TopWindows())
                if (p && kept.count(p.data()) == 0 && m_BaseTops.count(p.data()) == 0) {
                    bAny = true;
                    p->close();
                }
            platform::PumpMessages();
            if (!bAny)
                return;
        }
    }

    // The sample file a user has after an analysis: a new sample from the
    // default sample with six measured points of nitrogen at 77.35 K, the
    // isotherm and BET reports chosen.
    fs::path MakeSampleFile()
    {
        const fs::path path = m_Folder / "walk-sample.SMP";
        if (fs::exists(path))
            return path;
        EXPECT_TRUE(MakeMeasuredSample(CFileSpec(CStr::FromUtf8(path.string()))));
        return path;
    }

    void OpenSample()
    {
        const fs::path path = MakeSampleFile();
        m_pFrame->OpenChosenFiles({CStr::FromUtf8(path.string())}, false);
        platform::PumpMessages();
    }

    bool SampleIsOpen() const
    {
        return m_pFrame->IsFileOpen(CFileSpec(CStr::FromUtf8((m_Folder / "walk-sample.SMP").string())));
    }

    // The sample's reports in a report window, as the sample's report
    // command sends them to the screen.
    void OpenReport()
    {
        const fs::path path = MakeSampleFile();
        const CFileSpec spec(CStr::FromUtf8(path.string()));
        const CReportDest screen(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
        auto pSample =
            std::make_unique<CGasAdsSample>(GetFileSubsystem()->GetFileManager(), spec, Hub::ACCESS_READ);
        if (pSample->IsValid())
            RunSampleReports(std::move(pSample), screen, false, false);
        platform::PumpMessages();
        if (m_pFrame->GetReportFrames().empty()) {
            ADD_FAILURE() << "the sample's isotherm and BET reports gave no report window";
            CGasAdsSample sample(GetFileSubsystem()->GetFileManager(), spec, Hub::ACCESS_READ);
            m_pFrame->ReportObjectToDestination(sample, screen, nullptr);
            platform::PumpMessages();
        }
    }

    enum class ESituation { NoFile, Sample, Report };
    static const char* Name(ESituation e)
    {
        switch (e) {
        case ESituation::NoFile: return "no-file";
        case ESituation::Sample: return "sample";
        case ESituation::Report: return "report";
        }
        return "?";
    }

    void Establish(ESituation situation)
    {
        if (situation == ESituation::NoFile)
            return;
        if (!SampleIsOpen())
            OpenSample();
        ASSERT_TRUE(SampleIsOpen()) << "the sample file did not open";
        if (situation == ESituation::Report && m_pFrame->GetReportFrames().empty())
            OpenReport();
        if (situation == ESituation::Report) {
            ASSERT_FALSE(m_pFrame->GetReportFrames().empty()) << "no report window opened on the sample";
        }
        // The window the situation is about is the active one, as the user
        // left it before going to the menu.
        CWnd* pActive = situation == ESituation::Report
                            ? m_pFrame->GetReportFrames().front()
                            : static_cast<CWnd*>(m_pFrame->FindOpenFile(
                                  CFileSpec(CStr::FromUtf8((m_Folder / "walk-sample.SMP").string()))));
        if (pActive != nullptr && dynamic_cast<CMDIChildWnd*>(pActive) != nullptr)
            m_pFrame->MDIActivate(pActive);
        platform::PumpMessages();
    }

    void Walk(ESituation situation, bool bUnit = false, bool bConfirm = false)
    {
        m_pCloser->SetConfirming(bConfirm);
        Start(bUnit);
        if (HasFatalFailure())
            return;
        m_pWatchdog->Arm(std::string("setting up ") + Name(situation));
        Establish(situation);
        m_pWatchdog->Disarm();
        if (HasFatalFailure())
            return;
        const std::vector<SCommand> commands = Commands();
        ASSERT_GT(commands.size(), 10u);
        std::set<UINT> done;
        int nChosen = 0;
        int nGreyed = 0;
        for (const SCommand& command : commands) {
            if (!done.insert(command.nId).second)
                continue;
            const std::string key = std::string(Name(situation)) + ":" + std::to_string(command.nId);
            const std::string what = key + " (" + command.path + ")";
            SCOPED_TRACE(what);
            bool bLeftOut = false;
            for (const SLeftOut& left : kLeftOut)
                if (left.nId == command.nId) {
                    std::printf("[ walk     ] %s left out: %s\n", what.c_str(), left.reason);
                    bLeftOut = true;
                }
            if (IsUserMenuCommand(command.nId)) {
                std::printf("[ walk     ] %s left out: starts an outside program\n", what.c_str());
                bLeftOut = true;
            }
            if (bLeftOut)
                continue;
            if (kKnownCrashes.count(key) != 0) {
                std::printf("[ walk     ] %s known fault, not chosen: it brings the program down\n", what.c_str());
                continue;
            }

            m_pWatchdog->Arm(what);
            Establish(situation);
            if (HasFatalFailure())
                return;
            const std::set<HWND> children = ChildWindows();
            const std::vector<QPointer<QWidget>> tops = TopWindows();

            CMenu* pMenu = OpenRoute(command.route);
            const UINT state = pMenu != nullptr ? pMenu->GetMenuState(command.nId, MF_BYCOMMAND) : UINT(-1);
            if (state == UINT(-1)) {
                std::printf("[ walk     ] %s gone from its menu\n", what.c_str());
                m_pWatchdog->Disarm();
                continue;
            }
            if ((state & (MF_GRAYED | MF_DISABLED)) != 0) {
                ++nGreyed;
                std::printf("[ walk     ] %s greyed\n", what.c_str());
                m_pWatchdog->Disarm();
                continue;
            }
            m_pCloser->NewCommand();
            std::string failure;
            try {
                if (!platform::ChooseMenuItem(m_pFrame, command.nId))
                    failure = "the menu would not choose it";
                platform::PumpMessages();
                // What it opened goes again.
                CloseExtraWindows(children, tops);
            } catch (const std::exception& e) {
                failure = std::string("an exception reached the message loop: ") + e.what();
            } catch (...) {
                failure = "an exception reached the message loop";
            }
            m_pWatchdog->Disarm();
            ++nChosen;
            std::printf("[ walk     ] %s chosen\n", what.c_str());
            for (const std::string& closed : m_pCloser->Closed())
                std::printf("[ walk     ] %s closed %s\n", what.c_str(), closed.c_str());
            if (!::IsWindow(m_pFrame->m_hWnd)) {
                ADD_FAILURE() << what << ": the main window went";
                m_pFrame = nullptr;
                return;
            }
            if (!failure.empty()) {
                if (kKnownFaults.count(key) != 0)
                    std::printf("[ walk     ] %s known fault: %s\n", what.c_str(), failure.c_str());
                else
                    ADD_FAILURE() << what << ": " << failure;
            }
        }
        std::printf("[ walk     ] %s: %d commands chosen, %d greyed\n", Name(situation), nChosen, nGreyed);
        EXPECT_GT(nChosen, 5);
    }

    // Every modal window shows and waits, as for a user: the closer ends it.
    platform::test::CModalWindowsShown m_ModalWindowsShown;
    CHaldenApp m_App;
    CMainFrameBase* m_pFrame = nullptr;
    fs::path m_Folder;
    std::unique_ptr<CModalCloser> m_pCloser;
    std::unique_ptr<CWatchdog> m_pWatchdog;
    std::set<QWidget*> m_BaseTops;
};

TEST_F(MenuWalkTest, EveryCommandWithNoFileOpenAndNoUnit)
{
    Walk(ESituation::NoFile, false);
}

TEST_F(MenuWalkTest, EveryCommandWithNoFileOpen)
{
    Walk(ESituation::NoFile, true);
}

TEST_F(MenuWalkTest, EveryCommandWithASampleOpen)
{
    Walk(ESituation::Sample, true);
}

TEST_F(MenuWalkTest, EveryCommandWithAReportWindowOnTheSample)
{
    Walk(ESituation::Report, true);
}

// The same walks by a user who confirms whatever comes up.
TEST_F(MenuWalkTest, EveryCommandConfirmedWithNoFileOpen)
{
    Walk(ESituation::NoFile, true, true);
}

TEST_F(MenuWalkTest, EveryCommandConfirmedWithASampleOpen)
{
    Walk(ESituation::Sample, true, true);
}

TEST_F(MenuWalkTest, EveryCommandConfirmedWithAReportWindowOnTheSample)
{
    Walk(ESituation::Report, true, true);
}

} // namespace
