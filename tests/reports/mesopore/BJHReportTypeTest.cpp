// The BJH and Dollimore-Heal report types: the record of version 7 and the
// older versions, plot-kind repairs, the program-wide summary flags, the
// calculation pass over a sample and overlays, the older-record imports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "PoreTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/mesopore/BJHReportType.h"
#include "support/SurfaceAreaTestSupport.h"
#include "reports/mesopore/MesoporeReportTypes.h"
#include "support/TestReportKinds.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;

// Checks the report types through their stored bytes, their imports and their calculated results.
// RecordBytes turns a type's settings into bytes and ReadRecord loads bytes into another object,
// so equal bytes stand for equal stored settings. BJHOlderRecord takes its values from a live
// object, which lets a test set a field there and see whether the reader takes it from the record
// or from elsewhere. The calculation tests build data sets, run DoPlotReport and read the results
// by data set index. The summary flags are shared by the whole program, so the test that checks
// them resets them before and after.
std::string poretest::RecordBytes(CDataContainer& c)
{
    std::stringstream s;
    EXPECT_NE(c.Write(s), 0);
    return s.str();
}

bool poretest::ReadRecord(CDataContainer& c, const std::string& bytes)
{
    std::stringstream s(bytes);
    return c.Read(s) != 0;
}

namespace {

using poretest::NewType;
using poretest::ReadRecord;
using poretest::RecordBytes;

// A record of version v laid out as that version stores it, from the
// type's current settings; `extra` the eight words that some versions
// carry after the range.
std::string BJHOlderRecord(CBJHBaseReportType& t, BYTE v, const std::vector<WORD>& extra = {})
{
    // BJH and DH records number their versions separately, so the same field can enter at
    // different versions. The correction, for example, is present from version 5 in BJH but from 7
    // in DH, and the cumulative direction from 6 in BJH but from 2 in DH. The fields carry no tags
    // here, so one written out of order or wrongly left out shifts everything after it.
    const bool bjh = t.IsBJH();
    std::stringstream s;
    WriteU8(s, v);
    t.CReportTypeBase::WriteData(s);
    WriteU16(s, t.GetThicknessSelector());
    for (int i = 0; i < 6; ++i) {
        // DH records hold all six equations. BJH records hold two up to version 3, five in version
        // 4 and all six from version 5.
        const bool present = i < 2 || (!bjh) || (i < 5 ? v >= 4 : v >= 5);
        if (present)
            t.GetEquation(i).Write(s);
    }
    WriteDouble(s, t.GetLowerLimit());
    WriteDouble(s, t.GetUpperLimit());
    // A DH record before version 7 has no fraction at all, while BJH stores it in every version.
    if (bjh || v >= 7)
        WriteDouble(s, t.GetStoredFraction());
    for (int i = 0; i < 8; ++i)
        WriteU16(s, t.GetEnable(i));
    WriteU16(s, t.GetIntervalMode());
    if (!bjh || v >= 2)
        WriteU16(s, t.GetSmoothed());
    if ((!bjh && v >= 7) || (bjh && v >= 5))
        WriteU16(s, t.GetCorrection());
    if ((!bjh && v >= 2) || (bjh && v >= 6))
        WriteU16(s, t.GetCumDirection());
    t.GetFixedPores().Write(s);
    t.GetAdsParameters().Write(s);
    t.GetColumns().Write(s);
    for (int i = 0; i < 6; ++i)
        t.GetPlot(i).Write(s);
    if (!bjh || v >= 3)
        t.GetPressureRange().Write(s);
    for (WORD w : extra)
        WriteU16(s, w);
    return s.str();
}

} // namespace

TEST(BJHReportType, IdentityOfTheFourTypes)
{
    auto a = NewType<CBJHAdReportType>(RC_BJH_ADS);
    auto d = NewType<CBJHDesReportType>(RC_BJH_DES);
    auto ha = NewType<CDHAdReportType>(RC_DH_ADS);
    auto hd = NewType<CDHDesReportType>(RC_DH_DES);
    EXPECT_EQ(a->GetReportCode(), 106);
    EXPECT_EQ(d->GetReportCode(), 107);
    EXPECT_EQ(ha->GetReportCode(), 120);
    EXPECT_EQ(hd->GetReportCode(), 121);
    EXPECT_EQ(a->GetCode(), 315);
    EXPECT_EQ(d->GetCode(), 316);
    EXPECT_EQ(ha->GetCode(), 331);
    EXPECT_EQ(hd->GetCode(), 332);
    // The keys do not follow one pattern: this one starts with the C of the class name, the DH key
    // below does not. They cannot be derived from the class names.
    EXPECT_EQ(a->GetKey(), CStr(u"CBJHAdReportType"));
    EXPECT_EQ(hd->GetKey(), CStr(u"DHDesReportType"));
    EXPECT_EQ(ha->GetTitle(), CStr(u"D-H Adsorption Reports"));
    EXPECT_TRUE(a->IsAdsorption());
    EXPECT_FALSE(d->IsAdsorption());
    EXPECT_TRUE(d->IsBJH());
    EXPECT_FALSE(ha->IsBJH());
    // DH types accept a fraction but answer 0 from GetFraction; GetStoredFraction still gives the
    // value that was set, as the version 6 test below relies on.
    a->SetFraction(0.5);
    ha->SetFraction(0.5);
    EXPECT_EQ(a->GetFraction(), 0.5);
    EXPECT_EQ(ha->GetFraction(), 0.0);
    EXPECT_EQ(a->GetEditFormId(), 11005u);
    EXPECT_EQ(hd->GetInteractiveFormId(), 12160u);
}

TEST(BJHReportType, DefaultsAndRecordOfVersionSeven)
{
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    EXPECT_EQ(t->GetThicknessSelector(), 1);
    EXPECT_EQ(t->GetLowerLimit(), 17.0);
    EXPECT_EQ(t->GetUpperLimit(), 3000.0);
    EXPECT_EQ(t->GetCorrection(), 2);
    EXPECT_EQ(t->GetPropertyFactor(CStr(u"N2")), 9.53);
    EXPECT_EQ(t->GetPropertyFactor(CStr(u"Ar")), 10.44);
    EXPECT_EQ(t->GetPropertyFactor(CStr(u"Kr")), 0.0);
    EXPECT_EQ(t->GetPressureRange().GetLow(), 0.1);
    EXPECT_EQ(t->GetPressureRange().GetHigh(), 0.995);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t->GetPlot(i).m_nPlotKind, i + 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(t->GetEnable(i), i < 3 ? 1 : 0) << i;

    const std::string bytes = RecordBytes(static_cast<CDataContainer&>(*t));
    EXPECT_EQ(bytes.size(), t->GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 7);
    // The byte put in front of the record differs by type in the seeds of these tests: 0 for BJH
    // adsorption, 1 for BJH desorption and 2 for DH adsorption.
    halden::test::OfferFuzzSeed("bjh_record_default", std::string(1, '\0') + bytes);

    // Every field changed, written and read back into a fresh object.
    t->SetThicknessSelector(5);
    *t->GetEquation(5).Coefficient(0) = 61.5;
    t->SetLimits(12.5, 2500.0);
    t->SetFraction(0.25);
    t->SetEnable(4, 1);
    t->SetEnable(7, 1);
    t->SetIntervalMode(0);
    t->SetSmoothed(1);
    t->SetCorrection(1);
    t->SetCumDirection(1);
    t->GetFixedPores().Append(CFixedPoreData(2.5));
    t->GetAdsParameters().Set(CStr(u"CO2"), 7.5, 0.0);
    t->GetColumns().SetColumnKind(2, BJH_COL_PRESSURE);
    t->GetPlot(3).m_nOverlay = BJH_PLOT_IMPORTED;
    t->GetPlot(5).m_nXAxis = BJH_X_LINEAR;
    t->GetPressureRange().Set(0.05, 0.99, 1);
    const std::string changed = RecordBytes(static_cast<CDataContainer&>(*t));
    EXPECT_EQ(changed.size(), t->GetSize());
    auto back = NewType<CBJHAdReportType>(RC_BJH_ADS);
    ASSERT_TRUE(ReadRecord(*back, changed));
    // Comparing the rewritten bytes covers every stored field at once, including those that have
    // no check of their own below.
    EXPECT_EQ(RecordBytes(static_cast<CDataContainer&>(*back)), changed);
    EXPECT_EQ(back->GetThicknessSelector(), 5);
    EXPECT_EQ(back->GetCumDirection(), 1);
    EXPECT_EQ(back->GetPropertyFactor(CStr(u"CO2")), 7.5);
    // The default list has two entries and one was appended. Reading must replace the fresh
    // object's own two entries; adding to them would give five.
    EXPECT_EQ(back->GetFixedPores().GetCount(), 3);

    // The clone carries the settings and no run-time state.
    auto clone = back->Clone(nullptr);
    EXPECT_EQ(RecordBytes(static_cast<CDataContainer&>(static_cast<CBJHAdReportType&>(*clone))), changed);
}

TEST(BJHReportType, OlderBJHVersionsTakeTheMissingFieldsDefaults)
{
    auto t = NewType<CBJHDesReportType>(RC_BJH_DES);
    *t->GetEquation(5).Coefficient(0) = 1.0;   // not in a version-4 record
    t->SetCorrection(0);
    t->SetCumDirection(1);
    t->SetSmoothed(1);
    const std::string v4 = BJHOlderRecord(*t, 4, {0, 0, 0, 0, 0, 0, 0, 0});
    // The reading object starts with values that are neither the defaults nor, for the equation,
    // those of the source. The defaults expected after the read must therefore come from the
    // reader filling in absent fields, not from the constructor.
    auto r = NewType<CBJHDesReportType>(RC_BJH_DES);
    *r->GetEquation(5).Coefficient(0) = 5.0;
    r->SetCorrection(0);
    r->SetCumDirection(1);
    halden::test::OfferFuzzSeed("bjh_record_v4", std::string(1, '\1') + v4);
    ASSERT_TRUE(ReadRecord(*r, v4));
    EXPECT_EQ(*r->GetEquation(5).Coefficient(0), 60.65);
    EXPECT_EQ(r->GetCorrection(), 2);
    EXPECT_EQ(r->GetCumDirection(), 0);
    // The smoothing word is in BJH records from version 2, so here it comes from the record and
    // not from a default.
    EXPECT_EQ(r->GetSmoothed(), 1);

    // Version 2: no range (its defaults) and no extra words.
    t->GetPressureRange().Set(0.2, 0.8, 1);
    const std::string v2 = BJHOlderRecord(*t, 2);
    ASSERT_TRUE(ReadRecord(*r, v2));
    // A record without a range gives 0 to 1, which is not the 0.1 to 0.995 of a new object. The
    // two sets of defaults must be kept apart.
    EXPECT_EQ(r->GetPressureRange().GetLow(), 0.0);
    EXPECT_EQ(r->GetPressureRange().GetHigh(), 1.0);

    // Version 3: the extra words follow the range; a second word of 3 makes
    // plot 1 of kind 4.
    const std::string v3 = BJHOlderRecord(*t, 3, {0, 3, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(ReadRecord(*r, v3));
    EXPECT_EQ(r->GetPlot(0).m_nPlotKind, 4);
    EXPECT_EQ(r->GetPlot(1).m_nPlotKind, 3);
    EXPECT_EQ(r->GetPressureRange().GetLow(), 0.2);

    // A cut record gives the defaults.
    const std::string full = RecordBytes(static_cast<CDataContainer&>(*t));
    // Only the last three bytes are missing, so the failure comes late in the record. The object
    // must still end with the defaults of a new one and not with the part already read: the low
    // limit is 0.1 although the record and the object both held 0.2.
    ASSERT_FALSE(ReadRecord(*r, full.substr(0, full.size() - 3)));
    EXPECT_EQ(r->GetPressureRange().GetLow(), 0.1);
    EXPECT_EQ(r->GetSmoothed(), 0);
}

TEST(BJHReportType, DollimoreHealVersionSixKeepsTheFraction)
{
    auto t = NewType<CDHAdReportType>(RC_DH_ADS);
    t->SetFraction(0.9);
    t->SetCorrection(0);
    const std::string v6 = BJHOlderRecord(*t, 6);
    auto r = NewType<CDHAdReportType>(RC_DH_ADS);
    // Three values tell the outcomes apart: the source has 0.9, this object 0.75, and the record
    // holds no fraction. The 0.75 must survive the read, whereas the correction, also absent from
    // the record, goes back to its default of 2.
    r->SetFraction(0.75);
    r->SetCorrection(0);
    halden::test::OfferFuzzSeed("bjh_record_dh_v6", std::string(1, '\2') + v6);
    ASSERT_TRUE(ReadRecord(*r, v6));
    EXPECT_EQ(r->GetStoredFraction(), 0.75);
    EXPECT_EQ(r->GetCorrection(), 2);
    // Version 2 of DH carries the extra words.
    const std::string v2 = BJHOlderRecord(*t, 2, {0, 0, 6, 0, 0, 0, 0, 0});
    ASSERT_TRUE(ReadRecord(*r, v2));
    // The third extra word, 6, gives the plot at index 1 kind 7, just as the second word, 3, gave
    // the plot at index 0 kind 4 in the BJH test. So word i sets plot i - 1 to the word plus one,
    // and a word of 0 leaves the stored kind alone.
    EXPECT_EQ(r->GetPlot(1).m_nPlotKind, 7);
}

TEST(BJHReportType, PlotKindsAndSelectorsOutOfRangeAreRepaired)
{
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // Kinds 2 to 8 bracket what is accepted here. A kind outside falls back to the plot's own
    // default, its index plus 2: 9 in plot 3 becomes 5 and 1 in plot 0 becomes 2, while 8 in plot
    // 2 stays.
    t->GetPlot(3).m_nPlotKind = 9;
    t->GetPlot(0).m_nPlotKind = 1;
    t->GetPlot(2).m_nPlotKind = 8;
    std::string bytes = RecordBytes(static_cast<CDataContainer&>(*t));
    // The selector word follows the base settings block.
    const std::size_t at = t->CReportTypeBase::GetSize();
    bytes[at] = 9;
    bytes[at + 1] = 0;
    auto r = NewType<CBJHAdReportType>(RC_BJH_ADS);
    ASSERT_TRUE(ReadRecord(*r, bytes));
    EXPECT_EQ(r->GetPlot(3).m_nPlotKind, 5);
    EXPECT_EQ(r->GetPlot(0).m_nPlotKind, 2);
    EXPECT_EQ(r->GetPlot(2).m_nPlotKind, 8);
    EXPECT_EQ(r->GetThicknessSelector(), 1);
}

TEST(BJHReportType, SummaryWordSetsTheProgramWideBranchFlag)
{
    ResetSummaryMarkers();
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    t->SetEnable(7, 1);
    const std::string on = RecordBytes(static_cast<CDataContainer&>(*t));
    auto r = NewType<CBJHAdReportType>(RC_BJH_ADS);
    ASSERT_TRUE(ReadRecord(*r, on));
    // Reading the record sets the flag, and only for the branch of the type that read it: true
    // stands for adsorption, false for desorption.
    EXPECT_TRUE(GetBJHSummaryRecordFlag(true));
    EXPECT_FALSE(GetBJHSummaryRecordFlag(false));
    // A DH record leaves the flags alone.
    auto dh = NewType<CDHDesReportType>(RC_DH_DES);
    dh->SetEnable(7, 1);
    const std::string dhBytes = RecordBytes(static_cast<CDataContainer&>(*dh));
    ASSERT_TRUE(ReadRecord(*dh, dhBytes));
    EXPECT_FALSE(GetBJHSummaryRecordFlag(false));
    // The selection is separate from the record flag: one call on an adsorption type selects both
    // branches, although the desorption record flag is still off.
    r->OnLegacySelect(1);
    EXPECT_TRUE(GetBJHSummarySelected(true));
    EXPECT_TRUE(GetBJHSummarySelected(false));
    EXPECT_TRUE(IsSummaryOffered(ESummarySource::BJH));
    t->SetEnable(7, 0);
    // A record with word 7 at 0 clears the flag again, so the flag follows the record of that
    // branch read last.
    ASSERT_TRUE(ReadRecord(*r, RecordBytes(static_cast<CDataContainer&>(*t))));
    EXPECT_FALSE(GetBJHSummaryRecordFlag(true));
    ResetSummaryMarkers();
}

TEST(BJHReportType, PassOverASampleAndTwoOverlays)
{
    halden::test::CPointSample sample(u"/data/MCM41.SMP", u"MCM-41");
    halden::test::CPointSample good(u"/data/second.SMP", u"second");
    halden::test::CPointSample bad(u"/data/single.SMP", u"single");
    GADList sets;
    sets.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &sample));
    sets.Append(halden::test::NewMeasuredSet("MCM-41 N2 77K.json", false, &good));
    // A single point spans no pressure interval, so no pore class can be formed from it and this
    // overlay has to fail.
    sets.Append(halden::test::NewPointSet({0.5}, {100.0}, 0.162, &bad));
    for (int i = 0; i < 3; ++i)
        sets.GetAt(static_cast<WORD>(i))->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // The pass still returns 1 with a failed overlay. The failure shows only in that index, as a
    // null result and a set failure mark; the sample at index 0 is what decides the return value,
    // as the last part of this test shows.
    EXPECT_EQ(t->DoPlotReport(sets, 3), 1);
    EXPECT_NE(t->GetResult(0), nullptr);
    EXPECT_NE(t->GetResult(1), nullptr);
    EXPECT_EQ(t->GetResult(2), nullptr);
    EXPECT_FALSE(t->IsFailed(1));
    EXPECT_TRUE(t->IsFailed(2));
    EXPECT_TRUE(t->HasErrorPage());
    // Three sub-reports are enabled by default, and the error page caused by the failed overlay is
    // the fourth.
    EXPECT_EQ(t->GetSubReportCount(), 4);
    const std::size_t messages = t->GetErrorList().GetErrors().size();
    // A second pass adds no sample heading or status note again.
    EXPECT_EQ(t->DoPlotReport(sets, 1), 1);
    EXPECT_EQ(t->GetErrorList().GetErrors().size(), messages);

    // Summary values of data set 0.
    EXPECT_GT(t->GetCumulativeVolumeValue(), 0.4);
    EXPECT_GT(t->GetCumulativeAreaValue(), 350.0);
    // The mean width of cylindrical pores is 4V/A. With V in cm³/g and A in m²/g the factor 1e4
    // gives Å: 0.9 cm³/g and 900 m²/g make 4 * 0.9 / 900 * 1e4 = 40 Å.
    const double avg = 4.0 * t->GetCumulativeVolumeValue() / t->GetCumulativeAreaValue() * 1e4;
    EXPECT_DOUBLE_EQ(t->GetAverageWidthValue(), avg);

    std::vector<double> sizes;
    std::vector<double> volumes;
    t->GetPoreResults(sizes, volumes, 0);
    EXPECT_EQ(sizes.size(), t->GetResult(0)->rangeCount);
    EXPECT_EQ(sizes.size(), volumes.size());

    // A failed sample ends the pass; the summary values answer 0.
    GADList single;
    single.Append(halden::test::NewPointSet({0.5}, {100.0}, 0.162, &sample));
    // The same object still has results from the passes above, so the zeros below also show that a
    // failed pass leaves no earlier values to be reported.
    EXPECT_EQ(t->DoPlotReport(single, 1), 0);
    EXPECT_EQ(t->GetCumulativeVolumeValue(), 0.0);
    EXPECT_EQ(t->GetCumulativeAreaValue(), 0.0);
    EXPECT_EQ(t->GetAverageWidthValue(), 0.0);
}

TEST(BJHReportType, OlderRecordOfTheThirdKind)
{
    std::vector<BYTE> rec(300, 0);
    rec[132] = 1;
    // The floats are chosen to be exact in binary, which allows the exact comparisons with doubles
    // below. They are copied with memcpy because offsets such as 133 are not aligned for a float.
    const float a = 13.5f;
    const float lower = 20.0f;
    const float upper = 2000.0f;
    const float f = 0.5f;
    std::memcpy(&rec[133], &a, 4);
    std::memcpy(&rec[146], &lower, 4);
    std::memcpy(&rec[150], &upper, 4);
    std::memcpy(&rec[154], &f, 4);
    rec[158] = 1;
    // Column bytes are translated, not shifted by a fixed amount: 10 becomes kind 11, 3 stays 3
    // and 0xFF becomes 0.
    rec[162] = 10;
    rec[163] = 3;
    rec[164] = 0xFF;   // -1: no column
    rec[168] = 1;      // plot 1 on
    rec[169] = 1;      // linear x
    // Plot entries are 18 bytes apart, so this is the switch of plot 2. Its value 2 does not count
    // as on: enable word 2 ends at 0 although its default is 1.
    rec[168 + 18] = 2;
    rec[33] = 1;
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    t->ImportLegacyOptions(CEditReportType::LEGACY_SI, rec.data(), rec.size());
    EXPECT_EQ(t->GetThicknessSelector(), 1);
    EXPECT_EQ(*t->GetEquation(1).Coefficient(0), 13.5);
    EXPECT_EQ(t->GetLowerLimit(), 20.0);
    EXPECT_EQ(t->GetUpperLimit(), 2000.0);
    EXPECT_EQ(t->GetStoredFraction(), 0.5);
    EXPECT_EQ(t->GetColumns().GetColumn(0).GetKindWord(), 11);
    EXPECT_EQ(t->GetColumns().GetColumn(1).GetKindWord(), 3);
    EXPECT_EQ(t->GetColumns().GetColumn(2).GetKindWord(), 0);
    EXPECT_EQ(t->GetEnable(1), 1);
    EXPECT_EQ(t->GetEnable(2), 0);
    EXPECT_EQ(t->GetEnable(7), 1);
    EXPECT_EQ(t->GetPlot(0).m_nXAxis, BJH_X_LINEAR);
    // A record too short changes nothing; DH types ignore the record.
    auto dh = NewType<CDHAdReportType>(RC_DH_ADS);
    dh->ImportLegacyOptions(CEditReportType::LEGACY_SI, rec.data(), rec.size());
    EXPECT_EQ(dh->GetLowerLimit(), 17.0);
    auto shortType = NewType<CBJHAdReportType>(RC_BJH_ADS);
    // The lower limit at offset 146 lies within the 200 bytes given, yet it is not taken. The
    // length is judged for the record as a whole, not field by field.
    shortType->ImportLegacyOptions(CEditReportType::LEGACY_SI, rec.data(), 200);
    EXPECT_EQ(shortType->GetLowerLimit(), 17.0);
}

TEST(BJHReportType, OlderRecordOfTheFirstKind)
{
    std::vector<BYTE> rec(8500, 0);
    rec[8358] = 1;   // Halsey
    const float a = 3.54f;
    const float b = 5.0f;
    const float c = 0.333f;
    std::memcpy(&rec[8360], &a, 4);
    std::memcpy(&rec[8364], &b, 4);
    std::memcpy(&rec[8368], &c, 4);
    rec[8478] = 1;   // adsorption: enable word 2
    rec[8490] = 1;   // desorption: enable word 2
    auto t = NewType<CBJHAdReportType>(RC_BJH_ADS);
    t->SetEnable(1, 1);
    t->ImportLegacyOptions(CEditReportType::LEGACY_VQT, rec.data(), rec.size());
    EXPECT_EQ(t->GetThicknessSelector(), 0);
    // The import swaps the order and changes a sign: b = 5 becomes coefficient 0 as -5, and a
    // becomes coefficient 1. In the Halsey equation b is divided by ln(p/p0), which is negative
    // below saturation, so the minus keeps the ratio positive.
    EXPECT_EQ(*t->GetEquation(0).Coefficient(0), -5.0);
    // 3.54 has no exact float form, so the widened value differs slightly from the double; 5 is
    // exact and can be compared directly.
    EXPECT_NEAR(*t->GetEquation(0).Coefficient(1), 3.54, 1e-6);
    EXPECT_EQ(t->GetEnable(1), 0);
    EXPECT_EQ(t->GetEnable(2), 1);
    EXPECT_EQ(t->GetEnable(0), 1);
    EXPECT_EQ(t->GetEnable(7), 1);
    auto d = NewType<CBJHDesReportType>(RC_BJH_DES);
    d->ImportLegacyOptions(CEditReportType::LEGACY_VQT, rec.data(), rec.size());
    EXPECT_EQ(d->GetEnable(2), 1);
    EXPECT_EQ(d->GetEnable(3), 0);
}

TEST(BJHReportType, DesorptionBranchOfTheMeasuredIsotherm)
{
    // Both branches as the sample holds them: the adsorption rows, then the
    // desorption rows from the top down.
    halden::test::CPointSample sample(u"/data/MCM41.SMP", u"MCM-41");
    auto* pSet = new GAD(&sample);
    WORD nAds = 0;
    WORD nDes = 0;
    for (const halden::test::SIsothermPoint& p : halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json")) {
        // Relative pressure times 760 gives mmHg, and mmol/g times 22.414 gives cm³ STP/g: 10
        // mmol/g becomes 224.14.
        pSet->GetPoints().Append(CPressureData(p.p * 760.0, p.p, p.q * 22.414, 0.0, 0));
        ++(p.bDes ? nDes : nAds);
    }
    // Both branches share one point list, and these counts are what divides it. They must match
    // the order of the rows, adsorption first, then desorption.
    pSet->SetBranchCount(0, nAds);
    pSet->SetBranchCount(1, nDes);
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    GADList sets;
    sets.Append(pSet);
    for (WORD code : {WORD(RC_BJH_DES), WORD(RC_DH_DES)}) {
        std::unique_ptr<CBJHBaseReportType> t;
        if (code == RC_BJH_DES)
            t = NewType<CBJHDesReportType>(code);
        else
            t = NewType<CDHDesReportType>(code);
        ASSERT_EQ(t->DoPlotReport(sets, 1), 1) << code;
        const SBJHInput* pInput = t->GetInput(0);
        ASSERT_NE(pInput, nullptr);
        // Prepared from the highest pressure down, closed by (0, 0).
        for (std::size_t i = 1; i < pInput->points.size(); ++i) {
            EXPECT_LE(pInput->points[i].x, pInput->points[i - 1].x) << i;
            EXPECT_LE(pInput->points[i].y, pInput->points[i - 1].y) << i;
        }
        EXPECT_EQ(pInput->points.back().x, 0.0);
        const SBJHResult* pResult = t->GetResult(0);
        ASSERT_NE(pResult, nullptr);
        double best = -1.0;
        double at = 0.0;
        // Finds the peak of dV/dlogD. B holds the class limits, one more than there are classes,
        // falling along this branch, so the logarithm is positive. A class of 0.01 cm³/g between
        // 40 and 36 Å gives 0.01 / log10(40 / 36), about 0.22. Dividing by the logarithm keeps a
        // wide class from winning by its width alone.
        for (std::size_t k = pResult->rangeFirst; k < pResult->rangeEnd; ++k) {
            const double d = pResult->PoreVolume(k) / std::log10(pResult->B[k] / pResult->B[k + 1]);
            if (d > best) {
                best = d;
                at = pResult->A[k];
            }
        }
        // The pores of MCM-41 (about 3.3 nm) empty on desorption as well.
        EXPECT_GT(at, 28.0) << code;
        EXPECT_LT(at, 40.0) << code;
    }
}

TEST(BJHReportType, RegistrationPutsTheFourCreatorsIntoTheirRows)
{
    // Made before the registration and held to the end of the test, because the creator rows
    // changed below belong to the whole program.
    const halden::test::CReportCreatorsKept kept;
    ASSERT_TRUE(RegisterMesoporeReportTypes());
    for (WORD code : {WORD(RC_BJH_ADS), WORD(RC_BJH_DES), WORD(RC_DH_ADS), WORD(RC_DH_DES)}) {
        const ReportTypeCreator pCreate = GetReportTypeCreator(code);
        ASSERT_NE(pCreate, nullptr) << code;
        std::unique_ptr<CReportTypeBase> type = pCreate(nullptr, CFileSpec(), 3, *FindReportKind(code));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetReportCode(), code);
        // The DH types derive from the BJH base class as well, so one cast serves for all four
        // codes.
        EXPECT_NE(dynamic_cast<CBJHBaseReportType*>(type.get()), nullptr);
    }
}
