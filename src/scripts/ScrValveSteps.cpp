/*
 * Implements two script steps whose valves, names and record layout come from a configuration
 * object. The factory functions put the configuration under a shared pointer that clones hold too,
 * while the state or data is copied per step. The step constructors size the per-valve lists from
 * the configuration's table, and reading and writing go by that length. Compiling passes from the
 * step through its configuration to the builder, and the analyzer's configurations act on a
 * CScrScriptHalden alone. Editors and the prompt factory are registered at run time; until then
 * editing returns false and no prompt is made.
 */
#include "scripts/ScrValveSteps.h"
#include "core/Seams.h"

#include <cmath>
#include <new>
#include <utility>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "instrument/ScrScriptHalden.h"

namespace {

constexpr UINT IDS_SELECT_PROMPT = 5600;
constexpr UINT IDS_SELECT_NAME = 5601;
constexpr UINT IDS_SELECT_DESCRIPTION = 5602;
constexpr UINT IDS_SELECT_FIXED = 5603;
constexpr UINT IDS_SET_NAME = 5604;
constexpr UINT IDS_VALVE_CLOSE = 5605;
constexpr UINT IDS_VALVE_OPEN = 5606;
constexpr UINT IDS_EXTRA_NAME = 5607;

constexpr int kHaldenValves = CScrScriptHalden::kValveCount;

CSeamSlot<NScrSetValves::FEditor> g_SetValvesEditor("Set-valves step editor", "scripts");
CSeamSlot<NScrSelectValve::FEditor> g_SelectValveEditor("Select-valve step editor", "scripts");
NScrSelectValve::FPromptFactory s_promptFactory = nullptr;

} // namespace

CStr GetHaldenValveName(int nValve)
{
    // Checked before 1 is added, so -1 gives no name instead of 0. ReplaceValveMark relies on the
    // empty result to detect an index without a valve.
    if (nValve < 0 || nValve >= kHaldenValves)
        return CStr();
    return CStr(MakeFormat(CStr(u"%1%")) % (nValve + 1));
}

// ---- set valves ------------------------------------------------------------------------------------------

namespace NScrSetValves {

void SetEditor(FEditor editor) { g_SetValvesEditor.Set(editor); }

CConfig::~CConfig() = default;

CStr CConfig::GetTypeName() const { return NScrSteps::LoadedText(IDS_SET_NAME); }

CStr CConfig::GetExtraName() const { return NScrSteps::LoadedText(IDS_EXTRA_NAME); }

// Two bytes per valve and two for the extra state: 17 valves give 36 bytes, and GetSize adds one
// for the version byte.
DWORD CConfig::GetStateSize(const SScrState& state) const { return DWORD(2 * state.valves.size() + 2); }

// The valve list must already have its final length, since that decides how many values are read.
// Values read before a failure stay in the state.
bool CConfig::ReadState(std::istream& is, BYTE nVersion, SScrState& state) const
{
    for (WORD& value : state.valves)
        if (!NBinaryIO::ReadU16(is, value))
            return false;
    if (nVersion < 2) {
        // Swaps the two values of the older record: 0 becomes 1 and 1 becomes 0, while 2 passes
        // through. The else keeps a value just changed to OPEN from being turned back.
        for (WORD& value : state.valves)
            if (value == CLOSE)
                value = OPEN;
            else if (value == OPEN)
                value = CLOSE;
        state.extra = UNCHANGED;
        return true;
    }
    return NBinaryIO::ReadU16(is, state.extra);
}

bool CConfig::WriteState(std::ostream& os, const SScrState& state) const
{
    for (WORD value : state.valves)
        if (!NBinaryIO::WriteU16(os, value))
            return false;
    return NBinaryIO::WriteU16(os, state.extra);
}

CStep::CStep(std::shared_ptr<const CConfig> config) : m_Config(std::move(config))
{
    // The list must get its length here, because SetDefaults overwrites existing entries and adds
    // none.
    m_State.valves.assign(m_Config->GetValveTable().size(), UNCHANGED);
    CStep::SetDefaults();
}

CStep::~CStep() = default;

void CStep::SetDefaults()
{
    for (WORD& value : m_State.valves)
        value = UNCHANGED;
    m_State.extra = m_Config->nExtraButton[0] != -1 ? WORD(UNCHANGED) : WORD(NO_EXTRA);
}

WORD CStep::ReadData(std::istream& is)
{
    return m_Config->ReadState(is, GetVersion(), m_State) && !is.fail() ? 1 : 0;
}

WORD CStep::WriteData(std::ostream& os) { return m_Config->WriteState(os, m_State) ? 1 : 0; }

CScrAnlStep* CStep::Clone() const
{
    auto* pCopy = new (std::nothrow) CStep(m_Config);
    if (pCopy != nullptr)
        pCopy->m_State = m_State;
    return pCopy;
}

void CStep::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*)
{
    m_Config->CompileState(builder, m_Config->GetValveTable(), m_State.valves, m_State.extra);
}

// Walks back from the step before nIndex: for index 3 it looks at 2, 1 and 0, for index 0 at
// nothing. Null entries and other types are skipped, but a step with the right id and another
// class ends the search without a result. The state is returned as a copy, so it does not depend
// on the step staying in the list.
std::shared_ptr<const SScrState> CStep::FindPreviousState(const CConfig& config, CScrAnlStep* const* ppSteps,
                                                          WORD nIndex)
{
    if (ppSteps == nullptr)
        return nullptr;
    for (int i = int(nIndex) - 1; i >= 0; --i) {
        const CScrAnlStep* pStep = ppSteps[i];
        if (pStep == nullptr || pStep->GetTypeId() != config.GetTypeId())
            continue;
        if (const auto* pValves = dynamic_cast<const CStep*>(pStep))
            return std::make_shared<const SScrState>(pValves->m_State);
        return nullptr;
    }
    return nullptr;
}

bool CStep::EditInList(CWnd* pParent, bool bEditable, CScrRecordDataRegistry*, bool, CScrAnlStep* const* ppSteps,
                       WORD nIndex)
{
    const FEditor pEditor = g_SetValvesEditor.Get();
    if (pEditor == nullptr)
        return false;
    const std::shared_ptr<const SScrState> previous = FindPreviousState(*m_Config, ppSteps, nIndex);
    return pEditor(*this, pParent, bEditable, previous.get());
}

CStr CStep::GetDescription() const
{
    CStr text;
    const auto append = [&text](WORD state, const CStr& name) {
        if (state == CLOSE)
            text += CStr(MakeFormatFromId(IDS_VALVE_CLOSE) % name);
        else if (state == OPEN)
            text += CStr(MakeFormatFromId(IDS_VALVE_OPEN) % name);
    };
    const std::vector<SValveControls>& table = m_Config->GetValveTable();
    for (std::size_t i = 0; i < table.size() && i < m_State.valves.size(); ++i)
        append(m_State.valves[i], m_Config->GetValveName(table[i].nValve));
    append(m_State.extra, m_Config->GetExtraName());
    return text;
}

// Takes ownership of the configuration, which must not be null because the step's constructor
// reads its table. The shared pointer is made first, so the configuration is deleted even when the
// step cannot be allocated; the same raw pointer must not be passed twice.
CStep* CreateSetValvesStep(CConfig* pConfig)
{
    std::shared_ptr<const CConfig> config(pConfig);
    return new (std::nothrow) CStep(std::move(config));
}

} // namespace NScrSetValves

CScrAnlSetValvesConfig::CScrAnlSetValvesConfig()
{
    // Three consecutive button ids per valve, in the order close, open, unchanged: valve 0 gets
    // 1491 to 1493 and valve 16 gets 1539 to 1541, right before the extra item's 1542.
    for (int v = 0; v < kHaldenValves; ++v)
        m_Table.push_back({v, {1491 + 3 * v, 1492 + 3 * v, 1493 + 3 * v}});
    nDialogId = 14072;
    nExtraButton[0] = 1542;
    nExtraButton[1] = 1543;
    nExtraButton[2] = 1544;
    nAllOpen = 1560;
    nAllUnchanged = 1561;
    nAllClosed = 1562;
    nCopyPrevious = 1563;
}

void CScrAnlSetValvesConfig::CompileState(CScrScriptBase& builder,
                                          const std::vector<NScrSetValves::SValveControls>& table,
                                          const std::vector<WORD>& valves, WORD extra) const
{
    auto* pScript = dynamic_cast<CScrScriptHalden*>(&builder);
    if (pScript == nullptr)
        return;
    DWORD nClose = 0;
    DWORD nOpen = 0;
    // The bit is the valve's position in the table, which is its index here.
    for (std::size_t i = 0; i < table.size() && i < valves.size(); ++i) {
        // A valve lands in at most one mask, an unchanged one in neither. With valve 0 open, valve
        // 3 closed and the rest unchanged, nOpen holds the bit for 0 and nClose the bit for 3.
        if (valves[i] == NScrSetValves::CLOSE)
            nClose |= CScrScriptHalden::ValveMaskBit(int(i));
        else if (valves[i] == NScrSetValves::OPEN)
            nOpen |= CScrScriptHalden::ValveMaskBit(int(i));
    }
    const DWORD nExtra = extra == NScrSetValves::CLOSE ? 0 : extra == NScrSetValves::OPEN ? 1 : 2;
    pScript->AddSetValves(nClose, nOpen, nExtra);
}

// ---- select valve ----------------------------------------------------------------------------------------

namespace NScrSelectValve {

void SetEditor(FEditor editor) { g_SelectValveEditor.Set(editor); }

void SetPromptFactory(FPromptFactory factory) { s_promptFactory = factory; }

CConfig::~CConfig() = default;

CStr CConfig::GetTypeName() const { return NScrSteps::LoadedText(IDS_SELECT_NAME); }

DWORD CConfig::GetDataSize(const SData& data) const
{
    return data.prompt.GetStreamSize() + DWORD(2 * data.flags.size()) + 2;
}

bool CConfig::ReadData(std::istream& is, BYTE, SData& data) const
{
    if (!data.prompt.ReadBinary(is))
        return false;
    for (WORD& flag : data.flags)
        if (!NBinaryIO::ReadU16(is, flag))
            return false;
    return NBinaryIO::ReadU16(is, data.fixed);
}

bool CConfig::WriteData(std::ostream& os, const SData& data) const
{
    if (!data.prompt.WriteBinary(os))
        return false;
    for (WORD flag : data.flags)
        if (!NBinaryIO::WriteU16(os, flag))
            return false;
    return NBinaryIO::WriteU16(os, data.fixed);
}

CStep::CStep(std::shared_ptr<const CConfig> config) : m_Config(std::move(config))
{
    m_Data.flags.assign(m_Config->GetValveTable().size(), 0);
    CStep::SetDefaults();
}

CStep::~CStep() = default;

void CStep::SetDefaults()
{
    m_Data.prompt = NScrSteps::LoadedText(IDS_SELECT_PROMPT);
    m_Data.fixed = 0;
    for (WORD& flag : m_Data.flags)
        flag = 0;
}

WORD CStep::ReadData(std::istream& is)
{
    return m_Config->ReadData(is, GetVersion(), m_Data) && !is.fail() ? 1 : 0;
}

WORD CStep::WriteData(std::ostream& os) { return m_Config->WriteData(os, m_Data) ? 1 : 0; }

CScrAnlStep* CStep::Clone() const
{
    auto* pCopy = new (std::nothrow) CStep(m_Config);
    if (pCopy != nullptr)
        pCopy->m_Data = m_Data;
    return pCopy;
}

// The builder gets just the fixed flag; the allowed valves and the prompt text stay in the step,
// which CreateValuePrompt hands to the factory.
void CStep::Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) { m_Config->Compile(builder, m_Data.fixed); }

bool CStep::Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry*, bool)
{
    const FEditor pEditor = g_SelectValveEditor.Get();
    return pEditor != nullptr && pEditor(*this, pParent, bEditable);
}

CStr CStep::GetDescription() const
{
    if (m_Data.fixed != 0)
        return NScrSteps::LoadedText(IDS_SELECT_FIXED);
    return CStr(MakeFormatFromId(IDS_SELECT_DESCRIPTION) % m_Data.prompt);
}

void* CStep::CreateValuePrompt(WORD, const CStr& title, void* pSample)
{
    return s_promptFactory != nullptr ? s_promptFactory(*this, title, pSample) : nullptr;
}

CStep* CreateSelectValveStep(CConfig* pConfig)
{
    std::shared_ptr<const CConfig> config(pConfig);
    return new (std::nothrow) CStep(std::move(config));
}

// The result is a position in the table, not a valve number: flags {0, 0, 1, 1} give 2.
int FirstAllowedPosition(const std::vector<WORD>& flags)
{
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != 0)
            return int(i);
    return -1;
}

CStr ReplaceValveMark(const CStr& text, const CConfig& config, double value)
{
    // Rounds values from 0 up to the nearest index: 2.4 gives 2 and 2.5 gives 3, which the
    // analyzer names "4".
    const double index = std::trunc(value + 0.5);
    CStr name;
    if (index >= -1.0e9 && index <= 1.0e9)
        name = config.GetValveName(int(index));
    if (name.IsEmpty())
        name = CStr(u"???");
    // Built as a separate text, so a '#' inside the name would not be replaced again.
    std::u16string out;
    for (char16_t c : text.ToU16String()) {
        if (c == u'#')
            out += name.ToU16String();
        else
            out += c;
    }
    return CStr(out);
}

} // namespace NScrSelectValve

CScrAnlSelectValveConfig::CScrAnlSelectValveConfig()
{
    for (int v = 0; v < kHaldenValves; ++v)
        m_Table.push_back({v, 1001 + v});
    nDialogId = 14073;
    nPromptDialogId = 14074;
    nPromptControl = 1018;
    nFixedControl = 1000;
}

void CScrAnlSelectValveConfig::Compile(CScrScriptBase& builder, WORD fixed) const
{
    // Another kind of builder gets no instruction and no error is reported. Any nonzero flag is
    // passed on as 1.
    if (auto* pScript = dynamic_cast<CScrScriptHalden*>(&builder))
        pScript->AddSelectValve(fixed != 0 ? 1 : 0);
}

// This library's seam (core/Seams.h).
const CSeam kValvePromptFactorySeam("Valve step prompts", "scripts", [] { return s_promptFactory != nullptr; });
