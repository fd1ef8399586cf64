#pragma once
// What the run header and its prompts need of a running analysis or script
// run, declared here and implemented by the run states above this library:
//  - CAnalysisStateInterface: the run's four prompt actions, its default
//    port selection and its two permissions;
//  - CAnalysisSamplesData: the run's sample ports, each an entry with its
//    sample (none when the port has no sample file), selected flag and
//    status, the single-port mode with its current port, and the list's
//    flag that a cancel confirmed by the user sets;
//  - CAnalysisSample: a port's sample as far as the header uses it: its file
//    and its log;
//  - CRunGraphView: the run's live graph as the header's graph button uses
//    it.
// Plain C++: no window code.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/DateTime.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CAnalysisStateInterface {
public:
    virtual ~CAnalysisStateInterface();
    // The confirmed prompt of kind 0 (cancel), 1, 2 and 3 for the ports
    // whose selected flags are set.
    virtual void OnPromptAction0() = 0;
    virtual void OnPromptAction1() = 0;
    virtual void OnPromptAction2() = 0;
    virtual void OnPromptAction3() = 0;
    // Whether the prompt of the kind offers the port selected at first.
    virtual bool GetDefaultSelection(int nKind, int nPort) = 0;
    // Whether the run lets the user cancel (kind 0), and suspend or resume
    // (kinds 1 and 2); both true here.
    virtual bool IsCancelAllowed() { return true; }
    virtual bool IsSuspendResumeAllowed() { return true; }
};

class CAnalysisSample {
public:
    virtual ~CAnalysisSample();
    virtual CFileSpec GetFileSpec() const = 0;
    // Adds a dated entry to the sample's log.
    virtual void AddLogEntry(const CDateTime& when, const CStr& strText, int nFlag) = 0;
};

struct SAnalysisSampleEntry {
    // The entry statuses a prompt never offers.
    static constexpr WORD kStatusNone = 0;
    static constexpr WORD kStatusDone = 5;
    // The status of a port whose run is suspended.
    static constexpr WORD kStatusSuspended = 2;

    std::shared_ptr<CAnalysisSample> pSample;
    WORD bSelected = 0;
    WORD nStatus = kStatusNone;
};

class CAnalysisSamplesData {
public:
    virtual ~CAnalysisSamplesData();

    int GetPortCount() const { return static_cast<int>(m_Entries.size()); }
    // Port i's entry; none outside the list.
    std::shared_ptr<SAnalysisSampleEntry> GetSampleEntry(int nPort) const;
    // Port i's sample, or none.
    std::shared_ptr<CAnalysisSample> GetSample(int nPort) const;
    bool IsSinglePort() const { return m_bSinglePort != 0; }
    std::int32_t GetCurrentPort() const { return m_nCurrentPort; }
    // The list's flag; a cancel confirmed by the user sets 1.
    virtual void SetFlag(int nFlag) { m_nFlag = nFlag; }
    int GetFlag() const { return m_nFlag; }

    std::vector<std::shared_ptr<SAnalysisSampleEntry>> m_Entries;
    BYTE m_bSinglePort = 0;
    std::int32_t m_nCurrentPort = 0;

private:
    int m_nFlag = 0;
};

class CRunGraphView {
public:
    virtual ~CRunGraphView();
    // Opens the graph's options.
    virtual void EditOptions() = 0;
    // The unit whose run the graph shows.
    virtual void SetUnitNumber(int nUnit) = 0;
};
