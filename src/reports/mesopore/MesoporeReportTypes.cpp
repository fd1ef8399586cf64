/*
 * Binds the six mesopore report codes to their creator functions: five through the
 * NPoreReport::CreateType template, MP through a factory of its own.
 */
#include "reports/mesopore/MesoporeReportTypes.h"

#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/mesopore/PoreReportHelpers.h"

bool RegisterMesoporeReportTypes()
{
    bool bOk = SetReportTypeCreator(RC_BJH_ADS, &NPoreReport::CreateType<CBJHAdReportType>);
    // The call stands left of && so that it still runs after an earlier failure.
    bOk = SetReportTypeCreator(RC_BJH_DES, &NPoreReport::CreateType<CBJHDesReportType>) && bOk;
    bOk = SetReportTypeCreator(RC_DH_ADS, &NPoreReport::CreateType<CDHAdReportType>) && bOk;
    bOk = SetReportTypeCreator(RC_DH_DES, &NPoreReport::CreateType<CDHDesReportType>) && bOk;
    bOk = SetReportTypeCreator(RC_HK, &NPoreReport::CreateType<CHorvathKawazoe>) && bOk;
    bOk = SetReportTypeCreator(RC_MP, &CreateMPMethodReportType) && bOk;
    return bOk;
}
