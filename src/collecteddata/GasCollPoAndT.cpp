/*
 * Answers which Po and which temperature belong to an isotherm point, from readings taken during
 * the run and settings copied from the analysis conditions. The option word m_nPoOption picks the
 * source, and nearly every query switches on it; the temperature mode then says whether the
 * temperature was entered or is derived from a pressure. Readings sit in four PoTable objects
 * keyed by tag and are interpolated on lookup. Conversions between pressure and temperature use
 * either fluid-property models or saturation tables, so the model or the tables must be handed
 * over before such a query can give anything but 0. Further parts stream the record, report it and
 * import readings from older byte layouts.
 */
#include "collecteddata/GasCollPoAndT.h"

#include <cmath>
#include <cstring>

#include "analysiscond/SummaryOutput.h"
#include "core/BinaryIO.h"
#include "core/Format.h"
#include "gas/FluidPropertyModel.h"
#include "gas/PSatTable.h"
#include "reports/model/ReportTableBuilders.h"

namespace {

constexpr UINT IDS_READINGS_TITLE = 8020;
constexpr UINT IDS_READINGS_TAG = 8021;
constexpr UINT IDS_READINGS_PO = 8022;
constexpr UINT IDS_TITLE = 7700;
constexpr UINT IDS_PO_SOURCE = 7701;
constexpr UINT IDS_PO_ENTERED = 7702;
constexpr UINT IDS_MEAN_PO = 7707;
constexpr UINT IDS_PSAT_GAS = 7902;
constexpr UINT IDS_FROM_PO = 7903;
constexpr UINT IDS_TEMPERATURE_SOURCE = 24331;
constexpr UINT IDS_ANALYSIS_TEMPERATURE = 7905;
constexpr UINT IDS_AMBIENT = 7722;

// GetAmbientTemperature answers with this value when the file lacks CAP_AMBIENT, whatever
// m_AmbientTemp holds.
constexpr double kFixedAmbient = 298.0;
// The older readings come from a record's own program when its source kind
// is this value; that program kept no interval readings.
constexpr BYTE kOldSourceProgramKind = 4;

double NotNegative(double d)
{
    // NaN needs its own test because it compares false with everything and would otherwise pass
    // through.
    return d < 0.0 || std::isnan(d) ? 0.0 : d;
}

// Field offsets of the older records (Po readings).
struct SOldLayout {
    std::size_t nPresent, nCount, nFloats, nWords;
};
// The blocks adjoin: 20 floats of 4 bytes from 0xB88 end at 0xBD8, where the 20 words start, and
// those end at 0xC00, the shortest record accepted with this layout.
constexpr SOldLayout kSI = {0x2B7, 0xB86, 0xB88, 0xBD8};
constexpr SOldLayout kSM = {0x294, 0xB7D, 0xB7F, 0xBCF};
constexpr SOldLayout kSK = {0x2B6, 0xB86, 0xB88, 0xBD8};

std::int16_t ReadI16(const unsigned char* p)
{
    // Going through the unsigned 16-bit type keeps the sign: bytes FE FF give 0xFFFE, which reads
    // as -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

float ReadF32(const unsigned char* p)
{
    // Building the bits from single bytes makes the result independent of the host's byte order
    // and of the alignment of p.
    const std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                               (std::uint32_t(p[3]) << 24);
    float f;
    // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

// ---- PoTable -------------------------------------------------------------------------------

PoTable::~PoTable() = default;

void PoTable::SetDefaults()
{
    RemoveAll();
}

void PoTable::SetReading(WORD nIndex, double dPo, WORD nTag)
{
    if (nIndex >= GetCount()) {
        // Without this exit, index 65535 plus 1 would wrap to 0 in the WORD passed to SetSize.
        if (nIndex == NDynamicTable::kMaxRows)
            return;   // beyond the 16-bit row count
        SetSize(static_cast<WORD>(nIndex + 1));
    }
    GetAt(nIndex) = PoPoint(dPo, nTag);
}

// A reading of 0 counts as no reading, in the sum and in the divisor: 760, 0 and 764 give 762,
// where GetMean gives 508.
double PoTable::GetMeanOfNonzero() const
{
    double dSum = 0.0;
    int nCount = 0;
    for (const PoPoint& row : *this) {
        if (row.m_dPo != 0.0) {
            dSum += row.m_dPo;
            ++nCount;
        }
    }
    return nCount == 0 ? 0.0 : dSum / nCount;
}

double PoTable::GetMean() const
{
    if (GetCount() == 0)
        return 0.0;
    double dSum = 0.0;
    for (const PoPoint& row : *this)
        dSum += row.m_dPo;
    return dSum / GetCount();
}

double PoTable::InterpolatePoByTag(WORD nTag) const
{
    const WORD nCount = GetCount();
    if (nCount == 0)
        return 0.0;
    // Tags at or before the first row take its Po; there is no extrapolation. The same holds at
    // the last row below, so a table of one row answers every tag with its single Po.
    if (nTag <= GetAt(0).m_nTag)
        return GetAt(0).m_dPo;
    if (nTag >= GetAt(nCount - 1).m_nTag)
        return GetAt(nCount - 1).m_dPo;
    for (WORD i = 1; i < nCount; ++i) {
        const PoPoint& upper = GetAt(i);
        // The strict comparison stops at the first row past the tag. For tags 10, 20, 20, 30 and a
        // lookup at 20, the lower row is therefore the second 20, and its Po is returned.
        if (upper.m_nTag > nTag) {
            const PoPoint& lower = GetAt(i - 1);
            const double dSpan = static_cast<double>(upper.m_nTag) - static_cast<double>(lower.m_nTag);
            // Tags out of order: the lower row's tag may lie above the
            // asked tag; a zero span cannot occur here (upper > tag >= ...)
            // but is guarded all the same.
            if (dSpan == 0.0)
                return lower.m_dPo;
            // With 750 at tag 10 and 760 at tag 20, tag 14 gives 750 + 10 * 4 / 10 = 754.
            return lower.m_dPo + (upper.m_dPo - lower.m_dPo) *
                                     (static_cast<double>(nTag) - static_cast<double>(lower.m_nTag)) / dSpan;
        }
    }
    return GetAt(nCount - 1).m_dPo;
}

CReportDataItemBase* PoTable::BuildReportTable(CReportModel& report, CReportTypeData& page,
                                               CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    CReportColumnTable table(bShowLabels, &page, pAfter, Text(IDS_READINGS_TITLE), 3, kSummaryLeft, kSummaryRight,
                             report);
    table.AddCell(0, CStr(u" "));
    table.AddCell(1, Text(IDS_READINGS_TAG));
    table.AddCell(2, FormatId(IDS_READINGS_PO, UnitsText(DPoPress())));
    int nRow = 0;
    for (const PoPoint& row : *this) {
        table.AppendValue(0, CStr(MakeFormat(CStr(u"%d")) % ++nRow));
        table.AppendValue(1, CStr(MakeFormat(CStr(u"%u")) % row.m_nTag));
        // The reading passes through a DPoPress because the column head takes its units from that
        // type as well.
        DPoPress po;
        po.SetStoredValue(row.m_dPo);
        table.AppendValue(2, EditText(po));
    }
    // The returned item is the anchor after which the caller can place the next table.
    return &table.GetTableData();
}

// ---- CCollPsatAdsorptiveData ---------------------------------------------------------------

CCollPsatAdsorptiveData::CCollPsatAdsorptiveData(CCoordSubset* pOwner)
    : CPsatAdsorptiveData(pOwner, kCollectedDataId)
{
}

CCollPsatAdsorptiveData::~CCollPsatAdsorptiveData() = default;

// ---- CGasCollPoAndT: record -------------------------------------------------------------------

CGasCollPoAndT::CGasCollPoAndT(CCoordSubset* pCollectedData)
    : CLinkSubsetOptions(pCollectedData), m_PsatGas(pCollectedData)
{
    // The qualified name states which override runs; inside a constructor a virtual call would not
    // reach a derived class anyway.
    CGasCollPoAndT::SetDefaults();
}

CGasCollPoAndT::~CGasCollPoAndT() = default;

void CGasCollPoAndT::SetDefaults()
{
    m_Po = DPoPress();
    m_MeasuredPo = DPoPress();
    m_BathTemp = DBathTemp();
    m_AmbientTemp = DAmbientTemperature();
    m_IntervalPoTable.SetDefaults();
    m_AltPoTable.SetDefaults();
    m_PsatGasTable.SetDefaults();
    m_PoTable.SetDefaults();
    m_nPoOption = 0;
    m_bPoMeasured = 0;
    m_nMeasuredPoTag = 0;
    m_eTempMode = 0;
}

DWORD CGasCollPoAndT::GetSize() const
{
    // The fixed part is 41 bytes: the version byte, four doubles and four 16-bit words. A field
    // added to WriteData has to be added here too.
    return 1 + 4 * 8 + m_IntervalPoTable.GetSize() + m_AltPoTable.GetSize() + m_PsatGasTable.GetSize() +
           m_PoTable.GetSize() + 8;
}

// Reads the fields in the order WriteData puts them out, skipping what the record's version lacks.
// A return of 0 can leave the object partly overwritten, since each field is stored as it is read.
WORD CGasCollPoAndT::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    const BYTE v = GetVersion();
    if (!m_Po.ReadData(is) || !m_MeasuredPo.ReadData(is) || !m_BathTemp.ReadData(is))
        return 0;
    if (!m_IntervalPoTable.Read(is) || !m_AltPoTable.Read(is) || !m_PsatGasTable.Read(is))
        return 0;
    if (v >= 3 && !m_PoTable.Read(is))
        return 0;
    if (!ReadU16(is, m_nPoOption) || !ReadU16(is, m_bPoMeasured))
        return 0;
    if (v >= 2) {
        if (!ReadU16(is, m_nMeasuredPoTag))
            return 0;
    } else {
        m_nMeasuredPoTag = 0;
    }
    if (!ReadU16(is, m_eTempMode))
        return 0;
    // The negated comparison is also true for NaN, so an unusable bath temperature is raised to
    // the lower limit just as one below it is.
    if (!(m_BathTemp.GetValue() >= m_BathTemp.GetLowerLimit()))
        m_BathTemp.SetStoredValue(m_BathTemp.GetLowerLimit());
    if (v >= 4) {
        if (!m_AmbientTemp.ReadData(is))
            return 0;
    } else {
        m_AmbientTemp = DAmbientTemperature();
    }
    // This can only be decided once both the option and the temperature mode are in. It changes
    // the object alone; a later WriteData stores the new option.
    if (v < 5 && m_nPoOption == PO_PSAT_TUBE && m_eTempMode == TEMP_ENTERED)
        m_nPoOption = PO_FROM_TEMPERATURE;
    return is.good() ? 1 : 0;
}

// The order is the file format and must match ReadData at the current version. Neither the Psat
// gas nor the linked tables and model are part of this record.
WORD CGasCollPoAndT::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    m_Po.WriteData(os);
    m_MeasuredPo.WriteData(os);
    m_BathTemp.WriteData(os);
    if (!m_IntervalPoTable.Write(os) || !m_AltPoTable.Write(os) || !m_PsatGasTable.Write(os) || !m_PoTable.Write(os))
        return 0;
    WriteU16(os, m_nPoOption);
    WriteU16(os, m_bPoMeasured);
    WriteU16(os, m_nMeasuredPoTag);
    WriteU16(os, m_eTempMode);
    m_AmbientTemp.WriteData(os);
    return os.good() ? 1 : 0;
}

// ---- set while running and from the conditions ------------------------------------------------

void CGasCollPoAndT::SetMeasuredPo(double dPo, WORD nTag)
{
    m_MeasuredPo.SetStoredValue(dPo);
    m_nMeasuredPoTag = nTag;
    // The flag makes GetPo use the measured value under PO_ONCE and lets Option6Offset give a
    // shift.
    m_bPoMeasured = 1;
}

// Takes over the settings and leaves the readings alone, except in the tube case below. The option
// is stored as it comes, without the mapping SetPoSelection applies.
void CGasCollPoAndT::InitFromOptions(const PoAndTDC& options)
{
    m_nPoOption = options.GetPoSelection();
    m_Po.SetStoredValue(options.GetPo());
    m_eTempMode = options.GetTemperatureMode();
    m_BathTemp = options.m_BathTemp;
    // In this combination the interval readings are pressures of the Psat gas, so they move to the
    // table that the tube options look up. The move happens once: a repeated call would copy the
    // emptied interval table over the moved readings.
    if (m_nPoOption == PO_PSAT_TUBE && m_eTempMode == TEMP_FROM_PO) {
        m_PsatGasTable = m_IntervalPoTable;
        m_IntervalPoTable.RemoveAll();
    }
    m_AmbientTemp.SetStoredValue(options.GetAmbientTemperature());
    // An ambient temperature that displays as 0 counts as not given, and the type's default
    // replaces it.
    if (m_AmbientTemp.DisplaysSame(0.0))
        m_AmbientTemp = DAmbientTemperature();
    m_PsatGas.Assign(options.GetPsatGas());
}

// Corrects what InitFromOptions stored. The final test looks at the option in the conditions as
// well as the stored one: conditions with PO_INTERVALS and a temperature from the Po end as
// PO_ENTERED with TEMP_ENTERED, although the stored option is PO_ENTERED by then.
void CGasCollPoAndT::InitForEnteredPoints(const PoAndTDC& options)
{
    InitFromOptions(options);
    if (m_nPoOption != PO_ENTERED && m_nPoOption != PO_FROM_TEMPERATURE)
        m_nPoOption = PO_ENTERED;
    // A temperature from the Po is one from the entered Po (option 0) alone.
    if (m_nPoOption != PO_ENTERED || options.GetPoSelection() != PO_ENTERED)
        m_eTempMode = TEMP_ENTERED;
}

void CGasCollPoAndT::SetPoSelection(WORD nOption)
{
    m_nPoOption = (nOption == PO_INTERVALS && HasCapability(CAP_INTERVALS_AS_ENTERED)) ? WORD(PO_ENTERED) : nOption;
}

// Only the pointers are kept, so both tables must outlive their use here. The linked flag is set
// even when a pointer is null, which is why the conversions test the pointers as well.
void CGasCollPoAndT::LinkPsatTables(CPSatTable* pAdsorptiveTable, CPSatTable* pPsatGasTable)
{
    m_pAdsPsatTable = pAdsorptiveTable;
    m_pPsatGasPsatTable = pPsatGasTable;
    m_bTablesLinked = 1;
}

// Together with CopySettings this covers all the fields of the stored record. The links, the fluid
// model and the Psat gas are in neither.
WORD CGasCollPoAndT::CopyReadings(const CGasCollPoAndT& other)
{
    m_IntervalPoTable = other.m_IntervalPoTable;
    m_AltPoTable = other.m_AltPoTable;
    m_PsatGasTable = other.m_PsatGasTable;
    m_PoTable = other.m_PoTable;
    m_bPoMeasured = other.m_bPoMeasured;
    m_MeasuredPo = other.m_MeasuredPo;
    m_nMeasuredPoTag = other.m_nMeasuredPoTag;
    return 0;
}

void CGasCollPoAndT::CopySettings(const CGasCollPoAndT& other)
{
    m_nPoOption = other.m_nPoOption;
    m_Po = other.m_Po;
    m_eTempMode = other.m_eTempMode;
    m_BathTemp = other.m_BathTemp;
    m_AmbientTemp = other.m_AmbientTemp;
}

// ---- queries ------------------------------------------------------------------------------------

double CGasCollPoAndT::Option6Offset() const
{
    // Without a measured Po there is nothing to align the table with, so the every-point values
    // stay unshifted.
    if (m_nPoOption != PO_EVERY_POINT_SHIFTED || m_bPoMeasured == 0)
        return 0.0;
    // If 762 was measured at tag 100 and the table gives 758 there, the offset is +4, and GetPo
    // and GetMeanPo add it to their table values.
    return m_MeasuredPo.GetValue() - m_PoTable.InterpolatePoByTag(m_nMeasuredPoTag);
}

// Picks the source by the option; an unknown option, a failed conversion or a negative result ends
// as 0. Table lookups interpolate, so the tag need not match a stored reading.
double CGasCollPoAndT::GetPo(WORD nTag) const
{
    double dPo = 0.0;
    switch (m_nPoOption) {
    case PO_ENTERED: dPo = m_Po.GetValue(); break;
    case PO_INTERVALS: dPo = m_IntervalPoTable.InterpolatePoByTag(nTag); break;
    case PO_PSAT_TUBE:
    case PO_PSAT_TUBE_MODEL:
        // The tube holds another gas, so its pressure is first turned into a temperature, and that
        // temperature into the saturation pressure of the adsorptive.
        dPo = PsatFromTemperature(TemperatureFromPressure(m_PsatGasTable.InterpolatePoByTag(nTag)));
        break;
    case PO_SECOND_TABLE: dPo = m_AltPoTable.InterpolatePoByTag(nTag); break;
    // Until SetMeasuredPo has been called, the entered Po stands in.
    case PO_ONCE: dPo = m_bPoMeasured != 0 ? m_MeasuredPo.GetValue() : m_Po.GetValue(); break;
    case PO_EVERY_POINT: dPo = m_PoTable.InterpolatePoByTag(nTag); break;
    case PO_EVERY_POINT_SHIFTED: dPo = m_PoTable.InterpolatePoByTag(nTag) + Option6Offset(); break;
    case PO_FROM_TEMPERATURE: dPo = PsatFromTemperature(m_BathTemp.GetValue()); break;
    default: break;
    }
    return NotNegative(dPo);
}

double CGasCollPoAndT::PsatFromTemperature(double dKelvin) const
{
    // Written as a negation so that NaN is turned away together with 0 and negative temperatures.
    if (!(dKelvin > 0.0))
        return 0.0;
    double dPressure = 0.0;
    if (HasCapability(CAP_FLUID_MODEL)) {
        // The second lookup, with the flag true, runs only if the first fails. When both fail, or
        // there is no model, the result is 0; the linked table is not tried as a substitute.
        if (m_pFluidModel == nullptr || !(m_pFluidModel->SaturationPressureAt(dPressure, dKelvin, false) ||
                                          m_pFluidModel->SaturationPressureAt(dPressure, dKelvin, true)))
            dPressure = 0.0;
    } else if (m_bTablesLinked != 0 && m_pAdsPsatTable != nullptr) {
        dPressure = m_pAdsPsatTable->GetSaturationPressure(dKelvin);
    }
    return NotNegative(dPressure);
}

// The answer depends on the option as well as on the pressure, because the option decides which
// gas the pressure belongs to. The same pressure can thus give different temperatures after the
// option changes.
double CGasCollPoAndT::TemperatureFromPressure(double dPressure) const
{
    if (!(dPressure > 0.0))
        return 0.0;
    // These are the starting choices for the reading-based options; PO_ENTERED replaces all three,
    // the others only set the model.
    const CFluidPropertyModel* pModel = nullptr;
    bool bSublimation = true;
    CPSatTable* pTable = m_pPsatGasPsatTable;
    switch (m_nPoOption) {
    case PO_ENTERED:
        pModel = m_pFluidModel;
        bSublimation = false;
        pTable = m_pAdsPsatTable;
        break;
    case PO_PSAT_TUBE:
        // The plain tube option uses the Psat gas's own model, while PO_PSAT_TUBE_MODEL below uses
        // the one set by SetFluidPropertyModel.
        pModel = &m_PsatGas.GetFluidPropertyModel();
        break;
    case PO_INTERVALS:
    case PO_SECOND_TABLE:
    case PO_ONCE:
    case PO_EVERY_POINT:
    case PO_EVERY_POINT_SHIFTED:
    case PO_PSAT_TUBE_MODEL:
        pModel = m_pFluidModel;
        break;
    // PO_FROM_TEMPERATURE ends here too: its Po is itself computed from the bath temperature, so
    // no temperature is derived back from it.
    default:
        return 0.0;
    }
    double dKelvin = 0.0;
    if (HasCapability(CAP_FLUID_MODEL)) {
        // As in PsatFromTemperature, a missing model or a failed lookup gives 0 and does not fall
        // back to a table.
        if (pModel == nullptr || !pModel->SaturationTemperatureAt(dKelvin, dPressure, bSublimation))
            dKelvin = 0.0;
    } else if (pTable != nullptr) {
        dKelvin = pTable->GetSaturationTemperature(dPressure);
    }
    return NotNegative(dKelvin);
}

double CGasCollPoAndT::GetTemperature(WORD nTag) const
{
    double dKelvin = 0.0;
    if (m_eTempMode == TEMP_ENTERED) {
        dKelvin = m_BathTemp.GetValue();
    } else if (m_eTempMode == TEMP_FROM_PO) {
        const bool bTube = m_nPoOption == PO_PSAT_TUBE || m_nPoOption == PO_PSAT_TUBE_MODEL;
        // The tube options need the raw gas pressure. GetPo would already have converted it to the
        // adsorptive's saturation pressure, and converting that again would apply the wrong gas.
        dKelvin = TemperatureFromPressure(bTube ? m_PsatGasTable.InterpolatePoByTag(nTag) : GetPo(nTag));
    }
    return NotNegative(dKelvin);
}

// Follows the same options as GetPo, but over the whole analysis instead of at one tag.
double CGasCollPoAndT::GetMeanPo() const
{
    double dPo = 0.0;
    switch (m_nPoOption) {
    case PO_ENTERED: dPo = m_Po.GetValue(); break;
    case PO_INTERVALS: dPo = m_IntervalPoTable.GetMeanOfNonzero(); break;
    case PO_PSAT_TUBE:
    // The tube options average first and convert once, so this is the Po at the mean temperature
    // and not the mean of the converted readings. It stays 0 until LinkPsatTables has run.
    case PO_PSAT_TUBE_MODEL: dPo = m_bTablesLinked != 0 ? PsatFromTemperature(GetMeanTemperature()) : 0.0; break;
    case PO_SECOND_TABLE: dPo = m_AltPoTable.GetMeanOfNonzero(); break;
    case PO_ONCE: dPo = m_MeasuredPo.GetValue(); break;
    case PO_EVERY_POINT: dPo = m_PoTable.GetMeanOfNonzero(); break;
    // The offset is one constant for all readings, so adding it to the mean equals averaging the
    // shifted nonzero readings.
    case PO_EVERY_POINT_SHIFTED: dPo = m_PoTable.GetMeanOfNonzero() + Option6Offset(); break;
    case PO_FROM_TEMPERATURE: dPo = PsatFromTemperature(m_BathTemp.GetValue()); break;
    default: break;
    }
    // NaN fails this comparison and becomes 0 as well.
    return dPo > 0.0 ? dPo : 0.0;
}

// The derived case reads the Psat-gas table alone, whatever the option, so it suits the tube
// options; GetAnalysisTemperature handles the rest. Readings of 0 count in this mean.
double CGasCollPoAndT::GetMeanTemperature() const
{
    if (m_eTempMode == TEMP_ENTERED)
        return m_BathTemp.GetValue();
    if (m_eTempMode == TEMP_FROM_PO)
        return TemperatureFromPressure(m_PsatGasTable.GetMean());
    return 0.0;
}

double CGasCollPoAndT::GetAnalysisTemperature() const
{
    if (m_eTempMode == TEMP_ENTERED)
        return m_BathTemp.GetValue();
    // The plain tube option goes straight from its mean gas pressure to a temperature. The other
    // options turn their mean Po into one.
    if (m_eTempMode == TEMP_FROM_PO)
        return m_nPoOption == PO_PSAT_TUBE ? GetMeanTemperature() : TemperatureFromPressure(GetMeanPo());
    return 0.0;
}

double CGasCollPoAndT::GetAmbientTemperature() const
{
    return HasCapability(CAP_AMBIENT) ? m_AmbientTemp.GetValue() : kFixedAmbient;
}

// Options that rest on a single value report 1, even before any reading exists. Table options
// report their row count, which can be 0.
WORD CGasCollPoAndT::GetPoValueCount() const
{
    switch (m_nPoOption) {
    case PO_INTERVALS: return m_IntervalPoTable.GetCount();
    case PO_PSAT_TUBE:
    case PO_PSAT_TUBE_MODEL: return m_PsatGasTable.GetCount();
    case PO_SECOND_TABLE: return m_AltPoTable.GetCount();
    case PO_EVERY_POINT:
    case PO_EVERY_POINT_SHIFTED: return m_PoTable.GetCount();
    default: return 1;
    }
}

// Meant for indexes from 0 up to GetPoValueCount() - 1. The single-value options ignore the index:
// PO_ONCE gives the tag of the measurement and the others 0.
WORD CGasCollPoAndT::GetPoValueTag(WORD nIndex) const
{
    switch (m_nPoOption) {
    case PO_INTERVALS: return m_IntervalPoTable.GetAt(nIndex).m_nTag;
    case PO_PSAT_TUBE:
    case PO_PSAT_TUBE_MODEL: return m_PsatGasTable.GetCount() == 0 ? WORD(0) : m_PsatGasTable.GetAt(nIndex).m_nTag;
    case PO_SECOND_TABLE: return m_AltPoTable.GetAt(nIndex).m_nTag;
    case PO_ONCE: return m_nMeasuredPoTag;
    case PO_EVERY_POINT:
    case PO_EVERY_POINT_SHIFTED: return m_PoTable.GetAt(nIndex).m_nTag;
    default: return 0;
    }
}

// The selection has its own numbering and must not be mixed up with m_nPoOption: selection 7 needs
// the second table, whereas option 7 computes the Po and needs no reading.
bool CGasCollPoAndT::HasDataFor(WORD nSelection) const
{
    switch (nSelection) {
    case 0: return m_PsatGasTable.GetCount() > 0;
    case 1:
    case 4: return m_IntervalPoTable.GetCount() > 0;
    case 2:
    case 3:
    case 5: return true;
    case 6: return m_bPoMeasured != 0;
    case 7: return m_AltPoTable.GetCount() > 0;
    case 8: return m_PoTable.GetCount() > 0;
    case 9: return m_PoTable.GetCount() > 0 && m_bPoMeasured != 0;
    default: return false;
    }
}

// ---- summary ------------------------------------------------------------------------------------

CReportDataItemBase* CGasCollPoAndT::BuildSummaryTable(CReportModel& report, CReportTypeData& page,
                                                       CReportDataItemBase* pAfter, bool bShowLabels) const
{
    using namespace NSummary;
    const CStr poLabel = PoUnitsLabel();
    const bool bSetIntervals = HasCapability(CAP_SET_INTERVALS);
    CReportParamTable table(bShowLabels, &page, pAfter, FormatId(IDS_TITLE, poLabel), kSummaryLeft, kSummaryRight,
                            report);
    // An option without a text of its own is shown as its number, so an unexpected value remains
    // visible in the report.
    const UINT nOptionText = PoOptionTextId(m_nPoOption, bSetIntervals);
    table.AddRow(FormatId(IDS_PO_SOURCE, poLabel),
                 nOptionText != 0 ? Text(nOptionText) : CStr(MakeFormat(CStr(u"%d")) % m_nPoOption));
    DPoPress meanPo;
    meanPo.SetStoredValue(GetMeanPo());
    AddValueRow(table, FormatId(IDS_MEAN_PO, poLabel), meanPo);
    if (m_nPoOption == PO_PSAT_TUBE)
        table.AddTextRow(IDS_PSAT_GAS, m_PsatGas.GetName());
    if (m_eTempMode == TEMP_ENTERED)
        table.AddResRow(IDS_TEMPERATURE_SOURCE, IDS_PO_ENTERED);
    else if (m_eTempMode == TEMP_FROM_PO)
        table.AddRow(Text(IDS_TEMPERATURE_SOURCE), FormatId(IDS_FROM_PO, poLabel));
    else
        table.AddTextRow(IDS_TEMPERATURE_SOURCE, CStr(MakeFormat(CStr(u"%d")) % m_eTempMode));
    DBathTemp analysisTemperature;
    analysisTemperature.SetStoredValue(GetAnalysisTemperature());
    AddValueRow(table, IDS_ANALYSIS_TEMPERATURE, analysisTemperature);
    if (HasCapability(CAP_AMBIENT))
        AddValueRow(table, IDS_AMBIENT, m_AmbientTemp);
    // Tracks the last item placed, so the readings table goes after this one and the caller gets
    // the end of the whole section.
    CReportDataItemBase* pLast = &table.GetTableData();

    const PoTable* pReadings = nullptr;
    switch (m_nPoOption) {
    // With CAP_SET_INTERVALS the interval readings get no table here, though they still feed the
    // mean Po row above.
    case PO_INTERVALS: pReadings = bSetIntervals ? nullptr : &m_IntervalPoTable; break;
    case PO_PSAT_TUBE:
    case PO_PSAT_TUBE_MODEL: pReadings = &m_PsatGasTable; break;
    case PO_SECOND_TABLE: pReadings = &m_AltPoTable; break;
    case PO_EVERY_POINT:
    case PO_EVERY_POINT_SHIFTED: pReadings = &m_PoTable; break;
    default: break;
    }
    if (pReadings != nullptr)
        pLast = pReadings->BuildReportTable(report, page, pLast, bShowLabels);
    return pLast;
}

// ---- older records ------------------------------------------------------------------------------

PoPoint CGasCollPoAndT::SOldReadings::Reading(WORD i) const
{
    // The reading's Po is its 16-bit value; its tag is the float, cut to a
    // whole number (a value outside the tags' range gives tag 0).
    const double dPo = ReadI16(pWords + 2 * i);
    const float fTag = ReadF32(pFloats + 4 * i);
    // The range test comes before the cast because converting a float outside the WORD range is
    // undefined. NaN fails it too and gives tag 0, while 12.9 gives 12.
    const WORD nTag = (fTag >= 0.0f && fTag < 65536.0f) ? static_cast<WORD>(fTag) : WORD(0);
    return PoPoint(dPo, nTag);
}

// Checks that every field lies within the record before reading any. The result points into
// pRecord and is valid only as long as that buffer is.
CGasCollPoAndT::SOldReadings CGasCollPoAndT::OldReadings(const unsigned char* pRecord, std::size_t nBytes,
                                                         std::size_t nPresent, std::size_t nCount,
                                                         std::size_t nFloats, std::size_t nWords)
{
    SOldReadings r;
    // The space for all 20 words is required whatever the stored count: with the kSI offsets that
    // is 0xBD8 + 40 = 0xC00 bytes.
    const std::size_t nEnd = nWords + 2 * kMaxOldReadings;
    if (pRecord == nullptr || nBytes < nEnd || nBytes <= nPresent || nBytes < nCount + 2 ||
        nBytes < nFloats + 4 * kMaxOldReadings)
        return r;
    r.bPresent = pRecord[nPresent] != 0;
    // Read as signed so that a negative count becomes 0 instead of a huge one; counts above 20 are
    // cut to 20, the size of the blocks.
    const std::int16_t nStored = ReadI16(pRecord + nCount);
    r.nCount = nStored < 0 ? WORD(0) : std::min<WORD>(static_cast<WORD>(nStored), kMaxOldReadings);
    r.pFloats = pRecord + nFloats;
    r.pWords = pRecord + nWords;
    return r;
}

void CGasCollPoAndT::FillFromOld(PoTable& table, const SOldReadings& readings)
{
    // The size is set before the presence check, so the table takes the stored count even when the
    // record marks its readings as absent; nothing is copied into the rows then.
    table.SetSize(readings.nCount);
    if (!readings.bPresent)
        return;
    for (WORD i = 0; i < readings.nCount; ++i)
        table.GetAt(i) = readings.Reading(i);
}

void CGasCollPoAndT::ConvertOldReadings(const unsigned char* pRecord, std::size_t nBytes, WORD eKind)
{
    // Any kind other than OLD_RECORD_SM is read with the SI offsets.
    const SOldLayout& layout = eKind == OLD_RECORD_SM ? kSM : kSI;
    // The record's first byte is its source kind; the pointer and length tests must come before it
    // is read.
    const bool bSourceProgram = pRecord != nullptr && nBytes > 0 && pRecord[0] == kOldSourceProgramKind;
    if (bSourceProgram)
        m_IntervalPoTable.RemoveAll();
    else
        FillFromOld(m_IntervalPoTable,
                    OldReadings(pRecord, nBytes, layout.nPresent, layout.nCount, layout.nFloats, layout.nWords));
    m_AltPoTable.RemoveAll();
    m_PoTable.RemoveAll();
    // With the flag cleared, HasDataFor(6) is false and Option6Offset gives 0. m_MeasuredPo itself
    // keeps its value.
    m_bPoMeasured = 0;
}

void CGasCollPoAndT::ConvertOldReadingsOnly(const unsigned char* pRecord, std::size_t nBytes)
{
    m_AltPoTable.RemoveAll();
    m_PsatGasTable.RemoveAll();
    m_PoTable.RemoveAll();
    m_bPoMeasured = 0;
    const SOldReadings readings = OldReadings(pRecord, nBytes, kSK.nPresent, kSK.nCount, kSK.nFloats, kSK.nWords);
    // Unlike ConvertOldReadings, this leaves the interval table as it is when the record brings no
    // readings.
    if (readings.bPresent && readings.nCount > 0)
        FillFromOld(m_IntervalPoTable, readings);
}

void CGasCollPoAndT::ClearOldReadings()
{
    m_IntervalPoTable.RemoveAll();
    m_AltPoTable.RemoveAll();
    m_PoTable.RemoveAll();
    m_bPoMeasured = 0;
}
