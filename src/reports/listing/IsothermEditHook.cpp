// The isotherm's options page and its interactive editor come from the
// editors library, which gives the kind's row of the editor registry at
// start-up; the report type itself has no window code.
#include "collecteddata/GasAdsCollectedData.h"
#include "core/EditorRegistry.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/listing/IsothermReportType.h"
#include "reports/listing/SummaryReportType.h"
#include "sample/GasAdsSample.h"

namespace {

// Looks the hooks up anew at each call, so nothing here depends on when the registry was filled.
Isotherm::SEditorHooks IsothermEditors()
{
    return GetEditors<Isotherm::SEditorHooks>(ReportKindEditors(RC_ISOTHERM));
}

} // namespace

WORD Isotherm::Edit(CContainer* pContainer)
{
    const FEditorCreator creator = IsothermEditors().pEdit;
    // A missing creator and a creator that returns false both give 0.
    return creator != nullptr && creator(*this, pContainer) ? 1 : 0;
}

// The report type passed in and the editor number are ignored; the editor opens for this object.
bool Isotherm::EditInteractive(void* pParentWindow, CReportType* /*pIsotherm*/, GADList* pDataSets, int /*nEditor*/)
{
    return OpenInteractiveEditor(pParentWindow, pDataSets);
}

bool Isotherm::OpenInteractiveEditor(void* pParentWindow, GADList* pDataSets)
{
    const FInteractiveCreator creator = IsothermEditors().pInteractive;
    if (creator == nullptr || pDataSets == nullptr || pDataSets->GetCount() == 0)
        return false;
    // The first data set alone supplies the sample, the options and the collected data, though the
    // creator receives the whole list.
    GAD* pFirst = pDataSets->GetAt(0);
    IReportSample* pSample = pFirst != nullptr ? pFirst->GetSample() : nullptr;
    CReportOptionsBase* pOptions = pSample != nullptr ? pSample->GetReportOptions() : nullptr;
    if (pOptions == nullptr)
        return false;
    // The cast also covers a failed lookup, since dynamic_cast of a null pointer gives null.
    auto* pSummary = dynamic_cast<CSummaryReportType*>(pOptions->GetReportList().FindByCode(RC_SUMMARY));
    if (pSummary == nullptr)
        return false;
    // Any other kind of sample gives null here and ends in false.
    auto* pGasSample = dynamic_cast<CGasAdsSample*>(pSample);
    CGasAdsCollectedData* pData = pGasSample != nullptr ? pGasSample->GetGasAdsCollectedData() : nullptr;
    if (pData == nullptr)
        return false;
    // The creator takes references, so every pointer dereferenced here must have passed its null
    // check above.
    return creator(*this, *pSummary, *pData, pParentWindow, *pDataSets);
}
