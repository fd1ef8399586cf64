#pragma once
// CGasAdsAdsorptiveDataEditor: the full editor of an adsorptive record in
// its file frame. It shows every property, offers what the capability
// profile of the record's file allows (dosing modes, vapor settings, the
// choice of the non-ideality correction and the fluid-property file), opens
// the saturation-pressure table editor in a child frame and the gas-mixture
// dialog, and imports and exports "*.FPI" fluid-property files.
//
// An imported file changes the record only when it was read: statuses 0
// and 1 (rows of the wrong length, with its message) are accepted; any other
// status posts its message and leaves model, property-file path and
// constants as they were.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/Editor.h"

class CComboAddBrowseCtrl;
class CGasAdsAdsorptiveData;
class CZVButtonField;
class CZVCheckField;
class CZVRadioField;
class CZVStaticField;
template <class T>
class CZVNumericEditField;
struct zEvent;

class CGasAdsAdsorptiveDataEditor : public CZVIEditor {
public:
    // The editor on the template, as a page of the frame when the parent is
    // a file frame, else as a child window of the parent.
    CGasAdsAdsorptiveDataEditor(UINT nTemplateId, CGasAdsAdsorptiveData* pRecord, CWnd* pParent);
    ~CGasAdsAdsorptiveDataEditor() override;

    // A state change of the record (code request 14) also updates the
    // vapor button.
    void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request) override;
    void UpdateAllFields() override;

    void ApplyCapabilityLayout();
    int OnDosingModeChanged(zEvent* pEvt);
    int UpdateVaporTemperatureLimits(zEvent* pEvt);
    int UpdateVaporButton(zEvent* pEvt);
    int OnCompressibilityCorrectionChanged(zEvent* pEvt);
    void UpdatePropertyFileControls();
    int OnAdsorptiveFileChosen(zEvent* pEvt);
    int OnEditPsatTable(zEvent* pEvt);
    int OnEditMixture(zEvent* pEvt);
    void CheckGasList();
    int OnImportPropertyFile(zEvent* pEvt);
    int OnExportPropertyFile(zEvent* pEvt);

    // The record loads itself from the adsorptive file: the frame's views
    // are refreshed and the editor marked modified, or the file's error is
    // posted and nothing changes. True when it loaded.
    bool LoadAdsorptiveFile(const CFileSpec& spec);
    // Steps after the chooser of the import: reads the file into the
    // record's model, judges the status and takes the constants. True when
    // the file was accepted.
    bool ImportPropertyFile(const CStr& path);
    // Posts the message of a status; true when the status accepts.
    static bool ReportImportStatus(int nStatus, const CStr& fileName);

    bool HasCapability(LONG nCode) const;
    CGasAdsAdsorptiveData* GetRecord() const { return m_pRecord; }
    CZVRadioField* GetDosingRadio() const { return m_pDosingRadio; }
    CZVNumericEditField<double>* GetManifoldField() const { return m_pManifold; }
    CZVNumericEditField<double>* GetVaporTemperatureField() const { return m_pVaporTemperature; }
    CZVButtonField* GetMixtureButton() const { return m_pMixtureButton; }
    CComboAddBrowseCtrl* GetFileCombo() const { return m_pFileCombo; }
    bool IsGasListErrorShown() const { return m_bGasListError; }

private:
    void CreateFields();
    bool HasControl(UINT nID) const;
    void SetCheck(CZVCheckField* pCheck, short& flag);
    // Asks the record for its state bits and applies the field-state rules.
    void ApplyRecordState();

    CGasAdsAdsorptiveData* m_pRecord;
    CStr m_strName;
    CZVRadioField* m_pDosingRadio = nullptr;
    CZVNumericEditField<double>* m_pManifold = nullptr;
    CZVRadioField* m_pCorrectionRadio = nullptr;
    CZVCheckField* m_pOption1 = nullptr;
    CZVCheckField* m_pOption2 = nullptr;
    CZVCheckField* m_pVaporOption = nullptr;
    CZVButtonField* m_pMixtureButton = nullptr;
    CZVNumericEditField<double>* m_pVaporTemperature = nullptr;
    CZVNumericEditField<double>* m_pNonIdeality = nullptr;
    CZVNumericEditField<double>* m_pDensity = nullptr;
    CZVNumericEditField<double>* m_pDiameter = nullptr;
    CZVNumericEditField<double>* m_pMolWeight = nullptr;
    CZVNumericEditField<double>* m_pMassFlow = nullptr;
    CComboAddBrowseCtrl* m_pFileCombo = nullptr;
    CZVCheckField* m_pSaturationLock = nullptr;
    CZVCheckField* m_pUseModel = nullptr;
    CZVStaticField* m_pPropertyFile = nullptr;
    CZVButtonField* m_pImport = nullptr;
    CZVButtonField* m_pExport = nullptr;
    CZVButtonField* m_pPsatButton = nullptr;
    bool m_bGasListError = false;
};
