#pragma once
// One descriptor per instrument kind (0 the analyzer, 1 the networked degas
// unit): the tag and id written into every stored script, the step
// prototypes indexed by type id, the channels recording steps can record,
// the named conditions of do-if steps, and the kind's file masks and data
// id. Any other kind value is served as the analyzer.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CScrAnlStep;
class CScrScriptBase;

struct SScrChannelInfo {
    WORD nNameId;
    WORD nUnitsId;
    WORD nWidth;
    WORD nDecimals;
    DWORD bScientific;
};

class CScrInstrumentKind {
public:
    enum : int { KIND_ANALYZER = 0, KIND_DEGAS = 1 };
    // Registers the script file types and the script-sample factory of a
    // kind; set by the script samples, run by Install.
    using FInstallHook = void (*)(int nKind);
    // Makes the empty compiled script of the kind's instrument.
    using FCompiledScriptFactory = std::unique_ptr<CScrScriptBase> (*)(DWORD nCapacity);

    explicit CScrInstrumentKind(int nKind) : m_nKind(nKind) {}
    ~CScrInstrumentKind();
    CScrInstrumentKind(const CScrInstrumentKind&) = delete;
    CScrInstrumentKind& operator=(const CScrInstrumentKind&) = delete;

    static void SetInstallHook(FInstallHook hook);
    // Set by the instrument library that compiles the kind's steps; the
    // analyzer's compiled script while none is set.
    void SetCompiledScriptFactory(FCompiledScriptFactory factory) { m_CompiledScriptFactory = factory; }
    std::unique_ptr<CScrScriptBase> CreateCompiledScript(DWORD nCapacity) const;

    int GetKind() const { return m_nKind; }
    // Runs the install hook, then takes the tag, id and the prototypes (the
    // descriptor owns them; an entry may be none while its step is not
    // built).
    void Install(const CStr& tag, WORD nKindId, std::vector<CScrAnlStep*> prototypes);
    void SetChannels(WORD nCount, const SScrChannelInfo* pTable);
    const CStr& GetTag() const { return m_Tag; }
    WORD GetKindId() const { return m_nKindId; }
    WORD GetStepTypeCount() const { return static_cast<WORD>(m_Prototypes.size()); }
    // The prototype of a type id below the count (none when not built).
    CScrAnlStep* GetStepPrototype(WORD nTypeId) const
    {
        return nTypeId < m_Prototypes.size() ? m_Prototypes[nTypeId] : nullptr;
    }
    // The first prototype that is a do-if start, or none.
    CScrAnlStep* FindDoIfPrototype() const;
    // The first prototype that carries show-if conditions, or none.
    CScrAnlStep* FindShowIfPrototype() const;
    // Deletes every prototype; the count becomes 0.
    void ReleasePrototypes();

    // A number already present keeps its first name.
    void AddCondition(DWORD nNumber, UINT nNameId);
    // Appends the loaded names in ascending condition number.
    void GetConditionNames(std::vector<CStr>& names) const;
    // The n-th of those names; empty text past the end.
    CStr GetConditionName(std::size_t n) const;

    CStr GetScriptSampleFileMask() const;
    CStr GetScriptCondFileMask() const;
    CStr GetScriptReportOptionsFileMask() const;
    WORD GetScriptSampleDataId() const;

    WORD GetChannelCount() const { return m_nChannels; }
    // The channel's entry, or none past the count.
    const SScrChannelInfo* GetChannel(WORD nChannel) const
    {
        return nChannel < m_nChannels && m_pChannels != nullptr ? m_pChannels + nChannel : nullptr;
    }

private:
    bool IsDegas() const { return m_nKind == KIND_DEGAS; }

    int m_nKind;
    WORD m_nChannels = 0;
    const SScrChannelInfo* m_pChannels = nullptr;
    std::map<DWORD, UINT> m_Conditions;
    CStr m_Tag;
    WORD m_nKindId = 0;
    std::vector<CScrAnlStep*> m_Prototypes;
    FCompiledScriptFactory m_CompiledScriptFactory = nullptr;
};

// The degas unit's descriptor for 1, the analyzer's for every other value.
CScrInstrumentKind& GetScriptInstrumentKind(int nKind);

bool IsValidChannel(WORD nChannel, int nKind);
// The value in the channel's width and decimals ("%*.*f", or "%*.*e" for a
// scientific channel); empty text for a channel the kind does not have.
CStr FormatChannelValue(WORD nChannel, int nKind, double value);
WORD GetChannelNameId(WORD nChannel, int nKind);
WORD GetChannelUnitsId(WORD nChannel, int nKind);
WORD GetChannelWidth(WORD nChannel, int nKind);
WORD GetChannelDecimals(WORD nChannel, int nKind);

// At shut-down: both kinds' prototypes are deleted.
void ReleaseStepPrototypes();

// The analyzer's channel table (13 entries) and the degas unit's (20).
const SScrChannelInfo* GetHaldenChannelTable(WORD& nCount);
const SScrChannelInfo* GetDegasChannelTable(WORD& nCount);

// The analyzer's installer: its prototypes in type-id order, tag "Halden",
// id 1, the 13 channels.
void InstallHaldenScriptKind();
// Lets the analyzer configurations register their condition names in the
// analyzer's descriptor (start-up; InstallHaldenScriptKind does it too).
void InstallHaldenConditionNames();
