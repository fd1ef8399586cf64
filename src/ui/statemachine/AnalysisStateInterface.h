#pragma once
// What the run header and its prompts need of a running analysis or script
// run, declared here and implemented by the run states above this library:
//  - CAnalysisStateInterface: the run's four commands (abort, pause,
//    continue, stop), which entries a command's prompt checks at first, and
//    its two permissions;
//  - CRunSampleList: the run's sample ports as the header sees them, each an
//    entry with its sample (none when the port has no sample file), selected
//    flag and status, the single-port mode with its current port, and the
//    stop mark that a cancel confirmed by the user sets; the run's file list
//    implements it;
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
    // The operator confirmed the header's prompt of kind 0 (abort), 1
    // (pause), 2 (continue) or 3 (stop) for the entries whose selected flags
    // are set.
    virtual void AbortRun() = 0;
    virtual void PauseRun() = 0;
    virtual void ContinueRun() = 0;
    virtual void StopRun() = 0;
    // Whether the prompt of the command kind (0 to 3) starts with the entry
    // checked; none here.
    virtual bool CommandAppliesTo(int /*nKind*/, int /*nEntry*/) { return false; }
    // Whether the run lets the user abort (kind 0), and pause or continue
    // (kinds 1 and 2); both true here.
    virtual bool IsCancelAllowed() { return true; }
    virtual bool IsSuspendResumeAllowed() { return true; }
};

class CAnalysisSample {
public:
    virtual ~CAnalysisSample() = default;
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

// Header-only, so that the list that implements it needs no window code.
class CRunSampleList {
public:
    virtual ~CRunSampleList() = default;

    virtual int GetPortCount() const = 0;
    // Port i's entry, which stays where it is while the list lives (a check
    // field binds to its selected flag); none outside the list.
    virtual SAnalysisSampleEntry* GetPortEntry(int nPort) = 0;
    virtual bool IsSinglePort() const = 0;
    virtual int GetCurrentPort() const = 0;
    // A cancel confirmed by the user sets the mark.
    virtual void SetStopMark(bool bStop) = 0;

    // Port i's sample, or none.
    std::shared_ptr<CAnalysisSample> GetPortSample(int nPort)
    {
        const SAnalysisSampleEntry* pEntry = GetPortEntry(nPort);
        return pEntry ? pEntry->pSample : nullptr;
    }
};

class CRunGraphView {
public:
    virtual ~CRunGraphView();
    // Opens the graph's options.
    virtual void EditOptions() = 0;
    // The unit whose run the graph shows.
    virtual void SetUnitNumber(int nUnit) = 0;
};
