/*
 * Keeps one shared table of quantity types and converts values between stored and displayed units
 * through it. A constructor call registers a type id or finds its existing entry, and the handle
 * keeps only the entry's index. Queries go from that index to the entry, then to a row of its unit
 * table, which supplies the factor, offset and text ids. Constructors and copies raise a common
 * handle count; the destructor that brings it to zero deletes the table, after which a new
 * registration starts an empty one.
 */
#include "core/UnitsType.h"

#include "core/SettingsFile.h"
#include "core/UnitsControlTable.h"

const SUnitEntry g_InvalidUnitsTable[2] = {
    {UNIT_NONE, UNIT_TEXT_NONE, UNIT_TEXT_NONE, 1.0, 0.0},
    kUnitTableEnd,
};

namespace {

// Both are constant-initialised, so that types may register from any static
// initialiser of the program.
CUnitsControlTable* g_pControlTable = nullptr;
WORD g_nHandleCount = 0;

// Dereferences the table without a check, so callers must first make sure that it exists.
const SUnitsControlEntry& EntryOf(int nIndex)
{
    // Only the low 16 bits of the index take part in the lookup; an index out
    // of range finds the default row (the invalid type).
    return g_pControlTable->GetAt(static_cast<WORD>(nIndex));
}

} // namespace

CUnitsControlTable* CUnitsControlTable::Get()
{
    return g_pControlTable;
}

CUnitsType::CUnitsType(short nTypeId, const SUnitEntry* pUnits, const char16_t* pszKey,
                       WORD bInLabel, WORD bFixed)
{
    if (g_pControlTable == nullptr)
        g_pControlTable = new CUnitsControlTable;
    ++g_nHandleCount;

    // The count before the append is also the index of the new entry: with three entries at 0 to
    // 2, the new one gets 3.
    const WORD count = g_pControlTable->GetCount();
    for (WORD i = 0; i < count; ++i) {
        if (g_pControlTable->GetAt(i).nTypeId == nTypeId) {
            m_nIndex = i;
            return;
        }
    }
    SUnitsControlEntry entry;
    entry.nTypeId = nTypeId;
    entry.strKey = CStr(pszKey);
    entry.bInLabel = bInLabel;
    entry.bFixed = bFixed;
    // Replacing a null table here lets the row loops dereference pUnits without a check; they rely
    // on an end row in every table.
    entry.pUnits = pUnits != nullptr ? pUnits : g_InvalidUnitsTable;
    g_pControlTable->Append(entry);
    m_nIndex = count;
}

CUnitsType::CUnitsType(const CUnitsType& other) : m_nIndex(other.m_nIndex)
{
    ++g_nHandleCount;
}

CUnitsType& CUnitsType::operator=(const CUnitsType& other)
{
    // The handle count stays as it is, because both handles already exist and were counted when
    // they were constructed.
    m_nIndex = other.m_nIndex;
    return *this;
}

CUnitsType::~CUnitsType()
{
    // Testing for zero first keeps the unsigned count from wrapping round to 65535.
    if (g_nHandleCount > 0 && --g_nHandleCount == 0) {
        delete g_pControlTable;
        g_pControlTable = nullptr;
    }
}

WORD CUnitsType::GetHandleCount()
{
    return g_nHandleCount;
}

bool CUnitsType::IsFixed() const
{
    return g_pControlTable != nullptr && EntryOf(m_nIndex).bFixed != 0;
}

bool CUnitsType::IsInLabel() const
{
    return g_pControlTable != nullptr && EntryOf(m_nIndex).bInLabel != 0;
}

short CUnitsType::GetTypeId() const
{
    return g_pControlTable != nullptr ? EntryOf(m_nIndex).nTypeId : short(100);
}

bool CUnitsType::IsSameType(const CUnitsType& other) const
{
    return GetTypeId() == other.GetTypeId();
}

const CStr& CUnitsType::GetKey() const
{
    static const CStr s_empty;
    return g_pControlTable != nullptr ? EntryOf(m_nIndex).strKey : s_empty;
}

const SUnitEntry* CUnitsType::GetUnits() const
{
    return g_pControlTable != nullptr ? EntryOf(m_nIndex).pUnits : g_InvalidUnitsTable;
}

const SUnitEntry* CUnitsType::FindUnit(short nUnit) const
{
    // A fixed type answers with its first row whatever id is passed, so UNIT_NONE also gets that
    // row's factor and text. For other types the search stops at the end row before comparing it,
    // so asking for UNIT_END gives nullptr.
    const SUnitEntry* pRow = GetUnits();
    if (IsFixed())
        return pRow;
    for (; pRow->nUnitId != UNIT_END; ++pRow) {
        if (pRow->nUnitId == nUnit)
            return pRow;
    }
    return nullptr;
}

CStr& CUnitsType::GetUnitText(CStr& strOut, short nUnit, int nVariant) const
{
    if (const SUnitEntry* pRow = FindUnit(nUnit))
        strOut.LoadResString(nVariant == 0 ? pRow->nTextId0 : pRow->nTextId1);
    return strOut;
}

double CUnitsType::GetFactor(short nUnit) const
{
    const SUnitEntry* pRow = FindUnit(nUnit);
    return pRow != nullptr ? pRow->dFactor : 1.0;
}

double CUnitsType::ToDisplay(double dValue, short nUnit) const
{
    const SUnitEntry* pRow = FindUnit(nUnit);
    // With factor 2 and offset 10, a stored 5 is shown as 5 * 2 + 10 = 20.
    return pRow != nullptr ? dValue * pRow->dFactor + pRow->dOffset : dValue;
}

double CUnitsType::FromDisplay(double dValue, short nUnit) const
{
    const SUnitEntry* pRow = FindUnit(nUnit);
    // Undoes ToDisplay in reverse order: a shown 20 with factor 2 and offset 10 gives (20 - 10) /
    // 2 = 5. The factor of a row must therefore not be zero.
    return pRow != nullptr ? (dValue - pRow->dOffset) / pRow->dFactor : dValue;
}

// The settings store unit texts, not unit ids, so that a file stays readable
// by people; a value written with other texts leaves the unit as it was.
namespace {
constexpr int kUnitsSection = SETTINGS_PRIVATE;   // section "private"
constexpr int kSettingBufferSize = 160;
} // namespace

void CUnitsType::WriteSetting(const CSettingsFile& file, short nUnit) const
{
    const CStr& strKey = GetKey();
    if (strKey.IsEmpty())
        return;
    CStr strText;
    GetUnitText(strText, nUnit, 0);
    ProfileWriteStringIdx(file, kUnitsSection, strKey, strText);
}

void CUnitsType::ReadSetting(const CSettingsFile& file, short& nUnit) const
{
    const CStr& strKey = GetKey();
    if (strKey.IsEmpty())
        return;
    CStr strCurrent;
    GetUnitText(strCurrent, nUnit, 0);
    CStr strValue;
    ProfileGetString(file, kUnitsSection, strKey, strValue, kSettingBufferSize, strCurrent);
    // The texts are loaded from the string resources for each comparison, so a stored value
    // matches only while the resource text is the same as when it was written.
    for (const SUnitEntry* pRow = GetUnits(); pRow->nUnitId != UNIT_END; ++pRow) {
        CStr strText(static_cast<UINT>(pRow->nTextId0));
        if (strText.Compare(strValue) == 0) {
            nUnit = pRow->nUnitId;
            return;
        }
    }
}
