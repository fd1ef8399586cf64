#pragma once
// The program around the degas units' start in the tests: the unit world of
// the start-up tables (a menu bar of its own), the main window's queue with
// the virtual clock, the shipped demonstration firmware file, the settings
// of the recorded units, and records of the set-up objects made, the
// messages posted and the counter of running operations.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MainQueue.h"
#include "instrument/units/UnitTestWorld.h"
#include "core/SettingsFile.h"
#include "degas/unit/DegixChain.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstInitKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "platform/ui/Menu.h"

namespace degastest {

// The degas units' popup as the menu bar shows it: for each unit entry in
// order, the command ids of the popup its unit builds, or the unit whose
// reconnect popup it is.
struct SMenuBarEntry {
    std::string title;
    std::vector<UINT> ids;
    int nConnectUnit = 0;
};

class CRecordingMenuBar : public IDegixMenuBar {
public:
    explicit CRecordingMenuBar(std::vector<SMenuBarEntry>& entries) : m_entries(entries) { m_entries.clear(); }
    bool InsertUnitPopup(int nPosition, const CStr& strTitle, const std::function<bool(CMenu&)>& build) override
    {
        CMenu popup;
        if (!build(popup))
            return false;
        SMenuBarEntry entry{strTitle.ToUtf8(), {}, 0};
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            entry.ids.push_back(popup.GetMenuItemID(i));
        m_entries.insert(m_entries.begin() + nPosition, entry);
        return true;
    }
    bool InsertConnectPopup(int nPosition, const CStr& strTitle, int nUnit) override
    {
        m_entries.insert(m_entries.begin() + nPosition, SMenuBarEntry{strTitle.ToUtf8(), {}, nUnit});
        return true;
    }
    void DeleteItem(int nPosition) override { m_entries.erase(m_entries.begin() + nPosition); }
    void EnableCommand(UINT, bool) override {}

private:
    std::vector<SMenuBarEntry>& m_entries;
};

inline std::filesystem::path ShippedFirmware()
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    return std::filesystem::path(source ? source : "tests") / ".." / "src" / "app" / "install" / "DemoFirmware.BIN";
}

class CDegasStartWorld {
public:
    CDegasStartWorld()
    {
        // Every test begins without recorded units.
        for (int n = 1; n <= 6; ++n)
            ProfileClearSection(CDegixChain::UnitSettingsFile(), CStr::FromUtf8("Degix " + std::to_string(n)));
        ProfileWriteIntNamed(CDegixChain::SettingsFile(), CStr(u"private"), CStr(u"Degixs"), 0);
        SetPrivate(u"PCIP", CStr());
        auto& tables = GetUnitTableServices();
        tables.readPrivateInt = [](const CStr& key, int nDefault) {
            int n = nDefault;
            ProfileGetIntNamed(CDegixChain::SettingsFile(), CStr(u"private"), key, n, nDefault);
            return n;
        };
        tables.restartTaskBegin = [this] { return ++nBegun; };
        tables.restartTaskEnd = [this] { return ++nEnded; };
        DeleteInitStartupTypes();
        auto& start = GetDegasStartServices();
        start = SDegasStartServices();
        start.post = [this](const CStr& text) { posted.push_back(text.ToUtf8()); };
        start.firmwareFile = [](const CInstConfigKex&) { return CFileSpec(CStr::FromUtf8(ShippedFirmware().string())); };
        start.onSetupCreated = [this](CInstInitKex* pSetup) {
            std::string line = "unit " + std::to_string(pSetup->GetUnitNumber());
            if (CDegixChain* pChain = CDegixChain::GetExisting())
                for (int i = 0; i < 6; ++i)
                    if (i != pSetup->GetUnitNumber() - 1 && pChain->IsUnitStarting(i))
                        line += " while " + std::to_string(i + 1) + " starts";
            created.push_back(line);
            last = pSetup;
        };
        SetDegixMenuBarMaker([this](zMenu*, const CStr&, const std::vector<SDegixMenuItem>&) {
            return std::make_unique<CRecordingMenuBar>(menuBar);
        });
        auto& chain = GetDegixChainServices();
        chain = SDegixChainServices();
        chain.postError = [this](const CStr& text) { errors.push_back(text.ToUtf8()); };
        chain.postStartup = [] {};
    }
    ~CDegasStartWorld()
    {
        CloseAllUnits();
        CDegixChain::DeleteChain();
        SetDegixMenuBarMaker(nullptr);
        GetDegasStartServices() = SDegasStartServices();
        GetDegixChainServices() = SDegixChainServices();
        GetDegasUnitHooks() = SDegasUnitHooks();
    }
    CDegasStartWorld(const CDegasStartWorld&) = delete;
    CDegasStartWorld& operator=(const CDegasStartWorld&) = delete;

    static void RecordUnit(int nUnit, const char16_t* pszSerial, const char16_t* pszAddress = u"127.0.0.1")
    {
        const CStr section = CStr::FromUtf8("Degix " + std::to_string(nUnit));
        ProfileWriteString(CDegixChain::UnitSettingsFile(), section, CStr(u"Serial"), CStr(pszSerial));
        ProfileWriteString(CDegixChain::UnitSettingsFile(), section, CStr(u"TCPAddr"), CStr(pszAddress));
    }
    static void SetPrivate(const char16_t* pszKey, const CStr& value)
    {
        ProfileWriteString(CDegixChain::SettingsFile(), CStr(u"private"), CStr(pszKey), value);
    }
    static int ReadCount()
    {
        int n = -1;
        ProfileGetIntNamed(CDegixChain::SettingsFile(), CStr(u"private"), CStr(u"Degixs"), n, -1);
        return n;
    }
    static CStr ReadSerial(int nUnit)
    {
        CStr text;
        ProfileGetStringNamed(CDegixChain::UnitSettingsFile(), CStr::FromUtf8("Degix " + std::to_string(nUnit)),
                              CStr(u"Serial"), text, 512, CStr());
        return text;
    }
    // The texts of the degas-unit menu, "&" removed.
    static std::vector<std::string> MenuTexts()
    {
        std::vector<std::string> out;
        if (CDegixChain* pChain = CDegixChain::GetExisting())
            for (const CStr& text : pChain->GetMenuTexts()) {
                std::string s = text.ToUtf8();
                std::erase(s, '&');
                out.push_back(s);
            }
        return out;
    }

    unittest::CUnitWorld units;
    CInProcessLink queue;
    int nBegun = 0;
    int nEnded = 0;
    std::vector<std::string> created;
    CInstInitKex* last = nullptr;   // the newest set-up object (may be gone)
    std::vector<std::string> posted;
    std::vector<std::string> errors;
    std::vector<SMenuBarEntry> menuBar;   // the chain's popup in the bar
};

} // namespace degastest
