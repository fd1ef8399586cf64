/*
 * Keeps one object per instrument kind, analyzer and degas, with its prototype steps, channel
 * table and condition names. InstallHaldenScriptKind fills the analyzer's object, and the free
 * channel functions look entries up through GetScriptInstrumentKind. A kind owns its prototypes as
 * raw pointers and deletes them on a new Install, on ReleasePrototypes or in its destructor.
 * Channel tables are only pointed to.
 */
#include "scripts/ScrInstrumentKind.h"
#include "core/Seams.h"

#include <cstdio>

#include "instrument/InstConfigHalden.h"
#include "instrument/ScrScriptHalden.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrValveSteps.h"

namespace {

// One hook serves both kinds and stays null until SetInstallHook is called. The seam at the end of
// the file reports whether it is set.
CScrInstrumentKind::FInstallHook g_installHook = nullptr;

// SetChannels keeps a pointer to this table, so it must outlive the kinds; static storage sees to
// that. The row count comes from std::size, so adding a row needs no other change here.
const SScrChannelInfo kHaldenChannels[] = {
    {13304, 3330, 7, 2, 0}, {13305, 3330, 7, 4, 0}, {13306, 3330, 9, 4, 0}, {13307, 3316, 5, 2, 0},
    {13308, 3330, 7, 2, 0}, {13309, 3330, 7, 2, 0}, {13310, 3330, 7, 2, 0}, {13311, 3330, 7, 2, 0},
    {13312, 3263, 2, 0, 0}, {13313, 3330, 9, 4, 0}, {13314, 3379, 5, 0, 0}, {13300, 3330, 9, 4, 0},
    {13301, 3316, 5, 2, 0},
};

const SScrChannelInfo kDegasChannels[] = {
    {11501, 3330, 9, 4, 0}, {11502, 3330, 5, 2, 1}, {11503, 3330, 9, 4, 0}, {11504, 3330, 5, 2, 1},
    {11517, 3330, 9, 4, 0}, {11505, 3316, 5, 2, 0}, {11506, 3316, 5, 2, 0}, {11507, 3316, 5, 2, 0},
    {11508, 3316, 5, 2, 0}, {11509, 3316, 5, 2, 0}, {11510, 3316, 5, 2, 0}, {11511, 3316, 5, 2, 0},
    {11512, 3316, 5, 2, 0}, {11513, 3316, 5, 2, 0}, {11514, 3316, 5, 2, 0}, {11515, 3316, 5, 2, 0},
    {11516, 3316, 5, 2, 0}, {11518, 3330, 9, 4, 0}, {11519, 3330, 5, 2, 1}, {11520, 3316, 5, 2, 0},
};

// Null means the kind has no such channel, and each caller below turns that into its own empty
// result.
const SScrChannelInfo* Channel(WORD nChannel, int nKind)
{
    return GetScriptInstrumentKind(nKind).GetChannel(nChannel);
}

} // namespace

CScrInstrumentKind::~CScrInstrumentKind() { ReleasePrototypes(); }

void CScrInstrumentKind::SetInstallHook(FInstallHook hook) { g_installHook = hook; }

void CScrInstrumentKind::Install(const CStr& tag, WORD nKindId, std::vector<CScrAnlStep*> prototypes)
{
    // The hook runs before anything is replaced, so it still finds the previous prototypes, tag
    // and kind id in place.
    if (g_installHook != nullptr)
        g_installHook(m_nKind);
    // Has to come before the assignment below: replacing the vector would drop the old pointers
    // without deleting their steps.
    ReleasePrototypes();
    m_Tag = tag;
    m_nKindId = nKindId;
    m_Prototypes = std::move(prototypes);
}

void CScrInstrumentKind::SetChannels(WORD nCount, const SScrChannelInfo* pTable)
{
    m_nChannels = nCount;
    m_pChannels = pTable;
}

// Returns the first match in type id order. The kind still owns the step, so the pointer is good
// only until the next Install or ReleasePrototypes.
CScrAnlStep* CScrInstrumentKind::FindDoIfPrototype() const
{
    for (CScrAnlStep* pStep : m_Prototypes)
        if (pStep != nullptr && pStep->IsDoIfStart())
            return pStep;
    return nullptr;
}

CScrAnlStep* CScrInstrumentKind::FindShowIfPrototype() const
{
    // Asks for a condition list instead of a do-if start, so any step type that offers one
    // matches; a do-if start does too, as it returns itself.
    for (CScrAnlStep* pStep : m_Prototypes)
        if (pStep != nullptr && pStep->GetShowIfConditions() != nullptr)
            return pStep;
    return nullptr;
}

void CScrInstrumentKind::ReleasePrototypes()
{
    for (CScrAnlStep* pStep : m_Prototypes)
        delete pStep;
    // Clearing the list keeps a later call, such as the one in the destructor, from deleting the
    // steps twice.
    m_Prototypes.clear();
}

// Keeps just the resource id; the text is loaded each time the names are asked for.
void CScrInstrumentKind::AddCondition(DWORD nNumber, UINT nNameId) { m_Conditions.emplace(nNumber, nNameId); }

// Appends to the list without emptying it first.
void CScrInstrumentKind::GetConditionNames(std::vector<CStr>& names) const
{
    for (const auto& [number, id] : m_Conditions) {
        CStr name;
        name.LoadResString(id);
        names.push_back(name);
    }
}

// n is a position in the list from GetConditionNames, not the number given to AddCondition. A
// position past the end gives an empty text.
CStr CScrInstrumentKind::GetConditionName(std::size_t n) const
{
    std::vector<CStr> names;
    GetConditionNames(names);
    return n < names.size() ? names[n] : CStr();
}

CStr CScrInstrumentKind::GetScriptSampleFileMask() const { return CStr(IsDegas() ? u"*.SVT-Kex" : u"*.SVT"); }
CStr CScrInstrumentKind::GetScriptCondFileMask() const { return CStr(IsDegas() ? u"*.SAC-Kex" : u"*.SAC"); }
CStr CScrInstrumentKind::GetScriptReportOptionsFileMask() const
{
    return CStr(IsDegas() ? u"*.SRO-Kex" : u"*.SRO");
}
WORD CScrInstrumentKind::GetScriptSampleDataId() const { return IsDegas() ? 1620 : 1050; }

std::unique_ptr<CScrScriptBase> CScrInstrumentKind::CreateCompiledScript(DWORD nCapacity) const
{
    // A factory that has been set takes precedence. Without one, either kind gets a
    // CScrScriptHalden.
    if (m_CompiledScriptFactory != nullptr)
        return m_CompiledScriptFactory(nCapacity);
    return std::make_unique<CScrScriptHalden>(nCapacity);
}

// Both objects are created on the first call and live until the program ends. Any value other than
// KIND_DEGAS selects the analyzer, so an unknown kind raises no error.
CScrInstrumentKind& GetScriptInstrumentKind(int nKind)
{
    static CScrInstrumentKind analyzer(CScrInstrumentKind::KIND_ANALYZER);
    static CScrInstrumentKind degas(CScrInstrumentKind::KIND_DEGAS);
    return nKind == CScrInstrumentKind::KIND_DEGAS ? degas : analyzer;
}

bool IsValidChannel(WORD nChannel, int nKind) { return Channel(nChannel, nKind) != nullptr; }

CStr FormatChannelValue(WORD nChannel, int nKind, double value)
{
    const SScrChannelInfo* pInfo = Channel(nChannel, nKind);
    if (pInfo == nullptr)
        return CStr();
    char text[512];
    // Pads on the left to the channel's width: width 7 with 2 decimals turns 1.5 into three spaces
    // and "1.50". A longer number is not cut to that width, and snprintf bounds the text to the
    // buffer.
    std::snprintf(text, sizeof text, pInfo->bScientific != 0 ? "%*.*e" : "%*.*f", static_cast<int>(pInfo->nWidth),
                  static_cast<int>(pInfo->nDecimals), value);
    CStr result;
    result.AssignNarrow(text);
    return result;
}

namespace {

// One field of a channel's entry; 0 for a channel the kind does not have.
WORD ChannelField(WORD nChannel, int nKind, WORD SScrChannelInfo::*field)
{
    const SScrChannelInfo* p = Channel(nChannel, nKind);
    // A 0 can also be a real entry, as some channels have 0 decimals; IsValidChannel tells the two
    // apart.
    return p != nullptr ? p->*field : 0;
}

} // namespace

WORD GetChannelNameId(WORD nChannel, int nKind) { return ChannelField(nChannel, nKind, &SScrChannelInfo::nNameId); }
WORD GetChannelUnitsId(WORD nChannel, int nKind) { return ChannelField(nChannel, nKind, &SScrChannelInfo::nUnitsId); }
WORD GetChannelWidth(WORD nChannel, int nKind) { return ChannelField(nChannel, nKind, &SScrChannelInfo::nWidth); }
WORD GetChannelDecimals(WORD nChannel, int nKind)
{
    return ChannelField(nChannel, nKind, &SScrChannelInfo::nDecimals);
}

// Empties the prototype lists only; tags, channel tables and condition names stay. Pointers from
// the Find methods are invalid afterwards.
void ReleaseStepPrototypes()
{
    GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).ReleasePrototypes();
    GetScriptInstrumentKind(CScrInstrumentKind::KIND_DEGAS).ReleasePrototypes();
}

const SScrChannelInfo* GetHaldenChannelTable(WORD& nCount)
{
    nCount = static_cast<WORD>(std::size(kHaldenChannels));
    return kHaldenChannels;
}

const SScrChannelInfo* GetDegasChannelTable(WORD& nCount)
{
    nCount = static_cast<WORD>(std::size(kDegasChannels));
    return kDegasChannels;
}

void InstallHaldenConditionNames()
{
    // The registrar looks the kind up on each call and captures nothing, so it does not depend on
    // when the analyzer's object is created.
    SetHaldenConditionRegistrar([](DWORD nNumber, UINT nNameId) {
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).AddCondition(nNumber, nNameId);
    });
}

void InstallHaldenScriptKind()
{
    InstallHaldenConditionNames();
    // The list is indexed by type id, and ids without a prototype stay null, which is why the Find
    // methods test each entry.
    std::vector<CScrAnlStep*> prototypes(CScrAnlStep::kAnalyzerTypeCount, nullptr);
    prototypes[CScrAnlStep::TYPE_COMMENT] = new CScrAnlCommentStep;
    prototypes[CScrAnlStep::TYPE_RECORD_START] = new CScrAnlRecordStart;
    prototypes[CScrAnlStep::TYPE_STORE_RECORDING] = new CScrAnlStoreRecording;
    prototypes[CScrAnlStep::TYPE_REPEAT_START] = new CScrAnlRepeatStart;
    prototypes[CScrAnlStep::TYPE_SET_SERVO] = new CScrAnlSetServoStep;
    prototypes[CScrAnlStep::TYPE_MOVE_ELEVATOR] = new CScrAnlMoveElevatorStep;
    prototypes[CScrAnlStep::TYPE_WAIT] = new CScrAnlWaitStep;
    prototypes[CScrAnlStep::TYPE_DO_IF_START] = new CScrAnlDoIfStartHx;
    prototypes[CScrAnlStep::TYPE_SET_VALVES] = NScrSetValves::CreateSetValvesStep(new CScrAnlSetValvesConfig);
    prototypes[CScrAnlStep::TYPE_SELECT_VALVE] =
        NScrSelectValve::CreateSelectValveStep(new CScrAnlSelectValveConfig);
    // The stop steps come from factories; the repeat and do-if ones are those that CreateEndStep
    // of the matching start step also uses.
    prototypes[CScrAnlStep::TYPE_RECORD_STOP] = CreateRecordStopStep(CScrAnlStep::TYPE_RECORD_STOP);
    prototypes[CScrAnlStep::TYPE_REPEAT_STOP] = CreateRepeatStopStep(CScrAnlStep::TYPE_REPEAT_STOP);
    prototypes[CScrAnlStep::TYPE_DO_IF_STOP] = CreateDoIfStopStep(CScrAnlStep::TYPE_DO_IF_STOP);
    CScrInstrumentKind& kind = GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER);
    // From here the kind owns the steps. Install does not touch the channels, so the table is set
    // separately below.
    kind.Install(CStr(u"Halden"), 1, std::move(prototypes));
    WORD nCount = 0;
    const SScrChannelInfo* pTable = GetHaldenChannelTable(nCount);
    kind.SetChannels(nCount, pTable);
}

// This library's seam (core/Seams.h).
const CSeam kScriptSampleFactoryHookSeam("Script sample factory", "scripts", [] { return g_installHook != nullptr; });
