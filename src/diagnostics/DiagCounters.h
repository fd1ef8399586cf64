#pragma once
// The diagnostic counters of a unit's CDiagData record:
//
//   counter                    stored (after its version byte 1)          box
//   CPumpSvcDiag               nothing: its dates live in the settings    140 x 90
//   CAnalysisCountDiag         int32 started, int32 completed             140 x 90
//   CManifoldOutgasRateDiag    float32 rate                               140 x 90
//   CStatisticDiag (and its    int32 wrapped, int32 next, float32 last,   220 x 90
//   CManifoldTempDiag,         100 float32 ring values
//   CNitrogenP0Diag)
//
// The pump service counter reads the service cycle in days
// ("RoughingPumpServiceCycle", 1 to 365, else 365) from the unit's section
// of the program settings file and the time of the last service
// ("PumpServiceResetTime", seconds since 1970 as a 64-bit count, so that
// dates after 2038 are kept; older 32-bit values read the same) from the
// user settings file; once a second it works out the days left.
//
// The statistics counters keep the last 100 values in a ring and show their
// mean, twice their standard deviation and their range, recomputed after
// every value and after every read.
#include <array>
#include <memory>

#include "core/DateTime.h"
#include "core/FormattedNumeric.h"
#include "diagnostics/DiagData.h"

class CInstConfigBase;

// The counters' formatters: values in internal units (kelvins, mmHg),
// display width 7 with 2 decimals, edit with 2 decimals.
TFormatter<double>& GetDiagTemperatureFormatter();      // AbsTemp_T, 273.15 to 1273.15, default 293.15
TFormatter<double>& GetDiagTempDifferenceFormatter();   // RelTemp_T, 0 to 1000, default 0
TFormatter<double>& GetDiagPressureFormatter();         // GasPressure_T, 0 to 1000, default 0
// Builds the three at start-up.
void InitDiagnosticFormatters();

class CPumpSvcDiag : public CDiagData::CDiag, public CTimeOneShotEvH {
public:
    static constexpr UINT IDS_DAYS1 = 5521;
    static constexpr UINT IDS_DAYS2 = 5522;
    static constexpr UINT IDS_OVERDUE1 = 5527;
    static constexpr UINT IDS_OVERDUE2 = 5528;
    static constexpr UINT IDS_RESET = 5530;
    static constexpr DWORD kTick = 1000;

    // The configuration may be empty: then 0 days, no settings, no reset.
    CPumpSvcDiag(CDiagData* pOwner, std::shared_ptr<CInstConfigBase> pConfig);
    ~CPumpSvcDiag() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    int GetWidth() const override { return 140; }
    int GetHeight() const override { return 90; }
    // What the box shows: the two labels and the value (days left; once
    // overdue, the days overdue, which the box shows in dark red).
    void GetTexts(CStr& strLabel1, CStr& strLabel2, CStr& strValue, bool& bOverdue) const;
    // Whether the counter may be reset now: only in the service mode (the
    // view greys its reset item otherwise).
    static bool CanReset();
    bool Reset(bool bAsk, const CStr& strTitle) override;

    // The timer: works out the days left (telling the owner when they
    // changed) and starts again.
    void OnTimeOut() override;

    int GetDaysLeft() const { return m_nDaysLeft; }
    bool AreDaysKnown() const { return m_bDaysKnown != 0; }
    float GetCycleDays() const { return m_fCycleDays; }
    std::int64_t GetResetTime() const { return m_nResetTime; }
    CDateTime GetResetDateTime() const { return CDateTime(m_nResetTime); }

    // The days left of a cycle after the elapsed seconds, truncated toward
    // zero after adding half a day.
    static int DaysLeft(float fCycleDays, double dElapsedSeconds);
    // The leading decimal digits of a settings text as _wtol reads them
    // (blanks, a sign, digits; 0 for none), in 64 bits (clamped).
    static std::int64_t ParseCount(const CStr& strText);
    // The clock of the counters (seconds since 1970); tests set their own
    // (null restores the system clock).
    using FClock = std::int64_t (*)();
    static void SetClock(FClock clock);
    static std::int64_t Now();

private:
    std::int32_t m_nDaysLeft = 0;
    float m_fCycleDays = 365.0f;
    std::int64_t m_nResetTime = 0;
    BYTE m_bDaysKnown = 0;
    std::shared_ptr<CInstConfigBase> m_pConfig;
    CTimeOneShot m_timer;
};

class CAnalysisCountDiag : public CDiagData::CDiag {
public:
    static constexpr UINT IDS_LABEL = 5520;
    static constexpr UINT IDS_RESET = 5529;

    explicit CAnalysisCountDiag(CDiagData* pOwner) : CDiag(pOwner) {}

    void SetDefaults() override;
    DWORD GetSize() const override { return 9; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    int GetWidth() const override { return 140; }
    int GetHeight() const override { return 90; }
    // Two flags: started, completed.
    void AddFlags(const std::vector<bool>& flags) override;
    // Two counts: started, completed.
    void SetCounts(const std::vector<std::int32_t>& counts) override;
    bool Reset(bool bAsk, const CStr& strTitle) override;

    std::int32_t GetStarted() const { return m_nStarted; }
    std::int32_t GetCompleted() const { return m_nCompleted; }

private:
    std::int32_t m_nStarted = 0;
    std::int32_t m_nCompleted = 0;
};

class CManifoldOutgasRateDiag : public CDiagData::CDiag {
public:
    static constexpr UINT IDS_LABEL = 5523;
    static constexpr UINT IDS_RESET = 5531;
    static constexpr int kLamps = 5;

    CManifoldOutgasRateDiag(CDiagData* pOwner, float fLimit);

    void SetDefaults() override;
    DWORD GetSize() const override { return 5; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    int GetWidth() const override { return 140; }
    int GetHeight() const override { return 90; }
    // One value: the rate.
    void AddValues(const std::vector<double>& values) override;
    bool Reset(bool bAsk, const CStr& strTitle) override;

    float GetRate() const { return m_fRate; }
    float GetLimit() const { return m_fLimit; }
    // The bitmaps of the five lamps for a rate and a limit.
    static std::array<WORD, kLamps> LampBitmaps(float fRate, float fLimit);

private:
    float m_fLimit;
    float m_fRate = 0.0f;
};

class CStatisticDiag : public CDiagData::CDiag {
public:
    static constexpr int kRing = 100;
    static constexpr UINT IDS_LABEL2 = 5526;

    CStatisticDiag(CDiagData* pOwner, TFormatter<double>* pValueFormatter, TFormatter<double>* pSpreadFormatter,
                   double dDefault);

    void SetDefaults() override;
    DWORD GetSize() const override { return 1 + 12 + 4 * kRing; }
    // The ring; the shown statistics are recomputed from it.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    int GetWidth() const override { return 220; }
    int GetHeight() const override { return 90; }
    // One value: pushed unless it is 0, repeats the last one or is not a
    // finite number; the statistics are recomputed in every case.
    void AddValues(const std::vector<double>& values) override;
    bool Reset(bool bAsk, const CStr& strTitle) override;

    // The box's first label and the reset question.
    virtual CStr GetTitle() const = 0;
    virtual CStr GetResetQuestion() const = 0;

    // The box's texts: the mean, the spread, the minimum and the maximum as
    // edited.
    void GetEditTexts(CStr& strMean, CStr& strSpread, CStr& strMin, CStr& strMax) const;

    double GetMean() const { return m_mean.GetValue(); }
    double GetMin() const { return m_min.GetValue(); }
    double GetMax() const { return m_max.GetValue(); }
    double GetSpread() const { return m_spread.GetValue(); }
    bool IsWrapped() const { return m_bWrapped != 0; }
    std::int32_t GetNext() const { return m_nNext; }
    float GetLast() const { return m_fLast; }
    const std::array<float, kRing>& GetRing() const { return m_values; }
    // The number of values the statistics cover.
    int GetHeldCount() const { return m_bWrapped ? kRing : m_nNext; }

protected:
    void Recompute();

    TFormattedNumeric<double> m_mean;
    TFormattedNumeric<double> m_min;
    TFormattedNumeric<double> m_max;
    TFormattedNumeric<double> m_spread;
    std::int32_t m_bWrapped = 0;
    std::int32_t m_nNext = 0;
    float m_fLast;
    std::array<float, kRing> m_values{};
    float m_fDefault;
};

class CManifoldTempDiag : public CStatisticDiag {
public:
    static constexpr UINT IDS_TITLE = 5524;   // %1% the unit
    static constexpr UINT IDS_RESET = 5532;

    explicit CManifoldTempDiag(CDiagData* pOwner);
    CStr GetTitle() const override;
    CStr GetResetQuestion() const override { return m_strQuestion; }

private:
    CStr m_strQuestion;
};

class CNitrogenP0Diag : public CStatisticDiag {
public:
    static constexpr UINT IDS_TITLE = 5525;   // %1% the saturation-pressure label, %2% the unit
    static constexpr UINT IDS_RESET = 5533;   // %1% the saturation-pressure label

    explicit CNitrogenP0Diag(CDiagData* pOwner);
    CStr GetTitle() const override;
    CStr GetResetQuestion() const override;
};
