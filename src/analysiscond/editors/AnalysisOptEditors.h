#pragma once
// The editors of the equilibration and backfill options. Each binds only
// the controls its form has, so one editor serves the forms of every
// instrument family; capability codes of the file choose formats and rules.
#include <functional>
#include <vector>

#include "analysiscond/editors/OptionEditors.h"
#include "core/Str.h"

class CDegasTableEditor;
class CEquilIntTableEditor;
class CGasAdsAnalysisPrep;
class CGasAdsAnalysisBackf;
class CGasAdsAnalysisEquil;
class CLocalAdsorptiveCombo;
class CZVCheckField;
class CZVComboBoxField;

enum : UINT {
    IDD_ANL_PREP = 11102,
    IDD_ANL_PREP_1030 = 2404,
    IDD_ANL_PREP_1051 = 12505,
    IDC_PREP_FAST_EVAC = 11671,
    IDC_PREP_RATE = 11672,
    IDC_PREP_EVAC_TIME = 11601,
    IDC_PREP_UNRESTRICTED = 11675,
    IDC_PREP_VACUUM = 11615,
    IDC_PREP_TIMED_STEP = 11611,
    IDC_PREP_TIMED_DURATION = 11612,
    IDC_PREP_ADDITIONAL = 11620,
    IDC_PREP_BACKFILL = 12506,
    IDC_PREP_GAS_PICKER = 12507,
    IDC_PREP_HEATING = 12509,
    IDC_PREP_HEATING_TABLE = 102,
    IDC_PREP_TARGET_TEMP = 204,
    IDC_PREP_MANTLE_RATE = 201,
    IDC_PREP_HOLD_PRESSURE = 228,
    IDC_PREP_ELEVATOR_FIRST = 12511,
    IDC_PREP_ELEVATOR_LAST = 12513,
    IDD_ANL_EQUIL = 11104,
    IDD_ANL_EQUIL_TABLE = 11156,
    IDD_ANL_BACKF = 11105,
    IDD_ANL_BACKF_ADSORPTIVE = 16660,
    IDC_EQUIL_INTERVAL = 11601,
    IDC_EQUIL_METHOD_FIRST = 11607,
    IDC_EQUIL_METHOD_LAST = 11610,
    IDC_EQUIL_TIME = 11604,
    IDC_EQUIL_TIME_UNITS = 11606,
    IDC_EQUIL_TIME_LABEL = 11605,
    IDC_EQUIL_TABLE = 11700,
    IDC_BACKF_FIRST = 11704,
    IDC_BACKF_TERM = 11705,
    IDC_BACKF_GAS_LIST = 11706,
    IDC_BACKF_GAS_LABEL = 11707,
    IDC_BACKF_GAS_PICKER = 12661,
    IDS_BACKF_CLEAR_QUESTION = 8452,
};

class CGasAdsAnalysisPrepEditor : public COptionEditorBase {
public:
    CGasAdsAnalysisPrepEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsAnalysisPrep* pBlock, CWnd* pParent,
                              const CFileSpec* pFileSpec);

    void RefreshFromInterface() override;
    // The heating-ramp grid is editable and the target temperature, mantle
    // rate and hold pressure enabled exactly while heating is on.
    int OnHeatingClicked(zEvent* pEvt);

    CDegasTableEditor* GetHeatingTable() const { return m_pHeatingTable; }

private:
    void ApplyHeatingRule();

    CGasAdsAnalysisPrep* m_pBlock;
    CDegasTableEditor* m_pHeatingTable = nullptr;
    CLocalAdsorptiveCombo* m_pPicker = nullptr;
    CZVField* m_pHeatingFields[3] = {};
};

class CGasAdsAnalysisEquilEditor : public COptionEditorBase {
public:
    CGasAdsAnalysisEquilEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsAnalysisEquil* pBlock,
                               CWnd* pParent, const CFileSpec* pFileSpec, bool bAbsolute);

    // Hands the flag to the grid (which rebuilds) and shows the delay
    // controls only for relative pressures.
    void SetAbsolutePressure(bool bAbsolute);
    bool IsAbsolutePressure() const { return m_bAbsolute; }
    CEquilIntTableEditor* GetTableEditor() const { return m_pTable; }

private:
    CGasAdsAnalysisEquil* m_pBlock;
    CEquilIntTableEditor* m_pTable = nullptr;
    bool m_bAbsolute;
};

// The names the backfill gas list offers: "He", the block's gas unless it
// is helium, then each adsorptive file's name; empty names and names
// already listed (in any case) are left out.
std::vector<CStr> BackfillGasNames(const CStr& strBlockGas, const std::vector<CStr>& fileNames);
// The names of the adsorptive files of the adsorptive folder: each file's
// name attribute, or, where it is empty, the adsorptive name read from the
// record. Files are only read: a name never rewrites a file.
std::vector<CStr> AdsorptiveFileNames();

class CGasAdsAnalysisBackfEditor : public COptionEditorBase {
public:
    CGasAdsAnalysisBackfEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsAnalysisBackf* pBlock,
                               CWnd* pParent, const CFileSpec* pFileSpec);

    void RefreshFromInterface() override;

    int OnFirstBackfillClicked(zEvent* pEvt);
    int OnTermBackfillClicked(zEvent* pEvt);
    int OnGasSelected(zEvent* pEvt);

    CZVComboBoxField* GetGasList() const { return m_pGasList; }

private:
    // The picker follows the termination flag unless the state holds bit 2.
    void ApplyPickerRule();

    CGasAdsAnalysisBackf* m_pBlock;
    CZVCheckField* m_pFirst = nullptr;
    CZVCheckField* m_pTerm = nullptr;
    CLocalAdsorptiveCombo* m_pPicker = nullptr;
    CZVComboBoxField* m_pGasList = nullptr;
};
