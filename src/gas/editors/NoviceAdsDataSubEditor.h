#pragma once
// CNoviceAdsDataSubEditor: the adsorptive in a reduced editor (the sample
// editor's short form): one combo of the adsorptive files that copies the
// chosen file's properties into the record. A file that cannot be loaded
// posts its error and leaves the record as it was.
#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/SubEditor.h"

class CFileSelectComboField;
class CGasAdsAdsorptiveData;
struct zEvent;

class CNoviceAdsDataSubEditor : public CSubEditor {
public:
    CNoviceAdsDataSubEditor(CZVBaseView* pView, CGasAdsAdsorptiveData* pRecord, UINT nControlId);
    ~CNoviceAdsDataSubEditor() override;

    void Refresh() override;
    int OnAdsorptiveFileChosen(zEvent* pEvt);
    // Loads the file into the record; the view is refreshed and marked
    // modified. False (error posted, record unchanged) when it failed.
    bool LoadAdsorptiveFile(const CFileSpec& spec);
    CFileSelectComboField* GetCombo() const { return m_pCombo; }

private:
    CGasAdsAdsorptiveData* m_pRecord;
    CFileSelectComboField* m_pCombo = nullptr;
    CStr m_strName;
};

// Loads the adsorptive file into the record (read mode 3); on failure the
// file's error is posted and the record keeps every value it had.
bool LoadAdsorptiveInto(CGasAdsAdsorptiveData& record, const CFileSpec& spec);
