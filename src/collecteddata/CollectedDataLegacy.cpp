// Older collected data: records of versions 1 and 2, the re-expression of
// amounts recorded under older gas-amount models, the converters of older
// analyzers' records and their date texts.
#include <cstring>
#include <ctime>
#include <string>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/BinaryIO.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "storage/FileManager.h"

namespace {

// Older records' fields (byte offsets into the record the import hands over).
constexpr std::size_t kSiPort = 155;
// The four texts start 9 bytes apart, at 157, 166, 175 and 184, so the 9-character limit keeps one
// without a NUL from running into the next. The Sm and Sk imports use these offsets too.
constexpr std::size_t kSiStartTime = 157;
constexpr std::size_t kSiStartDate = 166;
constexpr std::size_t kSiEndTime = 175;
constexpr std::size_t kSiEndDate = 184;
constexpr std::size_t kSiKind = 201;
constexpr std::size_t kVqtKind = 144;
constexpr std::size_t kVqtProgram = 148;
constexpr std::size_t kVqtInstrument = 8381;
constexpr std::size_t kVqtStartTime = 8556;
constexpr std::size_t kVqtStartDate = 8566;
constexpr std::size_t kVqtEndTime = 8576;
constexpr std::size_t kVqtEndDate = 8586;
// The date and time texts are at most this long.
constexpr std::size_t kDateTextLength = 9;
constexpr double kUpgrade7Factor = 0.9986842105263158;   // 759 / 760

// Low byte first: the bytes 34 and 12 (hex) give 1234. Both bytes must lie inside the record, else
// the word is 0, so a short record reads as zeros.
WORD WordAt(const std::vector<unsigned char>& record, std::size_t at)
{
    return at + 2 <= record.size() ? static_cast<WORD>(record[at] | (record[at + 1] << 8)) : 0;
}

BYTE ByteAt(const std::vector<unsigned char>& record, std::size_t at)
{
    return at < record.size() ? record[at] : 0;
}

// Narrow characters from an offset up to a NUL, the record's end or the
// limit.
std::string TextAt(const std::vector<unsigned char>& record, std::size_t at, std::size_t limit)
{
    std::string text;
    for (std::size_t i = at; i < record.size() && i - at < limit && record[i] != 0; ++i)
        text.push_back(static_cast<char>(record[i]));
    return text;
}

CStr Narrow(const std::string& text)
{
    CStr s;
    s.AssignNarrow(text.c_str(), text.size());
    return s;
}

// Positions past the end count as 0, so an empty text gives 0 and a lone "5" gives 50. Characters
// are not checked for being digits.
int TwoDigits(std::string_view text, std::size_t at)
{
    const auto digit = [&](std::size_t i) { return i < text.size() ? text[i] - '0' : 0; };
    return digit(at) * 10 + digit(at + 1);
}

} // namespace

// ---- versions 1 and 2 --------------------------------------------------------------------------

WORD CGasAdsCollectedData::ReadLegacyRecord(std::istream& is, BYTE version)
{
    using namespace NBinaryIO;
    // Follows the stream from one block to the next; ok turns false at the first block that fails,
    // and the later ones are then not read.
    bool ok = false;
    WORD ignored = 0;
    WORD measured = 0;
    double warm = 0.0;
    double cold = 0.0;
    BYTE kind = 0;
    WORD unit = 0;
    WORD option = 0;
    if (ReadU16(is, ignored) && ReadU16(is, measured) && ReadDouble(is, warm) && ReadDouble(is, cold) &&
        ReadU8(is, kind) && ReadU16(is, unit)) {
        // These records hold one measured word, which serves for both the warm and the cold free
        // space.
        m_Freespace.m_bWarmMeasured = static_cast<std::int16_t>(measured);
        m_Freespace.m_bColdMeasured = static_cast<std::int16_t>(measured);
        m_Freespace.m_MeasuredWarm = DFreespaceVolume(warm);
        m_Freespace.m_MeasuredCold = DFreespaceVolume(cold);
        m_InstrumentKind = kind;
        m_UnitNumber = unit;
        std::string name;
        if (ReadBytes(is, kOldNameLength, name) && ReadU16(is, option)) {
            m_InstrumentName.AssignNarrow(name.c_str(), std::strlen(name.c_str()));
            m_HeaderOption = option;
            ok = is.good() && m_StartTime.ReadData(is) && m_EndTime.ReadData(is);
        }
    }
    if (ok) {
        // The Po option and temperature mode choose which table the bytes are read into, so both
        // must be set before this method runs.
        const bool psatGas = m_PoAndT.m_nPoOption == 2 && m_PoAndT.m_eTempMode == 1;
        ok = (psatGas ? m_PoAndT.m_PsatGasTable : m_PoAndT.m_IntervalPoTable).Read(is) != 0;
        // Option 1 needs interval readings; with an empty table it falls back to option 0.
        if (m_PoAndT.m_nPoOption == 1 && m_PoAndT.m_IntervalPoTable.GetCount() == 0)
            m_PoAndT.m_nPoOption = 0;
    }
    if (ok)
        ok = m_PressTable.m_Table.Read(is) != 0;
    if (ok) {
        if (version >= 2) {
            WORD count = 0;
            ok = ReadU16(is, count);
            if (ok)
                m_PressTable.m_AdsorptionCount = count;
        } else {
            // Version 1 stores no adsorption count, so the branch ends at the highest absolute
            // pressure. For 100, 300, 500, 400 the count is 3. An empty table gives 0.
            double highest = -9999.0;
            WORD count = m_PressTable.m_Table.GetCount();
            for (WORD r = 0; r < m_PressTable.m_Table.GetCount(); ++r) {
                const double p = m_PressTable.m_Table.GetRow(r).GetValue(0);
                // Equal pressures move the end forward, so a repeated maximum counts as adsorption
                // up to its last row.
                if (p >= highest) {
                    highest = p;
                    count = static_cast<WORD>(r + 1);
                }
            }
            m_PressTable.m_AdsorptionCount = count;
        }
    }
    // The rest is not in these records and is filled in here, even after a failed read.
    CFileManager* pManager = GetManager();
    m_ProgramText = pManager != nullptr ? pManager->GetModelText(kDataId) : CStr();
    m_PortNumber = 1;
    m_dFreeSpaceFactor = kLegacyFreeSpaceFactor;
    m_dNonIdealityCorrection = 0.0;
    m_ProgramText2.Empty();
    return ok ? 1 : 0;
}

// ---- upgrades ----------------------------------------------------------------------------------------

void CGasAdsCollectedData::UpgradeBelowVersion5()
{
    // Re-expresses each recorded amount: it is turned into a quantity with the simple flag off,
    // then back into an amount with the flag on, which is how ComputeQuantities reads full-form
    // data. The quantity is thereby kept while value 2 changes.
    if (!HasCapability(CAP_FULL_FORM))
        return;
    CPressureTable& table = m_PressTable.m_Table;
    if (!table.HasAbsolutePressures())
        return;
    const double alpha = GetNonIdealityFactor();
    const double ambientT = m_PoAndT.GetAmbientTemperature();
    const double analysisT = GetAnalysisTemperature();
    const double mass = SampleMassOr(1.0);
    const double density = SampleDensityOr(0.0);
    const double ell = GetLiquidDensityTerm();
    if (m_pAdsorptive == nullptr)
        return;
    const double fsFactor = GetEffectiveFreeSpaceFactor();
    const double correction = GetEffectiveNonIdealityCorrection();
    const CFluidPropertyModel& model = m_FluidData.GetModel();
    // A mass of 0 or below divides as 1, as Recalculate does: the amount
    // then carries the quantity itself, so that it is kept.
    const bool bPerMass = mass > 0.0;
    for (WORD r = 0; r < table.GetCount(); ++r) {
        CPressureData& row = table.GetRow(r);
        const double p = row.GetValue(0);
        const double q = m_Freespace.ComputeAmountAdsorbed(row.GetValue(2), p, row.GetPoTag(), alpha, ambientT,
                                                           analysisT, mass, density, fsFactor, correction, false,
                                                           model, ell);
        // ComputeAmountRecorded expects a quantity per gram, hence the division: 50 at a mass of
        // 0.25 goes in as 200. Without a usable mass it gets 0 and the whole quantity is added
        // afterwards.
        row.GetValue(2) = m_Freespace.ComputeAmountRecorded(bPerMass ? q / mass : 0.0, p, alpha, ambientT,
                                                            analysisT, mass, density, fsFactor, correction, true,
                                                            model) +
                          (bPerMass ? 0.0 : q);
    }
}

// Adds a cold free-space term to each amount. With a cold volume of 10, a pressure of 760 and a
// factor a of 0, that is 10 * 759 / 760, about 9.987. The step adds to the stored value, so it
// must run once per record.
void CGasAdsCollectedData::UpgradeBelowVersion7()
{
    if (!HasCapability(CAP_FULL_FORM))
        return;
    const double a = m_pAdsorptive != nullptr ? m_pAdsorptive->GetNonIdealityFactor() : 0.0;
    const double mass = SampleMassOr(1.0);
    const double density = SampleDensityOr(1.0);
    CPressureTable& table = m_PressTable.m_Table;
    for (WORD r = 0; r < table.GetCount(); ++r) {
        double warm = 0.0;
        double cold = 0.0;
        m_Freespace.ComputeTotalFreeSpace(warm, cold, mass, density, GetAnalysisTemperature());
        CPressureData& row = table.GetRow(r);
        const double p = row.GetValue(0);
        row.GetValue(2) += kUpgrade7Factor * cold * p * (a * p + 1.0) / 760.0;
    }
}

// The order matters for versions below 5: the amounts are first re-expressed, and the free-space
// term is then added to the new ones. Version 3 with the total option takes both steps, version 6
// only the second. Data without the full form are left alone.
void CGasAdsCollectedData::RunUpgrades(WORD freeSpaceOption)
{
    if (!HasCapability(CAP_FULL_FORM))
        return;
    const BYTE v = GetVersion();
    if (v < 5)
        UpgradeBelowVersion5();
    if (v < 7 && freeSpaceOption == FREESPACE_TOTAL)
        UpgradeBelowVersion7();
}

// ---- converters ------------------------------------------------------------------------------------------

void CGasAdsCollectedData::BeginConversion()
{
    m_HeaderOption = 0;
}

void CGasAdsCollectedData::SetLegacyTimes(const std::vector<unsigned char>& record, std::size_t startTime,
                                          std::size_t startDate, std::size_t endTime, std::size_t endDate,
                                          bool bDayFirst)
{
    // The offsets arrive time first, but the parser takes the date first.
    SetStartTime(ParseLegacyDateTime(TextAt(record, startDate, kDateTextLength),
                                     TextAt(record, startTime, kDateTextLength), bDayFirst));
    SetEndTime(ParseLegacyDateTime(TextAt(record, endDate, kDateTextLength),
                                   TextAt(record, endTime, kDateTextLength), bDayFirst));
}

namespace {

// A free function cannot reach the protected second program text, so the importer passes it in by
// reference.
void FinishConversionFactors(CGasAdsCollectedData& data, CStr& programText2)
{
    data.SetStoredFactors(CGasAdsCollectedData::kConvertedFreeSpaceFactor, 0.0);
    programText2.Empty();
}

} // namespace

// The point table is filled last, because it is handed this object and can then use the Po
// readings, free space and factors already converted. The other imports keep this order.
void CGasAdsCollectedData::ImportSiRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points)
{
    BeginConversion();
    m_PoAndT.ConvertOldReadings(record.data(), record.size(), OLD_RECORD_SI);
    m_Freespace.TakeOlderSiValues(record.data(), record.size());
    m_ProgramText = CStr(kSiModel);
    m_InstrumentName = CStr(kSiModel);
    m_PortNumber = WordAt(record, kSiPort);
    FinishConversionFactors(*this, m_ProgramText2);
    const BYTE kind = ByteAt(record, kSiKind);
    // Codes 2, 3 and the rest become 15, 14 and 16, shown as the letters P, O and Q. A record too
    // short to hold the byte reads as 0 and gets 16.
    m_InstrumentKind = kind == 2 ? 15 : kind == 3 ? 14 : 16;
    m_UnitNumber = 1;
    SetLegacyTimes(record, kSiStartTime, kSiStartDate, kSiEndTime, kSiEndDate, false);
    m_PressTable.FillFromOlderRecord(CGasCollPressTable::FILL_A, points, *this);
}

// Takes Po and free space as ImportSiRecord does but gives the header fixed values: kind 0, shown
// as 'A', unit 9 and port 1. No times are taken from the record, so the start and end stay as they
// were.
void CGasAdsCollectedData::ImportSiOrvaneRecord(const std::vector<unsigned char>& record,
                                                const SOlderPointRecord& points)
{
    BeginConversion();
    m_PoAndT.ConvertOldReadings(record.data(), record.size(), OLD_RECORD_SI);
    m_Freespace.TakeOlderSiValues(record.data(), record.size());
    m_ProgramText = CStr(kOrvaneProgram);
    m_InstrumentName = CStr(kOrvaneInstrument);
    m_PortNumber = 1;
    FinishConversionFactors(*this, m_ProgramText2);
    m_InstrumentKind = 0;
    m_UnitNumber = 9;
    m_PressTable.FillFromOlderRecord(CGasCollPressTable::FILL_A, points, *this);
}

void CGasAdsCollectedData::ImportSmRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points)
{
    BeginConversion();
    m_PoAndT.ConvertOldReadings(record.data(), record.size(), OLD_RECORD_SM);
    m_Freespace.TakeOlderSmValues(record.data(), record.size());
    m_ProgramText = CStr(kSmModel);
    m_InstrumentName = CStr(kSmModel);
    m_PortNumber = 1;
    FinishConversionFactors(*this, m_ProgramText2);
    // The kind is used as stored here, without the mapping of ImportSiRecord.
    m_InstrumentKind = ByteAt(record, kSiKind);
    m_UnitNumber = 1;
    SetLegacyTimes(record, kSiStartTime, kSiStartDate, kSiEndTime, kSiEndDate, false);
    m_PressTable.FillFromOlderRecord(CGasCollPressTable::FILL_B, points, *this);
}

// Pairs the Sm readings and point layout with the fixed header of ImportSiOrvaneRecord; it too
// leaves the times alone.
void CGasAdsCollectedData::ImportSmOrvaneRecord(const std::vector<unsigned char>& record,
                                                const SOlderPointRecord& points)
{
    BeginConversion();
    m_PoAndT.ConvertOldReadings(record.data(), record.size(), OLD_RECORD_SM);
    m_Freespace.TakeOlderSmValues(record.data(), record.size());
    m_ProgramText = CStr(kOrvaneProgram);
    m_InstrumentName = CStr(kOrvaneInstrument);
    m_PortNumber = 1;
    FinishConversionFactors(*this, m_ProgramText2);
    m_InstrumentKind = 0;
    m_UnitNumber = 9;
    m_PressTable.FillFromOlderRecord(CGasCollPressTable::FILL_B, points, *this);
}

void CGasAdsCollectedData::ImportSkRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points)
{
    BeginConversion();
    m_PoAndT.ConvertOldReadingsOnly(record.data(), record.size());
    m_Freespace.TakeOlderSkValues(record.data(), record.size());
    m_ProgramText = CStr(kSkModel);
    m_InstrumentName = CStr(kSkModel);
    // The same word of the record serves as port number here and as unit number below.
    m_PortNumber = WordAt(record, kSiPort);
    FinishConversionFactors(*this, m_ProgramText2);
    m_InstrumentKind = 17;
    m_UnitNumber = WordAt(record, kSiPort);
    SetLegacyTimes(record, kSiStartTime, kSiStartDate, kSiEndTime, kSiEndDate, false);
    m_PressTable.FillFromOlderRecord(CGasCollPressTable::FILL_C, points, *this);
}

void CGasAdsCollectedData::ImportVqtRecord(const std::vector<unsigned char>& record, const SOlderPointRecord& points)
{
    BeginConversion();
    // No Po readings are taken from this kind of record; old ones are cleared instead.
    m_PoAndT.ClearOldReadings();
    m_Freespace.TakeOlderVqtValues(record.data(), record.size());
    constexpr std::size_t kTextLimit = 255;
    m_ProgramText = Narrow(TextAt(record, kVqtProgram, kTextLimit));
    m_InstrumentName = Narrow(TextAt(record, kVqtInstrument, kTextLimit));
    m_PortNumber = 1;
    FinishConversionFactors(*this, m_ProgramText2);
    const short kind = static_cast<short>(WordAt(record, kVqtKind));
    // Codes 0, 1 and 2 become 21, 20 and 19, shown as V, U and T. The rest becomes 18, or S,
    // including a word such as FFFF (hex), which the cast to short makes -1.
    m_InstrumentKind = kind == 0 ? 21 : kind == 1 ? 20 : kind == 2 ? 19 : 18;
    m_UnitNumber = 0;
    // These dates are written day first, unlike those of the other imports.
    SetLegacyTimes(record, kVqtStartTime, kVqtStartDate, kVqtEndTime, kVqtEndDate, true);
    m_PressTable.FillFromOlderRecord(CGasCollPressTable::FILL_D, points, *this);
}

// ---- dates -------------------------------------------------------------------------------------------------

__time64_t ParseLegacyDateTime(std::string_view date, std::string_view time, bool bDayFirst)
{
    static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::tm tm{};
    int year = 0;
    // A first character above '9' is taken as a month name. "Mar 05 97" gives month index 2, day 5
    // and year 97. The name must match in case too, and an unknown one counts as January.
    if (!date.empty() && date[0] > '9') {
        const std::string_view name = date.substr(0, 3);
        int month = 0;
        for (int m = 0; m < 12; ++m) {
            if (kMonths.substr(std::size_t(m) * 3, 3) == name) {
                month = m;
                break;
            }
        }
        tm.tm_mon = month;
        tm.tm_mday = TwoDigits(date, 4);
        year = TwoDigits(date, 7);
    } else {
        // In "03/05/97" the year is read at 6. Month first this is 5 March, day first it is 3 May;
        // the month is lowered by 1 because tm_mon counts from 0.
        year = TwoDigits(date, 6);
        const int first = TwoDigits(date, 0);
        const int second = TwoDigits(date, 3);
        tm.tm_mon = (bDayFirst ? second : first) - 1;
        tm.tm_mday = bDayFirst ? first : second;
    }
    // tm_year counts from 1900, so 97 stays 97 for 1997 and 05 becomes 105 for 2005. The turn lies
    // at 80: 79 means 2079.
    tm.tm_year = year < 80 ? year + 100 : year;
    tm.tm_hour = TwoDigits(time, 0);
    tm.tm_min = TwoDigits(time, 3);
    tm.tm_sec = TwoDigits(time, 6);
    // The texts are read as local standard time, whatever the season. mktime also normalises
    // fields out of range: an empty date gives month -1 and day 0 of 2000, which becomes 30
    // November 1999.
    tm.tm_isdst = 0;
    return static_cast<__time64_t>(std::mktime(&tm));
}
