/*
 * Stores one set of free-space settings and reports the part of it that the type in m_eType makes
 * relevant. Type 1 has an evacuation time and volumes of its own, while the other types share the
 * remaining fields; all of them are written whatever the type. Records older than version 4 are
 * converted while being read (type number, field order and outgas duration), so the getters and
 * the summary deal with the current form only.
 */
#include "analysiscond/GasAdsFreespace.h"

#include "core/BinaryIO.h"

namespace {

constexpr UINT IDS_FREESPACE_TITLE = 8400;
constexpr UINT IDS_EVACUATE = 8355;
constexpr UINT IDS_FREESPACE_EVACUATION_TIME = 8331;
constexpr UINT IDS_OUTGAS = 8356;
constexpr UINT IDS_OUTGAS_DURATION = 8357;
constexpr UINT IDS_TYPE1_WARM = 24318;
constexpr UINT IDS_TYPE1_COLD = 24319;
constexpr UINT IDS_WARM = 8353;
constexpr UINT IDS_COLD = 8354;
constexpr UINT IDS_WARM_ENTERED = 8380;
constexpr UINT IDS_COLD_ENTERED = 8381;

// Files whose type-0 options are not shown (and whose cold value is a
// plain correction number).
constexpr LONG CAP_NO_MEASURE_OPTIONS = 1032;
// Changes only the labels of the entered volumes, not the values shown.
constexpr LONG CAP_ENTERED_LABELS = 1034;

// Both the shared and the type-1 volumes start from these, and ReadData falls back on them for
// older records.
constexpr double kDefaultWarm = 16.0;
constexpr double kDefaultCold = 45.0;

UINT TypeLabel(WORD type)
{
    // Indexed by the type number. Types 4 and 5 share a label, which also serves for numbers of 8
    // and above; ReadData does not limit the type, so the bound test is needed.
    static const UINT labels[] = {8347, 24317, 8352, 8350, 8351, 8351, 8360, 8361};
    return type < 8 ? labels[type] : 8351;
}

} // namespace

CGasAdsFreespace::CGasAdsFreespace(CCoordSubset* pOwner) : CLinkSubsetOptions(pOwner)
{
    CGasAdsFreespace::SetDefaults();
}

void CGasAdsFreespace::SetDefaults()
{
    m_eType = FREESPACE_MEASURED;
    m_bEvacuate = 1;
    m_EvacuationTime = DEvacuationTime();
    m_bOutgasTest = 0;
    m_OutgasDuration = DOutgasDuration();
    m_WarmFreeSpace = DFreespaceVolume(kDefaultWarm);
    m_ColdFreeSpace = DFreespaceVolume(kDefaultCold);
    m_Type1EvacuationTime = DEvacuationTime();
    m_Type1WarmFreeSpace = DFreespaceVolume(kDefaultWarm);
    m_Type1ColdFreeSpace = DFreespaceVolume(kDefaultCold);
    m_nReserved = 0;
}

// Four 16-bit words (8 bytes) and seven doubles (56 bytes) after the version byte.
DWORD CGasAdsFreespace::GetSize() const { return 1 + 64; }

WORD CGasAdsFreespace::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    if (!ReadU16(is, m_eType) || !ReadU16(is, m_bEvacuate))
        return 0;
    if (v >= 4) {
        if (!m_EvacuationTime.ReadData(is) || !ReadU16(is, m_bOutgasTest) || !m_OutgasDuration.ReadData(is) ||
            !m_WarmFreeSpace.ReadData(is) || !m_ColdFreeSpace.ReadData(is) ||
            !m_Type1EvacuationTime.ReadData(is) || !m_Type1WarmFreeSpace.ReadData(is) ||
            !m_Type1ColdFreeSpace.ReadData(is))
            return 0;
    } else {
        // Type 1 came in with version 4: the older types 1, 2, 3 ... are 2, 3, 4 ...
        if (m_eType != 0)
            ++m_eType;
        // Older records keep the outgas duration as whole seconds in 16 bits, after the volumes,
        // so it goes through a local and is then converted: a stored 120 becomes 120.0.
        WORD nOutgasSeconds = 0;
        if (!m_EvacuationTime.ReadData(is) || !m_WarmFreeSpace.ReadData(is) || !m_ColdFreeSpace.ReadData(is) ||
            !ReadU16(is, m_bOutgasTest) || !ReadU16(is, nOutgasSeconds))
            return 0;
        m_OutgasDuration = DOutgasDuration(static_cast<double>(nOutgasSeconds));
        // These records have no type-1 fields; the defaults replace whatever the object held
        // before.
        m_Type1EvacuationTime = DEvacuationTime();
        m_Type1WarmFreeSpace = DFreespaceVolume(kDefaultWarm);
        m_Type1ColdFreeSpace = DFreespaceVolume(kDefaultCold);
    }
    // Runs after the conversion above, so the outgas duration is tested in its new form. The
    // type-1 fields have just been set to defaults and need no test.
    if (v < 2) {
        // The first records were written without range checks.
        if (!m_EvacuationTime.IsInRange())
            m_EvacuationTime = DEvacuationTime();
        if (!m_OutgasDuration.IsInRange())
            m_OutgasDuration = DOutgasDuration();
        if (!m_WarmFreeSpace.IsInRange())
            m_WarmFreeSpace = DFreespaceVolume(kDefaultWarm);
        if (!m_ColdFreeSpace.IsInRange())
            m_ColdFreeSpace = DFreespaceVolume(kDefaultCold);
    }
    // The version is tested first, so nothing is read past the end of a version 1 or 2 record;
    // m_nReserved then keeps its previous value.
    if (v >= 3 && !ReadU16(is, m_nReserved))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CGasAdsFreespace::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // Writes the version 4 order only; an older record that was read goes out with its renumbered
    // type.
    WriteU16(os, m_eType);
    WriteU16(os, m_bEvacuate);
    m_EvacuationTime.WriteData(os);
    WriteU16(os, m_bOutgasTest);
    m_OutgasDuration.WriteData(os);
    m_WarmFreeSpace.WriteData(os);
    m_ColdFreeSpace.WriteData(os);
    m_Type1EvacuationTime.WriteData(os);
    m_Type1WarmFreeSpace.WriteData(os);
    m_Type1ColdFreeSpace.WriteData(os);
    WriteU16(os, m_nReserved);
    return os.good() ? 1 : 0;
}

DFreespaceVolume CGasAdsFreespace::GetWarmFreeSpace() const
{
    // Type 1 is the only one with separate volumes, so a change of type can change the answer
    // without either stored volume changing.
    return m_eType == FREESPACE_MEASURED_SEPARATE ? m_Type1WarmFreeSpace : m_WarmFreeSpace;
}

DFreespaceVolume CGasAdsFreespace::GetColdFreeSpace() const
{
    return m_eType == FREESPACE_MEASURED_SEPARATE ? m_Type1ColdFreeSpace : m_ColdFreeSpace;
}

CReportDataItemBase* CGasAdsFreespace::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                       CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    CReportParamTable table(bShowLabels, &page, pAfter, Text(IDS_FREESPACE_TITLE), kSummaryLeft, kSummaryRight, report);
    // The type's label is a row without a value. For types not handled in the switch it is the
    // whole section.
    table.AddRow(Text(TypeLabel(m_eType)), CStr());
    switch (m_eType) {
    case FREESPACE_MEASURED:
        if (!HasCapability(CAP_NO_MEASURE_OPTIONS)) {
            table.AddYesNoRow(IDS_EVACUATE, m_bEvacuate != 0);
            AddValueRow(table, IDS_FREESPACE_EVACUATION_TIME, m_EvacuationTime);
            table.AddYesNoRow(IDS_OUTGAS, m_bOutgasTest != 0);
            // The duration has a meaning only when the test is on, so its row is left out
            // otherwise.
            if (m_bOutgasTest != 0)
                AddValueRow(table, IDS_OUTGAS_DURATION, m_OutgasDuration);
        }
        break;
    case FREESPACE_MEASURED_SEPARATE:
        AddValueRow(table, IDS_FREESPACE_EVACUATION_TIME, m_Type1EvacuationTime);
        AddValueRow(table, IDS_TYPE1_WARM, m_Type1WarmFreeSpace);
        AddValueRow(table, IDS_TYPE1_COLD, m_Type1ColdFreeSpace);
        break;
    case FREESPACE_ENTERED:
        // With this capability an entered free space also shows its label alone, without the
        // volumes.
        if (!HasCapability(CAP_NO_MEASURE_OPTIONS)) {
            const bool bEnteredLabels = HasCapability(CAP_ENTERED_LABELS);
            AddValueRow(table, bEnteredLabels ? IDS_WARM_ENTERED : IDS_WARM, m_WarmFreeSpace);
            AddValueRow(table, bEnteredLabels ? IDS_COLD_ENTERED : IDS_COLD, m_ColdFreeSpace);
        }
        break;
    default:
        break;
    }
    return &table.GetTableData();
}
