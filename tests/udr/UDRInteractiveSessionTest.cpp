// The interactive session of a user-defined report slot: only that slot
// runs, its results decide the panes and notes, and the end of the session
// leaves no slot selected and the type out of interactive mode.
#include <gtest/gtest.h>

#include "reports/framework/GAD.h"
#include "udr/ScriptApiModule.h"
#include "udr/UDRInteractiveSession.h"
#include "udr/UDRScripting.h"
#include "udr/UserDefReportType.h"

namespace {

// Lets scripts run during one test: the callback agrees to each script, and the destructor takes
// it away again so that the next test does not inherit it. Declare it before the type and the
// sessions, as it then outlives them.
struct SRun {
    SRun()
    {
        InstallUDRScripting();
        SetUDRScriptConfirmation([](const CStr&, const CStr&) { return true; });
    }
    ~SRun() { SetUDRScriptConfirmation(nullptr); }
};

// Enables the slot and gives it a newly added script. A second call for the same slot adds another
// script and moves the slot to its id; the earlier script stays in the list.
void UseScript(CUserDefReportType& type, int slot, const char16_t* text)
{
    auto& config = *type.GetState()->configs[static_cast<std::size_t>(slot)];
    config.enabled = 1;
    config.scriptId = type.GetState()->scripts->Add(CStr(u"s"), CStr(text));
}

TEST(UDRInteractiveSession, OneGraphAndNoSummaryShowsPaneZeroAndTwoNotes)
{
    SRun run;
    CUserDefReportType type;
    // Slots 1 and 3 are both enabled and have scripts, so a job count of 1 shows that the
    // selection decides what runs.
    UseScript(type, 1, u"import zov\nzov.graph('G').add('c', [1, 2], [3, 4])\n");
    UseScript(type, 3, u"import zov\nzov.graph('other').add('c', 1, 1)\n");
    type.GetState()->configs[1]->range.Set(0.05, 0.3, 1);
    // An empty sub-report serves as a marker: if the session cleared or filled the list of slot 3,
    // its size would no longer be 1.
    type.GetState()->results[3]->push_back(std::make_shared<CUDRSubReport>());
    GADList dataSets;
    {
        // The inner scope matters: the destructor of the session does the resetting that is
        // checked after it.
        CUDRInteractiveSession session(type, dataSets, 1);
        EXPECT_EQ(type.GetOverlayFlag(), 1);
        EXPECT_EQ(type.GetJobCount(), 1);
        // The other slot kept what it had.
        EXPECT_EQ(type.GetState()->results[3]->size(), 1u);
        const auto& layout = session.GetLayout();
        EXPECT_TRUE(layout.graphPane0);
        EXPECT_FALSE(layout.graphPane2);
        EXPECT_FALSE(layout.tablePane);
        // Each pane has its own note, and 0 means none. Here the first graph exists, the second is
        // missing (10324) and so is the summary (10325).
        EXPECT_EQ(layout.notes[0], 0u);
        EXPECT_EQ(layout.notes[1], 10324u);
        EXPECT_EQ(layout.notes[2], 10325u);
        // The session gives the type the range stored in the selected slot.
        EXPECT_EQ(type.GetPressureRange().GetLow(), 0.05);
        EXPECT_EQ(type.GetPressureRange().GetHigh(), 0.3);
        // A range applied in the session goes back into the slot's settings, where it remains
        // after the session.
        session.ApplyRange(0.1, 0.2);
        EXPECT_EQ(type.GetState()->configs[1]->range.GetHigh(), 0.2);
    }
    for (const auto& config : type.GetState()->configs)
        EXPECT_EQ(config->interactiveSelection, 0);
    EXPECT_EQ(type.GetOverlayFlag(), 0);
}

TEST(UDRInteractiveSession, TwoGraphsAndASummaryFillEveryPane)
{
    SRun run;
    CUserDefReportType type;
    UseScript(type, 0, u"import zov\nzov.graph('A').add('c', 1, 1)\nzov.graph('B').add('c', 1, 1)\n"
                       u"zov.summary('S').add('first', ['area'], ['250'])\n");
    GADList dataSets;
    {
        CUDRInteractiveSession session(type, dataSets, 0);
        EXPECT_TRUE(session.GetLayout().graphPane0);
        EXPECT_TRUE(session.GetLayout().graphPane2);
        EXPECT_TRUE(session.GetLayout().tablePane);
        // The table pane is titled with the name of the summary's section, "first", and not with
        // the summary's own title "S".
        EXPECT_EQ(session.GetLayout().tableTitle, CStr(u"first"));
        EXPECT_EQ(session.GetLayout().notes, (std::array<UINT, 3>{}));
    }
    // Without a summary: the note.
    UseScript(type, 0, u"import zov\nzov.graph('A').add('c', 1, 1)\n");
    // The earlier session has ended, so the type can be used again. The new session runs the
    // slot's new script, and the summary of the former run does not come back.
    CUDRInteractiveSession session(type, dataSets, 0);
    EXPECT_FALSE(session.GetLayout().tablePane);
    EXPECT_EQ(session.GetLayout().notes[2], 10325u);
}

} // namespace
