// The idle-time DFT calculation of the interactive editor: the selected
// smoothing entry at once, every other slot one per idle step with a redraw
// after each; what a new model, a new user value and a cancel recompute; a
// job that ends or is cancelled is never stepped again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DFTRunFixture.h"
#include "core/Format.h"
#include "core/ParallelQueue.h"
#include "reports/dft/DFTCalc.h"
#include "reports/framework/ReportErrorList.h"
#include "reports/dft/DFTCalculationInterupt.h"
#include "reports/dft/ModelIDChangeNotify.h"

namespace {

// Notes what every redraw found computed.
class CountingSink : public CModelIDChangeNotify {
public:
    explicit CountingSink(const CDFTReportType& type) : m_type(type) {}
    void Redraw() override { m_computedAtRedraw.push_back(m_type.CountComputed()); }

    const CDFTReportType& m_type;
    std::vector<int> m_computedAtRedraw;
};

class DFTInteractiveCalcTest : public dfttest::DFTRunFixture {
protected:
    void SetUp() override
    {
        DFTRunFixture::SetUp();
        AddSet(m_first);
        AddSet(m_second);
        m_type = Configured<CDFTPoreSizeReportType>(RC_DFT_PORE_SIZE);
        m_type->SetInteractive(true);
        m_type->SetInteractiveOverlays(1);
        m_sink = std::make_unique<CountingSink>(*m_type);
    }
    // Steps the queue until it is empty; the number of steps that ran.
    int RunIdle(int nMost = 100)
    {
        int steps = 0;
        while (!m_queue.IsEmpty() && steps < nMost) {
            m_queue.Idle();
            ++steps;
        }
        return steps;
    }
    // Marks every result present as old.
    void MarkOld()
    {
        for (const std::unique_ptr<CDFTResult>& pResult : m_type->GetResults())
            if (pResult != nullptr)
                pResult->m_strFile = CStr(u"old");
    }
    // Per slot: computed since MarkOld.
    std::vector<bool> Fresh() const
    {
        std::vector<bool> fresh;
        for (const std::unique_ptr<CDFTResult>& pResult : m_type->GetResults())
            fresh.push_back(pResult != nullptr && pResult->m_strFile != CStr(u"old"));
        return fresh;
    }

    CParallelQueue m_queue{PARALLEL_PRIORITY_4};
    std::unique_ptr<CDFTPoreSizeReportType> m_type;
    std::unique_ptr<CountingSink> m_sink;
};

TEST_F(DFTInteractiveCalcTest, TheSelectedEntryAtOnceThenOneSlotPerIdleStep)
{
    CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, *m_sink);
    calc.ModelChanged();
    // 15 smoothing entries and the overlay of the second data set.
    ASSERT_EQ(m_type->GetSlotCount(), 16u);
    EXPECT_EQ(m_type->CountComputed(), 1);
    EXPECT_TRUE(m_type->IsSlotComputed(4));
    EXPECT_TRUE(calc.IsRunning());
    ASSERT_EQ(m_sink->m_computedAtRedraw, std::vector<int>{1});
    // Each step computes one more slot and redraws; the next finds nothing
    // left and ends the job, which the owner forgets (the queue then moves
    // past its empty slot).
    EXPECT_EQ(RunIdle(), 17);
    std::vector<int> expected;
    for (int n = 1; n <= 16; ++n)
        expected.push_back(n);
    EXPECT_EQ(m_sink->m_computedAtRedraw, expected);
    EXPECT_FALSE(calc.IsRunning());
    EXPECT_EQ(m_type->CountComputed(), 16);
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(m_type->GetResult(i)->GetIndex(), i);
    EXPECT_EQ(m_type->GetResult(15)->m_strFile, CStr(u"/data/second.smp"));
    // A cancel after the end reaches no job.
    calc.Cancel();
    calc.Recalculate();
    EXPECT_TRUE(m_queue.IsEmpty());
}

TEST_F(DFTInteractiveCalcTest, WhatEachChangeComputesAgain)
{
    CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, *m_sink);
    calc.ModelChanged();
    RunIdle();
    ASSERT_EQ(m_type->CountComputed(), 16);
    MarkOld();

    // Another smoothing entry (a redraw) computes nothing.
    m_sink->SelectionChanged();
    calc.Recalculate();
    EXPECT_EQ(RunIdle(), 0);
    EXPECT_EQ(Fresh(), std::vector<bool>(16, false));

    // A new user value: slot 14 alone.
    m_type->m_regularization.SetIndex(CDFTRegularization::kUserIndex);
    calc.UserValueChanged();
    RunIdle();
    std::vector<bool> expected(16, false);
    expected[CDFTRegularization::kUserIndex] = true;
    EXPECT_EQ(Fresh(), expected);
    EXPECT_EQ(m_type->CountComputed(), 16);

    // A new model or range: every slot again, the selected one at once.
    m_sink->m_computedAtRedraw.clear();
    calc.ModelChanged();
    EXPECT_EQ(m_type->CountComputed(), 1);
    EXPECT_TRUE(m_type->IsSlotComputed(CDFTRegularization::kUserIndex));
    EXPECT_EQ(RunIdle(), 17);
    EXPECT_EQ(m_type->CountComputed(), 16);
    EXPECT_EQ(m_sink->m_computedAtRedraw.size(), 16u);
    EXPECT_EQ(Fresh(), std::vector<bool>(16, true));
}

TEST_F(DFTInteractiveCalcTest, ClosingWhileTheJobRunsLeavesNoStep)
{
    {
        CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, *m_sink);
        calc.ModelChanged();
        m_queue.Idle();
        m_queue.Idle();
        EXPECT_EQ(m_type->CountComputed(), 3);
        EXPECT_TRUE(calc.IsRunning());
    }
    // The job left the queue with its owner; the computed slots stay.
    RunIdle();
    EXPECT_TRUE(m_queue.IsEmpty());
    EXPECT_EQ(m_type->CountComputed(), 3);
    EXPECT_EQ(m_sink->m_computedAtRedraw.size(), 3u);

    // Starting again cancels the job before: one job at a time.
    CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, *m_sink);
    calc.Start();
    calc.Start();
    EXPECT_NE(calc.GetJob(), nullptr);
    int live = 0;
    for (WORD i = 0; i < m_queue.GetSlotCount(); ++i)
        live += m_queue.GetSlot(i) != nullptr ? 1 : 0;
    EXPECT_EQ(live, 1);
}

// The sweep reads and prepares each kernel once and keeps the products of
// its data rows for the other weights: every slot's result is the one a
// fit of its own finds, to the last bit.
TEST_F(DFTInteractiveCalcTest, TheSweepsSharedKernelsChangeNoResult)
{
    CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, *m_sink);
    calc.ModelChanged();
    RunIdle();
    ASSERT_EQ(m_type->CountComputed(), 16);
    // The overlay holds the sample's points: one kernel serves all slots.
    EXPECT_EQ(m_type->GetPreparedModels().GetCount(), 1u);
    const SDFTCalcSettings settings = m_type->GetCalcSettings();
    for (std::size_t slot = 0; slot < 16; ++slot) {
        const CDFTResult* pSwept = m_type->GetResult(slot);
        ASSERT_NE(pSwept, nullptr) << slot;
        CDFTRegularization smoothing(m_type->m_regularization);
        smoothing.SetIndex(slot < 15 ? static_cast<WORD>(slot) : m_type->m_regularization.GetIndex());
        CDFTResult alone(smoothing);
        CReportErrorList errors;
        ASSERT_TRUE(dft::CalculateDataSet(alone, *m_sets.GetAt(slot < 15 ? 0 : 1), settings, errors, nullptr))
            << slot;
        EXPECT_EQ(pSwept->m_incArea, alone.m_incArea) << slot;
        EXPECT_EQ(pSwept->m_incVolume, alone.m_incVolume) << slot;
        EXPECT_EQ(pSwept->m_fitModel, alone.m_fitModel) << slot;
        EXPECT_EQ(pSwept->m_dRoughness, alone.m_dRoughness) << slot;
    }
    // Closing the editor lets the kernels go.
    m_type->ForgetInteractiveRun();
    EXPECT_EQ(m_type->GetPreparedModels().GetCount(), 0u);
}

CStr Mismatch(const char16_t* pszSample) { return FormatToStr(MakeFormatFromId(dft::IDS_ADSORPTIVE_MISMATCH) % CStr(pszSample) % CStr(u"N2")); }

// Every pass of the sweep starts the type's error list afresh; what the
// earlier slots said is kept all the same, each text once.
TEST_F(DFTInteractiveCalcTest, TheSweepKeepsTheMessagesOfEverySlotOnce)
{
    // The sample fits; the two overlays are of other adsorptives.
    m_sets.Delete(1);
    AddSet(m_second, u"Ar");
    AddSet(m_third, u"Kr");
    CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, *m_sink);
    calc.ModelChanged();
    EXPECT_TRUE(m_type->GetErrorList().GetErrors().empty());
    RunIdle();
    ASSERT_EQ(m_type->CountComputed(), 17);
    EXPECT_EQ(m_type->GetSlotErrors(15), std::vector<CStr>{Mismatch(u"Ar")});
    EXPECT_EQ(m_type->GetSlotErrors(16), std::vector<CStr>{Mismatch(u"Kr")});
    EXPECT_TRUE(m_type->GetSlotErrors(4).empty());
    const std::vector<CStr> both{Mismatch(u"Ar"), Mismatch(u"Kr")};
    EXPECT_EQ(m_type->GetErrorList().GetErrors(), both);
    // The error page of the report shows them.
    EXPECT_EQ(m_type->GetErrorList().GetPageRows(), both);

    // A new user value recomputes its slot alone: the others' messages stay.
    m_type->m_regularization.SetIndex(CDFTRegularization::kUserIndex);
    calc.UserValueChanged();
    RunIdle();
    EXPECT_EQ(m_type->GetErrorList().GetErrors(), both);

    // A sample the model does not suit: the same message from every one of
    // its fifteen slots, listed once.
    m_sets.Delete(0);
    m_sets.Delete(0);
    m_sets.Delete(0);
    AddSet(m_first, u"Ar");
    calc.ModelChanged();
    RunIdle();
    ASSERT_EQ(m_type->CountComputed(), 15);
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_EQ(m_type->GetSlotErrors(i), std::vector<CStr>{Mismatch(u"Ar")}) << i;
    EXPECT_EQ(m_type->GetErrorList().GetErrors(), std::vector<CStr>{Mismatch(u"Ar")});

    // A new model starts the list over with the new sweep.
    m_sets.Delete(0);
    AddSet(m_first);
    calc.ModelChanged();
    EXPECT_TRUE(m_type->GetErrorList().GetErrors().empty());
    RunIdle();
    EXPECT_TRUE(m_type->GetErrorList().GetErrors().empty());
}

// A cancel that comes through the redraw of a step ends that job when its
// step returns, never during it.
TEST_F(DFTInteractiveCalcTest, ACancelDuringTheRedrawEndsTheJobAfterItsStep)
{
    struct CancellingSink : public CModelIDChangeNotify {
        CDFTInteractiveCalc* pCalc = nullptr;
        int redraws = 0;
        void Redraw() override
        {
            if (++redraws == 2 && pCalc != nullptr)
                pCalc->Cancel();
        }
    } sink;
    CDFTInteractiveCalc calc(*m_type, m_sets, m_queue, sink);
    sink.pCalc = &calc;
    calc.Start();
    RunIdle();
    EXPECT_EQ(sink.redraws, 2);
    EXPECT_FALSE(calc.IsRunning());
    EXPECT_EQ(m_type->CountComputed(), 3);
}

} // namespace
