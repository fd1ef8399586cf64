/*
 * Stores, reads and prints the waiting times for each pressure range, either as a table of
 * intervals or, for some instrument families, as a chosen method with one time. Reading turns
 * records of versions 1 and 2, which held a single interval, into the table form; writing produces
 * only the version 3 layout. The summary picks its form by capability: a family with the method
 * choice shows row 0 at most, the others show the rows in use.
 */
#include "analysiscond/GasAdsAnalysisEquil.h"

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/UnitTables.h"

namespace {

constexpr UINT IDS_TITLE_METHOD = 8367;
constexpr UINT IDS_EQUIL_TITLE = 8362;
constexpr UINT IDS_METHOD = 8634;
constexpr UINT IDS_METHOD_TIMED = 8637;
constexpr UINT IDS_METHOD_INTERVAL = 8635;
constexpr UINT IDS_METHOD_TIME = 8621;
constexpr UINT IDS_INTERVAL = 8365;
constexpr UINT IDS_ROW_RELATIVE = 8366;
constexpr UINT IDS_ROW_ABSOLUTE = 8370;
constexpr UINT IDS_HIGH_DELAY = 8364;
constexpr UINT IDS_UNIT_SECONDS = 3671;
constexpr UINT IDS_UNIT_MINUTES = 3672;

// Families that choose an analysis method instead of a table of intervals.
constexpr LONG CAP_METHOD = 1030;

// The unit comes from unitId, so despite its name this also prints minutes: 10 with
// IDS_UNIT_MINUTES gives the number 10 followed by the minutes text.
CStr Seconds(unsigned n, UINT unitId)
{
    return CStr(MakeFormat(CStr(u"%d %s")) % n % CStr(unitId));
}

} // namespace

CGasAdsAnalysisEquil::CGasAdsAnalysisEquil(CCoordSubset* pOwner) : CLinkSubsetOptions(pOwner) {}

void CGasAdsAnalysisEquil::SetDefaults()
{
    SetSingleInterval(5);
    m_nHighPressureDelay = 600;
    m_eMethod = METHOD_INTERVAL;
    m_nMethodTime = 10;
}

void CGasAdsAnalysisEquil::SetSingleInterval(WORD nSeconds)
{
    m_nRowCount = 1;
    m_Rows[0].nInterval = nSeconds;
    m_Rows[0].dPressure = 1.0;
}

DWORD CGasAdsAnalysisEquil::GetSize() const { return 1 + 2 + kMaxRows * 10 + 6; }

WORD CGasAdsAnalysisEquil::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    if (v < 3) {
        WORD nInterval = 0;
        if (!ReadU16(is, nInterval) || !ReadU16(is, m_nHighPressureDelay))
            return 0;
        // The old interval becomes row 0 with pressure 1.0. A version 1 record stops after the
        // delay, so the method and its time keep the values they had.
        SetSingleInterval(nInterval);
        if (v == 2 && (!ReadU16(is, m_eMethod) || !ReadU16(is, m_nMethodTime)))
            return 0;
        return is.good() ? 1 : 0;
    }
    WORD nCount = 0;
    // The bound is tested before the count is stored, so a refused count leaves the old one
    // standing; a count of 0 is accepted.
    if (!ReadU16(is, nCount) || nCount > kMaxRows)
        return 0;
    m_nRowCount = nCount;
    // Reads ten rows even when fewer are in use: with 3 rows, the 70 bytes of the other seven must
    // still be consumed, or the delay would be read from the middle of the table.
    for (SRow& row : m_Rows) {
        if (!ReadU16(is, row.nInterval) || !ReadDouble(is, row.dPressure))
            return 0;
    }
    if (!ReadU16(is, m_nHighPressureDelay) || !ReadU16(is, m_eMethod) || !ReadU16(is, m_nMethodTime))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CGasAdsAnalysisEquil::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    WriteU16(os, m_nRowCount);
    for (const SRow& row : m_Rows) {
        WriteU16(os, row.nInterval);
        WriteDouble(os, row.dPressure);
    }
    WriteU16(os, m_nHighPressureDelay);
    WriteU16(os, m_eMethod);
    WriteU16(os, m_nMethodTime);
    return os.good() ? 1 : 0;
}

CReportDataItemBase* CGasAdsAnalysisEquil::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                           CReportDataItemBase* pAfter, bool bAbsolute,
                                                           bool bShowLabels) const
{
    using namespace NSummary;
    const bool bMethod = HasCapability(CAP_METHOD);
    CReportParamTable table(bShowLabels, &page, pAfter, Text(bMethod ? IDS_TITLE_METHOD : IDS_EQUIL_TITLE),
                            kSummaryLeft, kSummaryRight, report);
    if (bMethod) {
        table.AddResRow(IDS_METHOD, m_eMethod != METHOD_INTERVAL ? IDS_METHOD_TIMED : IDS_METHOD_INTERVAL);
        if (m_eMethod != METHOD_INTERVAL)
            table.AddRow(Text(IDS_METHOD_TIME), Seconds(m_nMethodTime, IDS_UNIT_MINUTES));
        else
            table.AddRow(Text(IDS_INTERVAL), Seconds(m_Rows[0].nInterval, IDS_UNIT_SECONDS));
        return &table.GetTableData();
    }

    const CStr relUnits = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasRelativePressure_T::Instance()), 1);
    // m_nRowCount is public and can be set without a check, so the clamp keeps the loop inside
    // m_Rows.
    const WORD nRows = m_nRowCount < kMaxRows ? m_nRowCount : kMaxRows;
    for (WORD i = 0; i < nRows; ++i) {
        CStr label;
        if (!bAbsolute) {
            label = FormatId(IDS_ROW_RELATIVE, relUnits, DisplayText(DPressureRel(m_Rows[i].dPressure)));
        } else {
            // Absolute rows hold mmHg / 1000, so a stored 0.76 is shown from 760 mmHg.
            const DPressureAbs pressure(m_Rows[i].dPressure * 1000.0);
            const CStr symbol = relUnits == CStr(u"P/Po") ? CStr(u"P") : CStr(u"p");
            label = FormatId(IDS_ROW_ABSOLUTE, symbol, DisplayText(pressure), UnitsText(pressure));
        }
        table.AddRow(label, Seconds(m_Rows[i].nInterval, IDS_UNIT_SECONDS));
    }
    if (!bAbsolute)
        table.AddRow(FormatId(IDS_HIGH_DELAY, relUnits), Seconds(m_nHighPressureDelay, IDS_UNIT_SECONDS));
    return &table.GetTableData();
}
