/*
 * Keeps three tables in function-local statics: the chooser presets by kind, the statuses to
 * filter by, and the conversion types. The first preset lookup turns the constant rows into
 * presets, loading their texts, and also fills the status table if nothing has filled it yet.
 * Before that, or an explicit load, the status lookups find nothing. Conversion types start empty
 * and are added one at a time.
 */
#include "ui/FileSelectorPreset.h"

#include <initializer_list>
#include <vector>

#include "storage/SampleStatus.h"

namespace {

struct SPresetSource {
    LONG nKind;
    LONG nTemplate;
    LONG nSecuredTemplate;
    LONG nTitleId;          // 0: the literal title (or none)
    const char16_t* pTitle;
    LONG nButtonId;         // 0: the literal button text
    const char16_t* pButton;
    const char16_t* pOutputSpec;   // empty: "*.RPT"
    const char16_t* pFileMask;     // empty: "*.*"
    std::initializer_list<int> flags;
};

// Kind 13 has no row, so looking it up gives null. The last list of a row holds the
// EFileSelectorFlag indexes to switch on: {1, 2, 3, 4, 9} of kind 3 gives the name, text, status
// and folder fields and the choice of several files.
const SPresetSource kPresetSources[] = {
    {1, 0, 0, 0, u"", 4811, nullptr, u"", u"*.*", {9}},
    {2, 0, 0, 0, u"", 4812, nullptr, u"", u"*.*", {11}},
    {3, 1135, 1103, 3853, nullptr, 4811, nullptr, u"*.RPT", u"*.SMP", {1, 2, 3, 4, 9}},
    {4, 2130, 1104, 5042, nullptr, 4811, nullptr, u"", u"*.STB", {1, 2, 4, 9}},
    {5, 1007, 1103, 3858, nullptr, 4811, nullptr, u"*.RPT", u"*.SMP", {0, 1, 3, 4, 9, 10}},
    {6, 1008, 1104, 5043, nullptr, 4815, nullptr, u"", u"*.RPT", {0, 1, 4, 9, 10}},
    {7, 1007, 1103, 3843, nullptr, 4815, nullptr, u"*.RPT", u"*.SMP", {0, 1, 3, 4, 9, 10}},
    {8, 1008, 1104, 5043, nullptr, 4815, nullptr, u"", u"*.RPT", {0, 1, 4, 9, 10}},
    {9, 1014, 1103, 3842, nullptr, 4817, nullptr, u"*.RPT", u"*.SMP", {0, 1, 3, 4, 5, 9, 10}},
    {10, 1010, 0, 0, u"Convert File", 0, u"C&onvert", u"SI*.DAT", u"*.SMP", {1, 4, 5, 9, 10}},
    {11, 1021, 1124, 3843, nullptr, 4815, nullptr, u"*.RPT", u"*.SMP", {1, 2, 3, 4, 9}},
    {12, 1021, 1124, 3843, nullptr, 4815, nullptr, u"*.RPT", u"*.SMP", {1, 2, 3, 4, 9}},
    {14, 1135, 1103, 5044, nullptr, 5041, nullptr, u"*.RPT", u"*.SMP", {1, 2, 3, 4, 11}},
    {15, 2130, 1104, 5045, nullptr, 5041, nullptr, u"", u"*.STB", {1, 2, 4, 11}},
};

// The id decides: rows with a nonzero id carry a null literal, which is then not read. Kind 10 has
// id 0 for both texts and so takes "Convert File" and "C&onvert".
CStr TextOf(LONG nId, const char16_t* pLiteral)
{
    return nId != 0 ? CStr(static_cast<UINT>(nId)) : CStr(pLiteral);
}

std::vector<SFileSelectorPreset>& Presets()
{
    static std::vector<SFileSelectorPreset> presets;
    return presets;
}

std::vector<SFileStatusEntry>& StatusTable()
{
    static std::vector<SFileStatusEntry> table;
    return table;
}

// Every sample state of the shared table, the "all" row first.
const SFileStatusSource* DefaultStatuses()
{
    // Built once and kept, so the pointer returned stays valid. The closing row with code -1 is
    // what stops the loop in SetStatusTable.
    static const std::vector<SFileStatusSource> table = [] {
        std::vector<SFileStatusSource> rows;
        for (const NSampleStatus::SRow& row : NSampleStatus::GetRows())
            rows.push_back({static_cast<LONG>(row.nStringId), static_cast<LONG>(row.nCode)});
        rows.push_back({0, -1});
        return rows;
    }();
    return table.data();
}

// Must run only while the table is empty: a second run would append each kind again, and the
// growing vector could move presets whose addresses callers hold.
void BuildFileSelectorPresets()
{
    std::vector<SFileSelectorPreset>& presets = Presets();
    for (const SPresetSource& source : kPresetSources) {
        SFileSelectorPreset preset;
        preset.m_nKind = source.nKind;
        preset.m_nTemplateId = source.nTemplate;
        preset.m_nSecuredTemplateId = source.nSecuredTemplate;
        preset.m_strTitle = TextOf(source.nTitleId, source.pTitle);
        preset.m_strButtonText = TextOf(source.nButtonId, source.pButton);
        preset.m_strOutputSpec = source.pOutputSpec;
        if (preset.m_strOutputSpec.IsEmpty())
            preset.m_strOutputSpec = u"*.RPT";
        preset.m_strFileMask = source.pFileMask;
        if (preset.m_strFileMask.IsEmpty())
            preset.m_strFileMask = u"*.*";
        for (int flag : source.flags)
            preset.SetFlag(flag, true);
        presets.push_back(preset);
    }
    // A table already filled through SetStatusTable is kept; only an empty one gets the defaults.
    LoadDefaultStatusTable();
}

} // namespace

// The pointer leads into the shared table, so a change made through it shows in later lookups of
// that kind.
SFileSelectorPreset* GetFileSelectorPreset(LONG nKind)
{
    std::vector<SFileSelectorPreset>& presets = Presets();
    if (presets.empty())
        BuildFileSelectorPresets();
    for (SFileSelectorPreset& preset : presets)
        if (preset.m_nKind == nKind)
            return &preset;
    return nullptr;
}

// A null array, or one that starts with code -1, leaves the table empty, and the next
// LoadDefaultStatusTable then fills it again.
void SetStatusTable(const SFileStatusSource* pEntries)
{
    std::vector<SFileStatusEntry>& table = StatusTable();
    table.clear();
    for (const SFileStatusSource* p = pEntries; p && p->nCode != -1; ++p)
        table.push_back({p->nStringId, p->nCode, CStr(static_cast<UINT>(p->nStringId))});
}

void LoadDefaultStatusTable()
{
    if (StatusTable().empty())
        SetStatusTable(DefaultStatuses());
}

const std::vector<SFileStatusEntry>& GetStatusTable()
{
    return StatusTable();
}

// Compares whole codes, not bits: a status of 3 finds no text unless an entry has exactly the code
// 3.
CStr GetStatusText(LONG nCode)
{
    for (const SFileStatusEntry& entry : StatusTable())
        if (entry.m_nCode == nCode)
            return entry.m_strText;
    return CStr();
}

namespace {
std::vector<SConversionType>& ConversionTypes()
{
    static std::vector<SConversionType> types;
    return types;
}
} // namespace

const std::vector<SConversionType>& GetConversionTypes()
{
    return ConversionTypes();
}

bool AddConversionType(LONG nDescriptionId, LONG nMaskId, LONG nCode)
{
    std::vector<SConversionType>& types = ConversionTypes();
    // Tested before adding, so the tenth type still goes in and the eleventh is refused.
    if (types.size() >= kMaxConversionTypes)
        return false;
    types.push_back({nDescriptionId, nMaskId, nCode, CStr(static_cast<UINT>(nDescriptionId)),
                     CStr(static_cast<UINT>(nMaskId))});
    return true;
}
