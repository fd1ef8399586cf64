#pragma once
// The option editors of the validation, manual-isotherm and summary report
// types, which the editors library (reports/listing/editors) installs at
// start-up (InstallListingReportEditors); until then, and
// in tools and tests without windows, each type's Edit answers false.
class CManuIsotherm;
class CSummaryReportType;
class CValidationReport;

struct SListingEditorHooks {
    bool (*pValidationEditor)(CValidationReport& type, void* pParentWindow) = nullptr;
    bool (*pManuIsothermEditor)(CManuIsotherm& type, void* pParentWindow) = nullptr;
    bool (*pSummaryEditor)(CSummaryReportType& type, void* pParentWindow) = nullptr;
};

// The installed editors; all null until they are installed.
const SListingEditorHooks& GetListingEditorHooks();
// Installs the editors (a default-made value restores the defaults).
void SetListingEditorHooks(const SListingEditorHooks& hooks);
