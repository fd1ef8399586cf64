#pragma once
// The step kinds of the degas unit's scripts (script kind 1, "Degix"): what
// each step stores, the lines it shows in the step list, the record set it
// keeps in the script's registry and the records it adds to the compiled
// degas-unit script (CScrScriptDGX).
//
//   type  step                        version  compiles to
//   0     CScrDGXCommentStep          1        nothing (one text)
//   1     CScrDGXRecordStart          1        0x7FF8, 0x7FF9, 0x7FFA
//   2     record stop                 -        0x7FFB
//   3     CScrDGXStoreRecording       1        0x7FF8, 0x7FF9, 0x7FFC
//   4     CScrDGXRepeatStart          1        0x7FF2 or 0x7FF5
//   5     repeat stop                 -        0x7FF3
//   6     CScrDGXSetServo             2        opcode 7 or 8
//   7     set valves (CScrDGXSetValvesConfig)  1  opcode 6
//   8     CScrDGXSetTemperature       1        opcode 10
//   9     CScrDGXMeasureOutgasLeak    1        0x7FF8, 0x7FF9, opcode 13
//   10    CScrDGXWait                 1        opcode 0 to 5
//
// Stored records, after the version byte, little-endian, no padding: a
// flag or selector is a u16, a value an f64, a text a CStr record, a record
// set selection its own record (version 1, the name, a u16 per channel).
//   comment          text
//   record start     selection of channels 0..10, f64 interval (s)
//   store recording  selection of channels 0..19, the labels of channels
//                    17, 19 and 18 in that order
//   repeat start     mode, count, maximum, stability kind, slope, interval,
//                    stable points (45 bytes)
//   set servo        mode, target, rate, time (min), use-rate flag (29
//                    bytes; a version-1 record ends before the flag, read 1)
//   set valves       a state per valve 0..8 (19 bytes)
//   set temperature  step flag, 6 port flags, 6 heat flags, 6 temperatures,
//                    6 ramp rates (123 bytes)
//   measure outgas   flag A, gauge flag B, duration (s), series name
//   wait             kind, minutes, seconds, prompt, comparison, target,
//                    held comparison, held target, held time, held-slope
//                    time, gauge, pressure slope, temperature, held
//                    temperature, held-temperature time, held-temperature-
//                    slope time, mantle number, temperature slope (113
//                    bytes and the prompt)
// Times travel as int32 milliseconds, truncated toward zero; a time beyond
// 2,147,483,647 ms (35,791.39 minutes) is sent as that maximum, never
// wrapped, and the editors refuse it.
// A record newer than the step's version is refused; a record that cannot
// be read leaves the step at its defaults.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "degas/unit/DegixValues.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrValveSteps.h"

class CScrScriptDGX;

// The degas unit's type ids.
enum : WORD {
    DGX_TYPE_COMMENT = 0,
    DGX_TYPE_RECORD_START = 1,
    DGX_TYPE_RECORD_STOP = 2,
    DGX_TYPE_STORE_RECORDING = 3,
    DGX_TYPE_REPEAT_START = 4,
    DGX_TYPE_REPEAT_STOP = 5,
    DGX_TYPE_SET_SERVO = 6,
    DGX_TYPE_SET_VALVES = 7,
    DGX_TYPE_SET_TEMPERATURE = 8,
    DGX_TYPE_MEASURE_OUTGAS = 9,
    DGX_TYPE_WAIT = 10,
    kDegixTypeCount = 11,
};

// Sets up script kind 1: the tag "Degix", id 1, the eleven prototypes and
// the twenty channels (start-up, once the degas unit's type is known).
void RegisterDegixScriptKind();

// The dialogs of the steps below that can be edited live in the degas
// unit's editors, which set one editor per step class at start-up (the Edit
// contract of CScrAnlStep); the seam names every such class. Each of these
// steps asks it from its Edit (EditDegixStep); without an editor the step
// does not open.
void SetDegixStepEditor(const std::type_info& stepClass, FScrStepEditor editor);
void ClearDegixStepEditors();
bool EditDegixStep(CScrAnlStep& step, CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep);

// The analyzer's comment under the degas unit's type id and texts; its
// text is a CStr record from version 1 on.
class CScrDGXCommentStep : public CScrAnlCommentStep {
public:
    static constexpr UINT IDS_NAME = 11300;
    static constexpr UINT IDS_TEXT = 11301;

    CScrDGXCommentStep();
    ~CScrDGXCommentStep() override;

    CScrAnlStep* Clone() const override;
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }
};

// The two selection steps' base: the analyzer's recording-step base over
// the record set selection of kind 1, each channel recorded under its own
// code.
class CScrDGXRecordingStep : public CScrAnlRecordingStep {
public:
    ~CScrDGXRecordingStep() override;
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }

protected:
    CScrDGXRecordingStep(WORD nChannels, const CStr& defaultName);
    CScrDGXRecordingStep(const CScrDGXRecordingStep& other);
};

class CScrDGXRecordStart : public CScrDGXRecordingStep {
public:
    static constexpr WORD kChannels = 11;
    static constexpr UINT IDS_NAME = 11303;
    static constexpr UINT IDS_DISPLAY = 11531;
    static constexpr UINT IDS_DESCRIPTION = 11532;

    CScrDGXRecordStart();
    ~CScrDGXRecordStart() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 1u + m_Data.GetSize() + 8u; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    WORD GetTypeId() const override { return DGX_TYPE_RECORD_START; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;
    bool IsRecordStart() const override { return true; }
    CScrAnlStep* CreateEndStep() const override;
    // Whether the list holds as many record starts (type 1) as record
    // stops (type 2); the order is not looked at.
    static bool ValidateInList(WORD nCount, CScrAnlStep* const* ppSteps);

    // Seconds; not a value class: the editor holds it to 0.01 to 999.99.
    double m_dInterval = 1.0;

private:
    CScrDGXRecordStart(const CScrDGXRecordStart& other);
};

class CScrDGXStoreRecording : public CScrDGXRecordingStep {
public:
    static constexpr WORD kChannels = 20;
    static constexpr WORD kLabelChannels[3] = {17, 19, 18};   // stored order
    static constexpr UINT IDS_NAME = 11304;
    static constexpr UINT IDS_DISPLAY = 11542;
    static constexpr UINT IDS_DESCRIPTION = 11543;

    CScrDGXStoreRecording();
    ~CScrDGXStoreRecording() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    WORD GetTypeId() const override { return DGX_TYPE_STORE_RECORDING; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;
    // The label of channel 17, 18 or 19; empty for any other.
    CStr GetValuePrompt(WORD nChannel) const override;

    CStr m_Label17;
    CStr m_Label18;
    CStr m_Label19;

private:
    CScrDGXStoreRecording(const CScrDGXStoreRecording& other);
};

class CScrDGXRepeatStart : public CScrAnlStep {
public:
    enum : WORD { MODE_COUNT = 0, MODE_STABLE = 1 };
    static constexpr UINT IDS_NAME = 11305;
    static constexpr UINT IDS_COUNT = 11316;
    static constexpr UINT IDS_STABLE[2] = {11317, 11318};

    CScrDGXRepeatStart();
    ~CScrDGXRepeatStart() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 45; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }
    WORD GetTypeId() const override { return DGX_TYPE_REPEAT_START; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    bool IsRepeatStart() const override { return true; }
    CScrAnlStep* CreateEndStep() const override;

    WORD m_nMode = MODE_COUNT;
    DRepeatInt m_Count;
    DRepeatInt m_Maximum;
    WORD m_nStability = 0;
    DScrDGXPressSlope m_Slope;
    DScrDGXInterval m_Interval;
    DScrDGXStablePoints m_Points;
};

class CScrDGXSetServo : public CScrAnlStep {
public:
    enum : WORD { MODE_CONTROL = 0, MODE_OFF = 1 };
    static constexpr UINT IDS_NAME = 11308;
    static constexpr UINT IDS_TARGET = 11320;
    static constexpr UINT IDS_RAMP = 11321;
    static constexpr UINT IDS_OFF = 11322;

    CScrDGXSetServo();
    ~CScrDGXSetServo() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 2; }
    DWORD GetSize() const override { return 29; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }
    WORD GetTypeId() const override { return DGX_TYPE_SET_SERVO; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;

    WORD m_nMode = MODE_CONTROL;
    DServoTarget3 m_Target;
    DEvacRate m_Rate;
    DScrDGXTimeMin m_Time;
    WORD m_nUseRate = 0;
};

// The set-valves step's configuration for the degas unit: valves 0 to 8
// named "1" to "9" on the buttons 202 + 3n (state 0), 203 + 3n (state 1)
// and 204 + 3n (state 2); template 7047 with 229 (all to 0), 230 (all to
// 1), 231 (all to 2) and 232 (copy the previous step); type id 7, record
// version 1, one u16 per valve.
class CScrDGXSetValvesConfig : public NScrSetValves::CConfig {
public:
    static constexpr UINT IDS_NAME = 11307;

    CScrDGXSetValvesConfig();
    CStr GetTypeName() const override;
    WORD GetTypeId() const override { return DGX_TYPE_SET_VALVES; }
    const std::vector<NScrSetValves::SValveControls>& GetValveTable() const override { return m_Table; }
    CStr GetValveName(int nValve) const override;
    BYTE GetRecordVersion() const override { return 1; }
    DWORD GetStateSize(const NScrSetValves::SScrState& state) const override;
    bool ReadState(std::istream& is, BYTE nVersion, NScrSetValves::SScrState& state) const override;
    bool WriteState(std::ostream& os, const NScrSetValves::SScrState& state) const override;
    // Opcode 6: the valves in state 0, then those in state 1, each list
    // ended by 255; the third list holds only 255.
    void CompileState(CScrScriptBase& builder, const std::vector<NScrSetValves::SValveControls>& table,
                      const std::vector<WORD>& valves, WORD extra) const override;

private:
    std::vector<NScrSetValves::SValveControls> m_Table;
};

class CScrDGXSetTemperature : public CScrAnlStep {
public:
    static constexpr int kPorts = 6;
    static constexpr UINT IDS_NAME = 11309;
    static constexpr UINT IDS_HEAT = 11331;
    static constexpr UINT IDS_NO_HEAT = 11332;

    CScrDGXSetTemperature();
    ~CScrDGXSetTemperature() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 123; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }
    WORD GetTypeId() const override { return DGX_TYPE_SET_TEMPERATURE; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;

    WORD m_nStepFlag = 0;
    std::array<WORD, kPorts> m_PortFlags{};
    std::array<WORD, kPorts> m_HeatFlags{};
    std::array<DTempCHeaterDegas, kPorts> m_Temperatures;
    std::array<DHeatingMantleRampRate, kPorts> m_RampRates;
};

// The measure outgas/leak step without a record set: its fields, texts and
// compilation.
class CScrDGXMeasureOutgasLeakBase : public CScrAnlStep {
public:
    static constexpr UINT IDS_NAME = 11310;
    static constexpr UINT IDS_DESCRIPTION = 11335;
    static constexpr UINT IDS_FLAG_A = 11336;

    CScrDGXMeasureOutgasLeakBase();
    ~CScrDGXMeasureOutgasLeakBase() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 1u + 2u + 2u + 8u + m_Series.GetStreamSize(); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }
    WORD GetTypeId() const override { return DGX_TYPE_MEASURE_OUTGAS; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry* pRegistry) override;
    CStr GetTypeName() const override;
    CStr GetDescription() const override;
    WORD GetPromptCount() const override { return 1; }
    CStr GetPromptText(WORD nText) const override { return nText == 0 ? m_Series : CStr(); }
    // The recorded channel: 3 with gauge flag B, else 2.
    WORD GetChannelCode() const { return m_nGaugeB != 0 ? 3 : 2; }

    WORD m_nFlagA = 0;
    WORD m_nGaugeB = 0;
    DOutgasDuration m_Duration;
    CStr m_Series;
};

// The measure outgas/leak step of a script: a record set of the one
// channel it records, under its series name.
class CScrDGXMeasureOutgasLeak : public CScrDGXMeasureOutgasLeakBase {
public:
    CScrDGXMeasureOutgasLeak();
    ~CScrDGXMeasureOutgasLeak() override;

    CScrAnlStep* Clone() const override;
    void RegisterRecordSet(CScrRecordDataRegistry* pRegistry) override;
    void ReleaseRecordSet(CScrRecordDataRegistry* pRegistry) override;
    bool IsRecordSetConsistent(CScrRecordDataRegistry* pRegistry) const override;
    CStr GetRecordSetName() const override { return m_Series; }
};

class CScrDGXWait : public CScrAnlStep {
public:
    enum : WORD {
        KIND_MINUTES = 0,
        KIND_SECONDS = 1,
        KIND_OPERATOR = 2,
        KIND_PRESSURE = 3,
        KIND_PRESSURE_SLOPE = 4,
        KIND_HELD_PRESSURE = 5,
        KIND_HELD_PRESSURE_SLOPE = 6,
        KIND_TEMPERATURE = 7,
        KIND_TEMPERATURE_SLOPE = 8,
        KIND_HELD_TEMPERATURE = 9,
        KIND_HELD_TEMPERATURE_SLOPE = 10,
        kKinds = 11,
    };
    static constexpr UINT IDS_NAME = 11302;
    static constexpr UINT IDS_KIND[kKinds] = {11351, 11350, 11352, 11353, 11354, 11355,
                                              11356, 11357, 11358, 11359, 11360};
    static constexpr UINT IDS_BELOW = 11361;
    static constexpr UINT IDS_ABOVE = 11362;
    static constexpr UINT IDS_GAUGE0 = 11363;
    static constexpr UINT IDS_GAUGE1 = 11364;

    CScrDGXWait();
    ~CScrDGXWait() override;

    void SetDefaults() override;
    DWORD GetSize() const override { return 113u + m_Prompt.GetStreamSize(); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    bool Edit(CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry, bool bNewStep) override
    {
        return EditDegixStep(*this, pParent, bEditable, pRegistry, bNewStep);
    }
    WORD GetTypeId() const override { return DGX_TYPE_WAIT; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD nFirstText, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    CStr GetDescription() const override;
    WORD GetPromptCount() const override { return 1; }
    CStr GetPromptText(WORD nText) const override { return nText == 0 ? m_Prompt : CStr(); }
    bool GetWaitSeconds(double& value) const override;
    bool GetWaitMinutes(double& value) const override;

    // The mantle number less one, truncated; 0 below 1.
    std::int32_t GetMantleIndex() const;

    WORD m_nKind = KIND_MINUTES;
    DScrDGXTimeMin m_Minutes;
    DScrDGXTimeSec m_Seconds;
    CStr m_Prompt;
    WORD m_nComparison = 0;
    DServoTarget3 m_Pressure;
    WORD m_nHeldComparison = 0;
    DServoTarget3 m_HeldPressure;
    DScrDGXTimeMin m_HeldPressureTime;
    DScrDGXTimeMin m_HeldSlopeTime;
    WORD m_nGauge = 0;
    DScrDGXPressSlope m_PressureSlope;
    DTempCHeaterDegas m_Temperature;
    DTempCHeaterDegas m_HeldTemperature;
    DScrDGXTimeMin m_HeldTemperatureTime;
    DScrDGXTimeMin m_HeldTemperatureSlopeTime;
    DScrDGXMantleNum m_Mantle;
    DScrDGXTempSlope m_TemperatureSlope;
};
