#pragma once
// The option editors of the Temkin (form 11148) and Freundlich (form 11146)
// reports: check boxes and value fields bound to the report type's
// settings, the enabling rules between them, the min/max ties of the range
// fields, and the button that opens the report's pressure-range dialog.
// Every field is disabled while the program runs for a restricted user
// ("RestrictUser"); in the secured mode the read-only rules apply.
#include <vector>

#include "reports/framework/editors/ReportTypeEditorBase.h"
#include "ui/Editor.h"

class CContainer;
class CDataContainer;
class CTemkin;
class CFreundlich;
class CLineFitIsotherm;
class CReportType;
class CZVCheckField;
class CZVField;
template <class T>
class CZVNumericEditField;
struct zEvent;

enum : UINT {
    IDD_TEMKIN_OPTIONS = 11148,
    IDD_FREUNDLICH_OPTIONS = 11146,
    IDC_FIT_CAPACITY_CHECK = 100,
    IDC_FIT_CAPACITY = 101,
    IDC_FIT_HEAT_CHECK = 103,
    IDC_FIT_HEAT = 104,
    IDC_FIT_PRESSURES = 11020,
    IDC_FIT_FURTHER_0 = 11930,
    IDC_FIT_TABLE = 11016,
    IDC_FIT_PLOT = 11014,
    IDC_FIT_ISOTHERM = 11015,
    IDC_FIT_PLOT_OVERLAYS = 11046,
    IDC_FIT_PLOT_AUTO_X = 11032,
    IDC_FIT_PLOT_AUTO_Y = 11033,
    IDC_FIT_PLOT_X_MIN = 11034,
    IDC_FIT_PLOT_X_MAX = 11035,
    IDC_FIT_PLOT_X_UNIT = 11051,
    IDC_FIT_PLOT_Y_MIN = 11036,
    IDC_FIT_PLOT_Y_MAX = 11037,
    IDC_FIT_ISO_OVERLAYS = 11047,
    IDC_FIT_ISO_AUTO_X = 11040,
    IDC_FIT_ISO_AUTO_Y = 11041,
    IDC_FIT_ISO_X_MIN = 11042,
    IDC_FIT_ISO_X_MAX = 11043,
    IDC_FIT_ISO_Y_MIN = 11044,
    IDC_FIT_ISO_Y_MAX = 11045,
};

// What both editors share: the report type edited, the fields made so far,
// the pressure-range button and the finishing steps.
class CFitEditorBase : public CReportTypeEditorBase {
public:
    CFitEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type);

    // The button's click: the report's pressure-range dialog (with the
    // interpolation table and its flag when the editor gave them); the
    // editor is marked modified when the dialog is confirmed.
    int OnPressures(zEvent* pEvt);
    void SetInterpolationTable(CDataContainer* pTable, WORD* pFlag)
    {
        m_pTable = pTable;
        m_pTableFlag = pFlag;
    }
    CZVField* GetField(UINT nID) const;
    CReportType& GetReportType() const { return m_type; }

protected:
    bool HasControl(UINT nID) const;

    CReportType& m_type;
    CDataContainer* m_pTable = nullptr;
    WORD* m_pTableFlag = nullptr;
};

// The fields the Freundlich and Temkin option forms share, on the
// settings both kinds keep.
class CLineFitEditorBase : public CFitEditorBase {
public:
    CLineFitEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type);

protected:
    // The monolayer capacity switch and value.
    void AddCapacityFields(CLineFitIsotherm& type);
    // The pressures button, the further flags (where the form has them)
    // and the table switch.
    void AddRunFields(CLineFitIsotherm& type);
    // The isotherm plot's switch, overlays, axis ranges and their automatic
    // switches; bOrderedX keeps the x range ordered, nYWidth is the width
    // of the y range fields.
    void AddIsothermPlotFields(CLineFitIsotherm& type, bool bOrderedX, int nYWidth);
};

class CTemkinEditorBase : public CLineFitEditorBase {
public:
    CTemkinEditorBase(CTemkin& type, CContainer* pFrame);
};
class CTemkinEditor : public CTemkinEditorBase {
public:
    using CTemkinEditorBase::CTemkinEditorBase;
};

class CFreundlichEditorBase : public CLineFitEditorBase {
public:
    CFreundlichEditorBase(CFreundlich& type, CContainer* pFrame);
};
class CFreundlichEditor : public CFreundlichEditorBase {
public:
    using CFreundlichEditorBase::CFreundlichEditorBase;
};
