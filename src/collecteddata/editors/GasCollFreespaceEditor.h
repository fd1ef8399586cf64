#pragma once
// The form of the free space of a sample's collected data: the free-space
// mode, the entered warm and cold free space, the measured values, the
// port-volume offset, the non-ideality factor and the choice between that
// factor and the fluid-property data, with the import and export of
// fluid-property files ("*.FPI"). The interactive isotherm editor derives
// from it and recomputes in OnFreeSpaceChanged.
//
// Forms: 12155, 12161 (with the port-volume offset) and 12162, the full
// form of capability-1032 families (eight modes, the entered cold value a
// plain correction from -10 to 10, no warm value, method or file controls).
//
// An import reads the file into a copy of the model; the collected data's
// model and file text change only when the file is accepted (statuses 0 to
// 2). A failed export says why.
#include <memory>
#include <vector>

#include "analysiscond/editors/OptionEditors.h"
#include "core/Str.h"

class CGasAdsCollectedData;
class CGasCollFreespace;
class CZVRadioField;
class CZVStaticField;
struct zEvent;
namespace NZVActionField {
struct SEnableIf;
}

enum : UINT {
    IDD_COLL_FREESPACE = 12155,
    IDD_COLL_FREESPACE_PORT = 12161,
    IDD_COLL_FREESPACE_FULL = 12162,
    IDC_FS_MODE_FIRST = 100,
    IDC_FS_MODE_LAST = 104,
    IDC_FS_MODE_LAST_FULL = 107,
    IDC_FS_WARM = 108,
    IDC_FS_COLD = 111,
    IDC_FS_MEASURED_COLD = 115,
    IDC_FS_MEASURED_WARM = 116,
    IDC_FS_NONIDEALITY = 118,
    IDC_FS_PORT_VOLUME = 137,
    IDC_FS_FLUID_FILE = 11940,
    IDC_FS_IMPORT = 11941,
    IDC_FS_EXPORT = 11942,
    IDC_FS_BY_MODEL = 11943,
    IDC_FS_BY_FACTOR = 11944,
    IDC_FS_MODEL_IN_USE = 11945,
    IDS_FS_IMPORT_TITLE = 8190,
    IDS_FS_EXPORT_TITLE = 8191,
    IDS_FS_STATUS_FIRST = 8199,   // status 1; status n gives 8198 + n
    IDS_FS_METHOD_WARNING = 8281,
    IDS_FS_MEASURED_WARM = 24027,
    IDS_FS_MEASURED_COLD = 24028,
    IDS_FS_MEASURED_WARM_HIGH = 24030,
    IDS_FS_MEASURED_COLD_HIGH = 24031,
    IDS_FS_WARM_CAPTION_HIGH = 24032,
    IDS_FS_COLD_CAPTION_HIGH = 24033,
};

class CGasCollFreespaceEditor : public COptionEditorBase {
public:
    // The text of a value that was not measured.
    static constexpr const char16_t* kNotMeasured = u"    ---  ";

    CGasCollFreespaceEditor(UINT nTemplateId, CGasCollFreespace* pPart, CWnd* pParent,
                            const CFileSpec* pFileSpec = nullptr);
    // On a form of its own (nTemplateId) that holds the controls of the
    // free-space form nLayoutId among others: the isotherm's interactive
    // editor.
    CGasCollFreespaceEditor(UINT nTemplateId, UINT nLayoutId, CGasCollFreespace* pPart, CWnd* pParent,
                            const CFileSpec* pFileSpec = nullptr);
    ~CGasCollFreespaceEditor() override;

    bool AttachFields() override;
    void UpdateMeasuredTexts();
    void UpdateFileNameText();
    // Modes 0, 1, 3 and 6 become unavailable (entered data).
    void RestrictModeButtons();
    // Called after every change made in the form; nothing here.
    virtual void OnFreeSpaceChanged();

    // The import and export buttons: the file chooser, then the path.
    int ImportFluidPropertyFile(zEvent* pEvt);
    int ExportFluidPropertyFile(zEvent* pEvt);
    // Reads the file into a copy of the model and takes it over when the
    // status is 0 to 2; statuses 1 to 10 post their text. True when taken.
    bool ImportFluidPropertyPath(const CStr& path);
    // Writes the model; a failed write posts its text. Nothing for an
    // empty model. The writer's status (0 when nothing was written).
    int ExportFluidPropertyPath(const CStr& path);

    int OnModeClicked(zEvent* pEvt);
    int OnValueCommitted(zEvent* pEvt);
    int OnMethodClicked(zEvent* pEvt);
    int OnModelInUseClicked(zEvent* pEvt);

    bool IsFullForm() const { return m_bFullForm; }
    CZVRadioField* GetModeField() const { return m_pModeField; }
    CGasCollFreespace* GetPart() const { return m_pPart; }
    // The text of the measured value: its edit text, or the dashes.
    static CStr MeasuredText(bool bMeasured, double dValue);

private:
    // The availability of the mode buttons by the measured flags, the
    // mode-1 marker and the linked tube.
    void ApplyModeButtons();
    CGasAdsCollectedData* Data() const;
    void PostStatus(int nStatus, const CStr& path) const;
    void SetControlText(UINT nID, const CStr& text);

    CGasCollFreespace* m_pPart;
    CZVRadioField* m_pModeField = nullptr;
    CZVRadioField* m_pMethodField = nullptr;
    CZVField* m_pWarmField = nullptr;
    CZVField* m_pColdField = nullptr;
    CZVField* m_pNonIdealityField = nullptr;
    CZVStaticField* m_pColdText = nullptr;
    CZVStaticField* m_pWarmText = nullptr;
    CZVField* m_pExportButton = nullptr;
    std::vector<std::shared_ptr<NZVActionField::SEnableIf>> m_Rules;
    double m_dPlainCold = 0.0;
    bool m_bFullForm = false;
    bool m_bLaidOut = false;
};
