#pragma once
// The recording steps: the record start (a recording block that samples its
// channels at an interval until its record end) and the store recording (one
// sample when it runs, two of its channels typed in by the operator). Both
// keep a named set of the instrument kind's channels (CScrAnlRecordData);
// steps naming one set share one entry of the script's registry, which
// numbers the sets in the compiled script.
//
// Record data (version 1, after its version byte): the name (CStr record),
// then one u16 selection per channel id.
// Record start (version 4): the record data's record, f64 interval (s).
// Store recording (version 4): the record data's record, prompt 11 and
// prompt 12 (CStr records). Older versions are read and converted:
//   3: name CStr; [interval;] the selections; [prompts CStr]
//   2: name 64 narrow characters; [interval;] the selections; [prompts 128
//      narrow characters each]
//   1: as 2, but the selections of channels 0 to 7 and then of 9 and 10
//      (the store recording: 9 to 12); channel 8 reads 0.
#include <cstdint>
#include <vector>

#include "core/DataContainer.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "scripts/ScrAnlStep.h"

class CScrScriptBase;
class CScrRecordDataRegistry;

// Record interval, seconds; 0.01 to 999.99, default 1.
HALDEN_FORMATTED_VALUE_CLASS(DScrRecordInterval, double);

class CScrAnlRecordData : public CDataContainer {
public:
    // pInstrumentNumbers: nChannels entries, -1 for a channel neither
    // offered nor compiled (the table outlives the data).
    CScrAnlRecordData(int nKind, WORD nChannels, const std::int16_t* pInstrumentNumbers, const CStr& defaultName);
    CScrAnlRecordData(const CScrAnlRecordData& other);
    ~CScrAnlRecordData() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 1; }
    DWORD GetSize() const override { return 1u + m_Name.GetStreamSize() + 2u * DWORD(m_Selection.size()); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    int GetKind() const { return m_nKind; }
    WORD GetChannelCount() const { return WORD(m_Selection.size()); }
    // -1 past the count.
    std::int16_t GetInstrumentNumber(WORD nChannel) const;
    const CStr& GetName() const { return m_Name; }
    CStr* GetNameText() { return &m_Name; }
    void SetName(const CStr& name) { m_Name = name; }
    bool IsSelected(WORD nChannel) const { return nChannel < m_Selection.size() && m_Selection[nChannel] != 0; }
    void Select(WORD nChannel, bool bOn);
    WORD* GetSelectionValue(WORD nChannel) { return nChannel < m_Selection.size() ? &m_Selection[nChannel] : nullptr; }

    bool AnySelected() const;
    // The name and the selections of another data of the same kind and count.
    void Assign(const CScrAnlRecordData& other);
    // The name and the first values (older records).
    void SetNameAndSelection(const CStr& name, const std::vector<WORD>& values);
    // A reference to the set of this name, or the set made of the selected
    // channel ids in ascending order.
    void Register(CScrRecordDataRegistry* pRegistry) const;
    void Release(CScrRecordDataRegistry* pRegistry) const;
    // True when no set has this name or its channels are the selected ones.
    bool IsConsistent(CScrRecordDataRegistry* pRegistry) const;
    // The selected channels' names joined by ", ".
    CStr SelectedChannelsText() const;
    // The selected channels as the analyzer numbers them.
    std::vector<std::int16_t> GetInstrumentList() const;

    // 0x7FF8 with the registry's set count, 0x7FF9 with this set's number
    // and channel count (see DeclareScrRecordSet).
    void DeclareRecordSet(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry) const;
    // The declaration, then 0x7FFA with the interval in ms, the set's
    // number and the instrument list.
    void CompileRecordStart(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry, double dInterval) const;
    // The declaration, then 0x7FFC with the set's number and the list.
    void CompileStoreRecording(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry) const;

private:
    // The ids of the selected channels, ascending.
    std::vector<WORD> SelectedChannels() const;

    int m_nKind;
    const std::int16_t* m_pInstrumentNumbers;
    CStr m_DefaultName;
    CStr m_Name;
    std::vector<WORD> m_Selection;
};

// The head of the records of a step that records into the set of this name:
// 0x7FF8 with the registry's set count, 0x7FF9 with the set's number and its
// recorded channel count (0 for each without a registry or such a set).
void DeclareScrRecordSet(CScrScriptBase& builder, CScrRecordDataRegistry* pRegistry, const CStr& name);
// A reference to the set of this name, or the set made of these channel ids
// in this order.
void RegisterScrRecordSet(CScrRecordDataRegistry* pRegistry, const CStr& name, const std::vector<WORD>& channels);
void ReleaseScrRecordSet(CScrRecordDataRegistry* pRegistry, const CStr& name);
// True when no set has this name or it records these channel ids, in this
// order, and no others.
bool IsScrRecordSetConsistent(CScrRecordDataRegistry* pRegistry, const CStr& name, const std::vector<WORD>& channels);

// What the recording steps of every instrument kind share: the record data
// and the set operations over it. The older-record readers are for the
// analyzer's records, the only ones stored before version 4.
class CScrAnlRecordingStep : public CScrAnlStep {
public:
    static constexpr std::size_t kNarrowName = 64;
    static constexpr std::size_t kNarrowPrompt = 128;

    ~CScrAnlRecordingStep() override;

    bool CanEdit() const override { return true; }
    void RegisterRecordSet(CScrRecordDataRegistry* pRegistry) override { m_Data.Register(pRegistry); }
    void ReleaseRecordSet(CScrRecordDataRegistry* pRegistry) override { m_Data.Release(pRegistry); }
    bool IsRecordSetConsistent(CScrRecordDataRegistry* pRegistry) const override
    {
        return m_Data.IsConsistent(pRegistry);
    }
    CStr GetRecordSetName() const override { return m_Data.GetName(); }

    CScrAnlRecordData& GetRecordData() { return m_Data; }
    const CScrAnlRecordData& GetRecordData() const { return m_Data; }

protected:
    // nKind: the instrument kind whose channels the data selects
    // (CScrInstrumentKind).
    CScrAnlRecordingStep(int nKind, WORD nChannels, const std::int16_t* pInstrumentNumbers, const CStr& defaultName);
    CScrAnlRecordingStep(const CScrAnlRecordingStep& other);
    // An older record's name (CStr from version 3, else 64 narrow
    // characters) and selections (version 1: channels 0 to 7, then
    // nVersion1Tail channels from 9; channel 8 is 0).
    bool ReadOlderName(std::istream& is, CStr& name) const;
    bool ReadOlderSelection(std::istream& is, std::vector<WORD>& values, WORD nVersion1Tail) const;

    CScrAnlRecordData m_Data;
};

class CScrAnlRecordStart : public CScrAnlRecordingStep {
public:
    static constexpr WORD kChannels = 11;
    static constexpr UINT IDS_NAME = 13321;
    static constexpr UINT IDS_DISPLAY = 13322;
    static constexpr UINT IDS_DESCRIPTION = 13323;

    CScrAnlRecordStart();
    ~CScrAnlRecordStart() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 4; }
    DWORD GetSize() const override { return 1u + m_Data.GetSize() + 8u; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    WORD GetTypeId() const override { return TYPE_RECORD_START; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry) override;
    // Only outside every recording block.
    bool CanInsertAt(WORD nCount, CScrAnlStep* const* ppSteps, WORD nIndex) const override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;
    CStr GetReportText() const override { return GetDescription(); }
    bool IsRecordStart() const override { return true; }
    CScrAnlStep* CreateEndStep() const override;

    DScrRecordInterval m_Interval;

private:
    CScrAnlRecordStart(const CScrAnlRecordStart& other);
};

class CScrAnlStoreRecording : public CScrAnlRecordingStep {
public:
    static constexpr WORD kChannels = 13;
    static constexpr WORD kPromptChannel11 = 11;
    static constexpr WORD kPromptChannel12 = 12;
    static constexpr UINT IDS_NAME = 13326;
    static constexpr UINT IDS_DISPLAY = 13327;
    static constexpr UINT IDS_DESCRIPTION = 13328;

    CScrAnlStoreRecording();
    ~CScrAnlStoreRecording() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 4; }
    DWORD GetSize() const override
    {
        return 1u + m_Data.GetSize() + m_Prompt11.GetStreamSize() + m_Prompt12.GetStreamSize();
    }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    WORD GetTypeId() const override { return TYPE_STORE_RECORDING; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;
    CStr GetReportText() const override { return GetDescription(); }
    // Prompt 11 or 12 for those channels; empty otherwise.
    CStr GetValuePrompt(WORD nChannel) const override;

    CStr m_Prompt11;
    CStr m_Prompt12;

private:
    CScrAnlStoreRecording(const CScrAnlStoreRecording& other);
};
