/*
 * Implements the number formats and the behaviour of the wait, comment, servo, elevator, repeat
 * and do-if steps of a script. ReadData fills a step's fields from a stream, choosing the layout
 * by record version where it changed, and WriteData puts them back in the newest layout. Compile
 * turns the same fields into calls on the script builder; the wait, servo and elevator steps add
 * something only when that builder is a CScrScriptHalden. The text methods combine string
 * resources with the fields for lists and reports. Records carry no field names, so each read and
 * write pair has to keep the same order.
 */
#include "scripts/ScrAnlSteps.h"

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Formatter.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "instrument/ScrScriptHalden.h"

namespace {

constexpr auto kFixed = SNumberFormat::FIXED;

// A value as the lists show it: its display format without the padding.
template <class T>
CStr Shown(const TFormattedNumeric<T>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    return text;
}

// The cast gives null for a builder of another class, and the Compile methods take that null as
// the sign to add nothing.
CScrScriptHalden* Analyzer(CScrScriptBase& builder) { return dynamic_cast<CScrScriptHalden*>(&builder); }

} // namespace

// ---- values ----------------------------------------------------------------------------------------------

HALDEN_FORMATTED_VALUE_BODY(DScrTime, double)
TFormatter<double>& DScrTime::Formatter()
{
    // The first three arguments are the lowest, the highest and the default value. Being a
    // function-local static, the formatter is built on first use and then shared by every
    // DScrTime; the other value types below work the same way.
    static TFormatter<double> s_formatter(0.01, 99999.99, 1.0, SNumberFormat(8, 2, kFixed),
                                          SNumberFormat(8, 2, kFixed), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DScrHaldenWaitPressure, double)
TFormatter<double>& DScrHaldenWaitPressure::Formatter()
{
    static TFormatter<double> s_formatter(1.0, 900.0, 760.0, SNumberFormat(10, 6, kFixed),
                                          SNumberFormat(10, 6, kFixed), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DScrHaldenSlope, double)
TFormatter<double>& DScrHaldenSlope::Formatter()
{
    static TFormatter<double> s_formatter(0.000001, 500.0, 100.0, SNumberFormat(10, 6, kFixed),
                                          SNumberFormat(10, 6, kFixed), CUnitList());
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DScrServoTarget, double)
TFormatter<double>& DScrServoTarget::Formatter()
{
    // The one formatter here with a filled unit list, which GetDescription of the servo step
    // relies on when it asks the target for its unit text. Building it on first use also puts off
    // the call to GasPressure_T::Instance() until then.
    static TFormatter<double> s_formatter(0.0, 1100.0, 760.0, SNumberFormat(6, 1, kFixed),
                                          SNumberFormat(0, 1, kFixed), CUnitList(GasPressure_T::Instance()));
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(UIScrRepeatCount, unsigned short)
TFormatter<unsigned short>& UIScrRepeatCount::Formatter()
{
    static TFormatter<unsigned short> s_formatter(1, 9999, 1, SNumberFormat(4, 0, kFixed),
                                                  SNumberFormat(4, 0, kFixed), CUnitList());
    return s_formatter;
}

std::int32_t ScrMilliseconds(double value, double nFactor)
{
    // The factor is the number of milliseconds in one unit: 1.5 minutes with 60000 give 90000, 1.5
    // seconds with 1000 give 1500.
    const double ms = std::trunc(value * nFactor);
    // Written as a negated comparison so that NaN ends here as well as zero and negative values;
    // converting NaN to an integer would be undefined.
    if (!(ms > 0))
        return 0;
    // A double holds the int32 maximum exactly, so the comparison below is exact. The bound has to
    // be checked before the cast, which is undefined for larger values: 99999.99 minutes come to
    // about 5,999,999,400 ms and return 2,147,483,647.
    constexpr double kMax = double(std::numeric_limits<std::int32_t>::max());
    return ms >= kMax ? std::numeric_limits<std::int32_t>::max() : std::int32_t(ms);
}

bool ScrFitsMilliseconds(double value, double nFactor)
{
    // Truncates as ScrMilliseconds does, so both agree on the limit: 35791.39 minutes are about
    // 2,147,483,400 ms and fit, 35791.40 are about 2,147,484,000 and do not. Zero and negative
    // values count as fitting, NaN does not.
    return std::trunc(value * nFactor) <= double(std::numeric_limits<std::int32_t>::max());
}

bool ReadScrNarrowField(std::istream& is, std::size_t nBytes, CStr& text)
{
    std::string field;
    // On a short read the caller's text keeps its old value.
    if (!NBinaryIO::ReadBytes(is, nBytes, field))
        return false;
    // c_str() ends the text at the first zero byte, and adds one itself when the field is filled
    // to its last byte. The whole field has been consumed either way, so the stream stands at the
    // next field.
    text.AssignNarrow(field.c_str());
    return true;
}

// ---- wait ------------------------------------------------------------------------------------------------

CScrAnlWaitStep::CScrAnlWaitStep() { CScrAnlWaitStep::SetDefaults(); }

// The base is default-constructed rather than copied, so whatever state CScrAnlStep holds starts
// fresh in the copy. A field added to the class has to be added here too, or clones lose it.
CScrAnlWaitStep::CScrAnlWaitStep(const CScrAnlWaitStep& other)
    : CScrAnlStep(),
      m_nKind(other.m_nKind),
      m_Seconds(other.m_Seconds),
      m_Minutes(other.m_Minutes),
      m_PressureTime(other.m_PressureTime),
      m_SlopeTime(other.m_SlopeTime),
      m_Pressure(other.m_Pressure),
      m_TimedPressure(other.m_TimedPressure),
      m_nTransducer(other.m_nTransducer),
      m_Slope(other.m_Slope),
      m_Prompt(other.m_Prompt)
{
}

CScrAnlWaitStep::~CScrAnlWaitStep() = default;

// Resets the fields of all the kinds, not just those of the chosen one, so switching the kind
// afterwards finds usable values.
void CScrAnlWaitStep::SetDefaults()
{
    m_nKind = KIND_MINUTES;
    m_Seconds = DScrTime();
    m_Minutes = DScrTime();
    m_PressureTime = DScrTime();
    m_SlopeTime = DScrTime();
    m_Pressure = DScrHaldenWaitPressure();
    m_TimedPressure = DScrHaldenWaitPressure();
    m_nTransducer = 0;
    m_Slope = DScrHaldenSlope();
    m_Prompt = CStr(u"Prompt");
}

// In order: the version byte, the kind, six doubles, the transducer, the slope and the prompt.
// That is 61 bytes plus the prompt record, and must follow any change to WriteData.
DWORD CScrAnlWaitStep::GetSize() const { return 1u + 2u + 48u + 2u + 8u + m_Prompt.GetStreamSize(); }

// Each read is chained with the ones before it, so the first failure stops further reading and the
// result is 0. Fields read up to then keep their new values; the step is not rolled back.
WORD CScrAnlWaitStep::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    bool ok = ReadU16(is, m_nKind);
    // The array sets the stored order of the six doubles, and WriteData repeats it. Reordering one
    // of them alone would swap values without any read error.
    for (TFormattedNumeric<double>* pValue : std::array<TFormattedNumeric<double>*, 6>{
             &m_Seconds, &m_Minutes, &m_PressureTime, &m_SlopeTime, &m_Pressure, &m_TimedPressure})
        ok = ok && pValue->ReadData(is);
    ok = ok && ReadU16(is, m_nTransducer) && m_Slope.ReadData(is);
    // Only the prompt differs between the versions: version 1 has a fixed field of kNarrowPrompt
    // bytes, later ones a record that carries its own length.
    if (GetVersion() >= 2)
        ok = ok && m_Prompt.ReadBinary(is);
    else
        ok = ok && ReadScrNarrowField(is, kNarrowPrompt, m_Prompt);
    return ok && is.good() ? 1 : 0;
}

WORD CScrAnlWaitStep::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    bool ok = WriteU16(os, m_nKind);
    for (const TFormattedNumeric<double>* pValue : std::array<const TFormattedNumeric<double>*, 6>{
             &m_Seconds, &m_Minutes, &m_PressureTime, &m_SlopeTime, &m_Pressure, &m_TimedPressure})
        ok = ok && pValue->WriteData(os);
    // The prompt is written as a CStr record whatever version the step was read from, which
    // matches GetCurrentVersion.
    ok = ok && WriteU16(os, m_nTransducer) && m_Slope.WriteData(os) && m_Prompt.WriteBinary(os);
    return ok ? 1 : 0;
}

// Gives null when the memory for the step cannot be had, as do the other Clone methods here, so
// callers have to check the result.
CScrAnlStep* CScrAnlWaitStep::Clone() const { return new (std::nothrow) CScrAnlWaitStep(*this); }

// Only the fields of the current kind reach the script; values kept for other kinds are ignored.
// Times go through ScrMilliseconds, so an oversized one is held at the maximum instead of
// wrapping.
void CScrAnlWaitStep::Compile(CScrScriptBase& builder, WORD nFirstPrompt, CScrRecordDataRegistry*)
{
    CScrScriptHalden* pScript = Analyzer(builder);
    if (pScript == nullptr)
        return;
    // Shared by the four pressure and slope kinds. The untimed ones leave timeMs and timeFlag as
    // SScrCondition initialises them.
    SScrCondition condition;
    condition.transducer = BYTE(m_nTransducer & 0xFF);
    switch (m_nKind) {
    case KIND_MINUTES:
        pScript->AddWaitTime(ScrMilliseconds(m_Minutes.GetValue(), 60000.0));
        break;
    case KIND_SECONDS:
        pScript->AddWaitTime(ScrMilliseconds(m_Seconds.GetValue(), 1000.0));
        break;
    case KIND_OPERATOR:
        // Passes the number of the step's first prompt, not the text; the text itself is handed
        // out by GetPromptText.
        pScript->AddWaitOperator(std::int16_t(nFirstPrompt));
        break;
    case KIND_PRESSURE:
        condition.target = float(m_Pressure.GetValue());
        pScript->AddPressureCondition(condition);
        break;
    case KIND_SLOPE:
        condition.target = float(m_Slope.GetValue());
        pScript->AddSlopeCondition(condition);
        break;
    case KIND_PRESSURE_TIME:
        // The timed pressure wait has its own target, separate from m_Pressure, while both slope
        // kinds share m_Slope.
        condition.target = float(m_TimedPressure.GetValue());
        condition.timeMs = ScrMilliseconds(m_PressureTime.GetValue(), 60000.0);
        condition.timeFlag = 1;
        pScript->AddPressureCondition(condition);
        break;
    case KIND_SLOPE_TIME:
        condition.target = float(m_Slope.GetValue());
        condition.timeMs = ScrMilliseconds(m_SlopeTime.GetValue(), 60000.0);
        condition.timeFlag = 1;
        pScript->AddSlopeCondition(condition);
        break;
    // A stored kind above 6 is read without complaint and adds nothing to the script.
    default:
        break;
    }
}

CStr CScrAnlWaitStep::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CStr CScrAnlWaitStep::TransducerName(WORD nTransducer)
{
    switch (nTransducer) {
    case 0:
        return CStr(u"1000 mmHg Transducer");
    case 1:
        return CStr(u"10 mmHg Transducer");
    default:
        return CStr();
    }
}

CStr CScrAnlWaitStep::GetDisplayName() const
{
    // Guards the index into IDS_KIND_TEXT, which has entries for kinds 0 to 6 only.
    if (m_nKind > KIND_SLOPE_TIME)
        return CStr();
    const CStr transducer = TransducerName(m_nTransducer);
    const CStr slopeUnit(u"mmHg/min");
    // The arguments fill the placeholders in the order they are fed, so each case below must match
    // its string resource. The two pressure texts take the value first, the slope texts the
    // transducer first.
    auto format = MakeFormatFromId(IDS_KIND_TEXT[m_nKind]);
    switch (m_nKind) {
    case KIND_MINUTES:
        return CStr(format % Shown(m_Minutes));
    case KIND_SECONDS:
        return CStr(format % Shown(m_Seconds));
    case KIND_OPERATOR:
        return CStr(format % m_Prompt);
    case KIND_PRESSURE:
        return CStr(format % Shown(m_Pressure) % transducer);
    case KIND_SLOPE:
        return CStr(format % transducer % Shown(m_Slope) % slopeUnit);
    case KIND_PRESSURE_TIME:
        return CStr(format % Shown(m_TimedPressure) % transducer);
    // With larger kinds turned away above, only KIND_SLOPE_TIME gets here.
    default:
        return CStr(format % transducer % Shown(m_SlopeTime) % Shown(m_Slope) % slopeUnit);
    }
}

// The step reports one prompt for every kind, so index 0 returns the text even when the wait is
// not for the operator.
CStr CScrAnlWaitStep::GetPromptText(WORD nPrompt) const { return nPrompt == 0 ? m_Prompt : CStr(); }

// The value is left untouched when the result is false; GetWaitMinutes does the same for its own
// kind.
bool CScrAnlWaitStep::GetWaitSeconds(double& value) const
{
    if (m_nKind != KIND_SECONDS)
        return false;
    value = m_Seconds.GetValue();
    return true;
}

bool CScrAnlWaitStep::GetWaitMinutes(double& value) const
{
    if (m_nKind != KIND_MINUTES)
        return false;
    value = m_Minutes.GetValue();
    return true;
}

// Checks all four times, including those the current kind does not use, so a hidden oversized time
// also makes this false.
bool CScrAnlWaitStep::TimesFit() const
{
    return ScrFitsMilliseconds(m_Seconds.GetValue(), 1000.0) && ScrFitsMilliseconds(m_Minutes.GetValue(), 60000.0) &&
           ScrFitsMilliseconds(m_PressureTime.GetValue(), 60000.0) &&
           ScrFitsMilliseconds(m_SlopeTime.GetValue(), 60000.0);
}

// ---- comment ---------------------------------------------------------------------------------------------

CScrAnlCommentStep::CScrAnlCommentStep() { CScrAnlCommentStep::SetDefaults(); }

// Lets a derived comment bring its own ids and versions while sharing the reading, writing and
// text code. The stored text starts as the same default as in the analyzer's comment.
CScrAnlCommentStep::CScrAnlCommentStep(WORD nTypeId, UINT nNameId, UINT nTextId, BYTE nVersion, BYTE nWideVersion)
    : m_nTypeId(nTypeId), m_nNameId(nNameId), m_nTextId(nTextId), m_nVersion(nVersion), m_nWideVersion(nWideVersion)
{
    CScrAnlCommentStep::SetDefaults();
}

CScrAnlCommentStep::~CScrAnlCommentStep() = default;

WORD CScrAnlCommentStep::ReadData(std::istream& is)
{
    // The limit is the kind's own m_nWideVersion, not a fixed 2, since kinds may have moved to the
    // wide text at different versions.
    const bool ok =
        GetVersion() >= m_nWideVersion ? m_Text.ReadBinary(is) : ReadScrNarrowField(is, kNarrowText, m_Text);
    return ok && is.good() ? 1 : 0;
}

WORD CScrAnlCommentStep::WriteData(std::ostream& os) { return m_Text.WriteBinary(os) ? 1 : 0; }

CScrAnlStep* CScrAnlCommentStep::Clone() const
{
    // Builds an analyzer comment with the default type, ids and versions, and carries over the
    // text alone.
    auto* pCopy = new (std::nothrow) CScrAnlCommentStep;
    if (pCopy != nullptr)
        pCopy->m_Text = m_Text;
    return pCopy;
}

CStr CScrAnlCommentStep::GetTypeName() const { return NScrSteps::LoadedText(m_nNameId); }

CStr CScrAnlCommentStep::GetDisplayName() const { return CStr(MakeFormatFromId(m_nTextId) % m_Text); }

// ---- servo -----------------------------------------------------------------------------------------------

CScrAnlSetServoStep::CScrAnlSetServoStep() { CScrAnlSetServoStep::SetDefaults(); }

CScrAnlSetServoStep::~CScrAnlSetServoStep() = default;

void CScrAnlSetServoStep::SetDefaults()
{
    m_nOpen = 1;
    m_nMode = 0;
    m_Target = DScrServoTarget();
}

WORD CScrAnlSetServoStep::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    // The && chain fixes the reading order, as operands run left to right and stop at the first
    // failure.
    return ReadU16(is, m_nOpen) && ReadU16(is, m_nMode) && m_Target.ReadData(is) ? 1 : 0;
}

WORD CScrAnlSetServoStep::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    return WriteU16(os, m_nOpen) && WriteU16(os, m_nMode) && m_Target.WriteData(os) ? 1 : 0;
}

CScrAnlStep* CScrAnlSetServoStep::Clone() const
{
    auto* pCopy = new (std::nothrow) CScrAnlSetServoStep;
    if (pCopy != nullptr) {
        pCopy->m_nOpen = m_nOpen;
        pCopy->m_nMode = m_nMode;
        pCopy->m_Target = m_Target;
    }
    return pCopy;
}

void CScrAnlSetServoStep::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    // Any nonzero open value becomes 1. The mode and target are passed even for a closed servo.
    if (CScrScriptHalden* pScript = Analyzer(builder))
        pScript->AddServo(m_nOpen != 0 ? 1 : 0, BYTE(m_nMode & 0xFF), float(m_Target.GetValue()));
}

CStr CScrAnlSetServoStep::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

// A closed servo shows neither mode nor target. Mode 0 reads "Dose" and any other value
// "Evacuate".
CStr CScrAnlSetServoStep::GetDescription() const
{
    if (m_nOpen == 0)
        return CStr(MakeFormatFromId(IDS_CLOSED) % CStr(u"Close"));
    CStr unit;
    m_Target.GetUnitsText(unit);
    return CStr(MakeFormatFromId(IDS_CONTROLLED) % CStr(u"Open") % CStr(m_nMode == 0 ? u"Dose" : u"Evacuate") %
                Shown(m_Target) % unit);
}

CStr CScrAnlSetServoStep::GetReportText() const
{
    CStr text(MakeFormat(CStr(u"%1%: ")) % GetTypeName());
    text += GetDescription();
    return text;
}

// ---- elevator --------------------------------------------------------------------------------------------

CScrAnlMoveElevatorStep::CScrAnlMoveElevatorStep() { CScrAnlMoveElevatorStep::SetDefaults(); }

CScrAnlMoveElevatorStep::~CScrAnlMoveElevatorStep() = default;

void CScrAnlMoveElevatorStep::SetDefaults()
{
    // Action 2 is shown as "Stop", so a new step starts out as a stop that is waited for.
    m_nAction = 2;
    m_nWaitUntilDone = 1;
}

WORD CScrAnlMoveElevatorStep::ReadData(std::istream& is)
{
    using namespace NBinaryIO;
    return ReadU16(is, m_nAction) && ReadU16(is, m_nWaitUntilDone) ? 1 : 0;
}

WORD CScrAnlMoveElevatorStep::WriteData(std::ostream& os)
{
    using namespace NBinaryIO;
    return WriteU16(os, m_nAction) && WriteU16(os, m_nWaitUntilDone) ? 1 : 0;
}

CScrAnlStep* CScrAnlMoveElevatorStep::Clone() const
{
    auto* pCopy = new (std::nothrow) CScrAnlMoveElevatorStep;
    if (pCopy != nullptr) {
        pCopy->m_nAction = m_nAction;
        pCopy->m_nWaitUntilDone = m_nWaitUntilDone;
    }
    return pCopy;
}

void CScrAnlMoveElevatorStep::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    // The wait flag is reduced to 0 or 1 here, while the record keeps the stored number.
    if (CScrScriptHalden* pScript = Analyzer(builder))
        pScript->AddElevator(BYTE(m_nAction & 0xFF), m_nWaitUntilDone != 0 ? 1 : 0);
}

CStr CScrAnlMoveElevatorStep::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CStr CScrAnlMoveElevatorStep::GetActionWord() const
{
    return CStr(m_nAction == 0 ? u"Lower" : m_nAction == 1 ? u"Raise" : u"Stop");
}

CStr CScrAnlMoveElevatorStep::GetDescription() const
{
    // The wait note goes on a second line here, while GetReportText keeps everything on one line
    // behind the type name.
    CStr text(MakeFormatFromId(IDS_ACTION) % GetActionWord());
    if (m_nWaitUntilDone != 0)
        text += CStr(u"\nWait until done.");
    return text;
}

CStr CScrAnlMoveElevatorStep::GetReportText() const
{
    CStr text(MakeFormat(CStr(u"%1%: ")) % GetTypeName());
    text += CStr(MakeFormatFromId(IDS_ACTION) % GetActionWord());
    text += CStr(u"   ");
    if (m_nWaitUntilDone != 0)
        text += CStr(u"Wait until done.");
    return text;
}

// ---- repeat ----------------------------------------------------------------------------------------------

CScrAnlRepeatStart::CScrAnlRepeatStart() { CScrAnlRepeatStart::SetDefaults(); }

CScrAnlRepeatStart::~CScrAnlRepeatStart() = default;

CScrAnlStep* CScrAnlRepeatStart::Clone() const
{
    auto* pCopy = new (std::nothrow) CScrAnlRepeatStart;
    if (pCopy != nullptr)
        pCopy->m_Count = m_Count;
    return pCopy;
}

void CScrAnlRepeatStart::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    // AddRepeatStart belongs to the base builder, so unlike the servo and elevator steps this
    // needs no CScrScriptHalden.
    builder.AddRepeatStart(m_Count.GetValue());
}

CStr CScrAnlRepeatStart::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CStr CScrAnlRepeatStart::GetDisplayName() const { return CStr(MakeFormatFromId(IDS_TEXT) % m_Count.GetValue()); }

CScrAnlStep* CScrAnlRepeatStart::CreateEndStep() const { return CreateRepeatStopStep(TYPE_REPEAT_STOP); }

// ---- do-if -----------------------------------------------------------------------------------------------

CScrAnlDoIfStart::CScrAnlDoIfStart(WORD nTypeId, WORD nEndTypeId, UINT nNameBase, UINT nDialogId,
                                   UINT nAlwaysControl, UINT nFirstConditionControl, int nKind, WORD nConditions)
    : CScrShowIfBase(nKind, nConditions),
      m_nTypeId(nTypeId),
      m_nEndTypeId(nEndTypeId),
      m_nNameBase(nNameBase),
      m_nDialogId(nDialogId),
      m_nAlwaysControl(nAlwaysControl),
      m_nFirstConditionControl(nFirstConditionControl)
{
    CScrAnlDoIfStart::SetDefaults();
}

// The conditions travel with the copy through CScrShowIfBase, while the CScrAnlStep part starts
// fresh. CScrAnlDoIfStartHx::Clone depends on this constructor.
CScrAnlDoIfStart::CScrAnlDoIfStart(const CScrAnlDoIfStart& other)
    : CScrAnlStep(),
      CScrShowIfBase(other),
      m_nTypeId(other.m_nTypeId),
      m_nEndTypeId(other.m_nEndTypeId),
      m_nNameBase(other.m_nNameBase),
      m_nDialogId(other.m_nDialogId),
      m_nAlwaysControl(other.m_nAlwaysControl),
      m_nFirstConditionControl(other.m_nFirstConditionControl)
{
}

CScrAnlDoIfStart::~CScrAnlDoIfStart() = default;

WORD CScrAnlDoIfStart::ReadData(std::istream& is)
{
    CScrShowIfData& conditions = GetConditions();
    if (GetVersion() >= 2)
        return conditions.Read(is) != 0 && is.good() ? 1 : 0;
    // The first records held the fields without their own version byte.
    std::int16_t always = 0;
    if (!NBinaryIO::ReadI16(is, always))
        return 0;
    // The states are read into a temporary list first, so a record that ends early leaves the
    // present conditions unchanged. With one condition the old record is 4 bytes: the always flag,
    // then one state.
    std::vector<short> states(conditions.GetConditionCount());
    for (short& state : states)
        if (!NBinaryIO::ReadI16(is, state))
            return 0;
    conditions.SetAlwaysFlag(WORD(always));
    for (WORD i = 0; i < states.size(); ++i)
        conditions.SetState(i, states[i]);
    return 1;
}

WORD CScrAnlDoIfStart::WriteData(std::ostream& os) { return GetConditions().Write(os) != 0 && os.good() ? 1 : 0; }

bool CScrAnlDoIfStart::CanInsertAt(WORD nCount, CScrAnlStep* const* ppSteps, WORD nIndex) const
{
    // Looks at the steps before the insertion point for a do-if start without its stop, which
    // keeps do-if blocks from nesting.
    return NoOpenBlockBefore(ppSteps, nCount, nIndex, &CScrAnlStep::IsDoIfStart, &CScrAnlStep::IsDoIfStop);
}

CStr CScrAnlDoIfStart::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CStr CScrAnlDoIfStart::GetConditionName(WORD nCondition) const
{
    return NScrSteps::LoadedText(m_nNameBase + nCondition);
}

// The state is added as a signed int before the conversion: state 1 gives string 5671 + 1 = 5672.
CStr CScrAnlDoIfStart::KindWord(short state) { return NScrSteps::LoadedText(UINT(int(IDS_KIND_WORD) + state)); }

CStr CScrAnlDoIfStart::GetDisplayName() const
{
    const CScrShowIfData& conditions = GetConditions();
    if (conditions.IsAlways())
        return NScrSteps::LoadedText(IDS_ALWAYS);
    CStr text = NScrSteps::LoadedText(IDS_NAME);
    for (WORD i = 0; i < conditions.GetConditionCount(); ++i) {
        const short state = conditions.GetState(i);
        if (state == CScrShowIfData::STATE_IGNORED)
            continue;
        text += u" ";
        text += GetConditionName(i);
        text += u" ";
        text += KindWord(state);
        // The list line names just the first condition that is not ignored; GetDescription names
        // them all.
        break;
    }
    return text;
}

CStr CScrAnlDoIfStart::GetDescription() const
{
    const CScrShowIfData& conditions = GetConditions();
    if (conditions.IsAlways())
        return NScrSteps::LoadedText(IDS_ALWAYS);
    CStr text = NScrSteps::LoadedText(IDS_NAME);
    bool bFirst = true;
    for (WORD i = 0; i < conditions.GetConditionCount(); ++i) {
        const short state = conditions.GetState(i);
        if (state == CScrShowIfData::STATE_IGNORED)
            continue;
        // The first condition follows a dash and later ones a comma, giving "name - A:x, B:y".
        // bFirst is needed because ignored conditions are skipped, so the first one shown may not
        // have index 0.
        text += bFirst ? u" - " : u", ";
        text += GetConditionName(i);
        text += u":";
        text += KindWord(state);
        bFirst = false;
    }
    return text;
}

CScrAnlStep* CScrAnlDoIfStart::CreateEndStep() const { return CreateDoIfStopStep(m_nEndTypeId); }

CScrAnlDoIfStartHx::CScrAnlDoIfStartHx()
    : CScrAnlDoIfStart(TYPE_DO_IF_START, TYPE_DO_IF_STOP, 13363, 14075, 100, 101, 0, 1)
{
}

CScrAnlDoIfStartHx::~CScrAnlDoIfStartHx() = default;

CScrAnlStep* CScrAnlDoIfStartHx::Clone() const { return new (std::nothrow) CScrAnlDoIfStartHx(*this); }

void CScrAnlDoIfStartHx::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    const CScrShowIfData& conditions = GetConditions();
    // Starts as zeros, so a slot without a condition stays 0. This step has one condition, so the
    // second slot is never filled.
    std::array<BYTE, 8> block{};
    for (WORD i = 0; i < 2 && i < conditions.GetConditionCount(); ++i) {
        const std::int32_t slot = conditions.IsAlways() ? 2 : std::int32_t(conditions.GetState(i));
        // Stores the slot lowest byte first whatever the machine's byte order. While always is
        // set, the block is 2 followed by seven zero bytes.
        for (int b = 0; b < 4; ++b)
            block[std::size_t(4 * i + b)] = BYTE((std::uint32_t(slot) >> (8 * b)) & 0xFF);
    }
    builder.AddDoIfStart(block.data());
}
