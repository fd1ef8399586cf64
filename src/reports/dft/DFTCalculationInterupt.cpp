/*
 * Runs the editor's calculation slot by slot and keeps the lifetime of the queued job straight.
 * m_pJob is the job the owner would cancel and m_pStepping the one inside Step; a job that is both
 * is only forgotten by Cancel and then deletes itself.
 */
#include "reports/dft/DFTCalculationInterupt.h"

#include "reports/dft/DFTReportType.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "reports/framework/GAD.h"

CInteruptFunc* CDFTCalculationInterupt::Step()
{
    CDFTReportType& type = m_owner.GetType();
    // Set before Calculate and Redraw, since either may lead back to Cancel, and removing the job
    // from the queue there would delete the object whose step is still running.
    m_owner.m_pStepping = this;
    const bool bGoesOn = type.IsInteractiveIncomplete() && type.Calculate(m_owner.GetDataSets()) != 0;
    if (bGoesOn)
        m_owner.GetSink().Redraw();
    m_owner.m_pStepping = nullptr;
    // A cancel during the redraw left the job to this step to end.
    if (bGoesOn && m_owner.GetJob() == this)
        return this;
    m_owner.OnJobEnded(this);
    delete this;
    return nullptr;
}

CDFTInteractiveCalc::CDFTInteractiveCalc(CDFTReportType& type, GADList& dataSets, CParallelQueue& queue,
                                         CModelIDChangeNotify& sink)
    : m_type(type), m_dataSets(dataSets), m_queue(queue), m_sink(sink)
{
}

CDFTInteractiveCalc::~CDFTInteractiveCalc() { Cancel(); }

void CDFTInteractiveCalc::Start()
{
    Cancel();
    m_type.Calculate(m_dataSets);
    auto* pJob = new CDFTCalculationInterupt(*this);
    // A queue that cannot take the job has deleted it.
    if (m_queue.AddFunction(pJob))
        m_pJob = pJob;
}

void CDFTInteractiveCalc::Cancel()
{
    if (m_pJob == nullptr)
        return;
    CDFTCalculationInterupt* pJob = m_pJob;
    m_pJob = nullptr;
    // The job that is stepping ends itself when its step returns.
    if (pJob != m_pStepping)
        m_queue.CancelFunction(pJob);
}

void CDFTInteractiveCalc::Recalculate()
{
    // With at least one slot computed, the job is left as it is and only the display is refreshed.
    if (m_type.CountComputed() == 0)
        Start();
    m_sink.Redraw();
}

void CDFTInteractiveCalc::OnJobEnded(const CDFTCalculationInterupt* pJob)
{
    // A redraw may already have started a new job; the comparison keeps the old one from clearing
    // it.
    if (m_pJob == pJob)
        m_pJob = nullptr;
}

void CDFTInteractiveCalc::ModelChanged()
{
    m_type.ClearComputedFlags();
    Recalculate();
}

void CDFTInteractiveCalc::UserValueChanged()
{
    m_type.ClearComputedFlag(CDFTRegularization::kUserIndex);
    Restart();
}

void CDFTInteractiveCalc::Restart()
{
    Start();
    m_sink.Redraw();
}
