#pragma once
// The option editors of the validation, manual-isotherm and summary report
// types: each kind's row of the editor registry (core/EditorRegistry.h),
// keyed by its report code, holds this table with that kind's entry; the
// editors library (reports/listing/editors) gives the rows at start-up
// (InstallListingReportEditors). Until then, and in tools and tests
// without windows, each type's Edit answers false.
class CManuIsotherm;
class CReportType;
class CSummaryReportType;
class CValidationReport;

struct SListingEditorHooks {
    bool (*pValidationEditor)(CValidationReport& type, void* pParentWindow) = nullptr;
    bool (*pManuIsothermEditor)(CManuIsotherm& type, void* pParentWindow) = nullptr;
    bool (*pSummaryEditor)(CSummaryReportType& type, void* pParentWindow) = nullptr;
};

// The type's kind's row; every entry null while it has none.
SListingEditorHooks GetListingEditors(const CReportType& type);
