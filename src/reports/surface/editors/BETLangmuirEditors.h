#pragma once
// The option editors of the BET (form 11003) and Langmuir (form 11004)
// reports: which sub-reports are printed, the overlay and axis options of
// the model plot and of the isotherm plot, the fit range, and the button
// that opens the report-pressures dialog with the interpolation table and
// its flag. They share the fields, rules and finishing steps of the other
// surface-area option editors (CFitEditorBase): every field is disabled
// while the program runs for a restricted user ("RestrictUser"); in the
// secured mode the read-only rules apply.
#include "reports/surface/editors/TemkinFreundlichEditors.h"

class CBETReportType;
class CLangmuir;

enum : UINT {
    IDD_BET_OPTIONS = 11003,
    IDD_LANGMUIR_OPTIONS = 11004,
    IDC_FIT_PRESSURE_TABLE = 11017,
    IDC_FIT_LOW = 11678,
    IDC_FIT_HIGH = 11679,
    IDC_FIT_HIGH_UNIT = 11680,
};

class CBETEditor : public CFitEditorBase {
public:
    CBETEditor(CBETReportType& type, CContainer* pFrame);
    // Button 11017: the report-pressures dialog with the type's table and
    // interpolation flag.
    int OnReportPressures(zEvent* pEvt) { return OnPressures(pEvt); }
};

class CLangmuirEditor : public CFitEditorBase {
public:
    CLangmuirEditor(CLangmuir& type, CContainer* pFrame);
    int OnReportPressures(zEvent* pEvt) { return OnPressures(pEvt); }
};
