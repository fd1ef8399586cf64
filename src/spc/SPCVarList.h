#pragma once
// The process-control variable list (record code 575 of the process-control
// data file): the variables the user chose, after the empty variable that
// always stands at index 0 for "none". Reports keep indexes into this list.
//
// Record (version 1 after the version byte): the variable table's stored
// form (its own version byte 1, u16 count, per slot a 16-bit empty flag and
// an 18-byte variable record).
#include <memory>

#include "spc/SPCVariable.h"
#include "storage/CoordSubset.h"

class CWnd;
class CZVField;
class CBaseSPCVarList;

// The chooser that edits a list; true when the user closed it with OK.
using SPCVarListEditor = bool (*)(CWnd* pParent, CBaseSPCVarList& list);
// The combo box that shows a list's variables by their list-box titles and
// keeps the chosen index in *pIndex.
using SPCVarComboBoxCreator = CZVField* (*)(const CBaseSPCVarList& list, UINT nID, int* pIndex);
// The windows of the variable lists, installed whole by the editors
// (spc/editors) in one call; the seam "SPC variable list editors" names
// each member still empty.
struct SSPCVarListEditors {
    SPCVarListEditor pEditor = nullptr;
    SPCVarComboBoxCreator pComboBoxCreator = nullptr;
};
void SetSPCVarListEditors(const SSPCVarListEditors& editors);

class CBaseSPCVarList : public CCoordSubset {
public:
    enum : WORD { kDataId = 575 };

    // The list as a part of the data file, read from it (its defaults when
    // the file does not hold it or it cannot be read).
    CBaseSPCVarList(CFileManager* pManager, const CFileSpec& fileSpec, std::unique_ptr<CSPCVarTable> table);
    // A list bound to no file holding `table`.
    CBaseSPCVarList(CFileManager* pManager, std::unique_ptr<CSPCVarTable> table);
    ~CBaseSPCVarList() override;

    WORD GetCode() const override { return kDataId; }
    WORD GetDataID() const { return kDataId; }
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // Lets a report of the data file write its own record beside the list
    // while the list holds the file; everything else as every part.
    int RespondToRequest(const SEventSourceKey& key, CBaseRequest& request) override;

    // A new list of the same class, bound to no file, holding a clone of
    // the table.
    virtual std::unique_ptr<CBaseSPCVarList> Copy() const;
    virtual std::unique_ptr<CBaseSPCVariable> CreateVariable() const;
    // Runs the variable chooser on the list: false here.
    virtual bool EditList(CWnd* pParent);
    // A new combo box of this list on control nID, bound to *pIndex, for
    // the caller to register with its view; null without an installed
    // creator.
    CZVField* GetComboBox(UINT nID, int* pIndex) const;

    // Index of the first variable with `id`, or -1.
    int Find(short id) const;
    // Only the empty variable stays.
    void ClearList() { SetDefaults(); }
    void AddVariable(const CBaseSPCVariable& variable) { m_pTable->Append(variable.Clone()); }
    WORD GetCount() const { return m_pTable->GetCount(); }
    CBaseSPCVariable* GetItem(WORD index) const { return m_pTable->GetItem(index); }
    const CSPCVarTable& GetTable() const { return *m_pTable; }

private:
    std::unique_ptr<CSPCVarTable> m_pTable;
};

class CRirOveSPCVarList : public CBaseSPCVarList {
public:
    CRirOveSPCVarList(CFileManager* pManager, const CFileSpec& fileSpec);
    explicit CRirOveSPCVarList(CFileManager* pManager, std::unique_ptr<CSPCVarTable> table = nullptr);
    ~CRirOveSPCVarList() override;

    std::unique_ptr<CBaseSPCVarList> Copy() const override;
    std::unique_ptr<CBaseSPCVariable> CreateVariable() const override;
    // The installed chooser; false without one.
    bool EditList(CWnd* pParent) override;
};
