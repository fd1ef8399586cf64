#pragma once
// The editors of a sample tube. CSampleTubeEditor is the full form on the
// form of the tube's mode (11123 geometry, 11790 entered free space, 11792
// and 11793 the mode-1 forms), with a picker that loads the tube from
// another tube file. CSampleTubeDataEditor is the group of the tube values
// on such a form; CNoviceSampleTubeEditor the picker alone, for forms that
// embed it; CSampleTubeSystemDataEditor the twelve stem volumes.
//
// The import button of the entered-free-space forms takes the warm and cold
// free space and the non-ideality factor that an analysed sample's
// collected data yield. A sample that does not open, like a cancelled
// chooser, changes nothing.
#include "core/FileSpec.h"
#include "ui/Editor.h"
#include "ui/SubEditor.h"

class CFileSelectComboField;
class CSampleTube;
class CSampleTubeData;
class CSampleTubeSystemData;
class CZVBaseView;
struct zEvent;

enum : UINT {
    IDD_TUBE_GEOMETRY = 11123,
    IDD_TUBE_ENTERED = 11790,
    IDD_TUBE_MODE1_1034 = 11792,
    IDD_TUBE_MODE1 = 11793,
    IDC_TUBE_NOVICE = 101,
    IDC_TUBE_STEM_FIRST = 102,
    IDC_TUBE_STEM_LAST = 104,
    IDC_TUBE_VOLUME = 105,
    IDC_TUBE_FLAG1 = 106,
    IDC_TUBE_FLAG2 = 107,
    IDC_TUBE_WARM = 110,
    IDC_TUBE_COLD = 111,
    IDC_TUBE_NONIDEALITY = 112,
    IDC_TUBE_SEAL_FIRST = 113,
    IDC_TUBE_SEAL_LAST = 115,
    IDC_TUBE_IMPORT = 116,
    IDC_TUBE_SYSTEM_FIRST = 200,
    IDC_TUBE_SYSTEM_LAST = 225,
    IDC_TUBE_STEM_VOLUME_FIRST = 201,
    IDC_TUBE_PICKER = 11781,
    IDS_TUBE_IMPORT_TITLE = 3853,
    IDS_TUBE_IMPORT_BUTTON = 4820,
    IDS_TUBE_SEAL_ALT = 9546,
};

class CSampleTubeDataEditor : public CSubEditor {
public:
    // The fields the form (by the tube mode) and the file's capabilities
    // call for.
    CSampleTubeDataEditor(CSampleTubeData* pData, CZVBaseView* pView);
    ~CSampleTubeDataEditor() override;

    // Button 116: a sample chosen by the user gives the free space.
    int OnImportFreeSpace(zEvent* pEvt);
    // The import from that sample file; false when it did not open.
    bool ImportFreeSpaceFrom(const CFileSpec& spec);
    // Whether the twelve stem volumes were made.
    bool HasSystemFields() const { return m_bSystemFields; }

private:
    CSampleTubeData* m_pData;
    bool m_bSystemFields = false;
};

class CSampleTubeSystemDataEditor : public CSubEditor {
public:
    CSampleTubeSystemDataEditor(CSampleTubeSystemData* pData, CZVBaseView* pView);
    ~CSampleTubeSystemDataEditor() override;

private:
    CSampleTubeSystemData* m_pData;
};

class CNoviceSampleTubeEditor : public CSubEditor {
public:
    CNoviceSampleTubeEditor(CZVBaseView* pView, CSampleTube* pTube, UINT nControlId);
    ~CNoviceSampleTubeEditor() override;

    // The picker shows the text (the tube's description after an embedded
    // editor closed).
    void SetText(const CStr& text);
    int OnFileChosen(zEvent* pEvt);
    CFileSelectComboField* GetPicker() const { return m_pPicker; }

private:
    CSampleTube* m_pTube;
    CFileSelectComboField* m_pPicker = nullptr;
};

// The file of an edited part, kept before the editor base registers for it.
struct SEditedFileSpec {
    CFileSpec m_EditedFileSpec;
};

class CSampleTubeEditor : private SEditedFileSpec, public CZVIEditor {
public:
    // pParent is the file frame (a CContainer) or any other window.
    CSampleTubeEditor(UINT nFormId, CSampleTube* pTube, CWnd* pParent);
    ~CSampleTubeEditor() override;

    int OnFileChosen(zEvent* pEvt);
    CSampleTubeDataEditor* GetDataEditor() const { return m_pDataEditor; }
    CFileSelectComboField* GetPicker() const { return m_pPicker; }

private:
    CSampleTube* m_pTube;
    CSampleTubeDataEditor* m_pDataEditor = nullptr;
    CFileSelectComboField* m_pPicker = nullptr;
};

// Loads the tube from the picker's file; on success the view shows the new
// values and is marked modified, on failure the file's error is posted.
// False when nothing was chosen or the load failed.
bool LoadTubeFromPicker(CSampleTube& tube, CFileSelectComboField& picker, CZVBaseView& view, bool bWholeFrame);
