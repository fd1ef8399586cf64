#pragma once
// The analyzer's simple script steps and block starts: the wait, the
// comment, the servo and elevator steps, the repeat start and the do-if
// start (whose conditions are a show-if list). Each keeps the records of
// every older version it was stored in and compiles to the analyzer's
// records (CScrScriptHalden); a builder of another instrument gets nothing.
//
// Stored records (after the step's version byte; little-endian):
//   wait (2):     u16 kind; f64 seconds, minutes, pressure time, slope time,
//                 pressure, timed pressure; u16 transducer; f64 slope;
//                 the prompt (CStr record; version 1: 128 narrow characters)
//   comment (2):  the text (CStr record; version 1: 64 narrow characters)
//   servo (1):    u16 open, u16 mode, f64 target (mmHg)
//   elevator (2): u16 action, u16 wait until done (version 1 the same)
//   repeat (1):   u16 count
//   do-if (2):    the show-if record (its version byte 1, i16 always, one
//                 i16 per condition); version 1 the two fields without the
//                 inner version byte
//
// The analyzer's wait times travel as int32 milliseconds: a stored time
// beyond 2,147,483,647 ms (35,791.39 minutes) compiles to that maximum, and
// the editor refuses it.
#include <cstdint>

#include "core/FormattedNumeric.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrShowIf.h"

// Wait time (seconds or minutes as the kind says); 0.01 to 99999.99.
HALDEN_FORMATTED_VALUE_CLASS(DScrTime, double);
// Target pressure of a wait, mmHg; 1 to 900, default 760.
HALDEN_FORMATTED_VALUE_CLASS(DScrHaldenWaitPressure, double);
// Target slope of a wait, mmHg/min; 0.000001 to 500, default 100.
HALDEN_FORMATTED_VALUE_CLASS(DScrHaldenSlope, double);
// Servo target, in the user's gas-pressure unit (mmHg stored); 0 to 1100.
HALDEN_FORMATTED_VALUE_CLASS(DScrServoTarget, double);
// Repeat count; 1 to 9999.
HALDEN_FORMATTED_VALUE_CLASS(UIScrRepeatCount, unsigned short);

// Whole milliseconds of a time in units of nFactor ms, truncated toward
// zero and held within 0 to 2,147,483,647.
std::int32_t ScrMilliseconds(double value, double nFactor);
// Whether the time fits the analyzer's int32 milliseconds.
bool ScrFitsMilliseconds(double value, double nFactor);
// A fixed field of narrow characters taken up to its first zero byte.
bool ReadScrNarrowField(std::istream& is, std::size_t nBytes, CStr& text);

class CScrAnlWaitStep : public CScrAnlStep {
public:
    enum : WORD {
        KIND_MINUTES = 0,
        KIND_SECONDS = 1,
        KIND_OPERATOR = 2,
        KIND_PRESSURE = 3,
        KIND_SLOPE = 4,
        KIND_PRESSURE_TIME = 5,
        KIND_SLOPE_TIME = 6,
    };
    static constexpr UINT IDS_NAME = 13331;
    static constexpr UINT IDS_KIND_TEXT[7] = {13333, 13332, 13334, 13335, 13336, 13337, 13338};
    static constexpr std::size_t kNarrowPrompt = 128;

    CScrAnlWaitStep();
    ~CScrAnlWaitStep() override;

    // ---- record --------------------------------------------------------------------------
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 2; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // ---- step ----------------------------------------------------------------------------
    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return TYPE_WAIT; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD nFirstPrompt, CScrRecordDataRegistry* pRegistry) override;
    CStr GetTypeName() const override;
    // The kind's text (strings 13332 to 13338); empty for another kind.
    CStr GetDisplayName() const override;
    WORD GetPromptCount() const override { return 1; }
    CStr GetPromptText(WORD nPrompt) const override;
    bool GetWaitSeconds(double& value) const override;
    bool GetWaitMinutes(double& value) const override;

    // "1000 mmHg Transducer", "10 mmHg Transducer", else empty.
    static CStr TransducerName(WORD nTransducer);
    // Whether every time of the step fits the analyzer's milliseconds.
    bool TimesFit() const;

    WORD m_nKind = KIND_MINUTES;
    DScrTime m_Seconds;
    DScrTime m_Minutes;
    DScrTime m_PressureTime;
    DScrTime m_SlopeTime;
    DScrHaldenWaitPressure m_Pressure;
    DScrHaldenWaitPressure m_TimedPressure;
    WORD m_nTransducer = 0;
    DScrHaldenSlope m_Slope;
    CStr m_Prompt;

private:
    CScrAnlWaitStep(const CScrAnlWaitStep& other);
};

// The comment step of the analyzer, and the base of every instrument kind's
// comment, which differ only in their type id, texts and record version.
class CScrAnlCommentStep : public CScrAnlStep {
public:
    static constexpr UINT IDS_NAME = 13329;
    static constexpr UINT IDS_TEXT = 13330;
    static constexpr std::size_t kNarrowText = 64;

    CScrAnlCommentStep();
    ~CScrAnlCommentStep() override;

    void SetDefaults() override { m_Text = CStr(u"REM "); }
    BYTE GetCurrentVersion() const override { return m_nVersion; }
    DWORD GetSize() const override { return 1u + m_Text.GetStreamSize(); }
    // The text: a CStr record from the wide version on, before it (the
    // analyzer's version 1) 64 narrow characters.
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return m_nTypeId; }
    CScrAnlStep* Clone() const override;
    // Nothing: the comment only documents and lends its text to its prompt.
    void Compile(CScrScriptBase&, WORD, CScrRecordDataRegistry*) override {}
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    WORD GetPromptCount() const override { return 1; }
    CStr GetPromptText(WORD nPrompt) const override { return nPrompt == 0 ? m_Text : CStr(); }

    CStr m_Text;

protected:
    // The comment of another instrument kind: its type id, the string ids of
    // its type name and of its line in the step list (the text its %1%),
    // its record version and the first version that stores the text as a
    // CStr record.
    CScrAnlCommentStep(WORD nTypeId, UINT nNameId, UINT nTextId, BYTE nVersion, BYTE nWideVersion);

private:
    WORD m_nTypeId = TYPE_COMMENT;
    UINT m_nNameId = IDS_NAME;
    UINT m_nTextId = IDS_TEXT;
    BYTE m_nVersion = 2;
    BYTE m_nWideVersion = 2;
};

class CScrAnlSetServoStep : public CScrAnlStep {
public:
    static constexpr UINT IDS_NAME = 13340;
    static constexpr UINT IDS_CONTROLLED = 13341;
    static constexpr UINT IDS_CLOSED = 13342;

    CScrAnlSetServoStep();
    ~CScrAnlSetServoStep() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 1; }
    DWORD GetSize() const override { return 13; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return TYPE_SET_SERVO; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    // 13342 "Close" while closed; else 13341 "Open", the mode word, the
    // target and the user's pressure unit.
    CStr GetDescription() const override;
    // "<type name>: " and the description.
    CStr GetReportText() const override;

    WORD m_nOpen = 1;
    WORD m_nMode = 0;
    DScrServoTarget m_Target;
};

class CScrAnlMoveElevatorStep : public CScrAnlStep {
public:
    static constexpr UINT IDS_NAME = 13355;
    static constexpr UINT IDS_ACTION = 13356;

    CScrAnlMoveElevatorStep();
    ~CScrAnlMoveElevatorStep() override;

    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 2; }
    DWORD GetSize() const override { return 5; }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return TYPE_MOVE_ELEVATOR; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    CStr GetDescription() const override;
    CStr GetReportText() const override;

    // "Lower", "Raise" or "Stop".
    CStr GetActionWord() const;

    WORD m_nAction = 2;
    WORD m_nWaitUntilDone = 1;
};

class CScrAnlRepeatStart : public CScrAnlStep {
public:
    static constexpr UINT IDS_NAME = 13317;
    static constexpr UINT IDS_TEXT = 13318;

    CScrAnlRepeatStart();
    ~CScrAnlRepeatStart() override;

    void SetDefaults() override { m_Count = UIScrRepeatCount(); }
    BYTE GetCurrentVersion() const override { return 1; }
    DWORD GetSize() const override { return 3; }
    WORD ReadData(std::istream& is) override { return m_Count.ReadData(is) ? 1 : 0; }
    WORD WriteData(std::ostream& os) override { return m_Count.WriteData(os) ? 1 : 0; }

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return TYPE_REPEAT_START; }
    CScrAnlStep* Clone() const override;
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    bool IsRepeatStart() const override { return true; }
    CScrAnlStep* CreateEndStep() const override;

    UIScrRepeatCount m_Count;
};

// A do-if block's start: its body runs only while the analyzer finds its
// conditions met. The six parameters come from the instrument's own class
// and are not stored.
class CScrAnlDoIfStart : public CScrAnlStep, public CScrShowIfBase {
public:
    static constexpr UINT IDS_NAME = 5670;
    static constexpr UINT IDS_KIND_WORD = 5671;   // + the condition's kind
    static constexpr UINT IDS_ALWAYS = 5674;

    ~CScrAnlDoIfStart() override;

    void SetDefaults() override { GetConditions().SetDefaults(); }
    BYTE GetCurrentVersion() const override { return 2; }
    DWORD GetSize() const override { return 1u + GetConditions().GetSize(); }
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    bool CanEdit() const override { return true; }
    WORD GetTypeId() const override { return m_nTypeId; }
    // Only outside every do-if block.
    bool CanInsertAt(WORD nCount, CScrAnlStep* const* ppSteps, WORD nIndex) const override;
    CStr GetTypeName() const override;
    CStr GetDisplayName() const override;
    CStr GetDescription() const override;
    CStr GetReportText() const override { return GetDescription(); }
    bool IsDoIfStart() const override { return true; }
    CScrShowIfBase* GetShowIfConditions() override { return this; }
    CScrAnlStep* CreateEndStep() const override;

    UINT GetDialogId() const { return m_nDialogId; }
    UINT GetAlwaysControl() const { return m_nAlwaysControl; }
    UINT GetFirstConditionControl() const { return m_nFirstConditionControl; }
    // String name base + i.
    CStr GetConditionName(WORD nCondition) const;

protected:
    CScrAnlDoIfStart(WORD nTypeId, WORD nEndTypeId, UINT nNameBase, UINT nDialogId, UINT nAlwaysControl,
                     UINT nFirstConditionControl, int nKind, WORD nConditions);
    CScrAnlDoIfStart(const CScrAnlDoIfStart& other);

private:
    // The kind word of a condition's state.
    static CStr KindWord(short state);

    WORD m_nTypeId;
    WORD m_nEndTypeId;
    UINT m_nNameBase;
    UINT m_nDialogId;
    UINT m_nAlwaysControl;
    UINT m_nFirstConditionControl;
};

// The analyzer's do-if start: one condition; makes the analyzer's show-if
// count 1.
class CScrAnlDoIfStartHx : public CScrAnlDoIfStart {
public:
    CScrAnlDoIfStartHx();
    ~CScrAnlDoIfStartHx() override;
    CScrAnlStep* Clone() const override;
    // Record 0x7FF6 with two int32 slots: slot i is 2 while always, else
    // condition i's kind.
    void Compile(CScrScriptBase& builder, WORD, CScrRecordDataRegistry*) override;

private:
    CScrAnlDoIfStartHx(const CScrAnlDoIfStartHx& other) = default;
};
