/*
 * Stores one sample's computed values next to the variables they belong to, and tracks through a
 * file attribute whether they are current. m_Variables and m_Values are parallel: AddItem extends
 * both, Clear empties both, and Lookup pairs them by index. MarkClean saves the part and then sets
 * the attribute that IsDirty tests. The maker classes at the end create the values object, with
 * one maker registered for the whole program.
 */
#include "spc/SPCData.h"

#include "core/BinaryIO.h"
#include "spc/SPCRecalculate.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"

// The comparison is exact, so a missing attribute, read as empty text, counts as dirty.
bool IsSPCDataDirty(const CStr& attribute7, WORD variableCount, bool force)
{
    if (force)
        return true;
    return attribute7.ToUtf8() != "Clean" || variableCount == 0;
}

CBaseSPCData::CBaseSPCData(CFileManager* pManager, const CFileSpec& sampleSpec)
    : CCoordSubset(pManager, sampleSpec, Hub::ACCESS_EDIT_SHARED, true)
{
    // Defaults come before AttachToFile, which would otherwise have its loaded values wiped.
    CBaseSPCData::SetDefaults();
    AttachToFile();
}

CBaseSPCData::CBaseSPCData(CFileManager* pManager) : CCoordSubset(pManager)
{
    CBaseSPCData::SetDefaults();
}

CBaseSPCData::~CBaseSPCData() = default;

void CBaseSPCData::SetDefaults()
{
    m_Date.Clear();
    m_Variables.Clear();
    m_Values.clear();
    m_dDefaultValue = 0.0;
}

// Must follow WriteData: the values section takes 1 + 2 + 8 bytes and 8 per value, so 35 bytes for
// three values.
DWORD CBaseSPCData::GetSize() const
{
    return 1 + CDateTime::GetSize() + m_Variables.GetSize() + 1 + 2 + 8 + 8 * static_cast<DWORD>(m_Values.size());
}

// Fields are read in the order WriteData writes them. A failure returns 0 and leaves what was read
// so far in place, and the version byte is read but not compared.
WORD CBaseSPCData::ReadData(std::istream& is)
{
    if (!m_Date.ReadData(is) || !m_Variables.Read(is))
        return 0;
    std::uint8_t version = 0;
    std::uint16_t count = 0;
    if (!NBinaryIO::ReadU8(is, version) || !NBinaryIO::ReadU16(is, count) || !NBinaryIO::ReadDouble(is, m_dDefaultValue))
        return 0;
    m_Values.clear();
    m_Values.reserve(NBinaryIO::BoundedReserve(count, 8));
    for (std::uint16_t i = 0; i < count; ++i) {
        double value = 0.0;
        if (!NBinaryIO::ReadDouble(is, value))
            return 0;
        m_Values.push_back(value);
    }
    return 1;
}

WORD CBaseSPCData::WriteData(std::ostream& os)
{
    m_Date.WriteData(os);
    m_Variables.Write(os);
    NBinaryIO::WriteU8(os, 1);
    NBinaryIO::WriteU16(os, static_cast<std::uint16_t>(m_Values.size()));
    NBinaryIO::WriteDouble(os, m_dDefaultValue);
    for (double value : m_Values)
        NBinaryIO::WriteDouble(os, value);
    return os.good() ? 1 : 0;
}

// Zero stands for no date in both directions, so SetDate(0) reads back as 0.
__time64_t CBaseSPCData::GetDate() const
{
    return m_Date.IsZero() ? 0 : m_Date.GetTime();
}

void CBaseSPCData::SetDate(__time64_t time)
{
    if (time == 0)
        m_Date.Clear();
    else
        m_Date.SetFromTime(time);
}

bool CBaseSPCData::Lookup(const CBaseSPCVariable& variable, double& value) const
{
    // The two counts are read separately from the file and may differ; the smaller one keeps both
    // indexes in range.
    const std::size_t count = std::min<std::size_t>(m_Variables.GetCount(), m_Values.size());
    for (std::size_t i = 0; i < count; ++i) {
        const CBaseSPCVariable* item = m_Variables.GetItem(static_cast<WORD>(i));
        if (item && *item == variable) {
            value = m_Values[i];
            return true;
        }
    }
    return false;
}

void CBaseSPCData::Clear()
{
    m_Variables.Clear();
    m_Values.clear();
}

// The table receives a clone, so the caller keeps its own variable.
void CBaseSPCData::AddItem(const CBaseSPCVariable& variable, double value)
{
    m_Variables.Append(variable.Clone());
    m_Values.push_back(value);
}

// A part bound to no file has an empty attribute and is therefore dirty.
bool CBaseSPCData::IsDirty(bool force) const
{
    const CSubsetFile* pFile = GetSubsetFile();
    const CStr attribute = pFile ? pFile->GetAttribute(kSPCDirtyAttribute) : CStr();
    return IsSPCDataDirty(attribute, m_Variables.GetCount(), force);
}

WORD CBaseSPCData::MarkClean()
{
    CSubsetFile* pFile = GetSubsetFile();
    if (!pFile)
        return 0;
    // The values reach the file before the mark: a save cut short leaves
    // the sample dirty, never old values marked clean.
    const WORD saved = SaveToFile(CFileSpec());
    if (saved) {
        pFile->SetAttribute(kSPCDirtyAttribute, CStr::FromUtf8("Clean"));
        pFile->WriteAttributes();
    }
    return saved;
}

// The in-place path needs an empty specification, a bound file and shared edit access. A failed
// commit returns 0 even if the parts were written, which also stops MarkClean from setting its
// mark.
WORD CBaseSPCData::SaveToFile(const CFileSpec& fileSpec)
{
    CSubsetFile* pFile = GetSubsetFile();
    if (fileSpec.IsEmpty() && pFile && GetAccessKind() == Hub::ACCESS_EDIT_SHARED) {
        CSubsetFile::CCommitGroup group(pFile);
        const WORD written = WriteParts(pFile);
        return group.Commit() ? written : 0;
    }
    return CCoordSubset::SaveToFile(fileSpec);
}

CRirOveSPCData::~CRirOveSPCData() = default;

bool CRirOveSPCData::Recalculate(const CBaseSPCVarList& list, WORD force, WORD store)
{
    return RecalculateSPCData(*this, list, force != 0, store != 0);
}

// ---- makers --------------------------------------------------------------------------

namespace {
// Not owned: the maker's destructor clears it.
const CMakeSPCData* g_pRegisteredMaker = nullptr;
}

CMakeSPCData::CMakeSPCData()
{
    if (!g_pRegisteredMaker)
        g_pRegisteredMaker = this;
}

// Only the registered maker clears the pointer; another maker still alive does not take its place.
CMakeSPCData::~CMakeSPCData()
{
    if (g_pRegisteredMaker == this)
        g_pRegisteredMaker = nullptr;
}

// Gives 32 (code 2 shifted by four, kind 0), which IsSPCResultSuccess rejects.
WORD CMakeSPCData::Make(CFileManager*, const CFileSpec&, std::unique_ptr<CBaseSPCData>& out) const
{
    out.reset();
    return MakeSPCResultCode(0, 2);
}

const CMakeSPCData* CMakeSPCData::GetRegistered() { return g_pRegisteredMaker; }

void CMakeSPCData::ResetRegistration() { g_pRegisteredMaker = nullptr; }

// Failure gives 18 and empties `out`, so no earlier object survives there; success gives 5.
WORD CRirOveMakeSPCData::Make(CFileManager* pManager, const CFileSpec& sampleSpec, std::unique_ptr<CBaseSPCData>& out) const
{
    auto data = std::make_unique<CRirOveSPCData>(pManager, sampleSpec);
    if (!data->IsValid()) {
        out.reset();
        return MakeSPCResultCode(2, 1);
    }
    out = std::move(data);
    return MakeSPCResultCode(5, 0);
}
