#pragma once
// The editors of a service test's conditions (form 1052) and report
// options (form 1054), also the windows of conditions and report-options
// files: the title, a load button (another file's content into the part),
// a save-as button, and the content's own field group (the step script's
// sub-editor; the report list's CScrRptListSubEdit). The report options
// add an import button that appends another file's reports.
#include "core/FileSpec.h"
#include "servicetest/ScrSideRecordPart.h"
#include "ui/Editor.h"
#include "ui/SubEditor.h"

class CScrAnalysisCond;
class CScrReportOpt;
class CScrRptListSubEdit;
class CFileSelectComboField;
class CZVButtonField;
class CZVFormView;
struct zEvent;

enum : UINT {
    IDD_SCR_CONDITIONS = 1052,
    IDD_SCR_REPORT_OPTIONS = 1054,
    IDC_SCR_CONDITIONS_TITLE = 1500,
    IDC_SCR_OPTIONS_TITLE = 1512,
    IDC_SCR_PART_LOAD = 1661,
    IDC_SCR_PART_IMPORT = 1662,
    IDC_SCR_PART_SAVE = 1663,
    IDC_SCR_CONDITIONS_COMBO = 1501,
    IDC_SCR_OPTIONS_COMBO = 1513,
};

// The file of the edited part, kept before the editor base registers.
struct SScrEditedFile {
    CFileSpec m_EditedFile;
};

class CScrPartEditor : private SScrEditedFile, public CZVIEditor {
public:
    // Content into the part from another file (load mode 3): the views
    // refreshed and the editor modified; false, the file's error posted,
    // when it fails.
    bool LoadFrom(const CFileSpec& spec);
    // The part saved as that file; false, message 4402 posted and the
    // editor marked modified, when it fails.
    bool SaveAs(const CFileSpec& spec);

    int OnLoad(zEvent*);
    int OnSave(zEvent*);

protected:
    CScrPartEditor(UINT nFormId, CScrSideRecordPart* pPart, CWnd* pParent);
    ~CScrPartEditor() override;

    // The title field, the load button under its state mask and the save
    // button.
    void AddCommonFields(UINT nTitleId, WORD nTitleMask, WORD nLoadMask);
    CZVButtonField* MakeButton(UINT nID, int (CScrPartEditor::*handler)(zEvent*));
    // The chooser over the part's own files (and service-test files when
    // asked); an empty spec when cancelled.
    CFileSpec Choose(LONG nPreset, UINT nTitleId, UINT nButtonId, const CStr& mask, bool bTestFiles);
    virtual CStr GetFileMask() const = 0;
    virtual UINT GetLoadTitleId() const = 0;
    virtual UINT GetSaveTitleId() const = 0;

    CScrSideRecordPart* m_pPart;
};

class CScrAnalysisCondEditor : public CScrPartEditor {
public:
    CScrAnalysisCondEditor(CScrAnalysisCond* pConditions, CWnd* pParent);
    ~CScrAnalysisCondEditor() override;
    // The script's field group (none until the script editor is installed).
    void* GetScriptEditor() const { return m_pScriptEditor; }

protected:
    CStr GetFileMask() const override;
    UINT GetLoadTitleId() const override { return 4422; }
    UINT GetSaveTitleId() const override { return 4428; }

private:
    CScrAnalysisCond* m_pConditions;
    void* m_pScriptEditor = nullptr;
};

class CScrReportOptEditor : public CScrPartEditor {
public:
    CScrReportOptEditor(CScrReportOpt* pOptions, CWnd* pParent);
    ~CScrReportOptEditor() override;

    CScrRptListSubEdit* GetListEditor() const { return m_pList; }
    // Appends the reports of another report-options (or service-test)
    // file; false, the file's open error posted, when it cannot be read.
    bool ImportFrom(const CFileSpec& spec);
    int OnImport(zEvent*);

protected:
    CStr GetFileMask() const override;
    UINT GetLoadTitleId() const override { return 4426; }
    UINT GetSaveTitleId() const override { return 4429; }

private:
    CScrReportOpt* m_pOptions;
    CScrRptListSubEdit* m_pList = nullptr;
};

// The novice view's group of a test's conditions or report options: a
// combo of the part's files in the current data location, bound to the
// part's title (browsing allowed; disabled under state bits 3); picking one
// loads it into the part. Then the content's own field group: the step
// script's (not read-only) or the report list's.
class CScrPartNoviceSubEditor : public CSubEditor {
public:
    // Conditions: combo 1501 and the script's field group.
    CScrPartNoviceSubEditor(CZVFormView* pView, CScrAnalysisCond* pConditions);
    // Report options: combo 1513 and the report list's field group.
    CScrPartNoviceSubEditor(CZVFormView* pView, CScrReportOpt* pOptions);
    ~CScrPartNoviceSubEditor() override;

    CFileSelectComboField* GetCombo() const { return m_pCombo; }
    CScrRptListSubEdit* GetListEditor() const { return m_pList; }
    // The chosen file into the part: the view refreshed and modified; the
    // file's error posted when it fails.
    bool LoadChosen(const CFileSpec& spec);
    int OnChosen(zEvent*);

private:
    void AddCombo(UINT nID, const CStr& mask);

    CZVFormView* m_pView;
    CScrSideRecordPart* m_pPart;
    CFileSelectComboField* m_pCombo = nullptr;
    CScrRptListSubEdit* m_pList = nullptr;
};
