// The f-ratio report type: its settings record (version 3 and the readers
// of versions 1 and 2), the comparison of a data set with the reference
// table, the calculation pass and the settings listing.
#include "reports/surface/FPlotReportType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/framework/ReportTypeBlock.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;
using halden::test::NewPointSet;
using surftest::Written;

namespace {

// A type with its default settings: one reference row (0, 0) and no reference file, so it cannot
// calculate until SetReference has been called.
std::unique_ptr<CFPlot> NewFPlot()
{
    return std::make_unique<CFPlot>(nullptr, CFileSpec(), 3, *FindReportKind(RC_FRATIO));
}

// Lays out the settings by hand, field by field, so that the readers of versions 1 and 2 can be
// tested although the type itself writes version 3. The versions differ in two places: version 1
// has no display name, and versions 1 and 2 store the pressure range as two bare numbers.
std::string FPlotSettingsRecord(BYTE version)
{
    // Serves only to supply the title, name and stored flag for the block.
    auto type = NewFPlot();
    std::ostringstream os;
    WriteU8(os, version);
    SReportTypeBlock block{type->GetTitleText(), type->GetNameText(), RC_FRATIO, type->GetStoredFlag()};
    block.WriteData(os);
    // The number of reference rows, ahead of the two rows themselves.
    WriteU16(os, 2);
    CZVPoint(0.1, 50.0).WriteData(os);
    CZVPoint(0.5, 80.0).WriteData(os);
    CFileSpec(u"/lab/ref/Alumina.SMP").WriteData(os);
    if (version >= 2)
        CStr(u"Alumina standard").WriteBinary(os);
    // The table flag has to be read from the word that is 0: OlderVersions expects it to come back
    // as 0.
    WriteU16(os, 0);
    WriteU16(os, 1);
    FPlotPlotOptions plot;
    plot.SelectFlag(2) = 0;
    plot.Write(os);
    // Version 3 stores the range as an object with its relative mark. The older records carry just
    // the limits, and their reader has to set the mark to 1 itself.
    if (version > 2) {
        CPressureRange(0.02, 0.8, 1).Write(os);
    } else {
        WriteDouble(os, 0.02);
        WriteDouble(os, 0.8);
    }
    return os.str();
}

// Read answers 0 on failure. The check is an EXPECT, so the type is handed back even then and the
// caller's own checks still run.
std::unique_ptr<CFPlot> ReadFPlot(const std::string& bytes)
{
    auto type = NewFPlot();
    std::istringstream is(bytes);
    EXPECT_NE(type->Read(is), 0);
    return type;
}

// Replaces the default row and also names a file, because CalculateFRatio fails with kNoReference
// while the file is empty, whatever the table holds.
void SetReference(CFPlotReportType& type, const std::vector<CZVPoint>& points)
{
    type.GetReferenceTable().RemoveAll();
    for (const CZVPoint& p : points)
        type.GetReferenceTable().Append(p);
    type.SetReferenceFile(CFileSpec(u"/lab/ref/Reference.SMP"));
}

TEST(FPlotRecord, DefaultsWriteAndReadBack)
{
    auto type = NewFPlot();
    ASSERT_EQ(type->GetReferenceTable().GetCount(), 1);
    EXPECT_EQ(type->GetReferenceTable().GetAt(0), CZVPoint(0.0, 0.0));
    EXPECT_TRUE(type->GetReferenceFile().GetPath().IsEmpty());
    const std::string bytes = Written(*type);
    // GetSize has to agree with the bytes really written. It is checked again below with more
    // rows, a file and a name, the parts whose length varies.
    EXPECT_EQ(bytes.size(), type->GetSize());
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 3);
    auto back = ReadFPlot(bytes);
    // Writing the type that was read and comparing the bytes covers each stored setting without
    // naming it.
    EXPECT_EQ(Written(*back), bytes);
    SetReference(*type, {CZVPoint(0.1, 2.0), CZVPoint(0.2, 3.0)});
    type->DisplayName() = CStr(u"Ref");
    const std::string full = Written(*type);
    EXPECT_EQ(full.size(), type->GetSize());
    auto fullBack = ReadFPlot(full);
    EXPECT_EQ(fullBack->DisplayName(), CStr(u"Ref"));
    EXPECT_EQ(fullBack->GetReferenceTable().GetCount(), 2);
    EXPECT_EQ(Written(*fullBack), full);
}

TEST(FPlotRecord, OlderVersions)
{
    for (BYTE version : {1, 2, 3})
        halden::test::OfferFuzzSeed("fratio_record_v" + std::to_string(version), FPlotSettingsRecord(version));
    auto one = ReadFPlot(FPlotSettingsRecord(1));
    // With no display name in version 1, the reader puts the reference file's path in its place.
    EXPECT_EQ(one->DisplayName(), CStr(u"/lab/ref/Alumina.SMP"));
    EXPECT_EQ(one->GetPressureRange().GetLow(), 0.02);
    EXPECT_EQ(one->GetPressureRange().GetHigh(), 0.8);
    EXPECT_EQ(one->GetPressureRange().IsRelative(), 1);
    EXPECT_EQ(one->GetTableFlag(), 0);
    EXPECT_EQ(one->PlotOptions().SelectFlag(2), 0);
    auto two = ReadFPlot(FPlotSettingsRecord(2));
    EXPECT_EQ(two->DisplayName(), CStr(u"Alumina standard"));
    EXPECT_EQ(two->GetPressureRange().GetHigh(), 0.8);
    auto three = ReadFPlot(FPlotSettingsRecord(3));
    EXPECT_EQ(three->DisplayName(), CStr(u"Alumina standard"));
    EXPECT_EQ(three->GetPressureRange().GetHigh(), 0.8);
    EXPECT_EQ(three->GetReferenceTable().GetAt(1), CZVPoint(0.5, 80.0));
    auto zero = NewFPlot();
    // One zero byte, a version that is not known. The length is given because a plain literal
    // would end at the zero and leave the stream empty. Read must fail, and the default row must
    // still be there.
    std::istringstream is(std::string(1, '\0'));
    EXPECT_EQ(zero->Read(is), 0);
    EXPECT_EQ(zero->GetReferenceTable().GetCount(), 1);
}

TEST(FPlotCalculation, SamplePointsOutsideTheReferenceAreRemoved)
{
    auto type = NewFPlot();
    // The reference covers 0.05 to 0.40, so the sample's points at 0.02 and 0.45 drop out and two
    // of four remain.
    SetReference(*type, {CZVPoint(0.05, 10.0), CZVPoint(0.10, 20.0), CZVPoint(0.40, 50.0)});
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.02, 0.10, 0.20, 0.45}, {5, 21, 33, 60})));
    EXPECT_EQ(type->CalculateFRatio(*list.GetAt(0), type->GetReferenceTable()), 0);
    ASSERT_EQ(type->SamplePoints().GetCount(), 2);
    ASSERT_EQ(type->ReferenceValues().GetCount(), 2);
    EXPECT_EQ(type->SamplePoints().GetAt(0).x, 0.10);
    EXPECT_EQ(type->SamplePoints().GetAt(1).x, 0.20);
    // The sample's 0.10 meets a reference row, so that row's quantity comes back exactly.
    EXPECT_EQ(type->ReferenceValues().GetAt(0), CZVPoint(0.10, 20.0));
    EXPECT_EQ(type->ReferenceValues().GetAt(1).x, 0.20);
    // At 0.20, between the rows of 20 and 50, only the bounds are checked, so the test does not
    // depend on the kind of interpolation.
    EXPECT_GT(type->ReferenceValues().GetAt(1).y, 20.0);
    EXPECT_LT(type->ReferenceValues().GetAt(1).y, 50.0);
}

TEST(FPlotCalculation, EndsOfTheReferenceAreInside)
{
    auto type = NewFPlot();
    // The last row is not the one with the largest pressure. If the upper end were taken from it,
    // 0.30, the sample's point at 0.40 would be lost and the count would be 1 and not 2.
    SetReference(*type, {CZVPoint(0.05, 10.0), CZVPoint(0.40, 50.0), CZVPoint(0.30, 40.0)});
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.05, 0.40, 0.41}, {5, 21, 33})));
    EXPECT_EQ(type->CalculateFRatio(*list.GetAt(0), type->GetReferenceTable()), 0);
    EXPECT_EQ(type->SamplePoints().GetCount(), 2);
}

TEST(FPlotCalculation, NegativeReferenceHasLargestXZero)
{
    auto type = NewFPlot();
    // The largest pressure never counts as less than zero: here the upper end is 0 and not -0.1.
    // The sample's point at 0.0 is therefore kept and the one at 0.1 removed.
    SetReference(*type, {CZVPoint(-0.5, 10.0), CZVPoint(-0.1, 20.0)});
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.0, 0.1}, {5, 6})));
    EXPECT_EQ(type->CalculateFRatio(*list.GetAt(0), type->GetReferenceTable()), 0);
    ASSERT_EQ(type->SamplePoints().GetCount(), 1);
    EXPECT_EQ(type->SamplePoints().GetAt(0).x, 0.0);
}

TEST(FPlotCalculation, FailuresLeaveNoPointsBehind)
{
    auto type = NewFPlot();
    SetReference(*type, {CZVPoint(0.05, 10.0), CZVPoint(0.40, 50.0)});
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {5, 6})));
    ASSERT_TRUE(list.Append(NewPointSet({0.6, 0.7}, {5, 6})));
    ASSERT_TRUE(list.Append(NewPointSet({}, {})));
    const GAD& good = *list.GetAt(0);
    // Each failure follows a good calculation, so the two arrays are full beforehand. A failing
    // call that returned without emptying them would leave the earlier set's points behind.
    ASSERT_EQ(type->CalculateFRatio(good, type->GetReferenceTable()), 0);
    EXPECT_EQ(type->CalculateFRatio(*list.GetAt(1), type->GetReferenceTable()), CFPlotReportType::kNoPointInRange);
    EXPECT_EQ(type->SamplePoints().GetCount(), 0);
    EXPECT_EQ(type->ReferenceValues().GetCount(), 0);
    ASSERT_EQ(type->CalculateFRatio(good, type->GetReferenceTable()), 0);
    EXPECT_EQ(type->CalculateFRatio(*list.GetAt(2), type->GetReferenceTable()), CFPlotReportType::kNoSamplePoints);
    EXPECT_EQ(type->SamplePoints().GetCount(), 0);
    ASSERT_EQ(type->CalculateFRatio(good, type->GetReferenceTable()), 0);
    // The table passed in is the one that counts: it is empty here, while the type's own table
    // still has two rows.
    EXPECT_EQ(type->CalculateFRatio(good, CFPlotReportType::PointTable()), CFPlotReportType::kEmptyReference);
    EXPECT_EQ(type->ReferenceValues().GetCount(), 0);
    ASSERT_EQ(type->CalculateFRatio(good, type->GetReferenceTable()), 0);
    // Comes last, since without a reference file no further good calculation would be possible.
    type->SetReferenceFile(CFileSpec());
    EXPECT_EQ(type->CalculateFRatio(good, type->GetReferenceTable()), CFPlotReportType::kNoReference);
    EXPECT_EQ(type->SamplePoints().GetCount(), 0);
    EXPECT_EQ(type->ReferenceValues().GetCount(), 0);
}

TEST(FPlotCalculation, MeasuredIsothermAgainstItselfGivesOne)
{
    GADList list;
    ASSERT_TRUE(list.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json")));
    auto type = NewFPlot();
    const CPressureTable& rows = list.GetAt(0)->GetPoints();
    std::vector<CZVPoint> reference;
    for (WORD i = 0; i < rows.GetCount(); ++i)
        reference.emplace_back(rows.GetRow(i).GetValue(1), rows.GetRow(i).GetValue(3));
    // Every sample pressure is also a reference pressure, so the interpolation has to give back
    // the stored quantity, to within 1e-12 of the ratio.
    SetReference(*type, reference);
    ASSERT_EQ(type->CalculateFRatio(*list.GetAt(0), type->GetReferenceTable()), 0);
    // Without this the loop would pass on an empty result.
    ASSERT_GT(type->SamplePoints().GetCount(), 10);
    for (WORD i = 0; i < type->SamplePoints().GetCount(); ++i)
        EXPECT_NEAR(type->SamplePoints().GetAt(i).y / type->ReferenceValues().GetAt(i).y, 1.0, 1e-12) << i;
}

TEST(FPlotPass, DefaultsFailWithNoReference)
{
    auto type = NewFPlot();
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {5, 6})));
    // A failing first data set fails the pass, in contrast to a failing overlay, which is only
    // marked.
    EXPECT_EQ(type->Calculate(list), 0);
    const std::vector<CStr> expected = {CStr(6612u), CStr(9276u)};
    EXPECT_EQ(type->GetErrorList().GetErrors(), expected);
    // The sub-reports are still counted after a failure: the error page comes first, then the
    // table and the plot. The index just past them gives an empty title.
    ASSERT_EQ(type->GetSubReportCount(), 3);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(9251u), CStr(kErrorPageNameId)));
    EXPECT_EQ(type->GetSubReportTitle(1), CStr::Concat(CStr(9251u), CStr(5661u)));
    EXPECT_EQ(type->GetSubReportTitle(2), CStr::Concat(CStr(9251u), CStr(5662u)));
    EXPECT_TRUE(type->GetSubReportTitle(3).IsEmpty());
}

TEST(FPlotPass, FailedOverlayIsMarkedAndThePassGoesOn)
{
    halden::test::CPointSample one(u"/data/one.SMP", u"one");
    auto type = NewFPlot();
    // The second set's pressures, 0.6 and 0.7, are above the reference's end at 0.40, so the
    // overlay has no point in range.
    SetReference(*type, {CZVPoint(0.05, 10.0), CZVPoint(0.40, 50.0)});
    type->PlotOptions().SelectFlag(4) = 1;
    GADList list;
    ASSERT_TRUE(list.Append(NewPointSet({0.1, 0.2}, {5, 6})));
    ASSERT_TRUE(list.Append(NewPointSet({0.6, 0.7}, {5, 6}, 0.162, &one)));
    // The first data set decides the result. The overlay's failure shows in its own mark, in the
    // failure flag and in the error list, which names its file and ends with the reason.
    EXPECT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->GetFailureMark(1), 1);
    EXPECT_EQ(type->GetFailureFlag(), 1);
    const std::vector<CStr> expected = {
        CStr(6612u), CStr(6610u), CStr(6607u),
        CStr::Concat(CStr(6606u), CFileSpec(u"/data/one.SMP").GetCompactPath(54)), CStr(9274u)};
    EXPECT_EQ(type->GetErrorList().GetErrors(), expected);
}

TEST(FPlotRegistry, CreatorFillsTheRow)
{
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterSurfaceReportTypes());
    // The creator is called directly; the checks below pin the key, title, code and form number
    // that the type must carry.
    auto created = CreateFPlotReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_FRATIO));
    ASSERT_NE(dynamic_cast<CFPlot*>(created.get()), nullptr);
    EXPECT_EQ(created->GetKey(), CStr(u"FPlotReportType"));
    EXPECT_EQ(created->GetTitle(), CStr(u"f-Ratio Method"));
    EXPECT_EQ(created->GetCode(), 327);
    EXPECT_EQ(created->GetEditorFormID(), 11153u);
    // Takes the creator out again, so the registration does not stay in the shared table.
    SetReportTypeCreator(RC_FRATIO, nullptr);
}

TEST(FPlotReportType, CloneCarriesTheSettingsAndOnlyTheFirstOldHookResets)
{
    auto type = NewFPlot();
    SetReference(*type, {CZVPoint(0.1, 2.0), CZVPoint(0.2, 3.0)});
    type->DisplayName() = CStr(u"Ref");
    auto clone = type->Clone(nullptr);
    auto* pClone = dynamic_cast<CFPlot*>(clone.get());
    ASSERT_NE(pClone, nullptr);
    // Equal bytes mean that each setting the record holds was copied, the table and names
    // included.
    EXPECT_EQ(Written(*pClone), Written(*type));
    const BYTE record[100] = {};
    // The first two hooks must leave the two reference rows alone. The one for LEGACY_VQT resets
    // to the defaults, a single row and no file, and has to come last, as there would be nothing
    // left for the others to preserve.
    type->ImportLegacyOptions(CEditReportType::LEGACY_SM, record, sizeof record);
    type->ImportLegacyOptions(CEditReportType::LEGACY_SI, record, sizeof record);
    EXPECT_EQ(type->GetReferenceTable().GetCount(), 2);
    type->ImportLegacyOptions(CEditReportType::LEGACY_VQT, record, sizeof record);
    EXPECT_EQ(type->GetReferenceTable().GetCount(), 1);
    EXPECT_TRUE(type->GetReferenceFile().GetPath().IsEmpty());
}

} // namespace
