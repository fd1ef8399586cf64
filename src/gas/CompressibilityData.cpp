/*
 * Reads the older multi-record form of a fluid-property model into the container's model and
 * refuses to write it. The main record comes first: it replaces the pressure and temperature grids
 * and empties the Z table. Segment 0 then sizes the table, checked against those grids, and every
 * segment copies its rows into it. All parts work on the one model in the container, so this order
 * is essential.
 */
#include "gas/CompressibilityData.h"

#include "core/BinaryIO.h"
#include "core/Str.h"
#include "storage/SubsetFile.h"

namespace {

// Whether a string record (either form) begins at the read position.
bool NextIsString(std::istream& is)
{
    std::uint8_t first = 0;
    // A peek at the end of the stream can change its state; putting the saved state back lets the
    // caller go on as if nothing had been tried.
    const auto state = is.rdstate();
    if (!NBinaryIO::PeekU8(is, first)) {
        is.clear(state);
        return false;
    }
    return first == CStr::kRecordMarker || CStr::PeekLegacyForm(is);
}

bool Refuse(std::istream& is)
{
    // The stream is marked as failed too, so the refusal shows to callers that look only at the
    // stream.
    is.setstate(std::ios::failbit);
    return false;
}

// A per-temperature table of the older record: one value per temperature.
bool ReadPerTemperature(std::istream& is, SDoubleArray& target, DWORD temperatures)
{
    // Read into a local array first, so target changes only when the count fits.
    SDoubleArray read;
    if (read.ReadData(is) == 0)
        return false;
    if (read.GetCount() != temperatures)
        return Refuse(is);
    target.Assign(read);
    return true;
}

} // namespace

// ---- the part --------------------------------------------------------------------

CCompressibilityData::CCompressibilityData(CCoordSubset* pOwner, CCompressibilityDataContainer* pContainer,
                                           WORD code)
    : CCoordSubset(pOwner), m_pContainer(pContainer), m_nCode(code)
{
    for (int index = 0; index < kSegmentCount; ++index)
        m_Segments.push_back(std::make_unique<CCompressibilitySegment>(this, index));
    // The records are read when the owner asks (ReadParts), not here.
    AttachWithoutReading();
}

CCompressibilityData::~CCompressibilityData()
{
    // The segments go first: they are nested in this part.
    m_Segments.clear();
}

void CCompressibilityData::GetSegmentRows(DWORD rows, int index, DWORD& first, DWORD& count)
{
    // 50 rows give 5 each: segment 3 starts at row 15, and segment 8 starts at 40 and takes the
    // remaining 10. With fewer than 9 rows each is 0 and segment 8 holds them all.
    const DWORD each = rows / (kSegmentCount);
    first = each * static_cast<DWORD>(index);
    count = index < kSegmentCount - 1 ? each : rows - first;
}

WORD CCompressibilityData::ReadParts(CSubsetFile* pFile)
{
    if (CCoordSubset::ReadParts(pFile) == 0)
        return 0;
    WORD result = 1;
    for (auto& pSegment : m_Segments) {
        const WORD code = pSegment->GetCode();
        // Only a segment without a record is skipped here; an optional one that is present is read
        // and checked like the rest.
        if (pSegment->GetIndex() >= kFirstOptionalSegment && pFile->GetRecordSize(code) == 0) {
            result = 1;
            continue;
        }
        result = pSegment->ReadParts(pFile);
        // m_nOwnerVersion starts at 0, so failures are tolerated unless SetOwnerVersion has been
        // called with 7 or more before the reading.
        if (result == 0 && m_nOwnerVersion < 7)
            result = 1;
        if (result == 0)
            break;
    }
    return result;
}

WORD CCompressibilityData::WriteParts(CSubsetFile*)
{
    return 0;
}

void CCompressibilityData::SetDefaults()
{
    m_pContainer->SetDefaults();
}

DWORD CCompressibilityData::GetSize() const
{
    const CFluidPropertyModel& model = m_pContainer->GetModel();
    // The closing 2 is the u16 use flag, as in the current version.
    return 1 + CStr().GetStreamSize() + model.GetPressures().GetSize() + model.GetTemperatures().GetSize() +
           model.m_Psat.GetSize() + model.m_Gamma.GetSize() + model.m_VLiquid.GetSize() + 2;
}

WORD CCompressibilityData::ReadData(std::istream& is)
{
    int version = GetVersion();
    // A version 2 record without a text also has the per-temperature tables, so it is handled as
    // version 3 from here on; one with a text goes without them.
    if (version == 2 && !NextIsString(is)) {
        version = 3;
    } else if (version >= 2) {
        // The text is read only to move the stream on to the grids.
        CStr discarded;
        if (!discarded.ReadBinary(is))
            return 0;
    }

    CFluidPropertyModel& model = m_pContainer->GetModel();
    // From here the previous model is gone, even if a later read fails.
    model.Reset();
    if (model.m_Pressures.ReadData(is) == 0 || model.m_Temperatures.ReadData(is) == 0)
        return 0;
    // The per-temperature tables and the Z table follow the new grids; the
    // segments fill the table.
    model.ZeroPerTemperatureTables();
    model.GetZTable().Clear();
    const DWORD temperatures = model.m_Temperatures.GetCount();
    if (version >= 3) {
        if (!ReadPerTemperature(is, model.m_Psat, temperatures) ||
            !ReadPerTemperature(is, model.m_Gamma, temperatures) ||
            !ReadPerTemperature(is, model.m_VLiquid, temperatures))
            return 0;
    }

    // Versions 1 to 3 store no flag and leave it at 0.
    WORD flag = 0;
    if (version == 4) {
        std::uint8_t byte = 0;
        if (!NBinaryIO::ReadU8(is, byte))
            return 0;
        flag = byte != 0 ? 1 : 0;
    } else if (version >= 5) {
        if (!NBinaryIO::ReadU16(is, flag))
            return 0;
    }
    m_pContainer->SetUseFlag(flag);
    return is.good() ? 1 : 0;
}

WORD CCompressibilityData::WriteData(std::ostream& os)
{
    // Failing the stream makes an attempt to write visible even if the returned 0 is ignored.
    os.setstate(std::ios::failbit);
    return 0;
}

// ---- segments -------------------------------------------------------------------------

CCompressibilityData::CCompressibilitySegment::CCompressibilitySegment(CCompressibilityData* pOwner, int index)
    : CCoordSubset(pOwner), m_pOwner(pOwner), m_nIndex(index)
{
    AttachWithoutReading();
}

CCompressibilityData::CCompressibilitySegment::~CCompressibilitySegment() = default;

WORD CCompressibilityData::CCompressibilitySegment::GetCode() const
{
    // With the adsorptive code 1090 the segments have the codes 1091 to 1099.
    return static_cast<WORD>(m_pOwner->GetCode() + m_nIndex + 1);
}

void CCompressibilityData::CCompressibilitySegment::SetDefaults() {}

DWORD CCompressibilityData::CCompressibilitySegment::GetSize() const
{
    const DoubleMatrix& table = m_pOwner->GetContainer().GetModel().GetZTable();
    DWORD first = 0;
    DWORD count = 0;
    GetSegmentRows(table.GetRows(), m_nIndex, first, count);
    // Count and first row take 4 bytes, the table's shape another 4 in segment 0, and each row a
    // 4-byte count plus 8 per column. A 10 by 5 table gives segment 1 one row: 1 + 4 + 44 = 49.
    return 1 + 4 + (m_nIndex == 0 ? 4 : 0) + count * (4 + 8 * table.GetColumns());
}

WORD CCompressibilityData::CCompressibilitySegment::ReadData(std::istream& is)
{
    CFluidPropertyModel& model = m_pOwner->GetContainer().GetModel();
    DoubleMatrix& table = model.GetZTable();
    if (m_nIndex == 0) {
        std::uint16_t rows = 0;
        std::uint16_t columns = 0;
        if (!NBinaryIO::ReadU16(is, rows) || !NBinaryIO::ReadU16(is, columns))
            return 0;
        // The table belongs to the grids read with the main record.
        if (rows != model.GetPressures().GetCount() || columns != model.GetTemperatures().GetCount()) {
            Refuse(is);
            return 0;
        }
        table.Resize(rows, columns);
        // Rows of segments that are missing or not read stay at 0.0.
        table.Fill(0.0);
    }
    std::uint16_t count = 0;
    std::uint16_t first = 0;
    if (!NBinaryIO::ReadU16(is, count) || !NBinaryIO::ReadU16(is, first))
        return 0;
    // The sum is formed in 32 bits, since two u16 values such as 65535 and 2 would wrap in 16. The
    // row range comes from the record itself, not from GetSegmentRows.
    if (std::uint32_t(first) + count > table.GetRows()) {
        Refuse(is);
        return 0;
    }
    for (std::uint16_t k = 0; k < count; ++k) {
        SDoubleArray row;
        if (row.ReadData(is) == 0)
            return 0;
        // Checked before the copy, so a row of the wrong length never reaches the table; rows
        // copied earlier remain.
        if (row.GetCount() != table.GetColumns()) {
            Refuse(is);
            return 0;
        }
        table.GetRow(DWORD(first) + k).Assign(row);
    }
    return is.good() ? 1 : 0;
}

WORD CCompressibilityData::CCompressibilitySegment::WriteData(std::ostream& os)
{
    os.setstate(std::ios::failbit);
    return 0;
}
