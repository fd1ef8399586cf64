// The windows that take their size from their forms, opened from the
// program's menus as a user opens them (the whole program started with a
// demonstration analyzer and a demonstration degas unit, in the service
// mode): each opens at a size that shows its form whole, with no scroll bar
// in any of its views and every button whole inside the area the window
// shows.
#include "FreshInstallSupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/TextConv.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtBridge.h"
#include "support/WaitUntil.h"

using namespace apptest;

namespace {

std::string PlainText(const std::string& text)
{
    std::string plain;
    for (const char c : text)
        if (c != '&')
            plain += c;
    const std::string::size_type tab = plain.find('\t');
    return tab == std::string::npos ? plain : plain.substr(0, tab);
}

class WindowSizesTest : public FreshInstallTest {
protected:
    // A fresh installation, in the service mode (which the calibrations
    // need), with the demonstration analyzer set up as Unit 1 and the
    // demonstration degas unit added from the menu as the user adds it.
    void SetUp() override
    {
        FreshInstallTest::SetUp();
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        std::string output;
        ASSERT_EQ(Install(&output), 0) << output;
        std::string settings = ReadSettings();
        const std::string::size_type at = settings.find("[private]\n");
        ASSERT_NE(at, std::string::npos) << settings;
        settings.insert(at + 10, "Units=1\nStartServiceMode=1\n");
        WriteSettings(settings + "\n[Unit 1]\nSerial=DEMO0001\n");
        DeleteInitStartupTypes();
        GetUnitTableServices() = CUnitTableServices();
        Start();
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        ASSERT_TRUE(Choose({"Degas Units", "Add Unit..."}));
        CWnd* pAdd = nullptr;
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop->isVisible() && pTop->windowTitle() == QStringLiteral("Add Degas Unit"))
                pAdd = CWnd::FromHandle(platform::WindowOf(pTop));
        ASSERT_NE(pAdd, nullptr) << "Degas Units > Add Unit... opened no window";
        ASSERT_TRUE(platform::test::TypeText(pAdd, 100, u"DEMO0001"));
        ASSERT_TRUE(platform::test::ClickControl(pAdd, IDOK));
        ASSERT_NE(WaitForCommand({"Degas Units", "Unit 1", "Instrument window"}), 0u)
            << "the demonstration degas unit's menu did not come";
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd)) {
            CloseNewWindows({});
            m_pFrame->CloseAllContainers();
            platform::PumpMessages();
        }
        FreshInstallTest::TearDown();
    }

    CMenu* Bar() const { return CMenu::FromHandle(static_cast<HMENU>(m_App.GetAppMenu()->GetHandle())); }

    // The command at the end of a menu path ("Unit 1", "Calibrate volumes...")
    // with the menus on the way set up as opening them does; 0 when there is
    // none or it is greyed.
    UINT FindCommand(const std::vector<std::string>& path)
    {
        CMenu* pMenu = Bar();
        for (std::size_t i = 0; pMenu != nullptr && i < path.size(); ++i) {
            int nFound = -1;
            for (int n = 0; n < pMenu->GetMenuItemCount() && nFound < 0; ++n)
                if (PlainText(platform::Utf16ToUtf8(pMenu->GetMenuString(static_cast<UINT>(n), MF_BYPOSITION))) ==
                    path[i])
                    nFound = n;
            if (nFound < 0)
                return 0;
            if (i + 1 == path.size())
                return (pMenu->GetMenuState(static_cast<UINT>(nFound), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0
                           ? 0
                           : pMenu->GetMenuItemID(nFound);
            if (i == 0)
                platform::OpenMenuBarPopup(m_pFrame, nFound);
            CMenu* pSub = pMenu->GetSubMenu(nFound);
            if (pSub != nullptr && i > 0)
                m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pSub->m_hMenu),
                                      MAKELPARAM(nFound, 0));
            platform::PumpMessages();
            pMenu = pSub;
        }
        return 0;
    }

    // The command at the end of the path once it is there and enabled (a
    // unit adds and enables its commands once it is ready); 0 when it does
    // not come.
    UINT WaitForCommand(const std::vector<std::string>& path)
    {
        UINT nId = 0;
        halden::test::WaitUntil([&] { return (nId = FindCommand(path)) != 0; },
                                [] {
                                    platform::PumpMessages();
                                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                });
        return nId;
    }

    // Chooses the command at the end of the path, as the user does once its
    // menu offers it.
    bool Choose(const std::vector<std::string>& path)
    {
        const UINT nId = WaitForCommand(path);
        if (nId == 0)
            return false;
        const bool bChosen = platform::ChooseMenuItem(m_pFrame, nId);
        platform::PumpMessages();
        return bChosen;
    }

    std::set<HWND> Children() const
    {
        std::set<HWND> out;
        for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
            out.insert(pChild->m_hWnd);
        return out;
    }

    void CloseNewWindows(const std::set<HWND>& keep)
    {
        for (int round = 0; round < 5; ++round) {
            bool bAny = false;
            for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
                if (keep.count(pChild->m_hWnd) == 0) {
                    bAny = true;
                    pChild->PostMessage(WM_CLOSE);
                }
            platform::PumpMessages();
            if (!bAny)
                return;
        }
    }
};

// What keeps a window from showing its form whole: its views that show a
// scroll bar, and its buttons that are not whole inside the area the window
// shows (each widget around a button shows only what lies inside it: a
// scrolled view's viewport, the window's client area, the program's window
// area). Empty for a window that opens whole.
std::vector<std::string> WhatIsNotWhole(CMDIChildWnd* pFrame)
{
    std::vector<std::string> faults;
    QWidget* pTop = platform::WidgetOf(pFrame->GetSafeHwnd());
    if (pTop == nullptr)
        return {"no window"};
    const auto describe = [](const QWidget* pWidget) {
        const QRect g(pWidget->mapTo(pWidget->window(), QPoint(0, 0)), pWidget->size());
        std::string text = pWidget->metaObject()->className();
        if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
            text += " \"" + pButton->text().toStdString() + "\"";
        return text + " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
               std::to_string(g.width()) + "x" + std::to_string(g.height());
    };
    for (QAbstractScrollArea* pArea : pTop->findChildren<QAbstractScrollArea*>()) {
        const HWND hView = platform::WindowOf(pArea);
        auto* pView = hView != nullptr ? dynamic_cast<CScrollView*>(CWnd::FromHandlePermanent(hView)) : nullptr;
        if (pView == nullptr || !pArea->isVisibleTo(pTop))
            continue;
        const CSize whole = pView->GetWindowSizeForDocument();
        for (const QScrollBar* pBar : {pArea->horizontalScrollBar(), pArea->verticalScrollBar()})
            if (pBar->isVisibleTo(pTop))
                faults.push_back("the view " + describe(pArea) + " shows a " +
                                 (pBar->orientation() == Qt::Horizontal ? "horizontal" : "vertical") +
                                 " scroll bar (its whole size is " + std::to_string(whole.cx) + "x" +
                                 std::to_string(whole.cy) + ")");
    }
    // Up to the program's main window, whose window area shows the window.
    for (QAbstractButton* pButton : pTop->findChildren<QAbstractButton*>()) {
        if (platform::WindowOf(pButton) == nullptr || !pButton->isVisibleTo(pTop) || pButton->width() <= 0)
            continue;
        for (const QWidget* pAround = pButton->parentWidget(); pAround != nullptr; pAround = pAround->parentWidget()) {
            const QRect inside(pButton->mapTo(pAround, QPoint(0, 0)), pButton->size());
            if (!pAround->rect().contains(inside)) {
                faults.push_back("the button " + describe(pButton) + " is cut by " + describe(pAround));
                break;
            }
            if (pAround->isWindow())
                break;
        }
    }
    return faults;
}

// One window of the table: the menu command that opens it (or that brings
// the window holding the button that opens it to the front), and the steps
// that lead to its other pages, each checked in turn.
struct SWindowCase {
    std::vector<std::string> path;
    // The button of the unit's instrument window (the command opens that
    // window when it is closed) that opens the window.
    const char* pszOpener;
    // Further pages: the id of the button of the page that leads there.
    std::vector<int> nextButtons;
};

QAbstractButton* FindButton(QWidget* pWithin, const std::function<bool(QAbstractButton*)>& test)
{
    for (QAbstractButton* pButton : pWithin->findChildren<QAbstractButton*>())
        if (pButton->isVisible() && platform::WindowOf(pButton) != nullptr && test(pButton))
            return pButton;
    return nullptr;
}

TEST_F(WindowSizesTest, EveryWindowSizedToItsFormOpensWhole)
{
    const std::string unit = "Unit 1";
    const std::string degas = "Degas Units";
    const SWindowCase cases[] = {
        {{"File", "New Method..."}, nullptr, {IDOK}},
        {{"Options", "Default Sample..."}, nullptr, {}},
        {{unit, "Instrument window"}, "Analysis", {}},
        {{unit, "Instrument window"}, "Quick Start", {}},
        {{unit, "Krypton analysis..."}, nullptr, {}},
        {{unit, "Blank tube run..."}, nullptr, {}},
        {{unit, "PCP run..."}, nullptr, {}},
        {{unit, "Calibrate volumes..."}, nullptr, {}},
        {{unit, "Calibrate port volumes..."}, nullptr, {}},
        {{unit, "Calibrate servo valve..."}, nullptr, {}},
        {{unit, "Zero pressure transducers..."}, nullptr, {}},
        {{unit, "Match pressure transducers..."}, nullptr, {}},
        {{unit, "Service test..."}, nullptr, {}},
        {{unit, "User diagnostics..."}, nullptr, {}},
        {{unit, "Event log"}, nullptr, {}},
        {{unit, "All readings"}, nullptr, {}},
        {{unit, "Diagnostics window"}, nullptr, {}},
        {{degas, unit, "Degas..."}, nullptr, {}},
        {{degas, unit, "Evacuate ports..."}, nullptr, {}},
        {{degas, unit, "Backfill ports..."}, nullptr, {}},
        {{degas, unit, "Quick-start conditions..."}, nullptr, {}},
        {{degas, unit, "Zero calibration"}, nullptr, {}},
        {{degas, unit, "Servo valve calibration"}, nullptr, {}},
        {{degas, unit, "Service test..."}, nullptr, {}},
        {{degas, unit, "User diagnostics..."}, nullptr, {}},
        {{degas, unit, "Event log"}, nullptr, {}},
        {{degas, unit, "Diagnostics window"}, nullptr, {}},
    };
    CRect area;
    m_pFrame->GetMDIClient()->GetClientRect(&area);
    std::printf("the program's window area: %dx%d\n", static_cast<int>(area.Width()), static_cast<int>(area.Height()));
    int nChecked = 0;
    for (const SWindowCase& row : cases) {
        std::string what;
        for (const std::string& part : row.path)
            what += (what.empty() ? "" : " > ") + part;
        SCOPED_TRACE(what);
        // The unit's instrument window, which holds the unit's buttons: the
        // unit opens it, and its command opens it again when it is closed
        // (and closes it when it is open).
        const auto instrumentWindow = [&]() -> CMDIChildWnd* {
            for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
                if (CStr(pChild->GetWindowText()).ToUtf8().rfind("Instrument - " + unit + " (", 0) == 0)
                    return pChild;
            return nullptr;
        };
        if (row.pszOpener != nullptr && instrumentWindow() == nullptr)
            Choose(row.path);
        const std::set<HWND> before = Children();
        if (row.pszOpener == nullptr && !Choose(row.path)) {
            ADD_FAILURE() << what << ": the command could not be chosen";
            continue;
        }
        if (row.pszOpener != nullptr) {
            what += " > " + std::string(row.pszOpener);
            CMDIChildWnd* pHolder = instrumentWindow();
            QAbstractButton* pOpener =
                pHolder == nullptr ? nullptr : FindButton(platform::WidgetOf(pHolder->GetSafeHwnd()), [&](auto* p) {
                    return p->text().remove(QLatin1Char('&')) == QString::fromUtf8(row.pszOpener);
                });
            if (pOpener == nullptr) {
                ADD_FAILURE() << what << ": no such button in the unit's instrument window";
                continue;
            }
            pOpener->click();
            platform::PumpMessages();
        }
        CMDIChildWnd* pFrame = nullptr;
        for (CMDIChildWnd* pChild : m_pFrame->GetMDIChildren())
            if (before.count(pChild->m_hWnd) == 0 && pFrame == nullptr)
                pFrame = pChild;
        if (pFrame == nullptr) {
            ADD_FAILURE() << what << ": no window opened";
            continue;
        }
        for (std::size_t nPage = 0; nPage <= row.nextButtons.size(); ++nPage) {
            CRect client;
            pFrame->GetClientRect(&client);
            const std::vector<std::string> faults = WhatIsNotWhole(pFrame);
            std::printf("%-60s page %zu  %4dx%-4d %s\n", CStr(pFrame->GetWindowText()).ToUtf8().c_str(), nPage + 1,
                        static_cast<int>(client.Width()), static_cast<int>(client.Height()),
                        faults.empty() ? "whole" : "NOT WHOLE");
            for (const std::string& fault : faults) {
                std::printf("    %s\n", fault.c_str());
                ADD_FAILURE() << what << ", page " << nPage + 1 << ": " << fault;
            }
            ++nChecked;
            if (nPage < row.nextButtons.size()) {
                const int nNext = row.nextButtons[nPage];
                QAbstractButton* pNext = FindButton(platform::WidgetOf(pFrame->GetSafeHwnd()), [&](auto* p) {
                    return CWnd::FromHandle(platform::WindowOf(p))->GetDlgCtrlID() == nNext;
                });
                ASSERT_NE(pNext, nullptr) << what << ": no button " << nNext << " on page " << nPage + 1;
                pNext->click();
                platform::PumpMessages();
            }
        }
        CloseNewWindows(before);
    }
    EXPECT_GE(nChecked, static_cast<int>(std::size(cases)));
}

} // namespace
