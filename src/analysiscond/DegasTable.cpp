/*
 * Keeps a heating program as a fixed array of step slots with a count, and turns it into a binary
 * record and a summary table. The slots below the count are the program; sizing, writing and the
 * summary stop there. Inserting and removing shift the steps between slots. Each step carries one
 * ramp rate per kind of heater, and GetKindRate picks the one the table's kind calls for. Step
 * records of older versions are converted as they are read.
 */
#include "analysiscond/DegasTable.h"

#include <algorithm>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/UnitTables.h"

namespace {

constexpr UINT IDS_COL_STEP = 11009;
constexpr UINT IDS_COL_TEMPERATURE = 11010;
constexpr UINT IDS_COL_RATE = 11011;
constexpr UINT IDS_COL_TIME = 11012;

} // namespace

// ---- step -----------------------------------------------------------------------------

CDegasTableEntry::CDegasTableEntry() { CDegasTableEntry::SetDefaults(); }

// Newly built values carry their formatters' defaults, so assigning them resets the step. The
// constructor does the same, which lets CDegasTable::SetDefaults pass a plain CDegasTableEntry()
// as its first step.
void CDegasTableEntry::SetDefaults()
{
    m_SoakTemp = DSoakTemp();
    m_PrepStationRate = DTQRampRate();
    m_DegasUnitRate = DQxRampRate();
    m_HeatingMantleRate = DHeatingMantleRampRate();
    m_SoakTime = UISoakTime();
}

// Version byte, four doubles (32) and the u16 soak time (2).
DWORD CDegasTableEntry::GetSize() const { return 1 + 34; }

WORD CDegasTableEntry::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    if (v == 1) {
        // Whole degrees, the prep-station rate and the soak time.
        WORD nTemp = 0;
        WORD nRate = 0;
        WORD nTime = 0;
        if (!ReadU16(is, nTemp) || !ReadU16(is, nRate) || !ReadU16(is, nTime))
            return 0;
        m_SoakTemp = DSoakTemp(static_cast<double>(nTemp));
        m_PrepStationRate = DTQRampRate(static_cast<double>(nRate));
        m_SoakTime = UISoakTime(nTime);
        return is.good() ? 1 : 0;
    }
    if (!m_SoakTemp.ReadData(is))
        return 0;
    // A temperature outside the limits is pulled to the nearer one instead of failing the record:
    // with 20 to 450, a stored 500 becomes 450 and a stored 10 becomes 20.
    if (!m_SoakTemp.IsInRange()) {
        const double clamped =
            std::clamp(m_SoakTemp.GetValue(), m_SoakTemp.GetLowerLimit(), m_SoakTemp.GetUpperLimit());
        m_SoakTemp = DSoakTemp(clamped);
    }
    // Version 2 holds the prep-station rate as a whole number and no degas-unit rate; from version
    // 3 on both are doubles.
    if (v == 2) {
        WORD nRate = 0;
        if (!ReadU16(is, nRate))
            return 0;
        m_PrepStationRate = DTQRampRate(static_cast<double>(nRate));
    } else {
        if (!m_PrepStationRate.ReadData(is) || !m_DegasUnitRate.ReadData(is))
            return 0;
    }
    // Records before version 4 have no mantle rate and take over the prep-station rate, so that
    // rate has to be read first.
    if (v >= 4) {
        if (!m_HeatingMantleRate.ReadData(is))
            return 0;
    } else {
        m_HeatingMantleRate = DHeatingMantleRampRate(m_PrepStationRate.GetValue());
    }
    if (!m_SoakTime.ReadData(is))
        return 0;
    return is.good() ? 1 : 0;
}

// The order has to match the version 4 path of ReadData. A failed write leaves the stream in its
// failed state, so the one check at the end covers the five values.
WORD CDegasTableEntry::WriteData(std::ostream& os)
{
    m_SoakTemp.WriteData(os);
    m_PrepStationRate.WriteData(os);
    m_DegasUnitRate.WriteData(os);
    m_HeatingMantleRate.WriteData(os);
    m_SoakTime.WriteData(os);
    return os.good() ? 1 : 0;
}

void CDegasTableEntry::Assign(const CDegasTableEntry& other)
{
    m_SoakTemp = other.m_SoakTemp;
    m_PrepStationRate = other.m_PrepStationRate;
    m_DegasUnitRate = other.m_DegasUnitRate;
    m_HeatingMantleRate = other.m_HeatingMantleRate;
    m_SoakTime = other.m_SoakTime;
}

// ---- table -------------------------------------------------------------------------------

CDegasTable::CDegasTable(WORD nKind) : m_nKind(nKind) {}

// The count goes to 0 first, since InsertStep would refuse a full table. The kind is kept.
void CDegasTable::SetDefaults()
{
    m_nStepCount = 0;
    InsertStep(CDegasTableEntry(), 0);
}

// Comes to 5 + 35 bytes per step: 40 for one step, 180 for five.
DWORD CDegasTable::GetSize() const
{
    DWORD size = 1 + 2;
    for (WORD i = 0; i < m_nStepCount; ++i)
        size += m_Steps[i].GetSize();
    return size + 2;
}

WORD CDegasTable::ReadData(std::istream& is)
{
    WORD nCount = 0;
    if (!NBinaryIO::ReadU16(is, nCount) || nCount > kMaxSteps)
        return 0;
    m_nStepCount = nCount;
    for (WORD i = 0; i < nCount; ++i) {
        if (!m_Steps[i].Read(is))
            return 0;
    }
    // Version 1 ends after the steps; the table then keeps the kind it already had.
    if (GetVersion() >= 2 && !NBinaryIO::ReadU16(is, m_nKind))
        return 0;
    return is.good() ? 1 : 0;
}

WORD CDegasTable::WriteData(std::ostream& os)
{
    NBinaryIO::WriteU16(os, m_nStepCount);
    for (WORD i = 0; i < m_nStepCount; ++i) {
        if (!m_Steps[i].Write(os))
            return 0;
    }
    NBinaryIO::WriteU16(os, m_nKind);
    return os.good() ? 1 : 0;
}

CDegasTableEntry& CDegasTable::GetStep(WORD nPosition) { return m_Steps[Slot(nPosition)]; }

const CDegasTableEntry& CDegasTable::GetStep(WORD nPosition) const { return m_Steps[Slot(nPosition)]; }

bool CDegasTable::InsertStep(const CDegasTableEntry& step, WORD nPosition)
{
    if (IsFull() || nPosition > m_nStepCount)
        return false;
    // Runs from the end so that no step is overwritten before it has moved. With three steps and
    // position 1, slot 2 goes to 3 and slot 1 to 2, then the new step fills slot 1.
    for (WORD i = m_nStepCount; i > nPosition; --i)
        m_Steps[i].Assign(m_Steps[i - 1]);
    m_Steps[nPosition].Assign(step);
    ++m_nStepCount;
    return true;
}

void CDegasTable::RemoveStep(WORD nPosition)
{
    if (nPosition >= m_nStepCount)
        return;
    // Closes the gap from the front: removing position 0 of three copies slot 1 to 0 and slot 2 to
    // 1. The old last slot keeps its values but lies past the new count.
    for (WORD i = nPosition; i + 1 < m_nStepCount; ++i)
        m_Steps[i].Assign(m_Steps[i + 1]);
    --m_nStepCount;
}

void CDegasTable::Assign(const CDegasTable& other)
{
    if (&other == this)
        return;
    m_nStepCount = std::min<WORD>(other.m_nStepCount, kMaxSteps);
    for (WORD i = 0; i < kMaxSteps; ++i)
        m_Steps[i].Assign(other.m_Steps[i]);
}

// The pointer leads into the given step and is valid no longer than that step.
const TFormattedNumeric<double>* CDegasTable::GetKindRate(const CDegasTableEntry& step) const
{
    switch (m_nKind) {
    case KIND_PREP_STATION:
        return &step.m_PrepStationRate;
    case KIND_DEGAS_UNIT:
    case KIND_DEGAS_UNIT_2:
        return &step.m_DegasUnitRate;
    case KIND_HEATING_MANTLE:
        return &step.m_HeatingMantleRate;
    default:
        return nullptr;
    }
}

CReportDataItemBase* CDegasTable::AddSummaryItems(CReportModel& report, CReportTypeData& page,
                                                  CReportDataItemBase* pAfter, const CStr& title) const
{
    using namespace NSummary;
    CReportColumnTable table(true, &page, pAfter, title, 4, kSummaryLeft, kSummaryRight, report);
    const CStr temperatureUnits =
        CBaseUnits::Instance().GetUnitLabel(CUnitList(AbsTempInternalC_T::Instance()), 1);
    table.AddCell(0, Text(IDS_COL_STEP));
    table.AddCell(1, FormatId(IDS_COL_TEMPERATURE, temperatureUnits));
    table.AddCell(2, FormatId(IDS_COL_RATE, temperatureUnits));
    table.AddCell(3, Text(IDS_COL_TIME));
    for (WORD i = 0; i < m_nStepCount; ++i) {
        const CDegasTableEntry& step = m_Steps[i];
        table.AppendValue(0, CStr(MakeFormat(CStr(u"%d")) % (i + 1)));
        table.AppendValue(1, DisplayText(step.m_SoakTemp));
        // A kind without a rate still appends an empty text, so that each step fills its four
        // columns.
        const TFormattedNumeric<double>* pRate = GetKindRate(step);
        table.AppendValue(2, pRate != nullptr ? DisplayText(*pRate) : CStr());
        table.AppendValue(3, DisplayText(step.m_SoakTime));
    }
    return &table.GetTableData();
}
