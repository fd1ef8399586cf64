/*
 * Keeps the figures behind a unit's diagnostic boxes: days until the pump service, analyses begun
 * and finished, an outgas rate, and statistics over a ring of readings. New figures come in
 * through the Add and Set calls or, for the pump, from its own timer; the counter stores them and
 * has its owner notify the observers later. Reading from a stream goes through locals first, so a
 * short or damaged stream leaves the old figures standing. The pump counter puts nothing in the
 * stream: it loads its dates from settings files and measures them against one clock shared by its
 * instances.
 */
#include "diagnostics/DiagCounters.h"

#include <climits>
#include <cmath>
#include <ctime>

#include "core/BaseUnits.h"
#include "core/BinaryIO.h"
#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "core/UnitTables.h"
#include "logs/InstConfigBase.h"
#include "numerics/Stats1D.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
const char16_t* const kCycleKey = u"RoughingPumpServiceCycle";
const char16_t* const kResetKey = u"PumpServiceResetTime";

std::int64_t SystemClock()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Null means the system clock. The pointer is shared, so setting it moves the time for every pump
// counter at once.
CPumpSvcDiag::FClock g_clock = nullptr;

TFormatter<double> MakeDiagFormatter(double lower, double upper, double def, const CUnitsType& type)
{
    return TFormatter<double>(lower, upper, def, SNumberFormat(7, 2, SNumberFormat::FIXED),
                              SNumberFormat(0, 2, SNumberFormat::FIXED), CUnitList(type));
}

bool AskYes(const CStr& strQuestion)
{
    return LogAskYesNo(strQuestion) == LOG_ANSWER_YES;
}

CStr NumberText(long long n)
{
    return CStr::FromUtf8(std::to_string(n));
}

} // namespace

// ---- formatters -------------------------------------------------------------------------

TFormatter<double>& GetDiagTemperatureFormatter()
{
    // Built at the first call and kept until the program ends, so the statistics counters can be
    // given its address.
    static TFormatter<double> s_formatter = MakeDiagFormatter(273.15, 1273.15, 293.15, AbsTemp_T::Instance());
    return s_formatter;
}

TFormatter<double>& GetDiagTempDifferenceFormatter()
{
    static TFormatter<double> s_formatter = MakeDiagFormatter(0.0, 1000.0, 0.0, RelTemp_T::Instance());
    return s_formatter;
}

TFormatter<double>& GetDiagPressureFormatter()
{
    static TFormatter<double> s_formatter = MakeDiagFormatter(0.0, 1000.0, 0.0, GasPressure_T::Instance());
    return s_formatter;
}

void InitDiagnosticFormatters()
{
    // Called only for the side effect: each call constructs its static formatter now instead of
    // when the first counter needs it.
    GetDiagTemperatureFormatter();
    GetDiagTempDifferenceFormatter();
    GetDiagPressureFormatter();
}

// ---- pump service -----------------------------------------------------------------------

CPumpSvcDiag::CPumpSvcDiag(CDiagData* pOwner, std::shared_ptr<CInstConfigBase> pConfig)
    : CDiag(pOwner), m_pConfig(std::move(pConfig))
{
    // The cycle and the reset time have to be loaded before the first tick, because OnTimeOut
    // counts from them.
    SetDefaults();
    m_timer.SetHandler(this);
    m_timer.Start(kTick);
}

CPumpSvcDiag::~CPumpSvcDiag()
{
    // A tick still pending would otherwise call OnTimeOut on a destroyed counter.
    m_timer.Cancel();
}

void CPumpSvcDiag::SetClock(FClock clock)
{
    g_clock = clock;
}

std::int64_t CPumpSvcDiag::Now()
{
    return g_clock ? g_clock() : SystemClock();
}

// Reading stops at the first character that is no digit: " -12 days" gives -12, and a text without
// leading digits gives 0.
std::int64_t CPumpSvcDiag::ParseCount(const CStr& strText)
{
    const std::u16string text = strText.ToU16String();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                               text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        bNegative = text[i++] == u'-';
    std::int64_t n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i] - u'0';
        // Tested before multiplying, since signed overflow is undefined. With n at
        // 922337203685477580 a next digit of 7 still fits and gives INT64_MAX exactly; an 8 lowers
        // the bound by one and clamps.
        if (n > (INT64_MAX - digit) / 10) {
            n = INT64_MAX;
            break;
        }
        n = n * 10 + digit;
    }
    // n lies between 0 and INT64_MAX, so its negation fits.
    return bNegative ? -n : n;
}

int CPumpSvcDiag::DaysLeft(float fCycleDays, double dElapsedSeconds)
{
    // For a cycle of 365 days, 10.25 elapsed days give 355.25 and so 355. Truncation toward zero
    // makes 0 cover a wide span: 366 elapsed days give -0.5 and still 0, while 367 give -1.5 and
    // so -1, the first overdue value.
    const double days = static_cast<double>(fCycleDays) - dElapsedSeconds / kSecondsPerDay + 0.5;
    // Converting a double outside the range of int is undefined, hence the clamp. Written as
    // negations, the tests also catch NaN, which ends as INT_MIN.
    if (!(days > INT_MIN) || !(days < INT_MAX))
        return days > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(std::trunc(days));
}

// The defaults here are whatever the settings hold, so calling this reloads the dates and does not
// restart a running cycle.
void CPumpSvcDiag::SetDefaults()
{
    if (!m_pConfig)
        return;
    CStr strCycle;
    const CFileSpec programSettings = MakePublicSettingsFileSpec();
    m_pConfig->ReadString(CStr(kCycleKey), strCycle, NumberText(365), &programSettings);
    const std::int64_t nCycle = ParseCount(strCycle);
    // Checked as a 64-bit integer before narrowing to float. A text without digits parses as 0 and
    // so also ends as 365.
    m_fCycleDays = nCycle < 1 || nCycle > 365 ? 365.0f : static_cast<float>(nCycle);
    CStr strReset;
    m_pConfig->ReadString(CStr(kResetKey), strReset, NumberText(Now()));
    m_nResetTime = ParseCount(strReset);
    // Stores the start time even if it came from the default. Without this, a counter with no
    // stored time would begin its cycle anew at each load.
    m_pConfig->WriteString(CStr(kResetKey), strReset);
}

WORD CPumpSvcDiag::ReadData(std::istream&)
{
    SetDefaults();
    return 1;
}

WORD CPumpSvcDiag::WriteData(std::ostream&)
{
    return 1;
}

void CPumpSvcDiag::OnTimeOut()
{
    const int nDays = m_pConfig ? DaysLeft(m_fCycleDays, static_cast<double>(Now() - m_nResetTime)) : 0;
    // The second test matters on the first tick: m_nDaysLeft starts at 0, so a computed 0 would
    // otherwise never be announced.
    if (nDays != m_nDaysLeft || !m_bDaysKnown) {
        m_nDaysLeft = nDays;
        m_bDaysKnown = 1;
        m_pOwner->NotifyLater();
    }
    // The timer fires once per start; without this the days left would freeze after the first
    // tick.
    m_timer.Start(kTick);
}

bool CPumpSvcDiag::Reset(bool bAsk, const CStr&)
{
    if (!m_pConfig)
        return false;
    if (bAsk && !AskYes(CStr(IDS_RESET)))
        return false;
    // Only the start of the cycle moves here. The days left are worked out by the next tick, which
    // notifies again if they changed.
    m_nResetTime = Now();
    // Written at once, because WriteData stores nothing for this counter.
    m_pConfig->WriteString(CStr(kResetKey), NumberText(m_nResetTime));
    m_pOwner->NotifyLater();
    return true;
}

bool CPumpSvcDiag::CanReset()
{
    return GetDefaults() && GetDefaults()->IsServiceMode();
}

void CPumpSvcDiag::GetTexts(CStr& strLabel1, CStr& strLabel2, CStr& strValue, bool& bOverdue) const
{
    bOverdue = m_nDaysLeft < 0;
    strLabel1 = CStr(bOverdue ? IDS_OVERDUE1 : IDS_DAYS1);
    strLabel2 = CStr(bOverdue ? IDS_OVERDUE2 : IDS_DAYS2);
    // Widened before negating, because DaysLeft can return INT_MIN, whose negation does not fit an
    // int. A count of -3 is shown as 3 under the overdue labels.
    strValue = NumberText(bOverdue ? -static_cast<long long>(m_nDaysLeft) : m_nDaysLeft);
}

// ---- analysis count ---------------------------------------------------------------------

void CAnalysisCountDiag::SetDefaults()
{
    m_nStarted = 0;
    m_nCompleted = 0;
}

WORD CAnalysisCountDiag::ReadData(std::istream& is)
{
    std::int32_t nStarted = 0;
    std::int32_t nCompleted = 0;
    if (!NBinaryIO::ReadI32(is, nStarted) || !NBinaryIO::ReadI32(is, nCompleted))
        return 0;
    m_nStarted = nStarted;
    m_nCompleted = nCompleted;
    return 1;
}

WORD CAnalysisCountDiag::WriteData(std::ostream& os)
{
    // The order must match ReadData, which tells the two counts apart by position alone.
    return NBinaryIO::WriteI32(os, m_nStarted) && NBinaryIO::WriteI32(os, m_nCompleted) ? 1 : 0;
}

void CAnalysisCountDiag::AddFlags(const std::vector<bool>& flags)
{
    // A vector of another length is dropped whole, with no notification.
    if (flags.size() != 2)
        return;
    // Counts wrap as the stored 32-bit values do.
    if (flags[0])
        m_nStarted = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nStarted) + 1u);
    // The flags count independently: {false, true} raises only the completed count.
    if (flags[1])
        m_nCompleted = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nCompleted) + 1u);
    m_pOwner->NotifyLater();
}

void CAnalysisCountDiag::SetCounts(const std::vector<std::int32_t>& counts)
{
    if (counts.size() != 2)
        return;
    // Replaces the counts, where AddFlags raises them by one.
    m_nStarted = counts[0];
    m_nCompleted = counts[1];
    m_pOwner->NotifyLater();
}

// Writes nothing to the file itself; returning true is what makes CDiagData::ResetSelectedDiag
// save.
bool CAnalysisCountDiag::Reset(bool bAsk, const CStr&)
{
    if (bAsk && !AskYes(CStr(IDS_RESET)))
        return false;
    SetDefaults();
    m_pOwner->NotifyLater();
    return true;
}

// ---- manifold outgas rate ---------------------------------------------------------------

CManifoldOutgasRateDiag::CManifoldOutgasRateDiag(CDiagData* pOwner, float fLimit) : CDiag(pOwner), m_fLimit(fLimit) {}

void CManifoldOutgasRateDiag::SetDefaults()
{
    m_fRate = 0.0f;
}

WORD CManifoldOutgasRateDiag::ReadData(std::istream& is)
{
    float fRate = 0.0f;
    if (!NBinaryIO::ReadFloat(is, fRate))
        return 0;
    m_fRate = fRate;
    return 1;
}

WORD CManifoldOutgasRateDiag::WriteData(std::ostream& os)
{
    return NBinaryIO::WriteFloat(os, m_fRate) ? 1 : 0;
}

void CManifoldOutgasRateDiag::AddValues(const std::vector<double>& values)
{
    if (values.size() != 1)
        return;
    // Each rate replaces the one before; no history is kept and, unlike in CStatisticDiag, no
    // value is filtered out.
    m_fRate = static_cast<float>(values[0]);
    m_pOwner->NotifyLater();
}

bool CManifoldOutgasRateDiag::Reset(bool bAsk, const CStr&)
{
    if (bAsk && !AskYes(CStr(IDS_RESET)))
        return false;
    SetDefaults();
    m_pOwner->NotifyLater();
    return true;
}

// The first three lamps change one by one at 30, 60 and 90 percent of the limit, the fourth
// differs only from 90 to below 110 percent, and the fifth changes from 110 percent on. With a
// limit of 10, a rate of 7 fails the tests against 3 and 6 and passes the one against 9, so two
// lamps have changed.
std::array<WORD, CManifoldOutgasRateDiag::kLamps> CManifoldOutgasRateDiag::LampBitmaps(float fRate, float fLimit)
{
    const double r = fRate;
    const double limit = fLimit;
    if (r < 0.3 * limit)
        return {2031, 2031, 2031, 2032, 2034};
    if (r < 0.6 * limit)
        return {2030, 2031, 2031, 2032, 2034};
    if (r < 0.9 * limit)
        return {2030, 2030, 2031, 2032, 2034};
    if (r < 1.1 * limit)
        return {2030, 2030, 2030, 2033, 2034};
    // Also reached when no comparison holds, as with a NaN rate or with rate and limit both 0.
    return {2030, 2030, 2030, 2032, 2035};
}

// ---- statistics -------------------------------------------------------------------------

CStatisticDiag::CStatisticDiag(CDiagData* pOwner, TFormatter<double>* pValueFormatter,
                               TFormatter<double>* pSpreadFormatter, double dDefault)
    : CDiag(pOwner),
      m_mean(pValueFormatter, dDefault),
      m_min(pValueFormatter, dDefault),
      m_max(pValueFormatter, dDefault),
      m_spread(pSpreadFormatter, 0.0),
      m_fLast(static_cast<float>(dDefault)),
      m_fDefault(static_cast<float>(dDefault))
{
}

void CStatisticDiag::SetDefaults()
{
    m_mean.SetStoredValue(m_fDefault);
    m_min.SetStoredValue(m_fDefault);
    m_max.SetStoredValue(m_fDefault);
    m_spread.SetStoredValue(0.0);
    m_bWrapped = 0;
    m_nNext = 0;
    // A first reading equal to the default therefore counts as a repeat and is not pushed.
    m_fLast = m_fDefault;
    m_values.fill(0.0f);
}

WORD CStatisticDiag::ReadData(std::istream& is)
{
    std::int32_t bWrapped = 0;
    std::int32_t nNext = 0;
    float fLast = 0.0f;
    if (!NBinaryIO::ReadI32(is, bWrapped) || !NBinaryIO::ReadI32(is, nNext) || !NBinaryIO::ReadFloat(is, fLast))
        return 0;
    // The index must name a slot, as AddValues writes there unchecked. kRing itself is invalid
    // too, since the index wraps to 0 on reaching it.
    if (nNext < 0 || nNext >= kRing)
        return 0;
    std::array<float, kRing> values{};
    // All 100 slots are read even if few are held, which leaves the stream at the start of the
    // next counter.
    for (float& value : values)
        if (!NBinaryIO::ReadFloat(is, value))
            return 0;
    // A value that is no finite number is damage, never a reading.
    const int nHeld = bWrapped ? kRing : nNext;
    for (int i = 0; i < nHeld; ++i)
        if (!std::isfinite(values[static_cast<size_t>(i)]))
            return 0;
    if (!is.good())
        return 0;
    m_bWrapped = bWrapped != 0 ? 1 : 0;
    m_nNext = nNext;
    m_fLast = fLast;
    m_values = values;
    Recompute();
    return 1;
}

WORD CStatisticDiag::WriteData(std::ostream& os)
{
    bool bOk = NBinaryIO::WriteI32(os, m_bWrapped) && NBinaryIO::WriteI32(os, m_nNext) &&
               NBinaryIO::WriteFloat(os, m_fLast);
    // After a failed write the short-circuit keeps the remaining values from being written.
    for (float value : m_values)
        bOk = bOk && NBinaryIO::WriteFloat(os, value);
    return bOk ? 1 : 0;
}

void CStatisticDiag::Recompute()
{
    Stats1D stats;
    // Before the first wrap the filled slots are 0 to m_nNext - 1, afterwards all of them; the
    // order of the values does not matter to the statistics.
    const int nHeld = GetHeldCount();
    for (int i = 0; i < nHeld; ++i)
        stats.Add(static_cast<double>(m_values[static_cast<size_t>(i)]));
    if (nHeld > 0) {
        m_mean.SetStoredValue(stats.Mean());
        m_min.SetStoredValue(stats.Minimum());
        m_max.SetStoredValue(stats.Maximum());
        m_spread.SetStoredValue(2.0 * stats.StdDev());
    } else {
        m_mean.SetStoredValue(m_fDefault);
        m_min.SetStoredValue(m_fDefault);
        m_max.SetStoredValue(m_fDefault);
        m_spread.SetStoredValue(0.0);
    }
}

void CStatisticDiag::AddValues(const std::vector<double>& values)
{
    if (values.size() != 1)
        return;
    // Narrowed before the comparison because m_fLast is a float. As a double, a repeated 293.1
    // would differ from its stored float and be pushed again each time.
    const float x = static_cast<float>(values[0]);
    if (std::isfinite(x) && x != m_fLast && x != 0.0f) {
        m_fLast = x;
        m_values[static_cast<size_t>(m_nNext)] = x;
        // After slot 99 the index returns to 0 and the ring counts as full from then on, so each
        // further value overwrites the oldest.
        if (++m_nNext == kRing) {
            m_nNext = 0;
            m_bWrapped = 1;
        }
    }
    Recompute();
    m_pOwner->NotifyLater();
}

bool CStatisticDiag::Reset(bool bAsk, const CStr&)
{
    if (bAsk && !AskYes(GetResetQuestion()))
        return false;
    SetDefaults();
    m_pOwner->NotifyLater();
    return true;
}

void CStatisticDiag::GetEditTexts(CStr& strMean, CStr& strSpread, CStr& strMin, CStr& strMax) const
{
    m_mean.FormatForEdit(strMean);
    m_spread.FormatForEdit(strSpread);
    m_min.FormatForEdit(strMin);
    m_max.FormatForEdit(strMax);
}

// The spread has its own formatter because it is a difference: 2 kelvins would lie below the
// 273.15 at which the temperature formatter's range starts.
CManifoldTempDiag::CManifoldTempDiag(CDiagData* pOwner)
    : CStatisticDiag(pOwner, &GetDiagTemperatureFormatter(), &GetDiagTempDifferenceFormatter(), 273.15),
      m_strQuestion(IDS_RESET)
{
}

CStr CManifoldTempDiag::GetTitle() const
{
    CStr strUnits;
    m_mean.GetUnitsText(strUnits);
    return FormatToStr(MakeFormatFromId(IDS_TITLE) % strUnits);
}

// One formatter serves values and spread alike, since its range starts at 0.
CNitrogenP0Diag::CNitrogenP0Diag(CDiagData* pOwner)
    : CStatisticDiag(pOwner, &GetDiagPressureFormatter(), &GetDiagPressureFormatter(), 0.0)
{
}

CStr CNitrogenP0Diag::GetTitle() const
{
    CStr strUnits;
    // Fetched at each call, not kept, so the title is built with the units text of that moment.
    m_mean.GetUnitsText(strUnits);
    const CStr strLabel = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0);
    return FormatToStr(MakeFormatFromId(IDS_TITLE) % strLabel % strUnits);
}

CStr CNitrogenP0Diag::GetResetQuestion() const
{
    const CStr strLabel = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0);
    return FormatToStr(MakeFormatFromId(IDS_RESET) % strLabel);
}
