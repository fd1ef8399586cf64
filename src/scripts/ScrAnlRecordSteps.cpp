/*
 * Turns the channel choices of the recording steps into named record sets and script records, and
 * converts stored steps of older versions. Selections are indexed by channel id and are translated
 * to the analyzer's numbers only when a step is compiled or its instrument list is asked for. The
 * registry links the steps: registering finds or makes the set by name, and compiling looks up its
 * count, number and size there, so registration has to come before compiling. Each compiled step
 * writes the set declaration first and its own record after it. Releasing goes by name too.
 */
#include "scripts/ScrAnlRecordSteps.h"

#include <algorithm>
#include <new>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Formatter.h"
#include "core/UnitList.h"
#include "instrument/ScrScriptBase.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/ScrRecordData.h"

namespace {

// The analyzer's number of each channel id the recording steps offer.
constexpr std::int16_t kRecordStartNumbers[CScrAnlRecordStart::kChannels] = {0, 5, 6, 7, 1, 2, 3, 4, 8, 9, 10};
// Indexed by channel id like the table above, with two more entries for the channels whose values
// the operator types in. Ids 1 and 4 become 5 and 1, so a compiled list need not ascend.
constexpr std::int16_t kStoreNumbers[CScrAnlStoreRecording::kChannels] = {0, 5, 6, 7, 1, 2, 3, 4, 8, 9, 10, 11, 12};
// Version 1 kept channels 0 to 7, then the channels from 9 on.
constexpr WORD kVersion1Head = 8;
constexpr WORD kVersion1Skipped = 8;

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DScrRecordInterval, double)
TFormatter<double>& DScrRecordInterval::Formatter()
{
    // Built at the first call and shared by every interval value from then on.
    static TFormatter<double> s_formatter(0.01, 999.99, 1.0, SNumberFormat(6, 2, SNumberFormat::FIXED),
                                          SNumberFormat(6, 2, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

// ---- record data -----------------------------------------------------------------------------------------

CScrAnlRecordData::CScrAnlRecordData(int nKind, WORD nChannels, const std::int16_t* pInstrumentNumbers,
                                     const CStr& defaultName)
    : m_nKind(nKind), m_pInstrumentNumbers(pInstrumentNumbers), m_DefaultName(defaultName), m_Selection(nChannels, 0)
{
    // The selection got its length from nChannels just before this; later reads and assignments
    // keep that length. The qualified call names this class's version, the one a constructor would
    // reach anyway.
    CScrAnlRecordData::SetDefaults();
}

// The base is default-constructed, so nothing it holds is carried over. The number table is shared
// by pointer, not copied.
CScrAnlRecordData::CScrAnlRecordData(const CScrAnlRecordData& other)
    : CDataContainer(),
      m_nKind(other.m_nKind),
      m_pInstrumentNumbers(other.m_pInstrumentNumbers),
      m_DefaultName(other.m_DefaultName),
      m_Name(other.m_Name),
      m_Selection(other.m_Selection)
{
}

CScrAnlRecordData::~CScrAnlRecordData() = default;

void CScrAnlRecordData::SetDefaults()
{
    m_Name = m_DefaultName;
    std::fill(m_Selection.begin(), m_Selection.end(), WORD(0));
}

// Reads into locals and stores them only when the whole record has arrived, so a short stream
// leaves the old name and selections in place. The record carries no channel count: it must have
// been written with the same number of channels. Moving the new vector in replaces the storage, so
// a pointer taken earlier from GetSelectionValue is no longer valid.
WORD CScrAnlRecordData::ReadData(std::istream& is)
{
    CStr name;
    if (!name.ReadBinary(is))
        return 0;
    std::vector<WORD> values(m_Selection.size());
    for (WORD& value : values)
        if (!NBinaryIO::ReadU16(is, value))
            return 0;
    m_Name = name;
    m_Selection = std::move(values);
    return 1;
}

WORD CScrAnlRecordData::WriteData(std::ostream& os)
{
    bool ok = m_Name.WriteBinary(os);
    // The && stops the writing at the first failure; the remaining values are not attempted.
    for (WORD value : m_Selection)
        ok = ok && NBinaryIO::WriteU16(os, value);
    return ok ? 1 : 0;
}

std::int16_t CScrAnlRecordData::GetInstrumentNumber(WORD nChannel) const
{
    return nChannel < m_Selection.size() && m_pInstrumentNumbers != nullptr ? m_pInstrumentNumbers[nChannel]
                                                                            : std::int16_t(-1);
}

void CScrAnlRecordData::Select(WORD nChannel, bool bOn)
{
    if (nChannel < m_Selection.size())
        m_Selection[nChannel] = bOn ? 1 : 0;
}

bool CScrAnlRecordData::AnySelected() const
{
    return std::any_of(m_Selection.begin(), m_Selection.end(), [](WORD value) { return value != 0; });
}

void CScrAnlRecordData::Assign(const CScrAnlRecordData& other)
{
    // Selections are positions in one kind's channel list, so data of another kind or length is
    // ignored and this object stays unchanged.
    if (other.m_nKind != m_nKind || other.m_Selection.size() != m_Selection.size())
        return;
    m_Name = other.m_Name;
    m_Selection = other.m_Selection;
}

void CScrAnlRecordData::SetNameAndSelection(const CStr& name, const std::vector<WORD>& values)
{
    m_Name = name;
    // Copies the overlap only: surplus values are dropped, and channels past the end of a shorter
    // list keep their selection.
    for (std::size_t i = 0; i < m_Selection.size() && i < values.size(); ++i)
        m_Selection[i] = values[i];
}

std::vector<WORD> CScrAnlRecordData::SelectedChannels() const
{
    std::vector<WORD> channels;
    for (WORD i = 0; i < m_Selection.size(); ++i)
        if (m_Selection[i] != 0)
            channels.push_back(i);
    return channels;
}

void CScrAnlRecordData::Register(CScrRecordDataRegistry* pRegistry) const
{
    RegisterScrRecordSet(pRegistry, m_Name, SelectedChannels());
}

void CScrAnlRecordData::Release(CScrRecordDataRegistry* pRegistry) const { ReleaseScrRecordSet(pRegistry, m_Name); }

bool CScrAnlRecordData::IsConsistent(CScrRecordDataRegistry* pRegistry) const
{
    return IsScrRecordSetConsistent(pRegistry, m_Name, SelectedChannels());
}

CStr CScrAnlRecordData::SelectedChannelsText() const
{
    CStr text;
    for (WORD i = 0; i < m_Selection.size(); ++i) {
        if (m_Selection[i] == 0)
            continue;
        // The separator goes in before each name except the first, so deselected channels leave no
        // stray commas.
        if (!text.IsEmpty())
            text += u", ";
        text += NScrSteps::LoadedText(GetChannelNameId(i, m_nKind));
    }
    return text;
}

std::vector<std::int16_t> CScrAnlRecordData::GetInstrumentList() const
{
    std::vector<std::int16_t> list;
    // Selected channels numbered -1 are left out here, though SelectedChannels still reports them.
    // With ids 1, 4 and 8 selected for a record start the list is 5, 1, 8.
    for (WORD i = 0; i < m_Selection.size(); ++i)
        if (m_Selection[i] != 0 && GetInstrumentNumber(i) != -1)
            list.push_back(GetInstrumentNumber(i));
    return list;
}

// Both numbers come from the registry as it stands at this moment, so all sets of the script must
// be registered before the first step is compiled; otherwise the steps would declare different set
// counts.
void DeclareScrRecordSet(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry, const CStr& name)
{
    const WORD nSets = pRegistry != nullptr ? pRegistry->GetCount() : 0;
    const CScrRecordSet* pSet = pRegistry != nullptr ? pRegistry->FindRecordData(name) : nullptr;
    builder.AddRecordSetCount(nSets);
    builder.AddRecordSetSize(pRegistry != nullptr ? pRegistry->IndexOf(name) : 0,
                             pSet != nullptr ? pSet->GetRecordedChannelCount() : 0);
}

void RegisterScrRecordSet(CScrRecordDataRegistry* pRegistry, const CStr& name, const std::vector<WORD>& channels)
{
    if (pRegistry == nullptr)
        return;
    // A set that already has this name is only referenced; its channels are not compared or
    // changed. If one step made "Store" with channels 1 and 4, a second step naming "Store" with
    // channel 1 alone joins that set, and IsScrRecordSetConsistent is what reports the difference.
    if (CScrRecordSet* pSet = pRegistry->FindRecordData(name)) {
        pSet->AddRef();
        return;
    }
    CScrRecordSet* pSet = pRegistry->Create(name);
    if (pSet == nullptr)
        return;
    pSet->SetChannelCount(WORD(channels.size()));
    // The position in the set follows the order of the list, which the consistency check later
    // relies on.
    for (WORD i = 0; i < channels.size(); ++i)
        pSet->SetChannel(i, channels[i]);
}

// Finds the set by its present name, so a step must release under the name it registered with:
// rename it only after the release and register it again afterwards. An unknown name does nothing.
void ReleaseScrRecordSet(CScrRecordDataRegistry* pRegistry, const CStr& name)
{
    if (pRegistry == nullptr)
        return;
    if (CScrRecordSet* pSet = pRegistry->FindRecordData(name))
        pSet->Release();
}

bool IsScrRecordSetConsistent(CScrRecordDataRegistry* pRegistry, const CStr& name, const std::vector<WORD>& channels)
{
    const CScrRecordSet* pSet = pRegistry != nullptr ? pRegistry->FindRecordData(name) : nullptr;
    if (pSet == nullptr)
        return true;
    for (WORD i = 0; i < channels.size(); ++i)
        if (pSet->GetRecordedChannelId(i) != channels[i])
            return false;
    // The loop proves only that the given channels match the start of the set. Channels 1 and 4
    // against a set of 1, 4 and 6 pass the loop and fail here, as 2 is not 3.
    return channels.size() == pSet->GetRecordedChannelCount();
}

void CScrAnlRecordData::DeclareRecordSet(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry) const
{
    DeclareScrRecordSet(builder, pRegistry, m_Name);
}

void CScrAnlRecordData::CompileRecordStart(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry,
                                           double dInterval) const
{
    DeclareRecordSet(builder, pRegistry);
    // With nothing selected the length passed on is 0 and data() may be null, so the builder must
    // go by the length.
    const std::vector<std::int16_t> list = GetInstrumentList();
    builder.AddRecordStart(ScrMilliseconds(dInterval, 1000.0), pRegistry != nullptr ? pRegistry->IndexOf(m_Name) : 0,
                           list.data(), WORD(list.size()));
}

void CScrAnlRecordData::CompileStoreRecording(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry) const
{
    DeclareRecordSet(builder, pRegistry);
    const std::vector<std::int16_t> list = GetInstrumentList();
    builder.AddStoreRecording(pRegistry != nullptr ? pRegistry->IndexOf(m_Name) : 0, list.data(), WORD(list.size()));
}

// ---- the recording steps' base ---------------------------------------------------------------------------

CScrAnlRecordingStep::CScrAnlRecordingStep(int nKind, WORD nChannels, const std::int16_t* pInstrumentNumbers,
                                           const CStr& defaultName)
    : m_Data(nKind, nChannels, pInstrumentNumbers, defaultName)
{
}

// Only the record data is copied; the step base starts from its defaults.
CScrAnlRecordingStep::CScrAnlRecordingStep(const CScrAnlRecordingStep& other) : CScrAnlStep(), m_Data(other.m_Data) {}

CScrAnlRecordingStep::~CScrAnlRecordingStep() = default;

// Decides by GetVersion(), which must already hold the version of the stored record, not the
// current one.
bool CScrAnlRecordingStep::ReadOlderName(std::istream& is, CStr& name) const
{
    return GetVersion() >= 3 ? name.ReadBinary(is) : ReadScrNarrowField(is, kNarrowName, name);
}

bool CScrAnlRecordingStep::ReadOlderSelection(std::istream& is, std::vector<WORD>& values, WORD nVersion1Tail) const
{
    // Clears all channels first; this is what leaves channel 8 at 0 for a version 1 record.
    values.assign(m_Data.GetChannelCount(), 0);
    if (GetVersion() >= 2) {
        for (WORD& value : values)
            if (!NBinaryIO::ReadU16(is, value))
                return false;
        return true;
    }
    for (WORD i = 0; i < kVersion1Head; ++i)
        if (!NBinaryIO::ReadU16(is, values[i]))
            return false;
    // The tail starts at index 9, so nVersion1Tail may be at most the channel count less 9: 2 for
    // the record start's 11 channels, 4 for the store recording's 13.
    for (WORD i = 0; i < nVersion1Tail; ++i)
        if (!NBinaryIO::ReadU16(is, values[kVersion1Skipped + 1 + i]))
            return false;
    return true;
}

// ---- record start ----------------------------------------------------------------------------------------

CScrAnlRecordStart::CScrAnlRecordStart()
    : CScrAnlRecordingStep(CScrInstrumentKind::KIND_ANALYZER, kChannels, kRecordStartNumbers, CStr(u"Continuous"))
{
    CScrAnlRecordStart::SetDefaults();
}

CScrAnlRecordStart::CScrAnlRecordStart(const CScrAnlRecordStart& other)
    : CScrAnlRecordingStep(other), m_Interval(other.m_Interval)
{
}

CScrAnlRecordStart::~CScrAnlRecordStart() = default;

void CScrAnlRecordStart::SetDefaults()
{
    m_Data.SetDefaults();
    m_Interval = DScrRecordInterval();
}

WORD CScrAnlRecordStart::ReadData(std::istream& is)
{
    // From version 4 the name and selections form a nested record followed by the interval. Older
    // records have the interval between the name and the selections, so the order of the reads
    // below must stay.
    if (GetVersion() >= 4)
        return m_Data.Read(is) != 0 && m_Interval.ReadData(is) ? 1 : 0;
    CStr name;
    std::vector<WORD> values;
    if (!ReadOlderName(is, name) || !m_Interval.ReadData(is) || !ReadOlderSelection(is, values, 2))
        return 0;
    m_Data.SetNameAndSelection(name, values);
    return 1;
}

WORD CScrAnlRecordStart::WriteData(std::ostream& os) { return m_Data.Write(os) != 0 && m_Interval.WriteData(os) ? 1 : 0; }

// Null when the step itself cannot be allocated, so callers must check the result.
CScrAnlStep* CScrAnlRecordStart::Clone() const { return new (std::nothrow) CScrAnlRecordStart(*this); }

void CScrAnlRecordStart::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry)
{
    m_Data.CompileRecordStart(builder, pRegistry, m_Interval.GetValue());
}

bool CScrAnlRecordStart::CanInsertAt(WORD nCount, CScrAnlStep* const* ppSteps, WORD nIndex) const
{
    // The two predicates tell the search which steps open and which close a recording block.
    return NoOpenBlockBefore(ppSteps, nCount, nIndex, &CScrAnlStep::IsRecordStart, &CScrAnlStep::IsRecordStop);
}

CStr CScrAnlRecordStart::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

namespace {

// Trimmed so that blanks from the number format do not end up inside the sentence.
CStr ShownInterval(const DScrRecordInterval& interval)
{
    CStr text;
    interval.FormatForDisplay(text);
    text.Trim();
    return text;
}

} // namespace

CStr CScrAnlRecordStart::GetDisplayName() const
{
    return CStr(MakeFormatFromId(IDS_DISPLAY) % m_Data.GetName() % ShownInterval(m_Interval));
}

CStr CScrAnlRecordStart::GetDescription() const
{
    CStr text(MakeFormatFromId(IDS_DESCRIPTION) % m_Data.GetName() % ShownInterval(m_Interval));
    text += m_Data.SelectedChannelsText();
    return text;
}

CScrAnlStep* CScrAnlRecordStart::CreateEndStep() const { return CreateRecordStopStep(TYPE_RECORD_STOP); }

// ---- store recording -------------------------------------------------------------------------------------

CScrAnlStoreRecording::CScrAnlStoreRecording()
    : CScrAnlRecordingStep(CScrInstrumentKind::KIND_ANALYZER, kChannels, kStoreNumbers, CStr(u"Store"))
{
    CScrAnlStoreRecording::SetDefaults();
}

CScrAnlStoreRecording::CScrAnlStoreRecording(const CScrAnlStoreRecording& other)
    : CScrAnlRecordingStep(other), m_Prompt11(other.m_Prompt11), m_Prompt12(other.m_Prompt12)
{
}

CScrAnlStoreRecording::~CScrAnlStoreRecording() = default;

void CScrAnlStoreRecording::SetDefaults()
{
    m_Data.SetDefaults();
    m_Prompt11.Empty();
    m_Prompt12.Empty();
}

WORD CScrAnlStoreRecording::ReadData(std::istream& is)
{
    if (GetVersion() >= 4)
        return m_Data.Read(is) != 0 && m_Prompt11.ReadBinary(is) && m_Prompt12.ReadBinary(is) ? 1 : 0;
    CStr name;
    std::vector<WORD> values;
    if (!ReadOlderName(is, name) || !ReadOlderSelection(is, values, 4))
        return 0;
    // Version 3 already had full strings here; versions 1 and 2 have two narrow fields of 128
    // characters. Both prompts follow the selections, so they can only be read after them.
    const bool ok = GetVersion() >= 3 ? m_Prompt11.ReadBinary(is) && m_Prompt12.ReadBinary(is)
                                      : ReadScrNarrowField(is, kNarrowPrompt, m_Prompt11) &&
                                            ReadScrNarrowField(is, kNarrowPrompt, m_Prompt12);
    if (!ok)
        return 0;
    // Set last, so a record that breaks off in its prompts leaves the name and selections as they
    // were.
    m_Data.SetNameAndSelection(name, values);
    return 1;
}

WORD CScrAnlStoreRecording::WriteData(std::ostream& os)
{
    return m_Data.Write(os) != 0 && m_Prompt11.WriteBinary(os) && m_Prompt12.WriteBinary(os) ? 1 : 0;
}

CScrAnlStep* CScrAnlStoreRecording::Clone() const { return new (std::nothrow) CScrAnlStoreRecording(*this); }

// The prompts do not go into the script; they are fetched by channel through GetValuePrompt.
void CScrAnlStoreRecording::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry)
{
    m_Data.CompileStoreRecording(builder, pRegistry);
}

CStr CScrAnlStoreRecording::GetTypeName() const { return NScrSteps::LoadedText(IDS_NAME); }

CStr CScrAnlStoreRecording::GetDisplayName() const { return CStr(MakeFormatFromId(IDS_DISPLAY) % m_Data.GetName()); }

CStr CScrAnlStoreRecording::GetDescription() const
{
    CStr text(MakeFormatFromId(IDS_DESCRIPTION) % m_Data.GetName());
    text += m_Data.SelectedChannelsText();
    text += u".";
    return text;
}

CStr CScrAnlStoreRecording::GetValuePrompt(WORD nChannel) const
{
    return nChannel == kPromptChannel11 ? m_Prompt11 : nChannel == kPromptChannel12 ? m_Prompt12 : CStr();
}
