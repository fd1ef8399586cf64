#pragma once
// The option editors of the validation report (form 11916) and of the
// manufacturing isotherm (form 11063). Both take a snapshot of the settings
// first, so that a revert returns to the state the editor opened with, and
// every field keeps the read-only rule of the secured mode.
//
// Validation: one check box per control 100 to 121 that the form holds,
// bound to the validation flag of the type code equal to its id.
// Manufacturing isotherm: the four graph checks, the calibration volume
// (10 to 2000 cm³, enabled only while its graph is checked) and the
// overlay option.
#include <vector>

#include "ui/Editor.h"

class CContainer;
class CManuIsotherm;
class CReportType;
class CValidationReport;
class CZVField;

enum : UINT {
    IDD_VALIDATION_OPTIONS = 11916,
    IDC_VALIDATION_FIRST = 100,
    IDC_VALIDATION_LAST = 121,
    IDD_MANU_OPTIONS = 11063,
    IDC_MANU_GRAPH_0 = 11451,
    IDC_MANU_GRAPH_1 = 11452,
    IDC_MANU_GRAPH_2 = 11453,
    IDC_MANU_GRAPH_3 = 11454,
    IDC_MANU_VOLUME = 11455,
    IDC_MANU_VOLUME_LABEL = 11456,
    IDC_MANU_VOLUME_UNIT = 11457,
    IDC_MANU_OVERLAYS = 11460,
};

class CListingEditorBase : public CZVIEditor {
public:
    CListingEditorBase(UINT nFormId, CContainer* pFrame, CReportType& type);
    CZVField* GetField(UINT nID) const;

protected:
    template <class F>
    F* Add(F* pField);
    bool HasControl(UINT nID) const;

    std::vector<CZVField*> m_fields;
};

class CValidationEditor : public CListingEditorBase {
public:
    CValidationEditor(CValidationReport& type, CContainer* pFrame);
};

class CManuIsothermEditor : public CListingEditorBase {
public:
    static constexpr double kVolumeLower = 10.0;
    static constexpr double kVolumeUpper = 2000.0;

    CManuIsothermEditor(CManuIsotherm& type, CContainer* pFrame);
};
