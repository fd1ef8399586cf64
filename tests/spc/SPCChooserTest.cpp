// The variable chooser's ticks and the checks of the report dialogs.
#include <gtest/gtest.h>

#include <filesystem>

#include "spc/SPCChooser.h"
#include "spc/SPCReport.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

TEST(SPCChooserTest, PositionsAndTheListTheyMake)
{
    EXPECT_EQ(SPCChooserId(0), 100);
    EXPECT_EQ(SPCChooserId(33), 133);
    // Ids 134 and 135 are swapped against positions 34 and 35, so adding 100 to a position gives
    // the wrong id for these two.
    EXPECT_EQ(SPCChooserId(34), 135);
    EXPECT_EQ(SPCChooserId(35), 134);
    EXPECT_EQ(SPCChooserId(56), 156);
    for (int p = 0; p < kSPCChooserPositions; ++p)
        EXPECT_EQ(SPCChooserPosition(SPCChooserId(p)), p);
    // An id outside the chooser gives -1, which must not be used as an index.
    EXPECT_EQ(SPCChooserPosition(0), -1);

    CRirOveSPCVarList list(nullptr);
    {
        // Cancel: the working ticks never reach the list.
        CSPCChooserTicks ticks(list);
        ticks.Working(SPCChooserPosition(108)) = 1;
    }
    // The list has one entry from the start, with id 0, so counts here are one more than the
    // number of ticks.
    EXPECT_EQ(list.GetCount(), 1);

    CSPCChooserTicks ticks(list);
    ticks.Working(SPCChooserPosition(134)) = 1;
    ticks.Working(SPCChooserPosition(135)) = 1;
    ticks.Commit(list, 760.0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(0)->GetId(), 0);
    // Commit adds in position order, not id order: 135 stands at position 34 and comes before 134
    // at position 35.
    EXPECT_EQ(list.GetItem(1)->GetId(), 135);
    EXPECT_EQ(list.GetItem(2)->GetId(), 134);
    EXPECT_EQ(list.GetItem(1)->GetFirstParameter(), 760.0);

    // A listed user parameter that is now omitted drops out at OK.
    list.AddVariable(CRirOveSPCVariable(143, 760.0, 0.0));
    CSPCChooserTicks again(list);
    // Saved takes a position, here 143 - 100 = 43; user parameter 0 is that same variable.
    EXPECT_EQ(again.Saved(43), 1);
    again.OmitUserParameter(0);
    again.Commit(list, 760.0);
    EXPECT_EQ(list.Find(143), -1);
    EXPECT_EQ(list.GetCount(), 3);

    // OK with nothing ticked.
    CSPCChooserTicks none(list);
    for (int p = 0; p < kSPCChooserPositions; ++p)
        none.Working(p) = 0;
    none.Commit(list, 760.0);
    // The entry with id 0 has no tick and survives.
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(SPCChooserTest, ReportDialogChecks)
{
    CFileManager manager(CStr(u"HALDEN-1"), false);
    const CFileSpec data(CStr::FromUtf8((halden::test::FreshFolder() / "SPC_DATA.dat").string()));
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    list->AddVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    CSPCControl control(&manager, data, list->Copy());
    // The variable is checked before the samples: both are lacking here, and the variable's error
    // is returned.
    EXPECT_EQ(CheckSPCControlOptions(control), kSPCErrorNoVariable);
    control.GetGraph(2).SetVariable(CRirOveSPCVariable(108, 760.0, 0.0));
    EXPECT_EQ(CheckSPCControlOptions(control), kSPCErrorNoSample);
    control.GetSampleList().SetAllSamples(true);   // an empty list passes with all samples
    EXPECT_EQ(CheckSPCControlOptions(control), 0u);
    control.GetSampleList().SetAllSamples(false);
    control.GetSampleList().SetFiles({CFileSpec(u"/s/a.SMP")});
    EXPECT_EQ(CheckSPCControlOptions(control), 0u);

    CSPCRegression regression(&manager, data, list->Copy());
    // The flags stand for the four entries. Entry 0 is x and the others are y, so y without x
    // fails, and so does x without y.
    EXPECT_EQ(CheckSPCRegressionOptions(regression, {0, 1, 0, 0}), kSPCErrorNoVariable);
    EXPECT_EQ(CheckSPCRegressionOptions(regression, {1, 0, 0, 0}), kSPCErrorNoVariable);
    EXPECT_EQ(CheckSPCRegressionOptions(regression, {1, 0, 0, 1}), kSPCErrorNoSample);
    regression.GetSampleList().SetAllSamples(true);
    EXPECT_EQ(CheckSPCRegressionOptions(regression, {1, 0, 0, 1}), 0u);
}
