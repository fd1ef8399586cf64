/*
 * Stands in for the running program so that unit objects can be tested alone. CUnitWorld replaces
 * the global service tables with functions that answer from its public fields or append to its
 * lists; a test sets the fields, acts on a unit and reads the lists. MakeUnit writes the serial to
 * the settings file, builds a configuration on it and attaches it to a new unit. The service
 * functions hold a pointer to the world, so worlds must not overlap, and the destructor closes the
 * units before it empties the tables.
 */
#pragma once
// The program around unit objects in the tests: a menu bar of its own as the
// application menu, a fixed clock, recorded commands, messages and errors,
// and unit objects that record their calibration calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/units/InitStartupType.h"
#include "instrument/units/InstrumentSystemBase.h"
#include "core/Event.h"
#include "core/SettingsFile.h"
#include "logs/InstConfigBase.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace unittest {

// A local time stamp.
inline std::time_t LocalTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    // The fields of std::tm count years from 1900 and months from 0, so March 2024 is stored as
    // 124 and 2. With tm_isdst at -1, mktime works out daylight saving for that date.
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMinute;
    tm.tm_sec = nSecond;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// A configuration without a folder name of its own, whose kind flag is fixed when it is made: true
// stands for a degas unit.
class CTestConfig : public CInstConfigBase {
public:
    CTestConfig(int nUnit, bool bDegas)
        : CInstConfigBase(nUnit, CStr(), CStr(u"Unit %d"))
        , m_bDegas(bDegas)
    {
    }
    bool GetKindFlag() const override { return m_bDegas; }

private:
    bool m_bDegas;
};

class CTestUnit : public CInstrumentSystemBase {
public:
    explicit CTestUnit(CInstrumentComBase* pOwner)
        : CInstrumentSystemBase(pOwner)
    {
    }
    // The controllers are removed here and not left to the base class: during the base destructor
    // virtual calls no longer reach the overrides of this class, and its members are already gone.
    ~CTestUnit() override { DeleteWindowControllers(); }
    // Loading and saving touch no file; each call leaves a line such as "load " and the path, in
    // the order of the calls.
    void LoadCalibration(const CFileSpec& file) override { events.push_back("load " + file.GetPath().ToUtf8()); }
    void SaveCalibration(const CFileSpec& file) override { events.push_back("save " + file.GetPath().ToUtf8()); }
    void WriteUnitInfoBody(std::u16string& text) override { text += strBody; }

    std::vector<std::string> events;
    std::u16string strBody;
};

class CUnitWorld {
public:
    CUnitWorld()
    {
        platform::EnsureWindowSystem();
        // Makes an application object only if there is none yet. An existing one is used as it is,
        // and m_pApp then stays empty.
        if (AfxGetApp() == nullptr)
            m_pApp = std::make_unique<CWinApp>(u"Halden");
        CMenu bar;
        bar.CreateMenu();
        for (const char16_t* pszCaption : {u"&File", u"&Edit", u"&Window", u"&Help"}) {
            CMenu popup;
            popup.CreatePopupMenu();
            popup.AppendMenu(MF_STRING, 100, u"Item");
            // Detach hands the popup's handle over to the bar. Without it the local CMenu would
            // still own the handle when it goes out of scope at the end of the pass.
            bar.AppendMenu(MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.Detach()), pszCaption);
        }
        // The application menu takes over the bar together with a function that destroys it;
        // destroying a menu also destroys its popups.
        m_AppMenu.Attach(bar.Detach(), [](void* handle) {
            CMenu menu;
            menu.Attach(static_cast<HMENU>(handle));
            menu.DestroyMenu();
        });
        auto& services = GetUnitSystemServices();
        // Starts from an empty table, so nothing an earlier test has put there stays in force.
        services = CUnitSystemServices();
        // The time is read at each call, so a test moves the clock by assigning to now.
        services.now = [this] { return now; };
        services.hasMainWindow = [] { return true; };
        services.postCommand = [this](UINT nId) { commands.push_back(nId); };
        services.isServiceMode = [this] { return bServiceMode; };
        services.postError = [this](UINT nId) { errors.push_back(nId); };
        services.postMessage = [this](const CStr& text) {
            messages.push_back(text.ToUtf8());
            // The hook runs after the text is recorded, so it finds the message in the list and
            // can act in the middle of the unit's work.
            if (onMessage)
                onMessage(text);
        };
        services.appMenu = [this] { return &m_AppMenu; };
        // Answers as a file dialog in which nothing was chosen.
        services.chooseCalibrationFile = [](bool, const CFileSpec&, CFileSpec&) { return false; };
        auto& tables = GetUnitTableServices();
        tables = CUnitTableServices();
        // Each integer read this way is 4, whatever the key and the preset.
        tables.readPrivateInt = [](const CStr&, int) { return 4; };
        tables.isActiveChildMaximized = [this] { return bMaximized; };
        tables.hasMainWindow = [] { return true; };
        tables.closeMainWithMessage = [this](unsigned nId) { closedWith.push_back(nId); };
        tables.formatString = [](unsigned, const CStr& title) { return title; };
        tables.restartTaskBegin = [] { return 1; };
        tables.restartTaskEnd = [] { return 0; };
        tables.isRestartTaskActive = [] { return false; };
        tables.deleteRestartTaskCounter = [] {};
        tables.releaseInstrumentKindTables = [] {};
        // Drops the start-up types of an earlier test and reads the unit counts afresh, now that
        // the table services are in place.
        DeleteInitStartupTypes();
        GetInitStartupType(kAnalyzerTable)->ReadUnitCount(kMaximumUnits);
        GetInitStartupType(kPrepUnitTable)->ReadUnitCount(kMaximumUnits);
    }

    ~CUnitWorld()
    {
        // Units are closed while the menu and the services still work, since closing may call
        // them. The tables are emptied last, because their functions point into this world.
        CloseAllUnits();
        DeleteInitStartupTypes();
        GetUnitSystemServices() = CUnitSystemServices();
        GetUnitTableServices() = CUnitTableServices();
    }

    // A configuration of unit n with the serial number.
    std::shared_ptr<CTestConfig> MakeConfig(int nUnit, const std::u16string& serial, bool bDegas = false)
    {
        // The serial goes into the section "Unit n" before the configuration is made, so that the
        // configuration finds it there.
        const CStr section = CStr::FromUtf8("Unit " + std::to_string(nUnit));
        ProfileWriteString(CSettingsFile(MakePublicSettingsFileSpec()), section, CStr(u"Serial"), CStr(serial));
        return std::make_shared<CTestConfig>(nUnit, bDegas);
    }

    // A unit object with its configuration attached (table 0, or 1 for a
    // degas unit).
    CTestUnit* MakeUnit(int nUnit, const std::u16string& serial, CInstrumentComBase* pOwner = nullptr,
                        bool bDegas = false)
    {
        // The unit is not entered in the unit table here; a test that needs it there registers it
        // itself.
        auto* pUnit = new CTestUnit(pOwner);
        pUnit->AttachConfig(MakeConfig(nUnit, serial, bDegas), bDegas ? kPrepUnitTable : kAnalyzerTable);
        return pUnit;
    }

    zMenu& AppMenu() { return m_AppMenu; }
    CMenu* Bar() { return CMenu::FromHandle(static_cast<HMENU>(m_AppMenu.GetHandle())); }

    // A frame window showing the application menu, saved as a picture; with
    // a popup position, the open popup is saved instead.
    void SaveMenuBarScreenshot(const char* pszName, int nPopup = -1)
    {
        // The frame deletes itself when its window goes.
        auto* pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, u"Halden", WS_OVERLAPPEDWINDOW, CRect(0, 0, 520, 120), nullptr, 0));
        CFrameWnd& frame = *pFrame;
        frame.SetMenu(Bar());
        frame.ShowWindow(SW_SHOW);
        frame.UpdateWindow();
        platform::PumpMessages();
        // A popup position of 0 or more saves that popup, the preset -1 the whole window.
        auto save = [&](const std::filesystem::path& path) {
            return nPopup >= 0 ? platform::SaveMenuBarPopupScreenshot(&frame, nPopup, path.u16string())
                               : platform::test::SaveScreenshot(&frame, path.u16string());
        };
        EXPECT_GT(halden::test::ShotFileSize(halden::test::SaveShot(save, pszName)), 500u) << pszName;
        // The menu is taken off the frame first, because a window destroys its menu along with
        // itself, and the bar belongs to m_AppMenu.
        frame.SetMenu(nullptr);
        frame.DestroyWindow();
    }

    // A Tuesday, the 5th. The initialisers run before the constructor's body, so the services see
    // these values from the start.
    std::time_t now = LocalTime(2024, 3, 5, 10, 0, 0);
    bool bMaximized = false;
    bool bServiceMode = false;
    std::vector<UINT> commands;
    std::vector<UINT> errors;
    std::vector<std::string> messages;
    std::vector<unsigned> closedWith;
    std::function<void(const CStr&)> onMessage;

private:
    // Declared before the menu and so destroyed after it.
    std::unique_ptr<CWinApp> m_pApp;
    zMenu m_AppMenu;
};

} // namespace unittest
