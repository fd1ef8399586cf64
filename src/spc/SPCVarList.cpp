/*
 * Keeps the chosen variables as one record of the data file: the table stores the slots, and the
 * list adds the file binding, the empty first entry and the class of new variables. The windows
 * are reached through one shared pair of function pointers, which must be installed before
 * EditList or GetComboBox can deliver anything. A copy clones the table, so it shares no variable
 * with its source.
 */
#include "spc/SPCVarList.h"
#include "core/Seams.h"

#include "storage/BaseRequest.h"
#include "storage/Hub.h"

namespace {
SSPCVarListEditors g_Editors;
}

// Replaces both pointers together; a default SSPCVarListEditors takes both windows out again.
void SetSPCVarListEditors(const SSPCVarListEditors& editors) { g_Editors = editors; }

CZVField* CBaseSPCVarList::GetComboBox(UINT nID, int* pIndex) const
{
    return g_Editors.pComboBoxCreator != nullptr ? g_Editors.pComboBoxCreator(*this, nID, pIndex) : nullptr;
}

bool CBaseSPCVarList::EditList(CWnd*) { return false; }

bool CRirOveSPCVarList::EditList(CWnd* pParent) { return g_Editors.pEditor != nullptr && g_Editors.pEditor(pParent, *this); }

CBaseSPCVarList::CBaseSPCVarList(CFileManager* pManager, const CFileSpec& fileSpec, std::unique_ptr<CSPCVarTable> table)
    : CCoordSubset(pManager, fileSpec, Hub::ACCESS_WRITE, true), m_pTable(std::move(table))
{
    // The table must not be null here. Virtual calls stop at the base class during this
    // constructor, so the empty variable made here is a CBaseSPCVariable even for a derived list.
    CBaseSPCVarList::SetDefaults();
    AttachToFile();
}

CBaseSPCVarList::CBaseSPCVarList(CFileManager* pManager, std::unique_ptr<CSPCVarTable> table)
    : CCoordSubset(pManager), m_pTable(std::move(table))
{
}

CBaseSPCVarList::~CBaseSPCVarList() = default;

void CBaseSPCVarList::SetDefaults()
{
    m_pTable->Clear();
    m_pTable->Append(CreateVariable());
}

// The 1 is the list's own version byte. A list with only the empty variable takes 1 + 3 + 2 + 18 =
// 24 bytes.
DWORD CBaseSPCVarList::GetSize() const { return 1 + m_pTable->GetSize(); }

// Read and Write, not ReadData and WriteData, because the table's own version byte belongs to the
// record.
WORD CBaseSPCVarList::ReadData(std::istream& is) { return m_pTable->Read(is); }

WORD CBaseSPCVarList::WriteData(std::ostream& os) { return m_pTable->Write(os); }

int CBaseSPCVarList::RespondToRequest(const SEventSourceKey& key, CBaseRequest& request)
{
    const SEventSourceKey fileKey = GetFileName();
    // The test for an empty name keeps a list without a file from agreeing to a request with an
    // empty key.
    if (IsValid() && !fileKey.IsEmpty() && key == fileKey && request.GetCode() == CBaseRequest::REQ_ACCESS &&
        request.GetValue() == Hub::ACCESS_WRITE)
        return CBaseZVI::ANSWER_AGREE;
    return CCoordSubset::RespondToRequest(key, request);
}

std::unique_ptr<CBaseSPCVarList> CBaseSPCVarList::Copy() const
{
    return std::make_unique<CBaseSPCVarList>(GetManager(), m_pTable->Clone());
}

std::unique_ptr<CBaseSPCVariable> CBaseSPCVarList::CreateVariable() const { return std::make_unique<CBaseSPCVariable>(); }

int CBaseSPCVarList::Find(short id) const
{
    // Null slots are skipped. Id 0 finds the empty variable at index 0.
    for (WORD i = 0; i < m_pTable->GetCount(); ++i) {
        const CBaseSPCVariable* item = m_pTable->GetItem(i);
        if (item && item->GetId() == id)
            return i;
    }
    return -1;
}

CRirOveSPCVarList::CRirOveSPCVarList(CFileManager* pManager, const CFileSpec& fileSpec)
    : CBaseSPCVarList(pManager, fileSpec, std::make_unique<CRirOveSPCVarTable>())
{
}

CRirOveSPCVarList::CRirOveSPCVarList(CFileManager* pManager, std::unique_ptr<CSPCVarTable> table)
    : CBaseSPCVarList(pManager, table ? std::move(table) : std::make_unique<CRirOveSPCVarTable>())
{
    // The base constructor sets no defaults, so an absent or empty table gets its empty variable
    // here. A table with slots is taken as it is.
    if (GetCount() == 0)
        CBaseSPCVarList::SetDefaults();
}

CRirOveSPCVarList::~CRirOveSPCVarList() = default;

std::unique_ptr<CBaseSPCVarList> CRirOveSPCVarList::Copy() const
{
    return std::make_unique<CRirOveSPCVarList>(GetManager(), GetTable().Clone());
}

std::unique_ptr<CBaseSPCVariable> CRirOveSPCVarList::CreateVariable() const { return std::make_unique<CRirOveSPCVariable>(); }

// This library's seam (core/Seams.h).
const CSeam kSPCVarListSeam("SPC variable list editors", "spc", CSeam::FMissingParts([] {
    return MissingSeamParts({{"pEditor", g_Editors.pEditor != nullptr},
                             {"pComboBoxCreator", g_Editors.pComboBoxCreator != nullptr}});
}));
