/*
 * Calls each report library's own registration function in a fixed order, from the mesopore kinds
 * to the user-defined ones, so a library added later needs its call here too.
 */
#include "app/ReportKindCreators.h"

#include "reports/dft/DFTReportType.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/mesopore/MesoporeReportTypes.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "udr/UserDefReportType.h"

void RegisterReportKindCreators()
{
    RegisterMesoporeReportTypes();
    RegisterSurfaceReportTypes();
    RegisterDubininReportType();
    RegisterDFTReportTypes();
    RegisterListingReportTypes();
    // User-defined reports (offered only while option key 16 is off).
    RegisterUserDefReportType();
}
