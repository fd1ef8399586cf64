/*
 * Builds the modal dialogs that each edit one script step, and registers them by step class.
 * RunStepDialog casts the step to its class, constructs the dialog, whose constructor adds the
 * fields, and runs it. The fields point at the step's own members, so edits land in the step and
 * not in a copy; the snapshot pushed by CScrStepDlg is what lets Cancel undo them. The recording
 * dialogs also share a registry of record sets: an existing step's set is taken out on opening,
 * and goes back in on an accepted OK or, if it still fits, on Cancel.
 */
#include "scripts/editors/ScrStepEditors.h"

#include <memory>

#include "core/Event.h"
#include "core/Logger.h"
#include "scripts/ScrAnlRecordSteps.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "scripts/editors/ScrScriptSubedit.h"
#include "scripts/editors/ScrValveEditors.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr int kCommentLength = 1024;
constexpr int kPromptLength = 127;
constexpr int kSetNameLength = 63;
constexpr DWORD kPromptFilter = EDIT_MULTILINE_TEXT;
// The prompts of a stored recording may stay blank, hence EDIT_EMPTY_ALLOWED; the set name is made
// without that flag.
constexpr DWORD kValuePromptFilter = EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED;
// The longest wait the analyzer's int32 milliseconds hold, in minutes.
constexpr double kMaxWaitMinutes = 35791.39;
// Channel ids double as offsets from IDC_SCR_FIRST_CHANNEL, so the boxes of 9 and 10 are controls
// 1014 and 1015.
constexpr WORD kChannel9 = 9;
constexpr WORD kChannel10 = 10;

// A radio group over a value whose "other" values all mean its last button
// (the servo's open and mode, the elevator's stop, a condition ignored).
template <class T>
class CLastMeansOtherRadioData : public CZVRadioField::CRadioData {
public:
    // nLast is the zero-based index of the last button, not its control id.
    CLastMeansOtherRadioData(T* pValue, int nLast) : m_pValue(pValue), m_nLast(nLast) {}
    void SetIndex(int nIndex) override { *m_pValue = static_cast<T>(nIndex); }
    int GetIndex() const override
    {
        const int value = static_cast<int>(*m_pValue);
        // With three buttons m_nLast is 2: values 0 and 1 map to themselves, while 2, 7 or -1 all
        // show the last button. The lookup leaves the stored value as it is; only SetIndex writes
        // it.
        return value >= 0 && value < m_nLast ? value : m_nLast;
    }

private:
    T* m_pValue;
    int m_nLast;
};

template <class T>
CZVRadioField* MakeRadio(CZVBaseView& view, int nFirst, int nLast, T* pValue)
{
    // The ids of a group must be consecutive, because the last index is taken as their difference:
    // 1323 to 1325 gives 2.
    auto* pRadio =
        new CZVRadioField(nFirst, nLast, std::make_shared<CLastMeansOtherRadioData<T>>(pValue, nLast - nFirst));
    view.AddField(pRadio);
    return pRadio;
}

template <class T>
CZVNumericEditField<T>* MakeNumeric(CZVBaseView& view, UINT nID, TFormattedNumeric<T>* pValue, int nLabel1 = 0,
                                    int nLabel2 = 0)
{
    auto* pField = new CZVNumericEditField<T>(nID, pValue, nLabel1, nLabel2);
    view.AddField(pField);
    return pField;
}

CZVTextEditField* MakeText(CZVBaseView& view, UINT nID, CStr* pText, int nMax, DWORD dwFlags, int nLabel = 0)
{
    auto* pField = new CZVTextEditField(nID, pText, nMax, dwFlags, nLabel, 0);
    view.AddField(pField);
    return pField;
}

} // namespace

// ---- the common dialog -------------------------------------------------------------------------------------

CScrStepDlg::CScrStepDlg(CWnd* pParent, UINT nTemplateId, CScrAnlStep& step, bool bEditable)
    : CMessageFormDlg(pParent, nTemplateId), m_Step(step), m_bEditable(bEditable)
{
    // Pushed in the base constructor, before a derived constructor adds fields or changes the
    // step, so that Cancel returns to the state before the dialog. The step is held by reference
    // and must outlive the dialog.
    m_Step.PushSnapshot();
}

// Balances the push on every way out, whether the dialog ended with OK or Cancel.
CScrStepDlg::~CScrStepDlg() { m_Step.DropSnapshot(); }

bool CScrStepDlg::AttachFields()
{
    // The base attaches first, so that the disabling below has the last word over what attaching
    // sets. OK and Cancel stay usable, otherwise a read-only dialog could not be closed through
    // them.
    const bool result = CMessageFormDlg::AttachFields();
    if (!m_bEditable)
        for (int i = 0; i < GetFieldCount(); ++i) {
            CZVField* pField = GetFieldAt(i);
            if (pField != nullptr && pField != GetOKField() && pField != GetCancelField())
                pField->Enable(false);
        }
    return result;
}

// Confirm runs only once the base has accepted the fields, so an override can rely on that. It may
// have side effects, such as registering a record set, and so must not run first.
bool CScrStepDlg::QueryOK() { return CMessageFormDlg::QueryOK() && Confirm(); }

bool CScrStepDlg::OnCancelProcessing()
{
    if (!CMessageFormDlg::OnCancelProcessing())
        return false;
    // Reached only if the base agrees to cancel; a refused cancel keeps the edits. The restore
    // precedes OnCancelled because overrides read the step's old values there.
    m_Step.RestoreSnapshot();
    OnCancelled();
    return true;
}

bool CScrStepDlg::Confirm() { return true; }

void CScrStepDlg::OnCancelled() {}

// ---- the steps' dialogs ------------------------------------------------------------------------------------

namespace {

// The step dialogs share one constructor signature, since RunStepDialog passes the same five
// arguments to each; those that need no registry or new-step flag leave these parameters unnamed.
class CCommentDlg : public CScrStepDlg {
public:
    CCommentDlg(CWnd* pParent, CScrAnlCommentStep& step, CScrRecordDataRegistry*, bool bEditable, bool)
        : CScrStepDlg(pParent, IDD_SCR_COMMENT_STEP, step, bEditable)
    {
        MakeText(*this, IDC_SCR_COMMENT_TEXT, &step.m_Text, kCommentLength, kPromptFilter);
    }
};

class CRepeatDlg : public CScrStepDlg {
public:
    CRepeatDlg(CWnd* pParent, CScrAnlRepeatStart& step, CScrRecordDataRegistry*, bool bEditable, bool)
        : CScrStepDlg(pParent, IDD_SCR_REPEAT_START, step, bEditable)
    {
        MakeNumeric<unsigned short>(*this, IDC_SCR_REPEAT_COUNT, &step.m_Count);
    }
};

class CServoDlg : public CScrStepDlg {
public:
    CServoDlg(CWnd* pParent, CScrAnlSetServoStep& step, CScrRecordDataRegistry*, bool bEditable, bool)
        : CScrStepDlg(pParent, IDD_SCR_SET_SERVO, step, bEditable)
    {
        // Two buttons give a last index of 1, so any stored value other than 0 shows as
        // controlled.
        CZVRadioField* pOpen = MakeRadio(*this, IDC_SCR_SERVO_CLOSED, IDC_SCR_SERVO_CONTROLLED, &step.m_nOpen);
        CZVRadioField* pMode = MakeRadio(*this, IDC_SCR_SERVO_DOSE, IDC_SCR_SERVO_EVACUATE, &step.m_nMode);
        auto* pTarget = MakeNumeric<double>(*this, IDC_SCR_SERVO_TARGET, &step.m_Target, IDC_SCR_SERVO_TARGET_LABEL,
                                            IDC_SCR_SERVO_TARGET_UNIT);
        // Both links hang on the first group: choosing closed disables the direction and the
        // target together.
        pOpen->EnableWhenChecked(pMode, IDC_SCR_SERVO_CONTROLLED);
        pOpen->EnableWhenChecked(pTarget, IDC_SCR_SERVO_CONTROLLED);
    }
};

class CElevatorDlg : public CScrStepDlg {
public:
    CElevatorDlg(CWnd* pParent, CScrAnlMoveElevatorStep& step, CScrRecordDataRegistry*, bool bEditable, bool)
        : CScrStepDlg(pParent, IDD_SCR_MOVE_ELEVATOR, step, bEditable)
    {
        MakeRadio(*this, IDC_SCR_ELEVATOR_LOWER, IDC_SCR_ELEVATOR_STOP, &step.m_nAction);
        AddField(new CZVCheckField(IDC_SCR_ELEVATOR_WAIT, &step.m_nWaitUntilDone));
    }
};

// The dialog id, control ids and number of conditions all come from the step, so the class itself
// is tied to no particular template.
class CDoIfDlg : public CScrStepDlg {
public:
    CDoIfDlg(CWnd* pParent, CScrAnlDoIfStart& step, CScrRecordDataRegistry*, bool bEditable, bool)
        : CScrStepDlg(pParent, step.GetDialogId(), step, bEditable)
    {
        CScrShowIfData& conditions = step.GetConditions();
        auto* pAlways = new CZVCheckField(step.GetAlwaysControl(), conditions.GetAlwaysFlagValue());
        AddField(pAlways);
        for (WORD i = 0; i < conditions.GetConditionCount(); ++i) {
            // Each condition takes three buttons but ids advance by four, leaving one id between
            // groups. With a first control of 101, condition 0 uses 101 to 103 and condition 1
            // uses 105 to 107.
            const int nFirst = int(step.GetFirstConditionControl()) + 4 * i;
            CZVRadioField* pState = MakeRadio(*this, nFirst, nFirst + 2, conditions.GetStateValue(i));
            pAlways->EnableWhenUnchecked(pState);
        }
    }
};

// Every value a wait can need has its own field here, and the kind group decides which are
// enabled. The minute limit follows from int32 milliseconds: 35791.39 * 60000 = 2147483400 still
// fits below 2147483647, while 35791.40 would give 2147484000 and overflow.
class CWaitDlg : public CScrStepDlg {
public:
    CWaitDlg(CWnd* pParent, CScrAnlWaitStep& step, CScrRecordDataRegistry*, bool bEditable, bool)
        : CScrStepDlg(pParent, IDD_SCR_WAIT_STEP, step, bEditable)
    {
        // Turns a kind into the id of its radio button. This holds only while the kind constants
        // and the button ids run in the same order without gaps.
        const auto kind = [](WORD nKind) { return int(IDC_SCR_WAIT_KIND + nKind); };
        // This group is bound straight to m_nKind, so an unknown kind is not mapped to the last
        // button as MakeRadio would do.
        auto* pKind = new CZVRadioField(kind(CScrAnlWaitStep::KIND_MINUTES), kind(CScrAnlWaitStep::KIND_SLOPE_TIME),
                                        &step.m_nKind);
        AddField(pKind);
        CZVRadioField* pTransducer =
            MakeRadio(*this, IDC_SCR_WAIT_TRANSDUCER, IDC_SCR_WAIT_TRANSDUCER + 1, &step.m_nTransducer);
        auto* pMinutes = MakeNumeric<double>(*this, IDC_SCR_WAIT_MINUTES, &step.m_Minutes);
        auto* pSeconds = MakeNumeric<double>(*this, IDC_SCR_WAIT_SECONDS, &step.m_Seconds);
        CZVTextEditField* pPrompt = MakeText(*this, IDC_SCR_WAIT_PROMPT, &step.m_Prompt, kPromptLength, kPromptFilter);
        auto* pPressureTime = MakeNumeric<double>(*this, IDC_SCR_WAIT_PRESSURE_TIME, &step.m_PressureTime);
        auto* pSlopeTime = MakeNumeric<double>(*this, IDC_SCR_WAIT_SLOPE_TIME, &step.m_SlopeTime);
        auto* pTimedPressure = MakeNumeric<double>(*this, IDC_SCR_WAIT_TIMED_PRESSURE, &step.m_TimedPressure);
        auto* pPressure = MakeNumeric<double>(*this, IDC_SCR_WAIT_PRESSURE, &step.m_Pressure);
        auto* pSlope = MakeNumeric<double>(*this, IDC_SCR_WAIT_SLOPE, &step.m_Slope, IDC_SCR_WAIT_SLOPE_LABEL,
                                           IDC_SCR_WAIT_SLOPE_UNIT);
        // Minutes beyond the analyzer's int32 milliseconds are refused.
        for (auto* pTime : {pMinutes, pPressureTime, pSlopeTime})
            pTime->SetLimits(DScrTime().GetLowerLimit(), kMaxWaitMinutes);
        pKind->EnableWhenChecked(pMinutes, kind(CScrAnlWaitStep::KIND_MINUTES));
        pKind->EnableWhenChecked(pSeconds, kind(CScrAnlWaitStep::KIND_SECONDS));
        pKind->EnableWhenChecked(pPrompt, kind(CScrAnlWaitStep::KIND_OPERATOR));
        pKind->EnableWhenChecked(pPressure, kind(CScrAnlWaitStep::KIND_PRESSURE));
        pKind->EnableWhenChecked(pTimedPressure, kind(CScrAnlWaitStep::KIND_PRESSURE_TIME));
        pKind->EnableWhenChecked(pPressureTime, kind(CScrAnlWaitStep::KIND_PRESSURE_TIME));
        pKind->EnableWhenChecked(pSlopeTime, kind(CScrAnlWaitStep::KIND_SLOPE_TIME));
        // The slope value serves two kinds, with and without a time, so it is linked once for
        // each.
        pKind->EnableWhenChecked(pSlope, kind(CScrAnlWaitStep::KIND_SLOPE));
        pKind->EnableWhenChecked(pSlope, kind(CScrAnlWaitStep::KIND_SLOPE_TIME));
        // The transducer matters to every kind from pressure to slope with time. The loop relies
        // on these constants being contiguous; a kind added between them would get the transducer
        // as well.
        for (WORD nKind = CScrAnlWaitStep::KIND_PRESSURE; nKind <= CScrAnlWaitStep::KIND_SLOPE_TIME; ++nKind)
            pKind->EnableWhenChecked(pTransducer, kind(nKind));
    }
};

// The base constructor has already added the name and channel fields and handled the registry;
// only the interval is particular to this step.
class CRecordStartDlg : public CScrRecordingDlg {
public:
    CRecordStartDlg(CWnd* pParent, CScrAnlRecordStart& step, CScrRecordDataRegistry* pRegistry, bool bEditable,
                    bool bNewStep)
        : CScrRecordingDlg(pParent, step, pRegistry, bEditable, bNewStep)
    {
        MakeNumeric<double>(*this, IDC_SCR_INTERVAL, &step.m_Interval);
    }
};

class CStoreRecordingDlg : public CScrRecordingDlg {
public:
    CStoreRecordingDlg(CWnd* pParent, CScrAnlStoreRecording& step, CScrRecordDataRegistry* pRegistry,
                       bool bEditable, bool bNewStep)
        : CScrRecordingDlg(pParent, step, pRegistry, bEditable, bNewStep)
    {
        // Ties each prompt to its channel's check box. The base constructor must have created the
        // boxes before they are looked up below.
        const struct {
            WORD nChannel;
            UINT nID;
            UINT nLabel;
            CStr* pText;
        } prompts[] = {{CScrAnlStoreRecording::kPromptChannel11, IDC_SCR_PROMPT11, IDC_SCR_PROMPT11_LABEL,
                        &step.m_Prompt11},
                       {CScrAnlStoreRecording::kPromptChannel12, IDC_SCR_PROMPT12, IDC_SCR_PROMPT12_LABEL,
                        &step.m_Prompt12}};
        for (const auto& prompt : prompts) {
            CZVTextEditField* pText =
                MakeText(*this, prompt.nID, prompt.pText, kPromptLength, kValuePromptFilter, int(prompt.nLabel));
            // The box is missing if the analyzer does not record the channel, and then the prompt
            // gets no link. For channel 11 the id is 1005 + 11 = 1016.
            if (auto* pCheck = dynamic_cast<CZVCheckField*>(FindField(IDC_SCR_FIRST_CHANNEL + prompt.nChannel)))
                pCheck->EnableWhenChecked(pText);
        }
    }
};

template <class TStep, class TDlg>
bool RunStepDialog(CScrAnlStep& step, CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry,
                   bool bNewStep)
{
    // The registry of editors hands over the base class, so the real type is checked here. A
    // mismatch returns false without showing a dialog.
    auto* pStep = dynamic_cast<TStep*>(&step);
    if (pStep == nullptr)
        return false;
    TDlg dlg(pParent, *pStep, pRegistry, bEditable, bNewStep);
    return dlg.RunModal();
}

} // namespace

// ---- the recording steps -----------------------------------------------------------------------------------

void AddScrRecordDataFields(CZVBaseView& view, CScrAnlRecordData& data, UINT nNameId, UINT nFirstChannelId,
                            WORD nCount)
{
    MakeText(view, nNameId, data.GetNameText(), kSetNameLength, EDIT_PRINTABLE);
    // Zero or a count beyond the data's channels means all of them, which keeps the index in
    // range. With 16 channels, 0 and 20 both give 16, while 8 gives 8.
    const WORD nChannels = nCount == 0 || nCount > data.GetChannelCount() ? data.GetChannelCount() : nCount;
    for (WORD i = 0; i < nChannels; ++i) {
        if (data.GetInstrumentNumber(i) == -1)
            continue;
        // The id follows the channel number even when earlier channels were skipped, so code that
        // looks up a box by channel need not know which exist.
        const UINT nID = nFirstChannelId + i;
        view.AddField(new CZVCheckField(nID, data.GetSelectionValue(i)));
        // The text already on the box stays if the channel has no name, or if the window or the
        // control is not there.
        const CStr name(UINT(GetChannelNameId(i, data.GetKind())));
        CWnd* pWnd = view.GetViewWindow();
        if (!name.IsEmpty() && pWnd != nullptr)
            if (CWnd* pBox = pWnd->GetDlgItem(int(nID)))
                pBox->SetWindowText(name.ToU16String());
    }
}

CScrRecordingDlg::CScrRecordingDlg(CWnd* pParent, CScrAnlRecordingStep& step, CScrRecordDataRegistry* pRegistry,
                                   bool bEditable, bool bNewStep)
    : CScrStepDlg(pParent, step.IsRecordStart() ? IDD_SCR_RECORD_START : IDD_SCR_STORE_RECORDING, step, bEditable),
      m_Recording(step),
      m_pRegistry(pRegistry),
      m_bNewStep(bNewStep)
{
    // The set may change while it is edited.
    if (!m_bNewStep)
        step.ReleaseRecordSet(m_pRegistry);
    // An existing step's set has left the registry by now, so Confirm does not compare the edited
    // set with its own former entry. The data itself stays in the step.
    CScrAnlRecordData& data = step.GetRecordData();
    // Remembers both channels as they were before the first click, which OnChannelClicked needs to
    // tell which one was just turned on.
    m_bChannel9 = data.IsSelected(kChannel9) ? 1 : 0;
    m_bChannel10 = data.IsSelected(kChannel10) ? 1 : 0;
    AddScrRecordDataFields(*this, data, IDC_SCR_SET_NAME, IDC_SCR_FIRST_CHANNEL, 0);
    // Must come after the fields were added. A channel that is not recorded has no box and gets no
    // handler.
    for (WORD nChannel : {kChannel9, kChannel10})
        if (CZVField* pBox = FindField(IDC_SCR_FIRST_CHANNEL + nChannel))
            pBox->AddHandler<EVT_CLICK>(this, &CScrRecordingDlg::OnChannelClicked, IDC_SCR_FIRST_CHANNEL + nChannel);
}

CScrRecordingDlg::~CScrRecordingDlg() = default;

int CScrRecordingDlg::OnChannelClicked(zEvent*)
{
    // Relies on the clicked box having written its new state into the data before this handler
    // runs.
    CScrAnlRecordData& data = m_Recording.GetRecordData();
    const bool b9 = data.IsSelected(kChannel9);
    const bool b10 = data.IsSelected(kChannel10);
    // Channels 9 and 10 exclude each other: the one just turned on wins.
    WORD nCleared = 0xFFFF;
    // If 10 was off before the click, 10 is the new one and 9 goes; otherwise 10 goes. With 9 on,
    // a click on 10 finds m_bChannel10 at 0 and clears 9.
    if (b9 && b10)
        nCleared = m_bChannel10 == 0 ? kChannel9 : kChannel10;
    if (nCleared != 0xFFFF) {
        data.Select(nCleared, false);
        // The data was changed directly, so the box has to be told to show it.
        if (CZVField* pBox = FindField(IDC_SCR_FIRST_CHANNEL + nCleared))
            pBox->UpdateFromValue();
    }
    // Taken after the clearing, so the next click is compared with the settled state.
    m_bChannel9 = data.IsSelected(kChannel9) ? 1 : 0;
    m_bChannel10 = data.IsSelected(kChannel10) ? 1 : 0;
    return 0;
}

bool CScrRecordingDlg::Confirm()
{
    const CScrAnlRecordData& data = m_Recording.GetRecordData();
    // Both refusals leave the dialog open and the registry untouched. The empty selection is
    // tested first, so that it gets its own message.
    if (!data.AnySelected()) {
        LogPostErrorId(IDS_SCR_NO_CHANNEL, this);
        return false;
    }
    if (!data.IsConsistent(m_pRegistry)) {
        LogPostErrorId(IDS_SCR_SET_CLASH, this);
        return false;
    }
    // Registered only after the consistency check passed, since other steps' sets are checked
    // against this entry later.
    data.Register(m_pRegistry);
    return true;
}

void CScrRecordingDlg::OnCancelled()
{
    const CScrAnlRecordData& data = m_Recording.GetRecordData();
    // Undoes the release made on opening, using the restored data. A new step was not released
    // there, so cancelling it registers nothing; an empty or clashing set is left out too.
    if (!m_bNewStep && data.AnySelected() && data.IsConsistent(m_pRegistry))
        data.Register(m_pRegistry);
}

// ---- registration ------------------------------------------------------------------------------------------

void InstallScrStepEditors()
{
    // Editors are keyed by typeid, so each class needs its own entry and a derived class does not
    // inherit one.
    RegisterScrStepEditor(typeid(CScrAnlCommentStep), &RunStepDialog<CScrAnlCommentStep, CCommentDlg>);
    RegisterScrStepEditor(typeid(CScrAnlRepeatStart), &RunStepDialog<CScrAnlRepeatStart, CRepeatDlg>);
    RegisterScrStepEditor(typeid(CScrAnlSetServoStep), &RunStepDialog<CScrAnlSetServoStep, CServoDlg>);
    RegisterScrStepEditor(typeid(CScrAnlMoveElevatorStep), &RunStepDialog<CScrAnlMoveElevatorStep, CElevatorDlg>);
    // The key is the concrete class, but the dialog works on the base CScrAnlDoIfStart, which the
    // dynamic_cast in RunStepDialog accepts.
    RegisterScrStepEditor(typeid(CScrAnlDoIfStartHx), &RunStepDialog<CScrAnlDoIfStart, CDoIfDlg>);
    RegisterScrStepEditor(typeid(CScrAnlWaitStep), &RunStepDialog<CScrAnlWaitStep, CWaitDlg>);
    RegisterScrStepEditor(typeid(CScrAnlRecordStart), &RunStepDialog<CScrAnlRecordStart, CRecordStartDlg>);
    RegisterScrStepEditor(typeid(CScrAnlStoreRecording), &RunStepDialog<CScrAnlStoreRecording, CStoreRecordingDlg>);
    // The valve steps and the script editor have installers of their own; calling them here makes
    // this one start-up call enough for all.
    InstallScrValveEditors();
    InstallScrScriptEditor();
}
