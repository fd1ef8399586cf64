// A saved sample gives the script input its own values: the description,
// mass and density of its sample information, its adsorptive's molecular
// weight and its collected data's free spaces, read back from the file.
#include <gtest/gtest.h>

#include "reports/framework/PressureRange.h"
#include "sample/ReportRunTestUtil.h"
#include "udr/GasAdsPyScript.h"

using namespace reportrun;

namespace {

class ScriptSampleValues : public CReportRunTest {};

// The values are written in an inner scope and checked on a sample opened afterwards, so they must
// have gone through the file and cannot be left over in memory.
TEST_F(ScriptSampleValues, ASavedSampleGivesScriptsItsOwnValues)
{
    RegisterTypes({TypeConfig(124, 339, 8671, 1)});
    {
        auto sample = Open("alumina.SMP");
        ASSERT_TRUE(sample->IsValid());
        // The free spaces first: the points' amounts are computed with them.
        CGasCollFreespace& freeSpace = sample->GetGasAdsCollectedData()->GetFreespace();
        // The mode goes together with the two volumes: the entered values count in this mode,
        // while FREESPACE_NONE in the next test gives zeros.
        freeSpace.m_eMode = FREESPACE_ENTERED;
        freeSpace.m_EnteredWarm = DFreespaceVolume(21.5);
        freeSpace.m_EnteredCold = DFreespaceVolume(60.25);
        sample->GetGasAdsSmpInfo()->m_MassBlock.m_Density = DSampleDensity(3.95);
        // The last argument is the sample mass, which is read back below as 0.1025.
        FillMeasured(*sample, SomePoints(), 0.1025);
        sample->SetDescription(CStr(u"Alumina, lot 7"));
        sample->GetAdsorptiveData()->GetMolecularWeight() = DAdsorbateMolWeight(28.0134);
        // The save has to succeed before the scope ends, because the second Open reads what it
        // wrote.
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("alumina.SMP", 3);
    ASSERT_TRUE(sample->IsValid());
    // The getters are called through the interface, which the sample object itself implements.
    const IScriptSampleValues& values = *sample;
    EXPECT_EQ(values.GetSampleDescription(), CStr(u"Alumina, lot 7"));
    EXPECT_DOUBLE_EQ(values.GetSampleMass(), 0.1025);
    EXPECT_DOUBLE_EQ(values.GetSampleDensity(), 3.95);
    EXPECT_DOUBLE_EQ(values.GetMolecularWeight(), 28.0134);
    EXPECT_DOUBLE_EQ(values.GetWarmFreeSpace(), 21.5);
    EXPECT_DOUBLE_EQ(values.GetColdFreeSpace(), 60.25);

    // The script input of a report run's data set takes them.
    GADList dataSets;
    auto* pSet = new GAD(sample.get());
    dataSets.Append(pSet);
    // The data set is prepared before the job is built, because the job's constructor takes its
    // points from it. A return of 0 means success.
    ASSERT_EQ(sample->PrepareDataSet(*pSet), 0);
    auto results = std::make_shared<UDRResults>();
    // The job is not posted: its constructor already fills GetData, so the input can be checked
    // without running Python. The range from 0 to 1 leaves in all the points of the file.
    CGasAdsPyScript job(results, CStr(), {}, CPressureRange(0.0, 1.0, 1), dataSets, 1, CStr());
    ASSERT_EQ(job.GetData().size(), 1u);
    const auto& data = *job.GetData()[0];
    EXPECT_EQ(data.texts.at(u"sample description"), CStr(u"Alumina, lot 7"));
    EXPECT_EQ(data.texts.at(u"analysis gas"), CStr(u"N2"));
    EXPECT_DOUBLE_EQ(data.numbers.at(u"sample mass"), 0.1025);
    EXPECT_DOUBLE_EQ(data.numbers.at(u"sample density"), 3.95);
    EXPECT_DOUBLE_EQ(data.numbers.at(u"molecular weight"), 28.0134);
    EXPECT_DOUBLE_EQ(data.numbers.at(u"warm freespace"), 21.5);
    EXPECT_DOUBLE_EQ(data.numbers.at(u"cold freespace"), 60.25);
    // The test sets neither this temperature nor the gas name N2; both come with the opened
    // sample.
    EXPECT_DOUBLE_EQ(data.numbers.at(u"analysis temperature"), 77.35);
    // The points are the file's, per gram.
    const std::vector<SMeasuredPoint> points = SomePoints();
    // The sizes must agree before the loop, which uses the index of the expected points for both
    // result vectors.
    ASSERT_EQ(data.relative.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(data.relative[i], points[i].relative, 1e-12) << i;
        // The amounts are computed with the free spaces and divided by the mass, so they are
        // compared with a wider tolerance than the pressures.
        EXPECT_NEAR(data.quantities[i], points[i].quantityPerGram, 1e-9) << i;
    }
}

TEST_F(ScriptSampleValues, WithoutFreeSpacesTheyAreZero)
{
    auto sample = Open("new.SMP");
    ASSERT_TRUE(sample->IsValid());
    CGasCollFreespace& freeSpace = sample->GetGasAdsCollectedData()->GetFreespace();
    // With no free space mode both getters give exactly 0.0, so a script finds a number under
    // these names and not a gap.
    freeSpace.m_eMode = FREESPACE_NONE;
    sample->SetDescription(CStr());
    const IScriptSampleValues& values = *sample;
    EXPECT_EQ(values.GetSampleDescription(), CStr());
    EXPECT_EQ(values.GetWarmFreeSpace(), 0.0);
    EXPECT_EQ(values.GetColdFreeSpace(), 0.0);
}

} // namespace
