/*
 * Edits the script steps of the degas units, one modal form per step class. The constructors bind
 * fields to the step's own members and add rules that enable controls depending on radio buttons
 * and check boxes. The forms given a registry also take the step's series reference out of it
 * while open, unless bookkeeping is off, and check the series in Confirm before registering it
 * again. The two templates at the end cast a step to its class and run the form;
 * InstallDegixStepEditors files them by step type.
 */
#include "degas/unit/editors/DegixStepEditors.h"

#include <algorithm>

#include "core/Event.h"
#include "core/Logger.h"
#include "degas/unit/ScrDGXSteps.h"
#include "scripts/ScrInstrumentKind.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVEditField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"
#include "ui/ZVTextEditField.h"

namespace {

constexpr int kCommentLength = 1024;
constexpr int kTextLength = 127;
constexpr int kLabelLength = 63;
constexpr DWORD kLabelFilter = EDIT_PRINTABLE | EDIT_EMPTY_ALLOWED;
// The longest time in minutes the unit's int32 milliseconds hold.
constexpr double kMaxMinutes = 35791.39;

// 0 enables the rule's control, 1 disables it.
int Answer(bool bEnabled) { return bEnabled ? 0 : 1; }

} // namespace

// ---- the common form ---------------------------------------------------------------------------------------

CScrDGXStepEditor::CScrDGXStepEditor(CWnd* pParent, UINT nTemplateId, CScrAnlStep& step, bool bEditable)
    : CScrStepDlg(pParent, nTemplateId, step, bEditable)
{
    SetKeepOKDisabled(!bEditable);
}

CScrDGXStepEditor::~CScrDGXStepEditor() = default;

// A step shown read-only must not be confirmed. The base class attaches the fields first, and only
// then is the OK field asked for; it may be missing, hence the test.
bool CScrDGXStepEditor::AttachFields()
{
    const bool result = CScrStepDlg::AttachFields();
    if (!IsEditable())
        if (CZVButtonField* pOK = GetOKField())
            pOK->Disable();
    return result;
}

// The companions are control IDs that go with the value; 0 leaves one out. A time in minutes is
// recognised by the address of its formatter and gets a new upper limit: 35791.39 min x 60000 =
// 2147483400 ms, just under the int32 maximum 2147483647, while 35791.40 would give 2147484000.
void CScrDGXStepEditor::AddNumeric(UINT nID, TFormattedNumeric<double>* pValue, int nCompanion1, int nCompanion2)
{
    auto* pField = new CZVNumericEditField<double>(nID, pValue, nCompanion1, nCompanion2);
    // A time in minutes that the unit's milliseconds cannot hold is refused
    // like any value out of range.
    if (pValue->GetFormatter() == &DScrDGXTimeMin::Formatter())
        pField->SetLimits(pValue->GetLowerLimit(), kMaxMinutes);
    AddField(pField);
}

// ---- comment -----------------------------------------------------------------------------------------------

CScrDGXCommentStepEditor::CScrDGXCommentStepEditor(CWnd* pParent, CScrDGXCommentStep& step, bool bEditable)
    : CScrDGXStepEditor(pParent, IDD_DGX_COMMENT, step, bEditable)
{
    AddField(new CZVTextEditField(IDC_TEXT, &step.m_Text, kCommentLength, EDIT_MULTILINE_TEXT, 0, 0));
}

// ---- the recording steps -----------------------------------------------------------------------------------

CScrDGXRecordingEditor::CScrDGXRecordingEditor(CWnd* pParent, UINT nTemplateId, CScrDGXRecordingStep& step,
                                               std::unique_ptr<CScrDGXRecordingStep> pKept, bool bEditable,
                                               CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping)
    : CScrDGXStepEditor(pParent, nTemplateId, step, bEditable),
      m_Recording(step),
      m_pKept(std::move(pKept)),
      m_pRegistry(pRegistry),
      m_bNoSeriesBookkeeping(bNoSeriesBookkeeping)
{
    // While the form is open the step holds no reference, so a new name
    // never meets the step's own series.
    if (!m_bNoSeriesBookkeeping)
        step.ReleaseRecordSet(m_pRegistry);
    AddScrRecordDataFields(*this, step.GetRecordData(), IDC_NAME, IDC_FIRST_CHANNEL, 11);
    auto* pClear = new CZVButtonField(IDC_CLEAR);
    AddField(pClear);
    pClear->AddHandler<EVT_CLICK>(this, &CScrDGXRecordingEditor::OnClear, IDC_CLEAR);
}

CScrDGXRecordingEditor::~CScrDGXRecordingEditor() = default;

// Deselects in the step's data first and refreshes the form afterwards, since the fields show that
// data. Channels count from 0, so the loop ends before GetChannelCount().
int CScrDGXRecordingEditor::OnClear(zEvent*)
{
    CScrAnlRecordData& data = m_Recording.GetRecordData();
    for (WORD i = 0; i < data.GetChannelCount(); ++i)
        data.Select(i, false);
    UpdateAllFields();
    return 0;
}

// The order matters: the registry is changed only once a channel is selected and the series agrees
// with it. Either failure posts its own message and returns false with nothing registered.
bool CScrDGXRecordingEditor::Confirm()
{
    if (!m_Recording.GetRecordData().AnySelected()) {
        LogPostErrorId(IDS_DGX_NO_CHANNEL, this);
        return false;
    }
    if (!m_Recording.IsRecordSetConsistent(m_pRegistry)) {
        LogPostErrorId(IDS_DGX_SERIES_CLASH, this);
        return false;
    }
    m_Recording.RegisterRecordSet(m_pRegistry);
    return true;
}

// Works from the copy taken before the edits. It still has the old series name, so registering it
// does not depend on what the step holds at this moment; AssignKept, supplied by the derived form,
// then writes the old values back into the step.
void CScrDGXRecordingEditor::OnCancelled()
{
    if (m_pKept == nullptr)
        return;
    if (!m_bNoSeriesBookkeeping)
        m_pKept->RegisterRecordSet(m_pRegistry);
    AssignKept();
}

// The clone is made while the base constructor's arguments are evaluated, that is, before its body
// releases the series reference and before a field is bound. It therefore holds the step as it was
// when the form was opened.
CScrDGXRecordStartEdit::CScrDGXRecordStartEdit(CWnd* pParent, CScrDGXRecordStart& step, bool bEditable,
                                               CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping)
    : CScrDGXRecordingEditor(pParent, IDD_DGX_RECORD_START, step,
                             std::unique_ptr<CScrDGXRecordingStep>(static_cast<CScrDGXRecordingStep*>(step.Clone())),
                             bEditable, pRegistry, bNoSeriesBookkeeping)
{
    auto* pInterval = new CZVNumericEditField<double>(IDC_INTERVAL, &step.m_dInterval, 6, 2);
    pInterval->SetLimits(0.01, 999.99);
    AddField(pInterval);
}

// Both casts hold because the constructor passes a CScrDGXRecordStart and a clone of it. A member
// this form lets the user edit has to be copied here as well, or OnCancelled would not bring it
// back.
void CScrDGXRecordStartEdit::AssignKept()
{
    auto& step = static_cast<CScrDGXRecordStart&>(m_Recording);
    const auto& kept = static_cast<const CScrDGXRecordStart&>(*m_pKept);
    step.GetRecordData().Assign(kept.GetRecordData());
    step.m_dInterval = kept.m_dInterval;
}

CScrDGXStoreRecordingEdit::CScrDGXStoreRecordingEdit(CWnd* pParent, CScrDGXStoreRecording& step, bool bEditable,
                                                     CScrRecordDataRegistry* pRegistry, bool bNoSeriesBookkeeping)
    : CScrDGXRecordingEditor(pParent, IDD_DGX_STORE_RECORDING, step,
                             std::unique_ptr<CScrDGXRecordingStep>(static_cast<CScrDGXRecordingStep*>(step.Clone())),
                             bEditable, pRegistry, bNoSeriesBookkeeping)
{
    // The labels must stand in channel order, since one index serves for everything: i = 2 takes
    // channel 19, check box IDC_CHANNEL17 + 2, m_Label19 and companion IDC_LABEL_TEXT17 + 2. The
    // IDs of each kind must therefore be consecutive.
    CStr* labels[3] = {&step.m_Label17, &step.m_Label18, &step.m_Label19};
    for (UINT i = 0; i < 3; ++i) {
        auto* pCheck = new CZVCheckField(IDC_CHANNEL17 + i, step.GetRecordData().GetSelectionValue(WORD(17 + i)));
        AddField(pCheck);
        auto* pLabel = new CZVTextEditField(IDC_LABEL17 + i, labels[i], kLabelLength, kLabelFilter,
                                            int(IDC_LABEL_TEXT17 + i), 0);
        AddField(pLabel);
        pCheck->EnableWhenChecked(pLabel);
    }
}

void CScrDGXStoreRecordingEdit::AssignKept()
{
    auto& step = static_cast<CScrDGXStoreRecording&>(m_Recording);
    const auto& kept = static_cast<const CScrDGXStoreRecording&>(*m_pKept);
    // The labels are members of the step outside its record data, so this assignment alone would
    // not restore them.
    step.GetRecordData().Assign(kept.GetRecordData());
    step.m_Label17 = kept.m_Label17;
    step.m_Label18 = kept.m_Label18;
    step.m_Label19 = kept.m_Label19;
}

// ---- repeat start ------------------------------------------------------------------------------------------

CScrDGXRepeatStartEditor::CScrDGXRepeatStartEditor(CWnd* pParent, CScrDGXRepeatStart& step, bool bEditable)
    : CScrDGXStepEditor(pParent, IDD_DGX_REPEAT_START, step, bEditable)
{
    auto* pMode = new CZVRadioField(IDC_COUNT_MODE, IDC_STABLE_MODE, &step.m_nMode);
    AddField(pMode);
    AddNumeric(IDC_COUNT, &step.m_Count);
    AddNumeric(IDC_MAXIMUM, &step.m_Maximum);
    auto* pStability = new CZVRadioField(IDC_STABILITY, IDC_STABILITY + 1, &step.m_nStability);
    AddField(pStability);
    AddNumeric(IDC_SLOPE, &step.m_Slope, 157, 158);
    AddNumeric(IDC_INTERVAL, &step.m_Interval, 160, 161);
    AddNumeric(IDC_POINTS, &step.m_Points, 163);
    // The modes exclude each other: count mode opens only the count, stable mode the maximum,
    // slope, interval, points and the choice of stability. The rules come last because Field looks
    // up fields already added.
    pMode->EnableWhenChecked(Field(IDC_COUNT), IDC_COUNT_MODE);
    for (UINT nID : {UINT(IDC_MAXIMUM), UINT(IDC_SLOPE), UINT(IDC_INTERVAL), UINT(IDC_POINTS)})
        pMode->EnableWhenChecked(Field(nID), IDC_STABLE_MODE);
    pMode->EnableWhenChecked(pStability, IDC_STABLE_MODE);
}

// ---- set servo ---------------------------------------------------------------------------------------------

int CScrDGXSetServoEditor::SEnableIfControlled::Evaluate()
{
    // Rate and time need both the first radio button (IDC_CONTROL, index 0) and the check box.
    // With control on and the box clear, Answer(false) gives 1 and the field is disabled; ticking
    // the box gives 0.
    return Answer(m_pMode->GetIndex() == 0 && m_pCheck->IsChecked());
}

CScrDGXSetServoEditor::CScrDGXSetServoEditor(CWnd* pParent, CScrDGXSetServo& step, bool bEditable)
    : CScrDGXStepEditor(pParent, IDD_DGX_SET_SERVO, step, bEditable)
{
    auto* pMode = new CZVRadioField(IDC_CONTROL, IDC_OFF, &step.m_nMode);
    AddField(pMode);
    AddNumeric(IDC_TARGET, &step.m_Target, 171, 172);
    auto* pUseRate = new CZVCheckField(IDC_USE_RATE, &step.m_nUseRate);
    AddField(pUseRate);
    AddNumeric(IDC_RATE, &step.m_Rate, 173, 175);
    AddNumeric(IDC_TIME, &step.m_Time, 176, 178);
    pMode->EnableWhenChecked(Field(IDC_TARGET), IDC_CONTROL);
    pMode->EnableWhenChecked(pUseRate, IDC_CONTROL);
    // The outcome depends on two controls, so the same rule hangs on both; attached to the radio
    // buttons alone, it would miss a change of the check box. The target and the check box depend
    // on the mode only.
    auto pRule = Own(std::make_shared<SEnableIfControlled>(pMode, pUseRate));
    for (UINT nID : {UINT(IDC_RATE), UINT(IDC_TIME)}) {
        pMode->AddRule(Field(nID), pRule);
        pUseRate->AddRule(Field(nID), pRule);
    }
}

// ---- set temperature ---------------------------------------------------------------------------------------

int CScrDGXSetTemperatureEditor::SEnableIfBothChecked::Evaluate()
{
    return Answer(m_pFirst->IsChecked() && m_pSecond->IsChecked());
}

CScrDGXSetTemperatureEditor::CScrDGXSetTemperatureEditor(CWnd* pParent, CScrDGXSetTemperature& step, bool bEditable)
    : CScrDGXStepEditor(pParent, IDD_DGX_SET_TEMPERATURE, step, bEditable), m_Temperature(step)
{
    // Each port has its own row, and the IDs in it are a base plus the port index: for i = 1 the
    // ramp rate has companions 113 and 125, the temperature 131 and 143. The template must keep
    // these runs consecutive.
    for (UINT i = 0; i < UINT(CScrDGXSetTemperature::kPorts); ++i) {
        auto* pPort = new CZVCheckField(IDC_PORT + i, &step.m_PortFlags[i]);
        auto* pHeat = new CZVCheckField(IDC_HEAT + i, &step.m_HeatFlags[i]);
        AddField(pPort);
        AddField(pHeat);
        AddNumeric(IDC_RAMP + i, &step.m_RampRates[i], int(112 + i), int(124 + i));
        AddNumeric(IDC_TEMPERATURE + i, &step.m_Temperatures[i], int(130 + i), int(142 + i));
        auto pRule = Own(std::make_shared<SEnableIfBothChecked>(pPort, pHeat));
        // Ramp rate and temperature are open only while both boxes of the port are ticked, so a
        // change of either box has to evaluate the rule.
        for (CZVCheckField* pCheck : {pPort, pHeat})
            for (UINT nID : {UINT(IDC_RAMP + i), UINT(IDC_TEMPERATURE + i)})
                pCheck->AddRule(Field(nID), pRule);
    }
    AddField(new CZVCheckField(IDC_STEP_FLAG, &step.m_nStepFlag));
    const struct {
        UINT nID;
        int (CScrDGXSetTemperatureEditor::*handler)(zEvent*);
    } buttons[] = {{IDC_ALL_PORTS, &CScrDGXSetTemperatureEditor::OnAllPorts},
                   {IDC_NO_PORTS, &CScrDGXSetTemperatureEditor::OnNoPorts},
                   {IDC_ALL_UNHEATED, &CScrDGXSetTemperatureEditor::OnAllUnheated}};
    for (const auto& button : buttons) {
        auto* pButton = new CZVButtonField(button.nID);
        AddField(pButton);
        pButton->AddHandler<EVT_CLICK>(this, button.handler, button.nID);
    }
}

// A negative argument leaves that set of flags alone: (1, -1) selects every port and keeps the
// heating choices, (1, 0) selects every port and turns all heating off. fill overwrites the
// elements in place, so the addresses the check boxes were given stay valid.
void CScrDGXSetTemperatureEditor::SetFlags(int nPort, int nHeat)
{
    if (nPort >= 0)
        m_Temperature.m_PortFlags.fill(WORD(nPort));
    if (nHeat >= 0)
        m_Temperature.m_HeatFlags.fill(WORD(nHeat));
    UpdateAllFields();
}

int CScrDGXSetTemperatureEditor::OnAllPorts(zEvent*)
{
    SetFlags(1, -1);
    return 0;
}

int CScrDGXSetTemperatureEditor::OnNoPorts(zEvent*)
{
    SetFlags(0, -1);
    return 0;
}

int CScrDGXSetTemperatureEditor::OnAllUnheated(zEvent*)
{
    SetFlags(1, 0);
    return 0;
}

// ---- measure outgas/leak -----------------------------------------------------------------------------------

CScrDGXMeasureOutgasLeakBaseEditor::CScrDGXMeasureOutgasLeakBaseEditor(CWnd* pParent,
                                                                       CScrDGXMeasureOutgasLeakBase& step,
                                                                       bool bEditable)
    : CScrDGXStepEditor(pParent, IDD_DGX_MEASURE_OUTGAS, step, bEditable)
{
    // These fields also serve the derived editor below, which adds the registry work; this form on
    // its own does not compare the series with a registry.
    AddField(new CZVTextEditField(IDC_SERIES, &step.m_Series, kTextLength, EDIT_MULTILINE_TEXT, 0, 0));
    AddField(new CZVCheckField(IDC_FLAG_A, &step.m_nFlagA));
    AddField(new CZVCheckField(IDC_GAUGE_B, &step.m_nGaugeB));
    AddNumeric(IDC_DURATION, &step.m_Duration);
}

CScrDGXMeasureOutgasLeakEditor::CScrDGXMeasureOutgasLeakEditor(CWnd* pParent, CScrDGXMeasureOutgasLeak& step,
                                                               bool bEditable, CScrRecordDataRegistry* pRegistry,
                                                               bool bNoSeriesBookkeeping)
    : CScrDGXMeasureOutgasLeakBaseEditor(pParent, step, bEditable),
      m_Outgas(step),
      m_pRegistry(pRegistry),
      m_bNoSeriesBookkeeping(bNoSeriesBookkeeping)
{
    // The step lets go of its series while the form is open, so that the edited series is not
    // compared with the step's own entry.
    if (!m_bNoSeriesBookkeeping)
        step.ReleaseRecordSet(m_pRegistry);
}

// Only the series is checked here. Registration follows the check, so a clash returns false before
// this method has changed the registry.
bool CScrDGXMeasureOutgasLeakEditor::Confirm()
{
    if (!m_Outgas.IsRecordSetConsistent(m_pRegistry)) {
        LogPostErrorId(IDS_DGX_SERIES_CLASH, this);
        return false;
    }
    m_Outgas.RegisterRecordSet(m_pRegistry);
    return true;
}

// No copy is kept as in the recording forms: this relies on the step having its old values back
// before the call, because RegisterRecordSet works on m_Outgas as it stands.
void CScrDGXMeasureOutgasLeakEditor::OnCancelled()
{
    // The snapshot is back: the step takes its series again.
    if (!m_bNoSeriesBookkeeping)
        m_Outgas.RegisterRecordSet(m_pRegistry);
}

// ---- wait --------------------------------------------------------------------------------------------------

int CScrDGXWaitEditor::SEnableIfWaitType::Evaluate()
{
    // m_Kinds holds kind numbers, which are compared with the position of the chosen radio button
    // counted from 0, not with its control ID.
    return Answer(std::find(m_Kinds.begin(), m_Kinds.end(), m_pKind->GetIndex()) != m_Kinds.end());
}

CScrDGXWaitEditor::CScrDGXWaitEditor(CWnd* pParent, CScrDGXWait& step, bool bEditable)
    : CScrDGXStepEditor(pParent, IDD_DGX_WAIT, step, bEditable)
{
    // One radio button per kind, on consecutive IDs up to IDC_KIND + kKinds - 1. The order of the
    // buttons has to match the KIND_ constants, because the rules below treat a button's position
    // as the kind.
    auto* pKind = new CZVRadioField(int(IDC_KIND), int(IDC_KIND) + int(CScrDGXWait::kKinds) - 1, &step.m_nKind);
    AddField(pKind);
    // A single companion shows the value's units.
    AddNumeric(IDC_MINUTES, &step.m_Minutes, 0, 248);
    AddNumeric(IDC_SECONDS, &step.m_Seconds, 0, 250);
    AddField(new CZVTextEditField(IDC_PROMPT, &step.m_Prompt, kTextLength, EDIT_MULTILINE_TEXT, 0, 0));
    auto* pComparison = new CZVRadioField(IDC_COMPARISON, IDC_COMPARISON + 1, &step.m_nComparison);
    AddField(pComparison);
    AddNumeric(IDC_PRESSURE, &step.m_Pressure, 0, 255);
    auto* pHeldComparison = new CZVRadioField(IDC_HELD_COMPARISON, IDC_HELD_COMPARISON + 1, &step.m_nHeldComparison);
    AddField(pHeldComparison);
    AddNumeric(IDC_HELD_PRESSURE, &step.m_HeldPressure, 0, 259);
    AddNumeric(IDC_HELD_PRESSURE_TIME, &step.m_HeldPressureTime, 0, 261);
    AddNumeric(IDC_HELD_SLOPE_TIME, &step.m_HeldSlopeTime, 0, 263);
    auto* pGauge = new CZVRadioField(IDC_GAUGE, IDC_GAUGE + 1, &step.m_nGauge);
    AddField(pGauge);
    AddNumeric(IDC_PRESSURE_SLOPE, &step.m_PressureSlope, 266, 268);
    AddNumeric(IDC_TEMPERATURE, &step.m_Temperature, 0, 270);
    AddNumeric(IDC_HELD_TEMPERATURE, &step.m_HeldTemperature, 0, 272);
    AddNumeric(IDC_HELD_TEMPERATURE_TIME, &step.m_HeldTemperatureTime, 274, 275);
    AddNumeric(IDC_HELD_TEMPERATURE_SLOPE_TIME, &step.m_HeldTemperatureSlopeTime, 0, 277);
    AddNumeric(IDC_MANTLE, &step.m_Mantle, 279, 280);
    AddNumeric(IDC_TEMPERATURE_SLOPE, &step.m_TemperatureSlope, 282, 283);

    using W = CScrDGXWait;
    // EnableWhenChecked wants the ID of a radio button, so kind number k becomes IDC_KIND + k.
    const auto kind = [](int nKind) { return int(IDC_KIND) + nKind; };
    // Fields used by exactly one kind of wait. A held pressure, for example, opens its comparison,
    // pressure and time here, and the gauge through the second table.
    const struct {
        CZVField* pTarget;
        int nKind;
    } single[] = {
        {Field(IDC_MINUTES), W::KIND_MINUTES},
        {Field(IDC_SECONDS), W::KIND_SECONDS},
        {Field(IDC_PROMPT), W::KIND_OPERATOR},
        {pComparison, W::KIND_PRESSURE},
        {Field(IDC_PRESSURE), W::KIND_PRESSURE},
        {pHeldComparison, W::KIND_HELD_PRESSURE},
        {Field(IDC_HELD_PRESSURE), W::KIND_HELD_PRESSURE},
        {Field(IDC_HELD_PRESSURE_TIME), W::KIND_HELD_PRESSURE},
        {Field(IDC_HELD_SLOPE_TIME), W::KIND_HELD_PRESSURE_SLOPE},
        {Field(IDC_TEMPERATURE), W::KIND_TEMPERATURE},
        {Field(IDC_HELD_TEMPERATURE), W::KIND_HELD_TEMPERATURE},
        {Field(IDC_HELD_TEMPERATURE_TIME), W::KIND_HELD_TEMPERATURE},
        {Field(IDC_HELD_TEMPERATURE_SLOPE_TIME), W::KIND_HELD_TEMPERATURE_SLOPE},
    };
    for (const auto& entry : single)
        pKind->EnableWhenChecked(entry.pTarget, kind(entry.nKind));
    // Fields shared by several kinds need a rule with a list, because EnableWhenChecked names a
    // single button. For KIND_HELD_PRESSURE_SLOPE this table opens the gauge and the pressure
    // slope, the one above the held slope time; the other fields stay disabled.
    const struct {
        CZVField* pTarget;
        std::vector<int> kinds;
    } lists[] = {
        {pGauge, {W::KIND_PRESSURE, W::KIND_PRESSURE_SLOPE, W::KIND_HELD_PRESSURE, W::KIND_HELD_PRESSURE_SLOPE}},
        {Field(IDC_PRESSURE_SLOPE), {W::KIND_PRESSURE_SLOPE, W::KIND_HELD_PRESSURE_SLOPE}},
        {Field(IDC_MANTLE),
         {W::KIND_TEMPERATURE, W::KIND_TEMPERATURE_SLOPE, W::KIND_HELD_TEMPERATURE, W::KIND_HELD_TEMPERATURE_SLOPE}},
        {Field(IDC_TEMPERATURE_SLOPE), {W::KIND_TEMPERATURE_SLOPE, W::KIND_HELD_TEMPERATURE_SLOPE}},
    };
    for (const auto& entry : lists)
        pKind->AddRule(entry.pTarget, Own(std::make_shared<SEnableIfWaitType>(pKind, entry.kinds)));
}

// ---- registration ------------------------------------------------------------------------------------------

namespace {

// Runs a form that needs no registry; the last two parameters are unused and only keep the
// signature equal to that of RunSeriesEditor. A step of another class gives false, as does a form
// that was not accepted.
template <class TStep, class TEditor>
bool RunSnapshotEditor(CScrAnlStep& step, CWnd* pParent, bool bEditable, CScrRecordDataRegistry*, bool)
{
    auto* pStep = dynamic_cast<TStep*>(&step);
    if (pStep == nullptr)
        return false;
    TEditor editor(pParent, *pStep, bEditable);
    return editor.RunModal();
}

// The editor's constructor may already release the series, so the class is checked first: a step
// of the wrong class returns false with the registry untouched. The editor holds the step by
// reference, so the step must outlive the modal run.
template <class TStep, class TEditor>
bool RunSeriesEditor(CScrAnlStep& step, CWnd* pParent, bool bEditable, CScrRecordDataRegistry* pRegistry,
                     bool bNoSeriesBookkeeping)
{
    auto* pStep = dynamic_cast<TStep*>(&step);
    if (pStep == nullptr)
        return false;
    TEditor editor(pParent, *pStep, bEditable, pRegistry, bNoSeriesBookkeeping);
    return editor.RunModal();
}

} // namespace

// A typeid key names one exact class, so a derived step class needs its own entry. That is why
// both outgas classes appear: the base one with the plain runner, the derived one with the runner
// that passes the registry on.
void InstallDegixStepEditors()
{
    SetDegixStepEditor(typeid(CScrDGXCommentStep), &RunSnapshotEditor<CScrDGXCommentStep, CScrDGXCommentStepEditor>);
    SetDegixStepEditor(typeid(CScrDGXRecordStart), &RunSeriesEditor<CScrDGXRecordStart, CScrDGXRecordStartEdit>);
    SetDegixStepEditor(typeid(CScrDGXStoreRecording),
                       &RunSeriesEditor<CScrDGXStoreRecording, CScrDGXStoreRecordingEdit>);
    SetDegixStepEditor(typeid(CScrDGXRepeatStart), &RunSnapshotEditor<CScrDGXRepeatStart, CScrDGXRepeatStartEditor>);
    SetDegixStepEditor(typeid(CScrDGXSetServo), &RunSnapshotEditor<CScrDGXSetServo, CScrDGXSetServoEditor>);
    SetDegixStepEditor(typeid(CScrDGXSetTemperature),
                       &RunSnapshotEditor<CScrDGXSetTemperature, CScrDGXSetTemperatureEditor>);
    SetDegixStepEditor(typeid(CScrDGXMeasureOutgasLeakBase),
                       &RunSnapshotEditor<CScrDGXMeasureOutgasLeakBase, CScrDGXMeasureOutgasLeakBaseEditor>);
    SetDegixStepEditor(typeid(CScrDGXMeasureOutgasLeak),
                       &RunSeriesEditor<CScrDGXMeasureOutgasLeak, CScrDGXMeasureOutgasLeakEditor>);
    SetDegixStepEditor(typeid(CScrDGXWait), &RunSnapshotEditor<CScrDGXWait, CScrDGXWaitEditor>);
}
