/*
 * Reads and writes the channel choices field by field, answers which display units a channel has,
 * and steps through a table's records. The read and write chains stop at the first field that
 * fails, and fields already read keep their new values. For records, a successful GetRecord must
 * come before GetValue, which otherwise gives 0.
 */
#include "scriptreports/ScrStatChoice.h"

#include <cstring>

#include "core/BinaryIO.h"
#include "scripts/ScrInstrumentKind.h"

CScr1DComboBoxData::~CScr1DComboBoxData() = default;

// Selects channel 0, whereas a newly constructed choice holds -1 until this or a read runs.
void CScr1DComboBoxData::SetDefaults()
{
    m_nChannel = 0;
    m_nWindowMinutes = 60;
    m_nUnit = 0;
}

WORD CScr1DComboBoxData::ReadData(std::istream& is)
{
    // Three fields of 2 bytes make 6; the seventh byte in GetSize is the version byte, not
    // consumed here.
    return NBinaryIO::ReadI16(is, m_nChannel) && NBinaryIO::ReadI16(is, m_nWindowMinutes) &&
           NBinaryIO::ReadI16(is, m_nUnit);
}

WORD CScr1DComboBoxData::WriteData(std::ostream& os)
{
    return NBinaryIO::WriteI16(os, m_nChannel) && NBinaryIO::WriteI16(os, m_nWindowMinutes) &&
           NBinaryIO::WriteI16(os, m_nUnit);
}

C2DCommonDataInterface::~C2DCommonDataInterface() = default;

CScr2DComboBoxData::~CScr2DComboBoxData() = default;

void CScr2DComboBoxData::SetDefaults()
{
    m_nXKind = X_ELAPSED;
    m_nXChannel = 0;
    m_nYChannel = 0;
    m_wRangeFilter = 0;
    m_dRangeLow = 0.0;
    m_dRangeHigh = 1.0;
    m_nXUnit = 0;
    m_nYUnit = 0;
}

// Takes 4 x 2 + 2 x 8 = 24 bytes and leaves both display-unit indexes as they were.
bool CScr2DComboBoxData::ReadShortForm(std::istream& is)
{
    return NBinaryIO::ReadI16(is, m_nXKind) && NBinaryIO::ReadI16(is, m_nXChannel) &&
           NBinaryIO::ReadI16(is, m_nYChannel) && NBinaryIO::ReadU16(is, m_wRangeFilter) &&
           NBinaryIO::ReadDouble(is, m_dRangeLow) && NBinaryIO::ReadDouble(is, m_dRangeHigh);
}

WORD CScr2DComboBoxData::ReadData(std::istream& is)
{
    return ReadShortForm(is) && NBinaryIO::ReadI16(is, m_nXUnit) && NBinaryIO::ReadI16(is, m_nYUnit);
}

WORD CScr2DComboBoxData::WriteData(std::ostream& os)
{
    // The order must match ReadShortForm followed by the two unit indexes.
    return NBinaryIO::WriteI16(os, m_nXKind) && NBinaryIO::WriteI16(os, m_nXChannel) &&
           NBinaryIO::WriteI16(os, m_nYChannel) && NBinaryIO::WriteU16(os, m_wRangeFilter) &&
           NBinaryIO::WriteDouble(os, m_dRangeLow) && NBinaryIO::WriteDouble(os, m_dRangeHigh) &&
           NBinaryIO::WriteI16(os, m_nXUnit) && NBinaryIO::WriteI16(os, m_nYUnit);
}

WORD GetChannelUnitCount(WORD nChannel, int nKind) { return IsValidChannel(nChannel, nKind) ? 1 : 0; }

WORD GetChannelUnitId(WORD nChannel, int nKind, WORD) { return GetChannelUnitsId(nChannel, nKind); }

double GetChannelUnitFactor(WORD, int, WORD) { return 1.0; }

WORD GetChannelDefaultUnitId(WORD nChannel, int nKind) { return GetChannelUnitsId(nChannel, nKind); }

CScrStatRecords::CScrStatRecords(CScrCollTableData* pTable) : m_pReader(MakeScrRecordReader(pTable))
{
    // Without a reader the count stays 0, so every GetRecord fails.
    if (m_pReader)
        m_nRecords = m_pReader->GetRecordCount();
}

bool CScrStatRecords::GetRecord(DWORD index, DWORD& time)
{
    // Cleared on failure too, so GetValue cannot return a value of the previous record.
    m_bRead = m_pReader != nullptr && index < m_nRecords;
    if (!m_bRead)
        return false;
    m_nRecord = index;
    time = m_pReader->GetRecordTime(index);
    return true;
}

double CScrStatRecords::GetValue(WORD nPosition) const
{
    return m_bRead ? double(m_pReader->GetRecordValue(m_nRecord, nPosition)) : 0.0;
}
