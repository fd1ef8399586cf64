/*
 * Implements the script steps of the degas unit and registers one prototype of each with the degas
 * instrument kind. A step holds its settings as formatted values and flags, reads and writes them
 * in a fixed order, describes them in loaded texts and, in Compile, turns them into commands of a
 * script builder. Most commands need a CScrScriptDGX, which the helper Degas obtains from the
 * general builder. RegisterDegixScriptKind ties the steps, the script factory and the channel
 * table together; the step dialogs are installed separately and looked up by the step's class.
 */
#include "degas/unit/ScrDGXSteps.h"

#include <cmath>
#include <memory>
#include <new>
#include <typeindex>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Seams.h"
#include "degas/unit/ScrScriptDGX.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"

namespace {

using namespace NBinaryIO;
using NScrSteps::LoadedText;

// The degas unit records a channel under its own code.
constexpr std::int16_t kChannelCodes[CScrDGXStoreRecording::kChannels] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// A value as the operator enters it.
CStr Edited(const TFormattedNumeric<double>& value)
{
    // The trim removes blanks around the edited form, so the text fits into a sentence.
    CStr text;
    value.FormatForEdit(text);
    text.Trim();
    return text;
}

CStr Units(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.GetUnitsText(text);
    return text;
}

// Gives nullptr for a builder of another kind; the Compile methods then add no degas command.
CScrScriptDGX* Degas(CScrScriptBase& builder) { return dynamic_cast<CScrScriptDGX*>(&builder); }

// The dialogs of the steps that can be edited, installed by the degas unit's
// editors.
CSeamSlotMap<std::type_index, FScrStepEditor> g_StepEditors("Degas step editors", "degas/unit",
                                                            {{typeid(CScrDGXCommentStep), "comment"},
                                                             {typeid(CScrDGXRecordStart), "record start"},
                                                             {typeid(CScrDGXStoreRecording), "store recording"},
                                                             {typeid(CScrDGXRepeatStart), "repeat"},
                                                             {typeid(CScrDGXSetServo), "set servo"},
                                                             {typeid(CScrDGXSetTemperature), "set temperature"},
                                                             {typeid(CScrDGXMeasureOutgasLeakBase), "measure outgas base"},
                                                             {typeid(CScrDGXMeasureOutgasLeak), "measure outgas"},
                                                             {typeid(CScrDGXWait), "wait"}});

bool ReadValues(std::istream& is, std::initializer_list<TFormattedNumeric<double>*> values)
{
    // Stops at the first failure. Values earlier in the list have then already been replaced, and
    // the order of the list is the order in the stream.
    for (TFormattedNumeric<double>* pValue : values)
        if (!pValue->ReadData(is))
            return false;
    return true;
}

bool WriteValues(std::ostream& os, std::initializer_list<const TFormattedNumeric<double>*> values)
{
    // The list must name the values in the same order as the matching ReadValues call, or stored
    // records are read into the wrong fields.
    for (const TFormattedNumeric<double>* pValue : values)
        if (!pValue->WriteData(os))
            return false;
    return true;
}

// A factor of 1 makes the milliseconds conversion serve as a plain conversion to a 32-bit whole
// number.
std::int32_t Truncated32(double value) { return ScrMilliseconds(value, 1.0); }
WORD Truncated16(double value)
{
    // The result is held within 0 to 65535: 3.9 gives 3, -2 gives 0 and 70000 gives 65535. NaN
    // fails the first comparison and gives 0, so the cast never sees a value that does not fit.
    const double whole = std::trunc(value);
    return whole > 0 ? (whole >= 65535.0 ? WORD(65535) : WORD(whole)) : WORD(0);
}

const SScrChannelInfo* DegasChannels(WORD& nCount) { return GetDegasChannelTable(nCount); }

} // namespace

// ---- editors ---------------------------------------------------------------------------------------------

void SetDegixStepEditor(const std::type_info& stepClass, FScrStepEditor editor)
{
    g_StepEditors.Set(std::type_index(stepClass), editor);
}

void ClearDegixStepEditors() { g_StepEditors.Clear(); }

bool EditDegixStep(CScrAnlStep& step, CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep)
{
    // typeid of the reference gives the step's actual class, and the match is exact: an editor set
    // for CScrDGXMeasureOutgasLeakBase does not serve CScrDGXMeasureOutgasLeak. A class without an
    // editor gives false, the same result as an editor that returns false.
    const FScrStepEditor editor = g_StepEditors.Get(std::type_index(typeid(step)));
    return editor != nullptr && editor(step, pParent, bEditable, pRegistry, bNewStep);
}

// ---- kind ------------------------------------------------------------------------------------------------

void RegisterDegixScriptKind()
{
    // The index is the type code, so each prototype must stand at the code its own GetTypeId
    // gives. A code that gets no prototype below stays null.
    std::vector<CScrAnlStep*> prototypes(kDegixTypeCount, nullptr);
    prototypes[DGX_TYPE_COMMENT] = new CScrDGXCommentStep;
    prototypes[DGX_TYPE_RECORD_START] = new CScrDGXRecordStart;
    prototypes[DGX_TYPE_RECORD_STOP] = CreateRecordStopStep(DGX_TYPE_RECORD_STOP);
    prototypes[DGX_TYPE_STORE_RECORDING] = new CScrDGXStoreRecording;
    prototypes[DGX_TYPE_REPEAT_START] = new CScrDGXRepeatStart;
    prototypes[DGX_TYPE_REPEAT_STOP] = CreateRepeatStopStep(DGX_TYPE_REPEAT_STOP);
    prototypes[DGX_TYPE_SET_SERVO] = new CScrDGXSetServo;
    // This step is the general set-valves step; what is special to the degas unit comes from the
    // configuration object passed in.
    prototypes[DGX_TYPE_SET_VALVES] = NScrSetValves::CreateSetValvesStep(new CScrDGXSetValvesConfig);
    prototypes[DGX_TYPE_SET_TEMPERATURE] = new CScrDGXSetTemperature;
    prototypes[DGX_TYPE_MEASURE_OUTGAS] = new CScrDGXMeasureOutgasLeak;
    prototypes[DGX_TYPE_WAIT] = new CScrDGXWait;
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS);
    kind.Install(CStr(u"Degix"), 1, std::move(prototypes));
    // The capacity is passed on when a script is made, so each call creates a fresh, separate
    // builder.
    kind.SetCompiledScriptFactory([](DWORD nCapacity) -> std::unique_ptr<CScrScriptBase> {
        return std::make_unique<CScrScriptDGX>(nCapacity);
    });
    WORD nCount = 0;
    // Called in a statement of its own because it fills nCount. Within the argument list of
    // SetChannels, nCount might be read before it is set.
    const SScrChannelInfo* pTable = DegasChannels(nCount);
    kind.SetChannels(nCount, pTable);
}

// ---- comment ---------------------------------------------------------------------------------------------

CScrDGXCommentStep::CScrDGXCommentStep() : CScrAnlCommentStep(DGX_TYPE_COMMENT, IDS_NAME, IDS_TEXT, 1, 1) {}
CScrDGXCommentStep::~CScrDGXCommentStep() = default;

// Returns nullptr when there is no memory for the object, as do the other Clone methods below, so
// a caller has to check the result.
CScrAnlStep* CScrDGXCommentStep::Clone() const { return new (std::nothrow) CScrDGXCommentStep(*this); }

// ---- the recording steps ---------------------------------------------------------------------------------

CScrDGXRecordingStep::CScrDGXRecordingStep(WORD nChannels, const CStr& defaultName)
    : CScrAnlRecordingStep(CScrInstrumentKind::KIND_DEGAS, nChannels, kChannelCodes, defaultName)
{
}

CScrDGXRecordingStep::CScrDGXRecordingStep(const CScrDGXRecordingStep& other) : CScrAnlRecordingStep(other) {}

CScrDGXRecordingStep::~CScrDGXRecordingStep() = default;

CScrDGXRecordStart::CScrDGXRecordStart() : CScrDGXRecordingStep(kChannels, CStr(u"Continuous"))
{
    // The class is named explicitly because virtual calls in a constructor do not reach a derived
    // class; the other step constructors do the same.
    CScrDGXRecordStart::SetDefaults();
}

// Clone relies on this constructor, and it lists its members by hand: a field added to the class
// must be added here too, or copies lose its value.
CScrDGXRecordStart::CScrDGXRecordStart(const CScrDGXRecordStart& other)
    : CScrDGXRecordingStep(other), m_dInterval(other.m_dInterval)
{
}

CScrDGXRecordStart::~CScrDGXRecordStart() = default;

void CScrDGXRecordStart::SetDefaults()
{
    m_Data.SetDefaults();
    m_dInterval = 1.0;
}

WORD CScrDGXRecordStart::ReadData(std::istream& is)
{
    // Read into a local so that a failure leaves m_dInterval as it was; m_Data may already have
    // changed by then.
    double interval = 0;
    if (m_Data.Read(is) == 0 || !ReadDouble(is, interval))
        return 0;
    m_dInterval = interval;
    return 1;
}

// The recording data comes first and the interval after it, as ReadData expects; a failure of the
// first skips the second.
WORD CScrDGXRecordStart::WriteData(std::ostream& os) { return m_Data.Write(os) != 0 && WriteDouble(os, m_dInterval) ? 1 : 0; }

CScrAnlStep* CScrDGXRecordStart::Clone() const { return new (std::nothrow) CScrDGXRecordStart(*this); }

void CScrDGXRecordStart::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry)
{
    m_Data.CompileRecordStart(builder, pRegistry, m_dInterval);
}

CStr CScrDGXRecordStart::GetTypeName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXRecordStart::GetDisplayName() const
{
    return CStr(MakeFormatFromId(IDS_DISPLAY) % m_Data.GetName() % m_dInterval);
}

CStr CScrDGXRecordStart::GetDescription() const
{
    CStr text(MakeFormatFromId(IDS_DESCRIPTION) % m_Data.GetName() % m_dInterval);
    // The channel list is appended after formatting, so the loaded text needs no placeholder for
    // it.
    text += m_Data.SelectedChannelsText();
    return text;
}

// The end step carries the type code that ValidateInList counts against the starts.
CScrAnlStep* CScrDGXRecordStart::CreateEndStep() const { return CreateRecordStopStep(DGX_TYPE_RECORD_STOP); }

bool CScrDGXRecordStart::ValidateInList(WORD nCount, CScrAnlStep* const* ppSteps)
{
    // Only the totals are compared: two starts and one stop leave 1 and give false. Empty slots
    // are skipped, and a null or empty list leaves 0 and so gives true.
    int nBalance = 0;
    for (WORD i = 0; ppSteps != nullptr && i < nCount; ++i) {
        if (ppSteps[i] == nullptr)
            continue;
        if (ppSteps[i]->GetTypeId() == DGX_TYPE_RECORD_START)
            ++nBalance;
        else if (ppSteps[i]->GetTypeId() == DGX_TYPE_RECORD_STOP)
            --nBalance;
    }
    return nBalance == 0;
}

CScrDGXStoreRecording::CScrDGXStoreRecording() : CScrDGXRecordingStep(kChannels, CStr(u"Store"))
{
    CScrDGXStoreRecording::SetDefaults();
}

// As with the record start, each label must be listed here for Clone to keep it.
CScrDGXStoreRecording::CScrDGXStoreRecording(const CScrDGXStoreRecording& other)
    : CScrDGXRecordingStep(other), m_Label17(other.m_Label17), m_Label18(other.m_Label18), m_Label19(other.m_Label19)
{
}

CScrDGXStoreRecording::~CScrDGXStoreRecording() = default;

void CScrDGXStoreRecording::SetDefaults()
{
    m_Data.SetDefaults();
    m_Label17.Empty();
    m_Label18.Empty();
    m_Label19.Empty();
}

DWORD CScrDGXStoreRecording::GetSize() const
{
    // The total has to match what WriteData puts out, plus 1 that is not written there.
    return 1u + m_Data.GetSize() + m_Label17.GetStreamSize() + m_Label19.GetStreamSize() + m_Label18.GetStreamSize();
}

WORD CScrDGXStoreRecording::ReadData(std::istream& is)
{
    // The stream holds the labels in the order 17, 19, 18. Reading them in numerical order would
    // swap labels 18 and 19 of existing records. The locals keep the present labels intact until
    // all three have been read.
    CStr label17, label19, label18;
    if (m_Data.Read(is) == 0 || !label17.ReadBinary(is) || !label19.ReadBinary(is) || !label18.ReadBinary(is))
        return 0;
    m_Label17 = label17;
    m_Label18 = label18;
    m_Label19 = label19;
    return 1;
}

WORD CScrDGXStoreRecording::WriteData(std::ostream& os)
{
    // The same order as in ReadData: 17, 19, 18. The && chain also stops writing at the first
    // failure.
    return m_Data.Write(os) != 0 && m_Label17.WriteBinary(os) && m_Label19.WriteBinary(os) &&
                   m_Label18.WriteBinary(os)
               ? 1
               : 0;
}

CScrAnlStep* CScrDGXStoreRecording::Clone() const { return new (std::nothrow) CScrDGXStoreRecording(*this); }

void CScrDGXStoreRecording::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry)
{
    m_Data.CompileStoreRecording(builder, pRegistry);
}

CStr CScrDGXStoreRecording::GetTypeName() const { return LoadedText(IDS_NAME); }
CStr CScrDGXStoreRecording::GetDisplayName() const { return CStr(MakeFormatFromId(IDS_DISPLAY) % m_Data.GetName()); }

CStr CScrDGXStoreRecording::GetDescription() const
{
    CStr text(MakeFormatFromId(IDS_DESCRIPTION) % m_Data.GetName());
    text += m_Data.SelectedChannelsText();
    text += u".";
    return text;
}

CStr CScrDGXStoreRecording::GetValuePrompt(WORD nChannel) const
{
    // Only channels 17 to 19 carry a label of their own; any other number gives an empty text.
    switch (nChannel) {
    case 17:
        return m_Label17;
    case 18:
        return m_Label18;
    case 19:
        return m_Label19;
    default:
        return CStr();
    }
}

// ---- repeat start ----------------------------------------------------------------------------------------

CScrDGXRepeatStart::CScrDGXRepeatStart() { CScrDGXRepeatStart::SetDefaults(); }
CScrDGXRepeatStart::~CScrDGXRepeatStart() = default;

void CScrDGXRepeatStart::SetDefaults()
{
    // The values of both modes are reset, not just those of the count mode, because both sets are
    // stored and the mode can change later.
    m_nMode = MODE_COUNT;
    m_Count = DRepeatInt();
    m_Maximum = DRepeatInt();
    m_nStability = 0;
    m_Slope = DScrDGXPressSlope();
    m_Interval = DScrDGXInterval();
    m_Points = DScrDGXStablePoints();
}

WORD CScrDGXRepeatStart::ReadData(std::istream& is)
{
    // Both modes' values are always in the record, whichever mode is set, so its layout does not
    // depend on m_nMode. The members are filled directly: a failed read leaves the earlier ones
    // changed.
    return ReadU16(is, m_nMode) && ReadValues(is, {&m_Count, &m_Maximum}) && ReadU16(is, m_nStability) &&
                   ReadValues(is, {&m_Slope, &m_Interval, &m_Points})
               ? 1
               : 0;
}

WORD CScrDGXRepeatStart::WriteData(std::ostream& os)
{
    return WriteU16(os, m_nMode) && WriteValues(os, {&m_Count, &m_Maximum}) && WriteU16(os, m_nStability) &&
                   WriteValues(os, {&m_Slope, &m_Interval, &m_Points})
               ? 1
               : 0;
}

CScrAnlStep* CScrDGXRepeatStart::Clone() const { return new (std::nothrow) CScrDGXRepeatStart(*this); }

void CScrDGXRepeatStart::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    // The count mode uses a command of the general builder and so needs no CScrScriptDGX. A count
    // of 2.7 is compiled as 2.
    if (m_nMode == MODE_COUNT) {
        builder.AddRepeatStart(Truncated16(m_Count.GetValue()));
        return;
    }
    // Any other mode repeats until stable, with m_Maximum passed along as the highest count. With
    // a builder of another kind no start command is added.
    if (CScrScriptDGX* pScript = Degas(builder)) {
        SStableConditionDGX condition;
        condition.slopeLimit = float(m_Slope.GetValue());
        condition.interval = Truncated32(m_Interval.GetValue());
        condition.stablePoints = Truncated32(m_Points.GetValue());
        // Any nonzero stability word counts as 1, the same folding GetDisplayName applies.
        pScript->RepeatUntilStable(Truncated16(m_Maximum.GetValue()), m_nStability != 0 ? 1 : 0, condition);
    }
}

CStr CScrDGXRepeatStart::GetTypeName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXRepeatStart::GetDisplayName() const
{
    if (m_nMode == MODE_COUNT)
        return CStr(MakeFormatFromId(IDS_COUNT) % Edited(m_Count));
    // The stored word is folded to 0 or 1 because it indexes the two texts and is not checked when
    // read.
    return CStr(MakeFormatFromId(IDS_STABLE[m_nStability != 0 ? 1 : 0]) % Edited(m_Maximum) % Edited(m_Slope) %
                Units(m_Slope) % Edited(m_Interval) % Edited(m_Points));
}

// Uses the code under which the repeat stop prototype is registered.
CScrAnlStep* CScrDGXRepeatStart::CreateEndStep() const { return CreateRepeatStopStep(DGX_TYPE_REPEAT_STOP); }

// ---- set servo -------------------------------------------------------------------------------------------

CScrDGXSetServo::CScrDGXSetServo() { CScrDGXSetServo::SetDefaults(); }
CScrDGXSetServo::~CScrDGXSetServo() = default;

void CScrDGXSetServo::SetDefaults()
{
    m_nMode = MODE_CONTROL;
    m_Target = DServoTarget3();
    m_Rate = DEvacRate();
    m_Time = DScrDGXTimeMin();
    // New steps set the target directly; the rate and time still get defaults, ready for when the
    // ramp is switched on.
    m_nUseRate = 0;
}

WORD CScrDGXSetServo::ReadData(std::istream& is)
{
    if (!ReadU16(is, m_nMode) || !ReadValues(is, {&m_Target, &m_Rate, &m_Time}))
        return 0;
    // The first records had no use-rate flag: they always ramped.
    if (GetVersion() < 2) {
        // Must be set here: the default of 0 would turn the stored ramp into a direct change.
        // Returning now also matters, since such a record ends with the three values and a further
        // read would take bytes that follow it.
        m_nUseRate = 1;
        return 1;
    }
    return ReadU16(is, m_nUseRate) ? 1 : 0;
}

WORD CScrDGXSetServo::WriteData(std::ostream& os)
{
    // The flag is written unconditionally, so the version kept with the record must be at least 2,
    // or ReadData will not read the flag back.
    return WriteU16(os, m_nMode) && WriteValues(os, {&m_Target, &m_Rate, &m_Time}) && WriteU16(os, m_nUseRate) ? 1
                                                                                                                : 0;
}

CScrAnlStep* CScrDGXSetServo::Clone() const { return new (std::nothrow) CScrDGXSetServo(*this); }

void CScrDGXSetServo::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    CScrScriptDGX* pScript = Degas(builder);
    if (pScript == nullptr)
        return;
    // Switching off takes precedence over the ramp flag and passes a target of 0. For a ramp the
    // time is entered in minutes, so 1.5 is passed as 90000 milliseconds; without the flag, rate
    // and time are not used.
    if (m_nMode != MODE_CONTROL)
        pScript->SetServo(0.0f, false);
    else if (m_nUseRate != 0)
        pScript->RampServo(float(m_Target.GetValue()), float(m_Rate.GetValue()),
                           ScrMilliseconds(m_Time.GetValue(), 60000.0), true);
    else
        pScript->SetServo(float(m_Target.GetValue()), true);
}

CStr CScrDGXSetServo::GetTypeName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXSetServo::GetDisplayName() const
{
    // Any mode other than control is shown as off, matching Compile.
    if (m_nMode != MODE_CONTROL)
        return LoadedText(IDS_OFF);
    return CStr(MakeFormatFromId(IDS_TARGET) % m_Target.GetValue());
}

CStr CScrDGXSetServo::GetDescription() const
{
    // Rate and time are mentioned only when Compile would use them; otherwise the display name
    // says it all.
    if (m_nMode != MODE_CONTROL || m_nUseRate == 0)
        return GetDisplayName();
    return CStr(MakeFormatFromId(IDS_RAMP) % m_Target.GetValue() % m_Rate.GetValue() % Edited(m_Time));
}

// ---- set valves ------------------------------------------------------------------------------------------

CScrDGXSetValvesConfig::CScrDGXSetValvesConfig()
{
    // Each valve takes three consecutive numbers: valve 0 has 202 to 204 and valve 1 has 205 to
    // 207. Nine valves end at 228, just below the numbers set further down; a tenth would start at
    // 229 and collide with nAllClosed.
    for (int v = 0; v < CScrScriptDGX::kValveCount; ++v)
        m_Table.push_back({v, {202 + 3 * v, 203 + 3 * v, 204 + 3 * v}});
    nDialogId = 7047;
    nAllClosed = 229;
    nAllOpen = 230;
    nAllUnchanged = 231;
    nCopyPrevious = 232;
}

CStr CScrDGXSetValvesConfig::GetTypeName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXSetValvesConfig::GetValveName(int nValve) const
{
    if (nValve < 0 || nValve >= CScrScriptDGX::kValveCount)
        return CStr();
    // Valves are counted from 0 inside and from 1 in the text, so valve 0 is shown as 1.
    return CStr(MakeFormat(CStr(u"%1%")) % (nValve + 1));
}

DWORD CScrDGXSetValvesConfig::GetStateSize(const NScrSetValves::SScrState& state) const
{
    // One 16-bit word for each valve, as WriteState writes them; the extra value takes no space
    // because it is not stored.
    return DWORD(2 * state.valves.size());
}

bool CScrDGXSetValvesConfig::ReadState(std::istream& is, BYTE, NScrSetValves::SScrState& state) const
{
    // The caller must have sized state.valves beforehand, because its size decides how many words
    // are read. They go into a separate vector, so a failed read leaves the state as it was.
    std::vector<WORD> values(state.valves.size());
    for (WORD& value : values)
        if (!ReadU16(is, value))
            return false;
    state.valves = std::move(values);
    // The record holds no extra value, so a fixed one replaces whatever the state had.
    state.extra = NScrSetValves::NO_EXTRA;
    return true;
}

bool CScrDGXSetValvesConfig::WriteState(std::ostream& os, const NScrSetValves::SScrState& state) const
{
    for (WORD value : state.valves)
        if (!WriteU16(os, value))
            return false;
    return true;
}

void CScrDGXSetValvesConfig::CompileState(CScrScriptBase& builder,
                                          const std::vector<NScrSetValves::SValveControls>& table,
                                          const std::vector<WORD>& valves, WORD) const
{
    CScrScriptDGX* pScript = Degas(builder);
    if (pScript == nullptr)
        return;
    SValveListsDGX lists;
    // Valve states pair with table rows by position, and the shorter of the two ends the loop.
    // State 0 opens and 1 closes; any other value puts the valve in neither list, so the command
    // does not name it.
    for (std::size_t i = 0; i < table.size() && i < valves.size(); ++i) {
        if (valves[i] == 0)
            lists.open.push_back(table[i].nValve);
        else if (valves[i] == 1)
            lists.close.push_back(table[i].nValve);
    }
    // Issued even when both lists are empty.
    pScript->SetValves(lists);
}

// ---- set temperature -------------------------------------------------------------------------------------

CScrDGXSetTemperature::CScrDGXSetTemperature() { CScrDGXSetTemperature::SetDefaults(); }
CScrDGXSetTemperature::~CScrDGXSetTemperature() = default;

void CScrDGXSetTemperature::SetDefaults()
{
    // With all port flags at 0, a new step includes no port until one is chosen.
    m_nStepFlag = 0;
    m_PortFlags.fill(0);
    m_HeatFlags.fill(0);
    m_Temperatures.fill(DTempCHeaterDegas());
    m_RampRates.fill(DHeatingMantleRampRate());
}

WORD CScrDGXSetTemperature::ReadData(std::istream& is)
{
    // The record is grouped by field, not by port: all port flags, then all heat flags,
    // temperatures and ramp rates. After a failure ok stays false, so the remaining loops run
    // without reading anything more.
    bool ok = ReadU16(is, m_nStepFlag);
    for (WORD& flag : m_PortFlags)
        ok = ok && ReadU16(is, flag);
    for (WORD& flag : m_HeatFlags)
        ok = ok && ReadU16(is, flag);
    for (auto& value : m_Temperatures)
        ok = ok && value.ReadData(is);
    for (auto& value : m_RampRates)
        ok = ok && value.ReadData(is);
    return ok ? 1 : 0;
}

WORD CScrDGXSetTemperature::WriteData(std::ostream& os)
{
    // Keeps the grouping by field that ReadData relies on; interleaving the values port by port
    // would make existing records unreadable.
    bool ok = WriteU16(os, m_nStepFlag);
    for (WORD flag : m_PortFlags)
        ok = ok && WriteU16(os, flag);
    for (WORD flag : m_HeatFlags)
        ok = ok && WriteU16(os, flag);
    for (const auto& value : m_Temperatures)
        ok = ok && value.WriteData(os);
    for (const auto& value : m_RampRates)
        ok = ok && value.WriteData(os);
    return ok ? 1 : 0;
}

CScrAnlStep* CScrDGXSetTemperature::Clone() const { return new (std::nothrow) CScrDGXSetTemperature(*this); }

void CScrDGXSetTemperature::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    CScrScriptDGX* pScript = Degas(builder);
    if (pScript == nullptr)
        return;
    // Turns the four parallel arrays into one entry per port. Ports that are left out are passed
    // as well, with their temperature and ramp, and only the include flag tells them apart.
    std::array<SPortTemperatureDGX, kPorts> ports;
    for (int i = 0; i < kPorts; ++i) {
        ports[i].temperature = float(m_Temperatures[i].GetValue());
        ports[i].ramp = float(m_RampRates[i].GetValue());
        ports[i].include = m_PortFlags[i] != 0;
        ports[i].heat = m_HeatFlags[i] != 0;
    }
    pScript->SetTemperatures(ports, m_nStepFlag != 0);
}

CStr CScrDGXSetTemperature::GetTypeName() const { return LoadedText(IDS_NAME); }
CStr CScrDGXSetTemperature::GetDisplayName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXSetTemperature::GetDescription() const
{
    CStr text = LoadedText(IDS_NAME);
    for (int i = 0; i < kPorts; ++i) {
        // Ports that are not included are left out of the text, so a step without any shows only
        // its name.
        if (m_PortFlags[i] == 0)
            continue;
        text += u" ";
        // Ports are numbered from 1 here. Temperature and ramp rate are shown only for a heated
        // port, though Compile passes them in either case.
        if (m_HeatFlags[i] != 0)
            text += CStr(MakeFormatFromId(IDS_HEAT) % (i + 1) % Edited(m_Temperatures[i]) % Edited(m_RampRates[i]));
        else
            text += CStr(MakeFormatFromId(IDS_NO_HEAT) % (i + 1));
    }
    return text;
}

// ---- measure outgas/leak ---------------------------------------------------------------------------------

CScrDGXMeasureOutgasLeakBase::CScrDGXMeasureOutgasLeakBase() { CScrDGXMeasureOutgasLeakBase::SetDefaults(); }
CScrDGXMeasureOutgasLeakBase::~CScrDGXMeasureOutgasLeakBase() = default;

void CScrDGXMeasureOutgasLeakBase::SetDefaults()
{
    m_nFlagA = 0;
    m_nGaugeB = 0;
    m_Duration = DOutgasDuration();
    // This name identifies the record set, so steps left at the default all refer to the same one.
    m_Series = CStr(u"Outgas Data");
}

WORD CScrDGXMeasureOutgasLeakBase::ReadData(std::istream& is)
{
    // Read straight into the members in stream order; the first failure ends the chain and leaves
    // the later fields unchanged.
    return ReadU16(is, m_nFlagA) && ReadU16(is, m_nGaugeB) && m_Duration.ReadData(is) && m_Series.ReadBinary(is) ? 1
                                                                                                                   : 0;
}

WORD CScrDGXMeasureOutgasLeakBase::WriteData(std::ostream& os)
{
    return WriteU16(os, m_nFlagA) && WriteU16(os, m_nGaugeB) && m_Duration.WriteData(os) && m_Series.WriteBinary(os)
               ? 1
               : 0;
}

CScrAnlStep* CScrDGXMeasureOutgasLeakBase::Clone() const { return new (std::nothrow) CScrDGXMeasureOutgasLeakBase(*this); }

void CScrDGXMeasureOutgasLeakBase::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry)
{
    CScrScriptDGX* pScript = Degas(builder);
    if (pScript == nullptr)
        return;
    // The record set is declared before the command that refers to it by its index in the
    // registry. Without a registry the index is 0. The duration is in seconds, so 2.5 becomes 2500
    // milliseconds.
    DeclareScrRecordSet(builder, pRegistry, m_Series);
    pScript->MeasureOutgas(m_nFlagA != 0, m_nGaugeB != 0, ScrMilliseconds(m_Duration.GetValue(), 1000.0),
                           pRegistry != nullptr ? pRegistry->IndexOf(m_Series) : 0);
}

CStr CScrDGXMeasureOutgasLeakBase::GetTypeName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXMeasureOutgasLeakBase::GetDescription() const
{
    // The gauge texts are those of the wait step, so both steps name a gauge alike. The last
    // placeholder is always supplied, with an empty text when the flag is off, because the format
    // expects a fixed number of arguments.
    return CStr(MakeFormatFromId(IDS_DESCRIPTION) % m_Series %
                LoadedText(m_nGaugeB != 0 ? CScrDGXWait::IDS_GAUGE1 : CScrDGXWait::IDS_GAUGE0) % Edited(m_Duration) %
                (m_nFlagA != 0 ? LoadedText(IDS_FLAG_A) : CStr()));
}

CScrDGXMeasureOutgasLeak::CScrDGXMeasureOutgasLeak() = default;
CScrDGXMeasureOutgasLeak::~CScrDGXMeasureOutgasLeak() = default;

CScrAnlStep* CScrDGXMeasureOutgasLeak::Clone() const { return new (std::nothrow) CScrDGXMeasureOutgasLeak(*this); }

void CScrDGXMeasureOutgasLeak::RegisterRecordSet(CScrRecordDataRegistry* pRegistry)
{
    // The set is registered with a single channel, and IsRecordSetConsistent has to ask for the
    // same code.
    RegisterScrRecordSet(pRegistry, m_Series, {GetChannelCode()});
}

void CScrDGXMeasureOutgasLeak::ReleaseRecordSet(CScrRecordDataRegistry* pRegistry)
{
    // The release goes by the name m_Series holds now, so a set must be released before the series
    // is renamed, or the old name stays registered.
    ReleaseScrRecordSet(pRegistry, m_Series);
}

bool CScrDGXMeasureOutgasLeak::IsRecordSetConsistent(CScrRecordDataRegistry* pRegistry) const
{
    return IsScrRecordSetConsistent(pRegistry, m_Series, {GetChannelCode()});
}

// ---- wait ------------------------------------------------------------------------------------------------

CScrDGXWait::CScrDGXWait() { CScrDGXWait::SetDefaults(); }
CScrDGXWait::~CScrDGXWait() = default;

void CScrDGXWait::SetDefaults()
{
    // The values of all kinds are reset, not only those of the minutes kind, since the record
    // stores them all and changing the kind just selects others.
    m_nKind = KIND_MINUTES;
    m_Minutes = DScrDGXTimeMin();
    m_Seconds = DScrDGXTimeSec();
    m_Prompt = CStr(u"Prompt");
    m_nComparison = 0;
    m_Pressure = DServoTarget3();
    m_nHeldComparison = 0;
    m_HeldPressure = DServoTarget3();
    m_HeldPressureTime = DScrDGXTimeMin();
    m_HeldSlopeTime = DScrDGXTimeMin();
    m_nGauge = 0;
    m_PressureSlope = DScrDGXPressSlope();
    m_Temperature = DTempCHeaterDegas();
    m_HeldTemperature = DTempCHeaterDegas();
    m_HeldTemperatureTime = DScrDGXTimeMin();
    m_HeldTemperatureSlopeTime = DScrDGXTimeMin();
    m_Mantle = DScrDGXMantleNum();
    m_TemperatureSlope = DScrDGXTempSlope();
}

WORD CScrDGXWait::ReadData(std::istream& is)
{
    // The layout is the same for each kind, so the order here must match WriteData exactly. The
    // kind is not checked against kKinds; Compile and GetDescription deal with unknown values
    // themselves.
    return ReadU16(is, m_nKind) && ReadValues(is, {&m_Minutes, &m_Seconds}) && m_Prompt.ReadBinary(is) &&
                   ReadU16(is, m_nComparison) && m_Pressure.ReadData(is) && ReadU16(is, m_nHeldComparison) &&
                   ReadValues(is, {&m_HeldPressure, &m_HeldPressureTime, &m_HeldSlopeTime}) &&
                   ReadU16(is, m_nGauge) &&
                   ReadValues(is, {&m_PressureSlope, &m_Temperature, &m_HeldTemperature, &m_HeldTemperatureTime,
                                   &m_HeldTemperatureSlopeTime, &m_Mantle, &m_TemperatureSlope})
               ? 1
               : 0;
}

WORD CScrDGXWait::WriteData(std::ostream& os)
{
    // Writes the values of the unused kinds too, which lets a step return to an earlier kind with
    // its settings kept.
    return WriteU16(os, m_nKind) && WriteValues(os, {&m_Minutes, &m_Seconds}) && m_Prompt.WriteBinary(os) &&
                   WriteU16(os, m_nComparison) && m_Pressure.WriteData(os) && WriteU16(os, m_nHeldComparison) &&
                   WriteValues(os, {&m_HeldPressure, &m_HeldPressureTime, &m_HeldSlopeTime}) &&
                   WriteU16(os, m_nGauge) &&
                   WriteValues(os, {&m_PressureSlope, &m_Temperature, &m_HeldTemperature, &m_HeldTemperatureTime,
                                    &m_HeldTemperatureSlopeTime, &m_Mantle, &m_TemperatureSlope})
               ? 1
               : 0;
}

CScrAnlStep* CScrDGXWait::Clone() const { return new (std::nothrow) CScrDGXWait(*this); }

std::int32_t CScrDGXWait::GetMantleIndex() const
{
    const double mantle = m_Mantle.GetValue();
    // Mantles are entered from 1 and compiled from 0: 1 gives 0 and 3 gives 2. Anything below 1
    // gives 0 as well, so the index does not become negative.
    return mantle < 1.0 ? 0 : Truncated32(mantle - 1.0);
}

void CScrDGXWait::Compile(CScrScriptBase& builder, WORD nFirstText, CScrRecordDataRegistry*)
{
    CScrScriptDGX* pScript = Degas(builder);
    if (pScript == nullptr)
        return;
    // Converts a value entered in minutes to the milliseconds the commands take: 2 gives 120000.
    const auto minutes = [](const TFormattedNumeric<double>& value) { return ScrMilliseconds(value.GetValue(), 60000.0); };
    // Any nonzero gauge word selects gauge 1, as in the description.
    const std::int32_t nGauge = m_nGauge != 0 ? 1 : 0;
    switch (m_nKind) {
    case KIND_MINUTES:
        pScript->Wait(minutes(m_Minutes));
        break;
    case KIND_SECONDS:
        pScript->Wait(ScrMilliseconds(m_Seconds.GetValue(), 1000.0));
        break;
    case KIND_OPERATOR:
        // The command carries the number of the text, not m_Prompt itself, so nFirstText must be
        // the number under which this step's prompt is kept.
        pScript->WaitOperator(nFirstText);
        break;
    case KIND_PRESSURE:
        // A plain condition passes a time of 0 and false; the held kinds below use the same
        // command with their time and true.
        pScript->WaitPressure(m_Pressure.GetValue(), 0, false, m_nComparison != 0 ? 1 : 0, nGauge);
        break;
    case KIND_PRESSURE_SLOPE:
        pScript->WaitPressureSlope(float(m_PressureSlope.GetValue()), 0, false, nGauge);
        break;
    case KIND_HELD_PRESSURE:
        // The held kind has a pressure and a comparison of its own, separate from those of the
        // plain kind.
        pScript->WaitPressure(m_HeldPressure.GetValue(), minutes(m_HeldPressureTime), true,
                              m_nHeldComparison != 0 ? 1 : 0, nGauge);
        break;
    case KIND_HELD_PRESSURE_SLOPE:
        // Unlike the pressures, the slope limit is shared: both slope kinds read m_PressureSlope,
        // and only the time belongs to the held one.
        pScript->WaitPressureSlope(float(m_PressureSlope.GetValue()), minutes(m_HeldSlopeTime), true, nGauge);
        break;
    case KIND_TEMPERATURE:
        pScript->WaitTemperature(float(m_Temperature.GetValue()), 0, false, GetMantleIndex());
        break;
    case KIND_TEMPERATURE_SLOPE:
        pScript->WaitTemperatureSlope(float(m_TemperatureSlope.GetValue()), 0, false, GetMantleIndex());
        break;
    case KIND_HELD_TEMPERATURE:
        // Follows the pattern of the pressure kinds: a separate held temperature, while both
        // temperature slope kinds share m_TemperatureSlope.
        pScript->WaitTemperature(float(m_HeldTemperature.GetValue()), minutes(m_HeldTemperatureTime), true,
                                 GetMantleIndex());
        break;
    case KIND_HELD_TEMPERATURE_SLOPE:
        pScript->WaitTemperatureSlope(float(m_TemperatureSlope.GetValue()), minutes(m_HeldTemperatureSlopeTime), true,
                                      GetMantleIndex());
        break;
    default:
        // A kind unknown here, for example from a damaged record, adds no command.
        break;
    }
}

CStr CScrDGXWait::GetTypeName() const { return LoadedText(IDS_NAME); }

CStr CScrDGXWait::GetDescription() const
{
    // Must come before IDS_KIND is indexed, because the kind comes unchecked from the stream and
    // could point past the table.
    if (m_nKind >= kKinds)
        return CStr();
    const CStr gauge = LoadedText(m_nGauge != 0 ? IDS_GAUGE1 : IDS_GAUGE0);
    const auto comparison = [](WORD nWord) { return LoadedText(nWord != 0 ? IDS_ABOVE : IDS_BELOW); };
    auto format = MakeFormatFromId(IDS_KIND[m_nKind]);
    // The order of the arguments differs between kinds because each follows the placeholders of
    // its own loaded text; for instance, the gauge comes first for a pressure slope but last for a
    // pressure. Changing an order here means changing that text too.
    switch (m_nKind) {
    case KIND_MINUTES:
        return CStr(format % Edited(m_Minutes));
    case KIND_SECONDS:
        return CStr(format % Edited(m_Seconds));
    case KIND_OPERATOR:
        return CStr(format % m_Prompt);
    case KIND_PRESSURE:
        return CStr(format % comparison(m_nComparison) % m_Pressure.GetValue() % gauge);
    case KIND_PRESSURE_SLOPE:
        return CStr(format % gauge % m_PressureSlope.GetValue());
    case KIND_HELD_PRESSURE:
        return CStr(format % comparison(m_nHeldComparison) % m_HeldPressure.GetValue() % Edited(m_HeldPressureTime) %
                    gauge);
    case KIND_HELD_PRESSURE_SLOPE:
        return CStr(format % Edited(m_HeldSlopeTime) % gauge % m_PressureSlope.GetValue());
    case KIND_TEMPERATURE:
        return CStr(format % m_Temperature.GetValue() % Edited(m_Mantle));
    case KIND_TEMPERATURE_SLOPE:
        return CStr(format % Edited(m_Mantle) % m_TemperatureSlope.GetValue());
    case KIND_HELD_TEMPERATURE:
        return CStr(format % m_HeldTemperature.GetValue() % Edited(m_Mantle) % Edited(m_HeldTemperatureTime));
    default:
        // Serves KIND_HELD_TEMPERATURE_SLOPE, which has no case of its own, so that each path
        // returns a text. A kind added later needs its own case, or it would be described with
        // these values.
        return CStr(format % Edited(m_Mantle) % Edited(m_HeldTemperatureSlopeTime) % m_TemperatureSlope.GetValue());
    }
}

bool CScrDGXWait::GetWaitSeconds(double& value) const
{
    // Answers only for the seconds kind and leaves value untouched otherwise. The result is in
    // seconds as entered, not in the milliseconds Compile passes.
    if (m_nKind != KIND_SECONDS)
        return false;
    value = m_Seconds.GetValue();
    return true;
}

bool CScrDGXWait::GetWaitMinutes(double& value) const
{
    // The counterpart for minutes: for any one step at most one of the two methods gives true. The
    // held kinds give false in both, although they have a time.
    if (m_nKind != KIND_MINUTES)
        return false;
    value = m_Minutes.GetValue();
    return true;
}
