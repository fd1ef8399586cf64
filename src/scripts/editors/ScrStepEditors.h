#pragma once
// The editor dialogs of the analyzer's script steps. Every one follows the
// step's Edit contract: the step pushes a snapshot when the dialog is made,
// Cancel restores it, the snapshot is dropped when the dialog goes; OK is
// disabled while an enabled field is in error; a dialog that is not
// editable shows the step with every field disabled.
//
//   14066 comment          1001 the text
//   14067 record start     1002 the set name, 1003 the interval (s),
//                          1005 + i the check box of channel i
//   14068 store recording  1002, 1005 + i, 1050 and 1054 the prompts of
//                          channels 11 and 12 (labels 1051, 1055), each
//                          enabled while its channel (1016, 1017) is on
//   14069 repeat start     1100 the count (1 to 9999)
//   14070 set servo        1200/1201 closed or controlled, 1202/1203 dose
//                          or evacuate, 1205 the target (labels 1204, 1206);
//                          direction and target only while controlled
//   14071 move elevator    1323 to 1325 lower, raise, stop; 1326 wait
//   14075 do-if start      100 always; per condition i the buttons
//                          101 + 4 i to 103 + 4 i (set, clear, ignored),
//                          enabled while always is clear
//   14076 wait             1300 to 1306 the kind, 1314/1315 the transducer,
//                          1320 minutes, 1321 seconds, 1322 the prompt,
//                          1307 pressure, 1308 timed pressure, 1309
//                          pressure time, 1310 slope time, 1312 slope
//                          (labels 1311, 1313), each enabled with its kinds
//
// A wait whose minutes exceed what the analyzer's int32 milliseconds hold
// (35,791.39) is refused like any value out of range.
#include "platform/Types.h"
#include "ui/MessageFormDlg.h"

class CScrAnlStep;
class CScrAnlRecordData;
class CScrAnlRecordingStep;
class CScrRecordDataRegistry;
class CZVBaseView;
class CZVCheckField;
struct zEvent;

enum : UINT {
    IDD_SCR_COMMENT_STEP = 14066,
    IDD_SCR_RECORD_START = 14067,
    IDD_SCR_STORE_RECORDING = 14068,
    IDD_SCR_REPEAT_START = 14069,
    IDD_SCR_SET_SERVO = 14070,
    IDD_SCR_MOVE_ELEVATOR = 14071,
    IDD_SCR_DO_IF_START = 14075,
    IDD_SCR_WAIT_STEP = 14076,
    IDC_SCR_COMMENT_TEXT = 1001,
    IDC_SCR_SET_NAME = 1002,
    IDC_SCR_INTERVAL = 1003,
    IDC_SCR_FIRST_CHANNEL = 1005,
    IDC_SCR_PROMPT11 = 1050,
    IDC_SCR_PROMPT11_LABEL = 1051,
    IDC_SCR_PROMPT12 = 1054,
    IDC_SCR_PROMPT12_LABEL = 1055,
    IDC_SCR_REPEAT_COUNT = 1100,
    IDC_SCR_SERVO_CLOSED = 1200,
    IDC_SCR_SERVO_CONTROLLED = 1201,
    IDC_SCR_SERVO_DOSE = 1202,
    IDC_SCR_SERVO_EVACUATE = 1203,
    IDC_SCR_SERVO_TARGET_LABEL = 1204,
    IDC_SCR_SERVO_TARGET = 1205,
    IDC_SCR_SERVO_TARGET_UNIT = 1206,
    IDC_SCR_ELEVATOR_LOWER = 1323,
    IDC_SCR_ELEVATOR_STOP = 1325,
    IDC_SCR_ELEVATOR_WAIT = 1326,
    IDC_SCR_WAIT_KIND = 1300,   // + the kind
    IDC_SCR_WAIT_PRESSURE = 1307,
    IDC_SCR_WAIT_TIMED_PRESSURE = 1308,
    IDC_SCR_WAIT_PRESSURE_TIME = 1309,
    IDC_SCR_WAIT_SLOPE_TIME = 1310,
    IDC_SCR_WAIT_SLOPE_LABEL = 1311,
    IDC_SCR_WAIT_SLOPE = 1312,
    IDC_SCR_WAIT_SLOPE_UNIT = 1313,
    IDC_SCR_WAIT_TRANSDUCER = 1314,   // + the transducer
    IDC_SCR_WAIT_MINUTES = 1320,
    IDC_SCR_WAIT_SECONDS = 1321,
    IDC_SCR_WAIT_PROMPT = 1322,
    IDS_SCR_NO_CHANNEL = 13324,
    IDS_SCR_SET_CLASH = 13325,
};

// The dialog of one step: the snapshot, the read-only state, the cancel.
class CScrStepDlg : public CMessageFormDlg {
public:
    CScrStepDlg(CWnd* pParent, UINT nTemplateId, CScrAnlStep& step, bool bEditable);
    ~CScrStepDlg() override;

    // Every field disabled when the step may not be edited.
    bool AttachFields() override;
    // The base's refusal while a field is in error, then Confirm.
    bool QueryOK() override;
    // The snapshot back into the step, then OnCancelled.
    bool OnCancelProcessing() override;

    CScrAnlStep& GetStep() const { return m_Step; }
    bool IsEditable() const { return m_bEditable; }

protected:
    // What the step's own dialog checks on OK; true here.
    virtual bool Confirm();
    // After the snapshot came back on Cancel; nothing here.
    virtual void OnCancelled();

private:
    CScrAnlStep& m_Step;
    bool m_bEditable;
};

// The record data's fields: the set name on nNameId and, for each channel
// id below nCount (0: all) that the analyzer records, the check box
// nFirstChannelId + id. The boxes show the channels' names.
void AddScrRecordDataFields(CZVBaseView& view, CScrAnlRecordData& data, UINT nNameId, UINT nFirstChannelId,
                            WORD nCount);

// The dialog of both recording steps (14067, 14068): the set released from
// the registry while an existing step is edited, channels 9 and 10 exclude
// each other, OK refuses an empty selection (13324) and a name another
// step records other channels under (13325) and registers the set; Cancel
// registers the step's set again.
class CScrRecordingDlg : public CScrStepDlg {
public:
    CScrRecordingDlg(CWnd* pParent, CScrAnlRecordingStep& step, CScrRecordDataRegistry* pRegistry, bool bEditable,
                     bool bNewStep);
    ~CScrRecordingDlg() override;

    int OnChannelClicked(zEvent* pEvt);

protected:
    bool Confirm() override;
    void OnCancelled() override;

private:
    CScrAnlRecordingStep& m_Recording;
    CScrRecordDataRegistry* m_pRegistry;
    bool m_bNewStep;
    WORD m_bChannel9 = 0;
    WORD m_bChannel10 = 0;
};

// Registers every analyzer step's editor with its class (start-up).
void InstallScrStepEditors();
