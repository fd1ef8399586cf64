/*
 * Holds the two backfill flags and the gas name, converts their three record versions and adds
 * them to the conditions summary. Defaults, size, reading and writing deal with the gas name
 * alone; the separate adsorptive part is used here just for the summary, where a capability
 * decides which of the two gas names is shown.
 */
#include "analysiscond/GasAdsAnalysisBackf.h"

#include "core/BinaryIO.h"

namespace {

constexpr UINT IDS_TITLE_GAS_PART = 24338;
constexpr UINT IDS_TITLE = 8371;
constexpr UINT IDS_BACKFILL = 8372;
constexpr UINT IDS_TERM_BACKFILL = 8373;
constexpr UINT IDS_GAS = 8374;

// Families that choose the backfill gas among the adsorptive files.
constexpr LONG CAP_GAS_PART = 1059;

// The fixed name field of version 2.
constexpr std::uint64_t kNarrowNameBytes = 16;

} // namespace

CTermBackfillAdsorptiveData::CTermBackfillAdsorptiveData(CCoordSubset* pOwner)
    : CGasAdsAdsorptiveData(pOwner, kDataId, CStr(u"N2"))
{
}

CTermBackfillAdsorptiveData::~CTermBackfillAdsorptiveData() = default;

CGasAdsAnalysisBackf::CGasAdsAnalysisBackf(CCoordSubset* pOwner)
    : CLinkSubsetOptions(pOwner), m_bBackfill(1), m_bTermBackfill(1), m_TermBackfillGas(pOwner)
{
}

CGasAdsAnalysisBackf::~CGasAdsAnalysisBackf() = default;

void CGasAdsAnalysisBackf::SetDefaults()
{
    m_bBackfill = 1;
    m_bTermBackfill = 1;
    m_strBackfillGas = u"N2";
}

// Version byte, two u16 flags, then the name at its stored length.
DWORD CGasAdsAnalysisBackf::GetSize() const { return 1 + 4 + m_strBackfillGas.GetStreamSize(); }

WORD CGasAdsAnalysisBackf::ReadData(std::istream& is)
{
    const BYTE v = GetVersion();
    // The flags lead the record in every version; what differs afterwards is the form of the gas.
    if (!NBinaryIO::ReadU16(is, m_bBackfill) || !NBinaryIO::ReadU16(is, m_bTermBackfill))
        return 0;
    if (v == 1) {
        WORD nCode = 0;
        if (!NBinaryIO::ReadU16(is, nCode))
            return 0;
        m_strBackfillGas = nCode == 0 ? u"He" : u"N2";
    } else if (v == 2) {
        if (!m_strBackfillGas.AssignFromBuffer(is, kNarrowNameBytes))
            return 0;
    } else if (!m_strBackfillGas.ReadBinary(is)) {
        return 0;
    }
    return is.good() ? 1 : 0;
}

WORD CGasAdsAnalysisBackf::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_bBackfill);
    NBinaryIO::WriteU16(os, m_bTermBackfill);
    m_strBackfillGas.WriteBinary(os);
    return os.good() ? 1 : 0;
}

CReportDataItemBase* CGasAdsAnalysisBackf::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                           CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    // One capability settles three things: the title, whether the first flag gets a row, and
    // whether the gas name comes from the adsorptive part or from the record.
    const bool bGasPart = HasCapability(CAP_GAS_PART);
    CReportParamTable table(bShowLabels, &page, pAfter, Text(bGasPart ? IDS_TITLE_GAS_PART : IDS_TITLE),
                            kSummaryLeft, kSummaryRight, report);
    if (!bGasPart)
        table.AddYesNoRow(IDS_BACKFILL, m_bBackfill != 0);
    table.AddYesNoRow(IDS_TERM_BACKFILL, m_bTermBackfill != 0);
    // The gas row depends on the termination flag alone; with that flag 0 no gas is shown, even if
    // the first flag is set.
    if (m_bTermBackfill != 0)
        table.AddTextRow(IDS_GAS, bGasPart ? m_TermBackfillGas.GetName() : m_strBackfillGas);
    return &table.GetTableData();
}
