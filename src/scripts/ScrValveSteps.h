#pragma once
// The two valve steps of a script: set-valves puts every valve of the
// instrument into a requested state at once; select-valve makes the
// instrument select one valve, chosen by the operator at run time from an
// allowed set unless the step fixes it.
//
// Both steps are generic: the valves, their names, the control ids of their
// editors, the type id and the stored and compiled records come from a
// configuration that every clone of a prototype shares.
//
// Stored records (after the step's version byte; little-endian):
//   set valves (2):   u16 state per valve (table order), u16 extra state
//   set valves (1):   u16 state per valve, 0 and 1 meaning the opposite of
//                     today; no extra state (read only)
//   select valve (1): the prompt text (CStr record), u16 flag per valve,
//                     u16 fixed-valve flag
// The number of valve fields is the configuration's valve count; it is not
// stored.
#include <memory>
#include <vector>

#include "scripts/ScrAnlStep.h"

// "1" to "17" for the analyzer's valve indexes 0 to 16; empty text for any
// other index.
CStr GetHaldenValveName(int nValve);

namespace NScrSetValves {

enum EValveState : WORD { CLOSE = 0, OPEN = 1, UNCHANGED = 2, NO_EXTRA = 3 };

struct SValveControls {
    std::int32_t nValve;
    int nButton[3];   // the buttons of the states 0, 1 and 2
};

struct SScrState {
    std::vector<WORD> valves;
    WORD extra = UNCHANGED;
};

class CConfig {
public:
    virtual ~CConfig();
    virtual CStr GetTypeName() const;
    virtual CStr GetExtraName() const;
    virtual WORD GetTypeId() const = 0;
    virtual const std::vector<SValveControls>& GetValveTable() const = 0;
    virtual CStr GetValveName(int nValve) const = 0;
    virtual BYTE GetRecordVersion() const = 0;
    virtual DWORD GetStateSize(const SScrState& state) const;
    virtual bool ReadState(std::istream& is, BYTE nVersion, SScrState& state) const;
    virtual bool WriteState(std::ostream& os, const SScrState& state) const;
    virtual void CompileState(CScrScriptBase& builder, const std::vector<SValveControls>& table,
                              const std::vector<WORD>& valves, WORD extra) const = 0;

    // The editor: template, extra-item buttons (-1 without an extra item)
    // and the buttons all open, all unchanged, all closed, copy previous.
    int nDialogId = -1;
    int nExtraButton[3] = {-1, -1, -1};
    int nAllOpen = -1;
    int nAllUnchanged = -1;
    int nAllClosed = -1;
    int nCopyPrevious = -1;
};

class CStep;
// The set-valves editor (registered by the editors library): edits the
// step's state; pPrevious is the state of the set-valves step before it in
// the script, or none. True on OK.
using FEditor = bool (*)(CStep& step, CWnd* pParent, bool bEditable, const SScrState* pPrevious);
void SetEditor(FEditor editor);

class CStep : public CScrAnlStep {
public:
    explicit CStep(std::shared_ptr<const CConfig> config);
    ~CStep() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return m_Config->GetRecordVersion(); }
    DWORD GetSize() const override { return 1 + m_Config->GetStateSize(m_State); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return m_Config->GetTypeId(); }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    bool CanInsertAt(WORD, CScrAnlStep* const*, WORD) const override { return true; }
    bool EditInList(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep,
                    CScrAnlStep* const* ppSteps, WORD nIndex) override;
    CStr GetTypeName() const override { return m_Config->GetTypeName(); }
    CStr GetDescription() const override;
    CStr GetReportText() const override { return GetDescription(); }

    // The state of the nearest step of this type before nIndex, when that
    // step is a set-valves step; none otherwise (also without a list).
    static std::shared_ptr<const SScrState> FindPreviousState(const CConfig& config, CScrAnlStep* const* ppSteps,
                                                              WORD nIndex);

    const CConfig& GetConfig() const { return *m_Config; }
    SScrState m_State;

private:
    std::shared_ptr<const CConfig> m_Config;
};

CStep* CreateSetValvesStep(CConfig* pConfig);

} // namespace NScrSetValves

// The analyzer's set-valves configuration: 17 valves on the buttons
// 1491 + 3v to 1493 + 3v, the extra item on 1542 to 1544, template 14072,
// type id 8, record version 2.
class CScrAnlSetValvesConfig : public NScrSetValves::CConfig {
public:
    CScrAnlSetValvesConfig();
    WORD GetTypeId() const override { return CScrAnlStep::TYPE_SET_VALVES; }
    const std::vector<NScrSetValves::SValveControls>& GetValveTable() const override { return m_Table; }
    CStr GetValveName(int nValve) const override { return GetHaldenValveName(nValve); }
    BYTE GetRecordVersion() const override { return 2; }
    void CompileState(CScrScriptBase& builder, const std::vector<NScrSetValves::SValveControls>& table,
                      const std::vector<WORD>& valves, WORD extra) const override;

private:
    std::vector<NScrSetValves::SValveControls> m_Table;
};

namespace NScrSelectValve {

struct SValveControl {
    std::int32_t nValve;
    int nRadio;
};

struct SData {
    std::vector<WORD> flags;
    WORD fixed = 0;
    CStr prompt;
};

class CConfig {
public:
    virtual ~CConfig();
    virtual CStr GetTypeName() const;
    virtual WORD GetTypeId() const = 0;
    virtual const std::vector<SValveControl>& GetValveTable() const = 0;
    virtual CStr GetValveName(int nValve) const = 0;
    virtual BYTE GetRecordVersion() const = 0;
    virtual DWORD GetDataSize(const SData& data) const;
    virtual bool ReadData(std::istream& is, BYTE nVersion, SData& data) const;
    virtual bool WriteData(std::ostream& os, const SData& data) const;
    virtual void Compile(CScrScriptBase& builder, WORD fixed) const = 0;

    int nDialogId = -1;
    int nPromptDialogId = -1;
    int nPromptControl = -1;
    int nFixedControl = -1;
};

class CStep;
// The select-valve editor and the run's value prompt (both registered by
// the editors library). The prompt is made for the step's valve flags and
// text, with the run's title and the run's sample (none = no sample).
using FEditor = bool (*)(CStep& step, CWnd* pParent, bool bEditable);
using FPromptFactory = void* (*)(const CStep& step, const CStr& title, void* pSample);
void SetEditor(FEditor editor);
void SetPromptFactory(FPromptFactory factory);

class CStep : public CScrAnlStep {
public:
    static constexpr std::size_t kMaxPrompt = 128;

    explicit CStep(std::shared_ptr<const CConfig> config);
    ~CStep() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return m_Config->GetRecordVersion(); }
    DWORD GetSize() const override { return 1 + m_Config->GetDataSize(m_Data); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return m_Config->GetTypeId(); }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    bool CanInsertAt(WORD, CScrAnlStep* const*, WORD) const override { return true; }
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override;
    CStr GetTypeName() const override { return m_Config->GetTypeName(); }
    CStr GetDescription() const override;
    CStr GetReportText() const override { return GetDescription(); }
    CStr GetValuePrompt(WORD) const override { return m_Data.prompt; }
    void* CreateValuePrompt(WORD nChannel, const CStr& title, void* pSample) override;

    const CConfig& GetConfig() const { return *m_Config; }
    SData m_Data;

private:
    std::shared_ptr<const CConfig> m_Config;
};

CStep* CreateSelectValveStep(CConfig* pConfig);

// The first position of the valve table whose flag is set, or -1.
int FirstAllowedPosition(const std::vector<WORD>& flags);
// The sample-information text with each '#' replaced by the name of the
// valve that the prompt's value (the valve index) names: the value plus one
// half, truncated toward zero; "???" when that valve has no name.
CStr ReplaceValveMark(const CStr& text, const CConfig& config, double value);

} // namespace NScrSelectValve

// The analyzer's select-valve configuration: 17 valves on the radio
// controls 1001 to 1017, templates 14073 (editor) and 14074 (value prompt),
// prompt text 1018, fixed-valve box 1000, type id 12, record version 1.
class CScrAnlSelectValveConfig : public NScrSelectValve::CConfig {
public:
    CScrAnlSelectValveConfig();
    WORD GetTypeId() const override { return CScrAnlStep::TYPE_SELECT_VALVE; }
    const std::vector<NScrSelectValve::SValveControl>& GetValveTable() const override { return m_Table; }
    CStr GetValveName(int nValve) const override { return GetHaldenValveName(nValve); }
    BYTE GetRecordVersion() const override { return 1; }
    void Compile(CScrScriptBase& builder, WORD fixed) const override;

private:
    std::vector<NScrSelectValve::SValveControl> m_Table;
};
