/*
 * Keeps a list of dosing entries in a fixed array of owning pointers: the slots below m_nCount are
 * filled and the rest are null. Inserting and removing keep it packed that way, and the loops that
 * size, write and report the block rely on it without testing for null. Reading empties the list,
 * refills it entry by entry, and then takes the second-dose fields from the stream or from
 * defaults, depending on the version. The records carry no field tags, so ReadData, WriteData and
 * GetSize have to change together.
 */
#include "analysiscond/GasAdsDoseOpt.h"

#include "analysiscond/GasAdsPressureOpt.h"
#include "core/BinaryIO.h"
#include "core/Format.h"

namespace {

constexpr UINT IDS_DOSE_TITLE = 8447;
constexpr UINT IDS_COL_PRESSURE = 8443;
constexpr UINT IDS_COL_DOSE = 8450;
constexpr UINT IDS_COL_VALUE = 8451;

// Hands back what FormatForDisplay puts in the string without editing it, so padding from the
// formatter stays in the list line.
CStr DisplayUntrimmed(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    return text;
}

} // namespace

// ---- entry ------------------------------------------------------------------------------

CGasAdsDoseOptEntry::CGasAdsDoseOptEntry() : m_RelativePressure(0.1), m_eDoseType(0), m_dDoseValue(10.0)
{
    // The qualified name binds the call to this class's version; an override in a derived class
    // could not run during construction anyway.
    CGasAdsDoseOptEntry::SetDefaults();
}

void CGasAdsDoseOptEntry::SetDefaults()
{
    m_RelativePressure.SetStoredValue(0.1);
    m_eDoseType = DOSE_BY_INCREMENT;
    m_DoseIncrement = DDoseIncrement();
    m_dDoseValue = 10.0;
}

// The version byte, then 8 bytes of pressure, 2 of dose type, 8 of increment and 8 of value.
DWORD CGasAdsDoseOptEntry::GetSize() const { return 1 + 26; }

WORD CGasAdsDoseOptEntry::ReadData(std::istream& is)
{
    // Versions 1 and 2 hold the same bytes.
    if (!m_RelativePressure.ReadData(is) || !NBinaryIO::ReadU16(is, m_eDoseType) ||
        !m_DoseIncrement.ReadData(is) || !NBinaryIO::ReadDouble(is, m_dDoseValue))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CGasAdsDoseOptEntry::WriteData(std::ostream& os)
{
    // Both the increment and the value are stored whatever the dose type is, so the record length
    // never depends on the type.
    m_RelativePressure.WriteData(os);
    NBinaryIO::WriteU16(os, m_eDoseType);
    m_DoseIncrement.WriteData(os);
    NBinaryIO::WriteDouble(os, m_dDoseValue);
    return os.good() ? 1 : 0;
}

CStr CGasAdsDoseOptEntry::GetListText(bool bAbsolute) const
{
    // The stored number is mmHg / 1000 in the absolute case, so 0.1 is listed as 100 mmHg.
    const CStr pressure = bAbsolute ? DisplayUntrimmed(DPressureAbs(m_RelativePressure.GetValue() * 1000.0))
                                    : DisplayUntrimmed(m_RelativePressure);
    if (m_eDoseType == DOSE_BY_INCREMENT)
        return CStr(MakeFormat(CStr(u"%s %s")) % pressure % DisplayUntrimmed(m_DoseIncrement));
    // Any type other than DOSE_BY_INCREMENT ends up here. The increment column is filled with four
    // blanks, and a value of 10 prints as " 10.000", seven characters wide.
    return CStr(MakeFormat(CStr(u"%s\t%-4s\t%7.3lf")) % pressure % CStr(u" ") % m_dDoseValue);
}

// ---- block --------------------------------------------------------------------------------

CGasAdsDoseOpt::CGasAdsDoseOpt(CCoordSubset* pOwner) : CLinkSubsetOptions(pOwner)
{
    CGasAdsDoseOpt::SetDefaults();
}

CGasAdsDoseOpt::~CGasAdsDoseOpt() = default;

// Shared by SetDefaults and by ReadData for version 1 blocks, so both give the same values.
void CGasAdsDoseOpt::SetSecondDoseDefaults()
{
    m_bSecondLowPressDose = 0;
    m_dSecondLowPressDose = 0.01;
    m_dSecondLowerBound = 0.0;
    m_dSecondUpperBound = 999.0;
}

void CGasAdsDoseOpt::SetDefaults()
{
    RemoveAllEntries();
    SetSecondDoseDefaults();
    m_bWorkLowPressDose = 0;
    m_bWorkLimitVolumeInc = 0;
    m_dWorkLowPressDose = 0.01;
    m_dWorkMaxVolumeInc = 25.0;
    m_dWorkAbsTolerance = 5.0;
    m_dWorkRelTolerance = 5.0;
}

DWORD CGasAdsDoseOpt::GetSize() const
{
    // Version byte and entry count come first; the 26 added at the end are the second-dose flag
    // and three doubles. With two entries of 27 bytes the block takes 3 + 54 + 26 = 83 bytes.
    DWORD size = 1 + 2;
    for (WORD i = 0; i < m_nCount; ++i)
        size += m_Entries[i]->GetSize();
    return size + 26;
}

WORD CGasAdsDoseOpt::ReadData(std::istream& is)
{
    RemoveAllEntries();
    WORD nCount = 0;
    // The count is checked before the loop because it indexes the fixed array; a stored 11 would
    // run past its end.
    if (!NBinaryIO::ReadU16(is, nCount) || nCount > kMaxEntries)
        return 0;
    for (WORD i = 0; i < nCount; ++i) {
        m_Entries[i] = std::make_unique<CGasAdsDoseOptEntry>();
        // The slot is filled before the count rises, so the list is packed even when the read
        // stops at this entry. An entry that fails to read is still counted.
        m_nCount = static_cast<WORD>(i + 1);
        if (!m_Entries[i]->Read(is))
            return 0;
    }
    if (GetVersion() >= 2) {
        if (!NBinaryIO::ReadU16(is, m_bSecondLowPressDose) || !NBinaryIO::ReadDouble(is, m_dSecondLowPressDose) ||
            !NBinaryIO::ReadDouble(is, m_dSecondLowerBound) || !NBinaryIO::ReadDouble(is, m_dSecondUpperBound))
            return 0;
    } else {
        // Version 1 blocks end after the entries. Setting the defaults keeps values from earlier
        // contents of this object from surviving the read.
        SetSecondDoseDefaults();
    }
    return is.good() ? 1 : 0;
}

WORD CGasAdsDoseOpt::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_nCount);
    for (WORD i = 0; i < m_nCount; ++i) {
        if (!m_Entries[i]->Write(os))
            return 0;
    }
    NBinaryIO::WriteU16(os, m_bSecondLowPressDose);
    NBinaryIO::WriteDouble(os, m_dSecondLowPressDose);
    NBinaryIO::WriteDouble(os, m_dSecondLowerBound);
    NBinaryIO::WriteDouble(os, m_dSecondUpperBound);
    return os.good() ? 1 : 0;
}

CGasAdsDoseOptEntry* CGasAdsDoseOpt::GetEntry(WORD nIndex) const
{
    return nIndex < m_nCount ? m_Entries[nIndex].get() : nullptr;
}

bool CGasAdsDoseOpt::InsertEntry(CGasAdsDoseOptEntry* pEntry, WORD nIndex)
{
    // Ownership is taken before any test, so a refused entry is destroyed on return and the caller
    // must not use the pointer again.
    std::unique_ptr<CGasAdsDoseOptEntry> entry(pEntry);
    if (!entry || IsFull() || nIndex > m_nCount)
        return false;
    // Moves from the top down so that no entry is overwritten. Inserting at 1 in a list of three
    // moves 2 to 3, then 1 to 2, and leaves slot 1 free. The IsFull test above guarantees that the
    // slot at m_nCount exists.
    for (WORD i = m_nCount; i > nIndex; --i)
        m_Entries[i] = std::move(m_Entries[i - 1]);
    m_Entries[nIndex] = std::move(entry);
    ++m_nCount;
    return true;
}

void CGasAdsDoseOpt::RemoveEntry(WORD nIndex)
{
    if (nIndex >= m_nCount)
        return;
    // The first move destroys the removed entry by assigning over it. If the last entry is
    // removed, the loop does not run and the reset below destroys it.
    for (WORD i = nIndex; i + 1 < m_nCount; ++i)
        m_Entries[i] = std::move(m_Entries[i + 1]);
    m_Entries[--m_nCount].reset();
}

void CGasAdsDoseOpt::RemoveAllEntries()
{
    for (auto& entry : m_Entries)
        entry.reset();
    m_nCount = 0;
}

WORD CGasAdsDoseOpt::GetAscendingCount() const
{
    if (m_nCount == 0)
        return 0;
    // Equal pressures do not end the run: 0.1, 0.2, 0.2, 0.15 gives 3, because the first fall is
    // after the third entry. A result equal to the count means the whole list is in order.
    for (WORD i = 0; i + 1 < m_nCount; ++i) {
        if (m_Entries[i]->m_RelativePressure.GetValue() > m_Entries[i + 1]->m_RelativePressure.GetValue())
            return static_cast<WORD>(i + 1);
    }
    return m_nCount;
}

CReportDataItemBase* CGasAdsDoseOpt::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                     CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    CReportColumnTable columns(bShowLabels, &page, pAfter, Text(IDS_DOSE_TITLE), 3, kSummaryLeft, kSummaryRight,
                               report);
    columns.AddCell(0, FormatId(IDS_COL_PRESSURE, UnitsText(DPressureRel())));
    columns.AddCell(1, FormatId(IDS_COL_DOSE, UnitsText(DDoseIncrement())));
    columns.AddCell(2, Text(IDS_COL_VALUE));
    for (WORD i = 0; i < m_nCount; ++i) {
        const CGasAdsDoseOptEntry& entry = *m_Entries[i];
        columns.AppendValue(0, EditText(entry.m_RelativePressure));
        // Only the column that belongs to the dose type gets a value. The other gets a blank, so
        // all three columns stay the same length; an unknown type leaves both blank.
        const bool bByIncrement = entry.m_eDoseType == CGasAdsDoseOptEntry::DOSE_BY_INCREMENT;
        columns.AppendValue(1, bByIncrement ? EditText(entry.m_DoseIncrement) : CStr(u" "));
        columns.AppendValue(2, entry.m_eDoseType == CGasAdsDoseOptEntry::DOSE_BY_VALUE
                                   ? CStr(MakeFormat(CStr(u"%.2f")) % entry.m_dDoseValue)
                                   : CStr(u" "));
    }

    // Chained after the column table, so the options follow the list on the page. It is created
    // even when the call below adds no rows.
    CReportParamTable table(bShowLabels, &page, &columns.GetTableData(),
                            CStr(MakeFormat(CStr(u"%s options")) % Text(IDS_DOSE_TITLE)), kSummaryLeft, kSummaryRight,
                            report);
    AddSecondDoseSummaryRows(table, *this, m_bSecondLowPressDose, m_dSecondLowPressDose, m_dSecondLowerBound,
                             m_dSecondUpperBound);
    return &table.GetTableData();
}
