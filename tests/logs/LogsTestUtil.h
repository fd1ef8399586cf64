#pragma once
// Helpers of the instrument-log tests: unit sections in the settings file,
// a configuration that counts its configure commands, an observer that
// records what a log tells it, the secured mode switched for one test and a
// scratch program folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/FileSpec.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"
#include "logs/InstMessageText.h"
#include "platform/PrivateProfile.h"
#include "storage/PostWatch.h"
#include "support/InstLogDouble.h"
#include "support/KillRounds.h"
#include "support/TestSupport.h"

namespace logstest {

inline std::u16string PublicSettings()
{
    return MakePublicSettingsFileSpec().GetPath().ToU16String();
}

// Writes a key of a section of the settings file beside the program.
inline void WriteKey(const std::u16string& section, const std::u16string& key, const std::u16string& value)
{
    platform::WriteProfileString(PublicSettings(), section, key, value);
}

inline void RemoveSection(const std::u16string& section)
{
    platform::DeleteProfileSection(PublicSettings(), section);
}

// A unit configuration of an analyzer ("Unit %d").
class CTestConfig : public CInstConfigBase {
public:
    explicit CTestConfig(int nUnit, const CStr& strFolder = CStr())
        : CInstConfigBase(nUnit, strFolder, CStr(u"Unit %d"))
    {
    }
    void Configure() override { ++nConfigured; }
    int nConfigured = 0;
};

// Writes the unit's serial number (and removes its other keys), then makes
// the configuration.
inline std::shared_ptr<CTestConfig> MakeConfig(int nUnit, const std::u16string& serial)
{
    const std::u16string section = u"Unit " + CStr::FromUtf8(std::to_string(nUnit)).ToU16String();
    RemoveSection(section);
    WriteKey(section, u"Serial", serial);
    return std::make_shared<CTestConfig>(nUnit);
}

// The unit folder of a configuration, created.
inline std::filesystem::path MakeUnitFolder(const CInstConfigBase& config)
{
    const std::filesystem::path folder(config.GetUnitFolder().GetDriveDirectory().ToUtf8());
    std::filesystem::create_directories(folder);
    return folder;
}

// Switches the secured mode on for the life of the object.
class CSecuredMode {
public:
    CSecuredMode() { SetOptionKey(kOptionKeySecuredMode); }
    ~CSecuredMode() { ClearOptionKey(kOptionKeySecuredMode); }
    CSecuredMode(const CSecuredMode&) = delete;
    CSecuredMode& operator=(const CSecuredMode&) = delete;
};

// A placeholder of message texts that shows "N2" and records it as a text.
class CGasType : public CFmtNum::CExpandType {
public:
    CStr GetText() const override { return CStr(u"N2"); }
    bool TakesNumber() const override { return false; }
    bool UsesContext() const override { return false; }
    int GetKind() const override { return kRecordsText; }
    std::shared_ptr<CExpandType> GetShared() const override
    {
        static auto s_shared = std::make_shared<CGasType>();
        return s_shared;
    }
};

// The program folder (HALDEN_HOME) moved to a fresh folder "warm-up" in it
// for the life of the object (a crash test warms its writer up there); the
// folder is removed with the object.
class CScratchProgramFolder {
public:
    CScratchProgramFolder()
        : m_Home(std::getenv("HALDEN_HOME"))
        , m_Folder(std::filesystem::path(m_Home) / "warm-up")
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
        std::filesystem::create_directories(m_Folder, ec);
        ::setenv("HALDEN_HOME", m_Folder.c_str(), 1);
    }
    ~CScratchProgramFolder()
    {
        ::setenv("HALDEN_HOME", m_Home.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(m_Folder, ec);
    }
    CScratchProgramFolder(const CScratchProgramFolder&) = delete;
    CScratchProgramFolder& operator=(const CScratchProgramFolder&) = delete;

private:
    std::string m_Home;
    std::filesystem::path m_Folder;
};

using CPostWatch = halden::test::CPostWatch;

using halden::test::KillWriterAtRandom;
using halden::test::SKillRound;

} // namespace logstest
