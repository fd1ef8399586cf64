#pragma once
// The idle-time DFT calculation of the interactive editor.
//
// In interactive mode each calculation pass of a DFT report type computes
// one result slot: the selected smoothing entry first, then the other
// fourteen entries and the overlays (CDFTReportType, interactive mode).
// CDFTInteractiveCalc runs the first pass at once and queues a
// CDFTCalculationInterupt, which runs one further pass per idle step and
// asks the editor to redraw after each, until every slot has its result.
//
// At most one job runs per editor; starting always cancels the previous
// one. A job that ends by itself tells its owner, so that a later cancel
// never reaches a deleted job, and the owner cancels its job when it goes.
// Everything runs on the user-interface thread. No Qt here.
#include "core/ParallelQueue.h"

class CDFTReportType;
class CModelIDChangeNotify;
class CDFTInteractiveCalc;
class GADList;

class CDFTCalculationInterupt : public CInteruptFunc {
public:
    explicit CDFTCalculationInterupt(CDFTInteractiveCalc& owner) : m_owner(owner) {}

    // One calculation pass while the slots are incomplete and the pass
    // succeeds (then a redraw and this job again); otherwise the owner
    // forgets the job, which deletes itself and answers null.
    CInteruptFunc* Step() override;

private:
    CDFTInteractiveCalc& m_owner;
};

class CDFTInteractiveCalc {
public:
    // The queue must outlive this object; the report type, the data sets
    // and the sink must outlive every step.
    CDFTInteractiveCalc(CDFTReportType& type, GADList& dataSets, CParallelQueue& queue, CModelIDChangeNotify& sink);
    CDFTInteractiveCalc(const CDFTInteractiveCalc&) = delete;
    CDFTInteractiveCalc& operator=(const CDFTInteractiveCalc&) = delete;
    // Cancels the running job.
    ~CDFTInteractiveCalc();

    // Cancels the running job, runs one pass at once and queues a new job.
    void Start();
    // Removes the running job from the queue (which deletes it).
    void Cancel();
    // The editor's recalculation: with no slot computed, starts over; then
    // the sink redraws.
    void Recalculate();

    // The interactive editor's answers to its change sink: a new model or
    // range clears every slot and starts over; a new user smoothing value
    // clears the user's slot alone and restarts; a restart cancels, starts
    // and redraws.
    void ModelChanged();
    void UserValueChanged();
    void Restart();

    bool IsRunning() const { return m_pJob != nullptr; }
    CDFTCalculationInterupt* GetJob() const { return m_pJob; }
    CDFTReportType& GetType() const { return m_type; }
    GADList& GetDataSets() const { return m_dataSets; }
    CModelIDChangeNotify& GetSink() const { return m_sink; }

private:
    friend class CDFTCalculationInterupt;
    // Called by the job that ends by itself.
    void OnJobEnded(const CDFTCalculationInterupt* pJob);

    CDFTReportType& m_type;
    GADList& m_dataSets;
    CParallelQueue& m_queue;
    CModelIDChangeNotify& m_sink;
    CDFTCalculationInterupt* m_pJob = nullptr;
    // The job whose step runs now.
    const CDFTCalculationInterupt* m_pStepping = nullptr;
};
