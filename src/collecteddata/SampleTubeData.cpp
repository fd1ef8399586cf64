/*
 * Keeps the description, volumes and settings of a sample tube, reads and writes them as a
 * versioned record and turns them into report rows. The tube mode decides whether the report shows
 * the tube's geometry or its free space values. Older records are brought to the current form
 * while they are read, guided by the record version, the owner's capabilities and a default tube
 * mode shared by all objects. That default therefore has to be set before tubes are built or read.
 * The system volumes form a nested record with a version of its own.
 */
#include "collecteddata/SampleTubeData.h"

#include "core/BinaryIO.h"
#include "core/Defaults.h"
#include "core/UnitTables.h"
#include "reports/model/ReportTableBuilders.h"

// Used here only to take the port volume out of a version 3 record. CSampleTubeData::ReadData
// works it into the free spaces and does not keep it.
HALDEN_FORMATTED_VALUE_BODY(DPortVolume, double)
TFormatter<double>& DPortVolume::Formatter()
{
    static TFormatter<double> s_formatter(0.0, 9.9999, 0.0, SNumberFormat(6, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(freeSpaceVolume_T::Instance()));
    return s_formatter;
}

namespace {

// Shared by all tubes. SetDefaults copies it, and ReadData consults it at its end; a change does
// not reach tubes that are already set up.
WORD g_defaultTubeMode = 2;

constexpr WORD kFormMode0 = 11123;
constexpr WORD kFormMode2 = 11790;
constexpr WORD kFormMode1 = 11792;
constexpr WORD kFormMode1Other = 11793;

// Report texts.
constexpr UINT IDS_TUBE_TITLE = 8671;
constexpr UINT IDS_SYSTEM_VOLUME = 8701;
constexpr UINT IDS_FIRST_ROW = 8702;   // 8702 to 8705, one per table row
constexpr UINT IDS_WARM_FREE_SPACE = 8706;
constexpr UINT IDS_COLD_FREE_SPACE = 8707;
constexpr UINT IDS_NON_IDEALITY = 8710;
constexpr UINT IDS_SEAL_TYPE = 8711;
constexpr UINT IDS_FIRST_SEAL_TYPE = 8712;   // plus the seal type
constexpr UINT IDS_STEM_SIZE = 9530;
constexpr UINT IDS_DESCRIPTION = 9531;
constexpr UINT IDS_FIRST_STEM_SIZE = 9532;   // plus the stem size
constexpr UINT IDS_TUBE_VOLUME = 9541;
constexpr UINT IDS_TUBE_FLAG1 = 9542;
constexpr UINT IDS_TUBE_FLAG2 = 9543;
constexpr UINT IDS_ALT_SEAL_TYPE = 9546;
constexpr UINT IDS_VOLUME_UNIT = 3684;
constexpr std::int32_t kTableLeft = 75;
constexpr std::int32_t kTableRight = 775;

template <class T>
CStr WithUnit(const T& value, UINT nUnitId)
{
    CStr text;
    value.FormatWithUnits(text, nUnitId);
    return text;
}

// Gives the value without its unit, for the table that has a units column and for the non-ideality
// row.
template <class T>
CStr Displayed(const T& value)
{
    CStr text;
    value.FormatForDisplay(text);
    return text;
}

} // namespace

// ---- system data ---------------------------------------------------------------------------------

CSampleTubeSystemData::CSampleTubeSystemData()
{
    CSampleTubeSystemData::SetDefaults();
}

CSampleTubeSystemData::CSampleTubeSystemData(const CSampleTubeSystemData& other) : CDataContainer(other)
{
    *this = other;
}

CSampleTubeSystemData& CSampleTubeSystemData::operator=(const CSampleTubeSystemData& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    m_SystemVolume = other.m_SystemVolume;
    for (int row = 0; row < kRows; ++row)
        for (int stem = 0; stem < kStemSizes; ++stem)
            m_StemVolumes[row][stem] = other.m_StemVolumes[row][stem];
    return *this;
}

CSampleTubeSystemData::~CSampleTubeSystemData() = default;

void CSampleTubeSystemData::SetDefaults()
{
    m_SystemVolume = DSampleTubeVolume();
    for (auto& row : m_StemVolumes)
        for (auto& value : row)
            value = DSampleTubeVolume();
}

DWORD CSampleTubeSystemData::GetSize() const
{
    // One version byte, the system volume and one volume per row and stem size. The product relies
    // on all volumes taking as many bytes as the system volume.
    return 1 + m_SystemVolume.GetSize() * (1 + kRows * kStemSizes);
}

WORD CSampleTubeSystemData::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    if (!m_SystemVolume.ReadData(is))
        return 0;
    // The stream runs through all rows of one stem size before the next, the other way round from
    // the array's indices. WriteData uses the same nesting; changing it in one place would mix up
    // the volumes.
    for (int stem = 0; stem < kStemSizes; ++stem) {
        for (int row = 0; row < kRows; ++row) {
            // Records before version 2 have no bytes for row 1. It is set to 0 without reading,
            // since a read here would shift every later volume by one place.
            if (row == 1 && v < 2) {
                m_StemVolumes[row][stem] = DSampleTubeVolume(0.0);
                continue;
            }
            if (!m_StemVolumes[row][stem].ReadData(is))
                return 0;
        }
    }
    return is.good() ? 1 : 0;
}

WORD CSampleTubeSystemData::WriteData(std::ostream& os)
{
    m_SystemVolume.WriteData(os);
    for (int stem = 0; stem < kStemSizes; ++stem)
        for (int row = 0; row < kRows; ++row)
            m_StemVolumes[row][stem].WriteData(os);
    return os.good() ? 1 : 0;
}

// Two tables are chained: the system volume after pAfter, then the stem volumes after that first
// table. The second is returned so that the next item follows both.
CReportDataItemBase* CSampleTubeSystemData::AddReportItems(CReportTypeData& page, CReportModel& model,
                                                           CReportDataItemBase* pAfter, bool bShowLabels) const
{
    CReportParamTable volume(bShowLabels, &page, pAfter, CStr(IDS_TUBE_TITLE), kTableLeft, kTableRight, model);
    volume.AddTextRow(IDS_SYSTEM_VOLUME, WithUnit(m_SystemVolume, IDS_VOLUME_UNIT));

    CReportColumnTable table(bShowLabels, &page, &volume.GetTableData(), CStr(u" "), 2 + kStemSizes, kTableLeft,
                             kTableRight, model);
    table.AddCell(0, CStr(u" "));
    for (int stem = 0; stem < kStemSizes; ++stem)
        table.AddCell(1 + stem, CStr(static_cast<UINT>(IDS_FIRST_STEM_SIZE + stem)));
    table.AddCell(1 + kStemSizes, CStr(u"Units"));
    const CStr unit(IDS_VOLUME_UNIT);
    for (int row = 0; row < kRows; ++row) {
        table.AppendValue(0, CStr(static_cast<UINT>(IDS_FIRST_ROW + row)));
        for (int stem = 0; stem < kStemSizes; ++stem)
            table.AppendValue(1 + stem, Displayed(m_StemVolumes[row][stem]));
        table.AppendValue(1 + kStemSizes, unit);
    }
    return &table.GetTableData();
}

// ---- tube data -----------------------------------------------------------------------------------

CSampleTubeData::CSampleTubeData(CCoordSubset* pOwner) : CLinkSubsetOptions(pOwner)
{
    CSampleTubeData::SetDefaults();
}

// The new object starts with the other's owner; the assignment in the body then copies the values
// only.
CSampleTubeData::CSampleTubeData(const CSampleTubeData& other)
    : CDataContainer(other), CLinkSubsetOptions(other.m_pOwnerPart)
{
    *this = other;
}

// Copies every value; the copy keeps its own owner.
CSampleTubeData& CSampleTubeData::operator=(const CSampleTubeData& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    m_Description = other.m_Description;
    m_TubeMode = other.m_TubeMode;
    m_TubeFlag1 = other.m_TubeFlag1;
    m_TubeFlag2 = other.m_TubeFlag2;
    m_StemSize = other.m_StemSize;
    m_TubeVolume = other.m_TubeVolume;
    m_HasSystemData = other.m_HasSystemData;
    m_SystemData = other.m_SystemData;
    m_WarmFreeSpace = other.m_WarmFreeSpace;
    m_ColdFreeSpace = other.m_ColdFreeSpace;
    m_NonIdeality = other.m_NonIdeality;
    m_SealType = other.m_SealType;
    return *this;
}

CSampleTubeData::~CSampleTubeData() = default;

void CSampleTubeData::SetDefaultTubeMode(WORD mode)
{
    g_defaultTubeMode = mode;
}

WORD CSampleTubeData::GetDefaultTubeMode()
{
    return g_defaultTubeMode;
}

void CSampleTubeData::SetDefaults()
{
    m_Description = CStr(u"Sample Tube");
    m_TubeMode = g_defaultTubeMode;
    m_TubeFlag1 = 0;
    m_TubeFlag2 = 0;
    m_StemSize = STEM_SIZE_1;
    m_TubeVolume = DSampleTubeVolume();
    m_HasSystemData = 0;
    m_SystemData.SetDefaults();
    m_WarmFreeSpace = DFreespaceVolume();
    m_ColdFreeSpace = DFreespaceVolume();
    m_NonIdeality = DNonIdeality();
    m_SealType = SEAL_TYPE_0;
}

// The terms follow the order of WriteData, with 1 for the version byte. The nested system data
// counts its own version byte in its GetSize, so a field added to the record must be added here
// too.
DWORD CSampleTubeData::GetSize() const
{
    return 1 + m_Description.GetStreamSize() + 2 + m_TubeVolume.GetSize() + 2 + 2 + 2 + m_SystemData.GetSize() + 2 +
           m_WarmFreeSpace.GetSize() + m_ColdFreeSpace.GetSize() + m_NonIdeality.GetSize() + 2;
}

// Returns 0 at the first failed read or out-of-range stem size or seal type. The fields read up to
// then stay changed, so the object should not be used after a 0 without being set up again.
WORD CSampleTubeData::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    // Both are saved before the stream overwrites them, because the decision to keep them needs
    // the record's own flag, which comes later.
    const std::int16_t keptHasSystemData = m_HasSystemData;
    const CSampleTubeSystemData keptSystemData = m_SystemData;

    // From version 5 on the description is stored as a binary string; before that it took a fixed
    // number of narrow bytes.
    const bool bText = v >= 5 ? m_Description.ReadBinary(is)
                              : m_Description.AssignFromBuffer(is, kNarrowDescriptionBytes);
    if (!bText)
        return 0;
    // The stem size is checked at once because it later serves as an array index. The system data
    // goes through Read and not ReadData, as its record starts with its own version byte.
    if (!ReadU16(is, m_StemSize) || m_StemSize > STEM_SIZE_2 || !m_TubeVolume.ReadData(is) ||
        !ReadI16(is, m_TubeFlag1) || !ReadI16(is, m_TubeFlag2) || !ReadI16(is, m_HasSystemData) ||
        !m_SystemData.Read(is))
        return 0;
    // A record without system data does not wipe out what the tube already had: flag 1 before and
    // 0 in the record leaves flag 1 with the earlier volumes. Flag and volumes are put back
    // together so that they still match. If the tube had none, the record's values stand.
    if (keptHasSystemData != 0 && m_HasSystemData == 0) {
        m_HasSystemData = keptHasSystemData;
        m_SystemData = keptSystemData;
    }

    if (v >= 2) {
        if (!ReadU16(is, m_TubeMode))
            return 0;
        // Mode 0 stays only if the owner has one of the two capabilities; otherwise the tube falls
        // back to mode 1, with the free spaces that follow in the record.
        if (m_TubeMode == 0 && !HasCapability(kCapTubeMode0) && !HasCapability(kCapTubeMode1Form))
            m_TubeMode = 1;
        if (!m_WarmFreeSpace.ReadData(is) || !m_ColdFreeSpace.ReadData(is))
            return 0;
        // Only version 3 holds this field. It is read whatever the capabilities are, since the
        // non-ideality comes right after it.
        if (v == 3) {
            DPortVolume port;
            if (!port.ReadData(is))
                return 0;
            // Free space measured with a larger port than the standard one
            // held the difference.
            if (HasCapability(kCapGeometryTubes) && port.GetValue() > 0.0) {
                // A port 0.5 above the standard volume lowers both free spaces by 0.5, and a
                // smaller port raises them. A port volume of 0 never gets here, so such a record
                // keeps its free spaces as stored.
                const double excess = port.GetValue() - kBasePortVolume;
                m_WarmFreeSpace = DFreespaceVolume(m_WarmFreeSpace.GetValue() - excess);
                m_ColdFreeSpace = DFreespaceVolume(m_ColdFreeSpace.GetValue() - excess);
            }
        }
        if (!m_NonIdeality.ReadData(is) || !ReadU16(is, m_SealType) || m_SealType > SEAL_TYPE_2)
            return 0;
    } else {
        // Version 1 stored no mode, so it is derived from the capabilities. If neither condition
        // holds, the tube keeps the mode it had before the read.
        if (HasCapability(kCapGeometryTubes))
            m_TubeMode = 0;
        else if (HasCapability(kCapEnteredFreeSpace) && !HasCapability(kCapTubeMode1Form))
            m_TubeMode = 1;
        m_WarmFreeSpace = DFreespaceVolume();
        m_ColdFreeSpace = DFreespaceVolume();
        m_NonIdeality = DNonIdeality();
        m_SealType = SEAL_TYPE_0;
    }
    // This runs last, for every record version, so with a default of 2 no successful read ends in
    // mode 0. A version 1 record of a tube with kCapGeometryTubes first gets 0 above and becomes 2
    // here; mode 1 is left alone.
    if (m_TubeMode == 0 && g_defaultTubeMode == 2)
        m_TubeMode = 2;
    return is.good() ? 1 : 0;
}

// Writes the current layout whatever version was read. The port volume has no place in it, because
// the free spaces already contain its correction.
WORD CSampleTubeData::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    m_Description.WriteBinary(os);
    WriteU16(os, m_StemSize);
    m_TubeVolume.WriteData(os);
    WriteI16(os, m_TubeFlag1);
    WriteI16(os, m_TubeFlag2);
    WriteI16(os, m_HasSystemData);
    m_SystemData.Write(os);
    WriteU16(os, m_TubeMode);
    m_WarmFreeSpace.WriteData(os);
    m_ColdFreeSpace.WriteData(os);
    m_NonIdeality.WriteData(os);
    WriteU16(os, m_SealType);
    return os.good() ? 1 : 0;
}

// Adds the system volume, row 0 and, while m_TubeFlag2 is 0, row 2 of the stem size. With 10, 5
// and 2 that gives 17, or 15 with the flag set. A stem size out of range is taken as STEM_SIZE_1
// so that it cannot index outside the array.
double CSampleTubeData::GetWarmVolume() const
{
    const WORD s = m_StemSize <= STEM_SIZE_2 ? m_StemSize : WORD{STEM_SIZE_1};
    double volume = m_SystemData.m_SystemVolume.GetValue() + m_SystemData.m_StemVolumes[0][s].GetValue();
    if (m_TubeFlag2 == 0)
        volume += m_SystemData.m_StemVolumes[2][s].GetValue();
    return volume;
}

// The counterpart of GetWarmVolume for rows 1 and 3, starting from the tube volume in place of the
// system volume. With 12, 3 and 1 the result is 16, or 15 with m_TubeFlag2 set.
double CSampleTubeData::GetColdVolume() const
{
    const WORD s = m_StemSize <= STEM_SIZE_2 ? m_StemSize : WORD{STEM_SIZE_1};
    double volume = m_TubeVolume.GetValue() + m_SystemData.m_StemVolumes[1][s].GetValue();
    if (m_TubeFlag2 == 0)
        volume += m_SystemData.m_StemVolumes[3][s].GetValue();
    return volume;
}

WORD CSampleTubeData::GetFormId() const
{
    switch (m_TubeMode) {
    case 0:
        return kFormMode0;
    case 1:
        return HasCapability(kCapTubeMode1Form) ? kFormMode1 : kFormMode1Other;
    // ReadData does not limit the mode, so any value other than 0 and 1 ends up with the form of
    // mode 2.
    default:
        return kFormMode2;
    }
}

void CSampleTubeData::AddRows(CReportParamTable& table, bool bAltSealText) const
{
    table.AddTextRow(IDS_DESCRIPTION, m_Description);
    const WORD stem = m_StemSize <= STEM_SIZE_2 ? m_StemSize : WORD{STEM_SIZE_1};
    const WORD seal = m_SealType <= SEAL_TYPE_2 ? m_SealType : WORD{SEAL_TYPE_0};
    // Mode 0 lists the geometry, the other modes the free spaces. The seal type at the end depends
    // on the same test, so a mode 0 report leaves it out.
    if (m_TubeMode == 0) {
        table.AddResRow(IDS_STEM_SIZE, IDS_FIRST_STEM_SIZE + stem);
        table.AddTextRow(IDS_TUBE_VOLUME, WithUnit(m_TubeVolume, 0));
    } else {
        table.AddTextRow(IDS_WARM_FREE_SPACE, WithUnit(m_WarmFreeSpace, IDS_VOLUME_UNIT));
        table.AddTextRow(IDS_COLD_FREE_SPACE, WithUnit(m_ColdFreeSpace, IDS_VOLUME_UNIT));
        if (HasCapability(kCapNonIdealityRow))
            table.AddTextRow(IDS_NON_IDEALITY, Displayed(m_NonIdeality));
    }
    table.AddYesNoRow(IDS_TUBE_FLAG1, m_TubeFlag1 != 0);
    table.AddYesNoRow(IDS_TUBE_FLAG2, m_TubeFlag2 != 0);
    if (m_TubeMode != 0) {
        // Only seal type 1 has a second wording, and AddReportItems asks for it in mode 2 alone;
        // the other types use their usual text.
        const UINT sealText = bAltSealText && seal == SEAL_TYPE_1 ? IDS_ALT_SEAL_TYPE : IDS_FIRST_SEAL_TYPE + seal;
        table.AddResRow(IDS_SEAL_TYPE, sealText);
    }
}

CReportDataItemBase* CSampleTubeData::AddReportItems(CReportTypeData& page, CReportModel& model,
                                                     CReportDataItemBase* pAfter, bool bShowLabels) const
{
    CReportParamTable table(bShowLabels, &page, pAfter, CStr(IDS_TUBE_TITLE), kTableLeft, kTableRight, model);
    AddRows(table, m_TubeMode == 2);
    CReportDataItemBase* pLast = &table.GetTableData();
    const CDefaults* pDefaults = GetDefaults();
    // The system volumes are printed only if the tube has them and the defaults exist and are in
    // service mode. Otherwise the tube's own table remains the last item.
    if (m_HasSystemData != 0 && pDefaults != nullptr && pDefaults->IsServiceMode())
        pLast = m_SystemData.AddReportItems(page, model, pLast, bShowLabels);
    return pLast;
}
