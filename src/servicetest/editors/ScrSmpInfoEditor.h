#pragma once
// CScrSmpInfoEditor (form 1051): the information part of a service test.
// Over the sample-information editor's fields (the prompts and the
// comments) it adds: 1664 add a log entry (when the part has the test's
// log), 1661 load the test's information, conditions and report options
// from another service-test file (disabled under state bits 7), 1663 save
// the test under another name, 504 the short code text (at most 2
// characters; state bits 7), 1669 the option flag and 1670 the option
// number (1 to 5000). Prompt 3 is not shown.
#include "core/FileSpec.h"
#include "sample/editors/SmpInfoEditors.h"
#include "servicetest/ScrTestFileParts.h"

class CScrSampleInfo;
class CZVButtonField;

enum : UINT {
    IDD_SCR_SMPINFO = 1051,
    IDC_SCR_LOG_ENTRY = 1664,
    IDC_SCR_LOAD_TEST = 1661,
    IDC_SCR_SAVE_TEST = 1663,
    IDC_SCR_SHORT_CODE = 504,
    IDC_SCR_SHORT_CODE_LABEL = 503,
    IDC_SCR_OPTION_FLAG = 1669,
    IDC_SCR_OPTION_NUMBER = 1670,
    IDS_SCR_LOAD_TITLE = 4420,
    IDS_SCR_SAVE_TITLE = 4427,
    IDS_SCR_LOAD_BUTTON = 4820,
    IDS_SCR_SAVE_BUTTON = 4812,
    IDS_SCR_SAVE_FAILED = 4402,
    // The information's fields in the novice view of a test file.
    IDC_SCR_NOVICE_TEST = 1012,
    IDC_SCR_NOVICE_TEST_LABEL = 1000,
    IDC_SCR_NOVICE_OPERATOR = 1043,
    IDC_SCR_NOVICE_OPERATOR_LABEL = 1031,
    IDC_SCR_NOVICE_PROMPT3 = 1066,
    IDC_SCR_NOVICE_PROMPT3_LABEL = 1056,
};

class CScrSmpInfoEditor : public SmpInfoEditorBase {
public:
    static constexpr WORD kLoadStateMask = 7;

    CScrSmpInfoEditor(CScrSampleInfo* pInfo, CWnd* pParent, CCoordSubset* pTestFile, CScrTestFileParts* pParts);
    ~CScrSmpInfoEditor() override;

    // The load and save paths behind the two buttons, after the chooser.
    bool LoadTestFrom(const CFileSpec& spec);
    bool SaveTestAs(const CFileSpec& spec);

    int OnLogEntry(zEvent*);
    int OnLoadTest(zEvent*);
    int OnSaveTest(zEvent*);

private:
    CZVButtonField* MakeButton(UINT nID, int (CScrSmpInfoEditor::*handler)(zEvent*));
    // The chooser over service-test files; an empty spec when cancelled.
    CFileSpec ChooseTestFile(LONG nPreset, UINT nTitleId, UINT nButtonId);

    CScrSampleInfo* m_pScrInfo;
    CScrTestFileParts* m_pParts;
};

// The novice view's group of a test's information: the test (1012, at most
// 51 characters) and the operator (1043, at most 41) under their captions
// (1000, 1031), the short code (504, at most 3); prompt 3 (1066, 1056) is
// hidden when the view has it.
class CScrSmpInfoNoviceGroup : public CSubEditor {
public:
    CScrSmpInfoNoviceGroup(CZVBaseView* pView, CScrSampleInfo& info);
    ~CScrSmpInfoNoviceGroup() override;
};
