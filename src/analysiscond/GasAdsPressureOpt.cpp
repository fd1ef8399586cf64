/*
 * Stores the dosing, volume-limit and tolerance options and reports them in the conditions
 * summary. Each record version appended fields to the one before, so ReadData reads in one fixed
 * order and stops taking fields where the stored version ends. Missing fields get defaults, except
 * the volume limit and tolerances, which are left alone for another reader to fill. The
 * second-dose rows come from a free function that CGasAdsDoseOpt calls too, so both sections show
 * that choice the same way.
 */
#include "analysiscond/GasAdsPressureOpt.h"

#include "core/BinaryIO.h"
#include "core/Format.h"

namespace {

constexpr UINT IDS_PRESSURE_OPT_TITLE = 8311;
constexpr UINT IDS_LOW_DOSE_FLAG = 8312;
constexpr UINT IDS_LOW_DOSE = 8313;
constexpr UINT IDS_LIMIT_FLAG = 8314;
constexpr UINT IDS_MAX_INCREMENT = 8315;
constexpr UINT IDS_TOLERANCE = 8316;
constexpr UINT IDS_SECOND_FLAG = 8321;
constexpr UINT IDS_SECOND_DOSE = 8322;
constexpr UINT IDS_LOWER_BOUND = 8323;
constexpr UINT IDS_UPPER_BOUND = 8324;
constexpr UINT IDS_PRESSURE_OPT_HIGH_DELAY = 8364;
// The unit text put after both bounds.
constexpr UINT IDS_BOUND_UNIT = 3670;

// The families that offer the second low-pressure dosing choice.
constexpr LONG CAP_SECOND_DOSE = 1036;

} // namespace

CGasAdsPressureOpt::CGasAdsPressureOpt(CCoordSubset* pOwner) : CLinkSubsetOptions(pOwner)
{
    CGasAdsPressureOpt::SetDefaults();
}

void CGasAdsPressureOpt::SetDefaults()
{
    // The second-dose values equal those in CGasAdsDoseOpt::SetSecondDoseDefaults; a change here
    // does not reach that class.
    m_bSecondLowPressDose = 0;
    m_dSecondLowPressDose = 0.01;
    m_dSecondLowerBound = 0.0;
    m_dSecondUpperBound = 999.0;
    m_bLowPressDose = 0;
    m_dLowPressDose = 0.01;
    m_bLimitVolumeInc = 0;
    m_dMaxVolumeInc = 25.0;
    m_dAbsTolerance = 5.0;
    m_dRelTolerance = 5.0;
    m_HighPressureDelay = DHighPressureEquilDelay();
}

// Three 16-bit flags (6 bytes) and eight doubles (64 bytes), the equilibration delay included,
// after the version byte.
DWORD CGasAdsPressureOpt::GetSize() const { return 1 + 70; }

WORD CGasAdsPressureOpt::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    if (!ReadU16(is, m_bSecondLowPressDose) || !ReadDouble(is, m_dSecondLowPressDose) ||
        !ReadDouble(is, m_dSecondLowerBound) || !ReadDouble(is, m_dSecondUpperBound))
        return 0;
    if (v >= 2) {
        if (!ReadU16(is, m_bLowPressDose) || !ReadDouble(is, m_dLowPressDose))
            return 0;
        // A stored dose of exactly zero is replaced by the default, whether or not the flag is on,
        // so a record with 0.0 is written back with 0.01.
        if (m_dLowPressDose == 0.0)
            m_dLowPressDose = 0.01;
    } else {
        m_bLowPressDose = 0;
        m_dLowPressDose = 0.01;
    }
    // Older records keep fields 7 to 10 as they were: the conditions'
    // reader of its flat older records stores them afterwards.
    if (v >= 3) {
        if (!ReadU16(is, m_bLimitVolumeInc) || !ReadDouble(is, m_dMaxVolumeInc) ||
            !ReadDouble(is, m_dAbsTolerance) || !ReadDouble(is, m_dRelTolerance))
            return 0;
    }
    if (v >= 4) {
        if (!m_HighPressureDelay.ReadData(is))
            return 0;
    } else {
        // Records before version 4 have no delay. The default is set so that a value from an
        // earlier read does not remain.
        m_HighPressureDelay = DHighPressureEquilDelay();
    }
    return is.good() ? 1 : 0;
}

WORD CGasAdsPressureOpt::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    // The order must match ReadData, and new fields belong at the end: older versions are read as
    // a shorter run of the same sequence.
    WriteU16(os, m_bSecondLowPressDose);
    WriteDouble(os, m_dSecondLowPressDose);
    WriteDouble(os, m_dSecondLowerBound);
    WriteDouble(os, m_dSecondUpperBound);
    WriteU16(os, m_bLowPressDose);
    WriteDouble(os, m_dLowPressDose);
    WriteU16(os, m_bLimitVolumeInc);
    WriteDouble(os, m_dMaxVolumeInc);
    WriteDouble(os, m_dAbsTolerance);
    WriteDouble(os, m_dRelTolerance);
    m_HighPressureDelay.WriteData(os);
    return os.good() ? 1 : 0;
}

CReportDataItemBase* CGasAdsPressureOpt::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                         CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    CReportParamTable table(bShowLabels, &page, pAfter, Text(IDS_PRESSURE_OPT_TITLE), kSummaryLeft, kSummaryRight,
                            report);
    table.AddYesNoRow(IDS_LOW_DOSE_FLAG, m_bLowPressDose != 0);
    // The dose is a plain double here; wrapping it in DLowPressDose gives AddValueRow a formatted
    // type to work with. The row appears only when the flag is on.
    if (m_bLowPressDose != 0)
        AddValueRow(table, IDS_LOW_DOSE, DLowPressDose(m_dLowPressDose));
    table.AddYesNoRow(IDS_LIMIT_FLAG, m_bLimitVolumeInc != 0);
    if (m_bLimitVolumeInc != 0)
        AddValueRow(table, IDS_MAX_INCREMENT, DMaxVolumeInc(m_dMaxVolumeInc));
    const DAbsPressTolerance tolerance(m_dAbsTolerance);
    // Both tolerances share one row: the relative one with one decimal and a percent sign, then
    // the absolute one with its unit. The defaults start the text with "5.0% or".
    table.AddRow(Text(IDS_TOLERANCE), CStr(MakeFormat(CStr(u"%0.1f%% or %s %s")) % m_dRelTolerance %
                                           DisplayText(tolerance) % UnitsText(tolerance)));
    // The label is built at run time because it includes the unit text from PoUnitsLabel.
    AddValueRow(table, FormatId(IDS_PRESSURE_OPT_HIGH_DELAY, PoUnitsLabel()), m_HighPressureDelay);
    AddSecondDoseSummaryRows(table, *this, m_bSecondLowPressDose, m_dSecondLowPressDose, m_dSecondLowerBound,
                             m_dSecondUpperBound);
    return &table.GetTableData();
}

void AddSecondDoseSummaryRows(CReportParamTable& table, const CLinkSubsetOptions& block, WORD bFlag, double dDose,
                              double dLowerBound, double dUpperBound)
{
    using namespace NSummary;
    // The capability is asked of the block passed in, so the caller's own block decides whether
    // rows appear. Without it the table is left as it was, even if the flag is set.
    if (!block.HasCapability(CAP_SECOND_DOSE))
        return;
    table.AddYesNoRow(IDS_SECOND_FLAG, bFlag != 0);
    // Dose and bounds matter only when the choice is on; otherwise the yes/no row stands alone.
    if (bFlag != 0) {
        AddValueRow(table, IDS_SECOND_DOSE, DLowPressDose(dDose));
        AddDoubleRow(table, IDS_LOWER_BOUND, dLowerBound, 2, Text(IDS_BOUND_UNIT));
        AddDoubleRow(table, IDS_UPPER_BOUND, dUpperBound, 2, Text(IDS_BOUND_UNIT));
    }
}
