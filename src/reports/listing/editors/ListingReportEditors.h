#pragma once
// The windows of the listing report types: the isotherm report's options
// page and interactive editor, the validation and manual-isotherm editors
// and the summary editor. The application installs them once at start-up;
// until then a report's Edit opens nothing (the report types' seams).
void InstallListingReportEditors();
