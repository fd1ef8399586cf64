/*
 * Computes the statistics of recorded channels and turns them into report text. For one variable,
 * Collect1DValues fills the accumulators that Get1DStatistic picks from by number. For two,
 * Collect2DValues must run first, because Collect2DBandValues walks the same points again using
 * the fitted line and y range of that first pass; Get2DStatistic then selects the result. The
 * Convert functions scale a raw statistic to the chosen units. CScrStatRows stores the
 * per-statistic options, and the remaining functions compare a value with the limits of its row
 * and lay out result and settings rows.
 */
#include "scriptreports/ScrStatCalc.h"

#include <cmath>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "numerics/Regression2D.h"
#include "numerics/Stats1D.h"
#include "reports/model/ReportTableBuilders.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrStatChoice.h"

namespace {

constexpr UINT IDS_YES = 3700;
constexpr UINT IDS_DECIMALS = 3703;
constexpr UINT IDS_LABEL = 3704;
constexpr UINT IDS_LIMIT_SET_1 = 3705;
constexpr UINT IDS_LIMIT_SET_2 = 3706;
constexpr UINT IDS_OUT_OF_SET_1 = 3707;
constexpr UINT IDS_WITHIN_LIMITS = 3708;
constexpr UINT IDS_VERDICT_SET_1_BOTH = 3709;
constexpr UINT IDS_VERDICT_SET_1_HIGH = 3710;
constexpr UINT IDS_VERDICT_SET_1_LOW = 3711;
constexpr UINT IDS_VERDICT_SET_2_BOTH = 3712;
constexpr UINT IDS_VERDICT_SET_2_LOW = 3713;
constexpr UINT IDS_VERDICT_SET_2_HIGH = 3714;
constexpr UINT IDS_VERDICT_LINE = 3715;
constexpr UINT IDS_LIMITS_BOTH = 3760;
constexpr UINT IDS_LIMITS_LOW = 3761;
constexpr UINT IDS_LIMITS_HIGH = 3762;
constexpr UINT IDS_OUT_OF_SET_2 = 5053;

// Record times are divided by this to give minutes, so a time of 90000 becomes 1.5.
constexpr DWORD kMinute = 60000;

// The x of the record last read, by the choice's x kind.
double RecordX(short nXKind, DWORD time, DWORD firstTime, const CScrStatRecords& reader, WORD nXPosition)
{
    // The channel case reads whichever record the reader loaded last, so GetRecord must have
    // succeeded just before the call.
    switch (nXKind) {
    case CScr2DComboBoxData::X_TIME:
        return double(time) / double(kMinute);
    case CScr2DComboBoxData::X_ELAPSED:
        // Both times become double before the subtraction, so a record stamped earlier than the
        // first gets a negative x instead of a huge unsigned one: 30000 against a first time of
        // 90000 gives -1.
        return (double(time) - double(firstTime)) / double(kMinute);
    default:
        return reader.GetValue(nXPosition);
    }
}

// A filter of 0 lets every x pass. Otherwise both ends belong to the range, and a low end above
// the high end lets nothing through. The bounds are compared with x before any unit conversion, so
// for the time kinds they are in minutes.
bool InXRange(C2DCommonDataInterface& choice, double x)
{
    return *choice.GetRangeFilter() == 0 || (x >= *choice.GetRangeLow() && x <= *choice.GetRangeHigh());
}

// Walks the points of a record table that pass the x-range test.
template <typename F>
void ForEach2DPoint(const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, C2DCommonDataInterface& choice,
                    F&& onPoint)
{
    CScrStatRecords reader(pTable);
    const DWORD count = reader.GetRecordCount();
    DWORD firstTime = 0;
    // The first record supplies the origin of elapsed time, so if it cannot be read no points are
    // delivered at all. A later unreadable record is merely skipped.
    if (count == 0 || !reader.GetRecord(0, firstTime))
        return;
    const short nXKind = choice.GetXKind();
    // Settings name channels by id, but the reader needs their place in the record. The x position
    // is used only when x is a channel.
    const WORD nYPosition = FindRecordedChannel(WORD(*choice.GetYChannel()), pRecordSet);
    const WORD nXPosition = FindRecordedChannel(WORD(*choice.GetXChannel()), pRecordSet);
    for (DWORD i = 0; i < count; ++i) {
        DWORD time = 0;
        if (!reader.GetRecord(i, time))
            continue;
        const double x = RecordX(nXKind, time, firstTime, reader, nXPosition);
        if (!InXRange(choice, x))
            continue;
        onPoint(x, reader.GetValue(nYPosition));
    }
}

// Reads one flag column for all rows. nCount is the number of flags the stream holds: rows beyond
// it are set to 0 without reading, so a record with fewer statistics still loads. With 15 rows and
// nCount 14, the last row ends up off.
bool ReadFlags(std::istream& is, std::vector<SScrStatRow>& rows, WORD SScrStatRow::*pField, std::size_t nCount)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].*pField = 0;
        if (i < nCount && !NBinaryIO::ReadU16(is, rows[i].*pField))
            return false;
    }
    return true;
}

// Writes a flag for each row, which ReadFlags takes back when nCount equals the number of rows.
bool WriteFlags(std::ostream& os, const std::vector<SScrStatRow>& rows, WORD SScrStatRow::*pField)
{
    for (const SScrStatRow& row : rows)
        if (!NBinaryIO::WriteU16(os, row.*pField))
            return false;
    return true;
}

// Has no count as ReadFlags does, so the stream must hold one value per row.
bool ReadDoubles(std::istream& is, std::vector<SScrStatRow>& rows, double SScrStatRow::*pField)
{
    for (SScrStatRow& row : rows)
        if (!NBinaryIO::ReadDouble(is, row.*pField))
            return false;
    return true;
}

bool WriteDoubles(std::ostream& os, const std::vector<SScrStatRow>& rows, double SScrStatRow::*pField)
{
    for (const SScrStatRow& row : rows)
        if (!NBinaryIO::WriteDouble(os, row.*pField))
            return false;
    return true;
}

// This order is also the stored order of the verdict texts. Rearranging it would attach the texts
// of existing records to the wrong verdicts.
constexpr CStr SScrStatRow::*kVerdictTexts[] = {&SScrStatRow::below1, &SScrStatRow::above1, &SScrStatRow::below2,
                                                &SScrStatRow::above2};

CStr TextOr(const CStr& text, UINT nDefaultId) { return text.IsEmpty() ? CStr(nDefaultId) : text; }

// A set's limits appended to a verdict line.
CStr DescribeVerdictLimits(WORD wLowOn, WORD wHighOn, double dLow, double dHigh, const CStr& unit,
                           const FScrStatFormat& format, UINT nBothId, UINT nHighId, UINT nLowId)
{
    // Gives an empty string when neither limit is on, so the caller can append the result without
    // a test. The id parameters run both, high, low; the calls must keep that order.
    if (wLowOn != 0 && wHighOn != 0)
        return MakeFormatFromId(nBothId) % format(dLow) % format(dHigh) % unit;
    if (wHighOn != 0)
        return MakeFormatFromId(nHighId) % format(dHigh) % unit;
    if (wLowOn != 0)
        return MakeFormatFromId(nLowId) % format(dLow) % unit;
    return CStr();
}

} // namespace

// ---- one variable ---------------------------------------------------------

void Collect1DValues(Stats1D& stats, WORD nPosition, CScrCollTableData* pTable, double& largestChange,
                     short windowMinutes)
{
    // Feeds all readable values to stats and finds the largest spread within consecutive,
    // non-overlapping time windows. largestChange is only ever raised, so the caller must set its
    // starting value; it stays untouched when there are no records. Record 0 is read here for the
    // start time and again in the loop, where it is counted once.
    CScrStatRecords reader(pTable);
    const DWORD count = reader.GetRecordCount();
    DWORD start = 0;
    if (count == 0 || !reader.GetRecord(0, start))
        return;
    // Even the largest short, 32767 minutes, gives 1966020000 and fits a DWORD.
    const DWORD window = DWORD(std::int32_t(windowMinutes)) * kMinute;
    double low = reader.GetValue(nPosition);
    double high = low;
    for (DWORD i = 0; i < count; ++i) {
        DWORD time = 0;
        if (!reader.GetRecord(i, time))
            continue;
        const double v = reader.GetValue(nPosition);
        stats.Add(v);
        // A record exactly one window length after the start opens the next window. With a window
        // of 5 minutes and values 10, 14 and 30 at 0, 2 and 5 minutes, the first window spans 4
        // and the 30 starts a new one, so the result is 4 and not 20.
        if (DWORD(time - start) < window) {
            low = std::min(low, v);
            high = std::max(high, v);
        } else {
            largestChange = std::max(largestChange, high - low);
            start = time;
            low = high = v;
        }
    }
    // The last window has no later record to close it, so its spread is counted here.
    largestChange = std::max(largestChange, high - low);
}

DWORD GetElapsedMinutes(CScrCollTableData* pTable)
{
    CScrStatRecords reader(pTable);
    const DWORD count = reader.GetRecordCount();
    DWORD first = 0;
    DWORD last = 0;
    if (count == 0 || !reader.GetRecord(0, first) || !reader.GetRecord(count - 1, last))
        return 0;
    // Adding 29000 before the whole division rounds up from 31 seconds on: 30000 gives 59000 /
    // 60000 = 0, 31000 gives 1, and 91000 gives 2. The unsigned difference also holds across one
    // wrap of the counter.
    return DWORD(last - first + 29000u) / kMinute;
}

// Expects stats and largestChange as Collect1DValues left them; the table is read only for the
// elapsed minutes of case 5. The case numbers are the values kept in stored records, so they must
// not be renumbered. An unknown number yields 0.0, which the caller can tell from a real zero by
// bKnown.
double Get1DStatistic(WORD nStatistic, const Stats1D& stats, CScrCollTableData* pTable, double largestChange,
                      bool& bKnown)
{
    bKnown = nStatistic < kScr1DStatCount;
    switch (nStatistic) {
    case 0: return stats.Mean();
    case 1: return stats.StdDev();
    case 2: return stats.CoefficientOfVariation();
    case 3: return stats.Minimum();
    case 4: return stats.Maximum();
    case 5: return double(GetElapsedMinutes(pTable));
    case 6: return largestChange;
    default: return 0.0;
    }
}

double Convert1DValue(int nKind, WORD nStatistic, double value, const CScr1DComboBoxData& choice)
{
    // The coefficient of variation is a ratio and the elapsed time is in minutes, so neither
    // follows the unit of the channel.
    if (nStatistic == 2 || nStatistic == 5)
        return value;
    return value * GetChannelUnitFactor(WORD(choice.m_nChannel), nKind, WORD(choice.m_nUnit));
}

CStr FormatWithDecimals(double value, int nDecimals)
{
    // A count outside 0 to 9 gives an empty text, not a clamped one.
    if (nDecimals < 0 || nDecimals > 9)
        return CStr();
    // Formats twice: the first pass builds the pattern, the second applies it. With 2 decimals the
    // pattern becomes %.2lf, and 3.14159 prints as 3.14.
    const CStr format = MakeFormat(CStr(u"%%.%dlf")) % nDecimals;
    return MakeFormat(format) % value;
}

// ---- two variables ----------------------------------------------------------

void Collect2DValues(const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, Regression2D& regression,
                     Stats1D& xStats, Stats1D& yStats, C2DCommonDataInterface& choice)
{
    // All three accumulators see the same filtered points, so the fit and the x and y statistics
    // describe the same data.
    ForEach2DPoint(pRecordSet, pTable, choice, [&](double x, double y) {
        regression.Add(x, y);
        xStats.Add(x);
        yStats.Add(y);
    });
}

// Second pass over the points. It needs the finished regression and yStats from Collect2DValues,
// with the same table and choice, or the band and deviations would refer to other points. The
// maxima in extras are only raised, so the caller must pass them in at their starting values.
void Collect2DBandValues(const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, const Regression2D& regression,
                         Regression2D& band, const Stats1D& yStats, SScr2DExtras& extras,
                         C2DCommonDataInterface& choice)
{
    extras.dYRange = yStats.Maximum() - yStats.Minimum();
    // The band is the middle 80 percent of the y range. For y from 100 to 200 it runs from 110 to
    // 190, both ends included.
    extras.dBandBottom = yStats.Minimum() + 0.1 * extras.dYRange;
    extras.dBandTop = yStats.Minimum() + 0.9 * extras.dYRange;
    // One point defines no line, so deviations are left out until there are two.
    const bool bLine = regression.GetCount() > 1;
    const double a = regression.Intercept();
    const double b = regression.Slope();
    ForEach2DPoint(pRecordSet, pTable, choice, [&](double x, double y) {
        if (y >= extras.dBandBottom && y <= extras.dBandTop)
            band.Add(x, y);
        if (bLine) {
            const double f = a + b * x;
            // Relative to the fitted value and given as a fraction: a fit of 50 and a measured 55
            // give 0.1. A fit of zero or below counts as no deviation, which also avoids dividing
            // by zero.
            const double deviation = f > 0.0 ? std::fabs(y - f) / f : 0.0;
            extras.dLargestRelDeviation = std::max(extras.dLargestRelDeviation, deviation);
        }
        // Compares x and y as raw numbers, before any unit is applied.
        extras.dLargestXYDifference = std::max(extras.dLargestXYDifference, std::fabs(x - y));
    });
}

double Get2DStatistic(WORD nStatistic, const Regression2D& regression, const Regression2D& band,
                      const Stats1D& xStats, const Stats1D& yStats, const SScr2DExtras& extras, bool& bKnown,
                      bool& bFit)
{
    bKnown = nStatistic < kScr2DStatCount;
    // Marks the statistics that rest on the overall regression line, so a caller can treat them
    // apart. The band statistics 12 and 13 are not marked, since they check their own point count
    // below.
    bFit = nStatistic <= 3 || nStatistic == 6 || nStatistic == 11;
    switch (nStatistic) {
    case 0: return regression.Slope();
    case 1: return regression.Intercept();
    case 2: return regression.InverseIntercept();
    case 3: return regression.Correlation();
    case 4: return xStats.StdDev();
    case 5: return yStats.StdDev();
    case 6: return regression.Covariance();
    case 7: return xStats.Minimum();
    case 8: return xStats.Maximum();
    case 9: return yStats.Minimum();
    case 10: return yStats.Maximum();
    case 11: return extras.dLargestRelDeviation;
    // Fewer than two points in the band give no slope, and the no-value marker is returned instead
    // of a number.
    case 12: return band.GetCount() < 2 ? kScrNoValue : band.Slope();
    case 13: {
        if (band.GetCount() < 2)
            return kScrNoValue;
        const double slope = band.Slope();
        // The x distance over which the band line climbs from the lower to the upper edge: a band
        // of 110 to 190 with slope 20 gives 4. A flat line would divide by zero and reports 0.
        return slope == 0.0 ? 0.0 : (extras.dBandTop - extras.dBandBottom) / slope;
    }
    case 14: return extras.dLargestXYDifference;
    default: bFit = false; return 0.0;
    }
}

double Convert2DValue(int nKind, WORD nStatistic, double value, const CScr2DComboBoxData& choice)
{
    const double fy = GetChannelUnitFactor(WORD(choice.m_nYChannel), nKind, WORD(choice.m_nYUnit));
    // Time on the x axis is already in minutes and has no selectable unit, so its factor is 1.
    const double fx = choice.m_nXKind == CScr2DComboBoxData::X_CHANNEL
                          ? GetChannelUnitFactor(WORD(choice.m_nXChannel), nKind, WORD(choice.m_nXUnit))
                          : 1.0;
    // The factors follow the dimension of the statistic: slopes are y per x, covariance is y times
    // x, and the rest carry one axis. A slope of 3 with factors 1000 for y and 2 for x becomes
    // 1500. Correlation and relative deviation have no unit and fall through to the default
    // unchanged.
    switch (nStatistic) {
    case 0:
    case 12: return value * fy / fx;
    case 1:
    case 5:
    case 9:
    case 10:
    case 14: return value * fy;
    case 2:
    case 4:
    case 7:
    case 8:
    case 13: return value * fx;
    case 6: return value * fy * fx;
    default: return value;
    }
}

// ---- rows -------------------------------------------------------------------------

void CScrStatRows::SetDefaults()
{
    // Resets the contents but keeps the number of rows, on which the read and write methods below
    // depend.
    for (SScrStatRow& row : m_Rows)
        row = SScrStatRow();
}

// Any nSet other than 1 means set 2. The same convention holds in ReadLimits and WriteLimits.
void CScrStatRows::ClearLimits(int nSet)
{
    for (SScrStatRow& row : m_Rows) {
        if (nSet == 1) {
            row.wLow1On = row.wHigh1On = 0;
            row.dLow1 = row.dHigh1 = 0.0;
        } else {
            row.wLow2On = row.wHigh2On = 0;
            row.dLow2 = row.dHigh2 = 0.0;
        }
    }
}

void CScrStatRows::ClearTexts()
{
    for (SScrStatRow& row : m_Rows) {
        for (CStr SScrStatRow::*pText : kVerdictTexts)
            (row.*pText).Empty();
        row.label.Empty();
        row.decimals.Empty();
    }
}

// Equals the bytes of WriteDecimalsAndLabels and WriteVerdictTexts together. Flags and limit
// values are not included, so the caller has to add them.
DWORD CScrStatRows::GetTextsSize() const
{
    DWORD size = 0;
    for (const SScrStatRow& row : m_Rows) {
        for (CStr SScrStatRow::*pText : kVerdictTexts)
            size += (row.*pText).GetStreamSize();
        size += row.label.GetStreamSize() + row.decimals.GetStreamSize();
    }
    return size;
}

// nCount lets an older record with fewer statistics load; the rows it lacks are marked as not
// shown.
bool CScrStatRows::ReadShown(std::istream& is, std::size_t nCount)
{
    return ReadFlags(is, m_Rows, &SScrStatRow::wShown, nCount);
}

bool CScrStatRows::WriteShown(std::ostream& os) const { return WriteFlags(os, m_Rows, &SScrStatRow::wShown); }

// The set is stored by column, not by row: all low flags, all high flags, all low values, then all
// high values. That makes 20 bytes per row, and WriteLimits has to keep the same order.
bool CScrStatRows::ReadLimits(std::istream& is, int nSet)
{
    const std::size_t n = m_Rows.size();
    if (nSet == 1)
        return ReadFlags(is, m_Rows, &SScrStatRow::wLow1On, n) && ReadFlags(is, m_Rows, &SScrStatRow::wHigh1On, n) &&
               ReadDoubles(is, m_Rows, &SScrStatRow::dLow1) && ReadDoubles(is, m_Rows, &SScrStatRow::dHigh1);
    return ReadFlags(is, m_Rows, &SScrStatRow::wLow2On, n) && ReadFlags(is, m_Rows, &SScrStatRow::wHigh2On, n) &&
           ReadDoubles(is, m_Rows, &SScrStatRow::dLow2) && ReadDoubles(is, m_Rows, &SScrStatRow::dHigh2);
}

bool CScrStatRows::WriteLimits(std::ostream& os, int nSet) const
{
    if (nSet == 1)
        return WriteFlags(os, m_Rows, &SScrStatRow::wLow1On) && WriteFlags(os, m_Rows, &SScrStatRow::wHigh1On) &&
               WriteDoubles(os, m_Rows, &SScrStatRow::dLow1) && WriteDoubles(os, m_Rows, &SScrStatRow::dHigh1);
    return WriteFlags(os, m_Rows, &SScrStatRow::wLow2On) && WriteFlags(os, m_Rows, &SScrStatRow::wHigh2On) &&
           WriteDoubles(os, m_Rows, &SScrStatRow::dLow2) && WriteDoubles(os, m_Rows, &SScrStatRow::dHigh2);
}

// Stored row by row, decimals before label, in contrast to the verdict texts, which go column by
// column.
bool CScrStatRows::ReadDecimalsAndLabels(std::istream& is)
{
    for (SScrStatRow& row : m_Rows)
        if (!row.decimals.ReadBinary(is) || !row.label.ReadBinary(is))
            return false;
    return true;
}

bool CScrStatRows::WriteDecimalsAndLabels(std::ostream& os) const
{
    for (const SScrStatRow& row : m_Rows)
        if (!row.decimals.WriteBinary(os) || !row.label.WriteBinary(os))
            return false;
    return true;
}

// Reads one kind of text for all rows before the next kind, in the order of kVerdictTexts.
bool CScrStatRows::ReadVerdictTexts(std::istream& is)
{
    for (CStr SScrStatRow::*pText : kVerdictTexts)
        for (SScrStatRow& row : m_Rows)
            if (!(row.*pText).ReadBinary(is))
                return false;
    return true;
}

bool CScrStatRows::WriteVerdictTexts(std::ostream& os) const
{
    for (CStr SScrStatRow::*pText : kVerdictTexts)
        for (const SScrStatRow& row : m_Rows)
            if (!(row.*pText).WriteBinary(os))
                return false;
    return true;
}

// The narrow form has fixed widths and a different order: first the decimals of all rows, 2
// characters each, then all labels, 16 each. The two loops therefore cannot be merged.
bool CScrStatRows::ReadNarrowDecimalsAndLabels(std::istream& is)
{
    for (SScrStatRow& row : m_Rows)
        if (!row.decimals.AssignFromBuffer(is, 2))
            return false;
    for (SScrStatRow& row : m_Rows)
        if (!row.label.AssignFromBuffer(is, 16))
            return false;
    return true;
}

// Accepts an optional sign followed by digits and nothing else, so blanks, an empty text or a sign
// alone fail. nDecimals is written only on success, so a caller's preset value survives a failure.
bool ParseStatDecimals(const CStr& text, int& nDecimals)
{
    const int length = text.GetLength();
    int i = 0;
    const bool bNegative = length > 0 && text.GetAt(0) == u'-';
    if (length > 0 && (text.GetAt(0) == u'-' || text.GetAt(0) == u'+'))
        i = 1;
    if (i == length)
        return false;
    long long value = 0;
    for (; i < length; ++i) {
        const char16_t c = text.GetAt(i);
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so a long run of digits cannot overflow the long long.
        // 2147483648 itself must pass here, since with a minus sign it is the lowest int; the test
        // after the loop rejects it when positive.
        if (value > 2147483648LL)
            return false;
    }
    if (!bNegative && value > 2147483647LL)
        return false;
    nDecimals = int(bNegative ? -value : value);
    return true;
}

// An empty or malformed text gives an empty result, and so does a number that parses but lies
// outside 0 to 9, such as -1. The text 3 turns 2.5 into 2.500.
CStr FormatStatDecimals(const CStr& decimalsText, double value)
{
    int nDecimals = 0;
    if (!ParseStatDecimals(decimalsText, nDecimals))
        return CStr();
    return FormatWithDecimals(value, nDecimals);
}

// The form of the pair depends on the limits: without any, or when suppressed, it is value and
// unit; otherwise the first part is empty and the second holds the whole verdict line. v must be
// in the same unit as the limits of the row.
std::pair<CStr, CStr> MakeStatResultTexts(const SScrStatRow& row, double v, const CStr& valueText, const CStr& unit,
                                          bool bSuppress, const FScrStatFormat& format)
{
    if (bSuppress || !row.AnyLimit())
        return {valueText, unit};
    CStr verdict;
    // The first match wins, so set 1 takes precedence over set 2. With high limits of 10 and 8, a
    // value of 12 is reported against set 1 only, and 9 against set 2. A value equal to a limit is
    // still within it.
    if (row.wHigh1On != 0 && v > row.dHigh1)
        verdict = TextOr(row.above1, IDS_OUT_OF_SET_1);
    else if (row.wLow1On != 0 && v < row.dLow1)
        verdict = TextOr(row.below1, IDS_OUT_OF_SET_1);
    else if (row.wHigh2On != 0 && v > row.dHigh2)
        verdict = TextOr(row.above2, IDS_OUT_OF_SET_2);
    else if (row.wLow2On != 0 && v < row.dLow2)
        verdict = TextOr(row.below2, IDS_OUT_OF_SET_2);
    else
        verdict = CStr(IDS_WITHIN_LIMITS);
    CStr line = MakeFormatFromId(IDS_VERDICT_LINE) % verdict % valueText % unit;
    // The limits of both sets are appended whatever the verdict was; a set that is off adds
    // nothing.
    line += DescribeVerdictLimits(row.wLow1On, row.wHigh1On, row.dLow1, row.dHigh1, unit, format,
                                  IDS_VERDICT_SET_1_BOTH, IDS_VERDICT_SET_1_HIGH, IDS_VERDICT_SET_1_LOW);
    line += DescribeVerdictLimits(row.wLow2On, row.wHigh2On, row.dLow2, row.dHigh2, unit, format,
                                  IDS_VERDICT_SET_2_BOTH, IDS_VERDICT_SET_2_HIGH, IDS_VERDICT_SET_2_LOW);
    return {CStr(), line};
}

CStr DescribeStatLimits(WORD wLowOn, WORD wHighOn, double dLow, double dHigh, const CStr& unit,
                        const FScrStatFormat& format)
{
    // Returns a single blank, not an empty text, when the set is off. AddStatSettingsRows
    // recognises this by testing for a length above 1.
    if (wLowOn == 0 && wHighOn == 0)
        return CStr(u" ");
    return DescribeVerdictLimits(wLowOn, wHighOn, dLow, dHigh, unit, format, IDS_LIMITS_BOTH, IDS_LIMITS_HIGH,
                                 IDS_LIMITS_LOW);
}

void AddStatSettingsRows(CReportParamTable& table, const CStr& label, const SScrStatRow& row, const CStr& unit,
                         const FScrStatFormat& format)
{
    // The value cell starts with the yes text and grows by the decimals and the label where they
    // are given. The row's shown flag is not tested here, so the caller decides which statistics
    // get a settings row.
    CStr value(IDS_YES);
    if (!row.decimals.IsEmpty())
        value += CStr(IDS_DECIMALS) + row.decimals;
    if (!row.label.IsEmpty())
        value += CStr(IDS_LABEL) + row.label;
    table.AddRow(label, value);
    const CStr set1 = DescribeStatLimits(row.wLow1On, row.wHigh1On, row.dLow1, row.dHigh1, unit, format);
    // Limit rows have an empty label and so read as a continuation of the statistic above them.
    if (set1.GetLength() > 1)
        table.AddRow(CStr(), MakeFormatFromId(IDS_LIMIT_SET_1) % set1);
    const CStr set2 = DescribeStatLimits(row.wLow2On, row.wHigh2On, row.dLow2, row.dHigh2, unit, format);
    if (set2.GetLength() > 1)
        table.AddRow(CStr(), MakeFormatFromId(IDS_LIMIT_SET_2) % set2);
}

// Adds one row per entry, repeating report and item title in the first two columns. A null page
// gives null, and no entries give a table without rows.
CReportDataItemBase* AddStatListTable(CReportTypeData* pPage, CReportModel& model, const CStr& reportTitle,
                                      const CStr& itemTitle, const std::vector<SScrStatEntry>& entries)
{
    if (pPage == nullptr)
        return nullptr;
    CReportColumnTable table(pPage, nullptr, itemTitle, 5, CScrRptItem::kSettingsLeft, CScrRptItem::kSettingsRight,
                             model);
    // The five headings are blanks, as the list carries no column titles of its own.
    for (int i = 0; i < 5; ++i)
        table.AddCell(i, CStr(u" "));
    for (const SScrStatEntry& entry : entries) {
        table.AppendValue(0, reportTitle);
        table.AppendValue(1, itemTitle);
        table.AppendValue(2, entry.label);
        table.AppendValue(3, entry.first);
        table.AppendValue(4, entry.second);
    }
    CReportTableData& item = table.GetTableData();
    item.SetDisplayFlag0(false);
    item.SetDisplayFlag1(false);
    item.SetDisplayFlag2(false);
    // The local builder ends here, so the returned item has to live outside it, as the report
    // tables also rely on.
    return &item;
}
