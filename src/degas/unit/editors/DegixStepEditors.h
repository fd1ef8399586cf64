#pragma once
// The editors of the degas unit's script steps, one modal form each, opened
// by the step's Edit. The fields change the step in place; Cancel gives the
// step back as it was at opening (its snapshot, or for the two recording
// steps their kept copy); a form opened for a step that may not be edited
// shows it with every field and OK disabled, so it can only be cancelled.
//
//   7030 comment          163 the text
//   7044 record start     179 the series, 181..191 channels 0..10, 180 the
//                         interval (s), 201 clears every channel
//   7045 store recording  179, 181..191, 192..194 channels 17..19, 195..197
//                         their labels (each enabled with its channel), 201
//   7043 repeat start     152/153 count or until stable, 154 count, 155
//                         maximum, 164/165 stability kind, 156 slope, 159
//                         interval, 162 points
//   7046 set servo        168/169 control or off, 170 target, 284 use a
//                         rate, 174 rate and 177 time (mode 0 with 284)
//   7047 set valves       the scripts' set-valves form (CScrDGXSetValvesConfig)
//   7048 set temperature  per port i: 100+i port, 106+i heat, 118+i ramp,
//                         136+i temperature (both flags set); 148 step flag;
//                         149 all ports, 150 no ports, 151 all ports unheated
//   7049 measure outgas   179 series, 233 flag A, 234 gauge B, 235 duration
//   7041 wait             236..246 the kind and its parameters 247..283
//
// A time in minutes is refused above 35,791.39, the most the unit's 32-bit
// milliseconds hold.
//
// The series steps (record start, store recording, measure outgas/leak)
// release their series while the form is open unless the step is being
// inserted; OK refuses an empty channel choice (11260) and a name whose
// series records other channels (11261), then registers the series.
#include <memory>
#include <vector>

#include "core/FormattedNumeric.h"
#include "scripts/editors/ScrStepEditors.h"
#include "ui/ActionField.h"

class CScrDGXCommentStep;
class CScrDGXMeasureOutgasLeak;
class CScrDGXMeasureOutgasLeakBase;
class CScrDGXRecordStart;
class CScrDGXRecordingStep;
class CScrDGXRepeatStart;
class CScrDGXSetServo;
class CScrDGXSetTemperature;
class CScrDGXStoreRecording;
class CScrDGXWait;
class CZVCheckField;
class CZVRadioField;

enum : UINT {
    IDD_DGX_COMMENT = 7030,
    IDD_DGX_WAIT = 7041,
    IDD_DGX_REPEAT_START = 7043,
    IDD_DGX_RECORD_START = 7044,
    IDD_DGX_STORE_RECORDING = 7045,
    IDD_DGX_SET_SERVO = 7046,
    IDD_DGX_SET_VALVES = 7047,
    IDD_DGX_SET_TEMPERATURE = 7048,
    IDD_DGX_MEASURE_OUTGAS = 7049,
    IDS_DGX_NO_CHANNEL = 11260,
    IDS_DGX_SERIES_CLASH = 11261,
};

// The common form: read-only mode keeps OK disabled for good.
class CScrDGXStepEditor : public CScrStepDlg {
public:
    CScrDGXStepEditor(CWnd* pParent, UINT nTemplateId, CScrAnlStep& step, bool bEditable);
    ~CScrDGXStepEditor() override;
    bool AttachFields() override;

protected:
    // A numeric field of a step value with its companions.
    void AddNumeric(UINT nID, TFormattedNumeric<double>* pValue, int nCompanion1 = 0, int nCompanion2 = 0);
    CZVField* Field(UINT nID) { return FindField(nID); }
    // The rule, kept as long as the form.
    template <class TRule>
    std::shared_ptr<TRule> Own(std::shared_ptr<TRule> pRule)
    {
        m_Rules.push_back(pRule);
        return pRule;
    }

private:
    std::vector<std::shared_ptr<NZVActionField::SEnableIf>> m_Rules;
};

class CScrDGXCommentStepEditor : public CScrDGXStepEditor {
public:
    enum : UINT { IDC_TEXT = 163 };
    CScrDGXCommentStepEditor(CWnd* pParent, CScrDGXCommentStep& step, bool bEditable);
};

// What the two recording editors share: the kept copy, the series checks
// and the clear button.
class CScrDGXRecordingEditor : public CScrDGXStepEditor {
public:
    enum : UINT { IDC_NAME = 179, IDC_FIRST_CHANNEL = 181, IDC_CLEAR = 201 };
    ~CScrDGXRecordingEditor() override;

protected:
    CScrDGXRecordingEditor(CWnd* pParent, UINT nTemplateId, CScrDGXRecordingStep& step,
                           std::unique_ptr<CScrDGXRecordingStep> pKept, bool bEditable,
                           CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping);
    bool Confirm() override;
    void OnCancelled() override;
    // The kept copy's settings back into the step.
    virtual void AssignKept() = 0;
    int OnClear(zEvent* pEvent);

    CScrDGXRecordingStep& m_Recording;
    std::unique_ptr<CScrDGXRecordingStep> m_pKept;
    CScrRecordDataRegistry* m_pRegistry;
    bool m_bNoSeriesBookkeeping;
};

class CScrDGXRecordStartEdit : public CScrDGXRecordingEditor {
public:
    enum : UINT { IDC_INTERVAL = 180 };
    CScrDGXRecordStartEdit(CWnd* pParent, CScrDGXRecordStart& step, bool bEditable,
                           CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping);

protected:
    void AssignKept() override;
};

class CScrDGXStoreRecordingEdit : public CScrDGXRecordingEditor {
public:
    enum : UINT { IDC_CHANNEL17 = 192, IDC_LABEL17 = 195, IDC_LABEL_TEXT17 = 198 };
    CScrDGXStoreRecordingEdit(CWnd* pParent, CScrDGXStoreRecording& step, bool bEditable,
                              CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping);

protected:
    void AssignKept() override;
};

class CScrDGXRepeatStartEditor : public CScrDGXStepEditor {
public:
    enum : UINT {
        IDC_COUNT_MODE = 152,
        IDC_STABLE_MODE = 153,
        IDC_COUNT = 154,
        IDC_MAXIMUM = 155,
        IDC_SLOPE = 156,
        IDC_INTERVAL = 159,
        IDC_POINTS = 162,
        IDC_STABILITY = 164,
    };
    CScrDGXRepeatStartEditor(CWnd* pParent, CScrDGXRepeatStart& step, bool bEditable);
};

class CScrDGXSetServoEditor : public CScrDGXStepEditor {
public:
    enum : UINT {
        IDC_CONTROL = 168,
        IDC_OFF = 169,
        IDC_TARGET = 170,
        IDC_RATE = 174,
        IDC_TIME = 177,
        IDC_USE_RATE = 284,
    };
    // Enabled while the mode is 0 and the check box is checked.
    struct SEnableIfControlled : public NZVActionField::SEnableIf {
        SEnableIfControlled(CZVRadioField* pMode, CZVCheckField* pCheck) : m_pMode(pMode), m_pCheck(pCheck) {}
        int Evaluate() override;
        CZVRadioField* m_pMode;
        CZVCheckField* m_pCheck;
    };
    CScrDGXSetServoEditor(CWnd* pParent, CScrDGXSetServo& step, bool bEditable);
};

class CScrDGXSetTemperatureEditor : public CScrDGXStepEditor {
public:
    enum : UINT {
        IDC_PORT = 100,
        IDC_HEAT = 106,
        IDC_RAMP = 118,
        IDC_TEMPERATURE = 136,
        IDC_STEP_FLAG = 148,
        IDC_ALL_PORTS = 149,
        IDC_NO_PORTS = 150,
        IDC_ALL_UNHEATED = 151,
    };
    // Enabled while both check boxes are checked.
    struct SEnableIfBothChecked : public NZVActionField::SEnableIf {
        SEnableIfBothChecked(CZVCheckField* pFirst, CZVCheckField* pSecond) : m_pFirst(pFirst), m_pSecond(pSecond) {}
        int Evaluate() override;
        CZVCheckField* m_pFirst;
        CZVCheckField* m_pSecond;
    };
    CScrDGXSetTemperatureEditor(CWnd* pParent, CScrDGXSetTemperature& step, bool bEditable);

private:
    int OnAllPorts(zEvent*);
    int OnNoPorts(zEvent*);
    int OnAllUnheated(zEvent*);
    void SetFlags(int nPort, int nHeat);

    CScrDGXSetTemperature& m_Temperature;
};

class CScrDGXMeasureOutgasLeakBaseEditor : public CScrDGXStepEditor {
public:
    enum : UINT { IDC_SERIES = 179, IDC_FLAG_A = 233, IDC_GAUGE_B = 234, IDC_DURATION = 235 };
    CScrDGXMeasureOutgasLeakBaseEditor(CWnd* pParent, CScrDGXMeasureOutgasLeakBase& step, bool bEditable);
};

class CScrDGXMeasureOutgasLeakEditor : public CScrDGXMeasureOutgasLeakBaseEditor {
public:
    CScrDGXMeasureOutgasLeakEditor(CWnd* pParent, CScrDGXMeasureOutgasLeak& step, bool bEditable,
                                   CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping);

protected:
    bool Confirm() override;
    void OnCancelled() override;

private:
    CScrDGXMeasureOutgasLeak& m_Outgas;
    CScrRecordDataRegistry* m_pRegistry;
    bool m_bNoSeriesBookkeeping;
};

class CScrDGXWaitEditor : public CScrDGXStepEditor {
public:
    enum : UINT {
        IDC_KIND = 236,   // + the kind
        IDC_MINUTES = 247,
        IDC_SECONDS = 249,
        IDC_PROMPT = 251,
        IDC_COMPARISON = 252,
        IDC_PRESSURE = 254,
        IDC_HELD_COMPARISON = 256,
        IDC_HELD_PRESSURE = 258,
        IDC_HELD_PRESSURE_TIME = 260,
        IDC_HELD_SLOPE_TIME = 262,
        IDC_GAUGE = 264,
        IDC_PRESSURE_SLOPE = 267,
        IDC_TEMPERATURE = 269,
        IDC_HELD_TEMPERATURE = 271,
        IDC_HELD_TEMPERATURE_TIME = 273,
        IDC_HELD_TEMPERATURE_SLOPE_TIME = 276,
        IDC_MANTLE = 278,
        IDC_TEMPERATURE_SLOPE = 281,
    };
    // Enabled while the kind is one of the listed ones.
    struct SEnableIfWaitType : public NZVActionField::SEnableIf {
        SEnableIfWaitType(CZVRadioField* pKind, std::vector<int> kinds) : m_pKind(pKind), m_Kinds(std::move(kinds)) {}
        int Evaluate() override;
        CZVRadioField* m_pKind;
        std::vector<int> m_Kinds;
    };
    CScrDGXWaitEditor(CWnd* pParent, CScrDGXWait& step, bool bEditable);
};
