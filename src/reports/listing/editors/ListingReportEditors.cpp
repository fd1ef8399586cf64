#include "reports/listing/editors/ListingReportEditors.h"

// Each editor's file gives its report types their editors.
void InstallIsothermEditors();
void InstallListingEditors();
void InstallSummaryEditors();

void InstallListingReportEditors()
{
    InstallIsothermEditors();
    InstallListingEditors();
    InstallSummaryEditors();
}
