#pragma once
// What the run header and its prompts need of a running analysis or script
// run, declared here and implemented by the run states above this library:
//  - CAnalysisStateInterface: the run's four commands (abort, pause,
//    continue, stop), which entries a command's prompt checks at first, and
//    its two permissions;
//  - CRunSampleList and CAnalysisSample (runlink/RunSampleList.h): the run's
//    sample ports as the header sees them;
//  - CRunGraphView: the run's live graph as the header's graph button uses
//    it.
// Plain C++: no window code.
#include <cstdint>
#include <memory>
#include <vector>

#include "runlink/RunSampleList.h"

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

class CRunGraphView {
public:
    virtual ~CRunGraphView();
    // Opens the graph's options.
    virtual void EditOptions() = 0;
    // The unit whose run the graph shows.
    virtual void SetUnitNumber(int nUnit) = 0;
};
