#pragma once
// Combo boxes that pick an adsorptive from the adsorptive files ("*.ADP") of
// the adsorptive location (names are file attribute 4, formulas attribute 6):
//  - CAdsorptiveComboBox lists the files by name, with the owner's current
//    name first when no file carries it, and hands out the record of the
//    chosen file;
//  - GasComboBox lists the distinct formulas (without regard to case), with
//    a browse entry;
//  - CLocalAdsorptiveCombo is bound to a record: its first entry is the
//    record's own (choosing it changes nothing), then every file, the one
//    of the record's name too; picking a file copies its properties into
//    the record, typed text renames it, and RestoreOwner returns it to the
//    state it had when the combo was made. A file that cannot be read as an
//    adsorptive posts its error and changes nothing.
#include <memory>
#include <vector>

#include "core/DataLocation.h"
#include "core/Str.h"
#include "storage/FileListEntry.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVComboBoxField.h"

class CFileSpec;
class CGasAdsAdsorptiveData;

// The adsorptive files (extension ".ADP" in any case) of the adsorptive
// folder, in the order the file lists give them.
std::vector<CFileSpec> ListAdsorptiveFiles();

class CAdsorptiveComboBox : public CZVComboBoxField {
public:
    CAdsorptiveComboBox(UINT nID, const CStr& strCurrentName);
    ~CAdsorptiveComboBox() override;

    bool Attach(CZVBaseView* pView) override;
    void UpdateFromValue() override;
    // Lists the files; the last file named `strCurrentName` is selected,
    // or a first item of the name itself (data -1) when no file has it.
    void Fill(const CStr& strCurrentName);
    // The record of the selected file (owned by the combo), or null for the
    // first item and for a file that is no valid adsorptive.
    CGasAdsAdsorptiveData* GetSelectedAdsorptive();
    bool HasNoFile();
    const std::vector<SFileListEntry>& GetEntries() const { return m_Entries; }

private:
    struct SItem {
        CStr strText;
        LONG nData;
        bool bSelected;
    };
    void AddItems();

    std::vector<SFileListEntry> m_Entries;
    std::vector<SItem> m_Items;
    std::unique_ptr<CGasAdsAdsorptiveData> m_pPicked;
    int m_nChosen = -1;
};

// Formulas in order, each once (compared without regard to case).
class GasList {
public:
    // 0 when an equal text is held already, else appended and 1.
    int AddUnique(const CStr& strText);
    int GetCount() const { return static_cast<int>(m_Texts.size()); }
    // The text at the index, or the empty text past the end.
    const CStr& GetAt(int nIndex) const;

private:
    std::vector<CStr> m_Texts;
    CStr m_Empty;
};

class GasComboBox : public CComboAddBrowseCtrl {
public:
    // The formulas of the adsorptive files; the one equal to the current
    // formula (without regard to case) is selected.
    GasComboBox(UINT nID, const CStr& strCurrentFormula);
    // The same over a given list; no folder is read.
    GasComboBox(UINT nID, const GasList& list, const CStr& strCurrentFormula);
    ~GasComboBox() override;

    bool Attach(CZVBaseView* pView) override;
    void UpdateFromValue() override;
    // Added only when the list takes the text; -1 otherwise.
    int AddItem(const CStr& strText, LONG nData, bool bSelect) override;
    void LoadFormulas(const CStr& strFolder);
    const GasList& GetGasList() const { return m_List; }

private:
    void AddFormulaItems();

    GasList m_List;
    GasList m_Shown;
    int m_nChosen = -1;
    CStr m_strFormula;
    CStr m_strBound;
};

class CLocalAdsorptiveCombo : public CComboAddBrowseCtrl {
public:
    CLocalAdsorptiveCombo(UINT nID, CGasAdsAdsorptiveData* pRecord);
    ~CLocalAdsorptiveCombo() override;

    // The bound record as it was when the combo was made.
    void RestoreOwner();
    // With the flag a pick also replaces the record's fluid-property model.
    void SetResetModelOnPick(bool bReset) { m_bResetModel = bReset; }
    bool GetResetModelOnPick() const { return m_bResetModel; }

    bool Attach(CZVBaseView* pView) override;
    void UpdateFromValue() override;
    bool OnSelChange() override;
    bool Commit() override;
    bool Refresh(bool bForce) override;
    void StoreSelection() override;
    // The typed text becomes the record's name.
    void CommitText();
    void Fill();
    // Copies the adsorptive of the file into the record; false (with the
    // file's error posted) when the file holds no readable adsorptive.
    bool PickFile(const CFileSpec& spec);

private:
    CGasAdsAdsorptiveData* m_pRecord;
    std::unique_ptr<CGasAdsAdsorptiveData> m_pLocalCopy;
    CStr m_strName;
    bool m_bResetModel = false;
};
