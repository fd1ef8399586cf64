// The results the built-in report types give user-defined report scripts:
// BET and t-plot single values, pore-size distributions of the BJH,
// Dollimore-Heal, Horvath-Kawazoe and DFT types.
#include "udr/GasAdsPyScript.h"

#include <algorithm>
#include <initializer_list>

#include "reports/dft/DFTReportType.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/HKReportType.h"

namespace {

// Data sets a built-in type keeps results for.
constexpr int kHighestDataSet = 25;

void SingleValues(CReportTypeBase& type, SReportResults& results, int i)
{
    if (i < 0 || i > kHighestDataSet)
        return;
    if (auto* pType = dynamic_cast<CReportType*>(&type))
        pType->GetResults(results.values, i);
}

void PoreDistribution(CReportTypeBase& type, SReportResults& results, int i)
{
    if (i < 0 || i > kHighestDataSet)
        return;
    if (const auto* pBJH = dynamic_cast<const CBJHBaseReportType*>(&type))
        pBJH->GetPoreResults(results.x, results.y, i);
    else if (const auto* pHK = dynamic_cast<const CHKReportType*>(&type))
        pHK->GetPoreResults(results.x, results.y, i);
    else if (const auto* pDFT = dynamic_cast<const CDFTReportType*>(&type))
        pDFT->GetResultCurve(static_cast<std::size_t>(i), results.x, results.y);
    if (results.x.size() != results.y.size()) {
        results.x.clear();
        results.y.clear();
    }
}

} // namespace

void GetScriptResults(CReportTypeBase& type, WORD code, SReportResults& results, int i)
{
    const auto isOneOf = [code](std::initializer_list<WORD> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (isOneOf({RC_BET, RC_TPLOT}))
        SingleValues(type, results, i);
    else if (isOneOf({RC_BJH_ADS, RC_BJH_DES, RC_DH_ADS, RC_DH_DES, RC_HK, RC_DFT_PORE_SIZE, RC_DFT_DUAL_MODEL}))
        PoreDistribution(type, results, i);
}
