#pragma once
// For tests: the isotherm kind's row of the report-type registry alone
// (with the lookup of the isotherm's molecular weight), where the other
// kinds are stand-ins. The program registers it with the other listing
// kinds (RegisterListingReportTypes, ListingReportTypes.h).
bool RegisterIsothermReportType();
