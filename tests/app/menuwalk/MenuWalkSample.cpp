/*
 * Builds a finished sample file in one pass: opens it for writing, checks its parts, sets the gas,
 * fills in the points, then marks it complete and saves.
 */
#include "MenuWalkSample.h"

#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/framework/ReportKinds.h"
#include "sample/GasAdsSample.h"
#include "sample/GasAdsSmpInfo.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "sample/NitrogenSampleSetup.h"

bool MakeMeasuredSample(const CFileSpec& spec)
{
    CFileSubsystem* pFiles = GetFileSubsystem();
    if (pFiles == nullptr)
        return false;
    CGasAdsSample sample(pFiles->GetFileManager(), spec, Hub::ACCESS_WRITE);
    // The collected data and report options are dereferenced below, so a missing part ends here,
    // before anything is changed or saved.
    if (!sample.IsValid() || sample.GetGasAdsCollectedData() == nullptr || sample.GetAdsorptiveData() == nullptr ||
        sample.GetReportOptions() == nullptr)
        return false;
    halden::test::SetNitrogenAt77K(sample, 0.5, 760.0);
    CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
    for (WORD i = 0; i < 6; ++i) {
        // Fractions of 760 from 0.05 to 0.55: i = 0 gives 38 with quantity 20, i = 5 gives 418
        // with quantity 95.
        const double absolute = (0.05 + 0.1 * i) * 760.0;
        data.SetPoint(i, absolute, data.QuantityToAmount(20.0 + 15.0 * i, absolute), 0, 1);
    }
    // Matches the loop's bound; change both together.
    data.GetPressTable().SetAdsorptionCount(6);
    sample.SetStatus(CSampleBase::STATUS_COMPLETE);
    sample.GetReportOptions()->SelectReport(RC_ISOTHERM);
    sample.GetReportOptions()->SelectReport(RC_BET);
    return sample.SaveToFile(CFileSpec()) != 0;
}
