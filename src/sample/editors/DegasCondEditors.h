#pragma once
// The editors of the degas conditions. CDegasCondEditor is the full form:
// 7002 with the ramp table alone (capabilities 3072 and 3073), 7000 with the
// ramp table and the vacuum-degas settings (3072), 7001 with the single-step
// programme and the vacuum-degas settings (3073) or the file combo alone.
// On form 7000 a degas unit and port may be picked: the port's current
// conditions replace the edited ones, and the first item ("no port") puts
// back the values from before the first pick. CNoviceDegasCondEditor is
// the file combo alone, for forms that embed it.
#include "core/FileSpec.h"
#include "ui/Editor.h"
#include "sample/editors/SampleTubeEditors.h"
#include "ui/SubEditor.h"

class CDegasCond;
class CDegasTableEditor;
class CFileSelectComboField;
class CZVCheckField;
class CZVComboBoxField;
class CZVRadioField;
struct zEvent;

enum : UINT {
    IDD_DEGAS_RAMP_VACUUM = 7000,
    IDD_DEGAS_STEP = 7001,
    IDD_DEGAS_RAMP = 7002,
    IDC_DEGAS_FILE = 7010,
    IDC_DEGAS_FILE_LABEL = 7011,
    IDC_DEGAS_GRID = 7020,
    IDC_DEGAS_STEP_RATE = 7031,
    IDC_DEGAS_STEP_TEMP = 7032,
    IDC_DEGAS_STEP_SOAK = 7033,
    IDC_DEGAS_RAMP_RATE = 7041,
    IDC_DEGAS_TARGET = 7042,
    IDC_DEGAS_EVAC_RATE = 7043,
    IDC_DEGAS_UNRES_EVAC = 7044,
    IDC_DEGAS_VACUUM = 7045,
    IDC_DEGAS_EVAC_TIME = 7046,
    IDC_DEGAS_HOLD = 7047,
    IDC_DEGAS_BACKFILL = 230,
    IDC_DEGAS_BACKFILL_TYPE_FIRST = 231,
    IDC_DEGAS_BACKFILL_TYPE_LAST = 232,
    IDC_DEGAS_UNIT = 233,
    IDC_DEGAS_PORT = 234,
    IDC_DEGAS_FAMILY_NOTE = 155,
    IDS_DEGAS_NO_UNIT = 5351,
};

class CDegasCondEditor : private SEditedFileSpec, public CZVIEditor {
public:
    // pParent is the file frame (a CContainer) or any other window.
    CDegasCondEditor(UINT nFormId, CDegasCond* pPart, CWnd* pParent);
    ~CDegasCondEditor() override;

    int OnFileChosen(zEvent* pEvt);
    int OnSetPointCommitted(zEvent* pEvt);
    int OnUnitOrPortChanged(zEvent* pEvt);

    CFileSelectComboField* GetFileCombo() const { return m_pFileCombo; }
    CDegasTableEditor* GetGrid() const { return m_pGrid; }
    bool IsGridReadOnly() const { return m_bGridReadOnly; }
    CZVComboBoxField* GetUnitCombo() const { return m_pUnitCombo; }
    CZVComboBoxField* GetPortCombo() const { return m_pPortCombo; }
    CZVRadioField* GetBackfillType() const { return m_pBackfillType; }

private:
    CDegasCond* m_pPart;
    CDegasTableEditor* m_pGrid = nullptr;
    CFileSelectComboField* m_pFileCombo = nullptr;
    CZVComboBoxField* m_pUnitCombo = nullptr;
    CZVComboBoxField* m_pPortCombo = nullptr;
    CZVRadioField* m_pBackfillType = nullptr;
    int m_nLastPort = 0;
    bool m_bGridReadOnly = false;
};

class CNoviceDegasCondEditor : public CSubEditor {
public:
    CNoviceDegasCondEditor(CZVBaseView* pView, CDegasCond* pPart, UINT nComboId, UINT nStaticId);
    ~CNoviceDegasCondEditor() override;

    int OnFileChosen(zEvent* pEvt);
    CFileSelectComboField* GetFileCombo() const { return m_pFileCombo; }

private:
    CDegasCond* m_pPart;
    CFileSelectComboField* m_pFileCombo = nullptr;
};
