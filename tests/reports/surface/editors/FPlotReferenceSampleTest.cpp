// The f-ratio editor's reading of a reference sample file: a measured
// sample's rows (adsorption and desorption, in table order) as relative
// pressure and quantity per gram; a file that is no sample, or a sample
// whose preparation fails, leaves the table as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "reports/surface/editors/FPlotEditor.h"
#include "sample/ReportRunTestUtil.h"

namespace {

class FPlotReferenceSample : public reportrun::CReportRunTest {
protected:
    GAD::PointTable Unchanged() const
    {
        GAD::PointTable table;
        table.Append(CZVPoint(7.0, 8.0));
        return table;
    }
};

TEST_F(FPlotReferenceSample, MeasuredRowsAreCopiedPerGramInTableOrder)
{
    MakeMeasured("ref.SMP", {{0.1, 20.0}, {0.3, 40.0}, {0.6, 60.0}, {0.4, 50.0, false}, {0.2, 35.0, false}}, 0.5);
    GAD::PointTable table = Unchanged();
    ASSERT_TRUE(CFPlotEditor::ReadReferenceSample(Spec("ref.SMP"), table));
    ASSERT_EQ(table.GetCount(), 5);
    const double expected[5][2] = {{0.1, 20.0}, {0.3, 40.0}, {0.6, 60.0}, {0.4, 50.0}, {0.2, 35.0}};
    for (WORD i = 0; i < 5; ++i) {
        EXPECT_NEAR(table.GetAt(i).x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(table.GetAt(i).y, expected[i][1], 1e-6) << i;
    }
}

TEST_F(FPlotReferenceSample, AFileThatIsNoSampleChangesNothing)
{
    std::ofstream(Path("junk.SMP")) << "not a sample";
    GAD::PointTable table = Unchanged();
    EXPECT_FALSE(CFPlotEditor::ReadReferenceSample(Spec("junk.SMP"), table));
    EXPECT_FALSE(CFPlotEditor::ReadReferenceSample(Spec("missing.SMP"), table));
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0), CZVPoint(7.0, 8.0));
}

TEST_F(FPlotReferenceSample, ASampleWithoutAnalysisTemperatureChangesNothing)
{
    {
        auto sample = Open("cold.SMP");
        ASSERT_TRUE(sample->IsValid());
        FillMeasured(*sample, SomePoints(), 0.5);
        sample->GetGasAdsCollectedData()->GetPoAndT().m_BathTemp = DBathTemp(0.0);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    GAD::PointTable table = Unchanged();
    EXPECT_FALSE(CFPlotEditor::ReadReferenceSample(Spec("cold.SMP"), table));
    EXPECT_EQ(table.GetCount(), 1);
}

} // namespace
