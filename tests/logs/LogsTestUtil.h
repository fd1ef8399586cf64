#pragma once
// Helpers of the instrument-log tests: unit sections in the settings file,
// a configuration that counts its configure commands, an observer that
// records what a log tells it, and the secured mode switched for one test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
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

// Records the entries and audit entries a log tells it.
class CRecorder : public NInstLog::CObserver {
public:
    struct SAudit {
        std::int32_t nEvent;
        CStr strText;
        CDateTime time;
    };
    void OnEntry(const NInstLog::SEventEntry& entry) override { Entries.push_back(entry); }
    void OnAuditEntry(std::int32_t nEvent, const CStr& strText, const CDateTime& time) override
    {
        Audits.push_back({nEvent, strText, time});
    }
    std::vector<NInstLog::SEventEntry> Entries;
    std::vector<SAudit> Audits;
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

using CPostWatch = halden::test::CPostWatch;

// One round of a crash test: forks a writer (`write(doneFd, readyFd)`, which
// never returns; it writes a byte to readyFd once set up and each finished
// entry's number and a line end to doneFd), lets it finish a random number
// of entries below `nMaxWanted`, kills it a random moment (below
// `nMaxDelayUs` microseconds) later and reads its remaining reports.
struct SKillRound {
    bool bStarted = false;   // the fork and its pipes worked
    bool bKilled = false;    // the writer died of the kill
    long nLastDone;          // the last finished entry (nFirst - 1: none)
};
template <class Writer>
SKillRound KillWriterAtRandom(long nFirst, std::mt19937& rng, unsigned nMaxWanted, unsigned nMaxDelayUs, Writer write)
{
    SKillRound round;
    round.nLastDone = nFirst - 1;
    int ready[2];
    int done[2];
    if (::pipe(ready) != 0)
        return round;
    if (::pipe(done) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return round;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(done[0]);
        write(done[1], ready[1]);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[1]);
    if (child < 0) {
        ::close(ready[0]);
        ::close(done[0]);
        return round;
    }
    round.bStarted = true;
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    FILE* reports = ::fdopen(done[0], "r");
    long n = 0;
    for (unsigned wanted = rng() % nMaxWanted; reports && wanted > 0 && std::fscanf(reports, "%ld", &n) == 1; --wanted)
        round.nLastDone = n;
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % nMaxDelayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    round.bKilled = WIFSIGNALED(status);
    while (reports && std::fscanf(reports, "%ld", &n) == 1)
        round.nLastDone = n;
    if (reports)
        std::fclose(reports);
    else
        ::close(done[0]);
    return round;
}

} // namespace logstest
