/*
 * Keeps the computer's copy of a unit's calibration record in step with the unit and turns it into
 * reports, logs and messages. A state change or a started calibration queues a fetch; the block
 * that comes back passes through OnCalibrationBlock, which merges, answers, saves and then reports
 * the pending calibration. Dialog readings take a separate path through the sink pointer. The
 * hooks at the end tie this to the units: maps keyed by the unit's address hold the objects until
 * the unit is destroyed.
 */
#include "degas/unit/editors/CalSystemDGX.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "calibration/CalValues.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/DegixValues.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "degas/unit/ScrScriptDGX.h"
#include "degas/unit/editors/CalTypeDGX.h"
#include "degas/unit/editors/DiagDataDGX.h"
#include "logs/InstLog.h"

namespace {

// Building the function on first use lets SetClock run even during static initialisation
// elsewhere; while it is empty, Now falls back to the system time.
std::function<std::int32_t()>& Clock()
{
    static std::function<std::int32_t()> s_clock;
    return s_clock;
}

std::u16string U16(const CStr& s) { return s.ToU16String(); }

template <class TValue>
std::u16string WithUnitsU16(double x)
{
    TValue value(x);
    CStr out;
    value.FormatWithUnits(out, 0);
    return U16(out);
}

std::u16string DateText(std::int32_t nDate)
{
    CDateTime date(static_cast<__time64_t>(nDate));
    return U16(date.GetDateTimeText());
}

// The format must consume exactly one double. Each byte goes through unsigned char so that one
// above 127 is not sign-extended when widened. With "%.2f", 98.756 gives 98.76.
std::u16string Printf(const char* format, double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, x);
    std::u16string out;
    for (const char* p = buffer; *p != 0; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

// Title; a valid date gives its date and value lines (and the extra empty
// line where asked), else "None"; then one empty line.
void Section(std::u16string& out, const char16_t* title, std::int32_t nDate, const std::u16string& valueLine,
             bool bExtraLine)
{
    out += title;
    out += u"\n";
    // The date alone decides: the caller has already built valueLine, and it is dropped when the
    // date is not valid.
    if (SCalRecordKex::IsValidDate(nDate)) {
        out += u"    Date:              " + DateText(nDate) + u"\n";
        out += valueLine + u"\n";
        if (bExtraLine)
            out += u"\n";
    } else {
        out += u"    None\n";
    }
    out += u"\n";
}

} // namespace

std::u16string CalReportKex(const SCalRecordKex& r)
{
    std::u16string out;
    Section(out, u"Vacuum Gauge:", r.vacuumPointDate,
            u"    Nominal    = " + WithUnitsU16<DQxCalVac>(r.GaugeNominal()) + u", Actual = " +
                WithUnitsU16<DQxCalVac>(static_cast<double>(r.vacuumPointPressure)),
            true);
    Section(out, u"Pressure Offset:", r.offsetDate, u"Nominal=" + WithUnitsU16<DCalPressure1000Scale>(r.OffsetPressure()),
            true);
    Section(out, u"Pressure Scale:", r.scaleDate, u"    Percent of Nominal = " + Printf("%.2f", r.ScalePercent()),
            false);
    // The later of the two point dates stands for the whole section: dates 100 and 200 give 200.
    const std::int32_t nServoDate = r.servoLowDate > r.servoHighDate ? r.servoLowDate : r.servoHighDate;
    const std::u16string servo =
        u"    Low Point:  " + (u"    Nominal = " + WithUnitsU16<DServoTarget3>(SCalRecordKex::ServoNominal(r.servoLowSetting))) +
        u"  " + (u"    Actual = " + WithUnitsU16<DServoTarget3>(r.ServoActual(r.servoLowReading))) + u"  " +
        u"    High Point: " + (u"    Nominal = " + WithUnitsU16<DServoTarget3>(SCalRecordKex::ServoNominal(r.servoHighSetting))) +
        u"  " + (u"    Actual = " + WithUnitsU16<DServoTarget3>(r.ServoActual(r.servoHighReading))) + u"  ";
    Section(out, u"Servo Valve:", nServoDate, servo, false);
    return out;
}

// Rounds by scaling, adding a half and taking the floor: with two decimals 3.14159 becomes
// 314.159, then 314, then 3.14. Halves go upwards for negative readings too, so -2.5 with no
// decimals becomes -2. The range test uses the rounded value, since that is what would be stored.
bool TakeCalReading(TFormattedNumeric<double>& value, double reading, bool bSinglePrecision)
{
    const int n = value.GetDisplayFormat().m_nPrecision;
    double rounded = 0;
    if (bSinglePrecision) {
        // Scaling, floor and division all stay in float; widened at the end, the result can differ
        // from the double branch in its far digits.
        const float scale = std::pow(10.0f, static_cast<float>(n));
        rounded = static_cast<double>(std::floor(static_cast<float>(reading) * scale + 0.5f) / scale);
    } else {
        const double scale = std::pow(10.0, n);
        rounded = std::floor(reading * scale + 0.5) / scale;
    }
    if (!value.IsInRange(rounded))
        return false;
    value.SetStoredValue(rounded);
    return true;
}

// ---- the calibration object ---------------------------------------------------------------

void CCalSystemDGX::SetClock(std::function<std::int32_t()> clock) { Clock() = std::move(clock); }

std::int32_t CCalSystemDGX::Now()
{
    if (Clock())
        return Clock()();
    return static_cast<std::int32_t>(std::time(nullptr));
}

CCalSystemDGX::CCalSystemDGX(CComDGXOpFE* pChannel, std::shared_ptr<CInstConfigKex> pConfig,
                             std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager,
                             const CFileSpec& dataFile)
    : m_pChannel(pChannel), m_pConfig(std::move(pConfig)), m_pLog(std::move(pLog))
{
    // A file passed in wins over the configuration's own. The member is read from here on because
    // the pConfig parameter was moved from in the initialiser list.
    CFileSpec file = dataFile;
    if (file.IsEmpty() && m_pConfig != nullptr)
        file = m_pConfig->GetCalibrationFileSpec();
    m_pData = std::make_unique<CCalDataKex>(file, m_pConfig == nullptr || m_pConfig->IsDemo(), pManager);
}

CCalSystemDGX::~CCalSystemDGX()
{
    // The status source and the queued requests both refer to this object, so the two ties are cut
    // before the members go; a later reply would otherwise call into a destroyed object.
    DetachFromSource();
    if (m_pChannel != nullptr)
        m_pChannel->WithdrawPending(this);
}

CStr CCalSystemDGX::GetUnitName() const { return m_pConfig != nullptr ? m_pConfig->GetDisplayName() : CStr(); }

void CCalSystemDGX::Start(COperDGXSrc* pSource)
{
    if (m_pConfig != nullptr) {
        m_pConfig->SetCalibrated(m_pData->IsComplete());
        m_pConfig->LogConfigurationNotice(m_pLog.get(), m_pData->IsComplete() || m_pConfig->IsDemo());
    }
    // Attaching comes last because the source may call OnUnitState at once, and the fetch made
    // there leads to a block that sets the calibrated flag again from the merged record.
    if (pSource != nullptr)
        Attach(pSource);
}

void CCalSystemDGX::SetChannel(CComDGXOpFE* pChannel)
{
    // Requests queued on the old channel name this object as their receiver and are withdrawn
    // before the pointer is replaced; passing the same channel again keeps them.
    if (m_pChannel != nullptr && m_pChannel != pChannel)
        m_pChannel->WithdrawPending(this);
    m_pChannel = pChannel;
}

void CCalSystemDGX::OnUnitState(WORD)
{
    if (m_pChannel != nullptr)
        (void)m_pChannel->ReadCalibration(1, this);
}

void CCalSystemDGX::OnCalibrationBlock(const BYTE* p72)
{
    const SCalBlockKex block = SCalBlockKex::Read(p72);
    const SCalMergeKex flags = m_pData->Merge(block.record, block.mode == SCalBlockKex::kModeReplace, Now());
    // The merge has to come first so that the reply carries the combined record. It goes back when
    // the computer was newer, or when the unit was newer and the merge also set dateFilled; a unit
    // that was newer without that flag gets no reply.
    if (flags.computerNewer || (flags.unitNewer && flags.dateFilled)) {
        SCalBlockKex reply;
        reply.record = m_pData->GetRecord();
        reply.mode = block.mode;
        BYTE b[SCalBlockKex::kSize];
        reply.Write(b);
        if (m_pChannel != nullptr)
            (void)m_pChannel->WriteCalibration(b, this);
    }
    (void)m_pData->Save();
    const bool bDemo = m_pConfig == nullptr || m_pConfig->IsDemo();
    if (m_pConfig != nullptr)
        m_pConfig->SetCalibrated(m_pData->IsComplete());
    // The two flags are tested apart, so one block can post both notices; blocks of other modes
    // and demonstration units post neither.
    if (block.mode == SCalBlockKex::kModeReport && !bDemo) {
        if (flags.computerNewer)
            LogPostMessageId(IDS_COMPUTER_NEWER);
        if (flags.unitNewer)
            LogPostMessageId(IDS_UNIT_NEWER);
    }
    ReportPending();
}

void CCalSystemDGX::WriteLog(const CStr& text) const
{
    // The entry is stamped through SetNow, not with the clock that SetClock replaces; without a
    // log the text is dropped.
    if (m_pLog != nullptr)
        InstLogWriteCalibration(*m_pLog, CDateTime().SetNow(), text, true);
}

void CCalSystemDGX::ReportPending()
{
    // The kind is cleared before any text is built, so a started calibration is reported once even
    // if another block follows. The value goes through the same value class as the dialog's field,
    // which gives the log and the message that field's number format and units.
    const EPending kind = m_PendingKind;
    m_PendingKind = kNone;
    switch (kind) {
    case kPressureScale: {
        DCalPressure1000Scale value(m_PendingValue);
        CStr number, units;
        value.FormatForEdit(number);
        value.GetUnitsText(units);
        WriteLog(CStr(MakeFormatFromId(IDS_SCALE_LOG) % number % units));
        LogPostMessage(CStr(MakeFormatFromId(IDS_SCALE_MESSAGE) % number % units % GetUnitName()));
        break;
    }
    case kReturnToNominal:
        WriteLog(CStr(MakeFormatFromId(IDS_NOMINAL_LOG)));
        LogPostMessage(CStr(MakeFormatFromId(IDS_NOMINAL_MESSAGE) % GetUnitName()));
        break;
    case kVacuumLevel: {
        DDGXCalVacuum value(m_PendingValue);
        CStr number, units;
        value.FormatForEdit(number);
        value.GetUnitsText(units);
        WriteLog(CStr(MakeFormatFromId(IDS_VACUUM_LOG) % number % units));
        LogPostMessage(CStr(MakeFormatFromId(IDS_VACUUM_MESSAGE) % number % units % GetUnitName()));
        break;
    }
    case kNone:
        break;
    }
}

bool CCalSystemDGX::StartPressureScale(double pressure)
{
    // The fetch is queued after the calibration request, and the block it brings triggers the
    // report. The pending state is set only once the first request was accepted; a refusal leaves
    // an earlier pending calibration as it was. The unit receives the pressure as a float, while
    // the report keeps the double.
    if (m_pChannel == nullptr || !m_pChannel->SetPressureScale(static_cast<float>(pressure), Now(), this))
        return false;
    m_PendingKind = kPressureScale;
    m_PendingValue = pressure;
    return m_pChannel->ReadCalibration(1, this);
}

bool CCalSystemDGX::StartReturnToNominal()
{
    BYTE b[SCalBlockKex::kSize];
    // A return to nominal sends a whole nominal record dated now instead of a single value; its
    // pending value is zero because the report prints no number.
    SCalBlockKex::Nominal(Now()).Write(b);
    if (m_pChannel == nullptr || !m_pChannel->WriteCalibration(b, this))
        return false;
    m_PendingKind = kReturnToNominal;
    m_PendingValue = 0;
    return m_pChannel->ReadCalibration(1, this);
}

bool CCalSystemDGX::StartVacuumLevel(double vacuum)
{
    if (m_pChannel == nullptr || !m_pChannel->SetVacuumLevel(static_cast<float>(vacuum), Now(), this))
        return false;
    m_PendingKind = kVacuumLevel;
    m_PendingValue = vacuum;
    return m_pChannel->ReadCalibration(1, this);
}

bool CCalSystemDGX::ReadGauge() { return m_pChannel != nullptr && m_pChannel->ReadVacuumGauge(this); }

bool CCalSystemDGX::ReadTransducer() { return m_pChannel != nullptr && m_pChannel->ReadTransducer(this); }

void CCalSystemDGX::OnVacuumGauge(float value)
{
    if (m_pReadingSink != nullptr)
        m_pReadingSink->OnGaugeReading(value);
}

void CCalSystemDGX::OnTransducer(float value)
{
    if (m_pReadingSink != nullptr)
        m_pReadingSink->OnTransducerReading(value);
}

void CCalSystemDGX::OnScriptCalibrationFinished(bool bServo)
{
    // Script calibrations do not use the pending slot: their log entry and message go out at once,
    // and the block fetched below only brings the new values.
    WriteLog(CStr(bServo ? IDS_SERVO_LOG : IDS_ZERO_LOG));
    LogPostMessage(CStr(MakeFormatFromId(bServo ? IDS_SERVO_MESSAGE : IDS_ZERO_MESSAGE) % GetUnitName()));
    if (m_pChannel != nullptr)
        (void)m_pChannel->ReadCalibration(1, this);
}

void CCalSystemDGX::BuildScriptCalibration(bool bServo, CScrScriptDGX& script)
{
    if (bServo)
        script.CalibrateServo();
    else
        script.CalibrateZero();
}

bool CCalSystemDGX::CanOpenDialogs(const CInstConfigKex* pConfig, bool bServiceMode)
{
    return pConfig != nullptr && !pConfig->IsBusy() && bServiceMode;
}

bool CCalSystemDGX::CanStartScriptCalibration(const CInstConfigKex& config)
{
    if (config.IsBusy())
        return false;
    for (int p = 0; p < CInstConfigKex::kPortCount; ++p)
        if (config.IsPortBusy(p))
            return false;
    return true;
}

void CCalSystemDGX::SaveToFile(const CFileSpec& file)
{
    const CStr path = file.GetCompactPath(static_cast<int>(kCompactPath));
    if (m_pData->SaveCopyTo(file))
        LogPostMessage(CStr(MakeFormatFromId(IDS_SAVED) % path % GetUnitName()));
    else
        LogPostError(CStr(MakeFormatFromId(CCalDataKex::IDS_NOT_WRITTEN) % path));
}

void CCalSystemDGX::LoadFromFile(const CFileSpec& file)
{
    const CStr path = file.GetCompactPath(static_cast<int>(kCompactPath));
    switch (m_pData->LoadCopyFrom(file)) {
    case 1:
        LogPostError(CStr(MakeFormatFromId(CCalDataKex::IDS_NOT_READ) % path));
        return;
    case 2:
        LogPostError(CStr(MakeFormatFromId(CCalDataKex::IDS_NOT_WRITTEN) % path));
        return;
    default:
        break;
    }
    const CStr text(MakeFormatFromId(IDS_LOADED) % path % GetUnitName());
    WriteLog(text);
    SCalBlockKex block;
    block.record = m_pData->GetRecord();
    block.mode = SCalBlockKex::kModeUpdate;
    BYTE b[SCalBlockKex::kSize];
    block.Write(b);
    // Without a channel the loaded record is kept here and nothing is sent; a later block from the
    // unit is then merged against it.
    if (m_pChannel != nullptr)
        (void)m_pChannel->WriteCalibration(b, this);
    LogPostMessage(text);
}

void CCalSystemDGX::WriteReport(std::u16string& text) const { text += CalReportKex(m_pData->GetRecord()); }

std::array<CStr, 6> CCalSystemDGX::SummaryTexts() const
{
    const SCalRecordKex& r = m_pData->GetRecord();
    // An invalid date leaves its date entry empty; only the offset and scale values, out[1] and
    // out[3], fall back to this text.
    CStr none;
    none.LoadResString(IDS_SECTION_NONE);
    auto date = [](std::int32_t nDate) {
        return SCalRecordKex::IsValidDate(nDate) ? CStr(std::u16string_view(DateText(nDate))) : CStr();
    };
    std::array<CStr, 6> out;
    out[0] = date(r.offsetDate);
    out[1] = SCalRecordKex::IsValidDate(r.offsetDate) ? CStr(std::u16string_view(WithUnitsU16<DCalPressure1000Scale>(r.OffsetPressure()))) : none;
    out[2] = date(r.scaleDate);
    out[3] = SCalRecordKex::IsValidDate(r.scaleDate) ? CStr(std::u16string_view(Printf("%0.2f %%", r.ScalePercent()))) : none;
    out[4] = date(r.vacuumPointDate);
    out[5] = date(r.ServoDate());
    return out;
}

// ---- the unit's hooks ---------------------------------------------------------------------

namespace {

// These shared pointers keep the calibration objects alive; callers of FindDegasCalibration get
// plain pointers that are good only until onDestroying erases the entry.
std::map<const void*, std::shared_ptr<CCalSystemDGX>>& Objects()
{
    static std::map<const void*, std::shared_ptr<CCalSystemDGX>> s_objects;
    return s_objects;
}

std::map<const void*, std::shared_ptr<CDiagDataDGX>>& Diagnostics()
{
    static std::map<const void*, std::shared_ptr<CDiagDataDGX>> s_records;
    return s_records;
}

} // namespace

CCalSystemDGX* FindDegasCalibration(const void* pUnit)
{
    const auto it = Objects().find(pUnit);
    return it != Objects().end() ? it->second.get() : nullptr;
}

std::shared_ptr<CDiagDataDGX> FindDegasDiagnostics(const void* pUnit)
{
    const auto it = Diagnostics().find(pUnit);
    return it != Diagnostics().end() ? it->second : nullptr;
}

std::shared_ptr<CDiagDataDGX> EnsureDegasDiagnostics(CInstrumentSystemKex& unit)
{
    // The operation source each unit's record follows: a unit that connects
    // again gets a new record on its new source.
    static std::map<const void*, const void*> s_sources;
    CInstrumentDGX* pInstrument = unit.GetInstrument();
    const auto& pConfig = unit.GetKexConfig();
    if (pInstrument == nullptr || pConfig == nullptr)
        return FindDegasDiagnostics(&unit);
    const void* pSource = pInstrument->GetOperationSource();
    // A record is reused only while its unit still has the source it was made on. The null test
    // comes first, so s_sources is not consulted for a unit without a record.
    if (auto pFound = FindDegasDiagnostics(&unit); pFound != nullptr && s_sources[&unit] == pSource)
        return pFound;
    auto pDiagnostics = std::make_shared<CDiagDataDGX>(
        pConfig, CDiagDataDGX::FileFor(pConfig->GetCalibrationFileSpec(), pConfig->GetNameText()),
        pInstrument->GetOperationSource());
    Diagnostics()[&unit] = pDiagnostics;
    s_sources[&unit] = pSource;
    unit.KeepPart(pDiagnostics);
    return pDiagnostics;
}

void AddDegasCalibration(SDegasUnitHooks& hooks)
{
    hooks.onCreated = [](CInstrumentSystemKex& unit) {
        if (unit.GetKexConfig() == nullptr)
            return;
        Objects()[&unit] = std::make_shared<CCalSystemDGX>(nullptr, unit.GetKexConfig(), unit.GetInstLog());
    };
    hooks.onConnected = [](CInstrumentSystemKex& unit) {
        CCalSystemDGX* pCal = FindDegasCalibration(&unit);
        CInstrumentDGX* pInstrument = unit.GetInstrument();
        if (pCal == nullptr || pInstrument == nullptr)
            return;
        // The channel goes in before Start, whose newly attached source may ask for the record at
        // once through OnUnitState; without a channel that fetch would be lost.
        pCal->SetChannel(pInstrument->GetOperationChannel());
        pCal->Start(pInstrument->GetOperationSource());
        // The record may exist already: a diagnostics window restored at the
        // start is opened before the unit is told it is connected.
        (void)EnsureDegasDiagnostics(unit);
        // The zero and servo calibrations come after the object started.
        AddDegasCalibrationWizards(unit);
    };
    hooks.onCalibrationBlock = [](CInstrumentSystemKex& unit, const BYTE* p72) {
        if (CCalSystemDGX* pCal = FindDegasCalibration(&unit))
            pCal->OnCalibrationBlock(p72);
    };
    hooks.writeCalibrationReport = [](CInstrumentSystemKex& unit, std::u16string& text) {
        if (CCalSystemDGX* pCal = FindDegasCalibration(&unit))
            pCal->WriteReport(text);
    };
    hooks.loadCalibration = [](CInstrumentSystemKex& unit, const CFileSpec& file) {
        if (CCalSystemDGX* pCal = FindDegasCalibration(&unit))
            pCal->LoadFromFile(file);
    };
    hooks.saveCalibration = [](CInstrumentSystemKex& unit, const CFileSpec& file) {
        if (CCalSystemDGX* pCal = FindDegasCalibration(&unit))
            pCal->SaveToFile(file);
    };
    hooks.onDestroying = [](CInstrumentSystemKex& unit) {
        // Erasing destroys the calibration object, whose destructor withdraws its requests from
        // the channel, so the channel must still exist here. The entries also have to go because a
        // later unit may be created at the same address.
        Objects().erase(&unit);
        Diagnostics().erase(&unit);
    };
}
