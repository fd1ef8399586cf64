#pragma once
// The simple window of one script sample (form 1050): the information's,
// the conditions' and the report options' short field groups, and two
// buttons: 1661 loads the test definition (information, conditions, report
// options) from another script sample, off while the sample's state flags
// carry any of the bits 7; 1663 saves the sample under another name.
#include "core/FileSpec.h"
#include "ui/Editor.h"

class CScrSample;
class CWnd;
struct zEvent;

enum : UINT {
    IDD_SCR_SIMPLE_SAMPLE = 1050,
    IDC_SCR_SAMPLE_LOAD = 1661,
    IDC_SCR_SAMPLE_SAVE_AS = 1663,
};

class CScrSimpleSampleEditor : public CZVIEditor {
public:
    CScrSimpleSampleEditor(CScrSample* pSample, CWnd* pParent);
    ~CScrSimpleSampleEditor() override;

    // The definition loaded from the file; false, the file's error told, when
    // the sample refuses it.
    bool LoadFrom(const CFileSpec& spec);
    // Saved as the file; false, with message 4402, when it fails.
    bool SaveAs(const CFileSpec& spec);

    int OnLoad(zEvent*);
    int OnSaveAs(zEvent*);

private:
    CFileSpec Choose(LONG nPreset, UINT nTitleId, UINT nButtonId);

    CScrSample* m_pSample;
    CFileSpec m_EditedFile;
};
