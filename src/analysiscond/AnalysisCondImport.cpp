// The analysis conditions from the analysis section of a record of an older
// program: the "SI", "SM" and "SK" layouts and the "*.VQT" record. The
// sections are packed little-endian; offsets are bytes from the section's
// start; floats are 4-byte IEEE values, words 16 bits.
//
// "SI" and "SK" sections (the same but for the last rows):
//    0 description (narrow)        39 byte: Po measured
//   25 byte: fast evacuation       40 i16: Po measurement interval
//   26 byte: timed step            42 float: entered Po
//   27 u16: timed-step duration    46 float: low-pressure dose (SI)
//   29 u16: equilibration interval 62 byte: analysis kind (SK)
//   31 float: absolute tolerance   87 / 88 i16: stored pressures (SI / SK)
//   35 float: relative tolerance   89 / 90 floats: the pressures (SI / SK)
//                                  889 / 890 + i: row i's report flags
// "SM" sections:
//    0 description                 51 float: entered Po
//   25 float: evacuation time      55 u16: equilibration interval
//   29 byte: fast evacuation       57, 61 floats: absolute, relative tolerance
//   30 float: unrestricted pressure 65, 69 floats: second-dose bounds
//   34 byte: timed step, outgas    73 byte: free-space kind
//   35 u16: timed-step duration    74, 78 floats: warm, cold free space
//   37 u16: outgas duration        82 float: free-space evacuation time
//   39 float: bath temperature     115 i16: stored pressures
//   44 float: low-pressure dose    117 floats: the pressures
//   48 byte: Po measured           917 + i: row i's report flags
//   49 i16: Po measurement interval
// "*.VQT" records, from the section at byte 256 (record offsets):
//   256 float: evacuation time     4278 i16 (section 4022): desorption count
//   274 i16 (section 18):          4280 (section 4024) floats: desorption
//       adsorption count                pressures, the first one skipped
//   278 (section 22) floats:       8282 u16 (section 8026): equilibration
//       adsorption pressures            interval
//                                  8524 float: entered Po
// Each list of stored pressures has room for 200 values (1000 for each
// "*.VQT" branch); a count is kept within it, and a negative count is 0.
#include "analysiscond/GasAdsAnalysisCond.h"

#include <cmath>
#include <vector>

#include "core/Format.h"

namespace {

constexpr std::size_t kDescriptionBytes = 25;
constexpr WORD kOlderPressureRoom = 200;
constexpr WORD kVqtBranchRoom = 1000;
constexpr double kOlderUnrestrictedPressure = 10.0;
constexpr double kOlderBathTemperature = 77.15;
constexpr double kKryptonEvacuationTime = 0.25;
constexpr const char16_t* kOlderBackfillGas = u"N2";
// The SI analysis kind whose free space is measured with an evacuation and
// an outgas test, and whose Po comes from the saturation-pressure tube.
constexpr int kSiFreeSpaceKind = 4;
// The SK analysis kind with an outgas test.
constexpr BYTE kSkFreeSpaceKind = 1;

constexpr std::size_t kVqtSection = 256;
constexpr std::size_t kVqtEvacuationTime = 0;
constexpr std::size_t kVqtAdsorptionCount = 18;
constexpr std::size_t kVqtAdsorption = 22;
constexpr std::size_t kVqtDesorptionCount = 4022;
constexpr std::size_t kVqtDesorption = 4024;
constexpr std::size_t kVqtEquilibration = 8026;
constexpr std::size_t kVqtEnteredPo = 8524;   // from the record's start

WORD Flag(BYTE b)
{
    return b != 0 ? 1 : 0;
}

void AppendMessage(CStr& message, const CStr& text)
{
    message.AppendWithSeparator(text, CStr(u"\n"));
}

CPressureData TargetRow(double target)
{
    CPressureData row;
    row.GetValue(1) = target;
    return row;
}

} // namespace

// Where the fields the three layouts share lie.
struct CGasAdsAnalysisCond::SOlderSection {
    std::size_t fastEvacuation;
    std::size_t timedStep;
    std::size_t timedDuration;
    std::size_t equilibration;
    std::size_t absTolerance;
    std::size_t relTolerance;
    std::size_t poMeasured;
    std::size_t poInterval;
    std::size_t enteredPo;
    std::size_t count;
    std::size_t pressures;
    std::size_t flags;
    bool bMicroporeFlags;   // the SM form of the report flags
    bool bFiltered;         // the SI rules for the order of the pressures
};

namespace {

constexpr std::size_t kSiFlags = 889;
constexpr std::size_t kSkFlags = 890;
constexpr std::size_t kSmFlags = 917;

} // namespace

void CGasAdsAnalysisCond::ImportOlderSection(CStr& message, int nPressureKind, const COlderRecordView& section,
                                             double dPo, const SOlderSection& layout, WORD nMeasuredPoOption)
{
    // 1. - 5. Description, equilibration, pressure options, backfill and
    // preparation.
    m_sDescription = section.NarrowText(0, kDescriptionBytes);
    m_Equil.SetSingleInterval(section.Word(layout.equilibration));
    m_PressureOpt.m_bLimitVolumeInc = 0;
    m_PressureOpt.m_dAbsTolerance = section.Float(layout.absTolerance);
    m_PressureOpt.m_dRelTolerance = section.Float(layout.relTolerance);
    m_Backf.m_bBackfill = 1;
    m_Backf.m_bTermBackfill = 1;
    m_Backf.m_strBackfillGas = CStr(kOlderBackfillGas);
    m_Prep.m_bFastEvacuation = Flag(section.Byte(layout.fastEvacuation));
    m_Prep.m_bTimedStep = Flag(section.Byte(layout.timedStep));
    m_Prep.m_nTimedStepDuration = section.Word(layout.timedDuration);

    // 6. - 10.
    double dDivisor = 0.0;
    TakeOlderPo(section, dPo, layout, nMeasuredPoOption, dDivisor);
    FillOlderTargets(message, nPressureKind, section, dDivisor, layout);
}

void CGasAdsAnalysisCond::TakeOlderPo(const COlderRecordView& section, double dPo, const SOlderSection& layout,
                                      WORD nMeasuredPoOption, double& dDivisor)
{
    const double dEnteredPo = section.Float(layout.enteredPo);
    if (section.Byte(layout.poMeasured) != 0 && dPo != 0.0) {
        m_PoAndT.SetPoSelection(nMeasuredPoOption);
        dDivisor = dPo;
    } else {
        m_PoAndT.SetPoSelection(PO_ENTERED);
        dDivisor = dEnteredPo;
    }
    m_PoAndT.SetPo(dEnteredPo);
    m_PoAndT.SetPoMeasurementInterval(section.SignedWord(layout.poInterval));
    m_PoAndT.SetTemperatureMode(TEMP_ENTERED);
    m_PoAndT.SetBathTemperature(kOlderBathTemperature);
}

void CGasAdsAnalysisCond::FillOlderTargets(CStr& message, int nPressureKind, const COlderRecordView& section,
                                           double dDivisor, const SOlderSection& layout)
{
    m_PressureTable.RemoveAll();
    m_PressureTable.SetAbsolutePrimary(0);
    const WORD n = section.Count(layout.count, kOlderPressureRoom);
    const bool bRelative = nPressureKind == 1;
    if (!bRelative && !(std::isfinite(dDivisor) && dDivisor > 0.0)) {
        // Absolute pressures without a saturation pressure to divide them
        // by would become infinite or meaningless targets.
        if (n > 0)
            AppendMessage(message, CStr(MakeFormatFromId(IDS_OLDER_NO_PO) % n % dDivisor));
        return;
    }
    std::vector<double> p(n);
    for (WORD i = 0; i < n; ++i)
        p[i] = section.Float(layout.pressures + 4 * std::size_t(i));
    auto append = [&](double stored) {
        (void)m_PressureTable.Append(TargetRow(bRelative ? stored : stored / dDivisor));
    };

    if (!layout.bFiltered) {
        for (double stored : p)
            append(stored);
    } else if (n > 0) {
        // The targets must rise from the smallest to the largest value and
        // fall after it; a value out of that order is left out.
        WORD nLargest = 0;
        WORD nSmallest = 0;
        for (WORD i = 1; i < n; ++i) {
            if (p[i] > p[nLargest])
                nLargest = i;
            if (p[i] < p[nSmallest])
                nSmallest = i;
        }
        bool bFaulty = false;
        bool bRising = true;
        double previous = 0.0;
        for (WORD i = nSmallest; i < n; ++i) {
            const bool bSkip = bRising ? p[i] < previous : p[i] > previous;
            if (bRising && i == nLargest)
                bRising = false;
            if (bSkip) {
                bFaulty = true;
                continue;
            }
            append(p[i]);
            previous = p[i];
        }
        if (bFaulty || nSmallest != 0)
            AppendMessage(message, CStr(IDS_OLDER_PRESSURES_FILTERED));
    }

    // Row i's report flags lie where the flag converters read row 0's.
    const std::size_t flagStart = layout.flags - CPressureTable::kLegacyPointFlagOffset;
    const std::vector<unsigned char> flags = section.CopyFrom(flagStart);
    if (layout.bMicroporeFlags)
        (void)m_PressureTable.ApplyLegacyMicroporeFlags(flags);
    else
        (void)m_PressureTable.ApplyLegacyPointFlags(flags);
}

void CGasAdsAnalysisCond::ImportSIConditions(CStr& message, int nPressureKind, const COlderRecordView& section,
                                             double dPo, int nAnalysisKind, int nFreeSpaceFlag)
{
    static constexpr SOlderSection kLayout = {25, 26, 27, 29, 31, 35, 39, 40, 42, 87, 89, kSiFlags, false, true};
    const double dLowDose = section.Float(46);
    m_PressureOpt.m_bSecondLowPressDose = 0;
    m_PressureOpt.m_bLowPressDose = dLowDose > 0.0 ? 1 : 0;
    if (dLowDose > 0.0)
        m_PressureOpt.m_dLowPressDose = dLowDose;
    m_Prep.m_dUnrestrictedPressure = kOlderUnrestrictedPressure;
    WORD nMeasuredPoOption = PO_INTERVALS;
    if (nAnalysisKind == kSiFreeSpaceKind) {
        m_Freespace.m_bEvacuate = nFreeSpaceFlag != 0 ? 1 : 0;
        if (m_Freespace.m_bEvacuate)
            m_Freespace.m_EvacuationTime.SetStoredValue(kKryptonEvacuationTime);
        m_Freespace.m_bOutgasTest = 1;
        m_Freespace.m_OutgasDuration.SetStoredValue(section.SignedWord(kLayout.poInterval));
        nMeasuredPoOption = PO_PSAT_TUBE;
    }
    ImportOlderSection(message, nPressureKind, section, dPo, kLayout, nMeasuredPoOption);
}

void CGasAdsAnalysisCond::ImportSKConditions(CStr& message, int nPressureKind, const COlderRecordView& section,
                                             double dPo)
{
    static constexpr SOlderSection kLayout = {25, 26, 27, 29, 31, 35, 39, 40, 42, 88, 90, kSkFlags, false, false};
    m_PressureOpt.m_bLowPressDose = 0;
    m_PressureOpt.m_bSecondLowPressDose = 0;
    m_Prep.m_dUnrestrictedPressure = kOlderUnrestrictedPressure;
    if (section.Byte(62) == kSkFreeSpaceKind) {
        m_Freespace.m_bEvacuate = 0;
        m_Freespace.m_bOutgasTest = 1;
        m_Freespace.m_OutgasDuration.SetStoredValue(section.SignedWord(kLayout.poInterval));
    }
    ImportOlderSection(message, nPressureKind, section, dPo, kLayout, PO_INTERVALS);
}

void CGasAdsAnalysisCond::ImportSMConditions(CStr& message, int nPressureKind, const COlderRecordView& section,
                                             double dPo)
{
    static constexpr SOlderSection kLayout = {29, 34, 35, 55, 57, 61, 48, 49, 51, 115, 117, kSmFlags, true, false};
    m_Prep.m_dEvacuationTime = section.Float(25);
    m_Prep.m_dUnrestrictedPressure = section.Float(30);
    m_Freespace.m_bOutgasTest = Flag(section.Byte(kLayout.timedStep));
    m_Freespace.m_OutgasDuration.SetStoredValue(section.Word(37));
    m_PressureOpt.m_dSecondLowPressDose = section.Float(44);
    m_PressureOpt.m_dSecondLowerBound = section.Float(65);
    m_PressureOpt.m_dSecondUpperBound = section.Float(69);
    m_PressureOpt.m_bLowPressDose = 0;
    m_PressureOpt.m_bSecondLowPressDose = 1;
    const BYTE nFreeSpaceKind = section.Byte(73);
    m_Freespace.m_eType = nFreeSpaceKind != 0 ? FREESPACE_MEASURED : FREESPACE_ENTERED;
    if (nFreeSpaceKind == 0) {
        // A stored 0 means "not stored": the entered volumes stay.
        if (const double warm = section.Float(74); warm != 0.0)
            m_Freespace.m_WarmFreeSpace.SetStoredValue(warm);
        if (const double cold = section.Float(78); cold != 0.0)
            m_Freespace.m_ColdFreeSpace.SetStoredValue(cold);
    }
    m_Freespace.m_EvacuationTime.SetStoredValue(section.Float(82));
    ImportOlderSection(message, nPressureKind, section, dPo, kLayout, PO_INTERVALS);
    // The SM layout keeps its own bath temperature.
    m_PoAndT.SetBathTemperature(section.Float(39));
}

void CGasAdsAnalysisCond::ImportVQTConditions(const COlderRecordView& record)
{
    SetDefaults();
    const COlderRecordView section = record.From(kVqtSection);
    m_Prep.m_dEvacuationTime = section.Float(kVqtEvacuationTime);
    m_Equil.SetSingleInterval(section.Word(kVqtEquilibration));
    m_Freespace.m_eType = FREESPACE_MEASURED;
    m_PoAndT.SetPoSelection(PO_ENTERED);
    m_PoAndT.m_Po.SetStoredValue(record.Float(kVqtEnteredPo));
    m_PoAndT.SetTemperatureMode(TEMP_ENTERED);
    m_PoAndT.SetBathTemperature(kOlderBathTemperature);

    m_PressureTable.RemoveAll();
    const WORD nAdsorption = section.Count(kVqtAdsorptionCount, kVqtBranchRoom);
    for (WORD i = 0; i < nAdsorption; ++i)
        (void)m_PressureTable.Append(TargetRow(section.Float(kVqtAdsorption + 4 * std::size_t(i))));
    const WORD nDesorption = section.Count(kVqtDesorptionCount, kVqtBranchRoom);
    for (WORD i = 1; i < nDesorption; ++i)
        (void)m_PressureTable.Append(TargetRow(section.Float(kVqtDesorption + 4 * std::size_t(i))));
    m_PressureTable.SetAbsolutePrimary(0);
}
