#pragma once
// What the run header (ui/statemachine/AnalysisStateInterface.h) needs of a
// run's sample ports, declared below both the header and the run's file list
// (servicetest/AnalysisSamplesData.h) that implements it:
//  - CRunSampleList: the run's sample ports as the header sees them, each an
//    entry with its sample (none when the port has no sample file), selected
//    flag and status, the single-port mode with its current port, and the
//    stop mark that a cancel confirmed by the user sets;
//  - CAnalysisSample: a port's sample as far as the header uses it: its file
//    and its log.
// Plain C++.
#include <memory>

#include "core/DateTime.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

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
