// What the framework offers the report types for editing pressures: the
// range's sub-editor and the report-pressures dialog, both reached through
// creators that the editors register.
#include <gtest/gtest.h>

#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportPressuresHook.h"

namespace {

// The creator and the dialog are plain functions with no state of their own, so they leave their
// arguments here. Each test resets it before its first call.
struct SSeen {
    CPressureRange* pRange = nullptr;
    UINT ids[4] = {};
    const SReportPressuresRequest* pRequest = nullptr;
    int nCalls = 0;
};
SSeen g_Seen;

// Returning null makes AttachToForm's result the same with and without a creator, so nCalls is
// what tells the two apart.
CSubEditor* RecordEditor(CZVBaseView*, CPressureRange* pRange, UINT a, UINT b, UINT c, UINT d)
{
    g_Seen.pRange = pRange;
    g_Seen.ids[0] = a;
    g_Seen.ids[1] = b;
    g_Seen.ids[2] = c;
    g_Seen.ids[3] = d;
    ++g_Seen.nCalls;
    return nullptr;
}

bool Confirm(const SReportPressuresRequest& request)
{
    g_Seen.pRequest = &request;
    ++g_Seen.nCalls;
    return true;
}

TEST(ReportPressuresHook, RangeEditorComesFromTheRegisteredCreator)
{
    g_Seen = SSeen();
    CPressureRange range;
    EXPECT_EQ(range.AttachToForm(nullptr, 1, 2, 3, 4), nullptr);
    EXPECT_EQ(g_Seen.nCalls, 0);
    SetPressureRangeEditorCreator(RecordEditor);
    EXPECT_EQ(range.AttachToForm(nullptr, 12921, 12922, 12923, 12924), nullptr);
    EXPECT_EQ(g_Seen.nCalls, 1);
    EXPECT_EQ(g_Seen.pRange, &range);
    EXPECT_EQ(g_Seen.ids[0], 12921u);
    EXPECT_EQ(g_Seen.ids[3], 12924u);
    // Registering null takes the creator away again: the next call returns null and the count
    // stays at 1.
    SetPressureRangeEditorCreator(nullptr);
    EXPECT_EQ(range.AttachToForm(nullptr, 1, 2, 3, 4), nullptr);
    EXPECT_EQ(g_Seen.nCalls, 1);
}

TEST(ReportPressuresHook, DialogAnswersOnlyWhenRegisteredAndGivenARange)
{
    g_Seen = SSeen();
    CPressureRange range;
    SReportPressuresRequest request;
    request.pRange = &range;
    EXPECT_FALSE(RunReportPressuresDialog(request));
    SetReportPressuresDialog(Confirm);
    EXPECT_TRUE(RunReportPressuresDialog(request));
    // Comparing addresses shows that the dialog gets the caller's own request, not a copy.
    EXPECT_EQ(g_Seen.pRequest, &request);
    // Confirm is still registered here, so the false comes from the null range alone, and nCalls
    // shows that the dialog was not run.
    request.pRange = nullptr;
    EXPECT_FALSE(RunReportPressuresDialog(request));
    EXPECT_EQ(g_Seen.nCalls, 1);
    // The first expectation above needs an empty registration, so none is left behind.
    SetReportPressuresDialog(nullptr);
}

} // namespace
