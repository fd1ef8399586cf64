// The analyzer's diagnostics record: its counters fed by the run and the
// status, kept in the unit's status file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/SettingsFile.h"
#include "diagnostics/DiagCounters.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "platform/PrivateProfile.h"
#include "status/DiagDataHalvik.h"
#include "storage/FileManager.h"
#include "StatusTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class DiagDataHalvikTest : public ::testing::Test {
protected:
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(4, u"0904");
    CStatusSrc source{nullptr, nullptr, nullptr};

    // These casts are unchecked and rest on the order of the counters in the record: 0 is the
    // analysis count, 2 the outgas rate, 3 the nitrogen reading. If the order changes, the indexes
    // here must change with it.
    static CAnalysisCountDiag* Count(CDiagData& d) { return static_cast<CAnalysisCountDiag*>(d.GetDiag(0)); }
    static CManifoldOutgasRateDiag* Rate(CDiagData& d) { return static_cast<CManifoldOutgasRateDiag*>(d.GetDiag(2)); }
    static CNitrogenP0Diag* Po(CDiagData& d) { return static_cast<CNitrogenP0Diag*>(d.GetDiag(3)); }
};

TEST_F(DiagDataHalvikTest, CountersAreFedAndReadBackFromTheStatusFile)
{
    {
        // The inner scope ends this record before the second one is built on the same status file,
        // so the values checked at the end come from the file and not from a live object.
        CDiagDataHalvik diag(config, &source, &manager);
        EXPECT_TRUE(diag.IsReady());
        EXPECT_TRUE(diag.IsSaved());
        EXPECT_EQ(diag.GetDiagCount(), 4);
        EXPECT_EQ(diag.GetFileSpec().GetPath().ToUtf8(), config->GetStatusFileSpec().GetPath().ToUtf8());
        EXPECT_EQ(config->GetStatusFileSpec().GetName().ToUtf8(), "0904");
        // An analysis on three ports; one port ends without rows.
        for (int p = 0; p < 3; ++p)
            diag.CountAnalysisStart();
        diag.CountAnalysisComplete();
        diag.CountAnalysisComplete();
        EXPECT_EQ(Count(diag)->GetStarted(), 3);
        EXPECT_EQ(Count(diag)->GetCompleted(), 2);
        // Po readings of nitrogen in any case count; argon does not.
        diag.AddSatPressureReading(CStr(u"n2"), 751.0);
        diag.AddSatPressureReading(CStr(u"N2"), 753.0);
        diag.AddSatPressureReading(CStr(u"Ar"), 600.0);
        // N2O begins like N2 but is another gas, so the whole name has to match. Had the two
        // readings of 600 counted, the mean would be 676 instead of (751 + 753) / 2 = 752.
        diag.AddSatPressureReading(CStr(u"N2O"), 600.0);
        EXPECT_EQ(Po(diag)->GetHeldCount(), 2);
        EXPECT_DOUBLE_EQ(Po(diag)->GetMean(), 752.0);
        // The outgas rate through the status source.
        SPortStatusBlock part;
        // The closing 0 must not overwrite the rate: after 5, 6.5, 6.5, 0 it still reads 6.5.
        for (float value : {5.0f, 6.5f, 6.5f, 0.0f}) {
            part.unitValue = value;
            const auto bytes = statustest::Encode(part);
            source.UpdatePortStatus(bytes.data());
        }
        EXPECT_EQ(Rate(diag)->GetRate(), 6.5f);
    }
    EXPECT_TRUE(fs::exists(config->GetStatusFileSpec().GetPath().ToUtf8()));
    // Without a status source the record can still read its saved counters; it merely stays
    // unattached, as the last check shows.
    CDiagDataHalvik again(config, nullptr, &manager);
    EXPECT_EQ(Count(again)->GetStarted(), 3);
    EXPECT_EQ(Count(again)->GetCompleted(), 2);
    EXPECT_EQ(Rate(again)->GetRate(), 6.5f);
    EXPECT_EQ(Po(again)->GetHeldCount(), 2);
    EXPECT_FALSE(again.IsAttached());
}

} // namespace
