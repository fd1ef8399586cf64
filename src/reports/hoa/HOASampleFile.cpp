/*
 * Turns a gas-adsorption sample file into the points and saturation pressure that the
 * heat-of-adsorption calculation inverts. A file that is missing or cannot be opened as a sample
 * gives an id for the caller to report; a failed preparation or a missing mass gives its own text
 * and kHOAPrepareFailed, which the caller passes over without a second message.
 */
#include "reports/hoa/HOASampleFile.h"

#include <cmath>
#include <memory>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "reports/framework/GAD.h"
#include "sample/GasAdsSample.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"

namespace {

// How the report opens its samples: read only, for a report.
constexpr LONG kHOAOpenMode = 10;

std::unique_ptr<CGasAdsSample> OpenSample(const std::string& path)
{
    std::unique_ptr<CCoordSubset> object =
        CreateObjectForCode(CGasAdsSample::kDataId, CFileSpec(CStr::FromUtf8(path)), kHOAOpenMode, true);
    // The base pointer keeps ownership until the cast and the validity check succeed, so the early
    // return deletes the object; release then hands it over without a double delete.
    auto* pSample = dynamic_cast<CGasAdsSample*>(object.get());
    if (pSample == nullptr || !pSample->IsValid())
        return nullptr;
    (void)object.release();
    return std::unique_ptr<CGasAdsSample>(pSample);
}

} // namespace

UINT CHOASampleFileSource::LoadIsotherm(const std::string& path, SHOAIsotherm& isotherm, std::string& message)
{
    if (!IsHOARegularFile(path))
        return IDS_HOA_FILE_MISSING;
    std::unique_ptr<CGasAdsSample> pSample = OpenSample(path);
    const CGasAdsCollectedData* pCollected = pSample ? pSample->GetGasAdsCollectedData() : nullptr;
    if (pCollected == nullptr)
        return IDS_HOA_NOT_READABLE;
    GAD dataSet(pSample.get());
    const WORD status = pSample->PrepareDataSet(dataSet);
    // Two statuses stop the sample; another one only leaves its text in message, and the points
    // are still read.
    if (status != CGasAdsCollectedData::PREPARED) {
        message = path + ": " + CGasAdsCollectedData::GetPrepareMessage(status).ToUtf8();
        if (status == CGasAdsCollectedData::PREPARE_NO_TEMPERATURE || status == CGasAdsCollectedData::PREPARE_NO_PO)
            return kHOAPrepareFailed;
    }
    // A sample without a mass has no quantity per gram: it is left out.
    if (!dataSet.HasSampleMass()) {
        message = (message.empty() ? std::string() : message + " ") + path + ": " +
                  dataSet.NoMassMessage().ToUtf8();
        return kHOAPrepareFailed;
    }
    // The adsorption branch only: a desorption branch would bring
    // quantities that fall again.
    const double mass = dataSet.GetProperty(GAD::PROP_SAMPLE_MASS);
    const CPressureTable& rows = dataSet.GetPoints();
    for (WORD r = dataSet.BranchStart(true); r < dataSet.BranchEnd(true); ++r) {
        const CPressureData& row = rows.GetAt(r);
        // A NaN quantity would make every comparison in InvertIsotherm false and end its walk at
        // the wrong point, so such a row is dropped. A quantity of 30 with a mass of 0.5 becomes
        // 60 per gram.
        double q = row.GetValue(3);
        if (std::isnan(q))
            continue;
        isotherm.points.emplace_back(row.GetValue(1), q / mass);
    }
    isotherm.dSaturationPressure = pCollected->GetSaturationPressure();
    return 0;
}

bool CHOASampleFileSource::IsSkipped(const std::string& path) const
{
    const CFileSubsystem* pFiles = GetFileSubsystem();
    return pFiles != nullptr && pFiles->IsListedModelFile(CFileSpec(CStr::FromUtf8(path)));
}

double ReadHOASampleTemperature(const std::string& path)
{
    if (!IsHOARegularFile(path))
        return 0.0;
    std::unique_ptr<CGasAdsSample> pSample = OpenSample(path);
    return pSample ? pSample->GetAnalysisTemperature() : 0.0;
}
