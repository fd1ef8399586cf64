#pragma once
// The user-diagnostic form of a service-test window's file selection (form
// 2126): the diagnostic template chosen from the template folder (1668),
// its free text (1117), option number (1670) and, with its option flag,
// string 4508 (1669); the name of the new test file made from it (1141);
// the operator's name (1043); and the report destination edited in place
// (CDiagReportDestSubEditor: kind 1358 "Preview", "Print", "File", copies
// 1452/2154, file name 1443, report check box 1460; a clear check box greys
// the kind, the copies and the file name; Print enables only the copies,
// File only the file name).
//
// User-interface thread only.
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "reportui/reportout/ReportDestEditors.h"
#include "ui/ZVFormView.h"

class CServiceTestSelectSamplesState;
class CServiceTestWizard;
class CZVComboBoxField;
class CZVStaticField;
class CZVTextEditField;

class CDiagReportDestSubEditor : public CReportDestSubEditor {
public:
    enum : UINT { IDC_KIND = 1358, IDC_COPIES_SPIN = 1452, IDC_COPIES = 2154, IDC_FILE = 1443, IDC_REPORT = 1460 };

    CDiagReportDestSubEditor(CZVBaseView* pView, CReportDest* pDest);
    ~CDiagReportDestSubEditor() override;

    // The report check box: it enables the kind, the copies and the file.
    void AddReportCheckBox();
    int OnKindSelected(zEvent* pEvent);
    int OnReportFlagClicked(zEvent* pEvent);
    int OnFileCommitted(zEvent* pEvent);
    // The fields' enabling follows the report flag and the kind (not the
    // base's rules).
    void Refresh() override;
    void UpdateControls() override;

    CZVComboBoxField* GetKindCombo() const { return m_pKindCombo; }
    CZVTextEditField* GetFileField() const { return m_pFile; }
    CZVCheckField* GetReportCheck() const { return m_pCheck; }

private:
    CZVComboBoxField* m_pKindCombo = nullptr;
    CZVTextEditField* m_pFile = nullptr;
    CStr m_strPath;
};

class CDiagSelectPage : public CZVFormView {
public:
    static constexpr UINT IDD = 2126;
    enum : UINT {
        IDC_TEMPLATE = 1668,
        IDC_NEW_NAME = 1141,
        IDC_OPERATOR = 1043,
        IDC_FREE_TEXT = 1117,
        IDC_OPTION_NUMBER = 1670,
        IDC_OPTION_TEXT = 1669,
    };
    static constexpr UINT IDS_OPTION_SET = 4508;

    CDiagSelectPage(CWnd* pFrame, CServiceTestSelectSamplesState* pState, CServiceTestWizard* pWizard);
    ~CDiagSelectPage() override;

    int OnTemplateSelected(zEvent* pEvent);
    // The operator field's text into the state.
    void StoreOperatorText();

    // The template folder of the program (the file type keyed
    // "ScriptTemplateDirectoryInfo"); a folder set here takes its place
    // where the program has no file types.
    static CStr GetTemplateFolder();
    static void SetTemplateFolder(const CStr& strFolder);

    CZVComboBoxField* GetTemplateCombo() const { return m_pTemplates; }
    CDiagReportDestSubEditor* GetDestEditor() const { return m_pDest; }
    const std::vector<CFileSpec>& GetTemplateFiles() const { return m_Files; }
    CStr GetNewNameText() const;
    CStr GetControlText(UINT nId) const;

private:
    CServiceTestSelectSamplesState* m_pState;
    CServiceTestWizard* m_pWizard;
    CZVComboBoxField* m_pTemplates = nullptr;
    CZVStaticField* m_pNewName = nullptr;
    CZVTextEditField* m_pOperator = nullptr;
    CDiagReportDestSubEditor* m_pDest = nullptr;
    CStr m_strOperator;
    std::vector<CFileSpec> m_Files;
};
