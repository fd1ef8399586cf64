/*
 * Keeps the settings for the steps before an analysis (evacuation, vacuum targets, backfill,
 * heating and the elevator) and moves them between memory, file record and report. Reading accepts
 * older versions by filling the fields they lack with defaults, except the rate per minute;
 * writing uses the newest layout. The heating fields have one reset routine, shared by the
 * defaults and by the reading of older records. The summary prints only what the capabilities of
 * the instrument family allow, so a stored value may not appear in a report.
 */
#include "analysiscond/GasAdsAnalysisPrep.h"

#include "core/BinaryIO.h"
#include "core/Format.h"

namespace {

constexpr UINT IDS_PREP_TITLE = 8325;
constexpr UINT IDS_PREP_BACKFILL = 24321;
constexpr UINT IDS_BACKFILL_GAS = 8374;
constexpr UINT IDS_FAST_EVACUATION = 8326;
constexpr UINT IDS_EVACUATION_RATE = 8327;
constexpr UINT IDS_UNRESTRICTED = 8330;
constexpr UINT IDS_VACUUM_LEVEL = 8377;
constexpr UINT IDS_VACUUM_SET_POINT = 8376;
constexpr UINT IDS_EVACUATION_TIME = 8331;
constexpr UINT IDS_HEATING = 24322;
constexpr UINT IDS_TARGET_TEMPERATURE = 11026;
constexpr UINT IDS_RAMP_RATE = 11024;
constexpr UINT IDS_HOLD_PRESSURE = 11042;
constexpr UINT IDS_TIMED_STEP = 8340;
constexpr UINT IDS_TIMED_DURATION = 8341;
constexpr UINT IDS_ADDITIONAL = 8378;
constexpr UINT IDS_ELEVATOR = 24323;
// Base of three consecutive text ids, indexed by the stored operation: 0 to 2 give 24324 to 24326.
constexpr UINT IDS_ELEVATOR_0 = 24324;
constexpr UINT IDS_UNIT_HOURS = 3670;
constexpr UINT IDS_PREP_UNIT_SECONDS = 3671;
constexpr UINT IDS_PREP_UNIT_MINUTES = 3672;

constexpr LONG CAP_RATE_PER_MINUTE = 1031;
constexpr LONG CAP_TIMED_STEP = 1035;
constexpr LONG CAP_EVACUATION_RATE = 1040;
constexpr LONG CAP_ADDITIONAL = 1042;
constexpr LONG CAP_VACUUM_SET_POINT = 1044;
constexpr LONG CAP_OWN_PREPARATION = 1051;

} // namespace

CPrepBackfillAdsorptiveData::CPrepBackfillAdsorptiveData(CCoordSubset* pOwner)
    : CGasAdsAdsorptiveData(pOwner, kDataId, CStr(u"N2"))
{
}

CPrepBackfillAdsorptiveData::~CPrepBackfillAdsorptiveData() = default;

// The gas gets the owner of this block as its own owner, since it is a separate part of the
// conditions: SetDefaults, ReadData and WriteData here leave it alone.
CGasAdsAnalysisPrep::CGasAdsAnalysisPrep(CCoordSubset* pOwner)
    : CLinkSubsetOptions(pOwner),
      m_bFastEvacuation(0),
      m_dEvacuationRate(5.0),
      m_dUnrestrictedPressure(5.0),
      m_dEvacuationTime(0.1),
      m_bTimedStep(0),
      m_nTimedStepDuration(120),
      m_bAdditional(0),
      m_bBackfill(1),
      m_bHeating(0),
      m_HeatingTable(CDegasTable::KIND_HEATING_MANTLE),
      m_eElevatorOperation(ELEVATOR_0),
      m_BackfillGas(pOwner)
{
}

CGasAdsAnalysisPrep::~CGasAdsAnalysisPrep() = default;

void CGasAdsAnalysisPrep::SetDefaults()
{
    m_bFastEvacuation = 0;
    m_dEvacuationRate = 5.0;
    m_dUnrestrictedPressure = 5.0;
    m_dEvacuationTime = 0.1;
    m_bTimedStep = 0;
    m_nTimedStepDuration = 120;
    m_bAdditional = 0;
    m_VacSetPoint = DVacSet();
    m_VacuumLevel = DVacuumLevel();
    m_dEvacuationRateMin = 300.0;
    SetHeatingDefaults();
}

// Resets exactly the fields that version 5 added, which lets ReadData call it for older records
// without disturbing what it has just read. A new field of that group must be added here as well.
void CGasAdsAnalysisPrep::SetHeatingDefaults()
{
    m_bBackfill = 1;
    m_bHeating = 0;
    m_TargetTemperature = DQxTempTarget();
    m_MantleRampRate = DHeatingMantleRampRate();
    m_HoldPressure = DQxHoldPress();
    m_HeatingTable.RemoveAll();
    m_eElevatorOperation = ELEVATOR_0;
}

// The 88 fixed bytes are 48 of plain words, doubles and the 32-bit elevator value, plus 40 for the
// five value objects. The number must change together with WriteData.
DWORD CGasAdsAnalysisPrep::GetSize() const { return 1 + 88 + m_HeatingTable.GetSize(); }

WORD CGasAdsAnalysisPrep::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    if (!ReadU16(is, m_bFastEvacuation) || !ReadDouble(is, m_dEvacuationRate) ||
        !ReadDouble(is, m_dUnrestrictedPressure) || !ReadDouble(is, m_dEvacuationTime) ||
        !ReadU16(is, m_bTimedStep) || !ReadU16(is, m_nTimedStepDuration))
        return 0;
    // The version tests follow the order of the fields in the record, not of the versions: a
    // version 5 record goes from the set point straight to the rate per minute, because the vacuum
    // level between them came with version 6. Moving a test would shift the fields after it.
    if (v >= 3) {
        if (!ReadU16(is, m_bAdditional))
            return 0;
    } else {
        m_bAdditional = 0;
    }
    if (v >= 2) {
        if (!m_VacSetPoint.ReadData(is))
            return 0;
    } else {
        m_VacSetPoint = DVacSet();
    }
    if (v >= 6) {
        if (!m_VacuumLevel.ReadData(is))
            return 0;
    } else {
        m_VacuumLevel = DVacuumLevel();
    }
    // Older records keep the rate per minute that was there before.
    if (v >= 4 && !ReadDouble(is, m_dEvacuationRateMin))
        return 0;
    if (v >= 5) {
        std::int32_t elevator = 0;
        if (!ReadU16(is, m_bBackfill) || !ReadU16(is, m_bHeating) || !m_TargetTemperature.ReadData(is) ||
            !m_MantleRampRate.ReadData(is) || !m_HoldPressure.ReadData(is))
            return 0;
        // The result is kept until after SetKind, so the table is a heating mantle table again
        // even when its read failed.
        const WORD tableResult = m_HeatingTable.Read(is);
        m_HeatingTable.SetKind(CDegasTable::KIND_HEATING_MANTLE);
        if (!tableResult || !ReadI32(is, elevator))
            return 0;
        m_eElevatorOperation = elevator;
    } else {
        SetHeatingDefaults();
    }
    return is.good() ? 1 : 0;
}

WORD CGasAdsAnalysisPrep::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    WriteU16(os, m_bFastEvacuation);
    WriteDouble(os, m_dEvacuationRate);
    WriteDouble(os, m_dUnrestrictedPressure);
    WriteDouble(os, m_dEvacuationTime);
    WriteU16(os, m_bTimedStep);
    WriteU16(os, m_nTimedStepDuration);
    WriteU16(os, m_bAdditional);
    m_VacSetPoint.WriteData(os);
    m_VacuumLevel.WriteData(os);
    WriteDouble(os, m_dEvacuationRateMin);
    WriteU16(os, m_bBackfill);
    WriteU16(os, m_bHeating);
    m_TargetTemperature.WriteData(os);
    m_MantleRampRate.WriteData(os);
    m_HoldPressure.WriteData(os);
    // The table reports its own failure, so that is tested here; the plain writes leave their
    // errors in the stream, where the final good() finds them.
    if (!m_HeatingTable.Write(os))
        return 0;
    WriteI32(os, static_cast<std::int32_t>(m_eElevatorOperation));
    return os.good() ? 1 : 0;
}

CReportDataItemBase* CGasAdsAnalysisPrep::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                          CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    const bool bOwnPreparation = HasCapability(CAP_OWN_PREPARATION);
    const bool bPerMinute = HasCapability(CAP_RATE_PER_MINUTE);

    CReportParamTable first(bShowLabels, &page, pAfter, Text(IDS_PREP_TITLE), kSummaryLeft, kSummaryRight, report);
    if (bOwnPreparation) {
        first.AddYesNoRow(IDS_PREP_BACKFILL, m_bBackfill != 0);
        first.AddTextRow(IDS_BACKFILL_GAS, m_BackfillGas.GetName());
    }
    const bool bShowsFastFlag = !bPerMinute && !bOwnPreparation;
    if (bShowsFastFlag)
        first.AddYesNoRow(IDS_FAST_EVACUATION, m_bFastEvacuation != 0);
    // Rate and unrestricted pressure are left out only when fast evacuation is both shown and on.
    // A flag of 1 stored for a family that does not show it must not hide them.
    if (!(bShowsFastFlag && m_bFastEvacuation != 0)) {
        if (bPerMinute)
            AddValueRow(first, IDS_EVACUATION_RATE, DEvacRateMin(m_dEvacuationRateMin));
        else if (HasCapability(CAP_EVACUATION_RATE))
            AddValueRow(first, IDS_EVACUATION_RATE, DEvacRate(m_dEvacuationRate));
        if (HasCapability(CAP_VACUUM_SET_POINT))
            AddValueRow(first, IDS_UNRESTRICTED, DEvacPress(m_dUnrestrictedPressure));
    }
    if (bOwnPreparation)
        AddValueRow(first, IDS_VACUUM_LEVEL, m_VacuumLevel);
    else if (HasCapability(CAP_VACUUM_SET_POINT))
        AddValueRow(first, IDS_VACUUM_SET_POINT, m_VacSetPoint);
    // The number is not converted; only the unit differs by family, so a stored 0.1 means 0.1
    // minutes with the rate per minute and 0.1 hours otherwise.
    AddDoubleRow(first, IDS_EVACUATION_TIME, m_dEvacuationTime, 2,
                 Text(bPerMinute ? IDS_PREP_UNIT_MINUTES : IDS_UNIT_HOURS));

    CReportDataItemBase* pLast = &first.GetTableData();
    if (bOwnPreparation) {
        first.AddYesNoRow(IDS_HEATING, m_bHeating != 0);
        if (m_bHeating != 0) {
            AddValueRow(first, IDS_TARGET_TEMPERATURE, m_TargetTemperature);
            AddValueRow(first, IDS_RAMP_RATE, m_MantleRampRate);
            AddValueRow(first, IDS_HOLD_PRESSURE, m_HoldPressure);
            pLast = m_HeatingTable.AddSummaryItems(report, page, pLast, CStr());
        }
    }

    // A second table is needed because the heating table may stand between the two. It is created
    // even when no row below applies, since its item is the return value.
    CReportParamTable second(bShowLabels, &page, pLast, CStr(), kSummaryLeft, kSummaryRight, report);
    if (HasCapability(CAP_TIMED_STEP)) {
        second.AddYesNoRow(IDS_TIMED_STEP, m_bTimedStep != 0);
        if (m_bTimedStep != 0)
            AddDoubleRow(second, IDS_TIMED_DURATION, m_nTimedStepDuration, 0, Text(IDS_PREP_UNIT_SECONDS));
    }
    if (HasCapability(CAP_ADDITIONAL) && !bOwnPreparation)
        second.AddYesNoRow(IDS_ADDITIONAL, m_bAdditional != 0);
    if (bOwnPreparation) {
        // A stored operation outside 0 to 2 is shown as its number.
        const bool bKnown = m_eElevatorOperation >= ELEVATOR_0 && m_eElevatorOperation <= ELEVATOR_2;
        second.AddRow(Text(IDS_ELEVATOR), bKnown ? Text(IDS_ELEVATOR_0 + static_cast<UINT>(m_eElevatorOperation))
                                                 : CStr(MakeFormat(CStr(u"%d")) % m_eElevatorOperation));
    }
    return &second.GetTableData();
}
