/*
 * Fills the report-type registry's rows for the surface-area kinds with the functions that create
 * their reports, and combines the outcomes into one result.
 */
#include "reports/surface/SurfaceReportTypes.h"

#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/surface/AlphaSReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/FreundlichReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TPlotReportType.h"
#include "reports/surface/TemkinReportType.h"

bool RegisterSurfaceReportTypes()
{
    bool bOk = SetReportTypeCreator(RC_BET, &CreateBETReportType);
    // The call stands left of && so that an earlier failure cannot skip a later registration.
    bOk = SetReportTypeCreator(RC_LANGMUIR, &CreateLangmuirReportType) && bOk;
    // A row that is already filled leaves bOk unchanged, so a kept creator counts as success.
    if (GetReportTypeCreator(RC_FREUNDLICH) == nullptr)
        bOk = SetReportTypeCreator(RC_FREUNDLICH, &CreateFreundlichReportType) && bOk;
    if (GetReportTypeCreator(RC_TEMKIN) == nullptr)
        bOk = SetReportTypeCreator(RC_TEMKIN, &CreateTemkinReportType) && bOk;
    bOk = SetReportTypeCreator(RC_ALPHA_S, &CreateAlphaSReportType) && bOk;
    bOk = SetReportTypeCreator(RC_TPLOT, &CreateTPlotReportType) && bOk;
    bOk = SetReportTypeCreator(RC_FRATIO, &CreateFPlotReportType) && bOk;
    return bOk;
}
